// The operations of one database group: adding, changing and deleting them through the operation dialog, a
// quick search, the list with operation numbers, renumbering of repeated numbers and saving (technology
// editor).
#pragma once

#include "dt_root.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TOpDlg;

class TOpersDBDlg : public QDialog
{
public:
    explicit TOpersDBDlg(QWidget *owner = nullptr);

    Op c;               // the last operation picked or added: the template of the next addition
    Op curop;           // the operation to preselect when shown
    int32_t curgrp = 0; // the group, set by the caller
    bool changed = false;
    bool nkbd = true; // the name box was filled by the program: its change does not search

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void UpdateButtons();
    void FillList(int32_t p);
    void SelectOp(const QString &name);
    void ListClick(int row);
    void NameEdited();
    void NameChanged();
    void QuickSearch();
    void AddClick();
    void ChangeClick();
    void DeleteClick();
    void SaveClick();
    void CodeClick();
    void RenumberClick();

    TOpDlg &OperationEditor();

    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool WithNumbers() const;
    QStringList Lines() const;
    void SetName(const QString &name);
    // The close question; false when the dialog is to stay open.
    bool CanClose();

    TOpDlg *opEditor_ = nullptr;
    QLineEdit *NameEdit = nullptr, *SearchEdit = nullptr;
    QListWidget *OpList = nullptr;
    QCheckBox *CodeCheck = nullptr;
    QPushButton *AddBtn = nullptr, *ChangeBtn = nullptr, *DeleteBtn = nullptr, *SaveBtn = nullptr,
                *ExitBtn = nullptr, *ClearBtn = nullptr, *RenumberBtn = nullptr;
    QLabel *FileLabel = nullptr, *CountLabel = nullptr, *FreeLabel = nullptr;
};

// The dialog of the operation dialog's second row: the operations of the current group, created on first use.
int32_t ExecOpersDBDlg(int32_t curgrp, const Op &curop);
