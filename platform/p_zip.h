// Zip archives built in memory over libzip, for the office formats the exports write (platform).
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class TZipWriter
{
public:
    // Adds an entry; a stored entry is not compressed (an ODT's "mimetype" must be the first, stored).
    void AddFile(const QString &name, const QByteArray &bytes, bool stored = false);
    // The whole archive, or an empty array when libzip failed.
    QByteArray ToBytes() const;
    // The archive written whole through SafeSave; false on any failure, the old file then untouched.
    bool Save(const QString &path) const;

private:
    struct TEntry {
        QString Name;
        QByteArray Bytes;
        bool Stored = false;
    };
    std::vector<TEntry> entries_;
};

// The entries of an archive held in memory, in archive order. False for bytes that are no archive, an entry
// that cannot be read, more than maxEntries entries or more than maxBytes unpacked in all (a bomb stays out).
struct TZipEntry {
    QString Name;
    QByteArray Bytes;
};
bool ReadZipArchive(const QByteArray &archive, std::vector<TZipEntry> &entries, qint64 maxEntries = 10000,
                    qint64 maxBytes = qint64(256) * 1024 * 1024);
