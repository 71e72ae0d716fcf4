// The model window's tool modes driven by synthetic mouse and key events: the transitions, moving and turning
// a piece, forming and dissolving groups, the selection filter and the mode texts of the status bar.
#include "modwin_fixture.h"

#include "d_msg.h"

using namespace Qt::Literals::StringLiterals;

namespace
{

class ModModeTest : public ModWinTest
{
protected:
    void SetUp() override
    {
        ModWinTest::SetUp();
        ThreeSquares();
        form->status->Panels.resize(5);
    }
    QPoint At(float x, float y) const { return {w->GRX(x), w->GRY(y)}; }
    void Down(TMouseButton b, QPoint q) { w->MouseDown(b, 0, q.x(), q.y()); }
    void Up(TMouseButton b, QPoint q) { w->MouseUp(b, 0, q.x(), q.y()); }
    void Move(QPoint q) { w->MouseMove(0, q.x(), q.y()); }
    // The pointer over piece n (its centre), as the owner's pointer moves leave it.
    QPoint Over(int32_t n)
    {
        const QPoint q = At(200.0f * float(n - 1), 0);
        w->ShowActiveDetInfo(n);
        return q;
    }
    int32_t Selected() const
    {
        int32_t s = 0;
        for (int32_t n = 1; n <= 3; ++n)
            s |= t->ADTestDetAtr(n, atrSelected) ? 1 << (n - 1) : 0;
        return s;
    }
    int32_t Hidden() const
    {
        int32_t s = 0;
        for (int32_t n = 1; n <= 3; ++n)
            s |= t->ADTestDetAtr(n, atrHidden) ? 1 << (n - 1) : 0;
        return s;
    }
    void SetBits(int32_t bit, int32_t mask)
    {
        for (int32_t n = 1; n <= 3; ++n)
            if (mask & (1 << (n - 1)))
                t->ADBSetDetAtr(n, bit);
            else
                t->ADBClrDetAtr(n, bit);
    }
};

} // namespace

TEST_F(ModModeTest, MouseEventsWalkTheModeTable)
{
    using B = TMouseButton;
    // Moving: the piece follows the pointer and a left up ends the move.
    QPoint q = Over(2);
    w->StartMoveDet(q.x(), q.y());
    EXPECT_EQ(w->currentmode, mode::Moving);
    EXPECT_FALSE(t->ADTestDetAtr(2, atrOnScreen)) << "left out of partial redraws while it moves";
    Move(q + QPoint(10, 0));
    EXPECT_EQ(w->currentmode, mode::Moving);
    EXPECT_NEAR(t->p[2].ADXP, 200 + 10 * w->Zoom->RevScale, 1e-3);
    Up(B::mbLeft, q + QPoint(10, 0));
    EXPECT_EQ(w->currentmode, mode::Outer);
    EXPECT_TRUE(t->ADTestDetAtr(2, atrOnScreen));
    EXPECT_TRUE(w->Modified());

    w->StartMoveDet(q.x(), q.y());
    Down(B::mbRight, q);
    EXPECT_EQ(w->currentmode, mode::Outer) << "a right click ends a move too";

    // Turning: entered by a left click over a piece, left by a left up or, turned back, by a right click.
    for (mode m : {mode::FindVRot, mode::FindHRot, mode::Rot2DetMan}) {
        w->SetMode(m);
        q = Over(2);
        Down(B::mbLeft, q);
        EXPECT_EQ(w->currentmode, mode::Rotating) << int(m);
        EXPECT_EQ(w->holdrot, m != mode::FindVRot);
        Up(B::mbLeft, q);
        EXPECT_EQ(w->currentmode, mode::Outer) << int(m);
    }
    w->SetMode(mode::FindVRot);
    q = Over(2);
    Down(B::mbLeft, q);
    t->p[2].ADAng = 0.3f;
    Down(B::mbRight, q);
    EXPECT_EQ(w->currentmode, mode::Outer);
    EXPECT_EQ(t->p[2].ADAng, 0.0f) << "turned back";

    // Right click leaves each of these modes.
    for (mode m : {mode::Measure, mode::MeasureLine, mode::SelectDet, mode::DestroyGroup,
                   mode::DestroyGRP1Det, mode::Grouping}) {
        w->SetMode(m);
        Down(B::mbRight, At(100, 100));
        EXPECT_EQ(w->currentmode, mode::Outer) << int(m);
        EXPECT_TRUE(w->Handled);
    }
    // Measuring ends with every panel emptied, then the mode's own panel 0.
    w->StartMeasure(0);
    for (int32_t k = 1; k <= 4; ++k)
        form->status->SetPanelText(k, u"figure"_s);
    Down(B::mbRight, At(100, 100));
    EXPECT_EQ(w->currentmode, mode::Outer);
    for (int32_t k = 1; k <= 3; ++k)
        EXPECT_TRUE(form->status->Panels[size_t(k)].Text.isEmpty()) << k;
    EXPECT_FALSE(w->stpmeasure);
    // In measuring a left click picks the first point and a move then shows the distance to the pointer.
    w->StartMeasure(0);
    q = Over(2);
    Down(B::mbLeft, q);
    EXPECT_TRUE(w->Handled);
    EXPECT_TRUE(w->ExistArrow()) << "the first point is marked";
    form->status->SetPanelText(1, QString());
    w->stpmeasure = false;
    Move(q + QPoint(20, 0));
    EXPECT_FALSE(form->status->Panels[1].Text.isEmpty()) << "the distance to the pointer";
    Down(B::mbRight, q);
    // Events no mode uses are left to the owner.
    Down(B::mbLeft, At(100, 100));
    EXPECT_FALSE(w->Handled);
    Down(B::mbRight, At(100, 100));
    EXPECT_FALSE(w->Handled);
}

