// One figure whatever the settings: the sample made a job of sixteen lines through the windows (lines of one,
// two, three and six workers, a split line, times of three decimals, 0.125 s alone at its place; twenty-one
// lines by places), divided by every division, and read in every window under the table's unit (seconds,
// minutes, hundredths of a minute) x the totals' unit x the number formats 7.1, 7.2, 7.3 x the time factors
// 1, 1.15, 0.9. Every window shows the figure the seconds give, worked out here in whole units of 1e-9 s from
// the decimals the document holds: a time as its line shows it, the parts of a shared line adding up to the
// line as shown, a total in the lines' unit the sum of the lines as shown and in another unit the sum of
// their seconds, outputs, loads, mean grades and the takt from the seconds; and switching a unit or a format
// and back through the print settings changes no figure.
#include "figure_fixture.h"

#include "MkNodeDlg.h"
#include "OpNodDlg.h"
#include "d_word.h"
#include "dn_opsdb.h"
#include "dt_techset.h"
#include "f_opset1.h"

#include <QPlainTextEdit>

#include <map>

namespace
{
// ---- the figures the seconds give ------------------------------------------------------------------------

// One operation of the document: its lines (the main line first), its whole time, its workers, its own place
// and its further places with their times, in the order the document holds them.
struct TExactOp {
    std::vector<int32_t> lines;
    int32_t number = 0, workers = 1, own = 0, grade = 1, kind = 1;
    int64_t whole = 0; // thousandths of a second, before the factor
    int32_t percent = 0; // hundredths
    std::vector<std::pair<int32_t, int64_t>> further;
};

struct TExactPlace {
    bool any = false;
    int64_t nano = 0;  // what one worker of the place spends on a garment
    int64_t units = 0; // the same as its lines show it, in the table's unit
    Int graded = 0;    // nano x grade
    std::array<int64_t, 7> kindNano{}, kindUnits{};
    std::array<int32_t, 7> kindCount{};
};

struct TExpected {
    TDisplay display;
    int32_t tableDecimals = 2, totalsDecimals = 2, outputDecimals = 1;
    std::vector<int64_t> lineUnits, lineNano; // by document line
    std::map<int32_t, int64_t> opUnits;         // by operation number: the whole operation
    std::map<int32_t, int64_t> ownShareUnits;   // what one worker at its own place spends on it
    // By operation number and place: its workers there and what one of them spends there, as the place adds.
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int64_t>> oneWorkerAt;
    std::vector<TExactPlace> places;            // 0..MaxPlace
    int64_t productNano = 0, productUnits = 0;
    int32_t workers = 0;

    int64_t Norm(int64_t thousandths, int32_t percent) const
    {
        return thousandths * Hundredths(display.factor) * (10000 + percent);
    }
    int64_t TableUnits(int64_t nano) const { return UnitsOf(nano, display.table, tableDecimals); }
    QString TableText(int64_t units) const { return Decimal(units, tableDecimals); }
    // A total in the totals' unit and format: the lines' figures summed when they are in that unit, else
    // their seconds.
    QString TotalText(int64_t nano, int64_t units) const
    {
        if (display.totals == display.table) {
            const Int scaled = Int(units) * TenTo(totalsDecimals);
            return Decimal(RoundedQuotient(scaled, TenTo(tableDecimals)), totalsDecimals);
        }
        return Decimal(UnitsOf(nano, display.totals, totalsDecimals), totalsDecimals);
    }
    // The same total unrounded: units of the totals' last decimal as the fraction num / den.
    std::pair<Int, Int> TotalFraction(int64_t nano, int64_t units) const
    {
        if (display.totals == display.table)
            return {Int(units) * TenTo(totalsDecimals), TenTo(tableDecimals)};
        const Int scaled = Int(nano) * TenTo(totalsDecimals);
        switch (display.totals) {
        case TimeUnitMinutes:
            return {scaled, Int(60) * Nano};
        case TimeUnitCentiMinutes:
            return {scaled * 10, Int(6) * Nano};
        default:
            return {scaled, Int(Nano)};
        }
    }
    QString Output(int64_t nano) const
    {
        if (nano == 0)
            return Decimal(0, outputDecimals);
        return Decimal(RoundedQuotient(Int(28800) * Nano * TenTo(outputDecimals), nano), outputDecimals);
    }
    QString OutputAtTakt() const
    {
        if (productNano == 0 || workers < 1)
            return Decimal(0, outputDecimals);
        return Decimal(RoundedQuotient(Int(28800) * Nano * workers * TenTo(outputDecimals), productNano),
                       outputDecimals);
    }
    QString Load(int64_t nano) const
    {
        return Decimal(RoundedQuotient(Int(nano) * workers * 100, productNano), 2);
    }
    // The takt shown in the table's unit, and in seconds to the tenth.
    QString Takt(uint8_t unit, int32_t d) const
    {
        return Decimal(UnitsOfQuotient(productNano, workers, unit, d), d);
    }
    QString MeanGrade(const TExactPlace &p, int32_t d) const
    {
        return p.nano == 0 ? Decimal(0, d) : Decimal(RoundedQuotient(p.graded * TenTo(d), p.nano), d);
    }
};

int32_t Place(int32_t place)
{
    return place <= MaxPlace ? place : 0;
}

std::vector<TExactOp> OperationsOf(const Ops &doc)
{
    std::vector<TExactOp> ops;
    // In the divided form an operation is its division group: the main line, then its parts in the order the
    // document holds them.
    std::map<int32_t, std::vector<int32_t>> parts;
    if (doc.divided)
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            if (const Op &line = doc.o[std::size_t(i)]; line.OpType == 1 && line.OpIDx > 0 && line.OpLevel == 2)
                parts[line.OpIDx].push_back(i);
    for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
        const Op &line = doc.o[std::size_t(i)];
        if (line.OpType != 1 || (doc.divided && line.OpIDx > 0 && line.OpLevel == 2))
            continue;
        TExactOp op;
        op.lines = {i};
        op.number = line.OpNum;
        op.workers = std::clamp<int32_t>(line.OpNumWrk, 1, 10);
        op.own = Place(line.OpNPart);
        op.grade = line.OPKvali;
        op.kind = line.OPTWNum >= 1 && line.OPTWNum <= 6 ? line.OPTWNum - 1 : 6;
        op.whole = Thousandths(line.OpUchTime);
        op.percent = int32_t(Hundredths(line.OpNUT));
        if (!doc.divided) {
            for (int32_t k = 1; k <= std::clamp<int32_t>(line.OPUCh.num, 0, MaxExtraPlaces); ++k)
                if (line.OPUCh.nom[std::size_t(k)] != 0)
                    op.further.emplace_back(Place(line.OPUCh.nom[std::size_t(k)]),
                                            Thousandths(line.OPUCh.tim[std::size_t(k)]));
        } else if (line.OpIDx > 0 && line.OpLevel == 1) {
            for (const int32_t j : parts[line.OpIDx]) {
                const Op &part = doc.o[std::size_t(j)];
                op.lines.push_back(j);
                op.whole += Thousandths(part.OpUchTime);
                op.further.emplace_back(Place(part.OpNPart), Thousandths(part.OpUchTime));
            }
        }
        ops.push_back(op);
    }
    return ops;
}

