// The mouse wheel over choices, spin boxes and sliders, turned as a mouse turns it (wheel_input.h): taken
// only by the control with the focus, otherwise passed on to the scroll area, grid, list or text it lies in.
#include "krv_test.h"

#include "control_states.h"
#include "wheel_input.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace
{

// A dialog with a line edit that holds the focus and a scroll area of 160 pixels whose column holds, between
// rows 100 pixels high, a choice, a choice typed into, a spin box, a decimal spin box and a slider: each can
// be scrolled past in both directions. Beside it a grid of 40 rows with a choice in a cell and a cell whose
// editor is a spin box, a list of 100 entries and a text of 200 lines.
class WheelRuleTest : public KrvTest
{
protected:
    QDialog dialog;
    QLineEdit *start = new QLineEdit(&dialog);
    QScrollArea *area = new QScrollArea(&dialog);
    QComboBox *choice = nullptr, *typed = nullptr, *cellChoice = nullptr;
    QSpinBox *spin = nullptr;
    QDoubleSpinBox *decimal = nullptr;
    QSlider *slider = nullptr;
    QTableWidget *grid = new QTableWidget(40, 2, &dialog);
    QListWidget *list = new QListWidget(&dialog);
    QPlainTextEdit *text = new QPlainTextEdit(&dialog);

    void SetUp() override
    {
        KrvTest::SetUp();
        auto *column = new QWidget;
        auto *rows = new QVBoxLayout(column);
        const auto gap = [&] {
            auto *w = new QWidget(column);
            w->setFixedHeight(100);
            rows->addWidget(w);
        };
        const auto add = [&](auto *control, const char *name) {
            control->setObjectName(QLatin1StringView(name));
            gap();
            rows->addWidget(control);
            return control;
        };
        choice = add(new QComboBox(column), "choice");
        choice->addItems({u"М машинная"_s, u"Р ручная"_s, u"У утюг"_s, u"П пресс"_s});
        typed = add(new QComboBox(column), "typed");
        typed->setEditable(true);
        typed->addItems({u"1022"_s, u"51-A"_s, u"97"_s});
        spin = add(new QSpinBox(column), "spin");
        spin->setValue(5);
        decimal = add(new QDoubleSpinBox(column), "decimal");
        decimal->setValue(2.5);
        slider = add(new QSlider(Qt::Horizontal, column), "slider");
        slider->setValue(50);
        gap();
        area->setWidget(column);
        area->setWidgetResizable(true);
        area->setFixedHeight(160);
        area->setMinimumWidth(column->sizeHint().width() + area->verticalScrollBar()->sizeHint().width() +
                              10);

        grid->setObjectName(u"grid"_s);
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->setItem(r, 1, new QTableWidgetItem(u"row %1"_s.arg(r)));
        cellChoice = new QComboBox;
        cellChoice->setObjectName(u"cellChoice"_s);
        cellChoice->addItems({u"1"_s, u"2"_s, u"3"_s});
        grid->setCellWidget(2, 0, cellChoice);
        auto *number = new QTableWidgetItem;
        number->setData(Qt::EditRole, 5);
        grid->setItem(3, 0, number);
        grid->setFixedHeight(160);
        list->setObjectName(u"list"_s);
        for (int i = 0; i < 100; ++i)
            list->addItem(u"entry %1"_s.arg(i));
        list->setCurrentRow(0);
        list->setFixedHeight(160);
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << u"line %1"_s.arg(i);
        text->setPlainText(lines.join(u'\n'));
        text->setFixedHeight(160);

        auto *layout = new QHBoxLayout(&dialog);
        auto *left = new QVBoxLayout;
        left->addWidget(start);
        left->addWidget(area);
        layout->addLayout(left);
        layout->addWidget(grid);
        layout->addWidget(list);
        layout->addWidget(text);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
};

// A control given the focus as a user gives it.
struct FocusCase {
    const char *how;
    QWidget *control;
    std::function<void(QWidget *)> focus;
    int notches;
};

} // namespace

TEST_F(WheelRuleTest, AControlWithoutTheFocusKeepsItsValueAndTheWindowScrolls)
{
    QScrollBar *bar = area->verticalScrollBar();
    for (QWidget *control : std::vector<QWidget *>{choice, typed, spin, decimal, slider}) {
        SCOPED_TRACE(control->objectName().toStdString());
        area->ensureWidgetVisible(control);
        start->setFocus();
        const QStringList shown = ControlStates(&dialog);
        const int before = bar->value();
        // Down with the pointer over the control, then back up where the scrolled column now lies under it.
        const QPoint pointer = control->mapTo(&dialog, control->rect().center());
        ASSERT_TRUE(TurnWheel(&dialog, pointer, -3));
        EXPECT_EQ(ChangedStates(shown, ControlStates(&dialog)), QStringList());
        EXPECT_GT(bar->value(), before) << "the column did not scroll down";
        const int down = bar->value();
        ASSERT_TRUE(TurnWheel(&dialog, pointer, 3));
        EXPECT_EQ(ChangedStates(shown, ControlStates(&dialog)), QStringList());
        EXPECT_LT(bar->value(), down) << "the column did not scroll up";
        EXPECT_TRUE(start->hasFocus()) << "the wheel moved the focus to " << QApplication::focusWidget();
    }
    // Nothing changed when the wheel went over the cell's choice either: the grid scrolled instead.
    start->setFocus();
    const QStringList shown = ControlStates(&dialog);
    ASSERT_TRUE(TurnWheel(cellChoice, -2));
    EXPECT_EQ(ChangedStates(shown, ControlStates(&dialog)), QStringList());
    EXPECT_GT(grid->verticalScrollBar()->value(), 0) << "the grid did not scroll";
}

TEST_F(WheelRuleTest, AControlGivenTheFocusTakesTheWheel)
{
    // A click through the window, as the mouse gives it; a choice's list it opens is closed again, the
    // window active again as the window system makes it.
    const auto click = [this](QWidget *w) {
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, w->mapTo(&dialog, w->rect().center()));
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->view()->isVisible()) {
            c->hidePopup();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        }
    };
    const std::vector<FocusCase> cases = {
        {"a spin box clicked", spin, click, 2},
        {"a decimal spin box clicked", decimal, click, -1},
        // A click opens a choice's list; closed again, the choice keeps the focus.
        {"a choice clicked", choice, click, -1},
        {"a choice typed into, clicked in its text", typed,
         [&click](QWidget *w) { click(static_cast<QComboBox *>(w)->lineEdit()); }, -1},
        {"a slider reached by Tab", slider, [](QWidget *w) { w->setFocus(Qt::TabFocusReason); }, 1},
        {"a choice in a grid's cell, clicked", cellChoice, click, -1},
        // The program put the focus there; a key the user types in it turns the user to it.
        {"a choice the program focused, then a key typed in it", choice,
         [](QWidget *w) {
             w->setFocus();
             QTest::keyClick(w, Qt::Key_Up);
         },
         -1},
    };
    for (const FocusCase &c : cases) {
        SCOPED_TRACE(c.how);
        QWidget *control = c.control;
        area->ensureWidgetVisible(control);
        start->setFocus();
        c.focus(control);
        ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
        const QStringList shown = ControlStates(&dialog);
        const int scrolled = area->verticalScrollBar()->value();
        ASSERT_TRUE(TurnWheel(control, c.notches));
        const QStringList changed = ChangedStates(shown, ControlStates(&dialog));
        ASSERT_EQ(changed.size(), 2) << changed.join(u" | "_s).toStdString();
        EXPECT_TRUE(changed[0].startsWith(u"- "_s + control->objectName() + u'='))
            << changed.join(u" | "_s).toStdString();
        EXPECT_EQ(area->verticalScrollBar()->value(), scrolled) << "the column scrolled as well";
    }
}

