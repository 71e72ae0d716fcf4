#include "d_datatext.h"
#include "krv_test.h"

#include <QDateTime>

TEST(DataText, ReaderTakesTokensAndLines)
{
    // Numbers run across line ends; text fields are the rest of their line; LF-only lines read alike.
    TDataTextReader in(QByteArray("  12 -3\n  4.5 name with blanks \r\nnext\n7"));
    EXPECT_EQ(in.Int(), 12);
    EXPECT_FALSE(in.SeekEoln());
    EXPECT_EQ(in.Int(), -3);
    EXPECT_TRUE(in.SeekEoln());
    EXPECT_DOUBLE_EQ(in.Real(), 4.5); // past the line end
    EXPECT_EQ(in.Line(), " name with blanks ");
    EXPECT_EQ(in.Line(), "next");
    EXPECT_EQ(in.Int(), 7);
    EXPECT_TRUE(in.Eof());
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Line(), "");
    EXPECT_TRUE(in.Ok()); // a missing text is empty, a missing number is an error
    EXPECT_EQ(in.Int(), 0);
    EXPECT_EQ(in.Error(), TDataTextReader::ErrEndOfFile);
}

TEST(DataText, FirstErrorSticks)
{
    struct Case {
        const char *name;
        QByteArray text;
        bool real;
        int32_t error;
    } cases[] = {{"word", "1 x2 3", false, TDataTextReader::ErrBadNumber},
                 {"beyond 32 bits", "1 4294967296 3", false, TDataTextReader::ErrBadNumber},
                 {"beyond a Single", "1 1e300 3", true, TDataTextReader::ErrBadNumber},
                 {"not a number", "1 nan 3", true, TDataTextReader::ErrBadNumber},
                 {"cut", "1", false, TDataTextReader::ErrEndOfFile}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDataTextReader in(c.text);
        EXPECT_EQ(in.Int(), 1);
        if (c.real)
            in.Single();
        else
            in.Int();
        EXPECT_EQ(in.Error(), c.error);
        EXPECT_EQ(in.Int(), 0); // nothing more is read after an error
        EXPECT_EQ(in.Error(), c.error);
    }
}

TEST(DataText, NumberSpellings)
{
    // Every spelling the files have been read with keeps its value; anything else stays a bad number.
    struct Case {
        const char *text;
        bool real;
        double value; // 0 with error
        int32_t error;
    } cases[] = {{"+5", false, 5, 0},
                 {"007", false, 7, 0},
                 {"-2147483648", false, -2147483648.0, 0},
                 {"2147483648", false, 0, TDataTextReader::ErrBadNumber},
                 {"99999999999999999999", false, 0, TDataTextReader::ErrBadNumber},
                 {"1.5", false, 0, TDataTextReader::ErrBadNumber},
                 {"0x10", false, 0, TDataTextReader::ErrBadNumber},
                 {"-", false, 0, TDataTextReader::ErrBadNumber},
                 {"+2.25", true, 2.25, 0},
                 {".5", true, 0.5, 0},
                 {"5.", true, 5, 0},
                 {"-1.25E+02", true, -125, 0},
                 {"0.1", true, 0.1, 0},
                 {"1e-400", true, 0, TDataTextReader::ErrBadNumber},
                 {"1e400", true, 0, TDataTextReader::ErrBadNumber},
                 {"inf", true, 0, TDataTextReader::ErrBadNumber},
                 {"1e", true, 0, TDataTextReader::ErrBadNumber},
                 {"1,5", true, 0, TDataTextReader::ErrBadNumber}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TDataTextReader in(QByteArray(c.text) + " 9");
        const double v = c.real ? in.Real() : double(in.Int());
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(in.Error(), c.error);
        if (c.error == 0) {
            EXPECT_EQ(in.Int(), 9);
        }
    }
}

TEST(DataText, WriterKeepsFullNumbersApart)
{
    TDataTextWriter out;
    out.I(5, 3);
    out.I(12345, 5); // fills its width after a number: a blank keeps them apart
    out.F(-1.5, 5, 2);
    out.Ch('A');
    out.I(65535, 5); // after a character the reader takes the character first
    out.Ln();
    EXPECT_EQ(out.bytes, QByteArray("  5 12345 -1.50A65535\r\n"));

    // The widest numbers come out whole.
    TDataTextWriter wide;
    wide.I(INT64_MIN, 3);
    wide.F(-1e70, 1, 2);
    wide.F(0.125, 6, 2);
    EXPECT_EQ(wide.bytes, "-9223372036854775808 -1" + QByteArray(70, '0') + ".00  0.13");
}

TEST(DataText, DayNumbersAndFileDates)
{
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(QDate(1899, 12, 30), QTime(12, 0))), 0.5);
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(QDate(2026, 12, 14), QTime(18, 0))), 46370.75);
    EXPECT_EQ(DayNumberToDateTime(46370.75), QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
    const QDateTime a(QDate(2026, 1, 31), QTime(23, 59, 58));
    const QDateTime b(QDate(2026, 2, 1), QTime(0, 0, 0));
    EXPECT_LT(DateTimeToFileDate(a), DateTimeToFileDate(b));
    EXPECT_GT(DateTimeToFileDate(a), 0);
}

class DataTextFiles : public KrvTest
{
};

// Files read one after another share room: a reader still open keeps its bytes, and a shorter file read
// after a longer one ends where it ends, the end-of-file byte included.
TEST_F(DataTextFiles, ReadersOfFilesOneAfterAnother)
{
    const QString longer = WriteFile(QStringLiteral("long.dat"), "1 2 3 4 5 6 7 8 9\r\n");
    const QString shorter = WriteFile(QStringLiteral("short.dat"), "10 11\x1a 12");
    {
        TDataTextReader first;
        ASSERT_TRUE(first.Open(longer));
        TDataTextReader second;
        ASSERT_TRUE(second.Open(shorter));
        EXPECT_EQ(first.Int(), 1);
        EXPECT_EQ(second.Int(), 10);
        for (int32_t n = 2; n <= 9; ++n)
            EXPECT_EQ(first.Int(), n);
        EXPECT_TRUE(first.SeekEof());
    }
    TDataTextReader again;
    ASSERT_TRUE(again.Open(shorter));
    EXPECT_EQ(again.Int(), 10);
    EXPECT_EQ(again.Int(), 11);
    EXPECT_TRUE(again.SeekEof());
    EXPECT_EQ(again.Int(), 0);
    EXPECT_EQ(again.Error(), TDataTextReader::ErrEndOfFile);
    TDataTextReader missing;
    EXPECT_FALSE(missing.Open(Home() + QStringLiteral("none.dat")));
}
