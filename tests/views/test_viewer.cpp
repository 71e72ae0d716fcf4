// The model viewer window: its command states, tool modes, tabs, captions and how the host opens it.
#include "view_fixture.h"

#include "../pattern/memmod_fixture.h"

#include "d_detfiles.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_reptempl.h"
#include "d_seam.h"
#include "d_syst.h"
#include "f_cfmod28.h"
#include "f_meminf.h"
#include "f_prn.h"
#include "f_viewn.h"
#include "p_printer.h"
#include "v_hooks.h"
#include "v_install.h"
#include "v_modrep.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <cmath>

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
        DXFWriterHook = nullptr;
        ModelReportCall = nullptr;
        ViewerTextReportHook = nullptr;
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
        {"no DXF writer", [&] { DXFWriterHook = nullptr; }, "ToolButton89", false},
        {"a DXF writer", [&] { DXFWriterHook = [] { return std::unique_ptr<TDXFExportWriter>(); }; },
         "ToolButton89", true},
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
         crArrow, "cfv084", 7},
        {"piece properties", [&] { w.ToolButton(76)->click(); }, progmodetype::DetInf,
         progmodetype::ForceMove, 0, "cfv097", 76},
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

// The viewer's prompts are its own: the marking window's texts for moving pieces and for a piece's properties
// have keys that differ from the viewer's only in case or not at all.
TEST_F(ViewerTest, ModePromptsAreTheViewersOwnTexts)
{
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 0);
    InitTexts();
    Tcfview &w = Open();
    w.ToolButton(7)->click();
    EXPECT_EQ(Panel(4), QStringLiteral("Выберите деталь и перемещайте её"));
    w.ToolButton(76)->click();
    EXPECT_EQ(Panel(4), QStringLiteral("Укажите деталь"));
}

// "Добавить в рабочее изделие" asks with the count of the pieces shown. Russian nouns take another form after
// 1, after 2 to 4 and after 5 and more, so the count stands where no noun follows it; English likewise.
TEST_F(ViewerTest, AddingToTheWorkingModelAsksWithTheCountAndNoNounAfterIt)
{
    Tcfview &w = Open();
    const QRegularExpression nounAfterCount(QStringLiteral("\\d+\\s*\\p{L}"));
    for (int32_t language : {0, 1}) {
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), language);
        InitTexts();
        for (int32_t shown : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(language) + ": " + std::to_string(shown) + " shown");
            for (int32_t n = 1; n <= 3; ++n)
                n <= shown ? w.m->pos->ADBSetDetAtr(n, atrOnScreen) : w.m->pos->ADBClrDetAtr(n, atrOnScreen);
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
            w.ToolButton(32)->click();
            const QString asked = Dialogs().Boxes().back().text;
            EXPECT_TRUE(asked.contains(QString::number(shown))) << asked.toStdString();
            EXPECT_FALSE(nounAfterCount.match(asked).hasMatch()) << asked.toStdString();
            EXPECT_EQ(asked.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))), language == 0)
                << "in the interface's language: " << asked.toStdString();
        }
    }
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

// ---- information ----

struct ReportRun {
    int32_t formno;
    QString file;
};
std::vector<ReportRun> &ReportRuns()
{
    static std::vector<ReportRun> runs;
    return runs;
}
bool ReportWindowRan = true;
bool StubReportWindow(int32_t formno, TMemMod &, dlgprocessor &, const QStringList *, const QString &file)
{
    ReportRuns().push_back({formno, file});
    return ReportWindowRan;
}

