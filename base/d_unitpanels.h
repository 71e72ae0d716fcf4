// The length and area format panels, the length-unit list and length edit boxes of the settings dialogs
// (application base, windows side).
#pragma once

#include "d_units.h"

#include <QString>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QWidget;

// A format panel: a group box of radio buttons, a label and an edit. The routines below find them among the
// panel's children, so a dialog may also lay out its own.
QWidget *CreateFormatPanel(QWidget *parent);

void SetupLengthFormatPanel(QWidget *panel, bool shortList);
void ShowLengthFormatPanel(QWidget *panel, const lenformat &lf);
// False, with a word naming the text and the box focused, when the panel's box holds what is no format: the
// window's OK stays open and stores nothing. Read a panel only after it was taken.
bool TakeFormatPanel(QWidget *panel);
lenformat ReadLengthFormatPanel(QWidget *panel);
void SetupAreaFormatPanel(QWidget *panel);
void ShowAreaFormatPanel(QWidget *panel);
void SaveAreaFormatPanel(QWidget *panel);

void FillLengthUnitCombo(QComboBox *box, int32_t u);
int32_t GetLengthUnitCombo(QComboBox *box);

QString SetEditLength(QLineEdit *edit, float x);
float GetEditLength(QLineEdit *edit, float min, float max);
int32_t GetEditLengthRounded(QLineEdit *edit, float min, float max);

// The index of the checked radio button of the panel's group, -1 when none is.
int32_t PanelItemIndex(QWidget *panel);
