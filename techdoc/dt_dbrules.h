// The few code, line and price rules that the database files need, kept in a namespace of their own so that
// the operation-code and price units can take their place without a clash (technology document and storage).
#pragma once

#include "dt_root.h"

namespace DbRules
{
// The n-th letter of KindLetters / OpTypeLetters; "X" outside them.
QChar GetWorkKindLetter(int32_t n);
QChar GetOpTypeLetter(int32_t n);
// Position of the letter in KindLetters / OpTypeLetters (Latin a..z taken as capitals); 0 when absent.
int32_t WorkKindLetterIndex(QChar ch);
int32_t OpTypeLetterIndex(QChar ch);
// The code made again from the kind, the type and the number, sub-number and variant of the code.
QString RebuildOpCode(int32_t kind, int32_t type, const QString &code);
// Steps up to the last one that is not blank.
int32_t CountOpSteps(const Op &line);
// Leading segments whose length is not zero.
void CountSeams(Seams &seams);
// Drops the lines 1..NumberOpers whose name is blank, keeping the order of the others.
void RemoveUnnamedOps(Ops &doc);
float GetOpNormTime(const Op &line);
// The price of the line at its work place; 0 for a node header.
float GetOpPrice(const Op &line);
} // namespace DbRules
