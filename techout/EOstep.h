// The windows of the accounting-system export: the export list and its run (TEOstep), the export settings
// (Teostep1) and the building of the list from a model base (Teostep2) (technology reports, printing and
// exports).
#pragma once

#include "d_syst.h"
#include "dt_root.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Teostep1 : public QDialog
{
public:
    explicit Teostep1(QWidget *parent = nullptr);

    void FormActivate();
    void Button1Click(); // the folder chooser
    void Button2Click(); // the program chooser
    void OkBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList shown_; // the settings as shown
    QLabel *Label1 = nullptr;
    QLineEdit *LabeledEdit1 = nullptr, *LabeledEdit2 = nullptr, *LabeledEdit3 = nullptr;
    QLabel *EditLabel1 = nullptr, *EditLabel2 = nullptr, *EditLabel3 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *OkBtn = nullptr, *CancelBtn = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};

class Teostep2 : public QDialog
{
public:
    explicit Teostep2(QWidget *parent = nullptr);

    dlgprocessor dp; // the model selection of the chosen base
    QStringList lb;  // the model list of the base

    void FormActivate();
    void ListModels();
    void CheckListBox1Click(int32_t row);
    void Button1Click(); // inverts every check mark
    void OkBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *ComboBox1 = nullptr;
    QListWidget *CheckListBox1 = nullptr, *ListBox1 = nullptr;
    QPushButton *OkBtn = nullptr, *CancelBtn = nullptr, *Button1 = nullptr;
};

class TEOstep : public QDialog
{
public:
    explicit TEOstep(QWidget *parent = nullptr);

    void FormActivate();
    void Refresh();
    void OkBtnClick();
    void ClearClick();
    void CreateClick();
    void SetupClick();
    // The export of the open technology alone, as the write dialog asks for it.
    void ExportCurrent(const Ops &doc);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QAction *ClearItem = nullptr, *CreateItem = nullptr, *ExitItem = nullptr;
    QPushButton *OkBtn = nullptr, *CancelBtn = nullptr, *SetupBtn = nullptr;
};

// The one instance of each, created on first use and kept.
TEOstep &EOstep();
Teostep1 &eostep1();
Teostep2 &eostep2();
// The export window, shown modally.
int32_t ExecEOstep();
