// The technique windows offscreen, by control name: the techniques window from the main window, its leave
// question and templates; the additional-time and time-steps dialogs from the calculator's buttons; the
// picker beside the modal additional-time dialog.
#include "mainwin_fixture.h"
#include "opdlg_fixture.h"

#include "CalcTDlg.h"
#include "d_Common.h"
#include "d_controls.h"
#include "dt_techniques.h"
#include "dt_techset.h"
#include "f_techproc.h"
#include "f_timesteps.h"
#include "f_timesteps3.h"
#include "te_techgrid.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <unistd.h>

namespace
{
// The two zeros at the end fill the fields that follow the two count and time pairs. An element's
// time is c1 * d1 + c2 * d2, which the totals in the tests rely on: 1, 2, 1, 3 gives 1 * 2 + 1 * 3
// = 5.
DopTimeElem Tech(const QString &name, int32_t c1, float d1, int32_t c2 = 0, float d2 = 0)
{
    return DopTimeElem{name, c1, d1, c2, d2, 0, 0};
}

// Positions count from 1 and land in slot i - 1, so a position must be at least 1. n0 becomes the
// highest position, not the number of elements given: positions 1 and 180 give n0 = 180 with the
// slots between left at their defaults.
DopTimeElements Elems(std::initializer_list<std::pair<int32_t, DopTimeElem>> elems)
{
    DopTimeElements dopt;
    for (const auto &[i, e] : elems) {
        dopt.time.Edit(std::size_t(i - 1)) = e;
        dopt.n0 = std::max(dopt.n0, i);
    }
    return dopt;
}

// Searches all descendants by object name and type. A miss is recorded with EXPECT, which does not
// stop the test, and null is returned, so a caller has to check the pointer before using it.
template <class T> T *Find(QObject &w, const char *name)
{
    T *child = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// click() returns only after its slot has run. If the slot opens a modal dialog, that means after
// the dialog has closed, so expected boxes and WhenModal actions must be set up before this call.
void Click(QWidget &w, const char *name)
{
    auto *button = Find<QPushButton>(w, name);
    // A click on a disabled button does nothing and says nothing; checking here turns that into a
    // failure. The ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(button && button->isEnabled()) << name;
    button->click();
}

void Trigger(QObject &w, const char *name)
{
    auto *action = Find<QAction>(w, name);
    ASSERT_NE(action, nullptr);
    action->trigger();
}

// Types into a cell as a user does: the cell's editor opened, the text typed, Enter.
void EditCell(QTableWidget *grid, int32_t row, int32_t col, const QString &text)
{
    grid->setFocus();
    // Row comes first here and in EditCell's parameters, while GridCell takes the column first:
    // the text typed with EditCell(grid, 2, 1, ...) is read back with GridCell(grid, 1, 2).
    grid->setCurrentCell(row, col);
    // A QTableWidget cell that was never filled has no item, and editItem needs one to open an
    // editor.
    if (!grid->item(row, col))
        grid->setItem(row, col, new QTableWidgetItem);
    grid->editItem(grid->item(row, col));
    // While a cell is being edited, indexWidget returns its editor. Null means that no line edit
    // was opened for the cell.
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(row, col)));
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the text through a queued call.
    QCoreApplication::processEvents();
}

// Runs the action once the next modal loop has started.
void WhenModal(std::function<void()> action)
{
    // A zero timer fires as soon as events are processed, so call this right before the step that
    // opens the dialog. An EditCell in between would run the action too early, as it processes
    // events itself. The action must also close the dialog, or the call that opened it never
    // returns.
    QTimer::singleShot(0, std::move(action));
}

// The additional time as the calculator's formula gives it from the other values.
float AdditionalTime(const TCalcTEngine &e)
{
    // A[12] is the value the tests compare with this sum, so it is not one of the terms.
    return e.A[5] + e.A[6] + e.A[7] + e.A[8] + e.A[9] + e.A[13] + e.A[14];
}

// The cast yields null both when no modal window is up and when it is of another type. The EXPECT
// does not stop the caller, which therefore asserts the pointer again.
template <class T> T *ModalOf()
{
    auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
    EXPECT_NE(w, nullptr);
    return w;
}
} // namespace

