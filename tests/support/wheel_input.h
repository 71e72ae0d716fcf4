// The mouse wheel as the window system hands it to the program: each notch a spontaneous wheel event given to
// the window under the pointer, which passes it to the widget at the point and on to the widgets that hold
// it, giving the focus on the way as Qt does for a mouse. A wheel event sent straight to a widget skips all
// that.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <cstdlib>

// Turns the wheel by `notches` with the pointer over the point `at` of w (in w's coordinates): positive away
// from the user (up), negative towards (down). The pointer stays where it is while what lies under it may
// scroll away. False when w's window is not shown.
inline bool TurnWheel(QWidget *w, QPoint at, int notches)
{
    QWidget *window = w->window();
    QWindow *handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return false;
    const QPointF local(w->mapTo(window, at));
    const QPointF global(w->mapToGlobal(at));
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent event(local, global, QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(handle, &event);
        QCoreApplication::processEvents();
    }
    return true;
}

// The wheel over the middle of w.
inline bool TurnWheel(QWidget *w, int notches)
{
    return TurnWheel(w, w->rect().center(), notches);
}
