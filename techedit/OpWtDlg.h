// The dialog that writes the open technology as a numbered technology into a model's folder: the model, the
// number and the comment are chosen, a stored technology can be deleted (technology editor).
#pragma once

#include "d_model.h"
#include "dt_root.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct TModelListBox;

// The accounting export of a written technology; set at start to the export window's ExportCurrent. Nothing is
// exported while it is empty.
extern std::function<void(Ops &doc)> AccountingExportHook;

class TOpWtDlg : public QDialog
{
public:
    explicit TOpWtDlg(QWidget *owner = nullptr);

    QStringList lb;              // the cached model list of the catalogue
    TSharedValue<ModelRec> mod0; // the document's model record as the dialog opened; put back by Cancel
    QString SourMod;             // the document's model name as the dialog opened

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void TakeModel(const QString &s);
    void ListTechNumbers();
    void UpdateButtons();
    void ShowHeader();
    void ListBox1Click(int32_t row);
    void ListBox1MouseMove(int32_t row);
    void ComboBox3Change();
    void ComboBox1Change();
    void ComboBox2Change();
    void Button2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void Button1Click();

    // Escape and the close box are Cancel, so that what the dialog changed is put back.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    dlgprocessor &dp();
    void ShowList(const TModelListBox &box);
    TModelListBox ListBox();
    bool NumberText(int32_t &n) const;
    void SetNumberText(const QString &text);

    bool modelListed_ = false; // the model named in dp is an entry of the list and its record loaded

    QListWidget *ListBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QLabel *BlockedLabel = nullptr; // why OK and "Удалить" are disabled for the model taken
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};

// The dialog as the main window uses it, on CurOps: created on first use, owned by the window active then and
// kept; OK only when the technology was written.
int32_t ExecOpWtDlg();
