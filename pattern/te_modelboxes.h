// The catalogue's records of a model combo box and a model list box shown in, and read back from, the Qt
// controls of the model choosers' windows (pattern model store, window side).
#pragma once

#include "d_modcat.h"

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;

// The controls take the record's items, chosen index and text without reporting a change.
void ShowModelListBox(const TModelListBox &box, QListWidget *list, QLabel *label);
TModelListBox ReadModelListBox(const QListWidget *list, const QLabel *label);
void ShowModelCombo(const TModelCombo &combo, QComboBox *box);
TModelCombo ReadModelCombo(const QComboBox *box);
// The row of a list's selected entry, -1 without one. A list's current row is not a choice: focus entering
// the list makes its first entry current without selecting it.
int32_t SelectedListRow(const QListWidget *list);
// Calls choose with the selected row (-1 for none) whenever the list's choice changes, by the mouse or the
// keys, and when a click falls on the entry already chosen, which shows it afresh; the click that made a
// choice is not acted on twice. Tied to the lifetime of context.
void OnListChoice(QListWidget *list, QObject *context, std::function<void(int32_t row)> choose);
