/*
 * Flattens a built technology text into UTF-8 sections for its widths, lines, styles and rows, so
 * one comparison covers them all.
 */
#include "render_fixture.h"

QByteArray DumpTechText(const TTechText &text)
{
    QString out;
    out += u"headlines %1 table %2 threads %3\n"_s.arg(text.HeadLines)
               .arg(text.TableWidth)
               .arg(text.ThreadTableWidth);
    // The line's text is substituted last, so a %1 inside it stays literal; the closing bar makes
    // trailing spaces visible.
    for (qsizetype k = 0; k < text.Lines.size(); ++k)
        out += u"%1|%2|\n"_s.arg(k, 3).arg(text.Lines[k]);
    out += u"--- styles\n"_s;
    for (const TTextStyle &s : text.Styles)
        out += u"line %1 count %2 bold %3 color %4\n"_s.arg(s.Line).arg(s.Count).arg(s.Bold).arg(s.Color);
    out += u"--- rows\n"_s;
    // Entry 0 is skipped, so a Rows of size 0 or 1 prints only the heading.
    for (qsizetype i = 1; i < qsizetype(text.Rows.size()); ++i) {
        const TRowPlace &r = text.Rows[i];
        if (r.Drawn)
            out += u"row %1 first %2 text %3+%4 viewlines %5\n"_s.arg(i)
                       .arg(r.First)
                       .arg(r.OPSLine)
                       .arg(r.OPLines)
                       .arg(r.NumL);
        else
            out += u"row %1 not drawn\n"_s.arg(i);
    }
    return out.toUtf8();
}
