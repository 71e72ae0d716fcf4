// What every output of the open technology lists of its work places, read as printed: the view, the
// technology report, the Word export and the accounting export, in either form of the technology; and the
// check that they list the same places, each place with the same figures, and that the places' column adds up
// to the product's total as each output shows it.
#pragma once

#include "figure_fixture.h"

#include "OpWrdDlg.h"
#include "d_word.h"
#include "dt_nodecard.h"
#include "dt_sortops.h"
#include "dt_tchfile.h"
#include "ex_eostep.h"
#include "ex_wordtable.h"

#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace
{
// A place or the product as an output prints it: its price and its time, as texts.
struct TPlaceListed {
    QString price, time;
    bool operator==(const TPlaceListed &) const = default;
};
inline void PrintTo(const TPlaceListed &p, std::ostream *out)
{
    *out << p.price.toStdString() << " / " << p.time.toStdString();
}
struct TListing {
    QString output;
    std::map<int32_t, TPlaceListed> places;
    TPlaceListed product;
};

// The first figure after a caption, "" when there is none.
inline QString FigureAfter(const QString &text, const QString &caption)
{
    const qsizetype at = text.indexOf(caption);
    if (at < 0)
        return {};
    static const QRegularExpression number(uR"(-?\d+(?:\.\d+)?)"_s);
    const QRegularExpressionMatch m = number.match(text, at + caption.size());
    return m.hasMatch() ? m.captured(0) : QString();
}

// The place a line names after its caption; -1 when it names none, so that a heading without its number is
// told from place 0.
inline int32_t PlaceAfter(const QString &text, const QString &caption)
{
    const QString number = FigureAfter(text, caption);
    return number.isEmpty() ? -1 : number.toInt();
}

// The document in the form of the view by places or by operations, as the view's toggle makes it.
inline std::unique_ptr<Ops> InForm(const Ops &doc, bool byPlaces)
{
    auto copy = std::make_unique<Ops>();
    *copy = doc;
    if (copy->FormByParts == byPlaces)
        return copy;
    Ops *const open = CurOps;
    CurOps = copy.get();
    copy->OpSortType = 0;
    if (!byPlaces) {
        copy->FormByParts = false;
        NormalizeOpOrder(*copy);
    } else if (DivideOpsByPlaces(*copy)) {
        copy->FormByParts = true;
        SortTechOps(true);
    }
    CurOps = open;
    return copy;
}

// The view of the open technology: its place lines (" Участок :   2. Стоимость : ... Время : ...") and its
// product line.
inline TListing ViewListing()
{
    TListing l{CurOps->FormByParts ? u"the view by places"_s : u"the view by operations"_s, {}, {}};
    TTechText text;
    BuildTechText(ReadRenderSettings(), text);
    const QString head = u' ' + ColonText(TechMsg(u"T300"_s));
    const QString price = ColonText(TechMsg(u"T301"_s)), time = ColonText(TechMsg(u"T302"_s));
    for (const QString &line : text.Lines) {
        if (line.startsWith(head))
            l.places[PlaceAfter(line, head)] = {FigureAfter(line, price), FigureAfter(line, time)};
        else if (line.contains(TechMsg(u"T309"_s)))
            l.product = {FigureAfter(line, ColonText(TechMsg(u"T308"_s))),
                         FigureAfter(line, ColonText(TechMsg(u"T309"_s)))};
    }
    return l;
}

// The technology report as prepared: each section's heading, cost and time, and the product's.
inline TListing ReportListing()
{
    TListing l{CurOps->FormByParts ? u"the report by places"_s : u"the report"_s, {}, {}};
    Tfrxtechx report;
    if (!report.PrepareTech(QString()))
        return l;
    report.frxReport1.PrepareReport();
    int32_t place = -2;
    for (const TPreparedPage &page : report.frxReport1.Prepared.Pages)
        for (const TPreparedItem &item : page.Items) {
            if (item.Name == u"Memo69"_s || item.Name == u"Memo29"_s) {
                place = PlaceAfter(item.Text, u" "_s);
                l.places[place];
            } else if (item.Name == u"Memo68"_s || item.Name == u"Memo31"_s) {
                l.places[place].price = FigureAfter(item.Text, u":"_s);
            } else if (item.Name == u"Memo70"_s || item.Name == u"Memo32"_s) {
                l.places[place].time = FigureAfter(item.Text, u":"_s);
            } else if (item.Name == u"Memo40"_s) {
                l.product = {FigureAfter(item.Text, u":"_s), FigureAfter(item.Text, u"Время:"_s)};
            }
        }
    return l;
}

// The Word export as its writer makes it: the places' lines and the totals line. `whole`: the export as the
// command makes it, its document written and handed on; else its tables and lines alone, as the export
// writes them, which a sweep reads after every step.
inline TListing WordListing(bool whole = true)
{
    TListing l{CurOps->FormByParts ? u"the Word export by places"_s : u"the Word export"_s, {}, {}};
    std::vector<TWordCall> calls;
    WordCalls = &calls;
    if (whole) {
        const auto shown = ShowDocumentHook;
        ShowDocumentHook = [](const QString &file) { return QFile::remove(file); };
        ExportTechToWord();
        ShowDocumentHook = shown;
    } else {
        InitTechUnitTexts();
        const TWordTimesHeld held;
        StartWordDocument();
        if (CurOps->FormByParts && !TechSet1[15])
            WriteWordSectionTables();
        else
            WriteWordSequenceTable();
    }
    WordCalls = nullptr;
    for (const TWordCall &call : calls) {
        if (call.Kind != TWordCall::Block)
            continue;
        // A block may hold several places' lines.
        for (const QString &line : call.Text.split(QRegularExpression(u"[\\r\\n\\x0B]"_s))) {
            if (line.contains(u"Участок : "_s) && line.contains(u"Время : "_s))
                l.places[PlaceAfter(line, u"Участок : "_s)] = {FigureAfter(line, u"работ : "_s),
                                                               FigureAfter(line, u"Время : "_s)};
            else if (line.contains(u"Общая стоимость"_s))
                l.product = {FigureAfter(line, u":"_s), FigureAfter(line, u"Время : "_s)};
        }
    }
    return l;
}

// The accounting export of the open technology: the time and price of each line it writes, in the decimals
// of its short number texts, summed.
struct TAccountingSums {
    int32_t lines = 0;
    std::optional<int64_t> time, price; // in units of 1e-4
};
inline TAccountingSums AccountingSums()
{
    TAccountingSums s;
    QString file;
    if (!ExportDocument(*CurOps, LoadExportSettings(), QDateTime::currentDateTime(), file))
        return s;
    QStringList lines;
    ReadExportListFile(file, lines);
    QFile::remove(file);
    const qsizetype from = lines.indexOf(u"<<Операции>>"_s);
    int64_t time = 0, price = 0;
    for (qsizetype k = from + 1; from >= 0 && k < lines.size(); ++k) {
        const QStringList fields = lines[k].split(u'\t');
        const std::optional<int64_t> t = UnitsIn(QString::number(fields.value(4).toDouble(), 'f', 4), 4),
                                     p = UnitsIn(QString::number(fields.value(5).toDouble(), 'f', 4), 4);
        ++s.lines;
        time += t.value_or(0);
        price += p.value_or(0);
    }
    s.time = time;
    s.price = price;
    return s;
}

// The figures of a column, each of d decimals, added; none when one is no such figure.
inline std::optional<int64_t> ColumnUnits(const std::map<int32_t, TPlaceListed> &places,
                                          QString TPlaceListed::*figure, int32_t d)
{
    int64_t sum = 0;
    for (const auto &[place, listed] : places) {
        const std::optional<int64_t> units = UnitsIn(listed.*figure, d);
        if (!units)
            return std::nullopt;
        sum += *units;
    }
    return sum;
}

inline int32_t DecimalsIn(const QString &figure)
{
    const qsizetype point = figure.indexOf(u'.');
    return point < 0 ? 0 : int32_t(figure.size() - point - 1);
}

// Every output of the open technology in the form given lists the places the view lists, with the figures
// the view shows; the places' prices add up to the product's price as each shows it, and so do their times
// where each place is one worker's (a place of several shows what one of them spends); the accounting
// export's lines add up to the operations.
inline QStringList PlacesListedAlike(bool byPlaces, bool wholeWordExport = true)
{
    // Every output shows its places, their prices and times and the product's, whatever the settings of the
    // run; they are put back after.
    struct TShowPlaces {
        std::array<bool, 5> kept{TechSet1[2], TechSet1[8], TechSet1[13], TechSet1[14], PlacePriceShown};
        const bool time = PlaceTimeShown;
        TShowPlaces()
        {
            TechSet1[2] = TechSet1[8] = TechSet1[13] = TechSet1[14] = PlacePriceShown = PlaceTimeShown = true;
        }
        ~TShowPlaces()
        {
            std::tie(TechSet1[2], TechSet1[8], TechSet1[13], TechSet1[14], PlacePriceShown) =
                std::tuple(kept[0], kept[1], kept[2], kept[3], kept[4]);
            PlaceTimeShown = time;
        }
    } shown;
    QStringList failed;
    const std::unique_ptr<Ops> form = InForm(*CurOps, byPlaces);
    Ops *const open = CurOps;
    CurOps = form.get();
    const QString where = byPlaces ? u"by places: "_s : u"by operations: "_s;
    const std::vector<TListing> listings{ViewListing(), ReportListing(), WordListing(wholeWordExport)};
    const TListing &view = listings.front();
    const auto listed = [](const TListing &l) {
        QStringList places;
        for (const auto &[p, shown] : l.places)
            places << QString::number(p) + u" ("_s + shown.price + u", "_s + shown.time + u')';
        return places.join(u", "_s);
    };
    const TPlaceModel model(*CurOps);
    bool oneWorkerEach = true;
    for (int32_t p = 0; p <= MaxPlace; ++p)
        oneWorkerEach = oneWorkerEach && model.Place(p).Workers <= 1;
    for (const TListing &l : listings) {
        if (&l != &view && l.places != view.places)
            failed << where + l.output + u" lists places "_s + listed(l) + u"; "_s + view.output +
                          u" lists "_s + listed(view);
        const int32_t d = DecimalsIn(l.product.price);
        const std::optional<int64_t> prices = ColumnUnits(l.places, &TPlaceListed::price, d);
        if (!l.places.empty() && prices != UnitsIn(l.product.price, d))
            failed << where + l.output + u": the places' prices "_s + listed(l) + u" add up to "_s +
                          (prices ? Decimal(*prices, d) : u"no figure"_s) + u", the product's price is "_s +
                          l.product.price;
        const int32_t t = DecimalsIn(l.product.time);
        const std::optional<int64_t> times = ColumnUnits(l.places, &TPlaceListed::time, t);
        if (!l.places.empty() && oneWorkerEach && times != UnitsIn(l.product.time, t))
            failed << where + l.output + u": the places' times "_s + listed(l) + u" add up to "_s +
                          (times ? Decimal(*times, t) : u"no figure"_s) + u", the product's time is "_s +
                          l.product.time;
    }
    // Each operation's lines add up to it in the accounting export, rounded as its texts are.
    const TAccountingSums accounting = AccountingSums();
    const auto units4 = [](double x) {
        int64_t u = 0;
        return ShownUnits(x, 4, u) ? u : int64_t(-1);
    };
    int64_t time = 0, price = 0;
    for (const TOperationWork &op : model.Operations()) {
        time += units4(op.Whole);
        price += units4(op.Price);
    }
    if (accounting.price != price || accounting.time != time)
        failed << where + u"the accounting export's lines add up to "_s +
                      Decimal(accounting.time.value_or(-1), 4) + u" s and "_s +
                      Decimal(accounting.price.value_or(-1), 4) + u", the operations to "_s +
                      Decimal(time, 4) + u" s and "_s + Decimal(price, 4);
    CurOps = open;
    return failed;
}

// Both forms of the open technology list their places alike in every output (PlacesListedAlike).
inline QStringList PlacesListedInBothForms(bool wholeWordExport = true)
{
    QStringList failed = PlacesListedAlike(false, wholeWordExport);
    failed << PlacesListedAlike(true, wholeWordExport);
    return failed;
}

// ---- the places a sweep types ---------------------------------------------------------------------------

// A place number as a technologist types one into either manual window, the split dialog or the operation
// dialog, any the windows take: 0 (no place, where `zero`), a place of the planned workers, a place just past
// them, or one far beyond them, up to the last.
template <class TPicks> int32_t PickPlace(TPicks &picks, const Ops &doc, bool zero)
{
    const int32_t workers = std::clamp(doc.NormaNumWorkers, 1, MaxPlace);
    switch (picks.Pick(zero ? 0 : 1, 5)) {
    case 0:
        return 0;
    case 1:
    case 2:
    case 3:
        return picks.Pick(1, workers);
    case 4:
        return std::min(MaxPlace, workers + picks.Pick(1, 3));
    default:
        return picks.Pick(std::min(MaxPlace, workers + 1), MaxPlace);
    }
}

// An operation line shared by several workers or divided over places: its document line, its number and
// which of the lines of that number it is.
struct TSharedLine {
    int32_t line = 0, number = 0, part = 0;
};
// Such a line, when the technology has one and the seed takes it: a time typed for it is shared among the
// operation's parts.
template <class TPicks> std::optional<TSharedLine> PickSharedLine(TPicks &picks, const Ops &doc)
{
    std::vector<TSharedLine> shared;
    std::map<int32_t, int32_t> seen;
    for (int32_t i = 1; i <= doc.NumberOpers; ++i) {
        const Op &line = doc.o[std::size_t(i)];
        if (line.OpType != 1)
            continue;
        const int32_t part = seen[line.OpNum]++;
        if (line.OpNumWrk > 1 || (line.OpIDx > 0 && line.OpLevel != 0) || FurtherPlacesTime(line) > 0)
            shared.push_back({i, line.OpNum, part});
    }
    if (shared.empty() || picks.Pick(0, 1) == 0)
        return std::nullopt;
    return shared[std::size_t(picks.Pick(0, int32_t(shared.size()) - 1))];
}

// What a sweep checks of the places after a step: every output lists them alike in both forms
// (PlacesListedInBothForms), looked at again only when the technology, the factor or the rounding changed
// since it last looked, as a step that changes nothing leaves the outputs as they were.
class TPlacesAfterSteps
{
public:
    QStringList AfterStep()
    {
        const QByteArray now = TechDocumentImage(*CurOps) + QByteArray::number(double(TimeFactor), 'g', 9) +
                               (WorkInfo.roundup ? "+" : "-") + QByteArray::number(WorkInfo.APt3);
        if (now == last_)
            return {};
        last_ = now;
        return PlacesListedInBothForms(false);
    }

private:
    QByteArray last_;
};
} // namespace