// The figures of the document under the display, from its seconds: an operation's workers share it, one
// worker's share in hundredths (WorkerShare: 95.5 s for three are 31.83 s), the further places named by the
// first workers - 1 slots holding one worker each, the others at the own place, which keeps what the further
// places leave. A place adds what one of its workers spends: a place of one worker of the operation the
// time of its parts there, of several the share.
TExpected Expect(const Ops &doc, const TDisplay &display)
{
    TExpected e;
    e.display = display;
    e.tableDecimals = DecimalsOf(display.tableFormat);
    e.totalsDecimals = DecimalsOf(display.totalsFormat);
    e.outputDecimals = DecimalsOf(WorkInfo.OutFx);
    e.workers = doc.NormaNumWorkers;
    e.lineUnits.assign(std::size_t(doc.NumberOpers) + 1, 0);
    e.lineNano.assign(std::size_t(doc.NumberOpers) + 1, 0);
    e.places.assign(std::size_t(MaxPlace) + 1, TExactPlace());
    for (const TExactOp &op : OperationsOf(doc)) {
        const int64_t whole = e.Norm(op.whole, op.percent);
        const int64_t wholeUnits = e.TableUnits(whole);
        e.productNano += whole;
        e.productUnits += wholeUnits;
        e.opUnits[op.number] = wholeUnits;
        // The parts as they show: each further part rounded, the own part what they leave.
        std::vector<int64_t> partUnits{wholeUnits}, partNano{whole};
        for (const auto &[place, t] : op.further) {
            partNano.push_back(e.Norm(t, op.percent));
            partUnits.push_back(e.TableUnits(partNano.back()));
            partUnits[0] -= partUnits.back();
            partNano[0] -= partNano.back();
        }
        if (doc.divided) {
            for (std::size_t k = 0; k < op.lines.size(); ++k) {
                e.lineUnits[std::size_t(op.lines[k])] = partUnits[k];
                e.lineNano[std::size_t(op.lines[k])] = partNano[k];
            }
        } else {
            e.lineUnits[std::size_t(op.lines[0])] = wholeUnits;
            e.lineNano[std::size_t(op.lines[0])] = whole;
        }
        // Where its workers stand.
        std::map<int32_t, int32_t> workersAt;
        int32_t placed = 0;
        for (std::size_t k = 0; k < op.further.size(); ++k)
            if (op.further[k].first != op.own && int32_t(k) + 1 < op.workers) {
                ++workersAt[op.further[k].first];
                ++placed;
            }
        workersAt[op.own] = std::max(1, op.workers - placed);
        const int64_t shareThousandths = RoundedQuotient(Int(op.whole), Int(10) * op.workers) * 10;
        const int64_t share = e.Norm(shareThousandths, op.percent);
        std::map<int32_t, std::pair<int64_t, int64_t>> atPlace; // place: nano, units of its parts
        for (std::size_t k = 0; k < partNano.size(); ++k) {
            const int32_t place = k == 0 ? op.own : op.further[k - 1].first;
            atPlace[place].first += partNano[k];
            atPlace[place].second += partUnits[k];
            if (!workersAt.count(place))
                workersAt[place] = 1;
        }
        for (const auto &[place, time] : atPlace) {
            const int32_t m = workersAt[place];
            int64_t nano = time.first, units = time.second;
            if (m > 1) {
                EXPECT_EQ(place, op.own) << "several workers of operation " << op.number << " at place " << place;
                nano = share;
                units = e.TableUnits(share);
            }
            if (place == op.own)
                e.ownShareUnits[op.number] = units;
            e.oneWorkerAt[{op.number, place}] = {m, units};
            TExactPlace &p = e.places[std::size_t(place)];
            p.any = true;
            p.nano += nano;
            p.units += units;
            p.graded += Int(nano) * op.grade;
            p.kindNano[std::size_t(op.kind)] += nano;
            p.kindUnits[std::size_t(op.kind)] += units;
            ++p.kindCount[std::size_t(op.kind)];
        }
    }
    return e;
}
} // namespace

