// The technology report and the instruction card: their data over a four-line technology (a node header and
// three operations, one divided over places 3 and 7), the column layout, the thread rows, the printed forms,
// user templates, and the main window's print commands.
#include "f_frtech.h"

#include "Frrx.h"
#include "dt_norm.h"
#include "dt_render.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "fr_r0.h"
#include "outside_tools.h"
#include "rp_export.h"

#include "techreport_fixture.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <map>

using namespace Qt::Literals::StringLiterals;

TEST_F(TechReportTest, SectionsAndTheirTotals)
{
    TUsedSections used;
    FindUsedSections(*CurOps, used);
    // The sections come out in ascending order from index 1, although the lines name them in the
    // order 3, 7, 5. The divided operation adds section 7 without repeating section 3.
    ASSERT_EQ(used.Count, 3);
    EXPECT_EQ(used.Section[1], 3);
    EXPECT_EQ(used.Section[2], 5);
    EXPECT_EQ(used.Section[3], 7);

    const TTechTotals totals = TechTotals(*CurOps);
    // The totals agree with the sections below: prices 4 + 1 + 1 = 6 and times 80 + 20 + 20 = 120
    // seconds.
    EXPECT_DOUBLE_EQ(totals.Price, 6.0);
    EXPECT_DOUBLE_EQ(totals.Time, 120.0);

    // The takt is 120 s over 2 workers; a divided operation counts in each of its sections with its time
    // there; a line without workers counts with one, as the place loads count it.
    struct Case {
        int32_t section;
        float price, time, output, load, grade;
    };
    // Section 3 holds the operation of 60 s and grade 3 and 20 s of the divided one of grade 4.
    // Output is the shift of 28800 s over the section's time, 28800 / 80 = 360; load is time over
    // takt, 80 / 60. The mean grade is weighted by time: (60 * 3 + 20 * 4) / 80 = 3.25.
    for (const Case &c : {Case{3, 4.0f, 80.0f, 360.0f, 80.0f / 60.0f, 3.25f},
                          Case{7, 1.0f, 20.0f, 1440.0f, 20.0f / 60.0f, 4.0f},
                          Case{5, 1.0f, 20.0f, 1440.0f, 20.0f / 60.0f, 2.0f}}) {
        SCOPED_TRACE(c.section);
        const TSectionTotals t = CalcSectionTotals(*CurOps, c.section);
        EXPECT_EQ(t.Section, c.section);
        EXPECT_NEAR(t.Price, c.price, 1e-4);
        EXPECT_NEAR(t.Time, c.time, 1e-4);
        EXPECT_NEAR(t.Output, c.output, 1e-3);
        EXPECT_NEAR(t.Load, c.load, 1e-4);
        EXPECT_NEAR(t.MeanGrade, c.grade, 1e-4);
    }
    EXPECT_EQ(CurOps->o[2].OPUCh.nom[0], 3) << "the first place entry follows the main place";
}

