// Fixture of the technology report and word-processor export suites: a four-line technology (a node header
// and three operations, one of 40 s divided over places 3 and 7, 20 s at each) on one machine with three threads, the formats and
// units set, a depository in the work folder and the preview replaced by a capture.
#pragma once

#include "dt_norm.h"
#include "dt_render.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "f_frtech.h"
#include "rp_report.h"

#include "../techedit/mainwin_fixture.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

class TechReportTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        DepositoryDir = Work() + u"DEPOSITORY/"_s;
        QDir().mkpath(DepositoryDir);
        ReportPreviewHook = [this](TReport &report) {
            ++Shown;
            Captured = report.Prepared;
        };
        TimeFactor = 1;
        TimeUnitMain = TimeUnitSeconds;
        TimeFormatMain = u"7.1"_s;
        TimeUnitAlt = TimeUnitMinutes;
        TimeFormatAlt = u"7.2"_s;
        ShiftHours = 8;
        WorkInfo.F3 = u"7.2"_s;
        WorkInfo.APt3 = 2;
        WorkInfo.F4 = u"7.2"_s;
        WorkInfo.OutFx = u"7.1"_s;
        WorkInfo.RubSym = u"руб"_s;
        TechSet1[15] = TechSet1[16] = true;
        TechSet1[26] = true;
        FillDocument();
    }
    void TearDown() override
    {
        ReportPreviewHook = nullptr;
        MainWinTest::TearDown();
    }

    static Op Operation(const QString &name, int32_t number, int32_t place, float seconds, int32_t grade,
                        int32_t workers)
    {
        Op op = Line(name, number, place, seconds);
        op.OpPrice = 0.05f;
        op.OPKvali = uint8_t(grade);
        op.OpNumWrk = workers;
        op.OpMachName = u"JUKI"_s;
        op.NumChain = 2;
        op.LenChain = 25;
        return op;
    }

    // Line 1 a node header; 2 at place 3; 3 divided over places 3 and 7, 20 s at each; 4 at place 5 with no
    // worker.
    void FillDocument()
    {
        Ops &doc = *CurOps;
        ClearTechDoc(doc);
        Op node;
        InitNewOp(node);
        node.OpType = 2;
        node.OpNum = 10;
        node.OpName = u"Узел 1"_s;
        Op first = Operation(u"Стачать"_s, 1, 3, 60, 3, 1);
        first.OpDepthSeam = u"0.7"_s;
        first.OpComment = u"ровно"_s;
        first.OpAddMh2 = u"лапка"_s;
        first.oppeop[0].Tabnum = u"17"_s;
        first.oppeop[0].Name = u"Иванова"_s;
        first.OPUCh.nom[0] = 0; // the report sets the first place entry itself
        Op divided = Operation(u"Обметать"_s, 2, 3, 40, 4, 1);
        divided.OPUCh.num = 2;
        divided.OPUCh.nom[1] = 7;
        divided.OPUCh.tim[0] = 20;
        divided.OPUCh.tim[1] = 20;
        Op last = Operation(u"Пришить"_s, 3, 5, 20, 2, 0);
        for (const Op &op : {node, first, divided, last})
            ASSERT_TRUE(InsertOpAt(doc, doc.NumberOpers + 1, op));
        doc.NormaNumWorkers = 2;
        doc.CurMod.Edit().dp.cm.name = u"MODEL1"_s;
        doc.CurMod.Edit().dp.cloun = 4;
        // One machine with all three threads, so that the thread types outnumber the machines.
        MashData mach;
        mach.NameMachine = u"JUKI"_s;
        mach.TypeSteg = u"301"_s;
        mach.NSteg = u"18"_s;
        mach.koef = {1.5f, 2.0f, 0.0f};
        const char16_t *tex[4] = {u"", u"35 лл", u"45 лх", u"70 лл"};
        for (int k = 1; k <= 3; ++k) {
            mach.TypeThread[std::size_t(k)].Tex = QString::fromUtf16(tex[k]);
            mach.TypeThread[std::size_t(k)].Weight = 10.0f * float(k);
            mach.TypeThread[std::size_t(k)].Up = k;
            mach.TypeThread[std::size_t(k)].Down = k + 1;
        }
        doc.UsedMachines.Edit(1) = mach;
        doc.NumberUsedMach = 1;
    }

    // A caption of the built-in templates as it prints: its text up to the first variable or signature line.
    static QString Caption(const char *key)
    {
        return TechMsg(QLatin1String(key)).section(u'[', 0, 0).section(u'_', 0, 0).simplified();
    }

    QString Value(Tfrxtechx &w, const QString &name)
    {
        QString value = u"<unanswered>"_s;
        if (!w.TechValue(name, value))
            return u"<unanswered>"_s;
        return value;
    }

    // The lines that pass the operations band, from 1.
    static std::vector<int32_t> Passing(Tfrxtechx &w)
    {
        std::vector<int32_t> lines;
        for (int32_t rec = 0; rec < CurOps->NumberOpers; ++rec)
            if (w.FilterOperRow(rec))
                lines.push_back(rec + 1);
        return lines;
    }

    QStringList Texts(const QString &name) const
    {
        QStringList texts;
        for (const TPreparedPage &page : Captured.Pages)
            for (const TPreparedItem &item : page.Items)
                if (item.Name == name)
                    texts << item.Text;
        return texts;
    }

    int Shown = 0;
    TPreparedReport Captured;
};
