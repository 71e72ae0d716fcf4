// The marker: the record of a layout of pieces on a spread of fabric with its header, pieces, sections,
// descriptions, patterns, complects, point store and trace, and the elementary operations on it (markers,
// plotting and cutting).
#pragma once

#include "d_det.h"
#include "d_kare.h"
#include "d_modelnamer.h"
#include "d_units.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>


// Capacities; tables indexed from 1 have one slot more.
constexpr int32_t MarkerPieceSlots = 960;
constexpr int32_t MarkerDescrSlots = 500;
constexpr int32_t MarkerPatternSlots = 500;
constexpr int32_t MarkerComplectSlots = 100;
// 200 closed sections still leave a slot for the open one, nsec + 1.
constexpr int32_t MarkerSectionSlots = 201;
constexpr int32_t MarkerHdefSlots = 12;
constexpr int32_t MarkerLabelSlots = 50;
constexpr int32_t MarkerColorSlots = 6;
constexpr int32_t MarkerHidSecSlots = 500;
constexpr int32_t MarkerCutOutSlots = 128;
constexpr int32_t MarkerStorePoints = 50000;
constexpr int32_t MarkerStitchSlots = 200;
// Set numbers run from 1 to this value; larger ones in a piece are ignored when a free number is
// sought.
constexpr int32_t MarkerSetNumbers = 1000;

// Settings of the layout. A header reset that is not full leaves them alone except for d, es, et
// and one flag in ia.
struct frame {
    float h = 0;
    float edge = 0;
    // Marker length as last stored. Moving a piece does not update it; CalcMarkerLength does.
    float d = 0;
    float secl = 0;
    int32_t nsecl = 0;
    // Shrinkage along the length in percent, shown in the length text; ky is its counterpart for
    // the width.
    float kx = 0;
    float ky = 0;
    // The low two bits hold the marker mode and other bits are separate flags, so change single
    // bits and do not assign the whole word.
    uint16_t ia = 0;
    uint16_t ia1 = 0;
    uint16_t faceposx = 0;
    float pmax = 0;
    float edist = 0;
    float es = 0;
    uint8_t et = 0;
    float Raportx = 0;
    float RaportY = 0;
    bool usekare = false;
    float addlen = 0;
    float addwid = 0;
    float kus = 0;
    kare k;
    QString artname;
};

// Edge lines store their position across the width in h, with w at 0 and e set.
struct hline {
    float h = 0;
    float w = 0;
    bool e = false;
};

struct section {
    float h = 0;
    // Extent along the marker; these lengths add up, starting from the header's sqlx, to the end
    // of the last closed section.
    float len = 0;
    float w = 0;
    float wa = 0;
    uint8_t up = 0;
    uint8_t down = 0;
    int32_t nrep = 0;
};

using secarr = std::array<section, MarkerSectionSlots + 1>; // [1..201]

struct marklabel {
    uint16_t did = 0;
    float x = 0;
    float y = 0;
    float a = 0;
    float dx = 0;
    float dy = 0;
    float tx = 0;
    float ty = 0;
    uint8_t mtype = 0;
    uint8_t tpe = 0;
    uint8_t clr = 0;
    QString name;
};

struct marklabels {
    int32_t n = 0;
    std::array<marklabel, MarkerLabelSlots + 1> l{}; // [1..50]
};

// The counts here tell how many entries of the tables in fullmark are in use. Entries beyond a
// count may hold old data, so a table and its count must be changed together.
struct baseframe {
    bool code = false;
    uint16_t cadver = 0;
    // Placed pieces take the numbers 1..nn and the nmove moving pieces follow directly. Code that
    // runs to nn therefore ignores moving pieces.
    int16_t nn = 0;
    int16_t kyr = 0;
    int16_t nhide = 0;
    int16_t nmove = 0;
    int16_t iactive = 0;
    int16_t anest = 0;
    // Highest description index the size routines accept, whatever the capacity of the table.
    uint16_t nt = 0;
    uint16_t nfiles = 0;
    uint16_t ngr = 0;
    uint16_t nremark = 0;
    int32_t nxy = 0;
    int32_t nxyo = 0;
    float fz = 0;
    // Length ahead of the first section, added once to the sum of the sections.
    float sqlx = 0;
    uint16_t nc = 0;
    uint16_t nsec = 0;
    uint16_t nhdef = 0;
    uint16_t nstch = 0;
    frame a;
    std::array<hline, MarkerHdefSlots + 1> hdef{}; // [1..12]
    int8_t win = 0;
    uint16_t LONumb = 0;
    QString LOAlias;
    modelnamer md;
    float nestertime = 0;
    QString autor;
    QString compid;
    QString comment;
    double date = 0;
    QString bmp;
    secarr secxx{};
    float maincut = 0;
    float mainidle = 0;
    float innrcut = 0;
    float innridle = 0;
    marklabels mlx;
    // Number of layers; 0 suppresses the whole lay-up text, including repeats and colours.
    uint16_t nlays = 0;
    uint16_t nrep = 0;
    uint16_t cpnum = 0;
    uint16_t nclr = 0;
    std::array<int32_t, MarkerColorSlots + 1> nlclr{}; // [1..6]
};