TEST_F(TechReportTest, TheRowFilterByFormSwitchesAndPlaces)
{
    Tfrxtechx w;
    ASSERT_TRUE(w.PrepareTech(QString()));
    struct Case {
        const char *what;
        bool byParts, nodes, operations;
        int32_t section;
        std::vector<int32_t> places; // the place filter, empty for none
        std::vector<int32_t> lines;
    };
    const std::vector<Case> cases = {
        {"normal form", false, true, true, 0, {}, {1, 2, 3, 4}},
        {"operations off", false, true, false, 0, {}, {1}},
        {"nodes off", false, false, true, 0, {}, {2, 3, 4}},
        {"place filter 5", false, true, true, 0, {5}, {4}},
        {"section 3", true, true, true, 3, {}, {2, 3}},
        {"section 7 takes the divided operation", true, true, true, 7, {}, {3}},
        {"section 5", true, true, true, 5, {}, {4}},
        {"section 3 under the place filter 5", true, true, true, 3, {5}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CurOps->FormByParts = c.byParts;
        TechSet1[15] = c.nodes;
        TechSet1[16] = c.operations;
        // Clears the filter of the previous case, since the places are global and a case without
        // places leaves them alone.
        ResetPlaceFilter();
        if (!c.places.empty()) {
            // -1 marks an unused entry, so a single place is not joined by leftovers in the rest
            // of the array.
            OpFilterPlaces.fill(-1);
            for (std::size_t i = 0; i < c.places.size(); ++i)
                OpFilterPlaces[i] = c.places[i];
        }
        w.Section.Section = c.section;
        // Switched off beforehand so that the check after the run shows what the filter itself
        // did.
        w.DetailData4->Visible = false;
        EXPECT_EQ(Passing(w), c.lines);
        // The band comes on in the form by sections once a line has passed; a section without
        // lines keeps it hidden, and so does the normal form.
        EXPECT_EQ(w.DetailData4->Visible, c.byParts && !c.lines.empty());
    }
}

TEST_F(TechReportTest, EveryVariable)
{
    // The deviations of the takt are settings, written before PrepareTech so that the prepared
    // form answers with them.
    RegIni->WriteString(u"Technolog"_s, u"Takt+"_s, u"1.5"_s);
    RegIni->WriteString(u"Technolog"_s, u"Takt-"_s, u"2"_s);
    Tfrxtechx w;
    ASSERT_TRUE(w.PrepareTech(QString()));
    w.Section = CalcSectionTotals(*CurOps, 3);
    w.frxopers.RecNo = 1; // line 2
    const std::vector<std::pair<const char *, QString>> cases = {
        {"OPTakt", u"60"_s},
        {"OPTaktOtkMin", u"1.5"_s},
        {"OPTaktOtkPls", u"2"_s},
        {"OPSmenaTime", u"8"_s},
        {"opsmena", u"480.0"_s},
        {"NCM", u"5"_s},
        {"TIMEunits", TrimStr(GetTimeUnitCaption(TimeUnitSeconds))},
        {"formtype", u"1. "_s + TechMsg(u"T965"_s)},
        {"MODCODE", u"MODEL1 (4) "_s},
        {"filename", u"Internal form"_s},
        {"OPNum", u"1"_s},
        {"OPName", u"Стачать"_s},
        {"OPMash", u"JUKI"_s + QChar(13) + u"лапка"_s},
        {"SewW", u"0.7"_s},
        {"SewL", u"0.0"_s},
        {"SewT", QString()},
        {"Sew5cm", QString()},
        {"OPTime", FormatTimeMain(60)},
        {"OPRaz", u"3"_s},
        {"OPKol", u"1"_s},
        {"OPUch", u"3"_s},
        {"OPPrice", u"3.00"_s},
        {"OPNorma", u"  480.0"_s},
        {"OPComment", u"ровно"_s},
        {"OPCode", FormatOpNumber(CurOps->o[2])},
        {"OPSumPrice", u"6.00"_s},
        {"Valuta", u"руб"_s},
        {"OPSumTime", u"2.00 "_s + GetTimeUnitCaption(TimeUnitMinutes).trimmed()},
        {"OPSumTimeDD", u"00:02:00"_s},
        {"OPWorkers", u"2"_s},
        {"OPOutput", u"480.0"_s},
        {"UchNum", u"3"_s},
        {"UchPrice", u"4.00"_s},
        {"UchTime", u"1.33 "_s + GetTimeUnitCaption(TimeUnitMinutes).trimmed()},
        {"UchVyrab", u"360.0"_s},
        {"UchProc", u"1.33"_s},
        {"UchRazrMid", u"3.3"_s},
        {"WrkrName", u"Иванова"_s},
        {"WrkrTabNum", u"17"_s},
        {"opnum", u"<unanswered>"_s}, // the line's variables are exact names
        {"Unknown", u"<unanswered>"_s},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Value(w, QLatin1String(name)), expected);
    }
    // The background behind the row. Asking for a line's variables also sets its colour, so the
    // checks on it depend on the Value calls before them.
    TReportObject *back = w.frxReport1.FindObject(u"Memo26"_s);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->Color.isValid()) << "an operation row has no background";

    // A node header answers its number and name only, on the light background; with nodes off, nothing.
    w.frxopers.RecNo = 0;
    EXPECT_EQ(Value(w, u"OPNum"_s), u"10"_s);
    EXPECT_EQ(Value(w, u"OPName"_s), u"Узел 1"_s);
    EXPECT_EQ(Value(w, u"OPTime"_s), QString());
    EXPECT_EQ(back->Color, NodeRowColor);
    // With nodes switched off the header stays in the data but answers nothing, which keeps its
    // text off the paper.
    TechSet1[15] = false;
    EXPECT_EQ(Value(w, u"OPName"_s), QString());

    // Past the last line the line's variables are empty, the totals still answered.
    w.frxopers.RecNo = 4;
    EXPECT_EQ(Value(w, u"OPName"_s), QString());
    EXPECT_EQ(Value(w, u"OPSumPrice"_s), u"6.00"_s);
    CurOps->FormByParts = true;
    // The same variable was asked above as formtype: names that concern the whole report are found
    // in either case, unlike opnum, which went unanswered. The caption also follows the form at
    // once, without another PrepareTech.
    EXPECT_EQ(Value(w, u"FormType"_s), u"1. "_s + TechMsg(u"T964"_s));
}

