/*
 * Replaces the points of a section by points of a smooth curve. SmoothSection copies the section,
 * drops points that nearly coincide, hands the coordinates to Smooth12 and builds new points from
 * the result, using the index array to find the source point a curve point belongs to. Section
 * points count from 1, the curve arrays from 0.
 */
#include "d_smooth.h"

#include "d_Common.h"
#include "d_detmeas.h"

#include <algorithm>

namespace
{

bool SplineLibraryLoaded = false;

} // namespace

bool LoadSplineLibrary()
{
    SplineLibraryLoaded = true;
    return true;
}

void FreeSplineLibrary()
{
    SplineLibraryLoaded = false;
}

void CallSmooth12(SplineCoords &x, SplineCoords &y, SplineIndices &idx, int32_t &n)
{
    if (LoadSplineLibrary())
        Smooth12(x, y, idx, n);
}

void DropNearDuplicates(detsection &s)
{
    const int32_t n = std::min<int32_t>(s.npoint, DetPointSlots);
    if (n < 2)
        return;
    int32_t kept = 1;
    for (int32_t k = 2; k <= n; ++k) {
        if (PointDistance(s.p[k], s.p[kept]) > 0.01f)
            ++kept;
        if (kept != k)
            s.p[kept] = s.p[k];
    }
    for (int32_t k = kept + 1; k <= n; ++k)
        ClearDetPoint(s.p[k]);
    s.npoint = uint16_t(kept);
}

void SmoothSection(const detsection &src, detsection &dst)
{
    // Source and destination may be the same section, which is then smoothed in place.
    if (&dst != &src)
        dst = src;
    DropNearDuplicates(dst);
    const int32_t n = dst.npoint;
    // Such a section still comes back without its near duplicates.
    if (n < SplineMinPoints || n > SplineMaxPoints)
        return;
    SplineCoords x{}, y{};
    SplineIndices idx{};
    float xmin = dst.p[1].x, xmax = xmin, ymin = dst.p[1].y, ymax = ymin;
    for (int32_t k = 1; k <= n; ++k) {
        xmin = std::min(xmin, dst.p[k].x);
        xmax = std::max(xmax, dst.p[k].x);
        ymin = std::min(ymin, dst.p[k].y);
        ymax = std::max(ymax, dst.p[k].y);
    }
    // Coordinates about the middle keep the float arithmetic of the curve precise far from the origin.
    const float mx = (xmin + xmax) / 2, my = (ymin + ymax) / 2;
    for (int32_t k = 1; k <= n; ++k) {
        x[k - 1] = dst.p[k].x - mx;
        y[k - 1] = dst.p[k].y - my;
        idx[k - 1] = int16_t(k);
    }
    int32_t m = n;
    CallSmooth12(x, y, idx, m);
    // m comes back from the smoothing as the number of curve points; the clamp keeps the reads
    // below within the buffers.
    m = std::clamp(m, 0, SplineBufferPoints);
    // The section keeps its header (range, header, rules and marks its points refer to); only the points are
    // replaced.
    std::array<detpoint, SplineBufferPoints + 1> work{};
    for (int32_t i = 1; i <= m; ++i) {
        detpoint &q = work[i];
        const int32_t k = idx[i - 1];
        // An index outside 1 to n marks a point with no source; it keeps default fields and gets
        // coordinates only.
        if (k >= 1 && k <= n) {
            q = dst.p[k];
            // With n1 = 10 the third point of the section gets v = 12.
            q.v = int16_t(k + dst.n1 - 1);
            if (!TestBitW(q.t, ptControl)) {
                ClearBitW(q.t, ptSectionEnd);
                ClearBitW(q.t, ptControl);
            }
        }
        q.x = x[i - 1] + mx;
        q.y = y[i - 1] + my;
    }
    if (m >= 1) {
        // The end marks are set after the loop, which took them off copied points that are not
        // control points.
        SetBitW(work[1].t, ptSectionEnd);
        SetBitW(work[m].t, ptSectionEnd);
    }
    // The section is overwritten only now, because the loop above still read its source points.
    for (int32_t i = 1; i <= m; ++i)
        dst.p[i] = std::move(work[i]);
    for (int32_t i = m + 1; i <= n; ++i)
        ClearDetPoint(dst.p[i]);
    dst.npoint = uint16_t(m);
}
