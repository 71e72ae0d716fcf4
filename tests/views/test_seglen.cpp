// Seam segments on the pieces of an open model: sums per type under the three conditions, segments added
// and compacted, and the seam rows an operation takes from the sums.

#include "../pattern/memmod_fixture.h"

#include "d_detparts.h"
#include "dt_techset.h"
#include "v_seamrows.h"
#include "v_seglen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{

struct Entry {
    int32_t from, to, type;
    float factor;
};

// The half and quarter fold marks of a piece header.
constexpr uint16_t FoldBit = 1u << 6;
constexpr uint16_t DoubleFoldBit = 1u << 7;

class SegLenTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        EmptyModel();
        buf->md.ncmp = 2;
        SeamLenSymmetry = true;
        SeamLenPieceCount = true;
        SeamLenBySeam = false;
    }

    // A 2hw x 2hh rectangle whose corners carry the point numbers 1..4 counter-clockwise from (hw, -hh):
    // 1 -> 2 is its right side (2hh long), 1 -> 3 the right and the top side.
    int32_t AddPiece(float hw, float hh, std::vector<Entry> entries, uint16_t fold = 0, int32_t count = 1,
                     int32_t comp = 0, float x = 0)
    {
        auto d = RectDet(hw, hh);
        for (int32_t k = 1; k <= 5; ++k) {
            const int32_t id = k == 5 ? 1 : k;
            d->p[size_t(k)].pid = int16_t(id);
            d->w[size_t(k)].pid = int16_t(id);
        }
        d->inf.wrd0 |= fold;
        d->inf.ndet = uint8_t(count);
        d->inf.cmpnum = uint8_t(comp);
        d->dscr.cver = 1;
        for (const Entry &e : entries) {
            detsew &s = d->dscr.SewL[size_t(++d->dscr.NSew)];
            s = detsew{e.from, e.to, e.type, e.factor, 0, 0};
        }
        EXPECT_TRUE(t->ADAddDet(*d, x, 0));
        t->ADBSetDetAtr(buf->md.ndet, atrOnScreen);
        return buf->md.ndet;
    }
    TSegmentSums Sum(int32_t t_, int32_t comp = 0)
    {
        return SumSegmentLength(*t, comp, buf->md.sz.basesize, t_);
    }
};

} // namespace

TEST_F(SegLenTest, TheConditionsFactorTheLengthButNeverTheChords)
{
    // A straight segment of 60 mm on one piece, every fold kind and count, both sides of multiplier 1.
    struct Case {
        bool sym, count, sew;
        uint16_t fold;
        int32_t pieces;
        float factor;
        float len;
    };
    std::vector<Case> cases;
    for (bool sym : {false, true})
        for (bool cnt : {false, true})
            for (uint16_t fold : {uint16_t(0), FoldBit, DoubleFoldBit})
                for (int32_t pieces : {1, 2})
                    for (float factor : {0.5f, 2.0f}) {
                        const float each = 60.0f * std::max(factor, 1.0f);
                        const float f = (sym ? (fold == 0         ? 1.0f
                                                : fold == FoldBit ? 2.0f
                                                                  : 4.0f)
                                             : 1.0f) *
                                        (cnt ? float(pieces) : 1.0f);
                        cases.push_back({sym, cnt, sym && cnt, fold, pieces, factor, each * f});
                    }
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("sym %1 count %2 fold %3 pieces %4 factor %5")
                         .arg(c.sym)
                         .arg(c.count)
                         .arg(c.fold)
                         .arg(c.pieces)
                         .arg(c.factor)
                         .toStdString());
        EmptyModel();
        buf->md.ncmp = 2;
        AddPiece(20, 30, {{1, 2, 1, c.factor}}, c.fold, c.pieces);
        SeamLenSymmetry = c.sym;
        SeamLenPieceCount = c.count;
        SeamLenBySeam = c.sew;
        // What the windows show of the model: the other way from the condition.
        buf->wsew = !c.sew;
        const TSegmentSums s = Sum(1);
        EXPECT_NEAR(s.len, c.len, 0.01);
        EXPECT_NEAR(s.plain, 60.0f * std::max(c.factor, 1.0f), 0.01);
        EXPECT_NEAR(s.chord, 60.0f * std::max(c.factor, 1.0f), 0.01);
        EXPECT_EQ(buf->wsew, !c.sew) << "the sums changed what the windows show of the model";
    }
}

