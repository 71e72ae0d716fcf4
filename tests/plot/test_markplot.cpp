#include "plotcall_fixture.h"

#include "marker_fixture.h"

#include "mk_cutorder.h"
#include "pl_markplot.h"

using namespace Qt::StringLiterals;

namespace
{

class MarkerPlotTest : public PlotCallTest
{
protected:
    std::unique_ptr<fullmark> fm;

    // Two 100 x 50 pieces of one pattern, placed at (60, 30) and (200, 30) on a marker 100 mm wide.
    void SetUp() override
    {
        PlotCallTest::SetUp();
        fm = EmptyMarker(100);
        fm->frame.a.d = 260;
        auto det = PolygonPiece(Rect(100, 50), 1);
        const int32_t d = AddPattern(*fm, *det);
        PlacePiece(*fm, d, 60, 30);
        PlacePiece(*fm, d, 200, 30);
    }
    // The order of a run: piece begins, mode switches and pauses, and the pieces cut or drawn ("L1", "L2"),
    // one token for each run of lines on one piece.
    QString Order()
    {
        QStringList out;
        for (const QString &c : Take()) {
            QString token;
            if (c == u"B"_s || c == u"c"_s || c == u"d"_s || c == u"d pause"_s || c == u"W"_s)
                token = c;
            else if (c.startsWith(u"L "_s))
                token = c.section(u' ', 1).section(u',', 0, 0).toFloat() < 140 ? u"L1"_s : u"L2"_s;
            if (!token.isEmpty() && !(token.startsWith(u'L') && !out.isEmpty() && out.last() == token))
                out << token;
        }
        return out.join(u' ');
    }
};

} // namespace

