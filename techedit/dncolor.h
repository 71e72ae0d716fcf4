// The named colour table of the threads: reading, writing, naming the rows and choosing their colours, rows
// moved by dragging (technology editor).
#pragma once

#include "d_keptcopy.h"
#include "dt_threadcolors.h"

#include <QDialog>

class QTableWidget;
class QToolButton;

class Tdncolor : public QDialog
{
public:
    explicit Tdncolor(QWidget *owner = nullptr);

    colors c;
    bool changed = false;

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void DrawTable();
    void CellEdited(int row, int col);
    void ColorClick();
    // True when the table was written.
    bool WriteClick();
    void ReadClick();
    void ExitClick();
    void MoveRow(int32_t from, int32_t to);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LeaveEditMode();
    bool drawing_ = false;
    // The table as read or last written: leaving without writing puts it back, also when the file cannot be
    // read at the next opening.
    TKeptCopy kept_;
    QTableWidget *ColorGrid = nullptr;
    QToolButton *ReadBtn = nullptr, *WriteBtn = nullptr, *ColorBtn = nullptr, *ExitBtn = nullptr;
};
