/*
 * Plots the pieces of a marker in the order that the plot parameters and the cutting mode call
 * for. PlotMarkerPieces reads the job file if asked, settles the piece order and then the shared
 * cut lines, and PlotMarkerPasses chooses between the smart cut and the ordinary passes. The
 * ordinary passes come down to PlotMarkerPiece, which loads a piece, moves it to its place and
 * plots a copy. Its two piece records are kept between calls, so it must not be entered again
 * while it is running.
 */
#include "pl_markplot.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_det.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_msg.h"
#include "mk_cutorder.h"
#include "mk_file.h"
#include "mk_marker.h"
#include "mk_trace.h"
#include "p_path.h"
#include "pl_entry.h"
#include "pl_params.h"
#include "pl_piece.h"
#include "pl_pieceparts.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QFileInfo>

#include <array>
#include <cmath>
#include <memory>

using namespace plotcall;

bool ReadJobMarker(fullmark &fm, const QString &jobFile)
{
    const QString path =
        QFileInfo(jobFile).isAbsolute() ? jobFile : PlotQueueFilePath(CurrentPlotter, jobFile);
    if (!QFileInfo(ResolveCase(path)).isFile()) {
        ShowUnreadFile(path);
        return false;
    }
    return ReadMarkerFile(fm, path);
}

bool PlotMarkerPieces(fullmark &fm, const QString &jobName, bool readJobFile, bool cutting, float T)
{
    WaitCursorScope wait;
    if (readJobFile && !ReadJobMarker(fm, jobName))
        return false;
    // The count is held within the piece slots, so a damaged one cannot take the loops past the
    // arrays.
    const int32_t nn = std::clamp<int32_t>(fm.frame.nn, 0, MarkerPieceSlots);
    // The optimised order goes before the sort. With it off, a marker that has the iaTrace bit
    // keeps the order it came with.
    if (PlotPrm.PlotLOOptOrder)
        OrderMarkerPieces(fm, 0, 1, 1200);
    else if (!TestBitW(fm.frame.a.ia, markbits::iaTrace))
        SortPiecesByRightEdge(fm, 1, nn);
    // Reset for each plot, so that nothing found for an earlier one remains when PlotLOFindIdle is
    // off.
    fm.t.NHIDSecn = 0;
    if (PlotPrm.PlotLOFindIdle)
        FindSharedCutLines(fm);
    PlotMarkerPasses(fm, cutting, T);
    return true;
}

void PlotMarkerPasses(fullmark &fm, bool cutting, float T)
{
    // The smart cut needs a cutting job, a picture that fits on one page and at least two pieces.
    if (PlotPrm.PlotSmartCut && PlotPagesAlong() * PlotPagesAcross() == 1 && fm.frame.nn > 1 && cutting) {
        QStringList trace;
        QString failure;
        if (BuildCutTrace(fm, trace, failure)) {
            SmartCut(fm, trace, T);
            return;
        }
        // Without a trace the marker is still cut, with the ordinary passes.
        if (!failure.isEmpty())
            ShowError(failure);
    }
    // A plain drawing is one pass in mode 3. Otherwise, without PlotCutAllDet each piece is
    // finished before the next; with it the whole marker is drawn and then cut, or goes through
    // the cutter passes on a one-pass plotter. A one-pass plotter takes these branches even when
    // cutting is false.
    DrawMode(false);
    if (!cutting && !PlotCutOnePass)
        PlotPiecesPass(fm, 3, 0, T);
    else if (!PlotPrm.PlotCutAllDet)
        DrawThenCutEach(fm, T);
    else if (PlotCutOnePass)
        CutterPassesAll(fm, T);
    else {
        PlotPiecesPass(fm, 1, 0, T);
        CutMode();
        PlotPiecesPass(fm, 2, 0, T);
    }
}

namespace
{

bool Visible(const fullmark &fm, int32_t i, float T)
{
    // Must use the same offsets as PlotMarkerPiece, or pieces near the edge of the clip would be
    // wrongly left out.
    return MarkerPieceInClip(fm, i, T + PlotMarginX(), PlotMarginY());
}

// The inner work and the cut of one piece, drawn first on a plotter with a knife.
void DrawThenCutOne(fullmark &fm, int32_t i, bool pause, float T)
{
    if (PlotCutOnePass) {
        PlotMarkerPiece(fm, i, 4, 0, T);
        return;
    }
    DrawMode(pause);
    PlotMarkerPiece(fm, i, 1, 0, T);
    CutMode();
    PlotMarkerPiece(fm, i, 2, 0, T);
}

} // namespace

void PlotPiecesPass(fullmark &fm, int32_t mode, int32_t workType, float T)
{
    const int32_t nn = std::clamp<int32_t>(fm.frame.nn, 0, MarkerPieceSlots);
    for (int32_t i = 1; i <= nn; ++i)
        if (Visible(fm, i, T))
            PlotMarkerPiece(fm, i, mode, workType, T);
}

void DrawThenCutEach(fullmark &fm, float T)
{
    const int32_t nn = std::clamp<int32_t>(fm.frame.nn, 0, MarkerPieceSlots);
    // Counts plotted pieces rather than indexes, so the first visible piece gets no pause even
    // when piece 1 lies outside the clip.
    int32_t done = 0;
    for (int32_t i = 1; i <= nn; ++i)
        if (Visible(fm, i, T))
            DrawThenCutOne(fm, i, ++done > 1, T);
}