TEST_F(MarkerPlotTest, PassOrdersByDeviceAndOptions)
{
    struct Case {
        const char *name;
        int32_t model;
        bool cutting, allFirst;
        QString expected;
    } cases[] = {
        {"pen plotter: every piece drawn once", 3, false, true, u"d B L1 B L2"_s},
        {"knife, piece by piece: drawn, cut, pause, next", 16, true, false, u"d d B c L1 d pause B c L2"_s},
        {"knife, all first: all drawn, then all cut", 16, true, true, u"d B B c L1 L2"_s},
        {"cutter in one pass: all drills, all notches, all cuts", 56, true, true, u"d B B B B B L1 B L2"_s},
        {"cutter in one pass, piece by piece", 56, true, false, u"d B L1 B L2"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(c.model);
        PlotPicKind = PltMark;
        PlotPrm.PlotCutAllDet = c.allFirst;
        PlotMarkerPasses(*fm, c.cutting, 0);
        EXPECT_EQ(Order(), c.expected);
    }
}

TEST_F(MarkerPlotTest, PiecesOutsideTheClipAreSkippedInEveryPass)
{
    UseModel(16);
    PlotPicKind = PltMark;
    InitClip(PlotClip, 0, 0, 140, 100);
    PlotMarkerPasses(*fm, true, 0);
    EXPECT_EQ(Order(), u"d B c L1"_s);
    // The second piece's box starts at 147.5 once the title offset moves it.
    InitClip(PlotClip, 0, 0, 160, 100);
    PlotMarkerPasses(*fm, false, 0);
    EXPECT_EQ(Order(), u"d B L1 B L2"_s);
    PlotMarkerPasses(*fm, false, 20);
    EXPECT_EQ(Order(), u"d B L1"_s);
}

TEST_F(MarkerPlotTest, SmartCutFollowsTheTraceWithTheTitleOffset)
{
    // Piece 1 lies at (22, 7)-(122, 57) with the title offset 10 and 2 mm margins; its corners are points
    // 1..4, point 5 closing the contour.
    struct Case {
        const char *name;
        QString line;
        QStringList cut;
    } cases[] = {
        {"entry and exit on one edge: round to the exit",
         u"1 1.5 1.5 1"_s,
         {u"M 72,7"_s, u"L 122,7"_s, u"L 122,57"_s, u"L 22,57"_s, u"L 22,7"_s, u"L 72,7"_s}},
        {"start index after a fraction forwards, none on the exit",
         u"1 3.5 3.5 1"_s,
         {u"M 72,57"_s, u"L 22,57"_s, u"L 22,7"_s, u"L 122,7"_s, u"L 122,57"_s, u"L 72,57"_s}},
        {"entry and exit on one vertex: the whole contour once",
         u"1 2 2 1"_s,
         {u"M 122,7"_s, u"L 122,7"_s, u"L 122,57"_s, u"L 22,57"_s, u"L 22,7"_s, u"L 122,7"_s}},
        {"backwards: the exit index moves on past a fraction",
         u"1 3.5 1.5 -1"_s,
         {u"M 72,57"_s, u"L 122,57"_s, u"L 122,7"_s, u"L 72,7"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(16);
        PlotPicKind = PltMark;
        SmartCut(*fm, {c.line}, 10);
        QStringList got = Take();
        // The inner work of all pieces comes first ("PlotCutAllDet" on); then the trace.
        const qsizetype start = got.lastIndexOf(u"B"_s) + 2;
        got = got.mid(start);
        got.removeAll(u"c"_s);
        EXPECT_EQ(got, c.cut);
    }
}

TEST_F(MarkerPlotTest, SmartCutDoesTheInnerWorkOfAPieceOnce)
{
    UseModel(16);
    PlotPicKind = PltMark;
    PlotPrm.PlotCutAllDet = false;
    SmartCut(*fm, {u"1 1 2 1"_s, u"2 1 1 1"_s, u"1 2 1 1"_s}, 0);
    EXPECT_EQ(Order(), u"B d B c c L1 d pause B c c L2 c L1"_s);
    EXPECT_FALSE(PlotDrawOptions.ShowContour); // cut along the trace for the rest of the job
}

TEST_F(MarkerPlotTest, SmartCutOnlyForACuttingJobOnOneSheet)
{
    UseModel(16);
    PlotPicKind = PltMark;
    PlotPrm.PlotSmartCut = true;
    PlotPrm.PlotCutAllDet = true;
    // Cutting: the inner work of both pieces first, then their contours along the trace.
    PlotMarkerPasses(*fm, true, 0);
    const QString traced = Order();
    EXPECT_TRUE(traced.startsWith(u"B d B c d pause B c c L"_s)) << traced.toStdString();
    // Drawing only: the ordinary pass.
    PlotDrawOptions.ShowContour = true;
    PlotMarkerPasses(*fm, false, 0);
    EXPECT_EQ(Order(), u"d B L1 B L2"_s);
}

TEST_F(MarkerPlotTest, MissingJobFileIsReportedAndDrawsNothing)
{
    UseModel(3);
    PlotPicKind = PltMark;
    Dialogs().ExpectBox(TMsgKind::Error);
    EXPECT_FALSE(PlotMarkerPieces(*fm, Home() + u"NONE.TMP"_s, true, false, 0));
    EXPECT_TRUE(Take().isEmpty());
}

TEST_F(MarkerPlotTest, TraceThatCannotBeBuiltIsShownOnceAndTheMarkerCutAsUsual)
{
    // 101 pieces 40 mm apart: more groups than one trace can join.
    auto many = EmptyMarker(100);
    auto det = PolygonPiece(Rect(10, 10), 2);
    const int32_t d = AddPattern(*many, *det);
    for (int32_t i = 0; i < 101; ++i)
        PlacePiece(*many, d, 25 + 50 * float(i), 50);
    many->frame.a.d = 5100;
    UseModel(16);
    PlotPicKind = PltMark;
    PlotPrm.PlotSmartCut = true;
    PlotPrm.PlotCutAllDet = true;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"error MaxLinkComp"_s);
    PlotMarkerPasses(*many, true, 0);
    Dialogs().CheckAllUsed();
    const QStringList got = Take();
    EXPECT_EQ(got.count(u"B"_s), 101);
    EXPECT_EQ(got.count(u"c"_s), 1);           // all drawn, then all cut
    EXPECT_TRUE(got.contains(u"L 5022,47"_s)); // the last piece's contour is cut
}
