// Prepared pages in a file of our own: XML with one element per page and per item, pictures as PNG in hex.
// Reading bounds every count and size, so a damaged file is refused and never half-shown.
#include "rp_paint.h"
#include "rp_report.h"

#include "p_safesave.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace
{

// Turns the prepared pages of a report into XML and back, attribute by attribute, so the writer
// and the reader have to agree on names, order within packed values and number format. Saving
// builds the document in memory and hands it to SafeSave in one piece. Loading works on a local
// result, checks each page before its items and each item before it is kept, and moves the result
// into Prepared after the last page. Any failure on the way leaves Prepared empty. The helpers
// come in pairs: ColorText with ColorOf, Num with NumOf.
constexpr int PreparedVersion = 1;
// Counts the file as stored, where a picture takes two hex digits for each byte of its PNG: 1 MB
// of picture uses 2 MB of this limit.
constexpr qint64 MaxPreparedBytes = 256 * 1024 * 1024;
constexpr int32_t MaxPages = 100000;
constexpr int32_t MaxItems = 2000000;
constexpr double MaxUnitsPrepared = 100000;

// An invalid colour becomes an empty attribute and ColorOf turns that back into an invalid one.
// The difference matters, since painting fills an item's background only when its colour is valid.
// The #rrggbb form holds no alpha.
QString ColorText(const QColor &c)
{
    return c.isValid() ? c.name(QColor::HexRgb) : QString();
}

QColor ColorOf(QStringView text)
{
    return text.isEmpty() ? QColor() : QColor::fromString(text);
}

QString Num(double v)
{
    return QString::number(v, 'g', 10);
}

// Reads a required number: a missing attribute is empty text, which does not parse. On failure it
// clears ok and returns lo; it never sets ok back to true, so a caller can read many fields in a
// row and test the flag once, before using the values.
double NumOf(const QXmlStreamAttributes &a, const char *name, double lo, double hi, bool &ok)
{
    bool parsed = false;
    const double v = a.value(QLatin1String(name)).toString().toDouble(&parsed);
    if (!parsed || !std::isfinite(v) || v < lo || v > hi) {
        ok = false;
        return lo;
    }
    return v;
}

// These names are the element names LoadPreparedPages compares against; a new kind needs an entry
// in both places, or it is saved as "text".
const char *KindName(TPreparedKind kind)
{
    switch (kind) {
    case TPreparedKind::Text:
        return "text";
    case TPreparedKind::RichText:
        return "rich";
    case TPreparedKind::Picture:
        return "picture";
    case TPreparedKind::Line:
        return "line";
    }
    return "text";
}

} // namespace

