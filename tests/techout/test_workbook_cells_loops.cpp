// Every number cell of the technology report's workbook holds, as the text the file stores, the decimal the
// report shows there ("73.6" where it shows 73.60, never 73.59999999999999), so that a wider format shows the
// report's figure and a sum in the sheet gives the sum of the figures shown. Tried on random technologies
// under fixed seeds at time factors of 1, 1.15, 1.12345 and 0.9, in the order of the lines and by places, and
// on the sample at 1.15, where operation 6's 64 s come to 73.60.
#include "carry_fixture.h"

#include <cmath>
#include <map>
#include <random>
#include <set>

namespace
{

// A number cell of a sheet: where it stands, the text the file stores, and the decimals its format shows.
struct TNumberCell {
    QString ref;
    QString column;
    QString stored;
    int decimals = 0;
};

// The number cells of a workbook's first sheet, row by row.
std::vector<TNumberCell> NumberCells(const QString &file)
{
    const QString styles = ZippedText(file, u"xl/styles"_s);
    std::map<int, QString> codes{{0, u"General"_s}, {1, u"0"_s}, {2, u"0.00"_s}};
    static const QRegularExpression numFmt(u"<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""_s);
    for (auto it = numFmt.globalMatch(styles); it.hasNext();) {
        const auto m = it.next();
        codes[m.captured(1).toInt()] = m.captured(2);
    }
    std::vector<int> decimalsOfStyle;
    static const QRegularExpression xf(u"<xf [^>]*numFmtId=\"(\\d+)\""_s);
    for (auto it = xf.globalMatch(styles.section(u"<cellXfs"_s, 1).section(u"</cellXfs>"_s, 0, 0));
         it.hasNext();) {
        const QString code = codes[it.next().captured(1).toInt()];
        decimalsOfStyle.push_back(code.contains(u'.') ? int(code.section(u'.', 1).count(u'0')) : 0);
    }
    std::vector<TNumberCell> cells;
    static const QRegularExpression cell(uR"re(<c r="(([A-Z]+)\d+)"([^>]*)><v>([^<]*)</v></c>)re"_s);
    static const QRegularExpression style(u"s=\"(\\d+)\""_s);
    for (auto it = cell.globalMatch(ZippedText(file, u"xl/worksheets/"_s)); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(3).contains(u" t=\""_s))
            continue;
        const std::size_t s = std::size_t(style.match(m.captured(3)).captured(1).toInt());
        cells.push_back({m.captured(1), m.captured(2), m.captured(4),
                         s < decimalsOfStyle.size() ? decimalsOfStyle[s] : -1});
    }
    return cells;
}

// A decimal as whole units of its last place at `decimals` places: "73.6" at 2 is 7360.
int64_t Units(const QString &decimal, int decimals)
{
    const QString whole = decimal.section(u'.', 0, 0);
    const QString part = decimal.section(u'.', 1).leftJustified(decimals, u'0');
    const bool negative = whole.startsWith(u'-');
    const int64_t units = whole.mid(negative ? 1 : 0).toLongLong() * int64_t(std::pow(10, decimals)) +
                          (decimals > 0 ? part.left(decimals).toLongLong() : 0);
    return negative ? -units : units;
}

// The figure shown with its decimals trimmed as a number is written: "73.60" is "73.6", "64.00" is "64".
QString Trimmed(QString shown)
{
    if (shown.contains(u'.')) {
        while (shown.endsWith(u'0'))
            shown.chop(1);
        if (shown.endsWith(u'.'))
            shown.chop(1);
    }
    return shown;
}

// The figures a report prints, as it prints them.
std::multiset<QString> ShownFigures(const TPreparedReport &report)
{
    static const QRegularExpression number(u"^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"_s);
    std::multiset<QString> shown;
    for (const TPreparedPage &page : report.Pages)
        for (const TPreparedItem &item : page.Items) {
            const QString text = PlainText(item).trimmed();
            if (number.match(text).hasMatch())
                shown.insert(text);
        }
    return shown;
}

} // namespace

class WorkbookCellsTest : public CarryThroughTest
{
protected:
    void SetUp() override
    {
        CarryThroughTest::SetUp();
        // The report in English whatever the system's language, so that its totals are found by their
        // captions.
        RegIni->WriteInteger(u"common"_s, u"language"_s, 1);
        InitTexts();
        OpenTechMsgFile();
        EndTechRecords();
        StartTechRecords();
    }

    // The texts of the first sheet's cells by row, shared strings resolved.
    static std::map<int, std::map<QString, QString>> TextCells(const QString &file)
    {
        std::map<int, std::map<QString, QString>> rows;
        static const QRegularExpression cell(uR"re(^([A-Z]+)(\d+)=(.*)$)re"_s,
                                             QRegularExpression::DotMatchesEverythingOption);
        for (const QString &c : XlsxCells(file)) {
            const auto m = cell.match(c);
            if (m.hasMatch())
                rows[m.captured(2).toInt()][m.captured(1)] = m.captured(3);
        }
        return rows;
    }

