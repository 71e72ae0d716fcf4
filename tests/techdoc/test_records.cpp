// Technology records: defaults of a new line and of a cleared document, the reference tables, and documents
// that share their lines until one side writes.
#include "tech_fixture.h"

#include "dt_undo.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_syst.h"

#include <QRegularExpression>
#include <QSet>

namespace
{
// Accepts the braced, 38-character form in upper case only. The third group has to open with 4 and
// the fourth with 8, 9, A or B, as in a random (version 4) GUID.
bool IsGuidText(const QString &s)
{
    // Static, so the pattern is built on the first call and reused by later ones.
    static const QRegularExpression re(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$"));
    return re.match(s).hasMatch();
}
} // namespace

TEST_F(TechTest, NewOperationTakesItsDefaults)
{
    Op op;
    // A used line: everything a new operation must not keep.
    op.OpName = QStringLiteral("old");
    op.OPKvali = 5;
    op.OPTWNum = 2;
    op.OpSteps[3] = QStringLiteral("step");
    op.OpDopTimex.n0 = 1;
    op.OpDopTimex.time.Edit(0).Name = QStringLiteral("element");
    op.LenSeams.ns = 2;
    op.LenSeams.s[2][1] = 12.5f;
    op.oppeop[4].Name = QStringLiteral("worker");
    op.OPUCh.nom[1] = 7;
    // The record is reset in place, so the checks below prove two things: defaults are set, and
    // the values planted above are gone.
    InitNewOp(op);

    EXPECT_EQ(op.OpCode, u"............");
    EXPECT_EQ(op.OpType, 1);
    EXPECT_EQ(op.OpNum, 1);
    EXPECT_EQ(op.OpNPart, 1);
    EXPECT_EQ(op.OpNumWrk, 1);
    EXPECT_EQ(op.OPKvali, 0);
    EXPECT_EQ(op.OPTWNum, 0);
    EXPECT_EQ(op.OPOpNum, 0);
    EXPECT_EQ(op.OpGroup, 1);
    EXPECT_EQ(op.OpMachType, 1);
    EXPECT_EQ(op.OpDepthSeam, u"1.0");
    EXPECT_FLOAT_EQ(op.KoefTime, 1.0f);
    // These check times and the zero re-grip coefficients are the ones listed for both switches
    // off in the next test.
    EXPECT_FLOAT_EQ(op.OpAddTime.InCheckT, 0.4f);
    EXPECT_FLOAT_EQ(op.OpAddTime.MidCheckT, 0.4f);
    EXPECT_FLOAT_EQ(op.OpAddTime.OutCheckT, 0.2f);
    EXPECT_FLOAT_EQ(op.OpKoeArmT, 0.0f);
    EXPECT_FLOAT_EQ(op.OpKoeArmT2, 0.0f);
    EXPECT_FLOAT_EQ(op.TimChain, 0.2f);
    EXPECT_FLOAT_EQ(op.TimFix, 2.0f);
    EXPECT_TRUE(op.OPPicStretch);
    EXPECT_EQ(op.OPUCh.num, 1);
    // num goes back to 1, but the 7 planted in nom[1] must still go: the place inside the count is
    // emptied too.
    EXPECT_EQ(op.OPUCh.nom[1], 0);
    EXPECT_TRUE(op.OpName.isEmpty());
    EXPECT_TRUE(op.OpSteps[3].isEmpty());
    EXPECT_EQ(op.OpDopTimex.n0, 0);
    EXPECT_TRUE(op.OpDopTimex.time[0].Name.isEmpty());
    EXPECT_TRUE(IsGuidText(op.OPGid)) << op.OPGid.toStdString();
    for (const PeopData &worker : op.oppeop) {
        EXPECT_EQ(worker.KvalIf, 3);
        EXPECT_TRUE(worker.Name.isEmpty());
    }
    EXPECT_EQ(op.LenSeams.ns, 0);
    // Rows and columns count from 1. Although ns is 0, each row is preset: columns 1 and 3 to 0,
    // columns 2 and 4 to 1. Row 2 held 12.5 in column 1, so a reset of ns alone would fail here.
    for (int i = 1; i <= MaxSeamSegments; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(op.LenSeams.s[i][1], 0.0f);
        EXPECT_FLOAT_EQ(op.LenSeams.s[i][2], 1.0f);
        EXPECT_EQ(op.LenSeams.s[i][3], 0.0f);
        EXPECT_FLOAT_EQ(op.LenSeams.s[i][4], 1.0f);
    }

    // A second record shows that the identifier is made for each call; a constant one would pass
    // the pattern check above.
    Op other;
    InitNewOp(other);
    EXPECT_NE(other.OPGid, op.OPGid);
}

TEST_F(TechTest, SwitchesChangeTheCheckTimesAndRegripCoefficients)
{
    // The switches act independently. Switch 11 zeroes the middle and final check times but leaves
    // InCheckT at 0.4; switch 12 raises the re-grip pair from 0 and 0 to 1.0 and 1.4. The last row
    // is simply both effects together.
    const struct {
        bool sw11, sw12;
        float mid, out, arm, arm2;
    } cases[] = {{false, false, 0.4f, 0.2f, 0.0f, 0.0f},
                 {true, false, 0.0f, 0.0f, 0.0f, 0.0f},
                 {false, true, 0.4f, 0.2f, 1.0f, 1.4f},
                 {true, true, 0.0f, 0.0f, 1.0f, 1.4f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "switch 11 " << c.sw11 << ", switch 12 " << c.sw12);
        // InitNewOp gets no switch argument and takes the switches from this global array, so they
        // must be set before the call.
        TechSet2[11] = c.sw11;
        TechSet2[12] = c.sw12;
        Op op;
        InitNewOp(op);
        EXPECT_FLOAT_EQ(op.OpAddTime.InCheckT, 0.4f);
        EXPECT_FLOAT_EQ(op.OpAddTime.MidCheckT, c.mid);
        EXPECT_FLOAT_EQ(op.OpAddTime.OutCheckT, c.out);
        EXPECT_FLOAT_EQ(op.OpKoeArmT, c.arm);
        EXPECT_FLOAT_EQ(op.OpKoeArmT2, c.arm2);
    }
}

TEST_F(TechTest, NewLinesTakeGroupAndSeamDepthFromTheSettings)
{
    // Both settings have to be stored before a line is initialised. They replace the defaults 1
    // and "1.0" seen in the first test. The section is spelled with a capital here and without one
    // below, and both values must arrive.
    RegIni->WriteInteger(QStringLiteral("Technolog"), QStringLiteral("curgroup"), 7);
    RegIni->WriteString(QStringLiteral("technolog"), QStringLiteral("opdepthseam"), QStringLiteral("0.7"));
    Op op;
    InitNewOp(op);
    EXPECT_EQ(op.OpGroup, 7);
    EXPECT_EQ(op.OpDepthSeam, u"0.7");

    auto doc = std::make_unique<Ops>();
    ClearAllOps(*doc);
    // ClearAllOps has to carry the settings into slots far from the start as well, so slot 0, the
    // first line and two distant ones are sampled.
    for (int i : {0, 1, 400, 800}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->o[i].OpGroup, 7);
        EXPECT_EQ(doc->o[i].OpDepthSeam, u"0.7");
    }
}

