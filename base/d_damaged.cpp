#include "d_damaged.h"

#include "d_msg.h"
#include "p_filestamp.h"
#include "p_path.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>

namespace
{

QSet<QString> &DamagedFiles()
{
    static QSet<QString> files;
    return files;
}

QByteArray Digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A file as noted: the digest of what its writer built, and the size and time of the file then. A damaged
// start may note a folder or a link to nothing that stands in the file's place, as it stands.
struct TFileAsRead {
    QByteArray digest;
    qint64 size = -1;
    QDateTime modified;
    bool file = true;
};

TFileAsRead NotedAsItStands(const QFileInfo &entry, const QByteArray &built)
{
    return {Digest(built), entry.size(), entry.lastModified(), entry.isFile()};
}

QHash<QString, TFileAsRead> &FilesAsRead()
{
    static QHash<QString, TFileAsRead> files;
    return files;
}

QSet<QString> &RefusedWrites()
{
    static QSet<QString> files;
    return files;
}

// The file was noted and is as it was then.
bool FileHoldsAsNoted(const QString &name)
{
    if (name.isEmpty() || FilesAsRead().isEmpty())
        return false;
    const auto noted = FilesAsRead().constFind(FileKey(name));
    if (noted == FilesAsRead().constEnd())
        return false;
    const QFileInfo file(ResolveCase(LocalPath(name)));
    return (noted->file ? file.isFile() : EntryAt(name) && !file.isFile()) && file.size() == noted->size &&
           file.lastModified() == noted->modified;
}

} // namespace