TEST_F(SegLenTest, SumsTakeTheTypeTheComponentAndOnlyStretchesThatExist)
{
    // Piece 1 (set 1): type 1 along two sides (100 mm, chord 72.1), type 2 with both ends on point 1.
    // Piece 2 (set 2): type 1 on its right side (60 mm), and an entry whose point 9 is not on the contour.
    AddPiece(20, 30, {{1, 3, 1, 1}, {1, 1, 2, 1}}, 0, 1, 1);
    AddPiece(20, 30, {{1, 2, 1, 1}, {9, 2, 1, 1}}, 0, 1, 2, 200);
    struct Case {
        const char *name;
        int32_t type, comp;
        float len, chord;
    };
    const float diagonal = std::sqrt(40.0f * 40.0f + 60.0f * 60.0f);
    const Case cases[] = {
        {"type 1, every set", 1, 0, 160, diagonal + 60},
        {"type 1, set 1", 1, 1, 100, diagonal},
        {"type 1, set 2", 1, 2, 60, 60},
        {"both ends on one point", 2, 0, 0, 0},
        {"a type nobody marked", 3, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TSegmentSums s = Sum(c.type, c.comp);
        EXPECT_NEAR(s.len, c.len, 0.01);
        EXPECT_NEAR(s.chord, c.chord, 0.01);
    }
    // A piece not on screen adds nothing.
    t->ADBClrDetAtr(2, atrOnScreen);
    EXPECT_NEAR(Sum(1).len, 100, 0.01);
}

TEST_F(SegLenTest, AddedSegmentsFollowTheDirectionAskBeforeARepeatAndStopAt32)
{
    DetDescr ds;
    EXPECT_EQ(AddMarkedSegment(ds, 3, 5, 7, true), TSegmentAdd::Added);
    EXPECT_EQ(AddMarkedSegment(ds, 3, 5, 7, false), TSegmentAdd::Added);
    ASSERT_EQ(ds.NSew, 2);
    EXPECT_EQ(ds.cver, 1);
    EXPECT_EQ(ds.SewL[1].frompid, 5);
    EXPECT_EQ(ds.SewL[1].topid, 7);
    EXPECT_EQ(ds.SewL[2].frompid, 7);
    EXPECT_EQ(ds.SewL[2].topid, 5);
    EXPECT_FLOAT_EQ(ds.SewL[1].factor, 1.0f);
    EXPECT_EQ(ds.SewL[1].sewtype, 3);

    // The same ends and type again: No keeps one, Yes adds the second.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    EXPECT_EQ(AddMarkedSegment(ds, 3, 5, 7, true), TSegmentAdd::Declined);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    EXPECT_EQ(AddMarkedSegment(ds, 3, 5, 7, true), TSegmentAdd::Added);
    EXPECT_EQ(ds.NSew, 3);

    for (int32_t k = 4; k <= 32; ++k)
        ASSERT_EQ(AddMarkedSegment(ds, 1, k, k + 100, true), TSegmentAdd::Added);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("32"));
    EXPECT_EQ(AddMarkedSegment(ds, 1, 1, 2, true), TSegmentAdd::Full);
    EXPECT_EQ(ds.NSew, 32);
    EXPECT_EQ(ds.SewL[32].frompid, 32);
}

