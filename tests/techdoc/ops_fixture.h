// Fixture of the suites on lines, codes and figures: the shared documents allocated, and small documents
// built on the heap line by line.
#pragma once

#include "tech_fixture.h"

#include "dt_ops.h"

#include <QStringList>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class OpsTest : public TechTest
{
protected:
    void SetUp() override
    {
        TechTest::SetUp();
        AllocTechDocs();
    }

    static std::unique_ptr<Ops> NewDoc()
    {
        auto doc = std::make_unique<Ops>();
        ClearTechDoc(*doc);
        return doc;
    }

    // Appends an operation (or, with type 2, a node header) and returns it for further fields.
    static Op &Add(Ops &doc, const QString &name, int32_t num = 1, uint8_t node = 0, uint8_t type = 1)
    {
        Op line;
        InitNewOp(line);
        line.OpName = name;
        line.OpNum = num;
        line.OPNode = node;
        line.OpType = type;
        EXPECT_TRUE(InsertOpAt(doc, doc.NumberOpers + 1, line));
        return doc.o.Edit(doc.NumberOpers);
    }
    static Op &Head(Ops &doc, const QString &name, uint8_t node, int32_t num = 1)
    {
        return Add(doc, name, num, node, 2);
    }

    // The names of lines 1..NumberOpers.
    static QStringList Names(const Ops &doc)
    {
        QStringList names;
        for (int32_t i = 1; i <= doc.NumberOpers; ++i)
            names.append(doc.o[i].OpName);
        return names;
    }
};
