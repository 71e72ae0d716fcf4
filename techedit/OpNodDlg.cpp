/*
 * Edits the operations of one node, which the caller has loaded into the shared NodeOps, and shows
 * them as a text card. CurGroup and CurNode must name the node before the dialog is shown;
 * FormShow copies them, and saving uses the copies. The editing commands alter NodeOps, rebuild
 * the card with BuildCard and set changed, which makes reject ask before leaving. The selected
 * operation is an index from 1, with 0 for none, and is found from the card line under the text
 * cursor.
 */
#include "OpNodDlg.h"

#include "OpAddNodeDlg.h"
#include "OpPickDlg.h"
#include "OperDlgN.h"
#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dn_opsdb.h"
#include "dt_nodeedit.h"
#include "dt_ops.h"
#include "dt_tchfile.h"
#include "dt_techset.h"
#include "dt_windows.h"
#include "p_path.h"
#include "te_dlgbody.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace
{
QString OpNodDlgText(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// One toolbar command: its object name, the message keys with the default caption, and the
// handler. A null Run stands for the write command, because WriteNodeClick takes an argument and
// returns a value and so does not fit the pointer type.
struct TNodCommand {
    const char *Name;
    const char *CaptionKey;
    const char16_t *Caption;
    const char *HintKey;
    void (TOpNodDlg::*Run)();
};

// A write by command asks before replacing an existing file; reject passes false, since its own
// question has already settled that.
void RunWrite(TOpNodDlg &d)
{
    d.WriteNodeClick(true);
}
} // namespace

TOpNodDlg::TOpNodDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OpNodDlg"));
    setWindowTitle(OpNodDlgText("T1480", u"Технологические узлы"));
    const TNodCommand commands[] = {
        {"ReadNodeBtn", "T1493", u"Чтение узла", "T1452", &TOpNodDlg::ReadNodeClick},
        {"WriteNodeBtn", "T1494", u"Запись узла", "T1453", nullptr},
        {"AddOpBtn", "T1495", u"Добавить операцию", "T1454", &TOpNodDlg::AddOpClick},
        {"EditOpBtn", "T1496", u"Изменить операцию", "T1455", &TOpNodDlg::EditOpClick},
        {"DelOpBtn", "T1497", u"Удалить операцию", "T1456", &TOpNodDlg::DeleteOpClick},
        {"DelAllBtn", "T1498", u"Удалить все операции", "T1457", &TOpNodDlg::DeleteAllClick},
        {"QuickPickBtn", "T1499", u"Быстрый набор", "T1458", &TOpNodDlg::QuickPickClick},
        {"RenumBtn", "T1500", u"Перенумеровать", "T1459", &TOpNodDlg::RenumberClick},
        {"SortBtn", "T1501", u"Отсортировать", "T1460", &TOpNodDlg::SortClick},
        {"PrintSetBtn", "T1502", u"Настройки печати", "T1461", &TOpNodDlg::PrintSetClick},
        {"ExitBtn", "T1503", u"Выход", "T1462", &TOpNodDlg::reject},
    };
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const TNodCommand &c : commands) {
        auto *a = new QAction(OpNodDlgText(c.CaptionKey, c.Caption), this);
        a->setObjectName(QString::fromLatin1(c.Name));
        // The caption is passed as the default text for the hint.
        const QString hint = TechMsg(QString::fromLatin1(c.HintKey), a->text());
        a->setToolTip(hint);
        a->setStatusTip(hint);
        // The menus below and the enabling code find actions by name, so the map must be filled
        // first.
        actions_[a->objectName()] = a;
        ToolBar1->addAction(a);
        connect(a, &QAction::hovered, this, [this, a] { HintOf(a); });
        // The handler pointer is copied into the lambda, because the commands array is gone once
        // the constructor returns.
        if (c.Run)
            connect(a, &QAction::triggered, this, [this, run = c.Run] { (this->*run)(); });
        else
            connect(a, &QAction::triggered, this, [this] { RunWrite(*this); });
    }
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *nodeMenu = menuBar->addMenu(OpNodDlgText("T1481", u"Узел"));
    // The menus share the toolbar's actions, so enabling or disabling an action changes both
    // places.
    nodeMenu->addAction(Action(QStringLiteral("ReadNodeBtn")));
    nodeMenu->addAction(Action(QStringLiteral("WriteNodeBtn")));
    nodeMenu->addSeparator();
    nodeMenu->addAction(Action(QStringLiteral("ExitBtn")));
    QMenu *opsMenu = menuBar->addMenu(OpNodDlgText("T1482", u"Операции"));
    for (const char *name : {"AddOpBtn", "EditOpBtn", "DelOpBtn", "DelAllBtn", "QuickPickBtn"})
        opsMenu->addAction(Action(QString::fromLatin1(name)));
    QMenu *setMenu = menuBar->addMenu(OpNodDlgText("T1483", u"Настройки"));
    setMenu->addAction(Action(QStringLiteral("PrintSetBtn")));

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Keyboard selection keeps a movable text cursor in the read-only memo; Ctrl+Up and Ctrl+Down
    // read it to find the operation.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    KeepTextOnCells(Memo1->document(), Memo1->font());
    // Key events arrive at the memo and mouse events at its viewport, so both need the filter.
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(ToolBar1);
    layout->addWidget(Memo1, 1);
    layout->addWidget(StatusBar1);
    resize(1000, 600);
    FitDialogToScreen(*this);
    // The toolbar is the widest part: its buttons fold into its extension menu on a narrow screen.
    setMinimumSize(320, 240);
}

