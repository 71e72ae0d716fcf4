// Names in right-to-left and East Asian letters in the main view of the sample technology: every figure and
// caption of every line stands in its column, drawn where it stands with Latin names, in both forms.
#include "sample_home_fixture.h"

#include "dt_memostruct.h"
#include "text_columns.h"

using namespace Qt::Literals::StringLiterals;

namespace
{
// The names a technologist types: an operation's main and second machine, its name and comment, a node's
// name, and the thread of a machine the technology uses.
struct TNames {
    QString Machine, Second, Operation, Comment, Node, Thread, Colour;
    TNames StandIns() const
    {
        return {LatinStandIn(Machine), LatinStandIn(Second), LatinStandIn(Operation), LatinStandIn(Comment),
                LatinStandIn(Node),    LatinStandIn(Thread), LatinStandIn(Colour)};
    }
};

// The document lines the names go to, found by number, as the by-places form moves the lines.
int32_t LineNumbered(const Ops &doc, int32_t number, uint8_t type)
{
    for (int32_t i = 1; i <= doc.NumberOpers; ++i)
        if (doc.o[std::size_t(i)].OpNum == number && doc.o[std::size_t(i)].OpType == type)
            return i;
    return 0;
}

class ViewScriptsTest : public SampleHomeTest
{
protected:
    void SetNames(const TNames &n)
    {
        Ops &doc = *CurOps;
        for (const int32_t number : {operation_, other_}) {
            const int32_t i = LineNumbered(doc, number, 1);
            ASSERT_GT(i, 0) << number;
            Op &line = doc.o.Edit(std::size_t(i));
            line.OpMachName = n.Machine;
            line.OpAddMh1 = n.Second;
            line.OpName = n.Operation;
            line.OpComment = n.Comment;
        }
        const int32_t node = LineNumbered(doc, node_, 2);
        ASSERT_GT(node, 0);
        doc.o.Edit(std::size_t(node)).OpName = n.Node;
        ASSERT_GE(doc.NumberUsedMach, 1);
        MashData &used = doc.UsedMachines.Edit(1);
        used.TypeThread[1].Tex = n.Thread;
        used.TypeThread[1].colorname = n.Colour;
    }
    int32_t operation_ = 0, other_ = 0, node_ = 0;
};

TEST_F(ViewScriptsTest, FiguresStandInTheirColumnsWhateverTheNamesLetters)
{
    // Every column shown, the thread use with the places' threads, the place lines.
    TMemoColumns columns;
    DefaultMemoColumns(columns);
    columns.MemoColUse.fill(1);
    ASSERT_TRUE(SaveMemoColumns(columns));
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    TechSet1[3] = TechSet1[8] = TechSet1[22] = true;
    // Line 10 of a fresh home, and a line of another node; the first node's header.
    operation_ = CurOps->o[10].OpNum;
    ASSERT_EQ(CurOps->o[10].OpType, 1);
    for (int32_t i = CurOps->NumberOpers; i > 10 && other_ == 0; --i)
        if (CurOps->o[std::size_t(i)].OpType == 1)
            other_ = CurOps->o[std::size_t(i)].OpNum;
    for (int32_t i = 1; i <= CurOps->NumberOpers && node_ == 0; ++i)
        if (CurOps->o[std::size_t(i)].OpType == 2)
            node_ = CurOps->o[std::size_t(i)].OpNum;
    ASSERT_GT(other_, 0);
    ASSERT_GT(node_, 0);

    const TNames scripts[] = {
        {u"آلة"_s, u"آلة 2"_s, u"درز جانبي لاصق"_s, u"ملاحظة"_s, u"جيب"_s, u"40/2"_s, u"أحمر"_s},
        {u"מכונה"_s, u"מכונה CNC"_s, u"תפר צד"_s, u"הערה 5"_s, u"כיס"_s, u"חוט 40"_s, u"אדום"_s},
        {u"縫製機 آلة"_s, u"CNC מכונה"_s, u"中文 תפר"_s, u"説明"_s, u"節 جيب"_s, u"棉線40"_s, u"赤 אדום"_s},
    };
    for (const bool byPlaces : {false, true}) {
        for (const TNames &names : scripts) {
            SCOPED_TRACE((byPlaces ? "by places, " : "by nodes, ") + names.Machine.toStdString());
            const auto drawn = [&](const TNames &n) {
                SetNames(n);
                if (byPlaces)
                    Act("DivisionItem")->trigger();
                w.RefreshTechView(TMark::Kept, -1);
                EXPECT_EQ(CurOps->FormByParts, byPlaces);
                const TDrawnLines lines = DrawnLines(*w.MainTech);
                if (byPlaces)
                    Act("DivisionItem")->trigger();
                return lines;
            };
            const TDrawnLines latin = drawn(names.StandIns());
            const TDrawnLines other = drawn(names);
            EXPECT_TRUE(StandAsWithLatinNames(latin, other, 1));
        }
    }
}
} // namespace
