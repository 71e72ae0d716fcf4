// Whether two documents have one image, as undo steps and the changed mark decide it: the verdict of the
// comparison over the parts the documents do not share is the verdict of their whole images, after every kind
// of write, on copies that share everything, some parts or nothing.
#include "tech_fixture.h"

#include "d_Common.h"
#include "dt_tchfile.h"
#include "dt_undo.h"

#include <functional>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Four lines with texts, places, a worker and a technique, one machine and a model named.
std::unique_ptr<Ops> SmallDocument()
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    doc->NumberOpers = 4;
    for (int32_t i = 1; i <= 4; ++i) {
        Op &op = doc->o.Edit(i);
        InitNewOp(op);
        op.OpType = 1;
        op.OpNum = i;
        op.OpName = u"Line %1"_s.arg(i);
        op.OpNPart = uint16_t(i);
        op.OPUCh.nom[0] = uint16_t(i);
        op.OpTime0 = op.OpUchTime = op.OPUCh.tim[0] = 10.0f * float(i);
        op.oppeop[0].Name = u"Worker %1"_s.arg(i);
    }
    doc->o.Edit(2).OpDopTimex.n0 = 1;
    doc->o.Edit(2).OpDopTimex.time.Edit(0).Name = u"Technique"_s;
    doc->NumberUsedMach = 1;
    doc->UsedMachines.Edit(1).NameMachine = u"Machine"_s;
    doc->CurMod.Edit().dp.cm.name = u"MODEL1"_s;
    doc->ComComment = u"comment"_s;
    doc->NormaNumWorkers = 4;
    return doc;
}

// Every line, the machines and the model record a copy of their own: the documents share nothing.
void ShareNothing(Ops &doc)
{
    for (std::size_t i = 0; i < doc.o.size(); ++i)
        doc.o.Edit(i);
    doc.UsedMachines.Edit(0);
    doc.CurMod.Edit();
}

void ExpectVerdict(const Ops &a, const Ops &b, bool same)
{
    const bool whole = TechDocumentImage(a) == TechDocumentImage(b);
    EXPECT_EQ(whole, same) << "the case's own expectation";
    EXPECT_EQ(SameTechDocumentImage(a, b), whole);
    EXPECT_EQ(SameTechDocumentImage(b, a), whole);
}

struct ImageCase {
    const char *name;
    std::function<void(Ops &)> write;
    bool same;
};

const std::vector<ImageCase> &ImageCases()
{
    static const std::vector<ImageCase> cases = {
        {"nothing written", [](Ops &) {}, true},
        {"a line written with its own values", [](Ops &d) { d.o.Edit(3); }, true},
        {"a line renewed with its own value", [](Ops &d) { d.o.Renew(3, Op(d.o[3])); }, true},
        {"a line's name", [](Ops &d) { d.o.Edit(3).OpName = u"Renamed"_s; }, false},
        {"a line's time", [](Ops &d) { d.o.Edit(4).OpTime0 = 41.0f; }, false},
        {"a time below the decimals kept", [](Ops &d) { d.o.Edit(4).OpTime0 += 0.0001f; }, true},
        {"a line's worker", [](Ops &d) { d.o.Edit(1).oppeop[0].Name = u"Other"_s; }, false},
        {"a line's technique", [](Ops &d) { d.o.Edit(2).OpDopTimex.time.Edit(0).d1 = 2.0f; }, false},
        {"a line's guid, which no file keeps", [](Ops &d) { d.o.Edit(1).OPGid = NewGuidText(); }, true},
        {"a line beyond the count", [](Ops &d) { d.o.Edit(5).OpName = u"Beyond"_s; }, true},
        {"two lines exchanged", [](Ops &d) { d.o.Swap(1, 2); }, false},
        {"one line fewer", [](Ops &d) { d.NumberOpers = 3; }, false},
        {"the comment", [](Ops &d) { d.ComComment = u"other"_s; }, false},
        {"the workers", [](Ops &d) { d.NormaNumWorkers = 5; }, false},
        {"the divided form", [](Ops &d) { d.divided = true; }, false},
        {"the sort kind, which no file keeps", [](Ops &d) { d.OpSortType = 2; }, true},
        {"a machine written with its own values", [](Ops &d) { d.UsedMachines.Edit(1); }, true},
        {"a machine's name", [](Ops &d) { d.UsedMachines.Edit(1).NameMachine = u"Other"_s; }, false},
        {"a machine beyond the count", [](Ops &d) { d.UsedMachines.Edit(2).NameMachine = u"Spare"_s; }, true},
        {"one machine more", [](Ops &d) { d.NumberUsedMach = 2; }, false},
        {"the model record written with its own values", [](Ops &d) { d.CurMod.Edit(); }, true},
        {"the model's name", [](Ops &d) { d.CurMod.Edit().dp.cm.name = u"MODEL2"_s; }, false},
        {"the model record renewed", [](Ops &d) { d.CurMod.Renew(); }, false},
    };
    return cases;
}

} // namespace

