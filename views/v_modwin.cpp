#include "v_modwin.h"
#include "v_modgrd.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_regini.h"

#include <cmath>
#include <memory>

namespace
{

constexpr int32_t Red = 255;
constexpr int32_t Green = 128 << 8;

// The hourglass while the extent is worked out, whatever way it ends.
class Busy
{
public:
    Busy() : saved_(ScreenCursor()) { SetScreenCursor(crHourGlass); }
    ~Busy() { SetScreenCursor(saved_); }

private:
    int16_t saved_;
};

bool ShownWithPlaceholders(showdettype s)
{
    return s == ShowDetMirror || s == ShowSelectDet || s == ShowOrder || s == ShowSelectComp ||
           s == ShowDetInner;
}

} // namespace

TModWindow::TModWindow(QScrollArea *sb, TPaintBox *pb, TPanelBar *st) : TDetWindow(sb, pb, st)
{
    tbsec = QStringLiteral("model");
    ownpos = std::make_unique<TMemMod>(nullptr);
    pos = ownpos.get();
    ReadModSetup(stp);
    SetGridStepX(static_cast<uint16_t>(ClampI(stp.GridstX, 0, 65535)));
    SetGridStepY(static_cast<uint16_t>(ClampI(stp.GridStY, 0, 65535)));
    SetGridOnScr(stp.ShowGrid);
    LoadColor();
    ClearActivePoint(activeline);
    ClearActivePoint(aline);
    ClearActivePoint(alpnt);
    Rline = std::make_unique<TMemImage>(pb);
    lastactive = -1;
    showruletype = RegIni ? RegIni->ReadInteger(ModelViewSection, QStringLiteral("showruletype"), 1) : 1;
}

TModWindow::~TModWindow() = default;

int32_t TModWindow::PieceCount() const
{
    return pos && pos->cm ? std::min<int32_t>(pos->cm->md.ndet, ModelPositionSlots) : 0;
}

bool TModWindow::PntHidden(const detpoint &pt) const
{
    return (IsCutPoint(pt) && !stp.drawcutpt) || (IsInvisiblePoint(pt) && !stp.drawinvispt) ||
           (TestBitW(pt.t, ptMark) && pt.at == atLineMark) || !stp.drawln[GetPointLineKind(pt)];
}

void TModWindow::AttachXY(ModXY *c)
{
    pos->cm = c;
    if (c)
        c->st = showtype;
}

void TModWindow::InitShow(QWidget *f, showdettype s)
{
    form = f;
    SetForm(f);
    showtype = s;
    if (pos->cm)
        pos->cm->st = s;
}

// ---- showing -------------------------------------------------------------------------------------------

void TModWindow::SetShowType(showdettype s)
{
    for (int32_t n = 1; n <= PieceCount(); ++n) {
        pos->ADBSetDetAtr(n, atrOnScreen);
        if (pos->ADTestDetAtr(n, atrHidden) ||
            (!ShownWithPlaceholders(s) && pos->ADTestDetAtr(n, atrPlaceholder)))
            pos->ADBClrDetAtr(n, atrOnScreen);
    }
    if (s != showtype) {
        if (pos->cm)
            pos->cm->st = s;
        showtype = s;
        Repaint();
    }
}

void TModWindow::FindSizeBounds(int32_t &mi, int32_t &ma) const
{
    const SizeRec &sz = Model().md.sz;
    mi = sz.maxsize;
    ma = sz.minsize;
    for (int32_t s = sz.minsize; s <= sz.maxsize && s <= 500; ++s)
        if (sz.grdp.usesize[s]) {
            mi = std::min(mi, s);
            ma = std::max(ma, s);
        }
}

