// The technology report (approval block, operations in the user's columns, per-section blocks, totals, thread
// consumption) and the instruction card of one operation, over the open technology (technology reports,
// printing and exports).
#pragma once

#include "dt_norm.h"
#include "dt_shown.h"
#include "dt_root.h"
#include "rp_report.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The thread reserve of the thread-consumption part in percent; nothing sets it yet, so it stays 0.
extern float ThreadReservePercent;

// The light face colour of a node header row.
inline const QColor NodeRowColor(227, 227, 227);

// The built-in templates' names in the depository: a file of that name replaces the built-in one.
inline const QString CardTemplateName = QStringLiteral("KRVTECH_F3");

struct TSectionTotals {
    int32_t Section = 0;
    double Price = 0; // totals, as TPlaceFigures holds them
    double Time = 0;  // seconds
    QString TimeText; // as its lines show it, in the totals' unit and format
    double Output = 0;
    double Load = 0;
    double MeanGrade = 0;
};

// Section numbers 0..300 in ascending order that an operation of the document has as its main or as an
// additional place (0 the work at no place); entries 1..count.
struct TUsedSections {
    int32_t Count = 0;
    std::array<int32_t, MaxPlace + 2> Section{};
};
void FindUsedSections(const Ops &doc, TUsedSections &used);

// The totals of one section. Every line's first place entry is set to its main place on the way, as the
// printed sections expect.
TSectionTotals CalcSectionTotals(Ops &doc, int32_t section);
// The same of a document whose work was worked out already.
TSectionTotals CalcSectionTotals(const TShownTimes &times, int32_t section);

// The name of the machine's k-th thread kind (needle, looper, spreader) among those with a take-up
// coefficient, and its slot (0..2) in slot; empty with slot -1 when there is no such kind.
QString MachThreadKind(const MashData &mach, int32_t k, int32_t &slot);

// The numbered step lines of the card: "%2d . " and the step's text.
QStringList CardStepLines(const Op &op);

class Tfrxtechx
{
public:
    Tfrxtechx();

    TReport frxReport1; // the technology
    TReport frxReport3; // the instruction card
    TUserDataSet frxopers, frxuch, frxtex, frxTex1;
    Op curop;

    TTechTotals ReportTotals; // price and norm time of the operation lines
    // The document's work in seconds and the times it shows, worked out once per print.
    std::shared_ptr<const TShownTimes> Times;
    // The thread summary's rows: the threads with a length, one after another as the view lists them.
    std::vector<int32_t> SummaryThreads;
    TUsedSections UsedSections;
    TSectionTotals Section;
    TReportBand *DetailData4 = nullptr;

    // Reloads the model record, loads the template (a missing one leaves the built-in one) and names the
    // report after the model and the technology number.
    void PrepareTechReport(TReport &report, const QString &templateName);
    // Everything of a technology print but the showing: the template, the totals, the sections, the datasets
    // and the column layout. False when the template switches the report off.
    bool PrepareTech(const QString &templateName);
    void FrPrint(const QString &templateName);
    // The instruction card of curop.
    void FrPriem();

    // Whether line rec + 1 of the document prints in the operations band.
    bool FilterOperRow(int32_t rec);
    // The columns' widths, visibility and places from the column settings, each column as wide as its
    // heading's longest word and its widest value, and the whole within the page's printable width.
    void LayoutColumns(TReport &report);
    // The variables of each report; false leaves the variable unanswered.
    bool TechValue(const QString &name, QString &value);
    bool CardValue(const QString &name, QString &value);
    // The steps into "Rich1" and "temppic.bmp" into "Picture1", when the template has them.
    void BeginCard();

private:
    // Times, worked out now when no print did.
    const TShownTimes &Figures();
    // A template text with its variables answered, its lines ending in LF.
    QString Expanded(const QString &text);
    // Report units the longest word of a text takes in a memo, with its gaps.
    double TextNeed(const QString &text, const TReportObject &memo);
    // Report units a column needs: its heading's longest word, and every value its lines print whole.
    double ColumnNeed(const TReportObject &header, const TReportObject *data);
    void FitColumnsToPage(TReport &report,
                          const std::vector<std::pair<TReportObject *, TReportObject *>> &columnMemos);
    bool LineValue(const QString &name, QString &value);
    bool ThreadValue(const QString &name, QString &value);
    const MashData *RowMachine() const;
};

// The one report window, made on first use.
Tfrxtechx &frxtechx();
