// The size chooser: which sizes a choice by group selects, the size list, and the window in both modes.
#include "d_sizesel.h"
#include "f_fsize.h"
#include "model_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// A table of sizes min..max, all in use, named "S<n>", groups of g.
SizeRec Table(int32_t min, int32_t max, int32_t base, int32_t g)
{
    // The names go into the slots of their own size numbers, so with min 3 the slots 1 and 2 stay
    // as ClearSizeRec left them. nsizes gets the highest number, not the count.
    SizeRec sz;
    ClearSizeRec(sz);
    sz.minsize = uint16_t(min);
    sz.maxsize = uint16_t(max);
    sz.basesize = uint16_t(base);
    sz.ngr0 = uint16_t(g);
    sz.nsizes = uint16_t(max);
    for (int32_t n = min; n <= max; ++n)
        sz.sizedef[std::size_t(n)] = QStringLiteral("S%1").arg(n);
    return sz;
}

// The sizes a list selection stands for.
std::vector<int32_t> Sizes(const SizeRec &sz, const std::vector<bool> &selected)
{
    // Entry i of a selection is a row of the list, so it stands for size minsize + i: with minsize
    // 3, row 2 is size 5.
    std::vector<int32_t> sizes;
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i])
            sizes.push_back(int32_t(sz.minsize + i));
    return sizes;
}

// Here the index is the size number itself, with no offset by the smallest size.
std::vector<int32_t> Sizes(const dlgprocessor &dp)
{
    std::vector<int32_t> sizes;
    for (std::size_t n = 0; n < dp.usesize.size(); ++n)
        if (dp.usesize[n])
            sizes.push_back(int32_t(n));
    return sizes;
}

struct GroupCase {
    const char *name;
    int32_t min, max, base, g;
    int32_t unused; // a size not in use, 0 for none
    int32_t shift;
    std::vector<int32_t> sizes;
    // The selection functions write the shift back, brought into range, so that the next step goes
    // on from the group really shown.
    int32_t shiftAfter;
};
} // namespace

// Base 4 lies in the second of three groups. One up is {7, 8, 9}; two up finds no group, wraps to
// {1, 2, 3} and comes back as -1, the distance from the base's group. With sizes from 3 the groups
// still count from 1, so two down from base 7 would be {1, 2, 3}; that starts below the first
// size, and the choice wraps to {10, 11}.
TEST(SizeSelection, InGroupShiftsWrapBothWays)
{
    // Groups of three counted from 1: {1,2,3} {4,5,6} {7,8,9}.
    const GroupCase cases[] = {
        {"base 4, no shift", 1, 9, 4, 3, 0, 0, {4, 5, 6}, 0},
        {"base 4, one up", 1, 9, 4, 3, 0, 1, {7, 8, 9}, 1},
        {"base 4, past the top group wraps to the lowest", 1, 9, 4, 3, 0, 2, {1, 2, 3}, -1},
        {"base 4, below the lowest wraps to the top", 1, 9, 4, 3, 0, -2, {7, 8, 9}, 1},
        {"base 6 is a multiple of the group", 1, 9, 6, 3, 0, 0, {4, 5, 6}, 0},
        {"base 6, past the top", 1, 9, 6, 3, 0, 2, {1, 2, 3}, -1},
        {"a size out of use stays unselected", 1, 9, 4, 3, 5, 0, {4, 6}, 0},
        {"sizes from 3, base 7", 3, 11, 7, 3, 0, 0, {7, 8, 9}, 0},
        {"sizes from 3, one down", 3, 11, 7, 3, 0, -1, {4, 5, 6}, -1},
        {"sizes from 3, the top group is cut at the last size", 3, 11, 7, 3, 0, -2, {10, 11}, 1},
        {"groups of one", 1, 5, 2, 1, 0, 0, {2}, 0},
    };
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.name);
        SizeRec sz = Table(c.min, c.max, c.base, c.g);
        if (c.unused)
            sz.usesize[std::size_t(c.unused)] = false;
        // A copy, because the call changes it and the case is const.
        int32_t shift = c.shift;
        EXPECT_EQ(Sizes(sz, SelectSizesInGroup(sz, shift)), c.sizes);
        EXPECT_EQ(shift, c.shiftAfter);
    }
}

