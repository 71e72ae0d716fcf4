// The one layout pass: bands of every visible page in print order, callbacks run as each band is laid out,
// so an object a callback changes prints changed from that band on.
#include "rp_paint.h"
#include "rp_report.h"


#include <QDateTime>
#include <QHash>
#include <QLocale>

namespace
{

// Stands for the page number until the band's page is known.
constexpr QChar PageMark(0xE000);

// A data band with the bands printed for each of its records (details under a master, nested details under a
// detail) and the group headers that stand before it.
struct TDataNode {
    TReportBand *Band = nullptr;
    std::vector<TReportBand *> Groups;
    std::vector<TDataNode> Children;
};

int DataLevel(TBandKind kind)
{
    return kind == TBandKind::MasterData ? 0 : kind == TBandKind::DetailData ? 1 : 2;
}

class TLayout
{
public:
    TLayout(TReport &report, TReportPage &page) : report_(report), page_(page) {}
    void Run();

private:
    QString Value(const QString &name);
    QString Expand(const QString &text);
    void PrintBand(TReportBand &band);
    void PlaceItems(std::vector<TPreparedItem> &items, double y);
    void PrintCross(const TReportObject &o);
    void StartPage();
    void EndPage();
    void PrintData(const TDataNode &node);

    TReport &report_;
    TReportPage &page_;
    TReportBand *title_ = nullptr, *header_ = nullptr, *footer_ = nullptr;
    double y_ = 0, bottom_ = 0;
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
    pageNo_ = int32_t(report_.Prepared.Pages.size());
    const bool firstPage = !started_;
    started_ = true;
    onPage_ = true;
    bandsOnPage_ = false;
    y_ = page_.TopMargin * ReportUnitsPerMm;
    bottom_ = (page_.HeightMm() - page_.BottomMargin) * ReportUnitsPerMm;
    if (footer_ && footer_->Visible)
        bottom_ -= footer_->Height;
    // The title comes first on the first page, before the page header.
    const bool withTitle = firstPage && title_ && title_->Visible;
    if (withTitle)
        PrintBand(*title_);
    if (header_)
        PrintBand(*header_);
    bandsOnPage_ = withTitle;
}

void TLayout::EndPage()
{
    if (!onPage_)
        return;
    report_.Prepared.UsedHeight =
        y_ - page_.TopMargin * ReportUnitsPerMm + (footer_ && footer_->Visible ? footer_->Height : 0);
    if (footer_ && footer_->Visible) {
        y_ = bottom_;
        const double keep = bottom_;
        bottom_ = 1e12; // the footer has its own room below the body
        PrintBand(*footer_);
        bottom_ = keep;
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

void TLayout::PrintBand(TReportBand &band)
{
    if (!band.Visible)
        return;
    // Values first, in print order, so that what their callbacks change holds for the whole band; then
    // sizes; then the page the band lands on.
    std::vector<QString> texts(band.Objects.size());
    for (std::size_t i = 0; i < band.Objects.size(); ++i) {
        const TReportObject &o = *band.Objects[i];
        if (o.Visible && (o.Kind == TObjectKind::Memo || o.Kind == TObjectKind::RichText))
            texts[i] = Expand(o.Text);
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
        switch (o.Kind) {
        case TObjectKind::Memo:
            item.Kind = TPreparedKind::Text;
            break;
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
            const double inner = std::max(1.0, o.Width - 2 * o.GapX);
            const double textHeight = o.Kind == TObjectKind::Memo
                                          ? MeasureTextHeight(item.Text, o.Font, inner, o.WordWrap)
                                          : MeasureRichTextHeight(item.Text, o.Font, inner);
            item.Rect.setHeight(textHeight + 2 * o.GapY);
            if (o.StretchMode == TStretchMode::MaxHeight)
                maxHeight.emplace_back(items.size(), &o);
        }
        height = std::max(height, item.Rect.bottom());
        items.push_back(std::move(item));
    }
    for (const auto &[index, object] : maxHeight)
        items[index].Rect.setHeight(std::max(items[index].Rect.height(), height - object->Top));

    const bool pageBand = band.Kind == TBandKind::PageHeader || band.Kind == TBandKind::PageFooter;
    // A band that does not fit goes to a new page; one taller than a whole page stays where it is.
    if (!pageBand && bandsOnPage_ && y_ + height > bottom_) {
        EndPage();
        StartPage();
    }
    PlaceItems(items, y_);
    y_ += height;
    if (!pageBand)
        bandsOnPage_ = true;
    for (const TReportObject *cross : crosses)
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
            EndPage();
            StartPage();
        }
        headerRow();
        for (const QString &row : rows) {
            if (y_ + h > bottom_) {
                EndPage();
                StartPage();
                headerRow();
            }
            std::vector<TPreparedItem> items{cell(0, row, true)};
            for (qsizetype c = first; c < last; ++c)
                items.push_back(cell(w * double(c - first + 1), cells.value(row + QChar(0) + columns[c]), false));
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
    std::vector<QString> groupValues(node.Groups.size());
    bool firstRecord = true;
    for (int32_t rec = 0; rec < count; ++rec) {
        if (dataSet) {
            dataSet->RecNo = rec;
            if (dataSet->OnMove && !dataSet->OnMove(*dataSet))
                continue;
        }
        // A group header prints when its value changes; an outer group's change restarts the inner ones.
        bool restart = firstRecord;
        for (std::size_t g = 0; g < node.Groups.size(); ++g) {
            const QString &condition = node.Groups[g]->Condition;
            const QString value = condition.contains(u'[') ? Expand(condition) : Value(condition.trimmed());
            if (restart || value != groupValues[g]) {
                restart = true;
                groupValues[g] = value;
                PrintBand(*node.Groups[g]);
            }
        }
        firstRecord = false;
        PrintBand(band);
        for (const TDataNode &child : node.Children)
            PrintData(child);
        if (dataSet)
            dataSet->RecNo = rec; // a detail's callbacks may have read the master; keep it on its record
    }
}

void TLayout::Run()
{
    TReportBand *title = nullptr, *summary = nullptr;
    std::vector<TDataNode> roots;
    std::vector<TReportBand *> pendingGroups;
    for (const auto &bandPtr : page_.Bands) {
        TReportBand *band = bandPtr.get();
        switch (band->Kind) {
        case TBandKind::ReportTitle:
            title = band;
            break;
        case TBandKind::PageHeader:
            header_ = band;
            break;
        case TBandKind::PageFooter:
            footer_ = band;
            break;
        case TBandKind::ReportSummary:
            summary = band;
            break;
        case TBandKind::GroupHeader:
            pendingGroups.push_back(band);
            break;
        case TBandKind::MasterData:
        case TBandKind::DetailData:
        case TBandKind::SubdetailData: {
            TDataNode node;
            node.Band = band;
            node.Groups = std::move(pendingGroups);
            pendingGroups.clear();
            // A detail hangs under the nearest data band above it of a lower level.
            std::vector<TDataNode> *list = &roots;
            for (int level = 0; level < DataLevel(band->Kind) && !list->empty(); ++level)
                list = &list->back().Children;
            list->push_back(std::move(node));
            break;
        }
        }
    }
    title_ = title;
    StartPage();
    for (const TDataNode &node : roots)
        PrintData(node);
    if (summary)
        PrintBand(*summary);
    EndPage();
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