TEST_F(ModModeTest, GroupsAreFormedByABandAndDissolved)
{
    using B = TMouseButton;
    struct Case {
        bool repcmd;
        float x1, x2;
        bool formed;
        mode after;
    };
    // Pieces 1 and 2 lie in x -20..20 and 180..220.
    const Case cases[] = {{false, -30, 230, true, mode::Outer},
                          {true, -30, 230, true, mode::Grouping},
                          {false, 60, 120, false, mode::Grouping}};
    for (const Case &k : cases) {
        for (int32_t n = 1; n <= 3; ++n)
            t->p[size_t(n)].GroupN = 0;
        w->StartCreateGroup(k.repcmd, 0);
        EXPECT_EQ(ScreenCursor(), 24);
        w->ShowActiveDetInfo(0);
        Down(B::mbLeft, At(k.x1, 30));
        Move(At(k.x2, -30));
        EXPECT_FALSE(w->band.isNull()) << "the band is drawn over the next paint";
        Up(B::mbLeft, At(k.x2, -30));
        EXPECT_TRUE(w->band.isNull());
        EXPECT_EQ(w->currentmode, k.after) << k.repcmd << " " << k.x1;
        EXPECT_EQ(t->p[1].GroupN != 0 && t->p[1].GroupN == t->p[2].GroupN, k.formed);
        EXPECT_EQ(t->p[3].GroupN, 0);
        EXPECT_EQ(w->Modified(), k.formed);
        w->NullMode();
    }

    // Taking one piece out keeps the mode; dissolving the whole group ends it.
    w->StartCreateGroup(false, 0);
    Down(B::mbLeft, At(-30, 30));
    Up(B::mbLeft, At(630, -30));
    ASSERT_NE(t->p[3].GroupN, 0);
    w->StartDestroyGroup(false, 0);
    Down(B::mbLeft, Over(3));
    EXPECT_EQ(w->currentmode, mode::DestroyGRP1Det);
    EXPECT_EQ(t->p[3].GroupN, 0);
    EXPECT_NE(t->p[1].GroupN, 0);
    EXPECT_EQ(w->lastactive, 0) << "the pointer information is reset";
    w->StartDestroyGroup(true, 0);
    Down(B::mbLeft, Over(1));
    EXPECT_EQ(w->currentmode, mode::Outer);
    EXPECT_EQ(t->p[1].GroupN, 0);
    EXPECT_EQ(t->p[2].GroupN, 0);
}

