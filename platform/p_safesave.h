// Writing a data file whole or not at all (platform stand-in for the original's direct file writes).
#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes to a temporary file beside the target and renames it over the target. On any failure
// (no folder, no rights, disk full, file-size limit) the target keeps its old contents and false is returned.
bool SafeSave(const QString &path, const QByteArray &bytes);