bool TReport::SavePreparedPages(const QString &path) const
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("PreparedReport"));
    w.writeAttribute(QStringLiteral("Version"), QString::number(PreparedVersion));
    w.writeAttribute(QStringLiteral("FileName"), Prepared.FileName);
    for (const TPreparedPage &page : Prepared.Pages) {
        w.writeStartElement(QStringLiteral("Page"));
        w.writeAttribute(QStringLiteral("Width"), Num(page.WidthMm));
        w.writeAttribute(QStringLiteral("Height"), Num(page.HeightMm));
        w.writeAttribute(QStringLiteral("Margins"), QStringLiteral("%1 %2 %3 %4")
                                                        .arg(Num(page.LeftMargin), Num(page.TopMargin),
                                                             Num(page.RightMargin), Num(page.BottomMargin)));
        for (const TPreparedItem &item : page.Items) {
            w.writeStartElement(QLatin1String(KindName(item.Kind)));
            w.writeAttribute(QStringLiteral("Name"), item.Name);
            w.writeAttribute(QStringLiteral("X"), Num(item.Rect.x()));
            w.writeAttribute(QStringLiteral("Y"), Num(item.Rect.y()));
            w.writeAttribute(QStringLiteral("W"), Num(item.Rect.width()));
            w.writeAttribute(QStringLiteral("H"), Num(item.Rect.height()));
            w.writeAttribute(QStringLiteral("Font"), item.Font.family());
            w.writeAttribute(QStringLiteral("Size"), Num(item.Font.pointSizeF()));
            w.writeAttribute(QStringLiteral("Style"), QString::number(ReportFontStyle(item.Font)));
            w.writeAttribute(QStringLiteral("FontColor"), ColorText(item.FontColor));
            w.writeAttribute(QStringLiteral("Color"), ColorText(item.Color));
            w.writeAttribute(QStringLiteral("Frame"), QString::number(item.Frame.Typ));
            w.writeAttribute(QStringLiteral("FrameWidth"), Num(item.Frame.Width));
            w.writeAttribute(QStringLiteral("FrameColor"), ColorText(item.Frame.Color));
            // The Qt flags are stored as one number: left (1) with vertical centre (128) gives
            // 129.
            w.writeAttribute(QStringLiteral("Align"), QString::number(int(item.Align)));
            w.writeAttribute(QStringLiteral("Wrap"),
                             item.WordWrap ? QStringLiteral("1") : QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("Gap"), Num(item.GapX) + QLatin1Char(' ') + Num(item.GapY));
            // A null picture gets no attribute at all, which the reader takes as no picture.
            // Attributes have to be written before the characters below, because text closes the
            // start tag.
            if (!item.Image.isNull()) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.Image.save(&buffer, "PNG");
                w.writeAttribute(QStringLiteral("Image"), QString::fromLatin1(png.toHex()));
            }
            // Escaped as plain characters, so the HTML of a rich item stays text in the file and
            // does not become child elements, which the reader would refuse.
            w.writeCharacters(item.Text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return SafeSave(path, bytes);
}

bool TReport::LoadPreparedPages(const QString &path, QString *error)
{
    // Emptied before the file is even opened, so the pages held before are gone whether or not
    // loading succeeds.
    Prepared = TPreparedReport();
    const auto fail = [&](const QString &why) {
        Prepared = TPreparedReport();
        if (error)
            *error = why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > MaxPreparedBytes)
        return fail(QStringLiteral("file too large"));
    QXmlStreamReader r(file.readAll());
    TPreparedReport result;
    // Runs through the whole document and is not reset for a new page, so MaxItems limits the
    // report and not the single page.
    int32_t items = 0;
    if (!r.readNextStartElement() || r.name() != u"PreparedReport")
        return fail(QStringLiteral("not a prepared report"));
    // A missing or unreadable version converts to 0 and is refused like a different one.
    if (r.attributes().value(QLatin1String("Version")).toInt() != PreparedVersion)
        return fail(QStringLiteral("unknown version"));
    result.FileName = r.attributes().value(QLatin1String("FileName")).toString();
    // The loop ends both at the closing root tag and on an XML error; the hasError test after it
    // tells the two apart.
    while (r.readNextStartElement()) {
        if (r.name() != u"Page" || int32_t(result.Pages.size()) >= MaxPages)
            return fail(QStringLiteral("bad page"));
        bool ok = true;
        TPreparedPage page;
        const QXmlStreamAttributes pa = r.attributes();
        page.WidthMm = NumOf(pa, "Width", 10, 5000, ok);
        page.HeightMm = NumOf(pa, "Height", 10, 5000, ok);
        const QStringList margins = pa.value(QLatin1String("Margins")).toString().split(u' ');
        if (margins.size() != 4)
            ok = false;
        else {
            double *m[] = {&page.LeftMargin, &page.TopMargin, &page.RightMargin, &page.BottomMargin};
            for (int i = 0; i < 4; ++i) {
                bool parsed = false;
                *m[i] = margins[i].toDouble(&parsed);
                // Written as a negated range so that NaN, for which both comparisons are false, is
                // refused too.
                if (!parsed || !(*m[i] >= 0 && *m[i] <= 2500))
                    ok = false;
            }
        }
        if (!ok)
            return fail(QStringLiteral("bad page"));
        while (r.readNextStartElement()) {
            if (++items > MaxItems)
                return fail(QStringLiteral("too many items"));
            TPreparedItem item;
            const QStringView kind = r.name();
            if (kind == u"text")
                item.Kind = TPreparedKind::Text;
            else if (kind == u"rich")
                item.Kind = TPreparedKind::RichText;
            else if (kind == u"picture")
                item.Kind = TPreparedKind::Picture;
            else if (kind == u"line")
                item.Kind = TPreparedKind::Line;
            else
                return fail(QStringLiteral("bad item"));
            // Taken before readElementText below, which moves the reader past this element and its
            // attributes.
            const QXmlStreamAttributes a = r.attributes();
            item.Name = a.value(QLatin1String("Name")).toString();
            const double x = NumOf(a, "X", -MaxUnitsPrepared, MaxUnitsPrepared, ok),
                         y = NumOf(a, "Y", -MaxUnitsPrepared, MaxUnitsPrepared, ok);
            // Negative sizes are allowed because a line is drawn from the top left to the bottom
            // right corner of its rectangle: with Y 100 and H -40 it rises to 60.
            const double w = NumOf(a, "W", -MaxUnitsPrepared, MaxUnitsPrepared, ok),
                         h = NumOf(a, "H", -MaxUnitsPrepared, MaxUnitsPrepared, ok);
            item.Rect = QRectF(x, y, w, h);
            const double size = NumOf(a, "Size", 1, 500, ok);
            // Built by the same function as template fonts, so the hinting setting that keeps
            // glyph widths is restored although the file does not hold it. Style 5, for example,
            // is bold (1) plus underline (4).
            item.Font = MakeReportFont(a.value(QLatin1String("Font")).toString(), size,
                                       int(NumOf(a, "Style", 0, 15, ok)));
            item.FontColor = ColorOf(a.value(QLatin1String("FontColor")));
            item.Color = ColorOf(a.value(QLatin1String("Color")));
            item.Frame.Typ = uint8_t(int(NumOf(a, "Frame", 0, 15, ok)));
            item.Frame.Width = NumOf(a, "FrameWidth", 0, 100, ok);
            item.Frame.Color = ColorOf(a.value(QLatin1String("FrameColor")));
            item.Align = Qt::Alignment(int(NumOf(a, "Align", 0, 0xFFFF, ok)));
            item.WordWrap = a.value(QLatin1String("Wrap")) == u"1";
            const QStringList gap = a.value(QLatin1String("Gap")).toString().split(u' ');
            // More lenient than NumOf: a missing part or one that is no number counts as 0, so "5"
            // gives a horizontal gap of 5 and a vertical gap of 0.
            item.GapX = gap.value(0).toDouble();
            item.GapY = gap.value(1).toDouble();
            if (!(item.GapX >= 0 && item.GapX <= 1000 && item.GapY >= 0 && item.GapY <= 1000))
                ok = false;
            const QStringView image = a.value(QLatin1String("Image"));
            // An absent picture is fine and stays null; one that is present but does not decode as
            // PNG refuses the file.
            if (!image.isEmpty() && !item.Image.loadFromData(QByteArray::fromHex(image.toLatin1()), "PNG"))
                ok = false;
            if (!ok)
                return fail(QStringLiteral("bad item"));
            // Raises a reader error if the item holds a child element or the file ends inside it.
            // The break then leaves this loop, the check below leaves the page loop, and the
            // reader's own message is reported.
            item.Text = r.readElementText();
            if (r.hasError())
                break;
            page.Items.push_back(std::move(item));
        }
        if (r.hasError())
            break;
        result.Pages.push_back(std::move(page));
    }
    if (r.hasError())
        return fail(r.errorString());
    Prepared = std::move(result);
    return true;
}
