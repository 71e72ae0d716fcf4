/*
 * Measures a model's pieces, draws them into a bitmap and answers the variable names a report asks
 * for. Asking GetDetPict for "DetI" is what does the work: CalcDetParam stores the figures in the
 * shared TDet, and FormPicture draws the piece with the size taken from them. The other
 * measurement names then read those stored figures, so "DetI" must come first for each piece.
 * StartBitMap has to run before that if a picture is wanted, since it creates the bitmap and fixes
 * its margins. The drawing helpers work in piece coordinates and leave the scaling to TFRBitmap.
 */
#include "rp_detinfo.h"

#include "d_Common.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_detparts.h"
#include "d_dettrans.h"
#include "d_memmod.h"
#include "d_msg.h"
#include "d_seam.h"
#include "d_secfile.h"
#include "d_units.h"
#include "rp_report.h"
#include "v_detcount.h"
#include "v_piecefig.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool Is(const QString &a, const char16_t *b)
{
    return a.compare(QStringView(b), Qt::CaseInsensitive) == 0;
}

// CalcSec must run first: the polyline is drawn from the section's v and vpoint, with v used from
// index 1. A section of fewer than two points draws nothing.
void DrawSection(TFRBitmap &b, detsection &s)
{
    if (s.npoint < 2)
        return;
    b.CalcSec(s);
    b.Canvas().Polyline(std::span<const QPoint>(&s.v[1], size_t(s.vpoint)));
}

void MidText(TFRBitmap &b, const QString &text, const detpoint &a, const detpoint &z)
{
    b.FormatTextStr(text, a.x, a.y, z.x, z.y, 0);
}

// Leaves the drawing position at the second point, which DrawInner uses to carry on with LineTO.
void Segment(TFRBitmap &b, float x0, float y0, float x1, float y1)
{
    b.MoveTO(x0, y0);
    b.LineTO(x1, y1);
}

// A copy of the piece's points first..last as a section, for the drawing routines that take one.
void RangeSection(const DetRec &d, int32_t first, int32_t last, detsection &s)
{
    ClearDetSection(s);
    CopyRangeToSection(d, first, last, s);
}

// Draws the sewing line dotted. It works on a copy, because SewLineToContour changes the contour
// that the later steps still need.
void DrawSeam(TFRBitmap &b, const DetRec &piece)
{
    auto d = std::make_unique<DetRec>(piece);
    // Cuts the inner points off the copy, so only the contour is turned into the sewing line.
    d->inrpoint = 0;
    d->allpoint = d->npoint;
    SewLineToContour(*d);
    auto s = std::make_unique<detsection>();
    const TPenStyle old = b.SetPS(TPenStyle::psDot);
    float last = 0;
    for (int32_t n = 1, k = CountMainSections(*d); n <= k; ++n) {
        int32_t first = 0, end = 0;
        if (!GetMainSection(*d, n, first, end))
            continue;
        RangeSection(*d, first, end, *s);
        DrawSection(b, *s);
        const float w = d->p[first].c;
        // A width is written only where it differs from the section before. Widths 0, 10, 10, 15
        // give the labels 10 and 15, as last starts at 0.
        if (b.prp.sewdigit && w != last)
            MidText(b, LengthToText(w), d->p[first], d->p[end]);
        last = w;
    }
    b.Canvas().Pen.Style = old;
}

// Each main section is drawn from a copy made by CopyContourSection, while its length label is
// measured on the piece's own points.
void DrawOutline(TFRBitmap &b, DetRec &d)
{
    auto s = std::make_unique<detsection>();
    for (int32_t n = 1, k = CountMainSections(d); n <= k; ++n) {
        int32_t first = 0, last = 0;
        if (!GetMainSection(d, n, first, last))
            continue;
        ClearDetSection(*s);
        CopyContourSection(d, first, last, true, *s);
        DrawSection(b, *s);
        if (b.prp.PieceLen)
            MidText(b, FormatPrintLength(DetContourLength(d.p, first, last)).trimmed(), d.p[first], d.p[last]);
    }
}

