// The dialog that picks operations, nodes and lines of a stored technology from the databases into a list
// of lines for the technology or a node (technology editor).
#pragma once

#include "dt_pick.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

class TOpPickDlg : public QDialog
{
public:
    explicit TOpPickDlg(QWidget *owner = nullptr);
    ~TOpPickDlg() override;

    int32_t ModeView = 1;
    Keyyy FirstLevelKey = Keyyy::NoKey;
    Keyyy SecondLevelKey = Keyyy::NoKey;
    TFSet FiltrSet;
    std::unique_ptr<Ops> Oprs;
    TPickSet Picks; // PickOpers and the memo of picks

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void BuildList();
    void TabChanged(int index);
    void KeyChanged();
    void FilterClicked();
    void SourceClicked(int32_t mode);
    // Every selected entry of the list, in list order.
    void PickSelected();
    // "Удалить" on memo line k (from 1) and "Очистить" of the memo menu, each with its question.
    void DeleteMemoLine(int32_t k);
    void ClearMemo();
    void OKClick();

    // The entries of the list as built last.
    const std::vector<TPickEntry> &Entries() const { return entries_; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int openedTab_ = -1; // the group tab shown at opening
    void ShowMemoAndStats();
    void UpdateKeyStates();
    bool PickEntry(const TPickEntry &entry);
    void ReadStoredTech();

    std::vector<TPickEntry> entries_;
    // The node files this showing has named as unread: each is named once, not at every rebuild of the list.
    QStringList namedUnread_;
    bool building_ = false;
    bool noRoom_ = false;

    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QTabBar *TabControl1 = nullptr;
    QButtonGroup *FirstKeys = nullptr, *SecondKeys = nullptr;
    std::array<QCheckBox *, 16> FilterBoxes{};
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *InsBtn = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr;
    QLabel *StatTime = nullptr, *StatCost = nullptr, *StatOutput = nullptr, *StatGrade = nullptr,
           *StatRate = nullptr;
    std::array<QLabel *, 7> StatKindTime{}, StatKindShare{}, KindLetters{};
};

// The dialog as its callers use it: created on first use, owned by the window that first opens it and kept.
TOpPickDlg &PickDialog(QWidget *owner);
// Shows it; on OK the picked lines go into picked (lines 1..NumberOpers).
int32_t ExecPickDialog(QWidget *owner, Ops &picked);
