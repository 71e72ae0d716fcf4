/*
 * Turns the pages of a prepared report into a DOCX, ODT or RTF file in which texts, lines and
 * pictures stand where the page prints them. PlacePage first flattens a page into a list in paint
 * order; each format then walks that list once and numbers the objects as it goes, so that later
 * ones lie on top. Lengths stay in report units until they are written out. The DOCX and ODT
 * writers collect pictures or styles while they build the body, so the package is put together
 * only after the last page. SameLayout decides between a plain page break and a change of paper.
 */
#include "rp_office.h"

#include "p_docx.h"
#include "p_rtf.h"
#include "p_safesave.h"
#include "p_zip.h"
#include "rp_export.h"
#include "rp_paint.h"

#include <QBuffer>
#include <QLineF>

#include <cmath>
#include <map>
#include <tuple>

namespace
{

// Report units are pixels at 96 to the inch.
constexpr double EmuPerUnit = 9525;
// A twip is 1/1440 inch, so a unit is 1440 / 96 = 15 of them; the EMU above is 1/914400 inch, and
// 914400 / 96 = 9525.
constexpr double TwipsPerUnit = 15;
constexpr double MmPerUnit = 25.4 / 96.0;
// Masks Frame.Typ down to its four side bits, so that other bits in it neither make a frame nor
// upset the comparisons with a whole outline.
constexpr uint8_t AllSides = FrameLeft | FrameRight | FrameTop | FrameBottom;

// What a page puts into a word-processor document, in the order it is painted (later ones on top), in report
// units from the paper's top left.
struct TPlaced {
    enum class TKind { Text, Line, Picture };
    TKind Kind = TKind::Text;
    // Borrowed from the page's Items: the list must be used up while the page lives and its Items
    // stay as they are. The writers do so within the loop over one page.
    const TPreparedItem *Item = nullptr;
    // Starts as the item's rectangle, but may be wider after FitWidestWord, or smaller for a
    // picture kept in proportion. The shape is placed by this box, while its frame lines keep to
    // Item->Rect.
    QRectF Box;        // of a text or a picture
    QString Text;      // plain text
    // Sides missing here but present in the item's frame follow in the list as lines of their own,
    // so each side is drawn once. With anySides false this is either 0 or AllSides, which is why
    // those writers compare with AllSides only.
    uint8_t Sides = 0; // the frame sides a text box draws itself
    QLineF Line;
    double Width = 1; // of a line
    QColor Color = Qt::black;
    // Only the side gaps are kept apart from the item, since only they shrink for a wide word; the
    // gap above and below is read from Item->GapY.
    double GapLeft = 0, GapRight = 0; // of a text, between the box's sides and its lines
};

bool Framed(const TPreparedItem &item)
{
    // A frame needs both a side and a width above zero. Sides with no width give no outline and no
    // lines, and do not keep an empty text in the list.
    return (item.Frame.Typ & AllSides) != 0 && item.Frame.Width > 0;
}

bool Filled(const TPreparedItem &item)
{
    return item.Color.isValid() && item.Color.alpha() > 0;
}

void AddSideLines(std::vector<TPlaced> &placed, const TPreparedItem &item, uint8_t sides)
{
    // The lines run along the item's own rectangle and not along a widened box, so a frame stays
    // where the page prints it. They are added after the text or picture they belong to and so lie
    // over it.
    const QRectF &r = item.Rect;
    const std::pair<uint8_t, QLineF> lines[] = {{FrameLeft, {r.topLeft(), r.bottomLeft()}},
                                                {FrameRight, {r.topRight(), r.bottomRight()}},
                                                {FrameTop, {r.topLeft(), r.topRight()}},
                                                {FrameBottom, {r.bottomLeft(), r.bottomRight()}}};
    for (const auto &[side, line] : lines)
        if (sides & side) {
            TPlaced p;
            p.Kind = TPlaced::TKind::Line;
            p.Item = &item;
            p.Line = line;
            p.Width = item.Frame.Width;
            p.Color = item.Frame.Color;
            placed.push_back(p);
        }
}

// A word processor breaks a word wider than its box's lines, where the page lets it run into the gap and past
// the side it is aligned away from: the widest word (with the blanks that open its line, which give no break;
// the widest line of a text that does not wrap) decides the gaps and, past them, the box, on the side the
// page lets it run to. A pixel more than measured, as the office suite's measure may round the other way.
void FitWidestWord(TPlaced &p)
{
    // Needs Item, Text and Box set. For a box 100 wide with gaps of 4 and a widest word of 99, the
    // lines have 92 and over is 99 + 1 - 92 = 8. Aligned left, all 8 go to the right: the right
    // gap gives 4 and becomes 0, and the box grows by 4. Centred, each side takes 4, both gaps
    // become 0 and the box stays as it is.
    const TPreparedItem &item = *p.Item;
    p.GapLeft = p.GapRight = item.GapX;
    const double widest = WidestUnbrokenWidth(p.Text, item.Font, item.WordWrap);
    if (widest == 0)
        return;
    double over = widest + 1 - (p.Box.width() - p.GapLeft - p.GapRight);
    if (over <= 0)
        return;
    const Qt::Alignment h = item.Align & Qt::AlignHorizontal_Mask;
    // The part of the excess that goes to the left: none for left-aligned and justified text, half
    // for centred, all for right-aligned. The text then keeps the edge or the middle it is aligned
    // to.
    const double leftShare = h & Qt::AlignHCenter ? 0.5 : h & Qt::AlignRight ? 1 : 0;
    const double left = over * leftShare, right = over - left;
    // The gaps are used up before the box grows, since a changed box costs the text its own
    // outline in PlacePage.
    const double fromLeft = std::min(left, p.GapLeft), fromRight = std::min(right, p.GapRight);
    p.GapLeft -= fromLeft;
    p.GapRight -= fromRight;
    p.Box.adjust(-(left - fromLeft), 0, right - fromRight, 0);
}

// anySides: the format draws any set of frame sides on a text box; otherwise a box draws all four as its
// outline, and fewer go as lines. A box widened for its widest word leaves its sides to lines where they
// print on the page.
std::vector<TPlaced> PlacePage(const TPreparedPage &page, bool anySides)
{
    std::vector<TPlaced> placed;
    for (const TPreparedItem &item : page.Items) {
        // Worked out once for the item: 0 where the frame has no width, so the cases below need
        // not test the width again.
        const uint8_t sides = Framed(item) ? item.Frame.Typ & AllSides : 0;
        switch (item.Kind) {
        case TPreparedKind::Line: {
            TPlaced p;
            p.Kind = TPlaced::TKind::Line;
            p.Item = &item;
            // The line is the diagonal of the rectangle, taken without normalizing it: the layout
            // lets a line, unlike other items, keep a negative height, and that is what makes it
            // rise to the right.
            p.Line = QLineF(item.Rect.topLeft(), item.Rect.bottomRight());
            // A line of no width still prints, so it gets a thin stroke here; the sides of a frame
            // are dropped at width 0 instead.
            p.Width = std::max(0.1, item.Frame.Width);
            p.Color = item.Frame.Color;
            placed.push_back(p);
            break;
        }
        case TPreparedKind::Text:
        case TPreparedKind::RichText: {
            TPlaced p;
            // Rich text goes the same way as a memo from here on: as plain text in the item's one
            // font, colour and alignment.
            p.Text = PlainText(item);
            // Nothing would show, so no object is made. An empty text with a frame or a fill is
            // kept, as its box still prints.
            if (p.Text.isEmpty() && sides == 0 && !Filled(item))
                break;
            p.Item = &item;
            p.Box = item.Rect;
            FitWidestWord(p);
            // With anySides false, a frame of left and top only gives Sides 0 and two lines; all
            // four give an outline and no lines. A box that FitWidestWord has moved gives 0 in
            // both modes, because an outline drawn around the wider box would stand beside the
            // printed frame.
            p.Sides = (anySides || sides == AllSides) && p.Box == item.Rect ? sides : 0;
            placed.push_back(p);
            AddSideLines(placed, item, sides & ~p.Sides);
            break;
        }
        case TPreparedKind::Picture:
            // As the painter draws it: scaled into the rectangle, at its top left.
            if (!item.Image.isNull() && !item.Rect.isEmpty()) {
                TPlaced p;
                p.Kind = TPlaced::TKind::Picture;
                p.Item = &item;
                // An image of 200 by 100 in a rectangle of 100 by 100 becomes a box of 100 by 50
                // at the top left; the rest of the rectangle stays empty.
                p.Box = QRectF(item.Rect.topLeft(),
                               QSizeF(item.Image.size()).scaled(item.Rect.size(), Qt::KeepAspectRatio));
                placed.push_back(p);
            }
            // The frame goes round the whole rectangle, not round the scaled image, and is drawn
            // even where there is no image.
            AddSideLines(placed, item, sides);
            break;
        }
    }
    return placed;
}

bool SameLayout(const TPreparedPage &a, const TPreparedPage &b)
{
    // Compared exactly, with no tolerance: the numbers are copied from the design page when a page
    // is started, not measured. A difference in any one of them, margins included, counts as other
    // paper and opens a new section or master page.
    return a.WidthMm == b.WidthMm && a.HeightMm == b.HeightMm && a.LeftMargin == b.LeftMargin &&
           a.TopMargin == b.TopMargin && a.RightMargin == b.RightMargin && a.BottomMargin == b.BottomMargin;
}

// Text prints at whole pixels of 96 to the inch, as the template files count font heights: 8 points print
// as 11 pixels, which are 8.25 points.
double PrintedPointSize(const QFont &font)
{
    // At least one pixel, which is 0.75 points, so the result stays above zero; FontSizeOf relies
    // on that when it divides by the rounded size.
    return std::max(1.0, std::floor(font.pointSizeF() * 96 / 72 + 0.5)) * 72 / 96;
}

// Word processors take font sizes in whole half points: the size is rounded down and the characters are
// widened to make up the rest, so that lines are as long as on the page and break where it breaks them (both
// rounded down, so that no line grows).
struct TFontSize {
    int HalfPoints = 20;
    int WidthPercent = 100;
};

TFontSize FontSizeOf(const QFont &font)
{
    // For a font of 8 points the printed size is 8.25, or 16.5 half points: the size becomes 16
    // and the width 100 * 16.5 / 16 = 103.125, rounded down to 103 percent. A font of 9 points
    // prints as 12 pixels, which is 9 points again, and gives 18 and 100. The smallest printed
    // size, 1.5 half points, still gives 1, so the division below never meets zero.
    const double half = PrintedPointSize(font) * 2;
    TFontSize size;
    // The small addition keeps a whole number that floating point holds a hair too low from being
    // rounded down to the one below.
    size.HalfPoints = int(std::floor(half + 1e-6));
    size.WidthPercent = int(std::floor(100 * half / size.HalfPoints + 1e-6));
    return size;
}

// The share of the free height above the text: 0 at the top, 1 at the bottom.
double VerticalShare(Qt::Alignment align)
{
    // Exactly 0, 0.5 or 1, never a computed value, so callers may compare the result with ==. Text
    // with no vertical flag set counts as top.
    return align & Qt::AlignBottom ? 1 : align & Qt::AlignVCenter ? 0.5 : 0;
}

// Text set lower in its box, as the page sets it: space above it, measured as the page measures it, for the
// formats whose readers do not all place text by a box's vertical alignment.
double SpaceAbove(const TPlaced &p)
{
    // Used for ODT and RTF; DOCX names the alignment on the box instead. It measures in the item's
    // own rectangle and gaps, not in the widened Box, because the page broke and placed the lines
    // there.
    const TPreparedItem &item = *p.Item;
    const double share = VerticalShare(item.Align);
    if (share == 0 || p.Text.isEmpty())
        return 0;
    // In a box 40 high with gaps of 2, the text has 36. If it measures 16, centred text gets (36 -
    // 16) * 0.5 = 10 above it and text at the bottom gets 20. Text taller than its box gets 0, so
    // it starts at the top and is not pulled upwards.
    const double inner = item.Rect.height() - 2 * item.GapY;
    const double text =
        MeasureTextHeight(p.Text, item.Font, std::max(1.0, item.Rect.width() - 2 * item.GapX), item.WordWrap);
    return std::max(0.0, (inner - text) * share);
}

QByteArray Png(const QImage &image)
{
    // Encoded in memory, since no format here refers to an image outside the file: the bytes go
    // into the package or, for RTF, into the text as hex.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString RrGgBb(const QColor &color)
{
    // QColor gives the name as "#rrggbb"; DOCX wants the six digits without the hash, while the
    // ODT code uses the name as it is.
    return color.name().mid(1).toUpper();
}

// Text for XML: escaped, without the control characters XML cannot hold.
QString Xml(const QString &text)
{
    // Tabs and line feeds are below 0x20 and are dropped too, so callers must take them out first
    // and write them as elements, as DocxRun, TextBox, OdtLine and OdtText do. The apostrophe is
    // left alone, so attribute values filled from here must stand in double quotes.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else if (c == u'"')
            out += QStringLiteral("&quot;");
        else if (c.unicode() >= 0x20)
            out += c;
    }
    return out;
}

QString Mm(double units)
{
    // Written with a point as the decimal sign whatever the user's locale, as QString::number
    // does: 96 units give "25.400mm".
    return QString::number(units * MmPerUnit, 'f', 3) + QStringLiteral("mm");
}

qint64 Emu(double units)
{
    return std::llround(units * EmuPerUnit);
}

// ---- DOCX: text boxes, lines and pictures anchored to the page, each page a paragraph that holds them ----

class TDocxWriter
{
public:
    // Fills Pictures as it goes, so it has to run before they are read.
    QByteArray Document(const TPreparedReport &report);
    // In the order in which they are met: the picture at position k, counted from 1, is the one
    // the document refers to as rIdImage k.
    std::vector<TDocxPicture> Pictures;

private:
    QString Anchor(const QString &name, const QRectF &box, const QString &graphic);
    QString TextBox(const TPlaced &p);
    QString LineShape(const TPlaced &p);
    QString Picture(const TPlaced &p);
    // Runs on over all pages and is never reset, because drawing ids must differ within the whole
    // document.
    int id_ = 0;
};

QString DocxSection(const TPreparedPage &page)
{
    // The page sizes are in millimetres, not report units: 210 mm gives 210 * 1440 / 25.4 =
    // 11905.5, rounded to 11906 twips. The header and footer distances are 0 because the printed
    // headers and footers are already among the page's placed objects.
    const auto twips = [](double mm) { return QString::number(std::lround(mm * 1440.0 / 25.4)); };
    return QStringLiteral("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"%3/>"
                          "<w:pgMar w:top=\"%4\" w:right=\"%5\" w:bottom=\"%6\" w:left=\"%7\" w:header=\"0\" "
                          "w:footer=\"0\" w:gutter=\"0\"/></w:sectPr>")
        .arg(twips(page.WidthMm), twips(page.HeightMm),
             page.WidthMm > page.HeightMm ? QStringLiteral(" w:orient=\"landscape\"") : QString(),
             twips(page.TopMargin), twips(page.RightMargin), twips(page.BottomMargin),
             twips(page.LeftMargin));
}

QString TDocxWriter::Anchor(const QString &name, const QRectF &box, const QString &graphic)
{
    // Raised first, so ids start at 1. The same number is the relative height, which puts each
    // object above those written before it.
    ++id_;
    // Name and graphic go in through one last call of arg, which fills both in a single pass. The
    // graphic holds the report's own text, and a "%1" in it would be taken for a placeholder by
    // any later call.
    return QStringLiteral(
               "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
               "simplePos=\"0\" relativeHeight=\"%1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
               "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
               "<wp:positionH relativeFrom=\"page\"><wp:posOffset>%2</wp:posOffset></wp:positionH>"
               "<wp:positionV relativeFrom=\"page\"><wp:posOffset>%3</wp:posOffset></wp:positionV>"
               "<wp:extent cx=\"%4\" cy=\"%5\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
               "<wp:wrapNone/><wp:docPr id=\"%1\" name=\"%6\"/><wp:cNvGraphicFramePr/>"
               "<a:graphic>%7</a:graphic></wp:anchor></w:drawing></w:r>")
        .arg(id_)
        .arg(Emu(box.left()))
        .arg(Emu(box.top()))
        .arg(Emu(box.width()))
        .arg(Emu(box.height()))
        .arg(name.isEmpty() ? QStringLiteral("Shape %1").arg(id_) : Xml(name), graphic);
}

QString DocxRun(const TPreparedItem &item, const QString &line, bool breakBefore)
{
    const QFont &f = item.Font;
    // The properties follow the order the schema lays down (font, bold, italic, strike, colour,
    // width, size, underline); a new one has to go in at its place in that order, not at the end.
    QString run =
        QStringLiteral("<w:r><w:rPr><w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\" w:eastAsia=\"%1\"/>")
            .arg(Xml(f.family()));
    if (f.bold())
        run += QStringLiteral("<w:b/><w:bCs/>");
    if (f.italic())
        run += QStringLiteral("<w:i/><w:iCs/>");
    if (f.strikeOut())
        run += QStringLiteral("<w:strike/>");
    const TFontSize size = FontSizeOf(f);
    run += QStringLiteral("<w:color w:val=\"%1\"/>").arg(RrGgBb(item.FontColor));
    if (size.WidthPercent != 100)
        run += QStringLiteral("<w:w w:val=\"%1\"/>").arg(size.WidthPercent);
    run += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(size.HalfPoints);
    if (f.underline())
        run += QStringLiteral("<w:u w:val=\"single\"/>");
    run += QStringLiteral("</w:rPr>");
    if (breakBefore)
        run += QStringLiteral("<w:br/>");
    // Xml would drop the tabs, so they are cut out here: "a", tab, "b" gives text, tab element,
    // text. Two tabs in a row leave an empty part between them, which writes no text but still
    // gets its second tab.
    const QStringList parts = line.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            run += QStringLiteral("<w:tab/>");
        if (!parts[i].isEmpty())
            run += QStringLiteral("<w:t xml:space=\"preserve\">") + Xml(parts[i]) + QStringLiteral("</w:t>");
    }
    return run + QStringLiteral("</w:r>");
}

