// Hand-built packed archives for the tests: entries laid out as the suite's packing program writes them.
#pragma once

#include "d_lzhuf.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

// Byte literals that may hold zero bytes.
template <size_t N> inline QByteArray B(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

inline QByteArray Word(uint16_t w)
{
    QByteArray b;
    b.append(static_cast<char>(w & 0xff));
    b.append(static_cast<char>(w >> 8));
    return b;
}

// One compressed stream as files hold it: size, codes and the end byte.
inline QByteArray Stream(const QByteArray &data)
{
    QByteArray s;
    LzhufEncode(data, s);
    s.append('\0');
    return s;
}

// The generator of hand-built archives: each entry as the suite's packing program lays it out.
struct ArchiveEntry {
    QByteArray name;                  // as stored: ANSI or hex form
    QByteArray options = B("\0\0\0"); // option bytes after the name
    QByteArray data;
    bool withStream = true;
};

// Every entry has its option-count byte; up to version 343 (3330 included) it is not believed, and three
// option bytes follow whatever it says.
inline constexpr char IgnoredOptionCount = 9;

inline QByteArray Entries(uint16_t version, const QList<ArchiveEntry> &entries)
{
    QByteArray bytes;
    for (const ArchiveEntry &e : entries) {
        bytes += Word(static_cast<uint16_t>(e.name.size())) + e.name;
        const bool counted = version >= 344 && version != 3330;
        bytes.append(counted ? static_cast<char>(e.options.size()) : IgnoredOptionCount);
        bytes += e.options;
        if (e.withStream)
            bytes += Stream(e.data);
    }
    return bytes;
}

inline QByteArray Pck(uint16_t version, const QList<ArchiveEntry> &entries)
{
    return Word(version) + Entries(version, entries);
}

inline QByteArray Pcz(uint16_t version, const QByteArray &accessField, const QList<ArchiveEntry> &entries)
{
    return Word(version) + Word(static_cast<uint16_t>(accessField.size())) + accessField +
           Entries(version, entries);
}