// The place is counted within a group of three, so shifts that differ by 3 choose the same sizes:
// 2 comes back as -1, and -2 as 1. Base 6 holds the third place, and its shift of 0 comes back as
// -3. With sizes from 3, base 7 has the first place; size 1 is below the list, which leaves {4, 7,
// 10}.
TEST(SizeSelection, ByGroupTakesTheSamePlaceInEveryGroup)
{
    const GroupCase cases[] = {
        {"base 4, no shift", 1, 9, 4, 3, 0, 0, {1, 4, 7}, 0},
        {"base 4, one up", 1, 9, 4, 3, 0, 1, {2, 5, 8}, 1},
        {"base 4, past the group's end wraps to its start", 1, 9, 4, 3, 0, 2, {3, 6, 9}, -1},
        {"base 4, before the group's start wraps to its end", 1, 9, 4, 3, 0, -2, {2, 5, 8}, 1},
        {"base 6 is a multiple of the group", 1, 9, 6, 3, 0, 0, {3, 6, 9}, -3},
        {"a size out of use stays unselected", 1, 9, 4, 3, 7, 0, {1, 4}, 0},
        {"sizes from 3, base 7", 3, 11, 7, 3, 0, 0, {4, 7, 10}, 0},
    };
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.name);
        SizeRec sz = Table(c.min, c.max, c.base, c.g);
        if (c.unused)
            sz.usesize[std::size_t(c.unused)] = false;
        int32_t shift = c.shift;
        EXPECT_EQ(Sizes(sz, SelectSizesByGroup(sz, shift)), c.sizes);
        EXPECT_EQ(shift, c.shiftAfter);
    }
}

TEST(SizeSelection, DamagedTablesSelectNothingOutsideTheList)
{
    // A group size of 0 and a range past the last slot must neither divide by zero nor overrun.
    SizeRec sz = Table(1, 6, 2, 0);
    int32_t shift = 0;
    // A group size of 0 behaves like groups of one, so the base alone is selected.
    EXPECT_EQ(Sizes(sz, SelectSizesInGroup(sz, shift)), (std::vector<int32_t>{2}));
    sz = Table(498, 500, 499, 2);
    sz.maxsize = 900;
    // The last slot is 500, so the count is 500 - 498 + 1 = 3 in spite of a maxsize of 900.
    EXPECT_EQ(SizeListCount(sz), 3);
    shift = 0;
    EXPECT_EQ(SelectSizesByGroup(sz, shift).size(), 3u);
}

TEST(SizeSelection, OkClearsEveryChosenSizeAndTakesTheCurrentOne)
{
    const SizeRec sz = Table(3, 5, 4, 1);
    dlgprocessor dp;
    InitDlgProcessor(dp);
    dp.usesize[1] = true;
    dp.usesize[480] = true;
    dp.csize = 4;
    // Sizes 1 and 480 lie outside the list of 3 to 5 and must be cleared all the same. Row 2 is
    // the current one, so csize becomes 3 + 2 = 5.
    TakeSizeListSelection(sz, {true, false, true}, 2, dp);
    EXPECT_EQ(Sizes(dp), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(dp.csize, 5);
    // Without a current item the size stays.
    TakeSizeListSelection(sz, {false, true, false}, -1, dp);
    EXPECT_EQ(dp.csize, 5);
}

// The calls that open the window return only after it is closed. An action must therefore be
// queued with WhenModal before such a call, and has to end by closing the window through a button
// or reject().
class SizeChooserTest : public ModelFileTest
{
protected:
    // Runs the action once the dialog's modal loop has started.
    static void WhenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    static std::vector<int32_t> SelectedRows(QListWidget *list)
    {
        std::vector<int32_t> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                rows.push_back(i);
        return rows;
    }
};

TEST_F(SizeChooserTest, FillSizeListBoxMarksTheBaseSizeAndShowsTheChoice)
{
    const SizeRec sz = Table(3, 5, 4, 1);
    dlgprocessor dp;
    InitDlgProcessor(dp);
    dp.usesize[5] = true;
    dp.csize = 4;
    QListWidget list;
    // With multiple selection the current row and the selected rows may differ. The checks rely on
    // this: row 2 is selected because size 5 is chosen, while row 1 is current because csize is 4.
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    FillSizeListBox(&list, sz, dp);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("3.    S3"));
    // The two stars mark the base size, not the current one; here both are size 4.
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("4.** S4"));
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("5.    S5"));
    EXPECT_EQ(SelectedRows(&list), (std::vector<int32_t>{2}));
    EXPECT_EQ(list.currentRow(), 1);
}

