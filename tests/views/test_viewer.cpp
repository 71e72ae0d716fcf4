// The model viewer window: its command states, tool modes, tabs, captions and how the host opens it.
#include "view_fixture.h"

#include "../pattern/memmod_fixture.h"

#include "d_msg.h"
#include "d_syst.h"
#include "f_viewn.h"
#include "v_hooks.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace
{

class ViewerTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        // The host's model: three squares side by side, one size.
        EmptyModel();
        buf->md.dp.cm.name = QStringLiteral("COAT");
        for (float x : {0.0f, 200.0f, 400.0f})
            AddRect(20, 20, x, 0);
    }
    void TearDown() override
    {
        CloseModelViewer();
        v.reset();
        PlotterNotConfiguredHook = nullptr;
        SendPlotModHook = nullptr;
        SetScreenCursor(crDefault);
        MemModTest::TearDown();
    }
    // A viewer of its own on the host's model, shown.
    Tcfview &Open()
    {
        v = std::make_unique<Tcfview>();
        v->AssignPos(*buf, *t);
        v->show();
        QApplication::processEvents();
        return *v;
    }
    QString Panel(int32_t k) const
    {
        return v->findChild<TPanelBar *>(QStringLiteral("StatusBar1"))->Panels[k].Text;
    }

    std::unique_ptr<Tcfview> v;
};

