// Markers of real garment outlines for the layout benchmark and the compaction test: the skirt and trousers
// of bench/data/garments.txt, put into a marker and laid out the way the grades layout of the plot queue does
// it.
#pragma once

#include "d_Common.h"
#include "d_det.h"
#include "d_detmeas.h"
#include "mk_descr.h"
#include "mk_layout.h"
#include "mk_marker.h"
#include "mk_place.h"

#include <QFile>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <random>
#include <vector>

struct GarmentPiece {
    QString garment;
    int32_t size = 0;
    QString name;
    int32_t copies = 0;
    bool paired = false;
    std::vector<QPointF> points;
};

// A set to lay out: its piece count and its sizes (a size named twice is cut twice).
struct GarmentSet {
    int32_t pieces = 0;
    std::vector<int32_t> sizes;
};

struct GarmentData {
    std::vector<GarmentPiece> pieces;
    std::vector<GarmentSet> sets;

    const GarmentSet *Set(int32_t pieces) const
    {
        for (const GarmentSet &s : sets)
            if (s.pieces == pieces)
                return &s;
        return nullptr;
    }
};

// False when the file is missing or a line is not understood.
inline bool ReadGarments(const QString &path, GarmentData &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    data = GarmentData();
    GarmentPiece *piece = nullptr;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        bool ok = true;
        if (piece) {
            if (w[0] == QStringLiteral("end")) {
                piece = nullptr;
            } else if (w.size() == 2) {
                bool okY = true;
                piece->points.emplace_back(w[0].toDouble(&ok), w[1].toDouble(&okY));
                ok = ok && okY;
            } else {
                ok = false;
            }
        } else if (w[0] == QStringLiteral("set") && w.size() >= 3) {
            GarmentSet &s = data.sets.emplace_back();
            s.pieces = w[1].toInt(&ok);
            for (int32_t k = 2; k < w.size() && ok; ++k)
                s.sizes.push_back(w[k].toInt(&ok));
        } else if (w[0] == QStringLiteral("piece") && (w.size() == 5 || w.size() == 6)) {
            piece = &data.pieces.emplace_back();
            piece->garment = w[1];
            piece->size = w[2].toInt(&ok);
            piece->name = w[3];
            bool okCopies = true;
            piece->copies = w[4].toInt(&okCopies);
            piece->paired = w.size() == 6 && w[5] == QStringLiteral("paired");
            ok = ok && okCopies && (w.size() == 5 || piece->paired);
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return piece == nullptr && !data.pieces.empty();
}

// A pattern of the marker from one outline: a closed piece whose every point is a section end.
inline int32_t AddGarmentPattern(fullmark &fm, const GarmentPiece &g)
{
    auto det = std::make_unique<DetRec>();
    ClearDet(*det);
    int32_t k = 0;
    for (const QPointF &q : g.points) {
        MakeDetPoint(det->p[++k], float(q.x()), float(q.y()));
        det->p[k].t = 1 << ptSectionEnd;
    }
    det->npoint = static_cast<uint16_t>(k);
    CloseDetContour(*det);
    CalcDetSquare(*det);
    CalcDetBounds(*det);
    const int32_t f = ++fm.frame.nfiles;
    det->inf.detid = static_cast<uint16_t>(f);
    det->inf.ndet = 1;
    det->inf.detname = g.garment + u' ' + QString::number(g.size) + u' ' + g.name;
    if (g.paired)
        SetBitW(det->inf.wrd0, markbits::wrdPaired);
    SetPatternFromPiece(fm, f, *det, true);
    AddPieceToStore(*det, fm.b);
    AddDescriptionForPattern(fm, *det, f, false);
    return f;
}

// The pieces of the set in a marker of the given width, placed in columns (one pattern per piece and size,
// pairs cut as a left and a right piece), not yet laid out.
inline std::unique_ptr<fullmark> GarmentMarker(const GarmentData &data, const GarmentSet &set, float width,
                                               float spacing)
{
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.a.h = width;
    fm->frame.a.edist = spacing;
    std::map<int32_t, int32_t> times;
    for (int32_t s : set.sizes)
        ++times[s];
    PatternCounts counts(1, 0);
    for (const GarmentPiece &g : data.pieces) {
        const auto t = times.find(g.size);
        if (t == times.end())
            continue;
        AddGarmentPattern(*fm, g);
        counts.push_back(g.copies * t->second);
    }
    ArrangeNewDets(*fm, counts, false, false);
    Mark0(*fm, 1, fm->frame.nn, true);
    return fm;
}

// A layout clock that moves one millisecond at every reading and random numbers of a fixed seed: a time limit
// of n milliseconds runs n + 1 passes, the same ones on every machine.
struct GarmentLayoutEnv {
    int64_t now = 0;
    std::mt19937 generator;
    TLayoutEnv env{
        [this] { return ++now; },
        [this](int32_t n) { return n > 0 ? std::uniform_int_distribution<int32_t>(0, n - 1)(generator) : 0; },
        [this] { generator.seed(89); }};
};

inline void LayOutGarments(fullmark &fm, int32_t passes)
{
    GarmentLayoutEnv layout;
    AutoLayoutMarker(fm, passes - 1, layout.env);
}

// Percent of the marker's area that the pieces cover.
inline double MarkerUsage(fullmark &fm)
{
    const float length = CalcMarkerLength(fm, fm.frame.nn);
    const float area = CalcMarkerPieceArea(fm, fm.frame.nn);
    return length > 0 && fm.frame.a.h > 0 ? 100.0 * area / (double(length) * fm.frame.a.h) : 0;
}
