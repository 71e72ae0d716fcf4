#include "te_modelboxes.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

void ShowModelListBox(const TModelListBox &box, QListWidget *list, QLabel *label)
{
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(box.items);
    list->setCurrentRow(box.itemIndex >= 0 && box.itemIndex < list->count() ? box.itemIndex : -1);
    if (label)
        label->setText(box.label);
}

TModelListBox ReadModelListBox(const QListWidget *list, const QLabel *label)
{
    TModelListBox box;
    for (int i = 0; i < list->count(); ++i)
        box.items.append(list->item(i)->text());
    box.itemIndex = list->currentRow();
    if (label)
        box.label = label->text();
    return box;
}

void ShowModelCombo(const TModelCombo &combo, QComboBox *box)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(combo.items);
    box->setCurrentIndex(combo.itemIndex >= 0 && combo.itemIndex < box->count() ? combo.itemIndex : -1);
    if (box->isEditable())
        box->setEditText(combo.text);
}

TModelCombo ReadModelCombo(const QComboBox *box)
{
    TModelCombo combo;
    for (int i = 0; i < box->count(); ++i)
        combo.items.append(box->itemText(i));
    combo.itemIndex = box->currentIndex();
    combo.text = box->currentText();
    return combo;
}
