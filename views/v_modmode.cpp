// The model window's tool modes: what a mouse action on the desk does, moving and turning pieces and groups,
// forming and dissolving groups, and the selection filter (pattern views).
#include "v_modwin.h"

#include "d_Common.h"
#include "d_msg.h"

#include "d_detlines.h"
#include "d_model.h"
#include "d_units.h"

#include <algorithm>
#include <cmath>

namespace
{

// In radians, as AngleAtPoint's result is used: the largest turn RotateDet accepts from a single
// mouse move.
constexpr float QuarterTurn = 1.5707963267948966f;

// The cursor numbers the tools load (the window cursors of the drawing windows).
constexpr int16_t crSelect = 3, crMeasure = 4, crMeasureLine = 5, crDestroyGroup = 14, crGrouping = 24;

// In these two modes the group is off the desk and follows the pointer as outlines, so painting,
// keys and Rotation0 treat them alike.
bool Dragging(mode m)
{
    return m == mode::Moving || m == mode::Rotating;
}

} // namespace

// Outer gives back the text SetMode saved in sbstr, so leaving a tool restores the panel. Modes
// without a case, such as Moving, give an empty string, which clears it.
QString TModWindow::ModeText(mode m) const
{
    switch (m) {
    case mode::Outer:
        return sbstr;
    case mode::FindVRot:
    case mode::FindHRot:
    case mode::Rotating:
        return PatternMsg(QStringLiteral("ctm90"));
    case mode::Measure:
        return PatternMsg(QStringLiteral("cfm013"));
    case mode::MeasureLine:
        return PatternMsg(QStringLiteral("cfm015"));
    case mode::SelectDet:
        return PatternMsg(QStringLiteral("ctm01"));
    default:
        return QString();
    }
}

void TModWindow::InfoMode(TPanelBar *s)
{
    // The mode text goes to panel index 4, so a bar with fewer than five panels is left alone.
    if (!s || s->Panels.size() <= 4)
        return;
    const QString text = ModeText(currentmode);
    if (s->Panels[4].Text != text)
        s->SetPanelText(4, text);
}

// Shared by SetMode and NullMode. It ends with the default cursor, so a tool has to load its own
// cursor after SetMode, not before.
void TModWindow::ClearModeMarks()
{
    HideDirectLine();
    HideArrow();
    // HideMeasureLine also empties panels 1 and 2, so it is called only while a measured line is
    // recorded.
    if (activeline.det > 0)
        HideMeasureLine();
    SetBand(QRect());
    SetScreenCursor(crDefault);
}

void TModWindow::SetMode(mode m)
{
    // Saved only when leaving Outer. On a change from one tool straight to another the panel holds
    // the first tool's hint, and saving that would lose the text to go back to.
    if (tb && tb->Panels.size() > 4 && currentmode == mode::Outer)
        sbstr = tb->Panels[4].Text;
    ClearModeMarks();
    currentmode = m;
    InfoMode(tb);
}

// Ends whatever tool is running. Marks, cursor and panel text are reset only if a tool was active,
// while the button and modify are reset on each call.
void TModWindow::NullMode()
{
    ShowBtn(0);
    // Because modify is cleared here, an action that ends through NullMode and has changed the
    // model must set modify after the call, as StopGroup does.
    modify = false;
    if (currentmode != mode::Outer) {
        ClearModeMarks();
        currentmode = mode::Outer;
        InfoMode(tb);
    }
    if (pos && pos->cm && tb)
        SetPanel(0, InfoLine(0));
}

void TModWindow::StartSelectDet(int32_t n)
{
    // Kept before SetShowType changes it, because DoSelectDet puts this show type back once the
    // filter is applied.
    saveshowtype = showtype;
    if (stp.fillselectmode)
        SetShowType(ShowSelectDet);
    else
        Repaint();
    // SetMode comes before the cursor, since it resets the cursor to the default.
    SetMode(mode::SelectDet);
    SetScreenCursor(crSelect);
    ShowBtn(n);
}

void TModWindow::StartMeasure(int32_t n)
{
    SetMode(mode::Measure);
    ShowBtn(n);
    SetScreenCursor(crMeasure);
    // Holds MoveMeasure back until a first point is picked; MarkActivePnt then clears the flag.
    stpmeasure = true;
}

void TModWindow::StopMeasure()
{
    // The panels are emptied before NullMode, which writes the saved text to panel 4 and the info
    // line to panel 0. The other way round both would be wiped.
    if (tb)
        for (int32_t k = 0; k < static_cast<int32_t>(tb->Panels.size()); ++k)
            tb->SetPanelText(k, QString());
    stpmeasure = false;
    NullMode();
}

