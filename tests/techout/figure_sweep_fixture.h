// Fixture of the sweeps that play a technologist's steps through the real windows (edits of workers and
// places in both manual windows, "÷" and "∪", Algorithm I, typed times, the time factor and the rounding, the
// form of the view) and read every figure of the open technology against its seconds after each: the steps,
// the random runs of a seed and the checks.
#pragma once

#include "places_fixture.h"
#include "sweep_fixture.h"

#include "CalcTDlg.h"
#include "dl_partload.h"
#include "dt_sortops.h"
#include "dt_undo.h"
#include "ex_wordtable.h"
#include "f_frtech.h"
#include "f_settime.h"

#include <functional>
#include <map>
#include <optional>

namespace
{
// ---- the steps ------------------------------------------------------------------------------------------

enum class TEdit {
    Workers,        // the older window's workers of an operation
    OwnPlace,       // the older window's place of an operation
    SecondPlace,    // the older window's second place of an operation
    NewerPlace,     // the newer window's place of a line
    NewerSplit,     // the newer window's "/" on a line, the new part at a place
    Split,          // "÷" on a line
    Join,           // "∪" on a line
    AlgorithmI,     // "Расчет" and OK, by process takt or by work kinds
    ClearPlaces,    // "Очистка" and OK in a manual window
    TypedTime,      // the operation dialog's time of a line, in seconds
    CalculatorTime, // the time the operation dialog's calculator works out, its factor typed
    Factor,         // "Время расчета"
    Form,           // the view by places or by operations
    RoundUp,        // the print settings' "округление +" turned over
};

struct TStep {
    TEdit edit = TEdit::Form;
    int32_t number = 0; // the operation
    int32_t part = 0;   // which of its lines, from 0, in document order
    QString typed;      // the workers, a place, seconds or a factor
    bool flag = false;  // Algorithm I by process takt; "Очистка" in the newer window

    QString Name() const
    {
        const QString line = u" of ."_s + QString::number(number) +
                             (part > 0 ? u" (its line "_s + QString::number(part + 1) + u')' : QString());
        switch (edit) {
        case TEdit::Workers:
            return u"older window: workers"_s + line + u" = "_s + typed;
        case TEdit::OwnPlace:
            return u"older window: place"_s + line + u" = "_s + typed;
        case TEdit::SecondPlace:
            return u"older window: second place"_s + line + u" = "_s + typed;
        case TEdit::NewerPlace:
            return u"newer window: place"_s + line + u" = "_s + typed;
        case TEdit::NewerSplit:
            return u"newer window: \"/\""_s + line + u", the part at place "_s + typed;
        case TEdit::Split:
            return u"\"÷\""_s + line;
        case TEdit::Join:
            return u"\"∪\""_s + line;
        case TEdit::AlgorithmI:
            return flag ? u"Algorithm I by process takt"_s : u"Algorithm I by work kinds"_s;
        case TEdit::ClearPlaces:
            return flag ? u"\"Очистка\" in the newer window"_s : u"\"Очистка\" in the older window"_s;
        case TEdit::TypedTime:
            return u"time"_s + line + u" typed: "_s + typed;
        case TEdit::CalculatorTime:
            return u"time"_s + line + u" by the calculator, its factor "_s + typed;
        case TEdit::Factor:
            return u"time factor "_s + typed;
        case TEdit::Form:
            return u"the other form of the view"_s;
        case TEdit::RoundUp:
            return u"\"округление +\" turned over"_s;
        }
        return {};
    }
};

TStep Step(TEdit edit, int32_t number = 0, const QString &typed = {}, int32_t part = 0)
{
    return {edit, number, part, typed, false};
}
TStep Division(bool byTakt)
{
    return {TEdit::AlgorithmI, 0, 0, {}, byTakt};
}

// One operation of a technology made for a case: its seconds, place, grade and kind, its workers and its
// further places with their seconds.
struct TLineSpec {
    float seconds = 0;
    int32_t place = 1;
    int32_t grade = 1;
    int32_t kind = 1;
    int32_t workers = 1;
    std::vector<std::pair<int32_t, float>> further = {};
    float percent = 0;
};

// The steps of a run of one seed, each picked from what the technology offers at that point: a random
// technology first, then steps over its operations as they then stand.
class TRandomRun
{
public:
    explicit TRandomRun(uint32_t seed) : picks_(seed) {}

    std::vector<TLineSpec> Technology()
    {
        std::vector<TLineSpec> lines(std::size_t(Pick(4, 11)));
        for (TLineSpec &s : lines) {
            const bool thousandths = Pick(1, 4) == 1;
            s.seconds = float(thousandths ? Pick(100, 300000) / 1000.0 : Pick(100, 30000) / 100.0);
            s.place = Pick(0, 12) == 0 ? 0 : Pick(1, 6);
            s.grade = Pick(1, 5);
            s.kind = Pick(0, 9) == 0 ? 7 : Pick(1, 6);
            // A percentage with every decimal the file keeps of it.
            s.percent = Pick(0, 5) == 0 ? float(Pick(1, 2000000) / 100000.0) : 0.0f;
            if (Pick(0, 3) == 0) {
                s.workers = Pick(2, 4);
                for (int32_t k = 1; k < s.workers; ++k)
                    s.further.push_back({Pick(0, 6), WorkerShare(s.seconds, s.workers)});
            }
        }
        return lines;
    }