int32_t TModWindow::WhatNextSize(int32_t s, int32_t k, const SizeRec &sz) const
{
    const int32_t lo = sz.minsize, hi = std::min<int32_t>(sz.maxsize, 500);
    if (hi < lo)
        return s;
    s = std::clamp(s, lo, hi);
    const int32_t steps = std::max<int32_t>(sz.nsizes, hi - lo + 1);
    for (int32_t step = 0; step < steps; ++step) {
        s += k;
        // Past either end the stepping wraps round to the other.
        if (s > hi)
            s = lo + (s - hi - 1) % (hi - lo + 1);
        if (s < lo)
            s = hi - (lo - s - 1) % (hi - lo + 1);
        if (sz.grdp.usesize[s])
            return s;
    }
    return s;
}

void TModWindow::CalcDetMinMax()
{
    const Busy busy;
    bool any = false;
    float xi = 0, yi = 0, xa = 0, ya = 0;
    auto add = [&](float a, float b, float c, float e) {
        if (!any) {
            xi = a, yi = b, xa = c, ya = e;
            any = true;
            return;
        }
        xi = std::min(xi, a), yi = std::min(yi, b), xa = std::max(xa, c), ya = std::max(ya, e);
    };
    auto d = std::make_unique<DetRec>();
    for (int32_t n = 1; n <= PieceCount(); ++n) {
        if (!pos->ADTestDetAtr(n, atrOnScreen))
            continue;
        if (showtype == DetGRD) {
            int32_t mi = 0, ma = 0;
            FindSizeBounds(mi, ma);
            for (int32_t s = mi; s <= ma; ++s) {
                if (!Model().md.sz.grdp.usesize[s])
                    continue;
                pos->usezeroingrule = true;
                if (!pos->ADGetDet(*d, s, n))
                    continue;
                // An alternative contour lies over the piece: only the points before it make the extent.
                int32_t first = 0, last = 0;
                if (FindAltContourLine(*d, first, last))
                    CalcDetBoundsN(*d, first - 1);
                else
                    CalcDetBounds(*d);
                add(d->p[d->nxi].x, d->p[d->nyi].y, d->p[d->nxa].x, d->p[d->nya].y);
            }
        } else {
            float a = 0, b = 0, c = 0, e = 0;
            pos->ADCalcDetMinMax(n, a, b, c, e);
            add(a, b, c, e);
        }
    }
    pxi = xi;
    pyi = yi;
    pxa = xa;
    pya = ya;
}

void TModWindow::LoadTMPModel(ModXY *c)
{
    AttachXY(c);
    if (!c)
        return;
    InitModelRec(c->md, false);
    OpenTempModelInMemMod(*pos, *c);
    Panorama();
}

void TModWindow::Panorama()
{
    MaxSizeWindow();
    SetShowType(showtype);
    CalcDetMinMax();
    CalcScale0(pxi, pyi, pxa, pya, static_cast<float>(stp.AddFrame));
    lastactive = -1;
    Repaint();
}

void TModWindow::DoPaint()
{
    SetGridStepX(static_cast<uint16_t>(ClampI(stp.GridstX, 0, 65535)));
    SetGridStepY(static_cast<uint16_t>(ClampI(stp.GridStY, 0, 65535)));
    // The desk under a dragged group's outlines first, so that none of them is painted over and kept.
    if (currentmode == mode::Moving || currentmode == mode::Rotating)
        IMG->FromImage();
    TArrowWindow::DoPaint();
    PaintGrid();
    // The graded view draws no kept outlines.
    if (showtype == DetGRD)
        DrawGradedPieces();
    else
        for (int32_t n = 1; n <= PieceCount(); ++n) {
            if (pos->ADTestDetAtr(n, atrHasBak))
                DrawNewBakDet(n);
            if (pos->ADTestDetAtr(n, atrOnScreen))
                DrawDet(n);
        }
    if (redrawarrow)
        ShowArrow();
    if (RLineOnScr)
        DrawRotationLine();
    PaintOverlays();
}