void TModWindow::StartMeasureLine(int32_t n)
{
    SetMode(mode::MeasureLine);
    ShowBtn(n);
    SetScreenCursor(crMeasureLine);
}

void TModWindow::StartCreateGroup(bool mult, int32_t n)
{
    SetMode(mode::Grouping);
    if (ScreenCursor() != crGrouping)
        SaveCursor = ScreenCursor();
    SetScreenCursor(crGrouping);
    // With repcmd set, MouseUp stays in Grouping after a group is formed, so several can be made
    // in a row. Otherwise the first one ends the tool.
    repcmd = mult;
    ShowBtn(n);
}

void TModWindow::StartDestroyGroup(bool all, int32_t n)
{
    // The mode carries the choice to MouseDown, which passes it on to GroupDestroy. DestroyGroup
    // ends after one click, while DestroyGRP1Det goes on until a right click.
    SetMode(all ? mode::DestroyGroup : mode::DestroyGRP1Det);
    if (ScreenCursor() != crDestroyGroup)
        SaveCursor = ScreenCursor();
    SetScreenCursor(crDestroyGroup);
    ShowBtn(n);
}

// ---- moving and turning --------------------------------------------------------------------------------

void TModWindow::StartDrag(int32_t x, int32_t y)
{
    HideArrow();
    // The group leaves the desk before GroupImage saves the area under the outlines. In the other
    // order the saved desk would still hold the pieces, and each step of the drag would put them
    // back.
    HideGroup(lastactive);
    GroupImage(lastactive);
    // imgcx and imgcy hold the pointer position of the last step, and MoveGroup and RotateDet
    // measure the next step from them.
    imgcx = sx0 = x;
    imgcy = sy0 = y;
    // Without this bit the picking passes over the pieces while they are dragged. StopGroup and
    // Rotation0 must set it again, or the group would stay out of reach.
    for (int32_t n : GroupOf(lastactive))
        pos->ADBClrDetAtr(n, atrOnScreen);
}

// Saves the desk under the whole group in IMG, then draws the contours over it. The next step
// calls IMG->FromImage to take them off again, so each call pairs with one restore.
void TModWindow::GroupImage(int32_t i)
{
    if (i < 1 || !pos)
        return;
    const std::vector<int32_t> group = GroupOf(i);
    auto d = std::make_unique<DetRec>();
    QRect area;
    for (int32_t n : group)
        if (GetDetINXY(*d, Model().md.dp.csize, n))
            area = area.united(ImageRect(*d, n));
    // Only the part in view is saved. A group wholly out of view gets neither a saved image nor
    // outlines.
    area = area.intersected(p->VisibleRect());
    if (area.isEmpty())
        return;
    // The desk is saved before the first line is drawn, so that the restore brings back a desk
    // without outlines.
    IMG->ToImage(area.left(), area.top(), area.right(), area.bottom());
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    // A paint clipped to a part of the desk still shows the whole outlines: the saved desk under them was put
    // back unclipped.
    const QRect clip = c.ClipRect();
    c.SetClipRect(QRect());
    c.Pen.Style = TPenStyle::psSolid;
    // The record is shared by all pieces, so each one is fetched a second time for drawing. A
    // contour of fewer than two points gives no line and is passed over.
    for (int32_t n : group) {
        if (!GetDetINXY(*d, Model().md.dp.csize, n) || d->npoint < 2)
            continue;
        c.Pen.Color = clr->ContourColor(d->inf);
        // Points count from 1 and element 0 is left out: with npoint 5 the line takes v[1] to
        // v[5].
        c.Polyline(std::vector<QPoint>(d->v.begin() + 1, d->v.begin() + 1 + d->npoint));
    }
    c.SetClipRect(clip);
    c.Pen = pen;
    p->update();
}

// Puts back what lies on top of the pieces: the active line, the band and the outlines of a drag,
// each drawn from the window's own record of it.
void TModWindow::PaintOverlays()
{
    if (aline.det > 0) {
        auto d = std::make_unique<DetRec>();
        float l = 0;
        if (GetDetINXY(*d, aline.size > 0 ? aline.size : Model().md.dp.csize, aline.det))
            DrawActiveLine(*d, alpnt.pnt, aline.pnt, l);
    }
    if (!band.isNull()) {
        TCanvas &c = Canvas();
        const TCanvasPen pen = c.Pen;
        c.Pen = TCanvasPen();
        c.Pen.Color = clBlack;
        // Five points for four corners: the first is repeated to close the frame.
        c.Polyline(std::vector<QPoint>{band.topLeft(), band.topRight(), band.bottomRight(), band.bottomLeft(),
                                       band.topLeft()});
        c.Pen = pen;
    }
    // Last, because GroupImage saves the desk as it finds it, so the active line and the band are
    // already part of the saved image.
    if (Dragging(currentmode))
        GroupImage(lastactive);
}

