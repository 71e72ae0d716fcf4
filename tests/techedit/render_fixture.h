// Fixture of the technology-text suites: the documents allocated, a settings store of the test's own, and
// small documents built line by line.
#pragma once

#include "krv_test.h"

#include "d_regini.h"
#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_render.h"
#include "dt_root.h"
#include "dt_techset.h"
#include "dt_time.h"

#include <QStringList>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class RenderTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        AllocTechDocs();
        TimeUnitMain = TimeUnitAlt = TimeUnitSeconds;
        TimeFormatMain = TimeFormatAlt = u"7.2"_s;
        ResetSwitches();
        ResetOpFilter();
    }
    void TearDown() override
    {
        FreeTechDocs();
        KrvTest::TearDown();
    }

public:
    // The settings of a store that holds none.
    static void ResetSwitches()
    {
        TechSet1.fill(false);
        TechSet2.fill(false);
        PlaceTimeShown = PlacePriceShown = true;
        TotalInShift = OperWordWrap = false;
    }
    static Ops &Doc() { return *CurOps; }

    // Appends an operation (type 1) or a node header (type 2) to CurOps and returns it for further fields.
    static Op &Add(const QString &name, int32_t num = 1, uint8_t node = 0, uint8_t type = 1)
    {
        Op line;
        InitNewOp(line);
        line.OpName = name;
        line.OpNum = num;
        line.OPNode = node;
        line.OpType = type;
        line.OpCurUch = line.OpNPart;
        EXPECT_TRUE(InsertOpAt(Doc(), Doc().NumberOpers + 1, line));
        return Doc().o.Edit(Doc().NumberOpers);
    }
    static Op &Head(const QString &name, uint8_t node, int32_t num = 1) { return Add(name, num, node, 2); }
    // Operation at a work place with a full time, one worker and grade 3 of machine work.
    static Op &Oper(const QString &name, int32_t num, int32_t place, float seconds, uint8_t node = 0)
    {
        Op &op = Add(name, num, node);
        op.OpNPart = uint16_t(place);
        op.OpCurUch = place;
        op.OPUCh.nom[0] = uint16_t(place);
        op.OPUCh.tim[0] = seconds;
        op.OpTime0 = seconds;
        op.OpUchTime = seconds;
        op.OPTWNum = 2;
        SetOpGrade(op, 3);
        return op;
    }
    // A machine of the database with a stitch and up to three thread factors.
    static MashData &DBMachine(const QString &name, float f1, float f2, float f3)
    {
        MashData &m = MachDB.Edit(++MachDBCount);
        ClearMashData(m);
        m.NameMachine = name;
        m.TypeSteg = u"301"_s;
        m.NSteg = u"4"_s;
        m.koef = {f1, f2, f3};
        const char16_t *const tex[] = {u"40ЛЛ", u"50ЛХ", u"70ЛШ"};
        const char16_t *const colour[] = {u"белый", u"чёрный", u"серый"};
        for (int k = 1; k <= 3; ++k) {
            m.TypeThread[k].Tex = QString::fromUtf16(tex[k - 1]);
            m.TypeThread[k].colorname = QString::fromUtf16(colour[k - 1]);
            m.TypeThread[k].Weight = 400.0f * float(k);
        }
        return m;
    }
    static void SetSeams(Op &op, std::initializer_list<float> lengths)
    {
        int32_t k = 0;
        for (float l : lengths)
            op.LenSeams.s[++k][1] = l;
        op.LenSeams.ns = k;
    }
    static void SetColumns(const QString &use, const QString &width = QString())
    {
        RegIni->WriteString(u"Technolog"_s, u"mfitemuse"_s, use);
        if (!width.isEmpty())
            RegIni->WriteString(u"Technolog"_s, u"mfitemwidth"_s, width);
    }

    static TRenderSettings Settings()
    {
        TRenderSettings s = ReadRenderSettings();
        s.DateText = u"14.12.2026"_s;
        return s;
    }
    static TTechText Build()
    {
        TTechText text;
        BuildTechText(Settings(), text);
        return text;
    }

private:
};

// The text, its styles and its line map in one printable form, for golden files.
QByteArray DumpTechText(const TTechText &text);