TEST_F(TechTest, ClearedDocumentIsEmptyWithOneWorkerAndNoSize)
{
    auto doc = std::make_unique<Ops>();
    // Each value planted here differs from what a cleared document holds, for instance 9 workers
    // against 1 and time unit 1 against 2, so a field that ClearTechDoc skipped shows up below.
    doc->NumberOpers = 12;
    doc->divided = doc->packx = doc->OPNewDivProc = doc->FormByParts = true;
    doc->NormaNumWorkers = 9;
    doc->Author = QStringLiteral("author");
    doc->ComComment = QStringLiteral("comment");
    doc->CalcTaktStr = 3.5f;
    doc->TimeUnit = 1;
    doc->DateCreate = doc->DateUpdate = 46000.25;
    doc->NumberUsedMach = 2;
    doc->UsedMachines.Edit(1).NameMachine = QStringLiteral("machine");
    doc->OpSortType = 3;
    doc->o.Edit(5).OpName = QStringLiteral("line");
    // CurMod is a shared value: writing goes through Edit(), reading through the arrow, as in the
    // checks below.
    doc->CurMod.Edit().name = QStringLiteral("model");
    doc->CurMod.Edit().dp.cm.tempmodel = true;
    ClearTechDoc(*doc);

    EXPECT_EQ(doc->NumberOpers, 0);
    EXPECT_FALSE(doc->divided || doc->packx || doc->OPNewDivProc || doc->FormByParts);
    EXPECT_EQ(doc->NormaNumWorkers, 1);
    EXPECT_TRUE(doc->Author.isEmpty());
    EXPECT_TRUE(doc->ComComment.isEmpty());
    EXPECT_EQ(doc->CalcTaktStr, 0.0f);
    EXPECT_EQ(doc->TimeUnit, 2);
    EXPECT_EQ(doc->DateCreate, 0.0);
    EXPECT_EQ(doc->DateUpdate, 0.0);
    // Clearing is not zeroing: the size gets number 1 and a name, and one worker and time unit 2
    // are set above. The name is the built-in text, which a language file can replace.
    EXPECT_EQ(doc->ThrSize.SNumber, 1);
    EXPECT_EQ(doc->ThrSize.SName, u"No size");
    EXPECT_EQ(doc->NumberUsedMach, 0);
    EXPECT_TRUE(doc->UsedMachines[1].NameMachine.isEmpty());
    EXPECT_EQ(doc->OpSortType, 0);
    EXPECT_TRUE(doc->CurMod->name.isEmpty());
    EXPECT_FALSE(doc->CurMod->dp.cm.tempmodel);
    // The cleared model carries these two flags set, so its status words are not plain zeros.
    EXPECT_TRUE(TestBitW(doc->CurMod->status, StatusNoPieces));
    EXPECT_TRUE(TestBitW(doc->CurMod->wrd, WrdPtnFiles));

    // Every slot, the work slot 0 included, is a new line of its own.
    QSet<QString> guids;
    for (int i = 0; i <= MaxOpers; ++i) {
        EXPECT_EQ(doc->o[i].OpCode, u"............");
        EXPECT_TRUE(doc->o[i].OpName.isEmpty());
        // The set drops duplicates, so its size reaches MaxOpers + 1 only if every slot has its
        // own identifier. One prepared line copied into all slots would leave a single entry.
        guids.insert(doc->o[i].OPGid);
    }
    EXPECT_EQ(guids.size(), MaxOpers + 1);
}

