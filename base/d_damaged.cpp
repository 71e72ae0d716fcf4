#include "d_damaged.h"

#include "d_msg.h"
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

// A file as noted: the digest of what its writer built, and the size and time of the file then.
struct TFileAsRead {
    QByteArray digest;
    qint64 size = -1;
    QDateTime modified;
};

QHash<QString, TFileAsRead> &FilesAsRead()
{
    static QHash<QString, TFileAsRead> files;
    return files;
}

QByteArray Digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// One key for every spelling of a name: "TECHDP.DAT" and "techdp.dat" of one folder are one file.
QString FileKey(const QString &name)
{
    return QDir::cleanPath(QFileInfo(ResolveCase(LocalPath(name))).absoluteFilePath());
}

} // namespace

void MarkFileDamaged(const QString &name)
{
    if (name.isEmpty())
        return;
    DamagedFiles().insert(FileKey(name));
    FilesAsRead().remove(FileKey(name));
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
    if (!FileMarkedDamaged(name)) {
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
    ShowError(ReadFailureText(name));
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

void NoteFileAsRead(const QString &name, const QByteArray &built)
{
    if (name.isEmpty())
        return;
    const QFileInfo file(ResolveCase(LocalPath(name)));
    if (!file.isFile()) {
        FilesAsRead().remove(FileKey(name));
        return;
    }
    FilesAsRead().insert(FileKey(name), {Digest(built), file.size(), file.lastModified()});
}

bool FileHoldsAsRead(const QString &name, const QByteArray &built)
{
    if (name.isEmpty() || FilesAsRead().isEmpty())
        return false;
    const auto noted = FilesAsRead().constFind(FileKey(name));
    if (noted == FilesAsRead().constEnd())
        return false;
    const QFileInfo file(ResolveCase(LocalPath(name)));
    return file.isFile() && file.size() == noted->size && file.lastModified() == noted->modified &&
           Digest(built) == noted->digest;
}

void ForgetDamagedFiles()
{
    DamagedFiles().clear();
    FilesAsRead().clear();
}
