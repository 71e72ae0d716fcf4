#include "mk_layout.h"

#include <algorithm>

float SectionStartOfMarker(const fullmark &fm, int32_t s)
{
    float x = fm.frame.sqlx;
    for (int32_t k = 1; k <= std::min(s - 1, MarkerSectionSlots); ++k)
        x += fm.sec[k].len + fm.sec[k].w;
    return x;
}

float SectionEndOfMarker(const fullmark &fm, int32_t s)
{
    if (s == 0 || s > fm.frame.nsec || s > MarkerSectionSlots)
        return 1e25f;
    return SectionStartOfMarker(fm, s) + fm.sec[s].len;
}

int32_t SectionOfPosition(const fullmark &fm, float x)
{
    for (int32_t s = 1; s <= std::min<int32_t>(fm.frame.nsec, MarkerSectionSlots); ++s)
        if (SectionStartOfMarker(fm, s) <= x && x < SectionEndOfMarker(fm, s))
            return s;
    return fm.frame.nsec + 1;
}

float SectionLength(fullmark &fm, int32_t s)
{
    float length = 0;
    if (s > fm.frame.nsec)
        length = CalcMarkerLength(fm, fm.frame.nn) - SectionStartOfMarker(fm, fm.frame.nsec + 1);
    else
        length = SectionEndOfMarker(fm, s) - SectionStartOfMarker(fm, s);
    return std::max(length, 0.0f);
}
