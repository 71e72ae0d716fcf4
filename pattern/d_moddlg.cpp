/*
 * Asks the user for folders and files through the dialog service and turns the answer into a path
 * or a changed model selection. Each request first brings the caller's path into local form to
 * find where the dialog should start. A refused dialog counts as no choice, and for folders so
 * does an empty answer.
 */
#include "d_moddlg.h"

#include "d_Common.h"
#include "d_msg.h"
#include "p_dialogs.h"
#include "p_path.h"

#include <QFileInfo>

namespace
{
// A start that names an existing file starts in its folder.
QString StartFolder(const QString &start)
{
    const QString local = LocalPath(start.trimmed());
    // The lookup goes through ResolveCase, but the text handed back keeps the caller's spelling. A
    // path that does not exist passes unchanged.
    const QFileInfo info(ResolveCase(local));
    if (info.exists() && !info.isDir())
        return DirOfPath(local);
    return local;
}

QString WithTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

bool ChooseFolderByDialog(const QString &start, QString &folder)
{
    QString chosen;
    if (!DialogService().FolderDialog(SysMsg(QStringLiteral("sm121"), QStringLiteral("Выбор папки")),
                                      StartFolder(start), chosen) ||
        chosen.isEmpty()) {
        folder = start;
        return false;
    }
    folder = WithTrailingSlash(chosen);
    return true;
}

bool ChooseModelFolder(dlgprocessor &dp)
{
    QString chosen;
    if (!DialogService().FolderDialog(QString(), StartFolder(dp.cm.cpath), chosen) || chosen.isEmpty())
        return false;
    QString cpath = chosen;
    // The length test keeps the root: "/models//" becomes "/models", while "/" stays.
    while (cpath.size() > 1 && cpath.endsWith(QLatin1Char('/')))
        cpath.chop(1);
    dp.cm.cpath = cpath;
    dp.cm.stpath = false;
    dp.cm.pathid.clear();
    dp.cm.name.clear();
    dp.cm.cmodpath.clear();
    return true;
}

QString ChooseFileByDialog(const QString &fileName, const QString &filter)
{
    const QString local = LocalPath(fileName.trimmed());
    TFileDialogRequest request;
    request.initialDir = DirOfPath(local);
    request.fileName = FileNamePart(local);
    request.filter = filter.isEmpty() ? QStringLiteral("*.*|*.*") : filter;
    QString chosen;
    if (!DialogService().FileDialog(request, chosen))
        return QString();
    return chosen;
}
