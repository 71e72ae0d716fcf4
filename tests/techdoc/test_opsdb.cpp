// The operation database: group and node files read and written byte for byte, the group and node lists, and
// deleting groups and nodes without breaking a list or leaving node files behind.
#include "file_size_limit.h"
#include "techdb_fixture.h"

#include "d_Common.h"
#include "dn_opsdb.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "p_codepage.h"

#include <QFileInfo>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace
{
QStringList NodeList(int32_t g)
{
    QStringList list;
    ListGroupNodes(g, list);
    return list;
}

QStringList NodeFilesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}
} // namespace

// Every fixture file, read and written again, gives the same bytes: ANSI and hex strings, steps with a
// blank one inside, seams, an element block with an unnamed element, node numbers and totals, line 0's speed.
TEST_F(TechDBTest, GroupAndNodeFilesRoundTripByteForByte)
{
    struct Case {
        const char *file;
        bool withNumbers;
        bool unicode;
    };
    const Case cases[] = {{"TechDB/#wOpsDB.1", false, false}, {"TechDB/#wOpsDB.2", false, true},
                          {"TechDB/#wOpsDB.3", false, false}, {"Nodes/#wNd_1.1", true, false},
                          {"Nodes/#wNd_2.1", true, false},    {"Nodes/#wNd_1.2", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Ops doc;
        int32_t count = -1;
        ASSERT_TRUE(ReadOpsDBFile(Fixture(QString::fromLatin1(c.file)), doc, count, c.withNumbers, false));
        UnicodeModels = c.unicode;
        const QString out = Work() + QStringLiteral("out.dat");
        ASSERT_TRUE(WriteOpsDBFile(out, doc, count, c.withNumbers));
        EXPECT_TRUE(BytesEqual(ReadBytes(Fixture(QString::fromLatin1(c.file))), ReadBytes(out)));
    }
}

TEST_F(TechDBTest, GroupFileReadsEveryField)
{
    Ops &doc = *DBOps;
    int32_t count = 0;
    ASSERT_TRUE(LoadOpsGroup(1, doc, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(doc.NumberOpers, 2);
    EXPECT_EQ(doc.o[0].OpName, u"Полочка");
    EXPECT_EQ(doc.o[0].OpMachSpd, u"2500 ст/мин");

    const Op &op = doc.o[1];
    EXPECT_EQ(op.OpName, u"Стачать вытачки");
    EXPECT_EQ(op.OpNum, 0); // group files carry no operation numbers
    EXPECT_EQ(op.OPVer, 3);
    EXPECT_EQ(op.NumStep, 3);
    EXPECT_EQ(op.OpSteps[0], u"Сколоть вытачку");
    EXPECT_TRUE(op.OpSteps[1].isEmpty());
    EXPECT_EQ(op.OpSteps[2], u"Стачать вытачку");
    EXPECT_EQ(op.OpMachType, 2);
    EXPECT_EQ(op.OpMachName, u"1022 M");
    EXPECT_EQ(op.OpAddMh1, u"Линейка");
    EXPECT_EQ(op.OpAddMh1Com, u"для прямых швов");
    EXPECT_EQ(op.OpDepthSeam, u"0.7");
    EXPECT_FLOAT_EQ(op.OpAddTime.ArmT, 1.5f);
    EXPECT_FLOAT_EQ(op.OpAddTime.FixT, 2.0f);
    EXPECT_FLOAT_EQ(op.OpAddTime.ComT, 0.3f);
    EXPECT_FLOAT_EQ(op.OpAddTime.ChainT, 0.25f);
    EXPECT_FLOAT_EQ(op.OpTime0, 45.5f);
    EXPECT_FLOAT_EQ(op.OpPrice, 0.03f);
    EXPECT_FLOAT_EQ(op.OpTimeM, 30.0f);
    EXPECT_FLOAT_EQ(op.OpTimeA, 15.5f);
    EXPECT_FLOAT_EQ(op.KoefTime, 1.1f);
    EXPECT_FLOAT_EQ(op.KSpeedMach, 2500.0f);
    EXPECT_EQ(op.OPTWNum, 2);
    EXPECT_EQ(op.OPOpNum, 2);
    EXPECT_EQ(op.OpCode, u"МЗ001002001X");
    EXPECT_EQ(op.NumFix, 2);
    EXPECT_FLOAT_EQ(op.LenFix, 1.5f);
    EXPECT_EQ(op.NumChain, 1);
    EXPECT_FLOAT_EQ(op.LenChain, 3.25f);
    EXPECT_FLOAT_EQ(op.OpNUT, 5.0f);
    EXPECT_EQ(op.OpComment, u"Без посадки");
    EXPECT_EQ(op.OPKvali, 3);
    EXPECT_EQ(op.OpPicName, u"pic1.bmp");
    EXPECT_EQ(op.LenSeams.ns, 2);
    EXPECT_FLOAT_EQ(op.LenSeams.s[2][2], 1.2f);
    EXPECT_FLOAT_EQ(op.LenSeams.s[2][3], 10.0f);
    EXPECT_EQ(op.OpDopTimex.n0, 3);
    EXPECT_EQ(op.OpDopTimex.time[0].Name, u"Взять деталь");
    EXPECT_TRUE(op.OpDopTimex.time[1].Name.isEmpty());
    EXPECT_EQ(op.OpDopTimex.time[2].c2, 1);
    EXPECT_FLOAT_EQ(op.OpDopTimex.time[2].d2, 0.35f);
    EXPECT_TRUE(doc.o[2].OpMachSpd.isEmpty()); // only line 0 keeps its speed text

    int32_t unicodeCount = 0;
    ASSERT_TRUE(ReadOpsGroup(2, doc, unicodeCount, false));
    EXPECT_EQ(doc.o[0].OpName, u"Спинка");
    EXPECT_EQ(doc.o[1].OpName, u"Обметать срезы");
    EXPECT_EQ(doc.o[1].OpDopTimex.time[0].Name, u"Заправить");

    Ops node;
    ASSERT_TRUE(LoadGroupNode(1, 1, node, false));
    EXPECT_EQ(node.NumberOpers, 2);
    EXPECT_EQ(CurNode, 1);
    EXPECT_EQ(node.o[0].OpType, 2);
    EXPECT_EQ(node.o[1].OpNum, 10);
    EXPECT_EQ(node.o[2].OpNum, 11);
}

// Older formats: before 364 the kind and type come from the code's letters, not from the numbers on the line;
// coefficients of 0 become 1.0 and 1.4.
TEST_F(TechDBTest, OlderFormatsTakeKindAndTypeFromTheCode)
{
    QByteArray bytes = ReadBytes(Fixture(QStringLiteral("TechDB/#wOpsDB.1")));
    bytes.replace("    1  1.0000  1.4000 2500.0000    2    2    0",
                  "    1  0.0000  1.2000 2500.0000    6    8    0");
    struct Case {
        const char *version;
        int kind, type;
        const char16_t *code;
    };
    for (const Case c : {Case{"371", 6, 8, u"ПХ001002001X"}, Case{"363", 2, 2, u"МЗ001002001X"}}) {
        SCOPED_TRACE(c.version);
        QByteArray file = bytes;
        file.replace(20, 7, QByteArray(c.version).rightJustified(7, ' '));
        const QString name = WriteFile(QStringLiteral("old.dat"), file);
        Ops doc;
        int32_t count = 0;
        ASSERT_TRUE(ReadOpsDBFile(name, doc, count, false, false));
        const Op &op = doc.o[1];
        EXPECT_EQ(op.OPTWNum, c.kind);
        EXPECT_EQ(op.OPOpNum, c.type);
        EXPECT_EQ(op.OpCode, QString::fromUtf16(c.code));
        EXPECT_FLOAT_EQ(op.OpKoeArmT, 1.0f);
        EXPECT_FLOAT_EQ(op.OpKoeArmT2, 1.4f);
    }
}

TEST_F(TechDBTest, GroupListStopsAtTheFirstMissingNumber)
{
    ASSERT_TRUE(LoadGroupNames());
    EXPECT_EQ(GroupCount, 3);
    EXPECT_EQ(GroupNames[1], u"Полочка");
    EXPECT_EQ(GroupNames[2], u"Спинка");
    EXPECT_EQ(GroupNames[3], u"Рукав");

    // Groups 1, 2 and 4: only 1 and 2; a group named by blanks shows as "?????"; names in other letter case.
    ASSERT_TRUE(QFile::rename(DB("#wOpsDB.3"), DB("#wOpsDB.4")));
    ASSERT_TRUE(QFile::rename(DB("#wOpsDB.1"), DB("#WOPSDB.1")));
    QByteArray blankName = ReadBytes(DB("#wOpsDB.2"));
    blankName.replace("0421043F0438043D043A0430", "00200020");
    WriteFile(QStringLiteral("KORVANTI/TechDB/#wOpsDB.2"), blankName);
    ASSERT_TRUE(LoadGroupNames());
    EXPECT_EQ(GroupCount, 2);
    EXPECT_EQ(GroupNames[1], u"Полочка");
    EXPECT_EQ(GroupNames[2], u"?????");
    EXPECT_TRUE(GroupNames[3].isEmpty());

    QDir(TechDBFolder).removeRecursively();
    EXPECT_FALSE(LoadGroupNames());
    EXPECT_EQ(GroupCount, 0);
}

TEST_F(TechDBTest, NodeListsAndNodeNumbersOutsideTheRange)
{
    EXPECT_EQ(NodeList(1), QStringList({QStringLiteral("Карман"), QStringLiteral("Вытачки")}));
    EXPECT_EQ(NodeList(2), QStringList({QStringLiteral("Шлица")}));
    EXPECT_TRUE(NodeList(3).isEmpty());
    EXPECT_FALSE(ListGroupNodes(0, NodeNames));
    ASSERT_TRUE(QFile::rename(NodeFile("#wNd_2.1"), NodeFile("#WND_2.1")));
    EXPECT_EQ(NodeList(1).size(), 2);

    for (const int32_t n : {0, 401}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(GetNodeFileName(1, n).isEmpty());
        EXPECT_FALSE(LoadGroupNode(1, n, *NodeOps, false));
        EXPECT_FALSE(SaveGroupNode(1, n, *NodeOps));
        EXPECT_FALSE(DeleteGroupNode(QStringLiteral("x"), 1, n, false));
    }
    EXPECT_EQ(GetNodeFileName(3, 400), TechNodeFolder + QStringLiteral("#wNd_400.3"));
    EXPECT_EQ(GetOpsDBFileName(12), TechDBFolder + QStringLiteral("#wOpsDB.12"));
}

TEST_F(TechDBTest, SavingAGroupDropsUnnamedLinesAndNumbers)
{
    Ops &doc = *DBOps;
    int32_t count = 0;
    ASSERT_TRUE(LoadOpsGroup(1, doc, count));
    Op extra = doc.o[1];
    extra.OpName = QStringLiteral("   ");
    doc.o.Edit(3) = extra;
    doc.o.Edit(4) = doc.o[2];
    doc.o.Edit(1).OpNum = 7;
    doc.NumberOpers = 4;
    ASSERT_TRUE(SaveOpsGroup(4, doc));
    EXPECT_EQ(doc.NumberOpers, 3);

    Ops back;
    ASSERT_TRUE(ReadOpsGroup(4, back, count, false));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(back.o[3].OpName, u"Приутюжить вытачки");
    for (int e = 0; e <= 3; ++e)
        EXPECT_EQ(back.o[e].OpNum, 0) << e;
}

// The operations base holds each figure in the decimals its file keeps, as the technology file does: a rate,
// a percentage or a chain figure of more decimals reads as it will read after the next Write, a percentage of
// 1e-40 as 0; and a percentage typed 501.4 or 128.1 is written as shown, not as its Single's binary value.
TEST_F(TechDBTest, FiguresAreHeldAndWrittenInTheDecimalsTheFileKeeps)
{
    using Field = float &(*)(Op &);
    const Field rate = [](Op &o) -> float & { return o.OpPrice; };
    const Field percent = [](Op &o) -> float & { return o.OpNUT; };
    const Field chain = [](Op &o) -> float & { return o.TimChain; };
    const struct {
        const char *name;
        Field field;
        float value;
        const char *written;
        const char *inFile; // what the file holds in its place; null: as written
        float held;
    } cases[] = {
        {"a rate of nine decimals", rate, 0.04509f, " 0.04509", " 0.045006789", 0.04501f},
        {"a percentage of seven decimals", percent, 3.125f, " 3.12500", " 3.2979256", 3.29793f},
        {"a percentage below the exact price's digits", percent, 2.375f, " 2.37500", " 1e-40", 0.0f},
        {"a chain's time", chain, 0.625f, " 0.625", " 0.2345", 0.235f},
        {"a percentage typed 501.4", percent, KeptRate(501.4), " 501.40000", nullptr, 501.4f},
        {"a percentage typed 128.1", percent, KeptRate(128.1), " 128.10000", nullptr, 128.1f},
        {"a chain's time not yet kept", chain, 0.2345f, " 0.235", nullptr, 0.235f},
    };
    auto doc = std::make_unique<Ops>(), first = std::make_unique<Ops>(), second = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    int32_t count = 0;
    for (const auto &c : cases) {
        Op &line = doc->o.Edit(std::size_t(++count));
        InitNewOp(line);
        line.OpName = QString::fromUtf8(c.name);
        line.OpTime0 = 42.525f;
        line.OpPrice = 0.04125f;
        c.field(line) = c.value;
    }
    const QString file = Work() + QStringLiteral("decimals.dat");
    ASSERT_TRUE(WriteOpsDBFile(file, *doc, count, false));
    QByteArray bytes = ReadBytes(file);
    for (const auto &c : cases) {
        ASSERT_EQ(bytes.count(c.written), 1) << c.name;
        if (c.inFile)
            bytes.replace(c.written, c.inFile);
    }
    WriteFile(QDir(Home()).relativeFilePath(file), bytes);
    int32_t n = 0;
    ASSERT_TRUE(ReadOpsDBFile(file, *first, n, false, false));
    ASSERT_TRUE(WriteOpsDBFile(file, *first, n, false));
    ASSERT_TRUE(ReadOpsDBFile(file, *second, n, false, false));
    ASSERT_EQ(n, count);
    for (int32_t i = 1; i <= count; ++i) {
        const auto &c = cases[i - 1];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.field(first->o.Edit(std::size_t(i))), c.held);
        EXPECT_EQ(c.field(second->o.Edit(std::size_t(i))), c.held);
    }
}

// A node keeps its numbers, and line 0 holds the price and the norm time of its lines at their places.
TEST_F(TechDBTest, SavingANodeStoresItsTotals)
{
    Ops &node = *NodeOps;
    ASSERT_TRUE(LoadGroupNode(1, 1, node, false));
    node.o.Edit(1).OpUchTime = 30; // a full operation at its place: 30 s at 0.03 per second
    node.o.Edit(2).OpUchTime = 6;  // half of a 12 s operation
    node.o.Edit(2).OpNUT = 50;
    node.o.Edit(2).OpName.clear();
    node.o.Edit(3) = node.o[2];
    node.o.Edit(3).OpName = QStringLiteral("Проверить");
    node.NumberOpers = 3;
    ASSERT_TRUE(SaveGroupNode(1, 5, node));
    EXPECT_EQ(CurNode, 5);
    EXPECT_EQ(node.NumberOpers, 2);

    Ops back;
    ASSERT_TRUE(LoadGroupNode(1, 5, back, false));
    EXPECT_EQ(back.NumberOpers, 2);
    EXPECT_EQ(back.o[1].OpNum, 10);
    EXPECT_EQ(back.o[2].OpNum, 11);
    EXPECT_EQ(back.o[2].OpName, u"Проверить");
    // 30 s + 6 s x 1.5; prices 0.9 and 12 x 1.5 x 0.03 x 6 / 12 = 0.27.
    EXPECT_FLOAT_EQ(back.o[0].OpTime0, 39.0f);
    EXPECT_NEAR(back.o[0].OpPrice, 1.17f, 1e-5);
}

TEST_F(TechDBTest, DeletingANodeMovesTheFollowingNodesDown)
{
    // Four nodes in group 3, told apart by their names.
    for (int n = 1; n <= 4; ++n) {
        Ops &node = *NodeOps;
        ASSERT_TRUE(LoadGroupNode(1, 1, node, false));
        node.o.Edit(0).OpName = QStringLiteral("Узел %1").arg(n);
        ASSERT_TRUE(SaveGroupNode(3, n, node));
    }
    // Asked and refused: nothing changes. The question names the node and its number.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, QStringLiteral("Узел 2 (2)"));
    EXPECT_FALSE(DeleteGroupNode(QStringLiteral(" Узел 2 "), 3, 2, true));
    EXPECT_EQ(NodeList(3).size(), 4);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    ASSERT_TRUE(DeleteGroupNode(QStringLiteral("Узел 2"), 3, 2, true));
    EXPECT_EQ(NodeList(3),
              QStringList({QStringLiteral("Узел 1"), QStringLiteral("Узел 3"), QStringLiteral("Узел 4")}));
    EXPECT_FALSE(QFileInfo::exists(GetNodeFileName(3, 4)));

    // The last node: only its file goes. A number beyond the nodes deletes nothing.
    ASSERT_TRUE(DeleteGroupNode(QString(), 3, 3, false));
    EXPECT_EQ(NodeList(3), QStringList({QStringLiteral("Узел 1"), QStringLiteral("Узел 3")}));
    EXPECT_FALSE(DeleteGroupNode(QString(), 3, 3, false));
    EXPECT_EQ(NodeList(3).size(), 2);

    // The nodes are counted from the folder, not from a list made before.
    NodeNames = QStringList({QStringLiteral("a")});
    ASSERT_TRUE(DeleteGroupNode(QString(), 3, 1, false));
    EXPECT_EQ(NodeList(3), QStringList({QStringLiteral("Узел 3")}));
}

// Group 1 has two nodes and group 2 one: after deleting group 1, group 1 is the old group 2 with its single
// node, group 2 the old group 3, and no node file of the deleted or of the old last group is left.
TEST_F(TechDBTest, DeletingAGroupRenumbersGroupsAndNodes)
{
    // A stray file behind the list of the last group goes with it.
    ASSERT_TRUE(QFile::copy(NodeFile("#wNd_1.2"), NodeFile("#wNd_3.3")));
    int32_t count = 0;
    ASSERT_TRUE(LoadOpsGroup(1, *DBOps, count));
    ASSERT_TRUE(LoadGroupNames());

    DeleteOpsGroup(1);
    EXPECT_EQ(GroupCount, 2);
    EXPECT_EQ(GroupNames[1], u"Спинка");
    EXPECT_EQ(GroupNames[2], u"Рукав");
    EXPECT_FALSE(QFileInfo::exists(DB("#wOpsDB.3")));
    EXPECT_EQ(NodeList(1), QStringList({QStringLiteral("Шлица")}));
    EXPECT_EQ(NodeFilesOf(TechNodeFolder), QStringList({QStringLiteral("#wNd_1.1")}));
    // The group in the buffer was the deleted one: group 1 is loaded in its place.
    EXPECT_EQ(DBOps->o[0].OpName, u"Спинка");
    EXPECT_EQ(DBOps->NumberOpers, 1);
    EXPECT_TRUE(
        BytesEqual(ReadBytes(Fixture(QStringLiteral("TechDB/#wOpsDB.2"))), ReadBytes(DB("#wOpsDB.1"))));

    // The last group goes with its nodes; the last group of all leaves an empty buffer.
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("Nodes/#wNd_1.1")), NodeFile("#wNd_1.2")));
    DeleteOpsGroup(2);
    EXPECT_EQ(GroupCount, 1);
    EXPECT_EQ(NodeFilesOf(TechNodeFolder), QStringList({QStringLiteral("#wNd_1.1")}));
    DeleteOpsGroup(1);
    EXPECT_EQ(GroupCount, 0);
    EXPECT_TRUE(NodeFilesOf(TechNodeFolder).isEmpty());
    EXPECT_TRUE(NodeFilesOf(TechDBFolder).filter(QStringLiteral("#wOpsDB")).isEmpty());
    EXPECT_EQ(DBOps->NumberOpers, 0);
    EXPECT_TRUE(DBOps->o[0].OpName.isEmpty());

    DeleteOpsGroup(1); // nothing left to delete
    EXPECT_EQ(GroupCount, 0);
}