TEST_F(TechReportTest, ThreadRowsGoOnPastTheMachines)
{
    TechSet1[3] = true;
    TechSet1[24] = true;
    Tfrxtechx w;
    ASSERT_TRUE(w.PrepareTech(QString()));
    ASSERT_EQ(CurOps->NumberUsedMach, 1);
    ASSERT_EQ(ThreadTypeCount, 3);
    // Machines and the thread summary share the rows side by side, so the longer of the two lists
    // sets the count: the larger of 1 and 2.
    EXPECT_EQ(w.frxtex.RecordCount, 2) << "one machine, two of the three thread types with a length";

    // Lines 2..4 sew 2 x 25 cm of chain each on the machine.
    w.frxtex.RecNo = 0;
    // Counts the extra rows for the machine at the current record, so it has to run after RecNo
    // has been moved. The machine's first thread stands on the main row and is not counted.
    w.frxTex1.OnFirst(w.frxTex1);
    EXPECT_EQ(w.frxTex1.RecordCount, 1) << "needle and looper: one more row";
    EXPECT_EQ(Value(w, u"TexNum"_s), u"1"_s);
    EXPECT_EQ(Value(w, u"TexMash"_s), u"JUKI"_s);
    EXPECT_EQ(Value(w, u"TexT"_s), u"301"_s);
    EXPECT_EQ(Value(w, u"TexN"_s), u"18"_s);
    EXPECT_EQ(Value(w, u"TexName"_s), TechMsg(u"T966"_s));
    EXPECT_EQ(Value(w, u"TexKU"_s), u"1.5"_s);
    // Three operations of 2 x 25 cm make 150 cm of seam. The thread used is that length times the
    // thread's factor: 150 * 1.5 = 225 for the needle and 150 * 2 = 300 for the looper.
    EXPECT_EQ(Value(w, u"TexL"_s), u"150.0"_s);
    EXPECT_EQ(Value(w, u"TexLKU"_s), u"225.0"_s);
    EXPECT_EQ(Value(w, u"TexWM"_s), u"10.0"_s) << "the needle's thread";
    w.frxTex1.RecNo = 0;
    EXPECT_EQ(Value(w, u"TexName1"_s), TechMsg(u"T967"_s));
    EXPECT_EQ(Value(w, u"TexWM1"_s), u"20.0"_s) << "the looper's thread";
    EXPECT_EQ(Value(w, u"TexKU1"_s), u"2.0"_s);
    EXPECT_EQ(Value(w, u"TexLKU1"_s), u"300.0"_s);
    // The same variable now answers with a different text: the switch decides whether the column
    // shows the thread's weight. It is read when the value is asked for, so no new PrepareTech is
    // needed.
    TechSet1[24] = false;
    EXPECT_EQ(Value(w, u"TexWM"_s), u"1/2"_s);
    EXPECT_EQ(Value(w, u"STexName"_s), u"35 лл"_s);
    // The summary is in metres and grams: 225 cm are 2.250 m, and at 10 g per km they weigh 0.0225
    // g, shown as 0.0. The second thread's 3 m at 20 g per km weigh 0.06 g, shown as 0.1.
    EXPECT_EQ(Value(w, u"STexM"_s), u"2.250"_s);
    EXPECT_EQ(Value(w, u"STexGr"_s), u"0.0"_s);

    // Rows past the machines: the machine's fields empty, the summary goes on.
    w.frxtex.RecNo = 1;
    // There is no second machine, so no further thread rows either; the row number still goes on
    // to 2.
    w.frxTex1.OnFirst(w.frxTex1);
    EXPECT_EQ(w.frxTex1.RecordCount, 0);
    EXPECT_EQ(Value(w, u"TexNum"_s), u"2"_s);
    EXPECT_EQ(Value(w, u"TexMash"_s), QString());
    EXPECT_EQ(Value(w, u"TexKU"_s), QString());
    EXPECT_EQ(Value(w, u"STexName"_s), u"45 лх"_s);
    EXPECT_EQ(Value(w, u"STexM"_s), u"3.000"_s);
    EXPECT_EQ(Value(w, u"STexGr"_s), u"0.1"_s);

    // This switch takes the thread rows off altogether. The count is set by PrepareTech, which is
    // why it runs again here.
    TechSet1[3] = false;
    ASSERT_TRUE(w.PrepareTech(QString()));
    EXPECT_EQ(w.frxtex.RecordCount, 0);
}

