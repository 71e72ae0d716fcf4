// The mouse wheel over every window of the table (dialog_table.h), turned as a mouse turns it
// (wheel_input.h): over every choice, spin box, slider and number box the user did not turn to (the focus
// where the window put it as it opened, often on its first choice), down and up by three notches, nothing the
// window shows changes and the wheel gives no control the focus; OK then leaves the document, its undo steps
// and every file of the home as an untouched OK leaves them. A grid is given the wheel while one of its cells
// is being edited. One case per row.
#include "dialog_table.h"

#include "control_states.h"
#include "test_screen.h"
#include "wheel_input.h"

#include "Dt_Form.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "dt_undo.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace
{

// What a wheel could change: a choice, a spin box, a slider (a scroll bar is the wheel's own) or a number
// box.
bool TakesTheWheel(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const TNumberEdit *>(w) ||
           (qobject_cast<const QAbstractSlider *>(w) && !qobject_cast<const QScrollBar *>(w));
}

// A control inside another (a choice's own edit) is turned over through its owner.
bool InsideAnotherControl(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (TakesTheWheel(p))
            return true;
    return false;
}

QString ControlName(const QWidget &c)
{
    if (!c.objectName().isEmpty())
        return c.objectName();
    const QWidget *named = c.parentWidget();
    while (named && named->objectName().isEmpty())
        named = named->parentWidget();
    return QString::fromLatin1(c.metaObject()->className()) + u" in "_s +
           (named ? named->objectName() : u"the window"_s);
}

// What the window shows: every named control the user can change, and every control the window's own OK
// compares, named or not.
QStringList Shown(const QWidget &w)
{
    QStringList shown = ControlStates(&w);
    for (const QString &value : ControlValues(&w))
        shown << u"/"_s + value;
    return shown;
}

bool HasFocus(const QWidget *c)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == c || c->isAncestorOf(focus));
}

