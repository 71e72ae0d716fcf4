// Text measured in character cells, for the fixed-width texts of the program (the technology view and its
// printouts, the node card, the text reports): a letter of East Asian width takes two cells, a combining mark
// none, every other character one; a text placed in a column keeps the line's direction (application base
// services). Data files keep counting characters.
#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextLayout>

#include <cstdint>

// The cells the character takes: 2 for East Asian wide and fullwidth characters, 0 for combining marks and
// format characters, 1 for every other (a lone surrogate included).
int32_t CharCells(char32_t c);
// The cells of the text.
int32_t TextCells(QStringView s);
// Whether the text is made of Latin and Cyrillic letters, digits and signs alone: a cell each, drawn by any
// fixed-pitch face, left to right.
bool PlainCells(QStringView s);
// The length, in UTF-16 units, of the longest start of the text that takes at most w cells; a wide character
// that would reach past w is left out, a surrogate pair is never split, and the marks that follow the last
// character taken stay with it.
qsizetype CellsPrefixLength(QStringView s, int32_t w);
// That start itself.
QString LeftCells(QStringView s, int32_t w);
// The units the next piece of a text cut into pieces of w cells (w >= 1) takes: at least one character, so
// that a wide letter in a column of one cell still makes a piece.
qsizetype CellsPieceLength(QStringView s, int32_t w);
// The text cut into pieces of w cells each (the last one shorter); the whole text when w < 1.
QStringList SplitCells(const QString &s, int32_t w);
// The text as it stands in a line of columns: a text with right-to-left letters or direction controls set
// apart between FSI and PDI (isolate controls of its own that are not paired dropped), so that it neither
// turns the figures after it around nor takes the line's direction; any other text as it is. The controls
// take no cells.
QString IsolateDirection(QStringView s);
// Whether IsolateDirection changes the text.
bool HoldsDirection(QStringView s);
// The text with the isolate controls replaced by LRM marks (marks) or dropped, for a file whose encoding
// holds no isolates: the marks keep a name's letters from drawing the figures after it into their direction.
QString IsolatesAsMarks(QStringView s, bool marks);
// The text, set apart as IsolateDirection does, with blanks after it, before it, or around it (the odd blank
// after) up to w cells; a text of w cells or more is not padded.
QString PadRightCells(const QString &s, int32_t w);
QString PadLeftCells(const QString &s, int32_t w);
QString CenterCells(const QString &s, int32_t w);
// Exactly w cells: the text trimmed, cut to w cells and padded after.
QString FixedCells(const QString &s, int32_t w);

// Whether the font draws every character of Latin and Cyrillic on one width: as its face says, or as it
// measures ("0", "i" and "W" alike; some fixed-pitch faces do not say so).
bool FixedPitchFont(const QFont &font);

// The letter spacings a line needs so that every character stands on the cells TextCells counts, whatever
// face stands in for the letters the fixed-pitch face lacks: each wide letter is drawn on its two cells, and
// what a run of other letters (right-to-left, Thai, marks, ...) takes more or less than its cells is given to
// the character before it (after it at the line's start). None for a line of Latin and Cyrillic letters. The
// font as laid out on the device (nullptr: the screen); the formats for a layout of the line (QTextLayout).
QList<QTextLayout::FormatRange> CellSpacings(QStringView line, const QFont &font, const QPaintDevice *device);
