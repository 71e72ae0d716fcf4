/*
 * Prepares a plot of graded pieces, with every used size of a piece drawn at one place.
 * GradesTOPlotQue lists the pieces and sizes, has CalcPlotDet box each piece over its sizes, lets
 * the plot services build the marker, and then has DetsTOPGFile write the pieces between creating
 * and closing the plot file. Two things shared with the open model change on the way and are set
 * back: the wsew switch and the measure table.
 */
#include "d_memmod.h"

#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_secfile.h"
#include "d_seam.h"

#include <algorithm>
#include <memory>

TGradePlotServices *GradePlotServices = nullptr;

namespace
{

// Sizes from the table's first to its last that its grading selection uses, in increasing order.
std::vector<int32_t> UsedSizes(const SizeRec &sz)
{
    std::vector<int32_t> sizes;
    // Sizes 2 to 5 with 3 switched off give 2, 4, 5. The table's range may exceed the selection,
    // so it is cut to the selection's length.
    for (int32_t s = sz.minsize; s <= sz.maxsize && s < int32_t(sz.grdp.usesize.size()); ++s)
        if (s >= 0 && sz.grdp.usesize[size_t(s)])
            sizes.push_back(s);
    return sizes;
}

} // namespace

void TMemMod::CalcPlotDet(SizeRec &sz, int32_t i, bool GradeBSym, pltgradedet &gd)
{
    gd.nde = i;
    gd.a = 0;
    // Reversed limits let the first size read replace all four; if no size can be read they stay
    // reversed.
    gd.xi = gd.yi = 1e15f;
    gd.xa = gd.ya = -1e15f;
    auto d = std::make_unique<DetRec>();
    for (const int32_t s : UsedSizes(sz)) {
        if (!ADGetDet(*d, s, i))
            continue;
        // The same alignment is made in DetsTOPGFile; the box holds for the written pieces only
        // while both agree.
        if (GradeBSym && IsDetOnFold(*d))
            AlignDetOriLine(*d, false);
        int32_t first = 0;
        int32_t last = -1;
        // With an alternative contour the extreme points are sought again over all points, not
        // just the main contour.
        if (FindAltContourLine(*d, first, last))
            CalcDetBoundsN(*d, d->allpoint);
        gd.xi = std::min(gd.xi, d->p[d->nxi].x);
        gd.xa = std::max(gd.xa, d->p[d->nxa].x);
        gd.yi = std::min(gd.yi, d->p[d->nyi].y);
        gd.ya = std::max(gd.ya, d->p[d->nya].y);
    }
}

void TMemMod::DetsTOPGFile(ModelRec &mm, bool sew, bool GradeBSym, plotgrade &pltgrd)
{
    (void)mm;
    auto d = std::make_unique<DetRec>();
    for (int32_t k = 1; k <= std::min(pltgrd.ndt, GradeDetCapacity); ++k) {
        const pltgradedet &g = pltgrd.d[size_t(k)];
        for (int32_t j = 1; j <= std::min(pltgrd.sz, GradeSizeCapacity); ++j) {
            const int32_t size = pltgrd.ds[size_t(j)].sizen;
            // Measures depend on the size, so the table is recalculated before each piece is
            // fetched and its marks are expanded.
            ActualLen(size);
            if (!ADGetDet(*d, size, g.nde))
                continue;
            if (GradeBSym && IsDetOnFold(*d)) {
                SewLineToContour(*d);
                AlignDetOriLine(*d, false);
                // The alignment was made on the seam line, so the cut contour has to be built anew
                // when it is wanted.
                if (sew)
                    BuildCutContour(*d);
            }
            ExpandDetMarks(*d);
            // Moves the centre of the common box to (xp, yp): a box from 0 to 40 with xp = 100
            // shifts by 80. All sizes get the same shift and so keep their places relative to each
            // other.
            MoveDet(*d, g.xp - (g.xi + g.xa) / 2, g.yp - (g.yi + g.ya) / 2);
            d->r.pri.ncr = 0;
            d->r.pro.ncr = 0;
            d->r.r.ncr = 0;
            GradePlotServices->WriteGradePieceLine(*d, k, pltgrd, j);
        }
    }
}

bool TMemMod::GradesTOPlotQue(ModelRec &mm, const calcgrdparam &gr, uint8_t copyx, bool que, plotgrade &pltgrd,
                              QString &fn)
{
    pltgrd = plotgrade();
    if (!cm || !GradePlotServices)
        return false;
    const bool savedSew = cm->wsew;
    // Set only after the early return above, so every path from here reaches the line that
    // restores it.
    cm->wsew = gr.sew;

    pltgrd.model = mm.dp.cm.name;
    pltgrd.name1 = mm.name;
    pltgrd.name2 = mm.name1;
    pltgrd.name3 = mm.name2;
    pltgrd.name4 = mm.name3;
    for (int32_t i = 1; i <= mm.ndet && pltgrd.ndt < GradeDetCapacity; ++i) {
        if (!ADRealDet(i))
            continue;
        pltgradedet &g = pltgrd.d[size_t(++pltgrd.ndt)];
        const OneDetInf &inf = mm.d[size_t(i - 1)];
        g.cdet = i;
        g.detname = inf.detname;
        g.ndet = inf.ndet;
        g.ccomp = inf.cmpnum;
        // A component number beyond the table takes the last entry.
        const complect &c = mm.cmp[std::min<size_t>(inf.cmpnum, mm.cmp.size() - 1)];
        g.compname = c.name;
        g.artname = c.artname;
        CalcPlotDet(mm.sz, i, gr.GradeBSym, g);
    }

    pltgrd.bsize = mm.sz.basesize;
    for (const int32_t s : UsedSizes(mm.sz)) {
        if (pltgrd.sz >= GradeSizeCapacity)
            break;
        pltsizerec &r = pltgrd.ds[size_t(++pltgrd.sz)];
        r.sizen = s;
        r.sizename = GetSizeDefName(mm.sz, s);
        SizeGroupNames(mm.sz, s, r.size1, r.size2);
        pltgrd.comment.push_back({mm.dp.cm.name, GetSizeName(mm.sz, s), QString()});
    }

    // Needs the boxes and sizes gathered above, and has to come before DetsTOPGFile, which reads
    // each piece's xp and yp.
    GradePlotServices->BuildMarkerFromGrades(pltgrd, gr);

    pltgrd.l = 0;
    auto d = std::make_unique<DetRec>();
    // Each piece adds its contour length once, from its base shape, however many sizes are
    // plotted.
    for (int32_t k = 1; k <= pltgrd.ndt; ++k)
        if (ADGetBaseDet(*d, pltgrd.d[size_t(k)].nde))
            pltgrd.l += PointsPathLength(d->p, 1, d->npoint);

    bool ok = false;
    // If the file cannot be created, fn keeps its old value and the result is false.
    if (GradePlotServices->CreateGradePlotFile(pltgrd, que)) {
        fn = pltgrd.filename;
        DetsTOPGFile(mm, gr.sew, gr.GradeBSym, pltgrd);
        // The pieces were written size by size; the measure table belongs to the size the model shows.
        ActualLen(cm->md.dp.csize);
        ok = GradePlotServices->CloseGradePlotFile(pltgrd, copyx);
        // A queued job's file is renamed as it goes into the queue.
        if (ok)
            fn = pltgrd.filename;
    }
    cm->wsew = savedSew;
    return ok;
}
