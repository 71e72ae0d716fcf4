/*
 * Shows groups and nodes as a tree and loads the chosen node into curnode. Selecting,
 * double-clicking, OK and Delete all go through TakeSelection, which also records the group and
 * number and sets Taken. The caller reads these members after exec. Taking a node moves the shared
 * CurGroup and CurNode too, even if the dialog is then cancelled, so a caller that needs the old
 * values must put them back.
 */
#include "OpAddNodeDlg.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_opsdb.h"
#include "dt_nodedb.h"
#include "dt_ops.h"
#include "dt_windows.h"
#include "te_dlgbody.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
QString T(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// Start of the settings names of this dialog; the tree width, for example, is stored under
// "adnddlgspltr".
const QString Prefix = QStringLiteral("adnddlg");

QPointer<TOpAddNodeDlg> addNodeDialog;
} // namespace

TOpAddNodeDlg::TOpAddNodeDlg(QWidget *owner) : QDialog(owner), curnode(std::make_unique<Ops>())
{
    setObjectName(QStringLiteral("OpAddNodeDlg"));
    setWindowTitle(T("T1110", u"Технологические узлы"));
    ClearAllOps(*curnode);
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(TreeView1);
    Splitter1->addWidget(ListBox1);
    const auto button = [this](const char *name, const char *key, const char16_t *text) {
        auto *b = new QPushButton(T(key, text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    RefreshBtn = button("RefreshBtn", "T1111", u"Обновить");
    DeleteBtn = button("DeleteBtn", "T1112", u"Удалить");
    OKBtn = button("OKBtn", "T1113", u"OK");
    CancelBtn = button("CancelBtn", "TADDNODECANCEL", u"Отмена");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RefreshBtn);
    buttons->addWidget(DeleteBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(Splitter1);
    LayOutScrolledDialog(*this, body, buttons);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { GetNode(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(RefreshBtn, &QPushButton::clicked, this, [this] { BuildTree(); });

    resize(640, 480);
    // Comes after the default resize, so a stored place can replace it, and before the splitter is
    // set, which needs the final width.
    ReadDialogPlace(*this, Prefix);
    if (RegIni) {
        const int tree =
            RegIni->ReadInteger(QStringLiteral("technolog"), Prefix + QStringLiteral("spltr"), 0);
        // 0 means no stored width and leaves the splitter's own division. At a width of 640, a
        // stored 200 gives 200 and 440; a stored 600 gives the list its floor of 100 instead of
        // 40.
        if (tree > 0)
            Splitter1->setSizes({tree, qMax(100, width() - tree)});
    }
    BuildTree();
}

TOpAddNodeDlg::~TOpAddNodeDlg() = default;

void TOpAddNodeDlg::showEvent(QShowEvent *event)
{
    setWindowTitle(T("T1110", u"Технологические узлы"));
    // The dialog is kept between uses, so a node taken in an earlier showing must not count for
    // this one.
    Taken = false;
    QDialog::showEvent(event);
    NoteSettledPlace(*this, [this] { return TreeView1->width(); });
}

void TOpAddNodeDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The place is saved when the window loses activation while visible, and only if it differs
    // from the place last noted.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() &&
        PlaceChangedSinceShown(*this, TreeView1->width())) {
        // Noting the new place first keeps the next loss of activation from writing the same
        // values again.
        NoteShownPlace(*this, TreeView1->width());
        WriteDialogPlace(*this, Prefix);
        if (RegIni)
            RegIni->WriteInteger(QStringLiteral("technolog"), Prefix + QStringLiteral("spltr"),
                                 TreeView1->width());
    }
}

void TOpAddNodeDlg::BuildTree()
{
    // With the signals blocked, SelectionChanged does not run while entries are removed and added,
    // so the operation list is cleared by hand below.
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    ListBox1->clear();
    const std::vector<TNodeTreeGroup> tree = BuildNodeTree();
    if (GroupCount <= 0)
        ShowError(T("T1100", u"В базе данных нет ни одной группы"));
    auto *root = new QTreeWidgetItem(TreeView1, {T("T1101", u"Группы")});
    // The depth built here, root, group, node, is what NodeItem and SelectNode rely on. Each entry
    // belongs to its parent entry, so clear() frees them all.
    for (const TNodeTreeGroup &g : tree) {
        auto *group = new QTreeWidgetItem(root, {g.Name});
        for (const QString &node : g.Nodes)
            new QTreeWidgetItem(group, {node});
    }
    root->setExpanded(true);
}

QTreeWidgetItem *TOpAddNodeDlg::NodeItem(QTreeWidgetItem *item) const
{
    // Only an entry below a group is a node: root, then group, then node.
    if (!item || !item->parent() || !item->parent()->parent())
        return nullptr;
    return item;
}

bool TOpAddNodeDlg::TakeSelection()
{
    QTreeWidgetItem *item = NodeItem(TreeView1->currentItem());
    if (!item)
        return false;
    // The lookup fills locals, so a failed one leaves TakenGroup and TakenNode as they were.
    int32_t group = 0, number = 0;
    if (!TakeTreeNode(item->parent()->text(0), item->text(0), *curnode, group, number))
        return false;
    CurGroup = TakenGroup = group;
    CurNode = TakenNode = number;
    Taken = true;
    return true;
}

void TOpAddNodeDlg::SelectionChanged()
{
    ListBox1->clear();
    if (!TakeSelection())
        return;
    // Entry 0 carries the node's own name; the operations follow it, indented by a space.
    ListBox1->addItem(curnode->o[0].OpName);
    for (int32_t i = 1; i <= ClampI(curnode->NumberOpers, 0, MaxOpers); ++i)
        ListBox1->addItem(QStringLiteral(" ") + curnode->o[i].OpName);
}

// A double click on a group or the root takes nothing and leaves the dialog open.
void TOpAddNodeDlg::GetNode()
{
    if (TakeSelection())
        done(mrOk);
}

void TOpAddNodeDlg::OKClick()
{
    // Taken again here because an entry still current from an earlier showing sends no change
    // signal, while showEvent has cleared Taken.
    TakeSelection();
    done(mrOk);
}

void TOpAddNodeDlg::DeleteClick()
{
    QTreeWidgetItem *item = NodeItem(TreeView1->currentItem());
    // Taking the entry first makes TakenGroup and TakenNode refer to the node about to be deleted.
    if (!item || !TakeSelection())
        return;
    if (!DeleteGroupNode(item->text(0), TakenGroup, TakenNode, true))
        return;
    // The node is gone: what was taken from it no longer names a node.
    Taken = false;
    // Removing the current entry can make a neighbour current, which runs SelectionChanged and
    // takes that node. Taken is therefore cleared before this line, not after it.
    delete item;
}

// Making the entry current runs SelectionChanged, so the node is also loaded and taken. If several
// groups share the name, the search goes on until one of them holds the node.
bool TOpAddNodeDlg::SelectNode(const QString &groupName, const QString &nodeName)
{
    QTreeWidgetItem *root = TreeView1->topLevelItem(0);
    for (int g = 0; root && g < root->childCount(); ++g) {
        QTreeWidgetItem *group = root->child(g);
        if (group->text(0) != groupName)
            continue;
        for (int n = 0; n < group->childCount(); ++n)
            if (group->child(n)->text(0) == nodeName) {
                TreeView1->setCurrentItem(group->child(n));
                return true;
            }
    }
    return false;
}

// The owner counts only when the dialog is created. If that owner is destroyed, the dialog goes
// with it and the next call creates another.
TOpAddNodeDlg &AddNodeDialog(QWidget *owner)
{
    if (!addNodeDialog)
        addNodeDialog = new TOpAddNodeDlg(owner);
    return *addNodeDialog;
}
