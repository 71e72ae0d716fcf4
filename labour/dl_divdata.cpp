#include "dl_divdata.h"

#include "dl_opdiv.h"
#include "dl_proctakt.h"
#include "dl_worktype.h"

#include "d_msg.h"
#include "dt_norm.h"

#include <algorithm>
#include <set>

int32_t WorkKindIndex(int32_t OPTWNum)
{
    return OPTWNum >= 1 && OPTWNum <= 6 ? OPTWNum - 1 : KindX;
}

int32_t OpTypeIndex(int32_t OPOpNum)
{
    return OPOpNum >= 1 && OPOpNum <= 8 ? OPOpNum - 1 : TypeOther;
}

void InitAutoDivision(TAutoDivision &d)
{
    InitTIOArr(d.TypeOpRecs);
    for (auto &lines : d.InfoLine)
        lines.fill(0);
    // The matrices' own defaults leave the row and column of kind 6 and type 8 alone; here they are zero.
    d.MatrixT = MtxT{};
    InitMtxT(d.MatrixT);
    d.MatrixPO = MtxPO{};
    InitMtxPO(d.MatrixPO);
    InitDltTakt(d.DeltaTakt);
    InitSops1(d.Calc1Options);
    d.DivTime.fill(0);
    d.SymTime = 0;
    d.ProcTakt = 0;
}

void FillTypeOpRecs(TAutoDivision &d, const Ops &doc)
{
    for (LTIO &rec : d.TypeOpRecs) {
        rec.SymTime = 0;
        rec.NumOps = 0;
    }
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    for (int32_t i = 1; i <= count; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 1)
            continue;
        const int32_t k = WorkKindIndex(line.OPTWNum);
        LTIO &rec = d.TypeOpRecs[std::size_t(k)];
        const int32_t n = ++rec.NumOps;
        const float time = GetOpNormTime(line);
        rec.InfoOp[std::size_t(n)] = {line.OpNum, 0, 0};
        SetInfoOpTime(rec, n, time);
        d.InfoLine[std::size_t(k)][std::size_t(n)] = i;
        rec.SymTime += time;
    }
}

void ComputeTakts(TAutoDivision &d)
{
    float times = 0;
    int32_t workers = 0;
    for (int32_t k = 0; k <= 5; ++k) {
        const LTIO &rec = d.TypeOpRecs[std::size_t(k)];
        d.DivTime[std::size_t(k)] = rec.NumWrk < 1 ? 0.0f : rec.SymTime / float(rec.NumWrk);
        times += rec.SymTime;
        workers += rec.NumWrk;
    }
    d.ProcTakt = workers > 0 ? times / float(workers) : 0.0f;
}

bool RunAutoDivision(TAutoDivision &d, Ops &doc, bool byProcessTakt)
{
    sops1 &o = d.Calc1Options;
    if (o.NumberOpsForvard == 0)
        o.NumberOpsForvard = doc.NumberOpers;
    if (o.NumCir == 0)
        o.NumCir = doc.NumberOpers;
    if (o.NTypeOrgOp == 0)
        o.NTypeOrgOp = 2;
    if (o.NTypeOrgOpPO == 0)
        o.NTypeOrgOpPO = 2;
    if (!(byProcessTakt ? DivideByProcessTakt(d, doc) : DivideByWorkType(d, doc)))
        return false;
    SettleAutoDivision(doc);
    return true;
}

void SettleAutoDivision(Ops &doc)
{
    const int32_t count = std::clamp(doc.NumberOpers, 0, MaxOpers);
    std::set<int32_t> groups;
    for (int32_t i = 1; i <= count; ++i) {
        if (doc.o[i].OpType != 1)
            continue;
        Op &line = doc.o.Edit(i);
        line.OpCurUch = line.OpNPart;
        if (doc.divided && line.OpIDx > 0) {
            groups.insert(line.OpIDx);
            continue;
        }
        line.OPUCh.nom[0] = line.OpNPart;
        line.OPUCh.tim[0] = line.OpUchTime;
        for (std::size_t k = 1; k <= std::size_t(MaxExtraPlaces); ++k) {
            line.OPUCh.nom[k] = 0;
            line.OPUCh.tim[k] = 0;
        }
    }
    for (const int32_t g : groups)
        RecalcDividedGroup(doc, g, 0);
    // The flow has the workers its places take, a doubled place two.
    if (const int32_t workers = WorkersOfPlaces(doc); workers > 0)
        doc.NormaNumWorkers = workers;
}

bool RefuseDivisionPlace(int32_t place)
{
    ShowWarning(
        SubstInt(TechMsg(QStringLiteral("T9380"),
                         QStringLiteral("Для разделения понадобился бы участок %i, а участков не больше "
                                        "300. Ничего не изменено.")),
                 place));
    return false;
}

bool RefuseDivisionPlaceSize(int32_t count)
{
    ShowWarning(
        SubstInt(TechMsg(QStringLiteral("T9381"),
                         QStringLiteral("Разделение собрало бы на одном участке %i операций, а на участке "
                                        "не больше 50. Ничего не изменено.")),
                 count));
    return false;
}
