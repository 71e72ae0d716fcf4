// The node list of one operation group: creating, editing (in the node editor) and deleting its nodes
// (technology editor).
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TOpNodDlg;

class TNameNodeDlg : public QDialog
{
public:
    explicit TNameNodeDlg(QWidget *owner = nullptr);

    int32_t curgrp = 0; // the group, set by the caller; every list, load, write and delete is in it
    QString curnd;      // the node name to preselect

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void RefreshList();
    void StateStep();
    void NameClicked(int row);
    void CreateClick();
    void ChangeClick();
    void DeleteClick();

    // The node editor, created on first use and owned by this dialog.
    TOpNodDlg &NodeEditor();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowNames();

    TOpNodDlg *nodeEditor_ = nullptr;
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QPushButton *CreateBtn = nullptr, *ChangeBtn = nullptr, *DeleteBtn = nullptr, *ExitBtn = nullptr;
};

// The dialog as the operation-groups dialog uses it: created on first use and kept; the caller's group and
// node name go in. Any result but Cancel means the caller refreshes its lists.
int32_t ExecNameNodeDlg(int32_t curgrp, const QString &curnd);
