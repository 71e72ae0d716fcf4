// The seam table "Участки швов" of one operation: its seam rows as length (cm), coefficient and a third
// value, edited by hand or filled from the segments marked on the pieces of the technology's model (pattern
// views).
#pragma once

#include "d_memmod.h"
#include "dt_root.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

class TOpLenDialogx : public QDialog
{
public:
    explicit TOpLenDialogx(QWidget *parent = nullptr);
    ~TOpLenDialogx() override;

    std::unique_ptr<ModXY> c;     // the buffer of the technology's model
    std::unique_ptr<TMemMod> mmm; // the technology's model, opened on c at every showing
    Op curop;                     // the operation; the caller copies it in and, unless Cancel, out

    QLabel *Label5 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QPushButton *BitBtn3 = nullptr; // "Длины участков"
    QPushButton *BitBtn1 = nullptr; // OK
    QPushButton *BitBtn2 = nullptr; // Cancel

    // The grid from curop, and the technology's model opened; "Длины участков" only with a model.
    void ShowOpLen();
    // The rows of the grid shown again from curop.
    void FillGrid();
    void BitBtn1Click();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Seams given_;            // the operation's rows as the table was opened on them
    QStringList shownTexts_; // the cells as the grid last showed them from curop
    bool filled_ = false;    // the rows were filled from the model's marking
};

// The one seam table of the program, made on first use without owner.
TOpLenDialogx &OpLenDialogx();
// curop shown in the table; OK copies the table's operation back into it. The modal result.
int32_t ExecOpLenDialogx(Op &curop);
