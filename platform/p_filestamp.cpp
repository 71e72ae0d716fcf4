/*
 * Tells whether a file still holds what the program last read or wrote. Each note pairs a stat
 * stamp with a content digest in one process-wide map keyed by FileKey; NoteFileSeen fills it and
 * FileChangedSinceSeen consults it. The stamp is compared first because it is cheap, and the bytes
 * are read only when it differs.
 */
#include "p_filestamp.h"

#include "p_path.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include <sys/stat.h>

namespace
{

FileStamp FromStat(const struct stat &st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
    stamp.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

struct TSeenFile {
    FileStamp stamp;
    uint64_t digest = 0;
};

QHash<QString, TSeenFile> &SeenFiles()
{
    static QHash<QString, TSeenFile> files;
    return files;
}

} // namespace

FileStamp StampOf(const QString &path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return FromStat(st);
}

FileStamp StampOfDescriptor(int descriptor)
{
    struct stat st {
    };
    if (descriptor < 0 || ::fstat(descriptor, &st) != 0)
        return {};
    return FromStat(st);
}

void TContentDigest::Add(QByteArrayView bytes)
{
    size_ += bytes.size();
    // Whole blocks are hashed where they stand; only a block cut between two pieces is gathered first.
    if (!pending_.isEmpty()) {
        // With 60 KiB pending and 10 KiB arriving, 4 KiB complete the block, which is hashed, and
        // 6 KiB become the new pending tail. Block limits thus depend on the total offset, not on
        // the pieces.
        const qsizetype take = std::min(Block - pending_.size(), bytes.size());
        pending_.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (pending_.size() < Block)
            return;
        hash_ = qHashBits(pending_.constData(), size_t(pending_.size()), size_t(hash_));
        pending_.clear();
    }
    for (; bytes.size() >= Block; bytes = bytes.sliced(Block))
        hash_ = qHashBits(bytes.data(), size_t(Block), size_t(hash_));
    pending_.append(bytes);
}

// Leaves the state unchanged, so more bytes may follow. Qt's hashes can differ between Qt
// versions, so the value is for comparing in memory, not for storing.
uint64_t TContentDigest::Result() const
{
    const size_t last = qHashBits(pending_.constData(), size_t(pending_.size()), size_t(hash_));
    return uint64_t(qHashMulti(0, last, size_));
}

void NoteFileSeen(const QString &path, const FileStamp &stamp, uint64_t digest)
{
    if (!path.isEmpty())
        SeenFiles().insert(FileKey(path), {stamp, digest});
}

void NoteFileSeen(const QString &path)
{
    if (path.isEmpty())
        return;
    QFile file(ResolveCase(LocalPath(path)));
    FileStamp stamp = StampOf(file.fileName());
    TContentDigest digest;
    if (stamp.exists && file.open(QIODevice::ReadOnly)) {
        // Taken again from the open handle, so that stamp and bytes belong to the same file even
        // if the name was given to another meanwhile.
        stamp = StampOfDescriptor(file.handle());
        digest.Add(file.readAll());
    }
    NoteFileSeen(path, stamp, digest.Result());
}

bool FileChangedSinceSeen(const QString &path)
{
    if (path.isEmpty() || SeenFiles().isEmpty())
        return false;
    const auto seen = SeenFiles().find(FileKey(path));
    if (seen == SeenFiles().end())
        return false;
    QFile file(ResolveCase(LocalPath(path)));
    const FileStamp now = StampOf(file.fileName());
    // Something other than a file in its place cannot be written over: the write fails and says so.
    if (!now.exists || now == seen->stamp || !QFileInfo(file.fileName()).isFile())
        return false;
    if (!seen->stamp.exists)
        return true;
    // Another program that wrote the very bytes seen changed nothing.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // Taken before reading: a write during the read then leaves a stamp that no longer matches,
    // and the next check reads again.
    const FileStamp opened = StampOfDescriptor(file.handle());
    TContentDigest digest;
    digest.Add(file.readAll());
    if (file.error() != QFileDevice::NoError || digest.Result() != seen->digest)
        return true;
    // Remembering the new stamp lets the next check stop at the cheap comparison.
    seen->stamp = opened;
    return false;
}

void ForgetFilesSeen()
{
    SeenFiles().clear();
}
