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

// A box whose figure is required: the readers above, GetEditLength and the number box refuse it empty, as
// they refuse a text that is no number, with a warning that names the box by its caption (the text of its
// label as the window shows it). Only a box not so marked reads empty as 0, an optional value left out.
void MarkRequired(QLineEdit *edit, const QString &caption);
// The same for a box whose caption is the label beside it (its buddy, or the label before it in its layout),
// read when the word is said, so that it is named in the language the window shows.
void MarkRequired(QLineEdit *edit);
// The caption a required box is named by; empty for an optional box.
QString RequiredCaption(const QLineEdit *edit);
// Refuses a required box left empty (true), as RefuseNonNumber refuses a text; false for any other box. Every
// reader of a box's figure starts here, so the box is marked as one that takes a figure.
bool RefuseEmptyRequired(QLineEdit *edit);
// Whether a figure has been read from the box: a check of a window finds every box that takes a number by
// it, whatever type the window made the box of.
bool ReadAsFigure(const QLineEdit *edit);
// Says that a required figure was left out (a grid's cell; as RefuseEmptyRequired does for a box).
void WarnEmptyRequired(const QString &caption);

// Refuses the box's text as no number, as the readers above do (for readers of other boxes).
void RefuseNonNumber(QLineEdit *edit);
// Says that a text typed as a number is none (a grid's cell; as RefuseNonNumber does for a box).
void WarnNoNumber(const QString &typed);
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
    friend void WarnNoNumber(const QString &typed);
    friend void WarnEmptyRequired(const QString &caption);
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
    enum TKind { Whole, Real };
    explicit TNumberEdit(QWidget *parent = nullptr);
    TNumberEdit(double lo, double hi, TKind kind, QWidget *parent = nullptr);
    void SetRange(double lo, double hi);
    double Lo() const { return lo_; }
    double Hi() const { return hi_; }
    TKind Kind() const { return kind_; }
    int32_t Int();
    uint16_t Word();
    float Float();
    // The box's number by its kind (for a window that checks every box before it reads them its own way).
    double Take();
    // Whether the box holds no text: an optional value left out.
    bool IsBlank() const;
    // The box's figure is required: left empty it is refused with a word naming the caption (MarkRequired).
    void SetRequired(const QString &caption);
    // The text as shown (for a window that compares it with what it was filled with); its number is read
    // only through Int, Word, Float or Take.
    QString Typed() const { return QLineEdit::text(); }

private:
    using QLineEdit::text;
    double lo_ = 0;
    double hi_ = 0;
    TKind kind_ = Real;
};

// A number typed as the text of a grid's cell, of the box's kind, taken within lo..hi: a blank text reads as
// 0, a number beyond the range is held to its limit with a word and the text rewritten to it; a text that is
// no number is refused with a word (false). A column whose figure is required passes its caption: a blank
// text is then refused with a word naming it (false).
bool TakeTypedNumber(QString &text, double lo, double hi, bool whole, double &value,
                     const QString &requiredCaption = QString());

// A box that takes a number format ("w.d": how figures are shown): OK refuses a text that is none, as a number
// box refuses a text that is no number.
class TFormatEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TFormatEdit(QWidget *parent = nullptr);
    // False, with a word and the box focused, when the text typed is no format.
    bool Take();
};

// Reads every number and format box of the window a user can reach through its check, as the window's OK must
// before it stores anything: false (and the window is to stay open) when one of them holds no number. A number
// beyond a box's range is put back as its limit, with a word.
bool TakeNumbers(QWidget &window);
// A control the user can reach in window: enabled, and shown or on a page of tabs that is not the current one.
bool ReachableControl(const QWidget *w, const QWidget *window);

class QDialog;
class QPushButton;
// Enter takes the dialog's OK and no other button: a button that had the focus (a delete, a write) is no
// default.
void MakeOkTheDefault(QDialog &dialog, QPushButton *ok);

// While it lives, the readers above take boxes silently: for a window that reads a box as the focus leaves it,
// so that the word comes once, from its OK, and never on the way to Cancel.
class TQuietNumbers
{
public:
    TQuietNumbers();
    ~TQuietNumbers();
    TQuietNumbers(const TQuietNumbers &) = delete;
    TQuietNumbers &operator=(const TQuietNumbers &) = delete;

private:
    bool outer_;
};
// Whether a TQuietNumbers lives: a reader of its own then leaves a box it cannot take as typed.
bool NumbersQuiet();

// A box whose text becomes a file or folder name (a model's code): the characters UnfitNameChars names are
// taken out again as they are typed, and a warning names them.
void RefuseUnfitNameChars(QLineEdit *edit);
// The same for a box whose text a data file keeps in the ANSI code page only (a size name): the characters
// the code page lacks.
void RefuseCharsOutsideCodePage(QLineEdit *edit);