void TModWindow::SetBand(const QRect &r)
{
    // Only where the old and the new band lie is the desk drawn again.
    if (!band.isNull())
        p->Invalidate(band.adjusted(-1, -1, 1, 1));
    // The old area is marked for redrawing before it is overwritten here. Passing a null rectangle
    // takes the band down, while one from a point to itself is one pixel wide in Qt's count and so
    // is a started band.
    band = r;
    if (!band.isNull())
        p->Invalidate(band.adjusted(-1, -1, 1, 1));
}

void TModWindow::StartMoveDet(int32_t x, int32_t y)
{
    if (lastactive <= 0 || !pos)
        return;
    activepoint a;
    // The point near the click becomes the active point if it belongs to the dragged piece;
    // otherwise the earlier one stays. StopGroup later fits this point to the grid.
    if (FindActivePnt(a, RealX(x), RealY(y)) && a.det == lastactive)
        pos->ADSetActivePnt(a);
    StartDrag(x, y);
    SetMode(mode::Moving);
}

void TModWindow::StartRotateDet(int32_t x, int32_t y, bool hr)
{
    if (lastactive <= 0 || !pos)
        return;
    // With holdrot set, RotateDet calls ADHoldRotatedGroup after each turn it applies.
    holdrot = hr;
    StartDrag(x, y);
    SetMode(mode::Rotating);
}

void TModWindow::StartRotateControl(int32_t x, int32_t y, bool hr)
{
    // StartRotateDet makes the same test but can't report it, and the lines after its call index
    // pos->p with lastactive, so the test is repeated here.
    if (lastactive <= 0 || !pos)
        return;
    StartRotateDet(x, y, hr);
    const activepoint &ap0 = pos->p[size_t(lastactive)].AP;
    // The active point's number and place at the start of the turn are kept in apnt, xpr and ypr.
    apnt = static_cast<float>(ap0.pnt);
    xpr = ap0.p.x;
    ypr = ap0.p.y;
}

// Changes positions only and draws nothing. The caller takes the group off the desk first and
// draws it again afterwards.
void TModWindow::ShiftGroup(int32_t i, float dx, float dy)
{
    for (int32_t n : GroupOf(i))
        ScrShift1Det(n, dx, dy);
}

void TModWindow::ScrShift1Det(int32_t i, float dx, float dy)
{
    // Positions count from 1. A number outside 1 to ModelPositionSlots is ignored without a
    // report.
    if (!pos || i < 1 || i > ModelPositionSlots)
        return;
    pos->p[size_t(i)].ADXP += dx;
    pos->p[size_t(i)].ADYP += dy;
}

// One step of a drag: restore the desk, shift the group by the pointer's way since the last step,
// then save and outline at the new place. The shift has to fall between restore and save, or the
// restore would use the wrong area.
void TModWindow::MoveGroup(int32_t x, int32_t y)
{
    if (lastactive <= 0)
        return;
    const float rs = Zoom->RevScale;
    IMG->FromImage();
    // Screen y grows downwards and model y upwards, so the y difference is reversed. With RevScale
    // 0.5, a move from (100, 100) to (110, 96) shifts the group by 5 in x and 2 in y.
    ShiftGroup(lastactive, static_cast<float>(x - imgcx) * rs, static_cast<float>(imgcy - y) * rs);
    GroupImage(lastactive);
    imgcx = x;
    imgcy = y;
}

// x and y are the shift asked for, not a place; dx and dy return it as corrected for the active
// point of lastactive. That piece must therefore be set before the call.
void TModWindow::FindPosInGrid(float x, float y, float &dx, float &dy)
{
    // The asked shift is the answer wherever no correction can be made: no piece, no active point,
    // a failed fetch or a point number past the record.
    dx = x;
    dy = y;
    if (lastactive <= 0 || !pos)
        return;
    const activepoint &a = pos->p[size_t(lastactive)].AP;
    if (a.pnt <= 0)
        return;
    auto d = std::make_unique<DetRec>();
    if (!GetDetINXY(*d, Model().md.dp.csize, lastactive) || a.pnt > static_cast<int32_t>(d->p.size()) - 1)
        return;
    GridCorrectDXDY(d->p[size_t(a.pnt)].x, d->p[size_t(a.pnt)].y, x, y, dx, dy);
}

