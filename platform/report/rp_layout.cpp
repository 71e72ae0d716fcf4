// The one layout pass: bands of every visible page in print order, callbacks run as each band is laid out,
// so an object a callback changes prints changed from that band on.
#include "rp_paint.h"
#include "rp_report.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace
{

// Stands for the page number until the band's page is known.
constexpr QChar PageMark(0xE000);

// A data band with the bands printed around it: the data headers before its first record and the footers
// after its last, its group headers (outer first) with the footer that closes each (null where the template
// has none), and the data bands printed for each of its records (details under a master, nested details under
// a detail).
struct TDataNode {
    TReportBand *Band = nullptr;
    std::vector<TReportBand *> Headers, Footers;
    std::vector<TReportBand *> Groups, GroupFooters;
    std::size_t FootedGroups = 0;
    std::vector<TDataNode> Children;
};

int DataLevel(TBandKind kind)
{
    return kind == TBandKind::MasterData ? 0 : kind == TBandKind::DetailData ? 1 : 2;
}

// The room a memo's text has: the box less its gaps.
QSizeF InnerSize(const TReportObject &o)
{
    return QSizeF(o.Width - 2 * o.GapX, o.Height - 2 * o.GapY);
}

// Bands of the body move on to a new page when they do not fit and count as the page's content; the bands
// that frame every page (page and column headers and footers, headers printed again) stay where they are put.
enum class TFlow { Body, Frame };

class TLayout
{
public:
    TLayout(TReport &report, TReportPage &page) : report_(report), page_(page) {}
    void Run();

private:
    QString Value(const QString &name);
    QString Expand(const QString &text);
    TReportBand *ChildOf(const TReportBand &band) const;
    double ChainHeight(const TReportBand *band) const;
    // A band laid out but not yet placed on a page: its items from the band's top, its height, its cross
    // views.
    struct TLaidBand {
        std::vector<TPreparedItem> Items;
        double Height = 0;
        std::vector<const TReportObject *> Crosses;
    };
    // The bands of a chain that print, laid out in print order.
    std::vector<TLaidBand> LayChain(TReportBand &band);
    TLaidBand LayBand(TReportBand &band);
    void PlaceBand(TLaidBand &laid, TFlow flow, bool startsPage = false);
    void PrintChain(TReportBand &band, TFlow flow);
    void PlaceItems(std::vector<TPreparedItem> &items, double y);
    void PrintCross(const TReportObject &o);
    void StartPage();
    void EndPage(bool last);
    void PrintData(const TDataNode &node);
    TFittedText Fit(const TReportObject &o, const QString &text);

    // The last fit of each memo, with all it was fitted from: a page's header and footer are laid out again on
    // every page, their texts in the same boxes, and a fit lays the text out.
    struct TLastFit {
        bool Valid = false;
        QString Text;
        QFont Font;
        double Width = 0, Height = 0;
        bool WordWrap = false, FixedHeight = false;
        TFittedText Fitted;
    };
    QHash<const TReportObject *, TLastFit> lastFit_;

    TReport &report_;
    TReportPage &page_;
    TReportBand *title_ = nullptr, *header_ = nullptr, *footer_ = nullptr;
    TReportBand *columnHeader_ = nullptr, *columnFooter_ = nullptr;
    QHash<QString, TReportBand *> children_; // child bands by their name in lower case
    // Data and group headers that print again at the top of every new page, outer first.
    std::vector<TReportBand *> reprint_;
    double y_ = 0, bottom_ = 0;
    double footerRoom_ = 0, columnFooterRoom_ = 0; // below bottom_ on the current page
    bool footerOnPage_ = false;
    bool onPage_ = false;
    bool started_ = false;
    bool bandsOnPage_ = false;
    int32_t pageNo_ = 0;
};

QString TLayout::Value(const QString &name)
{
    if (name.compare(u"Page#", Qt::CaseInsensitive) == 0)
        return QString(PageMark);
    if (name.compare(u"Date", Qt::CaseInsensitive) == 0)
        return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    if (name.compare(u"Time", Qt::CaseInsensitive) == 0)
        return QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    QString value;
    if (report_.OnGetValue && report_.OnGetValue(name, value))
        return value;
    return {};
}

QString TLayout::Expand(const QString &text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'[', i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
        if (close < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        out += Value(text.mid(open + 1, close - open - 1).trimmed());
        i = close + 1;
    }
    return out;
}

TReportBand *TLayout::ChildOf(const TReportBand &band) const
{
    return band.ChildName.isEmpty() ? nullptr : children_.value(band.ChildName.toLower());
}

// The design height of a band with the children that print after it.
double TLayout::ChainHeight(const TReportBand *band) const
{
    double height = 0;
    std::vector<const TReportBand *> seen;
    for (; band && std::find(seen.begin(), seen.end(), band) == seen.end(); band = ChildOf(*band)) {
        seen.push_back(band);
        if (!band->Visible && !band->PrintChildIfInvisible)
            break;
        if (band->Visible)
            height += band->Height;
    }
    return height;
}

// A band and its chain of children; a hidden band takes its children with it unless it says otherwise. The
// chain ends at a band met before, so that children naming each other print once.
std::vector<TLayout::TLaidBand> TLayout::LayChain(TReportBand &band)
{
    std::vector<TLaidBand> laid;
    std::vector<const TReportBand *> seen;
    for (TReportBand *b = &band; b && std::find(seen.begin(), seen.end(), b) == seen.end(); b = ChildOf(*b)) {
        seen.push_back(b);
        if (!b->Visible && !b->PrintChildIfInvisible)
            break;
        if (b->Visible)
            laid.push_back(LayBand(*b));
    }
    return laid;
}

void TLayout::PrintChain(TReportBand &band, TFlow flow)
{
    // Each band is laid out as it comes, so that what a band's callbacks change holds from the next one on.
    std::vector<const TReportBand *> seen;
    for (TReportBand *b = &band; b && std::find(seen.begin(), seen.end(), b) == seen.end(); b = ChildOf(*b)) {
        seen.push_back(b);
        if (!b->Visible && !b->PrintChildIfInvisible)
            return;
        if (!b->Visible)
            continue;
        TLaidBand laid = LayBand(*b);
        PlaceBand(laid, flow, b->StartNewPage);
    }
}

void TLayout::StartPage()
{
    TPreparedPage page;
    page.WidthMm = page_.WidthMm();
    page.HeightMm = page_.HeightMm();
    page.LeftMargin = page_.LeftMargin;
    page.TopMargin = page_.TopMargin;
    page.RightMargin = page_.RightMargin;
    page.BottomMargin = page_.BottomMargin;
    report_.Prepared.Pages.push_back(std::move(page));
    const std::size_t pages = report_.Prepared.Pages.size();
    pageNo_ = int32_t(pages);
    const bool firstPage = !started_;
    started_ = true;
    onPage_ = true;
    bandsOnPage_ = false;
    y_ = page_.TopMargin * ReportUnitsPerMm;
    footerOnPage_ = footer_ && (!firstPage || footer_->PrintOnFirstPage);
    footerRoom_ = footerOnPage_ ? ChainHeight(footer_) : 0;
    columnFooterRoom_ = ChainHeight(columnFooter_);
    bottom_ = (page_.HeightMm() - page_.BottomMargin) * ReportUnitsPerMm - footerRoom_ - columnFooterRoom_;
    // The title comes first on the first page, before the page header; when its children run onto a second
    // page, that page has begun with its own header.
    if (firstPage && title_) {
        PrintChain(*title_, TFlow::Body);
        if (report_.Prepared.Pages.size() != pages)
            return;
    }
    if (header_ && (!firstPage || header_->PrintOnFirstPage))
        PrintChain(*header_, TFlow::Frame);
    if (columnHeader_)
        PrintChain(*columnHeader_, TFlow::Frame);
    for (TReportBand *band : reprint_)
        PrintChain(*band, TFlow::Frame);
}

// The column footer stands on the page footer, and the page footer on the bottom margin.
void TLayout::EndPage(bool last)
{
    if (!onPage_)
        return;
    report_.Prepared.UsedHeight = y_ - page_.TopMargin * ReportUnitsPerMm + footerRoom_ + columnFooterRoom_;
    const double pageBottom = (page_.HeightMm() - page_.BottomMargin) * ReportUnitsPerMm;
    if (columnFooter_) {
        y_ = pageBottom - footerRoom_ - columnFooterRoom_;
        PrintChain(*columnFooter_, TFlow::Frame);
    }
    if (footerOnPage_ && (!last || footer_->PrintOnLastPage)) {
        y_ = pageBottom - footerRoom_;
        PrintChain(*footer_, TFlow::Frame);
    }
    onPage_ = false;
}

void TLayout::PlaceItems(std::vector<TPreparedItem> &items, double y)
{
    const double left = page_.LeftMargin * ReportUnitsPerMm;
    const QString pageNumber = QString::number(pageNo_);
    TPreparedPage &page = report_.Prepared.Pages.back();
    for (TPreparedItem &item : items) {
        item.Rect.translate(left, y);
        if (item.Kind != TPreparedKind::Line && item.Rect.height() < 0)
            item.Rect.setHeight(0);
        item.Text.replace(PageMark, pageNumber);
        page.Items.push_back(std::move(item));
    }
}

TLayout::TLaidBand TLayout::LayBand(TReportBand &band)
{
    // Values first, in print order, so that what their callbacks change holds for the whole band; then
    // sizes; then the page the band lands on.
    std::vector<QString> texts(band.Objects.size());
    for (std::size_t i = 0; i < band.Objects.size(); ++i) {
        const TReportObject &o = *band.Objects[i];
        if (o.Visible && (o.Kind == TObjectKind::Memo || o.Kind == TObjectKind::RichText))
            texts[i] = Expand(o.Text);
        // A memo's lines end in CR, LF or both, in values as in templates (the program joins lines with CR).
        if (o.Kind == TObjectKind::Memo && texts[i].contains(u'\r'))
            texts[i].replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    }
    std::vector<TPreparedItem> items;
    double height = band.Height;
    std::vector<std::pair<std::size_t, TReportObject *>> maxHeight;
    std::vector<const TReportObject *> crosses;
    for (std::size_t i = 0; i < band.Objects.size(); ++i) {
        TReportObject &o = *band.Objects[i];
        if (!o.Visible)
            continue;
        TPreparedItem item;
        item.Name = o.Name;
        item.Rect = QRectF(o.Left, o.Top, o.Width, o.Height);
        item.Font = o.Font;
        item.FontColor = o.FontColor;
        item.Color = o.Color;
        item.Frame = o.Frame;
        item.Align = o.HAlign | o.VAlign;
        item.WordWrap = o.WordWrap;
        item.GapX = o.GapX;
        item.GapY = o.GapY;
        item.Text = texts[i];
        double textHeight = 0;
        switch (o.Kind) {
        case TObjectKind::Memo: {
            item.Kind = TPreparedKind::Text;
            const TFittedText fitted = Fit(o, item.Text);
            item.Font = fitted.Font;
            textHeight = fitted.Height;
            break;
        }
        case TObjectKind::RichText:
            item.Kind = TPreparedKind::RichText;
            break;
        case TObjectKind::Picture:
            item.Kind = TPreparedKind::Picture;
            item.Image = o.Picture;
            break;
        case TObjectKind::Line:
            item.Kind = TPreparedKind::Line;
            break;
        case TObjectKind::Cross:
            crosses.push_back(&o);
            continue;
        }
        // A stretching picture takes its image's own size: its pixels are report units (both 96 to the inch),
        // so a picture drawn at a scale prints at that scale; no image takes no room.
        if (o.StretchMode != TStretchMode::None && o.Kind == TObjectKind::Picture)
            item.Rect.setSize(o.Picture.isNull() ? QSizeF(o.Width, 0) : QSizeF(o.Picture.size()));
        if (o.StretchMode != TStretchMode::None &&
            (o.Kind == TObjectKind::Memo || o.Kind == TObjectKind::RichText)) {
            if (o.Kind == TObjectKind::RichText)
                textHeight = MeasureRichTextHeight(item.Text, o.Font, std::max(1.0, o.Width - 2 * o.GapX));
            item.Rect.setHeight(textHeight + 2 * o.GapY);
            if (o.StretchMode == TStretchMode::MaxHeight)
                maxHeight.emplace_back(items.size(), &o);
        }
        height = std::max(height, item.Rect.bottom());
        items.push_back(std::move(item));
    }
    for (const auto &[index, object] : maxHeight)
        items[index].Rect.setHeight(std::max(items[index].Rect.height(), height - object->Top));
    return {std::move(items), height, std::move(crosses)};
}

// FitText of the memo's text in its box, given again where the memo, its font untouched, has the text and box
// it was last fitted in.
TFittedText TLayout::Fit(const TReportObject &o, const QString &text)
{
    const QSizeF inner = InnerSize(o);
    const bool fixedHeight = o.StretchMode == TStretchMode::None;
    TLastFit &last = lastFit_[&o];
    const bool same = last.Valid && last.Text == text && last.Font.isCopyOf(o.Font) &&
                      last.Font.resolveMask() == o.Font.resolveMask() && last.Width == inner.width() &&
                      last.Height == inner.height() && last.WordWrap == o.WordWrap &&
                      last.FixedHeight == fixedHeight;
    if (!same)
        last = {true, text, o.Font, inner.width(), inner.height(), o.WordWrap, fixedHeight,
                FitText(text, o.Font, inner, o.WordWrap, fixedHeight)};
    return last.Fitted;
}

// A band that does not fit goes to a new page, as does one that starts a page; one taller than a whole page
// stays where it is.
void TLayout::PlaceBand(TLaidBand &laid, TFlow flow, bool startsPage)
{
    if (flow == TFlow::Body && bandsOnPage_ && (startsPage || y_ + laid.Height > bottom_)) {
        EndPage(false);
        StartPage();
    }
    PlaceItems(laid.Items, y_);
    y_ += laid.Height;
    if (flow == TFlow::Body)
        bandsOnPage_ = true;
    for (const TReportObject *cross : laid.Crosses)
        PrintCross(*cross);
}

void TLayout::PrintCross(const TReportObject &o)
{
    QStringList rows, columns;
    QHash<QString, QString> cells;
    for (const TReportObject::TCrossCell &c : o.CrossCells) {
        if (!rows.contains(c.Row))
            rows << c.Row;
        if (!columns.contains(c.Column))
            columns << c.Column;
        cells.insert(c.Row + QChar(0) + c.Column, c.Value);
    }
    if (columns.isEmpty())
        return;
    const double w = std::max(10.0, o.Width), h = std::max(4.0, o.Height);
    const double pageWidth = (page_.WidthMm() - page_.LeftMargin - page_.RightMargin) * ReportUnitsPerMm;
    const qsizetype perTable = std::max<qsizetype>(1, qsizetype((pageWidth - o.Left) / w) - 1);
    auto cell = [&](double x, const QString &text, bool header) {
        TPreparedItem item;
        item.Kind = TPreparedKind::Text;
        item.Name = o.Name;
        item.Rect = QRectF(o.Left + x, 0, w, h);
        item.Text = text;
        item.Font = o.Font;
        item.Font.setBold(header);
        item.FontColor = o.FontColor;
        item.Frame = o.Frame;
        item.Frame.Typ = FrameLeft | FrameRight | FrameTop | FrameBottom;
        item.Align = (header ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        item.WordWrap = false;
        item.GapX = o.GapX;
        item.GapY = o.GapY;
        item.Font = FitText(text, item.Font, QSizeF(w - 2 * o.GapX, h - 2 * o.GapY), false, true).Font;
        return item;
    };
    for (qsizetype first = 0; first < columns.size(); first += perTable) {
        const qsizetype last = std::min(columns.size(), first + perTable);
        // The column headers, again at the top of every page the table runs onto.
        auto headerRow = [&]() {
            std::vector<TPreparedItem> items{cell(0, QString(), true)};
            for (qsizetype c = first; c < last; ++c)
                items.push_back(cell(w * double(c - first + 1), columns[c], true));
            PlaceItems(items, y_);
            y_ += h;
        };
        if (y_ + 2 * h > bottom_) {
            EndPage(false);
            StartPage();
        }
        headerRow();
        for (const QString &row : rows) {
            if (y_ + h > bottom_) {
                EndPage(false);
                StartPage();
                headerRow();
            }
            std::vector<TPreparedItem> items{cell(0, row, true)};
            for (qsizetype c = first; c < last; ++c)
                items.push_back(
                    cell(w * double(c - first + 1), cells.value(row + QChar(0) + columns[c]), false));
            PlaceItems(items, y_);
            y_ += h;
        }
        bandsOnPage_ = true;
    }
}

void TLayout::PrintData(const TDataNode &node)
{
    TReportBand &band = *node.Band;
    TUserDataSet *dataSet = band.DataSetName.isEmpty() ? nullptr : report_.FindDataSet(band.DataSetName);
    if (!band.DataSetName.isEmpty() && !dataSet)
        return;
    int32_t count = band.RowCount;
    if (dataSet) {
        dataSet->RecNo = 0;
        if (dataSet->OnFirst)
            dataSet->OnFirst(*dataSet);
        count = std::max<int32_t>(0, dataSet->RecordCount);
    }
    const auto moveTo = [dataSet](int32_t rec) {
        if (dataSet)
            dataSet->RecNo = rec;
    };
    const std::size_t groups = node.Groups.size();
    std::vector<QString> groupValues(groups), values(groups);
    // How many headers were printing again on every page before each group header joined them.
    std::vector<std::size_t> groupMarks(groups);
    const std::size_t reprintBase = reprint_.size();
    int32_t last = -1; // the last record printed
    for (int32_t rec = 0; rec < count; ++rec) {
        moveTo(rec);
        if (dataSet && dataSet->OnMove && !dataSet->OnMove(*dataSet))
            continue;
        // A group header prints when its value changes; an outer group's change restarts the inner ones.
        std::size_t changed = last < 0 ? 0 : groups;
        for (std::size_t g = 0; g < groups; ++g) {
            const QString &condition = node.Groups[g]->Condition;
            values[g] = condition.contains(u'[') ? Expand(condition) : Value(condition.trimmed());
            if (changed == groups && values[g] != groupValues[g])
                changed = g;
        }
        // The headers that open this record, outer first; they print again on later pages only once they
        // stand on a page.
        std::vector<TReportBand *> opening, reprinting;
        if (last < 0) {
            opening = node.Headers;
        } else if (changed < groups) {
            // The groups that end close innermost first, with the dataset back on their last record.
            moveTo(last);
            for (std::size_t g = groups; g-- > changed;)
                if (node.GroupFooters[g])
                    PrintChain(*node.GroupFooters[g], TFlow::Body);
            moveTo(rec);
            reprint_.resize(groupMarks[changed]);
        }
        for (TReportBand *header : opening)
            if (header->ReprintOnNewPage)
                reprinting.push_back(header);
        for (std::size_t g = changed; g < groups; ++g) {
            groupValues[g] = values[g];
            groupMarks[g] = reprint_.size() + reprinting.size();
            opening.push_back(node.Groups[g]);
            if (node.Groups[g]->ReprintOnNewPage)
                reprinting.push_back(node.Groups[g]);
        }
        if (opening.empty()) {
            PrintChain(band, TFlow::Body);
        } else {
            // Headers keep with the record they open: laid out in print order, they go to a new page together
            // where they would stand at the foot of one with the record on the next.
            std::vector<TLaidBand> headers;
            bool startsPage = false;
            for (TReportBand *header : opening) {
                startsPage = startsPage || (headers.empty() && header->StartNewPage);
                for (TLaidBand &laid : LayChain(*header))
                    headers.push_back(std::move(laid));
            }
            std::vector<TLaidBand> record = LayChain(band);
            double height = 0;
            for (const std::vector<TLaidBand> *bands : {&headers, &record})
                for (const TLaidBand &laid : *bands)
                    height += laid.Height;
            if (bandsOnPage_ && y_ + height > bottom_) {
                EndPage(false);
                StartPage();
            }
            for (TLaidBand &laid : headers) {
                PlaceBand(laid, TFlow::Body, startsPage);
                startsPage = false;
            }
            reprint_.insert(reprint_.end(), reprinting.begin(), reprinting.end());
            for (TLaidBand &laid : record)
                PlaceBand(laid, TFlow::Body);
        }
        for (const TDataNode &child : node.Children)
            PrintData(child);
        last = rec;
        moveTo(rec); // a detail's callbacks may have read the master; keep it on its record
    }
    if (last >= 0) {
        moveTo(last);
        for (std::size_t g = groups; g-- > 0;)
            if (node.GroupFooters[g])
                PrintChain(*node.GroupFooters[g], TFlow::Body);
        for (TReportBand *footer : node.Footers)
            PrintChain(*footer, TFlow::Body);
    }
    reprint_.resize(reprintBase);
}

// Bands are read in their order on the design page: a data header belongs to the next data band below it, as
// do the group headers; a footer closes the innermost data band above it that has none yet, and a group
// footer the innermost open group above it. Child bands print only after the band that names them.
void TLayout::Run()
{
    TReportBand *summary = nullptr;
    std::vector<TDataNode> roots;
    std::vector<TReportBand *> pendingHeaders, pendingGroups;
    // The last data band at each level, outermost first.
    const auto openData = [&roots] {
        std::vector<TDataNode *> chain;
        for (std::vector<TDataNode> *list = &roots; !list->empty(); list = &list->back().Children)
            chain.push_back(&list->back());
        return chain;
    };
    for (const auto &bandPtr : page_.Bands) {
        TReportBand *band = bandPtr.get();
        switch (band->Kind) {
        case TBandKind::ReportTitle:
            title_ = band;
            break;
        case TBandKind::PageHeader:
            header_ = band;
            break;
        case TBandKind::PageFooter:
            footer_ = band;
            break;
        case TBandKind::ColumnHeader:
            columnHeader_ = band;
            break;
        case TBandKind::ColumnFooter:
            columnFooter_ = band;
            break;
        case TBandKind::ReportSummary:
            summary = band;
            break;
        case TBandKind::Header:
            pendingHeaders.push_back(band);
            break;
        case TBandKind::GroupHeader:
            pendingGroups.push_back(band);
            break;
        case TBandKind::Child:
            if (!band->Name.isEmpty() && !children_.contains(band->Name.toLower()))
                children_.insert(band->Name.toLower(), band);
            break;
        case TBandKind::MasterData:
        case TBandKind::DetailData:
        case TBandKind::SubdetailData: {
            TDataNode node;
            node.Band = band;
            node.Headers = std::move(pendingHeaders);
            pendingHeaders.clear();
            node.Groups = std::move(pendingGroups);
            pendingGroups.clear();
            node.GroupFooters.resize(node.Groups.size());
            // A detail hangs under the nearest data band above it of a lower level.
            std::vector<TDataNode> *list = &roots;
            for (int level = 0; level < DataLevel(band->Kind) && !list->empty(); ++level)
                list = &list->back().Children;
            list->push_back(std::move(node));
            break;
        }
        case TBandKind::Footer: {
            const std::vector<TDataNode *> chain = openData();
            const auto owner = std::find_if(chain.rbegin(), chain.rend(),
                                            [](const TDataNode *n) { return n->Footers.empty(); });
            if (owner != chain.rend())
                (*owner)->Footers.push_back(band);
            break;
        }
        case TBandKind::GroupFooter: {
            const std::vector<TDataNode *> chain = openData();
            const auto owner = std::find_if(chain.rbegin(), chain.rend(), [](const TDataNode *n) {
                return n->FootedGroups < n->Groups.size();
            });
            if (owner != chain.rend()) {
                TDataNode &n = **owner;
                n.GroupFooters[n.Groups.size() - 1 - n.FootedGroups++] = band;
            }
            break;
        }
        }
    }
    StartPage();
    for (const TDataNode &node : roots)
        PrintData(node);
    if (summary)
        PrintChain(*summary, TFlow::Body);
    EndPage(true);
}

} // namespace

int32_t TReport::PrepareReport()
{
    Prepared = TPreparedReport();
    Prepared.FileName = FileName;
    if (OnBeginReport)
        OnBeginReport();
    for (const auto &page : Pages)
        if (page->Visible) {
            TLayout layout(*this, *page);
            layout.Run();
        }
    return int32_t(Prepared.Pages.size());
}