// Gives each test two stored groups, "Пояс" with one technique and "Шов" with two. They are listed
// in name order, so "Пояс" is tab 0 and the group shown first although it is saved last.
class TechWindowsTest : public OpDlgTest
{
protected:
    void SetUp() override
    {
        OpDlgTest::SetUp();
        // The times are 2 * 1.5 = 3 and 1 * 2 + 1 * 3 = 5; the picker test adds them up, so
        // changing them here changes its total.
        DopTimeElements seam =
            Elems({{1, Tech(u"Стачать"_s, 2, 1.5f)}, {2, Tech(u"Обметать"_s, 1, 2, 1, 3)}});
        ASSERT_TRUE(SaveTechniqueGroup(u"Шов"_s, seam));
        ASSERT_TRUE(SaveTechniqueGroup(u"Пояс"_s, Elems({{1, Tech(u"Втачать пояс"_s, 1, 10)}})));
    }
    QString GroupFile(const QString &group) const { return TechDBFolder + group + u".opc"_s; }
};

// ---- the techniques window ------------------------------------------------------------------------------

TEST_F(TechWindowsTest, LeaveQuestionWritesDropsOrStays)
{
    struct Case {
        const char *name;
        TMsgButton answer;
        // Whether the edited count 4 reaches the group file in place of the stored 1.
        bool written;
        // Whether the window is still visible after the answer.
        bool open;
    };
    const Case cases[] = {
        {"yes", TMsgButton::Yes, true, false},
        {"no", TMsgButton::No, false, false},
        {"cancel", TMsgButton::Cancel, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each answer, so that no edit or changed flag is carried over from the
        // case before.
        TTechProc window;
        window.show();
        ASSERT_EQ(window.ActiveGroup(), u"Пояс"_s);
        const QByteArray before = ReadBytes(GroupFile(u"Пояс"_s));
        EditCell(window.Grid, 1, 2, u"4"_s);
        EXPECT_TRUE(window.changed);
        // The box is answered while Trigger is still running, so the expected answer has to be
        // queued first.
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, c.answer, TechMsg(u"T781"_s));
        Trigger(window, "ExitBtn");
        EXPECT_EQ(window.isVisible(), c.open);
        const QList<DopTimeElem> t = ReadTechniqueGroup(u"Пояс"_s, 10);
        ASSERT_EQ(t.size(), 1);
        EXPECT_EQ(t[0].c1, c.written ? 4 : 1);
        // Comparing the bytes shows that the file was not even rewritten with the same contents,
        // which reading the technique back could not tell.
        if (!c.written) {
            EXPECT_EQ(ReadBytes(GroupFile(u"Пояс"_s)), before);
        }
        // The Yes case has stored 4; the next case needs the file with count 1 again. The flag is
        // cleared because after Cancel the window is still open with its edit when it is
        // destroyed.
        SaveTechniqueGroup(u"Пояс"_s, Elems({{1, Tech(u"Втачать пояс"_s, 1, 10)}}));
        window.changed = false;
    }
}

// A group file without read permission shows no rows: it is named, and "Записать" asks before it puts the
// grid's rows in its place.
TEST_F(TechWindowsTest, AGroupFileThatCannotBeReadIsNamedAndNotWrittenOverUnasked)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads whatever the rights say";
    const QString file = GroupFile(u"Пояс"_s);
    const QByteArray before = ReadBytes(file);
    // Only reading is taken away. The file can still be written, so what keeps its bytes below is
    // the answer No and not a refused write.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::WriteOwner));
    TTechProc window;
    // The group is read during show(), so the error box must be expected before it. CheckAllUsed
    // right after proves that the box came up then and not at a later step.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
    window.show();
    Dialogs().CheckAllUsed();
    ASSERT_EQ(window.ActiveGroup(), u"Пояс"_s);
    EXPECT_TRUE(GridCell(window.Grid, 1, 1).isEmpty());
    EditCell(window.Grid, 1, 1, u"Новый прием"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, file);
    Trigger(window, "SaveDBBtn");
    Dialogs().CheckAllUsed();
    // Reading has to be allowed again before the test itself can compare the bytes.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(ReadBytes(file), before);
    window.changed = false;
}

TEST_F(TechWindowsTest, ChangingTabWritesTheGroupThatWasShown)
{
    TTechProc window;
    window.show();
    EXPECT_EQ(window.TabSet->count(), 2);
    // Row 2 of "Пояс" is empty, so this adds a second technique to the group instead of changing
    // the first.
    EditCell(window.Grid, 2, 1, u"Притачать"_s);
    // Cancel keeps the tab and the edit.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel, TechMsg(u"T781"_s));
    window.TabSet->setCurrentIndex(1);
    EXPECT_EQ(window.ActiveGroup(), u"Пояс"_s);
    EXPECT_EQ(GridCell(window.Grid, 1, 2), u"Притачать"_s);

    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, TechMsg(u"T781"_s));
    // This has an effect only because Cancel put the tab bar back to index 0: setting the index
    // that is already current would emit no change.
    window.TabSet->setCurrentIndex(1);
    EXPECT_EQ(window.ActiveGroup(), u"Шов"_s);
    EXPECT_EQ(GridCell(window.Grid, 1, 1), u"Стачать"_s);
    EXPECT_FALSE(window.changed);
    // Two techniques in "Пояс" and still two in "Шов" show that the rows went to the group being
    // left, not to the one being opened.
    EXPECT_EQ(ReadTechniqueGroup(u"Пояс"_s, 10).size(), 2);
    EXPECT_EQ(ReadTechniqueGroup(u"Шов"_s, 10).size(), 2);
}