// Dashes the fold side, from point npoint - 1 to point 1. A double fold adds the side before it:
// with npoint 4 that is 2 to 3, after 3 to 1.
void DrawFold(TFRBitmap &b, const DetRec &d)
{
    if (!IsDetOnFold(d) || d.npoint < 3)
        return;
    const TPenStyle old = b.SetPS(TPenStyle::psDash);
    const detpoint &a = d.p[d.npoint - 1];
    Segment(b, a.x, a.y, d.p[1].x, d.p[1].y);
    if (IsDetOnDoubleFold(d) && d.npoint >= 4) {
        const detpoint &z = d.p[d.npoint - 2];
        Segment(b, z.x, z.y, a.x, a.y);
    }
    b.Canvas().Pen.Style = old;
}

void DrawArrow(TFRBitmap &b, const detpoint &from, const detpoint &to)
{
    Segment(b, from.x, from.y, to.x, to.y);
    // The angle points from the tip back to the start, and the two barbs turn 45 degrees off it.
    // Their length of 5 times the root of 2 takes them 5 back and 5 aside: an arrow from (0,0) to
    // (10,0) gets barbs ending at (5,5) and (5,-5).
    const float ang = std::atan2(from.y - to.y, from.x - to.x);
    const float len = 5 * std::sqrt(2.0f);
    for (const float turn : {0.7853982f, -0.7853982f})
        Segment(b, to.x, to.y, to.x + len * std::cos(ang + turn), to.y + len * std::sin(ang + turn));
}

// Goes through the lines after the first. A line whose ends meet within 0.001 is filled as a
// polygon; an open one is drawn only if it starts with a mark point whose at is -10, and then as
// an arrow.
void DrawFusing(TFRBitmap &b, DetRec &d, int32_t nd)
{
    TCanvas &c = b.Canvas();
    const TCanvasBrush oldBrush = c.Brush;
    for (int32_t n = 2, k = CountDetLines(d); n <= k; ++n) {
        int32_t first = 0, last = 0;
        if (!GetLineRange(d, n, first, last) || last <= first)
            continue;
        const detpoint &a = d.p[first];
        const detpoint &z = d.p[last];
        if (std::fabs(a.x - z.x) < 0.001f && std::fabs(a.y - z.y) < 0.001f) {
            int32_t f = 0;
            if (n <= 7 && nd >= 1 && nd <= 200)
                f = ViewerFusingTable[size_t(nd)][size_t(n - 1)];
            if (f > 0) {
                // The clamp keeps the value within the six brush types and within the index used
                // on the next line, which records that this type occurred.
                f = std::clamp(f, 1, 6);
                ViewerUsedFusings[size_t(f)] = true;
                c.Brush.Color = clBlack;
                c.Brush.Style = FillTypeToBrushStyle(f);
            } else {
                c.Brush.Color = clWhite;
                c.Brush.Style = TBrushStyle::bsSolid;
            }
            std::vector<QPoint> pts;
            for (int32_t i = first; i <= last; ++i)
                pts.emplace_back(b.BMX(d.p[i].x), b.BMY(d.p[i].y));
            c.Polygon(pts);
        } else if (IsMarkPoint(a) && a.at == -10) {
            DrawArrow(b, a, z);
        }
    }
    // The brush is put back so that its fill does not carry over into later drawing.
    c.Brush = oldBrush;
}

// Draws the margin contour dotted and labels its sections with the shaping value.
// BuildMarginContour changes the record, hence the copy.
void DrawShaping(TFRBitmap &b, const DetRec &piece)
{
    auto d = std::make_unique<DetRec>(piece);
    BuildMarginContour(*d, true);
    auto s = std::make_unique<detsection>();
    const TPenStyle old = b.SetPS(TPenStyle::psDot);
    // A negative start cannot match a value, since values are made positive, so the first non-zero
    // one is always written.
    float written = -1;
    int32_t repeats = 0;
    for (int32_t n = 1, k = CountMainSections(*d); n <= k; ++n) {
        int32_t first = 0, last = 0;
        if (!GetMainSection(*d, n, first, last))
            continue;
        RangeSection(*d, first, last, *s);
        DrawSection(b, *s);
        // A zero section is drawn without a label and does not interrupt a run of equal values on
        // either side of it.
        if (d->p[first].ax == 0)
            continue;
        // The sign is dropped and hundredths are removed: -250 becomes 2.5, which lround writes as
        // 3.
        const float v = std::fabs(float(d->p[first].ax)) / 100;
        // A run of equal values is written once; a long run is written again every seventh section.
        if (written >= 0 && std::fabs(v - written) < 0.01f && repeats < 6) {
            // In a run of eight equal sections the first is written, the second to seventh raise
            // repeats to 6, and the eighth is written again.
            ++repeats;
            continue;
        }
        MidText(b, QString::number(std::lround(v)), d->p[first], d->p[last]);
        written = v;
        repeats = 0;
    }
    b.Canvas().Pen.Style = old;
}

