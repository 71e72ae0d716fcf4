// The dialog that chooses a model of the depository and one of its stored technologies, shows the header of
// that technology and can delete a stored technology; it reads nothing into the document (technology editor).
#pragma once

#include "d_syst.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class TReadRoutDlg : public QDialog
{
public:
    explicit TReadRoutDlg(QWidget *owner = nullptr);

    dlgprocessor dp0;   // curdp as the dialog opened on it; put back by Cancel
    QStringList lb;     // the cached model list of the catalogue
    dlgprocessor curdp; // the model reference being chosen: cm.name, cloun, bpath

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void ShowModel();
    void ShowTech(int32_t k);
    void ListBox1Click(int32_t row);
    void ListBox1MouseMove(int32_t row);
    void ListBox2Click(int32_t row);
    void ComboBox1Change();
    void ComboBox2Change();
    void CheckBox1Click();
    void Button1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void Button2Click();

    // Escape and the close box are Cancel, so that what the dialog changed is put back.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowList(const struct TModelListBox &box);
    // OK and "Удалить" act on the chosen technology: enabled exactly while an entry of ListBox2 is selected.
    void UpdateEntryButtons();
    struct TModelListBox ListBox();

    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};

// The dialog as the main window uses it: created on first use, owned by the window active then and kept; the
// caller's reference goes in, and on OK the chosen one comes out with the model base it lies in.
int32_t ExecReadRoutDlg(dlgprocessor &curdp, int32_t &base);
