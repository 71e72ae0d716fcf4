// The tables of a written word-processor document as the word processor lays them out: the grid, the cells'
// side margins, and each cell's width with its paragraphs' runs in their fonts; and how wide a paragraph is,
// measured as the office suite measures it. For the suites that judge the Word export's layout.
#pragma once

#include "p_docxtempl.h"

#include <QDomDocument>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace word_tables
{
using namespace Qt::Literals::StringLiterals;

// A table of a written document as the word processor lays it out: the grid, the cells' side margins, and
// each cell's width with its paragraphs' runs in their fonts.
struct TReadRun {
    QString Text;
    QFont Font;
};
struct TReadCell {
    double Width = 0;
    int32_t GridColumn = 0; // where the cell starts, from 0
    std::vector<std::vector<TReadRun>> Paragraphs;
};
struct TReadTable {
    std::vector<double> Grid;
    double Margins = 0; // left and right together
    std::vector<std::vector<TReadCell>> Rows;
};

inline double Twips(const QDomElement &e, const QString &attribute)
{
    return e.attribute(attribute).toDouble() / 20.0;
}

inline QDomElement Child(const QDomElement &parent, const QString &name)
{
    return parent.firstChildElement(name);
}

inline std::vector<TReadTable> ReadTables(const TDocxTemplate &docx)
{
    std::vector<TReadTable> tables;
    for (const QDomElement &tbl : docx.Tables()) {
        TReadTable t;
        for (QDomElement g = Child(Child(tbl, u"w:tblGrid"_s), u"w:gridCol"_s); !g.isNull();
             g = g.nextSiblingElement(u"w:gridCol"_s))
            t.Grid.push_back(Twips(g, u"w:w"_s));
        // Without margins of its own a table has the word processor's default of 108 twips a side.
        const QDomElement mar = Child(Child(tbl, u"w:tblPr"_s), u"w:tblCellMar"_s);
        t.Margins = mar.isNull() ? 2 * 5.4
                                 : Twips(Child(mar, u"w:left"_s), u"w:w"_s) +
                                       Twips(Child(mar, u"w:right"_s), u"w:w"_s);
        for (QDomElement tr = Child(tbl, u"w:tr"_s); !tr.isNull(); tr = tr.nextSiblingElement(u"w:tr"_s)) {
            std::vector<TReadCell> row;
            int32_t column = 0;
            for (QDomElement tc = Child(tr, u"w:tc"_s); !tc.isNull(); tc = tc.nextSiblingElement(u"w:tc"_s)) {
                TReadCell cell;
                cell.GridColumn = column;
                const QDomElement pr = Child(tc, u"w:tcPr"_s);
                const QDomElement span = Child(pr, u"w:gridSpan"_s);
                const int32_t spans = span.isNull() ? 1 : span.attribute(u"w:val"_s).toInt();
                const QDomElement tcW = Child(pr, u"w:tcW"_s);
                for (int32_t k = column; k < column + spans && k < int32_t(t.Grid.size()); ++k)
                    cell.Width += t.Grid[std::size_t(k)];
                if (!tcW.isNull())
                    cell.Width = Twips(tcW, u"w:w"_s);
                column += spans;
                for (QDomElement p = Child(tc, u"w:p"_s); !p.isNull(); p = p.nextSiblingElement(u"w:p"_s)) {
                    std::vector<TReadRun> runs;
                    for (QDomElement r = Child(p, u"w:r"_s); !r.isNull();
                         r = r.nextSiblingElement(u"w:r"_s)) {
                        const QDomElement rPr = Child(r, u"w:rPr"_s);
                        QFont font(Child(rPr, u"w:rFonts"_s).attribute(u"w:ascii"_s));
                        font.setPointSizeF(Child(rPr, u"w:sz"_s).attribute(u"w:val"_s).toDouble() / 2);
                        font.setBold(!Child(rPr, u"w:b"_s).isNull());
                        runs.push_back({Child(r, u"w:t"_s).text(), font});
                    }
                    cell.Paragraphs.push_back(runs);
                }
                row.push_back(cell);
            }
            t.Rows.push_back(row);
        }
        tables.push_back(t);
    }
    return tables;
}

// Points of a text in a font, as the office suite sets it: unhinted, at 720 dots to the inch.
inline double TextPoints(const QString &text, const QFont &font)
{
    static QImage probe = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(720 / 0.0254));
        image.setDotsPerMeterY(qRound(720 / 0.0254));
        return image;
    }();
    return QFontMetricsF(font, &probe).horizontalAdvance(text) / 10.0;
}

// The widest thing a paragraph keeps on one line: the whole of it up to its last letter (blanks ahead of it
// count, as the word processor keeps them), or with words, its longest word.
inline double ParagraphPoints(const std::vector<TReadRun> &runs, bool words)
{
    double most = 0, line = 0, lineEnd = 0;
    for (const TReadRun &run : runs) {
        if (words) {
            for (const QString &word : run.Text.split(u' ', Qt::SkipEmptyParts))
                most = std::max(most, TextPoints(word, run.Font));
            continue;
        }
        line += TextPoints(run.Text, run.Font);
        if (!run.Text.trimmed().isEmpty()) {
            QString kept = run.Text;
            while (kept.endsWith(u' '))
                kept.chop(1);
            lineEnd = line - TextPoints(run.Text, run.Font) + TextPoints(kept, run.Font);
        }
    }
    return std::max(most, lineEnd);
}

inline QString ReadCellText(const TReadCell &cell)
{
    QStringList lines;
    for (const auto &p : cell.Paragraphs) {
        QString text;
        for (const TReadRun &r : p)
            text += r.Text;
        lines << text;
    }
    return lines.join(u'|');
}

} // namespace word_tables
