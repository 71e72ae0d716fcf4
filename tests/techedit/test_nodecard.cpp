// The node card: whole texts under different switches compared with golden files that hold the text and its
// line map, the seam text, and the card's map from text lines to the node's lines.
#include "render_fixture.h"

#include "d_cells.h"
#include "dt_nodecard.h"

#include <QFile>

#include <functional>

namespace
{
class NodeCardTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        WorkInfo.RubSym = u"руб"_s;
    }

    // The node built in CurOps by the fixture's helpers becomes NodeOps, with its header in slot 0.
    static void TakeNode(const QString &name)
    {
        *NodeOps = *CurOps;
        NodeOps->o.Edit(0).OpName = name;
        NodeOps->o.Edit(0).OpType = 2;
    }

    static TNodeCard Card()
    {
        TNodeCard card;
        BuildNodeCard(*NodeOps, u"Полочка"_s, card);
        return card;
    }

    // The text and, per line, the node line drawn there.
    static QByteArray Dump(const TNodeCard &card)
    {
        QByteArray out;
        for (qsizetype i = 0; i < card.Lines.size(); ++i)
            out += QByteArray::number(card.RowOfLine[std::size_t(i)]).rightJustified(3) + " |" +
                   card.Lines[i].toUtf8() + "\n";
        return out;
    }
};

// A name of exactly 44 characters and one of 45, auxiliary equipment in either field, a machine with its
// stitch in the database, seams past the fifth, prices at two work places.
void BuildNode()
{
    using R = RenderTest;
    R::DBMachine(u"1022-М"_s, 1, 1, 0);
    Op &a = R::Oper(QString(44, u'А'), 1, 1, 60);
    a.OpMachName = u"1022-М"_s;
    a.OpPrice = 0.5f;
    R::SetSeams(a, {10, 0, 20, 30, 40, 50, 60, 70});
    Op &b = R::Oper(QString(44, u'Б') + u'В', 2, 2, 30);
    b.OpAddMh1 = u"Лапка с направителем шириной 5 мм"_s;
    b.OpPrice = 0.25f;
    Op &c = R::Oper(u"Заутюжить"_s, 3, 2, 20);
    c.OpAddMh2 = u"Пресс"_s;
    c.OpDepthSeam = u"0.7"_s;
}

TEST_F(NodeCardTest, TextsAndMapsMatchGoldenFiles)
{
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"table_only", [] { TechSet1[2] = true; }},
        {"depth_stitches_seams", [] { TechSet1[2] = TechSet1[19] = TechSet1[20] = TechSet1[29] = true; }},
        {"time_place_price_totals",
         [] {
             TechSet1[2] = TechSet1[21] = TechSet1[22] = TechSet1[23] = true;
             TechSet1[8] = TechSet1[13] = true;
         }},
        {"totals_without_table", [] { TechSet1[8] = TechSet1[13] = true; }},
    };
    for (const auto &[name, setup] : cases) {
        SCOPED_TRACE(name);
        AllocTechDocs();
        WorkInfo.RubSym = u"руб"_s;
        MachDBCount = 0;
        ResetSwitches();
        BuildNode();
        TakeNode(u"Карман"_s);
        setup();
        const QByteArray actual = Dump(Card());
        const QString golden = DataPath(u"techedit/nodecard_%1.txt"_s.arg(QString::fromLatin1(name)));
        if (qEnvironmentVariableIsSet("KRV_WRITE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
        }
        EXPECT_TRUE(BytesEqual(ReadBytes(golden), actual));
    }
}

TEST_F(NodeCardTest, LinesPerOperationFollowNameAndAuxiliaryEquipment)
{
    TechSet1[2] = true;
    Oper(QString(44, u'x'), 1, 1, 10);            // one piece, no equipment
    Oper(QString(45, u'x'), 2, 1, 10);            // two pieces
    Oper(u"short"_s, 3, 1, 10).OpAddMh2 = u"P"_s; // the second field alone takes three lines
    Oper(u"short"_s, 4, 1, 10).OpAddMh1 = u"L"_s; // the first alone takes two
    Oper(QString(140, u'y'), 5, 1, 10);           // four pieces
    TakeNode(u"N"_s);
    const TNodeCard card = Card();
    const std::vector<int32_t> expected = {0, 1, 2, 3, 2, 4};
    EXPECT_EQ(card.NumL, expected);
    // The node itself is only read: nothing of the card is written into its lines.
    for (int32_t i = 1; i <= NodeOps->NumberOpers; ++i)
        EXPECT_EQ(NodeOps->o[i].NumL, 0) << i;

    const int32_t third = card.FirstLine[3];
    EXPECT_EQ(card.Lines[third + 2].mid(50).trimmed(), u"P"_s);
    EXPECT_EQ(card.Lines[third + 1].trimmed(), QString());
    // Every text line of an operation maps to it; the title, the heading and the rules map to nothing.
    for (int32_t i = 1; i <= 5; ++i)
        for (int32_t k = 0; k < card.NumL[i]; ++k)
            EXPECT_EQ(NodeCardLineToOp(card, card.FirstLine[i] + k), i);
    for (int32_t line = 0; line < card.FirstLine[1]; ++line)
        EXPECT_EQ(NodeCardLineToOp(card, line), 0) << line;
    EXPECT_EQ(NodeCardLineToOp(card, int32_t(card.Lines.size())), 0);
    EXPECT_EQ(NodeCardLineToOp(card, -1), 0);
}

