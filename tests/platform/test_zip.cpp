/*
 * Builds archives with TZipWriter and reads them back with libzip, so the result is judged by an
 * independent reader. Entries must return in the order they were added, with their UTF-8 names and
 * full content. A failed save must leave nothing on disk.
 */
#include "krv_test.h"
#include "p_zip.h"

#include <QFileInfo>

#include <zip.h>

class ZipTest : public KrvTest
{
};

TEST_F(ZipTest, EntriesComeBackWholeAndAStoredFirstEntryStandsPlainAtTheStart)
{
    TZipWriter zip;
    const QByteArray mimetype = "application/vnd.oasis.opendocument.text";
    // The Cyrillic ending adds two bytes per letter, 20010 bytes in all.
    const QByteArray content = QByteArray(20000, 'x') + "конец";
    zip.AddFile(QStringLiteral("mimetype"), mimetype, true);
    zip.AddFile(QStringLiteral("word/документ.xml"), content);
    zip.AddFile(QStringLiteral("empty"), QByteArray());
    const QString path = Work() + QStringLiteral("out.odt");
    ASSERT_TRUE(zip.Save(path));
    // A local header has 30 fixed bytes followed by the name. The 8 letters of "mimetype" end at
    // offset 38, and the data must start right there, with no extra field between.
    const QByteArray bytes = ReadBytes(path);
    // Readers of office files look for the media type uncompressed right after the first local header.
    EXPECT_EQ(bytes.mid(30, 8 + mimetype.size()), "mimetype" + mimetype);
    EXPECT_LT(bytes.size(), 2000) << "the long entry is compressed";

    int error = 0;
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 3);
    const QList<QPair<QString, QByteArray>> expected = {
        {"mimetype", mimetype}, {"word/документ.xml", content}, {"empty", QByteArray()}};
    for (zip_int64_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0)), expected[i].first);
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(archive, zip_uint64_t(i), 0, &stat), 0);
        // Sized from the archive's own record; for the empty entry both the size and the count
        // read are 0.
        QByteArray data(qsizetype(stat.size), '\0');
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(zip_fread(file, data.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        EXPECT_EQ(data, expected[i].second);
    }
    zip_close(archive);
}

TEST_F(ZipTest, AnArchiveThatCannotBeWrittenLeavesNothing)
{
    TZipWriter zip;
    zip.AddFile(QStringLiteral("a"), "a");
    EXPECT_FALSE(zip.Save(Work() + QStringLiteral("missing/out.docx")));
    EXPECT_FALSE(QFileInfo::exists(Work() + QStringLiteral("missing")));
}
