// The data-version check: one warning when a file comes from a newer program that changed its kind of data.
#pragma once

#include <QString>

#include <cstdint>

// The format number this program writes; files up to it are read without a check.
constexpr int32_t DataFormatVersion = 371;

// Kinds of data as the readers number them; the check accepts 0 to MaxDataKind.
constexpr int32_t DataKindModel = 1;
constexpr int32_t DataKindMarker = 2;
constexpr int32_t DataKindPlotQueue = 3;
constexpr int32_t DataKindTechnology = 5;
constexpr int32_t MaxDataKind = 6;

// True at start; false once the user has switched the warning off. Never stored.
extern bool ShowVersionWarning;

// Whether a file of this version and kind deserves the warning by the version table tableFile. A missing or
// malformed table counts as far as it could be read, so an unknown newer version is always warned about.
bool VersionNeedsWarning(int32_t version, int32_t kind, const QString &tableFile);

// Called by a reader after it has read a file's format number; shows the warning window when needed.
void CheckDataVersion(int32_t version, int32_t kind);

// Shows the warning window modally. Tests put a counter in its place.
extern void (*ShowVersionWarningWindow)();
