// The model viewer and the model chooser on the sample of a fresh setup, driven as a user drives them: what
// their commands put on the screen, the size steps of the graded view in both languages, and the model list
// with the status glyphs.
#include "sample_fixture.h"
#include "view_fixture.h"

#include "d_msg.h"
#include "d_regini.h"
#include "f_fsize.h"
#include "f_model.h"
#include "f_tech.h"
#include "f_viewn.h"
#include "p_dialogs.h"
#include "v_install.h"
#include "v_paintbox.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>

using namespace Qt::Literals::StringLiterals;
namespace sk = sample_skirt;

namespace
{

// The viewer opened by the marking window's "Просмотр" on the sample.
class ViewerOnSampleTest : public SampleWindowsTest
{
protected:
    void SetUp() override
    {
        SampleWindowsTest::SetUp();
        OpenViewer();
    }
    void OpenViewer()
    {
        FTech().Tool(16)->trigger();
        QApplication::processEvents();
        v = ModelViewer();
        ASSERT_NE(v, nullptr);
        box = v->findChild<TPaintBox *>(u"PaintBox1"_s);
        ASSERT_NE(box, nullptr);
    }
    // What the screen shows of the drawing area: the window's picture as it was last put on the screen.
    QImage OnScreen() const
    {
        const QWidget *view = v->findChild<QScrollArea *>(u"ScrollBox1"_s)->viewport();
        const QPoint at = view->mapTo(v, QPoint(0, 0));
        return v->windowHandle()
            ->screen()
            ->grabWindow(v->winId(), at.x(), at.y(), view->width(), view->height())
            .toImage();
    }
    // The picture a full repaint of the drawing area puts on the screen.
    QImage Repainted() const
    {
        box->Invalidate();
        QApplication::processEvents();
        return OnScreen();
    }
    // A click on the desk at the middle of a piece, the pointer moved there first as a hand moves it.
    void ClickPiece(int32_t n)
    {
        const QPoint at(v->m->GRX(v->m->pos->p[size_t(n)].ADXP), v->m->GRY(v->m->pos->p[size_t(n)].ADYP));
        SendMouse(box, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at);
        SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    }

    Tcfview *v = nullptr;
    TPaintBox *box = nullptr;
};

} // namespace