TEST_F(TechWindowsTest, SavedGridLeavesNoGapsAndReloadsFromRowOne)
{
    TTechProc window;
    window.show();
    window.TabSet->setCurrentIndex(1);
    ASSERT_EQ(window.ActiveGroup(), u"Шов"_s);
    // Rows 1 and 2 come from the file; rows 3 and 5 stay empty.
    EditCell(window.Grid, 4, 1, u"Заутюжить"_s);
    EditCell(window.Grid, 4, 2, u"3"_s);
    EditCell(window.Grid, 6, 1, u"Пришить"_s);
    // The decimal comma is accepted; after the save the same value is shown with a point, as 0.25.
    EditCell(window.Grid, 6, 3, u"0,25"_s);
    // Row 5 gets a count but no name. It is the name that makes a row a technique, so the save
    // drops this one with its count.
    EditCell(window.Grid, 5, 2, u"9"_s);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Шов"_s);
    Trigger(window, "SaveDBBtn");
    EXPECT_FALSE(window.changed);
    // The named rows 1, 2, 4 and 6 close up to 1, 2, 3 and 4, so the 0.25 typed in row 6 is looked
    // for in row 4 below.
    EXPECT_EQ(window.proclst, (QStringList{u"Стачать"_s, u"Обметать"_s, u"Заутюжить"_s, u"Пришить"_s}));
    EXPECT_EQ(GridCell(window.Grid, 1, 3), u"Заутюжить"_s);
    EXPECT_EQ(GridCell(window.Grid, 3, 4), u"0.25"_s);
    EXPECT_TRUE(GridCell(window.Grid, 1, 5).isEmpty());
    // The save replaced an existing group file, and the earlier one is kept beside it under this
    // extension.
    EXPECT_TRUE(QFile::exists(TechDBFolder + u"Шов.~op"_s));
}

TEST_F(TechWindowsTest, RowKeysInsertDeleteAndRefuseOnAFullGrid)
{
    TTechProc window;
    window.show();
    window.TabSet->setCurrentIndex(1);
    window.Grid->setFocus();
    window.Grid->setCurrentCell(1, 1);
    QTest::keyClick(window.Grid, Qt::Key_Insert);
    EXPECT_TRUE(GridCell(window.Grid, 1, 1).isEmpty());
    EXPECT_EQ(GridCell(window.Grid, 1, 2), u"Стачать"_s);
    // Column 0 holds the row numbers, which stay in place while the techniques move down.
    EXPECT_EQ(GridCell(window.Grid, 0, 2), u"2."_s);
    EXPECT_TRUE(window.changed);

    // The insert has moved "Обметать" from row 2 to row 3. The question names the technique, so
    // the expected text also checks that the right row is about to go.
    window.Grid->setCurrentCell(3, 1);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Обметать"_s);
    QTest::keyClick(window.Grid, Qt::Key_Delete);
    EXPECT_EQ(GridCell(window.Grid, 1, 3), u"Обметать"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Обметать"_s);
    QTest::keyClick(window.Grid, Qt::Key_Delete);
    EXPECT_TRUE(GridCell(window.Grid, 1, 3).isEmpty());

    // With row 150 named an insert changes nothing.
    SetGridCell(window.Grid, 1, MaxDopTimeRows, u"последний"_s);
    // "Стачать" is in row 2 since the first insert. Another insert would push the named last row
    // off the grid, so the key must leave both rows where they are.
    window.Grid->setCurrentCell(2, 1);
    QTest::keyClick(window.Grid, Qt::Key_Insert);
    EXPECT_EQ(GridCell(window.Grid, 1, 2), u"Стачать"_s);
    EXPECT_EQ(GridCell(window.Grid, 1, MaxDopTimeRows), u"последний"_s);
    window.changed = false;
}

TEST_F(TechWindowsTest, TemplatesLoadAsNewGroupsOnly)
{
    // The template differs from the group "Шов" only in the case of its first letter and still
    // counts as the same group: a warning comes and the group file keeps its bytes.
    const QString known = Home() + u"шов.pat"_s;
    ASSERT_TRUE(SaveDopTimeFile(known, Elems({{1, Tech(u"Из шаблона"_s, 1, 1)}})));
    const QByteArray before = ReadBytes(GroupFile(u"Шов"_s));
    TTechProc window;
    window.show();
    Dialogs().ExpectFile(known);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"шов"_s);
    Trigger(window, "LoadTemplateBtn");
    EXPECT_EQ(ReadBytes(GroupFile(u"Шов"_s)), before);

    const QString fresh = Home() + u"Рукав.pat"_s;
    ASSERT_TRUE(SaveDopTimeFile(fresh, Elems({{1, Tech(u"Втачать рукав"_s, 2, 30)}})));
    Dialogs().ExpectFile(fresh);
    Trigger(window, "LoadTemplateBtn");
    // The template's file name without its extension becomes the group name, and the new group is
    // shown at once as the third tab.
    EXPECT_EQ(window.ActiveGroup(), u"Рукав"_s);
    EXPECT_EQ(window.TabSet->count(), 3);
    EXPECT_EQ(GridCell(window.Grid, 1, 1), u"Втачать рукав"_s);
    EXPECT_EQ(GridCell(window.Grid, 3, 1), u"30"_s);

    // "Удалить группу" answered No keeps the group and its backup copy.
    ASSERT_TRUE(SaveTechniqueGroup(u"Рукав"_s, Elems({{1, Tech(u"Втачать рукав"_s, 2, 30)}})));
    // Loading the template wrote the group once; the save above wrote over it, which leaves the
    // backup copy that the refused delete must not touch.
    ASSERT_TRUE(QFile::exists(TechDBFolder + u"Рукав.~op"_s));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Рукав"_s);
    Trigger(window, "DelGroupBtn");
    EXPECT_TRUE(QFile::exists(TechDBFolder + u"Рукав.~op"_s));
    EXPECT_TRUE(QFile::exists(GroupFile(u"Рукав"_s)));
}