// Draws the inner lines apart from marks, which DrawMarks handles, and invisible ones. A line of a
// single point becomes a small square if it is a cut point and a cross otherwise.
void DrawInner(TFRBitmap &b, DetRec &d)
{
    auto s = std::make_unique<detsection>();
    for (int32_t n = 2, k = CountDetLines(d); n <= k; ++n) {
        int32_t first = 0, last = 0;
        if (!GetLineRange(d, n, first, last))
            continue;
        const detpoint &a = d.p[first];
        if (IsMarkPoint(a) || IsInvisiblePoint(a))
            continue;
        if (first == last) {
            if (IsCutPoint(a)) {
                // Draws one side of a 5 by 5 square; the three LineTO calls continue from its end
                // and close the square.
                Segment(b, a.x - 2.5f, a.y - 2.5f, a.x + 2.5f, a.y - 2.5f);
                b.LineTO(a.x + 2.5f, a.y + 2.5f);
                b.LineTO(a.x - 2.5f, a.y + 2.5f);
                b.LineTO(a.x - 2.5f, a.y - 2.5f);
            } else {
                Segment(b, a.x - 2.5f, a.y, a.x + 2.5f, a.y);
                Segment(b, a.x, a.y - 2.5f, a.x, a.y + 2.5f);
            }
            continue;
        }
        // SetPS returns the style it replaces. Passing the current style for lines that are not
        // dashed changes nothing, so the restore below fits both cases.
        const TPenStyle old = b.SetPS(IsDashedPoint(a) ? TPenStyle::psDash : b.Canvas().Pen.Style);
        ClearDetSection(*s);
        CopyContourSection(d, first, last, true, *s);
        DrawSection(b, *s);
        b.Canvas().Pen.Style = old;
        if (b.prp.PieceInrLen)
            MidText(b, FormatPrintLength(DetContourLength(d.p, first, last)).trimmed(), a, d.p[last]);
    }
}

void DrawMarks(TFRBitmap &b, DetRec &d)
{
    auto s = std::make_unique<detsection>();
    for (int32_t n = 2, k = CountDetLines(d); n <= k; ++n) {
        int32_t first = 0, last = 0;
        if (!GetLineRange(d, n, first, last) || !IsMarkPoint(d.p[first]))
            continue;
        RangeSection(d, first, last, *s);
        b.bmpPrintMark(b.prp.Print, d, *s);
    }
}

void DrawNotches(TFRBitmap &b, const DetRec &d)
{
    // With inner drawing switched on the search covers the inner points too; otherwise it stops at
    // the contour's point npoint - 1.
    const int32_t last = b.prp.Inr ? LastDetPoint(d) : d.npoint - 1;
    for (int32_t i = 1; i <= last; ++i) {
        if (!TestBitW(d.p[i].t, ptNotch))
            continue;
        detpoint e;
        if (!CalcNotchEnd(d, i, e, false, 10))
            continue;
        const float dx = e.x - d.p[i].x, dy = e.y - d.p[i].y;
        const float len = std::hypot(dx, dy);
        Segment(b, d.p[i].x, d.p[i].y, e.x, e.y);
        // A notch of no length has no direction, and the division below would be by zero.
        if (len <= 0)
            continue;
        // The bar is perpendicular to the notch, 5 to each side of its end. A notch from (0,0) to
        // (0,10) gets nx = -5 and ny = 0, so the bar runs from (5,10) to (-5,10).
        const float nx = -dy / len * 5, ny = dx / len * 5;
        Segment(b, e.x - nx, e.y - ny, e.x + nx, e.y + ny);
    }
}

