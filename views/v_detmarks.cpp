// The piece window's drawing of what hangs on inner points: marks, special points, fills and pictures.
#include "v_detwin.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_markgeom.h"
#include "d_marks.h"
#include "d_regini.h"
#include "d_syst.h"
#include "p_bitmap.h"
#include "p_path.h"

#include <QFileInfo>

#include <cmath>

namespace {

constexpr int32_t Red = 255;

// The program font as the canvas takes it, in a colour.
TCanvasFont ProgCanvasFont(int32_t color)
{
    TCanvasFont f;
    if (ProgFont) {
        f.Name = ProgFont->Name;
        f.Size = ProgFont->Size;
        f.Bold = ProgFont->Style & fsBold;
        f.Italic = ProgFont->Style & fsItalic;
        f.Underline = ProgFont->Style & fsUnderline;
        f.StrikeOut = ProgFont->Style & fsStrikeOut;
    }
    f.Color = color;
    return f;
}

// The hourglass until the end of a picture's drawing, whatever way it ends.
class HourGlass
{
public:
    HourGlass() : saved_(ScreenCursor()) { SetScreenCursor(crHourGlass); }
    ~HourGlass() { SetScreenCursor(saved_); }

private:
    int16_t saved_;
};

} // namespace

// ax holds hundredths of a degree, so 4500 gives 45. A height or width that the point leaves at
// zero comes from the mark settings; a negative width does too.
void TDetWindow::PointTextPlace(const detpoint &pt, float &x, float &y, float &a, float &h, float &cw)
{
    x = pt.x;
    y = pt.y;
    a = pt.ax * 0.01f;
    h = pt.ct != 0 ? pt.ct : static_cast<float>(ReadMarkSize());
    cw = pt.c > 0 ? pt.c : static_cast<float>(ReadMarkWidth());
}

void TDetWindow::DrawTextAt(const QString &s, const detpoint &, float h, float d, float x, float y, float a,
                            int32_t color)
{
    AngleTextOutFont(x, y, a, s, d, h, ProgCanvasFont(color));
}

void TDetWindow::DrawTextMark(const detmark &m, const detpoint &pt)
{
    float x, y, a, h, cw;
    PointTextPlace(pt, x, y, a, h, cw);
    DrawTextAt(m.name, pt, h, cw, x, y, a, clr->InnerColor(0, pt));
}

void TDetWindow::DrawListMark(const detmark &m, const detpoint &pt)
{
    float x, y, a, h, cw;
    PointTextPlace(pt, x, y, a, h, cw);
    const float r = DegreesToRad(a);
    const int32_t color = clr->InnerColor(0, pt);
    for (const QString &item : m.name.split(QLatin1Char(','))) {
        DrawTextAt(item, pt, h, cw, x, y, a, color);
        // The next item goes one text height down, square to the writing: at 0 degrees only y
        // falls by h, at 90 degrees only x grows by h.
        x += h * std::sin(r);
        y -= h * std::cos(r);
    }
}

void TDetWindow::DrawMarkText(const detmark &m, const detpoint &pt)
{
    if (m.tp == 0)
        DrawTextMark(m, pt);
    else if (m.tp == 6)
        DrawListMark(m, pt);
}

void TDetWindow::DrawMarkLabel(const QString &name, uint8_t kind, const detpoint &pt)
{
    detmark m;
    m.name = name;
    m.tp = kind;
    DrawMarkText(m, pt);
}

void TDetWindow::DrawPointInscription(DetRec &d, int32_t i)
{
    const detpoint &pt = d.p[i];
    const TCanvasFont font = ProgCanvasFont(clr->InnerColor(d.inf.clr, pt));
    MarkLines lines;
    ReadMarkTemplates(lines);
    VarValue v;
    InitVarValue(v);
    DetToVarValue(d, v);
    float x, y, a, h, cw;
    PointTextPlace(pt, x, y, a, h, cw);
    // Characters per line from the width npid: 100 with a letter width of 8 gives 12. The letter
    // width is cut to a whole number, and a value below 1 counts as 1, so nothing is divided by
    // zero.
    const int32_t perLine = pt.npid / std::max(1, static_cast<int32_t>(cw));
    const float r = DegreesToRad(a);
    for (int32_t k = 1; k <= CountMarkLines(lines); ++k) {
        const QString text = ExpandMarkTemplate(lines[k], v);
        const int32_t n = WrapLineCount(text, perLine);
        // Wrapped pieces and templates move one shared position, so that each template goes on
        // under the last line of the one before.
        for (int32_t j = 1; j <= n; ++j) {
            AngleTextOutFont(x, y, a, WrapLineText(text, perLine, j), cw, h, font);
            x += h * std::sin(r);
            y -= h * std::cos(r);
        }
    }
}

