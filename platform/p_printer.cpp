/*
 * Runs print jobs on a QPrinter or on a canvas that only records, as output_ selects. BeginDoc
 * builds the target and then its canvas, NewPage advances both, and EndDoc takes them down. A
 * non-null canvas_ is what marks a job as running. The resolution and size queries read the
 * QPrinter while one exists, else the stored dpi_ and page_.
 */
#include "p_printer.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

TPrinter::TPrinter() = default;
TPrinter::~TPrinter()
{
    if (Printing())
        EndDoc();
}

TPrinter &Printer()
{
    // Built on the first call and shared by every caller; a job still open at program exit is
    // ended by the destructor.
    static TPrinter printer;
    return printer;
}

QStringList TPrinter::Printers() const
{
    if (output_ != Output::System)
        return {QStringLiteral("PDF")};
    return QPrinterInfo::availablePrinterNames();
}

void TPrinter::SetPdfOutput(const QString &file, int32_t dpi)
{
    output_ = Output::Pdf;
    pdfFile_ = file;
    dpi_ = dpi;
}

void TPrinter::SetRecordedOutput(int32_t dpi, QSize page)
{
    output_ = Output::Recorded;
    dpi_ = dpi;
    page_ = page;
    Recorded.clear();
}

void TPrinter::SetSystemOutput()
{
    output_ = Output::System;
    pdfFile_.clear();
}

bool TPrinter::HasPrinter() const
{
    return output_ != Output::System || !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool TPrinter::CanPrint() const
{
    return HasPrinter() || PdfInPlaceOfPrinter != nullptr;
}

void TPrinter::SetUpPrinter(QPrinter &printer) const
{
    if (output_ == Output::Pdf || !HasPrinter()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A PDF page has no unprintable edge; the print layer's own margins place everything.
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        return;
    }
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // An index outside the current list, such as 3 with two printers installed, falls back to the
    // default printer.
    const QPrinterInfo info = PrinterIndex >= 0 && PrinterIndex < names.size()
                                  ? QPrinterInfo::printerInfo(names[PrinterIndex])
                                  : QPrinterInfo::defaultPrinter();
    if (!info.isNull())
        printer.setPrinterName(info.printerName());
}

bool TPrinter::BeginDoc()
{
    if (Printing())
        EndDoc();
    PageNumber = 1;
    declined_ = false;
    unwrittenFile_.clear();
    if (output_ == Output::Recorded) {
        canvas_ = std::make_unique<TCanvas>(dpi_);
        // Drawing is appended to Recorded, which BeginDoc does not clear, so successive jobs
        // accumulate until SetRecordedOutput empties it.
        canvas_->Recording = &Recorded;
        return true;
    }
    // Without a printer the job still makes a PDF file, as the system's print dialog would offer.
    QString pdfInPlace;
    if (!HasPrinter()) {
        if (!PdfInPlaceOfPrinter)
            return false;
        // Accepting with an empty file name counts as declining.
        if (!PdfInPlaceOfPrinter(Title, pdfInPlace) || pdfInPlace.isEmpty()) {
            declined_ = true;
            return false;
        }
    }
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    SetUpPrinter(*printer_);
    if (output_ == Output::Pdf) {
        printer_->setOutputFileName(pdfFile_);
        printer_->setResolution(dpi_);
    } else if (!pdfInPlace.isEmpty()) {
        printer_->setOutputFileName(pdfInPlace);
    }
    printer_->setDocName(Title);
    canvas_ = std::make_unique<TCanvas>(printer_.get());
    // Without a painter nothing can be drawn, so both objects go and Printing() stays false.
    // pdfInPlace is empty unless the user named a file, so UnwrittenFile() reports only that case.
    if (!canvas_->Painter()) {
        canvas_.reset();
        printer_.reset();
        unwrittenFile_ = pdfInPlace;
        return false;
    }
    return true;
}

void TPrinter::NewPage()
{
    if (!canvas_)
        return;
    ++PageNumber;
    canvas_->RecordNewPage();
    if (printer_)
        printer_->newPage();
}

void TPrinter::EndDoc()
{
    // The canvas was built on the raw printer pointer, so it finishes and goes before the printer
    // does.
    if (canvas_)
        canvas_->Finish();
    canvas_.reset();
    printer_.reset();
}

int32_t TPrinter::DpiX() const
{
    return printer_ ? printer_->logicalDpiX() : dpi_;
}

int32_t TPrinter::DpiY() const
{
    return printer_ ? printer_->logicalDpiY() : dpi_;
}

int32_t TPrinter::PageWidth() const
{
    return printer_ ? printer_->width() : page_.width();
}

int32_t TPrinter::PageHeight() const
{
    return printer_ ? printer_->height() : page_.height();
}

QSizeF TPrinter::PrintablePageMM() const
{
    // Pixels become millimetres at 25.4 to the inch: 6000 pixels at 600 dpi give 254 mm.
    if (output_ == Output::Recorded)
        return dpi_ > 0 ? QSizeF(page_.width() * 25.4 / dpi_, page_.height() * 25.4 / dpi_) : QSizeF();
    if (!CanPrint())
        return QSizeF();
    // A temporary printer, set up as a job's would be, gives the page size without a job.
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    return printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
}

bool TPrinter::ExecPrinterDialog(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (PrinterIndex >= 0 && PrinterIndex < names.size())
        printer.setPrinterName(names[PrinterIndex]);
    QPrintDialog dlg(&printer, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // A name not in the list gives -1, which selects the default printer.
    PrinterIndex = static_cast<int32_t>(names.indexOf(printer.printerName()));
    return true;
}