// Puts the dragged group down where it is: the outlines go, the pieces can be picked again, the
// active point is fitted to the grid, and the group is drawn in full.
void TModWindow::StopGroup()
{
    IMG->FromImage();
    if (lastactive > 0 && pos) {
        for (int32_t n : GroupOf(lastactive)) {
            pos->ADBSetDetAtr(n, atrOnScreen);
            pos->p[size_t(n)].zeroingrul = 0;
        }
        HideGroup(lastactive);
        float dx = 0, dy = 0;
        // Asking for a shift of zero leaves just the grid correction of the active point, which
        // then moves the whole group.
        FindPosInGrid(0, 0, dx, dy);
        ShiftGroup(lastactive, dx, dy);
        DrawGroup(lastactive);
    }
    NullMode();
    IMG->Clear();
    // Set after NullMode, which clears it.
    modify = true;
}

void TModWindow::RotateDet(int32_t x, int32_t y, TPanelBar *s)
{
    if (lastactive <= 0 || !pos)
        return;
    const activepoint &c = pos->p[size_t(lastactive)].AP;
    // The angle at the active point between the last pointer position and the present one, so each
    // move adds its own small turn to those before.
    const float a = AngleAtPoint(RealX(imgcx), RealY(imgcy), c.p.x, c.p.y, RealX(x), RealY(y));
    IMG->FromImage();
    // A step beyond a quarter turn is dropped, for instance 2.0 radians. The pointer position is
    // still taken over below, so the lost step is not made up and the next one starts from the new
    // place.
    if (std::fabs(a) <= QuarterTurn) {
        pos->ADDoRotateGroup(lastactive, a, true, c.p.x, c.p.y);
        if (holdrot)
            pos->ADHoldRotatedGroup(lastactive);
    }
    GroupImage(lastactive);
    imgcx = x;
    imgcy = y;
    if (s && s->Panels.size() > 3)
        s->SetPanelText(3, pos->ADRotAngle(lastactive));
}

// Sets the active piece's angle to zero and undoes its mirroring while its active point stays
// where it lies. It works both during a turn and on a piece at rest.
void TModWindow::Rotation0()
{
    const int32_t i = lastactive;
    if (i <= 0 || !pos)
        return;
    // Turned back in the middle of a turn: the outlines go and the group is on the desk again.
    const bool dragged = Dragging(currentmode);
    if (dragged) {
        // The outlines come off first, then the saved image is dropped, and the pieces get back
        // the bit that StartDrag cleared.
        IMG->FromImage();
        IMG->Clear();
        for (int32_t n : GroupOf(i))
            pos->ADBSetDetAtr(n, atrOnScreen);
    }
    HideDet(i);
    detpos &ps = pos->p[size_t(i)];
    const int32_t cs = Model().md.dp.csize;
    auto d = std::make_unique<DetRec>();
    // Where the active point lies now, so that the piece turns back about it.
    const bool before = GetDetINXY(*d, cs, i);
    const int32_t k = ps.AP.pnt;
    // Index 0 is not a point. Without a valid active point the piece is still turned back, but no
    // place is held.
    const bool valid = before && k > 0 && k < static_cast<int32_t>(d->p.size());
    const float x0 = valid ? d->p[size_t(k)].x : 0, y0 = valid ? d->p[size_t(k)].y : 0;
    ps.ADAng = 0;
    ps.ADMAng = 0;
    // Mirroring back goes through ADMirrorActivePnt, which may change the point's number. That is
    // why the number is read again from ps.AP below.
    if (pos->ADTestDetAtr(i, atrMirrored)) {
        pos->ADBClrDetAtr(i, atrMirrored);
        pos->ADMirrorActivePnt(i);
    }
    // Fetched again with the angles at zero, to see where the active point has gone. If it lay at
    // (12, 7) and now lies at (10, 9), the position moves by 2 and -2 and the point is back at
    // (12, 7).
    if (valid && GetDetINXY(*d, cs, i)) {
        const int32_t k1 = ps.AP.pnt;
        if (k1 > 0 && k1 < static_cast<int32_t>(d->p.size())) {
            ps.ADXP += x0 - d->p[size_t(k1)].x;
            ps.ADYP += y0 - d->p[size_t(k1)].y;
        }
    }
    ps.zeroingrul = 0;
    // StartDrag took the whole group off the desk, so after a drag the whole group is drawn; at
    // rest only this piece was hidden.
    if (dragged)
        DrawGroup(i);
    else
        DrawDet(i);
    if (tb && tb->Panels.size() > 3)
        SetPanel(3, pos->ADRotAngle(i));
    NullMode();
}