TEST_F(ViewerTest, InformationGoesToTheReportWindowOrTheTextReports)
{
    Tcfview &w = Open();
    DepositoryDir = Home() + QStringLiteral("depository/");
    std::vector<int32_t> texts;
    ViewerTextReportHook = [&](Tcfview &, int32_t kind) { texts.push_back(kind); };
    ModelReportCall = StubReportWindow;
    w.cm->md.ncmp = 1;
    w.UpdateCommands();
    EXPECT_TRUE(w.Item("MetricsItem")->isEnabled());
    EXPECT_TRUE(w.Item("ReportsItem")->isEnabled());

    // The report switch off: text reports only.
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("GOFastReport"), false);
    w.Item("MetricsItem")->trigger();
    w.Item("SetsItem")->trigger();
    EXPECT_TRUE(ReportRuns().empty());
    EXPECT_EQ(texts, (std::vector<int32_t>{1, 2}));

    // On, with a window that ran: no text report.
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("GOFastReport"), true);
    texts.clear();
    w.Item("MetricsItem")->trigger();
    w.ToolButton(41)->click();
    w.Item("ModelTestItem")->trigger();
    ASSERT_EQ(ReportRuns().size(), 3u);
    EXPECT_EQ(ReportRuns()[0].formno, 4);
    EXPECT_EQ(ReportRuns()[1].formno, 8);
    EXPECT_EQ(ReportRuns()[2].formno, 7);
    EXPECT_TRUE(texts.empty());
    // A window that did not run leaves it to the text report.
    ReportWindowRan = false;
    w.Item("SpecificationItem")->trigger();
    EXPECT_EQ(texts, (std::vector<int32_t>{3}));
    EXPECT_EQ(ReportRuns().back().formno, 2) << "no specification template: form 2";
    // The specification button always shows the text.
    w.ToolButton(90)->click();
    EXPECT_EQ(texts.back(), 3);

    // A user template runs as report -1 of the chosen file.
    Dialogs().ExpectFile(Home() + QStringLiteral("mine.fp3"));
    w.Item("ReportsItem")->trigger();
    EXPECT_EQ(ReportRuns().back().formno, -1);
    EXPECT_EQ(ReportRuns().back().file, Home() + QStringLiteral("mine.fp3"));

    // Without the report window and the text reports nothing reports.
    ModelReportCall = nullptr;
    ViewerTextReportHook = nullptr;
    w.UpdateCommands();
    for (const char *name : {"MetricsItem", "SetsItem", "ReportsItem", "SpecificationItem"})
        EXPECT_FALSE(w.Item(name)->isEnabled()) << name;
}

TEST_F(ViewerTest, SpecificationFormNineOnlyWithItsTemplate)
{
    // The depository of this test's home.
    DepositoryDir = Home() + QStringLiteral("depository/");
    EXPECT_EQ(Tcfview::ReportFormOfKind(3), 2);
    QString name, path;
    GetSpecTemplateName(name);
    GetReportTemplatePath(name, path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(path.startsWith(Home()));
    EXPECT_EQ(Tcfview::ReportFormOfKind(3), 9);
    EXPECT_EQ(Tcfview::ReportFormOfKind(1), 4);
    EXPECT_EQ(Tcfview::ReportFormOfKind(2), 3);
    EXPECT_EQ(Tcfview::ReportFormOfKind(4), 8);
}

// A middle double click anywhere on the viewer shows all its pieces again.
TEST_F(ViewerTest, MiddleDoubleClickShowsTheWholeModel)
{
    Tcfview &w = Open();
    w.Panorama();
    const float whole = w.m->Zoom->Scale;
    w.ToolButton(1)->click();
    w.ToolButton(1)->click();
    ASSERT_NE(w.m->Zoom->Scale, whole);
    SendMouse(w.findChild<QTabWidget *>(QStringLiteral("PageControl1")), QEvent::MouseButtonDblClick,
              Qt::MiddleButton, Qt::MiddleButton, {5, 5});
    EXPECT_FLOAT_EQ(w.m->Zoom->Scale, whole);
}

// The text reports fill the shared text window from the viewer's own model, over the report sizes.
TEST_F(ViewerTest, InformationCommandsShowTheTextReportsOfTheViewersModel)
{
    buf->md.sz.nsizes = 2;
    buf->md.sz.minsize = 1;
    buf->md.sz.maxsize = 2;
    buf->md.ncmp = 1;
    Tcfview &w = Open();
    InstallViewWindows();
    ASSERT_TRUE(ViewerTextReportHook);
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("GOFastReport"), false);
    const std::function<QDateTime()> clock = ReportClock;
    ReportClock = [] { return QDateTime(QDate(2026, 12, 14), QTime(12, 0)); };
    w.idp.usesize.fill(false);
    w.idp.usesize[1] = w.idp.usesize[2] = true;
    w.UpdateCommands();
    // The viewer's copy differs from the host's: one of its pieces is off the screen.
    w.m->pos->ADBClrDetAtr(3, atrOnScreen);

    struct Case {
        const char *control;
        std::function<void(QStringList &)> report;
    };
    TMemMod &mm = *w.m->pos;
    const std::vector<Case> cases = {
        {"SizeTableItem", [&](QStringList &l) { SizeChartReport(w.cm->md.sz, QStringLiteral("COAT"), l); }},
        {"MetricsItem", [&](QStringList &l) { ModelReport(1, mm, l); }},
        {"SetsItem", [&](QStringList &l) { ModelReport(2, mm, l); }},
        {"SpecificationItem", [&](QStringList &l) { ModelReport(3, mm, l); }},
        {"ToolButton90", [&](QStringList &l) { ModelReport(3, mm, l); }},
        {"ToolButton41", [&](QStringList &l) { ModelReport(4, mm, l); }},
        {"GradingProtocolItem", [&](QStringList &l) { GradingProtocolReport(mm, *w.cm, l); }},
        {"ModelTestItem", [&](QStringList &l) { ModelTestReport(mm, *w.cm, l); }},
    };
    QTextEdit *memo = GetMemInf().RMemo1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        memo->clear();
        const QString name = QString::fromLatin1(c.control);
        if (QAction *a = w.findChild<QAction *>(name)) {
            ASSERT_TRUE(a->isEnabled());
            a->trigger();
        } else {
            ASSERT_TRUE(w.findChild<QToolButton *>(name)->isEnabled());
            w.findChild<QToolButton *>(name)->click();
        }
        QStringList want;
        c.report(want);
        ASSERT_FALSE(want.isEmpty());
        EXPECT_EQ(memo->toPlainText(), want.join(u'\n'));
        EXPECT_TRUE(GetMemInf().isVisible());
    }

    // "Размеры в информации " chose the sizes: the metrics list every shown piece once per chosen size.
    auto pieceLines = [&] { return memo->toPlainText().count(QStringLiteral("\n  1. ")); };
    w.Item("MetricsItem")->trigger();
    EXPECT_EQ(pieceLines(), 2);
    w.idp.usesize[1] = false;
    w.Item("MetricsItem")->trigger();
    EXPECT_EQ(pieceLines(), 1);
    EXPECT_FALSE(memo->toPlainText().contains(QStringLiteral("\n  3. "))) << "a piece off the screen";
    ReportClock = clock;
    FreeMemInf();
}

