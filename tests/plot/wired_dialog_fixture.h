// The output-to-plotter dialog as the program wires it at start-up (the plot engine, the plotting settings
// dialog and the plotter chooser), sent the open model's grades as the viewer sends them and driven with the
// mouse and keys.
#pragma once

#include "output_dialog_fixture.h"

#include "cplt_f3.h"
#include "cplt_f4.h"
#include "f_pltque.h"
#include "pl_init.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <functional>

class WiredPlotDialogTest : public PlotDialogTest
{
protected:
    void SetUp() override
    {
        PlotDialogTest::SetUp();
        InitPlotServices();
    }
    void TearDown() override
    {
        FreePlotSettings();
        delete cpltf4n.data();
        PlotSettingsDialog = nullptr;
        ForwardPlotterChooser = nullptr;
        PlotDialogTest::TearDown();
    }
    template <class T> static T *Control(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Runs action on the next modal dialog once it is up.
    static void WhenModal(std::function<void(QWidget *)> action)
    {
        QTimer::singleShot(0, [action] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            action(modal);
        });
    }
    static QByteArray Bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The grades of the open model sent as the viewer sends them, act run on the dialog once it is up and the
    // dialog then left by "Отмена" if still open; the one dialog is kept from sending to sending, as the
    // program keeps it.
    bool SendGrades(const std::function<void(Tfpltlon &)> &act)
    {
        if (!dialog)
            dialog = new Tfpltlon;
        WhenModal([act](QWidget *modal) {
            auto &d = *static_cast<Tfpltlon *>(modal);
            act(d);
            if (d.isVisible())
                Click(d.CancelBtn);
        });
        return dialog->SendPlotMod(*t);
    }
    // The buttons as a user presses them: with the mouse, which moves the focus there.
    static void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A key where the user's typing goes: the focused control of the window.
    static void Key(QWidget &window, Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || (focus != &window && !window.isAncestorOf(focus)))
            focus = window.focusWidget();
        QTest::keyClick(focus ? focus : &window, key);
    }
};
