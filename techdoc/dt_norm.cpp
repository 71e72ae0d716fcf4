#include "dt_norm.h"

#include "dt_ops.h"
#include "dt_time.h"

#include "d_Common.h"

#include <cassert>
#include <cmath>

namespace
{
const Ops &Cur()
{
    assert(CurOps);
    return *CurOps;
}

int32_t WorkerCount(const Op &line)
{
    return ClampI(line.OpNumWrk, 1, 10);
}
} // namespace

float CalcNormTime(float percent, float time)
{
    return float((1.0 + double(percent) / 100.0) * double(time) * double(TimeFactor));
}

float GetOpNormTime(const Op &line)
{
    return CalcNormTime(line.OpNUT, line.OpUchTime);
}

float GetOpNormTime0(const Op &line)
{
    return CalcNormTime(line.OpNUT, line.OpTime0);
}

float CalcTimePrice(float percent, float placeTime, float fullTime, float rate)
{
    float x = float(double(CalcNormTime(percent, fullTime)) * double(rate));
    // The price follows the work place's share of the whole operation.
    if (fullTime != 0.0f)
        x = float(double(x) * (double(placeTime) / double(fullTime)));
    const int32_t decimals = WorkInfo.APt3;
    float result = RoundToDecimals(x, decimals);
    if (WorkInfo.roundup) {
        const float e = float(double(x) * std::pow(10.0, decimals));
        const double whole = std::trunc(double(e));
        // A fraction of a hundredth of the last digit or less is noise of the float, not money.
        if (double(e) - whole > 0.01)
            result = float((whole + 1.0) * std::pow(10.0, -decimals));
    }
    return result;
}

float GetOpPrice(const Op &line)
{
    if (line.OpType != 1)
        return 0;
    return CalcTimePrice(line.OpNUT, line.OpUchTime, line.OpTime0, line.OpPrice);
}

float GetOpTariff(const Op &line)
{
    // A kind or grade read from a damaged file may lie outside the table; the nearest row or column stands.
    const int32_t k = ClampI(line.OPTWNum, 1, MaxWorkKinds);
    float r = PriceTable.p[k][1];
    const int32_t g = ClampI(ClampI(line.OPKvali, 1, MaxI(MaxGrade, 1)), 1, MaxGrades);
    if (g >= 2)
        r = float(double(r) * double(PriceTable.p[k][g]));
    return r;
}

void SetOpGrade(Op &line, int32_t g)
{
    line.OPKvali = uint8_t(ClampI(g, 1, MaxI(MaxGrade, 1)));
    line.OpPrice = GetOpTariff(line);
}

QString FormatPrice(float x)
{
    return TrimStr(FormatFloatWD(WorkInfo.F3, false, x));
}

float CalcTechTakt()
{
    const Ops &doc = Cur();
    if (doc.NormaNumWorkers < 1)
        return 0;
    float sum = 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 1)
            sum += GetOpNormTime(line);
    }
    return float(double(sum) / double(doc.NormaNumWorkers));
}

float CalcPlaceTime(int32_t place)
{
    const Ops &doc = Cur();
    float sum = 0;
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 1)
            continue;
        const float d = float(double(GetOpNormTime(line)) / double(WorkerCount(line)));
        if (line.OpNPart == place)
            sum += d;
        // An empty additional slot holds 0, which names no place.
        int32_t index = 0;
        if (place != 0 && OpUsesExtraPlace(line.OPUCh, place, index))
            sum += d;
    }
    return sum;
}

float CalcShiftOutput(float time)
{
    if (ZeroF(time))
        return 0;
    return float(double(ShiftHours) * 3600.0 / double(time));
}

void BuildNodeTimeTable(NodeTimeTable &table)
{
    table = NodeTimeTable();
    const Ops &doc = Cur();
    // The stored order repeats a node's header wherever its lines resume, and lines are moved about in the
    // editor: a node's time is that of its own lines wherever they stand, its header counted once.
    std::array<int32_t, MaxNodeNumbers + 1> entryOfNode{};
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 2)
            continue;
        if (line.OPNode != 0 && entryOfNode[line.OPNode] != 0)
            continue;
        if (table.count >= MaxNodeTimes)
            break;
        ++table.count;
        table.e[table.count].key = line.OpNum;
        table.e[table.count].time = GetOpNormTime(line);
        if (line.OPNode != 0)
            entryOfNode[line.OPNode] = table.count;
    }
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2 || line.OPNode == 0 || entryOfNode[line.OPNode] == 0)
            continue;
        table.e[entryOfNode[line.OPNode]].time += GetOpNormTime(line);
    }
}

float GetNodeTime(int32_t key, const NodeTimeTable &table)
{
    float time = 0;
    for (int32_t i = 1; i <= MinI(table.count, MaxNodeTimes); ++i)
        if (table.e[i].key == key)
            time = table.e[i].time;
    return time;
}

void RecalcPlaceTimes(Op &line)
{
    line.OpCurUch = line.OpNPart;
    line.OpUchTime = line.OpTime0;
    const float t = line.OpNumWrk > 0 ? float(double(GetOpNormTime(line)) / double(line.OpNumWrk)) : 0.0f;
    const int32_t last = ClampI(line.OPUCh.num, 0, MaxExtraPlaces);
    for (int32_t i = 0; i <= last; ++i)
        if (line.OPUCh.nom[i] != 0)
            line.OPUCh.tim[i] = t;
}

int32_t ThreadTypeIndex(const QString &tex)
{
    for (int32_t i = 1; i <= MinI(ThreadTypeCount, MaxThreadTypes); ++i)
        if (ThreadTypes[i].ThreadType.Tex == tex)
            return i;
    return 0;
}

bool ThreadTypesHaveRoom()
{
    return ThreadTypeCount < MaxThreadTypes;
}

bool BuildThreadTypes()
{
    ThreadTypeCount = 0;
    ThreadTypes.fill(ThrType());
    bool allListed = true;
    const Ops &doc = Cur();
    const int32_t machines = ClampI(doc.NumberUsedMach, 0, MaxUsedMach);
    for (int32_t m = 1; m <= machines; ++m) {
        const MashData &mach = doc.UsedMachines[m];
        for (int32_t j = 1; j <= 3; ++j) {
            const float f = mach.koef[j - 1];
            const YarnR &thread = mach.TypeThread[j];
            int32_t current = ThreadTypeIndex(thread.Tex);
            if (current == 0) {
                // A thread beyond the ten has no entry of its own; booking it to another would be wrong.
                if (!ThreadTypesHaveRoom()) {
                    allListed = false;
                    continue;
                }
                current = ++ThreadTypeCount;
                ThreadTypes[current].ThreadType = thread;
            }
            ThrType &entry = ThreadTypes[current];
            entry.ThreadLen += (mach.oxx.LenSeam + mach.oxx.LenChains) * f;
            for (int32_t w = 1; w <= MaxPlace; ++w)
                entry.LenPartx[w] += mach.oxx.SeamPart[w] * f;
        }
    }
    return allListed;
}

bool FindPlaceWorker(int32_t place, PeopData &worker)
{
    const Ops &doc = Cur();
    for (int32_t i = 1; i <= LineCount(doc); ++i) {
        const Op &line = doc.o[i];
        if (line.OpNPart == place && !IsBlank(line.oppeop[0].Tabnum)) {
            worker = line.oppeop[0];
            return true;
        }
    }
    ClearPeopData(worker);
    return false;
}

QString FormatOpNormTime(const Op &line)
{
    return FormatTimeMain(GetOpNormTime(line));
}