// Gives null for an unknown name. BuildCard and SetSelected use the result unchecked, so the names
// they pass must match the commands table in the constructor.
QAction *TOpNodDlg::Action(const QString &name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void TOpNodDlg::HintOf(QAction *action)
{
    StatusBar1->showMessage(action->statusTip());
}

void TOpNodDlg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TOpNodDlg::FormShow()
{
    setWindowTitle(OpNodDlgText("T1480", u"Технологические узлы"));
    // The node is read from and written to where it was opened, whatever other dialogs do with CurGroup and
    // CurNode meanwhile.
    group_ = CurGroup;
    node_ = CurNode;
    changed = false;
    BuildCard();
    // BuildCard keeps a selection that still fits, so the one left from the node shown before is
    // dropped here.
    SetSelected(0);
}

// Rebuilds text, title and button states from NodeOps; to be called after each change to the node.
// It replaces the memo's text and so loses the text cursor, which is why MoveSelected marks its
// line afterwards.
void TOpNodDlg::BuildCard()
{
    const QString groupName = group_ >= 1 && group_ <= MaxGroups ? GroupNames[group_] : QString();
    BuildNodeCard(*NodeOps, groupName, card_);
    // Each card line becomes one text block, so a block number in the memo serves as a line number
    // for NodeCardLineToOp and FirstLine.
    Memo1->setPlainText(card_.Lines.join(u'\n'));
    setWindowTitle(ColonText(OpNodDlgText("T1450", u"Узел")) + NodeOps->o[0].OpName + QStringLiteral(".  ") +
                   ColonText(OpNodDlgText("T1451", u"Группа")) + groupName);
    const bool any = NodeOps->NumberOpers > 0;
    // For DelOpBtn and EditOpBtn this is only a first setting: SetSelected at the end enables them
    // by the selection.
    for (const char *name : {"WriteNodeBtn", "DelOpBtn", "EditOpBtn", "DelAllBtn", "RenumBtn", "SortBtn"})
        Action(QString::fromLatin1(name))->setEnabled(any);
    Action(QStringLiteral("PrintSetBtn"))->setEnabled(bool(TechWindows.OpSet1Dlg));
    Action(QStringLiteral("AddOpBtn"))->setEnabled(NodeOps->NumberOpers < MaxOpers);
    // Keeps the selected index while it exists: with 4 operations left, a selection of 5 becomes
    // 0.
    SetSelected(selected_ <= NodeOps->NumberOpers ? selected_ : 0);
}

// An index outside 1..NumberOpers becomes 0, and the two commands that need an operation are then
// disabled.
void TOpNodDlg::SetSelected(int32_t op)
{
    selected_ = op >= 1 && op <= NodeOps->NumberOpers ? op : 0;
    Action(QStringLiteral("DelOpBtn"))->setEnabled(selected_ > 0);
    Action(QStringLiteral("EditOpBtn"))->setEnabled(selected_ > 0);
}

// Maps a card line to its operation and marks it from the start of the operation's first line up
// to the given column, even if a later line of it was clicked. A line that belongs to no operation
// clears both the selection and the mark.
void TOpNodDlg::SelectAt(int32_t line, int32_t column)
{
    const int32_t op = NodeCardLineToOp(card_, line);
    SetSelected(op);
    QTextCursor cursor = Memo1->textCursor();
    if (op == 0) {
        cursor.clearSelection();
        Memo1->setTextCursor(cursor);
        return;
    }
    const QTextBlock first = Memo1->document()->findBlockByNumber(card_.FirstLine[op]);
    cursor.setPosition(first.position());
    // A block's length counts its end mark, so the last usable column is length minus 1: a line of
    // 10 characters has length 11, and column 40 becomes 10.
    cursor.setPosition(first.position() + qBound(0, column, first.length() - 1), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
}

bool TOpNodDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The press has already moved the text cursor, so its position is read here; the event
        // then goes on to the memo.
        const QTextCursor c = Memo1->textCursor();
        SelectAt(c.blockNumber(), c.positionInBlock());
    } else if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The filter sees the event before the memo does, so the position comes from the mouse and
        // not from the text cursor.
        const QTextCursor c =
            Memo1->cursorForPosition(static_cast<QMouseEvent *>(event)->position().toPoint());
        SelectAt(c.blockNumber(), c.positionInBlock());
        EditOpClick();
        // Consumed, so the memo does not go on to select the word under the mouse.
        return true;
    } else if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl must be the only modifier; with Shift added, the key goes to the memo as usual.
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            // Arrow keys move the text cursor without changing selected_, so the selection is
            // first brought to the cursor's line.
            SelectAt(Memo1->textCursor().blockNumber(), Memo1->textCursor().positionInBlock());
            MoveSelected(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    } else if (event->type() == QEvent::Enter && (watched == Memo1 || watched == StatusBar1)) {
        // Removes the command hint once the mouse has left the toolbar for the card or the status
        // bar.
        StatusBar1->clearMessage();
    }
    return QDialog::eventFilter(watched, event);
}