// Every command state the viewer computes, over show types and what the model holds.
TEST_F(ViewerTest, CommandStatesFollowTheViewAndTheModel)
{
    Tcfview &w = Open();
    struct Case {
        const char *name;
        std::function<void()> set;
        const char *control; // a tool button "ToolButton<n>", an action, or a tab "tab<n>"
        bool want;
        bool visible = false; // judge the visibility, not the enabled state
    };
    auto button = [&](int32_t n) { return w.ToolButton(n); };
    const std::vector<Case> cases = {
        {"next size off in the mirror view", [&] { w.SetShowMode(ShowDetMirror); }, "Action1", false},
        {"next size in the graded view", [&] { w.SetShowMode(DetGRD); }, "Action2", true},
        {"next size button in the graded view", [&] { w.SetShowMode(DetGRD); }, "ToolButton37", true},
        {"measuring in a plain view", [&] { w.SetShowMode(ShowDetInner); }, "ToolButton16", true},
        {"measuring in the rule view", [&] { w.SetShowMode(PntRule); }, "ToolButton25", true},
        {"no measuring on marks", [&] { w.SetShowMode(ShowDetMark); }, "ToolButton16", false},
        {"turning items in a plain view", [&] { w.SetShowMode(ShowSelectDet); }, "MirrorXItem", true},
        {"no turning in the graded view", [&] { w.SetShowMode(DetGRD); }, "RotateItem", false},
        {"no sizes: no size choice", [&] { w.cm->md.sz.nsizes = 0; }, "ToolButton9", false},
        {"no sizes: no grading tab", [&] { w.cm->md.sz.nsizes = 0; }, "tab3", false, true},
        {"sizes: grading tab", [&] { w.cm->md.sz.nsizes = 2; }, "tab3", true, true},
        {"no sets", [&] { w.cm->md.ncmp = 0; }, "ChooseSetItem", false},
        {"sets", [&] { w.cm->md.ncmp = 2; }, "ChooseSetItem", true},
        {"no units", [&] { w.cm->md.nunits = 0; }, "ChooseUnitItem", false},
        {"units", [&] { w.cm->md.nunits = 1; }, "ChooseUnitItem", true},
        {"knitwear off", [&] { w.m->stp.knitusing = false; }, "tab4", false, true},
        {"knitwear on", [&] { w.m->stp.knitusing = true; }, "tab4", true, true},
        {"no text lines", [&] { w.m->pos->str.clear(); }, "ToolButton82", false},
        {"text lines", [&] { w.m->pos->str << QStringLiteral("note"); }, "ToolButton82", true},
        {"no zeroing rule", [&] { w.m->pos->p[2].zeroingrul = 0; }, "ToolButton68", false},
        {"a zeroing rule", [&] { w.m->pos->p[2].zeroingrul = 3; }, "ToolButton68", true},
        {"allowances off hide their button", [&] { w.m->stp.allowanceusing = false; }, "ToolButton8", false,
         true},
        {"allowances on", [&] { w.m->stp.allowanceusing = true; }, "ToolButton8", true, true},
        {"no plot library", [&] { PlotterNotConfiguredHook = nullptr; }, "ToolButton14", false},
        {"plotter not set up",
         [&] {
             PlotterNotConfiguredHook = [] { return true; };
             SendPlotModHook = [](QWidget *, TMemMod &) {};
         },
         "ToolButton14", false},
        {"plotter set up", [&] { PlotterNotConfiguredHook = [] { return false; }; }, "ToolButton14", true},
        {"no arrow: no point stepping", [&] { w.m->arrowonscr = false; }, "ToolButton24", false},
        {"an arrow", [&] { w.m->arrowonscr = true; }, "ToolButton29", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        w.UpdateCommands();
        // A tool bar lays its widgets out again after an action's visibility changed.
        QApplication::processEvents();
        const QString name = QString::fromLatin1(c.control);
        bool got = false;
        if (name.startsWith(QStringLiteral("tab")))
            got = w.TabVisible(TViewerTab(name.mid(3).toInt()));
        else if (QAction *a = w.findChild<QAction *>(name))
            got = a->isEnabled();
        else if (QWidget *b = w.findChild<QWidget *>(name))
            got = c.visible ? b->isVisibleTo(&w) : b->isEnabled();
        else
            ADD_FAILURE() << "no control " << c.control;
        EXPECT_EQ(got, c.want);
    }

    // Seams and segment lengths show as pressed buttons; hidden allowances stop the margin measuring.
    w.cm->wsew = true;
    w.m->stp.DrawLen = true;
    w.m->stp.allowanceusing = false;
    w.m->MeasureMargin = true;
    w.UpdateCommands();
    EXPECT_TRUE(button(19)->isChecked());
    EXPECT_TRUE(button(22)->isChecked());
    EXPECT_FALSE(w.m->MeasureMargin);
    EXPECT_FALSE(button(8)->isChecked());
}

TEST_F(ViewerTest, TabsChooseTheShowTypeAndRememberIt)
{
    Tcfview &w = Open();
    w.m->stp.knitusing = true;
    w.cm->md.sz.nsizes = 1;
    w.UpdateCommands();
    struct Case {
        TViewerTab tab;
        showdettype shown;
        progmodetype mode;
    } cases[] = {
        {TViewerTab::Turns, ShowDetInner, progmodetype::FindMove},
        {TViewerTab::Points, ShowDetPnt, progmodetype::FindPnt},
        {TViewerTab::Grading, PntRule, progmodetype::FindMove},
        {TViewerTab::Knit, ShowCPN, progmodetype::FindMove},
        {TViewerTab::Product, ShowDetMirror, progmodetype::FindMove},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.tab));
        w.SetCurrentTab(c.tab);
        EXPECT_EQ(w.m->showtype, c.shown);
        EXPECT_EQ(LastShowType, c.shown);
        EXPECT_EQ(w.cmode, c.mode);
        EXPECT_EQ(w.MainMode, c.mode);
    }
    // A viewer shown anew starts in the show type its tab chose last.
    w.SetCurrentTab(TViewerTab::Turns);
    w.hide();
    w.SetShowMode(ShowDetMirror);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.m->showtype, ShowDetInner);
}

