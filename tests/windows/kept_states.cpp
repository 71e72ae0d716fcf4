#include "kept_states.h"

#include "d_Common.h"
#include "d_regini.h"
#include "dl_divdata.h"
#include "dl_params.h"
#include "dn_globl.h"
#include "dt_mashdb.h"
#include "dt_start.h"
#include "dt_tchfile.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "op_edit.h"

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

float TKeptRandom::Kept(double lo, double hi, int32_t d)
{
    const double span = Unit() < 0.5 ? (hi - lo) / 100.0 : hi - lo;
    const double x = lo + Unit() * span;
    // A Single holds seven significant digits: the decimals beyond them are not kept anywhere.
    const int32_t whole = x >= 1.0 ? int32_t(std::floor(std::log10(x))) + 1 : 0;
    int32_t decimals = std::clamp(std::min(d, 7 - whole), 0, 9);
    for (; decimals >= 0; --decimals) {
        const double scale = std::pow(10.0, decimals);
        double units = std::floor(x * scale);
        // The last decimal is not 0, so that a box showing one decimal less loses it.
        if (decimals > 0 && std::fmod(units, 10.0) == 0.0)
            units += 1.0 + double(g_() % 9);
        const double v = std::clamp(units / scale, lo, hi);
        const QString text = FloatToFixed(v, 0, decimals);
        float single = 0;
        // Taken where the Single reads back as the decimal drawn.
        if (TextToSingle(text, single) && FloatToFixed(single, 0, decimals) == text)
            return single;
    }
    return float(lo);
}

namespace
{

void RandomDocument(TKeptRandom &r, QStringList &drawn)
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    if (!LoadTechFile(AutosaveFileName(), *doc, false, false)) {
        ADD_FAILURE() << "the sample's autosave cannot be read";
        return;
    }
    // Each operation's figures at the decimals the technology file keeps, in the ranges the operation dialog
    // and the time calculator take.
    for (int32_t i = 1; i <= doc->NumberOpers; ++i) {
        Op &op = doc->o.Edit(std::size_t(i));
        if (op.OpType != 1)
            continue;
        op.TimChain = r.Kept(0, 500, 3);
        op.TimFix = r.Kept(0, 500, 3);
        op.LenChain = r.Kept(0, 100, 3);
        op.LenFix = r.Kept(0, 100, 3);
        op.OpPrice = r.Kept(0, 10, 5);
        op.OpNUT = r.Kept(0, 100, 5);
        op.KoefTime = r.Kept(0.5, 5, 3);
        op.OpKoeArmT = r.Kept(0, 10, 4);
        op.OpKoeArmT2 = r.Kept(0, 10, 4);
        op.KSpeedMach = r.Kept(0, 10000, 4);
        ATm &a = op.OpAddTime;
        a.InCheckT = r.Kept(0, 800, 3);
        a.MidCheckT = r.Kept(0, 800, 3);
        a.OutCheckT = r.Kept(0, 600, 3);
        a.ArmT = r.Kept(0, 500, 3);
        a.ComT = r.Kept(0, 500, 3);
        a.ChainT = r.Kept(0, 500, 3);
        // The time of a line its workers share at several places is theirs: only a line of one place is given
        // a time of its own.
        if (!OpIsDivided(op) && op.OpLevel == 0) {
            const float t = r.Kept(0.001, 3000, 3);
            op.OpTime0 = t;
            op.OpUchTime = t;
            op.OPUCh.tim[0] = t;
        }
        drawn << u"line %1: time %2 s, chains %3, tacks %4, rate %5, added %6 %%"_s.arg(i)
                     .arg(KeptShortText(op.OpTime0), KeptShortText(op.TimChain), KeptShortText(op.TimFix),
                          KeptShortText(op.OpPrice), KeptShortText(op.OpNUT));
    }
    EXPECT_TRUE(SaveTechFile(AutosaveFileName(), *doc));
}

