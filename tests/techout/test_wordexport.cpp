// The word-processor export of the technology and of an instruction card: the indicators, the order of the
// blocks by switches, the thread table, the technology table's columns, seam texts, node rows, section lines,
// totals and equipment load, whole documents read back by the office suite, and the dialog.
#include "OpWrdDlg.h"

#include "Frrx.h"
#include "d_word.h"
#include "dt_nodecard.h"
#include "dt_opstep.h"
#include "ex_wordtable.h"
#include "f_opstep.h"
#include "outside_tools.h"
#include "p_docx.h"
#include "p_zip.h"
#include "text_columns.h"

#include "techreport_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <map>

class WordExportTest : public TechReportTest
{
protected:
    void SetUp() override
    {
        TechReportTest::SetUp();
        WordCalls = &Calls;
        ShowDocumentHook = [this](const QString &file) {
            Shown.push_back(file);
            return true;
        };
        InitWordFonts();
        WordPageOrient = 0;
        WordPaperWidth = 612;
        for (int i = 1; i <= 16; ++i)
            WorkInfo.WordFields[std::size_t(i)] = 10;
        TechSet1.fill(false);
        TechSet2.fill(false);
        CurOps->FormByParts = false;
        RegIni->WriteString(u"Technolog"_s, u"TitBeg"_s, Work() + u"title.txt"_s);
        RegIni->WriteString(u"Technolog"_s, u"TitEnd"_s, Work() + u"end.txt"_s);
        WriteFile(u"KORVANTI/title.txt"_s, "TITLE\r\n");
        WriteFile(u"KORVANTI/end.txt"_s, "END\r\n");
    }
    void TearDown() override
    {
        WordCalls = nullptr;
        ShowDocumentHook = nullptr;
        WordDocument.reset();
        TechReportTest::TearDown();
    }

    // The blocks and tables written, by what they are.
    QStringList Outline() const
    {
        QStringList out;
        for (const TWordCall &c : Calls) {
            if (c.Kind == TWordCall::Table) {
                out << u"table %1x%2"_s.arg(c.Row).arg(c.Column);
                continue;
            }
            if (c.Kind != TWordCall::Block)
                continue;
            const QString &t = c.Text;
            if (t == u"TITLE\r"_s)
                out << u"title"_s;
            else if (t == u"END"_s)
                out << u"end"_s;
            else if (t.contains(u"ТЕХНОЛОГИЧЕСКАЯ СХЕМА"_s))
                out << u"scheme"_s;
            else if (t.startsWith(u"1. Затрата"_s))
                out << u"indicators"_s;
            else if (t == QString(QChar(12)))
                out << u"page"_s;
            else if (t.contains(u"изготовления"_s) || t.contains(u"Разделение труда"_s))
                out << u"date"_s;
            else if (t.startsWith(u"Изделие"_s))
                out << u"model"_s;
            else if (t.contains(u"2. Расчет расхода"_s))
                out << u"threads"_s;
            else if (t.contains(u"Загрузка оборудования"_s))
                out << u"load"_s;
            else if (t.contains(u"Общая стоимость"_s))
                out << u"totals"_s;
            else if (t.contains(u"Участок : "_s))
                out << u"section"_s;
        }
        return out;
    }
    std::vector<const TWordCall *> Cells(int32_t table) const
    {
        std::vector<const TWordCall *> cells;
        int32_t n = 0;
        for (const TWordCall &c : Calls) {
            if (c.Kind == TWordCall::Table)
                ++n;
            else if (c.Kind == TWordCall::Cell && n == table)
                cells.push_back(&c);
        }
        return cells;
    }
    QString CellText(int32_t table, int32_t row, int32_t column) const
    {
        for (const TWordCall *c : Cells(table))
            if (c->Row == row && c->Column == column)
                return c->Text;
        return u"<none>"_s;
    }
    QString BlockWith(const QString &part) const
    {
        for (const TWordCall &c : Calls)
            if (c.Kind == TWordCall::Block && c.Text.contains(part))
                return c.Text;
        return {};
    }

    std::vector<TWordCall> Calls;
    std::vector<QString> Shown;
};

