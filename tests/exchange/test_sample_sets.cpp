// The sets report of the sample model, asked for by the viewer's "Комплекты" as a user asks for it: in the
// report window and, with the report engine off, in the text window. Each set's area and perimeter totals are
// the sums of the figures shown above them (a piece's perimeter counted as many times as the piece is cut),
// in every size of the report.
#include "../views/sample_fixture.h"

#include "d_msg.h"
#include "d_regini.h"
#include "d_units.h"
#include "ex_init.h"
#include "f_meminf.h"
#include "f_prn.h"
#include "rp_report.h"
#include "v_modrep.h"

#include <QAction>
#include <QRegularExpression>
#include <QTextEdit>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace
{
// A figure of the report as whole units of its last decimal; none for a text that is no figure with d
// decimals.
std::optional<int64_t> Units(const QString &text, int32_t d)
{
    static const QRegularExpression figure(uR"(^(\d+)(?:\.(\d+))?$)"_s);
    const QRegularExpressionMatch m = figure.match(text.trimmed());
    if (!m.hasMatch() || m.captured(2).size() != d)
        return std::nullopt;
    return (m.captured(1) + m.captured(2)).toLongLong();
}

int32_t AreaDecimals()
{
    int32_t w = 0, d = 0;
    ParseAreaFormat(w, d);
    return d;
}

int32_t LengthDecimals()
{
    int32_t w = 0, d = 0;
    ParsePrintLengthFormat(w, d);
    return d;
}

// One set of one size as a report shows it: the sums of its figures and its totals, in units.
struct TSetShown {
    QString name;
    int32_t rows = 0;
    int64_t areas = 0, perimeters = 0;
    int64_t areaTotal = -1, perimeterTotal = -1;
    QStringList unread;
};

QString Mismatches(const std::vector<TSetShown> &sets)
{
    QStringList failed;
    for (const TSetShown &s : sets) {
        if (!s.unread.isEmpty())
            failed << s.name + u": could not read "_s + s.unread.join(u", "_s);
        if (s.areas != s.areaTotal)
            failed << s.name + u": the areas add up to "_s + QString::number(s.areas) +
                          u" units, the total shows "_s + QString::number(s.areaTotal);
        if (s.perimeters != s.perimeterTotal)
            failed << s.name + u": the perimeters add up to "_s + QString::number(s.perimeters) +
                          u" units, the total shows "_s + QString::number(s.perimeterTotal);
    }
    return failed.join(u'\n');
}

class SampleSetsTest : public SampleWindowsTest
{
protected:
    void SetUp() override
    {
        SampleWindowsTest::SetUp();
        InstallExchangeServices();
        ReportPreviewHook = [this](TReport &report) { Captured = report.Prepared; };
        FTech().Tool(16)->trigger();
        QApplication::processEvents();
        viewer = ModelViewer();
        ASSERT_NE(viewer, nullptr);
    }
    void TearDown() override
    {
        ReportPreviewHook = nullptr;
        SampleWindowsTest::TearDown();
    }

    void AskForSets(bool reportWindow)
    {
        RegIni->WriteBool(u"common"_s, u"GOFastReport"_s, reportWindow);
        // A fresh setup leaves the sets to the text window (its ignore list names them): the report window
        // makes them once the list does not.
        RegIni->WriteString(PrintSetupSection, u"frdetignore"_s, reportWindow ? QString() : u"1,2,3,4"_s);
        viewer->UpdateCommands();
        QAction *sets = viewer->findChild<QAction *>(u"SetsItem"_s);
        ASSERT_NE(sets, nullptr);
        ASSERT_TRUE(sets->isEnabled());
        Captured = TPreparedReport();
        GetMemInf().RMemo1->clear();
        sets->trigger();
    }

    // The report window's sets, read from its objects: a row's area (DS), count (DT) and perimeter of one
    // piece (DL); the set's totals (SetSV, SetPV).
    std::vector<TSetShown> WindowSets() const
    {
        std::vector<TSetShown> sets;
        QString size;
        int64_t count = 1;
        for (const TPreparedPage &page : Captured.Pages)
            for (const TPreparedItem &item : page.Items) {
                const QString text = item.Text.trimmed();
                if (item.Name == u"Size"_s)
                    size = text;
                if (item.Name == u"Set"_s)
                    sets.emplace_back().name = size + u", "_s + text;
                if (sets.empty())
                    continue;
                TSetShown &s = sets.back();
                const auto read = [&s, &text](int32_t d) {
                    const std::optional<int64_t> u = Units(text, d);
                    if (!u)
                        s.unread << u'"' + text + u'"';
                    return u.value_or(0);
                };
                if (item.Name == u"DS"_s) {
                    s.areas += read(AreaDecimals());
                    ++s.rows;
                } else if (item.Name == u"DT"_s) {
                    static const QRegularExpression number(uR"(\((\d+))"_s);
                    count = number.match(text).captured(1).toLongLong();
                } else if (item.Name == u"DL"_s) {
                    s.perimeters += count * read(LengthDecimals());
                } else if (item.Name == u"SetSV"_s) {
                    s.areaTotal = read(AreaDecimals());
                } else if (item.Name == u"SetPV"_s) {
                    s.perimeterTotal = read(LengthDecimals());
                }
            }
        return sets;
    }

    // The text window's sets: a row's area and perimeter (of all its pieces) and the set's total line.
    static std::vector<TSetShown> TextSets(const QString &text)
    {
        // The set's heading and its total line, from their texts with the set's number in place of "%i".
        const auto pattern = [](const QString &message) {
            return QRegularExpression::escape(message).replace(uR"(\%i)"_s, uR"(\d+)"_s);
        };
        const QRegularExpression set(u"^"_s + pattern(PatternMsg(u"cfm227"_s)) + uR"(\s*\()"_s),
            totals(uR"(^\s*)"_s + pattern(PatternMsg(u"cfm228"_s)) + uR"(\s+(\S+)\s+)"_s +
                   pattern(PatternMsg(u"cfm229"_s)) + uR"(\s+(\S+)\s*$)"_s);
        const QString size = SysMsg(u"cm032"_s).section(u'%', 0, 0);
        static const QRegularExpression row(
            uR"(^\s*\d+\.\s.{20}\s+(\S+)\s*\(.*\)\s+\S+\s+\*\s+\S+\s+(\S+)\s*$)"_s);
        std::vector<TSetShown> sets;
        QString sizeName;
        for (const QString &line : text.split(u'\n')) {
            if (line.trimmed().startsWith(size))
                sizeName = line.trimmed();
            else if (set.match(line).hasMatch())
                sets.emplace_back().name = sizeName + u", "_s + line.trimmed();
            if (sets.empty())
                continue;
            TSetShown &s = sets.back();
            const auto read = [&s](const QString &figure, int32_t d) {
                const std::optional<int64_t> u = Units(figure, d);
                if (!u)
                    s.unread << u'"' + figure + u'"';
                return u.value_or(0);
            };
            if (const QRegularExpressionMatch m = row.match(line); m.hasMatch()) {
                s.areas += read(m.captured(1), AreaDecimals());
                s.perimeters += read(m.captured(2), LengthDecimals());
                ++s.rows;
            } else if (const QRegularExpressionMatch t = totals.match(line); t.hasMatch()) {
                s.areaTotal = read(t.captured(1), AreaDecimals());
                s.perimeterTotal = read(t.captured(2), LengthDecimals());
            }
        }
        return sets;
    }

    Tcfview *viewer = nullptr;
    TPreparedReport Captured;
};
} // namespace