TEST_F(ViewerTest, ToolModesSetCursorPromptAndMainMode)
{
    Tcfview &w = Open();
    struct Case {
        const char *name;
        std::function<void()> run;
        progmodetype mode, main;
        int16_t cursor;     // 0: the named cursor of the mode
        const char *prompt; // a pattern text, or null for none
        int32_t pressed;
    } cases[] = {
        {"force move", [&] { w.ToolButton(7)->click(); }, progmodetype::ForceMove, progmodetype::ForceMove,
         crArrow, "Ctm84", 7},
        {"piece properties", [&] { w.ToolButton(76)->click(); }, progmodetype::DetInf,
         progmodetype::ForceMove, 0, "ctm97", 76},
        {"turning by an angle from the menu", [&] { w.Item("RotateItem")->trigger(); },
         progmodetype::RotateModeAng, progmodetype::ForceMove, 0, "Ctm85", 0},
        {"active point", [&] { w.ToolButton(50)->click(); }, progmodetype::ShowPoint, progmodetype::ForceMove,
         crArrow, "cfm026", 50},
        {"part picking has no prompt", [&] { w.ToolButton(87)->click(); }, progmodetype::FindPart,
         progmodetype::ForceMove, crArrow, nullptr, 87},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(w.cmode, c.mode);
        EXPECT_EQ(w.MainMode, c.main);
        const int16_t cursor = c.cursor != 0 ? c.cursor : ScreenCursor();
        EXPECT_EQ(ScreenCursor(), cursor);
        if (c.cursor == 0) {
            EXPECT_STREQ(ToolCursorName(ScreenCursor()), ViewerMode(c.mode).cursor);
        }
        EXPECT_EQ(Panel(4), c.prompt ? PatternMsg(QString::fromLatin1(c.prompt)) : QString());
        EXPECT_FALSE(Panel(4).isEmpty() && c.prompt) << "the prompt has a text";
        if (c.pressed > 0) {
            EXPECT_TRUE(w.ToolButton(c.pressed)->isChecked());
        }
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_TRUE(Panel(k).isEmpty()) << "panel " << k;
    }
    EXPECT_FALSE(w.ToolButton(76)->isChecked()) << "the previous button was released";

    // Joining in the graded view turns to the inner-line view; the graded view has its own prompt.
    w.SetShowMode(DetGRD);
    w.SetToolMode(progmodetype::ConnectDet, 30);
    EXPECT_EQ(w.m->showtype, ShowDetInner);
    w.SetShowMode(DetGRD);
    EXPECT_EQ(w.ModePrompt(progmodetype::FindMove), PatternMsg(QStringLiteral("CFM017")));
    EXPECT_NE(w.ModePrompt(progmodetype::FindMove), w.ModePrompt(progmodetype::ConnectDet));
    // Moving returns to the mirror view, or to the rule view on the grading tab.
    w.SetToolMode(progmodetype::FindMove, 0);
    EXPECT_EQ(w.m->showtype, ShowDetMirror);
    EXPECT_EQ(w.MainMode, progmodetype::FindMove);
}

TEST_F(ViewerTest, BrowseButtonsStepThroughPiecesShownAlone)
{
    Tcfview &w = Open();
    auto *prev = w.findChild<QPushButton *>(QStringLiteral("ButtonPrev"));
    auto *next = w.findChild<QPushButton *>(QStringLiteral("ButtonNext"));
    // The buttons follow every repaint of the desk.
    auto painted = [] { QApplication::processEvents(); };
    w.m->stp.showlr = true;
    w.RefreshView();
    EXPECT_FALSE(prev->isVisibleTo(&w)) << "three pieces shown";
    EXPECT_FALSE(next->isVisibleTo(&w));
    // Only piece 1 left on the desk by the selection filter.
    for (int32_t n = 2; n <= 3; ++n)
        w.m->pos->ADBSetDetAtr(n, atrHidden);
    w.Panorama();
    painted();
    EXPECT_FALSE(prev->isVisibleTo(&w)) << "the first piece";
    EXPECT_TRUE(next->isVisibleTo(&w));
    next->click();
    painted();
    EXPECT_EQ(w.m->pos->IOnScr(), 2);
    EXPECT_TRUE(prev->isVisibleTo(&w));
    EXPECT_TRUE(next->isVisibleTo(&w));
    next->click();
    painted();
    EXPECT_EQ(w.m->pos->IOnScr(), 3);
    EXPECT_FALSE(next->isVisibleTo(&w)) << "the last piece";
    prev->click();
    painted();
    EXPECT_EQ(w.m->pos->IOnScr(), 2);
    w.m->stp.showlr = false;
    w.RefreshView();
    EXPECT_FALSE(prev->isVisibleTo(&w));
    EXPECT_FALSE(next->isVisibleTo(&w));
}