// Replaces the operations of the edited node with those of another one, while its header stays.
void TOpNodDlg::ReadNodeClick()
{
    const Op header = NodeOps->o[0];
    TOpAddNodeDlg &dialog = AddNodeDialog(this);
    const int32_t result = dialog.exec();
    const bool taken = dialog.Taken;
    // Merely selecting a node in that dialog moves CurGroup and CurNode, so they are put back
    // before the result is checked, on cancel too.
    CurGroup = group_;
    CurNode = node_;
    // OK on a group or the root took no node: the edited node stays as it is.
    if (ModalCancelled(result) || !taken)
        return;
    // Loaded into a separate object, so a failed load leaves the edited node untouched.
    auto other = std::make_unique<Ops>();
    const bool loaded = LoadGroupNode(dialog.TakenGroup, dialog.TakenNode, *other, false);
    // Set again after the load and before the check, so CurNode names the edited node on both
    // paths.
    CurNode = node_;
    if (!loaded)
        return;
    TakeOverNodeOps(*NodeOps, *other);
    NodeOps->o.Renew(0, header);
    BuildCard();
    changed = true;
}

// Returns true only when the node was saved. No file name, or any answer but yes (0) to the
// overwrite question, ends it before NodeOps is touched.
bool TOpNodDlg::WriteNodeClick(bool ask)
{
    const QString file = GetNodeFileName(group_, node_);
    if (file.isEmpty())
        return false;
    if (ask && QFile::exists(ResolveCase(file)) &&
        AskYesNo(SubstStr(OpNodDlgText("T1464", u"Узел %s уже есть. Записать поверх?"), NodeOps->o[0].OpName), true) !=
            0)
        return false;
    NodeOps->o.Edit(0).OpType = 2;
    const bool ok = SaveGroupNode(group_, node_, *NodeOps);
    // The flag falls after a successful save, or when a refused write is followed by a successful
    // reload. After other failures the edits stay and changed keeps its value, which reject uses
    // to decide whether to remain open.
    if (ok)
        changed = false;
    // Declined over another program's node: the card shows what the file holds, with nothing left to ask.
    else if (auto read = std::make_unique<Ops>();
             WriteRefused(file) && LoadGroupNode(group_, node_, *read, false)) {
        *NodeOps = *read;
        changed = false;
    }
    BuildCard();
    return ok;
}

void TOpNodDlg::AddOpClick()
{
    if (NodeOps->NumberOpers >= MaxOpers)
        return;
    const int32_t before = CurGroup;
    // The operation dialog runs with a group of at least 1, so 0 becomes 1 for its duration; the
    // old value returns right after, on cancel too.
    CurGroup = MaxI(CurGroup, 1);
    TOpDlg &dialog = OperationDialog(this);
    InitNewOp(dialog.curoper);
    // The handlers for adding and editing use the same dialog accessor with opposite flags, so
    // each sets both before every exec.
    dialog.curroute = false;
    dialog.freshline = true;
    const int32_t result = dialog.exec();
    CurGroup = before;
    if (ModalCancelled(result))
        return;
    Op line = dialog.curoper;
    // The line gets the group from before the raise to 1, not the one the dialog ran with.
    line.OpGroup = before;
    // The count grows first and is then the index of the new line: with 3 operations it becomes 4
    // and the line goes to o[4].
    ++NodeOps->NumberOpers;
    NodeOps->o.Renew(NodeOps->NumberOpers, line);
    BuildCard();
    SetSelected(0);
    changed = true;
}

