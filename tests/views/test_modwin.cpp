// The model window: show types and their attribute bits, the graded view's size stepping, the layout mark,
// the extent, partial redraws and erasing with groups and clones, the status panels, the saved layout, and
// what a piece is drawn with in each show type (recorded, and written as pictures).
#include "view_fixture.h"

#include "modwin_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace
{

constexpr int32_t RGB(int32_t r, int32_t g, int32_t b)
{
    return r | (g << 8) | (b << 16);
}

} // namespace

TEST_F(ModWinTest, ShowTypesDecideWhichPiecesAreOnTheDesk)
{
    ThreeSquares();
    t->ADBSetDetAtr(2, atrPlaceholder);
    t->ADBSetDetAtr(3, atrHidden);
    struct Case {
        showdettype s;
        bool placeholderShown;
    };
    const Case cases[] = {{ShowDetMirror, true},  {ShowSelectDet, true}, {ShowOrder, true},
                          {ShowSelectComp, true}, {ShowDetInner, true},  {ShowDetPnt, false},
                          {DetGRD, false},        {ShowSew, false}};
    for (const Case &k : cases) {
        w->SetShowType(k.s);
        EXPECT_TRUE(t->ADTestDetAtr(1, atrOnScreen)) << int(k.s);
        EXPECT_EQ(t->ADTestDetAtr(2, atrOnScreen), k.placeholderShown) << int(k.s);
        EXPECT_FALSE(t->ADTestDetAtr(3, atrOnScreen)) << "hidden by the selection filter, " << int(k.s);
        EXPECT_EQ(buf->st, k.s);
        EXPECT_EQ(w->showtype, k.s);
    }
}

TEST_F(ModWinTest, TheGradedViewStepsThroughTheSizesInUse)
{
    SizeRec sz;
    sz.minsize = 1;
    sz.maxsize = 5;
    sz.nsizes = 5;
    sz.grdp.usesize[2] = sz.grdp.usesize[4] = true;
    struct Case {
        int32_t s, k, expected;
    };
    const Case cases[] = {{2, 1, 4}, {4, 1, 2}, {2, -1, 4}, {4, -1, 2}, {9, 1, 2}, {0, -1, 4}, {3, 1, 4}};
    for (const Case &c : cases)
        EXPECT_EQ(w->WhatNextSize(c.s, c.k, sz), c.expected) << c.s << " by " << c.k;
    sz.grdp.usesize[2] = false;
    for (int32_t k : {1, -1, 2, -3})
        EXPECT_EQ(w->WhatNextSize(1, k, sz), 4) << "one size in use, whatever the step " << k;
}

TEST_F(ModWinTest, TheLayoutMarkIsClearedByReading)
{
    w->SetModified(true);
    EXPECT_TRUE(w->Modified());
    EXPECT_FALSE(w->Modified());
}

TEST_F(ModWinTest, TheExtentCoversTheShownPiecesOrIsEmpty)
{
    EmptyModel();
    w->Panorama();
    EXPECT_EQ(w->pxi, 0);
    EXPECT_EQ(w->pya, 0);
    Record();
    w->DoReDraw(0, 0, form->box->width(), form->box->height());
    EXPECT_TRUE(ops.empty()) << "nothing to draw";

    ThreeSquares();
    EXPECT_NEAR(w->pxi, -20, 0.01);
    EXPECT_NEAR(w->pxa, 420, 0.01);
    EXPECT_NEAR(w->pyi, -20, 0.01);
    EXPECT_NEAR(w->pya, 20, 0.01);
    EXPECT_EQ(ScreenCursor(), crDefault) << "the hourglass is put back";
    t->ADBSetDetAtr(3, atrHidden);
    w->SetShowType(ShowDetPnt);
    w->CalcDetMinMax();
    EXPECT_NEAR(w->pxa, 220, 0.01) << "a hidden piece does not count";
}

TEST_F(ModWinTest, APartialRedrawDrawsThePiecesMeetingItsRectangle)
{
    ThreeSquares();
    Record();
    w->DoReDraw(w->GRX(190), w->GRY(10), w->GRX(210), w->GRY(-10));
    EXPECT_EQ(DrawnPieces(), (std::set<int32_t>{2}));
    t->ADBSetDetAtr(3, atrErased);
    Record();
    w->DoReDraw(w->GRX(190), w->GRY(10), w->GRX(410), w->GRY(-10));
    EXPECT_EQ(DrawnPieces(), (std::set<int32_t>{2})) << "an erased piece waits for its own redraw";
}

TEST_F(ModWinTest, ErasingTakesTheGroupAndOnlyThenTheClones)
{
    ThreeSquares();
    buf->md.d[0].detid = 7;
    buf->md.d[1].prntid = 7; // piece 2 is a clone of piece 1
    form->box->Render();
    w->HideGroup(1);
    EXPECT_TRUE(t->ADTestDetAtr(1, atrErased));
    EXPECT_FALSE(t->ADTestDetAtr(2, atrErased)) << "the clone stays";
    EXPECT_FALSE(t->ADTestDetAtr(3, atrErased));
    for (int32_t n = 1; n <= 3; ++n)
        t->ADBClrDetAtr(n, atrErased);
    w->HideGroupNClone(1);
    EXPECT_TRUE(t->ADTestDetAtr(1, atrErased));
    EXPECT_TRUE(t->ADTestDetAtr(2, atrErased));
    EXPECT_FALSE(t->ADTestDetAtr(3, atrErased));
    // The erased place shows the background.
    EXPECT_EQ(form->box->Backing().pixel(w->GRX(0), w->GRY(0)), qRgb(192, 192, 192));
    w->HideGroupNClone(0);
}

