// Texts on plots drawn as strokes (the built-in stroke font), the text geometry helpers, and the mapping of
// plot millimetres onto a printer or report-page canvas (markers, plotting and cutting).
#pragma once

#include "d_detmarks.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

struct fontparam {
    QString fontname;
    float X = 0, Y = 0, x2l = 0, y2l = 0, a = 0;
};
extern fontparam PlotFont;

// Draws one stroke from (x0, y0) to (x1, y1); none set: strokes are not drawn.
using PlotTextOutProc = std::function<void(float x0, float y0, float x1, float y1)>;
void SetTextOutProc(PlotTextOutProc proc);

// 257 glyphs of up to 8 codes: bits 6..4 x and 2..0 y on a 7 by 7 cell, bit 3 a move, bit 7 the last code.
extern const std::array<std::array<uint8_t, 8>, 257> StrokeGlyphs;

void SetPlotFont(const textsize &size, float angle);
// (x, y) is the text's upper left corner.
void DrawStrokeText(const QString &text, float x, float y);
void NextTextLine(float &x, float &y, float angle);
void TurnPoint(float &x, float &y, float angle);
void AdvanceAlong(float &x, float &y, float angle, float d);

struct font2dparam {
    QString ttfname;
    QString fontpath;
    float X = 0, Y = 0, x2l = 0;
    bool translit = false;
};
struct detsection;
// Loads the glyph file of a vector font (a section file); false when there is none. The start-up sets the
// section-file reader of the pattern store; tests put their own.
extern std::function<bool(const QString &file, detsection &section)> LoadGlyphSectionHook;
// folder empty: the work folder. False (and the font's fallback sizes) when "FontData.2d" cannot be read.
bool Load2DFont(const QString &folder, const QString &name, font2dparam &font);
void Draw2DText(const QString &folder, const QString &name, const QString &text, float angle, float x,
                float y);

// The stroke text of the drawing primitives: the primitives' text style, strokes through PlotSetPosition and
// PlotLineTo, in the stroke font or the vector font of "Plot2DFont".
void PlotStrokeText(const QString &text, float x, float y);

extern float CanvasScaleX, CanvasScaleY;
void SetCanvasScale(float x, float y);
int32_t MMToPixelX(float v);
int32_t MMToPixelY(float v);
void PlotToCanvas(float &x, float &y);