TEST_F(ModModeTest, TheSelectionFilterAppliesOrLifts)
{
    struct Case {
        int32_t selected, hidden;
        bool result;
        int32_t hiddenAfter;
    };
    const Case cases[] = {
        {0, 0, false, 0}, // nothing selected, no filter
        {7, 0, false, 0}, // all selected
        {1, 0, true, 6},  // applied: the unselected pieces are hidden
        {0, 6, true, 0},  // lifted when nothing is selected
        {1, 6, true, 0},  // lifted when the shown pieces are just the selected ones
        {3, 4, true, 0},  // two selected, the third hidden: lifted
        {1, 4, true, 6},  // one selected, one of the others hidden: applied
    };
    for (const Case &k : cases) {
        SetBits(atrSelected, k.selected);
        SetBits(atrHidden, k.hidden);
        w->saveshowtype = ShowDetInner;
        w->showtype = ShowSelectDet;
        EXPECT_EQ(w->DoSelectDet(), k.result) << k.selected << "/" << k.hidden;
        EXPECT_EQ(Hidden(), k.hiddenAfter) << k.selected << "/" << k.hidden;
        if (k.hiddenAfter != 0) {
            EXPECT_EQ(w->showtype, ShowDetInner) << "the show type from before the selection";
        }
    }
    // A piece kept hidden stays hidden when the filter is lifted.
    SetBits(atrSelected, 0);
    SetBits(atrHidden, 4);
    t->ADBSetDetAtr(3, atrKeptHidden);
    EXPECT_TRUE(w->DoSelectDet());
    EXPECT_EQ(Hidden(), 4);
}

TEST_F(ModModeTest, ComponentsSelectPieces)
{
    buf->md.d[0].cmpnum = 1;
    buf->md.d[1].cmpnum = 2;
    buf->md.d[2].cmpnum = 2;
    w->SelectComps(0);
    EXPECT_EQ(Selected(), 7);
    SetBits(atrHidden, 1);
    w->SelectComps(-1);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Hidden(), 0);
    w->SelectComps(2);
    EXPECT_EQ(Selected(), 6);
    w->SelectComp(1, true);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Hidden(), 6);
}

TEST_F(ModModeTest, ABandSelectsByTheOffsetPoint)
{
    using B = TMouseButton;
    w->StartSelectDet(0);
    EXPECT_EQ(w->currentmode, mode::SelectDet);
    w->ShowActiveDetInfo(0);
    // Piece 2 lies half outside the band, but its offset point (200, 0) is on the band's edge.
    Down(B::mbLeft, At(100, 50));
    EXPECT_EQ(w->currentmode, mode::Selecting);
    const QPoint end = At(200, -50);
    w->MouseUp(B::mbRight, 0, end.x(), end.y());
    EXPECT_EQ(w->currentmode, mode::Outer);
    // The band's corner lands on a pixel; the offset point is tested against the world rectangle.
    EXPECT_EQ(Selected() & 1, 0);
    w->SelectInRect(100, 50, 200, -50);
    EXPECT_EQ(Selected(), 2) << "bounds included";
    w->SelectInRect(100, 50, 199.9f, -50);
    EXPECT_EQ(Selected(), 0);

    // A click on a piece toggles it; on empty desk while pieces are selected the click goes to the owner.
    SetBits(atrHidden, 0);
    w->StartSelectDet(0);
    Down(B::mbLeft, Over(3));
    EXPECT_EQ(Selected(), 4);
    EXPECT_TRUE(w->Handled);
    w->ShowActiveDetInfo(0);
    Down(B::mbLeft, At(100, 100));
    EXPECT_FALSE(w->Handled);
    EXPECT_EQ(w->currentmode, mode::SelectDet);
}

TEST_F(ModModeTest, ATurnOverAQuarterIsRejected)
{
    // The centre is the corner (20, 20) of piece 1.
    activepoint a;
    ASSERT_TRUE(w->FindActivePnt(a, 20, 20));
    ASSERT_EQ(a.det, 1);
    t->ADSetActivePnt(a);
    w->ShowActiveDetInfo(1);
    const QPoint start = At(60, 20);
    w->StartRotateDet(start.x(), start.y(), false);
    ASSERT_EQ(w->currentmode, mode::Rotating);
    auto angle = [&] { return t->ADRotAngle(1); };
    const QString before = angle();
    // A jump across the centre: nothing turns, but the new place is the next reference.
    const QPoint across = At(-20, 21);
    w->MouseMove(0, across.x(), across.y());
    EXPECT_EQ(angle(), before);
    EXPECT_EQ(w->imgcx, across.x());
    // A small step turns.
    const QPoint step = At(-20, 40);
    w->MouseMove(0, step.x(), step.y());
    EXPECT_NE(angle(), before);
    EXPECT_EQ(form->status->Panels[3].Text, angle());
}

