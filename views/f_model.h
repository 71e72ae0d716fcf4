// The model chooser "Изделие": a model of the depository picked by base, mask and status, with its picture
// and a preview of its pieces, on a selection the caller owns (pattern views).
#pragma once

#include "d_memmod.h"
#include "d_syst.h"
#include "p_dialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;
class TModWindow;
class TPaintBox;
class TPanelBar;
class Tdummymod;

// A model name typed or listed with the packed and backup marks in front: the name without them.
QString ModelNameOfEntry(const QString &entry);
// What OK takes into the selection once a model is accepted: its size range from the model, with only the
// base size in use and its name as the size name (OK puts the current size on the base size).
void TakeModelSizes(dlgprocessor &dp, const ModelRec &model);

class TFModel : public QDialog
{
public:
    explicit TFModel(QWidget *parent = nullptr);
    ~TFModel() override;

    dlgprocessor *cdp = nullptr;
    QStringList lbe;
    std::unique_ptr<TModWindow> md;
    std::unique_ptr<ModXY> xy0;
    std::unique_ptr<TMemMod> mem;
    QString DPFileName;

    QComboBox *ComboBox1 = nullptr; // model bases
    QComboBox *ComboBox2 = nullptr; // name mask
    QComboBox *ComboBox4 = nullptr; // recent models
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *RefreshButton = nullptr; // "Обновить список"
    QToolButton *PathButton = nullptr;    // "..."
    QCheckBox *CheckBox1 = nullptr;       // "Прототипы"
    QCheckBox *CheckBox2 = nullptr;       // "Статус"
    QCheckBox *CheckBox3 = nullptr;       // "Рисунок"
    QLabel *BitBtn1 = nullptr;            // lock glyph
    QLabel *Image1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TPaintBox *PaintBox1 = nullptr;
    TPanelBar *StatusBar1 = nullptr;
    QLabel *LabeledEdit1Label = nullptr;
    QLineEdit *LabeledEdit1 = nullptr;
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancel
    QPushButton *CreateButton = nullptr;

    // True when closed with OK; dp then names the chosen model. Cancel gives dp back as it came.
    bool AskOldOrDummy(dlgprocessor &dp, const QString &DPFile);

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void FormDeactivate();
    void Refill(bool resetMask);
    void ShowStatus();
    void ShowPreview();
    void ListBox1Click(int32_t row);
    void ListBox1MouseMove(int32_t row);
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox4Change();
    void PathButtonClick();
    void RefreshButtonClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void LabeledEdit1Change();
    void CreateButtonClick();
    // False (the dialog stays open) when the model is refused.
    bool Button1Click();
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ResetFilters();
    void ShowLockGlyph();
    std::unique_ptr<dlgprocessor> saved_;
    std::unique_ptr<Tdummymod> dummy_;
    bool statusShown_ = false; // "Статус" as the list delegate reads it
};

// The one chooser of the run, made on first use.
TFModel &FModel();
bool ExecAskOldOrDummy(dlgprocessor &dp, const QString &DPFile);