    // In the order of the lines: the time and cost columns of the operations add up in the sheet to the
    // product's time and cost on its total line, as shown.
    static QStringList ColumnsAgainstTotals(const QString &file, const std::vector<TNumberCell> &cells)
    {
        QString timeColumn, costColumn;
        int header = 0, totals = 0;
        QString totalLine;
        for (const auto &[row, texts] : TextCells(file))
            for (const auto &[column, text] : texts) {
                if (!header && text.startsWith(u"Time"_s) && text.contains(u"(sec)"_s)) {
                    timeColumn = column;
                    header = row;
                }
                if (header == row && text.startsWith(u"Cost ("_s))
                    costColumn = column;
                if (!totals && text.startsWith(u"Total cost of work"_s)) {
                    totals = row;
                    totalLine = text;
                }
            }
        if (!header || timeColumn.isEmpty() || costColumn.isEmpty() || !totals)
            return {u"no operations' table with a total line"_s};
        static const QRegularExpression totalTime(u"Time: (\\d+\\.\\d+)"_s);
        static const QRegularExpression totalCost(u"work:\\s*(\\d+\\.\\d+)"_s);
        const QString time = totalTime.match(totalLine).captured(1),
                      cost = totalCost.match(totalLine).captured(1);
        int64_t timeSum = 0, costSum = 0;
        int costDecimals = 0;
        for (const TNumberCell &c : cells) {
            const int row = c.ref.mid(c.column.size()).toInt();
            if (row <= header || row >= totals)
                continue;
            if (c.column == timeColumn)
                timeSum += Units(c.stored, 2);
            if (c.column == costColumn) {
                costDecimals = std::max(costDecimals, c.decimals);
                costSum += Units(c.stored, 3);
            }
        }
        QStringList faults;
        if (timeSum != Units(time, 2))
            faults << u"the time column adds up to "_s + QString::number(double(timeSum) / 100, 'f', 2) +
                          u" under the total "_s + time;
        // Prices of three decimals under a total of two: their sum as the total's decimals show it.
        const int64_t costShown = (costSum + 5) / 10;
        if (costDecimals != 3 || costShown != Units(cost, 2))
            faults << u"the cost column adds up to "_s + QString::number(double(costSum) / 1000, 'f', 3) +
                          u" under the total "_s + cost;
        return faults;
    }

    // The report of the open technology written as a workbook, its number cells judged: each stores the
    // figure its format shows, that figure is one the report prints, and each column's cells add up in the
    // sheet's arithmetic to the sum of their figures.
    void JudgeWorkbook(const std::string &what)
    {
        const bool byLines = !CurOps->FormByParts;
        SCOPED_TRACE(what);
        prepared_ = TPreparedReport();
        frxtechx().FrPrint(DefaultReportForm);
        ASSERT_FALSE(prepared_.Pages.empty());
        const QString file = Home() + u"report.xlsx"_s;
        ASSERT_TRUE(ExportPreparedReport(prepared_, TExportFormat::Xlsx, file));
        std::multiset<QString> printed = ShownFigures(prepared_);
        std::map<QString, std::vector<const TNumberCell *>> columns;
        const std::vector<TNumberCell> cells = NumberCells(file);
        ASSERT_FALSE(cells.empty());
        QStringList faults;
        for (const TNumberCell &c : cells) {
            bool ok = false;
            const double value = c.stored.toDouble(&ok);
            const QString shown = QString::number(value, 'f', c.decimals);
            if (!ok || c.decimals < 0 || c.stored != Trimmed(shown))
                faults << c.ref + u" stores \""_s + c.stored + u"\" and shows "_s + shown;
            const auto at = printed.find(shown);
            if (at == printed.end())
                faults << c.ref + u" shows "_s + shown + u", which the report does not print"_s;
            else
                printed.erase(at);
            columns[c.column].push_back(&c);
        }
        for (const auto &[column, figures] : columns) {
            int decimals = 0;
            for (const TNumberCell *c : figures)
                decimals = std::max(decimals, c->decimals);
            double sheet = 0;
            int64_t exact = 0;
            for (const TNumberCell *c : figures) {
                sheet += c->stored.toDouble();
                exact += Units(QString::number(c->stored.toDouble(), 'f', c->decimals), decimals);
            }
            const QString sum = QString::number(sheet, 'f', decimals);
            if (Units(sum, decimals) != exact)
                faults << u"column "_s + column + u" adds up to "_s + sum +
                              u" in the sheet, its figures to "_s +
                              QString::number(double(exact) / std::pow(10, decimals), 'f', decimals);
        }
        if (byLines)
            faults << ColumnsAgainstTotals(file, cells);
        EXPECT_EQ(faults, QStringList());
    }