void TDetWindow::DrawSectionLines(const detsection &s)
{
    TCanvas &c = Canvas();
    const int32_t pen = c.Pen.Color;
    const int32_t color = clr->ContourColor(s.inf);
    const int32_t n = std::min<int32_t>(s.npoint, DetPointSlots);
    int32_t first = 1;
    for (int32_t k = 1; k <= n; ++k) {
        // A stretch ends at a point with the end bit or at the section's last point: with the bit
        // on 4 and 7 points in all, 1 to 4 and 5 to 7 are drawn apart.
        if (!TestBitW(s.p[k].t, ptLineEnd) && k < n)
            continue;
        const detpoint &pt = s.p[first];
        // A stretch of one marked point is a text rather than a line; the test of pt.at keeps the
        // index within the mark slots.
        if (k == first && TestBitW(pt.t, ptMark) && pt.at >= 1 && pt.at <= DetMarkSlots) {
            DrawTextMark(s.mark[pt.at], pt);
        } else {
            c.Pen.Color = color;
            c.Polyline(ScreenPoints(s.p, first, k));
        }
        first = k + 1;
    }
    c.Pen.Color = pen;
}

void TDetWindow::DrawFillArea(DetRec &d)
{
    TCanvas &c = Canvas();
    auto line = std::make_unique<detsection>();
    const int32_t lines = CountDetLines(d);
    for (int32_t n = 2; n <= lines; ++n) {
        ExtractDetLine(d, n, *line);
        if (line->npoint < 1)
            continue;
        const detpoint &first = line->p[1];
        // A line mark is a plain stroke between its first two points and is never filled.
        if (TestBitW(first.t, ptMark) && first.at == atLineMark) {
            if (line->npoint >= 2) {
                c.MoveTo(GRX(first.x), GRY(first.y));
                c.LineTo(GRX(line->p[2].x), GRY(line->p[2].y));
            }
            continue;
        }
        const int32_t k = first.at;
        // The fill comes from the mark of the line's first point. Open lines, mark numbers outside
        // the piece's marks and fill types above 6 are passed over.
        if (!IsSectionClosed(*line) || k < 1 || k > d.nmark || k > DetMarkSlots || d.mark[k].ftx > 6)
            continue;
        const TCanvasBrush brush = c.Brush;
        const int32_t ftx = d.mark[k].ftx;
        if (ftx >= 1)
            c.Brush.Color = c.Pen.Color;
        c.Brush.Style = FillTypeToBrushStyle(ftx);
        c.Brush.Bitmap = QImage();
        c.Polygon(ScreenPoints(line->p, 1, line->npoint));
        c.Brush = brush;
    }
}

void TDetWindow::DrawPictureFrame(bool mirror, float x, float y, float w, float h, float a)
{
    if (ignorerect)
        return;
    // The corners are turned in model space and converted to pixels afterwards. Each mid[k] lies
    // halfway between corner k and the next, with corner 0 after corner 3, so 0 and 2, and 1 and
    // 3, face each other.
    const std::array<QPointF, 4> r = CalcTurnedRect(mirror, x, y, w, h, a);
    std::array<QPoint, 4> q;
    for (size_t k = 0; k < 4; ++k)
        q[k] = QPoint(GRX(static_cast<float>(r[k].x())), GRY(static_cast<float>(r[k].y())));
    std::array<QPoint, 4> mid;
    for (size_t k = 0; k < 4; ++k)
        mid[k] = QPoint(GRX(static_cast<float>((r[k].x() + r[(k + 1) % 4].x()) / 2)),
                        GRY(static_cast<float>((r[k].y() + r[(k + 1) % 4].y()) / 2)));
    TCanvas &c = Canvas();
    const std::array<QPoint, 5> outline = {q[0], q[1], q[2], q[3], q[0]};
    c.Polyline(outline);
    c.MoveTo(mid[0].x(), mid[0].y());
    c.LineTo(mid[2].x(), mid[2].y());
    c.MoveTo(mid[1].x(), mid[1].y());
    c.LineTo(mid[3].x(), mid[3].y());
    const std::array<QPoint, 5> rhombus = {mid[0], mid[1], mid[2], mid[3], mid[0]};
    c.Polyline(rhombus);
}