TEST_F(ModWinTest, TheStatusPanelsTellAboutThePieceUnderThePointer)
{
    ThreeSquares();
    buf->md.name = u"SKIRT"_s;
    buf->md.d[1].detname = u"Front"_s;
    buf->md.d[1].cmpname = u"Main"_s;
    EXPECT_EQ(w->InfoLine(2), u"2 : Front"_s);
    EXPECT_TRUE(w->InfoLine(0).startsWith(u"SKIRT   "_s));
    w->ShowActiveDetInfo(2);
    const auto &panels = form->status->Panels;
    ASSERT_GE(panels.size(), 3u);
    EXPECT_EQ(panels[0].Text, u"2 : Front"_s);
    EXPECT_EQ(panels[1].Text, u"5"_s + ParenText(u"0"_s)) << "contour and inner points in ShowDetPnt";
    EXPECT_EQ(panels[2].Text, u"n :0"_s);
    EXPECT_EQ(w->lastactive, 2);
    w->ShowActiveDetInfo(0);
    EXPECT_TRUE(panels[1].Text.isEmpty());
    EXPECT_EQ(w->lastactive, 0);
}

TEST_F(ModWinTest, TheSavedLayoutShowsOnlyInItsShowTypes)
{
    ThreeSquares();
    w->BakDets = std::make_unique<ModXY>(*buf);
    w->BakDetsPos = t->p;
    t->ADBSetDetAtr(1, atrHasBak);
    const std::pair<showdettype, bool> cases[] = {
        {ShowDetPnt, true},     {ShowDetLine, true},    {ShowDetid, true}, {ShowSew, true},
        {ShowDetMeasure, true}, {ShowDetMirror, false}, {DetGRD, false},   {ShowSelectDet, false}};
    for (const auto &[s, drawn] : cases) {
        w->SetShowType(s);
        Record();
        EXPECT_EQ(w->DrawNewBakDet(1), drawn) << int(s);
        EXPECT_EQ(Count(TCanvasOp::Polyline, TPenStyle::psDot) > 0, drawn) << int(s);
    }
    w->SetShowType(ShowDetPnt);
    EXPECT_FALSE(w->DrawNewBakDet(2)) << "no saved layout for piece 2";
}

TEST_F(ModWinTest, HiddenPointsFollowTheViewSwitches)
{
    detpoint cut, invisible, stripe, kind3;
    SetBitW(cut.t, ptCut);
    SetInvisiblePoint(invisible, true);
    SetBitW(stripe.t, ptMark);
    stripe.at = atLineMark;
    kind3.clt = 3;
    EXPECT_FALSE(w->PntHidden(cut));
    EXPECT_FALSE(w->PntHidden(invisible));
    EXPECT_TRUE(w->PntHidden(stripe));
    EXPECT_FALSE(w->PntHidden(kind3));
    w->stp.drawcutpt = false;
    w->stp.drawinvispt = false;
    w->stp.drawln[3] = false;
    EXPECT_TRUE(w->PntHidden(cut));
    EXPECT_TRUE(w->PntHidden(invisible));
    EXPECT_TRUE(w->PntHidden(kind3));
}

TEST_F(ModWinTest, PensTellPlaceholdersInnerLinesFoldsAndSizes)
{
    ThreeSquares();
    auto d = Fetch(1);
    TCanvas &c = w->Canvas();
    w->SelectPen(*d, 1, 1);
    EXPECT_EQ(c.Pen.Style, TPenStyle::psSolid);
    EXPECT_EQ(c.Pen.Color, 0) << "the contour colour";
    t->ADBSetDetAtr(1, atrPlaceholder);
    w->SelectPen(*d, 1, 1);
    EXPECT_EQ(c.Pen.Style, TPenStyle::psDash);
    t->ADBClrDetAtr(1, atrPlaceholder);
    // A clone is dashed in the mirror view.
    d->inf.prntid = 3;
    w->SetShowType(ShowDetMirror);
    w->SelectPen(*d, 1, 2);
    EXPECT_EQ(c.Pen.Style, TPenStyle::psDash);

    // The component's own colour fills a piece, or else the palette's colour of the component.
    EXPECT_EQ(ComponentColor(0, *w->clr), RGB(255, 255, 255));
    w->stp.DrawComp = true;
    w->SetShowType(ShowSelectComp);
    w->SetShowType(ShowDetInner);
    Record();
    w->DrawDet(1);
    auto fill =
        std::find_if(ops.begin(), ops.end(), [](const TCanvasOp &o) { return o.kind == TCanvasOp::Polygon; });
    ASSERT_NE(fill, ops.end());
    EXPECT_EQ(fill->Brush.Color, RGB(255, 255, 255));
    buf->md.cmp[0].clr = RGB(1, 2, 3);
    Record();
    w->DrawDet(1);
    fill =
        std::find_if(ops.begin(), ops.end(), [](const TCanvasOp &o) { return o.kind == TCanvasOp::Polygon; });
    ASSERT_NE(fill, ops.end());
    EXPECT_EQ(fill->Brush.Color, RGB(1, 2, 3));
}

