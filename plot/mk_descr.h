// The descriptions and patterns of a marker: which pattern a placed piece shows and in which variant
// (turned, mirrored, on the fold, split), and how variants are found or added (markers, plotting and cutting).
#pragma once

#include "mk_marker.h"

// The pattern whose geometry id is that of description |d|; none is a programming error (the fatal box, 0).
int32_t FindPattnID(const fullmark &fm, int32_t d);
// prnttype of description |d| with the sign of d.
int32_t Basetype(const fullmark &fm, int32_t d);
bool IsFreeDescription(const fullmark &fm, int32_t d);
bool IsContainerDescription(const fullmark &fm, int32_t d);
bool IsMirroredDescription(const fullmark &fm, int32_t d);
bool IsFoldDescription(const fullmark &fm, int32_t d);
bool IsPairedDescription(const fullmark &fm, int32_t d);
int32_t FindPatternDescription(const fullmark &fm, int32_t f, bool mirrored);
int32_t NewDescriptionIndex(fullmark &fm);
// True with d the matching description (sign of s); false with d a free slot for the caller to fill. A full
// table is told once in the error box and answers s itself, as found.
bool FindOrAddDescription(fullmark &fm, const description &proto, int32_t s, int32_t &d);
int32_t MirrorVariant(fullmark &fm, int32_t d);
void PurgeUnusedDescriptions(fullmark &fm);
void TrimDescriptions(fullmark &fm);