void TModWindow::ShiftDet(float x, float y, int32_t &key)
{
    // Without an active piece, the piece carrying the arrow is shifted.
    int32_t i = lastactive;
    if (i <= 0)
        i = arrowonscr && activepnt.det > 0 ? activepnt.det : 0;
    if (i <= 0 || !pos)
        return;
    const int32_t keep = lastactive;
    // FindPosInGrid works on lastactive, so the chosen piece stands in for it until the shift is
    // done.
    lastactive = i;
    HideArrow();
    HideGroup(i);
    float dx = 0, dy = 0;
    FindPosInGrid(x, y, dx, dy);
    for (int32_t n : GroupOf(i)) {
        ScrShift1Det(n, dx, dy);
        pos->p[size_t(n)].zeroingrul = 0;
    }
    DrawGroup(i);
    // The pointer follows the piece it moved, as the arrow keys shift it.
    SetCursorPos(CursorPos() + QPoint(RoundSingle(dx * Zoom->Scale), RoundSingle(-dy * Zoom->Scale)));
    lastactive = keep;
    // Set only when the shift was carried out; the early returns leave key as it came.
    key = 1;
}

// ---- selection ----------------------------------------------------------------------------------------

bool TModWindow::DoSelectDet()
{
    // Works as a switch: it hides the pieces that are not selected, or shows the hidden ones
    // again. True means the filter was set or lifted. Nothing is drawn here.
    if (currentmode != mode::Outer)
        NullMode();
    const int32_t n = PieceCount();
    int32_t a = 0, b = 0;
    for (int32_t i = 1; i <= n; ++i) {
        a += pos->ADTestDetAtr(i, atrSelected) ? 1 : 0;
        b += pos->ADTestDetAtr(i, atrHidden) ? 1 : 0;
    }
    // The filter counts as in force when pieces are hidden and the selected ones are as many as
    // those not hidden: of 10 pieces, 6 hidden and 4 selected. It also lifts when nothing is
    // selected. Pieces marked atrKeptHidden stay hidden.
    if (b > 0 && (a <= 0 || n - b == a)) {
        for (int32_t i = 1; i <= n; ++i)
            if (!pos->ADTestDetAtr(i, atrKeptHidden))
                pos->ADBClrDetAtr(i, atrHidden);
        return true;
    }
    // With none or all selected there is nothing to filter out.
    if (a <= 0 || a == n)
        return false;
    for (int32_t i = 1; i <= n; ++i)
        if (!pos->ADTestDetAtr(i, atrSelected))
            pos->ADBSetDetAtr(i, atrHidden);
    showtype = saveshowtype;
    return true;
}

// A negative c clears selection and hiding on all pieces, 0 selects all, and a positive c selects
// the pieces with that cmpnum. Selecting adds to what is already selected. The model's piece array
// counts from 0, so piece 1 is d[0].
void TModWindow::SelectComps(int32_t c)
{
    const int32_t n = PieceCount();
    for (int32_t i = 1; i <= n; ++i) {
        if (c < 0) {
            pos->ADBClrDetAtr(i, atrSelected);
            pos->ADBClrDetAtr(i, atrHidden);
        } else if (c == 0 || Model().md.d[size_t(i - 1)].cmpnum == c) {
            pos->ADBSetDetAtr(i, atrSelected);
        }
    }
}

void TModWindow::SelectComp(int32_t c, bool select)
{
    // Clearing first means that only component c ends up selected. As nothing is hidden any more
    // either, DoSelectDet can only set the filter, not lift one.
    SelectComps(-1);
    SelectComps(c);
    if (select)
        DoSelectDet();
}

// Replaces the selection by the pieces whose position lies in the rectangle, edges included, then
// applies the filter. The position decides, not the outline, so a piece can reach into the
// rectangle and still stay out.
void TModWindow::SelectInRect(float x1, float y1, float x2, float y2)
{
    const float xi = std::min(x1, x2), xa = std::max(x1, x2);
    const float yi = std::min(y1, y2), ya = std::max(y1, y2);
    for (int32_t i = 1; i <= PieceCount(); ++i) {
        const detpos &ps = pos->p[size_t(i)];
        pos->ADBClrDetAtr(i, atrSelected);
        if (ps.ADXP >= xi && ps.ADXP <= xa && ps.ADYP >= yi && ps.ADYP <= ya)
            pos->ADBSetDetAtr(i, atrSelected);
    }
    DoSelectDet();
    Panorama();
    // After DoSelectDet, because that may go through NullMode, which clears modify.
    modify = true;
}