TEST_F(TechTest, MachineRecordsAndTablesClear)
{
    MashData mach;
    mach.NameMachine = QStringLiteral("old");
    mach.oxx.SeamPart[10] = 3;
    mach.koef[1] = 2;
    ClearMashData(mach);
    EXPECT_TRUE(mach.NameMachine.isEmpty());
    EXPECT_EQ(mach.TypeWork, u'X');
    EXPECT_EQ(mach.TypeWorkNum, 0);
    EXPECT_FLOAT_EQ(mach.KoefL, 0.4f);
    EXPECT_FLOAT_EQ(mach.KoefAddTm, 0.2f);
    EXPECT_EQ(mach.oxx.SeamPart[10], 0.0f);
    // The two tables are indexed differently: koef from 0, TypeThread from 1, hence j - 1 for the
    // first. Tex is reset to one space, not to an empty string.
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(mach.koef[j - 1], 0.0f);
        EXPECT_EQ(mach.TypeThread[j].Tex, u" ");
        EXPECT_EQ(mach.TypeThread[j].Down, 100);
        EXPECT_EQ(mach.TypeThread[j].Up, 0);
    }

    Mchns first, second;
    int32_t firstCount = 5, secondCount = 6;
    ClearMachList(first, firstCount);
    ClearMachList(second, secondCount);
    EXPECT_EQ(firstCount, 0);
    EXPECT_EQ(second[MaxMachines].TypeWork, u'X');
    // Cleared tables start out as one; a write into one must not show in the other.
    first.Edit(3).NameMachine = QStringLiteral("written");
    EXPECT_TRUE(second[3].NameMachine.isEmpty());
    // The write to entry 3 must also leave its neighbour in the same table at the cleared value.
    EXPECT_EQ(first[4].TypeWork, u'X');
}

