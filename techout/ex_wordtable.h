// The technology table of the word-processor export: the sequence table or one table per section, the
// section lines, the totals and the equipment load, written through the document routines of d_word
// (technology reports, printing and exports).
#pragma once

#include "d_regini.h"
#include "dt_root.h"
#include "dt_shown.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The open technology's work in seconds and the times it shows, as the export reads them: worked out once
// for an export while a TWordTimesHeld lives, else anew at every call.
std::shared_ptr<const TShownTimes> WordTimes();
class TWordTimesHeld
{
public:
    TWordTimesHeld();
    ~TWordTimesHeld();
    TWordTimesHeld(const TWordTimesHeld &) = delete;
    TWordTimesHeld &operator=(const TWordTimesHeld &) = delete;
};

// The number of columns the switches give; the section column only in the sequence table.
int32_t WordTableColumnCount(bool sequence);
// The width in points of each shown column: the width setting when one is set, else as wide as the column's
// heading and values need; never so narrow that a value or a word of the heading wraps, and the table within
// the room the page gives (FitWordColumns).
std::vector<double> WordColumnPoints(bool sequence);
// A line's seam lengths for the per-section tables: up to five, then the rest summed, and the tacks.
QString WordSeamText(const Op &line);
// The line of section k: short form for the sequence table, long form for the per-section tables. cost takes
// the section's cost; false (and no text) when no line works at k. Every line's first place entry is set to
// its main place first.
bool WordSectionLine(int32_t k, bool longForm, QString &text, double &cost);
// The load of each used machine 1..n in seconds: each machine's own sum of its lines' norm times.
std::vector<double> WordMachineLoads();

// Section costs kept by the section lines for the equipment load; index 1..300.
using TSectionCosts = std::array<double, MaxPlace + 1>;

void WriteWordSequenceTable();
void WriteWordSectionTables();
