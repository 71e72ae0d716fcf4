#include "krv_test.h"

#include "d_baseinit.h"
#include "d_det.h"
#include "pl_dialect.h"
#include "pl_init.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_text.h"
#include "pl_writer.h"

#include <QFile>
#include <QFileInfo>

#include <numbers>

using namespace Qt::StringLiterals;

namespace
{

struct Stroke {
    float x0, y0, x1, y1;
};

class StrokeTextTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        SetTextOutProc([this](float x0, float y0, float x1, float y1) {
            strokes.push_back({x0, y0, x1, y1});
        });
        PlotFont.X = 7;
        PlotFont.Y = 7;
        PlotFont.a = 0;
    }
    void ExpectStroke(size_t i, Stroke s) const
    {
        ASSERT_LT(i, strokes.size());
        EXPECT_NEAR(strokes[i].x0, s.x0, 1e-4);
        EXPECT_NEAR(strokes[i].y0, s.y0, 1e-4);
        EXPECT_NEAR(strokes[i].x1, s.x1, 1e-4);
        EXPECT_NEAR(strokes[i].y1, s.y1, 1e-4);
    }
    std::vector<Stroke> strokes;
};

} // namespace

TEST_F(StrokeTextTest, GlyphCodes)
{
    struct Case {
        char ch;
        std::vector<uint8_t> codes;
    } cases[] = {{'A', {0x19, 0x47, 0x71, 0x2B, 0xE3}},
                 {'0', {0x19, 0x17, 0x57, 0x51, 0x91}},
                 {'1', {0x3D, 0x57, 0xD1}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ch);
        const auto &g = StrokeGlyphs[uint8_t(c.ch)];
        EXPECT_EQ(std::vector<uint8_t>(g.begin(), g.begin() + c.codes.size()), c.codes);
    }
    // Every printable Latin character and every Cyrillic letter has a glyph that draws, ending within its
    // slot.
    std::vector<int32_t> glyphSlots = {168, 184};
    for (int32_t c = 33; c <= 126; ++c)
        glyphSlots.push_back(c);
    for (int32_t c = 192; c <= 255; ++c)
        glyphSlots.push_back(c);
    for (const int32_t c : glyphSlots) {
        SCOPED_TRACE(c);
        const auto &g = StrokeGlyphs[c];
        const auto last = std::find_if(g.begin(), g.end(), [](uint8_t code) { return code & 0x80; });
        ASSERT_NE(last, g.end());
        EXPECT_TRUE(std::any_of(g.begin() + 1, last + 1, [](uint8_t code) { return !(code & 0x08); }));
    }
}

TEST_F(StrokeTextTest, StrokesOfALetter)
{
    // "A" with its upper left corner at (0, 10): one character height lower, in cells of 1 mm.
    DrawStrokeText(u"A"_s, 0, 10);
    ASSERT_EQ(strokes.size(), 3u);
    ExpectStroke(0, {1, 4, 4, 10});
    ExpectStroke(1, {4, 10, 7, 4});
    ExpectStroke(2, {2, 6, 6, 6});

    // A character outside the font leaves no gap; the Cyrillic А has the same strokes as A.
    strokes.clear();
    DrawStrokeText(u"A中\u0410"_s, 0, 10);
    ASSERT_EQ(strokes.size(), 6u);
    ExpectStroke(3, {8, 4, 11, 10});

    // Turned by a quarter: the letter stands on its left side.
    strokes.clear();
    PlotFont.a = float(std::numbers::pi / 2);
    DrawStrokeText(u"A"_s, 0, 0);
    ExpectStroke(0, {6, 1, 0, 4});
}

TEST_F(StrokeTextTest, RepeatedStrokesAreShifted)
{
    PlotPrm.PlotFontRep = 2;
    PlotPrm.PlotFontStep = 0.1f;
    DrawStrokeText(u"A"_s, 0, 10);
    ASSERT_EQ(strokes.size(), 6u);
    ExpectStroke(3, {1.1f, 4.1f, 4.1f, 10.1f});
    ExpectStroke(5, {2.1f, 6.1f, 6.1f, 6.1f});
}

TEST_F(StrokeTextTest, TextLinesAndCanvasMapping)
{
    PlotFont.Y = 5;
    PlotFont.y2l = 1;
    float x = 0, y = 0;
    NextTextLine(x, y, 0);
    EXPECT_FLOAT_EQ(y, -6);
    SetCanvasScale(600 / 25.4f, 600 / 25.4f);
    EXPECT_EQ(MMToPixelX(10), 236);
    EXPECT_EQ(MMToPixelY(25.4f), 600);

    SetCalibration(false);
    PlotPrm.PlotListY = 210;
    struct Case {
        bool wr90;
        float x, y, cx, cy;
    } cases[] = {{true, 10, 20, 21, 11}, {false, 10, 20, 11, 189}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wr90);
        PlotPrm.PlotWR90 = c.wr90;
        float px = c.x, py = c.y;
        PlotToCanvas(px, py);
        EXPECT_FLOAT_EQ(px, c.cx);
        EXPECT_FLOAT_EQ(py, c.cy);
    }
}

