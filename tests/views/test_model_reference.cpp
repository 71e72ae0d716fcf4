// The open technology's model reference on a fresh home, through the main window's own dialogs: whichever
// path sets its size (Read, Import, the size chooser, the model chooser, the marking window), the model
// choice "techdp.dat", the autosave "krvtech.dat" and the technology Write stores hold the size's own name,
// the one the size table holds; New, Read, Write and Import keep the choice of the technology they leave open
// in "techdp.dat" at once; and Read and New open on the technology open.
#include "model_reference_fixture.h"

#include "OpPickDlg.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

// Each path, then "Выход": the model choice and the autosave hold the size's name. A new start, Write as
// technology 2 and "Выход" (no question): all three files hold it. New and Read write the model choice at
// once: it names its size so from the start.
TEST_F(ModelReferenceTest, EveryPathThatSetsTheSizeStoresTheSizesName)
{
    const struct {
        const char *path;
        std::function<void()> run;
        QString model;
        int32_t size;
        QString name;
    } cases[] = {
        {"Read", [this] { ReadTech(u"SKIRT01"_s, 1); }, u"SKIRT01"_s, 1, u"44-170"_s},
        {"Export and Import",
         [this] {
             ExportTo(Home() + u"skirt.tch"_s);
             Import(Home() + u"skirt.tch"_s);
         },
         u"SKIRT01"_s, 1, u"44-170"_s},
        {"size chooser", [this] { ChooseSize(u"46-170"_s); }, u"SKIRT01"_s, 2, u"46-170"_s},
        {"model chooser", [this] { ChooseModel(Second); }, Second, 1, u"44-176"_s},
        {"model chooser of New", [this] { NewOn(Second); }, Second, 3, u"48-176"_s},
        {"marking window", [this] { MarkingSize(u"50-170"_s); }, u"SKIRT01"_s, 4, u"50-170"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        FreshHome();
        Start();
        c.run();
        Dialogs().CheckAllUsed();
        ASSERT_EQ(CurOps->CurMod->dp.cm.name, c.model);
        // New and Read keep their choice there at once.
        ExpectChoiceNamesItsSize(Work() + u"techdp.dat"_s);
        Exit();
        ExpectSize(StoredChoice(Work() + u"techdp.dat"_s), c.size, c.name, "techdp.dat");
        ExpectSize(StoredTech(Work() + u"krvtech.dat"_s), c.size, c.name, "krvtech.dat");

        Start();
        // A new technology has no lines for Write to store.
        if (CurOps->NumberOpers == 0) {
            Exit();
            continue;
        }
        WriteAs(2);
        Exit();
        ExpectSize(StoredChoice(Work() + u"techdp.dat"_s), c.size, c.name, "techdp.dat after Write");
        ExpectSize(StoredTech(Work() + u"krvtech.dat"_s), c.size, c.name, "krvtech.dat after Write");
        ExpectSize(StoredTech(Work() + u"MODELS/"_s + c.model + u".$/2.tch"_s), c.size, c.name, "2.tch");
    }
}

// "Новая последовательность" puts the new technology at its model's base size, the size the choice it keeps
// in "techdp.dat" names at once: the caption, the document and the autosave hold that size, and neither
// "Выход" nor the next start and "Выход" rewrite "techdp.dat".
TEST_F(ModelReferenceTest, NewPutsTheTechnologyAtTheModelsBaseSize)
{
    const struct {
        const char *path;
        QString sizeNames; // of SKIRT02
        std::function<void()> before;
        QString model;
        QString base; // the name of size 3
    } cases[] = {
        {"the sample", u"%1-176"_s, [] {}, u"SKIRT01"_s, u"48-170"_s},
        {"sizes named in Cyrillic", u"Р%1 рост 176"_s, [] {}, Second, u"Р48 рост 176"_s},
        {"the open technology at another size", u"%1-176"_s, [this] { ChooseSize(u"52-170"_s); },
         u"SKIRT01"_s, u"48-170"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        FreshHome(c.sizeNames);
        Start();
        c.before();
        if (TechModified)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
        NewOn(c.model);
        Dialogs().CheckAllUsed();
        ASSERT_EQ(CurOps->CurMod->dp.cm.name, c.model);
        const QString choice = Work() + u"techdp.dat"_s;
        const QByteArray chosen = ReadBytes(choice);
        ExpectSize(StoredChoice(choice), 3, c.base, "techdp.dat after New");
        const auto expectShown = [&](const char *when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(CurOps->CurMod->dp.csize, 3);
            EXPECT_EQ(CurOps->ThrSize.SNumber, 3);
            EXPECT_EQ(TrimStr(CurOps->ThrSize.SName), c.base);
            EXPECT_TRUE(Win->windowTitle().contains(ColonText(TechMsg(u"T24"_s)) + c.base))
                << Win->windowTitle().toStdString();
        };
        expectShown("after New");
        Exit();
        EXPECT_TRUE(BytesEqual(chosen, ReadBytes(choice))) << "techdp.dat after Выход";
        ExpectSize(StoredTech(Work() + u"krvtech.dat"_s), 3, c.base, "krvtech.dat");

        Start();
        expectShown("after a new start");
        Exit();
        EXPECT_TRUE(BytesEqual(chosen, ReadBytes(choice))) << "techdp.dat after the next Выход";
    }
}

// After each step below "Чтение" opens on the technology open, its number chosen, and the model chooser of
// "Новая последовательность" on its model; after another model chosen ("Изделие", an edit of the header)
// "techdp.dat" still names the sample until the autosave.
TEST_F(ModelReferenceTest, ReadAndNewOpenOnTheTechnologyOpen)
{
    const struct {
        const char *step;
        std::function<void()> run;
        QString model;
        int32_t number; // 0: the model has no technology to choose
    } cases[] = {
        {"Write as technology 2", [this] { WriteAs(2); }, u"SKIRT01"_s, 2},
        {"Import of technology 3",
         [this] {
             WriteAs(3);
             ExportTo(Home() + u"third.tch"_s);
             ReadTech(u"SKIRT01"_s, 1);
             Import(Home() + u"third.tch"_s);
         },
         u"SKIRT01"_s, 3},
        {"another model chosen", [this] { ChooseModel(Second); }, Second, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        FreshHome();
        Start();
        c.run();
        Dialogs().CheckAllUsed();
        const QString caption =
            c.number > 0 ? c.model + u" / "_s + QString::number(c.number) : c.model + u" / "_s;
        ASSERT_TRUE(Win->windowTitle().contains(caption)) << Win->windowTitle().toStdString();
        const bool changed = TechModified;

        QString model, number = u"none"_s;
        if (changed)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
        WhenModal([&](QDialog &dlg) {
            const QListWidgetItem *m = dlg.findChild<QListWidget *>(u"ListBox1"_s)->currentItem();
            const QListWidgetItem *t = dlg.findChild<QListWidget *>(u"ListBox2"_s)->currentItem();
            model = m ? ModelNameOfEntry(m->text()) : QString();
            number = t ? t->text().trimmed() : QString();
            Click(dlg, "BitBtn2");
        });
        Act("ReadItem")->trigger();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(model, c.model) << "Read";
        EXPECT_EQ(number, c.number > 0 ? QString::number(c.number) : QString());

        model.clear();
        if (changed)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
        QTimer::singleShot(0, [&model] {
            TFModel &f = FModel();
            const QListWidgetItem *m = f.ListBox1->currentItem();
            model = m ? ModelNameOfEntry(m->text()) : QString();
            f.reject();
        });
        Act("ToolButton17")->trigger();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(model, c.model) << "New";
        Win.reset();
    }
}

// "Новая последовательность" on a model, then "Чтение" of the sample: the model choice holds the technology
// read, its size by number and name and that size alone in its size list, at once and after "Выход", as the
// fresh home held it, whatever model, size and size names New left. The autosave ends with the same choice.
TEST_F(ModelReferenceTest, NewThenReadKeepsTheChoiceOfTheTechnologyRead)
{
    const struct {
        const char *name;
        QString model;
        QString sizeNames;
    } cases[] = {
        {"New on the sample's model", u"SKIRT01"_s, u"%1-176"_s},
        {"New on a model with its sizes named in Cyrillic", Second, u"Р%1 рост 176"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FreshHome(c.sizeNames);
        const QByteArray fresh = ReadBytes(Work() + u"techdp.dat"_s);
        Start();
        NewOn(c.model);
        ReadTech(u"SKIRT01"_s, 1);
        Dialogs().CheckAllUsed();
        ASSERT_TRUE(Win->windowTitle().contains(u"44-170"_s)) << Win->windowTitle().toStdString();
        EXPECT_TRUE(BytesEqual(fresh, ReadBytes(Work() + u"techdp.dat"_s))) << "right after Read";
        Exit();
        EXPECT_TRUE(BytesEqual(fresh, ReadBytes(Work() + u"techdp.dat"_s))) << "after Выход";
        const QByteArray autosave = ReadBytes(Work() + u"krvtech.dat"_s);
        EXPECT_TRUE(BytesEqual(fresh, autosave.right(fresh.size()))) << "the autosave's choice";
    }
}

// A model choice that an earlier run left at another size than its technology's (the size list of New kept
// after Read) is mended by the next Read of that technology, although the start made the same choice of it.
TEST_F(ModelReferenceTest, ReadMendsAChoiceAnEarlierRunLeftOtherwise)
{
    FreshHome();
    const QByteArray fresh = ReadBytes(Work() + u"techdp.dat"_s);
    QByteArray left = fresh;
    left.replace(" 1 0 0 0 0\r\n", " 0 0 1 0 0\r\n");
    ASSERT_NE(left, fresh);
    WriteFile(u"KORVANTI/techdp.dat"_s, left);
    Start();
    ReadTech(u"SKIRT01"_s, 1);
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(BytesEqual(fresh, ReadBytes(Work() + u"techdp.dat"_s)));
    Exit();
}

// "Запись" into SKIRT02 moves the model choice there at once, and "Чтение" and "Новая" open on it, whatever
// model New chose before; "Запись" as another number is chosen there too, and OK reads it.
TEST_F(ModelReferenceTest, ReadAndNewOpenOnTheModelWrittenInto)
{
    const struct {
        const char *name;
        std::function<void()> before;
    } cases[] = {
        {"the sample open", [] {}},
        {"the sample read after New",
         [this] {
             NewOn(u"SKIRT01"_s);
             ReadTech(u"SKIRT01"_s, 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FreshHome();
        Start();
        c.before();
        WriteInto(Second, 1);
        Dialogs().CheckAllUsed();
        ASSERT_TRUE(Win->windowTitle().contains(Second + u" / 1"_s)) << Win->windowTitle().toStdString();
        ExpectChoice(Second, 1, 3, u"48-176"_s);
        TOpenedOn o = OpenedOn();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(o.readModel, Second);
        EXPECT_EQ(o.readNumbers, QStringList{u"1"_s});
        EXPECT_EQ(o.readNumber, u"1"_s);
        EXPECT_EQ(o.readSize, ColonText(TechMsg(u"T940"_s)) + u"48-176"_s);
        EXPECT_TRUE(o.readOk);
        EXPECT_EQ(o.newModel, Second);

        ReadTech(Second, 1);
        WriteAs(2);
        Dialogs().CheckAllUsed();
        ExpectChoice(Second, 2, 3, u"48-176"_s);
        o = OpenedOn();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(o.readModel, Second);
        EXPECT_EQ(o.readNumbers, (QStringList{u"1"_s, u"2"_s}));
        EXPECT_EQ(o.readNumber, u"2"_s);
        EXPECT_EQ(o.readSize, ColonText(TechMsg(u"T940"_s)) + u"48-176"_s);
        EXPECT_EQ(o.newModel, Second);
        ReadTech(Second, 2);
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(Win->windowTitle().contains(Second + u" / 2"_s)) << Win->windowTitle().toStdString();
        Exit();
    }
}

// The pick dialog's "Последовательность" chooses a stored technology of another model through the Read
// dialog: its lines are offered, and the model choice goes on naming the technology open.
TEST_F(ModelReferenceTest, PickingFromAnotherModelsTechnologyLeavesTheChoice)
{
    FreshHome();
    Start();
    WriteInto(Second, 1);
    ReadTech(u"SKIRT01"_s, 1);
    Dialogs().CheckAllUsed();
    const QByteArray choice = ReadBytes(Work() + u"techdp.dat"_s);
    ExpectChoice(u"SKIRT01"_s, 1, 1, u"44-170"_s);

    TOpPickDlg pick;
    pick.show();
    ChooseStored(Second, 1);
    pick.findChild<QRadioButton *>(u"RadioButton3"_s)->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(pick.ModeView, 3);
    EXPECT_EQ(pick.Oprs->CurMod->dp.cm.name, Second);
    EXPECT_TRUE(BytesEqual(choice, ReadBytes(Work() + u"techdp.dat"_s)));
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, u"SKIRT01"_s);
}

// The arrow keys move the choice in the model lists of "Чтение", "Запись" and the model chooser of "Новая
// последовательность" as a click does: what the dialog then shows of the model is what its OK takes.
TEST_F(ModelReferenceTest, TheArrowKeysChooseTheModelTheDialogsShowAndTake)
{
    // Down from the sample to SKIRT02 in a model list.
    const auto keyDownTo = [](QListWidget *list, const QString &model) {
        list->setFocus();
        for (int32_t i = 0; i < list->count(); ++i) {
            const QList<QListWidgetItem *> chosen = list->selectedItems();
            if (!chosen.isEmpty() && ModelNameOfEntry(chosen.first()->text()) == model)
                return;
            QTest::keyClick(list, Qt::Key_Down);
        }
        ADD_FAILURE() << "the keys do not reach " << model.toStdString();
    };
    const struct {
        const char *dialog;
        std::function<void()> run;
    } cases[] = {
        {"Read",
         [&] {
             QStringList numbers;
             WhenModal([&](QDialog &dlg) {
                 keyDownTo(dlg.findChild<QListWidget *>(u"ListBox1"_s), Second);
                 const auto *techs = dlg.findChild<QListWidget *>(u"ListBox2"_s);
                 for (int32_t i = 0; i < techs->count(); ++i)
                     numbers << techs->item(i)->text().trimmed();
                 EXPECT_EQ(dlg.findChild<QLabel *>(u"Label3"_s)->text(), u"second model"_s);
                 Click(dlg, "BitBtn1");
             });
             Act("ReadItem")->trigger();
             EXPECT_EQ(numbers, QStringList{u"1"_s});
         }},
        {"Write",
         [&] {
             Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, ColonText(TechMsg(u"T987"_s)) + Second);
             Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes); // over its technology 1
             WhenModal([&](QDialog &dlg) {
                 keyDownTo(dlg.findChild<QListWidget *>(u"ListBox1"_s), Second);
                 Click(dlg, "BitBtn1");
             });
             Act("WriteItem")->trigger();
         }},
        {"New",
         [&] {
             QTimer::singleShot(0, [&] {
                 TFModel &f = FModel();
                 keyDownTo(f.ListBox1, Second);
                 f.Button1Click();
             });
             Act("ToolButton17")->trigger();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        FreshHome();
        Start();
        // SKIRT02 gets a technology 1 of its own comment.
        WhenModal([](QDialog &dlg) {
            auto *models = dlg.findChild<QListWidget *>(u"ListBox1"_s);
            models->setCurrentRow(ModelRow(models, Second));
            dlg.findChild<QComboBox *>(u"ComboBox3"_s)->setEditText(u"1"_s);
            dlg.findChild<QLineEdit *>(u"Edit1"_s)->setText(u"second model"_s);
            Click(dlg, "BitBtn1");
        });
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, ColonText(TechMsg(u"T987"_s)) + Second);
        Act("WriteItem")->trigger();
        ReadTech(u"SKIRT01"_s, 1);
        Dialogs().CheckAllUsed();
        ASSERT_EQ(CurOps->CurMod->dp.cm.name, u"SKIRT01"_s);

        c.run();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(CurOps->CurMod->dp.cm.name, Second);
        EXPECT_TRUE(Win->windowTitle().contains(Second + u" / 1"_s)) << Win->windowTitle().toStdString();
        ExpectChoice(Second, 1, 3, u"48-176"_s);
        Exit();
    }
}