TEST_F(ModModeTest, KeysAndTheWheelDependOnTheMode)
{
    CursorPosHook = [this] { return form->box->mapToGlobal(form->box->rect().center()); };
    for (mode m : {mode::Moving, mode::Rotating, mode::Measure, mode::Outer}) {
        w->currentmode = m;
        int32_t key = 'A';
        w->KeyPress(key);
        w->KeyDown(Qt::Key_A, 0);
        const bool dragging = m == mode::Moving || m == mode::Rotating;
        EXPECT_EQ(key, dragging ? 0 : 'A') << int(m);
        EXPECT_EQ(w->Handled, dragging) << int(m);
        const float scale = w->Zoom->Scale;
        w->MouseWheel(120);
        EXPECT_EQ(w->Handled, m == mode::Outer) << int(m);
        EXPECT_EQ(w->Zoom->Scale != scale, m == mode::Outer) << "the wheel zooms only without a tool";
    }
    w->currentmode = mode::Outer;
    CursorPosHook = nullptr;
}

TEST_F(ModModeTest, AMovedPieceLandsOnTheGrid)
{
    w->gridshow = true;
    w->gridstx = w->gridsty = 10;
    activepoint a;
    ASSERT_TRUE(w->FindActivePnt(a, 220, 20));
    t->ADSetActivePnt(a);
    QPoint q = Over(2);
    w->StartMoveDet(q.x(), q.y());
    t->p[2].ADXP += 3.4f;
    t->p[2].ADYP -= 6.2f;
    w->StopGroup();
    // The corner, 20 from the offset, is on a node of the 10 grid again.
    EXPECT_NEAR(std::remainder(t->p[2].ADXP + 20, 10.0f), 0, 1e-3);
    EXPECT_NEAR(std::remainder(t->p[2].ADYP + 20, 10.0f), 0, 1e-3);
    EXPECT_EQ(t->p[2].zeroingrul, 0);
}

TEST_F(ModModeTest, TheStatusBarNamesTheMode)
{
    form->status->SetPanelText(4, u"owner's text"_s);
    struct Case {
        mode m;
        QString key;
    };
    const Case cases[] = {{mode::FindVRot, u"ctm90"_s},     {mode::FindHRot, u"ctm90"_s},
                          {mode::Rotating, u"ctm90"_s},     {mode::Measure, u"cfm013"_s},
                          {mode::MeasureLine, u"cfm015"_s}, {mode::SelectDet, u"ctm01"_s},
                          {mode::Grouping, QString()},      {mode::DestroyGroup, QString()}};
    for (const Case &k : cases) {
        w->SetMode(k.m);
        const QString expected = k.key.isEmpty() ? QString() : PatternMsg(k.key);
        EXPECT_EQ(expected.isEmpty(), k.key.isEmpty()) << k.key.toStdString();
        EXPECT_EQ(form->status->Panels[4].Text, expected) << int(k.m);
        w->NullMode();
        EXPECT_EQ(form->status->Panels[4].Text, u"owner's text"_s) << "the saved text comes back";
    }
}

TEST_F(ModModeTest, FormulaReferencesAreCutOutOneByOne)
{
    buf->md.d[1].detid = 17;
    struct Ref {
        int32_t det, p1, p2;
        bool contour;
    };
    struct Case {
        QString text;
        std::vector<Ref> refs;
    };
    const Case cases[] = {
        {u"~3_5@17~"_s, {{2, 3, 5, true}}},
        {u"|3.1_5.1|"_s, {{1, 3, 5, false}}},
        {u"|3_5.2|"_s, {{2, 3, 5, false}}},
        {u"|3.1_5.2|"_s, {{0, 3, 5, false}}}, // two pieces: no line of one piece
        {u"10 + ~1_2.3~ * 2 - |4.1_6.1| / 3"_s, {{3, 1, 2, true}, {1, 4, 6, false}}},
        {u"~1_2@99~"_s, {{0, 1, 2, true}}}, // a piece no longer in the model
        {u"~1_2.3"_s, {}},                  // unterminated
        {u"a | b"_s, {}},                   // a lone delimiter
        {u"~1_2.3~ |"_s, {{3, 1, 2, true}}},
        {QString(), {}},
    };
    for (const Case &k : cases) {
        const std::vector<infopartref> refs = InfoPartRefs(*t, k.text);
        ASSERT_EQ(refs.size(), k.refs.size()) << k.text.toStdString();
        for (size_t i = 0; i < refs.size(); ++i) {
            EXPECT_EQ(refs[i].det, k.refs[i].det) << k.text.toStdString();
            EXPECT_EQ(refs[i].p1, k.refs[i].p1) << k.text.toStdString();
            EXPECT_EQ(refs[i].p2, k.refs[i].p2) << k.text.toStdString();
            EXPECT_EQ(refs[i].contour, k.refs[i].contour) << k.text.toStdString();
        }
    }
}