TEST_F(SizeChooserTest, SeveralSizesWithoutGroupsKeepTheGroupButtonsOff)
{
    TFSize w;
    dlgprocessor dp;
    InitDlgProcessor(dp);
    WhenModal([&] {
        EXPECT_TRUE(w.Button5->isVisible());
        // In groups of one there is nothing to choose by group, so the buttons stay visible but
        // disabled.
        EXPECT_FALSE(w.Button5->isEnabled());
        EXPECT_FALSE(w.Button6->isEnabled());
        EXPECT_TRUE(w.CheckBox1->isVisible());
        EXPECT_FALSE(w.Button3->isVisible());
        EXPECT_FALSE(w.Button9->isVisible());
        EXPECT_EQ(w.ListBox1->selectionMode(), QAbstractItemView::MultiSelection);
        EXPECT_EQ(w.Label3->text(), SubstInt(SysMsg(QStringLiteral("cm215")), 1));
        w.reject();
    });
    EXPECT_EQ(w.SelTabSizes(Table(1, 6, 3, 1), dp), mrCancel);
}

TEST_F(SizeChooserTest, SeveralSizesByGroupShiftAndOk)
{
    SizeRec sz = Table(1, 9, 4, 3);
    sz.stname = QStringLiteral("Women");
    // Size 8 is out of use, so row 7 must not turn up in any selection below.
    sz.usesize[8] = false;
    dlgprocessor dp;
    InitDlgProcessor(dp);
    dp.csize = 4;
    // Leaves size 2 as the whole choice, which is row 1 since the list starts at size 1.
    dp.usesize.fill(false);
    dp.usesize[2] = true;
    TFSize w;
    WhenModal([&] {
        EXPECT_EQ(w.Label1->text(), SubstStr(SysMsg(QStringLiteral("cm114")), QStringLiteral("Women")));
        EXPECT_EQ(SelectedRows(w.ListBox1), (std::vector<int32_t>{1}));
        // The shift buttons need a group choice first; they work once Button5 has been clicked.
        EXPECT_FALSE(w.Button8->isEnabled());
        // The check box selects every size in use, and clears the selection again.
        w.CheckBox1->click();
        EXPECT_EQ(SelectedRows(w.ListBox1), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 8}));
        w.CheckBox1->click();
        EXPECT_TRUE(SelectedRows(w.ListBox1).empty());
        // In group: the base's group, then ">>" twice runs past the top group to the lowest.
        ASSERT_TRUE(w.Button5->isEnabled());
        w.Button5->click();
        // Base 4 gives the group {4, 5, 6}, rows 3 to 5. The next group is {7, 8, 9} without size
        // 8, rows 6 and 8, and the one after wraps to rows 0 to 2.
        EXPECT_EQ(SelectedRows(w.ListBox1), (std::vector<int32_t>{3, 4, 5}));
        w.Button8->click();
        EXPECT_EQ(SelectedRows(w.ListBox1), (std::vector<int32_t>{6, 8}));
        w.Button8->click();
        EXPECT_EQ(SelectedRows(w.ListBox1), (std::vector<int32_t>{0, 1, 2}));
        // By groups: the base's place in every group; "<<" moves it back.
        w.Button6->click();
        // Changing the kind of choice starts again from the base: the shift left over from the
        // clicks before is not carried along.
        EXPECT_EQ(SelectedRows(w.ListBox1), (std::vector<int32_t>{0, 3, 6}));
        w.Button7->click();
        // One back from the first place wraps to the third: rows 2, 5 and 8, which are sizes 3, 6
        // and 9.
        EXPECT_EQ(SelectedRows(w.ListBox1), (std::vector<int32_t>{2, 5, 8}));
        w.Button1->click();
    });
    EXPECT_TRUE(w.SelectSizes(sz, dp));
    EXPECT_EQ(Sizes(dp), (std::vector<int32_t>{3, 6, 9}));
    // Size 4 is still the current row although it is no longer selected, so csize stays.
    EXPECT_EQ(dp.csize, 4);
}

