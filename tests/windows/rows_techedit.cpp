// The technology editor's rows of the table of every window (dialog_table.h): the main window, its settings,
// databases and line dialogs on the sample technology of a fresh setup, each opened as the program opens it.
#include "dialog_table.h"

#include "kept_views.h"
#include "table_openers.h"

#include "F_verr.h"
#include "OpNodDlg.h"
#include "dn_opsdb.h"
#include "d_Common.h"
#include "dt_techset.h"
#include "f_pswrd.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace
{

// The operation dialog on the first operation of the sample.
void EditFirstOperation(TDialogTableTest &t)
{
    // The line is selected before the action is triggered, because the action carries no line
    // number of its own and the dialog is wanted on this operation. The line is asked for when the
    // window is opened, not when the rows are built, so the row follows the document as it stands
    // then.
    t.SelectLine(t.FirstOperation());
    t.Action("ToolButton6")->trigger();
}

// The boxes of the operation dialog that take numbers, wherever it is opened from.
std::vector<TNumberBox> OperationDialogNumbers()
{
    // Shared by the TOpDlg row of TecheditRows and the one of NodeEditorKeptRows, so a box added
    // or changed here changes both. The second argument differs in meaning: for Required it is the
    // caption of the box, for Optional it says what the box left empty stands for. A box therefore
    // moves from one kind to the other only together with a new text.
    return {Required(u"MaskEdit3"_s, u"Operation No."_s), Optional(u"Edit14"_s, "no node"),
            Optional(u"LabeledEdit3"_s, "no chains"), Optional(u"LabeledEdit4"_s, "no tacks"),
            Required(u"LabeledEdit1"_s, u"Time per unit — Chains"_s),
            Required(u"LabeledEdit2"_s, u"Time per unit — Tacks"_s),
            Optional(u"LabeledEdit5"_s, "no thread counted for the chains"),
            Optional(u"LabeledEdit6"_s, "no thread counted for the tacks"), Required(u"Edit2"_s, u"Rate per second"_s),
            Optional(u"Edit12"_s, "nothing added to the time"), Required(u"LabeledEdit7"_s, u"Time (sec)"_s),
            Optional(u"MaskEdit2"_s, "no work place")};
}

// The technique group "Швы" with one technique, as the techniques window keeps its groups, so that its grid
// has a group to show (the sample's database has none yet), and the backup copy a save of it leaves.
void TechniqueGroup(TDialogTableTest &t)
{
    // QFile creates a missing file but not a missing folder, so without this the open below would
    // fail in a home that has no TechDB yet. A folder already there is left as it is, which lets
    // the setup run for more than one row.
    QDir().mkpath(t.WorkFolder() + u"TechDB"_s);
    for (const QString &name : {u"TechDB/Швы.opc"_s, u"TechDB/Швы.~op"_s}) {
        const QString file = t.WorkFolder() + name;
        // Two rows, TTechProc and TOperProcGrps, use this setup. A file already present keeps its
        // content, so the second run does not undo what was saved in between. Each of the two
        // names is tested by itself: if only the backup copy is absent, only that one is written.
        if (QFile::exists(file))
            continue;
        QFile f(file);
        // Opened without QIODevice::Text, so the line ends go out exactly as spelled below; in
        // text mode on Windows each \n would gain another \r. A failed assertion leaves this
        // function at once, and the second file is then not tried.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The section name is given as escaped bytes, so the file receives these very bytes
        // whatever encoding the source is saved in. A hex escape runs on as long as hex digits
        // follow it; the closing bracket ends the last one. The file is closed when f goes out of
        // scope at the end of the pass.
        f.write("[\xcf\xf0\xee\xf1\xf2\xf0\xee\xf7\xea\xe0]\r\nC1=2\r\nC2=0\r\nC3=0\r\nD1=1.5\r\nD2=0\r\nD3=0\r\n");
    }
}

// The execution-time calculator of the first operation, its techniques switched as the row needs.
TOpener Calculator(bool byTechniques)
{
    // Opens the operation dialog on the first operation and goes on from it by CalcTimeBtn. The
    // lambda takes byTechniques by value, because the opener returned here is called after this
    // function has ended and its parameter is gone.
    return Through("TOpDlg", EditFirstOperation, "CalcTimeBtn", "CancelBtn", [byTechniques] {
        // Written for both values and not only for true: TechSet2 is global, so a row opened with
        // Calculator(true) would otherwise leave its setting behind for a later row that needs
        // Calculator(false).
        TechSet2[16] = byTechniques;
        // The re-grip boxes too.
        TechSet2[12] = true;
    });
}

// Chooses operation group 1, which holds the sample's node, in the group dialog's list.
void GroupOne(QWidget &w)
{
    // The list is looked up by its object name and must exist before it is searched. The group is
    // then found by its text and not by its row, so the choice does not depend on the order in
    // which the list shows the groups.
    auto *l = w.findChild<QListWidget *>(u"GroupList"_s);
    ASSERT_NE(l, nullptr);
    const auto found = l->findItems(TrimStr(GroupNames[1]), Qt::MatchExactly);
    // first() may not be called on an empty list, so a group that is not found has to end the
    // function here. The name is trimmed beforehand because an exact match would fail on blanks
    // around it.
    ASSERT_FALSE(found.isEmpty()) << "no group 1";
    l->setCurrentItem(found.first());
    // Setting the current item makes Qt report a changed selection but not a click: itemClicked
    // comes from the mouse. It is sent by hand so that whatever the dialog ties to a click on the
    // list happens here too.
    emit l->itemClicked(found.first());
}

// The node editor on the sample's node, as the node database opens it.
const TOpener NodeEditor =
    Through("TNameNodeDlg", Through("TGroupDlg", Menu("NodesItem"), "OpenBtn", nullptr, nullptr, GroupOne),
            "ChangeBtn", "ExitBtn", nullptr, FirstOf("ListBox1"));

} // namespace