// Two machines of different threads: the report's thread rows say what the view's thread part says. Each
// kind's row shows its own thread's weight, factor and lengths; the summary stands under its own heading and
// lists the threads with a length one after another, as the view's summary does.
TEST_F(TechReportTest, TheThreadRowsSayWhatTheViewSays)
{
    TechSet1[2] = TechSet1[3] = TechSet1[24] = true;
    // The fixture's JUKI sews needle 35 лл (10 g/km), looper 45 лх (20 g/km) and lists 70 лл with no factor;
    // SIRUBA sews 40/2 (5 g/km) on line 4.
    MashData second;
    second.NameMachine = u"SIRUBA"_s;
    second.TypeSteg = u"504"_s;
    second.NSteg = u"14"_s;
    // The factor decides whether a thread counts: with the last two at zero, this machine sews
    // with a single thread.
    second.koef = {2.0f, 0.0f, 0.0f};
    second.TypeThread[1].Tex = u"40/2"_s;
    second.TypeThread[1].Weight = 5;
    // Used machines count from 1. The new entry and the raised count belong together, as entry 2
    // is not reached while the count says 1.
    CurOps->UsedMachines.Edit(2) = second;
    CurOps->NumberUsedMach = 2;
    CurOps->o.Edit(4).OpMachName = u"SIRUBA"_s;

    // The view: per machine the lines of its threads with a factor (weight, factor, length, used), then the
    // summary (thread, metres, grams).
    TTechText view;
    BuildTechText(ReadRenderSettings(), view);
    std::map<QString, QStringList> viewKinds;
    QStringList viewSummary;
    QString machine;
    qsizetype summaryAt = 0;
    // Finds the heading of the summary, which ends the machines' table and begins the second list.
    // Both loops below take their bounds from it.
    while (summaryAt < view.Lines.size() && !view.Lines[summaryAt].contains(TechMsg(u"T350"_s)))
        ++summaryAt;
    ASSERT_LT(summaryAt, view.Lines.size());
    for (qsizetype i = view.Lines.indexOf(u"  2. "_s + TechMsg(u"T311"_s)) + 1; i < summaryAt; ++i) {
        const QString &l = view.Lines[i];
        if (l.startsWith(u'-') || l.contains(u':'))
            continue; // the rules and headings of the table
        // A row that starts with a number opens a machine. Further threads of that machine have no
        // number and go to the last name seen.
        static const QRegularExpression row(u"^\\d+\\s"_s);
        if (row.match(l).hasMatch())
            machine = l.mid(5, 16).trimmed();
        // The view is text of fixed columns: the thread's fields start at column 48, and the
        // second number is the field's offset within that part.
        const QString factor = l.mid(48 + 17, 8).trimmed();
        // Rows without a factor are left out, such as JUKI's third thread, because the report
        // gives them no row. The length is tested first so that short lines are not read beyond
        // their end.
        if (!machine.isEmpty() && l.size() > 48 + 43 && !factor.isEmpty() && factor != u"0.0"_s)
            viewKinds[machine] << QStringList{l.mid(48 + 11, 5), factor, l.mid(48 + 26, 8), l.mid(48 + 35, 8)}
                                      .replaceInStrings(QRegularExpression(u"^\\s+"_s), QString())
                                      .join(u' ');
    }
    // Skips the summary's heading lines; the list ends at the next rule of dashes.
    for (qsizetype i = summaryAt + 4; i < view.Lines.size() && !view.Lines[i].startsWith(u'-'); ++i)
        viewSummary << QStringList{view.Lines[i].mid(0, 12).trimmed(), view.Lines[i].mid(13, 9).trimmed(),
                                   view.Lines[i].mid(23, 8).trimmed()}
                           .join(u' ');
    // Metres are seam times factor: 1.0 * 1.5, 1.0 * 2 and 0.5 * 2. The weights are 0.015, 0.04
    // and 0.005 g, so they all print as 0.0. This fixed list keeps the later comparison from
    // passing on two equal but wrong results.
    ASSERT_EQ(viewSummary, (QStringList{u"35 лл 1.500 0.0"_s, u"45 лх 2.000 0.0"_s, u"40/2 1.000 0.0"_s}));

    // The report as printed: its thread band's rows, top to bottom.
    Tfrxtechx w;
    ASSERT_TRUE(w.PrepareTech(QString()));
    w.frxReport1.PrepareReport();
    // Memos of one printed row share their top edge, so grouping by it puts the rows together
    // again, and the map's order gives them from top to bottom.
    std::map<double, std::map<QString, QString>> rows;
    // The edges start at -1, so a summary memo that came before its heading would fail the check
    // of the right edge.
    double headingLeft = -1, headingRight = -1;
    for (const TPreparedItem &item : w.frxReport1.Prepared.Pages.at(0).Items) {
        rows[item.Rect.top()][item.Name] = item.Text.trimmed();
        if (item.Name == u"Memo63"_s) {
            EXPECT_EQ(item.Text, TechMsg(u"T350"_s));
            headingLeft = item.Rect.left();
            headingRight = item.Rect.right();
        }
        if (item.Name == u"Memo99"_s) {
            EXPECT_GE(item.Rect.left(), headingLeft) << "the summary stands under its heading";
            EXPECT_LE(item.Rect.right(), headingRight);
        }
    }
    std::map<QString, QStringList> reportKinds;
    QStringList reportSummary;
    // The name left over from reading the view must not catch the report's first rows.
    machine.clear();
    for (const auto &[top, memos] : rows) {
        const auto text = [&memos](const char *name) {
            const auto it = memos.find(QLatin1String(name));
            // A memo absent from the row reads as empty text, so the rows need no separate test
            // for each of their memos.
            return it == memos.end() ? QString() : it->second;
        };
        // Memo91 marks a main row, with a machine, its first thread and a line of the summary.
        // Memo114 marks a further thread of the same machine. Rows with neither, such as headings,
        // are passed over.
        if (memos.count(u"Memo91"_s)) {
            machine = text("Memo91");
            // The third main row has no machine, as two machines stand beside three summary lines.
            // Without this test it would add an entry under an empty name that the view does not
            // have.
            if (!text("Memo94").isEmpty())
                reportKinds[machine]
                    << QStringList{text("Memo95"), text("Memo96"), text("Memo97"), text("Memo98")}.join(u' ');
            reportSummary
                << QStringList{text("Memo99"), text("Memo100"), text("Memo101")}.join(u' ').trimmed();
        } else if (memos.count(u"Memo114"_s)) {
            reportKinds[machine]
                << QStringList{text("Memo115"), text("Memo116"), text("Memo117"), text("Memo118")}.join(u' ');
        }
    }
    EXPECT_EQ(reportKinds, viewKinds);
    EXPECT_EQ(reportSummary, viewSummary);
}