TEST_F(WordExportTest, TheSevenIndicators)
{
    // The product's time in the totals' decimals, outputs per shift in the output format, as the view shows
    // them.
    TimeFormatAlt = u"7.2"_s;
    WorkInfo.OutFx = u"7.1"_s;
    WorkInfo.F4 = u"7.2"_s;
    struct Case {
        const char *what;
        double t, s;
        int32_t w;
        double cost;
        QStringList values;
    };
    const std::vector<Case> cases = {
        {"a day's work",
         7200,
         28800,
         4,
         12.5,
         {u"7200.00 / 2.00"_s, u"  28800"_s, u" 1800.0"_s, u"   16.0"_s, u"      4"_s, u"    4.0"_s,
          u"  12.50"_s}},
        // 842 s of 6 workers: the takt 140.3 s, 205.2 pieces a shift, 34.2 a worker.
        {"fractions",
         842,
         28800,
         6,
         34.72,
         {u" 842.00 / 0.23"_s, u"  28800"_s, u"  140.3"_s, u"  205.2"_s, u"      6"_s, u"   34.2"_s,
          u"  34.72"_s}},
        {"no workers",
         7200,
         28800,
         0,
         0,
         {u"7200.00 / 2.00"_s, u"  28800"_s, u"    0.0"_s, u"    0.0"_s, u"      0"_s, u"    4.0"_s,
          u"   0.00"_s}},
        {"no time",
         0,
         28800,
         3,
         0,
         {u"   0.00 / 0.00"_s, u"  28800"_s, u"    0.0"_s, u"    0.0"_s, u"      3"_s, u"    0.0"_s,
          u"   0.00"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = WordIndicatorsText(c.t, c.s, c.w, c.cost).split(u'\r');
        // Each indicator, an empty line after it, and two empty lines at the end.
        ASSERT_EQ(lines.size(), 7 * 2 + 2 + 1);
        for (int i = 0; i < 7; ++i) {
            EXPECT_TRUE(lines[2 * i].startsWith(QString::number(i + 1) + u". "_s));
            EXPECT_EQ(lines[2 * i].section(u":     "_s, 1), c.values[i]) << i;
            EXPECT_TRUE(lines[2 * i + 1].isEmpty());
        }
    }
    // The cost is in the currency of the settings; outputs and the time follow their formats.
    WorkInfo.RubSym = u"EUR"_s;
    EXPECT_TRUE(WordIndicatorsText(0, 0, 0, 0).contains(u"7. Стоимость обработки,                       EUR :     "_s))
        << WordIndicatorsText(0, 0, 0, 0).toStdString();
    TimeFormatAlt = u"7.0"_s;
    WorkInfo.OutFx = u"7.3"_s;
    const QString other = WordIndicatorsText(842, 28800, 6, 0);
    EXPECT_TRUE(other.contains(u"сек/час :         842 / 0.23"_s)) << other.toStdString();
    EXPECT_TRUE(other.contains(u"шт. :     205.226"_s)) << other.toStdString();
}

TEST_F(WordExportTest, TheBlocksFollowTheSwitches)
{
    struct Case {
        const char *what;
        std::vector<int> set1, set2;
        bool byParts;
        QStringList outline;
    };
    const std::vector<Case> cases = {
        {"nothing to print", {0, 1}, {}, false, {}},
        {"the sequence alone", {2}, {}, false, {u"date"_s, u"model"_s, u"table 4x3"_s}},
        {"title, sequence, threads and end",
         {0, 1, 2, 3},
         {},
         false,
         {u"title"_s, u"date"_s, u"model"_s, u"table 4x3"_s, u"threads"_s, u"table 3x10"_s, u"end"_s}},
        {"threads alone", {3}, {}, false, {u"model"_s, u"threads"_s, u"table 3x10"_s}},
        {"the title page puts the end file after the indicators",
         {1, 2},
         {36},
         true,
         {u"scheme"_s, u"indicators"_s, u"end"_s, u"page"_s, u"date"_s, u"model"_s, u"table 3x3"_s,
          u"section"_s, u"table 1x3"_s, u"section"_s, u"totals"_s}},
        {"no heading and no page break",
         {2},
         {36, 40},
         true,
         {u"scheme"_s, u"indicators"_s, u"table 3x3"_s, u"section"_s, u"table 1x3"_s, u"section"_s,
          u"totals"_s}},
        {"by sections with nodes: one sequence, no thread table",
         {2, 3, 15},
         {},
         true,
         {u"date"_s, u"model"_s, u"table 5x3"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TechSet1.fill(false);
        TechSet2.fill(false);
        for (int i : c.set1)
            TechSet1[std::size_t(i)] = true;
        for (int i : c.set2)
            TechSet2[std::size_t(i)] = true;
        CurOps->FormByParts = c.byParts;
        Calls.clear();
        Shown.clear();
        const bool written = ExportTechToWord();
        EXPECT_EQ(written, !c.outline.isEmpty());
        EXPECT_EQ(Shown.size(), c.outline.isEmpty() ? 0u : 1u);
        EXPECT_EQ(Outline(), c.outline);
    }

    // An empty technology starts no document at all.
    ClearTechDoc(*CurOps);
    TechSet1[2] = TechSet1[3] = true;
    Calls.clear();
    EXPECT_FALSE(ExportTechToWord());
    EXPECT_TRUE(Calls.empty());
}

TEST_F(WordExportTest, TheThreadTable)
{
    TechSet1[3] = true;
    TechSet1[24] = true;
    // A second machine whose three factors are zero, and a thread type of no length.
    MashData idle;
    idle.NameMachine = u"PRESS"_s;
    idle.TypeSteg = u"-"_s;
    idle.NSteg = u"0"_s;
    CurOps->UsedMachines.Edit(2) = idle;
    CurOps->NumberUsedMach = 2;
    Op pressed = Operation(u"Отутюжить"_s, 4, 5, 10, 2, 1);
    pressed.OpMachName = u"PRESS"_s;
    ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, pressed));
    CollectUsedMachines();

    ASSERT_TRUE(ExportTechToWord());
    // Three rows: two machines, and two of the four thread types have a length (the idle machine's empty one
    // and the third slot's have none).
    ASSERT_EQ(Outline(), (QStringList{u"model"_s, u"threads"_s, u"table 3x10"_s}));
    // The positions that take thread, named as the view and the report name them; the spreader of no factor
    // has no line.
    EXPECT_EQ(CellText(1, 2, 5), TechMsg(u"T966"_s) + u"\r"_s + TechMsg(u"T967"_s));
    EXPECT_EQ(CellText(1, 2, 6), u" 10.0\r 20.0"_s) << "each kind's own thread";
    EXPECT_EQ(CellText(1, 2, 7), u"     1.5\r     2.0"_s);
    EXPECT_EQ(CellText(1, 2, 8), u"   150.0\r   150.0"_s);
    EXPECT_EQ(CellText(1, 2, 9), u"   225.0\r   300.0"_s);
    int idleCells = 0;
    for (const TWordCall *c : Cells(1))
        if (c->Row == 3 && c->Column <= 9)
            ++idleCells;
    EXPECT_EQ(idleCells, 4) << "a machine without factors fills four cells";
    // Metres and grams: 225 cm of a thread of 10 g per kilometre, 300 cm of one of 20.
    EXPECT_EQ(CellText(1, 2, 10), u"     35 лл     2.250    0.0"_s);
    EXPECT_EQ(CellText(1, 3, 10), u"     45 лх     3.000    0.1"_s);
    EXPECT_EQ(CellText(1, 4, 10), u"<none>"_s) << "a thread type of no length";

    // Landscape widens the columns by 1.4: on a paper whose width units the page holds upright and turned,
    // with fonts small enough that no value asks for more.
    WordPaperWidth = 560;
    WordHeadTableFont.Size = WordMainTxtFont.Size = 4;
    Calls.clear();
    ASSERT_TRUE(ExportTechToWord());
    const auto widths = [this] {
        std::vector<double> w;
        for (const TWordCall &c : Calls)
            if (c.Kind == TWordCall::ColumnWidth)
                w.push_back(c.Value);
        return w;
    };
    const std::vector<double> portrait = widths();
    ASSERT_EQ(portrait.size(), 10u);
    EXPECT_EQ(portrait[1], double(RoundHalfEven(18 * 560.0 / 153.0)));
    Calls.clear();
    WordPageOrient = 1;
    ASSERT_TRUE(ExportTechToWord());
    const std::vector<double> landscape = widths();
    ASSERT_EQ(landscape.size(), 10u);
    EXPECT_EQ(landscape[1], double(RoundHalfEven(18 * double(560.0f / 153.0f * 1.4f))));
}

TEST_F(WordExportTest, ColumnsSeamsAndNodeRows)
{
    struct Count {
        std::vector<int> on;
        int sequence, sections;
    };
    for (const Count &c : {Count{{}, 3, 3}, Count{{20}, 5, 5}, Count{{22}, 4, 3},
                           Count{{19, 29, 30, 31, 32, 21, 33, 23, 44, 45, 35}, 14, 14},
                           Count{{19, 20, 21, 22, 23, 29, 30, 31, 32, 33, 35, 44, 45}, 17, 16}}) {
        TechSet1.fill(false);
        for (int i : c.on)
            TechSet1[std::size_t(i)] = true;
        EXPECT_EQ(WordTableColumnCount(true), c.sequence);
        EXPECT_EQ(WordTableColumnCount(false), c.sections);
    }

    Op line;
    line.LenSeams.ns = 7;
    for (int i = 1; i <= 7; ++i)
        line.LenSeams.s[std::size_t(i)][1] = 10;
    EXPECT_EQ(WordSeamText(line), u"10.0+10.0+10.0+10.0+10.0+20.0"_s);
    line.NumFix = 3;
    EXPECT_EQ(WordSeamText(line), u"10.0+10.0+10.0+10.0+10.0+20.0+3з"_s);
    line = Op();
    line.LenSeams.ns = 3;
    line.LenSeams.s[1][1] = 12.5f;
    line.LenSeams.s[3][1] = 4;
    EXPECT_EQ(WordSeamText(line), u"12.5+4.0"_s) << "an empty segment is skipped";

    // Node rows keep two cells, the second bold with the node's time.
    TechSet1.fill(false);
    TechSet1[2] = TechSet1[15] = TechSet1[38] = true;
    ASSERT_TRUE(ExportTechToWord());
    const auto merge = std::find_if(Calls.begin(), Calls.end(),
                                    [](const TWordCall &c) { return c.Kind == TWordCall::MergeRow; });
    ASSERT_NE(merge, Calls.end());
    EXPECT_EQ(merge->Row, 2);
    EXPECT_EQ(merge->Column, 3);
    EXPECT_DOUBLE_EQ(merge->Value, 65.0 * double(ColumnScale));
    EXPECT_EQ(CellText(1, 2, 1), u" 10  "_s);
    EXPECT_TRUE(CellText(1, 2, 2).startsWith(u"Узел 1  Время (сек): "_s));
    EXPECT_EQ(CellText(1, 3, 1), u"1."_s);
    EXPECT_EQ(CellText(1, 3, 3), u"JUKI\rлапка"_s);

    // With nodes off, the table has one row per operation and the header.
    TechSet1[15] = false;
    Calls.clear();
    ASSERT_TRUE(ExportTechToWord());
    EXPECT_EQ(Outline().value(2), u"table 4x3"_s);
}

// The sequence table's rows, as "H<node>" for a node row and the number of an operation, for documents given
// the same way ("a1" an operation of node 1, "z0" one outside any node).
TEST_F(WordExportTest, NodeRowsOfTheSequenceTableFormedByPlaces)
{
    struct Case {
        const char *what;
        bool byPlaces;
        QStringList lines, rows;
    };
    const Case cases[] = {
        {"by places, a node resumes after another", true,
         {u"H1"_s, u"a1"_s, u"H2"_s, u"b2"_s, u"c1"_s, u"d1"_s, u"e2"_s},
         {u"H1"_s, u"a"_s, u"H2"_s, u"b"_s, u"H1"_s, u"c"_s, u"d"_s, u"H2"_s, u"e"_s}},
        {"by places, a header stands before its node's first operation", true,
         {u"a1"_s, u"H1"_s, u"b1"_s}, {u"H1"_s, u"a"_s, u"b"_s}},
        {"by places, an empty node's header stays and the next operation gets its own", true,
         {u"H1"_s, u"H3"_s, u"a1"_s}, {u"H3"_s, u"H1"_s, u"a"_s}},
        {"by places, a line outside any node stays under the header above it", true,
         {u"H1"_s, u"a1"_s, u"z0"_s, u"b1"_s}, {u"H1"_s, u"a"_s, u"z"_s, u"b"_s}},
        {"in sequence, the lines as they stand", false,
         {u"H1"_s, u"a1"_s, u"H2"_s, u"b2"_s, u"c1"_s}, {u"H1"_s, u"a"_s, u"H2"_s, u"b"_s, u"c"_s}},
    };
    TechSet1[2] = TechSet1[15] = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Ops &doc = *CurOps;
        ClearTechDoc(doc);
        std::map<int32_t, QString> names;
        int32_t number = 0;
        for (const QString &entry : c.lines) {
            Op line = Operation(entry.left(1), ++number, 1, 10, 1, 1);
            line.OPNode = uint8_t(entry.mid(1).toInt());
            if (entry.startsWith(u'H')) {
                line.OpType = 2;
                line.OpNum = line.OPNode;
            } else {
                names[line.OpNum] = entry.left(1);
            }
            ASSERT_TRUE(InsertOpAt(doc, doc.NumberOpers + 1, line));
        }
        doc.FormByParts = c.byPlaces;
        Calls.clear();
        ASSERT_TRUE(ExportTechToWord());
        QStringList rows;
        for (int32_t r = 2; CellText(1, r, 1) != u"<none>"_s; ++r) {
            const QString first = CellText(1, r, 1).trimmed();
            rows << (first.endsWith(u'.') ? names[first.chopped(1).toInt()] : u"H"_s + first);
        }
        EXPECT_EQ(rows, c.rows);
        const auto table = std::find_if(Calls.begin(), Calls.end(),
                                        [](const TWordCall &call) { return call.Kind == TWordCall::Table; });
        ASSERT_NE(table, Calls.end());
        EXPECT_EQ(table->Row, c.rows.size() + 1) << "the table holds the rows written and its heading";
    }
}

TEST_F(WordExportTest, SectionLinesTotalsAndEquipmentLoad)
{
    InitTechUnitTexts();
    QString text;
    double cost = 0;
    TechSet1[32] = true;
    // Section 3 holds the 60 s line and the divided line's 20 s there.
    ASSERT_TRUE(WordSectionLine(3, false, text, cost));
    EXPECT_FLOAT_EQ(cost, 4.0f);
    EXPECT_EQ(text, u"\rУчасток :    3. Стоимость  работ : 4.00 "_s + TechCurrencyText + u" : Время : "_s +
                        FormatTimeAlt(80) + u" "_s + GetTimeUnitCaption(TimeUnitAlt) + u"   "_s +
                        ParenText(u"00:01:20"_s) + u" Ср. разряд : 3.25"_s);
    TechSet2[35] = TechSet1[25] = true;
    ASSERT_TRUE(WordSectionLine(3, true, text, cost));
    EXPECT_TRUE(
        text.endsWith(u" Ср. разряд : 3.25 Выработка :   360.0     Работник : Иванова    Таб. N __17\r\r\r"_s))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"(00:01:20)"_s));
    EXPECT_FALSE(WordSectionLine(9, true, text, cost));
    EXPECT_TRUE(text.isEmpty());

    // The cost alone in the totals; a machine on its own line with its own sum.
    MashData other;
    other.NameMachine = u"SIRUBA"_s;
    CurOps->UsedMachines.Edit(2) = other;
    CurOps->NumberUsedMach = 2;
    CurOps->o.Edit(4).OpMachName = u"SIRUBA"_s;
    const std::vector<double> loads = WordMachineLoads();
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_FLOAT_EQ(loads[1], 100.0f);
    EXPECT_FLOAT_EQ(loads[2], 20.0f);

    TechSet1.fill(false);
    TechSet1[2] = TechSet1[13] = TechSet1[39] = TechSet1[8] = true;
    ASSERT_TRUE(ExportTechToWord());
    const QString totals = BlockWith(u"Общая стоимость"_s);
    EXPECT_EQ(totals, u"\r Общая стоимость работ :    6.00 "_s + TechCurrencyText);
    const QString load = BlockWith(u"Загрузка оборудования"_s);
    EXPECT_TRUE(load.contains(u"                JUKI                            00:01:40\r"_s))
        << load.toStdString();
    EXPECT_TRUE(load.contains(u"                SIRUBA                          00:00:20\r"_s));
    EXPECT_TRUE(load.contains(u"   Участок :    3.  Стоимость  работ :     4.00 "_s + TechCurrencyText));
    EXPECT_TRUE(load.contains(u"   Участок :    7.  Стоимость  работ :     1.00 "_s + TechCurrencyText));
}