QString TDocxWriter::TextBox(const TPlaced &p)
{
    const TPreparedItem &item = *p.Item;
    const Qt::Alignment h = item.Align & Qt::AlignHorizontal_Mask;
    const QString jc = h & Qt::AlignJustify   ? QStringLiteral("both")
                       : h & Qt::AlignHCenter ? QStringLiteral("center")
                       : h & Qt::AlignRight   ? QStringLiteral("right")
                                              : QStringLiteral("left");
    // All lines of the text share one paragraph and are parted by breaks, so alignment is set
    // once. The paragraph is written for an empty text too, because the content of a text box must
    // hold at least one.
    QString paragraph = QStringLiteral("<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
                                       "w:lineRule=\"auto\"/><w:jc w:val=\"%1\"/></w:pPr>")
                            .arg(jc);
    if (!p.Text.isEmpty()) {
        const QStringList lines = p.Text.split(QLatin1Char('\n'));
        for (qsizetype l = 0; l < lines.size(); ++l)
            paragraph += DocxRun(item, lines[l], l > 0);
    }
    paragraph += QStringLiteral("</w:p>");
    // Both having no fill and having no outline are spelled out, so that the look does not hang on
    // what a reader assumes when they are left out.
    const QString fill =
        Filled(item)
            ? QStringLiteral("<a:solidFill><a:srgbClr val=\"%1\"/></a:solidFill>").arg(RrGgBb(item.Color))
            : QStringLiteral("<a:noFill/>");
    const QString outline =
        p.Sides == AllSides
            ? QStringLiteral("<a:ln w=\"%1\"><a:solidFill><a:srgbClr val=\"%2\"/></a:solidFill></a:ln>")
                  .arg(Emu(item.Frame.Width))
                  .arg(RrGgBb(item.Frame.Color))
            : QStringLiteral("<a:ln><a:noFill/></a:ln>");
    const double share = VerticalShare(item.Align);
    const QString anchor = share == 0   ? QStringLiteral("t")
                           : share == 1 ? QStringLiteral("b")
                                        : QStringLiteral("ctr");
    // The placeholders are numbered by the order of the arg calls, not by their place in the text:
    // the paragraph stands early as %9 but is filled in last, together with the anchor, so that
    // percent signs in the report's text are not read as placeholders.
    const QString shape =
        QStringLiteral(
            "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
            "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
            "<a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>%3%4"
            "</wps:spPr><wps:txbx><w:txbxContent>%9</w:txbxContent></wps:txbx>"
            "<wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"square\" lIns=\"%5\" tIns=\"%7\" rIns=\"%6\" "
            "bIns=\"%7\" anchor=\"%8\" anchorCtr=\"0\"><a:noAutofit/></wps:bodyPr></wps:wsp>"
            "</a:graphicData>")
            .arg(Emu(p.Box.width()))
            .arg(Emu(p.Box.height()))
            .arg(fill, outline)
            .arg(Emu(p.GapLeft))
            .arg(Emu(p.GapRight))
            .arg(Emu(item.GapY))
            .arg(anchor, paragraph);
    return Anchor(item.Name, p.Box, shape);
}

