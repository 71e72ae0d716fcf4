// What the output-to-plotter dialog reads of a marker job: its picture kind, extents, comments and names
// (markers, plotting and cutting). Apart from the dialog, whose open-model headers clash with the marker's.
#pragma once

#include "pl_dialect.h"

#include <QString>

#include <cstdint>

struct fullmark;
struct queuerec;

// PltMark for a marker with a layout mode, else PltDetail.
PlotDrawType MarkerJobKind(const fullmark &fm);
// The picture's length and width; for pieces the entry also takes one comment row per complect. A marker's
// length has a title block of titleWidth at each end that the plot parameters give one.
void MarkerJobPicture(const fullmark &fm, PlotDrawType kind, float titleWidth, float &length, float &width,
                      queuerec &entry);
QString MarkerJobName(const fullmark &fm);
int32_t MarkerJobNumber(const fullmark &fm);