// ---- input ----------------------------------------------------------------------------------------------

void TModWindow::MouseDown(TMouseButton Button, TShiftState Shift, int32_t x, int32_t y)
{
    // The scroll window sees the event first, and what it has handled reaches no tool. From there
    // Handled is set to true, and the cases that have no use for the click set it back.
    TScrollWindow::MouseDown(Button, Shift, x, y);
    if (Handled)
        return;
    Handled = true;
    if (Button == TMouseButton::mbLeft) {
        switch (currentmode) {
        case mode::FindVRot:
            StartRotateDet(x, y, false);
            break;
        case mode::FindHRot:
            StartRotateDet(x, y, true);
            break;
        case mode::Rot2DetMan:
            StartRotateControl(x, y, true);
            break;
        case mode::DestroyGroup:
        case mode::DestroyGRP1Det: {
            // Taken before ShowActiveDetInfo(0), so that the group is dissolved by the piece that
            // was active at the click, whatever that call does to lastactive.
            const int32_t i = lastactive;
            ShowActiveDetInfo(0);
            if (pos && i > 0)
                pos->GroupDestroy(i, currentmode == mode::DestroyGroup);
            if (currentmode == mode::DestroyGroup)
                NullMode();
            modify = true;
            break;
        }
        case mode::SelectDet:
            if (lastactive > 0 && pos) {
                // A click on one piece flips the selection of each piece in its group.
                for (int32_t n : GroupOf(lastactive))
                    pos->ADChangeDetAtr(n, atrSelected);
                DrawGroup(lastactive);
                modify = true;
            } else if (pos && pos->ADNdet(atrSelected) > 0) {
                Handled = false;
            } else {
                // Set directly, since SetMode would drop the tool's cursor and its text in the
                // panel.
                currentmode = mode::Selecting;
                // A band of one point marks the start of the drag. MouseMove and MouseUp take the
                // fixed corner from Zoom->x0 and Zoom->y0.
                SetBand(QRect(QPoint(x, y), QPoint(x, y)));
                Zoom->ZoomPos0(x, y);
            }
            break;
        case mode::Measure:
            DoMeasure(RealX(x), RealY(y), (Shift & (ssShift | ssCtrl)) != 0);
            break;
        case mode::MeasureLine:
            CalcLineLen(x, y);
            break;
        case mode::Grouping:
            SetBand(QRect(QPoint(x, y), QPoint(x, y)));
            Zoom->ZoomPos0(x, y);
            break;
        default:
            Handled = false;
        }
        return;
    }
    if (Button != TMouseButton::mbRight) {
        Handled = false;
        return;
    }
    // The right button ends a tool. A moved group is put down where it is, while a turned piece
    // goes back to angle zero.
    switch (currentmode) {
    case mode::Moving:
        StopGroup();
        break;
    case mode::Rotating:
        Rotation0();
        break;
    case mode::Measure:
        StopMeasure();
        break;
    case mode::Grouping:
    case mode::DestroyGroup:
    case mode::DestroyGRP1Det:
    case mode::MeasureLine:
    case mode::SelectDet:
        NullMode();
        break;
    default:
        Handled = false;
    }
}

void TModWindow::MouseMove(TShiftState Shift, int32_t x, int32_t y)
{
    TScrollWindow::MouseMove(Shift, x, y);
    if (Handled)
        return;
    Handled = true;
    activepoint a;
    switch (currentmode) {
    case mode::Moving:
        MoveGroup(x, y);
        break;
    case mode::Rotating:
        RotateDet(x, y, tb);
        break;
    case mode::Grouping:
    case mode::Selecting:
        // In Grouping the mouse also moves before the button is pressed, and with no band started
        // there is nothing to stretch.
        if (!band.isNull())
            SetBand(QRect(QPoint(Zoom->x0, Zoom->y0), QPoint(x, y)).normalized());
        break;
    case mode::Measure:
        MoveMeasure(RealX(x), RealY(y));
        break;
    case mode::FindVRot:
    case mode::FindHRot:
        FindActiveDetAPnt(x, y);
        break;
    case mode::DestroyGroup:
    case mode::DestroyGRP1Det:
    case mode::SelectDet:
        // The point record is only scratch space here; the piece number is what counts.
        ShowActiveDetInfo(FindActive(a, x, y));
        break;
    default:
        Handled = false;
    }
}

