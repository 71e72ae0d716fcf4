// The model viewer's DXF export of the shown pieces through the plot library's DXF writer: golden files at
// two scales, the settings, and every way it refuses to write.
#include "../pattern/memmod_fixture.h"

#include "file_size_limit.h"
#include "outside_tools.h"

#include "d_baseinit.h"
#include "d_regini.h"
#include "d_seam.h"
#include "pl_dxf.h"
#include "pl_dxfhook.h"
#include "v_hooks.h"
#include "v_viewdxf.h"

#include <QDir>
#include <QFile>

#include <array>

namespace
{

// True when Debian's ezdxf reads the file and its audit finds neither errors nor fixes.
bool EzdxfAccepts(const QString &file, QString *why)
{
    const QString script = QStringLiteral("import sys, ezdxf\n"
                                          "doc = ezdxf.readfile(sys.argv[1])\n"
                                          "a = doc.audit()\n"
                                          "sys.exit(1 if a.has_errors or a.has_fixes else 0)\n");
    return RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}, 60000, why);
}

class ViewerDxfTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        InstallDXFExportHook();
        ResetDXFHandles();
        // Two pieces sewn with allowances, so that layer 1 takes the cut contour and layer 2 the seam line:
        // a 40 x 20 rectangle at (0, 0) with allowances 5 on its short sides and 10 on its long ones and a
        // slanted inner line (-10, -5)-(10, 5); a 30 x 30 square at (100, -30) with allowances 10, a closed
        // inner triangle and a drill point. The rectangle gives the smallest x, the square the smallest y.
        EmptyModel();
        buf->md.dp.cm.name = QStringLiteral("COAT");
        auto rect = RectDet(20, 10);
        AddInnerLine(*rect, {{-10, -5}, {10, 5}});
        AddSewnDet(*rect, {5, 10, 5, 10}, 0, 0);
        auto square = RectDet(15, 15);
        AddInnerLine(*square, {{-10, -10}, {0, -10}, {-5, 0}, {-10, -10}});
        AddInnerLine(*square, {{8, 8}});
        SetBitW(square->p[10].t, ptCut);
        AddSewnDet(*square, {10, 10, 10, 10}, 100, -30);
        ASSERT_TRUE(t->BuildAllSews());
        for (int32_t n = 1; n <= 2; ++n)
            t->ADBSetDetAtr(n, atrOnScreen);
        // Lengths with two decimals, so that a slanted segment shows its length to the hundredth.
        RegIni->WriteString(QStringLiteral("sysmetrix"), QStringLiteral("prnformat"), QStringLiteral("7.2"));
        out = Home() + QStringLiteral("out/");
        QDir().mkpath(out);
    }
    void TearDown() override
    {
        DXFWriterHook = nullptr;
        MemModTest::TearDown();
    }
    // The seam line from the contour, with the allowance width of each side from the right one on.
    void AddSewnDet(DetRec &d, std::array<float, 4> widths, float xp, float yp)
    {
        InitSewLine(d);
        for (int32_t k = 1; k <= d.sewpoint; ++k)
            d.w[size_t(k)].c = widths[size_t((k - 1) % 4)];
        ASSERT_TRUE(t->ADAddDet(d, xp, yp));
    }
    TDXFExportParams Params(int32_t scale, bool len, bool sew) const
    {
        TDXFExportParams p;
        p.scale = AcadScaleFactor(scale);
        p.scaleid = AcadScaleText(scale);
        p.outdir = out;
        p.Len = len;
        p.sew = sew;
        return p;
    }
    QString out;
};

