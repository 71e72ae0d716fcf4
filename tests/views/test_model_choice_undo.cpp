// Undo and Redo of the commands that put another technology in place ("Новая" on another model, "Чтение",
// "Импорт", "Запись" into another model) leave the model choice "techdp.dat" naming the technology the step
// brings, as the command itself left it; and a run ended while the choice named another technology than the
// autosave (the program killed) has it mended by the next run's "Выход".
#include "model_reference_fixture.h"

namespace
{

TEST_F(ModelReferenceTest, UndoAndRedoLeaveTheChoiceOfTheTechnologyTheyBring)
{
    const struct {
        const char *command;
        std::function<void()> run;
        QString model;
        int32_t number, size;
        QString sizeName;
    } cases[] = {
        {"\"Новая\" on SKIRT02", [this] { NewOn(Second); }, Second, 1, 3, u"48-176"_s},
        // Write is no step of its own: Undo goes back past the move before it.
        {"\"Запись\" into SKIRT02",
         [this] {
             Win->SelectRowInView(2);
             QTest::keyClick(Win->MainTech, Qt::Key_Down, Qt::ControlModifier);
             WriteInto(Second, 4);
         },
         Second, 4, 3, u"48-176"_s},
        {"\"Импорт\" of a technology of SKIRT02",
         [this] {
             WriteInto(Second, 2);
             ExportTo(Home() + u"second.tch"_s);
             ReadTech(u"SKIRT01"_s, 1);
             Import(Home() + u"second.tch"_s);
         },
         Second, 2, 3, u"48-176"_s},
        {"\"Чтение\" of a technology of SKIRT02",
         [this] {
             WriteInto(Second, 2);
             ReadTech(u"SKIRT01"_s, 1);
             ReadTech(Second, 2);
         },
         Second, 2, 3, u"48-176"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        FreshHome();
        Start();
        c.run();
        Dialogs().CheckAllUsed();
        ExpectChoice(c.model, c.number, c.size, c.sizeName);
        // The step before the command: the sample, or the sample read again.
        ASSERT_TRUE(Act("ToolButton20")->isEnabled());
        Act("ToolButton20")->trigger();
        ASSERT_EQ(CurOps->CurMod->dp.cm.name, u"SKIRT01"_s);
        {
            SCOPED_TRACE("after Undo");
            ExpectChoice(u"SKIRT01"_s, 1, 1, u"44-170"_s);
        }
        Act("ToolButton24")->trigger();
        {
            SCOPED_TRACE("after Redo");
            ExpectChoice(c.model, c.number, c.size, c.sizeName);
        }
        Act("ToolButton20")->trigger();
        Exit();
        SCOPED_TRACE("after Undo and \"Выход\"");
        ExpectChoice(u"SKIRT01"_s, 1, 1, u"44-170"_s);
    }
}

// "techdp.dat" names SKIRT02 while the autosave holds the sample, as a run killed after an Undo of "Новая"
// left them before Undo kept the choice: the next start opens the sample, and its "Выход" writes the sample's
// choice.
TEST_F(ModelReferenceTest, AChoiceOfAnotherTechnologyThanTheAutosaveIsMendedAtTheNextExit)
{
    FreshHome();
    const QByteArray sample = ReadBytes(Work() + u"krvtech.dat"_s);
    const QByteArray choice = ReadBytes(Work() + u"techdp.dat"_s);
    Start();
    NewOn(Second);
    Dialogs().CheckAllUsed();
    ExpectChoice(Second, 1, 3, u"48-176"_s);
    Exit();
    WriteFile(u"KORVANTI/krvtech.dat"_s, sample);

    Start();
    ASSERT_EQ(CurOps->CurMod->dp.cm.name, u"SKIRT01"_s);
    Exit();
    ExpectChoice(u"SKIRT01"_s, 1, 1, u"44-170"_s);
    EXPECT_TRUE(BytesEqual(choice, ReadBytes(Work() + u"techdp.dat"_s)));
}

// The save question before "Новая" answered with a write as number 4: Undo of New comes back to the
// technology as written, its number in the title and in the model choice.
TEST_F(ModelReferenceTest, UndoOfNewAfterTheSaveQuestionBringsTheTechnologyAsWritten)
{
    FreshHome();
    Start();
    Win->SelectRowInView(2);
    QTest::keyClick(Win->MainTech, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(TechModified);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, TechMsg(u"T31"_s));
    WhenModal([](QDialog &dlg) {
        dlg.findChild<QComboBox *>(u"ComboBox3"_s)->setEditText(u"4"_s);
        // The model chooser of New opens once the write is done.
        QTimer::singleShot(0, [] {
            TFModel &f = FModel();
            f.ListBox1Click(ModelRow(f.ListBox1, Second));
            f.Button1Click();
        });
        Click(dlg, "BitBtn1");
    });
    Act("ToolButton17")->trigger();
    Dialogs().CheckAllUsed();
    ASSERT_EQ(CurOps->CurMod->dp.cm.name, Second);
    ASSERT_TRUE(QFileInfo::exists(Work() + u"MODELS/SKIRT01.$/4.tch"_s));
    Act("ToolButton20")->trigger();
    EXPECT_TRUE(Win->windowTitle().contains(u"SKIRT01 / 4"_s)) << Win->windowTitle().toStdString();
    ExpectChoice(u"SKIRT01"_s, 4, 1, u"44-170"_s);
    Act("ToolButton24")->trigger();
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, Second);
    Act("ToolButton20")->trigger();
    Exit();
    ExpectChoice(u"SKIRT01"_s, 4, 1, u"44-170"_s);
}

} // namespace