TEST_F(ModWinTest, LongSectionsAreNotSmoothedAndTheSelectionFillNeedsNoOutline)
{
    EmptyModel();
    // A contour of 60 points in one section, and one of 12.
    for (int32_t count : {60, 12}) {
        auto d = NewDet();
        for (int32_t k = 1; k <= count; ++k) {
            const double a = 2 * M_PI * (k - 1) / count;
            MakeDetPoint(d->p[k], float(50 * std::cos(a)), float(50 * std::sin(a)));
        }
        d->npoint = uint16_t(count);
        d->allpoint = uint16_t(count);
        CloseDetContour(*d);
        SetBitW(d->p[1].t, ptSectionEnd);
        SetBitW(d->p[d->npoint].t, ptSectionEnd);
        ASSERT_TRUE(t->ADAddDet(*d, 150.0f * (count == 60 ? 0 : 1), 0));
    }
    w->stp.DrawSpline = true;
    w->SetShowType(ShowDetLine);
    w->Panorama();
    Record();
    w->DrawDet(1);
    EXPECT_EQ(Count(TCanvasOp::Polyline, TPenStyle::psDot), 0) << "61 points: no smoothed copy";
    Record();
    w->DrawDet(2);
    EXPECT_EQ(Count(TCanvasOp::Polyline, TPenStyle::psDot), 1) << "13 points: the smoothed copy dotted";

    w->currentmode = mode::SelectDet;
    t->ADBSetDetAtr(1, atrSelected);
    w->SetShowType(ShowSelectDet);
    Record();
    w->DrawDet(1);
    EXPECT_EQ(
        std::count_if(ops.begin(), ops.end(),
                      [](const TCanvasOp &o) { return o.kind == TCanvasOp::Polyline && o.Pen.Color == 255; }),
        0)
        << "no selection outline over the selection fill";
    EXPECT_EQ(ops[0].Brush.Color, RGB(0, 128, 0)) << "a selected piece in item 4";
    w->SetShowType(ShowSelectComp);
    Record();
    w->DrawDet(1);
    EXPECT_EQ(ops.back().kind, TCanvasOp::Polyline);
    EXPECT_EQ(ops.back().Pen.Color, 255) << "the selection outline in red";
}

TEST_F(ModWinTest, EveryShowTypeIsWrittenAsAPicture)
{
    OpenTiny();
    w->stp.DrawComp = true;
    w->SetShowType(ShowDetPnt);
    w->Panorama();
    for (showdettype s : {ShowDetMirror, ShowSelectDet, ShowOrder, ShowSelectComp, DetGRD, PntRule,
                          ShowDetPnt, ShowDetLine, ShowDetInner, ShowDetMark, ShowPntId, ShowDetid, ShowSew,
                          ShowMargin, ShowCPN, ShowDetRunIn, ShowDetMeasure}) {
        buf->md.sz.grdp.usesize.fill(true);
        buf->md.sz.grdp.csize = buf->md.sz.basesize;
        w->SetShowType(s);
        form->box->Invalidate();
        form->box->Render();
        const QImage image = form->box->Backing();
        int32_t drawn = 0;
        for (int32_t y = 0; y < image.height(); y += 2)
            for (int32_t x = 0; x < image.width(); x += 2)
                drawn += image.pixel(x, y) != qRgb(192, 192, 192) ? 1 : 0;
        EXPECT_GT(drawn, 20) << "show type " << int(s) << " draws the pieces";
        EXPECT_TRUE(image.save(QCoreApplication::applicationDirPath() + u"/modwin_%1.png"_s.arg(int(s))));
    }
}

TEST_F(ModWinTest, PointNumbersIdsAndTheAnnotationAreWrittenInTheirShowTypes)
{
    EmptyModel();
    auto d = RectDet(20, 20); // every corner ends a section
    for (int32_t k = 1; k <= 4; ++k) {
        d->p[k].pid = int16_t(10 + k);
        d->p[k].ids = u"id%1"_s.arg(k);
    }
    AddInnerLine(*d, {{0, 0}});
    const int32_t g = d->allpoint;
    SetBitW(d->p[g].t, ptMark);
    SetBitW(d->p[g].t, ptSectionEnd);
    d->p[g].at = atGrainSource;
    d->p[g].pid = 99; // a grain line's source point shows no number
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    w->SetShowType(ShowPntId);
    w->Panorama();
    auto texts = [this] {
        std::vector<const TCanvasOp *> v;
        for (const TCanvasOp &o : ops)
            if (o.kind == TCanvasOp::TextOut)
                v.push_back(&o);
        return v;
    };
    Record();
    w->DrawDet(1);
    auto written = texts();
    std::set<QString> numbers;
    for (const TCanvasOp *o : written) {
        numbers.insert(o->Text);
        EXPECT_EQ(o->Font.Color, 255 | 255 << 16) << "fuchsia";
    }
    // The store numbers the points itself: every section end with a number shows it, the grain source not.
    const auto placed = Fetch(1);
    std::set<QString> expected;
    for (int32_t k = 1; k <= LastDetPoint(*placed); ++k)
        if (TestBitW(placed->p[k].t, ptSectionEnd) && placed->p[k].pid != 0 &&
            placed->p[k].at != atGrainSource)
            expected.insert(QString::number(placed->p[k].pid));
    EXPECT_EQ(numbers, expected);
    EXPECT_GE(numbers.size(), 4u);

    // Long ids, red, at their points.
    d = RectDet(20, 20);
    for (int32_t k = 1; k <= 4; ++k)
        d->p[k].ids = u"id%1"_s.arg(k);
    w->ScreenDetPnts(*d);
    Record();
    w->DrawPntLongIds(*d, 1, d->npoint);
    written = texts();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0]->Text, u"id1"_s);
    EXPECT_EQ(written[0]->Font.Color, 255);
    EXPECT_EQ(written[0]->Points[0], d->v[1]);

    w->stp.domarkpiece = true;
    w->stp.markpiece = u"TAG"_s;
    w->SetShowType(ShowDetMirror);
    Record();
    w->DrawDet(1);
    written = texts();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]->Text, u"TAG"_s);
    EXPECT_NEAR(written[0]->Points[0].x() + w->Canvas().TextExtent(u"TAG"_s).width() / 2, w->GRX(0), 2)
        << "centred on the piece";
    w->currentmode = mode::Moving;
    Record();
    w->DrawDet(1);
    EXPECT_TRUE(texts().empty()) << "only outside the tools";
}