TEST_F(TechTest, ReferenceTablesTakeTheirDefaults)
{
    prctb table;
    table.Name = QStringLiteral("old");
    table.showsalary = true;
    InitPriceTable(table);
    EXPECT_TRUE(table.Name.isEmpty());
    EXPECT_FALSE(table.showsalary);
    // One row of grades serves every work kind. The price table counts from 1 and this array from
    // 0, so grade 2 is compared with row[1], 1.103.
    const float row[] = {0.03f, 1.103f, 1.303f, 1.503f, 1.703f, 1.903f, 2.203f, 2.903f, 3.103f};
    for (int k = 1; k <= MaxWorkKinds; ++k)
        for (int g = 1; g <= MaxGrades; ++g) {
            SCOPED_TRACE(testing::Message() << "kind " << k << " grade " << g);
            EXPECT_FLOAT_EQ(table.p[k][g], row[g - 1]);
        }

    WorkInfo.WordFields[3] = 1;
    InitWorkInfo();
    EXPECT_EQ(WorkInfo.TF0x, u"7.2");
    EXPECT_EQ(WorkInfo.TF1x, u"7.1");
    EXPECT_EQ(WorkInfo.F3, u"7.3");
    EXPECT_EQ(WorkInfo.APt3, 3);
    EXPECT_EQ(WorkInfo.Char2Ln, 48);
    EXPECT_EQ(WorkInfo.RubSym, u"$");
    EXPECT_EQ(WorkInfo.WordFields[3], 0);
    EXPECT_EQ(WorkInfo.WordPicSiz, 100);
    EXPECT_EQ(WorkInfo.SpaceOp, 1);
    EXPECT_EQ(WorkInfo.NumSymMach, 19);

    MtxT kinds;
    // InitMtxT never writes -1 in the cells checked, so a -1 left afterwards marks a cell it did
    // not touch, which a zero fill could not show.
    for (auto &r : kinds)
        r.fill(-1);
    InitMtxT(kinds);
    EXPECT_EQ(kinds[2][2], 10);
    EXPECT_EQ(kinds[2][5], 1);
    EXPECT_EQ(kinds[6][6], -1); // row and column 6 are not the matrix's to set
    EXPECT_EQ(kinds[0][6], -1);
    MtxPO types{};
    InitMtxPO(types);
    EXPECT_EQ(types[7][7], 10);
    EXPECT_EQ(types[0][7], 1);
    EXPECT_EQ(types[8][8], 0);

    TIOArr division;
    division[6].NumWrk = 4;
    division[2].InfoOp[5][1] = 9;
    InitTIOArr(division);
    // The default division has one worker at index 5 and none at index 6, where the planted 4 must
    // disappear.
    EXPECT_EQ(division[5].NumWrk, 1);
    EXPECT_EQ(division[6].NumWrk, 0);
    EXPECT_EQ(division[2].InfoOp[5][1], 0);

    sops1 params;
    params.NTypeOrgOpPO = 4;
    InitSops1(params);
    EXPECT_EQ(params.NumberOpsForvard, 5);
    EXPECT_EQ(params.NTypeOrgOp, 2);
    EXPECT_EQ(params.NTypeOrgOpPO, 0);
    EXPECT_EQ(params.NumCir, 8);
}

TEST_F(TechTest, StartTakesLettersAndNamesAndBuildsTheKindListFromThem)
{
    StartTechRecords();
    EXPECT_EQ(KindLetters, BuiltInKindLetters);
    EXPECT_EQ(OpTypeLetters[2], u'M'); // the Latin letter
    EXPECT_EQ(WorkKindNames[2], u"машинная");
    EXPECT_EQ(OpTypeNames[5], u"ВТО");
    EXPECT_EQ(OpTypeNames[8], u" ");
    EXPECT_EQ(NoSizeText, u"No size");
    // The dash plus six letters. The dash takes index 0, so list entry i matches KindLetters[i -
    // 1]; the assertion stops the test before a shorter list is indexed.
    ASSERT_EQ(KindLetterList.size(), 7);
    EXPECT_EQ(KindLetterList[0], u"-");
    for (int i = 1; i <= MaxWorkKinds; ++i)
        EXPECT_EQ(KindLetterList[i], QString(KindLetters[i - 1]));
    ASSERT_NE(TechFont, nullptr);
    EXPECT_EQ(TechFont->family(), u"Courier New");
    EXPECT_EQ(TechFont->pointSize(), 8);
    EndTechRecords();
    EXPECT_EQ(TechFont, nullptr);
}