void CutterPassesAll(fullmark &fm, float T)
{
    // One work type is finished for all visible pieces before the next begins.
    for (int32_t workType : {4, 5, 6})
        PlotPiecesPass(fm, 4, workType, T);
}

namespace
{
// The placed piece and its plotting copy, kept from one piece to the next (see the piece plotting).
DetRec &PlacedRecord(bool copy)
{
    static std::unique_ptr<DetRec> records[2];
    auto &r = records[copy ? 1 : 0];
    if (!r)
        r = std::make_unique<DetRec>();
    return *r;
}
} // namespace

void PlotMarkerPiece(fullmark &fm, int32_t i, int32_t mode, int32_t workType, float T)
{
    const float X = T + PlotMarginX(), Y = PlotMarginY();
    DetRec *piece = &PlacedRecord(false);
    // The outline borrows the record before the piece is loaded into it; done later, it would
    // overwrite the piece.
    if ((mode == 1 || mode == 3) && PlotPicKind == PltMark && NetPieceOutline(fm, i, X, Y, *piece))
        ContourLines(*piece, 3, false);
    // Loaded afresh on each call, so the move that follows does not add up from pass to pass.
    LoadPieceWithSharedCuts(fm, *piece, i);
    MoveDet(*piece, X, Y);
    // A group piece ends here with its contour lines alone, whatever the mode.
    if (IsGroupPiece(fm, i)) {
        ContourLines(*piece, 3, false);
        return;
    }
    MarkerPieceVarValue(fm, i, PlotPieceValues);
    DetRec *copy = &PlacedRecord(true);
    PreparePlotPieceCopy(*piece, *copy, PlotDrawOptions.OnlyInner, PlotPrm.PlotLOModelOriLine);
    // Start point and direction are changed on the copy, so the placed piece keeps its own point
    // order.
    if (PlotIO.PlotType == 56) {
        const detpos &p = fm.markr[static_cast<size_t>(i)];
        if (p.ps != 1)
            SetContourStart(copy->p, copy->npoint, p.ps);
        if (p.ori < 0)
            ReverseDetContour(*copy);
    }
    PlotPiece(*copy, mode, true, workType, PlotPrm.PlotCutNotch);
}

void SmartCut(fullmark &fm, const QStringList &trace, float T)
{
    BeginPiece(true);
    PlotDrawOptions.ShowContour = false;
    std::array<bool, MarkerPieceSlots + 1> visited{};
    // With PlotCutAllDet the pieces are plotted here, ahead of the trace; otherwise a piece is
    // plotted when the trace first reaches it.
    if (PlotPrm.PlotCutAllDet) {
        if (PlotCutOnePass)
            CutterPassesAll(fm, T);
        else
            DrawThenCutEach(fm, T);
    }
    const float X = T + PlotMarginX(), Y = PlotMarginY();
    auto piece = std::make_unique<DetRec>();
    int32_t done = 0;
    for (const QString &line : trace) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 4)
            continue;
        const int32_t a = f[0].toInt();
        const float e = f[1].toFloat(), x = f[2].toFloat();
        const int32_t d = f[3].toInt() < 0 ? -1 : 1;
        // Also drops lines whose position is not a number, since toInt gives 0 for them.
        if (a < 1 || a > std::min<int32_t>(fm.frame.nn, MarkerPieceSlots))
            continue;
        LoadPieceWithSharedCuts(fm, *piece, a);
        MoveDet(*piece, X, Y);
        if (!PlotPrm.PlotCutAllDet && !visited[size_t(a)])
            DrawThenCutOne(fm, a, ++done > 1, T);
        visited[size_t(a)] = true;
        const int32_t n = piece->npoint;
        if (n < 2)
            continue;
        // The whole part is a point index and the fraction the way to the next point. Entry 2.5
        // going forward starts between points 2 and 3 and heads for 3; going back it heads for 2.
        // Exit 5.25 going forward ends with point 5 and a short line to 5.25; going back it ends
        // with 6 and the same short line.
        const bool eFraction = e - std::trunc(e) > 0, xFraction = x - std::trunc(x) > 0;
        int32_t b = int32_t(std::trunc(e));
        if (eFraction && d > 0)
            b = WrapIndexClosed(b + 1, n);
        int32_t r = int32_t(std::trunc(x));
        if (xFraction && d < 0)
            r = WrapIndexClosed(r + 1, n);
        // Point n closes the contour on point 1, so an exit there is taken as 1, the index under
        // which the walk meets that corner.
        if (r == n)
            r = 1;
        Move(InterpolateX(piece->p, n, e), InterpolateY(piece->p, n, e));
        CutMode();
        // Entry and exit at the same corner mean a full round, so the match at step 0 must not
        // stop the walk. With n = 5 and both at 1 it visits 1, 2, 3, 4, 1.
        const bool allRound = b == r;
        // A closed contour has n - 1 corners: one more step than that means the trace line is broken.
        for (int32_t step = 0; step <= n; ++step) {
            Line(piece->p[b].x, piece->p[b].y);
            if (PlotPrm.PlotCutNotch && !PlotPrm.PlotCutAllDet && TestBitW(piece->p[b].t, ptNotch))
                DrawNotch(*piece, b, true);
            if (b == r && !(step == 0 && allRound))
                break;
            b = WrapIndexClosed(b + d, n);
        }
        if (xFraction)
            Line(InterpolateX(piece->p, n, x), InterpolateY(piece->p, n, x));
    }
}