// Writes the rule number at points that carry the ptControl bit, over the same range of points as
// DrawNotches.
void DrawRuleNumbers(TFRBitmap &b, const DetRec &d)
{
    const int32_t last = b.prp.Inr ? LastDetPoint(d) : d.npoint - 1;
    for (int32_t i = 1; i <= last; ++i)
        if (TestBitW(d.p[i].t, ptControl))
            b.TextStr(QString::number(d.p[i].r), d.p[i].x, d.p[i].y);
}

} // namespace

TDet::TDet() = default;
TDet::~TDet() = default;

// Creates the bitmap and its settings. The font must be set before the text is measured, because
// the margins come from that measurement.
void TDet::StartBitMap(const printsetup &d)
{
    bm = std::make_unique<TFRBitmap>();
    bm->prp = d;
    const TPRN &prn = GetPRN();
    bm->Canvas().Font.Name = prn.Fnt.Name;
    bm->Canvas().Font.Size = prn.Fnt.Size;
    const QSize ext = bm->TextExtent(QStringLiteral("XXXXX"));
    // Each side gets the width of five letters and the top and bottom one text height, which
    // leaves room for labels at the edge of the piece.
    bm->axl = bm->axr = ext.width();
    bm->ayu = bm->ayb = ext.height();
    mpx = bm->axl + bm->axr;
    mpy = bm->ayu + bm->ayb;
    preprint = false;
}

// The figures are always taken; the picture is made only on request and if StartBitMap has created
// a bitmap. TakeFigures must come first, as FormPicture is given the xc and yc it sets.
void TDet::CalcDetParam(TMemMod &m, int32_t sn, int32_t nd, bool formpict)
{
    // The figures every report on the model gives the piece, the same wherever it lies; the picture draws
    // the piece as it is placed.
    TakeFigures(MeasuredPiece(m, sn, nd, ReadFigureFormats()));
    if (!formpict || !bm)
        return;
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    m.ADGetDet(*d, sn, nd);
    FormPicture(*bm, *d, xc, yc, nd);
}

// Copies one measured piece and adds it to the running totals sq and pr. Nothing here resets the
// totals, so a second call for the same piece counts it again.
void TDet::TakeFigures(const TShownPiece &piece)
{
    td = piece.Mark;
    koeff = float(piece.Factor);
    s1 = piece.Area;
    xd = piece.Width;
    yd = piece.Height;
    nn = piece.Count;
    // Four pieces of area 100 with factor 0.5 give 200. The perimeter total below uses the count
    // but not the factor.
    sd = float(nn) * s1 * koeff;
    sq += sd;
    ld = piece.Perimeter;
    ldf = float(nn) * ld;
    pr += ldf;
    // The picture is sized for every point, an alternative contour's too.
    xc = piece.OuterWidth;
    yc = piece.OuterHeight;
    sc = piece.CoverArea;
    cvr = piece.Cover;
}