TEST_F(WordExportTest, PerSectionTablesByPlaceAndMachineLoadOverSections)
{
    InitTechUnitTexts();
    CurOps->FormByParts = true;
    TechSet1[2] = TechSet1[39] = TechSet1[29] = true;
    // A line of section 0, the work at no place, gets its table as the view lists it; the divided line has
    // one row in section 3 (main place) and one in 7.
    Op loose = Operation(u"Свободная"_s, 9, 0, 5, 1, 1);
    ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, loose));
    CurOps->o.Edit(3).OPUCh.nom[1] = 3; // the main place once more as a further place
    ASSERT_TRUE(ExportTechToWord());
    // Sections in the order they first stand as main places: 3, 5 and 0.
    EXPECT_EQ(Outline(), (QStringList{u"date"_s, u"model"_s, u"table 3x4"_s, u"section"_s, u"table 1x4"_s,
                                      u"section"_s, u"table 1x4"_s, u"section"_s, u"totals"_s, u"load"_s}));
    EXPECT_EQ(CellText(1, 2, 2), u"Стачать"_s);
    EXPECT_EQ(CellText(1, 3, 2), u"Обметать"_s);
    EXPECT_EQ(CellText(1, 1, 1), u"\r N \r"_s);
    EXPECT_EQ(CellText(2, 1, 2), u"Пришить"_s);
    // The machine is used in the listed sections 3, 5 and 0: their whole times add up as the place loads
    // count them (100 + 20 + 5 s: the divided line's whole 40 s at place 3, its main and its further place,
    // and the line without workers with one), and 2 workers x 125 s over the 125 s of all operations make 2.
    const QString load = BlockWith(u"Загрузка оборудования"_s);
    EXPECT_TRUE(load.contains(u"       JUKI                                      00:02:05    2.0\r"_s))
        << load.toStdString();

    // The place filter leaves sections out.
    OpFilterPlaces.fill(-1);
    OpFilterPlaces[0] = 5;
    Calls.clear();
    ASSERT_TRUE(ExportTechToWord());
    EXPECT_EQ(Outline(),
              (QStringList{u"date"_s, u"model"_s, u"table 2x4"_s, u"section"_s, u"totals"_s, u"load"_s}));
    EXPECT_EQ(CellText(1, 2, 2), u"Пришить"_s);
    ResetPlaceFilter();
}

