// The main window with another program at its work folder, which writes the autosave "krvtech.dat" and the
// model choice "techdp.dat" after this one read them: the timed autosave and "Выход" never write over them
// unasked. A changed technology goes beside the autosave under a name of its own, said in a box; a run left
// untouched writes neither; a model choice changed here is asked about at "Выход" and left alone by the
// timer.
#include "sample_home_fixture.h"

#include <QAction>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace
{

class AnotherProgramTest : public SampleHomeTest
{
protected:
    QString Choice() const { return Work() + u"techdp.dat"_s; }
    // Another program writes the file: a technology of its own, or any bytes for the model choice.
    void WrittenByTheOther(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray OtherTechnology()
    {
        const QString file = Home() + u"other.tch"_s;
        EXPECT_TRUE(SaveTechFile(file, *Doc({1, 2, 3})));
        return ReadBytes(file);
    }
    // The sample with its zipper line split: a change of the user's.
    void Split(TdTech &w)
    {
        const int32_t zip = LineOf(*CurOps, u"застёжку-молнию"_s);
        ASSERT_GT(zip, 0);
        w.SelectRowInView(zip);
        w.ViewMouseUp();
        Act("ToolButton26")->trigger();
        ASSERT_TRUE(TechModified);
    }
};

} // namespace

TEST_F(AnotherProgramTest, AChangedTechnologyGoesBesideAnAutosaveAnotherProgramWrote)
{
    // A file of the user's already has the first name beside the autosave.
    const QByteArray export1 = "an export of the user's\r\n";
    WrittenByTheOther(Work() + u"krvtech-1.tch"_s, export1);
    TdTech &w = Open();
    w.show();
    Split(w);
    const int32_t lines = CurOps->NumberOpers;
    const QByteArray theirs = OtherTechnology();
    WrittenByTheOther(AutosaveFileName(), theirs);

    // The timed autosave keeps the technology beside, under the next free name, and says where.
    const QString aside = Work() + u"krvtech-2.tch"_s;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, aside);
    w.Timer2Timer();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(ReadBytes(AutosaveFileName()) == theirs);
    EXPECT_TRUE(ReadBytes(Work() + u"krvtech-1.tch"_s) == export1);
    EXPECT_EQ(ReadTech(aside)->NumberOpers, lines);

    // The run's later autosaves go there without a word, and so does the one of "Выход", whatever the answer.
    Act("ToolButton20")->trigger(); // Undo: the split is gone again
    ASSERT_EQ(CurOps->NumberOpers, lines - 1);
    w.Timer2Timer();
    EXPECT_EQ(ReadTech(aside)->NumberOpers, lines - 1);
    Act("ToolButton24")->trigger(); // Redo
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    Act("ToolButton21")->trigger();
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ReadTech(aside)->NumberOpers, lines);
    EXPECT_TRUE(ReadBytes(AutosaveFileName()) == theirs);
}

TEST_F(AnotherProgramTest, AnUntouchedRunLeavesWhatAnotherProgramWrote)
{
    TdTech &w = Open();
    w.show();
    const QByteArray theirs = OtherTechnology(), theirChoice = "another program's choice\r\n";
    WrittenByTheOther(AutosaveFileName(), theirs);
    WrittenByTheOther(Choice(), theirChoice);
    w.Timer2Timer();
    Act("ToolButton21")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ReadBytes(AutosaveFileName()) == theirs);
    EXPECT_TRUE(ReadBytes(Choice()) == theirChoice);
}

TEST_F(AnotherProgramTest, AModelChoiceMadeHereIsAskedAboutAtExitOnly)
{
    const QByteArray laidOut = ReadBytes(Choice());
    for (const TMsgButton answer : {TMsgButton::No, TMsgButton::Yes}) {
        SCOPED_TRACE(answer == TMsgButton::No ? "No" : "Yes");
        WrittenByTheOther(Choice(), laidOut);
        TdTech &w = Open();
        w.show();
        // Another technology of the model chosen here, as the read dialog's choice makes it.
        CurOps->CurMod.Edit().dp.cloun = CurOps->CurMod->dp.cloun + 1;
        const QByteArray theirChoice = "another program's choice\r\n";
        WrittenByTheOther(Choice(), theirChoice);
        w.Timer2Timer();
        EXPECT_TRUE(ReadBytes(Choice()) == theirChoice) << "the timer wrote over the other program's choice";
        Dialogs().ExpectBox(TMsgKind::YesNo, answer, u"techdp.dat"_s);
        Act("ToolButton21")->trigger();
        Dialogs().CheckAllUsed();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(ReadBytes(Choice()) == theirChoice, answer == TMsgButton::No);
        Win.reset();
    }
}
