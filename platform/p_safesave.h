// Writing a data file whole or not at all (platform stand-in for the original's direct file writes).
#pragma once

#include "p_filestamp.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <cstdint>

#include <memory>
#include <optional>

class QSaveFile;

// A file written piece by piece into a temporary file beside the target, which Commit renames over the
// target. Until then, and after any failure, the target keeps its old contents. Writes after a failure are
// dropped, so a writer may check once at the end. A stream dropped without Commit leaves no trace. A file
// written is noted as seen (NoteFileSeen of p_filestamp).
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
    void Fail(int32_t error);

    QString path_;
    std::unique_ptr<QSaveFile> file_;
    TContentDigest digest_;
    bool failed_ = false;
};

// Writes the bytes to a temporary file beside the target and renames it over the target. On any failure
// (no folder, no rights, disk full, file-size limit) the target keeps its old contents and false is returned.
bool SafeSave(const QString &path, const QByteArray &bytes,
              std::optional<QFileDevice::Permissions> mode = std::nullopt);

// Why the last write of a file failed: the system's error number (0 when the system gave none) and its text.
struct TWriteFailure {
    int32_t error = 0;
    QString text;
    bool Known() const { return error != 0 || !text.isEmpty(); }
};
// The failure of the last write of path by SafeSave or TSafeSaveStream (or noted below); nothing when that
// write went through or none failed. Spellings of one file (case, "\\", a relative name) are one file.
TWriteFailure LastWriteFailure(const QString &path);
// Notes the failure of a write done otherwise (a removal, a copy), so that its message can give the reason.
void NoteWriteFailure(const QString &path, int32_t error, const QString &text);
// The same for a file written through Qt's own file (an output streamed to a device folder): error when the
// caller caught the system's number, else the reason Qt kept for it.
void NoteWriteFailure(const QFileDevice &file, int32_t error = 0);
