// The technology of 800 lines the benchmarks share: 100 nodes of 7 operations, 20 machines with threads,
// 30 work places, with the output switches of a full view.
#pragma once

#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_root.h"

// The output switches of a full view.
inline void SetTechnology800Switches()
{
    // Clears every switch first, so the result does not depend on what an earlier benchmark left
    // set.
    TechSet1.fill(false);
    TechSet1[2] = TechSet1[3] = TechSet1[8] = TechSet1[13] = TechSet1[14] = true;
    TechSet1[15] = TechSet1[16] = TechSet1[17] = TechSet1[22] = true;
}

inline void MakeTechnology800()
{
    AllocTechDocs();
    for (int32_t m = 1; m <= 20; ++m) {
        // The count is raised before it is used as the index, so each machine goes in behind those
        // already counted.
        MashData &mach = MachDB.Edit(++MachDBCount);
        ClearMashData(mach);
        mach.NameMachine = QStringLiteral("Машина %1").arg(m);
        mach.koef = {1.5f, m % 2 ? 2.5f : 0.0f, 0};
        for (int k = 1; k <= 3; ++k) {
            // The thread name varies with the machine: m = 5 and k = 2 give 40 + 10 * 1 + 2, that
            // is 52.
            mach.TypeThread[k].Tex = QStringLiteral("%1ЛЛ").arg(40 + 10 * (m % 4) + k);
            mach.TypeThread[k].Weight = 300;
        }
    }
    Ops &doc = *CurOps;
    int32_t num = 0;
    for (int32_t i = 1; i <= MaxOpers; ++i) {
        Op &op = doc.o.Edit(i);
        InitNewOp(op);
        // Eight lines make a node: i = 1..8 fall in node 1, and i = 9 opens node 2 with its
        // heading line.
        const uint8_t node = uint8_t((i - 1) / 8 + 1);
        op.OPNode = node;
        if ((i - 1) % 8 == 0) {
            op.OpType = 2;
            op.OpName = QStringLiteral("Узел %1").arg(node);
            op.OpNum = node;
            continue;
        }
        op.OpName = QStringLiteral("Стачать детали по линии %1 с одновременной обработкой срезов").arg(i);
        op.OpNum = ++num;
        // i % 20 + 1 stays within 1..20, the numbers of the machines named above.
        op.OpMachName = QStringLiteral("Машина %1").arg(i % 20 + 1);
        op.OpAddMh1 = i % 3 ? QString() : QStringLiteral("Лапка");
        op.OpComment = i % 5 ? QString() : QStringLiteral("проверить посадку");
        op.OpNPart = uint16_t(i % 30 + 1);
        op.OpCurUch = op.OpNPart;
        op.OPUCh.nom[0] = op.OpNPart;
        op.OpTime0 = op.OpUchTime = float(20 + i % 50);
        op.OPTWNum = 2;
        SetOpGrade(op, 3);
        op.LenSeams.ns = 2;
        op.LenSeams.s[1][1] = 40;
        op.LenSeams.s[2][1] = 25;
    }
    doc.NumberOpers = MaxOpers;
    doc.NormaNumWorkers = 30;
    SetTechnology800Switches();
}
