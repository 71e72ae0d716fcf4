/*
 * Checks the stages of the pattern import one at a time, without reading a whole pattern file.
 * Bytes are split into lines, TDxfReader turns lines into codes and numbers, AddElement gathers
 * the element buffer into contour, inner and seam buffers, ApplyPieceText fills the header, and
 * BuildImportedPiece makes a piece of it all. Most tests of the later stages fill the buffers in
 * st by hand and call a single stage. These buffers count from 1 and keep their contents between
 * calls, so a test that starts over has to empty them first.
 */
#include "import_fixture.h"

#include "d_msg.h"

#include <cmath>

namespace
{

using XY = std::vector<std::pair<float, float>>;

} // namespace

// ---- lines and group codes ----------------------------------------------------------------------------

TEST(ImportLines, LineEndsAreToldFromTheFileHead)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    };
    // A line end at the close of the file adds no empty last line, and a last line without an end
    // still counts, as the LF case shows.
    const Case cases[] = {
        {"CR LF", "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n", {"  0", "SECTION", "  2", "BLOCKS"}},
        {"LF only", "  0\nSECTION\n  2\nBLOCKS", {"  0", "SECTION", "  2", "BLOCKS"}},
        {"CR only", "  0\rSECTION\r", {"  0", "SECTION"}},
        // Doubled ends: every second line is the text, from the very first one on.
        {"doubled", "  0\r\r\nSECTION\r\r\n  2\r\r\nBLOCKS\r\r\n", {"  0", "SECTION", "  2", "BLOCKS"}},
        {"empty lines kept", "A\r\n\r\nB\r\n", {"A", "", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        // Starts as true so that the check below proves the function clears it.
        bool tooLong = true;
        ASSERT_TRUE(SplitImportLines(c.bytes, lines, tooLong));
        EXPECT_FALSE(tooLong);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ImportLines, ALineOverSixtyFourKilobytesMarksTheFile)
{
    QStringList lines;
    bool tooLong = false;
    // One byte over the limit marks the file; the call below, with exactly the limit, does not.
    SplitImportLines("A\r\n" + QByteArray(MaxImportLineBytes + 1, 'x') + "\r\nB\r\n", lines, tooLong);
    EXPECT_TRUE(tooLong);
    SplitImportLines("A\r\n" + QByteArray(MaxImportLineBytes, 'x') + "\r\n", lines, tooLong);
    EXPECT_FALSE(tooLong);
    // The same list was used by the call before, so a size of 2 also shows that old lines are not
    // kept.
    EXPECT_EQ(lines.size(), 2);
}

TEST(DxfReader, BadCodesEndsAndCoordinatesMarkItDamaged)
{
    // Code lines and value lines alternate, so each Code call must be followed by one read of its
    // value; otherwise the next Code would take a value for a code.
    const QStringList good{" 10", "12.5", " 20", "-3", "  0", "VERTEX"};
    TDxfReader rd(good);
    int32_t code = 0;
    ASSERT_TRUE(rd.Code(code));
    EXPECT_EQ(code, 10);
    // The factor is applied to the value read: 12.5 * 25.4 = 317.5.
    EXPECT_FLOAT_EQ(rd.Coord(25.4f), 317.5f);
    ASSERT_TRUE(rd.Code(code));
    EXPECT_FLOAT_EQ(rd.Coord(1.0f), -3.0f);
    ASSERT_TRUE(rd.Code(code));
    EXPECT_EQ(rd.NextLine(), u"VERTEX");
    EXPECT_FALSE(rd.damaged);

    const QStringList letterO{" 1O", "12.5"};
    TDxfReader bad(letterO);
    EXPECT_FALSE(bad.Code(code));
    EXPECT_TRUE(bad.damaged);

    // 3e38 still fits a float, but 25.4 times that does not. The product is what counts: the
    // result is 0 and the file is marked.
    const QStringList huge{"3e38"};
    TDxfReader inches(huge);
    EXPECT_EQ(inches.Coord(25.4f), 0.0f);
    EXPECT_TRUE(inches.damaged);

    // The file ends between a code and its value. The code itself is still read; asking for the
    // value marks the damage, and no further code is given.
    const QStringList cut{" 10"};
    TDxfReader ended(cut);
    ASSERT_TRUE(ended.Code(code));
    ended.Number();
    EXPECT_TRUE(ended.damaged);
    EXPECT_FALSE(ended.Code(code));
}

// ---- point routines -----------------------------------------------------------------------------------

TEST(ImportPoints, AreaSignAndReversal)
{
    TImportBuffer b;
    FillBuffer(b, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // The function returns twice the area, so a square of side 10 gives 200. Counter-clockwise is
    // positive, and reversing the points changes just the sign.
    EXPECT_FLOAT_EQ(PolygonArea2(*b.p, b.count), 200.0f);
    ReversePoints(*b.p, b.count);
    EXPECT_FLOAT_EQ(PolygonArea2(*b.p, b.count), -200.0f);
    EXPECT_EQ(BufferXY(b), (XY{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
}

TEST(ImportPoints, FilterThinsAsTheTableSays)
{
    // Two kinds of point that thinning may have to spare: corners in all cases, line ends when
    // keepEnds is set.
    const uint16_t corner = Bits({ptSectionEnd});
    const uint16_t end = Bits({ptLineEnd});
    struct Case {
        const char *name;
        std::initializer_list<Pt> in;
        bool enabled;
        bool keepEnds;
        float dist;
        XY out;
    };
    // With a distance of 2.2, points 1 apart are too close. In the line ends pair, (1, 0) and (2,
    // 0) both lie within 2.2 of (0, 0): without keepEnds both go, with it (1, 0) stays and so does
    // (2, 0).
    const Case cases[] = {
        {"off", {{0, 0}, {1, 0}, {2, 0}}, false, false, 2.2f, {{0, 0}, {1, 0}, {2, 0}}},
        {"no distance", {{0, 0}, {1, 0}, {2, 0}}, true, false, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {"near point dropped",
         {{0, 0, corner}, {1, 0}, {10, 0, corner}},
         true,
         false,
         2.2f,
         {{0, 0}, {10, 0}}},
        // The corner wins over its near neighbour, whichever comes first.
        {"near corner kept",
         {{0, 0}, {5, 0}, {6, 0, corner}, {6, 9, corner}},
         true,
         false,
         2.2f,
         {{0, 0}, {6, 0}, {6, 9}}},
        {"two corners kept",
         {{0, 0, corner}, {1, 0, corner}, {1, 9, corner}},
         true,
         false,
         2.2f,
         {{0, 0}, {1, 0}, {1, 9}}},
        {"line ends kept",
         {{0, 0}, {1, 0, end}, {2, 0}, {2, 9}},
         true,
         true,
         2.2f,
         {{0, 0}, {1, 0}, {2, 0}, {2, 9}}},
        {"line ends not kept", {{0, 0}, {1, 0, end}, {2, 0}, {2, 9}}, true, false, 2.2f, {{0, 0}, {2, 9}}},
        {"straight point dropped", {{0, 0}, {5, 0.05f}, {10, 0}}, true, false, 2.2f, {{0, 0}, {10, 0}}},
        {"bent point kept", {{0, 0}, {5, 0.5f}, {10, 0}}, true, false, 2.2f, {{0, 0}, {5, 0.5f}, {10, 0}}},
        // A spike whose chord is 1 mm: its square is below the distance of 2.2 mm.
        {"short chord", {{0, 0, corner}, {0, 3}, {1, 0, corner}}, true, false, 2.2f, {{0, 0}, {1, 0}}},
        // A chord of 1.6 mm is shorter than the distance but its square is not: the spike stays.
        {"squared chord",
         {{0, 0, corner}, {0, 3}, {1.6f, 0, corner}},
         true,
         false,
         2.2f,
         {{0, 0}, {0, 3}, {1.6f, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TImportBuffer b;
        FillBuffer(b, c.in);
        // 0.1 is how far a point may lie from the line between its neighbours and still be
        // dropped: 0.05 off in the straight case goes, 0.5 off in the bent case stays.
        FilterPoints(*b.p, b.count, c.enabled, c.keepEnds, 0.1f, c.dist);
        EXPECT_EQ(BufferXY(b), c.out);
    }
}

// ---- element assembly ---------------------------------------------------------------------------------

class ImportElements : public ImportTest
{
protected:
    // Loads the buffer that the assembly functions take their points from, in place of the points
    // of the element before.
    void Element(std::initializer_list<Pt> pts) { FillBuffer(st->element, pts); }
};

TEST_F(ImportElements, ContourDropsRepeatedPointsAndInnerLinesEndAndCut)
{
    // Two repeats are hidden in the input, (10, 0) within this element and (10, 10) where the next
    // one joins, so six points become four, numbered without a gap.
    Element({{0, 0}, {10, 0}, {10, 0}, {10, 10}});
    AddElement(*st, ekContour, false);
    Element({{10, 10}, {0, 10}});
    AddElement(*st, ekContour, false);
    EXPECT_EQ(BufferXY(st->contour), (XY{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    for (int32_t i = 1; i <= 4; ++i)
        EXPECT_EQ((*st->contour.p)[i].v, i);
    // The start is the index of the first point the last element really added. Its (10, 10) was a
    // repeat of point 3, so that is 4.
    EXPECT_EQ(st->start, 4);

    Element({{1, 1}, {2, 2}});
    // The last argument puts the cut flag on each point of the element, while the line end flag
    // goes on its last point alone.
    AddElement(*st, ekInner, true);
    Element({{3, 3}, {4, 4}});
    AddElement(*st, ekInner, false);
    EXPECT_EQ(st->kind, ekInner);
    EXPECT_EQ(st->start, 3);
    const pnts &in = *st->inner.p;
    EXPECT_EQ(in[1].t, Bits({ptCut}));
    EXPECT_EQ(in[2].t, Bits({ptCut, ptLineEnd}));
    EXPECT_EQ(in[3].t, 0);
    EXPECT_EQ(in[4].t, Bits({ptLineEnd}));
}

TEST_F(ImportElements, SeamTurnsCounterClockwiseAndContinuesAtACommonPoint)
{
    // Clockwise: reversed under the automatic direction.
    Element({{0, 0}, {0, 10}, {10, 10}});
    // The area sum is 0*10 - 10*10 = -100, negative and therefore clockwise.
    AddElement(*st, ekSeam, false);
    EXPECT_EQ(BufferXY(st->seam), (XY{{10, 10}, {0, 10}, {0, 0}}));
    EXPECT_TRUE(TestBitW((*st->seam.p)[3].t, ptLineEnd));
    // This element begins at (0, 0), where the seam now ends. The common point is stored once and
    // the line end flag moves from point 3 to point 4; left on point 3, it would split the seam in
    // two.
    Element({{0, 0}, {5, -5}});
    AddElement(*st, ekSeam, false);
    EXPECT_EQ(BufferXY(st->seam), (XY{{10, 10}, {0, 10}, {0, 0}, {5, -5}}));
    EXPECT_FALSE(TestBitW((*st->seam.p)[3].t, ptLineEnd));
    EXPECT_TRUE(TestBitW((*st->seam.p)[4].t, ptLineEnd));

    // Setting the count to 0 is enough to start a new seam; otherwise the next element would be
    // joined to the old one or follow it.
    st->seam.count = 0;
    // With 0 the drawn direction stays, even for a clockwise line.
    st->conv.impsewcw = 0;
    Element({{0, 0}, {0, 10}, {10, 10}});
    AddElement(*st, ekSeam, false);
    EXPECT_EQ(BufferXY(st->seam), (XY{{0, 0}, {0, 10}, {10, 10}}));
    st->seam.count = 0;
    // With 1 the rule is the opposite of the automatic one: this line has the area 10*10 - 0*10 =
    // 100, counter-clockwise, and is turned to run clockwise.
    st->conv.impsewcw = 1;
    Element({{10, 10}, {0, 10}, {0, 0}});
    AddElement(*st, ekSeam, false);
    EXPECT_EQ(BufferXY(st->seam), (XY{{0, 0}, {0, 10}, {10, 10}}));
}

TEST_F(ImportElements, OptitexElementsAreReversedAndASecondClosedBoundaryIsInner)
{
    st->optitex = true;
    Element({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    AddBoundaryElement(*st);
    EXPECT_EQ(BufferXY(st->contour), (XY{{0, 0}, {10, 10}, {10, 0}, {0, 0}}));
    st->optitex = false;
    // The contour already returns to its first point, so this closed element does not extend it
    // and goes to the inner lines. The flag was cleared above, so its points keep their order.
    Element({{1, 1}, {2, 1}, {1, 1}});
    AddBoundaryElement(*st);
    EXPECT_EQ(st->contour.count, 4);
    EXPECT_EQ(BufferXY(st->inner), (XY{{1, 1}, {2, 1}, {1, 1}}));

    // Under this setting an open element that begins at the contour's last point, (0, 0), is
    // joined to it. The common point is stored once, so four points become five.
    st->rules.astmProposal = true;
    Element({{0, 0}, {0, -5}});
    AddBoundaryElement(*st);
    EXPECT_EQ(BufferXY(st->contour), (XY{{0, 0}, {10, 10}, {10, 0}, {0, 0}, {0, -5}}));
}

TEST_F(ImportElements, AFullBufferTakesNoMorePointsAndIsMarked)
{
    // The buffer is filled directly, with x equal to the index and y telling the two lines apart,
    // so that any stored point shows where it came from.
    for (int32_t i = 1; i <= 2000; ++i)
        (*st->element.p)[i] = MakePt({float(i), 0});
    st->element.count = 2000;
    AddElement(*st, ekInner, false);
    for (int32_t i = 1; i <= 1000; ++i)
        (*st->element.p)[i] = MakePt({float(i), 5});
    st->element.count = 1000;
    AddElement(*st, ekInner, false);
    // Of the second line's 1000 points 800 fit after the first 2000; the other 200 are left out
    // and the overflow flag records it for the build step.
    EXPECT_EQ(st->inner.count, MaxImportPoints);
    EXPECT_TRUE(st->inner.overflow);
    // Point 2800 is the 800th of the second line, not a later one written over it.
    EXPECT_EQ((*st->inner.p)[MaxImportPoints].x, 800.0f);
    EXPECT_EQ((*st->inner.p)[MaxImportPoints].y, 5.0f);
}

TEST_F(ImportElements, FindingAPointOfAClosedLineGivesItsFirstIndex)
{
    Element({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    // A point 0.0005 away still counts as the same. It matches both ends of the closed line, and
    // the first index wins.
    EXPECT_EQ(FindElementPoint(*st, MakePt({0, 0.0005f}), 1), 1);
    EXPECT_EQ(FindElementPoint(*st, MakePt({10, 10}), 1), 3);
    // The search runs from the given index to the end and does not wrap round: (10, 0) is point 2,
    // so from 3 it is not found. 0 can mean not found because indexes start at 1.
    EXPECT_EQ(FindElementPoint(*st, MakePt({10, 0}), 3), 0);
    EXPECT_EQ(FindElementPoint(*st, MakePt({5, 5}), 1), 0);
}

// ---- piece texts --------------------------------------------------------------------------------------

TEST_F(ImportTest, PieceTextsFillTheHeader)
{
    struct Case {
        const char *text;
        int32_t ndet;
        bool pairs;
        bool box;
    };
    // Two numbers are added, so 2,-1 gives 1. An even count makes mirrored pairs, an odd one does
    // not. A negative count loses its sign and is reported. 300 is held to 255 yet still makes
    // pairs, so evenness is judged before the count is cut.
    const Case cases[] = {
        {"QUANTITY: 1,1", 2, true, false},
        {"Quantity: 2", 2, true, false},
        {"QUANTITY: 3", 3, false, false},
        {"QUANTITY: 2,-1", 1, false, false},
        {"QUANTITY: -3", 3, false, true},
        {"QUANTITY: 300", 255, true, true},
        // A count that is no number leaves the cleared header's count.
        {"QUANTITY: x", 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Count and pair bit stay in the header from text to text; without clearing, the last case
        // would show the count of the one before it.
        ClearDetInf(st->header);
        // Reset for each case, so that the box shown for -3 does not keep the one for 300 from
        // appearing.
        st->shownOnce = false;
        if (c.box)
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QString::fromLatin1(c.text));
        ApplyPieceText(*st, QString::fromLatin1(c.text));
        EXPECT_EQ(st->header.ndet, c.ndet);
        EXPECT_EQ(TestBitW(st->header.wrd0, 5), c.pairs);
        Dialogs().CheckAllUsed();
    }
    // The key is matched without regard to case, and blanks around the value are dropped.
    ApplyPieceText(*st, QStringLiteral("piece name:  Front part "));
    ApplyPieceText(*st, QStringLiteral("MATERIAL: SHELL"));
    EXPECT_EQ(st->header.detname, u"Front part");
    EXPECT_EQ(st->header.cmpname, u"SHELL");
    // A star stands for no component. This key writes the same field as MATERIAL, so the SHELL set
    // above is erased.
    ApplyPieceText(*st, QStringLiteral("CATEGORY: *"));
    EXPECT_TRUE(st->header.cmpname.isEmpty());
    ApplyPieceText(*st, QStringLiteral("ANNOTATION: Back"));
    EXPECT_EQ(st->header.detname, u"Back");
}

// ---- building a piece ---------------------------------------------------------------------------------

class ImportBuild : public ImportTest
{
protected:
    // A square contour of side 100 with n points on each side, and an inner line of m points.
    void Fill(int32_t contour, int32_t inner, int32_t seam)
    {
        // Clears what an earlier Fill left, including an overflow flag set by a test. The points
        // are then laid 3 apart in x, the contour alternating between y 0 and 1, the inner line at
        // 50 and the seam at 80.
        st->EmptyBuffers();
        for (int32_t i = 1; i <= contour; ++i)
            (*st->contour.p)[i] = MakePt({float(i) * 3, i % 2 == 0 ? 1.0f : 0.0f});
        st->contour.count = contour;
        for (int32_t i = 1; i <= inner; ++i)
            (*st->inner.p)[i] = MakePt({float(i) * 3, 50, Bits({ptSectionEnd})});
        st->inner.count = inner;
        for (int32_t i = 1; i <= seam; ++i)
            (*st->seam.p)[i] = MakePt({float(i) * 3, 80, Bits({ptSectionEnd})});
        st->seam.count = seam;
    }
    int32_t Build()
    {
        // Starts at a value that is none of the expected results, so a build that sets nothing
        // cannot pass for success.
        int32_t result = -1;
        BuildImportedPiece(*piece, *model, *st, result);
        return result;
    }
    std::unique_ptr<DetRec> piece = std::make_unique<DetRec>();
};

TEST_F(ImportBuild, PointTotalsAtTheLimit)
{
    // Thinning would drop points and blur the totals, which have to be exact here.
    st->conv.convfiltr = false;
    struct Case {
        int32_t contour, inner, seam, result;
    };
    // Contour, inner points and seam share 1195 places: 600 + 595 and 600 + 500 + 95 just fit. The
    // result tells which part failed: 1 for no contour, 2 when the inner points go over, 3 when
    // the seam does.
    const Case cases[] = {
        {0, 5, 0, 1}, {600, 595, 0, 0}, {600, 596, 0, 2}, {600, 500, 95, 0}, {600, 500, 96, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.contour << "+" << c.inner << "+" << c.seam);
        Fill(c.contour, c.inner, c.seam);
        EXPECT_EQ(Build(), c.result);
        if (c.result == 0) {
            EXPECT_EQ(piece->inrpoint, c.inner + c.seam);
        }
    }
    // Without inner points and seams their buffers do not count.
    Fill(600, 700, 700);
    // The buffers hold 2000 points together, far above the limit, but the parts switched off are
    // neither counted nor copied.
    st->conv.convinr = false;
    st->conv.convsew = false;
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(piece->inrpoint, 0);
}

TEST_F(ImportBuild, AnOverflowedBufferGivesTheTooManyPointsResult)
{
    Fill(10, 0, 0);
    // Ten points are well within the limit, so the result comes from the flag alone: points were
    // already lost, and the piece must not be built as if it were complete.
    st->inner.overflow = true;
    EXPECT_EQ(Build(), 2);
    Fill(10, 0, 0);
    st->seam.overflow = true;
    EXPECT_EQ(Build(), 3);
}

TEST_F(ImportBuild, ComponentsAreFoundOrAppendedUpToTheLimit)
{
    st->conv.dxfcomp = true;
    model->ncmp = 1;
    model->cmp[1].name = QStringLiteral("Shell");
    Fill(4, 0, 0);
    // Blanks and letter case differ from the stored name on purpose; it must still be found as
    // component 1 and not be appended again.
    st->header.cmpname = QStringLiteral(" SHELL ");
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(piece->inf.cmpnum, 1);
    Fill(4, 0, 0);
    st->header.cmpname = QStringLiteral("LINING");
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(piece->inf.cmpnum, 2);
    EXPECT_EQ(model->ncmp, 2);
    EXPECT_EQ(model->cmp[2].name, u"LINING");

    // Only the count is raised, so the list is full and the new name is not in it. The piece is
    // still built, with component number 0, and the list does not grow.
    model->ncmp = MaxModelComponents;
    Fill(4, 0, 0);
    st->header.cmpname = QStringLiteral("INTERLINING");
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(piece->inf.cmpnum, 0);
    EXPECT_EQ(model->ncmp, MaxModelComponents);
}

TEST_F(ImportBuild, LabelsBecomeMarkPointsHeldToTheirFields)
{
    st->conv.implabels = true;
    Fill(4, 0, 0);
    st->nmarks = 2;
    st->marks[1].x = 5;
    st->marks[1].y = 6;
    st->marks[1].a = 90;
    st->marks[1].px = 12.4f;
    st->marks[1].py = 8.6f;
    st->marks[1].name = QStringLiteral("LABEL");
    // The second mark takes each field past its range, so the build has to hold the values at
    // their limits instead of letting them wrap.
    st->marks[2].a = ImportMarkAngle(1e20f);
    st->marks[2].px = 1e9f;
    st->marks[2].py = 1000;
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(piece->nmark, 2);
    // Mark points come last in the piece, in the order of the marks, so the first of two is at
    // allpoint - 1. Its at field is the index into piece->mark.
    const detpoint &p = piece->p[piece->allpoint - 1];
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.ax, 9000);
    // The sizes are rounded to whole numbers: 12.4 becomes 12 and 8.6 becomes 9.
    EXPECT_EQ(p.c, 12);
    EXPECT_EQ(p.ct, 9);
    EXPECT_EQ(p.at, 1);
    EXPECT_TRUE(TestBitW(p.t, ptMark));
    EXPECT_EQ(piece->mark[1].name, u"LABEL");
    const detpoint &q = piece->p[piece->allpoint];
    // The angle and c stop at 32767, while ct has the smaller limit of 255, so 1000 is cut to
    // that.
    EXPECT_EQ(q.ax, 32767);
    EXPECT_EQ(q.c, 32767);
    EXPECT_EQ(q.ct, 255);
    EXPECT_EQ(q.at, 2);
}