TEST_F(SegLenTest, CompactionKeepsTheEntriesThatStillHaveAStretchInOrder)
{
    auto d = RectDet(20, 30);
    for (int32_t k = 1; k <= 4; ++k)
        d->p[size_t(k)].pid = int16_t(k);
    d->dscr.cver = 1;
    const Entry entries[] = {{1, 1, 1, 1}, {1, 2, 1, 1}, {9, 2, 2, 1}, {3, 4, 3, 2}};
    for (const Entry &e : entries)
        d->dscr.SewL[size_t(++d->dscr.NSew)] = detsew{e.from, e.to, e.type, e.factor, 0, 0};
    EXPECT_EQ(CompactSegments(*d), 2);
    ASSERT_EQ(d->dscr.NSew, 2);
    EXPECT_EQ(d->dscr.SewL[1].frompid, 1);
    EXPECT_EQ(d->dscr.SewL[1].topid, 2);
    EXPECT_EQ(d->dscr.SewL[2].frompid, 3);
    EXPECT_FLOAT_EQ(d->dscr.SewL[2].factor, 2);
    EXPECT_EQ(d->dscr.SewL[3].sewtype, 0);
}

// The length shown for a new segment is what the sums add for it: forward from its first end to its second
// round the closing point, on the seam line or, by seam, on the cut contour, times its multiplier.
TEST_F(SegLenTest, TheLengthShownIsWhatTheSumsAddForTheEntry)
{
    // Sides 60, 40, 60, 40 from point 1.
    const int32_t n = AddPiece(20, 30, {});
    struct Case {
        const char *name;
        detsew sew;
        bool found;
        float len;
    };
    const Case cases[] = {
        {"one side", {1, 2, 1, 1, 0, 0}, true, 60},
        {"the other way round", {2, 1, 1, 1, 0, 0}, true, 140},
        {"round the closing point", {4, 2, 1, 1, 0, 0}, true, 100},
        {"a multiplier of 2", {1, 3, 1, 2, 0, 0}, true, 200},
        {"both ends on one point", {2, 2, 1, 1, 0, 0}, false, 0},
        {"an end on no point", {9, 2, 1, 1, 0, 0}, false, 0},
    };
    for (const bool bySeam : {false, true}) {
        SeamLenBySeam = bySeam;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bySeam ? ", by seam" : ""));
            // The piece as shown keeps its flag whatever the condition.
            buf->wsew = !bySeam;
            float len = -1;
            EXPECT_EQ(MarkedSegmentLength(*t, buf->md.sz.basesize, n, c.sew, len), c.found);
            EXPECT_NEAR(len, c.len, 0.01);
            EXPECT_EQ(buf->wsew, !bySeam);
        }
    }
}

// ---- seam rows ----------------------------------------------------------------------------------------

TEST(SeamRows, CellsTakeNumbersWithAPointWithinTheirColumnsRange)
{
    struct Case {
        const char *text;
        int32_t col;
        bool valid;
    };
    const Case cases[] = {
        {"12.5", 0, true}, {"100000", 0, true},  {"100000.1", 0, false}, {"0", 0, true},    {"-1", 0, false},
        {"100", 1, true},  {"100.01", 1, false}, {"101", 2, false},      {"1,5", 1, false}, {"", 0, false},
        {"abc", 0, false}, {"2.5  ", 1, true},   {"1.5x", 2, false},     {"1e2", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SeamCellValid(QString::fromUtf8(c.text), c.col), c.valid);
    }
    EXPECT_FLOAT_EQ(SeamCellValue(QStringLiteral("1,5")), 1.5f);
}

TEST(SeamRows, NamesAreCutAfter42Characters)
{
    const QString name42(42, QLatin1Char('a'));
    EXPECT_EQ(SeamTableOpName(name42), name42);
    EXPECT_EQ(SeamTableOpName(name42 + QStringLiteral("b")), name42 + QStringLiteral(".."));
    EXPECT_EQ(SeamTableRowCount(3), 8);
    EXPECT_EQ(SeamTableRowCount(12), 12);
    EXPECT_EQ(SeamTableRowCount(40), 32);
}