TEST_F(TechReportTest, ColumnsAreLaidOutByTheirPositions)
{
    // Column 4 is used but has no order entry; column 19 has an order entry but no memos.
    RegIni->WriteString(u"Technolog"_s, u"mfitemuse"_s, u"1,1,1,1,0,0,0,0,0,0,1,0,1,1,0,0,0,0,1"_s);
    // Widths that hold their headings' words, which keep them as set (the place column is 5 wide).
    RegIni->WriteString(u"Technolog"_s, u"mfitemwidth"_s, u"4,44,19,12,7,8,30,8,9,4,6,3,5,9,8,6,12,10,8"_s);
    // The column order is global, so it is changed just for PrepareTech and then put back for the
    // other tests.
    const auto order = MemoColOrder;
    MemoColOrder[4] = 0;
    Tfrxtechx w;
    ASSERT_TRUE(w.PrepareTech(QString()));
    MemoColOrder = order;
    TReport &r = w.frxReport1;
    // Report units for one unit of column width, taken from the first column: 30 / 4 = 7.5. The
    // other columns must use the same factor.
    const double k = r.FindObject(u"Memo5"_s)->Width / double(GetMemoColWidth(1));
    EXPECT_NEAR(k, 30.0 / 4.0, 1e-9);

    struct Shown {
        const char *header, *data;
        int32_t column;
    };
    // In the order of their positions 1, 2, 3, 11, 13, 14 (column 19 takes position 6 but is never laid out).
    const std::vector<Shown> shown = {{"Memo5", "Memo11", 1},   {"Memo6", "Memo12", 2},
                                      {"Memo7", "Memo13", 3},   {"Memo14", "Memo22", 11},
                                      {"Memo15", "Memo23", 13}, {"Memo16", "Memo24", 14}};
    // Headings and data memos stand edge to edge from 0: the first column is 4 * 7.5 = 30 wide, so
    // the second starts at 30, and with 44 * 7.5 = 330 the third starts at 360.
    double left = 0;
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.header);
        const TReportObject *h = r.FindObject(QLatin1String(s.header));
        const TReportObject *d = r.FindObject(QLatin1String(s.data));
        EXPECT_TRUE(h->Visible);
        EXPECT_TRUE(d->Visible);
        EXPECT_NEAR(d->Width, GetMemoColWidth(s.column) * k, 1e-9);
        EXPECT_NEAR(h->Left, left, 1e-9);
        EXPECT_NEAR(d->Left, left, 1e-9);
        left += d->Width;
    }
    for (const char *hidden : {"Memo8", "Memo19", "Memo9", "Memo17", "Memo25", "Memo82"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(r.FindObject(QLatin1String(hidden))->Visible);
    }
    EXPECT_EQ(r.FindObject(u"Memo8"_s)->Width, 0) << "no order entry: width 0";
    // The row's background is exactly as wide as the visible columns together, so hidden ones
    // leave no coloured strip at the right.
    EXPECT_NEAR(r.FindObject(u"Memo26"_s)->Width, left, 1e-9);

    // A first column of no width scales by its default width.
    RegIni->WriteString(u"Technolog"_s, u"mfitemwidth"_s, u"0,44,19,12,7,8,12,8,9,4,6,3,5,9,8,6,12,10,8"_s);
    ASSERT_TRUE(w.PrepareTech(QString()));
    // The factor cannot be taken from a width of zero; the default width of column 1 replaces it,
    // and the second column's 44 is scaled by that.
    EXPECT_NEAR(w.frxReport1.FindObject(u"Memo6"_s)->Width, 44 * 30.0 / MemoColWidthDef[1], 1e-9);
}

TEST_F(TechReportTest, BothFormsPrintToPdf)
{
    TechSet1[3] = true;
    struct Case {
        bool byParts;
        QStringList inOrder;
    };
    const std::vector<Case> cases = {
        {false,
         {Caption("TFR01"), Caption("TFR04") + u" MODEL1 (4)"_s, u"1. "_s + TechMsg(u"T965"_s), u"Узел 1"_s,
          u"Стачать"_s, u"Обметать"_s, u"Пришить"_s, Caption("TFR22") + u" 3"_s, Caption("TFR22") + u" 5"_s,
          Caption("TFR22") + u" 7"_s, Caption("TFR27") + u" 6.00 руб."_s, Caption("TFR28"), u"JUKI"_s,
          u"35 лл"_s, u"45 лх"_s, Caption("TFR38")}},
        {true,
         {u"1. "_s + TechMsg(u"T964"_s), u"Стачать"_s, u"Обметать"_s, Caption("TFR22") + u" 3"_s,
          Caption("TFR23") + u" 4.00 руб."_s, u"Иванова"_s, u"Пришить"_s, Caption("TFR22") + u" 5"_s,
          u"Обметать"_s, Caption("TFR22") + u" 7"_s, Caption("TFR27") + u" 6.00 руб."_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.byParts);
        CurOps->FormByParts = c.byParts;
        // Reset for each form, so that the count of 1 belongs to this print alone.
        Shown = 0;
        frxtechx().FrPrint(DefaultReportForm);
        ASSERT_EQ(Shown, 1);
        // The file name carries model and number without the brackets that the printed heading
        // has.
        EXPECT_EQ(Captured.FileName, u"MODEL1 _4"_s);
        const QString pdf = Home() + (c.byParts ? u"parts.pdf"_s : u"normal.pdf"_s);
        ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Pdf, pdf));
        // Line breaks become single blanks, so a text broken over two lines on paper is still
        // found.
        const QString text = PdfText(pdf).simplified();
        qsizetype at = 0;
        for (const QString &part : c.inOrder) {
            // Searching on from the last hit checks the order too. It also tells repeated texts
            // apart: by sections, the divided operation must appear once before section 3 ends and
            // again before section 7 ends.
            const qsizetype found = text.indexOf(part, at);
            ASSERT_GE(found, 0) << part.toStdString() << "\n" << text.toStdString();
            at = found + part.size();
        }
        if (c.byParts) {
            EXPECT_FALSE(text.contains(u"Узел 1"_s)) << "node headers stay out of the sections";
        }
    }
}

