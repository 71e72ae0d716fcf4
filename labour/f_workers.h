// The workers of the enterprise by brigade: tab numbers, names and grades kept in "dWorkers.dat" (division of
// labour).
#pragma once

#include "d_keptcopy.h"
#include "dl_workers.h"

#include <QDialog>

#include <array>

class QComboBox;
class QPushButton;
class QTableWidget;

class TWorkers : public QDialog
{
    Q_OBJECT
public:
    explicit TWorkers(QWidget *owner = nullptr);

    bool ch = false;   // the grid was edited since the last save
    int32_t cbrg = 0;  // the brigade shown, 1-based; 0 none
    uint8_t cindx = 0; // the column the brigade was last sorted by
    TSortArrows arrows{-1, -1, -1};

    QComboBox *BrigadeBox = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    std::array<QPushButton *, 2> SortBtns{}; // the header bar: tab number, name
    QPushButton *NewBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // What every activation does: the file read, the brigade list filled, no brigade shown.
    void Activate();
    // Brigade b shown, sorted by column s first when s >= 0.
    void ShowBrigade(int32_t b, int32_t s);
    // The grid's rows into the shown brigade; false, with a warning and nothing taken, when a row cannot be
    // taken whole.
    bool TakeGrid();
    // The grid taken and the file written, unless a row cannot be taken or a tab number repeats; true when
    // nothing needed saving too (nothing was changed since the file was read or written).
    bool SaveWorkersClick();
    void BrigadeChosen(int index);
    void SortClick(int32_t s);
    void NewClick();
    void DeleteClick();
    // The close box or Escape: with changes not written the user is asked whether to write them; "Отмена"
    // drops them.
    void reject() override;
    // Left without writing, the brigades in memory are put back as the window found them (or last wrote
    // them), whether or not the file can be read at the next opening.
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillBrigadeList();
    void SetArrows();
    std::vector<TWorkerRow> GridRows() const;
    // The brigades into the file, asked first when the file there could not be read.
    bool WriteWorkersFile();
    bool filling_ = false;
    // Something typed, sorted, added or deleted since the file was read or written.
    bool changed_ = false;
    // The file is there but could not be read: writing it replaces what was not read.
    bool unread_ = false;
    TKeptCopy kept_;
};

// The one instance, made on first use.
TWorkers &WorkersDialog(QWidget *owner);
