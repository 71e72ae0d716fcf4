/*
 * Copies list and combo records into Qt controls and back, and reports a user's choice in a list.
 * The Show functions block the control's signals while they refill it, so a handler set up by
 * OnListChoice does not run for a programmatic change. That handler passes on the selected row,
 * while ReadModelListBox takes the current row.
 */
#include "te_modelboxes.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

#include <memory>
#include <utility>

void ShowModelListBox(const TModelListBox &box, QListWidget *list, QLabel *label)
{
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(box.items);
    // An index outside the list, such as 3 for three items, becomes -1, no current row.
    list->setCurrentRow(box.itemIndex >= 0 && box.itemIndex < list->count() ? box.itemIndex : -1);
    if (label)
        label->setText(box.label);
}

int32_t SelectedListRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? -1 : int32_t(list->row(items.first()));
}

void OnListChoice(QListWidget *list, QObject *context, std::function<void(int32_t row)> choose)
{
    // A press that selects is followed by its click on release: that click shows nothing new.
    auto pressSelected = std::make_shared<bool>(false);
    // Shared by both lambdas, which outlive this call.
    QObject::connect(list, &QListWidget::itemSelectionChanged, context, [list, choose, pressSelected] {
        *pressSelected = QGuiApplication::mouseButtons() != Qt::NoButton;
        // The flag is set before choose runs; a selection made by keys leaves it false, so a later
        // click is reported.
        choose(SelectedListRow(list));
    });
    QObject::connect(list, &QListWidget::itemClicked, context, [list, choose, pressSelected] {
        if (std::exchange(*pressSelected, false))
            return;
        choose(SelectedListRow(list));
    });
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
    // The text goes in after the index, because setting the index overwrites the edit text.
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
