#include "d_editbox.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_syst.h"
#include "d_unicod.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

namespace
{
TTypedNumbers *watching = nullptr;
bool quiet = false;
} // namespace

TQuietNumbers::TQuietNumbers() : outer_(quiet)
{
    quiet = true;
}

TQuietNumbers::~TQuietNumbers()
{
    quiet = outer_;
}

bool NumbersQuiet()
{
    return quiet;
}

TTypedNumbers::TTypedNumbers() : outer_(watching)
{
    watching = this;
}

TTypedNumbers::~TTypedNumbers()
{
    watching = outer_;
}

void WarnNoNumber(const QString &typed)
{
    ConvError = -1;
    if (watching && watching->refused_)
        return;
    if (watching)
        watching->refused_ = true;
    if (quiet)
        return;
    ShowWarning(TechMsg(QStringLiteral("tlen1"), QStringLiteral("Неверное значение")) + QStringLiteral(" : ") +
                typed);
}

void WarnEmptyRequired(const QString &caption)
{
    ConvError = -1;
    if (watching && watching->refused_)
        return;
    if (watching)
        watching->refused_ = true;
    if (quiet)
        return;
    ShowWarning(TechMsg(QStringLiteral("tempty1"), QStringLiteral("Не задано значение")) +
                QStringLiteral(" : ") + caption);
}

namespace
{
const char *const RequiredProperty = "krvRequiredCaption";
const char *const FigureProperty = "krvReadAsFigure";
// The caption a box marked by its label holds until the word is said.
const QString ByItsLabel = QStringLiteral("\x01");

// The refused box is put before the user: shown if it lies on a tab that is not, focused and selected.
void FocusRefusedBox(QLineEdit *edit)
{
    for (QWidget *w = edit->parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(edit))
                    tabs->setCurrentIndex(i);
    edit->setFocus();
    edit->selectAll();
}
} // namespace

void RefuseNonNumber(QLineEdit *edit)
{
    const bool first = !watching || !watching->Refused();
    WarnNoNumber(edit->text());
    ConvError = -1;
    if (first && !quiet)
        FocusRefusedBox(edit);
}

namespace
{
// A label reads "Время (сек):" or "&Шаг"; the word names the box as the user reads it.
QString CaptionText(const QString &caption)
{
    QString name = caption;
    name.remove(QLatin1Char('&'));
    name = name.simplified();
    while (name.endsWith(QLatin1Char(':')))
        name = name.chopped(1).trimmed();
    return name;
}

// The label a box is read by: its buddy, or the label before it in its row of a layout.
const QLabel *LabelOf(const QWidget *box)
{
    const QWidget *parent = box->parentWidget();
    if (!parent)
        return nullptr;
    for (const QLabel *label : box->window()->findChildren<QLabel *>())
        if (label->buddy() == box)
            return label;
    QList<QLayout *> layouts = parent->findChildren<QLayout *>();
    if (parent->layout())
        layouts.prepend(parent->layout());
    for (QLayout *layout : layouts) {
        const int index = layout->indexOf(box);
        if (index < 0)
            continue;
        if (auto *form = qobject_cast<QFormLayout *>(layout))
            return qobject_cast<const QLabel *>(form->labelForField(const_cast<QWidget *>(box)));
        // The label stands before the box, or before the boxes of a row it names together ("X", "Y").
        int row = 0, column = 0, rows = 0, columns = 0;
        auto *grid = qobject_cast<QGridLayout *>(layout);
        if (grid)
            grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int k = 1;; ++k) {
            QLayoutItem *item = grid ? (column - k >= 0 ? grid->itemAtPosition(row, column - k) : nullptr)
                                     : (index - k >= 0 ? layout->itemAt(index - k) : nullptr);
            QWidget *before = item ? item->widget() : nullptr;
            if (!qobject_cast<QLineEdit *>(before))
                return qobject_cast<const QLabel *>(before);
        }
    }
    return nullptr;
}
} // namespace

void MarkRequired(QLineEdit *edit, const QString &caption)
{
    edit->setProperty(RequiredProperty, CaptionText(caption));
}

void MarkRequired(QLineEdit *edit)
{
    // Named by its label when the word is said; a box without one keeps the word's text alone.
    edit->setProperty(RequiredProperty, ByItsLabel);
}

