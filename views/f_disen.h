// The design and DXF export settings dialog: scales, layers, notches, drill points and annotation texts of
// the DXF writer, with the design settings written back as they were read (pattern views).
#pragma once

#include "d_units.h"
#include "v_setup.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

class TDisenSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TDisenSetup(QWidget *parent = nullptr);

    dsnsetup dsn;
    lenformat tmplf;

    // The design settings of the tabs this program never shows pass through as read.
    void SetupToControls() {}
    void ControlsToSetup() {}
    void ShowDrillSymbol(bool flag);
    void SaveDisnSetup();

    void FormActivate();
    void OKClick();
    void DrillFileClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Escape closes as Cancel.
    void reject() override;

private:
    void ShowDrillPreview();

    QTabWidget *PageControl1;
    QRadioButton *DrillType[4];
    QPushButton *DrillFileBtn;
    QLineEdit *DrillFileEdit;
    QLabel *DrillImage;
    QLineEdit *DrillSize, *DrillLayer, *ScaleOut, *MainLayer, *NotchLen, *NotchLayer, *TextHeight, *TextLayer;
    QCheckBox *NotchBox, *SizesBox, *AnnotBox, *OrientBox, *MarkBox;
    QRadioButton *NotchI, *NotchT;
    QTableWidget *StrGrid;
    // What the controls showed once the dialog was shown: an OK that finds them so stores nothing.
    QStringList shownValues_;
};