// The page of tabs a control lies on made current, and the control scrolled into view of the scroll areas it
// lies in, as a user brings it under the pointer.
void BringIntoView(QWidget *c, QWidget &window)
{
    for (QWidget *p = c; p && p != &window; p = p->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(p);
        else
            stack->setCurrentWidget(p);
    }
    QCoreApplication::processEvents();
    for (QWidget *p = c->parentWidget(); p && p != &window; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(c);
    QCoreApplication::processEvents();
}

// The lines that differ in the text files named, for the failure text.
std::string LinesChanged(const std::map<QString, QByteArray> &a, const std::map<QString, QByteArray> &b,
                         const QStringList &paths)
{
    std::string text;
    for (const QString &path : paths) {
        const auto lines = [&path](const std::map<QString, QByteArray> &files) {
            const auto it = files.find(path);
            return it == files.end() ? QStringList() : QString::fromUtf8(it->second).split(u'\n');
        };
        text +=
            "\n" + path.toStdString() + ": " + ChangedStates(lines(a), lines(b)).join(u" | "_s).toStdString();
    }
    return text;
}

// The home, the document and its undo steps.
struct TKept {
    std::map<QString, QByteArray> files;
    QByteArray document;
    bool modified = false;
    int32_t undoStep = -1;
    int32_t undoReach = -1;
};

class WheelTable : public TDialogTableTest
{
protected:
    void TearDown() override
    {
        ForgetPatternSample();
        ForgetPlotSample();
        TDialogTableTest::TearDown();
    }

    TKept Kept() const
    {
        return {HomeFiles(), Document(), TechModified, OperUndo ? OperUndo->Cundo : -1,
                OperUndo ? OperUndo->RightUndo : -1};
    }

    // OK as the untouched OK of the table presses it: where the window offers it.
    static void PressOk(QWidget &w, const TDialogRow &row)
    {
        auto *ok = row.ok ? w.findChild<QAbstractButton *>(QLatin1StringView(row.ok)) : nullptr;
        if (ok && ok->isEnabled() && w.isVisible())
            ok->click();
    }

    void LeaveWindow(QWidget &w, const TDialogRow &row)
    {
        boxes_.refuseQuestions = true;
        if (w.isVisible() && row.cancel)
            if (auto *cancel = w.findChild<QAbstractButton *>(QLatin1StringView(row.cancel)))
                cancel->click();
        if (w.isVisible())
            CloseByEscape(w);
        if (w.isVisible())
            w.hide();
        boxes_.refuseQuestions = false;
    }

    // The wheel over one point of the window, down and up; what changed, named by the control under it.
    void TurnOver(QWidget &w, const TDialogRow &row, QWidget *c, const QString &name)
    {
        const QPoint at = c->mapTo(&w, c->rect().center());
        const bool focused = HasFocus(c);
        for (const int notches : {-3, 3}) {
            const QStringList before = Shown(w);
            ASSERT_TRUE(TurnWheel(&w, at, notches))
                << row.cls << ": closed before the wheel over " << name.toStdString();
            const char *way = notches < 0 ? "down" : "up";
            ASSERT_TRUE(w.isVisible())
                << row.cls << ": the wheel " << way << " over " << name.toStdString() << " closed the window";
            EXPECT_EQ(ChangedStates(before, Shown(w)), QStringList())
                << row.cls << ": the wheel " << way << " over " << name.toStdString()
                << ", which the user had not turned to, changed what the window shows";
            if (TakesTheWheel(c) && !focused) {
                EXPECT_FALSE(HasFocus(c))
                    << row.cls << ": the wheel " << way << " gave " << name.toStdString() << " the focus";
            }
        }
    }

    void WheelOverEveryControl(QWidget &w, const TDialogRow &row)
    {
        // The pages the window opened on, shown again before OK.
        std::vector<std::pair<QPointer<QStackedWidget>, int>> pages;
        for (QStackedWidget *s : w.findChildren<QStackedWidget *>())
            pages.emplace_back(s, s->currentIndex());
        QList<QPointer<QWidget>> controls;
        for (QWidget *c : w.findChildren<QWidget *>())
            if (TakesTheWheel(c) && ReachableControl(c, &w) && !InsideAnotherControl(c, &w))
                controls << c;
        for (const QPointer<QWidget> &c : controls) {
            if (!c || !ReachableControl(c, &w))
                continue;
            BringIntoView(c, w);
            if (!c->isVisible())
                continue;
            const QString name = ControlName(*c);
            const QPoint at = c->mapTo(&w, c->rect().center());
            QWidget *under = w.childAt(at);
            EXPECT_TRUE(under == c || c->isAncestorOf(under))
                << row.cls << ": " << name.toStdString() << " cannot be brought under the pointer";
            if (under != c && !c->isAncestorOf(under))
                continue;
            // The focus stays where the window put it: on a control, it is none the user gave.
            TurnOver(w, row, c, name);
            if (!w.isVisible() || testing::Test::HasFatalFailure())
                return;
        }
        // A grid with a cell being edited: the wheel scrolls the grid, and no cell changes.
        for (QTableWidget *grid : w.findChildren<QTableWidget *>()) {
            if (!ReachableControl(grid, &w) || grid->editTriggers() == QAbstractItemView::NoEditTriggers)
                continue;
            BringIntoView(grid, w);
            QTableWidgetItem *cell = nullptr;
            for (int r = 0; r < grid->rowCount() && !cell; ++r)
                for (int k = 0; k < grid->columnCount() && !cell; ++k)
                    if (QTableWidgetItem *i = grid->item(r, k); i && (i->flags() & Qt::ItemIsEditable) &&
                                                                !grid->isRowHidden(r) &&
                                                                !grid->isColumnHidden(k))
                        cell = i;
            if (!cell || !grid->isVisible())
                continue;
            grid->scrollToItem(cell);
            grid->editItem(cell);
            QCoreApplication::processEvents();
            TurnOver(w, row, grid->viewport(), ControlName(*grid) + u" with a cell being edited"_s);
            if (!w.isVisible() || testing::Test::HasFatalFailure())
                return;
            if (QWidget *editor = QApplication::focusWidget(); editor && grid->isAncestorOf(editor))
                QTest::keyClick(editor, Qt::Key_Escape);
            // The editor closed goes as the window's loop comes round, before the user's next click.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (const auto &[stack, index] : pages)
            if (stack) {
                if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                    tabs->setCurrentIndex(index);
                else
                    stack->setCurrentIndex(index);
            }
        QCoreApplication::processEvents();
    }

    void Run(const TDialogRow &row)
    {
        if (row.pending)
            GTEST_SKIP() << row.pending;
        if (row.setup)
            row.setup(*this);
        AnswerAsTheRowSays(row);
        // What OK alone does, the yardstick of OK after the wheel.
        const TKept start = Kept();
        auto document = std::make_unique<Ops>();
        *document = *CurOps;
        Drive(row, [&](QWidget &w) {
            if (row.prepare)
                row.prepare(w);
            PressOk(w, row);
            LeaveWindow(w, row);
        });
        const TKept yardstick = Kept();
        // Both runs start from the same home, document and undo step: a step the first took is stepped back.
        PutBackHomeFiles(start.files);
        if (OperUndo && yardstick.undoStep > start.undoStep)
            OperUndo->Undo(start.undoStep - yardstick.undoStep);
        if (!BytesEqual(Document(), start.document))
            *CurOps = *document;
        // The view shows it again, so that the next command is measured against it.
        Main().ResetAfterLoad();
        TechModified = start.modified;
        const int32_t againStep = OperUndo ? OperUndo->Cundo : -1;
        Drive(row, [&](QWidget &w) {
            if (row.prepare)
                row.prepare(w);
            WheelOverEveryControl(w, row);
            PressOk(w, row);
            LeaveWindow(w, row);
        });
        const TKept after = Kept();
        QStringList written = ChangedFiles(yardstick.files, after.files);
        written.removeIf([&row](const QString &path) {
            for (const QString &allowed : row.commandWrites)
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(allowed),
                                       QRegularExpression::CaseInsensitiveOption)
                        .match(path)
                        .hasMatch())
                    return true;
            return false;
        });
        EXPECT_EQ(written, QStringList())
            << row.cls << ": OK after the wheel wrote files an untouched OK does not"
            << LinesChanged(yardstick.files, after.files, written);
        // A write stamps the document as it goes.
        if (!row.commandChangesDocument) {
            EXPECT_TRUE(BytesEqual(yardstick.document, after.document))
                << row.cls << ": OK after the wheel changed the document";
        }
        EXPECT_EQ(after.modified, yardstick.modified) << row.cls << ": the document's changed mark";
        EXPECT_EQ(after.undoStep - againStep, yardstick.undoStep - start.undoStep)
            << row.cls << ": OK after the wheel took other undo steps than an untouched OK";
        EXPECT_EQ(after.undoReach - after.undoStep, yardstick.undoReach - yardstick.undoStep)
            << row.cls << ": the steps redo reaches";
    }
};

} // namespace

