// A plotter set up for the drawing tests, and the primitive calls of the plotting recorded as short texts
// ("M x,y" move, "L x,y" line, "P n" pen, "T n" line type, "D n x,y" dot, "X text x,y", "d" draw mode, "c"
// cut mode, "B" piece begin, "F n" polyline, "I x,y" drill, "S n" mark symbol, "K name" picture, "W" pause).
#pragma once

#include "krv_test.h"

#include "d_baseinit.h"
#include "pl_dialect.h"
#include "pl_entry.h"
#include "pl_params.h"
#include "pl_piece.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_writer.h"

#include <QStringList>

#include <cmath>

inline QString CallNumber(float v)
{
    const float r = std::round(v * 100) / 100;
    return QString::number(double(r == 0 ? 0 : r), 'g', 8);
}

inline QString CallText(const TPlotCall &c)
{
    const QString at = CallNumber(c.x) + QLatin1Char(',') + CallNumber(c.y);
    switch (c.op) {
    case 'M':
    case 'L':
    case 'I':
        return QString(QLatin1Char(c.op)) + QLatin1Char(' ') + at;
    case 'P':
    case 'T':
    case 'F':
    case 'S':
        return QString(QLatin1Char(c.op)) + QLatin1Char(' ') + QString::number(c.n);
    case 'D':
        return QStringLiteral("D ") + QString::number(c.n) + QLatin1Char(' ') + at;
    case 'X':
        return QStringLiteral("X ") + c.text + QLatin1Char(' ') + at;
    case 'K':
        return QStringLiteral("K ") + c.text;
    case 'd':
        return c.n ? QStringLiteral("d pause") : QStringLiteral("d");
    default:
        return QString(QLatin1Char(c.op));
    }
}

// The output files of a job, one per kind, in a folder of the test.
class TestJobNames final : public TPlotJobNames
{
public:
    explicit TestJobNames(QString folder) : folder_(std::move(folder)) {}
    QString FileName(PlotFileKind kind, int32_t counter) const override
    {
        return folder_ + QStringLiteral("JOB_%1~%2.plt").arg(int(kind)).arg(counter);
    }

private:
    QString folder_;
};

class PlotCallTest : public KrvTest
{
protected:
    QStringList calls;

    void SetUp() override
    {
        KrvTest::SetUp();
        WorkDir = Work();
        PlotCallListener = [this](const TPlotCall &c) { calls << CallText(c); };
    }
    void TearDown() override
    {
        PlotCallListener = nullptr;
        PlotCutting = false;
        GradePenHeld = false;
        ResetPlotClip();
        KrvTest::TearDown();
    }
    // A plotter of the model with its defaults, no smoothing, the clip wide open and every piece element
    // shown except texts, seams, marks and point ticks.
    static void UseModel(int32_t model)
    {
        PlotPrm = TPlotParams{};
        PlotPrm.PlotSmoothing = false;
        PlotIO = IOPlotParam{};
        PlotIO.PlotType = uint8_t(model);
        SetPlotterDialect(model);
        SetCalibration(false);
        InitClip(PlotClip, -10000, -10000, 10000, 10000);
        ResetPlotPrimitives();
        PlotLineTypeCur = 1;
        CurrentPlotPen = 0;
        PlotCutting = false;
        PlotPicKind = PltDetail;
        SmoothCurves = false;
        PlotDrawOptions = TPlotDrawOptions{};
        PlotDrawOptions.ShowContour = true;
        PlotDrawOptions.ShowInner = true;
        PlotDrawOptions.ShowNotches = true;
        PlotPrm.PlotNotch = {0, 5, 0, 0};
    }
    QStringList Take()
    {
        QStringList out = calls;
        calls.clear();
        return out;
    }
};