void TModWindow::DoReDraw(int32_t xi, int32_t yi, int32_t xa, int32_t ya)
{
    const QRect area(QPoint(std::min(xi, xa), std::min(yi, ya)), QPoint(std::max(xi, xa), std::max(yi, ya)));
    for (int32_t n = 1; n <= PieceCount(); ++n) {
        if (!pos->ADTestDetAtr(n, atrOnScreen) || pos->ADTestDetAtr(n, atrErased))
            continue;
        // The box the last fetch of the piece stored: working it out again would fetch every piece of the
        // model for a redraw of a small area. A piece never fetched has none yet.
        float a = 0, b = 0, c = 0, e = 0;
        pos->ADGetMinMaxXY(n, a, b, c, e);
        if (a == 0 && b == 0 && c == 0 && e == 0)
            pos->ADCalcDetMinMax(n, a, b, c, e);
        const QRect box(QPoint(GRX(a), GRY(e)), QPoint(GRX(c), GRY(b)));
        if (box.intersects(area))
            RedrawDet(n);
    }
}

void TModWindow::RedrawDet(int32_t i)
{
    if (i > 0)
        DrawDet(i);
}

void TModWindow::DrawDet(int32_t i)
{
    if (i < 1 || i > PieceCount() || !pos->ADTestDetAtr(i, atrOnScreen))
        return;
    if (showtype == DetGRD) {
        // The full paint's own fetching, for one piece: every size in use.
        if (!single_)
            single_ = std::make_unique<GradedBatch>();
        FetchGradedPiece(*single_, i, Canvas().ClipRect());
        DrawGradedBatch(*single_);
        return;
    }
    // One work record for every piece of a paint: a piece record is large to make and free each time.
    if (!work_)
        work_ = std::make_unique<DetRec>();
    DetRec &d = *work_;
    drawingSize_ = Model().md.dp.csize;
    if (!pos->ADGetDet(d, drawingSize_, i))
        return;
    if (pos->ADTestDetAtr(i, atrMirrorState))
        RemoveAuxPoints(d);
    DrawMemDet(d, i);
}

bool TModWindow::DetMeetsClip(const DetRec &d, const QRect &clip)
{
    const QRect box(QPoint(d.xgmi, d.ygmi), QPoint(d.xgma, d.ygma));
    return clip.isEmpty() || clip.intersects(box.normalized().adjusted(-1, -1, 1, 1));
}

bool TModWindow::DetVisible(const DetRec &d)
{
    return DetMeetsClip(d, Canvas().ClipRect());
}

bool TModWindow::GetDetINXY(DetRec &d, int32_t s, int32_t i)
{
    if (i < 1 || i > PieceCount() || !pos->ADGetDet(d, s, i))
        return false;
    if (pos->ADTestDetAtr(i, atrMirrorState))
        RemoveAuxPoints(d);
    ScreenDetPnts(d);
    return true;
}

// ---- groups and clones ---------------------------------------------------------------------------------

std::vector<int32_t> TModWindow::GroupOf(int32_t i) const
{
    int32_t gr = 0;
    if (!pos->IsGroupDet(i, gr) || gr == 0)
        return {i};
    std::vector<int32_t> members;
    for (int32_t n = 1; n <= PieceCount(); ++n)
        if (pos->p[n].GroupN == gr)
            members.push_back(n);
    return members;
}

std::vector<int32_t> TModWindow::ClonesOf(int32_t i) const
{
    std::vector<int32_t> clones;
    const auto &pieces = Model().md.d;
    const uint16_t id = pieces[i - 1].detid;
    for (int32_t n = 1; n <= PieceCount(); ++n)
        if (n != i && id != 0 && pieces[n - 1].prntid == id)
            clones.push_back(n);
    return clones;
}

void TModWindow::DrawGroup(int32_t i)
{
    for (int32_t n : GroupOf(i))
        DrawDet(n);
}

void TModWindow::DrawGroupNClone(int32_t i)
{
    const std::vector<int32_t> group = GroupOf(i);
    for (int32_t n : group) {
        DrawDet(n);
        for (int32_t c : ClonesOf(n))
            if (std::find(group.begin(), group.end(), c) == group.end())
                DrawDet(c);
    }
}

