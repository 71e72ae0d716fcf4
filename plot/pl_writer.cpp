#include "pl_writer.h"

#include "d_Common.h"
#include "pl_dialect.h"
#include "pl_params.h"

#include <cmath>
#include <numbers>

uint8_t CurrentPen = 0;
uint8_t PendingPen = 0;
bool PenPending = true;
bool RememberPenState = false;
QString LastPenCommand;

namespace
{

QString PenState(const QString &command)
{
    if (LastPenCommand == command)
        return QString();
    if (RememberPenState)
        LastPenCommand = command;
    return command;
}

} // namespace

QString HPGLMnemonic(const QString &t)
{
    switch (PlotDialect) {
    case 12: case 13: case 14: case 16: case 17: case 22: case 23: case 24:
        return t.trimmed();
    default:
        return t;
    }
}

QString HPGLSelectPen(int32_t n)
{
    CurrentPen = uint8_t(n);
    PenPending = false;
    return HPGLMnemonic(QStringLiteral("SP ")) + QString::number(n) + QLatin1Char(';');
}

QString HPGLReleasePen()
{
    PendingPen = 0;
    CurrentPen = 0;
    PenPending = true;
    return QStringLiteral("SP;");
}

QString HPGLPenWidth(float w)
{
    if (std::fabs(w) < 0.001f)
        return QString();
    return HPGLMnemonic(QStringLiteral("PW ")) + FloatToShortText(w) + QLatin1Char(';');
}

QString HPGLDirection(double run, double rise)
{
    if (PlotDialect == 11) {
        if (std::fabs(rise) >= std::fabs(run))
            return rise >= 0 ? QStringLiteral("DI 0,1;") : QStringLiteral("DI 0,-1;");
        return run >= 0 ? QStringLiteral("DI 1,0;") : QStringLiteral("DI -1,0;");
    }
    return HPGLMnemonic(QStringLiteral("DI ")) + FloatToFixed(run, 10, 3) + QLatin1Char(',') +
           FloatToFixed(rise, 10, 3) + QLatin1Char(';');
}

QString HPGLDirectionOfAngle(double a)
{
    const double quarter = std::numbers::pi / 2;
    if (PlotDialect == 1 || PlotDialect == 2)
        a -= quarter;
    else if (PlotDialect == 3 || (PlotDialect == 7 && !PlotTurned))
        a += quarter;
    return HPGLDirection(std::cos(a), std::sin(a));
}

QString HPGLPenUpState()
{
    return PenState(QStringLiteral("PU;"));
}

QString HPGLPenDownState()
{
    return PenState(QStringLiteral("PD;"));
}
