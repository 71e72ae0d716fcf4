// The table of every dialog and settings window of the program: for each, how the program opens it on a fresh
// setup (the home laid out from data/, the main window on the sample technology), its OK and Cancel, and the
// boxes that take numbers. Every row is held to the same rules: an untouched OK, Enter right after opening,
// and Cancel or Esc after changing every control leave every file of the home byte for byte and the document
// as it was, not marked changed; a box given a text that is no number refuses it with a warning that names it
// and the window stays open; a number beyond the box's range is taken at its limit with a word or refused; a
// box whose figure is required refuses to be left empty with a word naming it, and any other reads empty as
// 0.
#pragma once

#include "../techedit/mainwin_fixture.h"

#include "p_dialogs.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class TDialogTableTest;

enum class TRowKind {
    Settings,     // OK stores what was changed; an untouched OK and Cancel store nothing
    WritesAtOnce, // a database editor whose commands store at once; OK and Cancel store nothing beyond them
    Command,      // OK carries out a command (read, write, export, print) that the row's check judges
    NoOk,         // a window without OK (a view, a tool window, a message): closing it stores nothing
};

// A box that takes a number: a line edit by its name, or a cell of a grid; commit names the button that takes
// what was typed (empty: the row's OK; "@cell": the grid takes a cell as it is typed). Each says what its
// figure means when it is left out. A figure that something is worked out from (a speed, a factor, a scale, a
// step, a size), or whose 0 switches a function off, is required: the box names the caption the word that
// refuses it empty names. Any other is an amount whose 0 is none of it: empty reads as 0 without a word, and
// none says what that 0 is.
struct TNumberBox {
    QString box;
    int row = -1;
    int column = -1;
    QString commit = {};
    QString required = {};
    const char *none = nullptr;
};
// A box, or a grid's cell, whose figure is required: the word that refuses it empty names the caption.
inline TNumberBox Required(const QString &box, const QString &caption, const QString &commit = {})
{
    return {box, -1, -1, commit, caption};
}
inline TNumberBox RequiredCell(const QString &grid, int row, int column, const QString &caption,
                               const QString &commit = {})
{
    return {grid, row, column, commit, caption};
}
// A box, or a grid's cell, that may be left out: empty it is 0, which is none.
inline TNumberBox Optional(const QString &box, const char *none, const QString &commit = {})
{
    return {box, -1, -1, commit, {}, none};
}
inline TNumberBox OptionalCell(const QString &grid, int row, int column, const char *none,
                               const QString &commit = {})
{
    return {grid, row, column, commit, {}, none};
}

struct TDialogRow {
    const char *cls;  // the window's class as the sources name it
    const char *what; // where the user finds it
    // Opens the window as the program does; returns when it is closed again (a modal window) or shown.
    std::function<void(TDialogTableTest &)> open;
    TRowKind kind = TRowKind::Settings;
    const char *ok = nullptr;     // the object name of OK; none for a window without one
    const char *cancel = nullptr; // of Cancel (or of the button that leaves without storing); none: Esc only
    // Every box of the window that takes a number, each with what it means left out (checked: a box a figure
    // is read from that the row does not name fails the case).
    std::vector<TNumberBox> numbers = {};
    // Controls the edits leave alone: commands in a control's shape, which act at once.
    QStringList leave = {};
    // The questions the window's own flows ask (by the key of their text, or by the path below the home of the
    // file a box names) and the answer the user gives.
    std::vector<std::pair<QString, TMsgButton>> answers = {};
    // Brings an opened window to the state the checks start from (a record chosen, a line marked).
    std::function<void(QWidget &)> prepare = nullptr;
    // A database editor's own command (an add that writes at once) for the check that OK and Cancel store
    // nothing beyond it.
    std::function<void(QWidget &)> command = nullptr;
    // A main window: nothing to change and leave by Esc (its controls are views and commands).
    bool noEdits = false;
    // An untouched OK is refused with a message and the window stays open (a password, a name it needs).
    bool okRefusedUntouched = false;
    // Brings the home to what the row needs before its checks (a fixture the sample lacks).
    std::function<void(TDialogTableTest &)> setup = nullptr;
    // The number a box took is read from the box right after its commit: the window belongs to another that
    // is left by Cancel, so opening it again would show nothing of it.
    bool readBackAfterCommit = false;
    // What an untouched OK of a command row may write (paths below the home; ? and * stand for a name the command
    // makes itself, as a job file's) and how the document may change.
    QStringList commandWrites = {};
    bool commandChangesDocument = false;
    // Known to fail until another branch is merged: why. The row is then skipped with this text.
    const char *pending = nullptr;
};

// The rows of each side of the program (rows_<side>.cpp); the cases that run them are test_table_<side>.cpp.
std::vector<TDialogRow> TecheditRows();
std::vector<TDialogRow> LabourRows();
std::vector<TDialogRow> TechoutRows();
std::vector<TDialogRow> PatternRows();
std::vector<TDialogRow> PlotRows();
// The sample model the pattern and plotting rows open, dropped after each case.
void ForgetPatternSample();
void ForgetPlotSample();

// The name of a case: the row's class.
std::string RowName(const testing::TestParamInfo<TDialogRow> &info);
void PrintTo(const TDialogRow &row, std::ostream *os);