void TDetWindow::DrawPictureInArea(const std::vector<QPoint> &pts, int32_t top, int32_t left, int32_t ftx,
                                   const QImage &bitmap, TCanvas *canvas)
{
    if (canvas) {
        canvas->Draw(left, top, bitmap);
        return;
    }
    TCanvas &c = Canvas();
    if (ftx != 0) {
        // A fill is a brush of the visible part only: the paint box may be 65533 pixels a side.
        const QRect visible = p->VisibleRect();
        QImage pattern;
        // The picture is placed relative to the visible part: left 1200 with the view starting at
        // 1000 lands at column 200. The brush origin must be that same corner, or the picture
        // would shift against the piece.
        PlaceBitmapOnWhite(bitmap, left - visible.left(), top - visible.top(), pattern, visible.height(),
                           visible.width());
        const TCanvasBrush brush = c.Brush;
        c.Brush.Bitmap = pattern;
        c.Brush.Origin = visible.topLeft();
        c.Polygon(pts);
        c.Brush = brush;
        return;
    }
    // The picture's own background (its bottom-left pixel) lets the drawing show through.
    QImage picture = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (!picture.isNull()) {
        const QRgb ground = picture.pixel(0, picture.height() - 1);
        for (int32_t y = 0; y < picture.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            // The comparison is exact, and pixels of that colour inside the picture turn
            // transparent as well. ARGB32 gives the rows the QRgb layout the cast relies on.
            for (int32_t x = 0; x < picture.width(); ++x)
                if (row[x] == ground)
                    row[x] = 0;
        }
    }
    c.Draw(left, top, picture);
}

void TDetWindow::DrawBitMap(const DetRec &d, int32_t i, float x, float y, TCanvas *bmc)
{
    const int32_t k = d.p[i].at;
    if (k < 1 || k > DetMarkSlots)
        return;
    const detmark &m = d.mark[k];
    const QString file = ResolveCase(ResolveDepositoryFile(m.name));
    // Without a file nothing is drawn, not even the frame or the contour.
    if (m.name.isEmpty() || !QFileInfo(file).isFile())
        return;
    float w = 0, h = 0;
    GetPointMarkSize(d, i, w, h);
    const HourGlass busy;
    const float a = GetMarkAngle(m, d.raxx);
    // Sizes are differences of converted positions, with y reversed as it grows downwards on the
    // screen. 64 bits hold the product: 65533 by 65533 is 4294574089, past the range of int32_t.
    const int64_t pw = static_cast<int64_t>(GRX(w)) - GRX(0), ph = static_cast<int64_t>(GRY(0)) - GRY(h);
    // A picture needing more pixels than the limit at this zoom shows as its frame.
    bool frameOnly = (m.c <= 0 && !forcebitmap) || pw <= 0 || ph <= 0 || pw * ph > MaxMarkPicturePixels;
    QImage picture;
    // A mark with c of 0 or less also shows only its frame unless forcebitmap is set, as does a
    // size that rounds to no pixels; the file is then not loaded.
    if (!frameOnly &&
        !LoadTurnedPicture(file, d.mirrd, picture, clr->FindColor(1), static_cast<int32_t>(pw),
                           static_cast<int32_t>(ph), a))
        return;
    float left = 0, top = 0, bw = 0, bh = 0;
    // A turned picture needs more room than w by h, so it is placed by the corner of its bounds,
    // not by x and y.
    CalcTurnedRectBounds(d.mirrd, x, y, w, h, a, left, top, bw, bh);
    const std::vector<QPoint> contour = ScreenPoints(d.p, 1, d.npoint);
    TCanvas &c = Canvas();
    if (frameOnly) {
        c.Polygon(contour);
        DrawPictureFrame(d.mirrd, x, y, w, h, a);
        return;
    }
    DrawPictureInArea(contour, GRY(top), GRX(left), m.ftx, picture, bmc);
    // With a fill type the polygon draws the outline itself; a plain picture would cover it, so
    // the contour follows.
    if (m.ftx == 0)
        c.Polyline(contour);
}

