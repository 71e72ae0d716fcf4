// Colour schemes: the three standard schemes, where a colour comes from (built in, the program's profile, the
// user's settings, the scheme's profile), profile files that lie about their size, and saved pixels.
#include "krv_test.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "v_colors.h"
#include "v_paintbox.h"

#include <QScrollArea>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Checks the colour tables that the scheme builders fill and the drawing helpers that use them. A
// builder lays down items with a number, a default, a current colour and a group, then applies
// overrides from profile files and from the settings in RegIni, so a test has to write those
// before it calls the builder. Lookups go by item number, while the table itself is indexed from
// 1. The last two tests work without a scheme: one reads an arrow head from a recording canvas,
// the other compares pixels saved from a paint box and put back. Colours are packed here with red
// in the low byte, so that RGB(192, 192, 192) is 12632256 and RGB(255, 0, 0) is 255.
constexpr int32_t RGB(int32_t r, int32_t g, int32_t b)
{
    return r | (g << 8) | (b << 16);
}

class ColorsTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // Points ProgDir into the test's home, so that a file written as prog/KRVColor.clr acts as
        // the program's profile.
        ProgDir = Home() + u"prog/"_s;
    }

    void TearDown() override
    {
        // Reset before the base class tears down, so that the path of this test's home is not left
        // behind.
        ProgDir.clear();
        KrvTest::TearDown();
    }

    // A profile file of the given COLORSEC lines.
    QString Profile(const QString &name, const QByteArray &lines)
    {
        // Returns the value of WriteFile, which the tests pass on as the path of the profile.
        return WriteFile(name, "[COLORSEC]\r\n" + lines);
    }
};

} // namespace