    TStep Next(const Ops &doc)
    {
        // The operation lines as (number, which of its lines), and those with a neighbour of the same name.
        std::vector<std::pair<int32_t, int32_t>> lines, halves;
        std::map<int32_t, int32_t> seen;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
            const Op &line = doc.o[std::size_t(i)];
            if (line.OpType != 1)
                continue;
            lines.push_back({line.OpNum, seen[line.OpNum]++});
            const auto named = [&](int32_t j) {
                return j >= 1 && j <= doc.NumberOpers && doc.o[std::size_t(j)].OpType == 1 &&
                       NameBeforeUnique(doc.o[std::size_t(j)].OpName) == NameBeforeUnique(line.OpName);
            };
            if (named(i - 1) || named(i + 1))
                halves.push_back(lines.back());
        }
        static const std::vector<std::pair<TEdit, int32_t>> weights = {
            {TEdit::Workers, 4},    {TEdit::OwnPlace, 2},       {TEdit::SecondPlace, 3},
            {TEdit::NewerPlace, 2}, {TEdit::NewerSplit, 1},     {TEdit::Split, 1},
            {TEdit::Join, 1},       {TEdit::AlgorithmI, 2},     {TEdit::ClearPlaces, 1},
            {TEdit::TypedTime, 3},  {TEdit::CalculatorTime, 1}, {TEdit::Factor, 1},
            {TEdit::Form, 2},       {TEdit::RoundUp, 1}};
        int32_t total = 0;
        for (const auto &[edit, weight] : weights)
            total += weight;
        int32_t roll = Pick(1, total);
        TEdit edit = TEdit::Form;
        for (const auto &[e, weight] : weights)
            if ((roll -= weight) <= 0) {
                edit = e;
                break;
            }
        // "÷" and "∪" act in the view by operations only.
        if ((edit == TEdit::Split || edit == TEdit::Join) && doc.FormByParts)
            edit = TEdit::Form;
        if (lines.empty())
            edit = TEdit::Factor;
        const auto [number, part] = edit == TEdit::Join && !halves.empty() ? halves[Choose(halves.size())]
                                                                           : lines[Choose(lines.size())];
        TStep s{edit, number, part, {}, Pick(0, 1) == 1};
        switch (edit) {
        case TEdit::Workers:
            s.part = 0;
            s.typed = QString::number(Pick(1, 5));
            break;
        case TEdit::OwnPlace:
        case TEdit::SecondPlace:
            s.part = 0;
            s.typed = QString::number(PickPlace(*this, doc, true));
            break;
        case TEdit::NewerPlace:
        case TEdit::NewerSplit:
            s.typed = QString::number(PickPlace(*this, doc, true));
            break;
        case TEdit::TypedTime: {
            // Often a line of an operation shared or divided over places, to the thousandth.
            const std::optional<TSharedLine> shared = PickSharedLine(*this, doc);
            if (shared) {
                s.number = shared->number;
                s.part = shared->part;
            }
            const int32_t decimals = shared ? 3 : Pick(2, 3);
            s.typed = Decimal(Pick(100, 300000), decimals);
            break;
        }
        case TEdit::CalculatorTime:
            s.typed = Decimal(Pick(50, 200), 2);
            break;
        case TEdit::Factor: {
            static const QString factors[] = {u"1"_s,    u"1.15"_s,    u"0.9"_s,  u"1.5"_s,
                                              u"0.85"_s, u"1.12345"_s, u"1.375"_s};
            s.typed = factors[Choose(std::size(factors))];
            break;
        }
        default:
            break;
        }
        return s;
    }

    int32_t Pick(int32_t from, int32_t to) { return picks_.Pick(from, to); }
    std::size_t Choose(std::size_t n) { return picks_.Choose(n); }

private:
    TSeededPicks picks_;
};

// ---- the figures the seconds give -----------------------------------------------------------------------

// Seconds of the place model as whole units of 1e-9 s: its sums of decimals of at most nine places are
// whole numbers of them, which a double holds to far less than one.
int64_t NanoOf(double seconds)
{
    return int64_t(std::llround(seconds * double(Nano)));
}

QString Trimmed(QString figure)
{
    while (figure.contains(u'.') && (figure.endsWith(u'0') || figure.endsWith(u'.')))
        figure.chop(1);
    return figure;
}

// A place as its seconds in the place model give it: its time and price as the model's totals, its output,
// load and mean grade from its seconds.
struct TPlaceSeconds {
    bool any = false;
    int32_t workers = 0;
    int64_t nano = 0;
    Int graded = 0;
    int64_t priceUnits = 0; // in the price decimals
    QString time, tableTime, price;
    bool operator==(const TPlaceSeconds &) const = default;
    QString Text() const
    {
        return Decimal(nano, 9) + u" s shown "_s + time + u", "_s + QString::number(workers) +
               u" worker(s), price "_s + Decimal(priceUnits, WorkInfo.APt3) + u" shown "_s + price +
               u", grade x time "_s + Decimal(int64_t(graded), 9);
    }
};

struct TFormSeconds {
    std::vector<TPlaceSeconds> places; // 0..MaxPlace
    std::array<int64_t, 6> kindNano{}; // the operations of each work kind 1..6
    int64_t productNano = 0, productPriceUnits = 0;
    int32_t workers = 0;
    QString productTime, productPrice;

    QString Output(int64_t nano) const
    {
        const int32_t d = DecimalsOf(WorkInfo.OutFx);
        if (nano < Nano / 1000)
            return Decimal(0, d);
        return Decimal(RoundedQuotient(Int(NanoOf(SingleDecimal(ShiftHours) * 3600.0)) * TenTo(d), nano), d);
    }
    // A load is shown against a takt of a thousandth of a second or more.
    bool Loaded() const { return workers >= 1 && productNano >= int64_t(workers) * (Nano / 1000); }
    QString Load(int64_t nano) const
    {
        return Loaded() ? Decimal(RoundedQuotient(Int(nano) * workers * 100, productNano), 2) : u"0.00"_s;
    }
    QString Grade(const TPlaceSeconds &p, int32_t d) const
    {
        return p.nano <= 0 ? Decimal(0, d) : Decimal(RoundedQuotient(p.graded * TenTo(d), p.nano), d);
    }
    // The takt as the manual windows show it: seconds to the tenth, another unit in its format.
    QString Takt() const
    {
        if (workers < 1)
            return u"0.0"_s;
        if (TimeUnitMain != TimeUnitMinutes && TimeUnitMain != TimeUnitCentiMinutes)
            return Decimal(UnitsOfQuotient(productNano, workers, TimeUnitSeconds, 1), 1);
        const int32_t d = DecimalsOf(TimeFormatMain);
        return Decimal(UnitsOfQuotient(productNano, workers, TimeUnitMain, d), d);
    }
};

