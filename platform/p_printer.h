// The printer: print jobs over QPrinter with the installed printers, a PDF file in their place, or a page that
// only records what is drawn (platform stand-in).
#pragma once

#include "p_canvas.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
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
    bool HasPrinter() const;

    // A job: false when no printer can be opened (nothing is printed then).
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
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<TCanvas> canvas_;
};

// The program's printer.
TPrinter &Printer();
