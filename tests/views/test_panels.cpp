// The status bar's stored layout: widths per kind of window, the shared height, colour and font, the popup's
// commands, and the panel-size dialog driven by its controls.
#include "view_fixture.h"

#include "d_msg.h"
#include "f_cfstbar.h"
#include "v_scrollwin.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Checks how a status bar's layout moves between the bar, the settings in RegIni, the popup's
// commands and the size dialog. Each test starts from a window whose bar is the form's own, with
// three panels 80, 90 and 200 wide and the section suffix "det", so a change can be looked for
// both in the bar and in the settings. Message boxes, the font choice and clicks in a modal dialog
// are queued before the call that opens them, because that call returns only when the dialog is
// answered.
class PanelsTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        form = std::make_unique<ViewForm>();
        w = std::make_unique<TScrollWindow>(form->area, form->box);
        w->tb = form->status;
        w->tbsec = u"det"_s;
        form->status->Panels = {{u"x"_s, 80}, {u"y"_s, 90}, {u"name"_s, 200}};
    }
    void TearDown() override
    {
        // The window was built on the form's controls and points to its status bar, so it goes
        // before the form.
        w.reset();
        form.reset();
        ViewTest::TearDown();
    }

    std::vector<int32_t> Widths(const TPanelBar &bar) const
    {
        std::vector<int32_t> v;
        for (const TStatusPanel &p : bar.Panels)
            v.push_back(p.Width);
        return v;
    }
    // The popup with its commands calling the window's handler.
    QMenu &Popup()
    {
        // A second call destroys the menu of the first, so a reference from an earlier call must
        // not be used after it.
        menu = std::make_unique<QMenu>();
        w->FormStbPopup(menu.get(), [this](QAction *a) { w->PPMHandler(a); });
        return *menu;
    }

    std::unique_ptr<ViewForm> form;
    std::unique_ptr<TScrollWindow> w;
    std::unique_ptr<QMenu> menu;
};

} // namespace

TEST_F(PanelsTest, TheLayoutRoundTripsThroughTheSettings)
{
    TPanelBar &bar = *form->status;
    bar.Panels[1].Width = 123;
    bar.SetBarHeight(31);
    bar.SetColor(0x336699);
    TFont font = bar.BarFont();
    font.Size = 14;
    font.Style = fsBold;
    bar.SetBarFont(font);
    w->SavePanels(&bar, u"det"_s);
    // Keys count from 1 while Panels counts from 0: Panels[1] is stored as "statuspnl 2". The
    // height goes to the section without the suffix.
    EXPECT_EQ(RegIni->ReadInteger(u"quorin window det"_s, u"statuspnl 2"_s, 0), 123);
    EXPECT_EQ(RegIni->ReadInteger(u"quorin window"_s, u"statusheight"_s, 0), 31);

    TPanelBar fresh;
    // The widths of 1 differ from the stored 80, 123 and 200, so a width that was not read would
    // show. The fourth panel has no key.
    fresh.Panels = {{QString(), 1}, {QString(), 1}, {QString(), 1}, {QString(), 77}};
    w->LoadPanelsx(&fresh, u"det"_s);
    EXPECT_EQ(Widths(fresh), (std::vector<int32_t>{80, 123, 200, 77}))
        << "a panel never stored keeps its width";
    EXPECT_EQ(fresh.BarHeight(), 31);
    EXPECT_EQ(fresh.Color(), 0x336699);
    EXPECT_EQ(fresh.BarFont().Size, 14);
    EXPECT_EQ(fresh.BarFont().Style, fsBold);

    // Widths are kept per kind of window; the rest is shared.
    TPanelBar model;
    // Nothing was saved under "model", so the 5 stays, while the height of 31 still arrives from
    // the shared section.
    model.Panels = {{QString(), 5}};
    w->LoadPanelsx(&model, u"model"_s);
    EXPECT_EQ(model.Panels[0].Width, 5);
    EXPECT_EQ(model.BarHeight(), 31);
    // A null bar must be accepted; the test only needs the call to return.
    w->LoadPanelsx(nullptr, u"det"_s);

    // A stored height no bar could show is held to the dialog's limits.
    RegIni->WriteInteger(u"quorin window"_s, u"statusheight"_s, 100000);
    w->LoadPanelsx(&model, u"model"_s);
    EXPECT_EQ(model.BarHeight(), 100);
}