QString TDocxWriter::LineShape(const TPlaced &p)
{
    // The extents of a shape cannot be negative, so the box is normalized and the direction
    // survives only as a flip. A line from (0, 10) to (50, 0) has dx above and dy below zero: its
    // box is 50 by 10 and it is flipped. Drawn from the other end both signs turn round, and the
    // result is the same.
    const QRectF box = QRectF(p.Line.p1(), p.Line.p2()).normalized();
    // A line shape runs from the top left of its box to the bottom right unless it is flipped.
    const bool flip = (p.Line.dx() < 0) != (p.Line.dy() < 0);
    const QString shape =
        QStringLiteral(
            "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
            "<wps:wsp><wps:cNvCnPr/><wps:spPr><a:xfrm%1><a:off x=\"0\" y=\"0\"/>"
            "<a:ext cx=\"%2\" cy=\"%3\"/></a:xfrm><a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom>"
            "<a:ln w=\"%4\"><a:solidFill><a:srgbClr val=\"%5\"/></a:solidFill></a:ln></wps:spPr>"
            "<wps:bodyPr/></wps:wsp></a:graphicData>")
            .arg(flip ? QStringLiteral(" flipH=\"1\"") : QString())
            .arg(Emu(box.width()))
            .arg(Emu(box.height()))
            .arg(Emu(p.Width))
            .arg(RrGgBb(p.Color));
    return Anchor(p.Item->Name, box, shape);
}

