// Writing a data file whole or not at all (platform stand-in for the original's direct file writes).
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>
#include <optional>

class QSaveFile;

// A file written piece by piece into a temporary file beside the target, which Commit renames over the
// target. Until then, and after any failure, the target keeps its old contents. Writes after a failure are
// dropped, so a writer may check once at the end. A stream dropped without Commit leaves no trace.
class TSafeSaveStream
{
public:
    // mode, when given, is the new file's permissions whatever the umask or the old file's mode says.
    explicit TSafeSaveStream(const QString &path,
                             std::optional<QFileDevice::Permissions> mode = std::nullopt);
    ~TSafeSaveStream();
    TSafeSaveStream(const TSafeSaveStream &) = delete;
    TSafeSaveStream &operator=(const TSafeSaveStream &) = delete;

    bool Write(const char *data, qsizetype size);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    bool Failed() const { return failed_; }
    // True when every byte reached the disk and the file took the target's place.
    bool Commit();

private:
    std::unique_ptr<QSaveFile> file_;
    bool failed_ = false;
};

// Writes the bytes to a temporary file beside the target and renames it over the target. On any failure
// (no folder, no rights, disk full, file-size limit) the target keeps its old contents and false is returned.
bool SafeSave(const QString &path, const QByteArray &bytes,
              std::optional<QFileDevice::Permissions> mode = std::nullopt);
