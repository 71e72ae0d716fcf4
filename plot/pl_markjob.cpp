#include "pl_markjob.h"

#include "mk_marker.h"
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
    length = titleWidth + fm.frame.a.d;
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
