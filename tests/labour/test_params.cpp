// The parameter file "dData.lg1": its exact form, shorter files of older programs, damage and failed writes.
#include "division_fixture.h"

#include "d_baseinit.h"
#include "d_msg.h"
#include "dl_params.h"
#include "dt_folders.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace
{
// Fields unlike the defaults in every block of the file.
void FillSample(TAutoDivision &d)
{
    for (int32_t k = 0; k <= 5; ++k)
        d.TypeOpRecs[std::size_t(k)].NumWrk = 10 * k + 3;
    // Three digits instead of the 43 the formula gives, so a wider number is written and read as
    // well.
    d.TypeOpRecs[4].NumWrk = 100;
    // Only rows and columns 0 to 5 are filled, the part of MatrixT the file holds. The remainder
    // keeps values from 0 to 10; for example, [5][4] is 13 % 11 = 2.
    for (std::size_t r = 0; r <= 5; ++r)
        for (std::size_t c = 0; c <= 5; ++c)
            d.MatrixT[r][c] = int32_t(r + 2 * c) % 11;
    d.DeltaTakt = {12.5f, 7.25f};
    // ExpectDefaultOptionsFrom repeats these seven values as its sample, so change both together.
    // Each differs from its default there.
    d.Calc1Options = {6, 3, 4, 400, 9, 2, 7};
    for (std::size_t r = 0; r <= 7; ++r)
        for (std::size_t c = 0; c <= 7; ++c)
            d.MatrixPO[r][c] = int32_t(3 * r + c) % 11;
}

// Returns the first n lines with their line ends. The bytes must hold at least n line feeds: past
// the last one indexOf gives -1, `at` falls back to 0 and the count starts over.
QByteArray FirstLines(const QByteArray &bytes, int32_t n)
{
    qsizetype at = 0;
    for (int32_t i = 0; i < n; ++i)
        at = bytes.indexOf('\n', at) + 1;
    return bytes.left(at);
}

void ExpectDefaultOptionsFrom(const sops1 &o, int32_t firstDefault)
{
    const sops1 defaults{5, 2, 0, 8, 1, 1, 1};
    const sops1 sample{6, 3, 4, 400, 9, 2, 7};
    // In file order: NumberOpsForvard, NTypeOrgOp, NumCir on line 46; the other four on line 111.
    const bool line46 = firstDefault > 46, line111 = firstDefault > 111;
    EXPECT_EQ(o.NumberOpsForvard, (line46 ? sample : defaults).NumberOpsForvard);
    EXPECT_EQ(o.NTypeOrgOp, (line46 ? sample : defaults).NTypeOrgOp);
    EXPECT_EQ(o.NumCir, (line46 ? sample : defaults).NumCir);
    EXPECT_EQ(o.NTypeOrgOpPO, (line111 ? sample : defaults).NTypeOrgOpPO);
    EXPECT_EQ(o.KoefTime, (line111 ? sample : defaults).KoefTime);
    EXPECT_EQ(o.KoefMx2, (line111 ? sample : defaults).KoefMx2);
}
} // namespace

class DivisionParams : public DivisionTest
{
protected:
    void SetUp() override
    {
        DivisionTest::SetUp();
        // The language files, so that a failed write names its file.
        ProgDir = SourcePath(QStringLiteral("lang/"));
        RegIni->WriteInteger(u"common"_s, u"language"_s, 0);
        OpenMsgFiles();
        TechDBFolder = Work() + u"TechDB/"_s;
        QDir().mkpath(TechDBFolder);
    }
    void TearDown() override
    {
        CloseMsgFiles();
        DivisionTest::TearDown();
    }
};

TEST_F(DivisionParams, WrittenInItsExactFormAndReadBack)
{
    FillSample(*data);
    ASSERT_TRUE(SaveDivisionParams(*data));
    const QByteArray written = ReadBytes(TechDBFolder + u"dData.lg1"_s);
    // Two empty lines, 111 value lines; integers in 8 columns, the percentages 9.3, zeros after each value.
    EXPECT_TRUE(BytesEqual(ReadBytes(DataPath(u"labour/dData.lg1"_s)), written));

    auto back = std::make_unique<TAutoDivision>();
    // Starting from defaults, which differ from the sample, shows that the values compared below
    // came from the file.
    InitAutoDivision(*back);
    LoadDivisionParams(*back);
    for (int32_t k = 0; k <= 5; ++k)
        EXPECT_EQ(back->TypeOpRecs[std::size_t(k)].NumWrk, data->TypeOpRecs[std::size_t(k)].NumWrk);
    EXPECT_EQ(back->MatrixT, data->MatrixT);
    EXPECT_EQ(back->MatrixPO, data->MatrixPO);
    EXPECT_FLOAT_EQ(back->DeltaTakt.PlusTakt, 12.5f);
    EXPECT_FLOAT_EQ(back->DeltaTakt.MinusTakt, 7.25f);
    ExpectDefaultOptionsFrom(back->Calc1Options, 112);
    EXPECT_EQ(back->Calc1Options.KoefMx1, 2);
}