// One piece of the layout. Its size is not stored here but derived from the description, so a
// change there affects every piece using it.
struct detpos {
    uint16_t did = 0;
    // The absolute value selects the description, and mirroring changes the sign. 0 means no
    // description and is fatal in the size routines.
    int16_t nyr = 0;
    // Centre of the piece along the length, as yp is across the width; edges lie half a size away.
    float xp = 0;
    float yp = 0;
    // Set number, with 0 for a piece that occupies none.
    uint16_t idc = 0;
    // Shared by the members of a group and its group piece, which is told apart by the group bit
    // of its description; 0 means no group.
    int8_t gid = 0;
    uint8_t mLR = 0;
    QString comnt;
    uint16_t anestshft = 0;
    bool selected = false;
    bool fixed = false;
    uint16_t ap = 0;
    int16_t nyr0 = 0;
    // 0 until PieceIdOf assigns one. It travels with the piece when pieces are swapped, unlike the
    // piece number.
    uint16_t id = 0;
    uint16_t ps = 0;
    uint16_t pn = 0;
    int8_t ori = 0;
    bool nodrillaround = false;
};

using marker = std::array<detpos, MarkerPieceSlots + 1>; // [1..960]

struct description {
    // Extent along the length without margins or evolve; hl is the one across the width. Use
    // SizeXType and SizeYType where the occupied space matters.
    float dl = 0;
    float hl = 0;
    float sq = 0;
    float angle = 0;
    uint16_t wrd0 = 0;
    uint16_t wrd1 = 0;
    // 0 for a whole piece; otherwise the piece counts as 1 / (2 * nsplit) of one when sets are
    // counted.
    uint16_t nsplit = 0;
    uint16_t prnttype = 0;
    uint16_t objfile = 0;
    uint16_t objcomp = 0;
    // Margin for one side, added twice to the size when the frame's margin flag is set.
    float PlusX = 0;
    float PlusY = 0;
    float sx = 0;
    float sy = 0;
    float rotangle = 0;
    float newrangle = 0;
    float tolerance = 0;
    float sp1 = 0;
    float sp2 = 0;
    float es = 0;
    uint8_t et = 0;
    // Added once to each extent when the frame's evolve flag is set, for group descriptions as
    // well.
    float evolve = 0;
    float kx = 0;
    float ky = 0;
    float overlap = 0;
    int16_t idxy = 0;
    uint8_t SimultRG = 0;
    bool savecontr = false;
};

struct patternnames {
    float square = 0;
    float rotanggr = 0;
    float newrangle = 0;
    float maxanglepm = 0;
    QString detname;
    float evolve = 0;
    float overlap = 0;
    // Pieces of this pattern needed for one set; 0 keeps the pattern from deciding the number of
    // sets.
    uint16_t N0 = 0;
    float PlusX = 0;
    float PlusY = 0;
    uint16_t cdet = 0;
    uint16_t csize = 0;
    uint8_t ncomp = 0;
    // The complect this pattern belongs to; set counting skips patterns of other complects.
    uint8_t iComp = 0;
    QString compname;
    uint16_t wrd = 0;
    float hl = 0;
    float dl = 0;
    uint8_t nmark = 0;
    detmarks mark{};
    QString filename;
    float kx = 0;
    float ky = 0;
    int16_t idxy = 0;
    uint16_t detid = 0;
    uint8_t SimultRG = 0;
};

struct markcomp {
    float square = 0;
    modelnamer md;
    QString sizename, size1, size2, m1, m2, m3, m4, compname;
    uint16_t CComp = 0;
    uint16_t CSize = 0;
    uint16_t BSize = 0;
    uint16_t MainType = 0;
    uint16_t wrdx = 0;
    int32_t ncmpx = 0;
    float kx = 0;
    float ky = 0;
    infolenstr i;
};

// The geometry of every pattern, stored once: entry n of the tables describes stored geometry n, and its
// points follow each other in blkp (contour, inner points, seam points).
struct memblock {
    std::array<int16_t, MarkerPatternSlots + 2> idxy{}; // [1..501]: entry nxy + 1 is the sentinel
    int32_t nxy = 0;
    int32_t nxyo = 0;
    std::vector<detpoint> blkp;
    std::array<int32_t, MarkerPatternSlots + 2> BLKNST{};
    std::array<uint16_t, MarkerPatternSlots + 2> BLKNPT{};
    std::array<uint16_t, MarkerPatternSlots + 2> BLKINRP{};
    std::array<uint16_t, MarkerPatternSlots + 2> BLKSew{};
};

// code = piece * 1000 + base.
struct traceentry {
    // Redundant with piece and base, so all three must change together: piece 12 with base 7 gives
    // 12007. The parts can be told apart as long as base stays within 0..999.
    int32_t code = 0;
    int32_t piece = 0;
    int32_t base = 0;
};

// Entries count up to NHIDSecn and NCUTOUT; clearing sets those counts to 0 and leaves the arrays
// as they are.
struct trace {
    int32_t LONN = 0;
    int32_t NHIDSecn = 0;
    int32_t NCUTOUT = 0;
    std::array<traceentry, MarkerHidSecSlots + 1> HIDSec{}; // [1..500]
    std::array<traceentry, MarkerCutOutSlots + 1> CUTOUTP{}; // [1..128]
};

