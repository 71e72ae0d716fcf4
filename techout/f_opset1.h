// The print settings of the technology: what the view, the reports and the exports contain and how their
// numbers look; the values as a record of control values with their loading and taking over, and the dialog
// (technology reports, printing and exports).
#pragma once

#include "d_regini.h"
#include "dn_globl.h"
#include "dt_memostruct.h"
#include "dt_root.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// A check box and the switch it shows: element Index of TechSet1 (Set 1) or TechSet2 (Set 2).
struct TSwitchControl {
    const char *Name;
    int32_t Set;
    int32_t Index;
};
extern const std::vector<TSwitchControl> OpSet1Switches;

// The dialog's values as its controls hold them (texts where the control is an edit box).
struct TOpSet1Values {
    TSet1 Set1{}, Set2{};
    bool WordWrap = false;              // CheckBox15
    bool TotalInShift = false;          // CheckBox4
    bool PlaceTime = true;              // CheckBox33
    bool PlacePrice = true;             // CheckBox43
    bool MSWord = false;                // CheckBox42
    bool Stitch5 = false;               // RadioButton12 (RadioButton13 otherwise)
    bool EquipmentShort = false;        // RadioGroup1 item 1
    bool RoundUp = false;               // CheckBox27
    int32_t TableUnitItem = 0;          // RadioGroup3: 0 seconds, 1 minutes
    int32_t TotalUnitItem = 0;          // RadioGroup2
    QString SpaceStr, SpaceNd, SpaceOp; // LabeledEdit1, 2, 3
    QString RubSym;                     // LabeledEdit7
    QString CostTableFormat;            // LabeledEdit8
    QString CostTotalFormat;            // LabeledEdit9
    QString TableTimeFormat;            // LabeledEdit5
    QString TotalTimeFormat;            // LabeledEdit4
    QString OutFormat;                  // LabeledEdit6
    QString FontSize;                   // ComboBox1
    QString ReportForm;                 // Edit1
    bool operator==(const TOpSet1Values &) const = default;
};

// Everything the take-over changes in memory, so that Cancel can put it back.
struct TOpSet1Memory {
    TSet1 Set1{}, Set2{};
    uint8_t TimeUnitMain = 0, TimeUnitAlt = 0;
    QString TimeFormatMain, TimeFormatAlt;
    int32_t StitchBasis = 0;
    bool WordExportEnabled = false, PlaceTimeShown = false, PlacePriceShown = false, TotalInShift = false,
         OperWordWrap = false;
    WkIR WorkInfo;
    int32_t ScreenPrintFontSize = 8;
    QString DefaultReportForm;
};
TOpSet1Memory CaptureOpSet1Memory();
void RestoreOpSet1Memory(const TOpSet1Memory &m);

// The settings in memory as the controls show them.
TOpSet1Values LoadOpSet1Values();
// The switches, units, stitch base and Word switch into memory ("Основная информация" does only this);
// firstLanguage false stores the Word switch off.
void TakeOverOpSet1Switches(const TOpSet1Values &v, bool firstLanguage);
// Everything into memory; the clamped texts are written back into v for the controls to show.
void TakeOverOpSet1Values(TOpSet1Values &v, bool firstLanguage);
// The work information and the technology settings to their files and keys.
bool StoreOpSet1Settings();

class TOpSet1Dlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOpSet1Dlg(QWidget *owner = nullptr);

    TSet1 SavedSet1{}; // TechSet1 as it was at activation
    TOpSet1Memory Saved;

    QLabel *N = nullptr;
    QCheckBox *CheckBox4 = nullptr, *CheckBox15 = nullptr, *CheckBox27 = nullptr, *CheckBox33 = nullptr,
              *CheckBox42 = nullptr, *CheckBox43 = nullptr;
    QRadioButton *RadioButton12 = nullptr, *RadioButton13 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    // The time units of the table and of the totals: radio buttons within the box of their title.
    QWidget *RadioGroup2 = nullptr, *RadioGroup3 = nullptr;
    QLineEdit *LabeledEdit1 = nullptr, *LabeledEdit2 = nullptr, *LabeledEdit3 = nullptr,
              *LabeledEdit4 = nullptr, *LabeledEdit5 = nullptr, *LabeledEdit6 = nullptr,
              *LabeledEdit7 = nullptr, *LabeledEdit8 = nullptr, *LabeledEdit9 = nullptr, *Edit1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QWidget *Panel9 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr,
                *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
                *SpeedButton4 = nullptr;

    // Activation: the settings into the controls.
    void FormActivate();
    void FillControls(const TOpSet1Values &v);
    TOpSet1Values ReadControls() const;
    void OkClick();
    void CancelClick();
    void FontClick();
    void MainInfoClick();
    void EditTextFile(const QString &file);
    void FormClick();

    // Esc and the window's close are Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *Check(const char *name) const;
    // The columns "Основная информация" chose, stored by OK; the view's font as it was at activation, put
    // back by Cancel.
    std::optional<TMemoColumns> pendingColumns_;
    std::optional<QFont> savedFont_;
    // What the controls showed at activation: an OK on the same, with no columns or font chosen, stores
    // nothing.
    TOpSet1Values shown_;
};

// The one dialog, created on first use.
TOpSet1Dlg &OpSet1Dlg(QWidget *owner = nullptr);
int32_t ExecOpSet1Dlg(QWidget *owner = nullptr);