void TModWindow::MouseUp(TMouseButton Button, TShiftState Shift, int32_t x, int32_t y)
{
    TScrollWindow::MouseUp(Button, Shift, x, y);
    if (Handled)
        return;
    Handled = true;
    switch (currentmode) {
    // Releasing any button ends the drag.
    case mode::Moving:
    case mode::Rotating:
        StopGroup();
        break;
    case mode::Measure:
        break;
    case mode::Grouping: {
        SetBand(QRect());
        if (Button != TMouseButton::mbLeft || !pos)
            break;
        // GroupFormed works on a copy, so lastactive changes only if a group was really formed.
        int32_t iact = lastactive;
        if (pos->GroupFormed(RealX(Zoom->x0), RealY(Zoom->y0), RealX(x), RealY(y), iact)) {
            lastactive = iact;
            if (!repcmd)
                NullMode();
            modify = true;
        }
        break;
    }
    case mode::Selecting:
        // The band goes before the filter is applied; SelectInRect then leaves the mode by way of
        // DoSelectDet.
        SetBand(QRect());
        SelectInRect(RealX(Zoom->x0), RealY(Zoom->y0), RealX(x), RealY(y));
        break;
    default:
        Handled = false;
    }
}

void TModWindow::KeyPress(int32_t &key)
{
    // Typed keys are swallowed while a group hangs on the pointer.
    if (Dragging(currentmode))
        key = 0;
}

void TModWindow::KeyDown(int32_t key, TShiftState Shift)
{
    TScrollWindow::KeyDown(key, Shift);
    // During a drag a key the scroll window did not use still counts as handled.
    if (!Handled)
        Handled = Dragging(currentmode);
}

void TModWindow::MouseWheel(int32_t delta)
{
    Handled = false;
    // In a tool mode the wheel does nothing and is reported as not handled.
    if (currentmode == mode::Outer)
        TScrollWindow::MouseWheel(delta);
}

// ---- measured lines of a formula ----------------------------------------------------------------------

std::vector<infopartref> InfoPartRefs(const TMemMod &m, QString s)
{
    std::vector<infopartref> refs;
    // s was passed by value, so the changes made here and the cutting below do not touch the
    // caller's text.
    m.CheckDetIds(s);
    // Position of the nearest '~' or '|' at or after from, or -1 if neither follows. In "ab|c~" it
    // gives 2 from 0 and 4 from 3.
    auto delimiter = [&s](qsizetype from) {
        const qsizetype a = s.indexOf(u'~', from), b = s.indexOf(u'|', from);
        return a < 0 ? b : (b < 0 ? a : std::min(a, b));
    };
    // Each pass cuts one reference out of the text, so the scan ends on any text.
    for (;;) {
        const qsizetype i0 = delimiter(0);
        const qsizetype ie = i0 < 0 ? -1 : delimiter(i0 + 1);
        if (ie < 0)
            break;
        infopartref r;
        // The closing delimiter decides the kind of line: '~' runs along the contour, '|' is
        // straight.
        r.contour = s[ie] == u'~';
        QString p1, d1, p2, d2;
        m.GetID(s, i0, ie, p1, d1, p2, d2);
        // A straight line between points of two pieces is not a line of one piece.
        if (d1.isEmpty() || d1 == d2 || r.contour)
            r.det = d2.trimmed().toInt();
        // toInt gives 0 for text that is not a number.
        r.p1 = p1.trimmed().toInt();
        r.p2 = p2.trimmed().toInt();
        refs.push_back(r);
    }
    return refs;
}

void TModWindow::DrawInfoPart(const QString &s, int32_t c)
{
    if (!pos)
        return;
    auto d = std::make_unique<DetRec>();
    TCanvas &cv = Canvas();
    const TCanvasPen pen = cv.Pen;
    cv.Pen.Color = c;
    for (const infopartref &r : InfoPartRefs(*pos, s)) {
        if (r.det < 1 || !pos->ADTestDetAtr(r.det, atrOnScreen) ||
            !GetDetINXY(*d, Model().md.dp.csize, r.det))
            continue;
        // The reference holds point ids, while drawing needs indexes into this record. An index of
        // 0 means the id was not found, and the reference is passed over.
        const int32_t a = FindPointByPid(d->p, d->allpoint, r.p1);
        const int32_t b = FindPointByPid(d->p, d->allpoint, r.p2);
        if (a == 0 || b == 0)
            continue;
        if (r.contour) {
            float len = 0;
            DrawContourStretch(*d, a, len, b);
        } else {
            DrawPointLine(*d, a, b);
        }
    }
    cv.Pen = pen;
}