void TDetWindow::DrawNamePnts(DetRec &d, bool marker, bool showprnt, bool)
{
    // Fills go first, so that marks and pictures lie on top of them.
    DrawFillArea(d);
    int32_t fillMark = 0, fillPoint = 0;
    bool fillPending = FindLabelMarkPoint(d, fillMark, fillPoint);
    TCanvas &c = Canvas();
    const int32_t last = LastDetPoint(d);
    for (int32_t i = d.npoint + 1; i <= last; ++i) {
        const detpoint &pt = d.p[i];
        if (!TestBitW(pt.t, ptMark))
            continue;
        // The field at serves twice: 1 to DetMarkSlots is a mark's number, other values select the
        // special points in the second switch.
        const int32_t at = pt.at;
        if (at >= 1 && at <= DetMarkSlots) {
            // A mark number past the piece's marks names a slot that holds nothing of this piece.
            if (at > d.nmark)
                continue;
            const detmark &m = d.mark[at];
            switch (m.tp) {
            case 0:
            case 6: DrawMarkText(m, pt); break;
            case 1:
                if (!showprnt)
                    break;
                // The picture found by FindLabelMarkPoint is drawn before the first other picture
                // and skipped at its own turn: with pictures at 40 and 44 and fillPoint 44, 44
                // comes first and 40 lies over it.
                if (fillPending) {
                    DrawBitMap(d, fillPoint, d.p[fillPoint].x, d.p[fillPoint].y, nullptr);
                    fillPending = false;
                }
                if (i != fillPoint)
                    DrawBitMap(d, i, pt.x, pt.y, nullptr);
                break;
            case 5: {
                FillPntColor(GRX(pt.x), GRY(pt.y), 4, Red);
                if (!KareLinesHook)
                    break;
                auto stripes = std::make_unique<pntarray>();
                // The hook's count is cut to the array. Points go in pairs, 1 with 2 and 3 with 4,
                // so a count of 5 draws two lines and leaves the last point.
                const int32_t n = std::min(KareLinesHook(d, m.name, pt, *stripes), DetPointSlots);
                for (int32_t s = 1; s + 1 <= n; s += 2) {
                    c.MoveTo(GRX((*stripes)[s].x), GRY((*stripes)[s].y));
                    c.LineTo(GRX((*stripes)[s + 1].x), GRY((*stripes)[s + 1].y));
                }
                break;
            }
            default: break;
            }
            continue;
        }
        switch (at) {
        case atGrainSource:
            if (!marker) {
                detpoint Q;
                MakeGrainLineEnd(pt, pt.npid, Q);
                DrawGrainLine(pt, Q, IsRotAngleZero(d), true);
            }
            break;
        case atSymbolMark: {
            const TCanvasBrush brush = c.Brush;
            c.Brush = TCanvasBrush();
            c.Brush.Color = clr->FindColor(58);
            const int32_t x = GRX(pt.x), y = GRY(pt.y);
            const std::array<QPoint, 4> diamond = {QPoint(x - 3, y), QPoint(x, y - 3), QPoint(x + 3, y),
                                                   QPoint(x, y + 3)};
            c.Polygon(diamond);
            c.Brush = brush;
            break;
        }
        case atCenterMark:
            if (!marker) {
                const int32_t pen = c.Pen.Color;
                c.Pen.Color = clr->CutColor();
                const int32_t x = GRX(pt.x), y = GRY(pt.y);
                // pt.c and pt.ct are half axes in pixels, added after the conversion, so zoom does
                // not change the ellipse.
                c.Ellipse(x - pt.c, y - pt.ct, x + pt.c, y + pt.ct);
                c.Pen.Color = pen;
            }
            break;
        case atInscription: DrawPointInscription(d, i); break;
        default: break;
        }
    }
}
