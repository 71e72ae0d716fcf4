// The price-rate table dialog: the table of rates and grade factors by work kind, shown as factors or as
// rates, loaded from and saved to named tables (technology editor).
#pragma once

#include "dt_pricetab.h"
#include "dt_root.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TCalcPriceDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TCalcPriceDlg(QWidget *parent = nullptr);

    prctb pr;             // the working copy, rates while pr.showsalary is set
    bool changed = false; // edited, or a table was loaded

    QTableWidget *StringGrid1 = nullptr;
    QLineEdit *FormatEdit = nullptr;
    QRadioButton *FactorRadio = nullptr;
    QRadioButton *RateRadio = nullptr;
    QPushButton *SwapBtn = nullptr;
    QPushButton *LoadBtn = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    std::array<QLabel *, MaxWorkKinds + 1> KindLabels{};

    // Starts from PriceTable; called on every show.
    void FormShow();
    // The grid as a table of factors. False, with the cell named and chosen, when a cell holds no number; a
    // number beyond 0..1000 is held to it with a word and shown so.
    bool ReadGrid(TPriceGridRead &read);
    void FillGrid();
    void OKBtnClick();
    void LoadBtnClick();
    void SaveBtnClick();
    void SwapBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TPriceCells CellTexts() const;
    // Shows the grid as rates or as factors: what was typed taken first, so a view changes no value.
    void ShowAs(bool rates);
    bool FormatTaken();
    bool filling_ = false;
    // A figure taken from the grid other than it showed (at a change of the view), or a table loaded, since
    // the show: a cell typed over and typed back, or the number it shows spelt otherwise, is no edit.
    bool edited_ = false;
    prctb factors_;      // the table the grid was filled from, as factors
    TPriceCells filled_; // the cell texts it was filled with
};

// The dialog of the run, created on first use as a child of owner.
TCalcPriceDlg &CalcPriceDialog(QWidget *owner);
// Modal; changed tells whether the table was edited or loaded.
int32_t ExecCalcPriceDlg(QWidget *owner, bool &changed);
