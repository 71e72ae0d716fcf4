/*
 * Draws the tool symbols in code and hands them out as icons. ToolSymbolIcon calls Render for two
 * sizes; Render scales a painter so that Draw can place everything on a grid of 24 by 24 units, y
 * downwards, whatever the pixel size. Draw picks the shapes by symbol and leaves arrow heads, the
 * ruler, the gear and the turning arrow to small helpers. These draw with the pen and brush
 * current at the call, so Draw sets both first.
 */
#include "v_toolsymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace
{

const QColor Ink(48, 48, 48);
const QColor Segment(200, 0, 200); // the marked segments are drawn in fuchsia
const QColor Accent(32, 96, 192);
const QColor Warn(200, 32, 32);

// Round caps also make drawPoint leave a round dot as wide as the pen, which the list bullets and
// the dots above the short strokes rely on.
QPen Stroke(const QColor &c, qreal w = 1.6, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(c, w, style, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// An arrow head at tip, pointing away from from.
void ArrowHead(QPainter &g, QPointF from, QPointF tip, qreal size = 4)
{
    const QPointF d = tip - from;
    const qreal len = std::hypot(d.x(), d.y());
    if (len < 0.01)
        return;
    // u points along the arrow and n across it; the barbs run back by size and out by 0.6 of it.
    // An arrow to the right ending at (21, 12) with size 4 gets barbs to (17, 14.4) and (17, 9.6).
    const QPointF u = d / len, n(-u.y(), u.x());
    g.drawLine(tip, tip - size * u + 0.6 * size * n);
    g.drawLine(tip, tip - size * u - 0.6 * size * n);
}

// A small pattern piece: the outline the segment symbols are drawn on.
QPolygonF Piece()
{
    // The first and last points are the bottom corners, so drawPolyline leaves the bottom edge
    // open and drawPolygon closes it.
    return QPolygonF({{4, 20}, {4, 6}, {12, 3}, {20, 6}, {20, 20}});
}

void Gear(QPainter &g)
{
    QPainterPath path;
    const QPointF c(12, 12);
    // Sixteen corners, 22.5 degrees apart, change radius in pairs: 0 and 1 lie at 9.5, 2 and 3 at
    // 7, 4 and 5 at 9.5 again, which makes four teeth.
    for (int k = 0; k < 16; ++k) {
        const qreal a = k * std::numbers::pi / 8;
        const qreal r = (k / 2) % 2 == 0 ? 9.5 : 7;
        const QPointF p = c + QPointF(r * std::cos(a), r * std::sin(a));
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    g.drawPath(path);
    g.drawEllipse(c, 3, 3);
}

// A circular arrow round the middle, clockwise on screen or against it.
void TurnArrow(QPainter &g, bool clockwise)
{
    const QRectF r(5, 5, 14, 14);
    // drawArc counts in sixteenths of a degree, hence the factor 16; in both cases the open 60
    // degrees are at the top.
    g.drawArc(r, clockwise ? 120 * 16 : 60 * 16, clockwise ? 300 * 16 : -300 * 16);
    // The arc ends at 60 degrees (clockwise) or 120 degrees (against it), measured from the right, upwards.
    const qreal end = (clockwise ? 60.0 : 120.0) * std::numbers::pi / 180;
    const QPointF tip(12 + 7 * std::cos(end), 12 - 7 * std::sin(end));
    const QPointF along =
        clockwise ? QPointF(std::sin(end), std::cos(end)) : QPointF(-std::sin(end), -std::cos(end));
    ArrowHead(g, tip - 3 * along, tip, 4);
}

void Ruler(QPainter &g, QPointF a, QPointF b)
{
    g.drawLine(a, b);
    const QPointF d = (b - a) / 6;
    // The unit normal decides the side of the ticks, so swapping a and b moves them across the
    // line. The two points must differ, or the length here is zero.
    const QPointF n = QPointF(-d.y(), d.x()) / std::hypot(d.x(), d.y());
    // Seven ticks bound six equal steps; those at 0, 3 and 6 are 4 units long, the others 2.
    for (int k = 0; k <= 6; ++k)
        g.drawLine(a + k * d, a + k * d + (k % 3 == 0 ? 4.0 : 2.0) * n);
}

void Draw(QPainter &g, TToolSymbol symbol)
{
    // Each symbol starts with no fill and an ink stroke. What a case sets afterwards cannot reach
    // another symbol, as Render makes a new painter for each picture.
    g.setBrush(Qt::NoBrush);
    g.setPen(Stroke(Ink));
    switch (symbol) {
    case TToolSymbol::ClearMarks:
        g.drawPolyline(Piece());
        g.setPen(Stroke(Segment, 2.4));
        g.drawLine(QPointF(4, 20), QPointF(4, 6));
        g.setPen(Stroke(Warn, 2.2));
        g.drawLine(QPointF(10, 10), QPointF(21, 21));
        g.drawLine(QPointF(21, 10), QPointF(10, 21));
        break;
    case TToolSymbol::SaveModel:
        g.drawPolygon(QPolygonF({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}));
        g.drawRect(QRectF(8, 4, 8, 5));
        g.setBrush(Ink);
        g.drawRect(QRectF(7, 13, 10, 7));
        break;
    case TToolSymbol::MarkSegments:
        g.drawPolygon(Piece());
        g.setPen(Stroke(Segment, 2.6));
        g.drawLine(QPointF(20, 6), QPointF(20, 20));
        g.setBrush(Segment);
        g.drawEllipse(QPointF(20, 6), 1.8, 1.8);
        g.drawEllipse(QPointF(20, 20), 1.8, 1.8);
        break;
    case TToolSymbol::SegmentTable:
        g.drawRect(QRectF(3, 5, 18, 14));
        for (qreal y : {9.7, 14.3})
            g.drawLine(QPointF(3, y), QPointF(21, y));
        g.drawLine(QPointF(10, 5), QPointF(10, 19));
        g.setPen(Stroke(Segment, 2.2));
        g.drawLine(QPointF(12, 7.4), QPointF(19, 7.4));
        break;
    case TToolSymbol::TypeList:
    case TToolSymbol::NextType:
        for (int k = 0; k < 3; ++k) {
            const qreal y = 6 + 6 * k;
            g.setPen(Stroke(k == 0 ? Segment : Ink, 2.2));
            g.drawPoint(QPointF(4, y));
            g.setPen(Stroke(k == 0 ? Segment : Ink, 1.6));
            g.drawLine(QPointF(8, y), QPointF(symbol == TToolSymbol::NextType ? 13 : 20, y));
        }
        if (symbol == TToolSymbol::NextType) {
            g.setPen(Stroke(Accent, 2.2));
            g.drawLine(QPointF(18, 11), QPointF(18, 21));
            g.drawLine(QPointF(13, 16), QPointF(23, 16));
        }
        break;
    case TToolSymbol::Undo:
    case TToolSymbol::Redo: {
        // Redo is Undo mirrored about x = 12, each pair of numbers adding up to 24, as 6 and 18 or
        // 5 and 19; a change to one needs its mirror image in the other.
        const bool back = symbol == TToolSymbol::Undo;
        QPainterPath path;
        path.moveTo(back ? 6 : 18, 9);
        path.lineTo(back ? 14 : 10, 9);
        path.cubicTo(back ? 22 : 2, 9, back ? 22 : 2, 20, back ? 12 : 12, 20);
        g.drawPath(path);
        ArrowHead(g, QPointF(back ? 10 : 14, 9), QPointF(back ? 5 : 19, 9), 4);
        break;
    }
    case TToolSymbol::Report:
        g.drawEllipse(QPointF(12, 12), 9, 9);
        g.setPen(Stroke(Accent, 2.4));
        g.drawPoint(QPointF(12, 7.5));
        g.drawLine(QPointF(12, 11), QPointF(12, 17));
        break;
    case TToolSymbol::Move:
        g.drawLine(QPointF(12, 3), QPointF(12, 21));
        g.drawLine(QPointF(3, 12), QPointF(21, 12));
        ArrowHead(g, {12, 12}, {12, 3});
        ArrowHead(g, {12, 12}, {12, 21});
        ArrowHead(g, {12, 12}, {3, 12});
        ArrowHead(g, {12, 12}, {21, 12});
        break;
    case TToolSymbol::Select:
    case TToolSymbol::Choose:
        g.setPen(Stroke(Ink, 1.3, Qt::DashLine));
        g.drawRect(QRectF(3, 3, 15, 13));
        if (symbol == TToolSymbol::Select) {
            g.setPen(Stroke(Ink, 1.2));
            // The white fill hides the dashed frame under the pointer, so the pointer has to be
            // drawn after the frame.
            g.setBrush(Qt::white);
            g.drawPolygon(QPolygonF({{13, 11}, {13, 22}, {16, 19}, {18, 23}, {20, 22}, {18, 18}, {22, 18}}));
        } else {
            g.setPen(Stroke(Accent, 2.6));
            g.drawPolyline(QPolygonF({{9, 14}, {13, 19}, {22, 7}}));
        }
        break;
    case TToolSymbol::ZoomWindow:
        g.setPen(Stroke(Ink, 1.2, Qt::DashLine));
        g.drawRect(QRectF(2, 2, 12, 9));
        g.setPen(Stroke(Ink, 1.8));
        g.drawEllipse(QPointF(12, 12), 5.5, 5.5);
        g.setPen(Stroke(Ink, 3));
        g.drawLine(QPointF(16, 16), QPointF(21, 21));
        break;
    case TToolSymbol::Panorama:
        g.drawRect(QRectF(7, 7, 10, 10));
        for (const auto &[a, b] : {std::pair<QPointF, QPointF>{{6, 6}, {2, 2}},
                                   {{18, 6}, {22, 2}},
                                   {{6, 18}, {2, 22}},
                                   {{18, 18}, {22, 22}}}) {
            g.drawLine(a, b);
            ArrowHead(g, a, b, 3.5);
        }
        break;
    case TToolSymbol::PieceProperties:
        g.drawPolygon(Piece());
        g.setPen(Stroke(Accent, 2.4));
        g.drawPoint(QPointF(12, 9));
        g.drawLine(QPointF(12, 12), QPointF(12, 17));
        break;
    case TToolSymbol::Viewer: {
        QPainterPath eye;
        eye.moveTo(2, 12);
        // A quadratic curve goes only half way to its control point: with control heights 2 and 22
        // the lids reach y 7 and 17, which leaves room for the pupil of radius 3.5.
        eye.quadTo(12, 2, 22, 12);
        eye.quadTo(12, 22, 2, 12);
        g.drawPath(eye);
        g.setBrush(Ink);
        g.drawEllipse(QPointF(12, 12), 3.5, 3.5);
        break;
    }
    case TToolSymbol::Size:
        // The same piece in two sizes, nested as the graded view shows them.
        g.drawPolygon(QPolygonF({{6, 20}, {6, 9}, {12, 6}, {17, 9}, {17, 20}}));
        g.setPen(Stroke(Accent, 1.4));
        g.drawPolygon(QPolygonF({{3, 22}, {3, 7}, {12, 3}, {21, 7}, {21, 22}}));
        break;
    case TToolSymbol::Seams:
        g.drawPolygon(QPolygonF({{7, 18}, {7, 8}, {12, 6}, {17, 8}, {17, 18}}));
        g.setPen(Stroke(Ink, 1.2, Qt::DashLine));
        g.drawPolygon(Piece().translated(0, 0.5));
        break;
    case TToolSymbol::ShowType: {
        const QPolygonF line({{3, 19}, {10, 7}, {21, 13}});
        g.drawPolyline(line);
        // Changed as a copy and set back, since the painter gives its font out as const. The pixel
        // size counts in grid units and grows with the scale, to 16 in the 48 pixel picture.
        QFont font = g.font();
        font.setPixelSize(8);
        font.setBold(true);
        g.setFont(font);
        g.setPen(Stroke(Accent, 1));
        g.drawText(QRectF(5, 0, 10, 9), Qt::AlignCenter, QStringLiteral("1"));
        g.drawText(QRectF(14, 14, 10, 9), Qt::AlignCenter, QStringLiteral("2"));
        g.setPen(Stroke(Ink, 3));
        for (const QPointF &p : line)
            g.drawPoint(p);
        break;
    }
    case TToolSymbol::Measure:
        Ruler(g, QPointF(3, 19), QPointF(21, 7));
        break;
    case TToolSymbol::MeasureLines:
        g.setPen(Stroke(Segment, 2));
        g.drawPolyline(QPolygonF({{3, 20}, {8, 12}, {15, 10}, {21, 4}}));
        g.setPen(Stroke(Ink, 1.3));
        Ruler(g, QPointF(3, 23), QPointF(21, 23));
        break;
    case TToolSymbol::Settings:
        Gear(g);
        break;
    case TToolSymbol::Clockwise:
    case TToolSymbol::CounterClockwise:
        TurnArrow(g, symbol == TToolSymbol::Clockwise);
        break;
    case TToolSymbol::Exit:
        g.drawRect(QRectF(4, 3, 10, 18));
        g.setPen(Stroke(Warn, 2));
        g.drawLine(QPointF(10, 12), QPointF(21, 12));
        ArrowHead(g, {10, 12}, {21, 12}, 4);
        break;
    }
}

QPixmap Render(TToolSymbol symbol, int side)
{
    QPixmap picture(side, side);
    // A new pixmap holds undefined pixels until it is filled.
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.setRenderHint(QPainter::Antialiasing);
    // Stretches line widths along with positions: at side 48 a pen of 1.6 draws 3.2 pixels wide.
    g.scale(side / 24.0, side / 24.0);
    Draw(g, symbol);
    return picture;
}

} // namespace

// QIcon picks the picture that suits the size asked for. QPixmap needs the GUI application object,
// so this must not be called before that exists, for example from a static initialiser.
QIcon ToolSymbolIcon(TToolSymbol symbol)
{
    QIcon icon;
    icon.addPixmap(Render(symbol, 24));
    icon.addPixmap(Render(symbol, 48));
    return icon;
}
