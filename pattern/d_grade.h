// Grading of pieces: a piece of any size computed from its base size by the rules of its points, the
// preparation of those rules, the rule library and the rule-buffer file of a piece (pattern model store).
#pragma once

#include "d_det.h"

struct ModelRec;
struct SizeRec;
class TTextWriter;

// Results of the last LoadDetOfSize: 0 done, 2 size outside the model's range, 3 no such piece, 4 the base
// piece unreadable, 5 graded but some rule failed.
extern int32_t LoadDetError;
// True when the last LoadDetOfSize read the piece from the file of the requested size itself.
extern bool DetFromOwnFile;

// ---- loading and grading a piece ----------------------------------------------------------------------

// Piece n of the model in size s, from its own file or graded from the base size; sets LoadDetError.
bool LoadDetOfSize(ModelRec &model, modelnamer &namer, int32_t s, int32_t n, DetRec &d);
// d2 := d graded from size a to size b; a plain copy when a = b. The rules of d are prepared in place.
void GradeDetFromBase(DetRec &d, int32_t a, int32_t b, DetRec &d2);
// d graded from size a to size b in place, as GradeDetFromBase would leave d2; scratch is work room for the
// base points, so that a fetch need not copy a whole piece.
void GradeDetInPlace(DetRec &d, int32_t a, int32_t b, pntarray &scratch);
// As GradeDetFromBase on the seam line made the contour; then the seam line and cutting contour are rebuilt.
void GradeDetFromBaseCut(DetRec &d, int32_t a, int32_t b, DetRec &d2);

// The points strictly between anchors i and j of dst follow the chord from src's anchors to dst's, keeping
// their place along and across it.
void FollowChord(const pntarray &src, pntarray &dst, int32_t i, int32_t j);

// ---- rules ready for grading --------------------------------------------------------------------------

// Relative increments converted, rule letters resolved, inner points on the contour given rules of their own.
void PrepareDetForGrading(DetRec &d);
// Relative increments converted, rule letters resolved, every control point marked resolved.
void PrepareDetRules(DetRec &d);
// Every control point with rule -n takes a new rule made from rule n with dx reversed (letter x), dy
// reversed (letter y) or both; points with the same rule text share it. Every control point is then marked
// resolved.
void ResolveRuleLetters(DetRec &d);
// Every rule re-expressed relative to the rule of point z, so that z stays in place in every size.
void ApplyZeroingRule(pntarray &points, int32_t count, FullRuleBuf &buf, int32_t z);
// A new rule for a point at the real contour index x, carried by the control points around it; its number,
// 0 when x lies on no line or the rule cannot be stored.
int32_t MakeContourPointRule(DetRec &d, float x);
void DropUnusedRules(DetRec &d);
// Control point, rule resolved, letters and on-contour mark cleared.
void MarkPointRuled(uint16_t &t);
bool RuleIsComposite(const FullRuleBuf &buf, int32_t n);

// ---- one rule -----------------------------------------------------------------------------------------

// Total increment of the rule from size a to size b; false (and RuleMissingFlag 2) when either size lies
// outside every span of the rule.
bool RuleDisplacement(const RuleRec &rr, int32_t a, int32_t b, float &dy, float &dx);
bool MovePointByRule(const detpoint &p, const RuleRec &rr, int32_t a, int32_t b, detpoint &out);

// ---- rule library and rules report -------------------------------------------------------------------

// How the rules dialog labels the rows of the pri and pro tables of the report: 0 size names, 1 the in-group
// or out-group names, 2 size numbers, anything else no label.
extern int32_t PriRuleLabelKind;
extern int32_t ProRuleLabelKind;

// Rule n of the rule library of the size table or model called name; false for n = 0, a name that is no
// plain name, or no readable file.
bool LoadRuleFile(fullrule &rule, const QString &name, int32_t n);
void WriteDetRulesReport(TTextWriter &w, const SizeRec &sz, const fullrule &rule);

// ---- files --------------------------------------------------------------------------------------------

// The pri and pro buffers, ngrpri and the rule names from the piece's rule-buffer file; no file is no error.
bool ReadDetRuleBufFile(FullRuleBuf &buf, modelnamer &namer, int32_t n);
