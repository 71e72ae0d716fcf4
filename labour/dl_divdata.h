// The fields of the automatic division of labour without its window: workers and takts per work kind, the
// tolerance, the weight matrices and the options, the per-kind tables, and the "Расчет" step that runs one of
// the two divisions on a document (division of labour).
#pragma once

#include "dt_root.h"

#include <QString>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

// Work kinds 0..5 stand for OPTWNum 1..6; kind 6 ("X") takes every other value and has no takt.
constexpr int32_t KindX = 6;
// Operation types 0..7 stand for OPOpNum 1..8; type 8 takes every other value.
constexpr int32_t TypeOther = 8;

int32_t WorkKindIndex(int32_t OPTWNum);
int32_t OpTypeIndex(int32_t OPOpNum);

struct TAutoDivision {
    TIOArr TypeOpRecs{};
    // The document line each InfoOp entry was taken from: results go back to that line, since the parts of a
    // divided operation share their main line's OpNum.
    std::array<std::array<int32_t, MaxOpers + 1>, 7> InfoLine{};
    MtxT MatrixT{};
    MtxPO MatrixPO{};
    DltTakt DeltaTakt;
    std::array<float, 6> DivTime{};
    // Each kind's norm seconds (kind 6 the lines of no kind), the decimal sum of its lines' norm times: what
    // the dialog shows, and what the kinds' takts and the process takt are worked out from.
    std::array<double, 7> KindSeconds{};
    float SymTime = 0;
    double ProcTakt = 0; // seconds: the kinds' seconds over their workers, not rounded as the dialog shows it
    sops1 Calc1Options;
};

// InfoOp keeps three Integers per operation; the middle one carries the Single norm time by its bits.
inline float InfoOpTime(const LTIO &rec, int32_t i)
{
    return std::bit_cast<float>(rec.InfoOp[std::size_t(i)][1]);
}
inline void SetInfoOpTime(LTIO &rec, int32_t i, float time)
{
    rec.InfoOp[std::size_t(i)][1] = std::bit_cast<int32_t>(time);
}

// Defaults of every showing of the dialog: one worker per kind, diagonal matrices 10/1 (row and column of
// kind 6 and type 8 zero), tolerance 5 % / 5 %, options 5, 2, 0, 8, 1, 1, 1.
void InitAutoDivision(TAutoDivision &d);
// Every operation line of the document, in order, into the table of its kind (NumWrk is kept).
void FillTypeOpRecs(TAutoDivision &d, const Ops &doc);
// DivTime of kinds 0..5 and ProcTakt from the kinds' seconds and the worker counts.
void ComputeTakts(TAutoDivision &d);

// Zeros among the options take their working values: the document's line count for the look-ahead and the
// trials, 2 for the kinds and the sections a place may hold.
void TakeWorkingOptions(TAutoDivision &d, const Ops &doc);
// "Расчет": zeros among the options take their working values, then the division by process takt (or, with
// byProcessTakt off, by work kind) runs, the operations of no kind are placed within its places
// (PlaceKindlessOperations); one message names them and says why the workers asked were not kept, when they
// were not. False when the division was refused; the document is then unchanged.
bool RunAutoDivision(TAutoDivision &d, Ops &doc, bool byProcessTakt);

// The division written into OpNPart made the rest of every operation line agree: the place the view shows
// (OpCurUch), the place list the divided form, the charts and the manual windows read (a divided operation's
// group list rebuilt from its lines; in the joined form the whole operation at its one place, so places of an
// earlier split are given up), and the planned workers: the workers the places take (PlaceFigures), so that
// a doubled place counts two.
void SettleAutoDivision(Ops &doc);
// In the divided form a division places each line as an operation of its own, with one worker, or two at a
// place it doubles; an operation split over places with a line at such a place is then laid out as the place
// model counts workers: its own place one of several workers (the main line's, or the first such), every
// other doubled place a further place for each of its workers, its time shared among them alike, and its
// lines at one place one line, which that place's workers do. False, with a message, when an operation would
// need more further places than its place list holds or the technology more lines than it can have; the
// caller puts the document back.
bool LayOutDoubledSplits(Ops &doc);

// Operations of no work kind have no takt, and under the kind matrix no partner either: one that the division
// left at place 0, or at a place of such operations alone, joins the least loaded place (PlaceFigures) of the
// operations of a kind within `reach` operation lines of it, or of all of them when none is that near, and
// takes that place's workers, so that it brings no worker of its own; the places are then numbered 1.. again
// without gaps. Nothing moves when no operation of a kind has a place. The document lines of no kind, in
// order.
std::vector<int32_t> PlaceKindlessOperations(Ops &doc, int32_t reach);
// The information box naming every operation line of no kind with the place it has, and its text.
void ReportKindlessOperations(const Ops &doc, const std::vector<int32_t> &lines);
QString KindlessOperationsText(const Ops &doc, const std::vector<int32_t> &lines);
// Why the workers asked were not kept, empty when they were: by work kind, each kind whose places differ
// from its workers (a kind asked none still gets a place for its work; operations that fill fewer places
// leave workers over); by process takt, the workers the places took against those asked, as the places
// follow the takt.
QString WorkTypeWorkersText(const TAutoDivision &d, const std::array<int32_t, 6> &places);
// In the view by places every line is placed as an operation of its own: an operation split over places, or
// shared by several workers, stays split, each part at the place the division gave it. Names every such
// operation, wherever its parts stand (two of them may come to one place), with the time and place of each
// part; empty when none stays split.
QString KeptSplitsText(const Ops &doc);
// In the view by places an operation several workers shared at one place is one line, which the division
// places as an operation of its own, with one worker (two at a place it doubles): names every such operation
// left with fewer workers than it had, with its workers and place before and after. `before` is the document
// as the division found it, `after` with its lines where they stood; empty in the view by operations.
QString FewerWorkersText(const Ops &before, const Ops &after);
QString ProcessTaktWorkersText(const TAutoDivision &d, const Ops &doc);

// A division window closed by its close box or Escape with the technology changed: "T9423", Yes (keep the
// changes, as OK), No (drop them, as Cancel) or Cancel (stay); 0, 1, 2.
int32_t AskKeepDivisionChanges();

// Shown when a division cannot be stored; both return false for the caller to pass on.
bool RefuseDivisionPlace(int32_t place);
bool RefuseDivisionPlaceSize(int32_t count);
