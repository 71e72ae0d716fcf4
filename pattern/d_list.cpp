/*
 * Keeps lists of text lines in files and moves them between disk, a TList and the marks list
 * dialogs. Reading and writing go through ReadListFile and WriteListFile, so the lists share one
 * text format. LoadList and SaveList work on a given name, while the marks dialogs ask for one and
 * remember it in the settings. LoadList marks an unreadable file as damaged, and SaveList asks
 * MayWriteOver before it writes.
 */
#include "d_list.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unicod.h"
#include "p_codepage.h"
#include "p_dialogs.h"
#include "p_filestamp.h"
#include "p_path.h"

#include <QFile>
#include <QFileInfo>

namespace
{

const QString MarksSection = QStringLiteral("quorin marks list");
const QString ListsSection = QStringLiteral("lists");

bool ReadListFile(const QString &path, QStringList &items)
{
    QFile file(ResolveCase(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll hands back what it got even when reading broke off, so the error state is checked
    // before the bytes pass for a whole list.
    return file.error() == QFileDevice::NoError && DecodeTextFileLines(bytes, items);
}

bool WriteListFile(const QString &path, const QStringList &items)
{
    TTextWriter text;
    text.encoding = TTextEncoding::AnsiOrUtf8;
    for (const QString &item : items)
        text.StrLn(item);
    return text.Save(path);
}

} // namespace

void TList::InitList()
{
    filename.clear();
    clear();
    append(QString::fromUtf16(UnknownListItem));
}

bool TList::LoadList(const QString &lst, bool empty)
{
    InitList();
    if (empty)
        clear();
    // Recorded before anything is read, so the list keeps the name of a missing or unreadable file
    // too.
    filename = lst;
    if (IsBlank(lst) || QFileInfo(lst).fileName().isEmpty())
        return true;
    NoteFileSeen(lst);
    if (!QFileInfo::exists(ResolveCase(lst)))
        return true;
    QStringList items;
    if (ReadListFile(lst, items)) {
        MarkFileSound(lst);
        clear();
        append(items);
        return true;
    }
    // A list that is there but cannot be read is named, and not written over unasked with what stands in.
    ShowReadError(lst);
    MarkFileDamaged(lst);
    return false;
}

bool TList::ReplaceFromFile(const QString &lst, bool empty)
{
    // Loading into a separate list keeps this one intact on failure. A blank name or missing file
    // counts as loaded, so the list then takes the default contents and the new name.
    TList read;
    if (!read.LoadList(lst, empty))
        return false;
    AssignF(read);
    return true;
}

void TList::AssignF(const TList &l)
{
    QStringList::operator=(l);
    filename = l.filename;
}

bool TList::SaveList(const QString &lst)
{
    if (IsBlank(lst))
        return true;
    filename = lst;
    // An empty list succeeds before MayWriteOver is asked; a refusal there gives false with
    // nothing written.
    return isEmpty() || (MayWriteOver(lst) && WriteListFile(lst, *this));
}

QString MakeListFileFilter(const QString &extension)
{
    return PatternMsg(QStringLiteral("LST03")) + QStringLiteral(" (*.") + extension + QStringLiteral(")|*.") +
           extension + QStringLiteral("|") + PatternMsg(QStringLiteral("LST04"));
}

namespace
{

bool AskMarksListFile(bool save, QString &path)
{
    TFileDialogRequest request;
    request.save = save;
    request.defaultExt = QStringLiteral("lst");
    request.filter = MakeListFileFilter(request.defaultExt);
    const QString start =
        RegIni ? RegIni->ReadString(MarksSection, QStringLiteral("file"), QString()) : QString();
    request.fileName = start;
    request.initialDir = QFileInfo(start).path();
    request.mustExist = !save;
    request.confirmOverwrite = save;
    if (!DialogService().FileDialog(request, path))
        return false;
    // Remembered once the dialog is accepted, so the path stays in the settings even when the
    // reading or writing that follows fails.
    if (RegIni)
        RegIni->WriteString(MarksSection, QStringLiteral("file"), path);
    return true;
}

} // namespace

bool LoadMarksListByDialog(QStringList &strings)
{
    QString path;
    if (!AskMarksListFile(false, path))
        return false;
    if (ReadListFile(path, strings))
        return true;
    ShowReadError(path);
    return false;
}

bool SaveMarksListByDialog(const QStringList &strings)
{
    QString path;
    if (!AskMarksListFile(true, path))
        return false;
    // Unlike SaveList, this writes an empty list as well.
    if (WriteListFile(path, strings))
        return true;
    ShowWriteError(path);
    return false;
}

bool LoadListRememberDir(TList &list, const QString &name)
{
    if (!list.ReplaceFromFile(name, false))
        return false;
    if (RegIni)
        RegIni->WriteString(ListsSection, QStringLiteral("initialdir"), QFileInfo(name).absolutePath());
    return true;
}
