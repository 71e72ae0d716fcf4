// Lines and sections of a piece: their numbering and lists, copying them out and putting edited ones back,
// closed inner lines, inner points on the contour and the alternative contour (pattern model store).
#pragma once

#include "d_det.h"

// ---- lists --------------------------------------------------------------------------------------------
// A list takes at most the 2302 entries of DetLineList; a piece within its point capacity always fits.

// Entries: the last index of line 1, line 2, ...
void ListLineEnds(DetRec &d, DetLineList &list);
void GetListedLineRange(const DetLineList &list, int32_t k, int32_t &first, int32_t &last);
// The first line whose end entry lies beyond x; 0 when none.
int32_t FindListedLineOfPos(const DetLineList &list, int32_t &first, int32_t &last, float x);
void ExtractListedLine(const DetRec &d, int32_t k, const DetLineList &list, detsection &s);
// Start and end pairs of the contour between its section ends.
void ListContourSegments(const DetRec &d, DetLineList &list);
void ListInnerSegments(DetRec &d, DetLineList &list);
void GetSegmentPair(const DetLineList &list, int32_t k, int32_t &a, int32_t &b);

// ---- sections and lines -------------------------------------------------------------------------------
// The counts take the section type they name; the Get routines read the section starts as they are.
// Asking for a section or line that does not exist is a programming error: the fatal box, and 0, 0.

void MarkSectionStarts(DetRec &d);
void SetSectionType(DetRec &d, bool lines);
int32_t CountMainSections(DetRec &d);
int32_t CountInnerSections(DetRec &d);
int32_t CountDetSections(DetRec &d);
int32_t CountDetLines(DetRec &d);
bool GetMainSection(const DetRec &d, int32_t n, int32_t &first, int32_t &last);
bool GetInnerSection(const DetRec &d, int32_t n, int32_t &first, int32_t &last);
bool GetDetSection(const DetRec &d, int32_t n, int32_t &first, int32_t &last);
bool GetInnerLine(const DetRec &d, int32_t n, int32_t &first, int32_t &last);
bool GetLineRange(const DetRec &d, int32_t n, int32_t &first, int32_t &last);
bool SectionContains(const DetRec &d, int32_t n, int32_t &first, int32_t &last, float x);
// The first section holding position x; when none does, the last section; 0 for a piece without sections.
int32_t FindSectionOfPoint(DetRec &d, int32_t &first, int32_t &last, float x);
int32_t FindLineOfPoint(DetRec &d, int32_t &first, int32_t &last, float x);

// ---- copying out and putting back ---------------------------------------------------------------------

void CopyRangeToSection(const DetRec &d, int32_t a, int32_t b, detsection &s);
void CopyDetRangeToSection(const DetRec &d, int32_t a, int32_t b, detsection &s);
void ExtractDetLine(const DetRec &d, int32_t n, detsection &s);
int32_t ExtractLineOfPoint(DetRec &d, detsection &s, float x);
bool IsSectionClosed(const detsection &s);
bool IsCutPointSection(const detsection &s);
void PrepareSectionEnds(detsection &s);
// Puts an edited section back in place of the range it came from (a new one becomes a line of its own);
// refused with "cm039" and the piece unchanged when the result would pass the point capacity.
bool InsertSection(DetRec &d, detsection &s, bool snap, bool prepare);
bool AppendSectionAsLine(DetRec &d, detsection &s);

// ---- inner lines and points on the contour ------------------------------------------------------------

void SnapInnerLineEnds(DetRec &d);
void MarkClosedInnerLines(DetRec &d);
void RecloseInnerLines(DetRec &d);
// The segment k (point k to k + 1) nearest to X, with the fraction f of the nearest point on it.
void NearestContourSegment(const pntarray &points, int32_t n, const detpoint &X, float &f, int32_t &k);
// Inner points on the contour become contour positions (segment in x, fraction in y) and back, so that
// they follow the contour through grading.
void InnerPointsToContourPos(DetRec &d);
void InnerPointsFromContourPos(DetRec &d);

// ---- the alternative contour --------------------------------------------------------------------------

bool FindAltContourLine(const DetRec &d, int32_t &first, int32_t &last);
void ExtractAltContourLine(const DetRec &d, detsection &s);
// A piece whose contour is the alternative contour of d (a plain copy when d has none).
void DetFromAltContour(const DetRec &d, DetRec &dst);
void RemoveInnerLine(DetRec &d, int32_t first, int32_t last);
// Refused with "cm039" when the line would pass the point capacity.
bool AppendAltContour(DetRec &d, const DetRec &alt);