TEST_F(DivisionParams, ShorterFilesKeepTheDefaultsOfWhatIsMissing)
{
    FillSample(*data);
    const QByteArray whole = BuildDivisionParams(*data);
    auto defaults = std::make_unique<TAutoDivision>();
    InitAutoDivision(*defaults);
    // The cuts fall at block borders: 45 lines end with the takt percentages, 46 add the first
    // three options, and 110 add the 64 values of MatrixPO but not the last options line.
    for (const int32_t lines : {45, 46, 110}) {
        SCOPED_TRACE(lines);
        Fresh();
        // A file that ends early is still a success, unlike one with a damaged value.
        EXPECT_TRUE(ParseDivisionParams(FirstLines(whole, lines), *data));
        EXPECT_EQ(data->TypeOpRecs[5].NumWrk, 53);
        EXPECT_EQ(data->MatrixT[5][4], 13 % 11);
        EXPECT_FLOAT_EQ(data->DeltaTakt.MinusTakt, 7.25f);
        ExpectDefaultOptionsFrom(data->Calc1Options, lines + 1);
        if (lines < 110)
            EXPECT_EQ(data->MatrixPO, defaults->MatrixPO);
        else
            EXPECT_EQ(data->MatrixPO[7][7], 28 % 11);
    }
}

TEST_F(DivisionParams, MissingFileLeavesTheDefaults)
{
    LoadDivisionParams(*data);
    ExpectDefaultOptionsFrom(data->Calc1Options, 1);
    EXPECT_EQ(data->Calc1Options.KoefMx1, 1);
    EXPECT_EQ(data->TypeOpRecs[0].NumWrk, 1);
    EXPECT_EQ(data->TypeOpRecs[6].NumWrk, 0);
    EXPECT_EQ(data->MatrixT[3][3], 10);
    EXPECT_EQ(data->MatrixT[3][4], 1);
    // Index 6 here, and index 8 of MatrixPO below, lie outside the blocks FillSample fills and
    // start at zero.
    EXPECT_EQ(data->MatrixT[6][6], 0);
    EXPECT_EQ(data->MatrixPO[7][7], 10);
    EXPECT_EQ(data->MatrixPO[0][8], 0);
    EXPECT_FLOAT_EQ(data->DeltaTakt.PlusTakt, 5);
}

TEST_F(DivisionParams, ADamagedValueStopsTheReadingAndKeepsWhatCameBefore)
{
    FillSample(*data);
    QByteArray bytes = BuildDivisionParams(*data);
    // Line 10 is MatrixT[1][0]; line 9, MatrixT[0][0], comes before it.
    const qsizetype at = FirstLines(bytes, 9).size();
    // Only the text before the carriage return is replaced, so the line end stays and later lines
    // keep their numbers.
    bytes.replace(at, bytes.indexOf('\r', at) - at, "     x.5");
    Fresh();
    // With the exact name gone, only the copy in other letter case can be found.
    QFile::remove(TechDBFolder + u"dData.lg1"_s);
    WriteFile(u"KORVANTI/TechDB/ddata.LG1"_s, bytes); // found without regard to case
    // The message gives the usual name, not the spelling found on disk.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"dData.lg1"_s);
    LoadDivisionParams(*data);
    EXPECT_EQ(data->TypeOpRecs[2].NumWrk, 23);
    EXPECT_EQ(data->MatrixT[0][0], 0);
    EXPECT_EQ(data->MatrixT[1][0], 1);
    // The sample has (1 + 2) % 11 = 3 here, so the default 10 shows that reading stopped at the
    // damaged line. [1][0] cannot show it, being 1 in both.
    EXPECT_EQ(data->MatrixT[1][1], 10);
    EXPECT_FLOAT_EQ(data->DeltaTakt.PlusTakt, 5);
}

TEST_F(DivisionParams, AFailedWriteIsShownAndKeepsTheOldFile)
{
    const QString name = TechDBFolder + u"dData.lg1"_s;
    ASSERT_TRUE(SaveDivisionParams(*data));
    const QByteArray before = ReadBytes(name);
    // The new contents must differ from the saved defaults, or the final comparison would pass
    // even after an overwrite.
    FillSample(*data);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"dData.lg1"_s);
    {
        // The 106 lines of one integer take at least 10 bytes each with their line ends, 1060 in
        // all, so the write cannot finish within 1000.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(SaveDivisionParams(*data));
    }
    EXPECT_EQ(ReadBytes(name), before);
}