TEST_F(ViewerTest, CaptionsWithAndWithoutAnInstanceSuffix)
{
    Tcfview &w = Open();
    w.SetViewerCaption(QStringLiteral("*"), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("*"));
    InstanceSuffix = QStringLiteral("2");
    w.SetViewerCaption(QStringLiteral("*"), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral(" (2) *"));
    w.SetViewerCaption(QStringLiteral("COAT"), 0);
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral(" (2) ")));
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("COAT") + PatternMsg(QStringLiteral("CFM000"))));
    InstanceSuffix.clear();
    // The host's activation names the model.
    w.FormActivate();
    EXPECT_EQ(w.windowTitle(), SubstStr(SysMsg(QStringLiteral("cm271")), QStringLiteral("COAT")));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" COAT")));
}

TEST_F(ViewerTest, ActivationNarrowsTheSizesInUseToTheCurrentOne)
{
    Tcfview &w = Open();
    dlgprocessor &dp = w.cm->md.dp;
    dp.csize = 900;
    dp.usesize.fill(true);
    w.SetToolMode(progmodetype::DetInf, 76);
    w.FormActivate();
    EXPECT_EQ(dp.csize, MaxSizeCount);
    EXPECT_EQ(std::count(dp.usesize.begin(), dp.usesize.end(), true), 1);
    EXPECT_TRUE(dp.usesize[MaxSizeCount]);
    EXPECT_EQ(w.cmode, progmodetype::DetInf) << "the mode is entered again";
    EXPECT_FALSE(w.ToolButton(76)->isChecked()) << "without its button";
}

TEST_F(ViewerTest, TheHostOpensOneViewerAndHandsOverOnlyAnotherModel)
{
    buf->md.sz.minsize = 1;
    buf->md.sz.maxsize = 2;
    buf->md.sz.usesize[2] = true;
    Tcfview &w = OpenModelViewer(nullptr, *buf, *t);
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.cm->md.ndet, 3);
    EXPECT_TRUE(buf->md.sz.grdp.usesize[2]) << "the host's graded selection takes its sizes in use";

    // Moving in the viewer leaves the host's pieces where they were.
    w.m->pos->p[1].ADXP = 77;
    EXPECT_EQ(t->p[1].ADXP, 0);
    // The same model again: the viewer keeps its arrangement.
    EXPECT_EQ(&OpenModelViewer(nullptr, *buf, *t), &w);
    EXPECT_EQ(w.m->pos->p[1].ADXP, 77);

    // Another model is taken over.
    buf->md.dp.cm.name = QStringLiteral("SKIRT");
    AddRect(20, 20, 600, 0);
    OpenModelViewer(nullptr, *buf, *t);
    EXPECT_EQ(w.cm->md.ndet, 4);
    EXPECT_EQ(w.m->pos->p[1].ADXP, 0);

    // Esc closes it; the host frees it when it closes.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    CloseModelViewer();
    EXPECT_EQ(ModelViewer(), nullptr);
}

TEST_F(ViewerTest, SelectionCommands)
{
    Tcfview &w = Open();
    // Everything selected, then inverted: nothing selected.
    w.Item("SelectAllItem")->trigger();
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_TRUE(w.m->pos->ADTestDetAtr(n, atrSelected));
    w.Item("InvertSelectionItem")->trigger();
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_FALSE(w.m->pos->ADTestDetAtr(n, atrSelected));
    // One selected and applied leaves it alone on the desk; clearing brings all back.
    w.m->pos->ADBSetDetAtr(2, atrSelected);
    w.ToolButton(72)->click();
    EXPECT_EQ(w.m->pos->NADOnScr(), 1);
    w.Item("ClearSelectionItem")->trigger();
    EXPECT_EQ(w.m->pos->NADOnScr(), 3);
    EXPECT_FALSE(w.m->pos->ADTestDetAtr(2, atrSelected));
}

} // namespace