void TModWindow::Erase(const std::vector<int32_t> &pieces)
{
    QRect area;
    auto d = std::make_unique<DetRec>();
    for (int32_t n : pieces) {
        if (n < 1 || n > PieceCount())
            continue;
        pos->ADBSetDetAtr(n, atrErased);
        if (GetDetINXY(*d, Model().md.dp.csize, n))
            area = area.united(ImageRect(*d, n));
    }
    if (area.isEmpty())
        return;
    IMG->SrcRect = area;
    HideSRCRect();
    DoReDraw(area.left(), area.top(), area.right(), area.bottom());
}

void TModWindow::HideDet(int32_t i)
{
    if (RLineOnScr)
        HideDirectLine();
    Erase({i});
}

void TModWindow::HideGroup(int32_t i)
{
    if (i < 1)
        return;
    HideArrow();
    HideDirectLine();
    Erase(GroupOf(i));
}

void TModWindow::HideGroupNClone(int32_t i)
{
    if (i < 1)
        return;
    HideArrow();
    HideDirectLine();
    std::vector<int32_t> pieces = GroupOf(i);
    const size_t members = pieces.size();
    for (size_t k = 0; k < members; ++k)
        for (int32_t c : ClonesOf(pieces[k]))
            if (std::find(pieces.begin(), pieces.end(), c) == pieces.end())
                pieces.push_back(c);
    Erase(pieces);
}

// ---- graded view and status information -----------------------------------------------------------------

void TModWindow::SetPanel(int32_t k, const QString &text)
{
    if (!tb)
        return;
    if (static_cast<int32_t>(tb->Panels.size()) <= k)
        tb->Panels.resize(k + 1);
    tb->SetPanelText(k, text);
}

void TModWindow::DrawCurrentSize(int32_t s)
{
    const SizeRec &sz = Model().md.sz;
    SetPanel(0, (s == sz.basesize ? QStringLiteral("**") : QString()) + GetSizeName(sz, s));
}

void TModWindow::ChangeGRDSize(int32_t k)
{
    if (showtype != DetGRD)
        return;
    HideArrow();
    SizeRec &sz = Model().md.sz;
    sz.grdp.csize = static_cast<uint16_t>(WhatNextSize(sz.grdp.csize, k, sz));
    // The graded view draws the whole paint box again, so the new current size takes its colour.
    Repaint();
}

QString TModWindow::InfoLine(int32_t a)
{
    const ModelRec &md = Model().md;
    if (a >= 1 && a <= PieceCount())
        return QString::number(a) + QStringLiteral(" : ") + md.d[a - 1].detname;
    return md.name + QStringLiteral("   ") + GetSizeName(md.sz, md.dp.csize);
}

double StretchLength(const DetRec &d, int32_t n1, int32_t n2)
{
    const int32_t lo = std::max(1, std::min(n1, n2)), hi = std::min({std::max(n1, n2), LastDetPoint(d)});
    double length = 0;
    for (int32_t k = lo; k < hi; ++k)
        length += std::hypot(double(d.p[k + 1].x) - d.p[k].x, double(d.p[k + 1].y) - d.p[k].y);
    return length;
}

float TModWindow::CalcGradeDL(int32_t i, int32_t n1, int32_t n2)
{
    const SizeRec &sz = Model().md.sz;
    auto d = std::make_unique<DetRec>();
    int32_t used = 0;
    double sum = 0, previous = 0;
    for (int32_t s = sz.minsize; s <= std::min<int32_t>(sz.maxsize, 500); ++s) {
        if (!sz.grdp.usesize[s])
            continue;
        ++used;
        double length = 0;
        if (pos->ADGetDet(*d, s, i)) {
            length = StretchLength(*d, n1, n2);
        }
        if (previous != 0)
            sum += length - previous;
        previous = length;
    }
    return used < 2 ? 0.0f : static_cast<float>(sum / (used - 1));
}

