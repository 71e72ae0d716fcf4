// Column layout and file names of the technology settings that the editor reads, declared here until the
// settings unit of the technology storage provides them (technology editor).
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Columns 1..19; slot 0 unused.
using TColumnValues = std::array<int32_t, 20>;

// Word n of "mfitemwidth", or the default width when the word is not a number.
int32_t GetMemoColWidth(int32_t n);
// The position of column n when its use flag in "mfitemuse" is on, else 0.
int32_t GetMemoColPos(int32_t n);
// The column at position p, 0 for none.
int32_t FindMemoColByPos(int32_t p);
int32_t MaxMemoColPos();
QString FormatColumnList(const TColumnValues &values);
void ParseColumnList(const QString &text, TColumnValues &values);

// Title, end and separator files of the technology text.
QString GetTitleBeginFileName();
QString GetTitleEndFileName();
QString GetOperSeparatorFileName();