class FigureMatrixTest : public FigureTest
{
protected:
    // The job through the windows: the sample with times of three decimals, the node of the node base,
    // operations of one, two, three and six workers by the older window, a split by the newer one.
    void MakeJob(TdTech &w)
    {
        ASSERT_NO_FATAL_FAILURE(TypeTime(w, 4, u"74.075"_s));
        ASSERT_NO_FATAL_FAILURE(TypeTime(w, 6, u"95.5"_s));
        ASSERT_NO_FATAL_FAILURE(TypeTime(w, 8, u"0.125"_s));
        ASSERT_NO_FATAL_FAILURE(TypeTime(w, 11, u"150.005"_s));
        // Operation 11 at grade 5, the node "Обработка вытачек" (operations 12 and 13) from the node base.
        w.SelectRowInView(LineOfNumber(11));
        w.ViewMouseUp();
        OnModal<TOpDlg>([](TOpDlg &dlg) {
            auto *grade = FindIn<QComboBox>(dlg, "ComboBox9");
            grade->setCurrentIndex(4);
            emit grade->activated(4);
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton6")->trigger();
        OnModal<TOpPickDlg>([](TOpPickDlg &pick) {
            FindIn<QRadioButton>(pick, "RadioButton2")->click();
            auto *list = FindIn<QListWidget>(pick, "ListBox1");
            const auto found = list->findItems(u"Обработка вытачек"_s, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            found.first()->setSelected(true);
            FindIn<QPushButton>(pick, "InsBtn")->click();
            FindIn<QPushButton>(pick, "OKBtn")->click();
        });
        Act("ToolButton18")->trigger();
        ASSERT_EQ(CurOps->NumberOpers, 16);
        OperDivisionNew = false;
        OnModal<THandOperDialog>([](THandOperDialog &hand) {
            QTableWidget *grid = hand.StringGrid1;
            const auto type = [grid](int32_t number, int32_t col, const QString &text) {
                const int32_t row = GridRowOf(grid, number);
                ASSERT_GT(row, 0) << number;
                grid->item(row, col)->setText(text);
            };
            type(4, 4, u"2"_s); // 74.075 s by two, the second at place 1
            type(4, 7, u"1"_s);
            type(5, 4, u"3"_s); // 40 s by three, all at place 2
            type(5, 7, u"2"_s);
            type(6, 4, u"3"_s); // 95.5 s by three, the second at place 3
            type(6, 7, u"3"_s);
            type(9, 4, u"6"_s); // 84 s by six, the second at place 4
            type(9, 7, u"4"_s);
            type(3, 4, u"2"_s); // 30 s by two at its own place
            type(8, 6, u"6"_s); // 0.125 s alone at place 6
            type(12, 6, u"5"_s);
            type(13, 6, u"5"_s);
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
        ASSERT_EQ(CurOps->o[std::size_t(LineOfNumber(9))].OpNumWrk, 6);
        // The newer window: operation 7 (92 s) split in two, the part at place 5.
        OperDivisionNew = true;
        OnModal<THandOperNew>([](THandOperNew &hand) {
            const int32_t row = GridRowOf(hand.StringGrid1, 7);
            ASSERT_GT(row, 0);
            hand.StringGrid1->setCurrentCell(row, 1);
            QTimer::singleShot(0, [] {
                auto *split = dynamic_cast<TOpDivOP *>(QApplication::activeModalWidget());
                ASSERT_NE(split, nullptr);
                split->PlaceEdit->setText(u"5"_s);
                split->OKBtn->click();
            });
            hand.SplitBtn->click();
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
        ASSERT_TRUE(CurOps->FormByParts);
    }

    void ReadView(TdTech &w, const TExpected &e, TChecks &c, std::map<QString, QString> &computed)
    {
        w.RefreshTechView(TMark::Kept, -1);
        const TTechText &text = w.TechText;
        const QString form = CurOps->FormByParts ? u"view by places"_s : u"view by operations"_s;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            const Op &line = CurOps->o[std::size_t(i)];
            if (line.OpType != 1 || !text.Rows[std::size_t(i)].Drawn)
                continue;
            const QString shown = text.Lines.value(text.Rows[std::size_t(i)].OPSLine);
            const QString what = form + u" line "_s + QString::number(i) + u" (."_s + QString::number(line.OpNum) +
                                 u')';
            c.Same(what + u" time"_s, Cell(text, shown, 11), e.TableText(e.lineUnits[std::size_t(i)]));
            c.Same(what + u" output"_s, Cell(text, shown, 15), e.Output(e.lineNano[std::size_t(i)]));
        }
        const QString place = ColonText(TechMsg(u"T300"_s));
        for (const QString &line : text.Lines) {
            if (!line.startsWith(u' ' + place))
                continue;
            const int32_t p = After(line, place).toInt();
            const TExactPlace &x = e.places[std::size_t(p)];
            const QString what = form + u" place "_s + QString::number(p);
            c.Same(what + u" time"_s, After(line, ColonText(TechMsg(u"T302"_s))), e.TotalText(x.nano, x.units));
            c.Same(what + u" output"_s, After(line, ColonText(TechMsg(u"T304"_s))), e.Output(x.nano));
            c.Same(what + u" load"_s, After(line, ColonText(TechMsg(u"T305"_s))), e.Load(x.nano));
            QString grade = e.MeanGrade(x, 2);
            while (grade.contains(u'.') && (grade.endsWith(u'0') || grade.endsWith(u'.')))
                grade.chop(1);
            c.Same(what + u" mean grade"_s, After(line, ColonText(TechMsg(u"T303"_s))), grade);
            computed[u"place "_s + QString::number(p) + u" output"_s] = After(line, ColonText(TechMsg(u"T304"_s)));
            computed[u"place "_s + QString::number(p) + u" load"_s] = After(line, ColonText(TechMsg(u"T305"_s)));
            computed[u"place "_s + QString::number(p) + u" grade"_s] = After(line, ColonText(TechMsg(u"T303"_s)));
        }
        const QString totals = LineWith(text.Lines, TechMsg(u"T309"_s));
        c.Same(form + u" product time"_s, After(totals, ColonText(TechMsg(u"T309"_s))),
               e.TotalText(e.productNano, e.productUnits));
        c.Same(form + u" product output"_s, After(totals, ColonText(TechMsg(u"T338"_s))),
               e.OutputAtTakt());
    }

    // the loads.
    void ReadManualWindows(const TExpected &e, TChecks &c, std::map<QString, QString> &computed)
    {
        SCOPED_TRACE("ReadManualWindows");
        const bool seconds = e.display.table == TimeUnitSeconds;
        for (const bool newer : {false, true}) {
            OperDivisionNew = newer;
            const QString name = newer ? u"newer window"_s : u"older window"_s;
            OnModal<THandOperForm>([&, name](THandOperForm &hand) {
                const Ops &doc = *CurOps;
                // The newer window's rows by operation and place.
                std::map<std::pair<int32_t, int32_t>, int64_t> rowsAt;
                for (int32_t row = 1; row < hand.StringGrid1->rowCount() - 1; ++row) {
                    const int32_t number = GridCell(hand.StringGrid1, 0, row).toInt();
                    const QString what = name + u" ."_s + QString::number(number);
                    // The newer window shows an operation's norm time on its main line only, so that the
                    // column adds up to its total.
                    const int32_t line = GridCell(hand.StringGrid1, 6, row).toInt();
                    const bool part = newer && doc.divided && doc.o[std::size_t(line)].OpLevel == 2 &&
                                      doc.o[std::size_t(line)].OpIDx > 0;
                    c.Same(what + u" norm time"_s, GridCell(hand.StringGrid1, 3, row),
                           part ? QString() : e.TableText(e.opUnits.at(number)));
                    if (!newer && doc.o[std::size_t(LineOfNumber(number))].OpNumWrk > 1)
                        c.Same(what + u" time at its place"_s, GridCell(hand.StringGrid1, 5, row),
                               e.TableText(e.ownShareUnits.at(number)));
                    // The newer window's rows are the lines, each at what one worker of its place spends on
                    // it: a line at a place of one of its operation's workers at its time as the view shows
                    // it; the lines at a place of several together at one worker's share of the operation.
                    const int32_t i = GridCell(hand.StringGrid1, 6, row).toInt();
                    const std::pair<int32_t, int32_t> at{number, GridCell(hand.StringGrid1, 5, row).toInt()};
                    if (!newer || !e.oneWorkerAt.count(at))
                        continue;
                    if (e.oneWorkerAt.at(at).first == 1)
                        c.Same(what + u" time at its place"_s, GridCell(hand.StringGrid1, 4, row),
                               e.TableText(e.lineUnits[std::size_t(i)]));
                    rowsAt[at] += GridCell(hand.StringGrid1, 4, row).trimmed().remove(u'.').toLongLong();
                }
                for (const auto &[at, units] : rowsAt)
                    c.Same(name + u" ."_s + QString::number(at.first) + u" at place "_s +
                               QString::number(at.second) + u" together"_s,
                           e.TableText(units), e.TableText(e.oneWorkerAt.at(at).second));
                c.Same(name + u" totals row"_s,
                       GridCell(hand.StringGrid1, 3, hand.StringGrid1->rowCount() - 1),
                       e.TableText(e.productUnits));
                const QString takt = seconds ? e.Takt(TimeUnitSeconds, 1) : e.Takt(e.display.table, e.tableDecimals);
                c.Same(name + u" takt"_s, hand.TaktEdit->text(), takt);
                for (const ucht &bar : hand.ut.u) {
                    const TExactPlace &x = e.places[std::size_t(bar.n)];
                    c.Same(name + u" bar "_s + QString::number(bar.n),
                           hand.PaintBox1->Texts().value(2 + 2 * int32_t(&bar - hand.ut.u.data()) + 1),
                           seconds ? Decimal(UnitsOf(x.nano, TimeUnitSeconds, 0), 0) : e.TableText(x.units));
                }
                for (int32_t r = 0; r < hand.RatioGrid->rowCount(); ++r) {
                    const int32_t p = GridCell(hand.RatioGrid, 0, r).toInt();
                    if (p >= 1 && e.places[std::size_t(p)].any) {
                        c.Same(name + u" load of place "_s + QString::number(p), GridCell(hand.RatioGrid, 1, r),
                               e.Load(e.places[std::size_t(p)].nano));
                        computed[name + u" load "_s + QString::number(p)] = GridCell(hand.RatioGrid, 1, r);
                    }
                }
                hand.CancelBtn->click();
            });
            Act("ManualDivItem")->trigger();
        }
    }

    // The automatic division's dialog, cancelled: the kinds' times and takts and the process takt, in
    // seconds whatever the units.
    void ReadAutomaticDialog(const TExpected &e, TChecks &c, std::map<QString, QString> &computed)
    {
        SCOPED_TRACE("ReadAutomaticDialog");
        OnModal<TLog1Dialog>([&](TLog1Dialog &dlg) {
            std::array<int64_t, 7> kind{};
            for (const TExactOp &op : OperationsOf(*CurOps))
                kind[std::size_t(op.kind)] += e.Norm(op.whole, op.percent);
            Int all = 0;
            int32_t workers = 0;
            for (int32_t k = 0; k <= 5; ++k) {
                const int32_t asked = GridCell(dlg.StringGrid1, k + 1, 3).toInt();
                c.Same(u"automatic division kind "_s + QString::number(k + 1) + u" time"_s,
                       GridCell(dlg.StringGrid1, k + 1, 0), Decimal(UnitsOf(kind[std::size_t(k)], 2, 0), 0));
                c.Same(u"automatic division kind "_s + QString::number(k + 1) + u" takt"_s,
                       GridCell(dlg.StringGrid1, k + 1, 1),
                       asked < 1 ? u"0"_s : Decimal(UnitsOfQuotient(kind[std::size_t(k)], asked, 2, 0), 0));
                all += kind[std::size_t(k)];
                workers += asked;
            }
            c.Same(u"automatic division process takt"_s, dlg.ProcTaktEdit->text(),
                   workers < 1 ? u"0.0"_s : Decimal(UnitsOfQuotient(all, workers, 2, 1), 1));
            computed[u"automatic division takt"_s] = dlg.ProcTaktEdit->text();
            dlg.CancelBtn->click();
        });
        Act("AutoDivItem")->trigger();
    }

    // The load chart: every place's load by kind, as the figures under the mouse say it. The kinds are a
    // column over the place's time: they add up to it as the totals' format shows it, each less than a unit
    // of its last decimal from its own value.
    void ReadLoadChart(const TExpected &e, TChecks &c)
    {
        SCOPED_TRACE("ReadLoadChart");
        OnModal<TLog1InfoDialog>([&](TLog1InfoDialog &chart) {
            for (const partinfo &bar : chart.p.p) {
                chart.ShowFiguresAt(bar.xl + 1);
                const TExactPlace &x = e.places[std::size_t(bar.num)];
                const QString what = u"load chart place "_s + QString::number(bar.num);
                int64_t sum = 0;
                for (std::size_t k = 0; k < std::size_t(ChartKinds); ++k) {
                    const QString kind = what + u" kind "_s + QString::number(k + 1);
                    const QString shown = chart.TimeLabels[k]->text().trimmed();
                    const std::optional<int64_t> units = UnitsIn(shown, e.totalsDecimals);
                    const auto [num, den] = e.TotalFraction(x.kindNano[k], x.kindUnits[k]);
                    const Int off = Int(units.value_or(-1)) * den - num;
                    if (!units || off >= den || -off >= den)
                        c.failed << c.where + u": "_s + kind + u" shows \""_s + shown +
                                        u"\", its own figure is \""_s +
                                        e.TotalText(x.kindNano[k], x.kindUnits[k]) + u'"';
                    sum += units.value_or(0);
                }
                c.Same(what + u"'s kinds together"_s, Decimal(sum, e.totalsDecimals),
                       e.TotalText(x.nano, x.units));
            }
            chart.CloseBtn->click();
        });
        Act("KindLoadItem")->trigger();
    }

    // "Создать узел" over every line: the node's time is the sum of the lines as the view shows them.
    void ReadMakeNode(TdTech &w, const TExpected &e, TChecks &c)
    {
        SCOPED_TRACE("ReadMakeNode");
        MarkRowsInView(w, 1, CurOps->NumberOpers);
        OnModal<TMkNodeDlg>([&](TMkNodeDlg &dlg) {
            c.Same(u"\"Создать узел\""_s, After(FindIn<QLabel>(dlg, "Label7")->text(), u":"_s),
                   e.TableText(e.productUnits));
            dlg.reject();
        });
        Act("MakeNodeItem")->trigger();
    }

    // The technology report as prepared for its preview: the lines' times and outputs, the sections and the
    // totals.
    void ReadReport(const TExpected &e, TChecks &c, std::map<QString, QString> &computed)
    {
        SCOPED_TRACE("ReadReport");
        prepared_ = TPreparedReport();
        Act("PrintFRItem")->trigger();
        const QString form = CurOps->FormByParts ? u"report by places"_s : u"report"_s;
        // Each operation's lines as the report prints them, its number, time and output on one row, against
        // the lines the document has of it.
        // By places the report lists the places 1 and up (an operation at no place stands in no block).
        std::map<int32_t, QStringList> expected, printed;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (const Op &line = CurOps->o[std::size_t(i)];
                line.OpType == 1 && (!CurOps->FormByParts || Place(line.OpNPart) >= 1))
                expected[line.OpNum] << e.TableText(e.lineUnits[std::size_t(i)]) + u" / "_s +
                                            e.Output(e.lineNano[std::size_t(i)]);
        QString section;
        for (const TPreparedPage &page : prepared_.Pages) {
            std::map<double, std::map<QString, QString>> rows;
            for (const TPreparedItem &item : page.Items)
                if (item.Name == u"Memo11"_s || item.Name == u"Memo22"_s || item.Name == u"Memo25"_s)
                    rows[item.Rect.top()][item.Name] = item.Text.trimmed();
            for (const auto &[top, row] : rows)
                if (row.count(u"Memo22"_s) && !row.at(u"Memo22"_s).isEmpty())
                    printed[row.at(u"Memo11"_s).toInt()] << row.at(u"Memo22"_s) + u" / "_s + row.at(u"Memo25"_s);
            for (const TPreparedItem &item : page.Items) {
                if (item.Name == u"Memo69"_s || item.Name == u"Memo29"_s) {
                    section = NumbersIn(item.Text).value(0);
                } else if (item.Name == u"Memo70"_s || item.Name == u"Memo32"_s) {
                    // The time names its unit, "min/100" a figure of its own.
                    const QStringList n = NumbersIn(QString(item.Text).remove(u"/100"_s));
                    const bool outputFirst = item.Name == u"Memo70"_s;
                    const TExactPlace &x = e.places[std::size_t(section.toInt())];
                    const QString what = form + u" section "_s + section;
                    c.Same(what + u" time"_s, n.value(0), e.TotalText(x.nano, x.units));
                    c.Same(what + u" output"_s, n.value(outputFirst ? 1 : 2), e.Output(x.nano));
                    c.Same(what + u" mean grade"_s, n.value(outputFirst ? 2 : 1), e.MeanGrade(x, 1));
                    c.Same(what + u" load"_s, n.value(3), e.Load(x.nano));
                    computed[u"report section "_s + section] = n.value(1) + u' ' + n.value(2) + u' ' + n.value(3);
                } else if (item.Name == u"Memo40"_s) {
                    static const QRegularExpression time(uR"(([\d.]+)(?:\s+\D\S*)?\s*\((\d\d:\d\d:\d\d)\))"_s);
                    const QRegularExpressionMatch m = time.match(item.Text);
                    c.Same(form + u" product time"_s, m.captured(1), e.TotalText(e.productNano, e.productUnits));
                    c.Same(form + u" product output"_s, NumbersIn(item.Text).constLast(),
                           e.OutputAtTakt());
                }
            }
        }
        for (auto &[number, lines] : expected) {
            lines.sort();
            QStringList shown = printed[number];
            shown.sort();
            c.Same(form + u" operation "_s + QString::number(number) + u" (time / output)"_s, shown.join(u", "_s),
                   lines.join(u", "_s));
        }
    }

    // The Word export's sequence table (its time and output columns), section lines and totals.
    void ReadWord(const TExpected &e, TChecks &c)
    {
        SCOPED_TRACE("ReadWord");
        std::vector<TWordCall> calls;
        WordCalls = &calls;
        OnModal<TExportMSWord>([](TExportMSWord &d) { d.BitBtn1->click(); });
        Act("ExportWordItem")->trigger();
        WordCalls = nullptr;
        const QString form = CurOps->FormByParts ? u"Word export by places"_s : u"Word export"_s;
        // The sequence table's columns, each shown by its switch: the time is column 11, the output 15.
        const int32_t switches[18] = {0, -1, -1, -1, 19, 20, 20, 29, 30, 31, 32, 21, 33, 22, 23, 44, 45, 35};
        const auto column = [&switches](int32_t c) {
            int32_t n = 0;
            for (int32_t k = 1; k <= c; ++k)
                n += switches[k] < 0 || TechSet1[std::size_t(switches[k])] ? 1 : 0;
            return n;
        };
        const int32_t timeColumn = column(11), outputColumn = column(15);
        std::vector<int32_t> opLines;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[std::size_t(i)].OpType == 1)
                opLines.push_back(i);
        std::map<int32_t, std::map<int32_t, QString>> cells;
        int32_t tables = 0;
        for (const TWordCall &call : calls) {
            if (call.Kind == TWordCall::Table)
                ++tables;
            else if (call.Kind == TWordCall::Cell && tables == 1)
                cells[call.Row][call.Column] = call.Text;
        }
        std::size_t op = 0;
        for (const auto &[row, columns] : cells) {
            if (row < 2 || !columns.count(timeColumn) || op >= opLines.size())
                continue;
            const int32_t i = opLines[op++];
            c.Same(form + u" line "_s + QString::number(i) + u" time"_s, columns.at(timeColumn),
                   e.TableText(e.lineUnits[std::size_t(i)]));
            c.Same(form + u" line "_s + QString::number(i) + u" output"_s, columns.at(outputColumn),
                   e.Output(e.lineNano[std::size_t(i)]));
        }
        c.Same(form + u" lines"_s, QString::number(op), QString::number(opLines.size()));
        for (const TWordCall &call : calls) {
            if (call.Kind != TWordCall::Block)
                continue;
            if (call.Text.contains(u"Участок : "_s)) {
                const int32_t p = After(call.Text, u"Участок : "_s).toInt();
                const TExactPlace &x = e.places[std::size_t(p)];
                const QString what = form + u" place "_s + QString::number(p);
                c.Same(what + u" time"_s, After(call.Text, u"Время : "_s), e.TotalText(x.nano, x.units));
                c.Same(what + u" output"_s, After(call.Text, u"Выработка : "_s), e.Output(x.nano));
                c.Same(what + u" load"_s, After(call.Text, ColonText(TechMsg(u"T305"_s))), e.Load(x.nano));
                QString grade = e.MeanGrade(x, 2);
                while (grade.contains(u'.') && (grade.endsWith(u'0') || grade.endsWith(u'.')))
                    grade.chop(1);
                c.Same(what + u" mean grade"_s, After(call.Text, u"Ср. разряд : "_s), grade);
            } else if (call.Text.contains(u"Время : "_s)) {
                c.Same(form + u" product time"_s, After(call.Text, u"Время : "_s),
                       e.TotalText(e.productNano, e.productUnits));
            }
        }
    }

    // The node card of the node base's node "Обработка вытачек" in the node editor: its lines' times and
    // the node's time.
    void ReadNodeCard(const TDisplay &display, TChecks &c)
    {
        ASSERT_TRUE(LoadGroupNode(1, 1, *NodeOps, false));
        CurGroup = 1;
        CurNode = 1;
        TOpNodDlg editor;
        editor.show();
        editor.BuildCard();
        const QStringList lines = editor.findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText().split(u'\n');
        TExpected e;
        e.display = display;
        e.tableDecimals = DecimalsOf(display.tableFormat);
        e.totalsDecimals = DecimalsOf(display.totalsFormat);
        int64_t nano = 0, units = 0;
        for (int32_t i = 1; i <= NodeOps->NumberOpers; ++i) {
            const Op &line = NodeOps->o[std::size_t(i)];
            const int64_t t = e.Norm(Thousandths(line.OpUchTime), int32_t(Hundredths(line.OpNUT)));
            nano += t;
            units += e.TableUnits(t);
            // The card's columns: number, name (45), machine (20), then the time.
            const QString shown = lines.value(editor.Card().FirstLine[std::size_t(i)]).mid(1 + 4 + 45 + 20);
            c.Same(u"node card line "_s + QString::number(i), shown.section(u' ', 0, 0, QString::SectionSkipEmpty),
                   e.TableText(e.TableUnits(t)));
        }
        c.Same(u"node card's time"_s, After(LineWith(lines, TechMsg(u"T408"_s)), ColonText(TechMsg(u"T408"_s))),
               e.TotalText(nano, units));
        editor.hide();
    }

    // Every window of the open technology under the display.
    TChecks ReadEveryWindow(TdTech &w, const TDisplay &display, bool reports, std::map<QString, QString> &computed)
    {
        Apply(display);
        TChecks c;
        for (int32_t form = 0; form < 2; ++form) {
            const TExpected e = Expect(*CurOps, display);
            c.where = display.Name();
            ReadView(w, e, c, computed);
            if (reports && (form == 0) == CurOps->FormByParts) {
                ReadReport(e, c, computed);
                ReadWord(e, c);
            }
            // Nodes are made in the view by operations.
            if (!CurOps->FormByParts)
                ReadMakeNode(w, e, c);
            Act("DivisionItem")->trigger();
        }
        const TExpected e = Expect(*CurOps, display);
        ReadManualWindows(e, c, computed);
        ReadAutomaticDialog(e, c, computed);
        ReadLoadChart(e, c);
        ReadNodeCard(display, c);
        return c;
    }
};

TEST_F(FigureMatrixTest, EveryWindowShowsTheFigureTheSecondsGiveWhateverTheSettings)
{
    TdTech &w = Open();
    w.show();
    TechSet1[8] = TechSet1[17] = TechSet1[32] = true; // the places, the workers, the mean grades
    TechSet1[13] = TechSet1[14] = true;              // the totals' price and time
    TechSet1[21] = TechSet1[44] = true;              // the time and the output in the Word export and card
    TechSet1[19] = TechSet1[20] = TechSet1[29] = false;
    TechSet2[13] = true; // the places' outputs and loads
    TotalInShift = true;
    ASSERT_NO_FATAL_FAILURE(MakeJob(w));

    // The documents: the manual windows' division, then each division made from it.
    struct TDocument {
        QString name;
        std::unique_ptr<Ops> doc;
    };
    std::vector<TDocument> docs;
    const auto keep = [&](const QString &name) {
        docs.push_back({name, std::make_unique<Ops>()});
        *docs.back().doc = *CurOps;
    };
    keep(u"both manual windows"_s);
    const Ops &base = *docs.front().doc;
    const auto restore = [&](const Ops &doc) {
        *CurOps = doc;
        w.RefreshTechView(TMark::Kept, -1);
    };
    const auto divide = [&](bool byTakt, bool byPlaces) {
        restore(base);
        if (CurOps->FormByParts != byPlaces)
            Act("DivisionItem")->trigger();
        // What the division says after "Расчет" is not the point here.
        TCountedBoxes said;
        SetDialogService(&said);
        OnModal<TLog1Dialog>([byTakt](TLog1Dialog &dlg) {
            dlg.GlobalCalcBox->setChecked(byTakt);
            dlg.CalcBtn->click();
            dlg.OKBtn->click();
        });
        Act("AutoDivItem")->trigger();
        SetDialogService(&Dialogs());
    };
    // Each division is worked out from the seconds: made under other units and formats it places alike.
    const TDisplay plain, other{TimeUnitMinutes, TimeUnitCentiMinutes, u"7.1"_s, u"7.3"_s, 1.0f};
    for (const bool byTakt : {true, false})
        for (const bool byPlaces : {false, true}) {
            const QString name = u"Algorithm I "_s + (byTakt ? u"by process takt"_s : u"by work kinds"_s) +
                                 (byPlaces ? u" from the view by places"_s : u" from the view by operations"_s);
            SCOPED_TRACE(name.toStdString());
            Apply(other);
            divide(byTakt, byPlaces);
            const QByteArray underOther = BuildTechFile(*CurOps);
            Apply(plain);
            divide(byTakt, byPlaces);
            EXPECT_EQ(BuildTechFile(*CurOps), underOther);
            keep(name);
        }
    restore(base);
    OperDivisionNew = false;
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    OnModal<THandOperForm>([](THandOperForm &hand) {
        hand.ClearBtn->click();
        hand.OKBtn->click();
    });
    Act("ManualDivItem")->trigger();
    Dialogs().CheckAllUsed();
    keep(u"\"Очистка участков\""_s);

    // The settings: every value of every axis, every pair of the table's unit, the totals' unit, the number
    // format and the factor (an orthogonal array of nine rows), the totals' format another than the table's
    // in six of them.
    const uint8_t units[] = {TimeUnitSeconds, TimeUnitMinutes, TimeUnitCentiMinutes};
    const QString formats[] = {u"7.1"_s, u"7.2"_s, u"7.3"_s};
    const float factors[] = {1.0f, 1.15f, 0.9f};
    std::vector<TDisplay> displays;
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            displays.push_back({units[i], units[j], formats[(i + j) % 3], formats[(i + 2 * j + 1) % 3],
                                factors[(i + 2 * j) % 3]});

    QStringList failed;
    for (std::size_t d = 0; d < docs.size(); ++d) {
        // What is worked out from the seconds is the same under every unit and format of one factor.
        std::map<float, std::map<QString, QString>> computedAt;
        for (std::size_t k = 0; k < displays.size(); ++k) {
            restore(*docs[d].doc);
            SCOPED_TRACE((docs[d].name + u", "_s + displays[k].Name()).toStdString());
            std::map<QString, QString> computed;
            TChecks c = ReadEveryWindow(w, displays[k], (k + d) % 3 == 0, computed);
            for (QString &f : c.failed)
                failed << docs[d].name + u", "_s + f;
            auto &first = computedAt[displays[k].factor];
            for (const auto &[what, value] : computed)
                if (auto it = first.find(what); it == first.end())
                    first[what] = value;
                else if (it->second != value)
                    failed << docs[d].name + u", "_s + displays[k].Name() + u": "_s + what + u" is \""_s + value +
                                  u"\", under other units and formats \""_s + it->second + u'"';
        }
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " figures differ:\n"
                                  << failed.mid(0, 60).join(u'\n').toStdString();

    // The units and formats switched through the print settings and back: the document, the view and every
    // window's figures are as they were.
    restore(base);
    std::map<QString, QString> before, after;
    ReadEveryWindow(w, plain, true, before);
    const QByteArray file = BuildTechFile(*CurOps);
    const QString view = w.MainTech->toPlainText();
    const auto printSettings = [this](int32_t unitItem, const QString &format) {
        OnModal<QDialog>([unitItem, format](QDialog &d) {
            const QByteArray item = QByteArray::number(unitItem);
            FindIn<QRadioButton>(d, "RadioGroup3Item" + item)->setChecked(true);
            FindIn<QRadioButton>(d, "RadioGroup2Item" + item)->setChecked(true);
            FindIn<QLineEdit>(d, "LabeledEdit5")->setText(format);
            FindIn<QLineEdit>(d, "LabeledEdit4")->setText(format);
            FindIn<QPushButton>(d, "BitBtn1")->click();
        });
        Act("ToolButton10")->trigger();
    };
    printSettings(1, u"7.3"_s);
    EXPECT_NE(w.MainTech->toPlainText(), view);
    printSettings(0, u"7.2"_s);
    EXPECT_EQ(w.MainTech->toPlainText(), view);
    EXPECT_EQ(BuildTechFile(*CurOps), file);
    const TChecks again = ReadEveryWindow(w, plain, true, after);
    EXPECT_TRUE(again.failed.isEmpty()) << again.failed.join(u'\n').toStdString();
    EXPECT_EQ(after, before);
}

// The figures of the sample worked out by hand, each where a unit, a format or a factor once changed it.
TEST_F(FigureMatrixTest, TheSampleShowsTheFiguresWorkedOutByHand)
{
    TdTech *w = &Open();
    w->show();
    TechSet1[8] = TechSet1[32] = true;
    TechSet2[13] = true;
    const auto line = [&](const QString &part) {
        w->RefreshTechView(TMark::Kept, -1);
        return LineWith(w->TechText.Lines, part);
    };
    const auto place = [&](int32_t p) {
        return line(ColonText(TechMsg(u"T300"_s)) + PadLeftStr(QString::number(p), 3) + u'.');
    };
    const QString time = ColonText(TechMsg(u"T302"_s)), output = ColonText(TechMsg(u"T304"_s)),
                  grade = ColonText(TechMsg(u"T303"_s)), product = ColonText(TechMsg(u"T309"_s));
    const auto share = [&](const std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> &lines) {
        OperDivisionNew = false;
        OnModal<THandOperDialog>([lines](THandOperDialog &hand) {
            for (const auto &[number, workers, own, second] : lines) {
                const int32_t row = GridRowOf(hand.StringGrid1, number);
                ASSERT_GT(row, 0) << number;
                if (workers > 0)
                    hand.StringGrid1->item(row, 4)->setText(QString::number(workers));
                if (own > 0)
                    hand.StringGrid1->item(row, 6)->setText(QString::number(own));
                if (second > 0)
                    hand.StringGrid1->item(row, 7)->setText(QString::number(second));
            }
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    };

    // Lines of 64, 48 and 30 s shown in minutes to three decimals (1.067, 0.800, 0.500) and to two: a total in
    // seconds is their seconds, 142.00, not the minutes shown turned back (142.02, 142.20).
    for (const QString &format : {u"7.3"_s, u"7.2"_s}) {
        SCOPED_TRACE(format.toStdString());
        Apply({TimeUnitMinutes, TimeUnitSeconds, format, u"7.2"_s, 1.0f});
        EXPECT_EQ(After(place(1), time), u"142.00"_s);
        EXPECT_EQ(After(place(2), time), u"230.00"_s);
        EXPECT_EQ(After(place(3), time), u"392.00"_s);
        EXPECT_EQ(After(line(product), product), u"764.00"_s);
    }

    // Line .8 of 0.125 s alone at place 4: the place shows the line's output, 28800 / 0.125 = 230400.0, and its
    // grade 3, at every format and unit; 7.3 of minutes shows its time as 0.002.
    ASSERT_NO_FATAL_FAILURE(TypeTime(*w, 8, u"0.125"_s));
    share({{8, 0, 4, 0}});
    for (const TDisplay &d : {TDisplay{}, TDisplay{TimeUnitSeconds, TimeUnitSeconds, u"7.1"_s, u"7.1"_s, 1.0f},
                              TDisplay{TimeUnitMinutes, TimeUnitSeconds, u"7.3"_s, u"7.2"_s, 1.0f}}) {
        SCOPED_TRACE(d.Name().toStdString());
        Apply(d);
        EXPECT_EQ(After(place(4), output), u"230400.0"_s);
        EXPECT_EQ(After(place(4), grade), u"3"_s);
        EXPECT_TRUE(line(u"Обметать петлю"_s).contains(u" 230400.0"_s)) << line(u"Обметать петлю"_s).toStdString();
    }
    EXPECT_EQ(After(place(4), time), u"0.13"_s);

    // Operation 6 (118 s) by three workers, all at place 2: each spends the share of 39.33 s, so place 2 shows
    // 72 + 40 + 39.330 = 151.330 at three decimals (not 118 / 3 unrounded, 151.333), 174.030 at a factor of
    // 1.15 (82.8 + 46 + 45.2295) and 136.197 at 0.9 (64.8 + 36 + 35.397); the older window gives the same
    // share.
    share({{6, 3, 0, 2}});
    for (const auto &[factor, shown] : std::vector<std::pair<float, QString>>{
             {1.0f, u"151.330"_s}, {1.15f, u"174.030"_s}, {0.9f, u"136.197"_s}}) {
        Apply({TimeUnitSeconds, TimeUnitSeconds, u"7.3"_s, u"7.3"_s, factor});
        EXPECT_EQ(After(place(2), time), shown) << factor;
    }
    Apply({TimeUnitSeconds, TimeUnitSeconds, u"7.3"_s, u"7.3"_s, 1.0f});
    OnModal<THandOperDialog>([](THandOperDialog &hand) {
        EXPECT_EQ(GridCell(hand.StringGrid1, 5, GridRowOf(hand.StringGrid1, 6)).trimmed(), u"39.330"_s);
        hand.CancelBtn->click();
    });
    Act("ManualDivItem")->trigger();

    // A fresh sample: line .6 set to 95.5 s, by three workers, the second at place 3, at a factor of 1.15:
    // 109.825 s show 109.83, the second worker's 31.83 x 1.15 = 36.6045 s 36.60, so the own place shows 73.23
    // and the parts add up to the line. Line .11 of 150.005 s shows all three decimals at 7.3, and line .4 of
    // 74.075 s at a factor of 0.9, 66.6675 s, shows 66.668.
    Win.reset();
    w = &Open();
    w->show();
    ASSERT_NO_FATAL_FAILURE(TypeTime(*w, 6, u"95.5"_s));
    ASSERT_NO_FATAL_FAILURE(TypeTime(*w, 11, u"150.005"_s));
    ASSERT_NO_FATAL_FAILURE(TypeTime(*w, 4, u"74.075"_s));
    share({{6, 3, 0, 3}});
    Apply({TimeUnitSeconds, TimeUnitSeconds, u"7.2"_s, u"7.2"_s, 1.15f});
    if (!CurOps->FormByParts)
        Act("DivisionItem")->trigger();
    w->RefreshTechView(TMark::Kept, -1);
    QStringList parts;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        if (CurOps->o[std::size_t(i)].OpNum == 6 && CurOps->o[std::size_t(i)].OpType == 1)
            parts << Cell(w->TechText, w->TechText.Lines.value(w->TechText.Rows[std::size_t(i)].OPSLine), 11);
    parts.sort();
    EXPECT_EQ(parts, (QStringList{u"36.60"_s, u"73.23"_s}));
    // "Algorithm I" by places keeps the operation split and names its parts as the view shows them.
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok);
    OnModal<TLog1Dialog>([](TLog1Dialog &dlg) {
        dlg.CalcBtn->click();
        dlg.OKBtn->click();
    });
    Act("AutoDivItem")->trigger();
    Dialogs().CheckAllUsed();
    const QString said = Dialogs().Boxes().back().text;
    EXPECT_TRUE(said.contains(u" 73.23 "_s) && said.contains(u" 36.60 "_s)) << said.toStdString();
    Act("DivisionItem")->trigger();
    EXPECT_EQ(Cell(w->TechText, line(u"застёжку-молнию"_s), 11), u"109.83"_s);
    Apply({TimeUnitSeconds, TimeUnitSeconds, u"7.3"_s, u"7.3"_s, 1.0f});
    EXPECT_EQ(Cell(w->TechText, line(u"влажно-тепловая"_s), 11), u"150.005"_s);
    Apply({TimeUnitSeconds, TimeUnitSeconds, u"7.3"_s, u"7.3"_s, 0.9f});
    EXPECT_EQ(Cell(w->TechText, line(u"Стачать боковые"_s), 11), u"66.668"_s);
}