TEST_F(StrokeTextTest, PlotTextsWithoutTheBuiltInFontAreStrokes)
{
    SetTextOutProc(nullptr);
    WorkDir = Work();
    PlotIO.PlotType = 3;
    SetPlotterDialect(3);
    SetCalibration(false);
    InitClip(PlotClip, -1000, -1000, 1000, 1000);
    PlotStrokeTextHook = PlotStrokeText;
    PlotTextX = 7;
    PlotTextY = 7;
    PlotTextA = 0;
    const QString path = Home() + u"out.plt"_s;
    ASSERT_TRUE(OpenPlotOutput(path));
    PlotTextRaw(u"1"_s, 0, 17);
    FlushPlotPoints();
    ClosePlotOutput();
    // "1" with its upper left corner at (0, 17) in 1 mm cells: its strokes from (3, 15) to (5, 17) to (5,
    // 11), joined into one path.
    EXPECT_EQ(ReadBytes(path), "PU;PA 120,600;\r\nPD;PA 200,680;\r\nPD;PA 200,440;\r\n");
}

TEST_F(StrokeTextTest, VectorFontGlyphs)
{
    font2dparam font;
    EXPECT_FALSE(Load2DFont(Home(), u"none"_s, font));
    EXPECT_FLOAT_EQ(font.X, 5.5f);
    EXPECT_FLOAT_EQ(font.Y, 7.5f);
    EXPECT_TRUE(font.translit);
    Draw2DText(Home(), u"none"_s, u"A"_s, 0, 0, 10);
    EXPECT_TRUE(strokes.empty()) << "a font that cannot be loaded draws nothing";

    // A font of 7 x 7 cells with a gap of 1; its "A" is a caret, its "B" is missing.
    WriteFile(u"fonts/test/FontData.2d"_s, "1 0\r\nTESTFONT\r\n7 7 1 0\r\n");
    ASSERT_TRUE(Load2DFont(Home() + u"fonts"_s, u"test"_s, font));
    EXPECT_EQ(font.ttfname, u"TESTFONT"_s);
    EXPECT_EQ(font.fontpath, Home() + u"fonts/test/"_s);
    EXPECT_FLOAT_EQ(font.x2l, 1);
    EXPECT_FALSE(font.translit);
    QStringList asked;
    LoadGlyphSectionHook = [&asked](const QString &file, detsection &s) {
        asked << QFileInfo(file).fileName();
        if (!file.endsWith(u"0041.sec"_s))
            return false;
        const float pts[3][2] = {{0, 0}, {3.5f, 7}, {7, 0}};
        s.npoint = 3;
        for (int32_t i = 1; i <= 3; ++i) {
            s.p[i].x = pts[i - 1][0];
            s.p[i].y = pts[i - 1][1];
        }
        return true;
    };
    Draw2DText(Home() + u"fonts"_s, u"test"_s, u"A B"_s, 0, 0, 10);
    LoadGlyphSectionHook = nullptr;
    EXPECT_EQ(asked, (QStringList{u"0041.sec"_s, u"0042.sec"_s}));
    // The caret hangs one cell below (0, 10); the blank advances by the caret's width and the gap twice over,
    // and the missing "B" is its empty cell.
    ASSERT_EQ(strokes.size(), 6u);
    ExpectStroke(0, {0, 3, 3.5f, 10});
    ExpectStroke(1, {3.5f, 10, 7, 3});
    ExpectStroke(2, {16, 3, 23, 3});
    ExpectStroke(5, {16, 10, 16, 3});

    // The start-up's reader of section files: a glyph drawn as the section file holds it (a 20 x 10 rectangle).
    InitPlotServices();
    ASSERT_TRUE(QFile::copy(DataPath(u"pattern/secfile/RECT.sec"_s), Home() + u"fonts/test/0041.sec"_s));
    strokes.clear();
    Draw2DText(Home() + u"fonts"_s, u"test"_s, u"A"_s, 0, 0, 10);
    ASSERT_EQ(strokes.size(), 4u);
    ExpectStroke(0, {0, 3, 20, 3});
    ExpectStroke(2, {20, 13, 0, 13});
}
