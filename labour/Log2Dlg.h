// The automatic-division dialog: workers per work kind and the takts, the tolerance, the options and the
// two weight matrices, kept in "dData.lg1", and the calculation over the open technology (division of
// labour).
#pragma once

#include "dl_divdata.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class TLog1InfoDialog;

class TLog1Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit TLog1Dialog(QWidget *owner = nullptr);
    ~TLog1Dialog() override;

    // Kept for the run, never stored: "Расчет" divides by process takt, else by work kind.
    bool GlobalCalc = true;
    TAutoDivision &Fields() { return *d_; }

    QTableWidget *StringGrid1 = nullptr; // times, takts, workers and the kind matrix
    QTableWidget *StringGrid2 = nullptr; // the section matrix
    QLineEdit *ProcTaktEdit = nullptr;
    QLineEdit *PlusEdit = nullptr;
    QLineEdit *MinusEdit = nullptr;
    QLineEdit *ForvardEdit = nullptr;    // operations looked ahead
    QLineEdit *NTypeOrgEdit = nullptr;   // work kinds in one place
    QLineEdit *NTypeOrgPOEdit = nullptr; // sections in one place
    QLineEdit *NumCirEdit = nullptr;
    QSlider *TrackBarTm = nullptr;
    QSlider *TrackBarMx1 = nullptr;
    QSlider *TrackBarMx2 = nullptr;
    QLineEdit *TmEdit = nullptr;
    QLineEdit *Mx1Edit = nullptr;
    QLineEdit *Mx2Edit = nullptr;
    QCheckBox *GlobalCalcBox = nullptr; // "Расчет по такту процесса"
    QCheckBox *DoublingBox = nullptr;   // "Сдваивать операции"
    QCheckBox *KindMatrixBox = nullptr; // "Использовать матрицу видов операций"
    QCheckBox *TypeMatrixBox = nullptr; // "Использовать матрицу  разделения работ"
    QPushButton *CalcBtn = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *InfoBtn = nullptr;
    QPushButton *SelectPartsBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // What every showing does: defaults, the parameter file over them, the kinds of the open technology,
    // and every control filled.
    void FormShow();
    // The boxes read into the fields, as leaving each one does.
    bool TakeBoxes();
    void CalcClick();
    void SaveClick();
    void InfoClick();
    void SelectPartsClick();
    // The close box or Escape after a calculation asks whether to keep the division; "Отмена" drops it.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    // The load chart shown from here closes with the dialog.
    void hideEvent(QHideEvent *event) override;

private:
    void FillGrid1();
    void FillGrid2();
    void ShowTakts();
    void Grid1Changed(int row, int col);
    void Grid2Changed(int row, int col);
    // A tolerance box: taken silently as the focus leaves it (quietly), or with a word by the commands.
    void TakePercent(QLineEdit *box, float &value, float high, bool quietly);
    void SetCell(QTableWidget *grid, int32_t col, int32_t row, const QString &text);

    std::unique_ptr<TAutoDivision> d_;
    bool filling_ = false;
    QByteArray shownDoc_; // the technology as a file, as the dialog was shown with it
    QPointer<TLog1InfoDialog> chart_;
};

// The one instance, made on first use.
TLog1Dialog &Log1Dialog(QWidget *owner);
