/*
 * Runs the modal dialog that edits one group of operations held in DBOps. ExecOpersDBDlg hands
 * over a group number and an operation, showing the dialog loads that group from its file, and
 * adding, changing, deleting and renumbering work on the loaded copy and set changed until
 * SaveClick writes it out. The list holds plain text lines, so an operation is found again by the
 * name taken from its line or from NameEdit. Closing goes through done, which asks about unsaved
 * changes first.
 */
#include "OpersDBDlg.h"

#include "OperDlgN.h"
#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dn_opsdb.h"
#include "dt_groupdb.h"
#include "dt_ops.h"
#include "dt_windows.h"
#include "te_dlgbody.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace
{
QString OpersDBDlgText(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// The dialog belongs to the window that was active when it was created. QPointer turns null if
// that window destroys it, and ExecOpersDBDlg then builds a new one instead of using a dangling
// pointer.
QPointer<TOpersDBDlg> opersDialog;
} // namespace

TOpersDBDlg::TOpersDBDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OpersDBDlg"));
    const auto button = [this](const char *name, const char *key, const char16_t *text) {
        auto *b = new QPushButton(OpersDBDlgText(key, text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    NameEdit = named(new QLineEdit, "NameEdit");
    ClearBtn = button("ClearBtn", "T9567", u"Очистить");
    OpList = named(new QListWidget, "OpList");
    OpList->installEventFilter(this);
    SearchEdit = named(new QLineEdit, "SearchEdit");
    CodeCheck = named(new QCheckBox(OpersDBDlgText("T536", u"Код операции")), "CodeCheck");
    FileLabel = named(new QLabel, "FileLabel");
    CountLabel = named(new QLabel, "CountLabel");
    FreeLabel = named(new QLabel, "FreeLabel");
    AddBtn = button("AddBtn", "T531", u"Добавить");
    DeleteBtn = button("DeleteBtn", "T532", u"Удалить");
    ChangeBtn = button("ChangeBtn", "T533", u"Изменить");
    SaveBtn = button("SaveBtn", "T534", u"Сохранить");
    ExitBtn = button("ExitBtn", "T535", u"Выход");
    RenumberBtn = button("RenumberBtn", "T537", u"Перенумеровать операции");

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(NameEdit, 1);
    nameRow->addWidget(ClearBtn);
    grid->addLayout(nameRow, 0, 0);
    grid->addWidget(OpList, 1, 0);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {AddBtn, ChangeBtn, DeleteBtn, SaveBtn})
        side->addWidget(b);
    side->addSpacing(12);
    side->addWidget(new QLabel(OpersDBDlgText("T530", u"Быстрый поиск: ")));
    side->addWidget(SearchEdit);
    side->addWidget(CodeCheck);
    side->addWidget(RenumberBtn);
    side->addStretch(1);
    side->addWidget(CountLabel);
    side->addWidget(FreeLabel);
    grid->addLayout(side, 1, 1);
    grid->addWidget(FileLabel, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ExitBtn);
    LayOutScrolledDialog(*this, body, buttons);
    resize(820, 580);
    FitDialogToScreen(*this);

    // The state is set before the signals are connected. An add made before any row was clicked
    // starts from this blank c.
    InitNewOp(c);
    InitNewOp(curop);
    nkbd = true;
    curgrp = 0;

    // Qt emits textEdited before textChanged, and not at all for setText. So NameEdited has
    // already cleared nkbd when NameChanged reads it after typing.
    connect(NameEdit, &QLineEdit::textEdited, this, [this] { NameEdited(); });
    connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameChanged(); });
    connect(ClearBtn, &QPushButton::clicked, NameEdit, &QLineEdit::clear);
    connect(OpList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ListClick(OpList->row(item)); });
    connect(OpList, &QListWidget::itemDoubleClicked, this, [this] { ChangeClick(); });
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { QuickSearch(); });
    connect(CodeCheck, &QCheckBox::clicked, this, [this] { CodeClick(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(ChangeBtn, &QPushButton::clicked, this, [this] { ChangeClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(RenumberBtn, &QPushButton::clicked, this, [this] { RenumberClick(); });
    // The exit button calls done directly, so it gets the same question about unsaved changes as a
    // cancel but returns mrOk.
    connect(ExitBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    // Enter in the list or the search box takes no button: the first one after the search box in the focus
    // order renumbers the group, which would then be saved at "Выход" though the user changed nothing.
    MakeOkTheDefault(*this, nullptr);
}

bool TOpersDBDlg::WithNumbers() const
{
    return CodeCheck->isChecked();
}

QStringList TOpersDBDlg::Lines() const
{
    QStringList lines;
    for (int32_t i = 0; i < OpList->count(); ++i)
        lines.append(OpList->item(i)->text());
    return lines;
}

// Puts a name into the field on behalf of the code. nkbd must be set before setText, which runs
// NameChanged at once; otherwise the field would search the list and could move the row just
// chosen. It stays set until the user types again.
void TOpersDBDlg::SetName(const QString &name)
{
    nkbd = true;
    NameEdit->setText(name);
}

void TOpersDBDlg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
    SearchEdit->clear();
    SearchEdit->setFocus();
}

// Starts from the group's file at each showing, so curgrp and curop must be set beforehand.
void TOpersDBDlg::FormShow()
{
    changed = false;
    CurGroup = curgrp;
    int32_t count = 0;
    if (DBOps)
        LoadOpsGroup(curgrp, *DBOps, count);
    // The range check keeps a group number outside 1..MaxGroups from indexing GroupNames; the
    // title then shows just the number.
    const QString group =
        curgrp >= 1 && curgrp <= MaxGroups ? TrimStr(GroupNames[std::size_t(curgrp)]) : QString();
    setWindowTitle(ColonText(OpersDBDlgText("T524", u"База операций группы")) + group + ParenText(IntToText(curgrp)));
    FileLabel->setText(GetOpsDBFileName(curgrp));
    // The field gets the caller's operation if the group has it and is emptied otherwise.
    // FillList(-1) below leaves the field alone, and SelectOp then finds the row for the name.
    SetName(DBOps && FindOpByName(curop.OpName, *DBOps) > 0 ? TrimStr(curop.OpName) : QString());
    UpdateButtons();
    FillList(-1);
    SelectOp(curop.OpName);
}

// Deleting and changing look the operation up by the name in the field, so they need one there;
// saving also needs an unsaved change.
void TOpersDBDlg::UpdateButtons()
{
    const bool named = !TrimStr(NameEdit->text()).isEmpty();
    DeleteBtn->setEnabled(named);
    ChangeBtn->setEnabled(named);
    SaveBtn->setEnabled(named && changed);
}

// Rebuilds the lines, both counters and the selection from DBOps. A row of 0 or more also puts
// that line's name into the field; -1 selects nothing and keeps the field, for callers that select
// by name afterwards.
void TOpersDBDlg::FillList(int32_t p)
{
    if (!DBOps)
        return;
    const QStringList lines = OpsDBLines(*DBOps, WithNumbers());
    {
        const QSignalBlocker block(OpList);
        OpList->clear();
        OpList->addItems(lines);
    }
    FitListBoxScrollWidth(OpList);
    CountLabel->setText(ColonText(OpersDBDlgText("T520", u"Операций")) + IntToText(lines.size()));
    FreeLabel->setText(ColonText(OpersDBDlgText("T521", u"Свободный номер")) + IntToText(FindFreeOpNum(*DBOps)));
    // The row may lie past the end after a deletion: with 5 lines and the last one (row 4)
    // deleted, 4 remain and p becomes 3. An empty group gives -1.
    p = ClampI(p, -1, int32_t(lines.size()) - 1);
    OpList->setCurrentRow(p);
    if (p >= 0)
        SetName(OpsDBLineName(lines[p], WithNumbers()));
    UpdateButtons();
}

// Compares whole names, not parts of lines. OpsDBLineName must get the same number setting the
// lines were built with, which holds because CodeClick refills the list on each toggle. An empty
// or unknown name leaves the row and the field as they are.
void TOpersDBDlg::SelectOp(const QString &name)
{
    const QString wanted = TrimStr(name);
    const QStringList lines = Lines();
    for (int32_t i = 0; i < lines.size(); ++i)
        if (!wanted.isEmpty() && OpsDBLineName(lines[i], WithNumbers()) == wanted) {
            OpList->setCurrentRow(i);
            SetName(wanted);
            break;
        }
    UpdateButtons();
}

void TOpersDBDlg::ListClick(int row)
{
    if (row < 0 || row >= OpList->count())
        return;
    OpList->setCurrentRow(row);
    const QString name = OpsDBLineName(OpList->item(row)->text(), WithNumbers());
    SetName(name);
    const int32_t i = DBOps ? FindOpByName(name, *DBOps) : 0;
    // The clicked operation is copied to c, the template from which AddClick starts the next new
    // one.
    if (i > 0)
        c = DBOps->o[i];
    nkbd = true;
    UpdateButtons();
}

void TOpersDBDlg::NameEdited()
{
    nkbd = false;
}

void TOpersDBDlg::NameChanged()
{
    // Typing moves the selection to a line containing the text but leaves the text itself alone,
    // so the user can go on typing. No match gives no current row, and ChangeClick then does
    // nothing.
    if (!nkbd)
        OpList->setCurrentRow(FindLineContaining(Lines(), NameEdit->text(), Qt::CaseSensitive));
    UpdateButtons();
}

// Searches the lines as shown, numbers included when they are on, and ignores case, unlike the
// name field. Without a match the selection stays where it was.
void TOpersDBDlg::QuickSearch()
{
    const int32_t i = FindLineContaining(Lines(), SearchEdit->text(), Qt::CaseInsensitive);
    if (i < 0)
        return;
    OpList->setCurrentRow(i);
    SetName(OpsDBLineName(OpList->item(i)->text(), WithNumbers()));
}

bool TOpersDBDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == OpList && event->type() == QEvent::KeyRelease)
        QuickSearch();
    return QDialog::eventFilter(watched, event);
}

// One editor is created on first use, owned by this dialog, and reused. It keeps its fields
// between runs, so callers set curoper, curroute and freshline before exec.
TOpDlg &TOpersDBDlg::OperationEditor()
{
    if (!opEditor_)
        opEditor_ = new TOpDlg(this);
    return *opEditor_;
}

void TOpersDBDlg::AddClick()
{
    if (!DBOps)
        return;
    if (LineCount(*DBOps) >= MaxOpers) {
        ShowWarning(SubstInt(OpersDBDlgText("T9170", u"В группе уже %i операций; операция не записана."), MaxOpers));
        return;
    }
    TOpDlg &editor = OperationEditor();
    editor.curoper = c;
    editor.curroute = false;
    editor.freshline = true;
    // Every later lookup goes by name, so a second operation of a name could never be reached here.
    for (;;) {
        // Cancelling leaves the group untouched. After a duplicate name the editor opens again
        // with curoper as the user left it, not with the template.
        if (ModalCancelled(editor.exec()))
            return;
        if (FindOpByName(editor.curoper.OpName, *DBOps) == 0)
            break;
        ShowWarning(OpersDBDlgText("T522", u"Операция с таким наименованием уже есть в группе"));
    }
    Op op = editor.curoper;
    // The code takes the group's first free number, unless the user typed a number of their own that no
    // operation of the group holds; a typed number that one holds is replaced with a word naming both.
    const int32_t typed = GetOpCodeNum(op.OpCode);
    // A number equal to the template's counts as inherited, not chosen. Say c has 12 and the first
    // free number is 5: a returned 12 becomes 5, a returned 40 stays 40 if nobody holds it, and
    // otherwise becomes 5 with the warning.
    const bool ownNumber = typed >= 1 && typed != GetOpCodeNum(c.OpCode);
    int32_t number = FindFreeOpNum(*DBOps);
    if (ownNumber && FindOpByCodeNum(typed, *DBOps) == 0)
        number = typed;
    else if (ownNumber)
        ShowWarning(SubstStr(
            SubstInt(OpersDBDlgText("TOPSDBNUMBERTAKEN", u"Номер операции %i уже есть в группе; операции дан "
                                                         u"свободный номер %s."),
                     typed),
            IntToText(number)));
    QString code;
    ReplaceOpCodePart(op.OPTWNum, op.OPOpNum, op.OpCode, code, IntToText(number), 3);
    op.OpCode = code;
    // Operations count from 1, so with 7 lines the new one goes into slot 8.
    const int32_t n = LineCount(*DBOps) + 1;
    DBOps->NumberOpers = n;
    DBOps->o.Renew(n, op);
    // The added operation becomes the next template, so several similar ones can be entered in a
    // row.
    c = op;
    changed = true;
    FillList(-1);
    SelectOp(op.OpName);
}

void TOpersDBDlg::ChangeClick()
{
    if (!DBOps || OpList->currentRow() < 0)
        return;
    // The name in the field decides which operation is edited; the row serves to restore the
    // selection afterwards.
    const int32_t i = FindOpByName(NameEdit->text(), *DBOps);
    if (i == 0)
        return;
    const int32_t row = OpList->currentRow();
    TOpDlg &editor = OperationEditor();
    editor.curoper = DBOps->o[i];
    editor.curroute = false;
    editor.freshline = false;
    for (;;) {
        if (ModalCancelled(editor.exec()))
            return;
        const int32_t holder = FindOpByName(editor.curoper.OpName, *DBOps);
        // Finding the operation itself is no clash: editing number 3 without renaming it finds 3
        // again.
        if (holder == 0 || holder == i)
            break;
        ShowWarning(OpersDBDlgText("T522", u"Операция с таким наименованием уже есть в группе"));
    }
    DBOps->o.Renew(i, editor.curoper);
    SetName(TrimStr(editor.curoper.OpName));
    changed = true;
    FillList(row);
}

void TOpersDBDlg::DeleteClick()
{
    if (!DBOps)
        return;
    const int32_t i = FindOpByName(NameEdit->text(), *DBOps);
    if (i == 0)
        return;
    const int32_t row = OpList->currentRow();
    const QString question = ColonText(OpersDBDlgText("T523", u"Удалить операцию")) + TrimStr(DBOps->o[i].OpName) + u'?';
    // Zero is the "yes" answer, as in CanClose; anything else keeps the operation.
    if (AskYesNo(question, true) != 0)
        return;
    RemoveOpAt(*DBOps, i);
    changed = true;
    // The same row now shows the operation that followed the deleted one, or the new last one.
    FillList(row);
}

void TOpersDBDlg::SaveClick()
{
    // A group that failed to be written still holds unsaved changes. One the user declined to write over
    // another program's shows what the file holds, with nothing left to ask.
    if (DBOps && SaveOpsGroup(curgrp, *DBOps)) {
        changed = false;
    } else if (DBOps && WriteRefused(GetOpsDBFileName(curgrp))) {
        // The file is read into a separate Ops, so a failed load leaves the user's edits and the
        // changed mark intact.
        auto read = std::make_unique<Ops>();
        int32_t count = 0;
        if (LoadOpsGroup(curgrp, *read, count)) {
            *DBOps = *read;
            changed = false;
            FillList(-1);
            // FillList(-1) kept the name in the field, so the same operation is selected again if
            // the file has it.
            SelectOp(NameEdit->text());
        }
    }
    UpdateButtons();
}

void TOpersDBDlg::CodeClick()
{
    FillList(OpList->currentRow());
}

void TOpersDBDlg::RenumberClick()
{
    if (DBOps && RenumberOpsDB(*DBOps))
        changed = true;
    FillList(OpList->currentRow());
}

bool TOpersDBDlg::CanClose()
{
    if (!changed)
        return true;
    switch (AskYesNoCancel(OpersDBDlgText("T525", u"Сохранить изменения в группе?"), 0)) {
    case 0:
        SaveClick();
        // Choosing to save lets the dialog close only if SaveClick cleared changed; after a failed
        // write it stays open with the edits.
        return !changed;
    case 1:
        return true;
    default:
        return false;
    }
}

// The exit button, Escape and the window's close box all end up here, the last two through reject.
// Returning without calling QDialog::done keeps exec running and the dialog open.
void TOpersDBDlg::done(int r)
{
    if (!CanClose())
        return;
    changed = false;
    QDialog::done(r);
}

void TOpersDBDlg::reject()
{
    done(mrCancel);
}

int32_t ExecOpersDBDlg(int32_t curgrp, const Op &curop)
{
    if (!opersDialog)
        opersDialog = new TOpersDBDlg(QApplication::activeWindow());
    // Both values must be in place before exec, because showEvent reads them through FormShow.
    opersDialog->curgrp = curgrp;
    opersDialog->curop = curop;
    return opersDialog->exec();
}
