// What the operation dialog does to one operation line, apart from its window: the texts of its boxes and how
// they are read back and clamped, the code, the name search, Cancel's change test, the write into the
// operation database group and the main window's new operation (technology editor).
#pragma once

#include "d_modelnamer.h"
#include "dt_root.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The texts of the dialog's boxes, named after the boxes, and the chosen items of its lists (0-based).
struct TOpDlgTexts {
    QString Memo1;         // name
    QString MaskEdit3;     // operation number
    QString Edit4;         // comment
    QString Edit14;        // node
    QString MaskEdit1;     // group number
    QString ComboBox3;     // main machine
    QString ComboBox4;     // first auxiliary device
    QString ComboBox5;     // second auxiliary device
    QString EditSpd;       // machine speed text (hidden)
    QString MaskEdit4;     // seam depth
    QString MaskEdit5;     // total seam length (shown only)
    QString LabeledEdit3;  // chains
    QString LabeledEdit4;  // tacks
    QString LabeledEdit1;  // time per chain
    QString LabeledEdit2;  // time per tack
    QString LabeledEdit5;  // thread per chain
    QString LabeledEdit6;  // thread per tack
    QString Edit2;         // rate
    QString Edit12;        // percentage added to the time
    QString LabeledEdit7;  // full time in TimeUnitInput
    QString MaskEdit2;     // work place
    QString EditWrk;       // workers (hidden)
    QString MaskEdit10;    // personnel number of the worker
    QString Edit1;         // name of the worker
    QString Edit7;         // number part of the code
    QString Edit8;         // sub part of the code
    QString Edit9;         // variant part of the code
    int32_t ComboBox7 = 0; // work kind: index into KindLetterList
    int32_t ComboBox8 = 0; // operation type: index into the type list
    int32_t ComboBox9 = 0; // grade - 1
};

// Ranges of the boxes the dialog reads back.
constexpr int32_t OpDlgMaxTime = 3000; // in the typed time unit
constexpr int32_t OpDlgMaxWorkers = 10;
constexpr int32_t OpDlgMaxCount = 100;
constexpr float OpDlgMaxUnitTime = 500;
constexpr float OpDlgMaxThread = 100;
constexpr float OpDlgMaxRate = 1000;

// "-" and then one item per letter of OpTypeLetters, made when the dialog is created.
QStringList OpTypeLetterList();
// "w.d" of the setting "TECHNOLOG"/"PriceTablesForm", "9.5" when unset.
QString ReadPriceFormat();

// The operation's grade clamped to 1..MaxGrade first, as the grade list cannot show another.
void ClampOpGrade(Op &op);
// Every box filled from the line.
void FillOpDlgTexts(const Op &op, TOpDlgTexts &t);
// The code of the five code boxes: kind letter, type letter, number, sub, variant. Item 0 of either list
// ("-") composes as "X", the letter of no kind or type.
QString ComposeOpDlgCode(const TOpDlgTexts &t);
// Reads every box back into the line. Numbers outside their range are clamped and the clamped value is put
// back into the box; a text that is no number reads as 0, but the group keeps the old group. An operation
// divided over several places keeps its places; any other has its place record reset to its one place.
void ReadOpDlgTexts(TOpDlgTexts &t, Op &op);
// The largest operation number the dialog takes for a line of this node (0: none): the largest the view's
// number column shows whole at the width it is set to, less the node mark, and never above MaxOpNum (the
// file's ten-character field holds any of them).
int32_t OpNumLimit(uint8_t node);
// The place time the norm time is taken from: the full time, unless the operation is divided.
void SetOpTimeForDisplay(Op &op);
// A time given to the operation (typed, or worked out by the calculator) is its full time; a line its workers
// share at several places takes it as its time too, its places keeping their shares of it (ShareTypedTime).
// The same time as the line's own changes nothing.
void TakeOpTime(Op &op, float seconds);
bool OpIsDivided(const Op &op);

// Sum of the lengths of seams 1..ns.
float SeamLengthTotal(const Seams &seams);
// The box texts of figures the line holds, whole: the seams' total length (the sum of the decimals the
// segments hold, at least one decimal), a rate in the price table's format with the decimals it has beyond
// it, and a full time in TimeUnitInput as the shortest text whose reading gives that time back.
QString SeamLengthText(const Seams &seams);
QString OpRateText(float rate);
QString OpTimeText(float seconds);
// The norm time and price texts beside the time (norm time in brackets in TimeUnitInput): the whole
// operation's, as the time typed beside them is, also for a line its workers share at several places.
QString OpNormTimeText(const Op &op);
QString OpPriceText(const Op &op);
// The same of line `line` of the document, edited as `op`, after OK: a line of a divided operation is one
// part of it, whose operation is priced with its other lines as they stand. Without a line of a divided
// operation, OpPriceText of `op`.
QString OpPriceText(const Op &op, const Ops *doc, int32_t line);

// The first item (in the list's order) that contains the text, both in capitals; -1 when the cleaned text is
// empty or no item holds it.
int32_t FindNameItem(const QStringList &items, const QString &text);
// The database operation picked by name replaces the line, except its number and group.
void TakePickedOp(const Op &picked, Op &op);

// The code the code boxes give: the line's own code while they show what they showed of `shown` (the line
// as the dialog opened on it), so that a kind or grade changed and changed back leaves the code as it was;
// else the code composed of them.
QString OpDlgCode(const TOpDlgTexts &t, const Op &shown);

// Whether Cancel must ask before it drops the edits: the fields of the dialog compared (names and the main
// machine without regard to case, numbers exactly).
bool OpDlgFieldsChanged(const Op &a, const Op &b);

// Outcome of the write into the current database group.
enum class TOpDBWrite { NotWritten, NoGroup, Cancelled, Added, Replaced };
// Writes the read-back line into DBOps and saves group CurGroup, with the questions and warnings of the
// write; a number taken by another operation is replaced by a free one (or by the equal operation's) when
// the user agrees, and the line's code then carries it. A full group is reported and nothing is written.
TOpDBWrite WriteOpToGroup(Op &op);

// The new line that Add offers the operation dialog, numbered before the clicked line (a line of the
// document) or after the last one, never below 1. False when the document is full.
bool MakeNewOperation(const Ops &doc, int32_t clickedIndex, Op &op);

// The operations of a technology, its node headers left out, as the Read and Write dialogs count them: of the
// document as Write stores it, and of technology k of a model, read whole (false when it cannot be).
int32_t StoredOperationCount(const Ops &doc);
bool ModelTechOperationCount(modelnamer &namer, int32_t k, int32_t &count);

// The accessories name list of the database folder: sorted, lines cut to 50 characters; empty, and no file
// made, when it is missing.
QStringList ReadAccessoriesList(const QString &fileName);
