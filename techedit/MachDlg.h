// The machines of the open technology and their threads: thread take-up coefficients, the thread on each of
// the three positions, stitches and lengths of every used machine, edited in place in CurOps, with a
// machine's record stored into the machine database or taken back from it (technology editor).
#pragma once

#include "dn_dbn.h"
#include "dt_root.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TMachDlg : public QDialog
{
public:
    explicit TMachDlg(QWidget *owner = nullptr);
    ~TMachDlg() override;

    int32_t ct = 1; // the thread position the thread button works on: the last thread box entered
    std::unique_ptr<Threads> th;
    int32_t lastitem = 0; // the list row shown last, kept between showings
    MashData MachInfo;    // the machine being edited; its TypeMach is its list number

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void ListClick(int32_t row);
    void AllToggled();
    void ThreadDBClick();
    void ClearThreadsClick();
    void ToDBClick();
    void FromDBClick();
    void OKClick();
    void ThreadBoxEntered(int32_t position);

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillList();
    void ShowFields();
    void ShowThreads();
    void ReadFields();

    bool shown_ = false;
    QStringList names_;
    QListWidget *MachList = nullptr;
    QCheckBox *AllCheck = nullptr;
    QLabel *MachNameLabel = nullptr;
    std::array<QLineEdit *, 4> KoefEdit{};
    std::array<QComboBox *, 4> ThreadCombo{};
    std::array<QLabel *, 4> ColorSwatch{};
    QLineEdit *StegEdit = nullptr, *NStegEdit = nullptr, *LenSeamEdit = nullptr, *LenChainsEdit = nullptr;
    QGroupBox *LenGroup = nullptr;
    QPushButton *ThreadDBBtn = nullptr, *ClearThreadsBtn = nullptr, *ToDBBtn = nullptr, *FromDBBtn = nullptr,
                *OKBtn = nullptr, *CancelBtn = nullptr;
};

// The one machine dialog of the run, created on first use and kept.
TMachDlg &MachDialog(QWidget *owner);
