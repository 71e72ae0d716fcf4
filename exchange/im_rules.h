// Grade-rule files of the DXF pattern imports: the sizes, the base size and the grading rules of a pattern,
// and the rules attached to the imported pieces (pattern import).
#pragma once

#include "im_common.h"

#include <QString>
#include <QStringList>

// The text form: the rule file of the pair (st.ruleName), or the rule lines an Assyst file carried
// (st.ruleLinesInDxf). The rows of a stored rule follow the grading engine: the row whose sizedim is s
// holds the step from size s - 1 to size s. With st.readSizes the model header receives the sizes.
// An unreadable rule file is named in a warning when conv.impcheckrul is on; a damaged one (a line over
// 64 KiB, more than MaxSizeCount sizes) sets st.damaged.
void ReadGradeRuleFile(TImportState &st, ModelRec &model);
// The list form: lines already trimmed and upper-cased, null for a missing file (no message then, and the
// model keeps its sizes); name is the list's file name.
void ReadGradeRuleList(TImportState &st, ModelRec &model, const QStringList *lines, const QString &name);

void SetBaseSizeByName(TImportState &st, ModelRec &model, const QString &name);

// The read rules attached to the control points of a piece in the base size of the size table sz, whose
// sizes the piece's rule store takes on.
void ApplyImportedRulesToDet(const TImportState &st, const SizeRec &sz, DetRec &d);
// Every read piece of the pair set to the base size of the pair's size table, given its rules and its seam line.
void AttachImportedRules(const TImportState &st, TImportedPair &pair);
// An equal rule among the piece's rules (only with conv.dxfrulefiltr); its number in num.
bool FindSameRule(const TImportState &st, const FullRuleBuf &buf, const RuleRec &rule, int32_t &num);