// ---- the calculator's technique buttons -----------------------------------------------------------------

TEST_F(TechWindowsTest, QualityCheckFromTheOperationsTechniques)
{
    // This setting picks the dialog behind StepsBtnA5: true opens TTimeSteps3Dlg with the
    // operation's techniques, false opens TTimeStepsDlg. It is global, so each test that uses the
    // button sets it.
    TechSet2[16] = true;
    WorkInfo.APt1 = 2;
    TCalcTDlgx calc;
    InitNewOp(calc.curop);
    // 180 elements: the rows show 150, the rest must come back untouched and count.
    DopTimeElements dopt = Elems({{1, Tech(u"A"_s, 2, 1.5f)}, {180, Tech(u"Z"_s, 1, 1)}});
    calc.curop.OpDopTimex = dopt;
    calc.show();
    const QString a12 = calc.Box(12)->text();

    // Cancel changes nothing.
    WhenModal([] {
        auto *dlg = ModalOf<TTimeSteps3Dlg>();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(GridCell(dlg->Grid, 1, 1), u"A"_s);
        EditCell(dlg->Grid, 1, 2, u"5"_s);
        Click(*dlg, "CancelBtn");
    });
    Click(calc, "StepsBtnA5");
    EXPECT_EQ(calc.curop.OpDopTimex.time[0].c1, 2);
    EXPECT_EQ(calc.Box(12)->text(), a12);

    WhenModal([] {
        auto *dlg = ModalOf<TTimeSteps3Dlg>();
        ASSERT_NE(dlg, nullptr);
        // 2 * 1.5 + 1 * 1 = 4.00: element 180 is counted although the grid has no row for it.
        EXPECT_EQ(dlg->TotalEdit->text(), u"   4.00"_s);
        EditCell(dlg->Grid, 1, 3, u"1.2345"_s);
        // 2 * 1.2345 + 1 = 3.469. The element keeps 1.2345 as typed, while the box and A[5] get
        // the total rounded to 3.47.
        EXPECT_FLOAT_EQ(dlg->CommonTime, 2 * 1.2345f + 1);
        Click(*dlg, "OKBtn");
    });
    Click(calc, "StepsBtnA5");
    const DopTimeElements &back = calc.curop.OpDopTimex;
    EXPECT_FLOAT_EQ(back.time[0].d1, 1.2345f);
    EXPECT_EQ(back.time[179].Name, u"Z"_s);
    EXPECT_EQ(back.n0, 180);
    EXPECT_EQ(calc.Box(5)->text(), u"3.47"_s);
    EXPECT_FLOAT_EQ(calc.Engine().A[5], 3.47f);
    // A[12] must have been worked out again from the new A[5]; the change of its box text below
    // shows the same on screen.
    EXPECT_NEAR(calc.Engine().A[12], AdditionalTime(calc.Engine()), 1e-5);
    EXPECT_NE(calc.Box(12)->text(), a12);
}

