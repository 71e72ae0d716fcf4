// The grading-rule store of a piece: packing, lookup, two-part rules, expanded and short rows, free numbers,
// and the rules following a mirrored or turned piece (pattern model store).
#pragma once

#include "d_det.h"

// Set to 1 when a rule part is looked for and not found; grading clears it before a piece and reads it after.
extern int32_t RuleMissingFlag;

// ---- one packed store ---------------------------------------------------------------------------------

bool FindRuleIndex(const RuleBuf &store, int32_t n, int32_t &index);
void UnpackRuleFromBuf(const RuleBuf &store, int32_t k, RuleRec &rr);
// Appends rr under rr.num; a number already stored is refused silently, the 201st rule with "cm050" (shown
// once until an append succeeds again). piece > 0 puts "piece : " before the message.
bool AddRuleToBuf(int32_t piece, const RuleRec &rr, RuleBuf &store, int32_t &index);
bool AddRuleToStore(int32_t piece, RuleBuf &store, int32_t n, RuleRec &rr);
void DeleteRuleFromBuf(RuleBuf &store, int32_t n);

// ---- full rules of a piece ----------------------------------------------------------------------------

// kind 1 reads pri, 2 pro, any other r.
bool GetRulePart(const FullRuleBuf &buf, int32_t n, int32_t kind, RuleRec &rr);
bool GetRuleParts(const FullRuleBuf &buf, int32_t n, fullrule &fr);
bool GetDetRule(const FullRuleBuf &buf, int32_t n, fullrule &fr);
bool PutDetRule(FullRuleBuf &buf, int32_t n, fullrule &fr);
void DeleteDetRule(FullRuleBuf &buf, int32_t n);
bool ReplaceDetRule(FullRuleBuf &buf, int32_t n, fullrule &fr);

// ---- rows ---------------------------------------------------------------------------------------------

// Short rows to one row per size step (row k for step k + 2).
void ExpandRuleRec(RuleRec &rr);
// Equal neighbouring rows merged again.
void CompressRuleRec(RuleRec &rr);
// The result r of a two-part rule: within a size group the steps of pri, from group to group those of pro.
void CombineRule(fullrule &fr);
void TrimRuleRows(RuleRec &rr, int32_t sizes);

// ---- numbers ------------------------------------------------------------------------------------------

// The least number from 2 that neither the r store nor a control point uses.
int32_t FreeRuleNum(const pntarray &points, int32_t count, const FullRuleBuf &buf);
int32_t FreeDetRuleNum(const DetRec &d);

// ---- rules following the piece ------------------------------------------------------------------------

void MirrorDetRules(FullRuleBuf &buf, float ux, float uy);
void MirrorDetRulesByAngle(FullRuleBuf &buf, float a);
// Counter-clockwise by a radians.
void RotateDetRules(FullRuleBuf &buf, float a);

// ---- rules of a section -------------------------------------------------------------------------------

// The section's rules replace those of the piece under the same numbers.
void CopySectionRules(DetRec &d, const detsection &s);
// The section's rules join the piece under new numbers, which the section's points take.
void ImportSectionRules(DetRec &d, detsection &s);
