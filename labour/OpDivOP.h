// The dialog that asks into how many parts an operation is split, how long a part is and at which place the
// parts stand (division of labour).
#pragma once

#include "dt_root.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TOpDivOP : public QDialog
{
    Q_OBJECT
public:
    explicit TOpDivOP(QWidget *owner = nullptr);

    Op cop;          // the line being split; OK writes OpCurTime and OpCurUch into it
    int32_t rep = 0; // part lines to add, 0..4

    QLineEdit *NameEdit = nullptr;
    QLineEdit *TimeEdit = nullptr;     // "Время", the norm time
    QTableWidget *PlaceGrid = nullptr; // the line's place list
    std::array<QPushButton *, 5> PartBtns{};
    QLineEdit *PartTimeEdit = nullptr; // "Время расч."
    // Each names the unit of its box: the norm time and the place list in the table's unit, the part in
    // seconds, as it is typed.
    QLabel *TimeLabel = nullptr;
    QLabel *PartTimeLabel = nullptr;
    QLineEdit *PlaceEdit = nullptr;    // "Участок"
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // The controls from cop, as every showing does.
    void FillFromLine();
    void PartsClick(int32_t k);
    void OKClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *group_ = nullptr;
};

// The dialog kept between splits, when the program made it at start; null otherwise.
TOpDivOP *OpDivOPInstance();
// Makes the kept dialog, as the program does right after its main window.
void CreateOpDivOP(QWidget *owner);
