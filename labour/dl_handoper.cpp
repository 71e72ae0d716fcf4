/*
 * Decides which operation lines a manual division window lists and works out the figures and
 * pixels of its takt chart. HandOpShown tests a line against a THandFilter, and HandOperRows turns
 * the answers into line numbers. HandPlaces prices the places once, and its THandPlaces then feeds
 * HandPlaceWarning and BuildTaktChart, so it has to be worked out again after the document
 * changes. ChartScale comes before BuildTaktChart and ChartLoadY, which must be given the same
 * scale for bars and load lines to agree.
 */
#include "dl_handoper.h"

#include "d_Common.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_shown.h"
#include "dt_time.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// With `all` set the number is not looked at, so even one outside 0..MaxOpers passes; otherwise
// the range test must come before the bitset is indexed.
bool TNumberFilter::Passes(int32_t number) const
{
    return all || (number >= 0 && number <= MaxOpers && pass[std::size_t(number)]);
}

TNumberFilter ParseNumberFilter(const QString &text)
{
    TNumberFilter filter;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return filter;
    // From here on only numbers set in the bitset pass, so a text of commas alone lets nothing
    // through.
    filter.all = false;
    static const QRegularExpression separators(QStringLiteral("[ ,]+"));
    const auto number = [](const QString &word) {
        int32_t n = 0;
        return TextToInt(word, n) ? n : 0;
    };
    for (const QString &word : trimmed.split(separators, Qt::SkipEmptyParts)) {
        // The search starts at the second character, so a leading minus is a sign: "-5" is the
        // number -5 and is dropped, while "3-7" sets 3 to 7 and "790-900" stops at MaxOpers.
        const int32_t dash = int32_t(word.indexOf(QLatin1Char('-'), 1));
        if (dash > 0) {
            const int32_t a = std::max(number(word.left(dash)), 0);
            const int32_t b = std::min(number(word.mid(dash + 1)), MaxOpers);
            for (int32_t n = a; n <= b; ++n)
                filter.pass[std::size_t(n)] = true;
        } else {
            const int32_t n = number(word);
            if (n >= 0 && n <= MaxOpers)
                filter.pass[std::size_t(n)] = true;
        }
    }
    return filter;
}

void OpenHandFilter(THandFilter &filter, int32_t places, const QString &numbers)
{
    filter.numbers = ParseNumberFilter(numbers);
    filter.showall = true;
    // One entry for each place from 0, so a place number is its own index. The entries start
    // unchecked, which hides nothing while showall is on.
    filter.places.assign(std::size_t(std::max(places, 0) + 1), false);
    filter.HFiltrSet.reset();
    for (auto f = std::size_t(TFiltr::FP1); f <= std::size_t(TFiltr::FN1); ++f)
        filter.HFiltrSet.set(f);
    for (auto f = std::size_t(TFiltr::FN2); f <= std::size_t(TFiltr::FX2); ++f)
        filter.HFiltrSet.set(f);
    filter.SelectMash.clear();
}

namespace
{
bool PlaceChecked(const THandFilter &filter, int32_t place)
{
    // A place the list does not reach cannot be unchecked, so it is not hidden.
    return place >= int32_t(filter.places.size()) || filter.places[std::size_t(place)];
}

bool PassesPlaces(const Op &line, const THandFilter &filter)
{
    if (filter.showall || PlaceChecked(filter, line.OpNPart))
        return true;
    // OpNPart was tested above, so this covers the further places of the list, where 0 marks an
    // unused entry; one checked place is enough to show the line.
    for (int32_t k = 1; k <= std::min<int32_t>(PlacesPerOp, MaxExtraPlaces); ++k) {
        const int32_t place = line.OPUCh.nom[std::size_t(k)];
        if (place != 0 && PlaceChecked(filter, place))
            return true;
    }
    return false;
}

bool PassesKinds(const Op &line, const THandFilter &filter)
{
    const int32_t kind = line.OPTWNum;
    // A line of no kind passes whatever boxes are checked, the section boxes included. Otherwise
    // both boxes must be on: kind 2 with type 3 needs FP1 + 1 and FN2 + 2.
    if (kind < 1 || kind > 6)
        return true;
    if (!filter.HFiltrSet[std::size_t(TFiltr::FP1) + std::size_t(kind - 1)])
        return false;
    const int32_t type = line.OPOpNum;
    return type < 1 || type > 8 || filter.HFiltrSet[std::size_t(TFiltr::FN2) + std::size_t(type - 1)];
}
} // namespace

bool HandOpShown(const Op &line, const THandFilter &filter)
{
    return filter.numbers.Passes(line.OpNum) && PassesPlaces(line, filter) && PassesKinds(line, filter) &&
           (filter.SelectMash.isEmpty() || filter.SelectMash == line.OpMachName);
}

std::vector<int32_t> HandOperRows(const Ops &doc, const THandFilter &filter)
{
    // Lines count from 1 and rows from 0, so row r of the grid stands for document line rows[r].
    std::vector<int32_t> rows;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[i].OpType == 1 && HandOpShown(doc.o[i], filter))
            rows.push_back(i);
    return rows;
}

QStringList HandMachineNames(const Ops &doc)
{
    QStringList names;
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[i].OpType == 1 && !names.contains(doc.o[i].OpMachName))
            names.append(doc.o[i].OpMachName);
    names.sort();
    return names;
}

int32_t LargestListedPlace(const Ops &doc)
{
    int32_t largest = 0;
    // A place beyond the last names none (a part at no place is listed so): it widens no chart.
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[i].OpType == 1)
            for (uint16_t place : doc.o[i].OPUCh.nom)
                if (place <= MaxPlace)
                    largest = std::max<int32_t>(largest, place);
    return largest;
}

