#include "d_damaged.h"

#include "d_msg.h"
#include "p_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace
{

QSet<QString> &DamagedFiles()
{
    static QSet<QString> files;
    return files;
}

// One key for every spelling of a name: "TECHDP.DAT" and "techdp.dat" of one folder are one file.
QString FileKey(const QString &name)
{
    return QDir::cleanPath(QFileInfo(ResolveCase(LocalPath(name))).absoluteFilePath());
}

} // namespace

void MarkFileDamaged(const QString &name)
{
    if (!name.isEmpty())
        DamagedFiles().insert(FileKey(name));
}

void MarkFileSound(const QString &name)
{
    if (!name.isEmpty() && !DamagedFiles().isEmpty())
        DamagedFiles().remove(FileKey(name));
}

bool FileMarkedDamaged(const QString &name)
{
    return !name.isEmpty() && !DamagedFiles().isEmpty() && DamagedFiles().contains(FileKey(name));
}

void NameDamagedFile(const QString &name)
{
    if (name.isEmpty())
        return;
    if (!FileMarkedDamaged(name))
        ShowReadError(name);
    MarkFileDamaged(name);
}

bool ReadableOrMissing(const QString &name)
{
    const QString path = ResolveCase(LocalPath(name));
    const QFileInfo info(path);
    if (name.isEmpty() || (!info.exists() && !info.isSymLink()))
        return true;
    QFile file(path);
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        return true;
    NameDamagedFile(name);
    return false;
}

bool MayWriteOverDamaged(const QString &name)
{
    if (!FileMarkedDamaged(name))
        return true;
    const QString question = SubstStr(
        SysMsg(QStringLiteral("cmdamagedwrite"),
               QStringLiteral("The file %s could not be read whole. Write it anew with what is shown "
                              "now? What was not read will be lost.")),
        name);
    if (AskYesNo(question, true) != 0)
        return false;
    MarkFileSound(name);
    return true;
}

void ForgetDamagedFiles()
{
    DamagedFiles().clear();
}
