// The numbered technologies of a model, the model's status bit and the repair of operation types.
#include "file_size_limit.h"
#include "tchfile_fixture.h"

#include "d_Common.h"
#include "d_modstat.h"

#include <QDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <thread>

using namespace Qt::Literals::StringLiterals;

class TchModelTest : public TchFileTest
{
protected:
    void SetUp() override
    {
        TchFileTest::SetUp();
        InitDlgProcessor(dp_);
        dp_.cm.cpath = BasePath;
        dp_.cm.name = u"PALTO"_s;
        dp_.cm.stpath = false;
        folder_ = MakeModelFolder(dp_.cm) + u'/';
        QDir().mkpath(folder_);
    }
    modelnamer &Namer() { return dp_.cm; }
    QString Folder() const { return folder_; }

private:
    dlgprocessor dp_;
    QString folder_;
};

TEST_F(TchModelTest, TechnologiesOfAModelMoveToTheNewNameForm)
{
    // Technology 2 exists only under the old name form.
    ASSERT_TRUE(QFile::copy(Fixture("v341.tch"), Folder() + "#wRouten.2"));
    SetModelName(*CurOps, u"KEPT"_s);
    ASSERT_TRUE(LoadModelTech(Namer(), 2, *CurOps));
    EXPECT_EQ(TechFileVersion, 341);
    EXPECT_EQ(CurOps->NumberOpers, 3);
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, u"KEPT"_s);

    CurOps->Author = u"Петрова"_s;
    ASSERT_TRUE(SaveModelTech(Namer(), 2));
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{u"2.tch"_s});
    ASSERT_TRUE(LoadModelTech(Namer(), 2, *CurOps));
    EXPECT_EQ(TechFileVersion, 371);
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, u"KEPT"_s);

    QString comment, author, size;
    double updated = -1, created = -1;
    int32_t lines = 0;
    ASSERT_TRUE(ReadModelTechHeader(Namer(), 2, comment, author, updated, created, lines, size));
    EXPECT_EQ(comment, u"Пальто женское, технология"_s);
    EXPECT_EQ(author, u"Петрова"_s);
    EXPECT_EQ(updated, 0.0);
    EXPECT_EQ(created, 0.0);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(size, u"48-170"_s);
    EXPECT_FALSE(ReadModelTechHeader(Namer(), 5, comment, author, updated, created, lines, size));
}

TEST_F(TchModelTest, AFailedSaveKeepsTheOldForm)
{
    ASSERT_TRUE(QFile::copy(Fixture("v341.tch"), Folder() + "#wRouten.1"));
    ASSERT_TRUE(LoadModelTech(Namer(), 1, *CurOps));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"1.tch"_s);
    bool ok = true;
    {
        FileSizeLimit limit(512);
        ok = SaveModelTech(Namer(), 1);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{u"#wRouten.1"_s});
}

TEST_F(TchModelTest, TheStatusBitOfTechnologies)
{
    CurOps->CurMod.Edit().dp.cm = Namer();
    // Without a status file there is nothing to set the bit in, and no file is made.
    EXPECT_FALSE(SetModelTechFlag(true));
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty());

    modelnamer namer = Namer();
    namer.status = 1u << 4;
    ASSERT_TRUE(WriteModStatus(namer, 7, 3, 0, 0, QString(), u"Пальто"_s));
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(SetModelTechFlag(on));
        modelnamer read = Namer();
        QString text;
        ReadModStatus(read, false, text);
        ASSERT_FALSE(read.errx);
        EXPECT_EQ(TestBitW(read.status, StatusHasTechnologies), on);
        EXPECT_TRUE(TestBitW(read.status, 4));
        EXPECT_EQ(read.ndet, 7);
        EXPECT_EQ(text, u"Пальто"_s);
    }
}

namespace
{

// Another program takes the model lock at the moment the technology mark has read the status and is about to
// write it: the status clock is read between the two.
std::thread OtherProgram;
std::atomic<bool> OtherProgramDone{false};
modelnamer OtherProgramsModel;

QDateTime ClockThatLetsAnotherProgramLock()
{
    if (!OtherProgram.joinable()) {
        OtherProgram = std::thread([] {
            modelnamer namer = OtherProgramsModel;
            SetModelLock(namer, 1, u"KRVGRAPH"_s);
            OtherProgramDone = true;
        });
        // Unless the folder lock holds it back, the other program is done long before this.
        for (int i = 0; i < 60 && !OtherProgramDone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return QDateTime(QDate(2026, 3, 2), QTime(10, 0));
}

} // namespace

TEST_F(TchModelTest, ALockTakenWhileTheMarkIsWrittenSurvives)
{
    CurOps->CurMod.Edit().dp.cm = Namer();
    ASSERT_TRUE(WriteModStatus(Namer(), 7, 3, 0, 0, QString(), u"Palto"_s));
    OtherProgramsModel = Namer();
    OtherProgramDone = false;
    const auto savedClock = StatusClock;
    StatusClock = ClockThatLetsAnotherProgramLock;
    const bool written = SetModelTechFlag(true);
    OtherProgram.join();
    StatusClock = savedClock;
    ASSERT_TRUE(written);
    modelnamer read = Namer();
    QString text;
    ReadModStatus(read, false, text);
    ASSERT_FALSE(read.errx);
    EXPECT_TRUE(TestBitW(read.status, StatusHasTechnologies));
    EXPECT_EQ(read.locktype, ModelLockBit);
    EXPECT_EQ(read.lockprogid, u"KRVGRAPH"_s);
    EXPECT_FALSE(read.lockingcomp.isEmpty());
}

TEST_F(TchFileTest, OperationTypesOtherThanOneAndTwoAreRepaired)
{
    struct Case {
        uint8_t type, repaired;
        bool err;
    } cases[] = {{1, 1, false}, {2, 2, false}, {0, 1, true}, {3, 1, true}, {255, 1, true}};
    auto doc = NewDoc();
    for (const Case &c : cases)
        Add(*doc, u"line"_s).OpType = c.type;
    doc->o.Edit(1).OPErr = true; // a mark left from an earlier repair goes
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"!"_s);
    FixOpTypes(*doc, true);
    Dialogs().CheckAllUsed();
    for (int32_t i = 1; i <= doc->NumberOpers; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->o[i].OpType, cases[i - 1].repaired);
        EXPECT_EQ(doc->o[i].OPErr, cases[i - 1].err);
    }
    // Nothing to repair: no box.
    FixOpTypes(*doc, true);
    EXPECT_EQ(Dialogs().Boxes().size(), 1u);

    // A file with a line of type 3 reads as an operation marked faulty, with the warning.
    QByteArray bytes = FixtureBytes("current.tch");
    bytes.replace(bytes.indexOf("    1    1    1     2"), 21, "    3    1    1     2");
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"!"_s);
    ASSERT_TRUE(LoadTechFile(WriteFile("type3.tch", bytes), *doc, false, false));
    EXPECT_EQ(doc->o[3].OpType, 1);
    EXPECT_TRUE(doc->o[3].OPErr);
    EXPECT_FALSE(doc->o[2].OPErr);
}
