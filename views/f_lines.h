// The piece segment table "Участки детали": the seam segments of one piece's description edited as rows of
// point A, point B, seam type and multiplier (pattern views).
#pragma once

#include "d_det.h"
#include "d_list.h"
#include "v_sewtable.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QMenu;
class QTableWidget;
class QToolButton;
struct ModelRec;

class TFLines : public QDialog
{
    Q_OBJECT
public:
    explicit TFLines(QWidget *parent = nullptr);

    const ModelRec *cmod = nullptr;
    DetRec *d = nullptr;
    DetDescr ds;
    int32_t cd = 0;
    int32_t activeline = 1;
    bool changed = false;
    bool newdscr = false;
    // The seam type list, set by the caller before EditLines.
    TList lx;

    QTableWidget *StringGrid1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *InsertBtn = nullptr;
    QToolButton *DeleteBtn = nullptr;
    QToolButton *ReadBtn = nullptr;
    QToolButton *ClearBtn = nullptr;
    QToolButton *WriteBtn = nullptr;
    QToolButton *ExitBtn = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // Shows the piece's segments modally; true when the description was written into the piece, which the
    // caller then stores.
    bool EditLines(const ModelRec &model, DetRec &piece, int32_t pieceNumber);
    // Everything EditLines does before the dialog is shown.
    void OpenLines(const ModelRec &model, DetRec &piece, int32_t pieceNumber);

    // The grid's rows as a table, and the table into the grid.
    TSewTable GridTable() const;
    void FillGrid();
    void RowToEditors();

    void InsertClick();
    void DeleteClick();
    void ReadClick();
    void ClearClick();
    // After Yes to the question: the description rebuilt from the grid and copied into the piece. False when
    // not written (No, or a point cell that is not a whole number).
    bool WriteClick();

    // "Выход", Escape and the close box: unsaved changes are offered for writing first.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowTable(const TSewTable &rows);
    void EditCell(int32_t col, const QString &text);

    bool filling_ = false;
};

// The one instance, made on first use.
TFLines &FLines(QWidget *owner);
