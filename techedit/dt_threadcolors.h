// The named colour table of the threads ("threadcolors.dat") with its reader and writer, and the edits of the
// thread list that its dialog makes, without windows (technology editor).
#pragma once

#include "dn_dbn.h"

#include <QString>

#include <array>
#include <cstdint>

constexpr int32_t MaxThreadColors = 50;
constexpr int32_t ThreadColorsFileVersion = 371;

struct color {
    QString name;
    int32_t rgb = 0; // Windows colour value, red in the low byte
};

struct colors {
    int32_t n = 0;                              // entries in use, 0..50
    std::array<color, MaxThreadColors + 1> c{}; // entries 1..50; slot 0 unused
};

// The setting "Technolog"/"threadcolors"; by default DepositoryDir + "threadcolors.dat".
QString GetThreadColorsFileName();
// Entries 1..n of the file, the count held to 0..50. A missing file gives an empty table and false; a file
// that cannot be read whole (cut short, a value no number, a damaged name) is named in the read error, marked
// damaged and gives false, the table as it was.
bool ReadThreadColors(const QString &name, colors &table);
// Entries 1..n, written whole or not at all; a failure shows the write error with the name. A file marked
// damaged is written over only when the user says so.
bool WriteThreadColors(const QString &name, const colors &table);
// What the table's save keeps: every row with a name (trimmed), in the order of their names in capitals; n is
// their number.
void PackThreadColors(colors &table);
// Moves entry from to row to, shifting the entries between; rows are 1..50.
void MoveThreadColor(colors &table, int32_t from, int32_t to);
// 0-based index of the entry of that trimmed name; -1 when none.
int32_t FindThreadColor(const colors &table, const QString &name);

enum class TYarnStore { Added, Replaced, Empty, Full };
// Weight held to 0..1000, Up to 0..100, Down to 0..400; Namex and Tex trimmed.
void ClampYarn(YarnR &yarn);
// Replaces the thread of the same Tex (without regard to case) or appends it; index is its 0-based place.
TYarnStore StoreYarn(Threads &threads, const YarnR &yarn, int32_t &index);
// Removes thread i (0-based); later ones move up.
void DeleteYarn(Threads &threads, int32_t i);
