// The section choice: the work places whose operations the main view, the reports and the exports show
// (division of labour).
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;

class TSelectPartsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectPartsDialog(QWidget *owner = nullptr);

    QListWidget *ListBox1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *ClearBtn = nullptr;  // "Очистка"
    QPushButton *SelectBtn = nullptr; // "Выбор"
    QPushButton *AllBtn = nullptr;    // hidden: all places, and close

    // "0", the places of the open technology, then the item of all places; nothing selected.
    void FillList();
    // Closing by Escape or the close box is Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ItemClicked(QListWidgetItem *item);
    void OKClick();
    void UpdateOK();
    std::vector<int32_t> places_;
    int32_t lastClicked_ = -1;
};

// The one instance, made on first use.
TSelectPartsDialog &SelectPartsDialog(QWidget *owner);
