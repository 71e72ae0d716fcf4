// Damage inside a coded text of a data file (four hex digits per UTF-16 unit), as a flipped or lost byte
// leaves it: each kind is a read error of the file, for the suites of every reader of coded texts.
#pragma once

#include "d_unicod.h"

#include <QByteArray>
#include <QString>

struct TCodedDamage {
    const char *name;
    void (*damage)(QByteArray &bytes, qsizetype at); // at: where the coded text starts
};

inline const TCodedDamage CodedDamages[] = {
    {"a character no hex digit", [](QByteArray &b, qsizetype at) { b[at + 5] = 'G'; }},
    {"a digit gone", [](QByteArray &b, qsizetype at) { b.remove(at + 5, 1); }},
    {"a NUL", [](QByteArray &b, qsizetype at) { b.replace(at + 4, 4, "0000"); }},
    // One bit of four bytes: the digits become lower-case letters and control characters.
    {"a flip inside",
     [](QByteArray &b, qsizetype at) {
         for (qsizetype i = at + 6; i < at + 10; ++i)
             b[i] = char(b[i] ^ 0x20);
     }},
};

// The bytes with the coded form of text damaged so; empty when the file holds no such coded text.
inline QByteArray WithCodedDamage(const QByteArray &bytes, const QString &text, const TCodedDamage &d)
{
    const qsizetype at = bytes.indexOf(WideToHexCodes(text));
    if (at < 0)
        return QByteArray();
    QByteArray damaged = bytes;
    d.damage(damaged, at);
    return damaged;
}
