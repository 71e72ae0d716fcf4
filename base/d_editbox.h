// Reading numbers typed into edit boxes, clamped to a range and written back (application base, windows side).
#pragma once

#include <QLineEdit>

#include <cstdint>

// A number in the box is clamped to lo..hi and the box shows what was taken; an empty box reads as 0. A text
// that is no number is refused: a warning names it, the box keeps it and gets the focus, ConvError is -1 and lo (or 0 within the
// range) comes back, which the caller drops when a TTypedNumbers watching the reading says Refused.
int32_t EditIntClamped(QLineEdit *edit, int32_t lo, int32_t hi);
uint16_t EditWordClamped(QLineEdit *edit, uint16_t lo, uint16_t hi);
float EditFloatClamped(QLineEdit *edit, float lo, float hi);

// Watches the boxes a dialog's OK reads while it lives: after the first box refused only that one is warned
// about, and Refused tells the dialog to stay open instead of storing.
// Refuses the box's text as no number, as the readers above do (for readers of other boxes).
void RefuseNonNumber(QLineEdit *edit);

class TTypedNumbers
{
public:
    TTypedNumbers();
    ~TTypedNumbers();
    TTypedNumbers(const TTypedNumbers &) = delete;
    TTypedNumbers &operator=(const TTypedNumbers &) = delete;
    bool Refused() const { return refused_; }

private:
    friend void RefuseNonNumber(QLineEdit *edit);
    TTypedNumbers *outer_;
    bool refused_ = false;
};

// A box whose text becomes a file or folder name (a model's code): the characters UnfitNameChars names are
// taken out again as they are typed, and a warning names them.
void RefuseUnfitNameChars(QLineEdit *edit);
// The same for a box whose text a data file keeps in the ANSI code page only (a size name): the characters
// the code page lacks.
void RefuseCharsOutsideCodePage(QLineEdit *edit);
