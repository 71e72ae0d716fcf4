// Small pieces built in code for the pattern tests.
#pragma once

#include "d_Common.h"
#include "d_det.h"

#include <QStringList>

#include <gtest/gtest.h>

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
