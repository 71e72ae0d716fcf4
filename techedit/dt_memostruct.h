// The column structure of the technology text: ranges, fixed columns and titles of the 19 columns, and the
// use flags and widths that the column dialog edits and stores (technology editor).
#pragma once

#include "dn_globl.h"
#include "dt_techset.h"

#include <QString>

#include <array>
#include <cstdint>

extern const std::array<bool, 20> MemoColFixed;
// Heading texts of columns 1..19, loaded by LoadMemoColTitles.
extern std::array<QString, 20> MemoColTitles;
void LoadMemoColTitles();

// Use flags and widths of columns 1..19 as the dialog holds them.
struct TMemoColumns {
    TMemoColValues MemoColUse{};
    TMemoColValues MemoColWidth{};
};

void DefaultMemoColumns(TMemoColumns &c);
// From "mfitemuse" and "mfitemwidth"; a missing field or one that is not a number takes the default.
void ReadMemoColumns(TMemoColumns &c);
bool SaveMemoColumns(const TMemoColumns &c);

// Characters the dialog shows a column as wide: its width when used, 4 when not.
int32_t MemoColShownChars(const TMemoColumns &c, int32_t col);
// A width dragged out by the user: whole characters of the cell less its margin, within the column's range.
int32_t MemoColWidthFromPixels(int32_t col, int32_t pixels, int32_t charPixels);
// Switches a column on or off; false for a fixed column.
bool ToggleMemoColUse(TMemoColumns &c, int32_t col);
// A typed width, taken only when it is a whole number within the column's range.
bool SetTypedMemoColWidth(TMemoColumns &c, int32_t col, const QString &text);
