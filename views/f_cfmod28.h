// The measured-length table "Длины участков": the model's measure table evaluated per size, as increments or
// as the mean increment over a size selection, with undo, the measures' segments drawn in the model window
// and an information report (pattern views and model viewer).
#pragma once

#include "d_syst.h"
#include "d_units.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QAction;
class QMenu;
class QTableWidget;
class QToolBar;
class TMemMod;
class TModWindow;

// The undo ring of a measure table: 25 snapshots of the whole table, the current one at cundo, the newest
// that redo reaches at SaveRight (both from 1; 0 while no table is held).
struct TMeasureUndo {
    static constexpr int32_t mundo = 25;
    std::vector<infolenstr> snaps; // [1..25] once started
    int32_t cundo = 0;
    int32_t SaveRight = 0;

    // The table becomes snapshot 1.
    void Start(const infolenstr &st);
    // A change: the table goes after the current position; the later snapshots are dropped, and when all 25
    // are used the oldest one goes.
    void Push(const infolenstr &st);
    // Steps by k (-1 undo, 1 redo) within 1..SaveRight and copies that snapshot into st; false at either end.
    bool Step(int32_t k, infolenstr &st);
    void Clear();
};

// The formula "Разность" makes of form and the clipboard's text (at most 127 characters of it); a blank
// formula stays as it is.
QString DifferenceFormula(const QString &form, const QString &clip);

// The printable report of the table: the common head, then per size flagged in dpx the rows that are named
// or printed, with their lengths and tolerances.
void MeasureInfoReport(TMemMod &m, const infolenstr &st, const dlgprocessor &dpx, QStringList &list);

class Tcfmod28 : public QDialog
{
    Q_OBJECT
public:
    explicit Tcfmod28(QWidget *owner = nullptr);
    ~Tcfmod28() override;

    // Set by the opener.
    TMemMod *m = nullptr;
    infolenstr *st = nullptr;
    dlgprocessor *dpx = nullptr;
    TModWindow *mwn = nullptr;
    bool lenmode = false; // per-size mode
    bool view = true;     // viewing only: the row commands are off

    lenformat lf;
    bool delta = false;
    int32_t cline = 0;
    TMeasureUndo undo;

    // The table's commands, and below them those that edit its rows.
    QToolBar *ToolBar1 = nullptr, *ToolBar2 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *SizesBtn = nullptr, *ModeBtn = nullptr, *DeltaBtn = nullptr, *UndoBtn = nullptr,
            *RedoBtn = nullptr, *SewBtn = nullptr, *PartsBtn = nullptr, *RedrawItem = nullptr,
            *DiffItem = nullptr, *InfoBtn = nullptr, *ExitBtn = nullptr, *ClearBtn = nullptr,
            *AddBtn = nullptr, *DelBtn = nullptr, *EditBtn = nullptr, *CopyBtn = nullptr, *PasteBtn = nullptr,
            *TabelBtn = nullptr, *TopBtn = nullptr;

    // Fills the grid from the table and sets the commands' states.
    void Refill();
    // The grid's names and formulas into the table, then an undo snapshot.
    void TakeGrid();
    // The table row of the grid's current line; 0 when it shows none.
    int32_t SelectedRow() const;
    // The column widths into the table.
    void StoreColumnWidths();

    void SizesClick();
    void ModeClick();
    void DeltaClick();
    void UndoClick(int32_t k);
    void SewClick();
    void PartsClick();
    void RedrawClick();
    void DiffClick();
    void InfoClick();
    void ClearClick();
    void AddClick();
    void DelClick();
    void EditClick();
    void CopyClick();
    void PasteClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *e) override;

private:
    void SetCommandStates();
    void AddGridRow(const QStringList &cells);
    void FitWindow();
    void Changed();
    infolen copied_;
    bool hasCopy_ = false;
};

// The one window, made on first use.
Tcfmod28 &cfmod28(QWidget *owner = nullptr);
void Freecfmod28();