TEST_F(TechReportTest, UserTemplatesMayLackObjectsOrBeSwitchedOff)
{
    // A template with only a memo of the model and no bands of the built-in one.
    const QString bare =
        WriteFile(u"KORVANTI/DEPOSITORY/bare.fr3"_s, R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" Name="frxReport1">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
    <TfrxMasterData Name="Lines" Top="10" Height="16" DataSetName="frxopers">
      <TfrxMemoView Name="Row" Left="0" Top="0" Width="400" Height="16" Text="[OPName]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)");
    CurOps->FormByParts = true; // without MasterData1 every line passes
    // This template is given by its full path, while the one below is given by bare name and found
    // in the depository.
    frxtechx().FrPrint(bare);
    ASSERT_EQ(Shown, 1);
    EXPECT_EQ(Texts(u"Row"_s), (QStringList{u"Узел 1"_s, u"Стачать"_s, u"Обметать"_s, u"Пришить"_s}));

    WriteFile(u"KORVANTI/DEPOSITORY/off.fr3"_s, R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" Name="frxReport1">
  <TfrxReportPage Name="Page1" Visible="False">
    <TfrxMasterData Name="Lines" Top="10" Height="16" RowCount="1">
      <TfrxMemoView Name="Row" Width="400" Height="16" Text="x"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)");
    frxtechx().FrPrint(u"off"_s);
    // The count stays at 1 from the print before: nothing was prepared or shown for this template.
    EXPECT_EQ(Shown, 1) << "a hidden Page1 switches the report off";

    // A card template without "Rich1" and "Picture1".
    WriteFile(u"KORVANTI/DEPOSITORY/KRVTECH_F3.fr3"_s, R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" Name="frxReport3">
  <TfrxReportPage Name="Page1">
    <TfrxReportTitle Name="Title" Top="0" Height="20">
      <TfrxMemoView Name="Head" Width="400" Height="20" Text="[OPNum] [OPName] [OPTime]"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>)");
    Tfrxtechx &w = frxtechx();
    // The card prints curop, so the operation is put there before FrPriem. The steps are changed
    // in this copy and the technology keeps its own.
    w.curop = CurOps->o[2];
    w.curop.NumStep = 1;
    w.curop.OpSteps[0] = u"шаг"_s;
    w.FrPriem();
    ASSERT_EQ(Shown, 2);
    EXPECT_EQ(Texts(u"Head"_s), QStringList{u"1 Стачать 01:00"_s});
    // The template laid down under this name was used for the card in place of the built-in one.
    EXPECT_TRUE(ReportTemplateFile.endsWith(u"KRVTECH_F3.fr3"_s));
}

TEST_F(TechReportTest, TheCardShowsItsStepsAndPicture)
{
    struct Case {
        float seconds;
        const char *text;
    };
    for (const Case &c :
         {Case{125.4f, "02:05"}, Case{3600.0f, "60:00"}, Case{59.6f, "01:00"}, Case{0, "00:00"}}) {
        SCOPED_TRACE(c.seconds);
        // Seconds are rounded before they are split, so 59.6 becomes 01:00 and not 00:60. Minutes
        // do not turn into hours: 3600 s read 60:00.
        EXPECT_EQ(SecondsToMinSec(RoundSingle(c.seconds)), QLatin1String(c.text));
    }

    Op op = CurOps->o[2];
    op.NumStep = 12;
    // Step texts are stored from 0 and numbered from 1; twelve of them show that one-digit numbers
    // are padded to line up with two-digit ones.
    for (int i = 0; i < 12; ++i)
        op.OpSteps[std::size_t(i)] = u"Шаг %1"_s.arg(i + 1);
    const QStringList lines = CardStepLines(op);
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.first(), u" 1 . Шаг 1"_s);
    EXPECT_EQ(lines.last(), u"12 . Шаг 12"_s);
    // The step texts are still there: NumStep alone decides how many are listed.
    op.NumStep = 0;
    EXPECT_TRUE(CardStepLines(op).isEmpty());

    // Without "temppic.bmp" the picture stays as the template has it; with it, it is printed.
    Tfrxtechx &w = frxtechx();
    w.curop = CurOps->o[2];
    w.curop.NumStep = 2;
    w.curop.OpSteps[0] = u"Сложить <края>"_s;
    w.curop.OpSteps[1] = u"Стачать"_s;
    // The card's steps take their size from the screen print's font setting, which the check for
    // 11pt below relies on.
    ScreenPrintFontSize = 11;
    // A picture left over from an earlier print would otherwise be shown on this card.
    QFile::remove(WorkDir + u"temppic.bmp"_s);
    w.FrPriem();
    ASSERT_EQ(Shown, 1);
    EXPECT_EQ(Captured.FileName, u"MODEL1 _4"_s);
    // Returns the first item of that name, or null. The pointer leads into Captured, so it is
    // looked up again after the next print.
    const auto item = [this](const QString &name) -> const TPreparedItem * {
        for (const TPreparedPage &page : Captured.Pages)
            for (const TPreparedItem &i : page.Items)
                if (i.Name == name)
                    return &i;
        return nullptr;
    };
    ASSERT_NE(item(u"Picture1"_s), nullptr);
    EXPECT_TRUE(item(u"Picture1"_s)->Image.isNull());
    ASSERT_NE(item(u"Rich1"_s), nullptr);
    EXPECT_TRUE(item(u"Rich1"_s)->Text.contains(u"font-size:11pt"_s));
    // The steps are printed as rich text, where a raw angle bracket would be taken for a tag. The
    // PDF below shows the brackets themselves again.
    EXPECT_TRUE(item(u"Rich1"_s)->Text.contains(u"&lt;края&gt;"_s));
    EXPECT_TRUE(Texts(u"Memo1"_s).join(u'\n').contains(Caption("TFR42") + u" 1"_s));
    EXPECT_TRUE(Texts(u"Memo1"_s).join(u'\n').contains(Caption("TFR43") + u" 01:00"_s));

    // The card as printed, before it has a picture: a picture in the PDF makes the leak checker stumble at
    // the end of a forked case on this machine.
    const QString pdf = Home() + u"card.pdf"_s;
    ASSERT_TRUE(ExportPreparedReport(Captured, TExportFormat::Pdf, pdf));
    const QString text = PdfText(pdf).simplified();
    for (const QString &part : {Caption("TFR40") + u" MODEL1"_s, Caption("TFR41"), u"Стачать"_s,
                                u"1 . Сложить <края>"_s, u"2 . Стачать"_s})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(WorkDir + u"temppic.bmp"_s, "BMP"));
    w.FrPriem();
    ASSERT_EQ(Shown, 2);
    ASSERT_NE(item(u"Picture1"_s), nullptr);
    // The picture arrives in its own pixel size; the file is read at each print, so saving it
    // between two calls is enough.
    EXPECT_EQ(item(u"Picture1"_s)->Image.size(), QSize(40, 30));
}

