// Linking the workers of a brigade to the work places of the open technology's operations (division of
// labour).
#pragma once

#include "d_keptcopy.h"
#include "dl_workers.h"

#include <QDialog>

#include <array>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TConPartsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TConPartsDialog(QWidget *owner = nullptr);

    int32_t nbi = 0; // the brigade shown, 1-based; 0 none
    int32_t nwi = 0; // the worker of that brigade selected, 1-based; 0 none
    TSortArrows arrows{-1, -1, -1};

    QComboBox *PlaceBox = nullptr;     // "Номер участка"
    QListWidget *OpList = nullptr;     // the operations of the place, checked where the worker is linked
    QListWidget *MachList = nullptr;   // "ОБОРУДОВАНИЕ"
    QListWidget *LinkedList = nullptr; // the workers linked to the place
    QPushButton *ClearBtn = nullptr;   // "Очистить"
    QComboBox *BrigadeBox = nullptr;   // "БРИГАДА (1-10)"
    QListWidget *TabList = nullptr;
    QListWidget *NameList = nullptr;
    std::array<QPushButton *, 3> SortBtns{}; // tab number, name, time
    QLineEdit *NameEdit = nullptr;
    QLineEdit *TabEdit = nullptr;
    QLineEdit *GradeEdit = nullptr;
    QPushButton *AssignBtn = nullptr; // "Задать работника на участок"
    QPushButton *ExitBtn = nullptr;   // "Выход", which ends with Cancel

    void Activate();
    int32_t Place() const;
    void FillPlace(int32_t p);
    void ChooseBrigade(int32_t index);
    void SelectWorker(int32_t row);
    void AssignClick();
    void ClearClick();
    void SortClick(int32_t s);
    void reject() override;
    // The brigades are only read and sorted here, never written: leaving puts them back as they were found.
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillWorkers();
    void SetMarks();
    void ShowWorkerBoxes();
    void FillLinked(bool selectLast);
    void OperationChecked(QListWidgetItem *item);
    const PeopData *SelectedWorker() const;
    bool filling_ = false;
    TKeptCopy kept_;
};

// The one instance, made on first use.
TConPartsDialog &ConPartsDialog(QWidget *owner);