// A point's grading rule: the nearest control point over the shown pieces, its rule's text in the shared
// text window.
TEST_F(ViewerTest, RuleTextOfTheNearestControlPoint)
{
    auto d = RectDet(20, 20);
    d->inf.detname = QStringLiteral("RULED");
    ClearBitW(d->p[2].t, ptControl); // (20, 20): not a control point
    d->p[1].r = 4;                   // (20, -20)
    d->p[3].r = 0;                   // (-20, 20)
    InitSewLine(*d); // the seam line again from the changed points
    ASSERT_TRUE(t->ADAddDet(*d, 600, 0));
    Tcfview &w = Open();
    FreeMemInf();
    QTextEdit *memo = GetMemInf().RMemo1;
    memo->setPlainText(QStringLiteral("before"));
    w.SetToolMode(progmodetype::RuleTOShow, 58);
    auto click = [&](float x, float y) {
        w.PaintBox1MouseDown(TMouseButton::mbLeft, 0, w.m->GRX(x), w.m->GRY(y));
    };
    // Beside the corner that is no control point: the control point below it, whose rule is 4.
    click(620, 15);
    EXPECT_EQ(w.m->activepnt.det, 4);
    EXPECT_EQ(w.m->activepnt.pnt, 1);
    const QStringList lines = memo->toPlainText().split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("COAT"));
    EXPECT_EQ(lines[2], QStringLiteral("RULED"));
    // A control point without a rule shows nothing.
    memo->setPlainText(QStringLiteral("before"));
    click(581, 21);
    EXPECT_EQ(w.m->activepnt.pnt, 3);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("before"));
    EXPECT_EQ(w.cmode, progmodetype::RuleTOShow);
    FreeMemInf();
}