void MarkFileDamaged(const QString &name)
{
    if (name.isEmpty())
        return;
    DamagedFiles().insert(FileKey(name));
    FilesAsRead().remove(FileKey(name));
    // The question before a write over it covers the file as it was found here, also by a reader that only
    // looked at it (a list of names): no second question names it as another program's.
    NoteFileSeen(name);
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

void NameDamagedFile(const QString &name, const QString &reason)
{
    if (name.isEmpty())
        return;
    // Named once in a window's visit, or in a command outside dialogs, whichever reader meets it first there
    // (this one, or ShowReadError of a reader that found it damaged); untracked, once until a reader finds it
    // whole.
    const TNamingInVisit naming = NamingInVisit(name);
    if (naming == TNamingInVisit::First || naming == TNamingInVisit::Outside ||
        (naming == TNamingInVisit::Untracked && !FileMarkedDamaged(name))) {
        const QString text = SubstStr(SysMsg(QStringLiteral("cm011")), name);
        ShowError(reason.isEmpty() ? text : text + QStringLiteral("\n") + reason);
    }
    MarkFileDamaged(name);
}

bool EntryAt(const QString &name)
{
    const QFileInfo info(ResolveCase(LocalPath(name)));
    return !name.isEmpty() && (info.exists() || info.isSymLink());
}

bool Unopenable(const QString &name, QString &reason)
{
    reason.clear();
    if (!EntryAt(name))
        return false;
    const QString path = ResolveCase(LocalPath(name));
    const QFileInfo info(path);
    int32_t error = 0;
    QString text;
    if (info.isFile()) {
        QFile file(path);
        errno = 0;
        if (file.open(QIODevice::ReadOnly))
            return false;
        error = errno;
        text = error != 0 ? QString() : file.errorString();
    } else {
        // Not opened: a pipe would wait for a writer. A link to nothing has no file behind it.
        error = info.isDir() ? EISDIR : !info.exists() ? ENOENT : 0;
    }
    if (error != 0 || !text.isEmpty())
        reason = FileErrorReason(error, text);
    return true;
}

bool ReadableOrMissing(const QString &name)
{
    QString reason;
    if (!Unopenable(name, reason))
        return true;
    NameDamagedFile(name, reason);
    return false;
}

QString ReadFailureText(const QString &name)
{
    const QString text = SubstStr(SysMsg(QStringLiteral("cm011")), name);
    QString reason;
    if (!EntryAt(name))
        reason = SubstStr(SysMsg(QStringLiteral("cmerrreason"), QStringLiteral("Reason: %s")),
                          SysMsg(QStringLiteral("cmerrnofile"), QStringLiteral("the file does not exist")));
    else
        Unopenable(name, reason);
    return reason.isEmpty() ? text : text + QStringLiteral("\n") + reason;
}

void ShowUnreadFile(const QString &name)
{
    if (FirstNamingInVisit(name))
        ShowError(ReadFailureText(name));
}

bool MayWriteOver(const QString &name)
{
    if (!RefusedWrites().isEmpty())
        RefusedWrites().remove(FileKey(name));
    const auto refused = [&name] {
        RefusedWrites().insert(FileKey(name));
        return false;
    };
    if (FileMarkedDamaged(name)) {
        const QString question = SubstStr(
            SysMsg(QStringLiteral("cmdamagedwrite"),
                   QStringLiteral("The file %s could not be read whole. Write it anew with what is shown "
                                  "now? What was not read will be lost.")),
            name);
        if (AskYesNo(question, true) != 0)
            return false;
        MarkFileSound(name);
    }
    if (!FileChangedSinceSeen(name))
        return true;
    const QString question =
        SubstStr(SysMsg(QStringLiteral("cmchangedwrite"),
                        QStringLiteral(
                            "Another program changed the file %s after this program read or wrote it. Write "
                            "it with what is shown here? The changes of the other program will be lost.")),
                 name);
    return AskYesNo(question, true) == 0 || refused();
}

bool WriteNeedsQuestion(const QString &name)
{
    return FileMarkedDamaged(name) || FileChangedSinceSeen(name);
}

bool WriteRefused(const QString &name)
{
    return !name.isEmpty() && !RefusedWrites().isEmpty() && RefusedWrites().contains(FileKey(name));
}

void NoteFileAsRead(const QString &name, const QByteArray &built)
{
    if (name.isEmpty())
        return;
    const QFileInfo file(ResolveCase(LocalPath(name)));
    if (!file.isFile()) {
        FilesAsRead().remove(FileKey(name));
        return;
    }
    FilesAsRead().insert(FileKey(name), NotedAsItStands(file, built));
}

bool FileHoldsAsRead(const QString &name, const QByteArray &built)
{
    return FileHoldsAsNoted(name) && Digest(built) == FilesAsRead().value(FileKey(name)).digest;
}

void NoteFileAsMade(const QString &name, const QByteArray &built)
{
    if (!FileHoldsAsRead(name, built) && FileHoldsAsNoted(name)) {
        FilesAsRead()[FileKey(name)].digest = Digest(built);
        return;
    }
    // A file the start found damaged is noted as it stands: while what was made of it stays so, nothing is
    // written over it and nothing asked; another content still asks before it goes over the file.
    // So is a folder or anything else that stands in its place.
    if (FileMarkedDamaged(name) && !FilesAsRead().contains(FileKey(name)) && EntryAt(name))
        FilesAsRead().insert(FileKey(name), NotedAsItStands(QFileInfo(ResolveCase(LocalPath(name))), built));
}

TWriteChoice ChooseWrite(const QString &name, const QByteArray &built, bool ask)
{
    if (FileHoldsAsRead(name, built))
        return TWriteChoice::Skip;
    if (!WriteNeedsQuestion(name))
        return TWriteChoice::Write;
    if (!FileMarkedDamaged(name) && !FilesAsRead().isEmpty()) {
        const auto noted = FilesAsRead().constFind(FileKey(name));
        if (noted != FilesAsRead().constEnd() && noted->digest == Digest(built))
            return TWriteChoice::Skip;
    }
    return ask && MayWriteOver(name) ? TWriteChoice::Write : TWriteChoice::Refused;
}

void ForgetDamagedFiles()
{
    DamagedFiles().clear();
    RefusedWrites().clear();
    FilesAsRead().clear();
    ForgetFilesSeen();
}
