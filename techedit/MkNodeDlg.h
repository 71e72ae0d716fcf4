// The dialog that builds a node from a range of lines of the open technology, or edits the header of a node
// already in it, and can store the node in the node database (technology editor).
#pragma once

#include "dt_root.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct TMkNodeRequest;

class TMkNodeDlg : public QDialog
{
public:
    explicit TMkNodeDlg(QWidget *owner = nullptr);
    ~TMkNodeDlg() override;

    QStringList lb; // node names of the current group in file order
    double ndt = 0;
    double ndp = 0;
    int32_t FirstOper = 0;
    int32_t LastOper = 0;
    std::unique_ptr<Ops> curnode;
    bool newnod = true;
    uint8_t nodenum = 0;
    // The range curnode was last collected from: the lines the caller gives back the node's operations to.
    int32_t CollectedFirst = 0;
    int32_t CollectedLast = 0;

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void Collect();
    void GroupChosen();
    void ShowContents();
    void RangeChanged();
    void UpdateButtons();
    void ApplyClick();
    // False (nothing taken) when the node number is no number, or, for the technology, another node's number
    // there that the user does not trade for a free one.
    bool Finish(bool intoTechnology);
    void OKClick();
    void WriteDBClick();
    void DeleteListedNode(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ShowNodeList();
    bool TakeFreeNodeNumber(int32_t typed);

    bool filling_ = false;
    // The number of the node being edited, which it may keep; 0 for a new node.
    int32_t ownNumber_ = 0;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QPushButton *ApplyBtn = nullptr, *WriteDBBtn = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr;
};

// The main window's node dialog over a request: created on first use and kept.
int32_t ExecMkNodeDlg(TMkNodeRequest &request);