// Every command that changes how the model is drawn shows the new drawing on the screen at once, as a full
// repaint of the window would show it, not only after some later command repaints.
TEST_F(ViewerOnSampleTest, CommandsShowTheirDrawingAtOnce)
{
    // The allowances' button shows with its view setting.
    v->m->stp.allowanceusing = true;
    v->UpdateCommands();
    const int32_t front = sk::Front;
    struct Case {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"Тип раскраски: outlines in place of the sets' colours", [&] { v->ToolButton(6)->click(); }},
        {"Длины участков: the segments' lengths", [&] { v->ToolButton(22)->click(); }},
        {"Швы: the seam lines in place of the cut contours", [&] { v->ToolButton(19)->click(); }},
        {"Длина припусков: lengths along the allowances", [&] { v->ToolButton(8)->click(); }},
        {"Сетка off", [&] { v->Item("GridItem")->trigger(); }},
        {"Маркировка: the marks' view", [&] { v->ToolButton(70)->click(); }},
        {"Зеркально X of the front",
         [&] {
             v->Item("MirrorXItem")->trigger();
             ClickPiece(front);
         }},
        {"Обнулить поворот",
         [&] {
             Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
             v->Item("ZeroRotationItem")->trigger();
         }},
        {"tab Градация: the grading rules' points", [&] { v->SetCurrentTab(TViewerTab::Grading); }},
        {"rule labels: the rules' numbers", [&] { v->ToolButton(84)->click(); }},
        {"rule labels: the first part's increments", [&] { v->ToolButton(84)->click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::processEvents();
        const QImage before = OnScreen();
        ASSERT_FALSE(before.isNull());
        c.run();
        QApplication::processEvents();
        const QImage after = OnScreen();
        EXPECT_NE(after, before) << "the drawing on the screen changed";
        EXPECT_EQ(after, Repainted()) << "the screen shows what a full repaint draws";
    }
    // The mirror and the turn became part of the front as stored: its place shows it unturned and unmirrored.
    EXPECT_FLOAT_EQ(v->m->pos->p[size_t(front)].ADAng, 0);
    EXPECT_FALSE(v->m->pos->ADTestDetAtr(front, atrMirrored));
    EXPECT_FALSE(v->m->pos->ADTestDetAtr(front, atrMirrorState));
}

// The two size-step buttons of the graded view step back and forward, and say so in either language.
TEST_F(ViewerOnSampleTest, SizeStepButtonsStepBackAndForwardInBothLanguages)
{
    struct Case {
        int32_t language;
        const char16_t *back, *forward;
    } cases[] = {{0, u"Предыдущий размер", u"Следующий размер"}, {1, u"Previous size", u"Next size"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        RegIni->WriteInteger(u"common"_s, u"language"_s, c.language);
        InitTexts();
        CloseModelViewer();
        OpenViewer();
        const struct {
            int32_t button;
            const char *action;
            QString text;
        } buttons[] = {{36, "Action1", QString::fromUtf16(c.back)},
                       {37, "Action2", QString::fromUtf16(c.forward)}};
        for (const auto &b : buttons) {
            SCOPED_TRACE(b.button);
            EXPECT_EQ(v->ToolButton(b.button)->toolTip(), b.text);
            EXPECT_EQ(v->ToolButton(b.button)->text(), b.text);
            EXPECT_EQ(v->Item(b.action)->toolTip(), b.text);
        }
        EXPECT_NE(v->ToolButton(36)->icon().pixmap(24).toImage(),
                  v->ToolButton(37)->icon().pixmap(24).toImage())
            << "the buttons' pictures tell them apart";

        // "Градации" asks for the sizes first: all five, the base size current. When the chooser closes the
        // window system gives the focus back to the viewer, which stays in the graded view.
        SizeRec &sz = v->cm->md.sz;
        sz.grdp.firstgrade = true;
        sz.grdp.csize = uint16_t(sk::BaseSize);
        v->SetCurrentTab(TViewerTab::Grading);
        v->activateWindow();
        QApplication::processEvents();
        bool asked = false;
        QTimer::singleShot(0, [&] {
            TFSize &chooser = SizeChooser();
            chooser.ListBox1->selectAll();
            chooser.Button1->click();
            asked = true;
        });
        v->Item("Action6")->trigger();
        ASSERT_TRUE(asked);
        v->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(v->m->showtype, DetGRD);
        ASSERT_TRUE(v->ToolButton(36)->isEnabled());
        v->ToolButton(36)->click();
        EXPECT_EQ(sz.grdp.csize, sk::BaseSize - 1);
        v->ToolButton(37)->click();
        v->ToolButton(37)->click();
        EXPECT_EQ(sz.grdp.csize, sk::BaseSize + 1);

        // Coming from another window is an activation: the tool mode is entered again, out of the graded
        // view.
        FTech().activateWindow();
        QApplication::processEvents();
        v->activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(v->m->showtype, PntRule);
    }
}

// Ticking "Статус" in the model chooser ("Изделие" of the main window) keeps SKIRT01 in the list, drawn with
// its status, and unticking shows it plainly again.
TEST_F(SamplePatternTest, StatusTickKeepsTheModelListShown)
{
    InstallEditorWindows();
    InstallViewWindows();
    Open();
    // Pixels of the list's row that stand out from the row's own ground: its text, glyph and date.
    auto rowInk = [](QListWidget &list, int32_t row) {
        const QRect r = list.visualItemRect(list.item(row));
        const QImage image = list.viewport()->grab().toImage();
        const int32_t ground = qGray(image.pixel(r.left() + 4, r.top()));
        int32_t ink = 0;
        for (int32_t y = r.top(); y <= r.bottom(); ++y)
            for (int32_t x = r.left(); x <= r.right(); ++x)
                ink += std::abs(qGray(image.pixel(x, y)) - ground) > 80 ? 1 : 0;
        return ink;
    };
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TFModel &f = FModel();
        const auto skirtShown = [&](const char *when) {
            SCOPED_TRACE(when);
            ASSERT_EQ(f.ListBox1->count(), 1);
            EXPECT_EQ(ModelNameOfEntry(f.ListBox1->item(0)->text()), u"SKIRT01"_s);
            EXPECT_EQ(f.ListBox1->currentRow(), 0) << "the model of the technology stays chosen";
            EXPECT_GT(rowInk(*f.ListBox1, 0), 30) << "its entry is drawn";
        };
        skirtShown("plain");
        ASSERT_TRUE(f.CheckBox2->isEnabled());
        f.CheckBox2->click();
        skirtShown("with the status");
        f.CheckBox2->click();
        skirtShown("plain again");
        ran = true;
        f.reject();
    });
    Act("ModelItem")->trigger();
    EXPECT_TRUE(ran);
}
