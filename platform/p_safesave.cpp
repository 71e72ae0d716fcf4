#include "p_safesave.h"

#include <QSaveFile>

TSafeSaveStream::TSafeSaveStream(const QString &path, std::optional<QFileDevice::Permissions> mode)
    : file_(std::make_unique<QSaveFile>(path))
{
    // Unbuffered, so that a short write (disk full, file-size limit) shows in the count of each write; Qt's
    // commit() would otherwise rename a truncated file into place and report success.
    failed_ = !file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // The temporary file is what gets renamed, so its mode is the one the target ends up with.
    if (!failed_ && mode && !file_->setPermissions(*mode))
        failed_ = true;
    if (failed_)
        file_->cancelWriting();
}

// QSaveFile removes its temporary file when it is destroyed uncommitted.
TSafeSaveStream::~TSafeSaveStream() = default;

bool TSafeSaveStream::Write(const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (!failed_ && done < size) {
        const qint64 n = file_->write(data + done, size - done);
        if (n <= 0) {
            failed_ = true;
            file_->cancelWriting();
        } else
            done += n;
    }
    return !failed_;
}

bool TSafeSaveStream::Commit()
{
    if (failed_) {
        if (file_->isOpen())
            file_->commit(); // cancelled: this only removes the temporary file
        return false;
    }
    failed_ = !file_->commit();
    return !failed_;
}

bool SafeSave(const QString &path, const QByteArray &bytes, std::optional<QFileDevice::Permissions> mode)
{
    TSafeSaveStream file(path, mode);
    file.Write(bytes);
    return file.Commit();
}