int32_t PlacesOfPlannedWorkers(const Ops &doc, const std::vector<TPlaceFigures> &figures)
{
    // Only workers beyond the first at an occupied place cost a place: ten planned workers with
    // one place of three and one of two give 10 - 2 - 1 = 7. Place 0 is left out.
    int32_t extra = 0;
    for (std::size_t p = 1; p < figures.size(); ++p)
        if (figures[p].Any)
            extra += std::max(0, figures[p].Workers - 1);
    return std::max(0, doc.NormaNumWorkers - extra);
}

THandPlaces HandPlaces(const Ops &doc)
{
    THandPlaces places;
    places.times = std::make_shared<const TShownTimes>(doc);
    places.figures = places.times->Model().PlaceFigures();
    for (std::size_t p = 1; p < places.figures.size(); ++p)
        places.needed += places.figures[p].Workers;
    places.settled = SettledWorkers(doc.NormaNumWorkers, places.needed, places.figures[0].Any);
    places.planned = PlacesOfPlannedWorkers(doc, places.figures);
    places.largest = std::min(LargestListedPlace(doc), MaxPlace);
    // Place 0 is no work place: it stands for the operations still to be placed, and only while there are.
    if (places.figures[0].Any)
        places.shown.push_back(0);
    // Planned places that are still empty are listed, and so are places in use beyond the plan:
    // with 6 planned and 8 the largest, 1 to 8 appear.
    for (int32_t p = 1; p <= std::max(places.planned, places.largest); ++p)
        places.shown.push_back(p);
    return places;
}

QString HandPlaceWarning(const Ops &doc, const THandPlaces &places)
{
    if (places.largest > doc.NormaNumWorkers)
        return TechMsg(QStringLiteral("T1200"), QStringLiteral("Номер участка больше числа работников")) +
               QStringLiteral(" : ") + QString::number(places.largest);
    // Tested second, so at most one warning is shown at a time.
    if (places.settled != doc.NormaNumWorkers)
        return SubstStr(SubstInt(TechMsg(QStringLiteral("T1204"),
                                         QStringLiteral("Участкам нужно работников : %i, задано : %s")),
                                 places.settled),
                        QString::number(doc.NormaNumWorkers));
    return {};
}

int32_t ChartNeededWidth(int32_t n)
{
    // Bars advance by 39 pixels from a margin of 20, so for n = 5 the sixth ends at 20 + 195 + 40
    // = 255, within the 260 returned.
    return n * ChartBarWidth + 60;
}

float ChartScale(int32_t height, float takt)
{
    if (ZeroF(takt))
        return 0;
    // For height 220 and takt 50 this is 200 / 100 = 2 pixels a second, so a load equal to the
    // takt rises 100 pixels.
    return float(double(height - ChartMargin) / (2.0 * double(takt)));
}

void BuildTaktChart(uchtime &ut, const THandPlaces &places, float sc)
{
    // HandPlaces lists the places in ascending order, so the last entry is also the largest.
    ut.num = places.shown.empty() ? 0 : places.shown.back();
    ut.u.clear();
    for (const int32_t p : places.shown) {
        ucht bar;
        bar.n = p;
        bar.t = float(places.figures[std::size_t(p)].Time);
        if (places.times)
            bar.label = HandTimeText(places.times->PlaceTotal(p), 0);
        else
            bar.label = HandTimeText(places.figures[std::size_t(p)].Time, 0);
        bar.w = ChartBarWidth;
        // Rounded the same way as in ChartLoadY, so a line drawn for the same load and scale meets
        // the top of the bar.
        bar.h = int32_t(RoundHalfEven(double(bar.t) * double(sc)));
        ut.u.push_back(bar);
    }
}

int32_t ChartBarX(int32_t i)
{
    // Neighbouring bars share a one-pixel edge: they start at 20, 59, 98.
    return ChartMargin + (ChartBarWidth - 1) * i;
}

int32_t ChartLoadY(int32_t height, float sc, float t)
{
    return height - ChartMargin - int32_t(RoundHalfEven(double(t) * double(sc)));
}

float TaktLow(float takt, float minus)
{
    return float(double(takt) * (1.0 - double(minus) / 100.0));
}

float TaktHigh(float takt, float plus)
{
    return float(double(takt) * (1.0 + double(plus) / 100.0));
}

QString HandTimeText(double seconds, int32_t secondDecimals)
{
    // secondDecimals counts only on this branch; minutes and hundredths of a minute keep the
    // format of the norm times.
    if (TimeUnitMain != TimeUnitMinutes && TimeUnitMain != TimeUnitCentiMinutes)
        return FloatToFixed(seconds, 8, secondDecimals).trimmed();
    return ShownLineTime(seconds).trimmed();
}

QString HandTimeText(const TTimeTotal &time, int32_t secondDecimals)
{
    if (TimeUnitMain != TimeUnitMinutes && TimeUnitMain != TimeUnitCentiMinutes)
        return FloatToFixed(time.Seconds(), 8, secondDecimals).trimmed();
    return time.TableText().trimmed();
}

QString HandTimeUnit()
{
    return GetTimeUnitCaption(TimeUnitMain).trimmed();
}

QString LoadRatioText(double load, double takt)
{
    // A takt under a thousandth counts as none, which keeps the division from blowing up; a load
    // of 45 against 60 reads 0.75.
    return FloatToFixed(std::abs(takt) < 0.001 ? 0.0 : load / takt, 7, 2);
}