TEST_F(WordExportTest, WholeDocumentsReadBackByTheOfficeSuite)
{
    TechSet1[0] = TechSet1[1] = TechSet1[2] = TechSet1[3] = true;
    TechSet1[21] = TechSet1[23] = TechSet1[13] = TechSet1[14] = TechSet1[15] = true;
    ASSERT_TRUE(ExportTechToWord());
    CurOps->FormByParts = true;
    TechSet1[15] = false;
    ASSERT_TRUE(ExportTechToWord());
    Op card = CurOps->o[2];
    card.NumStep = 2;
    card.OpSteps[0] = u"Сложить детали"_s;
    card.OpSteps[1] = u"Стачать"_s;
    card.OpPicName = u"card.bmp"_s;
    QImage picture(300, 320, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(TempPictureFileName(), "BMP"));
    ASSERT_TRUE(ExportCardToWord(card));
    ASSERT_EQ(Shown.size(), 3u);

    const QString profile = u"-env:UserInstallation=file://"_s + Home() + u"lo-profile"_s;
    const QString out = Home() + u"converted/"_s;
    QStringList files;
    const char *names[3] = {"word_sequence", "word_sections", "word_card"};
    for (int i = 0; i < 3; ++i) {
        const QString copy = Home() + QLatin1String(names[i]) + u".docx"_s;
        ASSERT_TRUE(QFile::copy(Shown[std::size_t(i)], copy));
        files << copy;
    }
    QString log;
    ASSERT_TRUE(RunTool(u"soffice"_s,
                        QStringList{profile, u"--headless"_s, u"--norestore"_s, u"--convert-to"_s,
                                    u"txt:Text (encoded):UTF8"_s, u"--outdir"_s, out} +
                            files,
                        240000, &log))
        << log.toStdString();
    // The fixture technology in both forms and one card; the expected texts are the office suite's reading of
    // documents checked by hand, today's date replaced.
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    for (const char *name : names) {
        SCOPED_TRACE(name);
        QString text = QString::fromUtf8(ReadBytes(out + QLatin1String(name) + u".txt"_s));
        text.remove(QChar(0xFEFF)).remove(u'\r').replace(today, u"<date>"_s);
        const QString golden = DataPath(u"techout/"_s + QLatin1String(name) + u".txt"_s);
        if (qEnvironmentVariableIsSet("KRV_WRITE_GOLDEN")) {
            QFile file(golden);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
        const QString expected = QString::fromUtf8(ReadBytes(golden));
        EXPECT_EQ(text, expected) << text.toStdString();
    }
}

TEST_F(WordExportTest, TheDialogFromTheMainWindowAndFromTheCard)
{
    InstallReportWindows();
    WriteAutosaveOf({1, 2});
    TechSet1[2] = true;
    TechSet1[19] = true;
    TdTech &w = Open();
    WordExportEnabled = true;
    w.UpdateMenuStates();
    QAction *item = Act("ExportWordItem");
    ASSERT_TRUE(item->isVisible());
    ASSERT_TRUE(item->isEnabled());

    QTimer::singleShot(0, [this] {
        auto *d = qobject_cast<TExportMSWord *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->OneOperation);
        EXPECT_TRUE(d->Edits[2]->isEnabled());
        EXPECT_TRUE(d->Edits[5]->isEnabled()) << "seam width, switched on";
        EXPECT_FALSE(d->Edits[6]->isEnabled()) << "stitch type, switched off";
        // The boxes keep what is typed; OK takes it within the ranges, or refuses what is no number.
        d->Edit1->setText(u"2000"_s);
        emit d->Edit1->textEdited(d->Edit1->text());
        EXPECT_EQ(d->Edit1->text(), u"2000"_s);
        d->Edit1->setText(u"50"_s);
        emit d->Edit1->textEdited(d->Edit1->text());
        d->Edits[2]->setText(u"9999"_s);
        emit d->Edits[2]->textEdited(d->Edits[2]->text());
        d->Edits[3]->setText(u"x"_s);
        emit d->Edits[3]->textEdited(d->Edits[3]->text());
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"x"_s);
        d->BitBtn1->click();
        Dialogs().CheckAllUsed();
        ASSERT_TRUE(d->isVisible()) << "OK took a width that is no number";
        d->Edits[3]->setText(u"0"_s);
        d->BitBtn1->click();
        EXPECT_NE(d->Edits[2]->text(), u"9999"_s) << "held to the column's range";
    });
    item->trigger();
    EXPECT_EQ(WordPaperWidth, 200) << "raised to 200 at export";
    EXPECT_EQ(WorkInfo.WordFields[2], 0);
    ASSERT_EQ(Shown.size(), 1u) << "the document went to the show hook";

    // From the card the dialog stores the settings and writes nothing.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TExportMSWord *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->OneOperation);
        d->RadioButton2->click();
        d->BitBtn1->click();
    });
    EXPECT_EQ(TechWindows.CardWordSettings(), mrOk);
    EXPECT_EQ(Shown.size(), 1u);
    EXPECT_EQ(WordPageOrient, 1);
    // The card offers both word-processor buttons while the switch is on; its export goes to the show hook.
    TOpStepDialogx card;
    card.curop = CurOps->o[1];
    card.FormShow();
    EXPECT_FALSE(card.WordBtn->isHidden());
    EXPECT_FALSE(card.SpeedButton1->isHidden());
    card.WordBtn->click();
    EXPECT_EQ(Shown.size(), 2u);
    WordExportEnabled = false;
    card.FormShow();
    EXPECT_TRUE(card.WordBtn->isHidden());
    EXPECT_TRUE(card.SpeedButton1->isHidden());

    EXPECT_EQ(WordStyleText(0), TechMsg(u"TWX32"_s));
    EXPECT_EQ(WordStyleText(fsBold | fsUnderline), TechMsg(u"TWX33"_s) + TechMsg(u"TWX35"_s));
    EXPECT_EQ(WordStyleText(fsStrikeOut), QString());
}

