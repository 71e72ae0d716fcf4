// The work-place plan dialog through the main window's command: what it changes in the technology and what
// the main window makes of it.
#include "../techedit/mainwin_fixture.h"

#include "Wrkplanf.h"
#include "dl_windows.h"

#include <QAction>
#include <QTableWidget>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

class WorkPlanWindow : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        InstallLabourWindows();
        WriteAutosaveOf({1, 2, 3});
        Open();
        for (int32_t i = 1; i <= 3; ++i) {
            CurOps->o.Edit(i).OPLine = uint8_t(i == 3 ? 2 : 1);
            CurOps->o.Edit(i).OpMachName = u"M"_s + QString::number(i);
        }
        TechModified = false;
    }
    // Runs the action on the dialog once its modal loop has started, then leaves it by "Выход".
    void RunPlan(std::function<void(TWRKPlan &)> action)
    {
        QTimer::singleShot(0, [action] {
            TWRKPlan &dlg = WRKPlan(nullptr);
            action(dlg);
            dlg.ToolButton5Click();
        });
        Act("WorkPlanItem")->trigger();
    }
    static QStringList Column(const TWRKPlan &dlg, int column)
    {
        auto *grid = dlg.findChild<QTableWidget *>(u"DrawGrid1"_s);
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
        return texts;
    }
};

TEST_F(WorkPlanWindow, ANewLayoutAnsweredNoChangesNothing)
{
    QStringList side1;
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, TechMsg(u"TWP06"_s));
    RunPlan([&side1](TWRKPlan &dlg) {
        dlg.ToolButton1Click();
        side1 = Column(dlg, 0);
    });
    EXPECT_EQ(side1, (QStringList{QString(), u"M1"_s, QString(), u"M2"_s}));
    EXPECT_FALSE(TechModified);
    EXPECT_EQ(CurOps->o[3].OPLine, 2);

    // Yes clears every line's place in the plan, which the main window then marks.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, TechMsg(u"TWP06"_s));
    RunPlan([](TWRKPlan &dlg) { dlg.ToolButton1Click(); });
    EXPECT_TRUE(TechModified);
    EXPECT_EQ(CurOps->o[3].OPLine, 0);
}

TEST_F(WorkPlanWindow, EditedShortTextsAndJoinedPlacesMarkTheDocumentChanged)
{
    QStringList side1;
    RunPlan([&side1](TWRKPlan &dlg) {
        dlg.DrawGrid1SetText(2, 0, u"sew"_s);
        dlg.DrawGrid1Press(4, 0); // line 2 shares line 1's place
        side1 = Column(dlg, 0);
    });
    EXPECT_EQ(side1, (QStringList{QString(), u"sew"_s, u"M2"_s}));
    EXPECT_TRUE(TechModified);
    EXPECT_EQ(CurOps->o[1].OpShName, u"sew"_s);
    EXPECT_TRUE(CurOps->o[2].OpDuplex);

    // A cleared short text shows the machine again; a work place cannot take a text.
    TechModified = false;
    RunPlan([&side1](TWRKPlan &dlg) {
        dlg.DrawGrid1SetText(2, 0, QString());
        dlg.DrawGrid1SetText(1, 0, u"no"_s);
        dlg.BuildPlan();
        side1 = Column(dlg, 0);
    });
    EXPECT_EQ(side1, (QStringList{QString(), u"M1"_s, u"M2"_s}));
    EXPECT_TRUE(TechModified);
}
