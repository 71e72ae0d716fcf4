#include "rp_paint.h"

#include "d_cells.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// Text is measured on a device of 96 dots to the inch, which makes one pixel one report unit.
QPaintDevice &UnitDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

int TextFlags(Qt::Alignment align, bool wordWrap)
{
    return int(align) | (wordWrap ? int(Qt::TextWordWrap) : 0);
}

// The painter turns point sizes into pixels of its own device before its scale applies; a point size made
// smaller by the same factor keeps the text at its size on paper.
QFont DeviceFont(const QFont &font, const QPainter &painter)
{
    QFont f = font;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    if (f.pointSizeF() > 0 && dpi > 0)
        f.setPointSizeF(f.pointSizeF() * 96.0 / dpi);
    return f;
}

void SetUpRichText(QTextDocument &document, const QString &html, const QFont &font, double width)
{
    document.documentLayout()->setPaintDevice(&UnitDevice());
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(html);
    document.setTextWidth(std::max(1.0, width));
}

// A text in a fixed-pitch face with letters the face lacks (a line of the technology view with an East Asian
// or a Hebrew name, say): each character drawn on the cells the fixed-width texts count for it, whatever face
// stands in for it, so that the columns after it stay where they are. False, with nothing drawn, for any
// other text.
bool DrawOnCells(QPainter &painter, const QRectF &rect, Qt::Alignment align, bool wordWrap,
                 const QString &text)
{
    if (PlainCells(text))
        return false;
    const QFont font = painter.font();
    if (!FixedPitchFont(font))
        return false;
    QPaintDevice *device = painter.device();
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    bool wide = false;
    qreal height = 0;
    for (const QString &paragraph : QString(text)
                                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                        .replace(u'\r', u'\n')
                                        .split(u'\n')) {
        const QList<QTextLayout::FormatRange> ranges = CellSpacings(paragraph, font, device);
        wide = wide || !ranges.isEmpty();
        auto layout = std::make_unique<QTextLayout>(paragraph, font, device);
        layout->setTextOption(option);
        layout->setFormats(ranges);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(rect.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout->endLayout();
        paragraphs.push_back(std::move(layout));
    }
    if (!wide)
        return false;
    qreal top = rect.top();
    if (align & Qt::AlignBottom)
        top = rect.bottom() - height;
    else if (align & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    for (const auto &layout : paragraphs)
        layout->draw(&painter, QPointF(rect.left(), top));
    return true;
}

void PaintFrame(QPainter &painter, const TPreparedItem &item)
{
    if (item.Frame.Typ == 0 || item.Frame.Width <= 0)
        return;
    painter.setPen(QPen(item.Frame.Color, item.Frame.Width));
    const QRectF &r = item.Rect;
    if (item.Frame.Typ & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.Frame.Typ & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.Frame.Typ & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.Frame.Typ & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

QFont MakeReportFont(const QString &family, double pointSize, int style)
{
    QFont font(family.isEmpty() ? QStringLiteral("Arial") : family.left(64));
    font.setPointSizeF(std::clamp(pointSize, 1.0, 500.0));
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    // Text measured at one resolution is drawn at another: unhinted glyphs keep their widths.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int ReportFontStyle(const QFont &font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
           (font.strikeOut() ? 8 : 0);
}

void BeginReportUnits(QPainter &painter, double zoom)
{
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
    const double scale = zoom * dpi / 96.0;
    painter.scale(scale, scale);
}

double MeasureTextWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font, &UnitDevice()).horizontalAdvance(text);
}

double MeasureTextHeight(const QString &text, const QFont &font, double width, bool wordWrap)
{
    const QFontMetricsF metrics(font, &UnitDevice());
    if (text.isEmpty())
        return metrics.height();
    return metrics
        .boundingRect(QRectF(0, 0, std::max(1.0, width), 1e7), TextFlags(Qt::AlignLeft, wordWrap), text)
        .height();
}

double MeasureRichTextHeight(const QString &html, const QFont &font, double width)
{
    QTextDocument document;
    SetUpRichText(document, html, font, width);
    return document.size().height();
}

double WidestUnbrokenWidth(const QString &text, const QFont &font, bool wordWrap)
{
    const QFontMetricsF metrics(font, &UnitDevice());
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const double whole = metrics.horizontalAdvance(line);
        // A line no wider than the widest found holds no wider word.
        if (!wordWrap || whole <= widest) {
            widest = std::max(widest, whole);
            continue;
        }
        qsizetype opening = 0;
        while (opening < line.size() && line[opening] == u' ')
            ++opening;
        const QStringList words = line.mid(opening).split(QLatin1Char(' '));
        for (qsizetype k = 0; k < words.size(); ++k)
            widest = std::max(widest,
                              metrics.horizontalAdvance(k == 0 ? line.left(opening) + words[k] : words[k]));
    }
    return widest;
}

TFittedText FitText(const QString &text, const QFont &font, const QSizeF &inner, bool wordWrap, bool fixedHeight)
{
    TFittedText fitted{font, 0};
    const double width = std::max(1.0, inner.width());
    double pixels = font.pointSizeF() * 96 / 72;
    for (;;) {
        const QFontMetricsF metrics(fitted.Font, &UnitDevice());
        if (text.isEmpty()) {
            fitted.Height = metrics.height();
            return fitted;
        }
        // Laid out as the painter lays it out: the box is as wide as its widest line, which is wider than the
        // room only where a word (or a line that does not wrap) does not fit.
        const QRectF box =
            metrics.boundingRect(QRectF(0, 0, width, 1e7), TextFlags(Qt::AlignLeft, wordWrap), text);
        fitted.Height = box.height();
        // Blanks alone are never made smaller (looked at without trimming a copy of every line).
        const bool blank = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
        if (blank || pixels <= 1)
            return fitted;
        double factor = box.width() > width + 0.01 ? width / box.width() : 1;
        // Lines that wrap or break below a box of fixed height are cut; one line a little taller than its box
        // is the template's own, drawn whole.
        if (fixedHeight && box.height() > inner.height() + 1 && box.height() > 1.5 * metrics.height())
            factor = std::min(factor, std::max(inner.height(), metrics.height()) / box.height());
        if (factor >= 1)
            return fitted;
        // Whole pixels, as template fonts are, and at least one smaller each time.
        pixels = std::max(1.0, std::min(std::floor(pixels * factor), std::ceil(pixels) - 1));
        fitted.Font.setPointSizeF(pixels * 72 / 96);
    }
}

void PaintPreparedPage(QPainter &painter, const TPreparedPage &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const TPreparedItem &item : page.Items) {
        const QRectF inner = item.Rect.adjusted(item.GapX, item.GapY, -item.GapX, -item.GapY);
        switch (item.Kind) {
        case TPreparedKind::Line:
            painter.setPen(QPen(item.Frame.Color, std::max(0.1, item.Frame.Width)));
            painter.drawLine(item.Rect.topLeft(), item.Rect.bottomRight());
            continue;
        case TPreparedKind::Text:
            if (item.Color.isValid())
                painter.fillRect(item.Rect, item.Color);
            painter.setFont(DeviceFont(item.Font, painter));
            painter.setPen(item.FontColor);
            if (!DrawOnCells(painter, inner, item.Align, item.WordWrap, item.Text))
                painter.drawText(inner, TextFlags(item.Align, item.WordWrap), item.Text);
            break;
        case TPreparedKind::RichText: {
            if (item.Color.isValid())
                painter.fillRect(item.Rect, item.Color);
            QTextDocument document;
            SetUpRichText(document, item.Text, item.Font, inner.width());
            painter.save();
            painter.translate(inner.topLeft());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, 0, inner.width(), inner.height());
            context.palette.setColor(QPalette::Text, item.FontColor);
            painter.setClipRect(context.clip);
            document.documentLayout()->draw(&painter, context);
            painter.restore();
            break;
        }
        case TPreparedKind::Picture:
            if (!item.Image.isNull()) {
                const QSizeF size = QSizeF(item.Image.size()).scaled(item.Rect.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(item.Rect.topLeft(), size), item.Image);
            }
            break;
        }
        PaintFrame(painter, item);
    }
    painter.restore();
}