// ---- section measuring ----------------------------------------------------------------------------------

void TModWindow::DrawMeasureLine(activepoint &a, bool active, int32_t n1, int32_t n2)
{
    // The ends are stored in the record so that HideMeasureLine can draw the same stretch again
    // later.
    if (a.init) {
        a.n1 = n1;
        a.n2 = n2;
    }
    auto d = std::make_unique<DetRec>();
    if (n1 != n2 && a.det > 0 && GetDetINXY(*d, a.size, a.det)) {
        TCanvas &c = Canvas();
        const TCanvasPen pen = c.Pen;
        if (active) {
            c.Pen.Color = 0xff00ff; // fuchsia
            c.Pen.Style = TPenStyle::psDash;
        } else {
            // Drawing the stretch in the piece's own pen is how a measured line is taken off the
            // desk.
            SelectPen(*d, a.det, n1);
        }
        auto sec = std::make_unique<detsection>();
        // The range is copied from the lower to the higher index, whichever way the ends were
        // given.
        CopyRangeToSection(*d, std::min(n1, n2), std::max(n1, n2), *sec);
        DrawSection(*sec, stp.DrawSpline, false);
        c.Pen = pen;
    }
    if (showtype == DetGRD && active && a.det > 0)
        SetPanel(0, GetSizeName(Model().md.sz, a.size));
    activeline = a;
}

void TModWindow::HideMeasureLine()
{
    if (activeline.det > 0) {
        // A copy, because DrawMeasureLine writes its argument back to activeline. For the same
        // reason the record is cleared after the call, not before.
        activepoint a = activeline;
        DrawMeasureLine(a, false, a.n1, a.n2);
    }
    ClearActivePoint(activeline);
    SetPanel(1, QString());
    SetPanel(2, QString());
}

void TModWindow::CalcLineLen(int32_t x, int32_t y)
{
    HideMeasureLine();
    activepoint a;
    // Stays 0 if no line is found, and panel 1 then shows a zero length.
    double length = 0;
    auto d = std::make_unique<DetRec>();
    if (FindActiveLine(a, RealX(x), RealY(y)) && a.det > 0 && pos->ADGetDet(*d, a.size, a.det)) {
        int32_t n1 = 0, n2 = 0;
        if (FindSectionOfPoint(*d, n1, n2, a.line) > 0) {
            DrawMeasureLine(a, true, n1, n2);
            length = StretchLength(*d, n1, n2);
            if (showtype == DetGRD)
                SetPanel(2, QStringLiteral("DL = ") +
                                FormatLengthExtraDecimals(ReadLengthFormat(), 2, CalcGradeDL(a.det, n1, n2)));
        }
    }
    SetPanel(1, FormatLength(ReadLengthFormat(), static_cast<float>(length)));
}

void TModWindow::FindActiveDetAPnt(int32_t x, int32_t y)
{
    activepoint a;
    // Read before FindActive, which already calls ShowActiveDetInfo. As long as the pointer stays
    // on one piece, the arrow and panels are left as they are.
    const int32_t before = lastactive;
    const int32_t n = FindActive(a, x, y);
    ShowActiveDetInfo(n);
    if (n == before)
        return;
    HideArrow();
    if (n <= 0)
        return;
    SetPanel(3, pos->ADRotAngle(n));
    SetPanel(2, FormatLengthPair(ReadLengthFormat(), RealX(x), RealY(y)));
    // The position keeps the active point's index; where it lies now comes from the piece as placed.
    activepoint ap0 = pos->p[size_t(n)].AP;
    auto d = std::make_unique<DetRec>();
    if (ap0.pnt > 0 && pos->ADGetDet(*d, Model().md.dp.csize, n) && ap0.pnt <= LastDetPoint(*d)) {
        ap0.p = d->p[size_t(ap0.pnt)];
        ap0.init = true;
        DrawArrowPnt(ap0);
    }
}

int32_t TModWindow::FastFindActive(int32_t sx, int32_t sy)
{
    // The sews are taken away for the pick and built again only if there were any to clear.
    const bool sews = pos && pos->ClearAllSews();
    activepoint a;
    const int32_t n = FindActive(a, sx, sy);
    if (sews)
        pos->BuildAllSews();
    return n;
}
