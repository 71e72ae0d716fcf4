// Reading numbers typed into edit boxes, clamped to a range and written back (application base, windows side).
#pragma once

#include <QLineEdit>

#include <cstdint>

int32_t EditIntClamped(QLineEdit *edit, int32_t lo, int32_t hi);
uint16_t EditWordClamped(QLineEdit *edit, uint16_t lo, uint16_t hi);
float EditFloatClamped(QLineEdit *edit, float lo, float hi);