QString RequiredCaption(const QLineEdit *edit)
{
    const QString caption = edit->property(RequiredProperty).toString();
    if (caption != ByItsLabel)
        return caption;
    const QLabel *label = LabelOf(edit);
    const QString text = label ? CaptionText(label->text()) : QString();
    if (text.isEmpty())
        return CaptionText(edit->toolTip());
    // A label of a letter ("X", "Y") names an axis of what the box's group is about.
    if (text.size() <= 2)
        for (const QWidget *w = edit->parentWidget(); w; w = w->parentWidget())
            if (const auto *group = qobject_cast<const QGroupBox *>(w);
                group && !CaptionText(group->title()).isEmpty())
                return CaptionText(group->title()) + QLatin1Char(' ') + text;
    return text;
}

bool ReadAsFigure(const QLineEdit *edit)
{
    return edit->property(FigureProperty).toBool();
}

bool RefuseEmptyRequired(QLineEdit *edit)
{
    if (!ReadAsFigure(edit))
        edit->setProperty(FigureProperty, true);
    // A box the user cannot reach now is not held against him.
    if (!edit->isEnabled() || !edit->text().trimmed().isEmpty())
        return false;
    const QString caption = RequiredCaption(edit);
    if (caption.isEmpty())
        return false;
    const bool first = !watching || !watching->Refused();
    WarnEmptyRequired(caption);
    if (first && !quiet)
        FocusRefusedBox(edit);
    return true;
}

void WarnNumberClamped(const QString &typed, const QString &lo, const QString &hi, const QString &taken)
{
    if ((watching && watching->refused_) || quiet)
        return;
    ShowWarning(TechMsg(QStringLiteral("tlim1"), QStringLiteral("Значение вне допустимых пределов")) +
                QStringLiteral(" (") + lo + QStringLiteral(" .. ") + hi + QStringLiteral(") : ") +
                (typed.trimmed().isEmpty() ? QStringLiteral("\"\"") : typed.trimmed()) +
                QStringLiteral(" → ") + taken);
}

namespace
{
// An empty box holds nothing typed: it reads as 0, as an optional box means it.
bool Blank(const QLineEdit *edit)
{
    return edit->text().trimmed().isEmpty();
}

// The box's whole number; one of more digits than an Integer holds is no number the box can take, and is
// refused as a text that is none.
bool WholeNumber(const QLineEdit *edit, int32_t &v)
{
    return TextToInt(edit->text(), v);
}
} // namespace

int32_t EditIntClamped(QLineEdit *edit, int32_t lo, int32_t hi)
{
    if (RefuseEmptyRequired(edit))
        return ClampI(0, lo, hi);
    int32_t v = 0;
    if (!WholeNumber(edit, v)) {
        if (!Blank(edit)) {
            RefuseNonNumber(edit);
            return ClampI(0, lo, hi);
        }
        v = 0;
    }
    ConvError = 0;
    if (v < lo) {
        v = lo;
        ConvError = 1;
    } else if (v > hi) {
        v = hi;
        ConvError = 2;
    }
    // Read quietly, a number beyond the range is taken at its limit but left in the box as typed, for its OK
    // to take with a word.
    if (const int32_t side = ConvError; side != 0 && !quiet) {
        const QString typed = edit->text();
        const bool byUser = edit->isModified();
        edit->setText(IntToText(v));
        if (byUser)
            WarnNumberClamped(typed, IntToText(lo), IntToText(hi), edit->text());
        ConvError = side;
    }
    return v;
}

uint16_t EditWordClamped(QLineEdit *edit, uint16_t lo, uint16_t hi)
{
    if (RefuseEmptyRequired(edit))
        return uint16_t(ClampI(0, lo, hi));
    // Read as a signed number so that "-3" or "70000" are clamped, not wrapped.
    int32_t v = 0;
    if (!WholeNumber(edit, v)) {
        if (!Blank(edit)) {
            RefuseNonNumber(edit);
            return uint16_t(ClampI(0, lo, hi));
        }
        v = 0;
    }
    const int32_t clamped = ClampI(v, lo, hi);
    if (clamped != v && !quiet) {
        const QString typed = edit->text();
        const bool byUser = edit->isModified();
        edit->setText(IntToText(clamped));
        if (byUser)
            WarnNumberClamped(typed, IntToText(lo), IntToText(hi), edit->text());
    }
    return uint16_t(clamped);
}

float EditFloatClamped(QLineEdit *edit, float lo, float hi)
{
    if (RefuseEmptyRequired(edit))
        return ClampF(0, lo, hi);
    const float v = ParseFloat(edit->text());
    if (ConvError != 0 && !Blank(edit)) {
        RefuseNonNumber(edit);
        return ClampF(0, lo, hi);
    }
    const float clamped = ClampF(v, lo, hi);
    if (clamped != v && !quiet) {
        const QString typed = edit->text();
        const bool byUser = edit->isModified();
        edit->setText(FloatToShortText(clamped));
        if (byUser)
            WarnNumberClamped(typed, FloatToShortText(lo), FloatToShortText(hi), edit->text());
    }
    return clamped;
}