TEST_F(ModModeTest, FormulaLinesAreDrawnOnShownPieces)
{
    const auto d = Fetch(2);
    const int32_t a = d->p[1].pid, b = d->p[3].pid;
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    const int32_t red = 0x0000ff;
    auto drawnInRed = [&](const QString &text) {
        Record();
        w->DrawInfoPart(text, red);
        std::vector<QPoint> pts;
        for (const TCanvasOp &o : ops)
            if (o.Pen.Color == red)
                pts.insert(pts.end(), o.Points.begin(), o.Points.end());
        return pts;
    };
    const QString ids = QString::number(a) + u'_' + QString::number(b);
    // Straight from corner 1 (220, -20) to corner 3 (180, 20).
    std::vector<QPoint> pts = drawnInRed(u'|' + ids + u".2|"_s);
    EXPECT_EQ(pts, (std::vector<QPoint>{At(220, -20), At(180, 20)}));
    // Along the contour through corner 2 (220, 20).
    pts = drawnInRed(u'~' + ids + u".2~"_s);
    EXPECT_NE(std::find(pts.begin(), pts.end(), At(220, 20)), pts.end());
    EXPECT_EQ(std::find(pts.begin(), pts.end(), At(180, -20)), pts.end()) << "corner 4 is off the stretch";
    // A point the piece lacks, or a piece off the desk, draws nothing.
    EXPECT_TRUE(drawnInRed(u"|"_s + QString::number(a) + u"_4000.2|"_s).empty());
    t->ADBClrDetAtr(2, atrOnScreen);
    EXPECT_TRUE(drawnInRed(u'|' + ids + u".2|"_s).empty());
    EXPECT_NE(w->Canvas().Pen.Color, red) << "the pen is put back";
}

TEST_F(ModModeTest, ASectionIsMeasuredAndHighlightedUntilTheModeEnds)
{
    const lenformat lf = ReadLengthFormat();
    const auto &panels = form->status->Panels;
    auto fuchsiaDashes = [&] {
        return std::count_if(ops.begin(), ops.end(), [](const TCanvasOp &o) {
            return o.Pen.Color == 0xff00ff && o.Pen.Style == TPenStyle::psDash;
        });
    };
    w->StartMeasureLine(0);
    Record();
    // The right side of piece 1 runs from corner (20, -20) to (20, 20) between two section ends.
    Down(TMouseButton::mbLeft, At(21, 5));
    EXPECT_TRUE(w->Handled);
    EXPECT_EQ(panels[1].Text, FormatLength(lf, 40));
    EXPECT_GT(fuchsiaDashes(), 0);
    EXPECT_EQ(w->activeline.det, 1);
    // Leaving the mode draws it back in its own pen and empties the panels.
    ops.clear();
    Down(TMouseButton::mbRight, At(21, 5));
    EXPECT_EQ(w->currentmode, mode::Outer);
    EXPECT_EQ(fuchsiaDashes(), 0);
    EXPECT_FALSE(ops.empty()) << "the section drawn back";
    EXPECT_EQ(w->activeline.det, 0);
    EXPECT_TRUE(panels[1].Text.isEmpty());

    // On an empty desk nothing is drawn and the length is 0.
    EmptyModel();
    w->Panorama();
    w->StartMeasureLine(0);
    Record();
    Down(TMouseButton::mbLeft, At(21, 5));
    EXPECT_EQ(fuchsiaDashes(), 0);
    EXPECT_EQ(panels[1].Text, FormatLength(lf, 0));
}

