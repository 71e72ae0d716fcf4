// The descriptions and patterns of a marker: which pattern a placed piece shows and in which variant
// (turned, mirrored, on the fold, split), and how variants are found or added (markers, plotting and cutting).
#pragma once

#include "mk_marker.h"

// The pattern whose geometry id is that of description |d|; none is a programming error (the fatal box, 0).
int32_t FindPattnID(const fullmark &fm, int32_t d);
// prnttype of description |d| with the sign of d.
int32_t Basetype(const fullmark &fm, int32_t d);
bool IsFreeDescription(const fullmark &fm, int32_t d);
bool IsContainerDescription(const fullmark &fm, int32_t d);
bool IsMirroredDescription(const fullmark &fm, int32_t d);
bool IsFoldDescription(const fullmark &fm, int32_t d);
bool IsPairedDescription(const fullmark &fm, int32_t d);
int32_t FindPatternDescription(const fullmark &fm, int32_t f, bool mirrored);
int32_t NewDescriptionIndex(fullmark &fm);
// True with d the matching description (sign of s); false with d a free slot for the caller to fill. A full
// table is told once in the error box and answers s itself, as found.
bool FindOrAddDescription(fullmark &fm, const description &proto, int32_t s, int32_t &d);
int32_t MirrorVariant(fullmark &fm, int32_t d);
void PurgeUnusedDescriptions(fullmark &fm);
void TrimDescriptions(fullmark &fm);

// ---- variants and the description table ----------------------------------------------------------------

// The piece-on-the-fold variant in modes 2 and 3; d itself otherwise.
int32_t FoldVariant(fullmark &fm, int32_t d);
// Extents and area of description |d| from its geometry without margins; a piece on the fold counts half.
void UpdateDescriptionSize(fullmark &fm, int32_t d);
void RefreshDescriptions(fullmark &fm);
void DeleteBaseTypeDescriptions(fullmark &fm, int32_t i);
// Drops the patterns outside complects that no description shows, with their geometry; the descriptions
// follow their patterns' new numbers.
void DropUnusedPatterns(fullmark &fm);
void SetPatternFromPiece(fullmark &fm, int32_t f, const DetRec &det, bool withMargins);
void SetDescriptionFromPattern(fullmark &fm, int32_t d, const DetRec &det, int32_t f);
// The new description's index, 0 when the table is full.
int32_t AddDescriptionForPattern(fullmark &fm, const DetRec &det, int32_t f, bool groupMark);

// ---- point store ---------------------------------------------------------------------------------------

// Appends det as stored geometry n. Past the capacity nothing is stored: the refusal is shown and the answer
// is false.
bool AppendPieceToStore(const DetRec &det, int32_t n, memblock &store, int32_t capacity, int32_t &count);
// Centred, with its special points as inner points, as geometry nxy + 1.
bool AddPieceToStore(const DetRec &det, memblock &store);
// The stored geometry of pattern f with the pattern's marks and header fields.
void LoadPatternFromStore(const fullmark &fm, DetRec &det, int32_t f);
// A new store of every pattern whose geometry id is not id, in pattern order.
void RebuildPointStore(fullmark &fm, int32_t id);

// ---- groups --------------------------------------------------------------------------------------------

void DeleteGroupPiece(fullmark &fm, int32_t g);
void UngroupPieces(fullmark &fm, int32_t g);