TEST_F(ModWinTest, TheGradeIncrementIsTheMeanChangeOverTheSizesInUse)
{
    OpenTiny();
    SizeRec &sz = buf->md.sz;
    ASSERT_GE(sz.maxsize - sz.minsize, 2) << "TINY3 has three sizes";
    auto length = [&](int32_t s) {
        const auto d = Fetch(1, true, s);
        double l = 0;
        for (int32_t k = 1; k < d->npoint; ++k)
            l += std::hypot(double(d->p[k + 1].x) - d->p[k].x, double(d->p[k + 1].y) - d->p[k].y);
        return l;
    };
    sz.grdp.usesize.fill(false);
    sz.grdp.usesize[sz.minsize] = true;
    EXPECT_EQ(w->CalcGradeDL(1, 1, 10), 0) << "one size in use";
    for (int32_t s = sz.minsize; s <= sz.maxsize; ++s)
        sz.grdp.usesize[s] = true;
    const auto d = Fetch(1);
    const double mean = (length(sz.maxsize) - length(sz.minsize)) / (sz.maxsize - sz.minsize);
    EXPECT_NEAR(w->CalcGradeDL(1, 1, d->npoint), mean, 0.01);
    EXPECT_NE(mean, 0) << "the contour grows from size to size";
}

TEST_F(ModWinTest, ThePieceUnderThePointIsTheHigherOneOrTheLowerWithCtrl)
{
    EmptyModel();
    AddRect(50, 50, 0, 0);
    AddRect(50, 50, 60, 0); // overlaps the first from x = 10 to 50
    w->SetShowType(ShowDetPnt);
    w->Panorama();
    KeyStateHook = [] { return TShiftState(0); };
    EXPECT_EQ(w->FindActiveCover(w->GRX(30), w->GRY(0), false), 2);
    KeyStateHook = [] { return ssCtrl; };
    EXPECT_EQ(w->FindActiveCover(w->GRX(30), w->GRY(0), false), 1);
    KeyStateHook = [] { return TShiftState(0); };
    EXPECT_EQ(w->FindActiveCover(w->GRX(-20), w->GRY(0), false), 1);
    EXPECT_EQ(w->FindActiveCover(w->GRX(-50), w->GRY(0), false), 0) << "on the border is outside";
    EXPECT_EQ(w->FindActiveCover(w->GRX(300), w->GRY(0), false), 0);
    activepoint a;
    EXPECT_EQ(w->FindActive(a, w->GRX(100), w->GRY(0)), 2);
    EXPECT_NEAR(a.x0, 100, 1);
    KeyStateHook = nullptr;
}

TEST_F(ModWinTest, TheNearestPointIsSoughtOverEverySizeInTheGradedView)
{
    OpenTiny();
    SizeRec &sz = buf->md.sz;
    for (int32_t s = sz.minsize; s <= sz.maxsize; ++s)
        sz.grdp.usesize[s] = true;
    w->SetShowType(DetGRD);
    w->Panorama();
    // The largest size's point 2 of piece 1 is the target; only the graded view finds it exactly.
    const auto big = Fetch(1, true, sz.maxsize);
    const auto base = Fetch(1, true, sz.basesize);
    activepoint a;
    ASSERT_TRUE(w->FindActivePnt(a, big->p[2].x, big->p[2].y));
    EXPECT_EQ(a.det, 1);
    EXPECT_NEAR(a.dist, 0, 1e-3);
    EXPECT_EQ(a.size, sz.maxsize);
    w->SetShowType(ShowDetPnt);
    buf->md.dp.csize = sz.basesize;
    ASSERT_TRUE(w->FindActivePnt(a, big->p[2].x, big->p[2].y));
    EXPECT_EQ(a.size, sz.basesize);
    if (std::hypot(big->p[2].x - base->p[2].x, big->p[2].y - base->p[2].y) > 0.01) {
        EXPECT_GT(a.dist, 0) << "one size only: the base size's point is near but not on it";
    }

    // An empty desk finds nothing.
    EmptyModel();
    w->SetShowType(ShowDetPnt);
    EXPECT_FALSE(w->FindActivePnt(a, 0, 0));
    EXPECT_FALSE(w->FindActiveLine(a, 0, 0));
}

