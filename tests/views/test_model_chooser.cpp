// The model chooser and the set chooser, driven by their controls on a small depository made for each test:
// what OK accepts or refuses, what Cancel gives back, the selection file, the preview, and the sets' ticks.
#include "../pattern/catalog_fixture.h"
#include "../techedit/mainwin_fixture.h"
#include "control_states.h"

#include "d_memmod.h"
#include "dt_tchfile.h"
#include "f_comp.h"
#include "f_model.h"
#include "v_install.h"
#include "v_modwin.h"
#include "v_paintbox.h"
#include "v_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace
{

class ModelChooserTest : public CatalogTest
{
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        // The chooser reads the base folder and the work folder from the settings on every run.
        RegIni->WriteString(u"common"_s, u"basepath"_s, Base());
        RegIni->WriteString(u"common"_s, u"basepathname"_s, u"Common"_s);
        RegIni->WriteString(u"common"_s, u"WorkDir"_s, Work());
        form = std::make_unique<TFModel>();
    }
    void TearDown() override
    {
        CursorPosHook = nullptr;
        form.reset();
        CatalogTest::TearDown();
    }

    // A model of the base with sizes 2..5, base size 3 and the given owner written into its file.
    void MakeModel(const QString &name, int32_t owner = 0)
    {
        auto model = NewModel();
        model->name = name + u" name"_s;
        model->dp.cm = Namer(name);
        model->sz.nsizes = 5;
        model->sz.minsize = 2;
        model->sz.basesize = 3;
        model->sz.maxsize = 5;
        for (int32_t i = 1; i <= 5; ++i)
            model->sz.sizedef[i] = QString::number(40 + 2 * i);
        QDir().mkpath(Base() + u"/"_s + name + u".$"_s);
        ASSERT_TRUE(SaveModelRec(*model));
        if (owner != 0)
            SetOwner(name, owner);
    }
    // The writer always writes the owner 0; another program's model carries its user in field 8 of the line
    // after the pieces (the second line of a model without pieces).
    void SetOwner(const QString &name, int32_t owner)
    {
        modelnamer namer = Namer(name);
        QFile file(ModelFileName(namer));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        QList<QByteArray> fields = lines[1].simplified().split(' ');
        ASSERT_GE(fields.size(), 10);
        fields[7] = QByteArray::number(owner);
        const int widths[] = {5, 4, 4, 4, 7, 7, 7, 6, 6, 5};
        QByteArray line;
        for (int i = 0; i < fields.size(); ++i)
            line += fields[i].rightJustified(i < 10 ? widths[i] : 1 + fields[i].size());
        lines[1] = line + '\r';
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join('\n'));
    }
    void MarkerLock(const QString &name)
    {
        modelnamer namer = Namer(name);
        ASSERT_TRUE(UpdateModStatus(namer, [](modelnamer &status) {
            status.locktype = MarkerLockBit;
            status.lockingmark = u"PC-THERE"_s;
            status.lockingcomp = u"PC-THERE"_s;
            return true;
        }));
    }
    // FREE and OWNED (another program user's) and LOCKED (a marker lock) folder models, and a packed model.
    void Depository()
    {
        MakeModel(u"FREE"_s);
        MakeModel(u"OWNED"_s, 2);
        MakeModel(u"LOCKED"_s);
        MarkerLock(u"LOCKED"_s);
        QFile packed(Base() + u"/PACK.pcz"_s);
        ASSERT_TRUE(packed.open(QIODevice::WriteOnly));
        packed.write("packed");
    }
    dlgprocessor InBase() const
    {
        dlgprocessor dp = Selection(u"FREE"_s);
        dp.cm.stpath = true;
        dp.cm.bpath = 0;
        return dp;
    }
    int32_t RowOf(const QString &name) const
    {
        for (int32_t i = 0; i < form->ListBox1->count(); ++i)
            if (ModelNameOfEntry(form->ListBox1->item(i)->text()).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Runs the chooser with the script acting on the open window; what the script leaves open is cancelled.
    bool Ask(dlgprocessor &dp, const QString &file, const std::function<void(TFModel &)> &script)
    {
        QTimer::singleShot(0, form.get(), [this, script] {
            script(*form);
            if (form->isVisible())
                form->reject();
        });
        return form->AskOldOrDummy(dp, file);
    }

    std::unique_ptr<TFModel> form;
};

TEST_F(ModelChooserTest, OkAcceptsOrRefusesTheChosenModel)
{
    Depository();
    CurrentUserIndex = 1;
    struct Case {
        const char *name;
        bool outsideBase;
        const char *pick;  // a list entry to click, or nothing
        const char *typed; // then the text of the code edit
        const char *box;   // the message box OK shows, or nothing
        bool accepted;
        const char *model; // the name the selection ends with (or holds while the dialog stays open)
        const char *idx;   // the text OK keeps in idx
        bool sized;        // the size fields come from the model
        bool recent;       // the model is put into the recent list
    };
    const Case cases[] = {
        {"folder model", false, "FREE", nullptr, nullptr, true, "FREE", "FREE", true, true},
        {"marks in front", false, "FREE", "@~@FREE", nullptr, true, "FREE", "@~@FREE", true, true},
        {"marker lock", false, "LOCKED", nullptr, "PC-THERE", false, "LOCKED", "", false, false},
        {"another user's model", false, "OWNED", nullptr, "another user", false, "OWNED", "", true, false},
        {"packed model", true, "PACK", nullptr, nullptr, true, "PACK", "@PACK", false, false},
        {"unreadable model", false, nullptr, "GONE", nullptr, true, "GONE", "GONE", false, false},
        {"name leaving the base", false, nullptr, "../x", "\"/\"", false, "../x", "", false, false},
        {"name with a folder", false, nullptr, "a/b", "\"/\"", false, "a/b", "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(RecentModelsFileName());
        QFile::remove(RecentPathsFileName());
        dlgprocessor dp = InBase();
        if (c.outsideBase) {
            dp.cm.stpath = false;
            dp.cm.bpath = -1;
        }
        dp.cm.name.clear();
        bool clicked = false, stayed = false;
        dlgprocessor during;
        const bool ok = Ask(dp, QString(), [&](TFModel &f) {
            if (c.pick) {
                const int32_t row = RowOf(QString::fromLatin1(c.pick));
                ASSERT_GE(row, 0) << f.ListBox1->count();
                f.ListBox1Click(row);
            }
            if (c.typed) {
                // A typed name arrives through the mask box, as the user filters the list by it.
                if (!c.pick) {
                    f.ComboBox2->setEditText(QString::fromLatin1(c.typed));
                    f.ComboBox2Change();
                } else {
                    f.LabeledEdit1->setText(QString::fromLatin1(c.typed));
                }
            }
            if (c.box) {
                // Only the owner's refusal is an error box; the lock and a bad name warn.
                const bool owner = std::string(c.name) == "another user's model";
                Dialogs().ExpectBox(owner ? TMsgKind::Error : TMsgKind::Warning, TMsgButton::Ok,
                                    QString::fromLatin1(c.box));
            }
            clicked = f.Button1->isEnabled();
            stayed = !f.Button1Click() && f.isVisible();
            during = *f.cdp;
        });
        EXPECT_TRUE(clicked);
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(stayed, !c.accepted);
        if (!c.accepted) {
            // Refused, the dialog stayed open with the choice; the Cancel that closed it gave back the start.
            EXPECT_EQ(during.cm.name, QString::fromLatin1(c.model));
            EXPECT_TRUE(dp.cm.name.isEmpty());
            EXPECT_EQ(during.basesize == 3, c.sized);
            continue;
        }
        EXPECT_EQ(dp.cm.name, QString::fromLatin1(c.model));
        EXPECT_EQ(dp.cm.idx, QString::fromLatin1(c.idx));
        if (c.outsideBase) {
            EXPECT_EQ(dp.cm.cmodpath, Base() + u"/"_s + QString::fromLatin1(c.model) + u".$"_s);
        }
        if (c.sized) {
            EXPECT_EQ(dp.basesize, 3);
            EXPECT_EQ(dp.minsize, 2);
            EXPECT_EQ(dp.maxsize, 5);
            EXPECT_EQ(dp.nsizes, 5);
            EXPECT_EQ(dp.csize, 3);
            EXPECT_EQ(std::count(dp.usesize.begin(), dp.usesize.end(), true), 1);
            EXPECT_TRUE(dp.usesize[3]);
        }
        QStringList recent;
        LoadRecentModels(recent);
        EXPECT_EQ(recent.contains(QString::fromLatin1(c.model)), c.recent);
    }
}

TEST_F(ModelChooserTest, CancelGivesTheCallersSelectionBack)
{
    Depository();
    TwoBases();
    QDir().mkpath(Home() + u"archive"_s);
    dlgprocessor dp = InBase();
    dp.cm.picture = false;
    dp.csize = 4;
    dp.usesize[4] = true;
    const dlgprocessor before = dp;
    const bool ok = Ask(dp, QString(), [&](TFModel &f) {
        f.ListBox1Click(RowOf(u"LOCKED"_s));
        f.ComboBox2->setEditText(u"O*"_s);
        f.ComboBox2Change();
        f.ComboBox1->setCurrentIndex(2);
        f.ComboBox1Change();
        f.CheckBox3->setChecked(true);
        f.CheckBox3Click();
        EXPECT_NE(f.cdp->cm.cpath, before.cm.cpath);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(dp.cm.name, before.cm.name);
    EXPECT_EQ(dp.cm.cpath, before.cm.cpath);
    EXPECT_EQ(dp.cm.bpath, before.cm.bpath);
    EXPECT_EQ(dp.cm.picture, before.cm.picture);
    EXPECT_EQ(dp.cm.useshortlist, before.cm.useshortlist);
    EXPECT_EQ(dp.csize, 4);
    EXPECT_EQ(dp.usesize, before.usesize);
}

TEST_F(ModelChooserTest, SelectionFileIsReadBeforeAndWrittenOnOk)
{
    Depository();
    const QString file = Work() + u"techdp.dat"_s;
    dlgprocessor stored = InBase();
    stored.cm.name = u"LOCKED"_s;
    ASSERT_TRUE(SaveModelSelectionAs(u"techdp.dat"_s, stored));

    // The file's selection is the one shown, not the caller's.
    dlgprocessor dp = InBase();
    QString shown;
    EXPECT_TRUE(Ask(dp, u" techdp.dat "_s, [&](TFModel &f) {
        shown = f.cdp->cm.name;
        f.ListBox1Click(RowOf(u"FREE"_s));
        f.Button1Click();
    }));
    EXPECT_EQ(shown, u"LOCKED"_s);
    dlgprocessor reread;
    ASSERT_TRUE(LoadModelSelectionFrom(u"techdp.dat"_s, reread));
    EXPECT_EQ(reread.cm.name, u"FREE"_s);
    EXPECT_EQ(reread.csize, 3);

    // Without a file name nothing is read and nothing written.
    QFile::remove(file);
    dp = InBase();
    dp.cm.name = u"OWNED"_s;
    EXPECT_TRUE(Ask(dp, QString(), [&](TFModel &f) {
        shown = f.cdp->cm.name;
        f.ListBox1Click(RowOf(u"FREE"_s));
        f.Button1Click();
    }));
    EXPECT_EQ(shown, u"OWNED"_s);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(ModelSelectionFileName(QString())));
}

TEST_F(ModelChooserTest, CodeEditTurnsFolderCharactersIntoUnderscores)
{
    Depository();
    dlgprocessor dp = InBase();
    Ask(dp, QString(), [](TFModel &f) {
        f.LabeledEdit1->clear();
        f.LabeledEdit1->show();
        f.LabeledEdit1->setFocus();
        QTest::keyClicks(f.LabeledEdit1, u"A.B/C\\D"_s);
        EXPECT_EQ(f.LabeledEdit1->text(), u"A_B_C_D"_s);
    });
}

TEST_F(ModelChooserTest, PictureBuildsThePreviewAndTheWheelZoomsIt)
{
    CopyModel(u"model371"_s, u"TINY3"_s);
    dlgprocessor dp = InBase();
    dp.cm.name = u"TINY3"_s;
    Ask(dp, QString(), [&](TFModel &f) {
        f.ListBox1Click(RowOf(u"TINY3"_s));
        ASSERT_TRUE(f.xy0);
        EXPECT_EQ(f.xy0->md.ndet, 0); // no preview while "Рисунок" is clear
        f.CheckBox3->setChecked(true);
        f.CheckBox3Click();
        EXPECT_TRUE(f.cdp->cm.picture);
        EXPECT_EQ(f.xy0->md.ndet, 3);
        const float wide = f.md->pxa - f.md->pxi;
        ASSERT_GT(wide, 0);
        const QPoint at(f.PaintBox1->width() / 2, f.PaintBox1->height() / 2);
        CursorPosHook = [&f, at] { return f.PaintBox1->mapToGlobal(at); };
        QWheelEvent wheel(QPointF(at), QPointF(f.PaintBox1->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.PaintBox1, &wheel);
        EXPECT_LT(f.md->pxa - f.md->pxi, wide);
    });
    // The preview's buffer lives only while the dialog is open.
    EXPECT_FALSE(form->xy0);
}

// ---- the chooser behind the main window's New and "Изделие"
// ------------------------------------------------

class ChooserInMainWindowTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        RegIni->WriteString(u"common"_s, u"basepath"_s, Home() + u"models"_s);
        LoadGlobalSettings();
        for (const QString &name : {u"FREE"_s, u"OTHER"_s}) {
            auto model = std::make_unique<ModelRec>();
            InitModelRec(*model, false);
            InitDlgProcessor(model->dp);
            model->dp.cm.cpath = BasePath;
            model->dp.cm.name = name;
            QDir().mkpath(BasePath + u"/"_s + name + u".$"_s);
            ASSERT_TRUE(SaveModelRec(*model));
        }
        InstallEditorWindows();
        InstallViewWindows();
    }
    // The chooser picks the model and closes with OK, or is cancelled when name is empty.
    static void Choose(const QString &name)
    {
        QTimer::singleShot(0, [name] {
            TFModel &f = FModel();
            for (int32_t i = 0; i < f.ListBox1->count(); ++i)
                if (ModelNameOfEntry(f.ListBox1->item(i)->text()) == name)
                    f.ListBox1Click(i);
            if (name.isEmpty() || !f.Button1Click())
                f.reject();
        });
    }
};

TEST_F(ChooserInMainWindowTest, NewAndModelCommandTakeTheChosenModel)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    EXPECT_TRUE(Act("ModelItem")->isEnabled());
    const QString before = CurOps->CurMod->dp.cm.name;

    // Cancel keeps the document and its changed mark.
    CurOps->o.Edit(1).OpName = QStringLiteral("Changed");
    w.RefreshTechView(TMark::Changed, 1);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    Choose(QString());
    w.NewTechClick();
    EXPECT_EQ(CurOps->NumberOpers, 2);
    EXPECT_TRUE(TechModified);
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, before);

    // OK empties the document and takes the model, which the selection file keeps for the next run.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    Choose(u"FREE"_s);
    w.NewTechClick();
    EXPECT_EQ(CurOps->NumberOpers, 0);
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, u"FREE"_s);
    dlgprocessor kept;
    ASSERT_TRUE(LoadModelSelectionFrom(u"techdp.dat"_s, kept));
    EXPECT_EQ(kept.cm.name, u"FREE"_s);

    // "Изделие" changes the model of the open technology and writes no selection file.
    QFile::remove(ModelSelectionFileName(u"techdp.dat"_s));
    Choose(u"OTHER"_s);
    w.RefreshTechView(TMark::Unchanged, 0);
    Act("ModelItem")->trigger();
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, u"OTHER"_s);
    EXPECT_FALSE(QFile::exists(ModelSelectionFileName(u"techdp.dat"_s)));
    EXPECT_TRUE(TechModified) << "another model is an edit to be saved";

    // The model the technology has, chosen again, changes nothing of it.
    w.RefreshTechView(TMark::Unchanged, 0);
    const QByteArray bound = BuildTechFile(*CurOps);
    Choose(u"OTHER"_s);
    Act("ModelItem")->trigger();
    EXPECT_EQ(BuildTechFile(*CurOps), bound);
    EXPECT_FALSE(TechModified);
}