TEST_F(ModModeTest, RunInFactorsAreWrittenAtTheExtremesInTheirShowTypeOnly)
{
    EmptyModel();
    auto d = RectDet(20, 20);
    d->inf.kxd = 1.5f;
    d->inf.kyd = 2;
    d->inf.kxu = -0.5f;
    d->inf.kyu = 3.25f;
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    auto written = [this](showdettype s) {
        w->SetShowType(s);
        w->Panorama();
        Record();
        w->DrawDet(1);
        std::map<QString, const TCanvasOp *> texts;
        for (const TCanvasOp &o : ops)
            if (o.kind == TCanvasOp::TextOut && (o.Text.startsWith(u'x') || o.Text.startsWith(u'y')))
                texts[o.Text] = &o;
        return texts;
    };
    auto texts = written(ShowDetRunIn);
    const QString lower[] = {u"x"_s + FloatToShortText(1.5f), u"y"_s + FloatToShortText(2)};
    const QString upper[] = {u"x"_s + FloatToShortText(-0.5f), u"y"_s + FloatToShortText(3.25f)};
    for (const QString &k : lower) {
        ASSERT_TRUE(texts.count(k)) << k.toStdString();
        EXPECT_EQ(texts[k]->Points[0].x(), w->GRX(-20)) << "at the left extreme";
        EXPECT_EQ(texts[k]->Font.Color, 255) << "red";
    }
    for (const QString &k : upper) {
        ASSERT_TRUE(texts.count(k)) << k.toStdString();
        EXPECT_LT(texts[k]->Points[0].x(), w->GRX(20)) << "inside the right extreme";
        EXPECT_GT(texts[k]->Points[0].x(), w->GRX(0));
    }
    EXPECT_LT(texts[lower[0]]->Points[0].y(), texts[lower[1]]->Points[0].y()) << "y below x";
    EXPECT_TRUE(written(ShowDetPnt).empty());
}

TEST_F(ModModeTest, ATurningToolShowsThePieceUnderThePointerAndItsActivePoint)
{
    activepoint a;
    ASSERT_TRUE(w->FindActivePnt(a, 220, 20));
    t->ADSetActivePnt(a);
    t->p[2].ADXP += 10; // the stored point is stale; the arrow goes where the corner lies now
    const auto &panels = form->status->Panels;
    w->ShowActiveDetInfo(0);
    w->SetMode(mode::FindHRot);
    Move(At(215, 0));
    EXPECT_EQ(w->lastactive, 2);
    EXPECT_TRUE(w->ExistArrow());
    EXPECT_EQ(w->activepnt.p.x, 230);
    EXPECT_EQ(w->activepnt.p.y, 20);
    EXPECT_EQ(panels[3].Text, t->ADRotAngle(2));
    EXPECT_FALSE(panels[2].Text.isEmpty());
    // Off every piece the arrow goes.
    Move(At(100, 100));
    EXPECT_EQ(w->lastactive, 0);
    EXPECT_FALSE(w->ExistArrow());
}

TEST_F(ModModeTest, AFastPickLeavesTheSeamsAsTheyWere)
{
    for (bool sews : {false, true}) {
        buf->wsew = sews;
        EXPECT_EQ(w->FastFindActive(w->GRX(200), w->GRY(0)), 2);
        EXPECT_EQ(w->FastFindActive(w->GRX(100), w->GRY(0)), 0);
        EXPECT_EQ(buf->wsew, sews);
    }
}

