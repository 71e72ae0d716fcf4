// Reading templates: the ".fr3" elements and properties the program's reports use. Every number read is
// bounded, so a damaged file is refused or clamped and never makes the layout run wild.
#include "d_msg.h"
#include "rp_paint.h"
#include "rp_report.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>

namespace
{

// The limit is tested on the file's size before readAll, so an oversized file is turned away
// without being pulled into memory. A file of exactly 32 MiB still passes.
constexpr qint64 MaxTemplateBytes = 32 * 1024 * 1024;
// Load counts the start elements its loop meets, the report element included, and gives up at
// number 100001.
constexpr int32_t MaxComponents = 100000;
constexpr double MaxUnits = 100000; // about 26 m: far beyond any paper
// A band without a dataset printed more often than this is a damaged file, not a report.
constexpr int32_t MaxRowCount = 1000;

// What an open element was recognised as. Load keeps these on a stack and lets the top one decide
// which children are accepted. Other is never pushed; it stands for the parent when the stack is
// empty.
enum class TElement { Report, Page, Band, Object, Other };

// Ties an XML element name to the band kind it creates. Load compares the names exactly, letter
// case included, so a new kind of band needs a row in the table below to be read at all.
struct TBandName {
    const char *Element;
    TBandKind Kind;
};
constexpr TBandName BandNames[] = {
    {"TfrxReportTitle", TBandKind::ReportTitle},
    {"TfrxReportSummary", TBandKind::ReportSummary},
    {"TfrxPageHeader", TBandKind::PageHeader},
    {"TfrxPageFooter", TBandKind::PageFooter},
    {"TfrxColumnHeader", TBandKind::ColumnHeader},
    {"TfrxColumnFooter", TBandKind::ColumnFooter},
    {"TfrxMasterData", TBandKind::MasterData},
    {"TfrxDetailData", TBandKind::DetailData},
    {"TfrxSubdetailData", TBandKind::SubdetailData},
    {"TfrxHeader", TBandKind::Header},
    {"TfrxFooter", TBandKind::Footer},
    {"TfrxGroupHeader", TBandKind::GroupHeader},
    {"TfrxGroupFooter", TBandKind::GroupFooter},
    {"TfrxChild", TBandKind::Child},
};

// Parts of the report element that never print: skipped without a word. Anything else there that is no
// report page is named as not printed.
constexpr const char *SilentReportParts[] = {"TfrxDataPage", "Datasets", "Variables", "Styles"};
// A warning lists this many parts at most.
constexpr int32_t MaxNamedParts = 20;
// Counted in characters. It cuts a component's name in the warning, and twice this length cuts
// each finished line of the list.
constexpr qsizetype MaxNameInWarning = 100;

// The same pairing for the objects inside a band. An element that is not in the table is skipped
// and named in the warning.
struct TObjectName {
    const char *Element;
    TObjectKind Kind;
};
constexpr TObjectName ObjectNames[] = {
    {"TfrxMemoView", TObjectKind::Memo},
    {"TfrxRichView", TObjectKind::RichText},
    {"TfrxPictureView", TObjectKind::Picture},
    {"TfrxLineView", TObjectKind::Line},
    {"TfrxCrossView", TObjectKind::Cross},
};

// Reads a numeric attribute without ever failing. A missing, empty, malformed, infinite or NaN
// value gives deflt as it stands, and a readable one is clamped to lo..hi. Callers rely on those
// bounds when they cast the result to a smaller integer type: RowCount "5000" comes back as 1000,
// "abc" as the default 1.
double Number(const QXmlStreamAttributes &a, const char *name, double deflt, double lo, double hi)
{
    const QStringView text = a.value(QLatin1String(name));
    if (text.isEmpty())
        return deflt;
    bool ok = false;
    const double v = text.toString().toDouble(&ok);
    // The finite test has to come before the clamp, because NaN compares false with both bounds
    // and would pass through std::clamp unchanged.
    if (!ok || !std::isfinite(v))
        return deflt;
    return std::clamp(v, lo, hi);
}

// Only an absent or empty attribute takes the default. Any other text than "True", in whatever
// letter case, counts as false, so "1" is false too.
bool Flag(const QXmlStreamAttributes &a, const char *name, bool deflt)
{
    const QStringView text = a.value(QLatin1String(name));
    if (text.isEmpty())
        return deflt;
    return text.compare(u"True", Qt::CaseInsensitive) == 0;
}

// Windows colour values: red in the low byte; "none" and the system colours (negative) give no colour.
QColor ColorValue(const QXmlStreamAttributes &a, const char *name, const QColor &deflt)
{
    const QStringView text = a.value(QLatin1String(name));
    if (text.isEmpty())
        return deflt;
    bool ok = false;
    const qlonglong v = text.toString().toLongLong(&ok);
    // Text that is no number, or a value outside 0..0xFFFFFF, falls back to deflt. The one
    // exception is 0x1FFFFFFF, which returns an invalid QColor, so callers that need a real colour
    // must check isValid.
    if (!ok || v < 0 || v > 0xFFFFFF)
        return v == 0x1FFFFFFF ? QColor() : deflt;
    // Byte order is blue, green, red from the top: 255 gives pure red, and 16711680 (0xFF0000)
    // gives pure blue.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Fills the font and text colour of an object from its attributes. The sign of the height is
// dropped and pixels become points: the default -13 gives 13 * 72 / 96 = 9.75.
void ReadFont(const QXmlStreamAttributes &a, TReportObject &o)
{
    // The files give the height in pixels at 96 to the inch, negative for the character height.
    const double height = Number(a, "Font.Height", -13, -1000, 1000);
    o.Font = MakeReportFont(a.value(QLatin1String("Font.Name")).toString(), std::abs(height) * 72.0 / 96.0,
                            int(Number(a, "Font.Style", 0, 0, 15)));
    o.FontColor = ColorValue(a, "Font.Color", Qt::black);
    // An explicit "no colour" comes back invalid even though the default is black, and text still
    // needs a colour to be drawn in.
    if (!o.FontColor.isValid())
        o.FontColor = Qt::black;
}

// The match is exact; a missing or unknown value means left.
Qt::Alignment HAlignOf(QStringView text)
{
    if (text == u"haCenter")
        return Qt::AlignHCenter;
    if (text == u"haRight")
        return Qt::AlignRight;
    if (text == u"haBlock")
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

// Works like HAlignOf, with top as the fallback.
Qt::Alignment VAlignOf(QStringView text)
{
    if (text == u"vaCenter")
        return Qt::AlignVCenter;
    if (text == u"vaBottom")
        return Qt::AlignBottom;
    return Qt::AlignTop;
}

// Builds one object from its attributes alone; child elements are skipped by Load. Every property
// gets a value even when the file leaves it out, since each read carries its own default. The
// caller takes ownership.
std::unique_ptr<TReportObject> ReadObject(TObjectKind kind, const QXmlStreamAttributes &a)
{
    auto o = std::make_unique<TReportObject>();
    o->Kind = kind;
    o->Name = a.value(QLatin1String("Name")).toString();
    o->Visible = Flag(a, "Visible", true);
    o->Left = Number(a, "Left", 0, -MaxUnits, MaxUnits);
    o->Top = Number(a, "Top", 0, -MaxUnits, MaxUnits);
    // Positions may be negative, but sizes start at 0, so later arithmetic never meets a negative
    // width or height.
    o->Width = Number(a, "Width", 0, 0, MaxUnits);
    o->Height = Number(a, "Height", 0, 0, MaxUnits);
    ReadFont(a, *o);
    o->Color = ColorValue(a, "Color", QColor());
    // Clamped to 0..15 before the casts, so the value fits its four bits whatever the file says.
    o->Frame.Typ = uint8_t(int(Number(a, "Frame.Typ", 0, 0, 15)));
    o->Frame.Width = Number(a, "Frame.Width", 1, 0, 100);
    o->Frame.Color = ColorValue(a, "Frame.Color", Qt::black);
    // As with the font colour, a frame colour given as "none" is replaced by black.
    if (!o->Frame.Color.isValid())
        o->Frame.Color = Qt::black;
    o->HAlign = HAlignOf(a.value(QLatin1String("HAlign")));
    o->VAlign = VAlignOf(a.value(QLatin1String("VAlign")));
    o->WordWrap = Flag(a, "WordWrap", true);
    o->GapX = Number(a, "GapX", 2, 0, 1000);
    o->GapY = Number(a, "GapY", 1, 0, 1000);
    const QStringView stretch = a.value(QLatin1String("StretchMode"));
    // Any text other than the two names, an empty one included, means no stretching.
    o->StretchMode = stretch == u"smActualHeight" ? TStretchMode::ActualHeight
                     : stretch == u"smMaxHeight"  ? TStretchMode::MaxHeight
                                                  : TStretchMode::None;
    o->Text = a.value(QLatin1String("Text")).toString();
    // Line breaks stored as CR LF are reduced to a plain LF, so only one character marks the end
    // of a line.
    o->Text.remove(QLatin1Char('\r'));
    if (kind == TObjectKind::Picture) {
        // Our templates keep a picture as hex digits of its PNG or JPEG file.
        const QByteArray data = QByteArray::fromHex(a.value(QLatin1String("Picture.Data")).toLatin1());
        // With no picture data in the file, Picture stays as it was constructed.
        if (!data.isEmpty())
            o->Picture.loadFromData(data);
    }
    return o;
}

// Builds a band without objects; Load appends those as it meets them inside the band's element.
// DataSetName, Condition and ChildName are kept as plain text here and are not checked against
// anything.
std::unique_ptr<TReportBand> ReadBand(TBandKind kind, const QXmlStreamAttributes &a)
{
    auto b = std::make_unique<TReportBand>();
    b->Kind = kind;
    b->Name = a.value(QLatin1String("Name")).toString();
    b->Visible = Flag(a, "Visible", true);
    b->Top = Number(a, "Top", 0, -MaxUnits, MaxUnits);
    b->Height = Number(a, "Height", 0, 0, MaxUnits);
    b->DataSetName = a.value(QLatin1String("DataSetName")).toString();
    // The clamp to 0..MaxRowCount comes before the cast, which then just drops a fraction: "2.9"
    // becomes 2. Zero is accepted.
    b->RowCount = int32_t(Number(a, "RowCount", 1, 0, MaxRowCount));
    b->Condition = a.value(QLatin1String("Condition")).toString();
    b->ChildName = a.value(QLatin1String("Child")).toString();
    b->PrintChildIfInvisible = Flag(a, "PrintChildIfInvisible", false);
    b->ReprintOnNewPage = Flag(a, "ReprintOnNewPage", false);
    b->StartNewPage = Flag(a, "StartNewPage", false);
    b->PrintOnFirstPage = Flag(a, "PrintOnFirstPage", true);
    b->PrintOnLastPage = Flag(a, "PrintOnLastPage", true);
    return b;
}

// Builds a page without bands. Paper sizes and margins are in millimetres, with 210 x 297 and
// margins of 10 when the file gives none.
std::unique_ptr<TReportPage> ReadPage(const QXmlStreamAttributes &a)
{
    auto p = std::make_unique<TReportPage>();
    p->Name = a.value(QLatin1String("Name")).toString();
    p->Visible = Flag(a, "Visible", true);
    p->PaperWidth = Number(a, "PaperWidth", 210, 10, 5000);
    p->PaperHeight = Number(a, "PaperHeight", 297, 10, 5000);
    // The shorter side limits all four margins, so the limit does not depend on the orientation.
    // On 210 x 297 paper a margin of 500 in the file is cut to 70, and two such margins still
    // leave 70 across.
    const double shortSide = std::min(p->PaperWidth, p->PaperHeight);
    // Margins that leave no room to print are clamped to a third of the paper each.
    const auto margin = [&](const char *name) { return Number(a, name, 10, 0, shortSide / 3); };
    p->LeftMargin = margin("LeftMargin");
    p->TopMargin = margin("TopMargin");
    p->RightMargin = margin("RightMargin");
    p->BottomMargin = margin("BottomMargin");
    p->Landscape = a.value(QLatin1String("Orientation")) == u"poLandscape";
    return p;
}

} // namespace

// The orientation alone decides which side is the width; the order in which the file gives the two
// sides does not matter. Both 210 x 297 and 297 x 210 give 297 in landscape and 210 in portrait.
double TReportPage::WidthMm() const
{
    return Landscape ? std::max(PaperWidth, PaperHeight) : std::min(PaperWidth, PaperHeight);
}

// Takes the side WidthMm leaves, so the two must be changed together.
double TReportPage::HeightMm() const
{
    return Landscape ? std::min(PaperWidth, PaperHeight) : std::max(PaperWidth, PaperHeight);
}

// Drops the template and the prepared pages together. Registered datasets stay, so they need not
// be added again before the next load. Pointers got from the Find methods for pages, bands and
// objects are dangling afterwards.
void TReport::Clear()
{
    Pages.clear();
    Prepared = TPreparedReport();
}

// Checks the file and hands its bytes to Load. When it cannot be opened or is too large, the
// report is cleared as well, so a failed call never leaves the previous template in place. error
// may be null.
bool TReport::LoadFromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Clear();
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.size() > MaxTemplateBytes) {
        Clear();
        if (error)
            *error = QStringLiteral("template too large");
        return false;
    }
    return Load(file.readAll(), path, error);
}

