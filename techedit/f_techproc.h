// The techniques window "Приемы" (TTechProc), in which the techniques of every group are edited, and the
// group dialog "Группы приемов" (TOperProcGrps), in which a group is chosen, created or renamed (technology
// editor).
#pragma once

#include "dt_root.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class TTechniqueGrid;

class TOperProcGrps : public QDialog
{
    Q_OBJECT
public:
    explicit TOperProcGrps(QWidget *owner = nullptr);

    QStringList lst;
    QString currentgroup;
    // The technique about to be stored, shown in the dialog.
    QString currentproc;
    // Opened to store all techniques of an operation.
    bool saveall = false;

    QListWidget *GroupList = nullptr;
    QLineEdit *NameEdit = nullptr;
    QLabel *FolderLabel = nullptr;
    QLabel *ProcLabel = nullptr;

    void FormActivate();
    void AddBtnClick();
    void ChangeBtnClick();
    void OKBtnClick();
    void done(int result) override;
    void reject() override { done(2); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillList();
};

// The one group dialog of the run, created on first use; opened with the owner as its parent.
TOperProcGrps &OperProcGrps(QWidget *owner);

class TTechProc : public QDialog
{
    Q_OBJECT
public:
    explicit TTechProc(QWidget *owner = nullptr);

    // The section names of the group being shown.
    QStringList proclst;
    // The grid holds edits not written yet.
    bool changed = false;

    TTechniqueGrid *Grid = nullptr;
    QTabBar *TabSet = nullptr;

    // The group of the active tab, empty when there is no tab.
    QString ActiveGroup() const;
    // The grid emptied and the active tab's group loaded into it.
    void LoadGroup();
    // Rows 1..150 with a name, in order.
    void GridToList(DopTimeElements &techniques) const;

    void ChooseGroupClick();
    void SaveDBClick();
    void LoadTemplateClick();
    void SaveTemplateClick();
    void DeleteGroupClick();
    void AddRowClick();
    void DelRowClick();

    // Closing asks first when the grid holds edits.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int32_t activeTab_ = -1;
    void BuildTabs(const QString &active);
    void TabChanged(int32_t index);
    // The leave question: true when the group may be left (edits written or dropped).
    bool MayLeave();
    bool SaveGrid();
};

// The one techniques window of the run, created on first use; parented to the owner it is opened from, so
// that it takes input beside a modal owner.
TTechProc &TechProcWindow(QWidget *owner);
// The techniques window when it has been made, else nullptr.
TTechProc *TechProcIfMade();
// The main window's command: the techniques window, modal.
int32_t ExecTechProc(QWidget *owner);
