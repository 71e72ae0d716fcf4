// The open technology's model reference on a fresh home, through the main window's own dialogs: whichever
// path sets its size (Read, Import, the size chooser, the model chooser, the marking window), the model choice
// "techdp.dat", the autosave "krvtech.dat" and the technology Write stores hold the size's own name, the one
// the size table holds; and Read and New open on the technology open, also while "techdp.dat" still names the
// one before it.
#include "sample_fixture.h"

#include "OperDlgN.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_model.h"
#include "d_modsel.h"
#include "f_fsize.h"
#include "f_model.h"
#include "f_oplen.h"
#include "f_tech.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace
{

const QString Second = u"SKIRT02"_s;

// Runs the action once the next modal loop has started, on the dialog it shows.
void WhenModal(std::function<void(QDialog &)> action)
{
    QTimer::singleShot(0, [action = std::move(action)] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        action(*dlg);
    });
}

// Clicks a button of a dialog; one that cannot be clicked fails the test and closes the dialog, so that the
// modal loop ends.
void Click(QDialog &dlg, const char *name)
{
    auto *button = dlg.findChild<QPushButton *>(QLatin1String(name));
    if (button && button->isEnabled()) {
        button->click();
        return;
    }
    ADD_FAILURE() << name << " cannot be clicked";
    dlg.reject();
}

// The row of a model list that shows the model.
int32_t ModelRow(const QListWidget *list, const QString &name)
{
    for (int32_t i = 0; i < list->count(); ++i)
        if (ModelNameOfEntry(list->item(i)->text()) == name)
            return i;
    ADD_FAILURE() << "no model " << name.toStdString();
    return -1;
}

// A reference as a file holds it: the size's number and name in the reference, and in a technology's header.
struct TStoredSize {
    int32_t csize = 0;
    QString csname;
    int32_t headerNumber = 0;
    QString headerName;
};

class ModelReferenceTest : public SamplePatternTest
{
protected:
    void SetUp() override
    {
        SamplePatternTest::SetUp();
        InstallEditorWindows();
        InstallViewWindows();
    }

    // A fresh home, with SKIRT02 beside the sample: the sample's model record (base size 3), its sizes named
    // by the pattern from the chest girth 44 to 52 (44-176 to 52-176); it has no pieces and no technologies.
    void FreshHome(const QString &sizeNames = u"%1-176"_s)
    {
        QDir(Work()).removeRecursively();
        LayOutDefaultData();
        ForgetDamagedFiles();
        auto model = std::make_unique<ModelRec>();
        InitModelRec(*model, false);
        InitDlgProcessor(model->dp);
        SetModelBase(model->dp, 0);
        model->dp.cm.name = u"SKIRT01"_s;
        modelnamer namer = model->dp.cm;
        ASSERT_TRUE(LoadModel(*model, namer, true));
        model->dp.cm.name = Second;
        model->ndet = 0;
        for (int32_t s = 1; s <= model->sz.nsizes; ++s)
            model->sz.sizedef[std::size_t(s)] = sizeNames.arg(42 + 2 * s);
        ASSERT_TRUE(QDir().mkpath(MakeModelFolder(model->dp.cm)));
        ASSERT_TRUE(SaveModelRec(*model));
    }

    TdTech &Start()
    {
        TdTech &w = Open();
        w.show();
        QCoreApplication::processEvents();
        return w;
    }

    // "Выход"; a changed technology brings the question, answered No.
    void Exit()
    {
        if (TechModified && CurOps->NumberOpers > 0)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
        Act("ToolButton21")->trigger();
        ASSERT_FALSE(Win->isVisible());
        Dialogs().CheckAllUsed();
        Win.reset();
    }

