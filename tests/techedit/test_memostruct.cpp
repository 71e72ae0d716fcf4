// The column structure dialog, driven offscreen by the names of its controls.
#include "render_fixture.h"

#include "f_mainmemostruct.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace
{
// Each test opens the real dialog, acts on its grid and buttons, then checks both the dialog's own
// Columns and what OK or Cancel leaves in the settings. In the grid, row 0 holds titles, row 1
// takes the double click that switches a column, and row 2 holds the width, blank while the column
// is off.
class MemoStructTest : public RenderTest
{
protected:
    // The fallback "(none)" keeps a key that was never written distinct from one stored empty.
    QString Setting(const QString &key) { return RegIni->ReadString(u"Technolog"_s, key, u"(none)"_s); }
    // Grid column of a text column.
    static int GridColumnOf(int32_t col) { return MemoColOrder[col]; }
    static void DoubleClick(QTableWidget *grid, int row, int column)
    {
        // visualItemRect gives viewport coordinates, so a cell scrolled out of sight must be
        // brought in first or the clicks would miss it.
        grid->scrollToItem(grid->item(row, column));
        const QRect cell = grid->visualItemRect(grid->item(row, column));
        // A double click arrives after a first click at the same place.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // One field per text column, counted from column 1: the second field, 44, is column 2, and the
    // last, 8, is column 19.
    static QString DefaultWidths() { return u"4,44,19,12,7,8,12,8,9,4,6,3,3,9,8,6,12,10,8"_s; }
    static QString DefaultUse() { return u"1,1,1,1,0,0,0,0,0,0,1,0,1,1,1,1,0,0,0"_s; }
};

TEST_F(MemoStructTest, OkWithoutChangesStoresTheWidthsAsTheyWere)
{
    TMainMemoStruct dialog;
    dialog.show();
    auto *grid = dialog.findChild<QTableWidget *>(u"Grid"_s);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), MaxMemoColPos() + 1);
    EXPECT_EQ(grid->item(0, GridColumnOf(2))->text(), MemoColTitles[2]);
    EXPECT_EQ(grid->item(2, GridColumnOf(2))->text(), u"44"_s);
    EXPECT_TRUE(grid->item(2, GridColumnOf(7))->text().trimmed().isEmpty()); // unused
    grid->grab(); // drawing must not touch the widths
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"OkButton"_s), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 1);
    // Column 7 is off and its width cell is blank, yet its 12 must come back in the list: widths
    // are stored from the dialog's columns, not from the cell texts.
    EXPECT_EQ(Setting(u"mfitemwidth"_s), DefaultWidths());
    EXPECT_EQ(Setting(u"mfitemuse"_s), DefaultUse());
    // Column 7's default lies inside the range the dialog allows.
    EXPECT_GE(MemoColWidthDef[7], MemoColWidthMin[7]);
    EXPECT_LE(MemoColWidthDef[7], MemoColWidthMax[7]);
}

TEST_F(MemoStructTest, DoubleClickSwitchesColumnsThatAreNotFixed)
{
    TMainMemoStruct dialog;
    dialog.show();
    auto *grid = dialog.findChild<QTableWidget *>(u"Grid"_s);
    // Column 2 is fixed, so the double click leaves it on.
    DoubleClick(grid, 1, GridColumnOf(2));
    EXPECT_EQ(dialog.Columns.MemoColUse[2], 1);
    DoubleClick(grid, 1, GridColumnOf(4));
    EXPECT_EQ(dialog.Columns.MemoColUse[4], 0);
    EXPECT_TRUE(grid->item(2, GridColumnOf(4))->text().trimmed().isEmpty());
    EXPECT_EQ(dialog.Columns.MemoColWidth[4], 12); // switching off keeps the width
    DoubleClick(grid, 1, GridColumnOf(19));
    EXPECT_EQ(dialog.Columns.MemoColUse[19], 1);
    EXPECT_EQ(grid->item(2, GridColumnOf(19))->text(), u"8"_s);
    // A section is as wide as its characters plus 6 pixels.
    EXPECT_EQ(grid->columnWidth(GridColumnOf(19)), 8 * dialog.CharPixels() + 6);
}

