// Packed archives: packed models and other packs unpacked into a folder, and the single-file pack of a file.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class QProgressBar;

// The version word of the single-file pack this program writes.
constexpr uint16_t PackFileVersion = 371;
// The longest access code of a packed model, in bytes.
constexpr qsizetype MaxAccessCodeBytes = 256;

// An input or output step of the last archive operation failed; PackErrorText names the file and the failure.
extern bool PackIOError;
extern QString PackErrorText;

// Asks the user for the access code of a packed model and answers true when the typed code matched it (the
// password prompt in code mode). Installed at start-up; while none is installed a code-protected archive is
// refused.
using TAccessCodeCheck = bool (*)(const QString &code);
extern TAccessCodeCheck AccessCodeCheck;

// Unpacks a packed model (".pcz", ".pck", ".PCD") into the folder, created when missing. 1 when every entry
// was unpacked, 0 when a step failed (PackErrorText tells which), -1 when the access code was not confirmed
// (nothing unpacked). bar, when given, follows the bytes read.
int32_t UnpackModelArchive(QProgressBar *bar, const QString &archive, const QString &folder);
// Unpacks an archive with a version word and no access-code field; false when it is missing or a step failed.
bool UnpackArchiveToFolder(const QString &archive, const QString &folder);

// The single-file pack: version word, then the compressed file.
bool PackSingleFile(const QString &source, const QString &target);
bool UnpackSingleFile(const QString &source, const QString &target);

// The access code of a packed model as a compressed stream and back (at most 256 bytes either way). Done in
// memory, so the code never lands on disk. On failure false, and the output is the input, trimmed.
bool PackPasswordText(const QByteArray &text, QByteArray &packed);
bool UnpackPasswordText(const QByteArray &packed, QByteArray &text);