TEST_F(TechTest, OneImageIsFoundOverThePartsNotShared)
{
    // The case's write on a copy that shares everything with the document (as an undo step or the view's
    // last state does), and on one that shares nothing (as a document read again).
    const auto doc = SmallDocument();
    for (const bool shared : {true, false}) {
        for (const ImageCase &c : ImageCases()) {
            SCOPED_TRACE(std::string(c.name) + (shared ? ", shared" : ", sharing nothing"));
            auto copy = std::make_unique<Ops>();
            *copy = *doc;
            if (!shared)
                ShareNothing(*copy);
            c.write(*copy);
            ExpectVerdict(*doc, *copy, c.same);
        }
    }
}

TEST_F(TechTest, OneImageOverASequenceOfWrites)
{
    // Writes of every kind one after another, each compared with the state before it and with the first
    // state, as undo compares the current step and the view what it showed.
    const auto first = SmallDocument();
    auto doc = std::make_unique<Ops>(), before = std::make_unique<Ops>();
    *doc = *first;
    std::mt19937 random(125);
    for (int step = 0; step < 200; ++step) {
        *before = *doc;
        const int k = int(random() % 4) + 1;
        for (int w = 0; w < k; ++w) {
            const ImageCase &c = ImageCases()[random() % ImageCases().size()];
            c.write(*doc);
            // The line count wanders over 1..4.
            doc->NumberOpers = ClampI(doc->NumberOpers + int32_t(random() % 3) - 1, 1, 4);
        }
        SCOPED_TRACE(step);
        ASSERT_EQ(SameTechDocumentImage(*before, *doc),
                  TechDocumentImage(*before) == TechDocumentImage(*doc));
        ASSERT_EQ(SameTechDocumentImage(*first, *doc), TechDocumentImage(*first) == TechDocumentImage(*doc));
    }
}

TEST_F(TechTest, AStepIsTakenOnlyForAChangedImage)
{
    // Lines written with their own values take no step; a changed line takes one, and its state is the one
    // undo brings back.
    RegIni->WriteInteger(u"technolog"_s, u"memory"_s, 10);
    const auto doc = SmallDocument();
    TOperUndo undo(*doc);
    EXPECT_TRUE(undo.PlusUndoOfChange());
    for (int32_t i = 1; i <= 4; ++i)
        doc->o.Renew(i, Op(doc->o[i]));
    doc->CurMod.Edit();
    EXPECT_FALSE(undo.PlusUndoOfChange());
    EXPECT_EQ(undo.Cundo, 0);
    doc->o.Edit(3).OpName = u"Renamed"_s;
    EXPECT_TRUE(undo.PlusUndoOfChange());
    EXPECT_FALSE(undo.PlusUndoOfChange());
    undo.Undo(-1);
    EXPECT_EQ(doc->o[3].OpName, u"Line 3"_s);
}