QString TDocxWriter::Picture(const TPlaced &p)
{
    // Added before the reference is written, so that the size of the list is already this
    // picture's number. An image that prints on several pages is stored once for each time it is
    // placed.
    Pictures.push_back({Png(p.Item->Image), 0, 0});
    const QString graphic =
        QStringLiteral("<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                       "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"%4\"/><pic:cNvPicPr/></pic:nvPicPr>"
                       "<pic:blipFill><a:blip r:embed=\"rIdImage%1\"/><a:stretch><a:fillRect/></a:stretch>"
                       "</pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%2\" cy=\"%3\"/>"
                       "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                       "</a:graphicData>")
            .arg(Pictures.size())
            .arg(Emu(p.Box.width()))
            .arg(Emu(p.Box.height()))
            .arg(Xml(p.Item->Name));
    return Anchor(p.Item->Name, p.Box, graphic);
}

QByteArray TDocxWriter::Document(const TPreparedReport &report)
{
    QString body;
    const std::size_t count = report.Pages.size();
    for (std::size_t n = 0; n < count; ++n) {
        const TPreparedPage &page = report.Pages[n];
        // The paragraph that holds a page's objects is one point high, so it never runs onto the next page.
        QString props;
        // Only between pages of the same paper. Where the paper changes, the section that ended
        // with the page before already starts a new page.
        if (n > 0 && SameLayout(report.Pages[n - 1], page))
            props += QStringLiteral("<w:pageBreakBefore/>");
        // A line of exactly 20 twentieths of a point. Page break, spacing and section must stay in
        // this order, which the schema fixes for paragraph properties.
        props +=
            QStringLiteral("<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>");
        // A page of other paper ends the section before it.
        if (n + 1 < count && !SameLayout(page, report.Pages[n + 1]))
            props += DocxSection(page);
        body += QStringLiteral("<w:p><w:pPr>") + props + QStringLiteral("</w:pPr>");
        for (const TPlaced &p : PlacePage(page, false)) {
            switch (p.Kind) {
            case TPlaced::TKind::Text:
                body += TextBox(p);
                break;
            case TPlaced::TKind::Line:
                body += LineShape(p);
                break;
            case TPlaced::TKind::Picture:
                body += Picture(p);
                break;
            }
        }
        body += QStringLiteral("</w:p>");
    }
    // A body with no pages still gets an empty paragraph, and below it the section of a default
    // page, so the file opens as an empty document.
    if (count == 0)
        body += QStringLiteral("<w:p/>");
    // The last section has no paragraph to end it: its properties stand at the end of the body and
    // hold for the last run of pages of one paper.
    body += DocxSection(count == 0 ? TPreparedPage() : report.Pages.back());
    // Joined with + and not with arg, as the body holds the report's text and may contain percent
    // signs followed by digits.
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
                "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><w:body>") +
            body + QStringLiteral("</w:body></w:document>"))
        .toUtf8();
}

// ---- ODT: frames, lines and pictures anchored to their page numbers, over one empty paragraph a page ----