TEST_F(ModModeTest, ADraggedGroupShowsItsOutlinesOverTheDeskAndLeavesNoTrail)
{
    TPaintBox *box = form->box;
    box->Render();
    auto backing = [&] { return box->Backing().copy(); };
    auto px = [&](QPoint q) { return box->Backing().pixel(q - box->BackingOrigin()); };
    auto fullPaint = [&] {
        w->Repaint();
        box->Render();
        return backing();
    };
    const QRgb background = px(At(100, 60));
    const QPoint edge = At(180, 0), up(0, -40), right(30, 0);
    ASSERT_TRUE(box->VisibleRect().contains(edge + up + right));
    ASSERT_NE(px(edge), background) << "piece 2's left side";

    QPoint q = Over(2);
    w->StartMoveDet(q.x(), q.y());
    EXPECT_NE(px(edge), background) << "its outline where it starts";
    Move(q + up);
    EXPECT_EQ(px(edge), background) << "nothing left behind";
    EXPECT_NE(px(edge + up), background) << "the outline follows the pointer";
    // A paint of a part of the outline keeps the picture as it is, and the next step leaves nothing behind.
    const QImage moving = backing();
    box->Invalidate(QRect(edge + up + QPoint(-5, -10), QSize(10, 20)));
    box->Render();
    EXPECT_EQ(backing(), moving);
    Move(q + up + right);
    EXPECT_EQ(px(edge + up), background);
    EXPECT_NE(px(edge + up + right), background);
    const QImage moved = backing();
    EXPECT_EQ(fullPaint(), moved);
    Up(TMouseButton::mbLeft, q + up + right);
    EXPECT_FALSE(w->IMG->ImageInMem);
    const QImage dropped = backing();
    EXPECT_NE(px(edge + up + right), background);
    EXPECT_EQ(fullPaint(), dropped) << "the desk as a full paint draws it";

    // A turn given up with the right button puts the piece back on the desk.
    w->SetMode(mode::FindVRot);
    q = Over(2);
    Down(TMouseButton::mbLeft, q);
    ASSERT_EQ(w->currentmode, mode::Rotating);
    Move(q + QPoint(5, 5));
    Down(TMouseButton::mbRight, q);
    EXPECT_TRUE(t->ADTestDetAtr(2, atrOnScreen));
    const QImage turnedBack = backing();
    EXPECT_EQ(fullPaint(), turnedBack);
}

TEST_F(ModModeTest, TheRubberBandIsPaintedUntilTheButtonGoesUp)
{
    TPaintBox *box = form->box;
    auto px = [&](QPoint q) { return box->Backing().pixel(q - box->BackingOrigin()); };
    w->StartCreateGroup(false, 0);
    w->ShowActiveDetInfo(0);
    const QPoint a = At(60, 40), b = At(140, -40);
    Down(TMouseButton::mbLeft, a);
    Move(b);
    box->Render();
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_EQ(px(a), black);
    EXPECT_EQ(px(QPoint(a.x(), b.y())), black);
    EXPECT_EQ(px(b), black);
    Up(TMouseButton::mbLeft, b);
    box->Render();
    EXPECT_NE(px(a), black);
    EXPECT_NE(px(b), black);
}

TEST_F(ModModeTest, TheKeysShiftThePieceUnderThePointerOrElseTheArrowsPiece)
{
    std::vector<QPoint> moves;
    CursorPosHook = [] { return QPoint(500, 500); };
    SetCursorPosHook = [&](const QPoint &at) { moves.push_back(at); };
    struct Case {
        int32_t under, arrow;
        int32_t moved; // 0: nothing
    };
    const Case cases[] = {{2, 0, 2}, {2, 3, 2}, {0, 3, 3}, {0, 0, 0}};
    for (const Case &k : cases) {
        ThreeSquares();
        moves.clear();
        w->RemoveArrow();
        if (k.arrow > 0) {
            activepoint a;
            ASSERT_TRUE(w->FindActivePnt(a, 200.0f * float(k.arrow - 1) + 20, 20));
            w->ShowPntAtr(a);
        }
        w->ShowActiveDetInfo(k.under);
        int32_t key = 'x';
        w->ShiftDet(10, -5, key);
        EXPECT_EQ(key, k.moved ? 1 : 'x') << k.under << "/" << k.arrow;
        for (int32_t n = 1; n <= 3; ++n) {
            EXPECT_NEAR(t->p[size_t(n)].ADXP, 200.0f * float(n - 1) + (n == k.moved ? 10 : 0), 1e-3) << n;
            EXPECT_NEAR(t->p[size_t(n)].ADYP, n == k.moved ? -5 : 0, 1e-3) << n;
        }
        if (k.moved) {
            ASSERT_EQ(moves.size(), 1u);
            const float s = w->Zoom->Scale;
            EXPECT_EQ(moves[0], QPoint(500 + RoundSingle(10 * s), 500 + RoundSingle(5 * s)))
                << "the pointer follows";
            EXPECT_EQ(w->lastactive, k.under) << "the piece under the pointer is kept";
        } else {
            EXPECT_TRUE(moves.empty());
        }
    }
    CursorPosHook = nullptr;
    SetCursorPosHook = nullptr;
}
