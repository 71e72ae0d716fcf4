#include "text_columns.h"

#include "d_cells.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <cmath>
#include <map>

namespace
{
// Serves both view classes through the calls they share. Each block gives one line even if the
// view wraps it, and x is in viewport coordinates, so horizontal scrolling shifts it.
template <class View> TDrawnLines LinesOf(const View &view)
{
    TDrawnLines lines;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        TDrawnLine line;
        line.Text = block.text();
        QTextCursor c(block);
        // Runs one past the last character to record the line's end too: "ab" gives three
        // positions, and an empty block gives one.
        for (qsizetype k = 0; k <= line.Text.size(); ++k) {
            c.setPosition(block.position() + int(k));
            line.X.push_back(view.cursorRect(c).x());
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
} // namespace

TDrawnLine LaidOutLine(const QString &text, const QList<QTextLayout::FormatRange> &formats)
{
    QTextLayout layout(text, QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that ordinary text does not wrap; only this one line is created, so wrapped text
    // would have no positions of its own.
    line.setLineWidth(1e6);
    layout.endLayout();
    TDrawnLine drawn{text, {}};
    for (qsizetype k = 0; k <= text.size(); ++k)
        drawn.X.push_back(line.cursorToX(int(k)));
    return drawn;
}

double FixedCellWidth()
{
    return QFontMetricsF(QFontDatabase::systemFont(QFontDatabase::FixedFont)).horizontalAdvance(u'0');
}

// A name of 4 cells becomes "~~~~", so whatever follows it starts at the same cell as after the
// real name.
QString LatinStandIn(const QString &name)
{
    return QString(TextCells(name), u'~');
}

TDrawnLines DrawnLines(const QTextEdit &view)
{
    return LinesOf(view);
}

TDrawnLines DrawnLines(const QPlainTextEdit &view)
{
    return LinesOf(view);
}

::testing::AssertionResult StandsAsWithLatinNames(const TDrawnLine &latin, const TDrawnLine &other,
                                                  double tolerance)
{
    // The character of the other line that starts at each cell (marks and direction controls take none).
    std::map<int32_t, qsizetype> atCell;
    // Characters taking 2, 0 and 1 cells give the entries 0 to index 0 and 2 to index 2: the
    // markless middle one is skipped, and cell 1 has no entry.
    int32_t cell = 0;
    for (qsizetype k = 0; k < other.Text.size(); ++k) {
        const int32_t cells = TextCells(QStringView(other.Text).mid(k, 1));
        if (cells > 0 && !atCell.count(cell))
            atCell[cell] = k;
        cell += cells;
    }
    QStringList faults;
    for (qsizetype c = 0; c < latin.Text.size(); ++c) {
        const QChar ch = latin.Text[c];
        if (ch == u' ' || ch == u'~')
            continue;
        // A missing entry means the cell is past the line's end or inside a wider character.
        const auto found = atCell.find(int32_t(c));
        if (found == atCell.end() || other.Text[found->second] != ch) {
            faults << QStringLiteral("\"%1\" of cell %2 is not there").arg(ch).arg(c);
            continue;
        }
        const double x = other.X.at(std::size_t(found->second));
        if (std::abs(x - latin.X.at(std::size_t(c))) > tolerance)
            faults << QStringLiteral("\"%1\" of cell %2 is drawn at %3, not at %4")
                          .arg(ch)
                          .arg(c)
                          .arg(x, 0, 'f', 1)
                          .arg(latin.X.at(std::size_t(c)), 0, 'f', 1);
    }
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\n  " << latin.Text.toStdString() << "\n  " << other.Text.toStdString() << "\n  "
           << faults.mid(0, 8).join(QStringLiteral("\n  ")).toStdString();
}

::testing::AssertionResult StandAsWithLatinNames(const TDrawnLines &latin, const TDrawnLines &other,
                                                 double tolerance)
{
    // Checked first, because the loop below indexes both lists with the same number.
    if (latin.size() != other.size())
        return ::testing::AssertionFailure()
               << latin.size() << " lines with Latin names, " << other.size() << " with the others";
    for (std::size_t i = 0; i < latin.size(); ++i) {
        // Stops at the first line that differs; its number is given counting from 1.
        const ::testing::AssertionResult line = StandsAsWithLatinNames(latin[i], other[i], tolerance);
        if (!line)
            return ::testing::AssertionFailure() << "line " << i + 1 << ":" << line.message();
    }
    return ::testing::AssertionSuccess();
}

std::vector<TPdfWord> WordsBesideNames(const std::vector<TPdfWord> &words)
{
    std::vector<TPdfWord> kept;
    for (const TPdfWord &word : words) {
        bool name = false;
        // One such character drops the whole word: a tilde, or anything from U+0300 up except
        // U+0400 to U+0482. A word with U+0416 is kept, one with U+05D0 goes, and so does one with
        // a dash such as U+2013.
        for (const QChar c : word.Text)
            name =
                name || c == u'~' || (c.unicode() >= 0x300 && !(c.unicode() >= 0x400 && c.unicode() < 0x483));
        if (!name)
            kept.push_back(word);
    }
    return kept;
}