// Records every box and standard dialog and answers them by the row's rules; a box the row did not foresee
// fails the case, unless warnings are tolerated (a number typed into a box may bring one).
class TTableDialogs final : public TDialogService
{
public:
    struct Box {
        TMsgKind kind;
        QString text;
        TMsgButton defaultButton;
    };
    std::vector<Box> boxes;
    std::vector<std::pair<QString, TMsgButton>> answers;
    bool tolerateWarnings = false;
    // A question the row did not foresee is answered No (or Cancel) and recorded, not failed.
    bool refuseQuestions = false;
    // Every question, foreseen or not, is answered Yes (or OK): the user keeps what was typed.
    bool acceptQuestions = false;

    TMsgButton MessageBox(const TMsgBoxRequest &request) override;
    bool FileDialog(const TFileDialogRequest &request, QString &fileName) override;
    bool FolderDialog(const QString &title, const QString &startDir, QString &folder) override;
    bool ColorDialog(int32_t &color) override;
    bool FontDialog(QFont &font) override;
    void RequestQuit() override {}
};

class TDialogTableTest : public MainWinTest, public testing::WithParamInterface<TDialogRow>
{
public:
    TdTech &Main() { return *Win; }
    QAction *Action(const char *name) { return Act(name); }
    // Runs act on the window of the row's class once it is up, opening it by the row's opener; a window that
    // does not open fails the case unless mayNotOpen (a window that needs what a damaged file held).
    bool Drive(const TDialogRow &row, const std::function<void(QWidget &)> &act, bool mayNotOpen = false);
    // Runs act on the window of class cls once it is up while opener runs (for openers that go through
    // another window first).
    static bool WhenUp(const char *cls, const std::function<void()> &opener, const std::function<void(QWidget &)> &act,
                       bool mayNotOpen = false);
    // Presses a button of a window by its object name.
    static void Press(QWidget &w, const char *name);
    // The windows shown now; waits (a few seconds at most) until every window shown since is closed again.
    static QWidgetList ShownWindows();
    static void WaitUntilClosed(const QWidgetList &before);
    // Esc as the user presses it; the window closed as its title bar's close box does when Esc does not.
    static void CloseByEscape(QWidget &w);
    // Enter pressed in focus (the window itself when null); a window it opens is left again by Esc.
    static void PressEnter(QWidget &w, QWidget *focus);
    QString WorkFolder() const { return Work(); }
    // The first operation of the document; the caret put on a line, and two lines marked, in the main view.
    static int32_t FirstOperation();
    void SelectLine(int32_t line);
    void MarkLines(int32_t first, int32_t last);
    // Everything below the home: the work folder, the settings file, the runtime folder.
    std::map<QString, QByteArray> HomeFiles() const;
    // The home's files as they were (HomeFiles): those changed written back, those made since taken away.
    void PutBackHomeFiles(const std::map<QString, QByteArray> &files);
    // The open document as its file holds it.
    static QByteArray Document();
    // The sample has no workers: a brigade of one worker, written as the workers window writes it.
    static void WriteOneBrigade();

protected:
    void SetUp() override;
    void TearDown() override;
    // The home laid out from data/ as the program finds it when it starts, before it reads any of it: a test
    // damages its files here.
    virtual void BeforeStart() {}
    // The base services are up and the main window is not yet made: a test writes the settings and files
    // the main window reads at its start here, through the program's own writers.
    virtual void BeforeMainWindow() {}
    // The language the case runs the program in (0 Russian, 1 English), set before the main window opens;
    // -1 leaves it to the home (a fresh one follows the system's language).
    virtual int32_t Language() const { return -1; }
    void RunRow(const TDialogRow &row);
    // The boxes answer the questions of the row's own flows as the row says.
    void AnswerAsTheRowSays(const TDialogRow &row);
    // Leaves the window by the row's Cancel, else Esc, else its close box.
    void Leave(QWidget &w, const TDialogRow &row);

    TTableDialogs boxes_;

private:
    void UntouchedOk(const TDialogRow &row);
    // Enter, right after opening or after choosing the first entry of every list (as a click does, the focus
    // in the list), then the window left with every question answered Yes: nothing stored. True when the
    // window shows a list with entries.
    bool EnterAtOnce(const TDialogRow &row, bool afterChoice);
    void CancelAfterEdits(const TDialogRow &row, bool byEscape);
    void CommandThenLeave(const TDialogRow &row, bool byOk);
    void NumberBoxes(const TDialogRow &row);
    void FindFigureBoxes(const TDialogRow &row);
    void LeaveKeepingNoNumber(const TDialogRow &row, const TNumberBox &b);
    void DeleteAsks(const TDialogRow &row);
    // The home, the document and its changed mark as they were before a step; what differs afterwards.
    struct TState {
        std::map<QString, QByteArray> files;
        QByteArray document;
        bool modified = false;
        // The main window's undo steps: a window left without a change records none.
        int32_t undoStep = -1;
        int32_t undoReach = -1;
    };
    TState State() const;
    // An OK may record an undo step of its own (the print settings' snapshot); leaving without it records none.
    void ExpectKept(const TState &before, const char *step, const QStringList &mayWrite = {},
                    bool documentMayChange = false, bool okPressed = false);
    QByteArray savedRuntime_;
    // The boxes of the row's window a figure was read from in the case so far, by the name the row gives
    // them.
    std::set<QString> figureBoxes_;
};

// Changes every control of the window a user can change (boxes, check boxes, radio buttons, choices, cells of
// grids), leaving those named alone; returns what it changed, for the failure text.
QStringList EditEveryControl(QWidget &window, const QStringList &leave);
// Types text into a box as a user does (the box then holds the text as typed, marked modified).
void TypeInto(QLineEdit *box, const QString &text);
