// Fixture of the division suites: small documents written line by line (kind, type, norm time) and the
// division's fields at their defaults, held on the heap.
#pragma once

#include "krv_test.h"

#include "dl_divdata.h"
#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_root.h"

#include <memory>
#include <vector>

// One line of a test document: OPTWNum and OPOpNum as stored (0 = none of the letters), the time at the
// place in seconds; OpType 2 makes a node header.
struct TestLine {
    int32_t kind = 1;
    int32_t type = 1;
    float time = 0;
    int32_t num = 0; // 0: the line's position
    uint8_t opType = 1;
};

inline TestLine Node()
{
    return TestLine{0, 0, 0, 0, 2};
}

class DivisionTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        AllocTechDocs();
        TimeFactor = 1.0f;
        data = std::make_unique<TAutoDivision>();
        doc = std::make_unique<Ops>();
        Fresh();
    }
    // An empty document, the fields at their defaults and the switches off: the start of each case of a
    // table.
    void Fresh()
    {
        TechSet2.fill(false);
        InitAutoDivision(*data);
        ClearTechDoc(*doc);
    }
    void TearDown() override
    {
        FreeTechDocs();
        KrvTest::TearDown();
    }

    // Every line starts at place `place` with one worker, so that a line the division leaves alone shows.
    void Build(const std::vector<TestLine> &lines, uint16_t place = 77)
    {
        for (const TestLine &l : lines) {
            Op line;
            InitNewOp(line);
            line.OpType = l.opType;
            line.OPTWNum = uint8_t(l.kind);
            line.OPOpNum = uint8_t(l.type);
            line.OpUchTime = l.time;
            line.OpNUT = 0;
            line.OpNum = l.num != 0 ? l.num : doc->NumberOpers + 1;
            line.OpNPart = place;
            line.OPUCh.num = 0;
            line.OPUCh.nom[0] = place;
            line.OPUCh.tim[0] = l.time;
            ASSERT_TRUE(InsertOpAt(*doc, doc->NumberOpers + 1, line));
        }
    }

    // The document of an operation of 10 s at its place and `partTime` at a second place, then a 10 s
    // operation, in the divided form: main line, part line (sharing the main line's OpNum), the other one.
    void BuildDividedDocument(float partTime)
    {
        Build({{1, 1, 10}, {1, 1, 10}});
        Op &split = doc->o.Edit(1);
        split.OPUCh.num = 1;
        split.OPUCh.nom = {1, 2};
        split.OPUCh.tim = {10, partTime};
        split.OpUchTime = 10 + partTime; // a joined line's time is what its places add up to
        ASSERT_TRUE(DivideOpsByPlaces(*doc));
        ASSERT_EQ(doc->NumberOpers, 3);
        ASSERT_EQ(doc->o[2].OpNum, doc->o[1].OpNum);
    }

    std::vector<int32_t> Places() const
    {
        std::vector<int32_t> places;
        for (int32_t i = 1; i <= doc->NumberOpers; ++i)
            places.push_back(doc->o[i].OpNPart);
        return places;
    }
    std::vector<int32_t> Workers() const
    {
        std::vector<int32_t> workers;
        for (int32_t i = 1; i <= doc->NumberOpers; ++i)
            workers.push_back(doc->o[i].OpNumWrk);
        return workers;
    }

    std::unique_ptr<TAutoDivision> data;
    std::unique_ptr<Ops> doc;
};
