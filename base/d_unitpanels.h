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

// A box of a length shows it in the display unit, as a text that reads back as the length
// (KeptLengthText), and is read back in that unit. Each marks the box as one of a length (MarkLengthBox),
// which a window that fills such a box otherwise (a text of its rules) marks itself, so that its caption can
// be checked to name the unit; a box that shows another figure in its place (a thickness in pixels) is
// unmarked.
void MarkLengthBox(QLineEdit *edit, bool length = true);
bool IsLengthBox(const QLineEdit *edit);
// The box made as wide as the length it shows, never narrower than it was made: a length in inches or metres
// may take more digits than the box was made for, and none may be hidden. SetEditLength does it; a window
// that fills a length box otherwise calls it.
void FitLengthBox(QLineEdit *edit);
QString SetEditLength(QLineEdit *edit, float x);
float GetEditLength(QLineEdit *edit, float min, float max);
int32_t GetEditLengthRounded(QLineEdit *edit, float min, float max);

// A caption (a label, a button or a group box) that names the length unit after its text, as " (мм)": set
// now, and again by ShowUnitCaptions, which a window kept for the run calls as it shows, since the unit may
// have been chosen otherwise meanwhile.
void SetUnitCaption(QWidget *caption, const QString &text);
void ShowUnitCaptions(QWidget *window);

// The index of the checked radio button of the panel's group, -1 when none is.
int32_t PanelItemIndex(QWidget *panel);
