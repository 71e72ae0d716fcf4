// The additional-time dialog "Расчет дополнительного времени по приемам" (TTimeSteps3Dlg), where the
// techniques of an operation are listed with their counts and unit times, and the picker "База приемов"
// (TOperProcSelect) that adds techniques from the groups (technology editor).
#pragma once

#include "dt_root.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QMenu;
class QTreeWidget;
class TTechniqueGrid;

class TOperProcSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TOperProcSelect(QWidget *owner = nullptr);

    QTreeWidget *Tree = nullptr;
    // Adds the selected techniques to the dialog the picker serves.
    std::function<void()> IncludeProcs;

    // The tree rebuilt: the root, one node per group, one per technique of the group in file order.
    void FormActivate();
    // The techniques of the selected nodes in tree order: a group node gives all of its group.
    QList<DopTimeElem> SelectedTechniques() const;
    void ApplyClick();

protected:
    void showEvent(QShowEvent *event) override;
};

class TTimeSteps3Dlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTimeSteps3Dlg(QWidget *owner = nullptr);

    // The elements being edited: the caller puts the operation's elements here and takes them back on OK.
    DopTimeElements dopt;
    // The number of elements up to the last named one.
    int32_t ndt = 0;
    // The total of the elements, seconds.
    float CommonTime = 0;

    TTechniqueGrid *Grid = nullptr;
    QLineEdit *TotalEdit = nullptr;
    QMenu *PopupMenu = nullptr;

    // The picker, once it has been opened.
    TOperProcSelect *Picker() const { return picker_; }
    // Adds the techniques selected in the picker and refreshes.
    void IncludeProcs();
    // Elements 1..150 into the rows, and the total.
    void ShowRows();
    // Rows 1..150 into elements 1..150 (the elements beyond the rows stay), and the total.
    void GridToElements();

    void ClearClick();
    void LoadTemplateClick();
    void SaveTemplateClick();
    void AddFromDBClick();
    void TechDBClick();
    void DelRowClick();
    void AddRowClick();
    void PopupSaveClick();
    void PopupSaveAllClick();
    void OKBtnClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TOperProcSelect *picker_ = nullptr;
    void CalcTotal();
    void CloseBeside();
    int32_t CurrentDataRow() const;
};

// The one additional-time dialog of the run, created on first use.
TTimeSteps3Dlg &TimeSteps3Dialog(QWidget *owner);