// Megabytes: held on the heap and passed by reference; a copy is always meant.
struct fullmark {
    int32_t extsections = 0;
    QString guidstr;
    float lens = 0;
    baseframe frame;
    marker markr{};
    secarr sec{};
    secarr lstch{};
    secarr rstch{};
    std::array<description, MarkerDescrSlots + 1> descr{};  // [1..500]
    std::array<patternnames, MarkerPatternSlots + 1> pattn{}; // [1..500]
    std::array<markcomp, MarkerComplectSlots + 1> compl_{};   // [1..100]; "compl" is a C++ keyword
    memblock b;
    trace t;
    bool mrkloaded = false;
};

// Bits of the flag words a.ia, a.ia1 and a description's wrd0 that the marker code reads.
namespace markbits
{
// With this flag the layout length runs to the farthest piece centre and not to the farthest right
// edge.
constexpr int32_t iaCentresOnly = 3;
// Turns on the pair check; without it PairsBalanced answers true for every complect. A header
// reset sets it.
constexpr int32_t iaBalancePairs = 6;
constexpr int32_t iaMargins = 7;
constexpr int32_t iaTrace = 11;
constexpr int32_t ia1KeepMoved = 2;
constexpr int32_t ia1Evolve = 8;
constexpr int32_t ia1Shrink = 10;
// Adds one to the balance of its pattern, where a mirrored piece subtracts one.
constexpr int32_t wrdPaired = 5;
constexpr int32_t wrdGroup = 9;
constexpr int32_t wrdFold = 10;
constexpr int32_t wrdMirrored = 12;
} // namespace markbits

// The format number of the marker file being read or read last.
extern int32_t MarkerFileVersion;

void InitMarkerHeader(baseframe &bf, bool full);
void ClearMarker(fullmark &fm, bool full);
void ClearMarkerTrace(fullmark &fm, int32_t n, bool all);
void InitMarkerPiece(fullmark &fm, int32_t i);
void ClearSection(section &s);

// Placed and moving pieces together, not limited to the table size, so clamp it before using it as
// an index limit.
int32_t MarkerPieceCount(const fullmark &fm);
int32_t GetMarkerMode(const fullmark &fm);
// A description index of 0 or beyond nt is a programming error: the fatal box, and 0.
float SizeXType(const fullmark &fm, int32_t d);
float SizeYType(const fullmark &fm, int32_t d);
float PieceSizeX(const fullmark &fm, int32_t i);
float PieceSizeY(const fullmark &fm, int32_t i);
float PieceLeftEdge(const fullmark &fm, int32_t i);
float PieceRightEdge(const fullmark &fm, int32_t i);
// Measures without storing anything and ignores sections, in contrast to CalcMarkerLength.
float MarkerLayoutLength(const fullmark &fm, int32_t count);
float CalcMarkerLength(fullmark &fm, int32_t count);
float CalcMarkerPieceArea(fullmark &fm, int32_t count);
void MarkerExtents(const fullmark &fm, float &maxRight, float &maxTop);
float MarkerMaxTop(const fullmark &fm);
void SetEdgeLines(baseframe &bf);
// 0 outside mode 1, and also for inner in mode 1; otherwise the edge.
float EdgeOffset(const baseframe &bf, bool inner);
float ShrinkFactorX(const fullmark &fm, int32_t d);
float ShrinkFactorY(const fullmark &fm, int32_t d);
int32_t FirstFreeSetNumber(const fullmark &fm);
int32_t PieceIdOf(fullmark &fm, int32_t i);
void SwapMarkerPieces(fullmark &fm, int32_t a, int32_t b);
void SortPiecesByRightEdge(fullmark &fm, int32_t first, int32_t last);
bool IsGroupPiece(const fullmark &fm, int32_t i);
bool FindGroupPiece(const fullmark &fm, int32_t i, int32_t &g);

QString MarkerModelTitle(const fullmark &fm);
QString MarkerLayUpText(const fullmark &fm);
QString MarkerWidthText(const fullmark &fm, const lenformat &lf, float extra);
// Needs a stored length that is current, since it prints that value and does not calculate it
// first.
QString MarkerLengthText(fullmark &fm, bool withSections, const lenformat &lf, float extra);
QString SetLetter(int32_t n);
void MarkLabelToDetPoint(const marklabel &lbl, detpoint &p);

using MissingCounts = std::array<int32_t, MarkerPatternSlots + 1>; // [1..500]
// Overwrites missing and missingArea completely, so the caller need not clear them.
int32_t ComplectSetCount(const fullmark &fm, int32_t c, MissingCounts &missing, float &missingArea);
bool PairsBalanced(const fullmark &fm, int32_t c);
// The count, then an asterisk if pieces are missing or in excess by area, then a quotation mark if
// pairs do not balance: 3*" shows both.
QString ComplectCountText(const fullmark &fm, int32_t c);
void MirrorMarker(fullmark &fm);
bool TraceMirrorOrientation();

