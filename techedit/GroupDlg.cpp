/*
 * Shows the operation groups of the database and, for the selected one, its operations or nodes,
 * and opens the editors for them. Each show runs FormActivate, which re-reads the names through
 * RefreshGroups, reselects CurGroup and calls GroupPick. GroupPick turns the selected name into
 * CurGroup, loads that group into the shared DBOps buffer and fills the right-hand list according
 * to opers. RefreshGroups only empties the boxes, so code that wants a group's contents has to
 * select a row and call GroupPick afterwards. One dialog is kept between calls, and with it the
 * last value of opers.
 */
#include "GroupDlg.h"

#include "NameNodeDlg.h"
#include "OpersDBDlg.h"
#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_opsdb.h"
#include "dt_groupdb.h"
#include "dt_ops.h"
#include "dt_windows.h"
#include "te_dlgbody.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
QString T(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

const QString UnnamedGroup = QStringLiteral("?????");

QPointer<TGroupDlg> groupDialog;

// The cursor that says the database is being read, for as long as the scope lasts.
struct TWaitCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // gives it on any way out of the scope.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TGroupDlg::TGroupDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("GroupDlg"));
    setWindowTitle(T("T550", u"Группы операций"));
    const auto button = [this](const char *name, const char *key, const char16_t *text) {
        auto *b = new QPushButton(T(key, text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    GroupNameEdit = named(new QLineEdit, "GroupNameEdit");
    GroupList = named(new QListWidget, "GroupList");
    PickedEdit = named(new QLineEdit, "PickedEdit");
    PickedEdit->setReadOnly(true);
    ItemList = named(new QListWidget, "ItemList");
    FileLabel = named(new QLabel, "FileLabel");
    CountLabel = named(new QLabel, "CountLabel");
    OpersRadio = named(new QRadioButton(T("T556", u"Операции")), "OpersRadio");
    NodesRadio = named(new QRadioButton(T("T557", u"Узлы")), "NodesRadio");
    AddBtn = button("AddBtn", "T553", u"Добавить");
    ChangeBtn = button("ChangeBtn", "T552", u"Изменить");
    DeleteBtn = button("DeleteBtn", "T551", u"Удалить");
    OpenBtn = button("OpenBtn", "T555", u"Открыть");
    ExitBtn = button("ExitBtn", "T554", u"Выход");

    ButtonsPanel = named(new QWidget, "ButtonsPanel");
    auto *panel = new QHBoxLayout(ButtonsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {AddBtn, ChangeBtn, DeleteBtn})
        panel->addWidget(b);

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->addWidget(GroupNameEdit, 0, 0);
    grid->addWidget(GroupList, 1, 0);
    grid->addWidget(ButtonsPanel, 2, 0);
    grid->addWidget(PickedEdit, 0, 1);
    grid->addWidget(ItemList, 1, 1);
    auto *radios = new QHBoxLayout;
    radios->addWidget(OpersRadio);
    radios->addWidget(NodesRadio);
    radios->addStretch(1);
    radios->addWidget(CountLabel);
    grid->addLayout(radios, 2, 1);
    grid->addWidget(FileLabel, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OpenBtn);
    buttons->addWidget(ExitBtn);
    LayOutScrolledDialog(*this, body, buttons);
    resize(820, 560);
    FitDialogToScreen(*this);

    InitNewOp(c);
    if (NodeOps)
        ClearAllOps(*NodeOps);
    opers = true;
    // setChecked does not emit clicked, so no handler runs here; FormActivate calls OpersClick or
    // NodesClick itself for the same reason.
    OpersRadio->setChecked(true);

    // itemClicked comes from a click, not from setCurrentItem, so a row selected by code neither
    // sets chosen_ nor loads the group; such code calls GroupPick itself.
    connect(GroupList, &QListWidget::itemClicked, this, [this] {
        chosen_ = true;
        GroupPick();
    });
    connect(ItemList, &QListWidget::currentRowChanged, this, [this](int row) { ItemPick(row); });
    connect(ItemList, &QListWidget::itemDoubleClicked, this, [this] { OpenClick(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(ChangeBtn, &QPushButton::clicked, this, [this] { ChangeClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(OpersRadio, &QRadioButton::clicked, this, [this] { OpersClick(); });
    connect(NodesRadio, &QRadioButton::clicked, this, [this] { NodesClick(); });
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenClick(); });
    connect(ExitBtn, &QPushButton::clicked, this, [this] { ExitClick(); });
}

// Runs on each show of the kept dialog, so the groups are read again and chosen_ starts out false.
void TGroupDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TGroupDlg::RefreshGroups()
{
    TWaitCursor wait;
    LoadGroupNames();
    const QSignalBlocker block(GroupList);
    GroupList->clear();
    QStringList names;
    // Groups are numbered from 1. The clamp stops the index at MaxGroups, and a count of 0 or less
    // leaves the list empty.
    for (int32_t g = 1; g <= ClampI(GroupCount, 0, MaxGroups); ++g)
        names.append(GroupNames[std::size_t(g)]);
    // Sorting breaks the link between row and group number, so a group is later found again by its
    // name.
    SortListLines(names);
    GroupList->addItems(names);
    GroupList->setCurrentRow(-1);
    GroupList->clearSelection();
    GroupNameEdit->clear();
    PickedEdit->clear();
    ItemList->clear();
}

void TGroupDlg::FormActivate()
{
    setWindowTitle(T("T550", u"Группы операций"));
    chosen_ = false;
    RefreshGroups();
    // CurGroup may still hold a group from before this show. It is reselected by name, and a
    // number past the GroupCount just read selects nothing, so GroupPick then works with an empty
    // name.
    if (CurGroup > 0 && CurGroup <= GroupCount) {
        const auto found = GroupList->findItems(GroupNames[std::size_t(CurGroup)], Qt::MatchExactly);
        if (!found.isEmpty())
            GroupList->setCurrentItem(found.first());
    }
    GroupPick();
    // A group file read without a name is said; one that could not be read was named by its read error, and
    // the "?????" that stands for it in the list is no name it holds.
    bool unnamed = false;
    for (int32_t g = 1; g <= ClampI(GroupCount, 0, MaxGroups) && !unnamed; ++g)
        unnamed = GroupNames[std::size_t(g)] == UnnamedGroup && !FileMarkedDamaged(GetOpsDBFileName(g));
    if (unnamed)
        ShowWarning(ColonText(T("T545", u"Есть группа без имени")) + UnnamedGroup);
    const bool full = !onlyopers && !onlynode;
    ButtonsPanel->setVisible(full);
    GroupNameEdit->setReadOnly(!full);
    // GroupPick has already run with the old value of opers, so a restricted mode runs it again
    // with its own. With both flags set the node branch comes last and wins.
    if (onlyopers) {
        OpersRadio->setChecked(true);
        OpersClick();
    }
    if (onlynode) {
        NodesRadio->setChecked(true);
        NodesClick();
    }
}

void TGroupDlg::GroupPick()
{
    GroupNameEdit->clear();
    FileLabel->clear();
    if (DBOps)
        ClearTechDoc(*DBOps);
    // In Qt a current row need not be a selected one, so both are asked. Without a selection the
    // name box stays empty and the three buttons are off.
    QListWidgetItem *item = GroupList->currentItem();
    const bool selected = item && item->isSelected();
    if (selected)
        GroupNameEdit->setText(TrimStr(item->text()));
    for (QPushButton *b : {OpenBtn, ChangeBtn, DeleteBtn})
        b->setEnabled(selected);
    CurGroup = FindGroupByName(GroupNameEdit->text());
    {
        // Keeps row changes during the clearing away from ItemPick, which answers them by copying
        // an operation or loading a node; the refill below is blocked likewise.
        const QSignalBlocker block(ItemList);
        ItemList->clear();
    }
    CountLabel->clear();
    if (CurGroup > 0 && DBOps) {
        FileLabel->setText(GetOpsDBFileName(CurGroup));
        int32_t count = 0;
        LoadOpsGroup(CurGroup, *DBOps, count);
        QStringList lines;
        if (opers) {
            lines = OpsDBLines(*DBOps, false);
            CountLabel->setText(ColonText(T("T543", u"Операций")) + IntToText(LineCount(*DBOps)));
        } else {
            // NodeNames keeps the order by which the nodes are numbered, while the list shows a
            // sorted copy. Sorting NodeNames itself would make ItemPick load the wrong node.
            ListGroupNodes(CurGroup, NodeNames);
            lines = NodeNames;
            SortListLines(lines);
            CountLabel->setText(ColonText(T("T544", u"Узлов")) + IntToText(NodeNames.size()));
        }
        const QSignalBlocker block(ItemList);
        ItemList->addItems(lines);
        ItemList->setCurrentRow(-1);
    }
    FitListBoxScrollWidth(ItemList);
    PickedEdit->clear();
}

// Puts the row into PickedEdit, from which OpenClick later reads it, and brings the entry into
// memory: an operation into c, a node into NodeOps. A row of -1, meaning no current row, changes
// nothing.
void TGroupDlg::ItemPick(int row)
{
    if (row < 0 || row >= ItemList->count())
        return;
    const QString line = ItemList->item(row)->text();
    PickedEdit->setText(line);
    if (opers) {
        const int32_t i = DBOps ? FindOpByName(line, *DBOps) : 0;
        if (i > 0)
            c = DBOps->o[i];
        return;
    }
    const qsizetype at = NodeNames.indexOf(line);
    if (at >= 0 && NodeOps) {
        // The position in NodeNames gives the node number: if it holds "B", "A", the list shows A
        // first, yet picking A finds position 1 and sets CurNode to 2. Of two equal names the
        // first is taken.
        CurNode = int32_t(at) + 1;
        LoadGroupNode(CurGroup, CurNode, *NodeOps, false);
    }
}

void TGroupDlg::AddClick()
{
    if (!DBOps)
        return;
    int32_t g = 0;
    switch (AddOpsGroup(GroupNameEdit->text(), *DBOps, g)) {
    case TGroupEdit::Exists:
        ShowWarning(T("T540", u"Такая группа уже есть"));
        return;
    case TGroupEdit::Full:
        ShowWarning(SubstInt(T("T9560", u"В базе уже %i групп операций; группа не добавлена."), MaxGroups));
        return;
    case TGroupEdit::Done:
        break;
    default:
        return;
    }
    // The new group gets its row only when the names are read again, and g is then used as an
    // index into those fresh names.
    RefreshGroups();
    const auto found = GroupList->findItems(GroupNames[std::size_t(g)], Qt::MatchExactly);
    if (!found.isEmpty())
        GroupList->setCurrentItem(found.first());
    chosen_ = true;
    GroupPick();
}

void TGroupDlg::ChangeClick()
{
    if (!DBOps)
        return;
    if (RenameOpsGroup(CurGroup, GroupNameEdit->text(), *DBOps) == TGroupEdit::Exists) {
        ShowError(T("T546", u"Группа с таким именем уже есть"));
        return;
    }
    if (!TrimStr(GroupNameEdit->text()).isEmpty())
        RefreshGroups();
}

void TGroupDlg::DeleteClick()
{
    QListWidgetItem *item = GroupList->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString name = TrimStr(item->text());
    const int32_t g = FindGroupByName(name);
    if (g == 0)
        return;
    QStringList nodes;
    // A group that still has nodes is not deleted. They are listed into a local list, so NodeNames
    // stays in step with the right-hand list.
    ListGroupNodes(g, nodes);
    if (!nodes.isEmpty()) {
        ShowError(T("T541", u"В группе есть узлы; группа не удалена"));
        return;
    }
    const QString question =
        ColonText(T("T542", u"Удалить группу")) + name + ParenText(IntToText(g)) + QStringLiteral("?");
    if (AskYesNo(question, true) == 1)
        return;
    DeleteOpsGroup(g);
    RefreshGroups();
}

void TGroupDlg::OpersClick()
{
    opers = true;
    GroupPick();
}

void TGroupDlg::NodesClick()
{
    opers = false;
    GroupPick();
}

// Made at the first opening and owned by this dialog as its Qt parent, so later openings reuse the
// same window.
TOpersDBDlg &TGroupDlg::OpersDialog()
{
    if (!opersDialog_)
        opersDialog_ = new TOpersDBDlg(this);
    return *opersDialog_;
}

void TGroupDlg::OpenClick()
{
    if (TrimStr(GroupNameEdit->text()).isEmpty())
        return;
    if (opers) {
        TOpersDBDlg &dialog = OpersDialog();
        dialog.curgrp = FindGroupByName(GroupNameEdit->text());
        // The operation is looked up by the text in PickedEdit; 0 means no match, and the dialog
        // then starts with a new operation. After it closes the group is loaded again whatever the
        // result, while the node branch below reloads only if it was not cancelled.
        const int32_t i = DBOps ? FindOpByName(PickedEdit->text(), *DBOps) : 0;
        if (i > 0)
            dialog.curop = DBOps->o[i];
        else
            InitNewOp(dialog.curop);
        dialog.exec();
        GroupPick();
        return;
    }
    if (!ModalCancelled(ExecNameNodeDlg(CurGroup, PickedEdit->text())))
        GroupPick();
}

void TGroupDlg::ExitClick()
{
    // Only a group chosen here is kept: the one a caller or an earlier window left selected (also one whose
    // file could not be read) is no choice, and the group the setting names already is not written again.
    if (RegIni && chosen_ && ReadCurGroupSetting() != CurGroup)
        RegIni->WriteString(QStringLiteral("technolog"), QStringLiteral("curgroup"), IntToText(CurGroup));
    done(mrOk);
}

int32_t ExecGroupDlg(bool onlyopers, bool onlynode)
{
    // The QPointer turns null when the owner window deletes the dialog, so the next call makes a
    // new one instead of using a dead pointer.
    if (!groupDialog)
        groupDialog = new TGroupDlg(QApplication::activeWindow());
    // Both flags have to be set before exec, because showing the dialog runs FormActivate, which
    // reads them.
    groupDialog->onlyopers = onlyopers;
    groupDialog->onlynode = onlynode;
    return groupDialog->exec();
}
