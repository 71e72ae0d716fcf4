// The technology as text: header, column headings, the operations table with its totals and work places,
// the thread consumption, the used-machine list and the map between text lines and document lines
// (technology editor). Free of widgets: the window shows what these routines build.
#pragma once

#include "dt_root.h"
#include "dt_techset.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

constexpr int32_t RedColor = 255; // Windows colour value, red in the low byte

// What a rebuild reads besides the document and the switch blocks, gathered once per rebuild.
struct TRenderSettings {
    TMemoColValues Width{}; // columns 1..19
    TMemoColValues Pos{};   // position of a shown column, 0 when hidden
    bool UchMoney = true;
    bool UchTime = true;
    bool TotalInShift = false;
    bool OperWordWrap = false;
    QString DateText;       // the current date in the short form
    QStringList TitleBegin; // lines of the title files and of the separator file (empty when missing)
    QStringList TitleEnd;
    QStringList Separator;
};

// The column layout, switches, title and separator files and today's date as the settings give them now.
TRenderSettings ReadRenderSettings();

// A run of text lines drawn in a style of their own.
struct TTextStyle {
    int32_t Line = 0; // first line, from 0
    int32_t Count = 0;
    bool Bold = false;
    int32_t Color = 0; // Windows colour value
    bool operator==(const TTextStyle &) const = default;
};

// Where one document line was drawn; Drawn is false for lines the rebuild left out.
struct TRowPlace {
    bool Drawn = false;
    int32_t First = 0;   // first view line that belongs to it (from 0), blank lines before a node included
    int32_t OPSLine = 0; // first of its text lines (from 0)
    int32_t OPLines = 0; // its text lines
    int32_t NumL = 0; // view lines that belong to it: text lines and the separator or blank lines with them
};

// The rebuilt text: the main view's lines with their styles, the separate column headings, the counts the
// commands use and the line map. Rows has an entry for document lines 0..NumberOpers.
struct TTechText {
    QStringList Lines;
    QStringList Headings;
    bool HasHeadings = false; // false: the heading view keeps what the last rebuild with lines gave it
    std::vector<TTextStyle> Styles;
    int32_t HeadLines = 0;
    int32_t TableWidth = 0;
    int32_t ThreadTableWidth = 0;
    std::vector<TRowPlace> Rows;
    std::vector<int32_t> RowOfLine; // document line of each view line, 0 for none
    int32_t MachinesLeftOut = 0;    // machines of the document that found no room in the used-machine list
};

// ---- the rebuild --------------------------------------------------------------------------------------

// Builds the whole text of CurOps. The document is only read, apart from its used-machine list, which is
// brought up to date first (CollectUsedMachines).
void BuildTechText(const TRenderSettings &settings, TTechText &text);
// The same with the settings of the moment; reports, once per new count, machines left out of the list.
void RefreshTechText(TTechText &text);

// ---- the parts ----------------------------------------------------------------------------------------

// Rebuilds UsedMachines of CurOps (or of the given document): entries whose machine no line uses any more are
// removed, machines of new lines appended, lengths summed. Returns the number of machines that found no room
// among the 400 entries.
int32_t CollectUsedMachines();
int32_t CollectUsedMachinesOf(Ops &doc);
int32_t CountMachThreads(const MashData &mach);
// Sum of the seam lengths of segments `from`..ns.
float SumOpSeamLengths(const Op &line, int32_t from);

// The date, author, model, size and the kind line; the model's file name is taken from the document.
void RenderTechHeader(const TRenderSettings &settings, const QString &modelName, TTechText &text);
// Appends the heading lines and sets TableWidth; returns the number of lines appended.
int32_t RenderColumnHeadings(const TRenderSettings &settings, QStringList &lines, int32_t &tableWidth);
void RenderTechTable(const TRenderSettings &settings, TTechText &text);
void RenderThreadUse(const TRenderSettings &settings, TTechText &text);
// The line of one work place of CurOps, empty when no operation works there.
QString SectionInfoLine(const TRenderSettings &settings, int32_t place);

// ---- the line map -------------------------------------------------------------------------------------

// Document line drawn at view line n (from 1), 0 for none.
int32_t ViewLineToRow(const TTechText &text, int32_t n);
// View line (from 1) of the first text line of document line i, 0 when it was not drawn.
int32_t RowToViewLine(const TTechText &text, int32_t i);
// Document line at character position p (from 0; each line counts its length + 1), 0 for none.
int32_t CharPosToRow(const TTechText &text, int32_t p);
// The plain text of the main view, lines joined by "\n".
QString TechTextPlain(const TTechText &text);
