// Grading of pieces: rule letters resolved into rules of their own and the rule-buffer file of a piece
// (pattern model store).
#pragma once

#include "d_det.h"

// Every control point with rule -n takes a new rule made from rule n with dx reversed (letter x), dy
// reversed (letter y) or both; points with the same rule text share it. Every control point is then marked
// resolved.
void ResolveRuleLetters(DetRec &d);
// The pri and pro buffers, ngrpri and the rule names from the piece's rule-buffer file; no file is no error.
bool ReadDetRuleBufFile(FullRuleBuf &buf, modelnamer &namer, int32_t n);