// ---- the set chooser -------------------------------------------------------------------------------------

class SetChooserTest : public CatalogTest
{
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        model = NewModel();
        form = std::make_unique<TFComp>();
    }
    void TearDown() override
    {
        form.reset();
        CatalogTest::TearDown();
    }
    void Sets(int32_t n)
    {
        model->ncmp = uint16_t(n);
        for (int32_t i = 1; i <= n; ++i) {
            model->cmp[i].name = u"Set %1"_s.arg(i);
            model->cmp[i].artname = u"A-%1"_s.arg(i);
        }
    }
    void Tick(int32_t row) { form->CheckListBox1->item(row)->setCheckState(Qt::Checked); }
    std::vector<int32_t> Ticked() const
    {
        std::vector<int32_t> rows;
        for (int32_t i = 0; i < form->CheckListBox1->count(); ++i)
            if (form->CheckListBox1->item(i)->checkState() == Qt::Checked)
                rows.push_back(i);
        return rows;
    }
    // Runs a choice with the script on the open window, closing it with OK or Cancel.
    bool Run(bool unit, bool ok, bool &select, const std::function<void()> &script)
    {
        QTimer::singleShot(0, form.get(), [this, ok, script] {
            script();
            (ok ? form->Button1 : form->Button2)->click();
        });
        return unit ? form->AskUnit(*model, select) : form->AskComp(*model, select);
    }

    std::unique_ptr<ModelRec> model;
    std::unique_ptr<TFComp> form;
};

