// Grid rows, wrapped texts, finding in rich-text views, control groups and placeholder menus.
#include "krv_test.h"

#include "d_controls.h"
#include "p_finddlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>
#include <vector>

namespace
{

// Widths count characters. A line breaks after a blank, which stays at its end, and a word with no
// blank to break at is cut at the width. In "ab cdefgh ijkl" at 6 the second line is full without
// its blank, and that blank is dropped, so the third starts with "ijkl". Width 0 means no
// wrapping, and an empty text still counts as one line.
TEST(WrapLines, Table)
{
    struct Case {
        const char *text;
        int32_t w;
        std::vector<QString> lines;
    };
    const std::vector<Case> cases = {
        {"abcd", 4, {"abcd"}},
        {"abcdefgh", 4, {"abcd", "efgh"}},
        {"abc defg", 4, {"abc ", "defg"}}, // the last part fills the width: no empty line after it
        {"ab cdefgh ijkl", 6, {"ab ", "cdefgh", "ijkl"}},
        {"a bcdefghij", 4, {"a ", "bcde", "fghi", "j"}}, // a blank in the first place does not count
        {"anything at all", 0, {"anything at all"}},
        {"", 5, {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The count and the line texts come from separate calls, so they are checked against the
        // same table to show that they agree.
        ASSERT_EQ(WrapLineCount(text, c.w), int32_t(c.lines.size()));
        for (size_t k = 0; k < c.lines.size(); ++k)
            EXPECT_EQ(WrapLineText(text, c.w, int32_t(k + 1)), c.lines[k]) << "line " << k + 1;
        // Lines are numbered from 1, and a number past the last one gives an empty text.
        EXPECT_EQ(WrapLineText(text, c.w, int32_t(c.lines.size() + 1)), QString());
    }
}

// A grid of one heading row and one heading column, five data rows "r1".."r5" in both columns.
class GridTest : public KrvTest
{
protected:
    // The base is set up before the grid exists and torn down after it is gone, so the widget
    // lives entirely within the base fixture.
    void SetUp() override
    {
        KrvTest::SetUp();
        MakeGrid();
    }
    void TearDown() override
    {
        grid_.reset();
        KrvTest::TearDown();
    }
    // Also called inside the case loops: rows moved or emptied by one case must not reach the
    // next, so each starts from a new grid.
    void MakeGrid()
    {
        // Qt takes rows first, here the heading plus five, while SetGridCell, GridCell and
        // CellPoint take the column first.
        grid_ = std::make_unique<QTableWidget>(6, 3);
        SetGridFixed(grid_.get(), 1, 1);
        for (int32_t r = 1; r <= 5; ++r)
            for (int32_t c = 0; c < 3; ++c)
                SetGridCell(grid_.get(), c, r, QStringLiteral("r%1").arg(r));
        grid_->resize(400, 400);
        // The grid has to be laid out for visualRect to give the places that the simulated presses
        // aim at.
        grid_->show();
        // The dragged row is a global that outlives the grid; -1 means that no drag is under way.
        GridDragRow = -1;
    }
    // The rows 1..5 as their first data cell shows them.
    QStringList Rows() const
    {
        QStringList rows;
        for (int32_t r = 1; r <= 5; ++r) {
            // Two columns are compared so that a move carrying only part of a row is noticed.
            EXPECT_EQ(GridCell(grid_.get(), 0, r), GridCell(grid_.get(), 2, r)) << "row " << r << " split";
            rows << GridCell(grid_.get(), 0, r);
        }
        return rows;
    }
    QPoint CellPoint(int32_t col, int32_t row) const
    {
        // The point is in viewport coordinates, the ones the drag routines take as the mouse
        // position.
        return grid_->visualRect(grid_->model()->index(row, col)).center();
    }
    // Plays a whole drag: the press stores its row in GridDragRow, and the release reads it, moves
    // the cells and reports both rows. Returns whether anything moved.
    bool Drag(int32_t fromRow, int32_t toRow, int32_t &from, int32_t &to)
    {
        const QPoint start = CellPoint(1, fromRow);
        GridRowDragStart(grid_.get(), Qt::LeftButton, start.x(), start.y());
        const QPoint end = CellPoint(1, toRow);
        return StringGridRowDragEnd(grid_.get(), Qt::LeftButton, end.x(), end.y(), from, to);
    }

    std::unique_ptr<QTableWidget> grid_;
};

TEST_F(GridTest, DraggingMovesWholeRows)
{
    struct Case {
        const char *name;
        int32_t fromRow, toRow;
        bool moved;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"up: the rows between move down", 3, 1, true, {"r3", "r1", "r2", "r4", "r5"}},
        {"down: the rows between move up", 2, 4, true, {"r1", "r3", "r4", "r2", "r5"}},
        {"onto the heading row: first data row", 3, 0, true, {"r3", "r1", "r2", "r4", "r5"}},
        {"onto itself", 3, 3, false, {"r1", "r2", "r3", "r4", "r5"}},
        {"from the heading row", 0, 3, false, {"r1", "r2", "r3", "r4", "r5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeGrid();
        // -7 is no row of the grid, so a case without a move can show that the output was left
        // alone.
        int32_t from = -7, to = -7;
        EXPECT_EQ(Drag(c.fromRow, c.toRow, from, to), c.moved);
        EXPECT_EQ(Rows(), c.rows);
        // Every release with the left button ends the drag, whether or not a row moved.
        EXPECT_EQ(GridDragRow, -1);
        if (c.moved) {
            EXPECT_EQ(from, c.fromRow);
            // A drop on heading row 0 counts as a drop on row 1, the first that may hold data.
            EXPECT_EQ(to, std::max(c.toRow, 1));
        } else {
            EXPECT_EQ(from, -7);
        }
        EXPECT_EQ(GridCell(grid_.get(), 0, 0), QString()); // the heading row stays
    }
}

TEST_F(GridTest, DragCursorAndOtherButtons)
{
    const QPoint inFixedCol = CellPoint(1, 2);
    GridRowDragStart(grid_.get(), Qt::LeftButton, inFixedCol.x(), inFixedCol.y());
    // The press only notes the row and changes the cursor; no cell moves before the release.
    EXPECT_EQ(GridDragRow, 2);
    EXPECT_EQ(grid_->viewport()->cursor().shape(), Qt::DragMoveCursor);

    // Any other button leaves the drag as it is.
    int32_t from = -1, to = -1;
    const QPoint target = CellPoint(1, 4);
    EXPECT_FALSE(StringGridRowDragEnd(grid_.get(), Qt::RightButton, target.x(), target.y(), from, to));
    EXPECT_EQ(GridDragRow, 2);
    // The drag begun above is still alive after the right button, so this release completes it
    // from row 2 to row 4 and puts the arrow back.
    EXPECT_TRUE(StringGridRowDragEnd(grid_.get(), Qt::LeftButton, target.x(), target.y(), from, to));
    EXPECT_EQ(grid_->viewport()->cursor().shape(), Qt::ArrowCursor);

    const QPoint farColumn = CellPoint(2, 2);
    GridRowDragStart(grid_.get(), Qt::LeftButton, farColumn.x(), farColumn.y());
    EXPECT_EQ(GridDragRow, 2); // dragged whatever the column, without the drag cursor
    EXPECT_EQ(grid_->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GridTest, OwnerDrawnGridIsToldTheMove)
{
    std::vector<std::pair<int32_t, int32_t>> moves;
    const QPoint start = CellPoint(1, 5);
    GridRowDragStart(grid_.get(), Qt::LeftButton, start.x(), start.y());
    const QPoint end = CellPoint(1, 2);
    // Does the same drag as the other release routine but leaves the cells alone: the owner of the
    // data gets both rows in the callback and makes the move.
    DrawGridRowDragEnd(grid_.get(), Qt::LeftButton, end.x(), end.y(),
                       [&moves](int32_t from, int32_t to) { moves.emplace_back(from, to); });
    // Stops the test here when nothing was reported, since the next line reads the first entry.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], std::make_pair(5, 2));
    // Unchanged, because the callback only records the move.
    EXPECT_EQ(Rows(), QStringList({"r1", "r2", "r3", "r4", "r5"}));
    EXPECT_EQ(GridDragRow, -1);
}

// A text typed into the cell editor belongs to the row it was typed in, not to whatever row the owner moves
// under the editor.
TEST_F(GridTest, OwnerDrawnGridLeavesTheCellEditorFirst)
{
    // An active window lets the cell editor take the focus as it does for a user.
    QApplication::setActiveWindow(grid_.get());
    grid_->setCurrentCell(4, 1);
    grid_->editItem(grid_->item(4, 1));
    // The view hands out the open editor as the widget of its cell; it is a line edit for a plain
    // text cell.
    auto *editor = qobject_cast<QLineEdit *>(grid_->indexWidget(grid_->model()->index(4, 1)));
    ASSERT_NE(editor, nullptr);
    // This changes the editor alone. The cell holds "r4" until the editor is committed, so the
    // callback can read "typed" there only if the commit came before the owner was told.
    editor->setText(QStringLiteral("typed"));

    QString seenByOwner;
    const QPoint start = CellPoint(1, 4);
    GridRowDragStart(grid_.get(), Qt::LeftButton, start.x(), start.y());
    const QPoint end = CellPoint(1, 2);
    DrawGridRowDragEnd(grid_.get(), Qt::LeftButton, end.x(), end.y(),
                       [&](int32_t, int32_t) { seenByOwner = GridCell(grid_.get(), 1, 4); });
    EXPECT_EQ(seenByOwner, QStringLiteral("typed"));
    EXPECT_FALSE(grid_->isPersistentEditorOpen(grid_->model()->index(4, 1)) || editor->isVisible());
}

// Both routines work on the current row and keep the number of rows. Inserting opens an empty row
// at that place and loses the last one; deleting closes the gap and leaves an empty row at the
// end. The heading row is refused with false.
TEST_F(GridTest, InsertAndDeleteRows)
{
    struct Case {
        const char *name;
        bool insert;
        int32_t current;
        bool done;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"insert: the last row is pushed out", true, 2, true, {"r1", "", "r2", "r3", "r4"}},
        {"insert on the last row empties it", true, 5, true, {"r1", "r2", "r3", "r4", ""}},
        {"insert on the heading row", true, 0, false, {"r1", "r2", "r3", "r4", "r5"}},
        {"delete: the rows below move up", false, 2, true, {"r1", "r3", "r4", "r5", ""}},
        {"delete the last row empties it", false, 5, true, {"r1", "r2", "r3", "r4", ""}},
        {"delete on the heading row", false, 0, false, {"r1", "r2", "r3", "r4", "r5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeGrid();
        // Row first here, as in Qt; the column plays no part in the result.
        grid_->setCurrentCell(c.current, 1);
        EXPECT_EQ(c.insert ? InsertGridRow(grid_.get()) : DeleteGridRow(grid_.get()), c.done);
        EXPECT_EQ(Rows(), c.rows);
    }
}

// A view of three lines; "alpha" stands alone twice (once capitalised) and once inside "alphabet".
class RichTextTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        edit_ = std::make_unique<QTextEdit>();
        edit_->setReadOnly(true);
        // Positions run through the whole text and each line break takes one: the second line
        // starts at 11 and the third at 23, which puts "alphabet" at 27.
        edit_->setPlainText(QStringLiteral("alpha beta\nAlpha gamma\nthe alphabet"));
        dialog_ = std::make_unique<TFindDialog>();
        dialog_->SetFindText(QStringLiteral("alpha"));
    }
    void TearDown() override
    {
        dialog_.reset();
        edit_.reset();
        KrvTest::TearDown();
    }
    // Positions of the selections that successive searches find, until the first miss.
    std::vector<int> FindAll()
    {
        std::vector<int> found;
        // Each search leaves its match selected and the next goes on from there, so no position is
        // passed along. The limit of ten ends the loop if the search should ever run round without
        // a miss.
        while (RichEditFindNext(dialog_.get(), edit_.get()) && found.size() < 10) {
            // Both sides are lowered because a search that ignores case also selects "Alpha".
            EXPECT_EQ(edit_->textCursor().selectedText().toLower(), dialog_->FindText().toLower());
            found.push_back(edit_->textCursor().selectionStart());
        }
        return found;
    }

    std::unique_ptr<QTextEdit> edit_;
    std::unique_ptr<TFindDialog> dialog_;
};

TEST_F(RichTextTest, FindNextGoesOnFromTheSelectionAndStartsOverAfterAMiss)
{
    // The miss that ends FindAll shows a warning naming the text, so the box is announced before
    // the search starts. Every later pass needs its own.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("alpha"));
    EXPECT_EQ(FindAll(), (std::vector<int>{0, 11, 27}));
    // The miss has put the caret back at the start with nothing selected. The passes below rely on
    // that, as they search again without moving the caret themselves.
    EXPECT_EQ(edit_->textCursor().position(), 0);
    EXPECT_FALSE(edit_->textCursor().hasSelection());

    dialog_->MatchCaseBox->setChecked(true);
    dialog_->SetFindText(QStringLiteral("Alpha"));
    Dialogs().ExpectBox(TMsgKind::Warning);
    EXPECT_EQ(FindAll(), (std::vector<int>{11}));

    // Case is ignored again so that only the whole-word rule is at work: it drops the match at 27
    // inside "alphabet" and keeps the capitalised one at 11.
    dialog_->MatchCaseBox->setChecked(false);
    dialog_->WholeWordBox->setChecked(true);
    dialog_->SetFindText(QStringLiteral("alpha"));
    Dialogs().ExpectBox(TMsgKind::Warning);
    EXPECT_EQ(FindAll(), (std::vector<int>{0, 11}));
}

TEST_F(RichTextTest, CaretLineAndHighlight)
{
    QTextCursor cursor(edit_->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    edit_->setTextCursor(cursor);
    // Lines count from 0 like the blocks of the document, and a caret inside a line gives the same
    // number as one at its start.
    EXPECT_EQ(RichEditCaretLine(edit_.get()), 2);
    edit_->setTextCursor(QTextCursor(edit_->document()->findBlockByNumber(1)));
    EXPECT_EQ(RichEditCaretLine(edit_.get()), 1);
    // A caret at the end of a line, the text's end included, stays on that line: the line breaks before it
    // take up positions too.
    for (const int32_t line : {0, 1, 2}) {
        QTextCursor end(edit_->document()->findBlockByNumber(line));
        end.movePosition(QTextCursor::EndOfBlock);
        edit_->setTextCursor(end);
        EXPECT_EQ(RichEditCaretLine(edit_.get()), line) << "end of line " << line;
    }

    HighlightRichEditLine(edit_.get(), 1, 0x0000FF); // red in the low byte
    // The line is left selected without its line break.
    EXPECT_EQ(edit_->textCursor().selectedText(), QStringLiteral("Alpha gamma"));
    const QTextBlock line = edit_->document()->findBlockByNumber(1);
    // The whole line has a single format, so its first fragment speaks for all of it.
    const QTextCharFormat format = line.begin().fragment().charFormat();
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    EXPECT_EQ(format.foreground().color(), QColor(255, 0, 0));
    // The line before is checked too, since a format applied to too wide a selection would spill
    // over.
    const QTextCharFormat untouched = edit_->document()->findBlockByNumber(0).begin().fragment().charFormat();
    EXPECT_NE(untouched.fontWeight(), QFont::Bold);
}

TEST(Controls, CellTextStaysInsideItsCell)
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect cell(20, 5, 30, 20);
    {
        // The inner block destroys the painter, which ends the drawing before the pixels are read.
        QPainter painter(&image);
        // Twenty wide letters need far more than the 30 pixels of the cell, so text that is not
        // clipped would leave marks to its right.
        DrawClippedCellText(&painter, cell, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    }
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++(cell.contains(x, y) ? inside : outside);
    // Without this check a routine that draws nothing would pass as well.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    // The text starts 3 pixels in from the cell's corner.
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.left() + 3; ++x)
            EXPECT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(Controls, EnableGroups)
{
    // The children belong to the group and go with it at the end of the test, so none is deleted
    // here.
    QGroupBox group;
    auto *keep = new QPushButton(&group);
    keep->setObjectName(QStringLiteral("KeepButton"));
    auto *edit = new QLineEdit(&group);
    edit->setObjectName(QStringLiteral("Edit1"));
    auto *inner = new QGroupBox(&group);
    auto *grandchild = new QLineEdit(inner);
    auto *accented = new QLineEdit(&group);
    accented->setObjectName(QString::fromUtf8("Édit"));

    // The exception is found by object name, ignoring case. Only the children are switched and the
    // group itself stays enabled; otherwise the kept button would be disabled along with its
    // parent.
    EnableGroupExcept(&group, false, QStringLiteral("keepBUTTON"));
    EXPECT_TRUE(keep->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    // A child without a name cannot be the exception and is switched with the rest.
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_TRUE(group.isEnabled());

    EnableControlGroup(&group, true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(inner->isEnabled());
    EnableControlGroup(&group, false);
    EXPECT_FALSE(group.isEnabled());
    EXPECT_FALSE(keep->isEnabled());
    // Qt reports a widget as disabled when any parent is, so this holds through the group without
    // the grandchild being switched itself.
    EXPECT_FALSE(grandchild->isEnabled());

    // Only a..z match their capitals.
    EnableControlGroup(&group, true);
    EnableGroupExcept(&group, false, QString::fromUtf8("édit"));
    // "É" and "é" count as different letters, so the name matches no child and this one is
    // disabled like the others.
    EXPECT_FALSE(accented->isEnabled());
}

TEST(Controls, ListBoxSelection)
{
    QListWidget box;
    box.setSelectionMode(QAbstractItemView::MultiSelection);
    box.addItems({"one", "two", "three"});
    EXPECT_EQ(ListBoxSelCount(&box), 0);
    EXPECT_EQ(ListBoxSelectedIndex(&box), -1);
    box.item(0)->setSelected(true);
    box.item(2)->setSelected(true);
    // NoUpdate moves the current item without touching the selection. That is the only way here to
    // get a current item, "two", that is not selected while two others are.
    box.setCurrentRow(1, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(ListBoxSelCount(&box), 2);
    EXPECT_EQ(ListBoxSelectedIndex(&box), -1); // the current item is not selected
    box.setCurrentRow(2, QItemSelectionModel::NoUpdate);
    // Two items are selected, and the answer is the current one of them, not the first.
    EXPECT_EQ(ListBoxSelectedIndex(&box), 2);

    box.addItem(QStringLiteral("a much longer item than the others"));
    const QFontMetrics metrics(box.font());
    const int32_t width = FitListBoxScrollWidth(&box);
    // The width is that of the longest text in the font of the box plus the thickness of a scroll
    // bar.
    EXPECT_EQ(width, metrics.horizontalAdvance(QStringLiteral("a much longer item than the others")) +
                         box.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The last argument is extra room on top of the same width, so for the same font the two
    // results differ by exactly 20.
    EXPECT_EQ(SetListBoxScrollWidth(&box, box.font(), 20), width + 20);
}

// The menu drops from the button's bottom-right corner, the find dialog stands at the view's top-right one,
// wherever the two sit inside their window.
TEST(Controls, PopupsStandBesideTheirControls)
{
    QWidget form;
    form.setGeometry(100, 80, 400, 300);
    auto *panel = new QWidget(&form);
    panel->setGeometry(10, 20, 300, 200);
    auto *button = new QPushButton(panel);
    button->setGeometry(30, 40, 50, 20);
    auto *edit = new QTextEdit(panel);
    edit->setGeometry(5, 70, 120, 90);
    form.show();
    // Taken after the form is shown, because the window system may place it elsewhere than asked.
    const QPoint origin = form.mapToGlobal(QPoint(0, 0));

    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    PopupMenuAtButton(&menu, &form, button);
    // The call returns with the menu still open, so it does not wait for a choice.
    EXPECT_TRUE(menu.isVisible());
    // Offsets add up through the parents: 10 + 30 for the left edges and 50 for the width give 90
    // across, and 20 + 40 + 20 give 80 down. A button position read without its panel would miss
    // by (10,20).
    EXPECT_EQ(menu.pos(), origin + QPoint(10 + 30 + 50, 20 + 40 + 20));

    TFindDialog dialog;
    EXPECT_TRUE(ShowFindDialogBeside(&dialog, edit, &form));
    EXPECT_TRUE(dialog.isVisible());
    // Across it is 10 + 5 + 120 = 135 and down 20 + 70 = 90; the height of the view does not
    // count.
    EXPECT_EQ(dialog.pos(), origin + QPoint(10 + 5 + 120, 20 + 70));
}

using MenuTest = KrvTest;

TEST_F(MenuTest, NameTemplateMenu)
{
    QMenu menu;
    std::vector<QString> clicked;
    // The handler gets the action that was clicked and reads its word at that moment.
    FillNameTemplateMenu(&menu, [&clicked](QAction *item) { clicked.push_back(GetMenuItemWord(item)); });
    const QList<QAction *> items = menu.actions();
    // The indices below go up to 5, so a shorter menu has to stop the test here.
    ASSERT_EQ(items.size(), 6);
    // Replaced after the menu is filled: the word is taken from the current text, without the
    // outer blanks and the explanation behind the dash, but with its ampersand.
    items[0]->setText(QStringLiteral(" &M - model "));
    items[0]->trigger();
    items[2]->trigger();
    items[5]->trigger(); // the closing item has no handler
    // Three items are triggered and two words arrive.
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[0], QStringLiteral("&M"));
    EXPECT_EQ(clicked[1], GetMenuItemWord(items[2]));
    EXPECT_FALSE(clicked[1].contains(u'-'));
}

} // namespace

namespace
{
// In a fixed-pitch view a letter of East Asian width is drawn on two cells, whatever face stands in for it:
// the text after it starts where the same text starts after two plain characters.
TEST(Controls, WideLettersAreDrawnOnTwoCells)
{
    QTextEdit view;
    view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Without wrapping each text stays on one visual line, so positions in different lines can be
    // compared.
    view.setLineWrapMode(QTextEdit::NoWrap);
    view.resize(600, 200);
    // The lines form pairs: four wide letters against eight zeros, then two against four. U+20B9F
    // takes two UTF-16 units in a QString but is one letter, so cells counted by unit would come
    // out wrong in the third line.
    view.setPlainText(QStringLiteral("中文縫製:x\n00000000:x\n\U00020B9F中:x\n0000:x"));
    // Works on the document with the font of the view, so both have to be in place before.
    KeepTextOnCells(view.document(), view.font());
    view.show();
    const auto xOfColon = [&view](int32_t line) {
        const QTextBlock block = view.document()->findBlockByNumber(line);
        QTextCursor c(block);
        // Both indexOf and cursor positions count UTF-16 units, so the caret lands before the
        // colon even behind a letter of two units.
        c.setPosition(block.position() + int(block.text().indexOf(u':')));
        return view.cursorRect(c).x();
    };
    // One pixel is allowed for rounding; a letter drawn at its own width would shift the colon
    // further.
    EXPECT_NEAR(xOfColon(0), xOfColon(1), 1);
    EXPECT_NEAR(xOfColon(2), xOfColon(3), 1);
}
} // namespace
