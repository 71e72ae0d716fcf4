// Identity and order of the lines of a technology: operation codes and their letters, lookups of lines,
// machines and groups, edits of the line list, node numbers, division over work places, the stored order,
// repair and the display filter (technology document and storage).
#pragma once

#include "d_Common.h"
#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// ---- letters and names ----------------------------------------------------------------------------------

// One letter of KindLetters / OpTypeLetters; "X" for a number outside the text.
QString GetWorkKindLetter(int32_t n);
QString GetOpTypeLetter(int32_t n);
// Position 1.. of a letter in KindLetters / OpTypeLetters (Latin a..z taken as capitals), 0 when absent.
int32_t WorkKindLetterIndex(QChar ch);
int32_t OpTypeLetterIndex(QChar ch);
// Name of kind 1..6 / type 1..8; one blank for any other number.
QString GetWorkKindName(int32_t n);
QString GetOpTypeName(int32_t n);

// ---- operation codes ------------------------------------------------------------------------------------

// The five texts a code is made of: kind letter, type letter, number, sub-number, variant.
struct OpCodeParts {
    QString Kind;
    QString Type;
    QString Num;
    QString Sub;
    QString Var;
};

// Letters, three texts padded on the left with "0" to three characters (longer ones kept whole), then "X".
QString ComposeOpCode(const QString &kind, const QString &type, const QString &number, const QString &sub,
                      const QString &variant);
QString ComposeOpCodeFromParts(const OpCodeParts &parts);
// The letters of work kind and operation type with the three number texts of the code.
void SplitOpCode(int32_t kind, int32_t type, const QString &code, OpCodeParts &parts);
// Whether a code was built: a fresh line's code holds full stops in the places of its letters until a code is
// composed, and has no letters to take from the language.
bool OpCodeBuilt(const QString &code);

QString GetOpCodeNumText(const QString &code); // positions 3..5, "000" when not a number
int32_t GetOpCodeNum(const QString &code);
QString GetOpCodeSubText(const QString &code); // positions 6..8, "000" when not a number
QString GetOpCodeVarText(const QString &code); // positions 9..11, "001" when not a number

// Put a number into its three positions (at most 999), padding the code with "0" as far as needed. The
// number must be 0 or more (SetOpCodeNum) or 1 or more (sub-number, variant); otherwise nothing changes.
void SetOpCodeNum(QString &code, int32_t n);
void SetOpCodeSub(QString &code, int32_t n);
void SetOpCodeVar(QString &code, int32_t n);

// The code split with the letters of kind and type, part 1..5 (kind letter, type letter, number, sub-number,
// variant) replaced by the text and composed again; any other part number gives the old code.
void ReplaceOpCodePart(int32_t kind, int32_t type, const QString &code, QString &newCode, const QString &text,
                       int32_t part);
// "v-1 " for a variant v above 1, else empty.
QString GetOpCodeVarPrefix(const QString &code);
// The operation number as the setting "opercodetype" shows it: 0 the whole code, 1 the variant prefix and
// the number, otherwise one blank.
QString FormatOpNumber(const Op &line);

// The lines of a document that may be used: NumberOpers held to 0..800, as a damaged count must not reach
// past the line slots.
int32_t LineCount(const Ops &doc);

// ---- lookups (line numbers 1..NumberOpers, 0 when nothing is found)
// ----------------------------------------

bool IsNodeLine(int32_t n); // line n of CurOps is a node header
int32_t FindOpByName(const QString &name, const Ops &doc);
void CopyOpByName(const QString &name, const Ops &doc, Op &line); // slot 0 when not found
int32_t FindOpByNameNum(const QString &name, const Ops &doc, int32_t number);
int32_t FindOpByNameCodeNum(const QString &name, const QString &numberText, const Ops &doc);
int32_t FindOpByCodeNum(int32_t number, const Ops &doc);
int32_t FindOpByOpNum(int32_t number, const Ops &doc);
int32_t FindEqualOp(const Op &line, const Ops &doc);
// Same name and machine (ignoring case) and prices that differ by less than 0.001.
bool SameOps(const Op &a, const Op &b);

int32_t MinOpNum(); // of CurOps; 0 for an empty document
int32_t MaxOpNumOfOps(const Ops &doc);
int32_t MaxNodeNumber(const Ops &doc);
int32_t FindFreeNodeNumber(const Ops &doc); // 1..255, 0 when all are used
// The number a node header shows wherever it is shown: its own number, or its node's when it has none (as
// renumbering by nodes leaves it).
int32_t NodeHeaderNumber(const Op &header);
int32_t FindFreeOpNum(const Ops &doc);