TEST_F(TechWindowsTest, CheckTimesFromTheTimeSteps)
{
    ClearTimeSteps();
    AddTimeStep(u"Шаг - с дефисом"_s, 2.5f);
    // Longer than a line of the list shows. Its small first letter also puts it after the two
    // capitalised names; sorted without regard to case it would come first.
    AddTimeStep(QString(85, u'д'), 4);
    AddTimeStep(u"Лишний"_s, 7);
    ASSERT_TRUE(SaveTimeSteps());
    TechSet2[16] = false;
    for (int32_t k : {5, 6, 7}) {
        SCOPED_TRACE(k);
        TCalcTDlgx calc;
        InitNewOp(calc.curop);
        calc.show();
        WhenModal([] {
            auto *dlg = ModalOf<TTimeStepsDlg>();
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->TotalEdit->text(), u"0"_s);
            EXPECT_FALSE(dlg->OKBtn->isEnabled());
            // ClearAndSelect starts a new selection and Select adds to it. Rows 2 and 1 hold 4 and
            // 2.5, so the total is 6.5.
            dlg->StepList->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
            dlg->StepList->setCurrentRow(1, QItemSelectionModel::Select);
            EXPECT_EQ(dlg->TotalEdit->text(), u"    6.5"_s);
            Click(*dlg, "CancelBtn");
        });
        const float before = calc.Engine().A[k];
        Click(calc, (u"StepsBtnA%1"_s.arg(k)).toLatin1().constData());
        EXPECT_FLOAT_EQ(calc.Engine().A[k], before);

        WhenModal([] {
            auto *dlg = ModalOf<TTimeStepsDlg>();
            ASSERT_NE(dlg, nullptr);
            // Sorted: "Лишний", the hyphenated name, the long one.
            dlg->StepList->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
            EXPECT_EQ(dlg->NameEdit->text(), u"Шаг - с дефисом"_s);
            EXPECT_EQ(dlg->TimeEdit->Typed(), u"2.5"_s);
            // The name box follows the row picked last, while SymTime sums the whole selection:
            // 2.5 + 4 = 6.5.
            dlg->StepList->setCurrentRow(2, QItemSelectionModel::Select);
            EXPECT_EQ(dlg->NameEdit->text(), QString(85, u'д'));
            EXPECT_FLOAT_EQ(dlg->SymTime, 6.5f);
            Click(*dlg, "OKBtn");
        });
        Click(calc, (u"StepsBtnA%1"_s.arg(k)).toLatin1().constData());
        EXPECT_FLOAT_EQ(calc.Engine().A[k], 6.5f);
        EXPECT_EQ(calc.Box(k)->text(), u"6.50"_s);
        EXPECT_NEAR(calc.Engine().A[12], AdditionalTime(calc.Engine()), 1e-5);
    }
}

TEST_F(TechWindowsTest, TimeStepsAddedReplacedDeletedAndWritten)
{
    ClearTimeSteps();
    AddTimeStep(u"Шаг - с дефисом"_s, 2.5f);
    AddTimeStep(QString(85, u'д'), 4);
    ASSERT_TRUE(SaveTimeSteps());
    TTimeStepsDlg dlg;
    dlg.show();
    // The spaces around the name are dropped before it is looked up, so the listed step is
    // replaced, its time going from 2.5 to 3.5, and the count stays 2.
    dlg.NameEdit->setText(u"  Шаг - с дефисом "_s);
    dlg.TimeEdit->setText(u"3,5"_s);
    Click(dlg, "AddBtn");
    // Loading from the file again makes the checks see what was written and not what the dialog
    // left in memory.
    ASSERT_TRUE(LoadTimeSteps());
    EXPECT_EQ(TimeStepCount, 2);
    EXPECT_FLOAT_EQ(TimeSteps[1].time, 3.5f);

    // The long name is found from its record, not from its cut line.
    dlg.StepList->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(dlg.NameEdit->text(), QString(85, u'д'));
    // The list is written at once: a delete asks, and No deletes nothing.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, QString(85, u'д'));
    Click(dlg, "DelBtn");
    ASSERT_TRUE(LoadTimeSteps());
    ASSERT_EQ(TimeStepCount, 2);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, QString(85, u'д'));
    Click(dlg, "DelBtn");
    ASSERT_TRUE(LoadTimeSteps());
    ASSERT_EQ(TimeStepCount, 1);
    EXPECT_EQ(TimeSteps[1].Name, u"Шаг - с дефисом"_s);

    // A full list takes no new step.
    for (int32_t i = 2; i <= MaxTimeSteps; ++i)
        AddTimeStep(u"s%1"_s.arg(i), 1);
    ASSERT_TRUE(SaveTimeSteps());
    // The steps were added behind the dialog's back, so its list has to be filled again before the
    // next click.
    dlg.FillList();
    dlg.NameEdit->setText(u"ещё один"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"1000"_s);
    Click(dlg, "AddBtn");
    ASSERT_TRUE(LoadTimeSteps());
    EXPECT_EQ(TimeStepCount, MaxTimeSteps);
    // Steps count from 1, so 0 means that the name was not found.
    EXPECT_EQ(FindTimeStep(u"ещё один"_s), 0);
}