TEST_F(SizeChooserTest, ATableWithoutSizesIsRefused)
{
    SizeRec sz;
    ClearSizeRec(sz);
    dlgprocessor dp;
    InitDlgProcessor(dp);
    dp.usesize[3] = true;
    TFSize w;
    // The message box is all that appears, so no action is queued for the window. The earlier
    // choice must survive the refusal.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SysMsg(QStringLiteral("cm110")));
    EXPECT_EQ(w.SelTabSizes(sz, dp), mrCancel);
    EXPECT_TRUE(dp.usesize[3]);
}

TEST_F(SizeChooserTest, OneSizeOfAModel)
{
    auto model = NewModel();
    model->sz = Table(1, 4, 2, 2);
    model->dp.csize = 2;
    uint16_t size = 0;
    TFSize w;
    WhenModal([&] {
        for (QWidget *hidden :
             std::initializer_list<QWidget *>{w.Button3, w.Button4, w.Button5, w.Button6, w.Button7,
                                              w.Button8, w.CheckBox1, w.Button9, w.LabeledEdit1}) {
            SCOPED_TRACE(hidden->objectName().toStdString());
            EXPECT_FALSE(hidden->isVisible());
        }
        EXPECT_EQ(w.ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
        // The list opens on the model's current size: row 1 is size 2.
        EXPECT_EQ(w.ListBox1->currentRow(), 1);
        w.ListBox1->setCurrentRow(3);
        w.Button1->click();
    });
    ASSERT_TRUE(w.Get1Size(*model, size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(model->dp.csize, 4);
    // Choosing one size replaces the whole choice of the model, not just csize.
    EXPECT_EQ(Sizes(model->dp), (std::vector<int32_t>{4}));

    // Cancel leaves model and size alone.
    WhenModal([&] { w.Button2->click(); });
    EXPECT_FALSE(w.Get1Size(*model, size));
    EXPECT_EQ(model->dp.csize, 4);
}

TEST_F(SizeChooserTest, TheFirstSizeOfANewModelIsNamedAndApplied)
{
    auto model = NewModel();
    // Without any sizes the window offers the name field and the apply button, so the first size
    // can be made right here.
    model->sz.nsizes = 0;
    model->dp.csize = 1;
    uint16_t size = 0;
    TFSize w;
    WhenModal([&] {
        EXPECT_TRUE(w.LabeledEdit1->isVisible());
        ASSERT_TRUE(w.Button9->isVisible());
        w.LabeledEdit1->setText(QStringLiteral("52-170"));
        w.Button9->click();
        // Applying the name fills the list at once, before the window is closed.
        ASSERT_EQ(w.ListBox1->count(), 1);
        EXPECT_EQ(w.ListBox1->item(0)->text(), QStringLiteral("1.** 52-170"));
        w.ListBox1->setCurrentRow(0);
        w.Button1->click();
    });
    ASSERT_TRUE(w.Create1Size(*model, size));
    EXPECT_EQ(size, 1);
    EXPECT_EQ(model->sz.sizedef[1], QStringLiteral("52-170"));
    // OK also copies the name of the chosen size into the model's current settings.
    EXPECT_EQ(model->dp.cm.csname, QStringLiteral("52-170"));
    // Children of a closed window are never visible, so isVisible() would prove nothing here.
    // isHidden() tells that the field itself was hidden again.
    EXPECT_TRUE(w.LabeledEdit1->isHidden());
    EXPECT_TRUE(w.Button9->isHidden());

    // A model of several sizes shows the name but offers no apply.
    model->sz = Table(1, 3, 2, 1);
    WhenModal([&] {
        EXPECT_TRUE(w.LabeledEdit1->isVisible());
        EXPECT_FALSE(w.Button9->isVisible());
        // A click on the list shows that size's name.
        w.ListBox1Click(2);
        EXPECT_EQ(w.LabeledEdit1->text(), QStringLiteral("S3"));
        w.Button2->click();
    });
    EXPECT_FALSE(w.Create1Size(*model, size));
}
