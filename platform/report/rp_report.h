// The report engine: templates of pages, bands and objects, user datasets and variables, prepared into pages
// by one layout pass that the preview, the printer and every export read (platform, report engine).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Report units are those of the template files: 96 to the inch. Paper and margins are in millimetres.
constexpr double ReportUnitsPerMm = 96.0 / 25.4;

enum class TBandKind {
    ReportTitle,
    PageHeader,
    PageFooter,
    MasterData,
    DetailData,
    SubdetailData,
    GroupHeader,
    ReportSummary,
    ColumnHeader, // at the top of every page, under the page header (pages of one column)
    ColumnFooter, // at the bottom of every page, over the page footer
    Header,       // of the data band below it: before that band's first record
    Footer,       // of the data band above it: after that band's last record
    GroupFooter,  // closes the group header of the same depth above the data band
    Child         // printed right after the band that names it as its Child
};
enum class TObjectKind { Memo, RichText, Picture, Line, Cross };
enum class TStretchMode { None, ActualHeight, MaxHeight };

// Frame sides, as the template files count them.
constexpr uint8_t FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8;

struct TReportFrame {
    uint8_t Typ = 0; // the sides drawn
    double Width = 1;
    QColor Color = Qt::black;
};

// Anything of a template that can be found by name.
class TReportComponent
{
public:
    virtual ~TReportComponent() = default;
    QString Name;
    bool Visible = true;
};

class TReportObject : public TReportComponent
{
public:
    TObjectKind Kind = TObjectKind::Memo;
    double Left = 0, Top = 0, Width = 0, Height = 0; // report units within the band
    QString Text;                                    // memo text with [variables]; rich text as HTML
    QFont Font;                                      // point size
    QColor FontColor = Qt::black;
    QColor Color;       // fill; invalid for none
    TReportFrame Frame; // for a line: its width and colour
    Qt::Alignment HAlign = Qt::AlignLeft;
    Qt::Alignment VAlign = Qt::AlignTop;
    bool WordWrap = true;
    TStretchMode StretchMode = TStretchMode::None;
    double GapX = 2, GapY = 1;
    QImage Picture;
    // A cross view: cells the program adds before the report is prepared, laid out as a table whose row and
    // column headers are the cells' distinct rows and columns in the order first met. Width is a column's and
    // Height a row's; columns that do not fit the page's width go on in a further table below.
    struct TCrossCell {
        QString Row, Column, Value;
    };
    std::vector<TCrossCell> CrossCells;
};

class TReportBand : public TReportComponent
{
public:
    TBandKind Kind = TBandKind::MasterData;
    double Top = 0, Height = 0;
    QString DataSetName;  // data bands
    int32_t RowCount = 1; // data bands without a dataset
    QString Condition;    // group header: a value whose change starts a group
    QString ChildName;    // the child band printed right after this one
    bool PrintChildIfInvisible = false;
    bool ReprintOnNewPage =
        false;                    // data and group headers: again at the top of every page their data runs on
    bool StartNewPage = false;    // a band of the body: begins a new page unless the page is still empty
    bool PrintOnFirstPage = true; // page header and footer
    bool PrintOnLastPage = true;  // page footer
    std::vector<std::unique_ptr<TReportObject>> Objects;
};

class TReportPage : public TReportComponent
{
public:
    double PaperWidth = 210, PaperHeight = 297; // either way round; the orientation decides
    double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
    bool Landscape = false;
    std::vector<std::unique_ptr<TReportBand>> Bands; // in the order they stand on the design page
    double WidthMm() const;
    double HeightMm() const;
};

// A dataset whose records the program supplies: the layout moves through RecordCount records, calling OnFirst
// before the first (it may set the count, e.g. from the master's record) and OnMove at each; OnMove answers
// false to skip that record.
class TUserDataSet
{
public:
    QString Name;
    int32_t RecordCount = 0;
    int32_t RecNo = 0;
    std::function<void(TUserDataSet &)> OnFirst;
    std::function<bool(TUserDataSet &)> OnMove;
};

// ---- prepared pages --------------------------------------------------------------------------------------

enum class TPreparedKind { Text, RichText, Picture, Line };

struct TPreparedItem {
    TPreparedKind Kind = TPreparedKind::Text;
    QString Name; // of the template object
    QRectF Rect;  // report units from the paper's top left; a line runs from topLeft to bottomRight
    QString Text; // text with variables replaced; HTML for rich text
    QFont Font;
    QColor FontColor = Qt::black;
    QColor Color;
    TReportFrame Frame;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    bool WordWrap = true;
    double GapX = 2, GapY = 1;
    QImage Image;
};

struct TPreparedPage {
    double WidthMm = 210, HeightMm = 297;
    double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
    std::vector<TPreparedItem> Items;
};

struct TPreparedReport {
    QString FileName;
    std::vector<TPreparedPage> Pages;
    // Report units of the last page's body taken by its bands, from the top margin down, with the page
    // footer's room: what a trial preparation leaves for pictures sized to fit.
    double UsedHeight = 0;
};

// ---- the report
// --------------------------------------------------------------------------------------------

class TReport
{
public:
    TReport();
    ~TReport();
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    std::vector<std::unique_ptr<TReportPage>> Pages;
    QString FileName; // the report's title; exports propose it as the file name

    // One callback answers every variable not built in: "[name]" and "[dataset."field"]" give the text
    // between the brackets. Built in: "[Page#]", "[Date]", "[Time]". An unanswered variable prints empty.
    std::function<bool(const QString &name, QString &value)> OnGetValue;
    std::function<void()> OnBeginReport;

    // ---- templates: the subset of the ".fr3" layout; a script never runs
    // ------------------------------------ Replaces the template; on failure the report is left empty (it
    // prepares no page) and error says why. Parts of a template that would print but are not read (unknown
    // bands and objects, pages of several columns, pages other than report pages) are named in one warning
    // box; the rest is loaded.
    bool LoadFromFile(const QString &path, QString *error = nullptr);
    bool LoadFromXml(const QByteArray &xml, QString *error = nullptr);
    void Clear();

    // Names compare without regard to case, as the template files' own.
    TReportComponent *FindComponent(const QString &name) const;
    TReportObject *FindObject(const QString &name) const;
    TReportPage *FindPage(const QString &name) const;

    // Datasets are the caller's (not owned); bands find theirs by name when the report is prepared.
    void AddDataSet(TUserDataSet *dataSet);
    TUserDataSet *FindDataSet(const QString &name) const;

    // ---- preparing, showing, prepared files ---------------------------------------------------------------
    // Lays the report out into Prepared, running the callbacks in print order; returns the page count.
    int32_t PrepareReport();
    TPreparedReport Prepared;
    // Shows the prepared pages in the modal preview (or hands them to ReportPreviewHook).
    void ShowPreparedReport();
    // Prepares and shows.
    void ShowReport();
    bool SavePreparedPages(const QString &path) const;
    // Reads a prepared file into Prepared; on failure Prepared is left empty and error says why.
    bool LoadPreparedPages(const QString &path, QString *error = nullptr);

private:
    // source: the template file, named in the warning of parts not printed.
    bool Load(const QByteArray &xml, const QString &source, QString *error);
    std::vector<TUserDataSet *> dataSets_;
};

// The preview the program shows; tests put their own here to see what would be shown.
extern std::function<void(TReport &report)> ReportPreviewHook;