TEST_F(ModWinTest, AMarkPointNamesItsKind)
{
    EmptyModel();
    auto d = RectDet(50, 50);
    d->nmark = 2;
    d->mark[1].tp = 6;
    d->mark[2].tp = 1;
    d->mark[2].ftx = 2;
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    activepoint a;
    ClearActivePoint(a);
    a.det = 1;
    a.size = buf->md.dp.csize;
    struct Case {
        bool mark;
        int8_t at;
        bool named;
        int16_t kind;
    };
    const Case cases[] = {{true, 1, true, 6},
                          {true, 2, true, 3},
                          {true, atGrainSource, true, -11},
                          {true, atInscription, true, -7},
                          {true, atSymbolMark, false, 0},
                          {false, 1, false, 0}};
    for (const Case &k : cases) {
        ClearDetPoint(a.p);
        if (k.mark)
            SetBitW(a.p.t, ptMark);
        a.p.at = k.at;
        a.namepntdlg = 0;
        EXPECT_EQ(w->NamePntType(a), k.named) << int(k.at);
        EXPECT_EQ(a.namepntdlg, k.kind) << int(k.at);
    }
}

TEST_F(ModWinTest, PointInformationFollowsTheArrowRoundTheContour)
{
    EmptyModel();
    AddRect(50, 50, 0, 0);
    w->SetShowType(ShowDetPnt);
    w->Panorama();
    activepoint a;
    ClearActivePoint(a);
    w->ShowPntAtr(a);
    EXPECT_FALSE(w->ExistArrow()) << "no piece: no arrow";

    const auto d = Fetch(1);
    ClearActivePoint(a);
    w->SetDetActivePnt(*d, 2, a);
    a.det = 1;
    a.size = buf->md.dp.csize;
    w->ShowPntAtr(a);
    EXPECT_TRUE(w->ExistArrow());
    const auto &panels = form->status->Panels;
    ASSERT_GE(panels.size(), 4u);
    EXPECT_EQ(panels[1].Text, QString::number(d->npoint) + ParenText(u"0"_s));
    EXPECT_EQ(panels[2].Text, PointCodeText(*d, 2));
    EXPECT_TRUE(panels[3].Text.contains(u" : "_s));
    EXPECT_EQ(t->p[1].AP.pnt, 2) << "kept as the position's active point";

    // Stepping wraps round the contour's points.
    struct Step {
        int32_t by, to;
    };
    const int32_t n = d->npoint;
    for (const Step &s : {Step{1, 3}, Step{-3, n}, Step{1, 1}, Step{n, 1}}) {
        w->ShowNextPoint(s.by);
        EXPECT_EQ(w->activepnt.pnt, s.to) << "by " << s.by;
    }
}

TEST_F(ModWinTest, MeasuringTheSamePointTwiceGivesNothingAcrossAndTheWholeContourAlong)
{
    EmptyModel();
    AddRect(50, 50, 0, 0);
    AddRect(20, 20, 200, 0);
    w->SetShowType(ShowDetPnt);
    w->Panorama();
    w->currentmode = mode::Measure;
    std::vector<QPoint> moves;
    SetCursorPosHook = [&](const QPoint &at) { moves.push_back(at); };
    const auto d = Fetch(1);
    const float x = d->p[2].x, y = d->p[2].y;

    w->DoMeasure(x, y, true); // Ctrl with measuring by points off: the nearest point
    EXPECT_TRUE(w->ExistArrow()) << "the first point is marked";
    EXPECT_TRUE(moves.empty()) << "the cursor moves only once a first point exists";
    w->DoMeasure(x + 1, y + 1, true);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], form->box->mapToGlobal(QPoint(w->GRX(x), w->GRY(y)))) << "onto the picked point";
    const auto &panels = form->status->Panels;
    ASSERT_GE(panels.size(), 3u);
    const lenformat lf = ReadLengthFormat();
    EXPECT_EQ(panels[1].Text, FormatLength(lf, 0));
    EXPECT_EQ(panels[0].Text, SubstStr(PatternMsg(u"CFM001"_s), FormatLength(lf, 400))) << "a whole turn";

    // Moving without a click shows the distance from the first point to the pointer.
    w->MoveMeasure(x + 30, y);
    EXPECT_EQ(panels[1].Text, FormatLength(lf, 30));

    // To a corner of the other piece: the distance, and the size's name in panel 0.
    const auto other = Fetch(2);
    w->DoMeasure(other->p[1].x, other->p[1].y, true);
    EXPECT_EQ(panels[1].Text, FormatLength(lf, std::hypot(other->p[1].x - x, other->p[1].y - y)));
    EXPECT_EQ(panels[0].Text, GetSizeName(buf->md.sz, buf->md.dp.csize));

    // A click that marks no new first point leaves the next moves to the next click.
    w->MoveMeasure(x + 30, y);
    EXPECT_EQ(panels[1].Text, FormatLength(lf, std::hypot(other->p[1].x - x, other->p[1].y - y)));
    SetCursorPosHook = nullptr;
}