void TOpNodDlg::EditOpClick()
{
    const int32_t n = selected_;
    if (n < 1 || n > NodeOps->NumberOpers)
        return;
    TOpDlg &dialog = OperationDialog(this);
    // The dialog works on a copy, so a cancel leaves the node unchanged.
    dialog.curoper = NodeOps->o[n];
    dialog.curroute = true;
    dialog.freshline = false;
    if (ModalCancelled(dialog.exec()))
        return;
    // An OK that changed nothing leaves the node as it is, with nothing to ask on leaving.
    auto before = std::make_unique<Ops>();
    *before = *NodeOps;
    NodeOps->o.Renew(n, dialog.curoper);
    if (SameTechDocumentImage(*before, *NodeOps))
        return;
    BuildCard();
    changed = true;
}

void TOpNodDlg::DeleteOpClick()
{
    const int32_t n = selected_;
    if (n < 1 || n > NodeOps->NumberOpers)
        return;
    // The question shows the operation's own number, OpNum, which can differ from its index n.
    if (AskYesNo(SubstInt(OpNodDlgText("T1466", u"Удалить операцию %i?"), NodeOps->o[n].OpNum), true) == 1)
        return;
    RemoveOpAt(*NodeOps, n);
    // Cleared before the card is built; otherwise index n would stay selected and now mean the
    // operation that followed the deleted one.
    SetSelected(0);
    BuildCard();
    changed = true;
}

void TOpNodDlg::DeleteAllClick()
{
    // Every line goes at once, and the node editor keeps no undo: Enter keeps them.
    if (AskYesNo(OpNodDlgText("TNODEDELALL", u"Удалить все операции узла?"), true) != 0)
        return;
    // Clearing covers the header entry as well, so it is saved here and put back; only the
    // operations go.
    const Op header = NodeOps->o[0];
    ClearAllOps(*NodeOps);
    NodeOps->o.Renew(0, header);
    SetSelected(0);
    BuildCard();
    changed = true;
}

void TOpNodDlg::QuickPickClick()
{
    const Op header = NodeOps->o[0];
    // Picked operations are gathered in an object of their own, so a cancel leaves the node as it
    // was.
    auto picked = std::make_unique<Ops>();
    ClearAllOps(*picked);
    if (ModalCancelled(ExecPickDialog(this, *picked)))
        return;
    const bool added = AppendPickedOps(*NodeOps, *picked);
    // The header is restored before the result is checked, so it survives whether or not anything
    // was added.
    NodeOps->o.Renew(0, header);
    if (!added)
        return;
    BuildCard();
    changed = true;
}

void TOpNodDlg::RenumberClick()
{
    if (AskYesNo(OpNodDlgText("T1467", u"Перенумеровать операции узла?"), false) == 1)
        return;
    RenumberNodeOps(*NodeOps, false);
    BuildCard();
    changed = true;
}

void TOpNodDlg::SortClick()
{
    if (AskYesNo(OpNodDlgText("T1468", u"Отсортировать операции узла?"), false) == 1)
        return;
    SortNodeOps(*NodeOps, false);
    BuildCard();
    changed = true;
}

void TOpNodDlg::PrintSetClick()
{
    if (!TechWindows.OpSet1Dlg)
        return;
    // The settings dialog changes TechSet1 in place, so a cancel needs this copy to undo it.
    const TSet1 saved = TechSet1;
    if (ModalCancelled(TechWindows.OpSet1Dlg()))
        TechSet1 = saved;
    else
        SaveTechSettings();
    // Only the settings may have changed, not the node, so the card is rebuilt without setting
    // changed.
    BuildCard();
}

void TOpNodDlg::MoveSelected(int32_t d)
{
    const int32_t n = selected_;
    if (NodeOps->NumberOpers < 2 || n < 1)
        return;
    MoveNodeOps(*NodeOps, n, d);
    // The new index stays within the list: operation 3 of 5 moved down becomes 4, while operation
    // 1 moved up gives 0 and is held at 1.
    const int32_t moved = ClampI(n + d, 1, NodeOps->NumberOpers);
    BuildCard();
    // Needs the rebuilt card, because FirstLine has changed with the move. Column 5 marks at most
    // the first five characters of the line.
    SelectAt(card_.FirstLine[moved], 5);
    changed = true;
}

// Closing the window takes the same way as the Exit command. The event is ignored because reject
// may leave the dialog open.
void TOpNodDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

void TOpNodDlg::reject()
{
    // The answers are 0 to save, 1 to leave without saving and 2 to stay. An unchanged node skips
    // the question.
    if (changed) {
        // Enter leaves the node in the base as it was: the edits may have emptied it.
        const int32_t answer = AskYesNoCancel(OpNodDlgText("T1469", u"Узел изменён. Записать его?"), 1);
        if (answer == 2)
            return;
        // A node that could not be written stays open with its edits; the writer has said why. One the user
        // declined to write over another program's shows that and leaves.
        if (answer == 0 && !WriteNodeClick(false) && changed)
            return;
    }
    // After a no, changed is still true; FormShow resets it at the next showing.
    QDialog::reject();
}