TFormSeconds SecondsOf(const Ops &doc)
{
    const TShownTimes shown(doc);
    const TPlaceModel &model = shown.Model();
    const double scale = std::pow(10.0, WorkInfo.APt3);
    TFormSeconds f;
    f.places.resize(std::size_t(MaxPlace) + 1);
    for (int32_t p = 0; p <= MaxPlace; ++p) {
        const TPlaceFigures &x = model.Place(p);
        if (!x.Any)
            continue;
        TPlaceSeconds &s = f.places[std::size_t(p)];
        s.any = true;
        s.workers = x.Workers;
        s.nano = NanoOf(x.Time);
        s.graded = Int(std::llround(x.TimeGrade * double(Nano)));
        s.priceUnits = std::llround(x.Price * scale);
        s.time = shown.PlaceTotal(p).Text().trimmed();
        s.tableTime = shown.PlaceTotal(p).TableText().trimmed();
        s.price = FormatPriceTotal(shown.PlacePrice(p));
    }
    for (const TOperationWork &op : model.Operations())
        if (const int32_t kind = doc.o[std::size_t(op.Main)].OPTWNum; kind >= 1 && kind <= 6)
            f.kindNano[std::size_t(kind - 1)] += NanoOf(op.Whole);
    f.productNano = NanoOf(model.Totals().Time);
    f.productPriceUnits = std::llround(model.Totals().Price * scale);
    f.workers = doc.NormaNumWorkers;
    f.productTime = shown.ProductTotal().Text().trimmed();
    f.productPrice = FormatPriceTotal(shown.ProductPrice());
    return f;
}

// Where the division of the document put more workers at a place than an operation there has: each
// operation of a place the division doubled is worked by both of its workers.
QStringList UnevenPlaces(const Ops &doc)
{
    QStringList uneven;
    const TPlaceModel model(doc);
    for (const TOperationWork &op : model.Operations())
        for (const TWorkAt &at : model.Places(op))
            if (at.Place >= 1 && at.Workers != model.Place(at.Place).Workers)
                uneven << u"after the division operation ."_s +
                              QString::number(doc.o[std::size_t(op.Main)].OpNum) + u" has "_s +
                              QString::number(at.Workers) + u" worker(s) at place "_s +
                              QString::number(at.Place) + u", which has "_s +
                              QString::number(model.Place(at.Place).Workers);
    return uneven;
}

// An operation by its node and number, as both forms number it.
using TOpKey = std::pair<int32_t, int32_t>;

// The operations of the view by operations as shown: time in the table's units, price in the price's.
struct TShownOps {
    std::map<TOpKey, int64_t> time, price;
    std::map<TOpKey, int32_t> lines; // the view's lines of each key: a number can stand twice in a node
    int64_t productNano = 0, productPriceUnits = 0;
};
} // namespace

class FigureSweepTest : public SweepTest
{
protected:
    void SetUp() override
    {
        SweepTest::SetUp();
        // A step is undone and redone at once: two snapshots do, and each manual window keeps as many of its
        // own.
        RegIni->WriteInteger(u"technolog"_s, u"memory"_s, 2);
    }
    // The window on the sample of a fresh home, every place figure shown.
    TdTech &OpenSample()
    {
        Win.reset();
        TimeFactor = 1.0f;
        TdTech &w = Open();
        w.show();
        TechSet1[8] = TechSet1[17] = TechSet1[32] = true; // the places, the workers, the mean grades
        TechSet1[13] = TechSet1[14] = true;               // the product's price and time
        TechSet2[13] = true;                              // the places' outputs and loads
        PlacePriceShown = true;
        TotalInShift = true;
        w.RefreshTechView(TMark::Kept, -1);
        return w;
    }

