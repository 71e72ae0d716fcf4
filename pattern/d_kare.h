// Checked and striped fabrics: the fabric check record, its definition text, its stripe lines cut against a
// piece's contour and handed out one by one over a marker's box (pattern model store).
#pragma once

#include "d_det.h"

#include <QString>

#include <array>
#include <cstdint>

constexpr int32_t MaxStripes = 10;

// One stripe of a family: its spacing to the next line and the direction of its lines; the vectors are worked
// out when the check is placed over a piece or a marker box.
struct stripe {
    uint16_t step = 0;
    int16_t ang10 = 0; // hundredths of a degree
    float vx = 0;
    float vy = 0;
    float dx = 0;
    float dy = 0;
};

// Two families of stripe lines, each a repeating sequence of stripes (used from 1).
struct kare {
    bool kareup = false;
    uint16_t NstpX = 0;
    uint16_t NstpY = 0;
    std::array<stripe, MaxStripes + 1> StpX{};
    std::array<stripe, MaxStripes + 1> StpY{};
    uint16_t StpAX = 0;
    uint16_t StpAY = 0;
    bool KXL = false;
    bool KXR = false;
    bool KYL = false;
    bool KYR = false;
};

// Bit of a marker frame's flag word: the second family starts from the top of the box.
constexpr int32_t KareFromTopBit = 9;
// The most crossings of one stripe line with a contour.
constexpr int32_t MaxKareCrossings = 20;

// "NstpX/step/ang10/.../NstpY/step/ang10/..."; the record is cleared first and what the text lacks is 0.
void ParseKareText(const QString &text, kare &check);
// The stripe lines of the check inside the piece's contour as two-point inner lines in pts[1..count],
// placed at the mark point; only as many lines as the piece has room for.
void AddKareLinesToDet(const DetRec &d, kare &check, const detpoint &mp, pntarray &pts, int32_t &count);

// The stripe lines of a marker frame's check over the box (x1, y1)-(x2, y2), handed out one at a time.
void BeginMarkerKare(const kare &check, uint16_t frameFlags, float x1, float y1, float x2, float y2);
bool NextKareLineX(const kare &check, float &x1, float &y1, float &x2, float &y2);
bool NextKareLineY(const kare &check, float &x1, float &y1, float &x2, float &y2);

// The box of a section's points: with fromFirst it starts as the first point (all 0 for no points),
// otherwise the caller's box grows over the points.
void CalcPointsBounds(const detsection &s, float &xi, float &yi, float &xa, float &ya, bool fromFirst);
// The crossing of the line through (px, py) with direction (vx, vy) and the segment a-b, for segment
// parameters in (0, 1].
bool SegmentCrossing(float &x, float &y, float vx, float vy, float px, float py, float ax, float ay, float bx,
                     float by);
