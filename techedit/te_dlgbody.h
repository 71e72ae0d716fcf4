// The frame of the editor's larger dialogs: a body that scrolls when the screen is smaller than the form and
// a row of buttons that stays visible under it, and the window place kept in the settings (technology
// editor).
#pragma once

#include <QString>

#include <functional>

class QDialog;
class QHBoxLayout;
class QWidget;

// Lays out the dialog as the body (scrolling) above the button row; the dialog owns both.
void LayOutScrolledDialog(QDialog &dialog, QWidget *body, QHBoxLayout *buttons);
// Shrinks the dialog to the screen it is on, when it is larger.
void FitDialogToScreen(QDialog &dialog);
// Position and size from "technolog"/<prefix>left, top, width, height (the form's own values by default),
// kept on the screen.
void ReadDialogPlace(QDialog &dialog, const QString &prefix);
void WriteDialogPlace(const QDialog &dialog, const QString &prefix);
// The place as the dialog was shown, noted by its show event, with one more measure of its own (a list's
// height, a splitter's width); the place is written on deactivation only when the user changed it since, so
// that a window opened and closed leaves the settings file alone.
void NoteShownPlace(QDialog &dialog, int measure);
bool PlaceChangedSinceShown(const QDialog &dialog, int measure);
// The same from a show event: noted at once and again once what the showing queued has run (the window grown to
// show its body whole, kept on the screen, its layout settled), so that the program's own placing of the
// window is no change the user made.
void NoteSettledPlace(QDialog &dialog, const std::function<int()> &measure);
