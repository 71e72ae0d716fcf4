// A cheap fingerprint of a file's current contents, so that a cached copy is re-read only after a change.
#pragma once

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
