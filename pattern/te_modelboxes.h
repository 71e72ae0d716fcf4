// The catalogue's records of a model combo box and a model list box shown in, and read back from, the Qt
// controls of the model choosers' windows (pattern model store, window side).
#pragma once

#include "d_modcat.h"

class QComboBox;
class QLabel;
class QListWidget;

// The controls take the record's items, chosen index and text without reporting a change.
void ShowModelListBox(const TModelListBox &box, QListWidget *list, QLabel *label);
TModelListBox ReadModelListBox(const QListWidget *list, const QLabel *label);
void ShowModelCombo(const TModelCombo &combo, QComboBox *box);
TModelCombo ReadModelCombo(const QComboBox *box);