namespace
{

// A square of 100 with an open inner line of three points (6..8) and a closed triangle (9..12); the contour
// is 1..5, 5 closing it on 1.
class ActiveLineTest : public ModWinTest
{
protected:
    void SetUp() override
    {
        ModWinTest::SetUp();
        EmptyModel();
        auto d = RectDet(50, 50);
        AddInnerLine(*d, {{-30, 0}, {0, 0}, {30, 0}});
        AddInnerLine(*d, {{-20, 20}, {0, 20}, {0, 40}, {-20, 20}});
        ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
        AddRect(20, 20, 200, 0);
        w->SetShowType(ShowDetInner);
        w->Panorama();
        w->InnerPntsOnScr = true;
    }
    activepoint PointOf(int32_t det, int32_t i)
    {
        const auto d = Fetch(det);
        activepoint a;
        ClearActivePoint(a);
        w->SetDetActivePnt(*d, i, a);
        a.det = det;
        a.size = buf->md.dp.csize;
        return a;
    }
    std::vector<QPoint> Fuchsia() const
    {
        std::vector<QPoint> pts;
        for (const TCanvasOp &o : ops)
            if (o.Pen.Color == 0xff00ff && o.kind != TCanvasOp::TextOut)
                pts.insert(pts.end(), o.Points.begin(), o.Points.end());
        return pts;
    }
};

} // namespace

TEST_F(ActiveLineTest, TheStretchFromTheArrowRunsAlongOneLine)
{
    const lenformat lf = ReadLengthFormat();
    struct Case {
        int32_t from, to;
        bool drawn;
        float length;
        int32_t end; // the far end the line keeps
    };
    const Case cases[] = {
        {1, 3, true, 200, 3},        // forward round the contour
        {4, 2, true, 200, 2},        // past the closing point
        {5, 2, true, 100, 2},        // the closing copy counts as point 1
        {6, 8, true, 60, 8},         // along the open inner line
        {8, 6, true, 60, 6},         // and back along it
        {11, 9, true, 28.2843f, 12}, // round the closed line its first point is its last
        {9, 11, true, 40, 11},       // forward round it
        {6, 10, false, 0, 0},        // two inner lines
        {1, 6, false, 0, 0},         // a contour point to an inner one
        {6, 2, false, 0, 0},         // an inner point to the contour
        {2, 2, false, 0, 0},         // the same point
    };
    for (const Case &k : cases) {
        w->HideActiveLine();
        w->ShowPntAtr(PointOf(1, k.from));
        form->status->SetPanelText(1, QString());
        Record();
        EXPECT_EQ(w->ShowActiveLine(PointOf(1, k.to), false), k.drawn) << k.from << "-" << k.to;
        EXPECT_EQ(!Fuchsia().empty(), k.drawn) << k.from << "-" << k.to;
        if (!k.drawn) {
            EXPECT_EQ(w->aline.det, 0) << k.from << "-" << k.to;
            continue;
        }
        EXPECT_EQ(form->status->Panels[1].Text, FormatLength(lf, k.length)) << k.from << "-" << k.to;
        EXPECT_EQ(w->aline.pnt, k.end) << k.from << "-" << k.to;
    }
    // Without the arrow, or to another piece, nothing is drawn.
    w->HideActiveLine();
    EXPECT_FALSE(w->ShowActiveLine(PointOf(1, 3), false));
    w->ShowPntAtr(PointOf(1, 1));
    EXPECT_FALSE(w->ShowActiveLine(PointOf(2, 3), false));
}

TEST_F(ActiveLineTest, TheActiveLineLastsUntilHiddenAndNamesItsEndsInThePointIdView)
{
    w->ShowPntAtr(PointOf(1, 1));
    ASSERT_TRUE(w->ShowActiveLine(PointOf(1, 3), false));
    // A full paint draws it again over the pieces.
    Record();
    w->Repaint();
    form->box->Render();
    EXPECT_FALSE(Fuchsia().empty());
    ops.clear();
    w->HideActiveLine();
    EXPECT_EQ(w->aline.det, 0);
    EXPECT_FALSE(w->ExistArrow());
    EXPECT_FALSE(ops.empty()) << "the piece drawn over it";
    Record();
    w->Repaint();
    form->box->Render();
    EXPECT_TRUE(Fuchsia().empty());

    // In the point id view both ends carry their ids in red.
    const auto d = Fetch(1);
    w->SetShowType(ShowPntId);
    w->ShowPntAtr(PointOf(1, 1));
    Record();
    ASSERT_TRUE(w->ShowActiveLine(PointOf(1, 3), false));
    std::set<QString> ids;
    for (const TCanvasOp &o : ops)
        if (o.kind == TCanvasOp::TextOut && o.Font.Color == 255)
            ids.insert(o.Text);
    EXPECT_EQ(ids, (std::set<QString>{QString::number(d->p[1].pid), QString::number(d->p[3].pid)}));
}

TEST_F(ActiveLineTest, PickingAPartMarksThenHighlightsThenStartsAgainElsewhere)
{
    activepoint a;
    // The first click marks the point.
    w->FindDetPart(a, 51, 49, false);
    EXPECT_EQ(a.pnt, 2);
    EXPECT_TRUE(w->ExistArrow());
    EXPECT_EQ(w->aline.det, 0);
    // The second highlights the stretch to it.
    w->FindDetPart(a, -49, 49, false);
    EXPECT_EQ(w->aline.det, 1);
    EXPECT_EQ(w->aline.pnt, 3);
    EXPECT_EQ(w->activepnt.pnt, 2) << "the arrow stays on the first point";
    // An inner point seen from the contour has no stretch: the line goes and the point's information shows.
    w->FindDetPart(a, 1, 1, false);
    ASSERT_EQ(a.pnt, 7);
    EXPECT_EQ(w->aline.det, 0);
    EXPECT_EQ(w->activepnt.pnt, 7);
    EXPECT_EQ(form->status->Panels[2].Text, PointCodeText(*Fetch(1), 7));
    // Another piece: its point becomes the new first point.
    w->FindDetPart(a, 180, -20, false);
    EXPECT_EQ(w->activepnt.det, 2);
    EXPECT_EQ(w->aline.det, 0);

    // Section ends only: the middle of the right side gives its nearer corner.
    w->RemoveArrow();
    w->FindCPntDetPart(a, 50, 10);
    EXPECT_EQ(a.det, 1);
    EXPECT_EQ(a.pnt, 2);
    // With Ctrl only inner points are taken.
    w->FindDetPart(a, 50, 10, true);
    EXPECT_GT(a.pnt, a.npoint);
}