// The bitmap size comes from the width and height passed in, not from the extent of the piece, so
// both must be in the same units as its points.
void TDet::FormPicture(TFRBitmap &b, const DetRec &piece, float xcw, float ych, int32_t nd)
{
    b.scale0 = ReportPixPerMM * b.prp.Scale;
    // In preprint mode the bitmap gets no size, and the test below then returns before anything is
    // drawn.
    if (preprint) {
        b.SetSize(0, 0);
    } else {
        // A height of 100 at 2 pixels per unit with margins of 15 gives 200 + 30 + 1 = 231 pixels.
        const double h = std::round(double(ych) * b.scale0) + b.ayu + b.ayb + 1;
        const double w = std::round(double(xcw) * b.scale0) + b.axl + b.axr + 1;
        // A picture past what a report page could hold would not be allocated anyway.
        b.SetSize(w < 1e5 ? int32_t(w) : 0, h < 1e5 ? int32_t(h) : 0);
    }
    if (b.Width() == 0 || b.Height() == 0)
        return;
    TCanvas &c = b.Canvas();
    // A fresh pen and brush remove whatever an earlier picture left set, before the background is
    // painted.
    c.Pen = TCanvasPen();
    c.Brush = TCanvasBrush();
    // The rectangle reaches one pixel beyond the bitmap on every side, so its fill covers the
    // picture while its border falls outside.
    c.Rectangle(-1, -1, b.Width() + 1, b.Height() + 1);

    // Expanding the marks and moving the piece change the record, and the caller's piece must stay
    // as it is.
    auto d = std::make_unique<DetRec>(piece);
    ExpandDetMarks(*d);
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    DetExtent(*d, xmin, xmax, ymin, ymax);
    // Brings the lower corner of the extent to the origin. The extent is taken after the marks are
    // expanded, so it includes them.
    MoveDet(*d, -xmin, -ymin);

    const printsetup &o = b.prp;
    if (o.sew)
        DrawSeam(b, *d);
    DrawOutline(b, *d);
    DrawFold(b, *d);
    // The filled polygons are painted before the inner lines, marks, notches and numbers, which
    // therefore stay visible on top of them.
    if (o.TechFus)
        DrawFusing(b, *d, nd);
    if (o.TechShapig)
        DrawShaping(b, *d);
    if (o.Inr)
        DrawInner(b, *d);
    if (o.PieceMark)
        DrawMarks(b, *d);
    if (o.Notch)
        DrawNotches(b, *d);
    if (o.PieceRulNum)
        DrawRuleNumbers(b, *d);
}