void TModWindow::ShowActiveDetInfo(int32_t n)
{
    if (n == lastactive)
        return;
    int32_t group = 0;
    if (pos->IsGroupDet(lastactive, group) && group != 0)
        OutlineGroup(lastactive, false);
    const ModelRec &md = Model().md;
    const bool piece = n >= 1 && n <= PieceCount();
    SetPanel(0, InfoLine(n));
    if (piece && !arrowonscr) {
        const OneDetInf &inf = md.d[n - 1];
        SetPanel(1, inf.cmpname + ParenText(QString::number(n)));
    }
    if (piece && (showtype == ShowDetMirror || showtype == ShowSelectComp || showtype == ShowDetInner)) {
        const OneDetInf &inf = md.d[n - 1];
        SetPanel(2, QString::number(inf.ndet) + (TestBitW(inf.wrd0, 5) ? QStringLiteral("z") : QString()));
        auto d = std::make_unique<DetRec>();
        if (pos->ADGetDet(*d, md.dp.csize, n))
            SetPanel(3, FloatToShortText(d->raxx / 100.0f) + QStringLiteral("°") +
                            (d->mirrd ? QStringLiteral("'") : QString()));
    } else if (piece && !arrowonscr && (showtype == ShowDetPnt || showtype == ShowDetLine)) {
        auto d = std::make_unique<DetRec>();
        if (pos->ADGetDet(*d, md.dp.csize, n)) {
            int32_t notches = 0;
            for (int32_t k = 1; k <= d->npoint; ++k)
                notches += TestBitW(d->p[k].t, ptNotch) ? 1 : 0;
            SetPanel(1,
                     QString::number(d->npoint) + ParenText(QString::number(LastDetPoint(*d) - d->npoint)));
            SetPanel(2, QStringLiteral("n :") + QString::number(notches));
        }
    }
    if (!piece && !arrowonscr)
        for (int32_t k = 1; k <= 3; ++k)
            SetPanel(k, QString());
    lastactive = n;
    if (piece && pos->IsGroupDet(n, group) && group != 0)
        OutlineGroup(n, true);
    if (tb)
        tb->Refresh();
}

// ---- saved layout --------------------------------------------------------------------------------------

void TModWindow::GetBakDet(DetRec &d, int32_t i)
{
    ClearDet(d);
    if (!BakDets || i < 1 || i > ModelPositionSlots)
        return;
    std::swap(pos->p[i], BakDetsPos[i]);
    ModXY *own = pos->cm;
    pos->cm = BakDets.get();
    pos->ADGetBaseDet(d, i);
    pos->cm = own;
    std::swap(pos->p[i], BakDetsPos[i]);
}

bool TModWindow::DrawNewBakDet(int32_t i)
{
    const bool shows = showtype == ShowDetPnt || showtype == ShowDetLine || showtype == ShowDetid ||
                       showtype == ShowSew || showtype == ShowDetMeasure;
    if (!shows || !pos->ADTestDetAtr(i, atrHasBak))
        return false;
    auto d = std::make_unique<DetRec>();
    GetBakDet(*d, i);
    if (d->npoint == 0)
        return false;
    const int32_t all = LastDetPoint(*d);
    for (int32_t k = 1; k <= all; ++k)
        if (IsBezierPoint(d->p[k])) {
            auto sampled = std::make_unique<DetRec>();
            ExpandDetCurves(*d, *sampled, true);
            std::swap(d, sampled);
            break;
        }
    ScreenDetPnts(*d);
    if (!DetVisible(*d))
        return false;
    TCanvas &c = Canvas();
    const TCanvasPen pen = c.Pen;
    c.Pen.Color = Green;
    c.Pen.Style = TPenStyle::psDot;
    int32_t first = 1;
    const int32_t last = LastDetPoint(*d);
    for (int32_t k = 1; k <= last; ++k) {
        if (!TestBitW(d->p[k].t, ptLineEnd) && k != d->npoint && k < last)
            continue;
        c.Polyline(std::vector<QPoint>(d->v.begin() + first, d->v.begin() + k + 1));
        first = k + 1;
    }
    if (stp.DrawNotch)
        for (int32_t k = 1; k <= d->npoint; ++k)
            DrawNotch(*d, k, NotchLen());
    c.Pen = pen;
    return true;
}