TEST_F(ActiveLineTest, ASegmentGivesTheRotationLineAndALineEndOnlyThePoint)
{
    activepoint a;
    ASSERT_TRUE(w->FindActiveLine(a, 50, 10));
    ASSERT_EQ(a.pnt, 1);
    w->SetDetRotationLine(a);
    EXPECT_EQ(w->activepnt.pnt, 1);
    EXPECT_EQ(w->lastapnt.pnt, 2);
    EXPECT_TRUE(w->RLineOnScr);
    EXPECT_EQ(w->lastapnt.det, 1);

    w->SetDetRotationLine(PointOf(1, 8));
    EXPECT_FALSE(w->RLineOnScr) << "the old line is taken off";
    EXPECT_EQ(w->activepnt.pnt, 8);
    EXPECT_EQ(w->lastapnt.pnt, 8);
}

TEST_F(ModWinTest, JoiningMovesTheArrowsGroupOntoAPointOrANearerGridNode)
{
    struct Case {
        bool grid;
        float x, y; // the second click
        bool joined;
        float dx, dy;     // how far pieces 1 and 3 moved
        int32_t arrowDet; // where the arrow went when nothing moved
    };
    // The first click is on corner (20, 20) of piece 1; piece 2 is a square of 40 at (100, 0).
    const Case cases[] = {
        {false, 81, 21, true, 60, 0, 0},   // onto corner (80, 20) of piece 2
        {true, 101, 48, true, 80, 30, 0},  // the grid node (100, 50) is nearer than any point
        {true, 119, 19, true, 100, 0, 0},  // the corner (120, 20) is nearer than the node (100, 0)
        {false, -19, -19, false, 0, 0, 1}, // a point of the piece to move takes only the arrow
        {false, 1, 81, false, 0, 0, 3},    // so does a point of its group
    };
    for (const Case &k : cases) {
        EmptyModel();
        AddRect(20, 20, 0, 0);
        AddRect(20, 20, 100, 0);
        AddRect(20, 20, 0, 100);
        t->p[1].GroupN = t->p[3].GroupN = 1;
        w->SetShowType(ShowDetPnt);
        w->Panorama();
        w->gridshow = k.grid;
        w->gridstx = w->gridsty = 50;
        w->RemoveArrow();
        EXPECT_FALSE(w->DOConnectDet(19, 19)) << "the first click marks";
        ASSERT_TRUE(w->ExistArrow());
        EXPECT_EQ(t->p[1].AP.pnt, w->activepnt.pnt);
        const int32_t first = w->activepnt.pnt;
        EXPECT_EQ(w->DOConnectDet(k.x, k.y), k.joined) << k.x << "," << k.y;
        for (int32_t n : {1, 3}) {
            EXPECT_NEAR(t->p[size_t(n)].ADXP, k.dx, 1e-3) << n << " at " << k.x << "," << k.y;
            EXPECT_NEAR(t->p[size_t(n)].ADYP, (n == 3 ? 100 : 0) + k.dy, 1e-3) << n;
        }
        EXPECT_NEAR(t->p[2].ADXP, 100, 1e-3) << "the target stays";
        if (k.joined) {
            EXPECT_EQ(t->p[1].AP.pnt, first) << "the arrow's point is the active point again";
            EXPECT_NEAR(t->p[1].AP.p.x, 20 + k.dx, 1e-3);
        } else {
            EXPECT_TRUE(w->ExistArrow());
            EXPECT_EQ(w->activepnt.det, k.arrowDet);
            EXPECT_NE(w->activepnt.pnt, first);
        }
    }
    // Nothing under an empty desk.
    EmptyModel();
    w->Panorama();
    EXPECT_FALSE(w->DOConnectDet(0, 0));
}

namespace
{

// What a graded paint leaves in the open model for a piece: its last fetch's active point, grain line and extent.
std::vector<float> PieceState(const TMemMod &m, int32_t n)
{
    const detpos &q = m.p[size_t(n)];
    return {float(q.AP.det), float(q.AP.size), q.AP.p.x, q.AP.p.y, q.glp.x, q.glp.y, q.glp2.x, q.glp2.y,
            q.ADIX, q.ADAX, q.ADIY, q.ADAY, float(q.ShowT)};
}

bool SameShape(const TCanvasOp &a, const TCanvasOp &b)
{
    return a.kind == b.kind && a.Points == b.Points && a.Text == b.Text && a.Pen.Style == b.Pen.Style &&
           a.Pen.Width == b.Pen.Width && a.Brush.Style == b.Brush.Style;
}

bool SameOp(const TCanvasOp &a, const TCanvasOp &b)
{
    return SameShape(a, b) && a.Pen.Color == b.Pen.Color && a.Brush.Color == b.Brush.Color;
}

} // namespace