// "&Печать деталей": the print settings, then the report window or the question, then the printer.
TEST_F(ViewerTest, PrintingPiecesStopsOnCancelOrNoAndPrintsOnYes)
{
    Tcfview &w = Open();
    FreePRN();
    Printer().SetRecordedOutput(254, QSize(2100, 29700));
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("GOFastReport"), false);
    auto press = [](const char *button) {
        QTimer::singleShot(0, [button] {
            QTest::mouseClick(GetPRN().findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        });
    };
    ASSERT_TRUE(w.Item("PrintPiecesItem")->isEnabled());
    ASSERT_TRUE(w.ToolButton(83)->isEnabled());

    // The settings cancelled: no question, nothing printed.
    press("CancelBtn");
    w.Item("PrintPiecesItem")->trigger();
    EXPECT_TRUE(Dialogs().Boxes().empty());
    // No to the question about the three shown pieces.
    press("OkBtn");
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, QStringLiteral("3"));
    w.ToolButton(83)->click();
    EXPECT_TRUE(Printer().Recorded.empty());
    // Yes prints them, titled by the viewer.
    press("OkBtn");
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    w.Item("PrintPiecesItem")->trigger();
    EXPECT_FALSE(Printer().Recorded.empty());
    EXPECT_EQ(Printer().Title, w.windowTitle());

    // A report window that ran takes form 5 and asks nothing.
    Printer().Recorded.clear();
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("GOFastReport"), true);
    ModelReportCall = StubReportWindow;
    ReportWindowRan = true;
    ReportRuns().clear();
    press("OkBtn");
    w.Item("PrintPiecesItem")->trigger();
    ASSERT_EQ(ReportRuns().size(), 1u);
    EXPECT_EQ(ReportRuns()[0].formno, 5);
    EXPECT_TRUE(Printer().Recorded.empty());
    Dialogs().CheckAllUsed();
    FreePRN();
    Printer().SetSystemOutput();
}

// "Отобразить длины" of both tabs binds the one measured-length table to the viewer, which frees it.
TEST_F(ViewerTest, LengthTablesOverTheReportOrTheGradedSizes)
{
    buf->md.sz.nsizes = 2;
    Tcfview &w = Open();
    Freecfmod28();
    struct Case {
        int32_t button;
        bool lenmode;
        const dlgprocessor *sizes;
    } cases[] = {{53, true, &w.idp}, {56, false, &w.cm->md.sz.grdp}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        w.SetShowMode(ShowDetMirror);
        w.UpdateCommands();
        ASSERT_TRUE(w.ToolButton(c.button)->isEnabled());
        w.ToolButton(c.button)->click();
        Tcfmod28 &t = cfmod28();
        EXPECT_TRUE(t.isVisible());
        EXPECT_FALSE(t.isModal());
        EXPECT_TRUE(t.view);
        EXPECT_EQ(t.lenmode, c.lenmode);
        EXPECT_EQ(t.dpx, c.sizes);
        EXPECT_EQ(t.st, &w.cm->md.il);
        EXPECT_EQ(t.m, w.m->pos);
        EXPECT_EQ(t.mwn, w.m.get());
        EXPECT_EQ(w.m->showtype, ShowPntId);
        EXPECT_FALSE(t.AddBtn->isEnabled()) << "viewing only";
    }
    // Closing the viewer takes the table with it: a later table points nowhere.
    v.reset();
    EXPECT_EQ(cfmod28().mwn, nullptr);
    Freecfmod28();
}

// ---- clicks, keys and turning ----

class ViewerInputTest : public ViewerTest
{
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        CursorPosHook = [this] { return cursor; };
        SetCursorPosHook = [this](const QPoint &at) { cursor = at; };
        Open();
        v->m->stp.ArrowSt = 5;
        v->m->stp.smarrowst = 1;
        v->m->stp.AngleSt = 10;
        v->m->stp.smanglest = 1;
    }
    void TearDown() override
    {
        CursorPosHook = nullptr;
        SetCursorPosHook = nullptr;
        ViewerTest::TearDown();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(v.get(), Qt::Key(key), mods);
    }
    void Click(float x, float y, TMouseButton b = TMouseButton::mbLeft)
    {
        v->PaintBox1MouseDown(b, 0, v->m->GRX(x), v->m->GRY(y));
    }
    float Degrees(int32_t n) const { return float(v->m->pos->p[n].ADAng * 180 / M_PI); }
    // The viewer's model in three sizes, all of them in the graded view.
    SizeRec &ThreeGradedSizes()
    {
        SizeRec &sz = v->cm->md.sz;
        sz.minsize = 1;
        sz.maxsize = 3;
        sz.nsizes = 3;
        for (int32_t s = 1; s <= 3; ++s)
            sz.grdp.usesize[s] = true;
        return sz;
    }

    QPoint cursor{-10000, -10000};
};

