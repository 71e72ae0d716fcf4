// Reading numbers typed into edit boxes, clamped to a range and written back (application base, windows side).
#pragma once

#include <QLineEdit>

#include <cstdint>

// A number in the box is clamped to lo..hi and the box shows what was taken; when the user typed the text
// (the box is modified) a warning names it, the range and the number taken, a value the window put there
// itself is clamped without a word. An empty box reads as 0 (and is then clamped like a typed 0). A text that is
// no number is refused: a warning names it, the box keeps it and gets the focus, ConvError is -1 and lo (or 0
// within the range) comes back, which the caller drops when a TTypedNumbers watching the reading says Refused.
int32_t EditIntClamped(QLineEdit *edit, int32_t lo, int32_t hi);
uint16_t EditWordClamped(QLineEdit *edit, uint16_t lo, uint16_t hi);
float EditFloatClamped(QLineEdit *edit, float lo, float hi);

// Refuses the box's text as no number, as the readers above do (for readers of other boxes).
void RefuseNonNumber(QLineEdit *edit);
// Says that the text typed into a box lay outside lo..hi and that taken was stored in its place.
void WarnNumberClamped(const QString &typed, const QString &lo, const QString &hi, const QString &taken);

// Watches the boxes a dialog's OK reads while it lives: after the first box refused no other is warned about,
// and Refused tells the dialog to stay open instead of storing.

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
    friend void WarnNumberClamped(const QString &, const QString &, const QString &, const QString &);
    TTypedNumbers *outer_;
    bool refused_ = false;
};

// The program's number box: a line edit with its range, whose text is read only through the check above (Int,
// Word, Float): what is no number is refused, a number beyond the range is taken at its limit with a word. Its
// text() is hidden, so a window cannot read it past the check; tests find every number box by this type.
class TNumberEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumberEdit(QWidget *parent = nullptr);
    TNumberEdit(double lo, double hi, QWidget *parent = nullptr);
    void SetRange(double lo, double hi);
    double Lo() const { return lo_; }
    double Hi() const { return hi_; }
    int32_t Int();
    uint16_t Word();
    float Float();
    // Whether the box holds no text: an optional value left out.
    bool IsBlank() const;
    // Whether the box shows this text (for windows that keep a value the box was filled with and not typed over).
    bool Shows(const QString &text) const { return QLineEdit::text() == text; }

private:
    using QLineEdit::text;
    double lo_ = 0;
    double hi_ = 0;
};

// A box whose text becomes a file or folder name (a model's code): the characters UnfitNameChars names are
// taken out again as they are typed, and a warning names them.
void RefuseUnfitNameChars(QLineEdit *edit);
// The same for a box whose text a data file keeps in the ANSI code page only (a size name): the characters
// the code page lacks.
void RefuseCharsOutsideCodePage(QLineEdit *edit);
