// The plotter chooser: the configured plotters in a list, the number of the chosen one, and the plotting
// settings of the one selected (markers, plotting and cutting).
#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>

class QComboBox;
class QPushButton;
class QToolButton;

class Tcpltf4n : public QDialog
{
    Q_OBJECT
public:
    explicit Tcpltf4n(QWidget *parent = nullptr);

    // The chosen plotter, 1-based; 0 when OK was pressed with nothing selected.
    int32_t plt = 1;
    QComboBox *ComboBox1 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    void FormActivate();
    void Button1Click();
    void SpeedButton4Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// The one chooser, created on first use and kept.
extern QPointer<Tcpltf4n> cpltf4n;
// The queue dialog's "Переслать": true when OK closed the chooser, plt then the chosen plotter (0: none).
bool ChoosePlotter(int32_t &plt);
