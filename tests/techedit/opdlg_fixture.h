// Fixture of the operation-dialog suites: the language files open, the documents allocated, an empty
// technology database folder in the work folder, and helpers that build database groups and machines.
#pragma once

#include "../techdoc/tech_fixture.h"

#include "d_baseinit.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dn_opsdb.h"
#include "dt_folders.h"
#include "dt_ops.h"
#include "dt_time.h"

#include <QDir>
#include <QStringList>

#include <initializer_list>
#include <memory>

using namespace Qt::Literals::StringLiterals;

class OpDlgTest : public TechTest
{
protected:
    void SetUp() override
    {
        TechTest::SetUp();
        ProgDir = SourcePath(QStringLiteral("lang/"));
        // The program's first language, whatever the machine's.
        RegIni->WriteInteger(u"common"_s, u"language"_s, 0);
        OpenMsgFiles();
        StartTechRecords();
        TechDBFolder = Work() + u"TechDB/"_s;
        QDir().mkpath(TechDBFolder);
        AllocTechDocs();
        InitWorkInfo();
        InitPriceTable(PriceTable);
        MaxGrade = 9;
        TimeUnitInput = TimeUnitSeconds;
        TechSet2.fill(false);
    }
    void TearDown() override
    {
        EndTechRecords();
        CloseMsgFiles();
        TechTest::TearDown();
    }

    // An operation with a name, a code number and a machine.
    static Op NewOp(const QString &name, int32_t codeNum = 0, const QString &machine = QString())
    {
        Op op;
        InitNewOp(op);
        op.OpName = name;
        op.OpMachName = machine;
        op.OPTWNum = 2;
        op.OPOpNum = 3;
        op.OpCode =
            ComposeOpCode(GetWorkKindLetter(2), GetOpTypeLetter(3), QString::number(codeNum), u"0"_s, u"1"_s);
        op.OpTime0 = 30;
        op.OPKvali = 3;
        return op;
    }

    // Writes database group g under the name with these operations; the group names are read again.
    static void WriteGroup(int32_t g, const QString &name, std::initializer_list<Op> ops)
    {
        auto doc = std::make_unique<Ops>();
        ClearAllOps(*doc);
        doc->o.Edit(0).OpName = name;
        for (const Op &op : ops) {
            ++doc->NumberOpers;
            doc->o.Renew(doc->NumberOpers, op);
        }
        ASSERT_TRUE(SaveOpsGroup(g, *doc));
        LoadGroupNames();
    }

    static void AddMachine(const QString &name, uint8_t kind, float speed = 2000, float zone = 3,
                           float zoneKoef = 0.5f, float prepKoef = 0.2f)
    {
        MashData m;
        ClearMashData(m);
        m.NameMachine = name;
        m.TypeWorkNum = kind;
        m.Speed = speed;
        m.FirstLen = zone;
        m.KoefL = zoneKoef;
        m.KoefAddTm = prepKoef;
        m.MachSpdInfo = name + u" speed"_s;
        ++MachDBCount;
        MachDB.Edit(MachDBCount) = m;
    }

    static QStringList GroupNamesOf(const Ops &doc)
    {
        QStringList names;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            names.append(doc.o[i].OpName);
        return names;
    }
};