// A write that fails half-way through the renumbering (here: files above a size limit cannot be written)
// stops it, and every group is still whole: each reads, each node list reads.
TEST_F(TechDBTest, AnInterruptedGroupDeletionLeavesEveryGroupReadable)
{
    int32_t loaded = 0;
    ASSERT_TRUE(LoadOpsGroup(1, *DBOps, loaded));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("#wOpsDB.1"));
    {
        FileSizeLimit limit(1500); // the node files fit, the file of group 2 does not
        DeleteOpsGroup(1);
    }

    EXPECT_EQ(GroupCount, 3);
    EXPECT_EQ(DBOps->o[0].OpName, u"Полочка"); // the group was not deleted, so the buffer keeps it
    for (int32_t g = 1; g <= 3; ++g) {
        SCOPED_TRACE(g);
        Ops doc;
        int32_t count = 0;
        EXPECT_TRUE(ReadOpsGroup(g, doc, count, false));
        const QStringList nodes = NodeList(g);
        for (int32_t n = 1; n <= nodes.size(); ++n)
            EXPECT_TRUE(LoadGroupNode(g, n, doc, false)) << n;
    }
    EXPECT_EQ(NodeFilesOf(TechNodeFolder).size(), 2); // no node lost its file, none is left over
}

TEST_F(TechDBTest, AFileThatCannotBeWrittenShowsTheWarning)
{
    Ops &doc = *DBOps;
    int32_t count = 0;
    ASSERT_TRUE(LoadOpsGroup(1, doc, count));
    TechDBFolder = Work() + QStringLiteral("missing/");
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok,
                        ColonText(TechMsg(QStringLiteral("T273"))) + TechDBFolder +
                            QStringLiteral("#wOpsDB.1"));
    EXPECT_FALSE(SaveOpsGroup(1, doc));
}

