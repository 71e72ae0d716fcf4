#include "d_Common.h"

int32_t ConvError = 0;
const QString FloatTextFormat = QStringLiteral("17.4");
QString StaticTextBuf;
