/*
 * Puts prepared pages on screen one at a time in a modal dialog and passes the whole report to a
 * printer or an export file. The toolbar drives ShowPage, ExportTo and PrintPages, which share one
 * prepared report held by reference. ShowPage renders its page afresh into an image on each call
 * and keeps the current index in page_. The TReport methods at the end are the way in: the layout
 * fills Prepared first, then the dialog or the hook takes over.
 */
#include "rp_preview.h"

#include "d_msg.h"
#include "p_dialogs.h"
#include "rp_paint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

std::function<void(TReport &report)> ReportPreviewHook;

namespace
{

struct TExportChoice {
    TExportFormat Format;
    const char *Key;
    const char *Name;
};
// The row order is the menu order. ExportTo looks its format up here and dereferences the result
// unchecked, so a format passed to it must have a row.
constexpr TExportChoice ExportChoices[] = {
    {TExportFormat::Pdf, "rep05", "ExportPdf"},   {TExportFormat::Xlsx, "rep06", "ExportXlsx"},
    {TExportFormat::Docx, "rep07", "ExportDocx"}, {TExportFormat::Odt, "rep08", "ExportOdt"},
    {TExportFormat::Rtf, "rep09", "ExportRtf"},
    {TExportFormat::Tiff, "rep901", "ExportTiff"}, {TExportFormat::Jpeg, "rep902", "ExportJpeg"},
    {TExportFormat::Gif, "rep903", "ExportGif"},
};

} // namespace

// The report is not copied, so it must outlive the dialog and keep its pages unchanged while the
// dialog is open.
TReportPreview::TReportPreview(const TPreparedReport &report, QWidget *parent)
    : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(SysMsg(QStringLiteral("rep01")) +
                   (report.FileName.isEmpty() ? QString() : QStringLiteral(" - ") + report.FileName));
    auto *print = new QPushButton(SysMsg(QStringLiteral("rep02")), this);
    print->setObjectName(QStringLiteral("PrintButton"));
    auto *exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("ExportButton"));
    exportButton->setText(SysMsg(QStringLiteral("rep03")));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(exportButton);
    for (const TExportChoice &choice : ExportChoices) {
        QAction *action = menu->addAction(SysMsg(QLatin1String(choice.Key)));
        action->setObjectName(QLatin1String(choice.Name));
        const TExportFormat format = choice.Format;
        connect(action, &QAction::triggered, this, [this, format] { ExportTo(format); });
    }
    exportButton->setMenu(menu);
    auto *previous = new QPushButton(QStringLiteral("<"), this);
    previous->setObjectName(QStringLiteral("PriorPage"));
    auto *next = new QPushButton(QStringLiteral(">"), this);
    next->setObjectName(QStringLiteral("NextPage"));
    pageNumber_ = new QLabel(this);
    pageNumber_->setObjectName(QStringLiteral("PageNumber"));
    auto *close = new QPushButton(SysMsg(QStringLiteral("rep04")), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    auto *tools = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{print, exportButton, previous, pageNumber_, next})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget(close);
    // Created without a parent, because setWidget below hands ownership to the scroll area.
    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("PageView"));
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(pageView_);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(scroll, 1);
    connect(print, &QPushButton::clicked, this, &TReportPreview::PrintPages);
    // No range check is needed here or for the next button: ShowPage clamps, so "<" on the first
    // page just draws it again.
    connect(previous, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    print->setEnabled(!report.Pages.empty());
    // With its title bar the window fits a laptop's screen above the desktop's panel.
    resize(900, 660);
    ShowPage(0);
}

// Accepts an index outside the range. With 3 pages, index 3 is clamped to 2 and the label reads "3
// / 3"; with no pages page_ stays 0, the label reads "0 / 0" and the view is emptied.
void TReportPreview::ShowPage(int32_t index)
{
    const int32_t count = int32_t(report_.Pages.size());
    page_ = std::clamp(index, 0, std::max(0, count - 1));
    pageNumber_->setText(QStringLiteral("%1 / %2").arg(count == 0 ? 0 : page_ + 1).arg(count));
    if (count == 0) {
        pageView_->clear();
        return;
    }
    const TPreparedPage &page = report_.Pages[std::size_t(page_)];
    // One report unit becomes one pixel, with the fraction cut off: 210 x 297 mm gives 793 x 1122
    // pixels.
    const QSize size(int(page.WidthMm * ReportUnitsPerMm), int(page.HeightMm * ReportUnitsPerMm));
    QImage image(size, QImage::Format_RGB32);
    // 3780 dots per metre is 96 dpi, the density of the report units. Fonts sized in points would
    // otherwise not match the boxes laid out around them.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    BeginReportUnits(painter);
    PaintPreparedPage(painter, page);
    painter.end();
    pageView_->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by itself, so the label must take the page's size
    // for the scroll bars to cover it.
    pageView_->resize(size);
}

void TReportPreview::ExportTo(TExportFormat format)
{
    const TExportChoice &choice = *std::find_if(std::begin(ExportChoices), std::end(ExportChoices),
                                                [&](const TExportChoice &c) { return c.Format == format; });
    TFileDialogRequest request;
    request.save = true;
    request.title = SysMsg(QStringLiteral("rep03"));
    const QString ext = ExportExtension(format);
    // One arg call fills both %1 marks: the extension "pdf" gives " (*.pdf)|*.pdf" after the
    // caption.
    request.filter = SysMsg(QLatin1String(choice.Key)) + QStringLiteral(" (*.%1)|*.%1").arg(ext);
    request.defaultExt = ext;
    // A report without a name proposes none, as otherwise the field would hold a bare ".ext".
    request.fileName = report_.FileName.isEmpty() ? QString() : report_.FileName + u'.' + ext;
    request.confirmOverwrite = true;
    QString file;
    if (!DialogService().FileDialog(request, file))
        return;
    if (!ExportPreparedReport(report_, format, file))
        ShowWriteError(file);
}

void TReportPreview::PrintPages()
{
    // The print dialog writes the user's choices into this printer object, which must therefore
    // exist before it and be the one printed to.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PrintPreparedReport(report_, printer))
        ShowError(SysMsg(QStringLiteral("rep10")));
}

void TReport::ShowPreparedReport()
{
    if (ReportPreviewHook) {
        ReportPreviewHook(*this);
        return;
    }
    // exec returns when the dialog closes, so the reference to Prepared stays valid for the
    // preview's whole life.
    TReportPreview preview(Prepared);
    preview.exec();
}

void TReport::ShowReport()
{
    PrepareReport();
    ShowPreparedReport();
}

TReport::TReport() = default;
TReport::~TReport() = default;
