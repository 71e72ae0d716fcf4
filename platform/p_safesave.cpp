#include "p_safesave.h"

#include "p_path.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace
{

// Failures by file; a write that goes through forgets its file's entry.
QHash<QString, TWriteFailure> &Failures()
{
    static QHash<QString, TWriteFailure> failures;
    return failures;
}

void NoteWriteSuccess(const QString &path)
{
    if (!Failures().isEmpty())
        Failures().remove(FileKey(path));
}

} // namespace

TWriteFailure LastWriteFailure(const QString &path)
{
    if (path.isEmpty() || Failures().isEmpty())
        return {};
    return Failures().value(FileKey(path));
}

void NoteWriteFailure(const QString &path, int32_t error, const QString &text)
{
    if (path.isEmpty())
        return;
    // A long run of failures keeps only the newest: a message follows its failure at once.
    if (Failures().size() >= 64)
        Failures().clear();
    TWriteFailure failure;
    failure.error = error;
    failure.text = text.isEmpty() && error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : text;
    Failures().insert(FileKey(path), failure);
}

void NoteWriteFailure(const QFileDevice &file, int32_t error)
{
    if (error != 0) {
        NoteWriteFailure(file.fileName(), error, QString());
        return;
    }
    if (file.error() == QFileDevice::NoError)
        return;
    // Qt tells a full disk apart from other write errors; the rest it gives in the system's words.
    NoteWriteFailure(file.fileName(), file.error() == QFileDevice::ResourceError ? ENOSPC : 0,
                     file.errorString());
}

TSafeSaveStream::TSafeSaveStream(const QString &path, std::optional<QFileDevice::Permissions> mode)
    : path_(path), file_(std::make_unique<QSaveFile>(path))
{
    // Unbuffered, so that a short write (disk full, file-size limit) shows in the count of each write; Qt's
    // commit() would otherwise rename a truncated file into place and report success.
    errno = 0;
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int32_t error = errno;
        // Qt refuses a folder in the file's place before the system is asked, so that reason has no number.
        Fail(QFileInfo(path).isDir() ? EISDIR : error);
    }
    // The temporary file is what gets renamed, so its mode is the one the target ends up with.
    else if (mode && !file_->setPermissions(*mode))
        Fail(errno);
}

// QSaveFile removes its temporary file when it is destroyed uncommitted.
TSafeSaveStream::~TSafeSaveStream() = default;

void TSafeSaveStream::Fail(int32_t error)
{
    failed_ = true;
    // The system's number is taken before Qt's text: the text is what Qt made of the same number, or its own
    // word where the system gave none (a folder in the file's place).
    NoteWriteFailure(path_, error, error != 0 ? QString() : file_->errorString());
    file_->cancelWriting();
}

bool TSafeSaveStream::Write(const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (!failed_ && done < size) {
        errno = 0;
        const qint64 n = file_->write(data + done, size - done);
        if (n <= 0)
            Fail(errno);
        else
            done += n;
    }
    if (!failed_)
        digest_.Add(QByteArrayView(data, size));
    return !failed_;
}

bool TSafeSaveStream::Commit()
{
    if (failed_) {
        if (file_->isOpen())
            file_->commit(); // cancelled: this only removes the temporary file
        return false;
    }
    // The temporary file becomes the target with its inode, size and time, so its stamp taken now is the
    // target's, whatever another program puts at the name after the rename.
    const FileStamp written = StampOfDescriptor(file_->handle());
    errno = 0;
    if (!file_->commit()) {
        failed_ = true;
        const int32_t error = errno;
        NoteWriteFailure(path_, error, error != 0 ? QString() : file_->errorString());
        return false;
    }
    NoteWriteSuccess(path_);
    NoteFileSeen(path_, written, digest_.Result());
    return true;
}

bool SafeSave(const QString &path, const QByteArray &bytes, std::optional<QFileDevice::Permissions> mode)
{
    TSafeSaveStream file(path, mode);
    file.Write(bytes);
    return file.Commit();
}
