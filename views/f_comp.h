// The set chooser "Выбор комплекта": which sets of a model to work with, or one unit of it, written into
// the model record's selection (pattern views).
#pragma once

#include "d_model.h"
#include "p_dialogs.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

// The set list of a model: the item "all sets", then "<number>. <name>" per set, with "  //  " and the
// article name when asked; the list is made wide enough for its items.
void FillComponentListBox(QListWidget *list, const ModelRec &model, bool withArticles);

class TFComp : public QDialog
{
public:
    explicit TFComp(QWidget *parent = nullptr);

    ModelRec *cmod = nullptr;
    QListWidget *ListBox1 = nullptr;      // one unit
    QListWidget *CheckListBox1 = nullptr; // several sets
    QCheckBox *CheckBox1 = nullptr;       // "Выбрать"
    QCheckBox *CheckBox2 = nullptr;       // "Артикул"
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    // True when closed with OK; select receives "Выбрать" however the dialog closed.
    bool AskComp(ModelRec &model, bool &select);
    bool AskUnit(ModelRec &model, bool &select);

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void CheckBox2Click();
    void CheckListBox1ClickCheck(int32_t row);
    void ListBox1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool Run(bool &select);
    void FillSets();
    bool units_ = false;
};

TFComp &FComp();