TEST_F(TechReportTest, ThePrintCommandsHandThePreparedReportToThePreview)
{
    InstallReportWindows();
    // Written before the window opens, so that the window can offer the template as the command
    // PrintTemplate1.
    WriteFile(u"KORVANTI/DEPOSITORY/KRVTECH+Short.fr3"_s, R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" Name="frxReport1">
  <TfrxReportPage Name="Page1">
    <TfrxMasterData Name="MasterData1" Top="10" Height="16" RowCount="1">
      <TfrxMemoView Name="Short" Width="400" Height="16" Text="short [modcode]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)");
    WriteAutosaveOf({1, 2});
    Open();
    ASSERT_TRUE(Act("ToolButton8")->isEnabled());
    Act("ToolButton8")->trigger();
    ASSERT_EQ(Shown, 1);
    EXPECT_EQ(Captured.FileName, u"MODEL1 _1"_s);
    // Shows that the built-in form printed the technology from the autosave file and not an empty
    // report.
    EXPECT_FALSE(Texts(u"Memo12"_s).filter(u"Operation 2"_s).isEmpty());

    QAction *item = Act("PrintTemplate1");
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(Shown, 2);
    // The variable is answered in lower case too, and its trailing blank is kept in the printed
    // text.
    EXPECT_EQ(Texts(u"Short"_s), QStringList{u"short MODEL1 (1) "_s});
}

// The sample of a fresh setup, laid out from data/ as the program's first start does it.
class SampleReportTest : public TechReportTest
{
protected:
    void SetUp() override
    {
        TechReportTest::SetUp();
        LayOutDefaultData();
    }
};

TEST_F(SampleReportTest, TheViewAndTheReportListTheSameMachinesOnTheSample)
{
    InstallReportWindows();
    TdTech &w = Open();
    // Makes sure that the window opened the sample, as the rest of the test speaks of its
    // machines.
    ASSERT_EQ(CurOps->CurMod->dp.cm.name, u"SKIRT01"_s);
    TechSet1[2] = TechSet1[3] = true;
    w.RefreshTechView(TMark::Kept, 1);
    ASSERT_GT(CurOps->NumberUsedMach, 0);

    // The machine rows of the view's thread part: a counter at the line's start, then the name.
    QStringList view;
    const QStringList &lines = w.TechText.Lines;
    const qsizetype part = lines.indexOf(u"  2. "_s + TechMsg(u"T311"_s));
    ASSERT_GE(part, 0);
    static const QRegularExpression row(u"^\\d+\\s"_s);
    // Stops at the heading of the thread summary, whose own lines could otherwise be taken for
    // machines.
    for (qsizetype i = part; i < lines.size() && !lines[i].contains(TechMsg(u"T350"_s)); ++i)
        if (row.match(lines[i]).hasMatch())
            view << lines[i].mid(5, 16).trimmed();

    Act("PrintFRItem")->trigger();
    ASSERT_EQ(Shown, 1);
    QStringList report;
    // The view gives a name 16 characters, so the report's names are cut to the same length before
    // comparing. Rows where just the summary goes on have no machine and are skipped.
    for (const QString &name : Texts(u"Memo91"_s))
        if (!name.trimmed().isEmpty())
            report << name.left(16).trimmed();
    EXPECT_EQ(view, report);
    EXPECT_EQ(view.size(), CurOps->NumberUsedMach);
    EXPECT_TRUE(view.contains(u"Оверлок 3-ниточн"_s)) << view.join(u", "_s).toStdString();
}