// Machines by trimmed name; indexes are 1-based.
bool FindUsedMachByName(const QString &name, int32_t &index);
int32_t FindMachInList(const QString &name, const Mchns &list, int32_t n);
int32_t FindMachInDB(const QString &name);
int32_t FindAddMachInDB(const QString &name);
int32_t FindGroupByName(const QString &name);
// The group the setting "technolog"/"curgroup" names: some dialogs store a group name cut to 16 characters,
// others a number, so a name, its 16-character form and a number are all taken; 0 when none fits.
int32_t GroupOfSetting(const QString &text);
int32_t ReadCurGroupSetting();

// 0-based index of the first item whose trimmed text equals the trimmed text; -1 when none. Works on any box
// with count() and itemText(), so that this unit needs no window library.
template <class Box> int32_t FindComboItem(const QString &text, const Box &box)
{
    const QString wanted = TrimStr(text);
    for (int32_t i = 0; i < int32_t(box.count()); ++i)
        if (TrimStr(box.itemText(i)) == wanted)
            return i;
    return -1;
}

// ---- edits ---------------------------------------------------------------------------------------------

// Selects the matching item, when there is one, and then shows the text as given.
template <class Box> void SelectComboText(const QString &text, Box &box)
{
    const int32_t i = FindComboItem(text, box);
    if (i >= 0)
        box.setCurrentIndex(i);
    box.setCurrentText(text);
}

// Replaces the entry of that trimmed name, or appends while fewer than 400 are stored; false for an empty
// name or a full table.
bool StoreMachInDB(const MashData &machine, const QString &name);
bool StoreAddMachInDB(const MashData &device, const QString &name);
void DeleteMachFromDB(int32_t n);
void DeleteAddMachFromDB(int32_t n);

// Inserts the line at n (1..NumberOpers + 1); false, and nothing changes, when 800 lines are in use.
bool InsertOpAt(Ops &doc, int32_t n, const Op &line);
void DeleteOpAt(Ops &doc, int32_t n);
void RemoveOpAt(Ops &doc, int32_t n);
// Removes k lines from n. Like every edit of the line list here it takes no undo step: the command that
// calls it does, once it has finished.
void DeleteOpsAt(Ops &doc, int32_t n, int32_t k);
void RemoveUnnamedOps(Ops &doc);

// Slot 0 of dest = line n; when line n is the header of a node, dest's lines are the later lines of that
// node.
void ExtractNodeOps(const Ops &doc, int32_t n, Ops &dest);
// Moves line n, and for a node header every line of its node, into dest; k = the number of lines removed.
void CutNodeOps(Ops &doc, Ops &dest, int32_t n, int32_t &k);
// Moves the block at line n (a line, or a node with its lines) by d lines.
void MoveNodeOps(Ops &doc, int32_t n, int32_t d);

void MakeOpNamesUnique(Ops &doc);
// The numbering of MakeOpNamesUnique whatever the setting says (the name test asks for it); true when a name
// was repeated. The parts of a divided operation are one operation with it, and take its name; a node's header
// shown again with its name where the node resumes is that header, no repeat.
bool NumberRepeatedOpNames(Ops &doc);
// The name a line had before MakeOpNamesUnique numbered it: "Name (2) " gives "Name"; a name without such a
// number is given back trimmed.
QString NameBeforeUnique(const QString &name);
// Repairs CurOps; true when nothing had to be repaired.
bool ValidateCurOps();

int32_t CountOpSteps(const Op &line);
void CountSeams(Seams &seams);
int32_t CountSeamLenEntries(const obslen &lengths);

// Whether a place is among the places of an operation (nom[0..PlacesPerOp]; place 0: the main place is
// empty).
bool OpUsesPlace(const uchs &places, int32_t place, int32_t &index);
bool OpUsesExtraPlace(const uchs &places, int32_t place, int32_t &index); // nom[1..PlacesPerOp]
// The search from slot `from` on; index is set only when the place is found.
bool FindPlaceInUchsFrom(const uchs &places, int32_t from, int32_t place, int32_t &index);

// ---- divided form and stored order ---------------------------------------------------------------------

