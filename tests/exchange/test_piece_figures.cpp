// The pieces' figures in the model reports, read from the reports themselves (the sample's, through the
// viewer, are in test_sample_sets.cpp): the metrics, the sets with their shrinkage, the cover metrics and the
// piece pictures of a model of many pieces in random counts, sets and order, in the text window's form and
// the report window's. A piece reads one figure in every report, "a * n = b" multiplies as printed, a set's
// rows add up to its totals as printed, meeting the exact sum wherever the figures can, no figure on its
// decimal moves, and each piece shows the same whatever the order of the model's pieces.
#include "../support/column_choice.h"
#include "piece_figures_fixture.h"
#include "report_run_fixture.h"

#include "d_detmeas.h"
#include "v_detcount.h"
#include "v_modrep.h"

#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace PieceFigures;

namespace
{
// A model of many pieces in memory: rectangles whose sides have up to two decimals (every fifth whole,
// so that its figures sit on their decimals), in random counts, halves and quarters, spread over three sets,
// one of them shrinking, and a few in no set; a piece of the first set is kept off the screen.
class ManyPiecesTest : public ReportRunTest
{
protected:
    struct TPiece {
        QString name;
        float hw = 0, hh = 0;
        int32_t set = 0, count = 1;
        uint16_t flags = 0;
    };

    static std::vector<TPiece> RandomPieces(std::mt19937 &rng)
    {
        std::vector<TPiece> pieces;
        for (int32_t k = 1; k <= 22; ++k) {
            TPiece p;
            p.name = u"P%1"_s.arg(k, 2, 10, QChar(u'0'));
            const bool whole = rng() % 5 == 0;
            p.hw = whole ? float(10 + rng() % 300) : float(1000 + rng() % 30000) / 100.0f;
            p.hh = whole ? float(10 + rng() % 300) : float(1000 + rng() % 30000) / 100.0f;
            p.set = k <= 19 ? 1 + int32_t(rng() % 3) : 0;
            p.count = 1 + int32_t(rng() % 4);
            const uint32_t kind = rng() % 6;
            p.flags = uint16_t((kind == 1   ? 1u << 6
                                : kind == 2 ? 1u << 7
                                            : 0) |
                               (rng() % 3 == 0 ? 1u << 5 : 0));
            pieces.push_back(p);
        }
        return pieces;
    }

    // The model of these pieces in this order, replacing the one open; `far` puts them out on the desk, each
    // at its own place far from the origin, where a Single holds their coordinates to a few thousandths.
    void Build(const std::vector<TPiece> &pieces, bool far = false)
    {
        EmptyModel();
        ModelRec &md = buf->md;
        md.dp.cm.name = u"MANY"_s;
        md.sz.nsizes = 1;
        md.sz.minsize = md.sz.basesize = md.sz.maxsize = 1;
        md.sz.usesize.fill(false);
        md.sz.usesize[1] = true;
        md.sz.sizedef[1] = u"50"_s;
        md.dp.csize = 1;
        md.ncmp = 3;
        for (int32_t c = 1; c <= 3; ++c) {
            md.cmp[std::size_t(c)].name = u"Set %1"_s.arg(c);
            md.cmp[std::size_t(c)].shrink = 1;
        }
        md.cmp[2].shrink = 1.0355f;
        for (const TPiece &p : pieces) {
            auto d = RectDet(p.hw, p.hh);
            d->inf.detname = p.name;
            d->inf.cmpnum = uint8_t(p.set);
            d->inf.ndet = uint8_t(p.count);
            d->inf.wrd0 = p.flags;
            CalcDetSquare(*d);
            const float out = far ? 20000.3f + 1234.57f * float(md.ndet) : 0;
            ASSERT_TRUE(t->ADAddDet(*d, out, far ? -out / 3 : 0));
        }
        for (int32_t n = 1; n <= md.ndet; ++n)
            if (md.d[std::size_t(n - 1)].detname == u"P01"_s)
                t->ADBClrDetAtr(n, atrOnScreen);
        dp = md.dp;
        dp.usesize = md.sz.usesize;
        InfoSizes = dlgprocessor{};
        InfoSizes.usesize[1] = true;
    }

    // The metrics and sets in both forms; with `every` the cover metrics and the piece pictures too.
    std::vector<TReading> ReadAll(bool every)
    {
        std::vector<TReading> all;
        QStringList list;
        ModelReport(1, *t, list);
        all.push_back(ReadTextMetrics(list.join(u'\n')));
        ModelReport(2, *t, list);
        all.push_back(ReadTextSets(list.join(u'\n')));
        EXPECT_TRUE(RunReport(4));
        all.push_back(ReadWindowMetrics(Captured));
        EXPECT_TRUE(RunReport(3));
        all.push_back(ReadWindowSets(Captured));
        if (!every)
            return all;
        EXPECT_TRUE(RunReport(8));
        all.push_back(ReadWindowMetrics(Captured));
        all.back().report = u"window cover metrics"_s;
        EXPECT_TRUE(RunReport(5));
        all.push_back(ReadWindowPictures(Captured));
        return all;
    }

