// The technique grid shared by the techniques window and the additional-time dialog: 150 numbered rows of a
// name, three counts and three unit times under one heading row (technology editor, windows side).
#pragma once

#include "dt_root.h"

#include <QTableWidget>

#include <functional>

class TTechniqueGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TTechniqueGrid(QWidget *parent);

    // Called for the Insert and Delete keys while the grid itself has the focus (no cell is being edited).
    std::function<void()> InsertKey;
    std::function<void()> DeleteKey;
    // Called after a row was dragged to another place.
    std::function<void()> RowMoved;
    // Called when the user changed a data cell.
    std::function<void()> CellEdited;

    // Every data cell emptied, without counting as an edit.
    void Clear();
    // Row numbers in column 0 again after rows moved.
    void NumberRows();
    // A cell being edited takes its text now, before rows move or are read.
    void CloseEditor();

protected:
    void commitData(QWidget *editor) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Column 0 with "1.", "2.", ... and the heading row.
void SetTechniqueGridHeaders(QTableWidget *grid);
// The trimmed name and the six values into columns 1..7 of the row, without counting as an edit.
void TechniqueToGridRow(QTableWidget *grid, int32_t row, const DopTimeElem &technique);
// The ranges of a technique's counts and of its unit times in seconds.
constexpr int32_t MaxTechniqueCount = 1000;
constexpr float MaxTechniqueTime = 10000;
// Every count and time of the grid's data rows as the user left them, before they are read: false, with the
// cell chosen, when one holds no number; a number beyond its range is held to it with a word and shown so.
bool TakeTechniqueGrid(QTableWidget *grid);
// Columns 1..7 of the row: trimmed name, counts and times (0 when not a number).
void GridRowToTechnique(const QTableWidget *grid, int32_t row, DopTimeElem &technique);