// The card prints its prices in the print settings' formats, its lines' in the lines' format and its places'
// and the node's in the totals'. Its lines and its places are two columns over the node's price, and each adds
// up to it as shown. Three lines of 35 s at 0.03 cost 1.050 each, 3.150 together: at one decimal each rounded
// on its own would show 1.1 and make 3.3 under 3.2.
TEST_F(NodeCardTest, ThePricesOfLinesAndPlacesAddUpToTheNodesAsShown)
{
    struct Case {
        const char *lines, *totals;
        QStringList linePrices;
        QString node;
    };
    const Case cases[] = {
        {"7.3", "7.2", {u"1.050"_s, u"1.050"_s, u"1.050"_s}, u"3.15"_s},
        {"7.1", "7.1", {u"1.0"_s, u"1.1"_s, u"1.1"_s}, u"3.2"_s},
        {"9.4", "8.3", {u"1.0500"_s, u"1.0500"_s, u"1.0500"_s}, u"3.150"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        AllocTechDocs();
        ResetSwitches();
        WorkInfo.F3 = QString::fromLatin1(c.lines);
        WorkInfo.F4 = QString::fromLatin1(c.totals);
        TechSet1[2] = TechSet1[23] = true;
        TechSet1[8] = TechSet1[13] = true;
        for (int32_t k = 1; k <= 3; ++k)
            Oper(u"Строчка %1"_s.arg(k), k, k, 35).OpPrice = 0.03f;
        TakeNode(u"Карман"_s);
        const TNodeCard card = Card();
        const auto after = [](const QString &line, const QString &caption) {
            return line.section(ColonText(caption), 1).trimmed().section(u' ', 0, 0);
        };
        QStringList lines, places;
        QString node;
        for (int32_t i = 1; i <= 3; ++i)
            lines << card.Lines[card.FirstLine[i]].right(7).trimmed();
        for (const QString &line : card.Lines) {
            if (line.contains(ColonText(TechMsg(u"T407"_s, u"Стоимость узла"_s))))
                node = after(line, TechMsg(u"T407"_s, u"Стоимость узла"_s));
            else if (line.contains(ColonText(TechMsg(u"T404"_s, u"Участок"_s))))
                places << after(line, TechMsg(u"T405"_s, u"Стоимость"_s));
        }
        EXPECT_EQ(lines, c.linePrices) << card.Lines.join(u'\n').toStdString();
        EXPECT_EQ(node, c.node);
        ASSERT_EQ(places.size(), 3) << card.Lines.join(u'\n').toStdString();
        double sum = 0;
        for (const QString &p : places) {
            EXPECT_EQ(p.section(u'.', 1).size(), c.node.section(u'.', 1).size()) << p.toStdString();
            sum += p.toDouble();
        }
        EXPECT_NEAR(sum, c.node.toDouble(), 1e-9);
    }
}

TEST_F(NodeCardTest, SeamTextJoinsFiveLengthsAndSumsTheRest)
{
    struct Case {
        const char *name;
        std::initializer_list<float> lengths;
        QString text;
    };
    const Case cases[] = {
        {"past the fifth", {10, 0, 20, 30, 40, 50, 60, 70}, u"10.0+20.0+30.0+40.0+50.0+130.0"_s},
        {"zero after the last", {12.5f, 0}, u"12.5"_s},
        {"only zeros", {0, 0.01f}, QString()},
        {"exactly five", {1, 2, 3, 4, 5}, u"1.0+2.0+3.0+4.0+5.0"_s},
        {"zeros after the fifth", {1, 2, 3, 4, 5, 0, 0}, u"1.0+2.0+3.0+4.0+5.0"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Op line;
        InitNewOp(line);
        SetSeams(line, c.lengths);
        EXPECT_EQ(NodeSeamText(line), c.text);
    }
}

TEST_F(NodeCardTest, EmptyNodeHasNoCard)
{
    TechSet1[2] = TechSet1[8] = TechSet1[13] = true;
    TakeNode(u"Пустой"_s);
    const TNodeCard card = Card();
    EXPECT_TRUE(card.Lines.isEmpty());
    EXPECT_EQ(NodeCardLineToOp(card, 0), 0);
}
} // namespace

namespace
{
// Wide letters take two cells on the card: a name of 30 such letters is cut into pieces of 44 cells, and the
// machine, the auxiliary equipment and the price stand where they stand after a plain name.
TEST_F(NodeCardTest, WideLettersKeepTheCardsColumns)
{
    TechSet1[2] = TechSet1[19] = TechSet1[23] = true;
    Oper(u"Plain"_s, 1, 1, 10).OpMachName = u"1022"_s;
    Op &wide = Oper(QString(30, u'縫'), 2, 1, 10);
    wide.OpMachName = u"縫製機"_s;
    wide.OpAddMh1 = u"押え 中"_s;
    Oper(u"Plain"_s, 3, 1, 10).OpAddMh1 = u"Лапка"_s;
    TakeNode(u"節"_s);
    const TNodeCard card = Card();
    const QString plain = card.Lines[card.FirstLine[1]];
    const QString first = card.Lines[card.FirstLine[2]], second = card.Lines[card.FirstLine[2] + 1];
    EXPECT_TRUE(first.contains(QString(22, u'縫') + u' ')) << first.toStdString();
    EXPECT_TRUE(second.contains(QString(8, u'縫') + u' ')) << second.toStdString();
    EXPECT_EQ(TextCells(first), TextCells(plain));
    EXPECT_EQ(TextCells(first.left(first.indexOf(u"縫製機"_s))),
              TextCells(plain.left(plain.indexOf(u"1022"_s))));
    const QString plainSecond = card.Lines[card.FirstLine[3] + 1];
    EXPECT_EQ(TextCells(second.left(second.indexOf(u"押え"_s))),
              TextCells(plainSecond.left(plainSecond.indexOf(u"Лапка"_s))));
}
} // namespace
