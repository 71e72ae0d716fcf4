// A marker of 960 pieces (32 columns of 30 on fabric 1500 mm wide), each a 95 x 45 mm rectangle with a notch
// and an inner cut line, plotted from its job start to its end as an HP-GL file on model 53, drawn and cut
// piece by piece.
#include "d_Common.h"
#include "d_baseinit.h"
#include "d_det.h"
#include "d_detmeas.h"
#include "mk_descr.h"
#include "mk_marker.h"
#include "pl_dialect.h"
#include "pl_entry.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_queue.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace
{

// Times whole plot jobs of one large marker. BigMarker stores a single notched rectangle and
// places it over a grid, while UsePlotter53 writes the settings of plotter 1 and selects the
// output device. Settings, picture slot and output file name are program-wide state, so the
// plotter is set up before the loop, and each pass loads it and fills the slot before plotting and
// ending the job.
constexpr int32_t Columns = 32;
constexpr int32_t Rows = 30;

std::unique_ptr<DetRec> NotchedRect()
{
    auto det = std::make_unique<DetRec>();
    ClearDet(*det);
    const float pts[][2] = {{0, 0}, {47.5f, 0}, {95, 0}, {95, 45}, {0, 45}};
    int32_t k = 0;
    for (const auto &p : pts) {
        // Points count from 1, hence the increment before use.
        MakeDetPoint(det->p[++k], p[0], p[1]);
        det->p[k].t = 1 << ptSectionEnd;
    }
    // Point 2, at (47.5, 0), lies midway along the bottom edge; the plain assignment drops its
    // section end, so that edge stays one section from 0 to 95.
    det->p[2].t = 1 << ptNotch;
    det->npoint = uint16_t(k);
    CloseDetContour(*det);
    // Taken from the record again after closing, so that the inner points follow the contour
    // whatever count closing left.
    k = det->npoint;
    MakeDetPoint(det->p[++k], 20, 22.5f);
    det->p[k].t = (1 << ptSectionEnd) | (1 << ptCut);
    MakeDetPoint(det->p[++k], 75, 22.5f);
    // Only the second point carries the line end, which makes the two points one cut line.
    det->p[k].t = (1 << ptSectionEnd) | (1 << ptCut) | (1 << ptLineEnd);
    det->allpoint = uint16_t(k);
    det->inrpoint = uint16_t(k - det->npoint);
    CalcDetSquare(*det);
    CalcDetBounds(*det);
    det->inf.detid = 1;
    det->inf.ndet = 1;
    return det;
}

std::unique_ptr<fullmark> BigMarker()
{
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.a.h = 1500;
    fm->frame.a.d = Columns * 100;
    auto det = NotchedRect();
    fm->frame.nfiles = 1;
    SetPatternFromPiece(*fm, 1, *det, true);
    AddPieceToStore(*det, fm->b);
    const int32_t d = AddDescriptionForPattern(*fm, *det, 1, false);
    int32_t i = 0;
    for (int32_t c = 0; c < Columns; ++c)
        for (int32_t r = 0; r < Rows; ++r) {
            ++i;
            InitMarkerPiece(*fm, i);
            fm->markr[size_t(i)].nyr = int16_t(d);
            // Cells are 100 by 50 for a 95 by 45 piece, leaving 5 mm between neighbours; the last
            // position is (3150, 1475), inside the 3200 by 1500 frame.
            fm->markr[size_t(i)].xp = float(c) * 100 + 50;
            fm->markr[size_t(i)].yp = float(r) * 50 + 25;
        }
    fm->frame.nn = int16_t(i);
    return fm;
}

void UsePlotter53(const QString &home)
{
    WorkDir = home + QStringLiteral("/");
    const QString queue = home + QStringLiteral("/queue/");
    QDir().mkpath(queue);
    QDir().mkpath(home + QStringLiteral("/plt"));
    IOPlotParam io;
    SetPlotTypeDefaults(53, io);
    // Set after the defaults are filled in, so that they cannot replace these values.
    io.PlotType = 53;
    io.PlotIndex = 53;
    io.PlotQueDir = queue;
    WritePlotterParams(1, io);
    const QString sec = PlotterPropSectionName(1);
    RegIni->WriteString(sec, QStringLiteral("PlotFolder"), home + QStringLiteral("/plt"));
    RegIni->WriteBool(sec, QStringLiteral("PlotAskFile"), false);
    RegIni->WriteBool(sec, QStringLiteral("PlotCut"), true);
    RegIni->WriteBool(sec, QStringLiteral("PlotCutMark"), true);
    RegIni->WriteBool(sec, QStringLiteral("PlotCutAllDet"), false);
    CurrentPlotter = 1;
    SetPlotDevice(&PrimitivesDevice());
}

class JobNames final : public TPlotJobNames
{
public:
    explicit JobNames(QString folder) : folder_(std::move(folder)) {}
    QString FileName(PlotFileKind, int32_t counter) const override
    {
        // The file kind plays no part in the name: counter 1 gives BENCH~1.plt for any kind.
        return folder_ + QStringLiteral("/BENCH~%1.plt").arg(counter);
    }

private:
    QString folder_;
};

void BM_PlotMarkerJob(benchmark::State &state)
{
    const QString home = QDir::homePath();
    UsePlotter53(home);
    const auto base = BigMarker();
    auto fm = std::make_unique<fullmark>();
    plotgrade pg;
    qint64 bytes = 0;
    for (auto _ : state) {
        // Copying a fresh marker is kept out of the time; changes one job makes to it cannot reach
        // the next.
        state.PauseTiming();
        *fm = *base;
        state.ResumeTiming();
        LoadPlotterForJob(1, PltMark);
        PlotPicLength = fm->frame.a.d + 4;
        PlotPicWidth = fm->frame.a.h + 4;
        picture &pic = PlotPictures[0];
        // The slot is reused by every pass, so it is reset before its fields are filled.
        pic = picture{};
        pic.x = PlotPicLength;
        pic.y = PlotPicWidth;
        pic.t = PltMark;
        pic.q.name = QStringLiteral("BENCH");
        PlotQueueEntry(*fm, pg, 0, false);
        EndPlotJob(JobNames(home + QStringLiteral("/plt")), false);
        bytes = QFile(PlotOutputFile).size();
    }
    SetPlotDevice(nullptr);
    state.counters["pieces"] = double(base->frame.nn);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PlotMarkerJob)->Unit(benchmark::kMillisecond);

} // namespace