void RandomMachines(TKeptRandom &r, QStringList &drawn)
{
    LoadMachDB();
    auto table = std::make_unique<Mchns>(MachDB);
    // At the decimals the machine base keeps, in the ranges its window takes.
    for (int32_t i = 1; i <= MachDBCount; ++i) {
        MashData &m = table->Edit(std::size_t(i));
        m.Speed = r.Kept(0, 10000, 3);
        m.FirstLen = r.Kept(0, 100, 3);
        m.KoefL = r.Kept(0.01, 10, 3);
        m.KoefAddTm = r.Kept(0, 10, 5);
        for (float &k : m.koef)
            k = r.Kept(0, 100, 3);
        m.oxx.LenSeam = r.Kept(0, 1000, 3);
        m.oxx.LenChains = r.Kept(0, 1000, 3);
        drawn << u"machine %1: speed %2, zone %3 x %4, preparatory %5"_s.arg(i).arg(
                     KeptShortText(m.Speed), KeptShortText(m.FirstLen), KeptShortText(m.KoefL),
                     KeptShortText(m.KoefAddTm));
    }
    EXPECT_TRUE(WriteMachDBFile(GetMachDBFileName(), MachDBCount, *table));
}

void RandomTimeSteps(TKeptRandom &r, QStringList &drawn)
{
    TimeStepCount = r.Whole(1, 4);
    for (int32_t i = 1; i <= TimeStepCount; ++i) {
        TimeSteps[std::size_t(i)].Name = u"Переход %1"_s.arg(i);
        TimeSteps[std::size_t(i)].time = r.Kept(0, 10000, 3);
        drawn << u"time step %1: %2"_s.arg(i).arg(KeptShortText(TimeSteps[std::size_t(i)].time));
    }
    EXPECT_TRUE(SaveTimeSteps());
}

void RandomPriceTable(TKeptRandom &r, QStringList &drawn)
{
    prctb table;
    table.showsalary = r.Whole(0, 1) == 1;
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        table.p[std::size_t(k)][1] = r.Kept(0.001, 1, 8);
        for (int32_t g = 2; g <= MaxGrades; ++g)
            table.p[std::size_t(k)][std::size_t(g)] = r.Kept(0.5, 3, 8);
    }
    EXPECT_TRUE(SavePriceTable(table, GetPriceTableFileName()));
    // How the figures are shown: a width and the decimals.
    const QString format = u"9.%1"_s.arg(r.Whole(0, 6));
    RegIni->WriteString(u"TECHNOLOG"_s, u"PriceTablesForm"_s, format);
    drawn << u"price table: %1, rate 1 %2, shown as %3"_s.arg(table.showsalary ? u"rates"_s : u"factors"_s,
                                                              KeptShortText(table.p[1][1]), format);
}

void RandomDivision(TKeptRandom &r, QStringList &drawn)
{
    auto d = std::make_unique<TAutoDivision>();
    InitAutoDivision(*d);
    LoadDivisionParams(*d);
    d->DeltaTakt.PlusTakt = r.Kept(0, 99, 3);
    d->DeltaTakt.MinusTakt = r.Kept(0, 99, 3);
    EXPECT_TRUE(SaveDivisionParams(*d));
    // The manual division's tolerances are settings of the technologist.
    const float minus = r.Kept(0, 99, 4), plus = r.Kept(0, 99, 4);
    RegIni->WriteFloat(u"Technolog"_s, u"Takt-"_s, minus);
    RegIni->WriteFloat(u"Technolog"_s, u"Takt+"_s, plus);
    drawn << u"division: takt +%1 -%2, manual +%3 -%4"_s.arg(
                 KeptShortText(d->DeltaTakt.PlusTakt), KeptShortText(d->DeltaTakt.MinusTakt), KeptShortText(plus),
                 KeptShortText(minus));
}

void RandomSettings(TKeptRandom &r, QStringList &drawn)
{
    // The settings object keeps a figure at four decimals.
    ShiftHours = r.Kept(3, 12, 4);
    AutoSaveMinutes = r.Kept(0.5, 30, 4);
    EXPECT_TRUE(SaveWorkInfo());
    const int32_t unit = r.Whole(TimeUnitMinutes, TimeUnitCentiMinutes);
    RegIni->WriteInteger(u"Technolog"_s, u"tchintime"_s, unit);
    // Held in memory only: every decimal a Single holds.
    TimeFactor = r.Single(0.1, 10);
    drawn << u"shift %1 h, autosave %2 min, times typed in unit %3, time factor %4"_s.arg(
                 KeptShortText(ShiftHours), KeptShortText(AutoSaveMinutes), QString::number(unit),
                 KeptShortText(TimeFactor));
}

} // namespace

QStringList WriteRandomHome(uint32_t seed)
{
    TKeptRandom r(seed);
    QStringList drawn;
    RandomDocument(r, drawn);
    RandomMachines(r, drawn);
    RandomTimeSteps(r, drawn);
    RandomPriceTable(r, drawn);
    RandomDivision(r, drawn);
    RandomSettings(r, drawn);
    return drawn;
}
