// What the DXF pattern imports share: the file's lines, the group-code reader, the import state with its
// point buffers, the point filter and the assembly of an imported piece (pattern import).
#pragma once

#include "d_det.h"
#include "d_model.h"
#include "v_impparam.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// ---- capacities ---------------------------------------------------------------------------------------

// Points of one import buffer (used from 1).
constexpr int32_t MaxImportPoints = 2800;
constexpr int32_t MaxImportRules = 4000;
// A line longer than this is no line of a pattern file: the file is taken as damaged.
constexpr int32_t MaxImportLineBytes = 64 * 1024;
// A rule read from a file keeps at most this many rows.
constexpr int32_t MaxImportRuleRows = RuleRowSlots + 1;

using pnts = std::array<detpoint, MaxImportPoints + 1>;

// ---- lines of a file ----------------------------------------------------------------------------------

// The whole file as lines. The line ends are told from the first 200 bytes: CR LF, or doubled ends (a CR
// followed by another CR), of which only every second line (0, 2, 4, ...) is the text; otherwise CR, LF and
// CR LF all end a line. Bytes are read in the ANSI code page. False when the file cannot be read; tooLong
// is set when a line passes MaxImportLineBytes (the lines are then not returned).
bool ReadImportLines(const QString &name, QStringList &lines, bool &tooLong);
bool SplitImportLines(const QByteArray &bytes, QStringList &lines, bool &tooLong);

// ---- group codes --------------------------------------------------------------------------------------

// Reads a DXF file held as lines: a group-code line as an integer, a value line as a number or a text.
// A code that is not an integer, a coordinate that is not finite after scaling, or the end of the lines
// inside an entity marks the reader damaged; nothing is read past the last line.
class TDxfReader
{
public:
    explicit TDxfReader(const QStringList &lines) : lines_(lines) {}

    bool AtEnd() const { return pos_ >= lines_.size(); }
    // The next line as it stands; an empty text at the end (and the end is marked).
    QString NextLine();
    void SkipLine() { NextLine(); }
    void Rewind() { pos_ = 0; }
    // The next group code; false (and damaged) when the line is no integer or the lines ended.
    bool Code(int32_t &code);
    QString Value() { return NextLine(); }
    float Number();
    int32_t IntValue();
    // A value times the unit factor; a result that is not finite marks the reader damaged and gives 0.
    float Coord(float unitFactor);

    bool damaged = false;
    // The lines ended where a code or a value was still due.
    bool endedInside = false;

private:
    const QStringList &lines_;
    qsizetype pos_ = 0;
};

// ---- the import state ---------------------------------------------------------------------------------

struct TImportBuffer {
    std::unique_ptr<pnts> p = std::make_unique<pnts>();
    int32_t count = 0;
    // Points were offered past MaxImportPoints: the piece has too many points.
    bool overflow = false;
};

enum TElementKind : int32_t { ekContour = 1, ekInner = 2, ekSeam = 3 };

// The grading rules read from a grade-rule file, numbered from 1 (slot 0 is not used).
struct TImportRuleTable {
    int32_t count = 0;
    std::vector<RuleRec> rule{RuleRec{}};
    bool astmProposal = false;
    void Clear()
    {
        count = 0;
        rule.assign(1, RuleRec{});
        astmProposal = false;
    }
};

// Millimetres per drawing unit; 1.0 at the start of each import run and kept from file to file within it.
extern float ImportUnitFactor;

struct TImportState {
    impconvparam conv;
    TImportBuffer contour;
    TImportBuffer inner;
    TImportBuffer seam;
    TImportBuffer element;
    int32_t start = 0;
    int32_t kind = ekContour;
    int32_t nmarks = 0;
    std::array<detmark, DetMarkSlots + 1> marks{};
    OneDetInf header;
    bool astm = false;
    bool optitex = false;
    bool assyst = false;
    int32_t unknownPointLayer = 0;
    QString dxfName;
    QString ruleName;
    // The rule lines an Assyst file carries after its end, used instead of a rule file.
    QStringList ruleLines;
    bool ruleLinesInDxf = false;
    bool shownOnce = false;
    TImportRuleTable rules;
    // Read sizes and names into the model header of the pair.
    bool readSizes = true;
    bool gradeAfter = true;
    // The pair is damaged: nothing of it reaches the model.
    bool damaged = false;

    void EmptyBuffers();
};

// The show-once messages of an import run: only the first is shown.
void ShowImportOnce(TImportState &st, const QString &text);

// The information list of the scanned files goes to the program's shared text window through this hook.
extern std::function<void(const QStringList &)> ImportInfoHook;

// ---- point routines -----------------------------------------------------------------------------------

void ReversePoints(pnts &points, int32_t n);
// The signed doubled area, positive for counter-clockwise points.
float PolygonArea2(const pnts &points, int32_t n);
void FilterPoints(pnts &points, int32_t &count, bool enabled, bool keepLineEnds, float maxDeviation,
                  float minDistance);

// ---- element assembly ---------------------------------------------------------------------------------

void AddElement(TImportState &st, int32_t kind, bool cut);
void AddBoundaryElement(TImportState &st);
void LoadElementBuffer(TImportState &st, int32_t kind);
void StoreElementBuffer(TImportState &st, int32_t kind);
// The index of the point of the loaded element buffer that coincides with point, searched from its last
// point down to start; the first index for the closing point of a closed line; 0 when none.
int32_t FindElementPoint(const TImportState &st, const detpoint &point, int32_t start);

// The angle of an annotation rounded into a mark's angle field.
int32_t ImportMarkAngle(float a);

// A piece text "KEY: value" of the piece header.
void ApplyPieceText(TImportState &st, const QString &text);

// ---- the piece ----------------------------------------------------------------------------------------

// result: 0 built, 1 no contour, 2 contour and inner points reach 1196, 3 the seam points bring them there.
// The model header receives a new component when the piece names one it lacks.
void BuildImportedPiece(DetRec &piece, ModelRec &model, TImportState &st, int32_t &result);

// ---- what one file pair gives -------------------------------------------------------------------------

// Everything a pair of files adds to the model, kept apart until the pair was read whole.
struct TImportedPair {
    // The model header as the pair leaves it: sizes, names, current size, components.
    std::unique_ptr<ModelRec> header = std::make_unique<ModelRec>();
    bool sizesRead = false;
    bool namesRead = false;
    // Pieces in reading order; an empty piece stands for one that had too many points.
    std::vector<std::unique_ptr<DetRec>> pieces;
};