TEST_F(ViewerInputTest, ArrowKeysMovePiecesOnlyInTheMovingModes)
{
    Tcfview &w = *v;
    w.m->lastactive = 2;
    struct Case {
        const char *name;
        progmodetype mode;
        int key;
        Qt::KeyboardModifiers mods;
        float dx, dy;
    } cases[] = {
        {"left in FindMove", progmodetype::FindMove, Qt::Key_Left, Qt::NoModifier, -5, 0},
        {"up in ForceMove", progmodetype::ForceMove, Qt::Key_Up, Qt::NoModifier, 0, 5},
        {"down with Shift in FindSize", progmodetype::FindSize, Qt::Key_Down, Qt::ShiftModifier, 0, -1},
        {"right in FindPnt steps the arrow", progmodetype::FindPnt, Qt::Key_Right, Qt::NoModifier, 0, 0},
        {"left while turning", progmodetype::RotateMode, Qt::Key_Left, Qt::NoModifier, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.SetToolMode(c.mode, 0);
        w.m->lastactive = 2;
        const float x0 = w.m->pos->p[2].ADXP, y0 = w.m->pos->p[2].ADYP;
        Key(c.key, c.mods);
        EXPECT_NEAR(w.m->pos->p[2].ADXP - x0, c.dx, 0.01);
        EXPECT_NEAR(w.m->pos->p[2].ADYP - y0, c.dy, 0.01);
    }
    // S, X and Y choose their modes while moving.
    w.SetToolMode(progmodetype::FindMove, 0);
    Key(Qt::Key_X);
    EXPECT_EQ(w.cmode, progmodetype::MirrorX);
}

TEST_F(ViewerInputTest, TurningKeysTurnThePieceUnderThePointer)
{
    Tcfview &w = *v;
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        float turn;
    } cases[] = {
        {"R", Qt::Key_R, Qt::NoModifier, 10},
        {"Ctrl+R turns back", Qt::Key_R, Qt::ControlModifier, -10},
        {"Ctrl+Shift+R turns like R", Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, 10},
        {"F5", Qt::Key_F5, Qt::NoModifier, 10},
        {"F6", Qt::Key_F6, Qt::NoModifier, -10},
        {"F1 by the small step", Qt::Key_F1, Qt::NoModifier, 1},
    };
    w.SetToolMode(progmodetype::RotateMode, 39);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.m->lastactive = 2;
        const float before = Degrees(2);
        Key(c.key, c.mods);
        float turned = Degrees(2) - before;
        turned = std::remainder(turned, 360.0f);
        EXPECT_NEAR(turned, c.turn, 0.01);
    }
    // No piece under the pointer: nothing turns.
    w.m->lastactive = -1;
    const float before = Degrees(2);
    Key(Qt::Key_R);
    EXPECT_FLOAT_EQ(Degrees(2), before);
    // A click in the turning mode turns by the step, with Ctrl the other way.
    w.m->lastactive = 1;
    const float one = Degrees(1);
    w.PaintBox1MouseDown(TMouseButton::mbLeft, ssCtrl, w.m->GRX(0), w.m->GRY(0));
    EXPECT_NEAR(std::remainder(Degrees(1) - one, 360.0f), -10, 0.01);
}

TEST_F(ViewerInputTest, SizeKeysStepTheGradedView)
{
    Tcfview &w = *v;
    SizeRec &sz = ThreeGradedSizes();
    sz.grdp.csize = 2;
    w.SetShowMode(DetGRD);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(sz.grdp.csize, 3);
    Key(Qt::Key_Comma);
    EXPECT_EQ(sz.grdp.csize, 2);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(sz.grdp.csize, 1);
    Key(Qt::Key_Equal);
    EXPECT_EQ(sz.grdp.csize, 2);
    // Outside the graded view the current size keys step the current size in FindSize.
    w.SetShowMode(ShowDetMirror);
    w.cm->md.dp.csize = 1;
    sz.usesize[2] = true;
    w.SetToolMode(progmodetype::FindSize, 0);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(w.cm->md.dp.csize, 2);
}

