// How the rows of the table of every window reach their windows: by a command of the main window, or through
// the window that opens them, pressing its button.
#pragma once

#include "dialog_table.h"

#include <QListWidget>

#include <functional>

using TOpener = std::function<void(TDialogTableTest &)>;

// Opens a window by a command of the main window.
inline TOpener Menu(const char *action)
{
    return [action](TDialogTableTest &t) { t.Action(action)->trigger(); };
}

// Chooses the first entry of a list, as a click does.
inline std::function<void(QWidget &)> FirstOf(const char *list)
{
    return [list](QWidget &w) {
        auto *l = w.findChild<QListWidget *>(QLatin1StringView(list));
        ASSERT_NE(l, nullptr) << list;
        ASSERT_GT(l->count(), 0) << list << " is empty";
        l->setCurrentRow(0);
        emit l->itemClicked(l->item(0));
    };
}

// Told of the holder of a window opened through it once that window is closed again, before the holder is left:
// what the window gave it back shows there (the kept-figure sweep reads it).
inline std::function<void(QWidget &)> &AfterButtonWindow()
{
    static std::function<void(QWidget &)> hook;
    return hook;
}

// Opens the window that holds the button (by its opener), brings it to the state the button needs and
// presses the button; once the button's window is closed again, leaves the holder by leave (or Esc).
inline TOpener Through(const char *holder, TOpener holderOpen, const char *button, const char *leave,
                       std::function<void()> before = nullptr,
                       std::function<void(QWidget &)> prepare = nullptr)
{
    return [=](TDialogTableTest &t) {
        if (before)
            before();
        TDialogTableTest::WhenUp(holder, [&] { holderOpen(t); }, [&](QWidget &w) {
            if (prepare)
                prepare(w);
            const QWidgetList shown = TDialogTableTest::ShownWindows();
            TDialogTableTest::Press(w, button);
            // A window the button shows beside the holder, not modal, is driven and closed first.
            TDialogTableTest::WaitUntilClosed(shown);
            if (AfterButtonWindow())
                AfterButtonWindow()(w);
            if (w.isVisible() && leave)
                TDialogTableTest::Press(w, leave);
            if (w.isVisible())
                TDialogTableTest::CloseByEscape(w);
        });
    };
}