// The sample's sets in sizes 44 and 46 at the units and formats of a fresh home (square centimetres to a
// tenth, millimetres): their areas and perimeters rounded each on its own missed the totals, 7663 shown
// against 7664 for size 44 and 7824 against 7823 for size 46, 769743.8 against 769743.9.
TEST_F(SampleSetsTest, EachSetsTotalsAreTheSumsOfTheFiguresShown)
{
    // Every size of the model chosen for the reports, as "Размеры в информации" and the viewer's size choice
    // choose them.
    const SizeRec &table = viewer->cm->md.sz;
    std::size_t sizes = 0;
    for (int32_t s = table.minsize; s <= table.maxsize; ++s) {
        InfoSizes.usesize[std::size_t(s)] = viewer->idp.usesize[std::size_t(s)] =
            table.usesize[std::size_t(s)];
        sizes += table.usesize[std::size_t(s)] ? 1 : 0;
    }
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "report window" : "text window");
        ASSERT_NO_FATAL_FAILURE(AskForSets(window));
        const std::vector<TSetShown> sets =
            window ? WindowSets() : TextSets(GetMemInf().RMemo1->toPlainText());
        ASSERT_FALSE(sets.empty());
        EXPECT_EQ(sets.size(), sizes) << "a set in each size";
        for (const TSetShown &s : sets)
            EXPECT_GT(s.rows, 0) << s.name.toStdString();
        EXPECT_EQ(Mismatches(sets), QString());
    }
}