// Each row tells how a window is reached and how it is left. Nested Through calls read from the
// inside out: for TOperProcSelect the operation dialog comes first, then CalcTimeBtn leads to
// TCalcTDlgx, StepsBtnA5 to TTimeSteps3Dlg, and AddFromDBBtn to the window itself. The button
// names are object names, so renaming a button in a dialog means changing every route that passes
// through it.
std::vector<TDialogRow> TecheditRows()
{
    // The fields of a row are named initialisers, which C++20 accepts only in the order the struct
    // declares them; a field put out of order does not compile. Fields left out take their
    // defaults. A row of the kind NoOk names only its cancel button, while some rows that write at
    // once have just an ok or just a cancel, according to the buttons named for leaving the
    // window.
    return {
        {.cls = "TdTech",
         .what = "the main window, left by Выход",
         .open = [](TDialogTableTest &t) { t.Main().show(); },
         .kind = TRowKind::NoOk,
         .cancel = "ToolButton21",
         .noEdits = true},
        {.cls = "TReadRoutDlg",
         .what = "Файл / Чтение",
         .open = Menu("ReadItem"),
         .kind = TRowKind::Command,
         .ok = "BitBtn1",
         .cancel = "BitBtn2",
         .commandChangesDocument = true},
        {.cls = "TOpWtDlg",
         .what = "Файл / Запись",
         .open = Menu("WriteItem"),
         .kind = TRowKind::Command,
         .ok = "BitBtn1",
         .cancel = "BitBtn2",
         .leave = {u"CheckBox1"_s},
         .answers = {{u"T988"_s, TMsgButton::Yes}},
         .commandWrites = {u"KORVANTI/MODELS/SKIRT01.$/1.tch"_s, u"KORVANTI/MODELS/SKIRT01.$/SKIRT01.inf"_s},
         .commandChangesDocument = true},
        {.cls = "TOpDlg",
         .what = "Операции / Изменить, on the first operation",
         .open = EditFirstOperation,
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = OperationDialogNumbers(),
         .answers = {{u"T450"_s, TMsgButton::No}}},
        {.cls = "TCalcTDlgx",
         .what = "the operation dialog's Расчет времени",
         .open = Calculator(false),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"EditA1"_s, u"Machine speed cm/min"_s),
                     Optional(u"EditA2"_s, "no acceleration and braking zone"),
                     Required(u"EditA3"_s, u"Coefficient of acceleration and braking zones"_s),
                     Optional(u"EditA4"_s, "no machine time"), Optional(u"EditA5"_s, "no time for the check"),
                     Optional(u"EditA6"_s, "no intermediate check"), Optional(u"EditA7"_s, "no output check"),
                     Optional(u"EditA8"_s, "no time for re-grips"),
                     Optional(u"EditA9"_s, "no time for tacks"),
                     Required(u"EditA10"_s, u"Average seam complexity coefficient"_s),
                     Optional(u"EditA11"_s, "no increase for the fabric"),
                     Optional(u"EditA12"_s, "no additional time"),
                     Optional(u"EditA13"_s, "no preparatory-final time"),
                     Optional(u"EditA14"_s, "no time for chains"),
                     Optional(u"EditA15"_s, "no preparatory-final time"),
                     Optional(u"EditA16"_s, "no re-grips"),
                     Required(u"EditA17"_s, u"Coefficients of fabric complexity"_s),
                     Required(u"EditA20"_s, u"Product complexity coefficients"_s)},
         .answers = {{u"T450"_s, TMsgButton::No}},
         .readBackAfterCommit = true},
        {.cls = "TTimeStepsDlg",
         .what = "the time calculator's button beside the intermediate check",
         .open = Through("TCalcTDlgx", Calculator(false), "StepsBtnA6", "CancelBtn"),
         .kind = TRowKind::WritesAtOnce,
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"TimeEdit"_s, u"Time"_s, u"AddBtn"_s)},
         .answers = {{u"T450"_s, TMsgButton::No}},
         .prepare = [](QWidget &w) { TypeInto(w.findChild<QLineEdit *>(u"NameEdit"_s), u"Петля"_s); },
         .command =
             [](QWidget &w) {
                 // The command fills both boxes itself and does not count on the name typed by
                 // prepare, which may have been taken or cleared by an earlier press of AddBtn.
                 // The time has to be in before the press, since the row lists it as required at
                 // that very button.
                 TypeInto(w.findChild<QLineEdit *>(u"NameEdit"_s), u"Петля"_s);
                 TypeInto(w.findChild<QLineEdit *>(u"TimeEdit"_s), u"4.5"_s);
                 TDialogTableTest::Press(w, "AddBtn");
             }},
        {.cls = "TTimeSteps3Dlg",
         .what = "the time calculator's button beside the check time, by techniques",
         .open = Through("TCalcTDlgx", Calculator(true), "StepsBtnA5", "CancelBtn"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         // A row of the table left blank is no technique: its count and time are none.
         .numbers = {OptionalCell(u"Grid"_s, 1, 2, "none of the technique"),
                     OptionalCell(u"Grid"_s, 1, 3, "no time for the technique")},
         .answers = {{u"T450"_s, TMsgButton::No}},
         .prepare =
             [](QWidget &w) {
                 // The name goes into column 1 of the same row whose columns 2 and 3 are listed
                 // above as optional cells. With a name the row is a technique, so emptying its
                 // count or its time tests that one cell and not a blank row.
                 auto *grid = w.findChild<QTableWidget *>(u"Grid"_s);
                 ASSERT_NE(grid, nullptr);
                 grid->item(1, 1)->setText(u"Закрепка"_s);
             },
         .readBackAfterCommit = true},
        {.cls = "TOperProcSelect",
         .what = "the additional time's Добавить из базы",
         .open = Through("TTimeSteps3Dlg", Through("TCalcTDlgx", Calculator(true), "StepsBtnA5", "CancelBtn"),
                         "AddFromDBBtn", "CancelBtn"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .answers = {{u"T450"_s, TMsgButton::No}}},
        {.cls = "TTechProc",
         .what = "Файл / База данных / Приемы",
         .open = Menu("TechProcItem"),
         .kind = TRowKind::WritesAtOnce,
         .cancel = "ExitBtn",
         .numbers = {OptionalCell(u"Grid"_s, 1, 2, "none of the technique", u"SaveDBBtn"_s),
                     OptionalCell(u"Grid"_s, 1, 3, "no time for the technique", u"SaveDBBtn"_s)},
         .answers = {{u"T781"_s, TMsgButton::No}, {u"T782"_s, TMsgButton::Ok}},
         .setup = TechniqueGroup},
        {.cls = "TOperProcGrps",
         .what = "the techniques' Выбор группы",
         .open = Through("TTechProc", Menu("TechProcItem"), "GroupBtn", "ExitBtn"),
         .kind = TRowKind::WritesAtOnce,
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .answers = {{u"T781"_s, TMsgButton::No}, {u"T1252"_s, TMsgButton::No}},
         .command =
             [](QWidget &w) {
                 // The count lives as long as the test process, so each run of the command types
                 // another name: Отделка 1, then Отделка 2. It belongs to this lambda alone; the n
                 // in the TGroupDlg row counts separately.
                 static int n = 0;
                 TypeInto(w.findChild<QLineEdit *>(u"NameEdit"_s), u"Отделка %1"_s.arg(++n));
                 TDialogTableTest::Press(w, "AddBtn");
             },
         .setup = TechniqueGroup},
        {.cls = "TOpSelNumDlg",
         .what = "Фильтры / по номерам операций",
         .open = Menu("NumFilterItem"),
         .ok = "OkBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"Edit1"_s, u"First operation"_s), Required(u"Edit2"_s, u"Last operation"_s)}},
        {.cls = "TSetTime",
         .what = "Настройки / Время расчета",
         .open = Menu("TimeItem"),
         .ok = "OkBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"Edit1"_s, u"Factor (0.1-10)"_s)}},
        {.cls = "Tdtechn",
         .what = "Настройки / Технолог",
         .open = Menu("TechnologistItem"),
         .ok = "Button1",
         .cancel = "Button2"},
        {.cls = "TOpSet2Dialog",
         .what = "Настройки / Расчет",
         .open = Menu("ProgSetItem"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"GradesEdit"_s, u"Number of worker grades [3..9]"_s),
                     Required(u"ShiftEdit"_s, u"Shift length (hours)"_s)}},
        {.cls = "TWrkInfDlg",
         .what = "Настройки / Установки",
         .open = Menu("SetupItem"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"UndoEdit"_s, u"Undo steps (0-499)"_s),
                     Required(u"AutoSaveEdit"_s, u"Autosave (min)"_s)}},
        {.cls = "TFSize",
         .what = "Настройки / Размер",
         .open = Menu("SizeItem"),
         .ok = "Button1",
         .cancel = "Button2"},
        {.cls = "TCalcPriceDlg",
         .what = "Файл / Стоимость операций",
         .open = Menu("PriceItem"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"FormatEdit"_s, u"Format"_s),
                     // Every price is worked out from the rates and factors.
                     RequiredCell(u"StringGrid1"_s, 1, 1, u"H — Rate (per sec.) grade : 1"_s),
                     RequiredCell(u"StringGrid1"_s, 2, 3, u"S — Factor grade : 2"_s)},
         .answers = {{u"T34"_s, TMsgButton::No}}},
        {.cls = "TMachDBDialog",
         .what = "Файл / База данных / Оборудования",
         .open = Menu("MachDBItem"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"SpeedEdit"_s, u"Speed cm/min"_s),
                     Optional(u"ZoneLenEdit"_s, "no acceleration and braking zone"),
                     Required(u"ZoneKoefEdit"_s, u"Coefficient of acceleration and braking zones"_s),
                     Optional(u"PrepNormEdit"_s, "no preparatory-final time"),
                     Optional(u"KoefEdit1"_s, "the machine uses no needle thread"),
                     Optional(u"KoefEdit2"_s, "the machine uses no looper thread"),
                     Optional(u"KoefEdit3"_s, "the machine uses no spreader thread")},
         .answers = {{u"T714"_s, TMsgButton::Yes}},
         .prepare = FirstOf("MachList")},
        {.cls = "TAMachDBDialog",
         .what = "Файл / База данных / Дополнительного оборудования",
         .open = Menu("AddMachDBItem"),
         .kind = TRowKind::WritesAtOnce,
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .command =
             [](QWidget &w) {
                 // The name is fixed, unlike the counted ones of the group rows, so a second run
                 // of this command types the same text again. It is typed before the press,
                 // because AddBtn is what ends the command; OKBtn is not pressed here.
                 TypeInto(w.findChild<QLineEdit *>(u"NameEdit"_s), u"Новое устройство"_s);
                 TDialogTableTest::Press(w, "AddBtn");
             }},
        {.cls = "TMachDlg",
         .what = "Нити / Задать нити",
         .open = Menu("SetThreadsItem"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Optional(u"KoefEdit1"_s, "the machine uses no needle thread"),
                     Optional(u"KoefEdit2"_s, "the machine uses no looper thread"),
                     Optional(u"KoefEdit3"_s, "the machine uses no spreader thread")},
         // Every machine listed, also one whose coefficients a check leaves at 0.
         .prepare =
             [](QWidget &w) {
                 // The box is clicked only when it is not checked yet, as a click on a checked box
                 // would clear it and shorten the list again. A click is used in place of
                 // setChecked because it also sends the clicked signal, as a user's click does.
                 auto *all = w.findChild<QCheckBox *>(u"AllCheck"_s);
                 ASSERT_NE(all, nullptr);
                 if (!all->isChecked())
                     all->click();
                 // FirstOf returns a function, called here at once with the window; other rows
                 // hand that function over as their whole prepare. It comes after the box, so that
                 // the entry is chosen from the full list and not from one about to be filled
                 // anew.
                 FirstOf("MachList")(w);
             }},
        {.cls = "TYarnListDBDlg",
         .what = "Нити / Список нитей",
         .open = Menu("ThreadListItem"),
         .kind = TRowKind::WritesAtOnce,
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"WeightEdit"_s, u"Weight of 1 km, g"_s, u"AddBtn"_s)},
         .answers = {{u"TYARNUNSAVED"_s, TMsgButton::No}},
         .prepare = FirstOf("TexList"),
         .command =
             [](QWidget &w) {
                 // Only the name is typed. The row lists the weight as required at AddBtn, so
                 // WeightEdit must already hold a figure when this command runs; if the box were
                 // empty, the press would not add the thread.
                 TypeInto(w.findChild<QLineEdit *>(u"TexEdit"_s), u"Нить 70"_s);
                 TDialogTableTest::Press(w, "AddBtn");
             }},
        {.cls = "Tdncolor",
         .what = "the thread list's colour table",
         .open = Through("TYarnListDBDlg", Menu("ThreadListItem"), "ColorTableBtn", "CancelBtn"),
         .kind = TRowKind::NoOk,
         .cancel = "ExitBtn",
         .answers = {{u"T1121"_s, TMsgButton::No}}},
        {.cls = "TGroupDlg",
         .what = "Файл / База данных / Группы операций",
         .open = Menu("GroupsItem"),
         .kind = TRowKind::WritesAtOnce,
         .ok = "ExitBtn",
         .command =
             [](QWidget &w) {
                 // A fresh number for each run keeps the command from offering a group name it has
                 // already added in this process. The row also names registry.ini under
                 // commandWrites, so a command changed to touch another file needs that list
                 // changed with it.
                 static int n = 0;
                 TypeInto(w.findChild<QLineEdit *>(u"GroupNameEdit"_s), u"Отделка %1"_s.arg(++n));
                 TDialogTableTest::Press(w, "AddBtn");
             },
         .commandWrites = {u"registry.ini"_s}},
        {.cls = "TOpersDBDlg",
         .what = "the operation groups' Открыть",
         .open = Through("TGroupDlg", Menu("OpersItem"), "OpenBtn", nullptr, nullptr, FirstOf("GroupList")),
         .kind = TRowKind::WritesAtOnce,
         .ok = "ExitBtn",
         .answers = {{u"T525"_s, TMsgButton::No}}},
        {.cls = "TNameNodeDlg",
         .what = "the node groups' Открыть",
         .open = Through("TGroupDlg", Menu("NodesItem"), "OpenBtn", nullptr, nullptr, GroupOne),
         .kind = TRowKind::WritesAtOnce,
         .ok = "ExitBtn"},
        {.cls = "TOpNodDlg",
         .what = "the node list's Изменить",
         .open = NodeEditor,
         .kind = TRowKind::WritesAtOnce,
         .cancel = "ExitBtn"},
        {.cls = "TOpAddNodeDlg",
         .what = "the node editor's node tree",
         .open = Through("TOpNodDlg", NodeEditor, "ReadNodeBtn", "ExitBtn"),
         .ok = "OKBtn",
         .cancel = "CancelBtn"},
        {.cls = "TMkNodeDlg",
         .what = "the view's pop-up Сформировать узел on two marked lines",
         .open =
             [](TDialogTableTest &t) {
                 t.MarkLines(t.FirstOperation(), t.FirstOperation() + 1);
                 t.Action("MakeNodeItem")->trigger();
             },
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"Edit5"_s, u"Node number"_s), Required(u"Edit3"_s, u"From line"_s),
                     Required(u"Edit4"_s, u"To line"_s)},
         // A node number held to its limit may be the sample's node's: the free number it offers is declined.
         .answers = {{u"TMKNODETAKEN"_s, TMsgButton::No}},
         // A node needs a name before OK is offered.
         .prepare = [](QWidget &w) { TypeInto(w.findChild<QLineEdit *>(u"Edit1"_s), u"Пояс"_s); },
         .readBackAfterCommit = true},
        {.cls = "TOpPickDlg",
         .what = "Операции / Выбор из базы",
         .open = Menu("PickItem"),
         .kind = TRowKind::Command,
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .leave = {u"RadioButton1"_s, u"RadioButton2"_s, u"RadioButton3"_s},
         .answers = {{u"T1020"_s, TMsgButton::Yes}}},
        {.cls = "TOpStepDialogx",
         .what = "the operation dialog's Задать переходы",
         .open = Through("TOpDlg", EditFirstOperation, "StepsBtn", "CancelBtn"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"LineLengthEdit"_s, u"Characters per line"_s)},
         .readBackAfterCommit = true},
        {.cls = "Tfverr",
         .what = "the warning of a file newer than the program",
         .open = [](TDialogTableTest &) { ShowFverr(); },
         .ok = "Button1"},
        {.cls = "Tpass",
         .what = "the access code prompt",
         .open = [](TDialogTableTest &) { AskAccessCode(u"1234"_s); },
         .ok = "Button1",
         .cancel = "Button2",
         .answers = {{u"cm018"_s, TMsgButton::Ok}},
         .okRefusedUntouched = true},
    };
}