// ---- the picker and the techniques window beside the modal dialog ----------------------------------------

TEST_F(TechWindowsTest, PickerAddsGroupsAndTechniquesBesideTheModalDialog)
{
    TechSet2[16] = true;
    TCalcTDlgx calc;
    InitNewOp(calc.curop);
    calc.curop.OpDopTimex = Elems({{1, Tech(u"A"_s, 1, 1)}});
    calc.show();
    WhenModal([] {
        auto *dlg = ModalOf<TTimeSteps3Dlg>();
        ASSERT_NE(dlg, nullptr);
        Trigger(*dlg, "AddFromDBBtn");
        TOperProcSelect *picker = dlg->Picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->isVisible());
        // The picker can be used while the dialog is modal because it is the dialog's child; Qt
        // blocks the other windows but not the children of the modal one.
        EXPECT_FALSE(picker->isModal());
        EXPECT_EQ(picker->parentWidget(), dlg);
        QTreeWidgetItem *root = picker->Tree->topLevelItem(0);
        ASSERT_EQ(root->childCount(), 2);
        QTreeWidgetItem *belt = root->child(0);
        QTreeWidgetItem *seam = root->child(1);
        ASSERT_EQ(seam->text(0), u"Шов"_s);
        ASSERT_EQ(seam->childCount(), 2);
        // Selecting a group takes all its techniques. The group is selected before the single
        // technique of "Пояс", yet the rows are added in tree order, with "Втачать пояс" first.
        seam->setSelected(true);
        belt->child(0)->setSelected(true);
        Click(*picker, "ApplyBtn");
        EXPECT_EQ(GridCell(dlg->Grid, 1, 2), u"Втачать пояс"_s);
        EXPECT_EQ(GridCell(dlg->Grid, 1, 3), u"Стачать"_s);
        EXPECT_EQ(GridCell(dlg->Grid, 1, 4), u"Обметать"_s);
        EXPECT_EQ(dlg->ndt, 4);
        // The row already there gives 1, then come 1 * 10, 2 * 1.5 = 3 and 1 * 2 + 1 * 3 = 5,
        // together the 19 that A5 shows after OK.
        EXPECT_FLOAT_EQ(dlg->CommonTime, 1 + 10 + 3 + 5);

        // The techniques window takes the picker's place, beside the dialog.
        Trigger(*dlg, "TechDBBtn");
        EXPECT_FALSE(picker->isVisible());
        TTechProc *techniques = TechProcIfMade();
        ASSERT_NE(techniques, nullptr);
        EXPECT_TRUE(techniques->isVisible());
        EXPECT_EQ(techniques->parentWidget(), dlg);
        // Closing the dialog must also hide the techniques window, which was opened as its child.
        Click(*dlg, "OKBtn");
        EXPECT_FALSE(techniques->isVisible());
    });
    Click(calc, "StepsBtnA5");
    EXPECT_EQ(calc.curop.OpDopTimex.n0, 4);
    EXPECT_EQ(calc.Box(5)->text(), u"19"_s);
}

