// The instruction card dialog of one operation: its step lines and its sketch, printed as a card through the
// reports (technology editor).
#pragma once

#include "dt_root.h"

#include "d_editbox.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

class TOpStepDialogx : public QDialog
{
    Q_OBJECT
public:
    explicit TOpStepDialogx(QWidget *owner = nullptr);

    Op curop; // set by the caller before showing, read back after OK

    QTableWidget *StringGrid1 = nullptr; // row 0 the heading, rows 1..32 the steps
    TNumberEdit *LineLengthEdit = nullptr;
    QLineEdit *PicNameEdit = nullptr;
    QCheckBox *StretchBox = nullptr; // "300x320"
    QLabel *Image1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QPushButton *DeleteRowBtn = nullptr, *InsertRowBtn = nullptr, *ClearStepsBtn = nullptr,
                *LoadPicBtn = nullptr, *DeletePicBtn = nullptr, *ReportBtn = nullptr, *WordBtn = nullptr,
                *SpeedButton1 = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr;
    QImage Picture; // the picture shown; null when hidden

    // Showing: the line length, caption, grid and picture from curop.
    void FormShow();
    // The grid, picture name and stretch box into curop.
    void ReadBack();
    void OKClick();
    void DeleteRowClick();
    void InsertRowClick();
    void ClearStepsClick();
    void LoadPicClick();
    void DeletePicClick();
    void PastePicture();
    void CopyPicture();
    void ReportClick();
    void WordClick();
    // The line length box taken (false when it holds no number) and stored when it was changed.
    bool LineLengthDone();
    // The line length the box shows, or the stored one while it holds none in range.
    int32_t ShownLineLength() const;
    bool WriteTempPicture();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The grid's step column as it reads.
    QStringList GridRows() const;
    // The step column as showing left it: an untouched grid keeps the steps as they are stored.
    QStringList shownRows_;
    void ShowPicture(const QImage &picture);
    void HidePicture();
    void UpdateRowButtons();
    void Renumber();
};

// The dialog of the run, created on first use; modal on a copy of op, which OK gives back.
TOpStepDialogx &OpStepDialogx(QWidget *owner);
int32_t ExecOpStepDialogx(QWidget *owner, Op &op);
