/*
 * Answers the drawing windows' questions about mouse, keys and display, taking each answer from
 * its hook when one is set and from Qt otherwise. CtrlDown and ShiftDown ask KeyState, so they
 * follow its hook too. The second half keeps the number of the program-wide cursor, which all
 * windows share: SetScreenCursor has CursorOf turn the number into a cursor, and CursorOf loads
 * the tool pictures from the compiled-in resources on first need.
 */
#include "v_screen.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <array>

std::function<QPoint()> CursorPosHook;
std::function<TShiftState()> KeyStateHook;
std::function<TScreenSize()> ScreenSizeHook;
std::function<void(const QPoint &)> SetCursorPosHook;

static int16_t screenCursor = crDefault;

QPoint CursorPos()
{
    return CursorPosHook ? CursorPosHook() : QCursor::pos();
}

void SetCursorPos(const QPoint &at)
{
    if (SetCursorPosHook)
        SetCursorPosHook(at);
    else
        QCursor::setPos(at);
}

TShiftState KeyState()
{
    if (KeyStateHook)
        return KeyStateHook();
    // This asks for the keys as they are at this moment, not as they were at the last event Qt
    // delivered.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    TShiftState s = 0;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    return s;
}

bool CtrlDown()
{
    return (KeyState() & ssCtrl) != 0;
}

bool ShiftDown()
{
    return (KeyState() & ssShift) != 0;
}

TScreenSize ScreenSize()
{
    if (ScreenSizeHook)
        return ScreenSizeHook();
    TScreenSize s;
    // Without a primary screen both sizes stay invalid, -1 by -1; SetScale1 takes such a width or
    // height as one pixel per millimetre.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        s.mm = screen->physicalSize();
        s.pixels = screen->size();
    }
    return s;
}

namespace
{

struct ToolCursor {
    const char *name;
    QPoint hot;
};

// Hot spots of the pictures drawn by scripts/make-cursors.py: the cross's middle, the arrow's tip, the
// magnifier's centre, the pencil's point.
constexpr QPoint crossHot(8, 8), arrowHot(0, 0);
// The index is the cursor number, so the empty slot 0 must stay and the order is fixed: StartZoom,
// for one, sets cursor 1 and means ZOOM.
const std::array<ToolCursor, ToolCursorCount + 1> toolCursors = {{
    {"", {}},
    {"ZOOM", {12, 12}},
    {"CONNECT", crossHot},
    {"SELECT", arrowHot},
    {"MEASURE", crossHot},
    {"MEASUREL", crossHot},
    {"ADDCUR", crossHot},
    {"DELCUR", crossHot},
    {"KnifeCUR", crossHot},
    {"CONCAT1", crossHot},
    {"MARYSEC", crossHot},
    {"COPYCUR", arrowHot},
    {"MIRRORCUR", arrowHot},
    {"PENCIL", {0, 31}},
    {"DISCONNECT", crossHot},
    {"ADDSEC", crossHot},
    {"HALFCURSOR", crossHot},
    {"SQUECURSOR", crossHot},
    {"EDITPEN", arrowHot},
    {"EDITTEXT", arrowHot},
    {"ROTATECUR", crossHot},
    {"Foto", crossHot},
    {"FINDPOINT", crossHot},
    {"ExChange", arrowHot},
    {"Group", arrowHot},
    {"FindArea", arrowHot},
    {"DELRECT", arrowHot},
}};

} // namespace

// Q_INIT_RESOURCE may not be used inside a namespace, which is why this function stands outside
// one.
void InitViewResources()
{
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(views);
        done = true;
    }
}

const char *ToolCursorName(int16_t n)
{
    return n >= 1 && n <= ToolCursorCount ? toolCursors[n].name : "";
}

QCursor CursorOf(int16_t c)
{
    switch (c) {
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crHourGlass:
        return QCursor(Qt::WaitCursor);
    case crHandPoint:
        return QCursor(Qt::OpenHandCursor);
    default:
        break;
    }
    if (c >= 1 && c <= ToolCursorCount) {
        InitViewResources();
        const QImage image(QStringLiteral(":/cursors/%1.xpm").arg(QLatin1String(toolCursors[c].name)));
        // A picture that fails to load falls through to the arrow, as do crDefault, crArrow and
        // unknown numbers.
        if (!image.isNull())
            return QCursor(QPixmap::fromImage(image), toolCursors[c].hot.x(), toolCursors[c].hot.y());
    }
    return QCursor(Qt::ArrowCursor);
}

int16_t ScreenCursor()
{
    return screenCursor;
}

void SetScreenCursor(int16_t c)
{
    if (c == screenCursor)
        return;
    // The old override is taken off before the new one is put on, so this function keeps at most
    // one on Qt's stack. Changing from 1 to crHandPoint restores once and sets once, and a later
    // crDefault leaves the stack as it was found.
    if (screenCursor != crDefault)
        QGuiApplication::restoreOverrideCursor();
    screenCursor = c;
    if (c != crDefault)
        QGuiApplication::setOverrideCursor(CursorOf(c));
}