TEST_F(WordExportTest, WithoutWidthsSetTheColumnsTakeTheirTextsAndTheHeadingsTheirUnitsBelow)
{
    // A fresh setup: no width set, the default paper and fonts.
    for (int i = 1; i <= 16; ++i)
        WorkInfo.WordFields[std::size_t(i)] = 0;
    WordPageOrient = 1;
    WordPaperWidth = 700;
    CurOps->o.Edit(2).OpName = u"Стачать боковые швы юбки и заутюжить их на сторону заднего полотнища"_s;
    TechSet1[2] = true;
    for (int i : {19, 20, 21, 23, 29, 32, 33, 45})
        TechSet1[std::size_t(i)] = true;
    ASSERT_TRUE(ExportTechToWord());
    ASSERT_EQ(Shown.size(), 1u);

    // The widths as the written document gives them, read with the program's own zip reader.
    std::vector<TZipEntry> entries;
    ASSERT_TRUE(ReadZipArchive(ReadBytes(Shown[0]), entries));
    QString xml;
    for (const TZipEntry &e : entries)
        if (e.Name == u"word/document.xml"_s)
            xml = QString::fromUtf8(e.Bytes);
    const QString grid = xml.section(u"<w:tblGrid>"_s, 1, 1).section(u"</w:tblGrid>"_s, 0, 0);
    std::vector<double> points;
    static const QRegularExpression column(u"<w:gridCol w:w=\"(\\d+)\"/>"_s);
    for (auto it = column.globalMatch(grid); it.hasNext();)
        points.push_back(it.next().captured(1).toDouble() / 20.0);
    const int32_t columns = WordTableColumnCount(true);
    ASSERT_EQ(int32_t(points.size()), columns);

    // Measured in the cells' own fonts: no heading splits inside a word, no number wraps, and the table fits
    // the paper with the long name wrapping at its words.
    const auto measure = [](const QString &text, const TFont &font) {
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(qRound(720 / 0.0254));
        probe.setDotsPerMeterY(qRound(720 / 0.0254));
        QFont f = font.ToQFont();
        f.setPointSizeF(font.Size);
        return QFontMetricsF(f, &probe).horizontalAdvance(text) / 10.0;
    };
    double total = 0;
    for (int32_t c = 1; c <= columns; ++c) {
        SCOPED_TRACE(c);
        const QString header = CellText(1, 1, c);
        SCOPED_TRACE(header.toStdString());
        for (const QString &word : QString(header).replace(u'\r', u' ').split(u' ', Qt::SkipEmptyParts))
            EXPECT_GT(points[std::size_t(c - 1)], measure(word, WordHeadTableFont));
        if (c != 2 && c != 3) {
            for (int32_t r = 2; r <= 4; ++r) {
                EXPECT_GT(points[std::size_t(c - 1)],
                          measure(CellText(1, r, c).trimmed(), WordHeadTableFont));
            }
        }
        total += points[std::size_t(c - 1)];
    }
    EXPECT_LE(total, 700.5);
    EXPECT_GT(points[1], points[0]) << "the name is wider than its number";
    EXPECT_LT(points[1], measure(CurOps->o[2].OpName, WordHeadTableFont)) << "a long name wraps";

    // A heading's unit on a line of its own under it.
    QStringList headers;
    for (int32_t c = 1; c <= columns; ++c)
        headers << CellText(1, 1, c);
    EXPECT_TRUE(headers.contains(u"Ширина шва\r"_s + TechLengthUnitText.trimmed()))
        << headers.join(u'|').toStdString();
    EXPECT_TRUE(headers.contains(u"Стоимость\r"_s + TechCurrencyText.trimmed()))
        << headers.join(u'|').toStdString();
    EXPECT_TRUE(headers.contains(u"Время\r"_s + GetTimeUnitCaption(TimeUnitMain).trimmed()));

    // A width the user set stands as set.
    WorkInfo.WordFields[1] = 20;
    Calls.clear();
    ASSERT_TRUE(ExportTechToWord());
    EXPECT_EQ(WordColumnPoints(true)[0], double(RoundHalfEven(20.0 * double(ColumnScale))));
}

