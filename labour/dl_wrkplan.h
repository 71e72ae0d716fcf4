// The work-place plan without its window: the two sides of the line built from the technology's side,
// shared-place flag and short text of each line, and the room a template gives it (division of labour).
#pragma once

#include "dt_root.h"
#include "p_docxtempl.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

constexpr uint8_t PlanWorkPlace = 1;
constexpr uint8_t PlanOperation = 2;

struct wrkcell {
    uint8_t typ = 0; // PlanWorkPlace or PlanOperation
    QString name;    // the text of an operation cell
    int32_t opern = 0;
};

// At most 800 lines with two cells each on one side.
constexpr int32_t MaxPlanCells = 1600;
struct wrkline {
    int32_t n = 0;
    std::array<wrkcell, MaxPlanCells + 1> w; // [1..1600]
};

// The side typed for a line: a number 0..255; a negative, too large or non-numeric text is 0.
uint8_t PlanSideOfText(const QString &text);
// Whether a typed side can be stored as it is: empty (no side) or a whole number 0..255.
bool PlanSideTextValid(const QString &text);
// The side of every line i = 1..NumberOpers from sides[i - 1] (a missing entry keeps the line's side), then
// the two sides: on side 1 a work place stands before the first operation worked at it, on side 2 after the
// last.
void BuildPlan(Ops &doc, const QStringList &sides, wrkline &l1, wrkline &l2);
// The rows of the drawn plan: one heading row and one per cell of the longer side.
int32_t PlanGridRows(const wrkline &l1, const wrkline &l2);
// The template's tables A (with a heading row) and B hold the plan's rows (gridRows less the heading row).
bool PlanFitsTemplate(int32_t rowsA, int32_t rowsB, int32_t gridRows);

// Fills the opened template: "<code>" and "<name>" replaced, then the plan's rows into nested tables 1 (A,
// after its heading row) and 3 (B) of the first table, side 1 into column 1 and side 2 into column 3: a work
// place as a red bold Arial "O" with the border towards the line removed, an operation as its text. False,
// with nothing filled, when the template lacks those tables or they are too short.
bool FillPlanTemplate(TDocxTemplate &templ, const wrkline &l1, const wrkline &l2, const QString &code,
                      const QString &name);
