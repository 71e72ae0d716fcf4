// The screen-print form: prints any list of text lines through its built-in string-list report
// (technology reports, printing and exports).
#pragma once

#include "rp_report.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>

// A built-in report template of this library ("frrx.fr3", ...); empty when there is none of that name.
QByteArray BuiltInReportTemplate(const QString &fileName);

// The font size of the screen print; 8 at every start, set by the print settings (at least 5).
extern int32_t ScreenPrintFontSize;

// Never shown on screen itself: closing it shows the report of its lines.
class Tfrrx : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrrx(QWidget *parent = nullptr);

    TReport frxReport1;
    TUserDataSet StringDS;
    QStringList sl;
    QString fn;

    void PrintStringlist(const QStringList &lines, const QString &title);
    void SetOrientation(bool landscape);
    void SetFontSize(int32_t size);

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The main window's screen print: the view's lines in landscape with the screen-print font size.
void ScreenPrintLines(const QStringList &lines, const QString &title);
// Fills the report windows' hooks of the technology editor and hands the printer its PDF file in place of a
// missing printer; the program calls it at start.
void InstallReportWindows();
