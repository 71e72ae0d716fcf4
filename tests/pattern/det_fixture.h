// Small pieces built in code for the pattern tests.
#pragma once

#include "d_Common.h"
#include "d_det.h"
#include "d_rules.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

// An empty, valid piece on the heap.
inline std::unique_ptr<DetRec> NewDet()
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    return d;
}

// A rectangle of 2hw x 2hh centred on the origin, counter-clockwise from (hw, -hh), with its seam line.
inline std::unique_ptr<DetRec> RectDet(float hw, float hh)
{
    auto d = NewDet();
    MakeRectDet(*d, true, hw, hh);
    return d;
}

// A piece whose contour runs through the given points, closed by a copy of the first unless told not to.
inline std::unique_ptr<DetRec> DetWithContour(std::initializer_list<std::pair<float, float>> pts,
                                              bool close = true)
{
    auto d = NewDet();
    int32_t k = 0;
    for (const auto &[x, y] : pts)
        MakeDetPoint(d->p[++k], x, y);
    d->npoint = uint16_t(k);
    d->allpoint = uint16_t(k);
    if (close)
        CloseDetContour(*d);
    return d;
}

// Appends one inner line of the given points (the last one ends the line).
inline void AddInnerLine(DetRec &d, std::initializer_list<std::pair<float, float>> pts)
{
    int32_t k = d.npoint + d.inrpoint;
    for (const auto &[x, y] : pts)
        MakeDetPoint(d.p[++k], x, y);
    d.p[k].t |= 1u << ptLineEnd;
    d.inrpoint = uint16_t(k - d.npoint);
    d.allpoint = uint16_t(k);
}

// Stores a one-part rule n named name with the increments (dx, dy) for every size step.
inline void PutSimpleRule(FullRuleBuf &buf, int32_t n, float dx, float dy = 0,
                          const QString &name = QString())
{
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->r.p[0].dx = dx;
    fr->r.p[0].dy = dy;
    fr->id0 = name;
    ASSERT_TRUE(PutDetRule(buf, n, *fr));
}

// The first increments of rule n, to 0.001 mm (mirrored rules carry the rounding of the axis); -999 when the
// rule is missing.
inline std::pair<float, float> RuleStep(const FullRuleBuf &buf, int32_t n)
{
    auto fr = std::make_unique<fullrule>();
    if (!GetDetRule(buf, n, *fr))
        return {-999, -999};
    auto round = [](float v) { return std::round(v * 1000) / 1000; };
    return {round(fr->r.p[0].dx), round(fr->r.p[0].dy)};
}

// Records every error box the piece routines show ("prefix" + "key:value") and every fatal box.
struct BoxLog {
    static inline QStringList shown;
    static inline QStringList fatal;
    static void Record(const QString &prefix, const QString &key, const QString &, int32_t value)
    {
        shown << prefix + key + QLatin1Char(':') + QString::number(value);
    }
    static void RecordFatal(const QString &text) { fatal << text; }
};

class DetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BoxLog::shown.clear();
        BoxLog::fatal.clear();
        DetErrorBox = BoxLog::Record;
        savedFatal = FatalHook;
        FatalHook = BoxLog::RecordFatal;
    }
    void TearDown() override
    {
        DetErrorBox = DefaultDetErrorBox;
        FatalHook = savedFatal;
    }

private:
    void (*savedFatal)(const QString &) = nullptr;
};