// Automatic styles named in order of first use, one for each distinct set of properties.
class TOdtStyles
{
public:
    // rest: the style element after its name ("style:family=...>...</style:style>").
    QString Name(const QString &prefix, const QString &rest)
    {
        // The properties alone are the key, not the prefix: equal properties give back the first
        // name whatever prefix is asked for. The text must be complete and already escaped, since
        // it is both compared and written as it stands.
        auto it = names_.find(rest);
        if (it != names_.end())
            return it->second;
        // Each prefix counts for itself from 1, giving P1, P2, T1, fr1; names stay distinct as
        // long as no prefix ends in a digit.
        const QString name = prefix + QString::number(++count_[prefix]);
        names_.emplace(rest, name);
        Xml += QStringLiteral("<style:style style:name=\"") + name + QStringLiteral("\" ") + rest;
        return name;
    }
    // The style elements written so far. It grows with each new style, so it may be put into the
    // document only after the last object has asked for its name. Within this class the member
    // hides the function Xml.
    QString Xml;

private:
    std::map<QString, QString> names_;
    std::map<QString, int> count_;
};

// Placed on the page, over the text and not pushing it.
const QString OdtPagePosition = QStringLiteral(
    "style:wrap=\"run-through\" style:run-through=\"foreground\" style:vertical-pos=\"from-top\" "
    "style:vertical-rel=\"page\" style:horizontal-pos=\"from-left\" style:horizontal-rel=\"page\"");

// A frame's border lies inside it, where the painter draws a side centred on the edge: the frame reaches half
// a border beyond each side that has one, and its padding is the gap less that half; text set lower has the
// space above it added to the top padding. box: the frame's place.
QString OdtFrameStyle(TOdtStyles &styles, const TPlaced &p, QRectF &box)
{
    // With a gap of 4 and a border of 2 on the left, the padding is 3 and the frame starts 1
    // further left: the text begins at -1 + 2 + 3 = 4 units from the item's edge, as on the page.
    // A side that is not drawn keeps its full gap and does not move the frame.
    const TPreparedItem &item = *p.Item;
    const double half = item.Frame.Width / 2;
    QString sides;
    const std::tuple<uint8_t, const char *, double> edges[] = {{FrameLeft, "left", p.GapLeft},
                                                               {FrameRight, "right", p.GapRight},
                                                               {FrameTop, "top", item.GapY},
                                                               {FrameBottom, "bottom", item.GapY}};
    for (const auto &[side, name, gap] : edges) {
        const bool drawn = p.Sides & side;
        // The padding stops at 0 where half the border is wider than the gap. The space that sets
        // the text lower is added after that limit, so it is kept whole.
        sides +=
            QStringLiteral(" fo:padding-%1=\"%2\" fo:border-%1=\"%3\"")
                .arg(QLatin1String(name),
                     Mm(std::max(0.0, drawn ? gap - half : gap) + (side == FrameTop ? SpaceAbove(p) : 0)),
                     drawn ? Mm(item.Frame.Width) + QStringLiteral(" solid ") + item.Frame.Color.name()
                           : QStringLiteral("none"));
    }
    // Changes the caller's box: the frame's place has to be written from it after this call, not
    // from p.Box.
    box.adjust(p.Sides & FrameLeft ? -half : 0, p.Sides & FrameTop ? -half : 0,
               p.Sides & FrameRight ? half : 0, p.Sides & FrameBottom ? half : 0);
    // A frame of no fill must say so in both ways, or the reader paints it white over what lies below.
    const QString fill = Filled(item)
                             ? QStringLiteral("fo:background-color=\"%1\" draw:fill=\"solid\" "
                                              "draw:fill-color=\"%1\"")
                                   .arg(item.Color.name())
                             : QStringLiteral("fo:background-color=\"transparent\" "
                                              "style:background-transparency=\"100%\" draw:fill=\"none\"");
    return styles.Name(QStringLiteral("fr"),
                       QStringLiteral("style:family=\"graphic\" style:parent-style-name=\"Frame\">"
                                      "<style:graphic-properties ") +
                           OdtPagePosition + sides + QStringLiteral(" style:shadow=\"none\" ") + fill +
                           QStringLiteral("/></style:style>"));
}

// Blanks that the reader would fold (a run of them, one at either end of a line) go as counted spaces.
QString OdtLine(const QString &line)
{
    // A blank followed by "a", two blanks and "b" gives a counted space of 1, "a", a counted space
    // of 2, "b". In "a b" the blank stays a plain character.
    QString out;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == u' ') {
            qsizetype k = i;
            while (k < line.size() && line[k] == u' ')
                ++k;
            if (k - i == 1 && i > 0 && k < line.size())
                out += u' ';
            else
                out += QStringLiteral("<text:s text:c=\"%1\"/>").arg(k - i);
            i = k;
        } else if (line[i] == u'\t') {
            out += QStringLiteral("<text:tab/>");
            ++i;
        } else {
            // Everything up to the next blank or tab is escaped in one piece. Each of the three
            // branches moves i on by at least one, so the loop ends.
            qsizetype k = i;
            while (k < line.size() && line[k] != u' ' && line[k] != u'\t')
                ++k;
            out += Xml(line.mid(i, k - i));
            i = k;
        }
    }
    return out;
}

QString OdtFontFamily(const QString &family)
{
    // A family name with a blank is quoted with apostrophes, which Xml leaves as they are and
    // which do not end the double-quoted attribute around it.
    return family.contains(u' ') ? QLatin1Char('\'') + family + QLatin1Char('\'') : family;
}

QString OdtText(TOdtStyles &styles, const TPlaced &p)
{
    const TPreparedItem &item = *p.Item;
    const Qt::Alignment h = item.Align & Qt::AlignHorizontal_Mask;
    const QString align = h & Qt::AlignJustify   ? QStringLiteral("justify")
                          : h & Qt::AlignHCenter ? QStringLiteral("center")
                          : h & Qt::AlignRight   ? QStringLiteral("end")
                                                 : QStringLiteral("start");
    // Only the alignment varies in this style, so however many texts a report has, at most four
    // paragraph styles come of it.
    const QString paragraph = styles.Name(
        QStringLiteral("P"),
        QStringLiteral("style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"") + align +
            QStringLiteral("\" fo:margin-left=\"0mm\" fo:margin-right=\"0mm\" fo:margin-top=\"0mm\" "
                           "fo:margin-bottom=\"0mm\" fo:text-indent=\"0mm\" fo:line-height=\"100%\"/>"
                           "</style:style>"));
    const QFont &f = item.Font;
    // This format takes fractions of a point, so the printed size goes out as it is, such as
    // 8.25pt, with none of the rounding and widening that FontSizeOf does for the other two.
    const QString text = styles.Name(
        QStringLiteral("T"),
        QStringLiteral("style:family=\"text\"><style:text-properties ") +
            QStringLiteral(
                "fo:font-family=\"%1\" fo:font-size=\"%2pt\" fo:font-weight=\"%3\" fo:font-style=\"%4\" "
                "fo:color=\"%5\"%6%7/></style:style>")
                .arg(Xml(OdtFontFamily(f.family())), QString::number(PrintedPointSize(f), 'g', 6),
                     f.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
                     f.italic() ? QStringLiteral("italic") : QStringLiteral("normal"), item.FontColor.name(),
                     f.underline() ? QStringLiteral(" style:text-underline-style=\"solid\" "
                                                    "style:text-underline-width=\"auto\" "
                                                    "style:text-underline-color=\"font-color\"")
                                   : QString(),
                     f.strikeOut() ? QStringLiteral(" style:text-line-through-style=\"solid\"") : QString()));
    QString body;
    // An empty text splits into one empty line, so a box with only a frame or a fill still gets
    // its paragraph.
    const QStringList lines = p.Text.split(QLatin1Char('\n'));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0)
            body += QStringLiteral("<text:line-break/>");
        body += OdtLine(lines[l]);
    }
    return QStringLiteral("<text:p text:style-name=\"%1\"><text:span text:style-name=\"%2\">%3</text:span>"
                          "</text:p>")
        .arg(paragraph, text, body);
}

