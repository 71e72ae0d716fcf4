// The dialog that chooses one node from a tree of all operation groups and their nodes (technology editor).
#pragma once

#include "dt_root.h"

#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class TOpAddNodeDlg : public QDialog
{
public:
    explicit TOpAddNodeDlg(QWidget *owner = nullptr);
    ~TOpAddNodeDlg() override;

    std::unique_ptr<Ops> curnode; // the node last taken from the tree
    // Whether a node entry was taken since the dialog was last shown; group and number of that node.
    bool Taken = false;
    int32_t TakenGroup = 0;
    int32_t TakenNode = 0;

    // Handlers, reached by tests as the events would reach them.
    void BuildTree();
    // Takes the selected entry when it is a node; true when that node loaded.
    bool TakeSelection();
    // Takes the selection and closes with OK when the node loads (double click).
    void GetNode();
    void OKClick();
    void DeleteClick();
    // Selects the entry of that node (for tests and callers that know the node).
    bool SelectNode(const QString &groupName, const QString &nodeName);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SelectionChanged();
    QTreeWidgetItem *NodeItem(QTreeWidgetItem *item) const;

    QTreeWidget *TreeView1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *DeleteBtn = nullptr, *RefreshBtn = nullptr;
};

// The dialog as the node editor uses it, created on first use and kept.
TOpAddNodeDlg &AddNodeDialog(QWidget *owner);