    // The open technology made of these operations, on the lines of the sample; Undo starts from it.
    void MakeTechnology(TdTech &w, const std::vector<TLineSpec> &specs)
    {
        std::vector<Op> sample;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[std::size_t(i)].OpType == 1)
                sample.push_back(CurOps->o[std::size_t(i)]);
        ASSERT_FALSE(sample.empty());
        while (CurOps->NumberOpers > 0)
            RemoveOpAt(*CurOps, 1);
        for (std::size_t k = 0; k < specs.size(); ++k) {
            const TLineSpec &s = specs[k];
            Op op = sample[k % sample.size()];
            op.OpName = TrimStr(op.OpName) + u' ' + QString::number(k + 1);
            op.OpNum = int32_t(k) + 1;
            op.OPNode = 0;
            op.OpIDx = 0;
            op.OpLevel = 0;
            op.OpTime0 = op.OpUchTime = s.seconds;
            op.OpNUT = s.percent;
            op.OPTWNum = uint8_t(s.kind);
            SetOpGrade(op, s.grade);
            op.OpNPart = uint16_t(s.place);
            op.OpCurUch = s.place;
            op.OpNumWrk = uint8_t(s.workers);
            op.OPUCh = uchs();
            op.OPUCh.nom[0] = uint16_t(s.place);
            op.OPUCh.num = uint16_t(s.further.size());
            for (std::size_t f = 0; f < s.further.size(); ++f) {
                op.OPUCh.nom[f + 1] = uint16_t(s.further[f].first);
                op.OPUCh.tim[f + 1] = s.further[f].second;
            }
            op.OPUCh.tim[0] = OwnPlaceLeft(op);
            ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, op));
        }
        CurOps->FormByParts = false;
        CurOps->divided = false;
        CurOps->OpSortType = 0;
        CurOps->NormaNumWorkers = 1;
        SettleWorkers(*CurOps);
        w.RefreshTechView(TMark::Kept, -1);
        OperUndo->RetakeUndo();
    }

    // The document line that is line `part` of operation `number`, 0 when there is none.
    static int32_t LineOf(int32_t number, int32_t part)
    {
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (const Op &line = CurOps->o[std::size_t(i)];
                line.OpType == 1 && line.OpNum == number && part-- == 0)
                return i;
        return 0;
    }

    // ---- a step through the windows ----

    void Do(TdTech &w, const TStep &s)
    {
        switch (s.edit) {
        case TEdit::Workers:
        case TEdit::OwnPlace:
        case TEdit::SecondPlace:
            TypeInOlderWindow(s.number,
                              s.edit == TEdit::Workers    ? 4
                              : s.edit == TEdit::OwnPlace ? 6
                                                          : 7,
                              s.typed);
            break;
        case TEdit::NewerPlace:
        case TEdit::NewerSplit:
            NewerWindowStep(s.number, s.part, s.typed, s.edit == TEdit::NewerSplit);
            break;
        case TEdit::Split:
        case TEdit::Join:
            if (const int32_t line = LineOf(s.number, s.part); line > 0) {
                w.SelectRowInView(line);
                w.ViewMouseUp();
                Act(s.edit == TEdit::Split ? "ToolButton26" : "ToolButton27")->trigger();
            }
            break;
        case TEdit::AlgorithmI:
            RunAlgorithmI(s.flag);
            break;
        case TEdit::ClearPlaces:
            ClearPlaces(s.flag);
            break;
        case TEdit::TypedTime:
        case TEdit::CalculatorTime:
            if (const int32_t line = LineOf(s.number, s.part); line > 0) {
                w.SelectRowInView(line);
                w.ViewMouseUp();
                OnModal<TOpDlg>([s](TOpDlg &dlg) {
                    if (s.edit == TEdit::TypedTime) {
                        auto *box = FindIn<QLineEdit>(dlg, "LabeledEdit7");
                        box->setText(s.typed);
                        emit box->textEdited(s.typed);
                    } else {
                        QTimer::singleShot(0, [factor = s.typed] {
                            if (auto *calc = dynamic_cast<TCalcTDlgx *>(QApplication::activeModalWidget())) {
                                auto *box = FindIn<QLineEdit>(*calc, "EditA20");
                                box->setText(factor);
                                emit box->textEdited(factor);
                                FindIn<QPushButton>(*calc, "OKBtn")->click();
                            }
                        });
                        FindIn<QPushButton>(dlg, "CalcTimeBtn")->click();
                    }
                    FindIn<QPushButton>(dlg, "OKBtn")->click();
                });
                // The menu's "Изменить", which either form offers.
                Act("EditItem")->trigger();
            }
            break;
        case TEdit::Factor:
            OnModal<TSetTime>([factor = s.typed](TSetTime &dlg) {
                dlg.Edit1->setText(factor);
                dlg.OkBtn->click();
            });
            Act("TimeItem")->trigger();
            break;
        case TEdit::Form:
            Act("DivisionItem")->trigger();
            break;
        case TEdit::RoundUp:
            OnModal<QDialog>([](QDialog &d) {
                QCheckBox *box = FindIn<QCheckBox>(d, "CheckBox27");
                box->setChecked(!box->isChecked());
                FindIn<QPushButton>(d, "BitBtn1")->click();
            });
            Act("ToolButton10")->trigger();
            break;
        }
    }

    // ---- the checks ----

    // The view in the form of the open document: every operation line's time and price, summed by
    // operation, and each place's figures against its seconds.
    static void ReadView(const TFormSeconds &e, TChecks &c, TShownOps &ops)
    {
        const Ops &doc = *CurOps;
        TTechText text;
        BuildTechText(ReadRenderSettings(), text);
        const TColumnSpans columns = ColumnSpans(text);
        const int32_t timeDecimals = MainTimeFormat().Decimals, priceDecimals = DecimalsOf(WorkInfo.F3);
        for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
            const Op &line = doc.o[std::size_t(i)];
            if (line.OpType != 1 || !text.Rows[std::size_t(i)].Drawn)
                continue;
            const QString shown = text.Lines.value(text.Rows[std::size_t(i)].OPSLine);
            const QString what =
                u"line "_s + QString::number(i) + u" (."_s + QString::number(line.OpNum) + u')';
            const QString time = Cell(columns, shown, 11), price = Cell(columns, shown, 14),
                          output = Cell(columns, shown, 15);
            const std::optional<int64_t> t = UnitsIn(time, timeDecimals), p = UnitsIn(price, priceDecimals);
            if (!t || *t < 0)
                c.failed << c.where + u": "_s + what + u" shows the time \""_s + time + u'"';
            if (!p || *p < 0)
                c.failed << c.where + u": "_s + what + u" shows the price \""_s + price + u'"';
            if (output.startsWith(u'-'))
                c.failed << c.where + u": "_s + what + u" shows the output \""_s + output + u'"';
            ops.time[{line.OPNode, line.OpNum}] += t.value_or(0);
            ++ops.lines[{line.OPNode, line.OpNum}];
            ops.price[{line.OPNode, line.OpNum}] += p.value_or(0);
        }
        const QString place = ColonText(TechMsg(u"T300"_s)), time = ColonText(TechMsg(u"T302"_s)),
                      price = ColonText(TechMsg(u"T301"_s)), output = ColonText(TechMsg(u"T304"_s)),
                      load = ColonText(TechMsg(u"T305"_s)), grade = ColonText(TechMsg(u"T303"_s));
        for (const QString &line : text.Lines) {
            if (!line.startsWith(u' ' + place))
                continue;
            const int32_t p = After(line, place).toInt();
            const TPlaceSeconds &x = e.places[std::size_t(std::clamp(p, 0, MaxPlace))];
            const QString what = u"view's place "_s + QString::number(p);
            c.Same(what + u" time"_s, After(line, time), x.time);
            c.Same(what + u" price"_s, After(line, price), x.price);
            c.Same(what + u" output"_s, After(line, output), e.Output(x.nano));
            if (e.Loaded())
                c.Same(what + u" load"_s, After(line, load), e.Load(x.nano));
            c.Same(what + u" mean grade"_s, After(line, grade), Trimmed(e.Grade(x, 2)));
        }
        const QString totals = LineWith(text.Lines, TechMsg(u"T309"_s));
        c.Same(u"view's product time"_s, After(totals, ColonText(TechMsg(u"T309"_s))), e.productTime);
        c.Same(u"view's product price"_s, After(totals, ColonText(TechMsg(u"T308"_s))), e.productPrice);
    }

    // The report's section figures and the Word export's place lines, as their routines give them.
    static void ReadReportAndWord(const TFormSeconds &e, TChecks &c)
    {
        Tfrxtechx &report = frxtechx();
        const TWordTimesHeld held;
        for (int32_t p = 1; p <= MaxPlace; ++p) {
            const TPlaceSeconds &x = e.places[std::size_t(p)];
            if (!x.any)
                continue;
            report.Section = CalcSectionTotals(*CurOps, p);
            const auto value = [&report](const char *name) {
                QString v;
                report.TechValue(QString::fromLatin1(name), v);
                return v.trimmed();
            };
            const QString section = u"report's section "_s + QString::number(p);
            c.Same(section + u" time"_s, value("UchTime"),
                   x.time + u' ' + GetTimeUnitCaption(TimeUnitAlt).trimmed());
            c.Same(section + u" price"_s, value("UchPrice"), x.price);
            c.Same(section + u" output"_s, value("UchVyrab"), e.Output(x.nano));
            c.Same(section + u" load"_s, value("UchProc"), e.Load(x.nano));
            c.Same(section + u" mean grade"_s, value("UchRazrMid"), e.Grade(x, 1));

            QString text;
            double cost = 0;
            const QString word = u"Word export's place "_s + QString::number(p);
            if (!WordSectionLine(p, false, text, cost)) {
                c.failed << c.where + u": "_s + word + u" is missing"_s;
                continue;
            }
            c.Same(word + u" time"_s, After(text, u"Время : "_s), x.time);
            c.Same(word + u" price"_s, After(text, u"Стоимость  работ : "_s), x.price);
            c.Same(word + u" output"_s, After(text, u"Выработка : "_s), e.Output(x.nano));
            if (e.Loaded())
                c.Same(word + u" load"_s, After(text, ColonText(TechMsg(u"T305"_s))), e.Load(x.nano));
            c.Same(word + u" mean grade"_s, After(text, u"Ср. разряд : "_s), Trimmed(e.Grade(x, 2)));
        }
    }

    // The load chart's bars: a bar for every place worked at, its kinds adding up to the place's time.
    static void ReadLoadChart(const TFormSeconds &e, TChecks &c)
    {
        parts chart;
        BuildPartLoad(chart, *CurOps, 800, 400);
        std::vector<int32_t> places, charted;
        for (int32_t p = 1; p <= MaxPlace; ++p)
            if (e.places[std::size_t(p)].any)
                places.push_back(p);
        const TTimeFormat totals = TotalTimeFormat();
        for (const partinfo &bar : chart.p) {
            charted.push_back(bar.num);
            const TPlaceSeconds &x = e.places[std::size_t(std::clamp(bar.num, 0, MaxPlace))];
            const QString what = u"load chart's place "_s + QString::number(bar.num);
            int64_t units = 0;
            for (std::size_t k = 0; k < bar.shown.size(); ++k) {
                if (bar.n[k] == 0)
                    continue;
                const QString shown = bar.shown[k].trimmed();
                if (shown.startsWith(u'-'))
                    c.failed << c.where + u": "_s + what + u" kind "_s + QString::number(k + 1) +
                                    u" shows \""_s + shown + u'"';
                units += UnitsIn(shown, totals.Decimals).value_or(0);
            }
            // The kinds are a column over the place's time as the view shows it, whatever the units.
            c.Same(what + u"'s kinds together"_s, Decimal(units, totals.Decimals), x.time);
        }
        if (charted != places)
            c.failed << c.where + u": the load chart's places are not those worked at"_s;
    }

    // Both manual windows shown on the technology, the older one by operations, the newer one by places: the
    // takt, the chart's bars and the loads of the places.
    void ReadManualWindows(const std::array<std::unique_ptr<Ops>, 2> &forms,
                           const std::array<TFormSeconds, 2> &seconds, TChecks &c)
    {
        const bool inSeconds = TimeUnitMain != TimeUnitMinutes && TimeUnitMain != TimeUnitCentiMinutes;
        Ops *const open = CurOps;
        TOwnPlaceTimes ownPlaceTimes;
        for (const bool newer : {false, true}) {
            const TFormSeconds &e = seconds[newer ? 1 : 0];
            CurOps = forms[newer ? 1 : 0].get();
            THandOperForm &hand = newer ? static_cast<THandOperForm &>(HandOperNew(Win.get()))
                                        : static_cast<THandOperForm &>(HandOperDialog(Win.get()));
            hand.show();
            c.where = newer ? u"newer window"_s : u"older window"_s;
            c.Same(u"takt"_s, hand.TaktEdit->text(), e.Takt());
            const QStringList texts = hand.PaintBox1->Texts();
            c.Same(u"chart's takt"_s, texts.value(1), e.Takt());
            for (std::size_t k = 0; k < hand.ut.u.size(); ++k) {
                const ucht &bar = hand.ut.u[k];
                const TPlaceSeconds &x = e.places[std::size_t(std::clamp(bar.n, 0, MaxPlace))];
                if (x.any)
                    c.Same(u"bar "_s + QString::number(bar.n), texts.value(3 + 2 * int32_t(k)),
                           inSeconds ? Decimal(UnitsOf(x.nano, TimeUnitSeconds, 0), 0) : x.tableTime);
            }
            for (int32_t r = 0; r < hand.RatioGrid->rowCount(); ++r) {
                const int32_t p = GridCell(hand.RatioGrid, 0, r).toInt();
                if (p >= 1 && p <= MaxPlace && e.Loaded())
                    c.Same(u"load of place "_s + QString::number(p), GridCell(hand.RatioGrid, 1, r),
                           e.Load(e.places[std::size_t(p)].nano));
            }
            ReadPlaceTimeColumn(hand.StringGrid1, newer, e, c, ownPlaceTimes);
            hand.hide();
        }
        CurOps = open;
    }

    // The older window's operations by number: the own place and what one worker spends there, as shown.
    using TOwnPlaceTimes = std::map<int32_t, std::pair<int32_t, std::optional<int64_t>>>;

    // The manual windows' column of what one worker of a place spends on a line ("Время на участке"), on the
    // open document: in the newer window the lines of a place add up to its time and the column's total to
    // the places', and a line reads its own time where one of its operation's workers stands at its place,
    // never more where several do; the older window's operation at its own place reads what the newer
    // window's lines of it add up to there. The older window is read first, into `older`.
    static void ReadPlaceTimeColumn(const QTableWidget *grid, bool newer, const TFormSeconds &e, TChecks &c,
                                    TOwnPlaceTimes &older)
    {
        const int32_t d = MainTimeFormat().Decimals;
        const int32_t last = grid->rowCount() - 1;
        if (!newer) {
            for (int32_t row = 1; row < last; ++row) {
                const int32_t number = GridCell(grid, 0, row).toInt();
                older[older.count(number) ? -number : number] = {GridCell(grid, 6, row).toInt(),
                                                                 UnitsIn(GridCell(grid, 5, row), d)};
            }
            return;
        }
        const TShownTimes shown(*CurOps);
        const TPlaceModel &model = shown.Model();
        std::map<int32_t, int64_t> atPlace;
        std::map<std::pair<int32_t, int32_t>, int64_t> ofOperation; // by number and place
        for (int32_t row = 1; row < last; ++row) {
            const int32_t line = GridCell(grid, 6, row).toInt(), place = GridCell(grid, 5, row).toInt();
            const std::optional<int64_t> units = UnitsIn(GridCell(grid, 4, row), d);
            const QString what = u"line "_s + QString::number(line) + u" (."_s + GridCell(grid, 0, row) +
                                 u") at place "_s + QString::number(place);
            if (!units || *units < 0) {
                c.failed << c.where + u": "_s + what + u" reads \""_s + GridCell(grid, 4, row) + u'"';
                continue;
            }
            atPlace[place] += *units;
            ofOperation[{GridCell(grid, 0, row).toInt(), place}] += *units;
            const TOperationWork *op = model.OperationOfLine(line);
            if (!op)
                continue;
            int32_t workers = 0;
            for (const TWorkAt &at : model.Places(*op))
                if (at.Place == place)
                    workers = at.Workers;
            const int64_t own = shown.LineUnits(line);
            if (workers == 1 ? *units != own : *units > own)
                c.failed << c.where + u": "_s + what + u", one of "_s + QString::number(workers) +
                                u" worker(s) of its operation there, reads "_s + Decimal(*units, d) +
                                u" of its "_s + Decimal(own, d);
        }
        int64_t places = 0;
        for (int32_t p = 0; p <= MaxPlace; ++p) {
            const TPlaceSeconds &x = e.places[std::size_t(p)];
            const std::optional<int64_t> total = UnitsIn(x.tableTime, d);
            if (!x.any || !total)
                continue;
            places += *total;
            c.Same(u"the lines of place "_s + QString::number(p) + u" together"_s, Decimal(atPlace[p], d),
                   x.tableTime);
        }
        c.Same(u"the total of the place times"_s, GridCell(grid, 4, last), Decimal(places, d));
        for (const auto &[number, own] : older)
            if (number > 0 && !older.count(-number) && own.second)
                c.Same(u"the lines of operation ."_s + QString::number(number) + u" at place "_s +
                           QString::number(own.first) + u" together, as the older window gives it,"_s,
                       Decimal(ofOperation[{number, own.first}], d), Decimal(*own.second, d));
    }

    // The automatic division's dialog shown on the technology: the times of the work kinds in seconds, and
    // the process takt, their sum over the workers asked there.
    void ReadAutomaticDialog(const TFormSeconds &e, TChecks &c)
    {
        c.where = u"Algorithm I"_s;
        TLog1Dialog &dlg = Log1Dialog(Win.get());
        dlg.show();
        int32_t workers = 0;
        int64_t kinds = 0;
        for (int32_t k = 1; k <= 6; ++k) {
            const int64_t nano = e.kindNano[std::size_t(k - 1)];
            c.Same(u"kind "_s + QString::number(k) + u" time"_s, GridCell(dlg.StringGrid1, k, 0),
                   Decimal(UnitsOf(nano, TimeUnitSeconds, 0), 0));
            workers += GridCell(dlg.StringGrid1, k, 3).toInt();
            kinds += nano;
        }
        c.Same(u"process takt"_s, dlg.ProcTaktEdit->text(),
               workers < 1 ? u"0.0"_s : Decimal(UnitsOfQuotient(kinds, workers, TimeUnitSeconds, 1), 1));
        dlg.hide();
    }

    // Every figure of the open technology in both forms; what differs, the first first. `ops` takes the
    // operations of the view by operations.
    QStringList CheckFigures(TShownOps &ops)
    {
        TChecks c;
        const std::array<std::unique_ptr<Ops>, 2> forms{InForm(*CurOps, false), InForm(*CurOps, true)};
        std::array<TFormSeconds, 2> seconds;
        std::array<TShownOps, 2> shown;
        Ops *const open = CurOps;
        for (std::size_t f = 0; f < 2; ++f) {
            c.where = f == 0 ? u"by operations"_s : u"by places"_s;
            CurOps = forms[f].get();
            seconds[f] = SecondsOf(*CurOps);
            const TFormSeconds &e = seconds[f];
            ReadView(e, c, shown[f]);
            ReadReportAndWord(e, c);
            ReadLoadChart(e, c);
            // The work of the places makes the product: its price is what their prices add up to.
            int64_t price = 0;
            for (int32_t p = 0; p <= MaxPlace; ++p) {
                const TPlaceSeconds &x = e.places[std::size_t(p)];
                price += x.priceUnits;
                if (x.nano < 0 || x.time.startsWith(u'-') || x.priceUnits < 0)
                    c.failed << c.where + u": place "_s + QString::number(p) + u" holds "_s + x.Text();
            }
            if (price != e.productPriceUnits)
                c.failed << c.where + u": the places' prices add up to "_s + Decimal(price, WorkInfo.APt3) +
                                u", the product's price is "_s + Decimal(e.productPriceUnits, WorkInfo.APt3);
            ShownColumnOfPlaces(e, c);
        }
        c.where = u"by operations"_s;
        CheckExactPrices(*forms[0], c);
        CurOps = open;
        // Both forms are one technology: its operations as shown and its places are the same in both.
        for (const auto &[what, joined, divided] : {std::tuple{u"time"_s, &shown[0].time, &shown[1].time},
                                                    std::tuple{u"price"_s, &shown[0].price, &shown[1].price}})
            for (const auto &[key, value] : *joined)
                if (const auto it = divided->find(key); it == divided->end() || it->second != value)
                    c.failed << u"operation ."_s + QString::number(key.second) +
                                    u": its lines by places add up to "_s +
                                    QString::number(it == divided->end() ? 0 : it->second) + u" units of "_s +
                                    what + u", the operation by operations shows "_s + QString::number(value);
        for (int32_t p = 0; p <= MaxPlace; ++p)
            if (!(seconds[0].places[std::size_t(p)] == seconds[1].places[std::size_t(p)]))
                c.failed << u"place "_s + QString::number(p) + u" by operations holds "_s +
                                seconds[0].places[std::size_t(p)].Text() + u", by places "_s +
                                seconds[1].places[std::size_t(p)].Text();
        ReadManualWindows(forms, seconds, c);
        ReadAutomaticDialog(seconds[0], c);
        ops = shown[0];
        ops.productNano = seconds[0].productNano;
        ops.productPriceUnits = seconds[0].productPriceUnits;
        return c.failed;
    }

    // The places' prices are a column over the product's: as the totals' price format shows them they add up
    // to it, each less than a unit of its last decimal from the place's own price, and the product shows its
    // price rounded.
    static void ShownColumnOfPlaces(const TFormSeconds &e, TChecks &c)
    {
        const int32_t d = DecimalsOf(WorkInfo.F4), kept = WorkInfo.APt3;
        // A unit shown, in units of the price decimals (or the other way about, where it shows more).
        const Int unit = TenTo(std::max(kept - d, 0)), finer = TenTo(std::max(d - kept, 0));
        int64_t sum = 0;
        for (int32_t p = 0; p <= MaxPlace; ++p) {
            const TPlaceSeconds &x = e.places[std::size_t(p)];
            if (!x.any)
                continue;
            const std::optional<int64_t> shown = UnitsIn(x.price, d);
            sum += shown.value_or(0);
            const Int off = Int(shown.value_or(-1)) * unit - Int(x.priceUnits) * finer;
            if (!shown || off >= unit || -off >= unit)
                c.failed << c.where + u": place "_s + QString::number(p) + u" shows the price "_s + x.price +
                                u" of its "_s + Decimal(x.priceUnits, kept);
        }
        const std::optional<int64_t> product = UnitsIn(e.productPrice, d);
        const int64_t rounded =
            kept >= d ? RoundedQuotient(e.productPriceUnits, unit) : int64_t(e.productPriceUnits * finer);
        if (!product || *product != rounded)
            c.failed << c.where + u": the product shows the price "_s + e.productPrice + u" of its "_s +
                            Decimal(e.productPriceUnits, kept);
        if (product && sum != *product)
            c.failed << c.where + u": the places' prices shown add up to "_s + Decimal(sum, d) +
                            u", the product shows "_s + e.productPrice;
    }

    // Every price is the exact norm time at the rate rounded once by the settings' rule: the whole
    // operation's from its time, each further part's from its place time where the places leave the own part
    // its share, and the product's their sum. `doc` is in the form by operations.
    static void CheckExactPrices(const Ops &doc, TChecks &c)
    {
        const TPlaceModel model(doc);
        const int32_t d = WorkInfo.APt3;
        const auto units = [d](double price) { return int64_t(std::llround(price * std::pow(10.0, d))); };
        const auto price = [d](const Op &main, float seconds) {
            return ExactPriceUnits(seconds, main.OpNUT, main.OpPrice, d, WorkInfo.roundup);
        };
        const auto atMost = [](const TExact &a, const TExact &b) {
            return a.n * TenTo(b.e) <= b.n * TenTo(a.e);
        };
        int64_t product = 0;
        for (const TOperationWork &op : model.Operations()) {
            const Op &main = doc.o[std::size_t(op.Main)];
            const QString what = u"operation ."_s + QString::number(main.OpNum);
            const int64_t whole = main.OpTime0 == 0 ? 0 : price(main, main.OpUchTime);
            product += whole;
            if (units(op.Price) != whole)
                c.failed << c.where + u": "_s + what + u" costs "_s + Decimal(units(op.Price), d) +
                                u", its "_s + Decimal(ExactOf(main.OpUchTime).n, ExactOf(main.OpUchTime).e) +
                                u" s give "_s + Decimal(whole, d);
            std::vector<int64_t> further;
            TExact taken{0, 2};
            for (int32_t k = 1; k <= std::clamp<int32_t>(main.OPUCh.num, 0, MaxExtraPlaces); ++k)
                if (main.OPUCh.nom[std::size_t(k)] != 0) {
                    const float t = main.OPUCh.tim[std::size_t(k)];
                    taken.n += ExactOf(t).n * TenTo(2) / TenTo(ExactOf(t).e);
                    further.push_back(main.OpTime0 == 0 ? 0 : price(main, t));
                }
            const std::span<const TOpPart> parts = model.Parts(op);
            int64_t furtherPrice = 0;
            for (const int64_t f : further)
                furtherPrice += f;
            if (!atMost(taken, ExactOf(main.OpUchTime)) || furtherPrice > whole ||
                parts.size() != further.size() + 1)
                continue;
            for (std::size_t k = 0; k < further.size(); ++k)
                if (units(parts[k + 1].Price) != further[k])
                    c.failed << c.where + u": "_s + what + u"'s part at place "_s +
                                    QString::number(parts[k + 1].Place) + u" costs "_s +
                                    Decimal(units(parts[k + 1].Price), d) + u", its time gives "_s +
                                    Decimal(further[k], d);
        }
        if (units(model.Totals().Price) != product)
            c.failed << c.where + u": the product costs "_s + Decimal(units(model.Totals().Price), d) +
                            u", its operations' times give "_s + Decimal(product, d);
    }

    // What a step did to the operations: an edit of workers or places leaves every operation's time and
    // price as they were, "÷" and "∪" the product's time, and a typed time changes its operation alone, to
    // the time typed.
    static QStringList CheckOperations(const TStep &s, const TShownOps &before, const TShownOps &after,
                                       const std::optional<TOpKey> &changed, float percent)
    {
        QStringList failed;
        // The factor and the rounding change every price; the prices the seconds give are checked apart.
        if (s.edit == TEdit::Factor || s.edit == TEdit::RoundUp)
            return failed;
        if (s.edit == TEdit::Split || s.edit == TEdit::Join) {
            if (after.productNano != before.productNano)
                failed << u"the product's time went from "_s + Decimal(before.productNano, 9) + u" s to "_s +
                              Decimal(after.productNano, 9) + u" s"_s;
            return failed;
        }
        for (const auto &[what, then, now] : {std::tuple{u"time"_s, &before.time, &after.time},
                                              std::tuple{u"price"_s, &before.price, &after.price}})
            for (const auto &[key, value] : *then)
                if (key != changed)
                    if (const auto it = now->find(key); it == now->end() || it->second != value)
                        failed << u"operation ."_s + QString::number(key.second) + u" showed "_s +
                                      QString::number(value) + u" units of "_s + what + u", now "_s +
                                      QString::number(it == now->end() ? 0 : it->second);
        // The time typed is the operation's alone where no other operation of its node has its number.
        const bool alone = changed && before.lines.count(*changed) && before.lines.at(*changed) == 1;
        if (s.edit == TEdit::TypedTime && changed && alone) {
            // The time typed, in seconds, times the norm percentage and the factor, as the table shows it.
            const TExact seconds{std::llround(s.typed.toDouble() * 1000.0), 3};
            const int32_t d = MainTimeFormat().Decimals;
            const QString typed = Decimal(UnitsOfExact(NormOf(seconds, percent), TimeUnitMain, d), d);
            const auto it = after.time.find(*changed);
            const QString shown = it == after.time.end() ? u"nothing"_s : Decimal(it->second, d);
            if (shown != typed)
                failed << u"operation ."_s + QString::number(s.number) + u" typed "_s + s.typed +
                              u" s shows "_s + shown + u", the time typed gives "_s + typed;
        }
        return failed;
    }

    // A place typed in a manual window is where the operation, or the line, stands after OK.
    static QStringList PlaceKept(const TStep &s)
    {
        if (s.edit != TEdit::OwnPlace && s.edit != TEdit::NewerPlace)
            return {};
        const std::unique_ptr<Ops> doc = InForm(*CurOps, s.edit == TEdit::NewerPlace);
        for (int32_t i = 1; i <= doc->NumberOpers; ++i)
            if (const Op &line = doc->o[std::size_t(i)];
                line.OpType == 1 && line.OpNum == s.number && QString::number(line.OpNPart) == s.typed)
                return {};
        return {u"the place typed is not kept: operation ."_s + QString::number(s.number) +
                u" has no line at place "_s + s.typed};
    }

    // ---- a run ----

    struct TRun {
        QString name;
        QStringList log; // the steps as done, with the form each was done in and what the boxes said
        QStringList failed;
        TShownOps ops;
    };

    // One step, its undo, and the figures after it; false once something differs.
    bool Play(TdTech &w, TRun &run, const TStep &s)
    {
        boxes_.said.clear();
        const QByteArray before = BuildTechFile(*CurOps);
        const bool formBefore = CurOps->FormByParts;
        const int32_t stepBefore = OperUndo->Cundo;
        run.log << QString::number(run.log.size() + 1) + u". "_s + s.Name() +
                       (formBefore ? u" (in the view by places)"_s : u" (in the view by operations)"_s);
        // The operation a time is typed for, and its norm percentage.
        std::optional<TOpKey> typedFor;
        float percent = 0;
        if (const int32_t line = LineOf(s.number, s.part);
            line > 0 && (s.edit == TEdit::TypedTime || s.edit == TEdit::CalculatorTime)) {
            typedFor = TOpKey{CurOps->o[std::size_t(line)].OPNode, s.number};
            percent = CurOps->o[std::size_t(line)].OpNUT;
        }
        Do(w, s);
        if (!boxes_.said.isEmpty())
            run.log.last() += u"; said: "_s + boxes_.said.join(u" / "_s);
        const QByteArray after = BuildTechFile(*CurOps);
        const bool formAfter = CurOps->FormByParts;
        if (after == before && formAfter == formBefore) {
            // Nothing changed: no undo step, and the ring's newest state is not the same as the one before
            // it.
            if (OperUndo->Cundo != stepBefore ||
                (OperUndo->Cundo > 0 &&
                 TechDocumentImage(OperUndo->Snapshot(OperUndo->Cundo - 1)) == TechDocumentImage(*CurOps)))
                run.failed << u"a step that changed nothing took an undo step"_s;
        } else {
            Act("ToolButton20")->trigger();
            if (BuildTechFile(*CurOps) != before || CurOps->FormByParts != formBefore)
                run.failed << u"Undo does not give back the technology as it was before the step"_s;
            Act("ToolButton24")->trigger();
            if (BuildTechFile(*CurOps) != after || CurOps->FormByParts != formAfter)
                run.failed << u"Redo does not give back the technology as it was after the step"_s;
            if (s.edit == TEdit::AlgorithmI)
                run.failed << UnevenPlaces(*CurOps);
        }
        run.failed << PlaceKept(s);
        TShownOps ops;
        run.failed << CheckFigures(ops);
        run.failed << CheckOperations(s, run.ops, ops, typedFor, percent);
        run.ops = ops;
        return run.failed.isEmpty();
    }

    // The figures before the first step, then the steps one after another until one fails; the report of
    // the run when one does.
    QString PlayRun(TdTech &w, TRun &run, const std::function<std::optional<TStep>()> &next)
    {
        SetDialogService(&boxes_);
        run.failed = CheckFigures(run.ops);
        while (run.failed.isEmpty())
            if (const std::optional<TStep> s = next(); !s || !Play(w, run, *s))
                break;
        SetDialogService(&Dialogs());
        return RunReport(run.name, run.log, run.failed);
    }
};
