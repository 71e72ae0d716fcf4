// The formula evaluator: plain arithmetic written as text (numbers, + - * / ^ and brackets), as the length
// formulas, the measuring windows and the piece programs use it (pattern model store).
#pragma once

#include <QString>

#include <cstdint>

// Operator codes of a term: the operator between the previous term and this one.
constexpr int32_t FormulaNoOp = 0;
constexpr int32_t FormulaAdd = 1;
constexpr int32_t FormulaSub = 2;
constexpr int32_t FormulaMul = 3;
constexpr int32_t FormulaDiv = 4;
constexpr int32_t FormulaPow = 5;
// The most terms one formula may have.
constexpr int32_t MaxFormulaTerms = 100;

// Set by ApplyFormulaOp when a division or power cannot be taken.
extern bool FormulaOpError;

float ApplyFormulaOp(int32_t op, float left, float right);
// A formula without brackets into its value; false for anything that is not one.
bool EvalFormulaValue(const QString &s, float &value);
// The same, s replaced by the value's shortest text (at most 4 decimals) on success.
bool EvalFormulaText(QString &s);
// Every bracketed part, innermost first, replaced by its value; s keeps the unbracketed rest.
bool EvalFormulaBrackets(QString &s);
