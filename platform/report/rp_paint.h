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