// The sample's report on its landscape page: every item within the printable width, and every column heading
// as wide as its longest word, with the columns of a fresh setup, with every column on and with wide widths.
TEST_F(SampleReportTest, TheColumnsAndTheirHeadingsFitThePage)
{
    InstallReportWindows();
    struct Case {
        const char *what;
        int32_t language;
        QString use, widths; // the column settings; empty for the defaults
        QString comment;     // the last heading
    };
    const Case cases[] = {
        {"a fresh setup", 0, QString(), QString(), u"Комментарий"_s},
        {"a fresh setup in English", 1, QString(), QString(), u"Comment"_s},
        {"every column on", 0, u"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"_s, QString(), u"Комментарий"_s},
        {"wide columns", 0, u"1,1,1,1,0,0,1,0,0,1,1,1,1,1,1,1,1,0,0"_s,
         u"4,60,40,12,7,8,30,8,9,4,12,3,3,12,12,30,12,10,8"_s, u"Комментарий"_s},
    };
    static const QStringList headings = {u"Memo5"_s,  u"Memo6"_s,  u"Memo7"_s,  u"Memo8"_s,  u"Memo9"_s,
                                         u"Memo10"_s, u"Memo85"_s, u"Memo66"_s, u"Memo14"_s, u"Memo76"_s,
                                         u"Memo15"_s, u"Memo16"_s, u"Memo17"_s, u"Memo18"_s, u"Memo82"_s};
    // At 96 dots to the inch a pixel is one report unit, so text widths compare directly with item
    // rectangles.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The language is written first and both sets of texts are loaded again after it;
        // otherwise the captions of the previous case would be measured.
        RegIni->WriteInteger(u"common"_s, u"language"_s, c.language);
        InitTexts();
        OpenTechMsgFile();
        // The columns are set after this and take effect at the print. A case with empty settings
        // writes nothing rather than clearing them, which is why the cases on defaults stand
        // before those that write.
        Open();
        if (!c.use.isEmpty())
            RegIni->WriteString(u"Technolog"_s, u"mfitemuse"_s, c.use);
        if (!c.widths.isEmpty())
            RegIni->WriteString(u"Technolog"_s, u"mfitemwidth"_s, c.widths);
        Shown = 0;
        Act("PrintFRItem")->trigger();
        ASSERT_EQ(Shown, 1);
        ASSERT_FALSE(Captured.Pages.empty());
        QStringList shownHeadings;
        for (const TPreparedPage &page : Captured.Pages) {
            ASSERT_GT(page.WidthMm, page.HeightMm) << "landscape";
            // The margins are in millimetres and the items in report units from the paper's edge,
            // so the bounds are converted first. The slack of 0.01 takes up rounding.
            const double left = page.LeftMargin * ReportUnitsPerMm;
            const double right = (page.WidthMm - page.RightMargin) * ReportUnitsPerMm;
            for (const TPreparedItem &item : page.Items) {
                SCOPED_TRACE((item.Name + u": "_s + item.Text.simplified()).toStdString());
                EXPECT_GE(item.Rect.left(), left - 0.01);
                EXPECT_LE(item.Rect.right(), right + 0.01) << "past the printable width";
                // A hidden column may leave a heading without width, which has no words to hold
                // and does not count as shown.
                if (!headings.contains(item.Name) || item.Rect.width() <= 0)
                    continue;
                shownHeadings << item.Text.simplified();
                const QFontMetricsF metrics(item.Font, &probe);
                // Headings wrap at blanks, so a column needs the width of its longest word and the
                // gaps at both sides, not that of the whole heading.
                for (const QString &word : item.Text.simplified().split(u' ', Qt::SkipEmptyParts))
                    EXPECT_LE(metrics.horizontalAdvance(word) + 2 * item.GapX, item.Rect.width() + 0.01)
                        << word.toStdString() << " is cut";
            }
        }
        // The last column must really be on the page: dropping it would be an easy way to make the
        // others fit.
        EXPECT_TRUE(shownHeadings.contains(c.comment)) << shownHeadings.join(u'|').toStdString();
    }
}

// The signature lines of the built-in template print as lines in either language: the captions come from the
// language files, whose texts otherwise read an underscore as a blank.
TEST_F(TechReportTest, SignatureLinesPrintInEitherLanguage)
{
    TechSet1[25] = true; // the section's worker
    // The worker's signature belongs to a section, so the form by sections is needed for its memo
    // to print.
    CurOps->FormByParts = true;
    for (const int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        RegIni->WriteInteger(u"common"_s, u"language"_s, language);
        InitTexts();
        OpenTechMsgFile();
        // The same shared form prints in both languages, so the counter starts again for each.
        Shown = 0;
        frxtechx().FrPrint(DefaultReportForm);
        ASSERT_EQ(Shown, 1);
        const QString line(20, u'_');
        // Each pair names a memo and a piece of text with its underscores. In the last one the
        // worker's number 17 follows the line directly, so the rule has to survive next to a
        // filled-in variable as well.
        for (const auto &[memo, part] :
             {std::pair{"Memo2", line}, std::pair{"Memo3", u"\"____\" "_s}, std::pair{"Memo3", u"20___"_s},
              std::pair{"Memo41", line}, std::pair{"Memo42", line}, std::pair{"Memo71", u"__17"_s}}) {
            SCOPED_TRACE(memo);
            const QStringList texts = Texts(QLatin1String(memo));
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_TRUE(texts.front().contains(part)) << texts.front().toStdString();
        }
    }
}