// The same dialog class as the TOpDlg row of TecheditRows, reached by another route: NodesItem
// opens the groups, OpenBtn the node list, ChangeBtn the node editor, and EditOpBtn the dialog. It
// shares that row's list of boxes but has one more answer, Yes to T1469.
std::vector<TDialogRow> NodeEditorKeptRows()
{
    return {
        // The node is written when the editor is left, so that what the dialog took reaches the node's file.
        {.cls = "TOpDlg",
         .what = "the node editor's Изменить операцию, on the node's first line",
         .open = Through("TOpNodDlg", NodeEditor, "EditOpBtn", "ExitBtn", nullptr,
                         [](QWidget &w) {
                             // The cast is not checked at run time. It holds because this function
                             // is given to the Through call that names TOpNodDlg, so w is that
                             // window; used with another class, it would read an object of the
                             // wrong type.
                             auto &editor = static_cast<TOpNodDlg &>(w);
                             // Entry 1 is read on the next line, so the vector needs at least two
                             // entries; a size of 1 would offer entry 0 alone. An assertion and
                             // not an expectation, because going on would read past the end.
                             ASSERT_GT(editor.Card().FirstLine.size(), 1u);
                             // Puts the selection on the node's first line, so that EditOpBtn has
                             // an operation to open. The position is taken from the editor's own
                             // card and not written as a number, so it stays right when the lines
                             // above it take more or less room.
                             editor.SelectAt(editor.Card().FirstLine[1], 5);
                         }),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = OperationDialogNumbers(),
         .answers = {{u"T450"_s, TMsgButton::No}, {u"T1469"_s, TMsgButton::Yes}}},
    };
}
