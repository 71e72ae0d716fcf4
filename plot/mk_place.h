// Putting pieces into a marker: new entries for the wanted copies of every pattern, and first positions in
// columns across the fabric (markers, plotting and cutting).
#pragma once

#include "mk_marker.h"

#include <vector>

// counts[f] for patterns 1..nfiles (slot 0 unused); a negative count takes the second parity.
using PatternCounts = std::vector<int32_t>;

void ArrangeNewDets(fullmark &fm, const PatternCounts &counts, bool negate, bool noHalving);
// Appends the pieces after the placed ones with set number idc. At 960 pieces it stops and says so once.
void ArrangeNewDet(fullmark &fm, const PatternCounts &counts, uint16_t idc, bool negate, bool noHalving,
                   bool &oddSingle);
void Mark0(fullmark &fm, int32_t first, int32_t last, bool resetTrace);
