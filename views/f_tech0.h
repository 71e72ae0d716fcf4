// The seam-segment type list "Тип участков": the list of segment types a marking uses, loaded from a list
// file, edited in the list editor or dropped, and the type chosen in it (pattern views).
#pragma once

#include "d_list.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;
struct ModelRec;

class Tftech0 : public QDialog
{
    Q_OBJECT
public:
    explicit Tftech0(QWidget *parent = nullptr);

    TList lst0;
    int32_t activeitem = -1;
    const ModelRec *cm = nullptr;

    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *LoadBtn = nullptr;
    QPushButton *EditBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;

    void ShowTypeList(int32_t a);
    void LoadClick();
    void EditClick();
    void DeleteClick();
    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// The one instance, made on first use.
Tftech0 &Ftech0(QWidget *owner);
