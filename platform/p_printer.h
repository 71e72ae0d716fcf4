// The printer: print jobs over QPrinter with the installed printers, a PDF file in their place (one the user
// names when there is no printer, or one that tests set), or a page that only records what is drawn (platform
// stand-in).
#pragma once

#include "p_canvas.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QPrinter;

class TPrinter
{
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter &) = delete;
    TPrinter &operator=(const TPrinter &) = delete;

    // The installed printers' names; with an output redirected, its one stand-in name.
    QStringList Printers() const;
    // -1 the default printer, else an index into Printers().
    int32_t PrinterIndex = -1;
    QString Title;

    // Redirections, which tests set: a PDF file at a resolution, or a recorded page of a size in pixels.
    void SetPdfOutput(const QString &file, int32_t dpi);
    void SetRecordedOutput(int32_t dpi, QSize page);
    void SetSystemOutput();
    // An installed printer, or an output redirected in its place.
    bool HasPrinter() const;
    // A job can be started: a printer, or else a PDF file in its place, which PdfInPlaceOfPrinter names.
    bool CanPrint() const;
    // Asks for the PDF file that a job takes on a machine without a printer; false when the user declined.
    // Unset, such a machine prints nothing.
    std::function<bool(const QString &title, QString &file)> PdfInPlaceOfPrinter;
    // The last BeginDoc failed because the user declined the file, not for want of a printer; or because the
    // PDF file in place of the printer could not be written (its name, else empty).
    bool Declined() const { return declined_; }
    const QString &UnwrittenFile() const { return unwrittenFile_; }

    // A job: false when no printer can be opened or the user declined the PDF file in its place (nothing is
    // printed then).
    bool BeginDoc();
    void NewPage();
    void EndDoc();
    bool Printing() const { return canvas_ != nullptr; }

    TCanvas &Canvas() { return *canvas_; }
    // Resolution in dots per inch and the printable page in pixels, valid while printing.
    int32_t DpiX() const;
    int32_t DpiY() const;
    int32_t PageWidth() const;
    int32_t PageHeight() const;
    // The printable page of the selected printer in mm (width, height), also when no job runs; empty when
    // there is no printer.
    QSizeF PrintablePageMM() const;
    // Everything drawn by the jobs of a recorded output, page breaks included.
    std::vector<TCanvasOp> Recorded;
    int32_t PageNumber = 0;

    // The system printer dialog; afterwards the chosen printer is current. False when cancelled.
    bool ExecPrinterDialog(class QWidget *parent);

private:
    void SetUpPrinter(QPrinter &printer) const;
    enum class Output { System, Pdf, Recorded };
    Output output_ = Output::System;
    QString pdfFile_;
    int32_t dpi_ = 600;
    QSize page_;
    bool declined_ = false;
    QString unwrittenFile_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<TCanvas> canvas_;
};

// The program's printer.
TPrinter &Printer();