QString OdtPageLayout(const TPreparedPage &page, const QString &name)
{
    return QStringLiteral("<style:page-layout style:name=\"%1\"><style:page-layout-properties "
                          "fo:page-width=\"%2mm\" fo:page-height=\"%3mm\" style:print-orientation=\"%4\" "
                          "fo:margin-left=\"%5mm\" fo:margin-top=\"%6mm\" fo:margin-right=\"%7mm\" "
                          "fo:margin-bottom=\"%8mm\"/></style:page-layout>")
        .arg(name, QString::number(page.WidthMm), QString::number(page.HeightMm),
             page.WidthMm > page.HeightMm ? QStringLiteral("landscape") : QStringLiteral("portrait"),
             QString::number(page.LeftMargin), QString::number(page.TopMargin),
             QString::number(page.RightMargin), QString::number(page.BottomMargin));
}

} // namespace

bool ExportPreparedDocx(const TPreparedReport &report, const QString &path)
{
    TDocxWriter writer;
    // Kept as a step of its own before the package is made: it is this call that fills
    // writer.Pictures.
    const QByteArray document = writer.Document(report);
    return DocxPackage(document, writer.Pictures).Save(path);
}

bool ExportPreparedOdt(const TPreparedReport &report, const QString &path)
{
    TOdtStyles styles;
    QString shapes;
    QString paragraphs;
    std::vector<TPreparedPage> layouts;                   // the first is the standard page's
    std::vector<std::pair<QString, QByteArray>> pictures; // file in the package, PNG bytes
    // Counts the objects over all pages. It is the stacking order, and with 1 added it makes the
    // object names unique.
    int z = 0;
    // A report without pages is written as one default page, so that a page layout, the Standard
    // master page and a paragraph are there in any case.
    const std::vector<TPreparedPage> none{TPreparedPage()};
    const std::vector<TPreparedPage> &pages = report.Pages.empty() ? none : report.Pages;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const TPreparedPage &page = pages[n];
        // Shapes find their page by number alone, so the paragraphs built at the end of each round
        // must open exactly one page apiece, in the same order.
        const QString anchor =
            QStringLiteral("text:anchor-type=\"page\" text:anchor-page-number=\"%1\"").arg(n + 1);
        for (const TPlaced &p : PlacePage(page, true)) {
            const TPreparedItem &item = *p.Item;
            switch (p.Kind) {
            case TPlaced::TKind::Text: {
                // A copy, because OdtFrameStyle widens it by half the border on the sides it
                // draws.
                QRectF box = p.Box;
                const QString style = OdtFrameStyle(styles, p, box);
                shapes +=
                    QStringLiteral("<draw:frame draw:style-name=\"%1\" draw:name=\"Frame%2\" %3 svg:x=\"%4\" "
                                   "svg:y=\"%5\" svg:width=\"%6\" svg:height=\"%7\" draw:z-index=\"%8\">"
                                   "<draw:text-box>%9</draw:text-box></draw:frame>")
                        .arg(style)
                        .arg(z + 1)
                        .arg(anchor, Mm(box.left()), Mm(box.top()), Mm(box.width()), Mm(box.height()))
                        .arg(z)
                        .arg(OdtText(styles, p));
                break;
            }
            case TPlaced::TKind::Line: {
                const QString style = styles.Name(
                    QStringLiteral("gr"),
                    QStringLiteral("style:family=\"graphic\"><style:graphic-properties ") + OdtPagePosition +
                        QStringLiteral(
                            " draw:stroke=\"solid\" svg:stroke-width=\"%1\" svg:stroke-color=\"%2\" "
                            "draw:fill=\"none\"/></style:style>")
                            .arg(Mm(p.Width), p.Color.name()));
                // Both end points are written as they are, so unlike in DOCX and RTF no box and no
                // flip are needed for a rising line.
                shapes +=
                    QStringLiteral("<draw:line draw:style-name=\"%1\" draw:name=\"Line%2\" %3 svg:x1=\"%4\" "
                                   "svg:y1=\"%5\" svg:x2=\"%6\" svg:y2=\"%7\" draw:z-index=\"%8\"/>")
                        .arg(style)
                        .arg(z + 1)
                        .arg(anchor, Mm(p.Line.x1()), Mm(p.Line.y1()), Mm(p.Line.x2()), Mm(p.Line.y2()))
                        .arg(z);
                break;
            }
            case TPlaced::TKind::Picture: {
                const QString style = styles.Name(
                    QStringLiteral("gr"),
                    QStringLiteral("style:family=\"graphic\" style:parent-style-name=\"Graphics\">"
                                   "<style:graphic-properties ") +
                        OdtPagePosition +
                        QStringLiteral(" fo:padding=\"0mm\" fo:border=\"none\" style:shadow=\"none\"/>"
                                       "</style:style>"));
                // The name is made before the entry is added, hence the 1 added to the size. The
                // same name serves as the reference here, the entry in the manifest and the file
                // in the package, so the three have to agree.
                pictures.emplace_back(QStringLiteral("Pictures/image%1.png").arg(pictures.size() + 1),
                                      Png(item.Image));
                shapes +=
                    QStringLiteral("<draw:frame draw:style-name=\"%1\" draw:name=\"Picture%2\" %3 "
                                   "svg:x=\"%4\" svg:y=\"%5\" svg:width=\"%6\" svg:height=\"%7\" "
                                   "draw:z-index=\"%8\"><draw:image xlink:href=\"%9\" xlink:type=\"simple\" "
                                   "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>")
                        .arg(style)
                        .arg(z + 1)
                        .arg(anchor, Mm(p.Box.left()), Mm(p.Box.top()), Mm(p.Box.width()), Mm(p.Box.height()))
                        .arg(z)
                        .arg(pictures.back().first);
                break;
            }
            }
            ++z;
        }
        // The page itself: an empty paragraph that starts it, under a master page of its paper.
        std::size_t layout = 0;
        // Looks through all papers met so far, not only the last, so a report that returns to an
        // earlier paper uses its layout again. The index plus 1 is the number in the PL and PM
        // names.
        while (layout < layouts.size() && !SameLayout(layouts[layout], page))
            ++layout;
        if (layout == layouts.size())
            layouts.push_back(page);
        // Pages of portrait, landscape and portrait give a plain paragraph, then PM2, then PM1,
        // which leads back to Standard. Two pages of one paper in a row need only the page break
        // of PB; a paragraph that names a master page starts a new page by itself.
        if (n == 0 && layout == 0)
            paragraphs += QStringLiteral("<text:p/>");
        else if (n > 0 && SameLayout(pages[n - 1], page))
            paragraphs += QStringLiteral("<text:p text:style-name=\"PB\"/>");
        else
            paragraphs += QStringLiteral("<text:p text:style-name=\"PM%1\"/>").arg(layout + 1);
    }
    QString pageStyles;
    QString masterPages;
    QString masterParagraphs;
    for (std::size_t k = 0; k < layouts.size(); ++k) {
        const QString master = k == 0 ? QStringLiteral("Standard") : QStringLiteral("M%1").arg(k + 1);
        pageStyles += OdtPageLayout(layouts[k], QStringLiteral("PL%1").arg(k + 1));
        masterPages +=
            QStringLiteral("<style:master-page style:name=\"%1\" style:page-layout-name=\"PL%2\"/>")
                .arg(master)
                .arg(k + 1);
        // These paragraph styles belong in the content, while the master pages they name go into
        // the styles document. The two meet only through the names, so both are built in this one
        // loop.
        masterParagraphs += QStringLiteral("<style:style style:name=\"PM%1\" style:family=\"paragraph\" "
                                           "style:master-page-name=\"%2\"/>")
                                .arg(k + 1)
                                .arg(master);
    }
    const QString ns = QStringLiteral(
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\"");
    // All parts go in through a single call of arg, which does not look again at what it has put
    // in, so percent signs in the report's text stay. The shapes come before the paragraphs, as
    // they hang on page numbers and not on a paragraph.
    const QString content =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>"
                       "<office:automatic-styles><style:style style:name=\"PB\" style:family=\"paragraph\">"
                       "<style:paragraph-properties fo:break-before=\"page\"/></style:style>%2%3"
                       "</office:automatic-styles><office:body><office:text>%4%5</office:text></office:body>"
                       "</office:document-content>")
            .arg(ns, masterParagraphs, styles.Xml, shapes, paragraphs);
    // The parents of the frames' and pictures' styles, as every word processor of the format names them.
    const QString documentStyles =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles %1><office:styles>"
            "<style:style style:name=\"Frame\" style:family=\"graphic\"/>"
            "<style:style style:name=\"Graphics\" style:family=\"graphic\"/></office:styles>"
            "<office:automatic-styles>%2</office:automatic-styles><office:master-styles>%3"
            "</office:master-styles></office:document-styles>")
            .arg(ns, pageStyles, masterPages);
    QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>";
    // The manifest has to name the files of the package, so each picture needs its entry here as
    // well as its AddFile below.
    for (const auto &picture : pictures)
        manifest += QStringLiteral(
                        "<manifest:file-entry manifest:full-path=\"%1\" manifest:media-type=\"image/png\"/>")
                        .arg(picture.first)
                        .toUtf8();
    manifest += "</manifest:manifest>";
    TZipWriter zip;
    // The format wants this entry first in the archive and uncompressed, so that the file type can
    // be told from its opening bytes. Keep the call ahead of the others.
    zip.AddFile(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true);
    zip.AddFile(QStringLiteral("META-INF/manifest.xml"), manifest);
    zip.AddFile(QStringLiteral("content.xml"), content.toUtf8());
    zip.AddFile(QStringLiteral("styles.xml"), documentStyles.toUtf8());
    for (const auto &[file, png] : pictures)
        zip.AddFile(file, png);
    return zip.Save(path);
}