TEST_F(ColorsTest, TheStandardSchemesHoldTheirItemsAndGroups)
{
    struct Item {
        // group is compared with lev2 of the table entry. One item may sit in different groups: 40
        // is in group 0 of the piece view and in group 4 of the line colours.
        int32_t num, def, group;
    };
    struct Case {
        const char *name;
        void (*build)(TMyColor &);
        bool trace;
        std::vector<Item> held;
        // Item numbers for which FindColor has to answer clNone.
        std::vector<int32_t> absent;
    };
    const Case cases[] = {
        {"piece view",
         InitDetColors,
         false,
         {{1, RGB(192, 192, 192), 0},
          {40, 0, 0},
          {8, RGB(255, 255, 255), 1},
          {23, RGB(166, 202, 240), 1},
          {68, 0, 4},
          {69, RGB(128, 0, 0), 4},
          {41, RGB(255, 0, 0), 3},
          {47, RGB(255, 0, 255), 3},
          {34, RGB(0, 0, 255), 0},
          {58, RGB(255, 255, 0), 0}},
         {32, 33, 2, 3}},
        {"marker view",
         InitMarkColors,
         false,
         {{2, RGB(128, 128, 0), 0},
          {3, RGB(0, 0, 128), 0},
          {17, RGB(0, 255, 0), 2},
          {23, RGB(0, 128, 0), 2},
          {41, RGB(255, 0, 0), 3}},
         {32, 33, 36, 68}},
        {"marker view with the cutter trace",
         InitMarkColors,
         true,
         {{32, RGB(0, 0, 255), 0}, {33, RGB(0, 255, 255), 0}},
         {}},
        {"line colours",
         InitLineColors,
         false,
         {{1, RGB(192, 192, 192), 0}, {40, 0, 4}, {42, RGB(128, 128, 0), 4}, {34, RGB(0, 0, 255), 0}},
         {8, 58}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Written for each case before the builder runs, because the marker builder adds items 32
        // and 33 when the trace is on.
        RegIni->WriteBool(u"krvmark"_s, u"trace"_s, k.trace);
        TMyColor scheme;
        k.build(scheme);
        for (const Item &i : k.held) {
            SCOPED_TRACE(i.num);
            const int32_t at = scheme.ColorIndx(i.num);
            // Stops here on a missing item, whose index of -1 must not be used on the table below.
            ASSERT_GE(at, 1);
            EXPECT_EQ(scheme.c.c[at].def, i.def);
            EXPECT_EQ(scheme.FindColor(i.num), i.def);
            EXPECT_EQ(scheme.c.c[at].lev2, i.group);
            EXPECT_FALSE(scheme.c.c[at].Name.isEmpty());
        }
        for (int32_t num : k.absent)
            EXPECT_EQ(scheme.FindColor(num), clNone) << num;
    }
}

TEST_F(ColorsTest, RebuildingThePieceSchemeStartsAfreshWhileTheMarkerSchemeAdds)
{
    TMyColor scheme;
    // Puts item 40 into group 4 first. The piece builder has to clear the table, or the old group
    // would still be there afterwards.
    InitLineColors(scheme);
    InitDetColors(scheme);
    const int32_t n = scheme.c.nc;
    EXPECT_EQ(scheme.c.c[scheme.ColorIndx(40)].lev2, 0)
        << "line colour 0 of the piece view is not in a group";
    InitDetColors(scheme);
    EXPECT_EQ(scheme.c.nc, n);
    InitMarkColors(scheme);
    // The marker builder on its own makes no item 36, so finding it proves that it came from the
    // piece scheme.
    EXPECT_GE(scheme.ColorIndx(36), 1) << "the marker builder keeps what the table held";
    EXPECT_EQ(scheme.c.profilesec, u"MARKCLR"_s);
}

TEST_F(ColorsTest, ProfilesAndSettingsOverrideDefaultsInTheirOrder)
{
    // The program's profile sets items 41, 42 and 43; the user's settings set 42 ("C41") and 43; the scheme's
    // own profile sets 43 again and an item 999 that no scheme holds.
    Profile(u"prog/KRVColor.clr"_s, "N=3\r\nC1=41,111\r\nC2=42,111\r\nC3=43,111\r\n");
    // The key is C followed by the item number less one, so C41 sets item 42. Profile entries
    // differ: there C1, C2 and so on count the entries, and the item number stands in the value.
    RegIni->WriteInteger(u"COLORSEC"_s, u"C41"_s, 222);
    RegIni->WriteInteger(u"COLORSEC"_s, u"C42"_s, 222);
    const QString own = Profile(u"mine.clr"_s, "N=2\r\nC1=43,333\r\nC2=999,255\r\n");
    RegIni->WriteString(u"COLORSEC"_s, u"DETCLR"_s, own);

    TMyColor scheme;
    InitDetColors(scheme);
    EXPECT_EQ(scheme.c.profile, own);
    // LineColor(n) reads item 40 + n, so the next four checks look at items 41 to 44.
    EXPECT_EQ(scheme.LineColor(1), 111) << "the program's profile over the built-in colour";
    EXPECT_EQ(scheme.LineColor(2), 222) << "the user's setting over the program's profile";
    // Item 43 was given 111, then 222, then 333, and the last one applied wins.
    EXPECT_EQ(scheme.LineColor(3), 333) << "the scheme's profile over everything";
    EXPECT_EQ(scheme.LineColor(4), RGB(128, 0, 128)) << "untouched items keep their default";
    // An item number that the scheme does not hold is skipped and adds no entry.
    EXPECT_EQ(scheme.ColorIndx(999), -1);
    EXPECT_EQ(scheme.c.c[scheme.ColorIndx(43)].def, RGB(128, 0, 0))
        << "a profile changes the current colour only";
}

TEST_F(ColorsTest, ADamagedOrMissingProfileLeavesTheColoursAsTheyWere)
{
    struct Case {
        const char *name;
        QByteArray lines;
        // The colour expected for item 41 after loading. RGB(255, 0, 0) is its default, so that
        // value means nothing was read.
        int32_t line1;
    };
    const Case cases[] = {
        {"a count that is no number reads nothing", "N=many\r\nC1=41,5\r\n", RGB(255, 0, 0)},
        {"a huge count reads only the entries there are", "N=2147483647\r\nC1=41,5\r\n", 5},
        {"entries past the count are not read", "N=1\r\nC2=41,5\r\n", RGB(255, 0, 0)},
        {"a negative count reads nothing", "N=-3\r\nC1=41,5\r\n", RGB(255, 0, 0)},
        {"entries that are no pair of numbers are skipped", "N=3\r\nC1=41\r\nC2=x,7\r\nC3=41,9\r\n", 9},
        {"an empty section", "", RGB(255, 0, 0)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString file = Profile(u"damaged.clr"_s, k.lines);
        TMyColor scheme;
        InitLineColors(scheme);
        scheme.LoadColorFile(file);
        EXPECT_EQ(scheme.LineColor(1), k.line1);
        // Item 40 is named in none of the profiles and has to keep its black.
        EXPECT_EQ(scheme.LineColor(0), 0);
    }
    TMyColor scheme;
    InitLineColors(scheme);
    // A file that does not exist and an empty name are both passed over and leave the colours
    // alone.
    scheme.LoadColorFile(Home() + u"none.clr"_s);
    scheme.LoadColorFile(QString());
    EXPECT_EQ(scheme.LineColor(1), RGB(255, 0, 0));
}

TEST_F(ColorsTest, SavingWritesTheProfileNameOrEveryColour)
{
    TMyColor scheme;
    InitDetColors(scheme);
    scheme.c.c[scheme.ColorIndx(40)].cur = RGB(1, 2, 3);
    scheme.SaveColors(u"COLORSEC"_s);
    // The default "?" tells a key that was written empty from one that was not written at all.
    EXPECT_EQ(RegIni->ReadString(u"COLORSEC"_s, u"DETCLR"_s, u"?"_s), QString());
    EXPECT_EQ(RegIni->ReadInteger(u"COLORSEC"_s, u"C0"_s, -1), RGB(192, 192, 192));
    EXPECT_EQ(RegIni->ReadInteger(u"COLORSEC"_s, u"C39"_s, -1), RGB(1, 2, 3));
    EXPECT_EQ(RegIni->ReadInteger(u"COLORSEC"_s, u"C33"_s, -1), RGB(0, 0, 255));

    // Clears the colours of the first save, or C0 would still exist in the last check.
    RegIni->EraseSection(u"COLORSEC"_s);
    // The blanks around the name are trimmed on saving.
    scheme.c.profile = u"  /tmp/x.clr "_s;
    scheme.SaveColors(u"COLORSEC"_s);
    EXPECT_EQ(RegIni->ReadString(u"COLORSEC"_s, u"DETCLR"_s, QString()), u"/tmp/x.clr"_s);
    EXPECT_FALSE(RegIni->ValueExists(u"COLORSEC"_s, u"C0"_s))
        << "with a profile the colours stay in the file";
}

TEST_F(ColorsTest, AProfileFileRoundTripsEveryItem)
{
    TMyColor scheme;
    InitDetColors(scheme);
    scheme.c.c[scheme.ColorIndx(8)].cur = RGB(9, 8, 7);
    // The high byte makes the value negative, -16777216, so the round trip also covers the sign.
    scheme.c.c[scheme.ColorIndx(34)].cur = int32_t(0xFF000000u);
    const QString file = Home() + u"saved.clr"_s;
    ASSERT_TRUE(scheme.SaveColorFile(file));
    const QByteArray bytes = ReadBytes(file);
    EXPECT_TRUE(bytes.contains(QByteArray("N=") + QByteArray::number(scheme.c.nc))) << bytes.constData();
    EXPECT_TRUE(bytes.contains("C1=1,12632256")) << "item number, comma, colour";
    EXPECT_TRUE(bytes.contains(",-16777216")) << "colours are signed";

    TMyColor fresh;
    InitDetColors(fresh);
    fresh.LoadColorFile(file);
    // Comparing by index works because the same builder filled both tables, so item i is the same
    // in each.
    for (int32_t i = 1; i <= scheme.c.nc; ++i)
        EXPECT_EQ(fresh.c.c[i].cur, scheme.c.c[i].cur) << scheme.c.c[i].num;
}

TEST_F(ColorsTest, InnerLinesTakeTheirColourFromKindCutAndVisibility)
{
    TMyColor scheme;
    InitDetColors(scheme);
    // Builds a point with the three properties that InnerColor looks at: the cut bit in t, the
    // line kind in clt, and visibility.
    auto point = [](bool cut, bool invisible, uint8_t kind) {
        detpoint p;
        if (cut)
            SetBitW(p.t, ptCut);
        p.clt = kind;
        SetInvisiblePoint(p, invisible);
        return p;
    };
    struct Case {
        const char *name;
        detpoint p;
        int32_t defcolor, expected;
    };
    // The cases run in order of precedence: invisible and cut, cut, line kind, piece colour, line
    // colour 0. The value 77 equals none of the scheme colours expected here, so it can only come
    // from the piece.
    const Case cases[] = {
        {"an invisible cut point is grey", point(true, true, 0), 77, RGB(128, 128, 128)},
        {"a cut point takes the cut colour", point(true, false, 2), 77, RGB(0, 0, 255)},
        {"a line kind takes its line colour", point(false, false, 2), 77, RGB(128, 128, 0)},
        {"kind 0 takes the piece's colour", point(false, false, 0), 77, 77},
        {"kind 0 on a piece of no colour takes line colour 0", point(false, false, 0), clNone, 0},
    };
    for (const Case &k : cases)
        EXPECT_EQ(scheme.InnerColor(k.defcolor, k.p), k.expected) << k.name;
    OneDetInf inf;
    inf.clr = clNone;
    // A piece without a colour of its own has a black contour, as line colour 0 is.
    EXPECT_EQ(scheme.ContourColor(inf), 0);
    EXPECT_EQ(TMyColor().FindColor(1), clNone) << "an empty scheme holds nothing";
}

TEST_F(ColorsTest, ComponentsTakeThePaletteInTurn)
{
    TMyColor scheme;
    InitDetColors(scheme);
    // Component 1 takes item 9 (maroon), 15 takes item 23 (sky blue), 16 wraps round to item 9 again.
    const std::pair<int32_t, int32_t> cases[] = {{0, RGB(255, 255, 255)}, {-3, RGB(255, 255, 255)},
                                                 {1, RGB(128, 0, 0)},     {15, RGB(166, 202, 240)},
                                                 {16, RGB(128, 0, 0)},    {30, RGB(166, 202, 240)}};
    for (const auto &[c, color] : cases)
        EXPECT_EQ(ComponentColor(c, scheme), color) << c;
}

TEST_F(ColorsTest, PlotterPensHaveScreenColours)
{
    EXPECT_EQ(ReadHPGLPenColor(0), RGB(255, 255, 255));
    EXPECT_EQ(ReadHPGLPenColor(2), RGB(0, 0, 255));
    EXPECT_EQ(ReadHPGLPenColor(5), 0);
    RegIni->WriteInteger(u"tsthpgl"_s, u"pen 5"_s, 1234);
    // The same call now gives another colour, so the setting is looked up on each call and not
    // kept from the first.
    EXPECT_EQ(ReadHPGLPenColor(5), 1234);
}

TEST(ArrowHeadTest, HeadsAreClosedOutlinesAndAZeroLineDrawsNone)
{
    std::vector<TCanvasOp> ops;
    TCanvas c;
    c.Recording = &ops;
    DrawArrowHead(c, 0, 0, 100, 0, 0);
    ASSERT_EQ(ops.size(), 1u);
    const std::vector<QPoint> &pts = ops[0].Points;
    // The points are tip, wing, wing and the tip again, which closes the outline.
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts.front(), QPoint(100, 0));
    EXPECT_EQ(pts.back(), QPoint(100, 0));
    // The tip is at x = 100 and the wings reach back 10 * cos 20° = 9.4, which gives 90.6, rounded
    // to 91.
    EXPECT_EQ(pts[1].x(), 91) << "wings 10 long at 20 degrees, back towards the start";
    EXPECT_EQ(pts[1].y(), -pts[2].y());
    // A line from a point to itself has no direction, so the count of operations has to stay at
    // one.
    DrawArrowHead(c, 5, 5, 5, 5, 0);
    EXPECT_EQ(ops.size(), 1u);
}

TEST(MemImageTest, SavedPixelsGoBackExactlyAndOnlyOnce)
{
    QScrollArea area;
    auto *box = new TPaintBox;
    box->resize(200, 150);
    // The scroll area takes ownership of the box and deletes it, which is why the box is created
    // with new and not deleted here.
    area.setWidget(box);
    area.resize(220, 170);
    area.show();
    // A drawing of stripes, so that a shifted restore shows.
    box->OnPaint = [box] {
        TCanvas &c = box->Canvas();
        c.Pen.Style = TPenStyle::psClear;
        for (int32_t x = 0; x < 200; x += 3) {
            // For x from 0 to 198 the three parts stay within 0 to 255, as RGB needs, and
            // neighbouring stripes differ.
            c.Brush.Color = RGB(x, 255 - x, (x * 7) & 255);
            c.Rectangle(x, 0, x + 3, 150);
        }
    };
    box->Invalidate();
    box->Render();
    // A deep copy, because the backing image is painted over further down.
    const QImage before = box->Backing().copy();

    TMemImage saved(box);
    // The corners may come in any horizontal order: x runs from 40 down to 20 here, and the saved
    // area still starts at the left.
    saved.ToImage(40, 30, 20, 60);
    EXPECT_EQ(saved.SrcRect, QRect(QPoint(19, 29), QPoint(40, 60))) << "one pixel of margin on every side";
    // QRect built from two points includes both, so the width is 40 - 19 + 1 = 22 and the height
    // 60 - 29 + 1 = 32.
    EXPECT_EQ(saved.ImageRect(), QRect(0, 0, 22, 32));
    TCanvas &c = box->Canvas();
    c.Brush.Color = 0;
    // Blackens the whole box, so that what matches afterwards was put back by FromImage.
    c.Rectangle(0, 0, 200, 150);
    saved.FromImage();
    const QImage after = box->Backing().copy(saved.SrcRect);
    EXPECT_EQ(after, before.copy(saved.SrcRect));
    EXPECT_FALSE(saved.ImageInMem);
    c.Rectangle(0, 0, 200, 150);
    saved.FromImage();
    // Pixel (25, 35) lies inside the saved area, so a second restore would have brought its stripe
    // back.
    EXPECT_EQ(box->Backing().pixel(25, 35), qRgb(0, 0, 0)) << "restored once, then forgotten";
}
