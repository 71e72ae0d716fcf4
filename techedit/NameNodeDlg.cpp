/*
 * Lists the nodes of one operation group and works on the one whose name stands in Edit1, whether
 * it was typed or clicked in the list. Each text change runs StateStep, which looks the name up in
 * NodeNames, switches the buttons and previews the node through the shared NodeOps. The caller
 * sets curgrp and curnd before the dialog is shown, because FormShow reads them on the show event.
 * Creating or deleting a node ends in RefreshList, so NodeNames is reloaded before the next
 * lookup.
 */
#include "NameNodeDlg.h"

#include "OpNodDlg.h"
#include "d_Common.h"
#include "d_msg.h"
#include "dn_opsdb.h"
#include "dt_nodedb.h"
#include "dt_norm.h"
#include "dt_root.h"
#include "dt_time.h"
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
#include <QVBoxLayout>

namespace
{
QString NameNodeDlgText(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

QPointer<TNameNodeDlg> nameNodeDialog;
} // namespace

TNameNodeDlg::TNameNodeDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("NameNodeDlg"));
    setWindowTitle(NameNodeDlgText("T1090", u"База узлов"));
    const auto label = [](const char *name) {
        auto *l = new QLabel;
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto button = [this](const char *name, const char *key, const char16_t *text) {
        auto *b = new QPushButton(NameNodeDlgText(key, text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget;
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1 = label("Label1");
    Label1->setText(NameNodeDlgText("T1095", u"Наименование узла"));
    Label3 = label("Label3");
    Label4 = label("Label4");
    Label5 = label("Label5");
    Label6 = label("Label6");
    CreateBtn = button("CreateBtn", "T1091", u"Создать");
    ChangeBtn = button("ChangeBtn", "T1092", u"Изменить");
    DeleteBtn = button("DeleteBtn", "T1093", u"Удалить");
    ExitBtn = button("ExitBtn", "T1094", u"Выход");

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 1, 0);
    grid->addWidget(ListBox1, 2, 0);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(Label4, 0, 1);
    grid->addWidget(ListBox2, 1, 1, 2, 1);
    auto *totals = new QHBoxLayout;
    totals->addWidget(Label5);
    totals->addWidget(Label6);
    grid->addLayout(totals, 3, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {CreateBtn, ChangeBtn, DeleteBtn})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ExitBtn);
    LayOutScrolledDialog(*this, body, buttons);
    resize(720, 480);
    FitDialogToScreen(*this);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) { NameClicked(row); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { StateStep(); });
    connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateClick(); });
    connect(ChangeBtn, &QPushButton::clicked, this, [this] { ChangeClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    // Exit closes with mrOk, not with a cancel, so the caller refreshes its lists after nodes were
    // created or deleted here.
    connect(ExitBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TNameNodeDlg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Only the display is sorted. A node's number is its position in NodeNames plus one, so a row of
// ListBox1 must not be used as a number; clicks go through the name instead.
void TNameNodeDlg::ShowNames()
{
    // Refilling must not reach NameClicked, which would overwrite the name in Edit1.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(SortedNodeNames(NodeNames));
}

void TNameNodeDlg::FormShow()
{
    // The dialog is kept between calls, so the plain title replaces that of the group shown
    // before, also while the error message is up.
    setWindowTitle(NameNodeDlgText("T1090", u"База узлов"));
    if (GroupCount <= 0)
        ShowError(NameNodeDlgText("T1081", u"В базе данных нет ни одной группы операций"));
    ListGroupNodes(curgrp, NodeNames);
    ShowNames();
    Label3->setText(ColonText(NameNodeDlgText("T1082", u"Узлов в группе")) + QString::number(NodeNames.size()));
    // A group number outside 1..MaxGroups gives an empty name instead of reading past the names.
    const QString group = curgrp >= 1 && curgrp <= MaxGroups ? GroupNames[curgrp] : QString();
    setWindowTitle(ColonText(NameNodeDlgText("T1083", u"База узлов группы")) + group + ParenText(QString::number(curgrp)));
    {
        // Without the block, textChanged would run StateStep here and load the node once more;
        // RefreshList below does it anyway.
        const QSignalBlocker block(Edit1);
        Edit1->setText(curnd);
    }
    RefreshList();
}

void TNameNodeDlg::RefreshList()
{
    ListGroupNodes(curgrp, NodeNames);
    ShowNames();
    Label3->setText(ColonText(NameNodeDlgText("T1080", u"Узлов")) + QString::number(NodeNames.size()));
    StateStep();
}

// Number 0 means that no node of the group has this name. The preview is cleared before the node
// is loaded, so an unknown name or a failed load leaves it empty rather than showing the previous
// node.
void TNameNodeDlg::StateStep()
{
    const TNameNodeButtons b = NameNodeButtons(NodeNames, Edit1->text());
    CurNode = NodeNumberOf(NodeNames, Edit1->text());
    CreateBtn->setEnabled(b.Create);
    ChangeBtn->setEnabled(b.Change);
    DeleteBtn->setEnabled(b.Delete);
    ListBox2->clear();
    Label4->clear();
    Label5->clear();
    Label6->clear();
    if (CurNode == 0 || !LoadGroupNode(curgrp, CurNode, *NodeOps, false))
        return;
    // Entry 0 is the node's header, which holds the totals shown below; operations start at 1. The
    // count comes from the loaded node and is clamped to keep the loop inside the array.
    for (int32_t i = 1; i <= ClampI(NodeOps->NumberOpers, 0, MaxOpers); ++i)
        ListBox2->addItem(NodeOps->o[i].OpName);
    Label5->setText(ColonText(NameNodeDlgText("T1084", u"Время")) + FormatTimeMainTrim(NodeOps->o[0].OpTime0));
    Label6->setText(ColonText(NameNodeDlgText("T1085", u"Стоимость")) + FormatPrice(NodeOps->o[0].OpPrice));
    Label4->setText(GetNodeFileName(curgrp, CurNode));
}

// Row -1, which Qt reports when no row is current, leaves the typed name alone.
void TNameNodeDlg::NameClicked(int row)
{
    if (row >= 0 && row < ListBox1->count())
        Edit1->setText(ListBox1->item(row)->text());
}

void TNameNodeDlg::CreateClick()
{
    // The handler can be called without the button, so it checks the condition again.
    if (!NameNodeButtons(NodeNames, Edit1->text()).Create)
        return;
    if (CreateGroupNode(curgrp, NodeNames, Edit1->text(), *NodeOps) == 0)
        return;
    // ChangeClick finds the number through NodeNames, so the list has to be reloaded with the new
    // node first.
    RefreshList();
    ChangeClick();
}

TOpNodDlg &TNameNodeDlg::NodeEditor()
{
    if (!nodeEditor_)
        nodeEditor_ = new TOpNodDlg(this);
    return *nodeEditor_;
}

void TNameNodeDlg::ChangeClick()
{
    const int32_t number = NodeNumberOf(NodeNames, Edit1->text());
    // The node editor works on the shared NodeOps, so the node has to be loaded before the editor
    // opens.
    if (number == 0 || !LoadGroupNode(curgrp, number, *NodeOps, false))
        return;
    // The editor copies CurGroup and CurNode when it is shown, so both must be set before exec.
    CurGroup = curgrp;
    CurNode = number;
    NodeEditor().exec();
    // Loads the node again, so the preview shows what is stored and not edits the user left
    // unsaved.
    StateStep();
}

void TNameNodeDlg::DeleteClick()
{
    const int32_t number = NodeNumberOf(NodeNames, Edit1->text());
    if (number == 0)
        return;
    // Numbers count from 1 and the list from 0: node 3 is NodeNames[2].
    DeleteGroupNode(NodeNames[number - 1], curgrp, number, true);
    RefreshList();
}

int32_t ExecNameNodeDlg(int32_t curgrp, const QString &curnd)
{
    // The active window becomes the parent and destroys the dialog with itself. The QPointer is
    // then null, and the next call creates a new dialog.
    if (!nameNodeDialog)
        nameNodeDialog = new TNameNodeDlg(QApplication::activeWindow());
    nameNodeDialog->curgrp = curgrp;
    nameNodeDialog->curnd = curnd;
    return nameNodeDialog->exec();
}