// ---- RTF: shapes anchored to the page in one paragraph a page ----

namespace
{

QByteArray RtfProperty(const char *name, qint64 value)
{
    // One property of a shape as a name and value group. The name goes in unescaped, so it must be
    // a plain word.
    return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + QByteArray::number(value) + "}}";
}

// Shape colours are numbers with red in the low byte.
qint64 RtfColor(const QColor &color)
{
    // Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QByteArray RtfShape(int id, const QRectF &box, const QByteArray &properties)
{
    // The rectangle of a shape is in twips, while lengths among its properties, such as gaps and
    // line widths, are in EMU; the two must not be mixed. The id is also the stacking order, so it
    // has to rise in paint order.
    const auto twips = [](double units) { return QByteArray::number(std::llround(units * TwipsPerUnit)); };
    // Placed from the page's corner both by the keywords and by the properties, which later readers take.
    return "{\\shp{\\*\\shpinst\\shpleft" + twips(box.left()) + "\\shptop" + twips(box.top()) + "\\shpright" +
           twips(box.right()) + "\\shpbottom" + twips(box.bottom()) +
           "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz" + QByteArray::number(id) +
           "\\shplid" + QByteArray::number(1024 + id) + RtfProperty("posrelh", 1) +
           RtfProperty("posrelv", 1) + properties + "}}";
}

// A run of blanks keeps its width: one of the readers widens every blank after the first of a run, unless
// those are no-break spaces.
QString RtfBlanks(const QString &text)
{
    // Three blanks become one blank and two no-break spaces. The test looks at the character
    // already changed before it, so the whole run follows from its first blank, which stays
    // ordinary and still lets the line break there.
    QString out = text;
    for (qsizetype i = 1; i < out.size(); ++i)
        if (out[i] == u' ' && (out[i - 1] == u' ' || out[i - 1] == QChar::Nbsp))
            out[i] = QChar::Nbsp;
    return out;
}

QByteArray RtfTextBox(TRtfWriter &rtf, int id, const TPlaced &p)
{
    const TPreparedItem &item = *p.Item;
    QByteArray props = RtfProperty("shapeType", 202);
    props += RtfProperty("fLine", p.Sides == AllSides ? 1 : 0);
    if (p.Sides == AllSides) {
        props += RtfProperty("lineColor", RtfColor(item.Frame.Color));
        props += RtfProperty("lineWidth", Emu(item.Frame.Width));
    }
    props += RtfProperty("fFilled", Filled(item) ? 1 : 0);
    if (Filled(item))
        props += RtfProperty("fillColor", RtfColor(item.Color));
    // The office suite draws the outline inside the box, the page centred on its edges: the box reaches half
    // the outline further and the text's gaps shrink by as much, which leaves the outline and the text where
    // they print there and a hair off in the word processor, which centres the outline.
    const double half = p.Sides == AllSides ? item.Frame.Width / 2 : 0;
    // With an outline of 2 and a gap of 3, half is 1 and the gap written is 2. Where half the
    // outline is wider than the gap, the gap is 0 rather than negative.
    const double gapY = std::max(0.0, item.GapY - half);
    props += RtfProperty("dxTextLeft", Emu(std::max(0.0, p.GapLeft - half))) +
             RtfProperty("dxTextRight", Emu(std::max(0.0, p.GapRight - half)));
    props += RtfProperty("dyTextTop", Emu(gapY)) + RtfProperty("dyTextBottom", Emu(gapY));
    // Keeps the box at its printed height, whatever height the reader gives the text.
    props += RtfProperty("fFitShapeToText", 0);
    const double above = SpaceAbove(p);
    const Qt::Alignment h = item.Align & Qt::AlignHorizontal_Mask;
    QByteArray paragraph = "\\pard\\plain";
    paragraph += h & Qt::AlignJustify   ? "\\qj"
                 : h & Qt::AlignHCenter ? "\\qc"
                 : h & Qt::AlignRight   ? "\\qr"
                                        : "\\ql";
    // The vertical alignment goes out as space before the paragraph, in twips. The blank at the
    // end closes the last control word, so that what follows is not read as part of it.
    paragraph += "\\sb" + QByteArray::number(std::llround(above * TwipsPerUnit)) + "\\sa0 ";
    if (!p.Text.isEmpty()) {
        TRtfRun run;
        run.FontName = item.Font.family();
        const TFontSize size = FontSizeOf(item.Font);
        // The size is kept in half points, so 17 becomes 8.5; dividing by 2.0 and not by 2 saves
        // the half.
        run.PointSize = size.HalfPoints / 2.0;
        run.Bold = item.Font.bold();
        run.Italic = item.Font.italic();
        run.Underline = item.Font.underline();
        run.Color = item.FontColor;
        QByteArray format = rtf.RunFormat(run);
        // Strike-out and character width are not set in the run, so their control words are added
        // to the format it gives.
        if (item.Font.strikeOut())
            format += "\\strike";
        if (size.WidthPercent != 100)
            format += "\\charscalex" + QByteArray::number(size.WidthPercent);
        // The blank after the format ends its last control word and is not printed. Blanks are
        // replaced before escaping, so that the no-break spaces are escaped with the rest of the
        // text.
        paragraph += '{' + format + ' ' + RtfEscaped(RtfBlanks(p.Text)) + '}';
    }
    props += "{\\shptxt " + paragraph + "\\par}";
    return RtfShape(id, p.Box.adjusted(-half, -half, half, half), props);
}

QByteArray RtfLine(int id, const TPlaced &p)
{
    QByteArray props = RtfProperty("shapeType", 20);
    // The same rule as in the DOCX line shape: the box is normalized below, so a line that rises
    // to the right is told only by this flip.
    if ((p.Line.dx() < 0) != (p.Line.dy() < 0))
        props += RtfProperty("fFlipH", 1);
    props += RtfProperty("lineColor", RtfColor(p.Color)) + RtfProperty("lineWidth", Emu(p.Width));
    return RtfShape(id, QRectF(p.Line.p1(), p.Line.p2()).normalized(), props);
}

QByteArray RtfPicture(int id, const TPlaced &p)
{
    const QImage &image = p.Item->Image;
    // The size is given in the image's own pixels and the goal in twips of the printed box: 200
    // pixels drawn 100 units wide give 200 and 1500. The line feed before the data is needed, or
    // the first hex digits would be read as part of the last number.
    const QByteArray picture = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                               QByteArray::number(image.height()) + "\\picwgoal" +
                               QByteArray::number(std::llround(p.Box.width() * TwipsPerUnit)) + "\\pichgoal" +
                               QByteArray::number(std::llround(p.Box.height() * TwipsPerUnit)) + '\n' +
                               Png(image).toHex() + '}';
    const QByteArray props = RtfProperty("shapeType", 75) + "{\\sp{\\sn pib}{\\sv " + picture + "}}";
    return RtfShape(id, p.Box, props);
}

} // namespace

bool ExportPreparedRtf(const TPreparedReport &report, const QString &path)
{
    TRtfWriter rtf;
    // Numbers the shapes over the whole document, starting at 1 as it is raised before use.
    int id = 0;
    for (std::size_t n = 0; n < report.Pages.size(); ++n) {
        const TPreparedPage &page = report.Pages[n];
        // The first page sets the paper of the document; a later page of other paper opens a
        // section, and only a page of the same paper gets the page break below.
        if (n == 0)
            rtf.SetPage(page.WidthMm, page.HeightMm, page.LeftMargin, page.TopMargin, page.RightMargin,
                        page.BottomMargin);
        else if (!SameLayout(report.Pages[n - 1], page))
            rtf.AddSection(page.WidthMm, page.HeightMm, page.LeftMargin, page.TopMargin, page.RightMargin,
                           page.BottomMargin);
        // The paragraph that holds a page's shapes is one point high, so it never runs onto the next page.
        QByteArray paragraph = "\\pard\\plain";
        if (n > 0 && SameLayout(report.Pages[n - 1], page))
            paragraph += "\\pagebb";
        // A negative line height means exactly that height, here 20 twips or one point. It holds
        // for this paragraph alone, as each text box resets its own.
        paragraph += "\\sl-20\\slmult0\\sb0\\sa0 ";
        for (const TPlaced &p : PlacePage(page, false)) {
            ++id;
            switch (p.Kind) {
            case TPlaced::TKind::Text:
                paragraph += RtfTextBox(rtf, id, p);
                break;
            case TPlaced::TKind::Line:
                paragraph += RtfLine(id, p);
                break;
            case TPlaced::TKind::Picture:
                paragraph += RtfPicture(id, p);
                break;
            }
            paragraph += '\n';
        }
        // The paragraph is closed once a page, after its last shape. A page with no objects still
        // writes it, so the page is not lost.
        rtf.AddRaw(paragraph + "\\par\n");
    }
    return SafeSave(path, rtf.ToBytes());
}
