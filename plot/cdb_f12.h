// The plotter connection dialog: alias, Windows printer or port and serial parameters, network access, queue
// folder, direct output, plot area and, after Ctrl+O, the model of the current plotter (markers, plotting and
// cutting). The program opens no port: these fields serve the suite's plot program.
#pragma once

#include "pl_plotters.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The first model code 0..62 whose display name is exactly the text; 0 when none is.
int32_t ModelCodeOfName(const QString &text);

class Tcdbf12n : public QDialog
{
    Q_OBJECT
public:
    explicit Tcdbf12n(QWidget *parent = nullptr);

    IOPlotParam pio;
    bool newplot = false;
    // The print layer's printers, read at creation.
    QStringList printers;

    QComboBox *ComboBox1 = nullptr;
    QLabel *Label3 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button5 = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    std::array<QRadioButton *, 8 + 1> COM{}; // [1..8]
    std::array<QRadioButton *, 4 + 1> LPT{}; // [1..4]
    QLineEdit *LabeledEdit2 = nullptr, *LabeledEdit3 = nullptr, *LabeledEdit4 = nullptr, *LabeledEdit1 = nullptr;
    QLabel *LabeledEdit2Label = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;

    void FormActivate();
    void FillModelList();
    void ShowConnection();
    void UpdatePortControls();
    void ShowPrinterChoice(int32_t n);
    void TakeConnection();
    void AcceptConnection();
    void UpdateDirectOutput();
    void FormKeyPress(QChar key);
    void ComboBox1Change();
    void CheckBox1Click();
    void Button5Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int32_t Model() const { return pio.PlotType; }
    // What the controls showed when the connection was read: an OK that finds them so stores nothing.
    QStringList shownValues_;
};