// The form sees its keys before the control that has the focus: the desk, the scroll box around it (which
// takes the focus on activation and scrolls by arrows and pages), the tab bar (which steps its tabs by
// arrows) or a tool button. Each key goes to the window, as the user's keyboard does.
TEST_F(ViewerInputTest, FormKeysWorkWhicheverControlHasTheFocus)
{
    Tcfview &w = *v;
    SizeRec &sz = ThreeGradedSizes();
    const auto send = [&w](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w.windowHandle(), Qt::Key(key), mods);
    };
    for (const char *name : {"PaintBox1", "ScrollBox1", "qt_tabwidget_tabbar", "ToolButton7"}) {
        SCOPED_TRACE(name);
        w.show();
        QApplication::processEvents();
        QWidget *control = w.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        control->setFocus();
        ASSERT_EQ(w.focusWidget(), control);
        const TViewerTab tab = w.CurrentTab();

        // The arrows move the piece under the pointer while moving; R turns it.
        w.SetToolMode(progmodetype::FindMove, 0);
        w.m->lastactive = 2;
        const float x0 = w.m->pos->p[2].ADXP, turn0 = Degrees(2);
        send(Qt::Key_Left);
        EXPECT_NEAR(w.m->pos->p[2].ADXP - x0, -5, 0.01);
        send(Qt::Key_R);
        EXPECT_NEAR(std::remainder(Degrees(2) - turn0, 360.0f), 10, 0.01);
        EXPECT_EQ(w.CurrentTab(), tab) << "the arrow moved the piece, not the tab";

        // The page keys step the graded view's size.
        sz.grdp.csize = 2;
        w.SetShowMode(DetGRD);
        send(Qt::Key_PageUp);
        EXPECT_EQ(sz.grdp.csize, 3);
        w.SetShowMode(ShowDetMirror);

        send(Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible()) << "Esc closes the viewer";
    }
}

TEST_F(ViewerInputTest, TwoPointLevellingAndRightClicks)
{
    Tcfview &w = *v;
    w.SetToolMode(progmodetype::SetHorzPnts, 0);
    Click(-20, -20); // corner of piece 1: the arrow
    EXPECT_TRUE(w.m->arrowonscr);
    Click(20, 20); // the opposite corner: the line
    EXPECT_TRUE(w.m->RLineOnScr);
    // A right click takes the line back only; a second one leaves the mode.
    Click(0, 0, TMouseButton::mbRight);
    EXPECT_FALSE(w.m->RLineOnScr);
    EXPECT_EQ(w.cmode, progmodetype::SetHorzPnts);
    Click(0, 0, TMouseButton::mbRight);
    EXPECT_EQ(w.cmode, progmodetype::FindMove);

    // Picked again, then a click on piece 1's edge levels the diagonal: a turn of 45 degrees clockwise.
    w.SetToolMode(progmodetype::SetHorzPnts, 0);
    Click(-20, -20);
    Click(20, 20);
    Click(20, 0);
    EXPECT_NEAR(std::remainder(Degrees(1), 360.0f), -45, 0.01);
    EXPECT_EQ(w.cmode, w.MainMode);
}

TEST_F(ViewerInputTest, MirroringKeysAndLines)
{
    Tcfview &w = *v;
    w.SetToolMode(progmodetype::RotateMode, 0);
    w.m->lastactive = 3;
    Key(Qt::Key_Y);
    EXPECT_TRUE(w.m->pos->ADTestDetAtr(3, atrMirrored));
    EXPECT_NEAR(w.m->pos->p[3].ADMAng, M_PI / 2, 0.001);
    Key(Qt::Key_Y);
    EXPECT_FALSE(w.m->pos->ADTestDetAtr(3, atrMirrored)) << "twice is the piece as it was";

    // A piece mirrored about the rising diagonal through its corner (-20, -20) of piece 1 goes to (-20, -20)
    // + its offset reflected: piece 2 at (200, 0) lands at (0 - 20 ..., ...).
    w.SetToolMode(progmodetype::SetMirrorPnts, 0);
    Click(-20, -20);
    Click(20, 20);
    Click(220, 0); // an edge of piece 2
    EXPECT_TRUE(w.m->pos->ADTestDetAtr(2, atrMirrored));
    EXPECT_NEAR(w.m->pos->p[2].ADMAng, M_PI / 4, 0.001);
    EXPECT_NEAR(w.m->pos->p[2].ADXP, 0, 0.01);
    EXPECT_NEAR(w.m->pos->p[2].ADYP, 200, 0.01);
}