namespace
{

// Takes the characters unfit(text) names out of what was typed, keeping the caret where it was among the
// rest, then warn(those characters).
void RefuseChars(QLineEdit *edit, QString (*unfit)(const QString &), void (*warn)(const QString &))
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, unfit, warn](const QString &text) {
        const QString refused = unfit(text);
        if (refused.isEmpty())
            return;
        QString kept;
        int cursor = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QStringView ch = QStringView(text).sliced(i, n);
            if (!refused.contains(ch)) {
                kept += ch;
                if (i < edit->cursorPosition())
                    cursor += int(n);
            }
            i += n - 1;
        }
        edit->setText(kept);
        edit->setCursorPosition(cursor);
        warn(refused);
    });
}

} // namespace

void RefuseUnfitNameChars(QLineEdit *edit)
{
    RefuseChars(edit, UnfitNameChars, WarnUnfitNameChars);
}

void RefuseCharsOutsideCodePage(QLineEdit *edit)
{
    RefuseChars(edit, CharsOutsideCodePage, WarnCharsOutsideCodePage);
}

bool TakeTypedNumber(QString &text, double lo, double hi, bool whole, double &value,
                     const QString &requiredCaption)
{
    const QString t = text.trimmed();
    if (t.isEmpty() && !requiredCaption.isEmpty()) {
        WarnEmptyRequired(requiredCaption);
        return false;
    }
    if (t.isEmpty()) {
        value = std::clamp(0.0, lo, hi);
        return true;
    }
    double v = 0;
    if (whole) {
        QLineEdit box(text);
        int32_t n = 0;
        if (!WholeNumber(&box, n)) {
            WarnNoNumber(text);
            return false;
        }
        v = n;
    } else {
        const float x = ParseFloat(t);
        if (ConvError != 0) {
            WarnNoNumber(text);
            return false;
        }
        v = x;
    }
    value = std::clamp(v, lo, hi);
    if (value != v) {
        const QString taken = whole ? IntToText(int64_t(value)) : FloatToShortText(float(value));
        WarnNumberClamped(text, whole ? IntToText(int64_t(lo)) : FloatToShortText(float(lo)),
                          whole ? IntToText(int64_t(hi)) : FloatToShortText(float(hi)), taken);
        text = taken;
    }
    return true;
}

TNumberEdit::TNumberEdit(QWidget *parent) : QLineEdit(parent) {}

TNumberEdit::TNumberEdit(double lo, double hi, TKind kind, QWidget *parent)
    : QLineEdit(parent), lo_(lo), hi_(hi), kind_(kind)
{
}

void TNumberEdit::SetRange(double lo, double hi)
{
    lo_ = lo;
    hi_ = hi;
}

int32_t TNumberEdit::Int()
{
    return EditIntClamped(this, int32_t(lo_), int32_t(hi_));
}

uint16_t TNumberEdit::Word()
{
    return EditWordClamped(this, uint16_t(ClampI(int32_t(lo_), 0, 65535)), uint16_t(ClampI(int32_t(hi_), 0, 65535)));
}

float TNumberEdit::Float()
{
    return EditFloatClamped(this, float(lo_), float(hi_));
}

bool TNumberEdit::IsBlank() const
{
    return Blank(this);
}

void TNumberEdit::SetRequired(const QString &caption)
{
    MarkRequired(this, caption);
}

double TNumberEdit::Take()
{
    return kind_ == Whole ? double(Int()) : double(Float());
}

bool ReachableControl(const QWidget *w, const QWidget *window)
{
    if (!w->isEnabled())
        return false;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
            return false;
    return true;
}

TFormatEdit::TFormatEdit(QWidget *parent) : QLineEdit(parent) {}

bool TFormatEdit::Take()
{
    if (RefuseEmptyRequired(this))
        return false;
    // A format the window put there itself is taken as the program reads it.
    if (IsNumFormat(text()) || !isModified())
        return true;
    RefuseNonNumber(this);
    return false;
}

bool TakeNumbers(QWidget &window)
{
    const TTypedNumbers typed;
    for (QLineEdit *box : window.findChildren<QLineEdit *>()) {
        if (!ReachableControl(box, &window) || box->isReadOnly())
            continue;
        if (auto *number = qobject_cast<TNumberEdit *>(box))
            number->Take();
        else if (auto *format = qobject_cast<TFormatEdit *>(box))
            format->Take();
    }
    return !typed.Refused();
}

void MakeOkTheDefault(QDialog &dialog, QPushButton *ok)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b != ok) {
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    if (ok)
        ok->setDefault(true);
}
