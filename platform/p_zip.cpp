/*
 * Packs files into a zip archive in memory and unpacks one again, both through libzip. The writer
 * only collects entries; ToBytes builds the archive from them anew on each call, in a libzip
 * buffer whose bytes are then copied out, and Save passes these to SafeSave. Reading goes the
 * other way, within limits on the entry count and unpacked size. Neither direction hands out a
 * partial result.
 */
#include "p_zip.h"

#include "p_safesave.h"

#include <zip.h>

#include <cstdio>

// Entries keep the order of the calls. A name added twice is refused by libzip later, which makes
// the whole ToBytes come back empty.
void TZipWriter::AddFile(const QString &name, const QByteArray &bytes, bool stored)
{
    entries_.push_back({name, bytes, stored});
}

QByteArray TZipWriter::ToBytes() const
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        zip_error_fini(&error);
        return {};
    }
    // The buffer outlives the archive: its bytes are read back after zip_close.
    zip_source_keep(buffer);
    // The opened archive takes over one reference to the buffer and drops it when closed or
    // discarded; the one kept above lasts until the zip_source_free at the end.
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    bool ok = archive != nullptr;
    for (const TEntry &entry : entries_) {
        if (!ok)
            break;
        // libzip reads the data at zip_close; the entries live in this object until then.
        zip_source_t *data =
            zip_source_buffer(archive, entry.Bytes.constData(), zip_uint64_t(entry.Bytes.size()), 0);
        const QByteArray name = entry.Name.toUtf8();
        const zip_int64_t index = data ? zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // libzip takes over the data source only when the add succeeds; until then it is ours
            // to free.
            if (data)
                zip_source_free(data);
            ok = false;
            break;
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index),
                                     entry.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
            ok = false;
    }
    if (archive) {
        if (!ok)
            zip_discard(archive);
        else if (zip_close(archive) != 0) {
            // A failed zip_close leaves the archive open, so it still has to be released.
            zip_discard(archive);
            ok = false;
        }
    }
    QByteArray bytes;
    if (ok && zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(qsizetype(size));
            if (zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) != size)
                bytes.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

bool TZipWriter::Save(const QString &path) const
{
    // An empty array is never a valid archive, so it must not replace the target.
    const QByteArray bytes = ToBytes();
    return !bytes.isEmpty() && SafeSave(path, bytes);
}

bool ReadZipArchive(const QByteArray &archive, std::vector<TZipEntry> &entries, qint64 maxEntries,
                    qint64 maxBytes)
{
    entries.clear();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        // With no archive opened, the source still belongs to this function; otherwise zip_discard
        // releases it.
        if (source)
            zip_source_free(source);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    bool ok = count >= 0 && count <= maxEntries;
    qint64 total = 0;
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        ok = zip_stat_index(zip, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
             (stat.valid & ZIP_STAT_NAME);
        if (!ok)
            break;
        // The stated size counts against the limit before memory is taken for it: with maxBytes
        // 100, entries of 60 and 50 stop at the second, as the total reaches 110.
        total += qint64(stat.size);
        ok = qint64(stat.size) >= 0 && total <= maxBytes;
        if (!ok)
            break;
        TZipEntry entry;
        entry.Name = QString::fromUtf8(stat.name);
        entry.Bytes.resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        // A short read counts as failure, so an entry has exactly its stated size.
        ok = file && zip_fread(file, entry.Bytes.data(), stat.size) == zip_int64_t(stat.size);
        if (file)
            zip_fclose(file);
        if (ok)
            entries.push_back(std::move(entry));
    }
    zip_discard(zip);
    if (!ok)
        entries.clear();
    return ok;
}
