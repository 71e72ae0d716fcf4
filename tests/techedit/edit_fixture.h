// Fixture of the editing suites: the fixture database (three groups) in the work folder, the language files
// open, the documents allocated, small documents built line by line in CurOps and the dialog hooks reset.
#pragma once

#include "../techdoc/techdb_fixture.h"

#include "dn_globl.h"
#include "dt_edit.h"
#include "dt_ops.h"
#include "dt_render.h"
#include "dt_undo.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

class EditTest : public TechDBTest
{
protected:
    void SetUp() override
    {
        TechDBTest::SetUp();
        EditDialogs = TEditDialogs();
        TechSet1.fill(false);
        TechSet1[2] = true;  // the operations table
        TechSet1[15] = true; // node headers shown
        TechSet1[16] = true; // operations shown
        ResetOpFilter();
        OperUndo->PlusUndo();
    }
    void TearDown() override
    {
        EditDialogs = TEditDialogs();
        TechDBTest::TearDown();
    }

    static Ops &Doc() { return *CurOps; }

    // Appends an operation (or, with type 2, a node header) to CurOps.
    static Op &Add(const QString &name, int32_t num = 1, uint8_t node = 0, uint8_t type = 1)
    {
        Op line;
        InitNewOp(line);
        line.OpName = name;
        line.OpNum = num;
        line.OPNode = node;
        line.OpType = type;
        EXPECT_TRUE(InsertOpAt(Doc(), Doc().NumberOpers + 1, line));
        return Doc().o.Edit(Doc().NumberOpers);
    }
    static Op &Head(const QString &name, uint8_t node, int32_t num = 1) { return Add(name, num, node, 2); }

    // n operations named "L1".."Ln" numbered 1..n.
    static void Fill(int32_t n)
    {
        for (int32_t i = 1; i <= n; ++i)
            Add(u"L"_s + QString::number(i), i);
    }

    static QStringList Names()
    {
        QStringList names;
        for (int32_t i = 1; i <= Doc().NumberOpers; ++i)
            names.append(Doc().o[i].OpName);
        return names;
    }
    static QList<int32_t> Nodes()
    {
        QList<int32_t> nodes;
        for (int32_t i = 1; i <= Doc().NumberOpers; ++i)
            nodes.append(Doc().o[i].OPNode);
        return nodes;
    }
    static QList<int32_t> Numbers()
    {
        QList<int32_t> numbers;
        for (int32_t i = 1; i <= Doc().NumberOpers; ++i)
            numbers.append(Doc().o[i].OpNum);
        return numbers;
    }

    // The view of CurOps as the window would show it now.
    static TTechText View()
    {
        TTechText text;
        BuildTechText(ReadRenderSettings(), text);
        return text;
    }
};