// Damaged files: the read fails with the read-error box naming the file, and the document is empty.
TEST_F(TechDBTest, DamagedFilesGiveTheReadError)
{
    const QByteArray good = ReadBytes(Fixture(QStringLiteral("TechDB/#wOpsDB.1")));
    struct Case {
        const char *what;
        QByteArray from, to;
    };
    const Case cases[] = {
        {"801 lines", "         2        32    371", "       801        32    371"},
        {"negative count", "         2        32    371", "        -1        32    371"},
        {"33 step slots", "         2        32    371", "         2        33    370"},
        {"33 steps", "         1         1    1    3  0     3", "         1         1    1   33  0     3"},
        {"33 seams", "    2  0    3  0", "   33  0    3  0"},
        {"201 elements", "    2  0    3  0", "    2  0  201  0"},
        {"speed lines beyond the count", "371         0         0  0", "371         3         0  0"},
        {"a word for a number", "    45.500   0.03000", "    45.500   0.0x000"},
        {"an infinite time", "    45.500   0.03000", "       inf   0.03000"},
        {"a time beyond a Single", "    45.500   0.03000", "    1e+300   0.03000"},
        {"a missing number", "       2     1.500       2.000", "        "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        ASSERT_TRUE(bytes.contains(c.from));
        bytes.replace(bytes.indexOf(c.from), c.from.size(), c.to);
        const QString name = WriteFile(QStringLiteral("KORVANTI/TechDB/#wOpsDB.1"), bytes);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, name);
        int32_t count = 5;
        EXPECT_FALSE(LoadOpsGroup(1, *DBOps, count));
        EXPECT_EQ(count, 0);
        EXPECT_EQ(DBOps->NumberOpers, 0);
        EXPECT_TRUE(DBOps->o[0].OpName.isEmpty());
    }
    int32_t count = 0;
    EXPECT_FALSE(ReadOpsGroup(9, *DBOps, count, false)); // missing: no box
}