TEST_F(ViewerInputTest, RuleLabelsCycle)
{
    Tcfview &w = *v;
    struct Case {
        int ngr0, nsizes;
        std::vector<int32_t> steps;
    } cases[] = {
        {1, 5, {1, 2, 0, 1}},
        {2, 5, {1, 2, 3, 0}},
        {5, 5, {1, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ngr0);
        w.cm->md.sz.ngr0 = uint16_t(c.ngr0);
        w.cm->md.sz.nsizes = uint16_t(c.nsizes);
        w.m->showruletype = 0;
        for (int32_t want : c.steps) {
            w.ToolButton(84)->click();
            EXPECT_EQ(w.m->showruletype, want);
        }
    }
    EXPECT_EQ(RegIni->ReadInteger(QStringLiteral("quorin model"), QStringLiteral("showruletype"), -1),
              w.m->showruletype);
    EXPECT_EQ(w.ToolButton(84)->toolTip(), PatternMsg(QStringLiteral("lmx122")));
}

TEST_F(ViewerInputTest, JoiningAtAPointMovesThePieceOntoTheOther)
{
    Tcfview &w = *v;
    w.SetToolMode(progmodetype::ConnectDet, 47);
    // The first click marks the point of the piece to move and keeps the mode.
    Click(20, 20);
    EXPECT_TRUE(w.m->arrowonscr);
    EXPECT_EQ(w.cmode, progmodetype::ConnectDet);
    // The second, on piece 2's corner (180, 20), brings piece 1's corner there and ends the mode.
    Click(181, 19);
    EXPECT_NEAR(w.m->pos->p[1].ADXP, 160, 0.01);
    EXPECT_NEAR(w.m->pos->p[1].ADYP, 0, 0.01);
    EXPECT_NEAR(w.m->pos->p[2].ADXP, 200, 0.01) << "the target stays";
    EXPECT_EQ(w.cmode, w.MainMode);
}

TEST_F(ViewerInputTest, PartPickingHighlightsUntilTheModeIsLeft)
{
    Tcfview &w = *v;
    struct Case {
        const char *name;
        std::function<void()> leave;
    } cases[] = {
        {"right click", [&] { Click(0, 0, TMouseButton::mbRight); }},
        {"another mode", [&] { w.ToolButton(50)->click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.ToolButton(87)->click();
        ASSERT_EQ(w.cmode, progmodetype::FindPart);
        Click(20, -20);
        EXPECT_EQ(w.m->aline.det, 0);
        Click(-20, 20);
        EXPECT_EQ(w.m->aline.det, 1);
        EXPECT_EQ(w.m->aline.pnt, 3);
        c.leave();
        EXPECT_NE(w.cmode, progmodetype::FindPart);
        EXPECT_EQ(w.m->aline.det, 0);
    }
}

TEST_F(ViewerInputTest, AGroupReleasedOutsideTheViewerGoesToTheOtherPrograms)
{
    Tcfview &w = *v;
    QFile::remove(GetExportDetFileName());
    struct Case {
        const char *name;
        bool outside;
    } cases[] = {{"inside only moves", false}, {"outside exports and moves back", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.SetToolMode(progmodetype::FindMove, 0);
        const float x0 = w.m->pos->p[2].ADXP;
        const QPoint at(w.m->GRX(x0), w.m->GRY(0));
        w.PaintBox1MouseMove(0, at.x(), at.y());
        ASSERT_EQ(w.m->lastactive, 2);
        w.PaintBox1MouseDown(TMouseButton::mbLeft, 0, at.x(), at.y());
        ASSERT_EQ(w.m->currentmode, mode::Moving);
        w.PaintBox1MouseMove(0, at.x() + 30, at.y());
        cursor = c.outside ? w.frameGeometry().bottomRight() + QPoint(50, 50) : w.frameGeometry().center();
        w.PaintBox1MouseUp(TMouseButton::mbLeft, 0, at.x() + 30, at.y());
        EXPECT_EQ(QFile::exists(GetExportDetFileName()), c.outside);
        if (c.outside)
            EXPECT_NEAR(w.m->pos->p[2].ADXP, x0, 0.01);
        else
            EXPECT_GT(w.m->pos->p[2].ADXP, x0 + 1);
    }
}

} // namespace