// The graded view's paint fetches ahead on a second thread; what it draws, in what order, and what the fetches
// leave in the model must be those of drawing each piece alone, and of fetching and drawing it by hand.
TEST_F(ModWinTest, TheGradedPaintDrawsAsFetchingEachPieceInTurnDoes)
{
    OpenTiny();
    // More pieces than the paint's batches, so that each batch serves again.
    for (float x : {-300.0f, -200.0f, 600.0f, 700.0f})
        AddRect(20, 20, x, 0);
    const int32_t pieces = buf->md.ndet;
    SizeRec &sz = buf->md.sz;
    // Piece 2 graded with its zeroing rule at a ruled point differs from the piece graded plainly.
    uint16_t ruled = 0;
    {
        const auto plain = Fetch(2, false, sz.maxsize);
        for (int32_t k = plain->npoint; k >= 1 && ruled == 0; --k)
            if (plain->p[k].r != 0)
                ruled = uint16_t(k);
        ASSERT_NE(ruled, 0);
        t->p[2].zeroingrul = ruled;
        t->usezeroingrule = true;
        const auto zeroed = Fetch(2, false, sz.maxsize);
        ASSERT_NE(Contour(*plain), Contour(*zeroed));
    }
    struct Case {
        const char *name;
        int32_t lastSize; // the last size in use; 0 for every size
        uint16_t zeroing; // piece 2's zeroing rule
        QRect clip;       // the part of the window painted; empty for all of it
    };
    const Case cases[] = {
        {"every size", 0, 0, {}},
        {"the base size last", sz.basesize, 0, {}},
        {"a zeroing rule", 0, ruled, {}},
        {"a zeroing rule, base size last", sz.basesize, ruled, {}},
        {"the left third of the window", 0, 0, {0, 0, form->box->width() / 3, form->box->height()}},
    };
    size_t everything = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (int32_t s = sz.minsize; s <= sz.maxsize; ++s)
            sz.grdp.usesize[s] = k.lastSize == 0 || s <= k.lastSize;
        t->p[2].zeroingrul = k.zeroing;
        w->SetShowType(DetGRD);
        w->Panorama();
        form->box->Render(); // nothing left to paint but what each case asks
        // The reference first: each shown piece fetched and drawn in turn, outside a paint.
        for (int32_t n = 1; n <= pieces; ++n)
            t->p[size_t(n)].AP = activepoint{};
        w->Canvas().SetClipRect(k.clip);
        std::vector<TCanvasOp> expected;
        w->Canvas().Recording = &expected;
        for (int32_t n = 1; n <= pieces; ++n)
            w->DrawDet(n);
        w->Canvas().SetClipRect(QRect());
        std::vector<std::vector<float>> state;
        for (int32_t n = 1; n <= pieces; ++n)
            state.push_back(PieceState(*t, n));
        ASSERT_GT(expected.size(), 10u);
        // The same by hand, through the model alone: the base size for the clip, then every size in use with
        // the zeroing rule asked for. Pen colours follow the size drawn, which only the window knows.
        {
            std::vector<TCanvasOp> byHand;
            w->Canvas().Recording = &byHand;
            auto d = NewDet();
            for (int32_t n = 1; n <= pieces; ++n) {
                ASSERT_TRUE(t->ADGetDet(*d, sz.basesize, n));
                w->ScreenDetPnts(*d);
                if (!TModWindow::DetMeetsClip(*d, k.clip))
                    continue;
                for (int32_t s = sz.minsize; s <= sz.maxsize; ++s) {
                    if (!sz.grdp.usesize[s])
                        continue;
                    t->usezeroingrule = true;
                    ASSERT_TRUE(t->ADGetDet(*d, s, n));
                    w->ScreenDetPnts(*d);
                    w->DrawInnerDet(*d, n);
                }
            }
            w->Canvas().Recording = nullptr;
            for (int32_t n = 1; n <= pieces; ++n)
                EXPECT_EQ(PieceState(*t, n), state[size_t(n - 1)]) << "piece " << n;
            ASSERT_EQ(byHand.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_TRUE(SameShape(byHand[i], expected[i])) << "operation " << i;
        }
        if (k.clip.isEmpty() && k.lastSize == 0) {
            everything = expected.size();
        } else if (!k.clip.isEmpty()) {
            ASSERT_LT(expected.size(), everything) << "some pieces lie outside the clip";
        }

        for (int32_t n = 1; n <= pieces; ++n)
            t->p[size_t(n)].AP = activepoint{};
        Record();
        form->box->Invalidate(k.clip);
        form->box->Render();
        w->Canvas().Recording = nullptr;
        // The paint's own background and grid come before the pieces.
        const auto first = std::find_if(ops.begin(), ops.end(), [&](const TCanvasOp &o) {
            return SameOp(o, expected.front());
        });
        ASSERT_GE(ops.end() - first, std::ptrdiff_t(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_TRUE(SameOp(first[std::ptrdiff_t(i)], expected[i])) << "operation " << i;
        for (int32_t n = 1; n <= pieces; ++n)
            EXPECT_EQ(PieceState(*t, n), state[size_t(n - 1)]) << "piece " << n;
    }
}