bool TReport::LoadFromXml(const QByteArray &xml, QString *error)
{
    // The empty source makes Load choose the warning text that names no file.
    return Load(xml, QString(), error);
}

// Walks the XML once with a stack of recognised elements: the report holds pages, a page bands, a
// band objects. Pages are built in a local list and moved into Pages only after the whole text was
// read without error, so a failure leaves the report empty, not half filled. Parts that cannot be
// printed do not fail the load; they are collected and shown in one warning at the end.
bool TReport::Load(const QByteArray &xml, const QString &source, QString *error)
{
    Clear();
    std::vector<std::unique_ptr<TReportPage>> pages;
    QXmlStreamReader reader(xml);
    // Holds an entry for each recognised element still open. Skipped elements are never pushed,
    // because skipCurrentElement also consumes their end tag; pushing one would leave the stack
    // out of step with the XML.
    std::vector<TElement> open;
    int32_t components = 0;
    bool sawReport = false;
    // The parts not printed, as "name (kind)".
    QStringList unsupported;
    // Gives "Memo1 (TfrxChartView)" for a named part and just the element name for one without a
    // Name.
    const auto notPrinted = [&](QStringView kind, const QXmlStreamAttributes &a) {
        const QString name = a.value(QLatin1String("Name")).toString().left(MaxNameInWarning);
        unsupported << (name.isEmpty() ? kind.toString()
                                       : name + QStringLiteral(" (") + kind.toString() + QStringLiteral(")"));
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Raising an error on the reader, here and below, sends the case through the common
        // hasError exit after the loop.
        if (++components > MaxComponents) {
            reader.raiseError(QStringLiteral("too many elements"));
            break;
        }
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        const TElement parent = open.empty() ? TElement::Other : open.back();
        // An empty stack means this is the root element, and a root other than TfrxReport ends the
        // load at once.
        if (open.empty()) {
            if (name != u"TfrxReport") {
                reader.raiseError(QStringLiteral("not a report template"));
                break;
            }
            // The report's script (ScriptText.Text) is never run: reports that need its effect are laid
            // out so that they do without it.
            sawReport = true;
            open.push_back(TElement::Report);
            continue;
        }
        if (parent == TElement::Report && name == u"TfrxReportPage") {
            pages.push_back(ReadPage(attributes));
            // Columns side by side are not laid out: the page prints as one column.
            if (Number(attributes, "Columns", 1, 0, MaxUnits) > 1)
                unsupported << pages.back()->Name + QStringLiteral(" (Columns=") +
                                   attributes.value(QLatin1String("Columns")).toString() +
                                   QStringLiteral(")");
            open.push_back(TElement::Page);
            continue;
        }
        // An element not found in the table falls through to the skipping code at the end of the
        // loop.
        if (parent == TElement::Page) {
            const auto band =
                std::find_if(std::begin(BandNames), std::end(BandNames),
                             [&](const TBandName &b) { return name == QLatin1String(b.Element); });
            if (band != std::end(BandNames)) {
                pages.back()->Bands.push_back(ReadBand(band->Kind, attributes));
                open.push_back(TElement::Band);
                continue;
            }
        }
        if (parent == TElement::Band) {
            const auto object =
                std::find_if(std::begin(ObjectNames), std::end(ObjectNames),
                             [&](const TObjectName &o) { return name == QLatin1String(o.Element); });
            if (object != std::end(ObjectNames)) {
                // Both back() calls are valid here: Band is pushed only right after a band was
                // added to the last page, and Page only after a page was added.
                pages.back()->Bands.back()->Objects.push_back(ReadObject(object->Kind, attributes));
                open.push_back(TElement::Object);
                continue;
            }
        }
        // Anything else is skipped whole; what would have printed is named. The properties inside an object
        // (formats, highlights) and the report's datasets, variables, styles and data pages print nothing.
        const bool silent = parent == TElement::Object ||
                            (parent == TElement::Report &&
                             std::any_of(std::begin(SilentReportParts), std::end(SilentReportParts),
                                         [&](const char *part) { return name == QLatin1String(part); }));
        // This has to run before the skip, since name is a view into the reader and the reader is
        // about to move on.
        if (!silent)
            notPrinted(name, attributes);
        reader.skipCurrentElement();
    }
    // Covers input that ends without a reader error but also without a report element.
    if (!reader.hasError() && !sawReport)
        reader.raiseError(QStringLiteral("not a report template"));
    if (reader.hasError()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    // Bands are ordered by their position in the design, not by their place in the file. The sort
    // is stable, so equal Top values keep file order: tops 100, 20, 100 become 20, then the two
    // 100s as they were read.
    for (auto &page : pages)
        std::stable_sort(page->Bands.begin(), page->Bands.end(),
                         [](const auto &x, const auto &y) { return x->Top < y->Top; });
    Pages = std::move(pages);
    if (!unsupported.isEmpty()) {
        QString text = source.isEmpty() ? SysMsg(QStringLiteral("rep12"))
                                        : SubstStr(SysMsg(QStringLiteral("rep11")), source);
        // With 25 parts the list shows the first 20, and the line added after it reports the other
        // 5.
        for (qsizetype i = 0; i < unsupported.size() && i < MaxNamedParts; ++i)
            text += QStringLiteral("\n") + unsupported[i].left(2 * MaxNameInWarning);
        if (unsupported.size() > MaxNamedParts)
            text += QStringLiteral("\n") +
                    SubstInt(SysMsg(QStringLiteral("rep13")), unsupported.size() - MaxNamedParts);
        ShowWarning(text);
    }
    return true;
}

// Searches depth first, ignoring case: a page, then each of its bands followed by that band's
// objects, then the next page. With duplicate names the first in this order wins. The result
// belongs to the report and lasts until the next Clear or load.
TReportComponent *TReport::FindComponent(const QString &name) const
{
    const auto same = [&](const TReportComponent &c) {
        return c.Name.compare(name, Qt::CaseInsensitive) == 0;
    };
    for (const auto &page : Pages) {
        if (same(*page))
            return page.get();
        for (const auto &band : page->Bands) {
            if (same(*band))
                return band.get();
            for (const auto &object : band->Objects)
                if (same(*object))
                    return object.get();
        }
    }
    return nullptr;
}

// Null when nothing has the name, and also when the first match is a page or band, even if an
// object further on shares that name.
TReportObject *TReport::FindObject(const QString &name) const
{
    return dynamic_cast<TReportObject *>(FindComponent(name));
}

// Like FindObject, it judges only the first match of FindComponent.
TReportPage *TReport::FindPage(const QString &name) const
{
    return dynamic_cast<TReportPage *>(FindComponent(name));
}

// Ignores null and a dataset already in the list, so repeated calls do no harm. Keeping null out
// is what lets FindDataSet use each entry unchecked. The pointer itself is stored, so the dataset
// must stay alive as long as lookups are made.
void TReport::AddDataSet(TUserDataSet *dataSet)
{
    if (dataSet && std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
}

// Ignores case; of two datasets with the same name, the one added first is found.
TUserDataSet *TReport::FindDataSet(const QString &name) const
{
    for (TUserDataSet *d : dataSets_)
        if (d->Name.compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}
