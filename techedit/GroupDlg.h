// The operation groups of the database: adding, renaming and deleting groups, and for the chosen group its
// operations or its nodes, from which the operations database and the node list are opened (technology
// editor).
#pragma once

#include "dt_root.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class TOpersDBDlg;

class TGroupDlg : public QDialog
{
public:
    explicit TGroupDlg(QWidget *owner = nullptr);

    bool opers = true; // the right-hand list shows operations, else nodes
    Op c;              // the operation picked in the right-hand list
    bool onlyopers = false;
    bool onlynode = false;

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void RefreshGroups();
    void GroupPick();
    void ItemPick(int row);
    void AddClick();
    void ChangeClick();
    void DeleteClick();
    void OpersClick();
    void NodesClick();
    void OpenClick();
    void ExitClick();

    TOpersDBDlg &OpersDialog();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TOpersDBDlg *opersDialog_ = nullptr;
    // A group the user chose in this visit (a click in the list, a group added): only that one is kept in the
    // settings for new operations.
    bool chosen_ = false;
    QLineEdit *GroupNameEdit = nullptr, *PickedEdit = nullptr;
    QListWidget *GroupList = nullptr, *ItemList = nullptr;
    QWidget *ButtonsPanel = nullptr;
    QPushButton *AddBtn = nullptr, *ChangeBtn = nullptr, *DeleteBtn = nullptr, *OpenBtn = nullptr,
                *ExitBtn = nullptr;
    QRadioButton *OpersRadio = nullptr, *NodesRadio = nullptr;
    QLabel *FileLabel = nullptr, *CountLabel = nullptr;
};

// The dialog as the main window and the operation dialog open it: created on first use and kept.
int32_t ExecGroupDlg(bool onlyopers, bool onlynode);