// A line of a type that is neither operation nor node header comes in repaired and marked, so a technology it
// is taken into never holds a bad type and shows the line red; the last line of the file too.
TEST_F(TechDBTest, LinesOfABadTypeComeInRepairedAndMarked)
{
    // Both fixtures hold a header and two lines; the type of the last line is set to 7.
    const struct {
        const char *file;
        std::function<bool(Ops &)> load;
    } cases[] = {
        {"TechDB/#wOpsDB.1",
         [](Ops &doc) {
             int32_t count = 0;
             return LoadOpsGroup(1, doc, count);
         }},
        {"Nodes/#wNd_1.1", [](Ops &doc) { return LoadGroupNode(1, 1, doc, false); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QByteArray bytes = ReadBytes(Fixture(QString::fromLatin1(c.file)));
        const QByteArray from = "         1         1    1    0  0     0";
        ASSERT_TRUE(bytes.contains(from));
        bytes.replace(bytes.lastIndexOf(from), from.size(), "         1         7    1    0  0     0");
        WriteFile(QStringLiteral("KORVANTI/") + QString::fromLatin1(c.file), bytes);
        ASSERT_TRUE(c.load(*DBOps));
        ASSERT_EQ(DBOps->NumberOpers, 2);
        EXPECT_FALSE(DBOps->o[0].OPErr);
        EXPECT_EQ(DBOps->o[1].OpType, 1);
        EXPECT_FALSE(DBOps->o[1].OPErr);
        EXPECT_EQ(DBOps->o[2].OpType, 1);
        EXPECT_TRUE(DBOps->o[2].OPErr);
    }
}

// The element block of a file that ends inside it: a warning with the element's number, then the file's read
// error; the times read so far are nobody's, so nothing of the file is taken.
TEST_F(TechDBTest, AFileEndingInsideTheElementsIsAReadError)
{
    // Cut before the name of the third element of line 1.
    QByteArray bytes = ReadBytes(Fixture(QStringLiteral("TechDB/#wOpsDB.1")));
    const qsizetype cut = bytes.indexOf(ToAnsi(QStringLiteral("Отложить")));
    ASSERT_GT(cut, 0);
    bytes.truncate(cut);
    const QString name = WriteFile(QStringLiteral("cut.dat"), bytes);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("(ReadDopTime): 3"));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, name);
    Ops doc;
    int32_t count = 0;
    EXPECT_FALSE(ReadOpsDBFile(name, doc, count, false, false));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(doc.NumberOpers, 0);

    // A file that ends where the elements of its lines should begin is as short.
    const qsizetype blocks = bytes.lastIndexOf(ToAnsi(QStringLiteral("Взять деталь")));
    ASSERT_GT(blocks, 0);
    bytes.truncate(blocks);
    const QString shorter = WriteFile(QStringLiteral("shorter.dat"), bytes);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, shorter);
    EXPECT_FALSE(ReadOpsDBFile(shorter, doc, count, false, false));
    Dialogs().CheckAllUsed();
}
