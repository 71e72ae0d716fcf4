// Whether a window fits the screen it is shown on: its frame on the screen, every button inside the screen
// and inside the window, every tab on its bar, and no body of controls scrolling where the screen has room to
// show it whole. Each fault is one line naming the control; the window table's geometry cases judge every
// window so (test_geometry.cpp, test_geometry_loops.cpp).
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace screen_fit
{

using namespace Qt::Literals::StringLiterals;

inline QString NameOf(const QWidget &w)
{
    if (!w.objectName().isEmpty())
        return w.objectName();
    if (const auto *b = qobject_cast<const QAbstractButton *>(&w); b && !b->text().isEmpty())
        return u'"' + b->text() + u'"';
    return QString::fromLatin1(w.metaObject()->className());
}

inline QString RectText(const QRect &r)
{
    return QStringLiteral("%1 x %2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A control that lies in a view or scroll area is brought into sight by scrolling it, not by the screen.
inline bool InScrolledPart(const QWidget *c, const QWidget *window)
{
    for (const QWidget *p = c->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

// The part of the screen where a control shows: its own rectangle cut by every widget it lies in.
inline QRect ShownPart(const QWidget *c, const QWidget *window)
{
    QRect shown(c->mapToGlobal(QPoint(0, 0)), c->size());
    for (const QWidget *p = c->parentWidget(); p; p = p->parentWidget()) {
        shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p == window)
            break;
    }
    return shown;
}

constexpr int TitleBarRoom = 40;

// What keeps the user from reaching the whole of the window on its screen: the control, and what is wrong.
struct TFault {
    QString control;
    QString what;
};
inline QList<TFault> Faults(QWidget &w)
{
    QList<TFault> faults;
    const QScreen *screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    const QRect frame = w.frameGeometry();
    if (frame.width() > room.width() || frame.height() > room.height())
        faults << TFault{u"the window"_s,
                         u"is "_s + RectText(frame) + u", larger than the screen's "_s + RectText(room)};
    else if (!room.contains(frame))
        faults << TFault{u"the window"_s,
                         u"lies at "_s + RectText(frame) + u", beyond the screen's "_s + RectText(room)};
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(&w) || b->objectName().startsWith(u"qt_"_s) || InScrolledPart(b, &w))
            continue;
        // A tab bar's own scroll arrows are judged with the tabs below.
        if (qobject_cast<QTabBar *>(b->parentWidget()))
            continue;
        const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!room.contains(global))
            faults << TFault{NameOf(*b), u"lies at "_s + RectText(global) + u", beyond the screen"_s};
        else if (ShownPart(b, &w) != global)
            faults << TFault{NameOf(*b), u"is cut off by the window: "_s + RectText(ShownPart(b, &w)) +
                                             u" of "_s + RectText(global) + u" shows"_s};
    }
    for (QTabBar *tabs : w.findChildren<QTabBar *>()) {
        if (!tabs->isVisibleTo(&w))
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && !tabs->rect().contains(tabs->tabRect(i)))
                faults << TFault{u"the tab \""_s + tabs->tabText(i) + u"\" of "_s +
                                     NameOf(*tabs->parentWidget()),
                                 u"lies beyond its bar of "_s + QString::number(tabs->width())};
    }
    // A body of controls (a scroll area holding a laid-out widget; a picture's view scrolls by its nature)
    // scrolls only where the window already takes the screen's room, less a title bar's height that the
    // desktop's frame may take and that is not known before the window is shown.
    const int spareHeight = room.height() - frame.height();
    const int spareWidth = room.width() - frame.width();
    for (QScrollArea *area : w.findChildren<QScrollArea *>()) {
        if (!area->isVisibleTo(&w) || !area->widget() || !area->widget()->layout())
            continue;
        const QString name = NameOf(*area) + u" of "_s + NameOf(*area->parentWidget());
        const int down = area->verticalScrollBar()->maximum();
        const int across = area->horizontalScrollBar()->maximum();
        if (down > 0 && spareHeight > TitleBarRoom)
            faults << TFault{name, u"scrolls "_s + QString::number(down) + u" pixels down in a window "_s +
                                       QString::number(frame.height()) + u" high, where the screen has "_s +
                                       QString::number(room.height())};
        if (across > 0 && spareWidth > TitleBarRoom)
            faults << TFault{name, u"scrolls "_s + QString::number(across) +
                                       u" pixels across in a window "_s + QString::number(frame.width()) +
                                       u" wide, where the screen has "_s + QString::number(room.width())};
    }
    return faults;
}

// Runs act while every window that opens over `window` in the meantime (a choice that opens a list or asks)
// is closed again by Esc, so that a walk over the controls never waits on a window of its own.
inline void WithOthersClosed(QWidget &window, const std::function<void()> &act)
{
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&window] {
        QWidget *opened = QApplication::activeModalWidget();
        if (opened && opened != &window && opened->isVisible()) {
            if (auto *d = qobject_cast<QDialog *>(opened))
                d->reject();
            else
                opened->close();
        }
    });
    closer.start();
    act();
    closer.stop();
}

} // namespace screen_fit
