// Markers built in the tests from hand-made polygons, through the same calls the grades layout makes.
#pragma once

#include "d_Common.h"
#include "d_det.h"
#include "d_detmeas.h"
#include "mk_descr.h"
#include "mk_marker.h"

#include <QPointF>

#include <memory>
#include <vector>

// A closed piece of the given points (counter-clockwise or not), each a section end.
inline std::unique_ptr<DetRec> PolygonPiece(const std::vector<QPointF> &points, uint16_t detid)
{
    auto det = std::make_unique<DetRec>();
    ClearDet(*det);
    int32_t k = 0;
    for (const QPointF &q : points) {
        MakeDetPoint(det->p[++k], float(q.x()), float(q.y()));
        det->p[k].t = 1 << ptSectionEnd;
    }
    det->npoint = static_cast<uint16_t>(k);
    CloseDetContour(*det);
    CalcDetSquare(*det);
    CalcDetBounds(*det);
    det->inf.detid = detid;
    det->inf.ndet = 1;
    det->inf.detname = QStringLiteral("P%1").arg(detid);
    return det;
}

inline std::vector<QPointF> Rect(double w, double h)
{
    return {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

// A new pattern of complect c with its geometry stored and its plain description; the description's index.
inline int32_t AddPattern(fullmark &fm, const DetRec &det, uint8_t c = 0)
{
    const int32_t f = ++fm.frame.nfiles;
    fm.pattn[f].iComp = c;
    SetPatternFromPiece(fm, f, det, true);
    AddPieceToStore(det, fm.b);
    return AddDescriptionForPattern(fm, det, f, false);
}

inline int32_t PlacePiece(fullmark &fm, int32_t d, float x, float y, int8_t gid = 0)
{
    const int32_t i = ++fm.frame.nn;
    InitMarkerPiece(fm, i);
    fm.markr[i].nyr = static_cast<int16_t>(d);
    fm.markr[i].xp = x;
    fm.markr[i].yp = y;
    fm.markr[i].gid = gid;
    return i;
}

inline std::unique_ptr<fullmark> EmptyMarker(float width)
{
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.a.h = width;
    return fm;
}