TEST_F(SetChooserTest, TicksOfAllSetsAndOfSingleSetsExcludeEachOther)
{
    Sets(3);
    model->dp.usecomp[0] = true;
    bool select = false;
    EXPECT_TRUE(Run(false, true, select, [this] {
        EXPECT_EQ(Ticked(), std::vector<int32_t>{0});
        EXPECT_EQ(form->CheckListBox1->item(2)->text(), u"2. Set 2"_s);
        Tick(2);
        EXPECT_EQ(Ticked(), std::vector<int32_t>{2});
        Tick(3);
        EXPECT_EQ(Ticked(), (std::vector<int32_t>{2, 3}));
        // "Артикул" rebuilds the list with the article names and keeps the ticks.
        form->CheckBox2->setChecked(true);
        form->CheckBox2Click();
        EXPECT_EQ(form->CheckListBox1->item(2)->text(), u"2. Set 2  //  A-2"_s);
        EXPECT_EQ(Ticked(), (std::vector<int32_t>{2, 3}));
    }));
    EXPECT_FALSE(model->dp.usecomp[0]);
    EXPECT_FALSE(model->dp.usecomp[1]);
    EXPECT_TRUE(model->dp.usecomp[2]);
    EXPECT_TRUE(model->dp.usecomp[3]);

    // Ticking "all sets" again clears the single sets.
    EXPECT_TRUE(Run(false, true, select, [this] {
        Tick(0);
        EXPECT_EQ(Ticked(), std::vector<int32_t>{0});
    }));
    EXPECT_TRUE(model->dp.usecomp[0]);
    EXPECT_FALSE(model->dp.usecomp[2]);
}