    // What the reports could at best do with the kept figures: each set's columns tried every way, each
    // piece's figure on its decimal where it sits on one, each piece of no set its own rounding.
    QString AgainstEveryChoice(const std::vector<TReading> &all)
    {
        QStringList failed;
        const TReading &metrics = all[0], &sets = all[1];
        const ModelRec &md = buf->md;
        double factor = 1;
        QString format;
        const int32_t areaUnit = ReadAreaFormat(factor, format);
        const TSingleDigits mm = ShortestDecimal(MillimetresPerUnit(ReadPrintLengthFormat().u));
        const TSingleDigits unit = ShortestDecimal(MillimetresPerUnit(areaUnit));
        const TSingleDigits mm2{unit.Digits * unit.Digits, 2 * unit.Exponent};
        const QString size = SubstStr(SysMsg(u"cm032"_s), ReportSizeName(md.sz, 1)).trimmed();
        for (int32_t c = 0; c <= 3; ++c) {
            std::vector<TSingleDigits> areas, perimeters;
            std::vector<int64_t> areaCounts, perimeterCounts, areaUnits, perimeterUnits;
            for (int32_t n = 1; n <= md.ndet; ++n) {
                const OneDetInf &head = md.d[std::size_t(n - 1)];
                if (head.cmpnum != c)
                    continue;
                auto d = Fetch(n, true, 1);
                QString mark;
                int32_t fold = 1;
                GetDetCountMark(*d, mark, fold);
                // The piece kept off the screen is in the text window's sets alone.
                const TReading &from = OnScreen(n) ? metrics : sets;
                const auto shown = from.pieces.find(Key(size, head.detname));
                if (shown == from.pieces.end() || !shown->second.T || !shown->second.L) {
                    failed << u"no figures of "_s + head.detname;
                    continue;
                }
                areas.push_back(SingleDigits(d->sqre));
                areaCounts.push_back(int64_t(head.ndet) * fold);
                areaUnits.push_back(*shown->second.T / areaCounts.back());
                perimeters.push_back(SingleDigits(CalcDetPerimeter(*d)));
                perimeterCounts.push_back(head.ndet);
                perimeterUnits.push_back(*shown->second.L / perimeterCounts.back());
            }
            const ColumnChoice::TExact area(areas, areaCounts, mm2, AreaDecimals()),
                perimeter(perimeters, perimeterCounts, mm, LengthDecimals());
            for (std::size_t k = 0; k < areas.size(); ++k) {
                const QString where = u"set %1, piece %2"_s.arg(c).arg(k + 1);
                if (area.OnDecimal(k) && area.Off(k, areaUnits[k]) != 0)
                    failed << where + u": an area on its decimal moved"_s;
                if (perimeter.OnDecimal(k) && perimeter.Off(k, perimeterUnits[k]) != 0)
                    failed << where + u": a perimeter on its decimal moved"_s;
                if (c == 0 && (area.Off(k, areaUnits[k]) * 2 > area.Q ||
                               perimeter.Off(k, perimeterUnits[k]) * 2 > perimeter.Q))
                    failed << where + u": a piece of no set shows other than its own rounding"_s;
            }
            if (c == 0)
                continue;
            const auto check = [&](const char *what, const ColumnChoice::TExact &x,
                                   const std::vector<int64_t> &units) {
                const ColumnChoice::TOutcome shown = ColumnChoice::OutcomeOf(x, units),
                                             best = ColumnChoice::BestOf(x);
                if (shown.Distance != best.Distance || shown.Departure != best.Departure)
                    failed << u"set %1: its %2 column is not the best its figures make"_s.arg(c).arg(
                        QString::fromLatin1(what));
            };
            check("area", area, areaUnits);
            check("perimeter", perimeter, perimeterUnits);
        }
        return failed.join(u'\n');
    }
    bool OnScreen(int32_t n) const { return t->ADTestDetAtr(n, atrOnScreen); }
};

int32_t FigureSeeds()
{
    const int32_t n = qEnvironmentVariableIntValue("KRV_FIGURE_SEEDS");
    return n > 0 ? n : 2;
}
} // namespace

// In square millimetres and millimetres, square centimetres and centimetres, square inches and inches, with
// decimals to move: every check across the reports, each set against every choice of its figures, and the
// pieces in another order, lying far out on the desk, reading the same. Seeds 1 and 2 run in the suite, KRV_FIGURE_SEEDS=n seeds 1..n.
TEST_F(ManyPiecesTest, EveryPieceReadsOneFigureInAnyUnitAndOrder)
{
    const struct {
        int32_t areaUnit;
        const char *areaFormat;
        uint8_t lengthUnit;
        const char *lengthFormat;
    } units[] = {{0, "9.1", 0, "7.1"}, {1, "9.3", 1, "7.2"}, {4, "9.3", 4, "7.3"}};
    for (int32_t seed = 1; seed <= FigureSeeds(); ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        const std::vector<TPiece> pieces = RandomPieces(rng);
        std::vector<TPiece> shuffled = pieces;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        for (const auto &u : units) {
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << ", units " << u.areaUnit << "/" << int(u.lengthUnit));
            RegIni->WriteInteger(u"metrix"_s, u"area"_s, u.areaUnit);
            RegIni->WriteString(u"metrix"_s, u"areaformat"_s, QString::fromLatin1(u.areaFormat));
            WriteContextLengthFormat(u"prn"_s,
                                     MakeLenFormat(u.lengthUnit, QString::fromLatin1(u.lengthFormat)));
            ASSERT_NO_FATAL_FAILURE(Build(pieces));
            std::vector<TReading> all = ReadAll(true);
            for (const TReading &r : all)
                ASSERT_FALSE(r.pieces.empty()) << r.report.toStdString();
            EXPECT_EQ(AgainstEveryChoice(all), QString());
            ASSERT_NO_FATAL_FAILURE(Build(shuffled, true));
            std::vector<TReading> again = ReadAll(true);
            for (TReading &r : again)
                r.report += u" of the pieces in another order and place"_s;
            all.insert(all.end(), again.begin(), again.end());
            EXPECT_EQ(Mismatches(all), QString());
        }
    }
}
