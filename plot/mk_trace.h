// The cutting trace of a marker: one continuous run of the cutter through all placed pieces, crossing from
// piece to piece where their contours come close and coming back the same way (markers, plotting and
// cutting).
#pragma once

#include "mk_cutorder.h"

#include <QStringList>

#include <vector>

// Capacities of one build.
constexpr int32_t MaxCutTraceLinks = 5000;
constexpr int32_t MaxCutTraceGroups = 100;

struct TracePoint {
    float x = 0;
    float y = 0;
};

// A placed piece as the trace sees it: its main contour at its place (points 1..npoint, the last repeating
// the first) and its box.
struct CutTracePiece {
    float xp = 0;
    float yp = 0;
    float HalfW = 0;
    float HalfH = 0;
    std::vector<TracePoint> p; // [1..npoint]; slot 0 unused
    int32_t Count() const { return int32_t(p.size()) - 1; }
};

struct CutTraceInput {
    std::vector<CutTracePiece> pieces; // [1..nn]; slot 0 unused
    float MaxHalfW = 0;
    float LinkGap = 2.5f;
    int32_t Count() const { return int32_t(pieces.size()) - 1; }
};

// A crossing between two pieces: from is left at parameter pfrom, to is entered at pto.
struct CutTraceLink {
    int32_t from = 0;
    int32_t to = 0;
    float pfrom = 0;
    float pto = 0;
};

// The links of a build after the spanning tree joined its groups, sorted by piece and parameter: the links
// of piece i are entries Start[i]..Start[i + 1] - 1.
struct CutTraceLinks {
    std::vector<CutTraceLink> link; // [1..]; slot 0 unused
    std::vector<int32_t> Start;     // [1..nn + 1]
    std::vector<int32_t> Group;     // [1..nn]
    int32_t groups = 0;
};

// Builds the trace of the marker's placed pieces into lines ("position  entry  exit  direction" each).
// False with failure empty when the marker has fewer than two pieces (the warning was shown, lines are
// untouched); false with the reason in failure when no trace can be built, for the caller to show once.
bool BuildCutTrace(fullmark &fm, QStringList &lines, QString &failure,
                   const MarkerPieceLoader &load = GetMarkerPiece);
// What BuildCutTrace needs of the marker: every placed piece's contour and box, and the link gap.
void LoadCutTraceInput(fullmark &fm, CutTraceInput &in, const MarkerPieceLoader &load = GetMarkerPiece);
// The trace of prepared pieces, from the piece whose box corner lies nearest to the origin.
bool BuildCutTraceOf(const CutTraceInput &in, QStringList &lines, QString &failure);
// Links, groups and the spanning tree: false with the reason in failure.
bool BuildCutTraceLinks(const CutTraceInput &in, CutTraceLinks &t, QString &failure);
// The walk over the links from the start piece (clears lines first).
bool WalkCutTrace(const CutTraceInput &in, const CutTraceLinks &t, int32_t start, QStringList &lines,
                  QString &failure);

// The nearest approach of the two contours: the distance, the parameter on A and the parameter on B.
float PieceContourGap(const CutTracePiece &A, const CutTracePiece &B, float LinkGap, float &pa, float &pb);
// The cosine of the angle between u and v; 0 when either has no length.
float DirectionCosine(const TracePoint &u, const TracePoint &v);
// i brought into 0..n-1 by adding or subtracting n; false for n <= 0.
bool Cicl0(int32_t i, int32_t n, int32_t &r);
