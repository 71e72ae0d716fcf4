// The column structure dialog: which columns of the technology text are used and how wide they are
// (technology editor).
#pragma once

#include "dt_memostruct.h"

#include <QDialog>

#include <optional>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class TMainMemoStruct : public QDialog
{
    Q_OBJECT
public:
    explicit TMainMemoStruct(QWidget *parent = nullptr);

    // Opened from the Word export only to look at the columns: nothing can be changed.
    bool wrd = false;
    // OK stores the columns; a caller that stores them with its own OK clears it.
    bool storeOnOk = true;
    // The columns to start from instead of the stored ones (chosen before in the caller's same session).
    std::optional<TMemoColumns> startFrom;
    // MemoColUse and MemoColWidth of columns 1..19.
    TMemoColumns Columns;

    QTableWidget *Grid;         // row 0 titles, row 1 use, row 2 widths; grid column k shows position k
    QPushButton *OkButton;      // "OK"
    QPushButton *CancelButton;  // "Отмена"
    QPushButton *DefaultButton; // "По умолчанию"

    // Reads the settings and fills the grid; called when the dialog is shown.
    void FormActivate();
    void OkButtonClick();
    void DefaultButtonClick();
    // A double click on the use row switches a column that is not fixed.
    void GridDblClick(int row, int column);
    // The text of a width cell after editing.
    void GridCellEdited(QTableWidgetItem *item);
    // A grid column resized by the user.
    void GridColumnResized(int column, int oldSize, int newSize);

    // The text column shown in a grid column, 0 for the heading column.
    static int32_t ColumnAt(int gridColumn);
    // Pixels of one character of the grid's font.
    int32_t CharPixels() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillGrid();
    void ShowColumn(int gridColumn);
    bool filling_ = false;
};

// Creates the dialog, shows it modally and frees it; the modal result (OK 1, Cancel 2).
int ShowMainMemoStruct(QWidget *owner, bool fromWordExport);