TEST_F(TechTest, KindListOffersTheLettersOfTheLanguageFile)
{
    // An English technology file with letters of its own: codes are built from them, so the list must offer
    // them.
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 1);
    ProgDir = Home() + QStringLiteral("prog/");
    WriteFile(QStringLiteral("prog/MSG_EN.txu"), "[SYSTEM]\n");
    // T212 and T219 hold the letter strings. The names fit the same numbering: T214 is kind 2 (212
    // + 2) and T225 is type 6 (219 + 6).
    WriteFile(QStringLiteral("prog/MSGXT_EN.txu"),
              "[TECH]\nT210=No size here\nT212=HMSAIP\nT214=machine\nT219=PBAFWSIX\nT225=forming\n");
    StartTechRecords();
    EXPECT_EQ(KindLetters, u"HMSAIP");
    EXPECT_EQ(OpTypeLetters, u"PBAFWSIX");
    EXPECT_EQ(KindLetterList, QStringList({"-", "H", "M", "S", "A", "I", "P"}));
    EXPECT_EQ(WorkKindNames[2], u"machine");
    EXPECT_EQ(WorkKindNames[3], u"спец.машина"); // a key the file lacks keeps the built-in name
    EXPECT_EQ(OpTypeNames[6], u"forming");
    EXPECT_EQ(NoSizeText, u"No size here");
    // Documents must be allocated after StartTechRecords: clearing them copies the current
    // NoSizeText into the size name, so an earlier call would have stored the text in force
    // before.
    AllocTechDocs();
    EXPECT_EQ(CurOps->ThrSize.SName, u"No size here");
    EndTechRecords();
    DoneTexts();
}

TEST_F(TechTest, DocumentsAllocateClearedWithUndoOverTheOpenDocument)
{
    AllocTechDocs();
    ASSERT_NE(CurOps, nullptr);
    ASSERT_NE(OperUndo, nullptr);
    EXPECT_EQ(CurOps->NormaNumWorkers, 1);
    // Each global table is sampled at one entry, often far from the start, to show that allocation
    // also clears it. The 0.03 is grade 1 of the default price row.
    EXPECT_EQ(DBOps->o[0].OpCode, u"............");
    EXPECT_EQ(NodeOps->o[800].OpType, 1);
    EXPECT_EQ(MachDB[1].TypeWork, u'X');
    EXPECT_FLOAT_EQ(PriceTable.p[6][1], 0.03f);
    EXPECT_EQ(Brigades[10].Workers[200].KvalIf, 3);
    EXPECT_EQ(OperUndo->CMaxUndo, 10);
    EXPECT_EQ(OperUndo->Cundo, -1);
}

// Copies of a document share their lines; what one side writes must never show in the other.
TEST_F(TechTest, CopiesOfADocumentStayApartAfterWrites)
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    doc->NumberOpers = 2;
    doc->o.Edit(1).OpName = QStringLiteral("first");
    // Sharing is nested: the line is one shared slot and its time table holds shared slots of its
    // own, so a write has to go through Edit at both levels.
    doc->o.Edit(2).OpDopTimex.time.Edit(0).Name = QStringLiteral("technique");

    auto copy = std::make_unique<Ops>();
    *copy = *doc;
    EXPECT_TRUE(copy->o.SharesSlotWith(1, doc->o, 1));

    copy->o.Edit(1).OpName = QStringLiteral("changed");
    copy->o.Edit(2).OpDopTimex.time.Edit(0).Name = QStringLiteral("other");
    // Element 199 was never written in the original, which must still read 0 there after this
    // write.
    copy->o.Edit(2).OpDopTimex.time.Edit(199).d3 = 4.0f;
    copy->UsedMachines.Edit(1).NameMachine = QStringLiteral("machine");
    // This has to be checked before the next line, because Edit() separates the two models.
    EXPECT_TRUE(copy->CurMod.SharesValueWith(doc->CurMod));
    copy->CurMod.Edit().name = QStringLiteral("model");
    copy->NumberOpers = 5;

    EXPECT_EQ(doc->o[1].OpName, u"first");
    EXPECT_EQ(doc->o[2].OpDopTimex.time[0].Name, u"technique");
    EXPECT_EQ(doc->o[2].OpDopTimex.time[199].d3, 0.0f);
    EXPECT_TRUE(doc->UsedMachines[1].NameMachine.isEmpty());
    EXPECT_TRUE(doc->CurMod->name.isEmpty());
    EXPECT_EQ(doc->NumberOpers, 2);
    EXPECT_EQ(copy->o[1].OpName, u"changed");
    // A line nobody wrote stays shared.
    EXPECT_TRUE(copy->o.SharesSlotWith(3, doc->o, 3));

    // A single line copied out and back is a plain value.
    Op line = doc->o[1];
    line.OpName = QStringLiteral("dialog");
    EXPECT_EQ(doc->o[1].OpName, u"first");
    // Slot 4 lies beyond NumberOpers, which is 2: every slot exists whatever the count says, and
    // writing one does not raise it.
    doc->o.Edit(4) = line;
    EXPECT_EQ(doc->o[4].OpName, u"dialog");
}
