#include "d_editbox.h"

#include "d_Common.h"

int32_t EditIntClamped(QLineEdit *edit, int32_t lo, int32_t hi)
{
    int32_t v = 0;
    if (!TextToInt(edit->text(), v))
        v = 0;
    ConvError = 0;
    if (v < lo) {
        v = lo;
        ConvError = 1;
    } else if (v > hi) {
        v = hi;
        ConvError = 2;
    }
    if (ConvError != 0)
        edit->setText(IntToText(v));
    return v;
}

uint16_t EditWordClamped(QLineEdit *edit, uint16_t lo, uint16_t hi)
{
    // Read as a signed number so that "-3" or "70000" are clamped, not wrapped.
    int32_t v = 0;
    if (!TextToInt(edit->text(), v))
        v = 0;
    const int32_t clamped = ClampI(v, lo, hi);
    if (clamped != v)
        edit->setText(IntToText(clamped));
    return uint16_t(clamped);
}

float EditFloatClamped(QLineEdit *edit, float lo, float hi)
{
    const float v = ParseFloat(edit->text());
    const float clamped = ClampF(v, lo, hi);
    if (clamped != v)
        edit->setText(FloatToShortText(clamped));
    return clamped;
}