// The title file's last line ends its line like the others, whether or not the file ends with a line break:
// the heading after it starts on a line of its own.
TEST_F(WordExportTest, TheTitleFilesLastLineEndsItsLine)
{
    TechSet1[0] = TechSet1[2] = true;
    const struct {
        const char *file, *block;
    } cases[] = {
        {"TITLE", "TITLE\r"},
        {"TITLE\r\n", "TITLE\r"},
        {"TITLE\r\nSECOND", "TITLE\nSECOND\r"},
        {"TITLE\r\n\r\n", "TITLE\n\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(u"KORVANTI/title.txt"_s, c.file);
        Calls.clear();
        ASSERT_TRUE(ExportTechToWord());
        ASSERT_FALSE(Calls.empty());
        const auto first =
            std::find_if(Calls.begin(), Calls.end(), [](const TWordCall &k) { return k.Kind == TWordCall::Block; });
        ASSERT_NE(first, Calls.end());
        EXPECT_EQ(first->Text, QString::fromLatin1(c.block));
    }
}

// Every text of the export, in blocks and cells, in both forms and with every part switched on, is written in
// one alphabet within a word: no Latin letter stands for a Cyrillic one.
TEST_F(WordExportTest, NoWordOfTheExportMixesLatinAndCyrillicLetters)
{
    for (int k : {0, 1, 2, 3, 8, 13, 14, 15, 17, 19, 20, 21, 22, 23, 25, 29, 30, 31, 32, 33, 35, 38, 39, 44, 45})
        TechSet1[std::size_t(k)] = true;
    TechSet2[13] = TechSet2[35] = TechSet2[36] = true;
    TotalInShift = true;
    static const QRegularExpression mixed(u"[A-Za-z][А-Яа-яЁё]|[А-Яа-яЁё][A-Za-z]"_s);
    for (const bool byParts : {false, true}) {
        SCOPED_TRACE(byParts);
        CurOps->FormByParts = byParts;
        TechSet1[15] = !byParts;
        Calls.clear();
        ASSERT_TRUE(ExportTechToWord());
        int texts = 0;
        for (const TWordCall &c : Calls)
            if (c.Kind == TWordCall::Block || c.Kind == TWordCall::Cell) {
                ++texts;
                EXPECT_FALSE(c.Text.contains(mixed)) << c.Text.toStdString();
            }
        EXPECT_GT(texts, 20);
    }
}

// Machines and a currency named in right-to-left letters in the Word export's lines of text (the machines'
// loads, the indicators): each figure stands in its column as the word processor lays the lines out.
TEST_F(WordExportTest, LinesOfTextKeepTheirColumnsWhateverTheNamesLetters)
{
    TechSet1[2] = TechSet1[39] = TechSet1[8] = true;
    ASSERT_GE(CurOps->NumberUsedMach, 1);
    const auto lines = [this](const QString &machine, const QString &currency) {
        const QString old = CurOps->UsedMachines[1].NameMachine;
        CurOps->UsedMachines.Edit(1).NameMachine = machine;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[std::size_t(i)].OpMachName == old)
                CurOps->o.Edit(std::size_t(i)).OpMachName = machine;
        WorkInfo.RubSym = currency;
        InitTechUnitTexts();
        Calls.clear();
        EXPECT_TRUE(ExportTechToWord());
        return BlockWith(u"Загрузка оборудования"_s).split(u'\r') +
               WordIndicatorsText(842, 28800, 6, 12.5).split(u'\r');
    };
    const struct {
        const char *script;
        QString machine, currency;
    } cases[] = {{"Arabic", u"آلة خياطة"_s, u"ر.س"_s}, {"Hebrew", u"מכונה 2"_s, u"ש״ח"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const QStringList latin = lines(LatinStandIn(c.machine), LatinStandIn(c.currency));
        const QStringList other = lines(c.machine, c.currency);
        ASSERT_EQ(latin.size(), other.size());
        for (qsizetype k = 0; k < latin.size(); ++k)
            EXPECT_TRUE(
                StandsAsWithLatinNames(LaidOutLine(latin[k]), LaidOutLine(other[k]), FixedCellWidth()));
        lines(u"JUKI"_s, u"EUR"_s);
    }
}
