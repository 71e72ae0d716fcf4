// A cheap fingerprint of a file's current contents, so that a cached copy is re-read only after a change; and
// what this program last read or wrote of each file, so that a writer can tell a file someone else changed
// since from one that only this program touched.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Writers here replace files by renaming a new one into place, so the inode changes with every write; size
// and modification time catch writers that rewrite in place.
struct FileStamp {
    bool exists = false;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp StampOf(const QString &path);
// The stamp of an open file: the very file that was read or written, whatever stands at its name by now.
FileStamp StampOfDescriptor(int descriptor);

// A digest of bytes, the same whether they come whole or in pieces of any size.
class TContentDigest
{
public:
    void Add(QByteArrayView bytes);
    uint64_t Result() const;

private:
    static constexpr qsizetype Block = 64 * 1024;
    QByteArray pending_;
    uint64_t hash_ = 0;
    int64_t size_ = 0;
};

// Notes what this program saw of a file: its stamp and the digest of its bytes as they stand (a missing file
// as missing). A reader that fills a copy the program may write back calls it before it reads, so that a file
// replaced meanwhile is never taken for the one it read; the safe-save routine notes what it wrote. Readers
// that only look (a list of names) leave the note as it was.
void NoteFileSeen(const QString &path);
void NoteFileSeen(const QString &path, const FileStamp &stamp, uint64_t digest);
// True when the file was seen and stands there now with other bytes: made since it was found missing, or
// written since with bytes other than those seen. A file never seen, or gone, answers false: writing it
// loses nothing that this program could know of; so does a folder in its place, which no write goes over.
bool FileChangedSinceSeen(const QString &path);
void ForgetFilesSeen();
