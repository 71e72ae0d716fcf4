// A form with a drawing window's controls, shown offscreen: a scroll box holding the paint box, two rulers, a
// status bar and a page control whose tab sheets carry tool bars with numbered tool buttons.
#pragma once

#include "krv_test.h"

#include "v_paintbox.h"
#include "v_screen.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

class ViewForm : public QWidget
{
public:
    ViewForm()
    {
        setObjectName(QStringLiteral("ViewForm"));
        resize(420, 380);
        tabs = new QTabWidget(this);
        tabs->setGeometry(0, 0, 420, 40);
        for (int32_t page = 0; page < 2; ++page) {
            auto *sheet = new QWidget;
            auto *bar = new QToolBar(sheet);
            // Page 1 holds tool buttons 1 to 3, page 2 buttons 4 to 6.
            for (int32_t n = 1; n <= 3; ++n) {
                auto *b = new QToolButton;
                b->setObjectName(QStringLiteral("ToolButton%1").arg(page * 3 + n));
                b->setCheckable(true);
                bar->addWidget(b);
            }
            tabs->addTab(sheet, QStringLiteral("Page%1").arg(page + 1));
        }
        horz = new TRulerBar(this);
        horz->setGeometry(20, 40, 400, 20);
        vert = new TRulerBar(this);
        vert->setGeometry(0, 60, 20, 300);
        area = new QScrollArea(this);
        area->setGeometry(20, 60, 300, 200);
        box = new TPaintBox;
        box->resize(300, 200);
        area->setWidget(box);
        status = new TPanelBar(this);
        status->setGeometry(0, 360, 420, 20);
        show();
        QApplication::processEvents();
    }

    QTabWidget *tabs;
    TRulerBar *horz, *vert;
    QScrollArea *area;
    TPaintBox *box;
    TPanelBar *status;
};

// Mouse events with the buttons held given outright, sent as the window system would.
inline void SendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
                      Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, keys);
    QApplication::sendEvent(w, &event);
}

inline void SendWheel(QWidget *w, QPoint at, int32_t delta)
{
    QWheelEvent event(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// The test puts the mouse cursor where it likes and lets the display be of any size.
class ViewTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        CursorPosHook = [this] { return cursor; };
        KeyStateHook = [this] { return keys; };
    }
    void TearDown() override
    {
        CursorPosHook = nullptr;
        KeyStateHook = nullptr;
        ScreenSizeHook = nullptr;
        SetScreenCursor(crDefault);
        KrvTest::TearDown();
    }

    QPoint cursor{-10000, -10000};
    TShiftState keys = 0;
};