    // A random technology on the sample's lines: times of two or three decimals, grades, kinds, places,
    // norm percentages and further workers at other places.
    void MakeRandomTechnology(TdTech &w, uint32_t seed)
    {
        std::mt19937 rng(seed);
        const auto pick = [&rng](int32_t from, int32_t to) {
            return from + int32_t(rng() % uint32_t(to - from + 1));
        };
        // The sample's operations, taken before the first technology replaces them.
        if (sample_.empty())
            for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
                if (CurOps->o[std::size_t(i)].OpType == 1)
                    sample_.push_back(CurOps->o[std::size_t(i)]);
        ASSERT_FALSE(sample_.empty());
        const std::vector<Op> &sample = sample_;
        while (CurOps->NumberOpers > 0)
            RemoveOpAt(*CurOps, 1);
        const int32_t count = pick(4, 16);
        for (int32_t k = 0; k < count; ++k) {
            Op op = sample[std::size_t(k) % sample.size()];
            op.OpName = TrimStr(op.OpName) + u' ' + QString::number(k + 1);
            op.OpNum = k + 1;
            op.OPNode = 0;
            op.OpIDx = 0;
            op.OpLevel = 0;
            const float seconds =
                float(pick(1, 3) == 1 ? pick(100, 300000) / 1000.0 : pick(100, 30000) / 100.0);
            op.OpTime0 = op.OpUchTime = seconds;
            op.OpNUT = pick(0, 4) == 0 ? float(pick(1, 2000) / 100.0) : 0.0f;
            op.OPTWNum = uint8_t(pick(1, 6));
            SetOpGrade(op, pick(1, 5));
            const int32_t place = pick(1, 6);
            const int32_t workers = pick(0, 3) == 0 ? pick(2, 3) : 1;
            op.OpNPart = uint16_t(place);
            op.OpCurUch = place;
            op.OpNumWrk = uint8_t(workers);
            op.OPUCh = uchs();
            op.OPUCh.nom[0] = uint16_t(place);
            op.OPUCh.num = uint16_t(workers - 1);
            for (int32_t f = 1; f < workers; ++f) {
                op.OPUCh.nom[std::size_t(f)] = uint16_t(pick(1, 6));
                op.OPUCh.tim[std::size_t(f)] = WorkerShare(seconds, workers);
            }
            op.OPUCh.tim[0] = OwnPlaceLeft(op);
            ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, op));
        }
        CurOps->FormByParts = false;
        CurOps->divided = false;
        CurOps->NormaNumWorkers = 1;
        SettleWorkers(*CurOps);
        w.RefreshTechView(TMark::Kept, -1);
    }

    std::vector<Op> sample_;
};

// Operation 6 of the sample, 64 s at a factor of 1.15, is 73.60 s: the cell holds 73.6.
TEST_F(WorkbookCellsTest, TheSampleAtAFactorHoldsItsFiguresAsShown)
{
    TdTech &w = Open();
    TimeFactor = 1.15f;
    w.RefreshTechView(TMark::Kept, -1);
    JudgeWorkbook("the sample at 1.15");
    const QString file = Home() + u"report.xlsx"_s;
    bool found = false;
    for (const TNumberCell &c : NumberCells(file))
        found = found || c.stored == u"73.6"_s;
    EXPECT_TRUE(found) << "no cell holds 73.6";
}

// Random technologies at each factor, in both forms of the report, the view by places made by its command. A
// wider search runs the same loop over more seeds (KRV_WORKBOOK_SEEDS, a count).
TEST_F(WorkbookCellsTest, EveryNumberCellHoldsTheFigureShownOnRandomTechnologies)
{
    TdTech &w = Open();
    std::vector<uint32_t> seeds{3u, 17u};
    for (uint32_t seed = 100; seed < 100 + uint32_t(qEnvironmentVariableIntValue("KRV_WORKBOOK_SEEDS"));
         ++seed)
        seeds.push_back(seed);
    for (const uint32_t seed : seeds) {
        ASSERT_NO_FATAL_FAILURE(MakeRandomTechnology(w, seed));
        for (const float factor : {1.0f, 1.15f, 1.12345f, 0.9f}) {
            TimeFactor = factor;
            w.RefreshTechView(TMark::Kept, -1);
            for (const bool byPlaces : {false, true}) {
                if (CurOps->FormByParts != byPlaces)
                    Act("DivisionItem")->trigger();
                ASSERT_EQ(CurOps->FormByParts, byPlaces);
                JudgeWorkbook("seed " + std::to_string(seed) + ", factor " +
                              QString::number(factor).toStdString() +
                              (byPlaces ? ", by places" : ", by lines"));
            }
        }
    }
}