TEST_F(WheelRuleTest, AControlTheUserDidNotTurnToKeepsItsValueWithTheFocus)
{
    // The focus the program gives a control after a choice, and the focus coming back to it with its window.
    for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::ActiveWindowFocusReason}) {
        for (QWidget *control : std::vector<QWidget *>{choice, typed, spin, slider}) {
            SCOPED_TRACE(control->objectName().toStdString() + (reason == Qt::OtherFocusReason
                                                                    ? " focused by the program"
                                                                    : " focused with its window"));
            area->ensureWidgetVisible(control);
            start->setFocus();
            control->setFocus(reason);
            ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
            const QStringList shown = ControlStates(&dialog);
            const int before = area->verticalScrollBar()->value();
            ASSERT_TRUE(TurnWheel(control, -2));
            EXPECT_EQ(ChangedStates(shown, ControlStates(&dialog)), QStringList());
            EXPECT_GT(area->verticalScrollBar()->value(), before) << "the column did not scroll";
        }
    }
}

TEST(WheelRule, TheFocusAWindowGivesItsFirstChoiceAsItOpensIsNoAsking)
{
    QDialog dialog;
    auto *area = new QScrollArea(&dialog);
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    auto *choice = new QComboBox(column);
    choice->addItems({u"1"_s, u"2"_s, u"3"_s});
    rows->addWidget(choice);
    rows->addSpacing(600);
    area->setWidget(column);
    area->setWidgetResizable(true);
    area->setFixedHeight(120);
    area->setFocusPolicy(Qt::NoFocus);
    (new QVBoxLayout(&dialog))->addWidget(area);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(choice->hasFocus()) << "the choice is not the window's first control";
    ASSERT_TRUE(TurnWheel(choice, -1));
    EXPECT_EQ(choice->currentIndex(), 0);
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the window did not scroll";
}

TEST_F(WheelRuleTest, AGridCellsOpenEditorTakesTheWheel)
{
    QTableWidgetItem *number = grid->item(3, 0);
    grid->editItem(number);
    auto *editor = grid->viewport()->findChild<QSpinBox *>();
    ASSERT_NE(editor, nullptr) << "no spin box edits the number";
    ASSERT_TRUE(editor->hasFocus());
    ASSERT_TRUE(TurnWheel(editor, 2));
    EXPECT_EQ(editor->value(), 7);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(number->data(Qt::EditRole).toInt(), 7);
}

TEST_F(WheelRuleTest, ListsTextsAndScrollBarsScrollAsBefore)
{
    const struct {
        const char *what;
        QWidget *under;
        QScrollBar *bar;
    } cases[] = {
        {"a list", list->viewport(), list->verticalScrollBar()},
        {"a text", text->viewport(), text->verticalScrollBar()},
        {"a grid", grid->viewport(), grid->verticalScrollBar()},
        {"the scroll bar of a scroll area", area->verticalScrollBar(), area->verticalScrollBar()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start->setFocus();
        const QStringList shown = ControlStates(&dialog);
        const int before = c.bar->value();
        ASSERT_TRUE(TurnWheel(c.under, -2));
        EXPECT_GT(c.bar->value(), before);
        EXPECT_EQ(ChangedStates(shown, ControlStates(&dialog)), QStringList());
    }
}