TEST_F(TechWindowsTest, RowKeysActOnlyWhenNoCellIsBeingEdited)
{
    TTimeSteps3Dlg dlg;
    dlg.dopt = Elems({{1, Tech(u"A"_s, 1, 1)}, {2, Tech(u"B"_s, 2, 2)}});
    dlg.show();
    dlg.Grid->setFocus();
    dlg.Grid->setCurrentCell(1, 1);
    dlg.Grid->editItem(dlg.Grid->item(1, 1));
    QWidget *editor = dlg.Grid->indexWidget(dlg.Grid->model()->index(1, 1));
    ASSERT_NE(editor, nullptr);
    // With the editor open, Delete belongs to the text being typed. "B" staying in slot 1 shows
    // that no row was removed.
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(dlg.dopt.time[1].Name, u"B"_s);
    // Escape closes the editor without committing, so the text changed by Delete does not reach
    // the element.
    QTest::keyClick(editor, Qt::Key_Escape);
    dlg.Grid->setFocus();
    QTest::keyClick(dlg.Grid, Qt::Key_Delete);
    EXPECT_EQ(dlg.dopt.time[0].Name, u"B"_s);
    EXPECT_EQ(GridCell(dlg.Grid, 1, 1), u"B"_s);
    QTest::keyClick(dlg.Grid, Qt::Key_Insert);
    EXPECT_TRUE(dlg.dopt.time[0].Name.isEmpty());
    EXPECT_EQ(dlg.dopt.time[1].Name, u"B"_s);
    // The inserted row is empty and adds nothing, which leaves 2 * 2 from "B".
    EXPECT_FLOAT_EQ(dlg.CommonTime, 4);
}

TEST_F(TechWindowsTest, DraggedRowTakesItsElementAlong)
{
    TTimeSteps3Dlg dlg;
    dlg.dopt = Elems(
        {{1, Tech(u"A"_s, 1, 1)}, {2, Tech(u"B"_s, 2, 2)}, {3, Tech(u"C"_s, 3, 3)}, {4, Tech(u"D"_s, 4, 4)}});
    dlg.show();
    const auto at = [&](int32_t row) {
        return dlg.Grid->visualRect(dlg.Grid->model()->index(row, 1)).center();
    };
    // Only the press and the release are sent, with no moves between them: row 1 is picked up and
    // dropped on row 3. "A" lands in row 3 itself, and "B" and "C" each move up by one.
    QTest::mousePress(dlg.Grid->viewport(), Qt::LeftButton, {}, at(1));
    QTest::mouseRelease(dlg.Grid->viewport(), Qt::LeftButton, {}, at(3));
    const QString order[] = {u"B"_s, u"C"_s, u"A"_s, u"D"_s};
    for (int32_t r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(dlg.dopt.time[std::size_t(r - 1)].Name, order[r - 1]);
        EXPECT_EQ(GridCell(dlg.Grid, 1, r), order[r - 1]);
        EXPECT_EQ(GridCell(dlg.Grid, 0, r), u"%1."_s.arg(r));
    }
    // Moving a row changes no time, so the sum of the squares stays 30.
    EXPECT_FLOAT_EQ(dlg.CommonTime, 1 + 4 + 9 + 16);
}

TEST_F(TechWindowsTest, SaveAllWritesTheElementsUpToTheFirstUnnamedIntoATypedGroup)
{
    TTimeSteps3Dlg dlg;
    // Position 3 is left unnamed on purpose: the save stops there, so "D" is not written and the
    // group gets two techniques.
    dlg.dopt = Elems({{1, Tech(u"A"_s, 1, 1)}, {2, Tech(u"B"_s, 2, 2)}, {4, Tech(u"D"_s, 4, 4)}});
    dlg.show();
    dlg.Grid->setCurrentCell(1, 1);
    WhenModal([this] {
        auto *groups = ModalOf<TOperProcGrps>();
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(groups->NameEdit->text(), TechMsg(u"T1250"_s));
        EXPECT_EQ(groups->lst, (QStringList{u"Пояс"_s, u"Шов"_s}));
        // A new name keeps to the folder once it is taken; the question says which group is made.
        groups->NameEdit->setText(u"../Рукав.летний"_s);
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Рукав летний"_s);
        Click(*groups, "OKBtn");
    });
    Trigger(*dlg.PopupMenu, "SaveAllItem");
    const QList<DopTimeElem> t = ReadTechniqueGroup(u"Рукав летний"_s, 10);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[1].Name, u"B"_s);
    EXPECT_EQ(t[1].c1, 2);
    EXPECT_FALSE(QFile::exists(Work() + u"Рукав летний.opc"_s));
}

TEST_F(TechWindowsTest, WindowsFitTheSmallestScreen)
{
    TTechProc techniques;
    TOperProcGrps groups;
    TTimeSteps3Dlg additional;
    TTimeStepsDlg steps;
    TOperProcSelect picker;
    for (QWidget *w : std::initializer_list<QWidget *>{&techniques, &groups, &additional, &steps, &picker}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        EXPECT_LE(w->minimumSizeHint().width(), 1366);
        EXPECT_LE(w->minimumSizeHint().height(), 768 - 60);
        // The frame includes the title bar and borders, which the size hint leaves out, so both
        // are held to the limit of 1366 by 708.
        EXPECT_LE(w->frameGeometry().width(), 1366);
        EXPECT_LE(w->frameGeometry().height(), 768 - 60);
        w->hide();
    }
}

