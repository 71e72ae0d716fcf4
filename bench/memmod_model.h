// The open-model benchmarks' models: pieces of 300 points in 12 sizes (192 for the figures, fewer for the
// smoke run), each model written once per program run into a model base of the temporary home.
#pragma once

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_det.h"
#include "d_memmod.h"
#include "d_model.h"
#include "d_newdet.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_syst.h"

#include <QDir>

#include <cmath>
#include <map>
#include <memory>

constexpr int32_t BenchModelSizes = 12;

// 280 contour points round an ellipse with point ids 1..280, every tenth a control point under one of four
// rules, and an inner line of 20 points.
inline std::unique_ptr<DetRec> BenchModelPiece(int32_t n)
{
    constexpr int32_t contour = 280;
    constexpr int32_t inner = 20;
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    const double rx = 100 + n;
    const double ry = 150 + n;
    for (int32_t k = 1; k <= contour; ++k) {
        const double a = 2 * M_PI * (k - 1) / contour;
        MakeDetPoint(d->p[k], float(rx * std::cos(a)), float(ry * std::sin(a)));
        d->p[k].pid = int16_t(k);
        if (k % 10 == 1) {
            SetBitW(d->p[k].t, ptControl);
            d->p[k].r = int16_t(2 + (k / 10) % 4);
        }
    }
    d->npoint = uint16_t(contour);
    d->allpoint = uint16_t(contour);
    CloseDetContour(*d);
    auto fr = std::make_unique<fullrule>();
    for (int32_t rule = 2; rule <= 5; ++rule) {
        ClearFullRule(*fr);
        fr->r.p[0].dx = 0.5f * float(rule);
        fr->r.p[0].dy = 0.3f * float(rule);
        PutDetRule(d->r, rule, *fr);
    }
    int32_t k = d->npoint;
    for (int32_t j = 0; j < inner; ++j)
        MakeDetPoint(d->p[++k], float(-rx / 2 + j * rx / inner), 10);
    SetBitW(d->p[k].t, ptLineEnd);
    d->inrpoint = uint16_t(k - d->npoint);
    d->allpoint = uint16_t(k);
    d->inf.detname = QStringLiteral("Piece %1").arg(n);
    InitSewLine(*d);
    return d;
}

// The selection of the model "BENCH<pieces>", written at the first call for that count.
inline dlgprocessor BenchModelSelection(int32_t pieces)
{
    static std::map<int32_t, dlgprocessor> made;
    if (const auto it = made.find(pieces); it != made.end())
        return it->second;
    const QString home = QDir::homePath() + QStringLiteral("/");
    WorkDir = home + QStringLiteral("work/");
    BasePath = home + QStringLiteral("models");
    QDir().mkpath(WorkDir);
    dlgprocessor sel;
    InitDlgProcessor(sel);
    sel.cm.cpath = BasePath;
    sel.cm.name = QStringLiteral("BENCH%1").arg(pieces);
    QDir().mkpath(MakeModelFolder(sel.cm));
    auto model = std::make_unique<ModelRec>();
    InitModelRec(*model, false);
    model->dp = sel;
    model->name = sel.cm.name;
    model->sz.nsizes = BenchModelSizes;
    model->sz.minsize = 1;
    model->sz.maxsize = BenchModelSizes;
    model->sz.basesize = BenchModelSizes / 2;
    SetBitW(model->wrd, WrdPtnFiles);
    SetBitW(model->wrd, WrdPositionsSaved);
    for (int32_t n = 0; n < pieces; ++n) {
        auto d = BenchModelPiece(n);
        AddDetToModelFile(*d, *model, false);
        model->d[size_t(n)].xp = float(400 * (n % 16));
        model->d[size_t(n)].yp = float(400 * (n / 16));
    }
    SaveModelRec(*model);
    made[pieces] = sel;
    return sel;
}

// The open model of a benchmark: the model of that many pieces opened into a buffer of its own.
struct TBenchOpenModel {
    std::unique_ptr<ModXY> buf = std::make_unique<ModXY>();
    std::unique_ptr<TMemMod> t = std::make_unique<TMemMod>(buf.get());
    bool Open(int32_t pieces)
    {
        dlgprocessor dp = BenchModelSelection(pieces);
        return OpenModelInMemMod(dp, *t, *buf);
    }
};