TEST_F(PanelsTest, TheDialogTakesWholeNumbersAndHoldsTheHeight)
{
    Tcfstbar dialog;
    dialog.sb = form->status;
    dialog.show();
    auto *grid = dialog.findChild<QTableWidget *>(u"StringGrid1"_s);
    auto *height = dialog.findChild<QLineEdit *>(u"Edit1"_s);
    ASSERT_TRUE(grid && height);
    // The grid has no row for headings: row 0 is the first panel, column 0 its number and column 1
    // its width.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(2, 0)->text(), u"3."_s);
    EXPECT_EQ(grid->item(1, 1)->text(), u"90"_s);
    EXPECT_EQ(height->text(), QString::number(form->status->BarHeight()));

    // A height is held to its limits; one that is no number is refused with a message.
    struct Case {
        QString height;
        int32_t expected;
        bool taken;
    };
    // The order counts: "tall" expects 40 because the case before it left the bar at that height.
    for (const Case &k : {Case{u"3"_s, 5, true}, Case{u"250"_s, 100, true}, Case{u"40"_s, 40, true},
                          Case{u"tall"_s, 40, false}}) {
        height->setText(k.height);
        if (!k.taken)
            Dialogs().ExpectBox(TMsgKind::Warning);
        EXPECT_EQ(dialog.OKClick(), k.taken) << k.height.toStdString();
        EXPECT_EQ(form->status->BarHeight(), k.expected) << k.height.toStdString();
    }
    // Clears "tall" from the field, so that only the widths can cause the refusals below.
    height->setText(u"40"_s);
    // A width that is no whole number of 0 or more refuses the whole table at its row.
    const std::vector<int32_t> before = Widths(*form->status);
    // Rows 0 and 2 get good values round the bad one, so a table written in part would differ from
    // the widths taken before.
    grid->item(0, 1)->setText(u"60"_s);
    grid->item(2, 1)->setText(u" 150 "_s);
    for (const QString &bad : {u"wide"_s, u"-5"_s, u"7.5"_s}) {
        grid->item(1, 1)->setText(bad);
        // The message counts panels from 1 and currentRow() from 0, so "2" and 1 mean the same
        // row.
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"2"_s);
        EXPECT_FALSE(dialog.OKClick()) << bad.toStdString();
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(Widths(*form->status), before) << bad.toStdString();
    }
    grid->item(1, 1)->setText(u"95"_s);
    // The 60 and " 150 " typed earlier are still in the grid; the blanks round a number are
    // accepted.
    EXPECT_TRUE(dialog.OKClick());
    EXPECT_EQ(Widths(*form->status), (std::vector<int32_t>{60, 95, 150}));

    // The F2 hint shows after the arrow keys only.
    auto *hint = dialog.findChild<QLabel *>(u"Label1"_s);
    QTest::keyClick(grid, Qt::Key_Down);
    // A child widget is visible only while its window is, so this also needs the dialog to stay
    // open after OKClick().
    EXPECT_TRUE(hint->isVisible());
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(PanelsTest, ThePopupOffersSizesFontAndRestoreThenDoesNothing)
{
    QMenu &m = Popup();
    const QList<QAction *> items = m.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), PatternMsg(u"lm687"_s));
    EXPECT_EQ(items[1]->text(), PatternMsg(u"lm688"_s));
    EXPECT_EQ(items[2]->text(), PatternMsg(u"lm690"_s));
    EXPECT_EQ(items[3]->text(), SysMsg(u"sm103"_s));
    items[3]->trigger();
    // Nothing has been saved in this test yet, so the section could exist only if the command had
    // written it.
    EXPECT_FALSE(RegIni->SectionExists(u"quorin window"_s)) << "the last item does nothing";

    // The font command: the chosen font is stored and shown, the panel texts kept.
    QFont chosen(u"Sans"_s);
    chosen.setPointSize(13);
    Dialogs().ExpectFont(true, chosen);
    items[1]->trigger();
    EXPECT_EQ(form->status->BarFont().Size, 13);
    EXPECT_EQ(form->status->Panels[2].Text, u"name"_s);
    EXPECT_EQ(RegIni->ReadInteger(u"quorin window"_s, u"size"_s, 0), 13);
    EXPECT_EQ(RegIni->ReadInteger(u"quorin window det"_s, u"statuspnl 3"_s, 0), 200)
        << "and the layout saved";
}

TEST_F(PanelsTest, RestoringAsksFirstAndDoesNotSaveAfterwards)
{
    // Puts both sections in place, so that No has something to keep and Yes something to delete.
    w->SavePanels(form->status, u"det"_s);
    QAction *restore = Popup().actions()[2];

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    restore->trigger();
    EXPECT_TRUE(RegIni->SectionExists(u"quorin window"_s));
    EXPECT_TRUE(RegIni->SectionExists(u"quorin window det"_s));

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    // After Yes a second box must follow, of the error kind, with the text of "stbar02".
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SysMsg(u"stbar02"_s));
    restore->trigger();
    // A save after the restore would create these sections again.
    EXPECT_FALSE(RegIni->SectionExists(u"quorin window"_s));
    EXPECT_FALSE(RegIni->SectionExists(u"quorin window det"_s));
}

TEST_F(PanelsTest, ThePanelSizeCommandSavesOnlyOnOk)
{
    QAction *sizes = Popup().actions()[0];
    auto answer = [](const QString &width, const char *button) {
        // The timer fires inside the dialog's own event loop, after answer() has returned, so
        // width and button are captured by value.
        QTimer::singleShot(0, [width, button] {
            auto *dialog = qobject_cast<Tcfstbar *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QTableWidget *>(u"StringGrid1"_s)->item(0, 1)->setText(width);
            dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
    };
    answer(u"111"_s, "CancelBtn");
    sizes->trigger();
    // Cancel must leave no key at all, so the test asks whether the value exists instead of
    // comparing a width.
    EXPECT_FALSE(RegIni->ValueExists(u"quorin window det"_s, u"statuspnl 1"_s));
    answer(u"111"_s, "OKBtn");
    sizes->trigger();
    EXPECT_EQ(RegIni->ReadInteger(u"quorin window det"_s, u"statuspnl 1"_s, 0), 111);
    EXPECT_EQ(form->status->Panels[0].Width, 111);
}