// The expected files hold coordinates worked out by hand from the fixture, moved by (25, 55) to the
// smallest x and y of the cut contours: the rectangle's cut contour (0, 35)-(50, 75), its seam line
// (5, 45)-(45, 65) and inner line (15, 50)-(35, 60) of length 22.36; the square's cut contour
// (100, 0)-(150, 50), its seam line (110, 10)-(140, 40), its triangle (115, 15), (125, 15), (120, 25) with no
// length as its ends meet, and its drill point at (133, 33) as a diamond of 3 on layer 0; the scale's label
// at (125 / 2, -5 + 10) in the square's own place. The header's extents are those of the entities (the
// label's box, 10 high, included) and the layer table lists 0 of the settings, then 3, 1 and 2 as used.
TEST_F(ViewerDxfTest, ShownPiecesAgainstGoldenFiles)
{
    struct Case {
        int32_t scale;
        bool len, sew;
        const char *golden;
    } cases[] = {
        {0, true, true, "plot/viewer_1to1.dxf"},
        {0, true, false, "plot/viewer_1to1_lengths.dxf"},
        {5, true, true, "plot/viewer_1to25.dxf"},
        {5, false, true, "plot/viewer_1to25_seams.dxf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        ResetDXFHandles();
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, QStringLiteral("COAT.dxf"));
        QString file;
        ASSERT_TRUE(ExportModelDXF(*t, Params(c.scale, c.len, c.sew), file));
        EXPECT_EQ(file, out + QStringLiteral("COAT.dxf"));
        EXPECT_TRUE(BytesEqual(ReadBytes(DataPath(QString::fromLatin1(c.golden))), ReadBytes(file)));
        QString why;
        EXPECT_TRUE(EzdxfAccepts(file, &why)) << why.toStdString();
    }
}

// Before a folder is chosen ("ACADDir" empty) the file goes into the work folder, not the current folder.
TEST_F(ViewerDxfTest, WithoutAFolderTheFileGoesIntoTheWorkFolder)
{
    TDXFExportParams p = Params(0, true, true);
    p.outdir.clear();
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, QStringLiteral("COAT.dxf"));
    QString file;
    ASSERT_TRUE(ExportModelDXF(*t, p, file));
    EXPECT_EQ(file, WorkDir + QStringLiteral("COAT.dxf"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("COAT.dxf"))));
}

TEST_F(ViewerDxfTest, SettingsAndScales)
{
    struct Case {
        int32_t stored;
        const char *text;
        float factor;
    } cases[] = {{0, "1:1", 1},       {2, "1:4", 0.25f}, {5, "1:25", 0.04f},
                 {6, "1:100", 0.01f}, {9, "1:1", 1},     {-1, "1:1", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        RegIni->WriteInteger(QStringLiteral("quorin model"), QStringLiteral("ACADScale"), c.stored);
        const TDXFExportParams p = ReadDXFExportParams();
        EXPECT_EQ(p.scaleid, QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(p.scale, c.factor);
    }
    EXPECT_TRUE(ReadDXFExportParams().Len);
    RegIni->WriteBool(QStringLiteral("quorin model"), QStringLiteral("ACADSew"), false);
    RegIni->WriteString(QStringLiteral("quorin model"), QStringLiteral("ACADDir"),
                        QStringLiteral("C:\\DXF\\"));
    EXPECT_FALSE(ReadDXFExportParams().sew);
    EXPECT_EQ(ReadDXFExportParams().outdir, QStringLiteral("C:\\DXF\\"));
}

TEST_F(ViewerDxfTest, RefusalsWriteNoFile)
{
    QString file;
    // A model name that would leave the folder.
    buf->md.dp.cm.name = QStringLiteral("../x");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("../x"));
    EXPECT_FALSE(ExportModelDXF(*t, Params(0, true, true), file));
    EXPECT_TRUE(QDir(out).isEmpty());
    EXPECT_FALSE(QFile::exists(Home() + QStringLiteral("x.dxf")));

    // No piece shown.
    buf->md.dp.cm.name = QStringLiteral("COAT");
    for (int32_t n = 1; n <= 2; ++n)
        t->ADBClrDetAtr(n, atrOnScreen);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok);
    EXPECT_FALSE(ExportModelDXF(*t, Params(0, true, true), file));
    EXPECT_TRUE(QDir(out).isEmpty());
}

TEST_F(ViewerDxfTest, AFullDiskKeepsTheOldFile)
{
    const QString target = out + QStringLiteral("COAT.dxf");
    const QByteArray old(100, 'o');
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    QString file;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("COAT.dxf"));
    {
        FileSizeLimit limit(2000);
        EXPECT_FALSE(ExportModelDXF(*t, Params(0, true, true), file));
    }
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 1) << "no partial file beside it";
}

} // namespace
