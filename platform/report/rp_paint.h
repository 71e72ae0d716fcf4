// Measuring and drawing prepared pages on any device: screen image, printer, PDF (platform, report engine).
#pragma once

#include "rp_report.h"

class QPainter;

// Sets the painter so that one unit is one report unit at the paper's true size on its device.
void BeginReportUnits(QPainter &painter, double zoom = 1.0);
// Draws a page's items; the painter is in report units (BeginReportUnits).
void PaintPreparedPage(QPainter &painter, const TPreparedPage &page);

// Fonts as templates and prepared files give them: style bits 1 bold, 2 italic, 4 underline, 8 struck out.
QFont MakeReportFont(const QString &family, double pointSize, int style);
int ReportFontStyle(const QFont &font);

// The width in report units of a line of text, as PaintPreparedPage draws it.
double MeasureTextWidth(const QString &text, const QFont &font);
// Heights in report units of text set in a given width, as PaintPreparedPage draws it.
double MeasureTextHeight(const QString &text, const QFont &font, double width, bool wordWrap);
double MeasureRichTextHeight(const QString &html, const QFont &font, double width);
// The widest run of a text that its drawing cannot break, in report units: each word with the blanks that open
// its line (they give no break), or each whole line of a text that does not wrap.
double WidestUnbrokenWidth(const QString &text, const QFont &font, bool wordWrap);
// The font a memo's text prints in, with inner the box less its gaps, and the height of its text in it: its
// own font where every word fits the box's width (and, in a box that does not stretch, its lines its height);
// else the largest smaller one at whole pixels (as template fonts are) in which they do, so that nothing of the
// text is cut.
struct TFittedText {
    QFont Font;
    double Height = 0;
};
TFittedText FitText(const QString &text, const QFont &font, const QSizeF &inner, bool wordWrap, bool fixedHeight);