TEST_F(SetChooserTest, ModelWithoutSetsOffersOnlyAllSets)
{
    model->dp.usecomp.fill(false);
    bool select = false;
    EXPECT_TRUE(Run(false, true, select, [this] {
        ASSERT_EQ(form->CheckListBox1->count(), 1);
        EXPECT_EQ(form->CheckListBox1->item(0)->text(), SysMsg(u"cm028"_s));
        Tick(0);
    }));
    EXPECT_TRUE(model->dp.usecomp[0]);
    EXPECT_EQ(std::count(model->dp.usecomp.begin(), model->dp.usecomp.end(), true), 1);
}

TEST_F(SetChooserTest, UnitChoiceAndCancelKeepSelectReported)
{
    model->nunits = 2;
    model->units[1].name = u"Collar"_s;
    model->units[2].name = u"Sleeve"_s;
    model->dp.cloun = 1;
    bool select = false;
    EXPECT_TRUE(Run(true, true, select, [this] {
        EXPECT_FALSE(form->CheckBox2->isVisible());
        EXPECT_EQ(form->ListBox1->currentRow(), 1);
        EXPECT_EQ(form->ListBox1->item(2)->text(), u"Sleeve"_s);
        form->ListBox1->setCurrentRow(2);
        form->CheckBox1->setChecked(true);
    }));
    EXPECT_EQ(model->dp.cloun, 2);
    EXPECT_TRUE(select);
    EXPECT_TRUE(RegIni->ReadBool(u"quorin model"_s, u"SelectItems"_s, false));

    // Cancel changes no choice, but "Выбрать" is still reported and kept.
    Sets(2);
    model->dp.usecomp[1] = true;
    const auto usecomp = model->dp.usecomp;
    for (bool unit : {true, false}) {
        SCOPED_TRACE(unit ? "unit" : "sets");
        select = true;
        EXPECT_FALSE(Run(unit, false, select, [this, unit] {
            EXPECT_TRUE(form->CheckBox1->isChecked()); // restored from the settings
            if (unit)
                form->ListBox1->setCurrentRow(0);
            else
                Tick(0);
            form->CheckBox1->setChecked(false);
        }));
        EXPECT_FALSE(select);
        EXPECT_FALSE(RegIni->ReadBool(u"quorin model"_s, u"SelectItems"_s, true));
        EXPECT_EQ(model->dp.cloun, 2);
        EXPECT_EQ(model->dp.usecomp, usecomp);
        RegIni->WriteBool(u"quorin model"_s, u"SelectItems"_s, true);
    }
}

} // namespace

// The chooser's two check boxes are remembered; closed with them as shown, OK or Cancel, it leaves the
// settings file byte for byte, on a home without the keys and on one that holds them.
TEST_F(SetChooserTest, CheckBoxesAsShownLeaveTheSettingsFileAsItWas)
{
    Sets(2);
    bool select = false;
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "keys stored" : "fresh home");
        if (stored) {
            Run(false, true, select, [this] { form->CheckBox1->setChecked(true); });
            ASSERT_TRUE(select);
        }
        for (const bool ok : {true, false}) {
            const auto before = FilesBelow(Home());
            Run(false, ok, select, [] {});
            EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList()) << (ok ? "OK" : "Cancel");
        }
    }
}