TEST(SeamRows, RowsSkipShortTypesStopAt32AndKeepTheThirdColumn)
{
    auto seams = std::make_unique<Seams>();
    for (int32_t r = 1; r <= MaxSeamSegments; ++r) {
        seams->s[size_t(r)] = {0, 9, 9, 7, 4};
    }
    seams->ns = 5;
    std::vector<TSegmentSums> sums = {
        {0.1f, 0.1f, 0.1f},             // type 1: too short, no row
        {123.456f, 123.456f, 123.456f}, // type 2: straight, row 1
        {0, 0, 0},                      // type 3: nothing marked
        {260, 130, 65},                 // type 4: counted twice; chord half the plain length: capped at 1.3
        {200, 100, 100},                // type 5: straight on a piece counted twice stays 1
        {110, 110, 100},                // type 6: a little curved
    };
    EXPECT_EQ(FillSeamRowsFromSums(*seams, sums), 4);
    EXPECT_EQ(seams->ns, 0);
    struct Row {
        float len, coef;
    };
    // The curvature's coefficient is held to the thousandth the technology file keeps.
    const Row want[] = {{12.35f, 1}, {26, 1.3f}, {20, 1}, {11, 1.049f}, {0, 1}};
    for (int32_t r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(seams->s[size_t(r)][1], want[r - 1].len, 0.0001);
        EXPECT_NEAR(seams->s[size_t(r)][2], want[r - 1].coef, 0.0001);
        EXPECT_FLOAT_EQ(seams->s[size_t(r)][3], 7) << "not touched";
        EXPECT_FLOAT_EQ(seams->s[size_t(r)][4], 4) << "the third column stays";
    }
    EXPECT_FLOAT_EQ(seams->s[32][1], 0);
    EXPECT_FLOAT_EQ(seams->s[32][2], 1);

    // 40 types with lengths: the first 32 are taken.
    std::vector<TSegmentSums> many;
    for (int32_t k = 1; k <= 40; ++k)
        many.push_back({float(k * 10), float(k * 10), float(k * 10)});
    EXPECT_EQ(FillSeamRowsFromSums(*seams, many), 32);
    EXPECT_NEAR(seams->s[32][1], 32, 0.0001);

    const auto texts = SeamRowTexts(*seams, 1);
    EXPECT_EQ(texts[0], QStringLiteral("1"));
    EXPECT_EQ(texts[1], QStringLiteral("1"));
    EXPECT_EQ(texts[2], QStringLiteral("4"));

    // What the table shows reads back as what the document holds, and a figure typed finer is held to the
    // thousandth the technology file keeps, a half upward as the file writes it.
    const std::array<float, 3> kept[] = {{12.345f, 1.049f, 0.001f}, {99999.99f, 1.3f, 100.0f}, {0.1f, 0, 2.5f}};
    for (const auto &[len, coef, value] : kept) {
        seams->s[1][1] = len;
        seams->s[1][2] = coef;
        seams->s[1][4] = value;
        const auto shown = SeamRowTexts(*seams, 1);
        const std::array<float, 3> want{len, coef, value};
        for (size_t col = 0; col < 3; ++col) {
            SCOPED_TRACE(shown[col].toStdString());
            EXPECT_TRUE(SeamCellValid(shown[col], int32_t(col)));
            EXPECT_EQ(SeamCellValue(shown[col]), want[col]);
        }
    }
    const std::pair<const char *, float> typed[] = {
        {"12.34567", 12.346f}, {"1,23456", 1.235f}, {"0.00012", 0}, {"7.6635", 7.664f}, {"0.0005", 0.001f}};
    for (const auto &[text, held] : typed)
        EXPECT_EQ(SeamCellValue(QString::fromLatin1(text)), held) << text;
}
