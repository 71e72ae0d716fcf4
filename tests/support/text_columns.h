// Where the characters of fixed-width text lines stand, for the tests that hold lines with names in other
// scripts against the same lines with Latin names: every character outside the names must stand at the cell,
// and be drawn at the place, it has with the Latin names.
#pragma once

#include "outside_tools.h"

#include <QString>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <vector>

class QPlainTextEdit;
class QTextEdit;

// The Latin stand-in of a name: one "~" for each of its cells, so that a line with it has the columns of the
// line with the name.
QString LatinStandIn(const QString &name);

// A line as it was drawn: its text and the x of each of its characters' leading edge.
struct TDrawnLine {
    QString Text;
    std::vector<double> X;
};
using TDrawnLines = std::vector<TDrawnLine>;

// The lines of a view as it draws them (the view shown, so that its lines are laid out).
TDrawnLines DrawnLines(const QTextEdit &view);
TDrawnLines DrawnLines(const QPlainTextEdit &view);
// A line as another program (a word processor, an editor) lays a paragraph out by the bidirectional
// algorithm, in the fixed-pitch face of the tests, each letter as wide as its face draws it (or as the
// formats space it); and the width of that face's cell.
TDrawnLine LaidOutLine(const QString &text, const QList<QTextLayout::FormatRange> &formats = {});
double FixedCellWidth();

// Every character of the line with Latin stand-ins that is neither a blank nor a stand-in's "~" stands at the
// same cell of the other line (the cells TextCells counts) and is drawn at the same x, within tolerance.
::testing::AssertionResult StandsAsWithLatinNames(const TDrawnLine &latin, const TDrawnLine &other,
                                                  double tolerance);
// The same line by line, the two sets of one count of lines.
::testing::AssertionResult StandAsWithLatinNames(const TDrawnLines &latin, const TDrawnLines &other,
                                                 double tolerance);

// The words of a PDF without the words of names: those of other letters than Latin and Cyrillic, and the
// Latin stand-ins. What is left of two prints of one text with other names stands alike
// (WordsStandAsPrinted).
std::vector<TPdfWord> WordsBesideNames(const std::vector<TPdfWord> &words);
