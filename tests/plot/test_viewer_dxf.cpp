// The model viewer's DXF export of the shown pieces through the plot library's DXF writer: golden files at
// two scales, the settings, and every way it refuses to write.
#include "../pattern/memmod_fixture.h"

#include "file_size_limit.h"
#include "outside_tools.h"

#include "d_regini.h"
#include "pl_dxf.h"
#include "pl_dxfhook.h"
#include "v_hooks.h"
#include "v_viewdxf.h"

#include <QDir>
#include <QFile>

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
        // Two pieces: a 40 x 20 rectangle at (0, 0) and a 30 x 30 square at (100, 50).
        EmptyModel();
        buf->md.dp.cm.name = QStringLiteral("COAT");
        AddRect(20, 10, 0, 0);
        AddRect(15, 15, 100, 50);
        for (int32_t n = 1; n <= 2; ++n)
            t->ADBSetDetAtr(n, atrOnScreen);
        out = Home() + QStringLiteral("out/");
        QDir().mkpath(out);
    }
    void TearDown() override
    {
        DXFWriterHook = nullptr;
        MemModTest::TearDown();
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
    // The entities of a DXF text as (kind, layer) pairs.
    static std::vector<std::pair<QString, QString>> Entities(const QByteArray &bytes)
    {
        const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        std::vector<std::pair<QString, QString>> out;
        const qsizetype start = lines.indexOf(QStringLiteral("ENTITIES"));
        for (qsizetype i = start; i >= 0 && i + 3 < lines.size(); ++i)
            if (lines[i].trimmed() == QStringLiteral("0") &&
                (lines[i + 1] == QStringLiteral("LINE") || lines[i + 1] == QStringLiteral("POLYLINE") ||
                 lines[i + 1] == QStringLiteral("TEXT"))) {
                const qsizetype l = lines.indexOf(QStringLiteral("  8"), i + 1);
                out.emplace_back(lines[i + 1], l > 0 ? lines[l + 1] : QString());
            }
        return out;
    }

    QString out;
};

TEST_F(ViewerDxfTest, ShownPiecesAgainstGoldenFiles)
{
    struct Case {
        const char *name;
        int32_t scale;
        bool len, sew;
        const char *golden;
    } cases[] = {
        {"1:1 with lengths and seams", 0, true, true, "plot/viewer_1to1.dxf"},
        {"1:25 without lengths and seams", 5, false, false, "plot/viewer_1to25.dxf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetDXFHandles();
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("COAT.dxf"));
        QString file;
        ASSERT_TRUE(ExportModelDXF(*t, Params(c.scale, c.len, c.sew), file));
        EXPECT_EQ(file, out + QStringLiteral("COAT.dxf"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(BytesEqual(ReadBytes(DataPath(QString::fromLatin1(c.golden))), bytes));
        QString why;
        EXPECT_TRUE(EzdxfAccepts(file, &why)) << why.toStdString();
        const auto entities = Entities(bytes);
        const auto count = [&](const char *kind, const char *layer) {
            return std::count(entities.begin(), entities.end(),
                              std::make_pair(QString::fromLatin1(kind), QString::fromLatin1(layer)));
        };
        EXPECT_EQ(count("TEXT", "3") > 1, c.len) << "segment lengths";
        EXPECT_EQ(count("POLYLINE", "2") + count("LINE", "2") > 0, c.sew) << "seam lines on layer 2";
        EXPECT_GT(count("POLYLINE", "1") + count("LINE", "1"), 0);
        EXPECT_TRUE(bytes.contains("\r\n" + AcadScaleText(c.scale).toLatin1() + "\r\n"))
            << "the scale's text";
    }
    // At 1:25 the widest piece, 100 + 15 - (-20) = 135 mm to its right edge, ends at 5.4.
    EXPECT_TRUE(ReadBytes(out + QStringLiteral("COAT.dxf")).contains("\r\n5.4000\r\n"));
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