TEST_F(MemoStructTest, TypedAndDraggedWidthsStayInTheirRanges)
{
    TMainMemoStruct dialog;
    dialog.show();
    auto *grid = dialog.findChild<QTableWidget *>(u"Grid"_s);
    const int k = GridColumnOf(2);
    struct Case {
        const char *typed;
        int32_t width;
        bool word; // a width not taken is said
    };
    // The cases run in sequence on one cell, each starting from the width the one before left: 61
    // is over the limit of 60 and falls back to 50, 29 is under 30 and falls back to 30.
    for (const Case &c : {Case{"50", 50, false}, Case{"61", 50, true}, Case{"abc", 50, true}, Case{"30", 30, false},
                          Case{"29", 30, true}}) {
        SCOPED_TRACE(c.typed);
        // The expected box is registered before setText, because the warning appears while setText
        // is still running.
        if (c.word)
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QString::fromLatin1(c.typed));
        grid->item(2, k)->setText(QString::fromLatin1(c.typed));
        Dialogs().CheckAllUsed();
        EXPECT_EQ(dialog.Columns.MemoColWidth[2], c.width);
        EXPECT_EQ(grid->item(2, k)->text(), QString::number(c.width));
    }
    // A column dragged by the user takes whole characters within its range; drawing changes nothing after.
    const int px = dialog.CharPixels();
    // Half a character beyond 52 does not count as a 53rd.
    grid->horizontalHeader()->resizeSection(k, 52 * px + 6 + px / 2);
    EXPECT_EQ(dialog.Columns.MemoColWidth[2], 52);
    grid->horizontalHeader()->resizeSection(k, 200 * px);
    EXPECT_EQ(dialog.Columns.MemoColWidth[2], 60);
    grid->grab();
    EXPECT_EQ(dialog.Columns.MemoColWidth[2], 60);
    EXPECT_EQ(grid->columnWidth(k), 60 * px + 6);
}

TEST_F(MemoStructTest, DefaultButtonAndCancel)
{
    // The use list stops after column 3 and the width list after column 2.
    SetColumns(u"1,1,1"_s, u"4,50"_s);
    TMainMemoStruct dialog;
    dialog.show();
    // Fields missing from the lists take the defaults.
    EXPECT_EQ(dialog.Columns.MemoColWidth[2], 50);
    EXPECT_EQ(dialog.Columns.MemoColUse[4], 1);
    EXPECT_EQ(dialog.Columns.MemoColWidth[19], 8);
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"DefaultButton"_s), Qt::LeftButton);
    EXPECT_EQ(dialog.Columns.MemoColWidth[2], 44);
    EXPECT_EQ(dialog.findChild<QTableWidget *>(u"Grid"_s)->item(2, GridColumnOf(2))->text(), u"44"_s);
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"CancelButton"_s), Qt::LeftButton);
    // Cancel closes with 2, not with QDialog::Rejected, which is 0.
    EXPECT_EQ(dialog.result(), 2);
    // The default button changed only the dialog's columns, so after Cancel the short list is
    // still stored as it was.
    EXPECT_EQ(Setting(u"mfitemwidth"_s), u"4,50"_s);
}

TEST_F(MemoStructTest, FromTheWordExportNothingCanBeChanged)
{
    TMainMemoStruct dialog;
    dialog.wrd = true;
    dialog.show();
    EXPECT_FALSE(dialog.findChild<QTableWidget *>(u"Grid"_s)->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton *>(u"DefaultButton"_s)->isVisible());
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"OkButton"_s), Qt::LeftButton);
    // OK clears the flag along with closing the dialog.
    EXPECT_FALSE(dialog.wrd);
}

TEST_F(MemoStructTest, ColumnsWithoutPositionNeverAppear)
{
    // The list switches on columns 6, 8, 9 and 18, so only their lack of a position can keep them
    // out of the text.
    SetColumns(u"1,1,1,1,0,1,0,1,1,0,1,0,1,1,1,1,0,1,0"_s);
    for (int32_t col : {6, 8, 9, 18})
        EXPECT_EQ(GetMemoColPos(col), 0) << col;
    TechSet1[2] = true;
    Oper(u"Стачать"_s, 1, 1, 10).OpMachSpd = u"5000"_s;
    const TTechText text = Build();
    // The nine other columns in use have default widths adding up to 111, and one more cell for
    // each makes 120; the four without a position add nothing.
    EXPECT_EQ(text.TableWidth, 120);
    EXPECT_FALSE(text.Lines.join(u'\n').contains(u"5000"_s));
}
} // namespace