// The time a joined operation line keeps at its own place: what its further places (those that make part
// lines) leave of its whole time OpUchTime. The place list's own entry tim[0] says the same when the list
// adds up; a list written as times per worker, with a worker at no further place, does not.
float MainPlaceTime(const Op &line);
// What a line's further places (those its place list names) take of its time, as the decimals their times
// stand for, and what that leaves its own place of OpUchTime (never below 0).
double FurtherPlacesTime(const Op &line);
float OwnPlaceLeft(const Op &line);
// One line per work place; the main line keeps MainPlaceTime, so no time of an operation is lost. Refused
// with a message, the document unchanged, when the result would not fit
// into 800 lines; true when the document is divided afterwards.
bool DivideOpsByPlaces(Ops &doc);
// Joins the parts to their operations and returns the number of parts that could not be joined (no main line,
// or more than five), which stay as operations of their own. It shows nothing: a command tells the user with
// WarnUnjoinedParts, while a save in the background stays quiet.
int32_t JoinDividedOps(Ops &doc);
// The place the view by places shows a line of the divided form at, and groups and sorts it by: its OpCurUch,
// a place beyond the last (a part left at no place while its operation keeps one) being no place, 0.
int32_t ShownPlace(const Op &line);
// The workers of the flow as its places have them: the workers the places 1.. take, a place as many as the
// most any of its operations brings there. While some operation stands at no place, workers planned beyond
// them stay, for the places still to be filled; a document without places keeps its plan. At least 1.
int32_t SettledWorkers(const Ops &doc);
// The same rule for `needed` workers of the places, `planned` workers, and whether an operation stands at no
// place.
int32_t SettledWorkers(int32_t planned, int32_t needed, bool unplaced);
// NormaNumWorkers := SettledWorkers, so that the count, the takt and the places every output shows follow
// the document after any edit; true when it changed.
bool SettleWorkers(Ops &doc);
// Warning "T9002" when parts could not be joined; nothing for 0.
void WarnUnjoinedParts(int32_t parts);
// The order of a technology's lines is the order the view by operations shows them in: Write stores it, Read
// gives it back, and the moves and commands change it. In that order each node's lines stand under its one
// header: GatheredLineOrder is the document's order with the lines of a node that stand away from its first
// header brought there (after the node's last line under it, before the lines of no node that follow) and a
// header repeated further down dropped; a header without operations, and the lines of no node, stay where
// they are. Each entry is the document line that stands there; a document already so gives 1..n.
std::vector<int32_t> GatheredLineOrder(const Ops &doc);
// The order by number, which the sort by number gives and the view by places, or a view sorted by places or
// by machine, goes back to: each node one unit under its header, its operations by number, where its first
// number falls; a line of no node is a unit of its own, so it never lands among a node's lines. Where one
// number stands in two nodes (each node numbered from 1), the nodes keep their order instead and their
// operations go by number within each.
std::vector<int32_t> NumberedLineOrder(const Ops &doc);
// Whether the view lists the lines otherwise than in the technology's order (by places, or sorted by places
// or by machine): Write then stores them by number.
bool ListedByNumber(const Ops &doc);
// The order technology files are written in, of a document without divided parts: NumberedLineOrder when it
// is ListedByNumber, GatheredLineOrder otherwise.
std::vector<int32_t> StoredLineOrder(const Ops &doc);
// Puts the document into the order Write stores (StoredLineOrder), joined, with FormByParts and OpSortType
// cleared. A document already in that order keeps its lines untouched. Returns what JoinDividedOps returned.
int32_t NormalizeOpOrder(Ops &doc);
// The same, in the order by number whatever the view lists (the sort by number, the view by places left).
int32_t SortOpsByNumber(Ops &doc);
// The document in GatheredLineOrder, its form left alone; true when a line moved. `follow`, when given,
// names a line and is set to where that line then stands (a dropped line: where the next one stands).
bool GatherNodeLines(Ops &doc, int32_t *follow = nullptr);
// The document as a technology file stores it: in the order of NormalizeOpOrder, its repeated names numbered
// as Read numbers them (MakeOpNamesUnique), so that reading the file back gives the same lines. Returns what
// NormalizeOpOrder returned.
int32_t ArrangeAsStored(Ops &doc);

// ---- display filter ------------------------------------------------------------------------------------

void ResetOpFilter();
void ResetPlaceFilter();
bool IsPlaceInFilter(int32_t place);
bool OpPassesFilter(int32_t n);