    void ReadTech(const QString &model, int32_t k)
    {
        WhenModal([model, k](QDialog &dlg) {
            auto *models = dlg.findChild<QListWidget *>(u"ListBox1"_s);
            auto *techs = dlg.findChild<QListWidget *>(u"ListBox2"_s);
            if (ModelNameOfEntry(models->currentItem() ? models->currentItem()->text() : QString()) != model) {
                const int32_t row = ModelRow(models, model);
                models->setCurrentRow(row);
                emit models->itemClicked(models->item(row));
            }
            const QList<QListWidgetItem *> items = techs->findItems(QString::number(k), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            techs->setCurrentItem(items[0]);
            emit techs->itemClicked(items[0]);
            Click(dlg, "BitBtn1");
        });
        Act("ReadItem")->trigger();
    }

    void WriteAs(int32_t k)
    {
        WhenModal([k](QDialog &dlg) {
            dlg.findChild<QComboBox *>(u"ComboBox3"_s)->setEditText(QString::number(k));
            Click(dlg, "BitBtn1");
        });
        Act("WriteItem")->trigger();
    }

    void ExportTo(const QString &file)
    {
        Dialogs().ExpectFile(file, 1);
        Act("ExportItem")->trigger();
    }

    void Import(const QString &file)
    {
        Dialogs().ExpectFile(file);
        Act("ImportItem")->trigger();
    }

    // "Размер" of the main window: the size of that name.
    void ChooseSize(const QString &name)
    {
        QTimer::singleShot(0, [name] {
            TFSize &chooser = SizeChooser();
            const auto items = chooser.ListBox1->findItems(name, Qt::MatchContains);
            ASSERT_EQ(items.size(), 1);
            chooser.ListBox1->setCurrentItem(items[0]);
            chooser.Button1->click();
        });
        Act("SizeItem")->trigger();
    }

    // "Изделие": another model.
    void ChooseModel(const QString &name)
    {
        QTimer::singleShot(0, [name] {
            TFModel &f = FModel();
            f.ListBox1Click(ModelRow(f.ListBox1, name));
            f.Button1Click();
        });
        Act("ModelItem")->trigger();
    }

    // "Новая последовательность" on that model.
    void NewOn(const QString &name)
    {
        QTimer::singleShot(0, [name] {
            TFModel &f = FModel();
            f.ListBox1Click(ModelRow(f.ListBox1, name));
            f.Button1Click();
        });
        Act("ToolButton17")->trigger();
    }

    // The size of that name chosen in the marking window, which "Задать" and "Длины участков" open from the
    // side seams' operation; the table and the operation dialog are then cancelled.
    void MarkingSize(const QString &name)
    {
        int32_t index = 0;
        for (int32_t i = 1; i <= CurOps->NumberOpers && index == 0; ++i)
            if (CurOps->o[size_t(i)].OpName == u"Стачать боковые швы"_s)
                index = i;
        ASSERT_GT(index, 0);
        Win->SelectRowInView(index);
        QTimer::singleShot(0, [this, name] {
            TOpDlg &dlg = OperationDialog(dtech);
            QTimer::singleShot(0, [this, name] {
                TOpLenDialogx &table = OpLenDialogx();
                QTimer::singleShot(0, [this, name] {
                    Tftech &f = FTech();
                    QTimer::singleShot(0, [name] {
                        TFSize &chooser = SizeChooser();
                        const auto items = chooser.ListBox1->findItems(name, Qt::MatchContains);
                        ASSERT_EQ(items.size(), 1);
                        chooser.ListBox1->setCurrentItem(items[0]);
                        chooser.Button1->click();
                    });
                    f.Tool(17)->trigger();
                    // The marking is unchanged: the lengths are taken on Yes to the question.
                    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
                    f.Button(24)->click();
                });
                table.BitBtn3->click();
                table.BitBtn2->click();
            });
            dlg.findChild<QPushButton *>(u"SeamBtn"_s)->click();
            dlg.findChild<QPushButton *>(u"CancelBtn"_s)->click();
        });
        QTest::keyClick(Win->MainTech, Qt::Key_Return);
    }

    // A choice has no header: its reference stands for one.
    static TStoredSize StoredChoice(const QString &file)
    {
        TDataTextReader in;
        EXPECT_TRUE(in.Open(file)) << file.toStdString();
        auto dp = std::make_unique<dlgprocessor>();
        InitDlgProcessor(*dp);
        EXPECT_TRUE(ReadDlgProcessor(in, *dp)) << file.toStdString();
        return {dp->csize, dp->cm.csname, dp->csize, dp->cm.csname};
    }

    static TStoredSize StoredTech(const QString &file)
    {
        auto doc = std::make_unique<Ops>();
        ClearTechDoc(*doc);
        EXPECT_TRUE(LoadTechFile(file, *doc, false, false)) << file.toStdString();
        const dlgprocessor &dp = doc->CurMod->dp;
        return {dp.csize, dp.cm.csname, doc->ThrSize.SNumber, TrimStr(doc->ThrSize.SName)};
    }

    // The size name the model choice holds is the name its model gives its size.
    static void ExpectChoiceNamesItsSize(const QString &file)
    {
        TDataTextReader in;
        ASSERT_TRUE(in.Open(file)) << file.toStdString();
        auto dp = std::make_unique<dlgprocessor>();
        InitDlgProcessor(*dp);
        ASSERT_TRUE(ReadDlgProcessor(in, *dp)) << file.toStdString();
        auto model = std::make_unique<ModelRec>();
        InitModelRec(*model, false);
        modelnamer namer = dp->cm;
        ASSERT_TRUE(LoadModel(*model, namer, false)) << namer.name.toStdString();
        EXPECT_EQ(dp->cm.csname, GetSizeDefName(model->sz, dp->csize)) << "size " << dp->csize;
    }

    static void ExpectSize(const TStoredSize &got, int32_t size, const QString &name, const char *file)
    {
        SCOPED_TRACE(file);
        EXPECT_EQ(got.csize, size);
        EXPECT_EQ(got.csname, name);
        EXPECT_EQ(got.headerNumber, size);
        EXPECT_EQ(got.headerName, name);
    }
};

} // namespace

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

// After each step below "techdp.dat" still names the technology before it (technology 1 of the sample, or the
// sample itself): "Чтение" opens on the technology open, its number chosen, and the model chooser of
// "Новая последовательность" on its model.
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
