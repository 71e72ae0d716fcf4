// The node editor: the node held in NodeOps shown as its card, with reading another node's operations,
// writing the node, and adding, changing, deleting, moving, sorting and renumbering its operations
// (technology editor).
#pragma once

#include "dt_nodecard.h"

#include <QDialog>

#include <cstdint>
#include <map>

class QAction;
class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;

class TOpNodDlg : public QDialog
{
public:
    explicit TOpNodDlg(QWidget *owner = nullptr);

    bool changed = false;

    // The group and number the editor was opened on: the node file it reads from and writes to.
    int32_t NodeGroup() const { return group_; }
    int32_t NodeNumber() const { return node_; }
    const TNodeCard &Card() const { return card_; }

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void BuildCard();
    // What a mouse release at text line `line` (from 0), column `column` does: the operation there is
    // selected up to the column, or the selection is removed.
    void SelectAt(int32_t line, int32_t column);
    // The node line selected last, 0 for none.
    int32_t SelectedOp() const { return selected_; }
    void ReadNodeClick();
    bool WriteNodeClick(bool ask = true);
    void AddOpClick();
    void EditOpClick();
    void DeleteOpClick();
    void DeleteAllClick();
    void QuickPickClick();
    void RenumberClick();
    void SortClick();
    void PrintSetClick();
    void MoveSelected(int32_t d);

    QAction *Action(const QString &name) const;

    // Closing (the exit command, Escape, the close box) asks to write a changed node; Cancel stays open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetSelected(int32_t op);
    void HintOf(QAction *action);

    int32_t group_ = 0;
    int32_t node_ = 0;
    int32_t selected_ = 0;
    TNodeCard card_;
    std::map<QString, QAction *> actions_;
    QToolBar *ToolBar1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
};