// ---- the main window's command -------------------------------------------------------------------------

class TechProcItemTest : public MainWinTest
{
};

TEST_F(TechProcItemTest, OpensTheTechniquesWindowOnTheGroups)
{
    WriteAutosaveOf({1});
    TechDBFolder = Work() + u"TechDB/"_s;
    ASSERT_TRUE(SaveTechniqueGroup(u"Шов"_s, Elems({{1, Tech(u"Стачать"_s, 2, 1.5f)}})));
    InstallEditorWindows();
    Open();
    QAction *item = Act("TechProcItem");
    ASSERT_TRUE(item->isEnabled());
    // Without this flag the test would pass even if no window opened, as the checks inside the
    // action would simply not run.
    bool seen = false;
    WhenModal([&seen] {
        auto *window = ModalOf<TTechProc>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->ActiveGroup(), u"Шов"_s);
        EXPECT_EQ(GridCell(window->Grid, 1, 1), u"Стачать"_s);
        EXPECT_EQ(GridCell(window->Grid, 3, 1), u"1.5"_s);
        seen = true;
        Trigger(*window, "ExitBtn");
    });
    item->trigger();
    EXPECT_TRUE(seen);
}

// A fresh setup has no technique group: rows typed are not lost. "Запись базы" says why it cannot write, and
// closing asks (Yes says why and stays, No drops the rows); a group created then takes the rows and writes
// them.
TEST_F(TechProcItemTest, RowsTypedWithoutAGroupAreKeptUntilAGroupTakesThem)
{
    WriteAutosaveOf({1});
    TechDBFolder = Work() + u"TechDB/"_s;
    InstallEditorWindows();
    Open();
    const QString noGroup = TechMsg(u"TTECHPROCNOGROUP"_s);
    // Shared by both visits to the window, so that each starts from the same typed row.
    const auto typeRow = [](TTechProc &window) {
        EditCell(window.Grid, 1, 1, u"Стачать"_s);
        EditCell(window.Grid, 1, 2, u"2"_s);
        EXPECT_TRUE(window.changed);
    };

    bool seen = false;
    WhenModal([&] {
        auto *window = ModalOf<TTechProc>();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->ActiveGroup().isEmpty());
        typeRow(*window);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, noGroup);
        Trigger(*window, "SaveDBBtn");
        // Yes leads to two boxes in this order: the leave question, then the warning that there is
        // no group to write to. The window then stays open with its rows.
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, TechMsg(u"T781"_s));
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, noGroup);
        Trigger(*window, "ExitBtn");
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(GridCell(window->Grid, 1, 1), u"Стачать"_s);
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T781"_s));
        seen = true;
        Trigger(*window, "ExitBtn");
    });
    Act("TechProcItem")->trigger();
    ASSERT_TRUE(seen);
    QStringList groups;
    ListTechniqueGroups(groups);
    // Neither the refused save nor the leave question may have created a group file.
    EXPECT_TRUE(groups.isEmpty());

    seen = false;
    WhenModal([&] {
        auto *window = ModalOf<TTechProc>();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(GridCell(window->Grid, 1, 1).isEmpty()); // dropped by No
        typeRow(*window);
        // Set up inside the running action, this one waits for the loop of the groups dialog that
        // GroupBtn opens on the next step.
        WhenModal([] {
            auto *groups = ModalOf<TOperProcGrps>();
            ASSERT_NE(groups, nullptr);
            groups->NameEdit->setText(u"Ручные"_s);
            Click(*groups, "AddBtn");
            Click(*groups, "OKBtn");
        });
        Trigger(*window, "GroupBtn");
        EXPECT_EQ(window->ActiveGroup(), u"Ручные"_s);
        // Taking a new group normally means showing its rows; here the typed row must stay in the
        // grid, still to be written by the save that follows.
        EXPECT_EQ(GridCell(window->Grid, 1, 1), u"Стачать"_s);
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Ручные"_s);
        Trigger(*window, "SaveDBBtn");
        EXPECT_FALSE(window->changed);
        seen = true;
        Trigger(*window, "ExitBtn");
    });
    Act("TechProcItem")->trigger();
    ASSERT_TRUE(seen);
    // Read from the file after the window has closed, so this checks what was stored and not what
    // the grid showed.
    const QList<DopTimeElem> written = ReadTechniqueGroup(u"Ручные"_s, 10);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].Name, u"Стачать"_s);
    EXPECT_EQ(written[0].c1, 2);
}
