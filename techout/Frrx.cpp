/*
 * Prints a list of text lines through a report template held in the library's resources, and
 * connects the report and export windows to the technology editor. For a screen print the form is
 * given its font size, orientation, lines and title, and closing it is what fills in the record
 * count and shows the report. While the report runs, it asks a callback for the text of its
 * current record. The editor reaches all this through the TechWindows hooks, which have to be
 * filled before it uses them.
 */
#include "Frrx.h"

#include "EOstep.h"
#include "dt_windows.h"
#include "ex_techtext.h"
#include "OpWrdDlg.h"
#include "f_frtech.h"
#include "f_opset1.h"
#include "f_prn.h"
#include "Dt_Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>

#include <cmath>

int32_t ScreenPrintFontSize = 8;

// The resources of a static library are registered by hand, and outside any namespace.
static void InitTechoutResources()
{
    Q_INIT_RESOURCE(techout);
}

QByteArray BuiltInReportTemplate(const QString &fileName)
{
    InitTechoutResources();
    QFile file(QStringLiteral(":/techout/") + fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Tfrrx::Tfrrx(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frrx"));
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(0, 0);
    frxReport1.LoadFromXml(BuiltInReportTemplate(QStringLiteral("frrx.fr3")));
    StringDS.Name = QStringLiteral("StringDS");
    frxReport1.AddDataSet(&StringDS);
    frxReport1.OnGetValue = [this](const QString &name, QString &value) {
        if (name.compare(u"element", Qt::CaseInsensitive) != 0)
            return false;
        // RecNo indexes the list directly, from 0; value() gives an empty string for a record past
        // the end.
        value = sl.value(StringDS.RecNo);
        return true;
    };
}

void Tfrrx::PrintStringlist(const QStringList &lines, const QString &title)
{
    fn = title;
    sl = lines;
}

void Tfrrx::SetOrientation(bool landscape)
{
    TReportPage *page = frxReport1.FindPage(QStringLiteral("Page1"));
    if (!page)
        return;
    const auto innerWidth = [page] {
        return (page->WidthMm() - page->LeftMargin - page->RightMargin) * ReportUnitsPerMm;
    };
    // Measured before the page turns, since the lambda reads the page as it then stands. A4 with
    // 10 mm margins goes from 190 to 277 mm, so the change is 87 mm in report units.
    const double before = innerWidth();
    page->Landscape = landscape;
    const double change = innerWidth() - before;
    // The lines take the page's whole width, so that a line of the view that fits the paper prints on one
    // line; what stands at the right edge (the page number) stays there.
    for (const auto &band : page->Bands)
        for (const auto &o : band->Objects) {
            // Objects that do not end within one unit of the old right edge keep their place and
            // size.
            if (std::abs(o->Left + o->Width - before) > 1)
                continue;
            // An object that starts at the left edge is stretched; one that starts further in is
            // moved.
            if (o->Left < 1)
                o->Width = std::max(0.0, o->Width + change);
            else
                o->Left = std::max(0.0, o->Left + change);
        }
}

void Tfrrx::SetFontSize(int32_t size)
{
    if (TReportObject *memo = frxReport1.FindObject(QStringLiteral("Memo3")))
        memo->Font.setPointSizeF(size);
}

void Tfrrx::closeEvent(QCloseEvent *event)
{
    frxReport1.FileName = fn;
    if (TReportObject *memo = frxReport1.FindObject(QStringLiteral("filename")))
        memo->Text = fn;
    // Taken here, not in PrintStringlist, so the count fits the lines held at the moment of
    // printing.
    StringDS.RecordCount = int32_t(sl.size());
    frxReport1.ShowReport();
    event->accept();
}

void ScreenPrintLines(const QStringList &lines, const QString &title)
{
    Tfrrx form;
    form.SetFontSize(ScreenPrintFontSize);
    form.SetOrientation(true);
    form.PrintStringlist(lines, title);
    form.show();
    // The close event is delivered before close() returns, while the local form and its lines
    // still exist.
    form.close();
}

void InstallReportWindows()
{
    InstallPdfInPlaceOfPrinter();
    TechWindows.PrintStringlist = ScreenPrintLines;
    TechWindows.EOstep = ExecEOstep;
    TechWindows.EOstepExport = [](const Ops &doc) { EOstep().ExportCurrent(doc); };
    TechWindows.ExportTechToTextFile = ExportTechToTextFile;
    TechWindows.OpSet1Dlg = [] { return ExecOpSet1Dlg(dtech); };
    TechWindows.FrPrint = [](const Op &curop, const QString &templateFile) {
        Tfrxtechx &window = frxtechx();
        // The window prints the operation it holds, so curop is set before the call.
        window.curop = curop;
        window.FrPrint(templateFile);
    };
    TechWindows.FrPriem = [](const Op &curop) {
        Tfrxtechx &window = frxtechx();
        window.curop = curop;
        window.FrPriem();
    };
    // With false, OK in the dialog also runs the export; CardWordSettings passes true and OK then
    // ends with the settings.
    TechWindows.ExportMSWord = [] { ExecExportMSWord(dtech, false); };
    TechWindows.CardToWord = [](const Op &curop) { ExportCardToWord(curop); };
    TechWindows.CardWordSettings = [] { return ExecExportMSWord(QApplication::activeModalWidget(), true); };
}
