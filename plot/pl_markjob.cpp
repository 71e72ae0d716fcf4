/*
 * Reads a marker's name, number, picture kind and size for a plot job from its frame without
 * changing the marker, and leaves the comments of a pieces picture in the queue entry.
 */
#include "pl_markjob.h"

#include "mk_marker.h"
#include "pl_params.h"
#include "pl_queue.h"

PlotDrawType MarkerJobKind(const fullmark &fm)
{
    return GetMarkerMode(fm) != 0 ? PltMark : PltDetail;
}

void MarkerJobPicture(const fullmark &fm, PlotDrawType kind, float titleWidth, float &length, float &width,
                      queuerec &entry)
{
    if (kind == PltDetail) {
        MarkerExtents(fm, length, width);
        entry.ncomment = static_cast<uint16_t>(CollectMarkerComments(fm, entry.comment));
        return;
    }
    const TPlotParams &p = PlotPrm;
    // The left and right flags of one end share a block, so both set still count once. With both
    // ends titled, a block of 300 and a frame of 5000 give a length of 5600.
    const int32_t ends =
        int32_t(p.PlotLOTitleForwL || p.PlotLOTitleForwR) + int32_t(p.PlotLOTitleBackL || p.PlotLOTitleBackR);
    length = float(ends) * titleWidth + fm.frame.a.d;
    width = fm.frame.a.h;
}

QString MarkerJobName(const fullmark &fm)
{
    return fm.frame.md.name;
}

int32_t MarkerJobNumber(const fullmark &fm)
{
    return fm.frame.LONumb;
}