// Puts a sample of fusing type i, 100 by 20 pixels, into the report's "Picture2"; a form without
// that object is left unchanged.
void TDet::PrintFusingList(TReport &form, int32_t i)
{
    TReportObject *pic = form.FindObject(QStringLiteral("Picture2"));
    if (!pic)
        return;
    QImage img(100, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCanvas c(&img);
    c.Pen.Style = TPenStyle::psClear;
    c.Brush.Color = clBlack;
    c.Brush.Style = FillTypeToBrushStyle(i);
    // Without a visible pen there is no border, and running one pixel past the image lets the
    // pattern reach the right and bottom edges.
    c.Rectangle(0, 0, 101, 21);
    // The canvas paints into img, so painting is finished before the image is handed on.
    c.Finish();
    pic->Picture = img;
}

bool TfrDetInfo::DetExtForm(TReport &sender, int32_t i)
{
    return LoadExtForm(sender, QStringLiteral("mod_%1.fr3").arg(i));
}

bool TfrDetInfo::ModExtForm(TReport &sender, const QString &name)
{
    return LoadExtForm(sender, name);
}

// Does nothing when no form is loaded or the form has no "Picture1", so a report layout may leave
// the picture out.
void TfrDetInfo::AttachPicture(const TFRBitmap &b)
{
    if (!CurrentForm)
        return;
    if (TReportObject *pic = CurrentForm->FindObject(QStringLiteral("Picture1")))
        pic->Picture = b.Image();
}

// Names known to GetCmnInfo take precedence over the model names below. False means the name is
// unknown here and value was not set; for the model names m.cm must be set.
bool TfrDetInfo::GetDetStdInfo(TMemMod &m, int32_t sz, const QString &varName, QVariant &value) const
{
    QString text;
    if (GetCmnInfo(varName, text)) {
        value = text;
        return true;
    }
    const ModelRec &md = m.cm->md;
    if (Is(varName, u"SizeName")) {
        // A model without sizes gives an empty text rather than a heading with no size in it.
        value = md.sz.nsizes > 0 ? ReportHeaderText(2).replace(QStringLiteral("%s"), GetSizeName(md.sz, sz))
                                 : QString();
    } else if (Is(varName, u"ModelCode")) {
        value = md.dp.cm.name;
    } else if (Is(varName, u"STDModel")) {
        value = ReportHeaderText(1).replace(QStringLiteral("%s"), md.dp.cm.name);
    } else if (Is(varName, u"ModelName")) {
        value = md.name;
    } else if (Is(varName, u"ModelName1")) {
        value = md.name1;
    } else if (Is(varName, u"ModelName2")) {
        value = md.name2;
    } else if (Is(varName, u"ModelName3")) {
        value = md.name3;
    } else {
        return false;
    }
    return true;
}

// With ShownOfSize set, the text comes from the figures of the current size for piece nd. Without
// it, nd is ignored and the area of the piece last measured is used, so "DetI" must have been
// asked for that piece.
QString TfrDetInfo::PieceAreaText(TMemMod &m, int32_t nd) const
{
    if (!ShownOfSize || !m.cm)
        return FormatArea(pict->s1);
    return ShownOfSize(m.cm->md.dp.csize).AreaText(nd);
}

QString TfrDetInfo::CoverAreaText(TMemMod &m, int32_t nd) const
{
    if (!ShownOfSize || !m.cm)
        return FormatArea(pict->sc);
    return ShownOfSize(m.cm->md.dp.csize).CoverAreaText(nd);
}

// Fills value for one variable name and returns false if the name is unknown. Only "DetI" measures
// and draws; when it finds no real piece it gives 0 and leaves the earlier figures in place.
bool TfrDetInfo::GetDetPict(TMemMod &m, int32_t nd, const QString &varName, QVariant &value)
{
    const TDet &p = *pict;
    // Checked before the model is touched: the piece number counts from 1, while md.d is indexed
    // from 0.
    const bool valid = m.cm && nd >= 1 && nd <= ModelPieceSlots;
    if (Is(varName, u"DetI")) {
        // A placeholder counts as a piece not shown: its square is not the piece.
        if (valid && m.ADRealDet(nd)) {
            pict->CalcDetParam(m, m.cm->md.dp.csize, nd, true);
            if (pict->bm)
                AttachPicture(*pict->bm);
            value = nd;
        } else {
            value = 0;
        }
    } else if (Is(varName, u"DetName")) {
        value = valid ? m.cm->md.d[size_t(nd - 1)].detname : QString();
    } else if (Is(varName, u"DetComp")) {
        value = valid ? m.cm->md.d[size_t(nd - 1)].cmpname : QString();
    } else if (Is(varName, u"ShowCoverMetrics")) {
        value = p.cvr ? QStringLiteral(" x ") : QString();
    } else if (Is(varName, u"DetS")) {
        value = PieceAreaText(m, nd) + AreaUnitCaption();
    } else if (Is(varName, u"DetT")) {
        value = QString::number(p.nn) + p.td;
    } else if (Is(varName, u"DetX")) {
        value = FormatPrintLengthWithUnit(p.xd);
    } else if (Is(varName, u"DetY")) {
        value = FormatPrintLengthWithUnit(p.yd);
    } else if (Is(varName, u"DetCS")) {
        value = CoverAreaText(m, nd) + AreaUnitCaption();
    } else if (Is(varName, u"DetCX")) {
        value = FormatPrintLengthWithUnit(p.xc);
    } else if (Is(varName, u"DetCY")) {
        value = FormatPrintLengthWithUnit(p.yc);
    } else if (Is(varName, u"DetMetrics")) {
        // The count is padded to three places, so 2 appears as "  *  2" and the columns stay
        // aligned up to 999.
        value = QStringLiteral("S = ") + PieceAreaText(m, nd) + AreaUnitCaption() + QStringLiteral("  *") +
                QString::number(p.nn).rightJustified(3) + p.td + QStringLiteral("  X = ") +
                FormatPrintLengthWithUnit(p.xd) + QStringLiteral("  Y = ") + FormatPrintLengthWithUnit(p.yd);
    } else if (Is(varName, u"CoverMetrics")) {
        // Empty for a piece without a cover, so the line vanishes from the report instead of
        // showing figures.
        value = p.cvr ? QStringLiteral("S\"= ") + CoverAreaText(m, nd) + AreaUnitCaption() +
                            QStringLiteral(" X\"= ") + FormatPrintLengthWithUnit(p.xc) +
                            QStringLiteral(" Y\"= ") + FormatPrintLengthWithUnit(p.yc)
                      : QString();
    } else {
        return false;
    }
    return true;
}