TEST_P(WheelTable, NothingChangesUnderTheWheelOverControlsTheUserDidNotTurnTo)
{
    Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Techedit, WheelTable, testing::ValuesIn(TecheditRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Labour, WheelTable, testing::ValuesIn(LabourRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Techout, WheelTable, testing::ValuesIn(TechoutRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Pattern, WheelTable, testing::ValuesIn(PatternRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Plot, WheelTable, testing::ValuesIn(PlotRows()), RowName);

namespace
{

// The operation dialog on the sample's operation 6, which is machine work, on a screen too low for the
// dialog whole (a wide screen of 480 pixels: the dialog fits 1366 x 768), so that its body scrolls: the user
// scrolls down to the work kind, and the wheel turns on with the pointer resting there.
class WheelOperationDialog : public TDialogTableTest
{
protected:
    int32_t line = 0;
    QByteArray before;
    uint8_t kind = 0;

    void SetUp() override
    {
        TDialogTableTest::SetUp();
        ASSERT_TRUE(SetTestScreenSize(QSize(1366, 480)));
        const std::vector<TDialogRow> rows = TecheditRows();
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [](const TDialogRow &r) { return r.cls == std::string("TOpDlg"); });
        ASSERT_NE(row, rows.end());
        AnswerAsTheRowSays(*row);
        for (int32_t i = 1; i <= CurOps->NumberOpers && !line; ++i)
            if (CurOps->o[std::size_t(i)].OpType == 1 && CurOps->o[std::size_t(i)].OpNum == 6)
                line = i;
        ASSERT_GT(line, 0) << "the sample has no operation 6";
        before = Document();
        kind = CurOps->o[std::size_t(line)].OPTWNum;
        SelectLine(line);
    }

    // Runs act on the dialog opened by "Изменить", with the work kind's choice and the dialog's body.
    void Edit(const std::function<void(QWidget &, QComboBox &, QScrollBar &)> &act)
    {
        WhenUp(
            "TOpDlg", [this] { Action("ToolButton6")->trigger(); },
            [&](QWidget &w) {
                auto *kinds = w.findChild<QComboBox *>(u"ComboBox7"_s);
                auto *body = w.findChild<QScrollArea *>(u"ScrollingBody"_s);
                if (!kinds || !body) {
                    ADD_FAILURE() << "no work kind or no body";
                    w.close();
                    return;
                }
                EXPECT_GT(body->verticalScrollBar()->maximum(), 0)
                    << "the body fits the screen: nothing scrolls";
                // The user has scrolled down until the work kind shows.
                body->ensureWidgetVisible(kinds);
                QCoreApplication::processEvents();
                act(w, *kinds, *body->verticalScrollBar());
                if (w.isVisible())
                    CloseByEscape(w);
            });
    }
};

} // namespace

TEST_F(WheelOperationDialog, ScrollingPastTheWorkKindKeepsItAndOkKeepsTheOperation)
{
    Edit([&](QWidget &w, QComboBox &kinds, QScrollBar &bar) {
        const QString shown = kinds.currentText();
        const QPoint pointer = kinds.mapTo(&w, kinds.rect().center());
        const int scrolled = bar.value();
        ASSERT_TRUE(TurnWheel(&w, pointer, -3));
        EXPECT_EQ(kinds.currentText(), shown) << "three notches down over the work kind";
        EXPECT_GT(bar.value(), scrolled) << "the body did not scroll down";
        EXPECT_FALSE(kinds.hasFocus()) << "the wheel gave the work kind the focus";
        Press(w, "OKBtn");
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(int(CurOps->o[std::size_t(line)].OPTWNum), int(kind)) << "operation 6 changed its work kind";
    EXPECT_TRUE(BytesEqual(before, Document()));
    EXPECT_FALSE(TechModified);
}

TEST_F(WheelOperationDialog, AClickOnTheWorkKindLetsTheWheelChangeIt)
{
    Edit([&](QWidget &w, QComboBox &kinds, QScrollBar &bar) {
        const int chosen = kinds.currentIndex();
        const QPoint pointer = kinds.mapTo(&w, kinds.rect().center());
        // The click opens the list of kinds; the user closes it again and turns the wheel.
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, pointer);
        kinds.hidePopup();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(kinds.hasFocus());
        const int scrolled = bar.value();
        ASSERT_TRUE(TurnWheel(&w, pointer, -1));
        EXPECT_EQ(kinds.currentIndex(), chosen + 1);
        EXPECT_EQ(bar.value(), scrolled) << "the body scrolled as well";
        // Asked whether to keep the change, the user says No.
        Press(w, "CancelBtn");
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(int(CurOps->o[std::size_t(line)].OPTWNum), int(kind));
    EXPECT_TRUE(BytesEqual(before, Document()));
    EXPECT_EQ(boxes_.boxes.size(), 1u) << "Cancel did not ask about the changed work kind";
}
