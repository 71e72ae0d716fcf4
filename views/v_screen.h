// What the drawing windows ask of the screen: the mouse cursor's place, the held keys, the display's size and
// the program-wide cursor with the tools' own pictures (pattern views).
#pragma once

#include <QPoint>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <functional>

class QCursor;

// Held keys and mouse buttons of an input event, as the drawing windows' handlers take them.
using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                      ssDouble = 64;
// A key of the numeric pad.
constexpr TShiftState ssKeypad = 128;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The mouse cursor in screen coordinates. Tests put their own in place.
extern std::function<QPoint()> CursorPosHook;
// The keys held now (ssShift, ssCtrl, ssAlt). Tests put their own in place.
extern std::function<TShiftState()> KeyStateHook;
// The display's visible size in millimetres and in pixels. Tests put their own in place.
struct TScreenSize {
    QSizeF mm;
    QSize pixels;
};
extern std::function<TScreenSize()> ScreenSizeHook;

// Moves the mouse cursor (screen coordinates); where the platform refuses it nothing else changes. Tests put
// their own in place.
extern std::function<void(const QPoint &)> SetCursorPosHook;
void SetCursorPos(const QPoint &at);

QPoint CursorPos();
TShiftState KeyState();
bool CtrlDown();
bool ShiftDown();
TScreenSize ScreenSize();

// The program-wide cursor: 0 the default, 1..26 the tool cursors of the drawing windows, the negative numbers
// below the system's own. Setting it shows it over every window until it is set back to 0.
constexpr int16_t crDefault = 0, crArrow = -2, crCross = -3, crHourGlass = -11, crHandPoint = -21;
constexpr int16_t ToolCursorCount = 26;
int16_t ScreenCursor();
void SetScreenCursor(int16_t c);
// Makes the compiled-in pictures (cursors, the arrow) reachable under ":/cursors/".
void InitViewResources();
// The cursor of a number; the default arrow for a number that names none.
QCursor CursorOf(int16_t c);
// The resource name of tool cursor n ("ZOOM" for 1 ... "DELRECT" for 26), empty outside 1..26.
const char *ToolCursorName(int16_t n);
