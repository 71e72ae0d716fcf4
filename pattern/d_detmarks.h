// Marks and anchors of a piece, its grain line and centre mark, and the polylines of notches, point marks,
// the grain line and the centre mark that the drawing and plotting subsystems draw (pattern model store).
#pragma once

#include "d_det.h"
#include "d_marks.h"

#include <array>
#include <cstdint>

// ---- polylines and text sizes -------------------------------------------------------------------------

constexpr int32_t SpecLineSegments = 20;

// Kinds of a segment in specline.t.
constexpr uint8_t slPlain = 0;
constexpr uint8_t slGrainLine = 1;
constexpr uint8_t slDeviation = 2;

// Segments 1..n run from f[k] to e[k]; only x and y of the points count.
struct specline {
    int32_t n = 0;
    std::array<detpoint, SpecLineSegments + 1> f{};
    std::array<detpoint, SpecLineSegments + 1> e{};
    std::array<uint8_t, SpecLineSegments + 1> t{};
};

// Character width x, character height y and the gap a between lines, all in mm.
struct textsize {
    float x = 0;
    float y = 0;
    float a = 0;
};

void ClearSpecLine(specline &s);
// Appends one segment; false (and nothing added) when the polyline is full.
bool AddSpecSegment(specline &s, float fx, float fy, float ex, float ey, uint8_t kind = slPlain);
// Appends a segment from the end of the last one.
bool AddSpecSegmentTo(specline &s, float ex, float ey);
void InitTextSize(textsize &ts, float width, float height, float gap);

// ---- finding marks and anchors ------------------------------------------------------------------------

bool FindSpecialPoint(const DetRec &d, int32_t code, int32_t &i);
bool FindInscriptionAnchor(const DetRec &d, int32_t &i);
bool FindCenterMarkPoint(const DetRec &d, int32_t &i);
bool IsTextMarkPoint(const DetRec &d, int32_t i);
bool IsType4MarkPoint(const DetRec &d, int32_t i);
bool IsLabelMark(const detmark &m);
// Text marks in order (only label texts with onlyLabel): true at the first that is anchored; true with i = 0
// (k the first such mark) when none is anchored; false when there is no such mark.
bool FindLabelMark(const DetRec &d, bool onlyLabel, int32_t &k, int32_t &i);
bool FindLabelMarkPoint(const DetRec &d, int32_t &k, int32_t &i);
bool FindType5Mark(const DetRec &d, int32_t &k, int32_t &i);
int32_t FindLinkedInnerPoint(const DetRec &d, int32_t n);
// k := the first of count marks with this name and xvn; true when there is none.
bool FindMarkByNames(const detmarks &marks, int32_t count, const QString &name, const QString &xvn,
                     int32_t &k);
// The mark that p anchors in source joins marks (found again by name and xvn, or appended while there is
// room among the 40 slots); p.at becomes its number there, 0 when the list is full.
void MergeMark(detmarks &marks, int32_t &count, const detmarks &source, detpoint &p);
bool IsMarkSection(const detsection &s);
QString GetSectionMarkName(const detsection &s);
void DetToVarValue(const DetRec &d, VarValue &v);

// ---- grain line and centre ----------------------------------------------------------------------------
// Angles passed in are radians; angles kept in points are 0.01 degree.

void MakeGrainLineEnd(const detpoint &p, float len, detpoint &q);
bool GrainLineFromInnerPoint(DetRec &d, int32_t &i);
void SetGrainLine(detpoint &p, detpoint &q, float fp, float fq, float a);
// The chord step of the default grain line of a piece of this height.
float DefaultGrainChordStep(float height);
void MakeDefaultGrainLine(const DetRec &d, detpoint &p, detpoint &q, float fp, float fq, float a);
void ResetGrainLine(DetRec &d, float a);
void ResetDetOriLine(DetRec &d, float a);
void EnsureDetOriLine(DetRec &d);
void AlignGrainLineToPoints(DetRec &d, const detpoint &A, const detpoint &B);
bool AlignDetOriLine(DetRec &d, bool withRules);
void SetDetCenter(DetRec &d);
float DetMainAxisAngle(const DetRec &d);
void MakeCenterMarkPoint(const DetRec &d, detpoint &p, float size);

// ---- polylines for drawing ----------------------------------------------------------------------------

// slitMode <> 0 draws a slit with a cross bar; shapeMode 0 V to the point, 1 V between the shoulders, 2 from
// the point to the far shoulder with the opening doubled.
void BuildNotchLine(const DetRec &d, int32_t i, int32_t slitMode, specline &s, int32_t shapeMode,
                    float opening, float tip, float depth);
void BuildPointMarkLine(const DetRec &d, int32_t i, float size, specline &s);
void BuildDetOriLineMark(DetRec &d, specline &s, int32_t arrows, bool asStored, bool withDeviation);
void BuildDetCenterMark(const DetRec &d, specline &s, float r);
void AddChevron(specline &s, float y, float x, float y0, float x0);
// Copies the inner points of src that lie inside dst's contour into dst (their rules under new numbers);
// false when the point capacity stopped it before every such point was copied. dst's screen points v are
// overwritten by the test.
bool TransferInnerPoints(const DetRec &src, DetRec &dst);
