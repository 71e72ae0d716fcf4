// The time factor dialog and the operation-number filter, driven by their controls.
#include "mainwin_fixture.h"
#include "sample_home_fixture.h"

#include "f_opselnum.h"
#include "f_settime.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

TEST_F(MainWinTest, TimeFactorTypedIsClampedAndZeroIsOne)
{
    struct Case {
        const char *typed;
        float factor;
    };
    const Case cases[] = {{"0", 1.0f},   {"25", 10.0f}, {"0.05", 0.1f},
                          {"1,5", 1.5f}, {"0.8", 0.8f}, {" 2 ", 2.0f}};
    TSetTime dialog;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TimeFactor = 1.0f;
        dialog.FormActivate();
        dialog.Edit1->setText(QString::fromLatin1(c.typed));
        dialog.OkBtn->click();
        EXPECT_EQ(dialog.result(), mrOk);
        EXPECT_NEAR(TimeFactor, c.factor, 0.0001f);
    }
    // A text that is no number, and none, are refused: a word names the text or the box, the dialog stays
    // open and the factor stays.
    TimeFactor = 2.0f;
    dialog.show();
    for (const auto &[typed, word] :
         {std::pair{QStringLiteral("abc"), QStringLiteral("abc")},
          {QStringLiteral(" "), TechMsg(QStringLiteral("tempty1")) + QStringLiteral(" : ") +
                                    dialog.Label1->text().simplified()}}) {
        dialog.Edit1->setText(typed);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, word);
        dialog.OkBtn->click();
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(TimeFactor, 2.0f);
    }
    // Typed by the user, a factor taken at a limit, or 1 for 0, is said.
    dialog.Edit1->setText(QStringLiteral("0"));
    dialog.Edit1->setModified(true);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("→ 1"));
    dialog.OkBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(TimeFactor, 1.0f);

    // A factor of five decimals shows whole, and an OK that changes nothing keeps it: shown to four decimals,
    // 1.12345 came back as 1.1235.
    TimeFactor = 1.12345f;
    dialog.FormActivate();
    EXPECT_EQ(dialog.Edit1->Typed(), QStringLiteral("1.12345"));
    dialog.OkBtn->click();
    EXPECT_EQ(TimeFactor, 1.12345f);
    TimeFactor = 2.0f;
    dialog.FormActivate();
    EXPECT_EQ(dialog.Edit1->Typed(), QStringLiteral("2"));
    dialog.Edit1->setText(QStringLiteral("5"));
    dialog.CancelBtn->click();
    EXPECT_EQ(dialog.result(), mrCancel);
    EXPECT_EQ(TimeFactor, 2.0f);
}

// The factor is no part of the technology: while one other than 1 is in effect the main window says so, and
// what Write keeps is the times without it, which Read brings back at a factor of 1.
TEST_F(SampleHomeTest, TheMainWindowSaysWhileATimeFactorIsInEffect)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    auto *panel = w.findChild<QLabel *>(QStringLiteral("TimeFactorPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    const auto view = [&w] { return w.MainTech->toPlainText(); };
    EXPECT_TRUE(view().contains(QStringLiteral(" 64.00 ")));

    OnModal<TSetTime>([](TSetTime &dialog) {
        dialog.Edit1->setText(QStringLiteral("1.15"));
        dialog.OkBtn->click();
    });
    Act("TimeItem")->trigger();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->text().contains(QStringLiteral("1.15"))) << panel->text().toStdString();
    EXPECT_EQ(panel->text(), SubstStr(TechMsg(QStringLiteral("T1153")), QStringLiteral("1.15")));
    EXPECT_TRUE(view().contains(QStringLiteral(" 73.60 "))); // 64 s x 1.15
    OnModal<TSetTime>([](TSetTime &dialog) {
        dialog.Edit1->setText(QStringLiteral("1.12345"));
        dialog.OkBtn->click();
    });
    Act("TimeItem")->trigger();
    EXPECT_EQ(panel->text(), SubstStr(TechMsg(QStringLiteral("T1153")), QStringLiteral("1.12345")));

    WriteAndReadBack(w, QStringLiteral("2"));
    EXPECT_EQ(TimeFactor, 1.0f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(view().contains(QStringLiteral(" 64.00 ")));
    EXPECT_FALSE(view().contains(QStringLiteral(" 73.60 ")));
}

TEST_F(MainWinTest, NumberFilterIsHeldToTheLineCount)
{
    // 40 lines whose numbers go no higher than 20 (each used twice): the range is held to 1..40, so that it
    // still covers operations numbered later up to the line count.
    std::vector<int32_t> numbers;
    for (int n = 1; n <= 40; ++n)
        numbers.push_back((n + 1) / 2);
    CurOps->NumberOpers = 0;
    *CurOps = *Doc(numbers);
    struct Case {
        const char *from, *to;
        int32_t storedFrom, storedTo;
    };
    const Case cases[] = {{"0", "100", 1, 40}, {"30", "35", 30, 35}, {"-5", "0", 1, 1}};
    TOpSelNumDlg dialog;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        dialog.FormShow();
        dialog.Edit1->setText(QString::fromLatin1(c.from));
        dialog.Edit2->setText(QString::fromLatin1(c.to));
        dialog.OkBtn->click();
        EXPECT_EQ(OpFilterFrom, c.storedFrom);
        EXPECT_EQ(OpFilterTo, c.storedTo);
    }
}

TEST_F(MainWinTest, NumberFilterTakesOperationNumbers)
{
    // 40 lines numbered 10, 20, ..., 400: numbers past the line count stay within reach of the range.
    std::vector<int32_t> numbers;
    for (int n = 1; n <= 40; ++n)
        numbers.push_back(n * 10);
    CurOps->NumberOpers = 0;
    auto doc = Doc(numbers);
    *CurOps = *doc;
    struct Case {
        const char *from, *to;
        int32_t storedFrom, storedTo;
    };
    const Case cases[] = {{"0", "100", 1, 100}, {"50", "1000", 50, 400}, {"120", "250", 120, 250}};
    TOpSelNumDlg dialog;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        dialog.FormShow();
        dialog.Edit1->setText(QString::fromLatin1(c.from));
        dialog.Edit2->setText(QString::fromLatin1(c.to));
        dialog.OkBtn->click();
        EXPECT_EQ(dialog.result(), mrOk);
        EXPECT_EQ(OpFilterFrom, c.storedFrom);
        EXPECT_EQ(OpFilterTo, c.storedTo);
        EXPECT_EQ(dialog.Edit2->text(), QString::number(c.storedTo)); // written back
    }
    // Lines 12..25 carry the numbers 120..250.
    EXPECT_FALSE(OpPassesFilter(11));
    EXPECT_TRUE(OpPassesFilter(12));
    EXPECT_TRUE(OpPassesFilter(25));
    EXPECT_FALSE(OpPassesFilter(26));

    dialog.FormShow();
    dialog.Edit1->setText(QStringLiteral("7"));
    dialog.CancelBtn->click();
    EXPECT_EQ(OpFilterFrom, 120);
    dialog.FormShow();
    dialog.AllBtn->click();
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(OpFilterTo, 0);
    EXPECT_TRUE(OpPassesFilter(40));
}

TEST_F(MainWinTest, NumberFilterLimitsTheView)
{
    WriteAutosaveOf({10, 20, 30});
    TdTech &w = Open();
    OpFilterFrom = 20;
    OpFilterTo = 20;
    w.RefreshTechView(TMark::Kept, -1);
    const QString view = w.MainTech->toPlainText();
    EXPECT_FALSE(view.contains(QStringLiteral("Operation 10")));
    EXPECT_TRUE(view.contains(QStringLiteral("Operation 20")));
    EXPECT_FALSE(view.contains(QStringLiteral("Operation 30")));
    w.ResetFilterClick();
    EXPECT_TRUE(w.MainTech->toPlainText().contains(QStringLiteral("Operation 30")));
    EXPECT_FALSE(TechModified);
}

TEST_F(MainWinTest, DialogsOfAClosedMainWindowAreNotReused)
{
    // The dialogs are made on first use and owned by the window; a later window makes its own.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TdTech &w = Open();
        QTimer::singleShot(0, [] { OpSelNumDlg->reject(); });
        w.NumberFilterClick();
        QTimer::singleShot(0, [] { SetTime->reject(); });
        w.TimeFactorClick();
        Win.reset();
    }
}

TEST_F(MainWinTest, ANumberFilterThatIsNoNumberIsRefused)
{
    CurOps->NumberOpers = 0;
    *CurOps = *Doc({1, 2, 3});
    OpFilterFrom = 2;
    OpFilterTo = 3;
    TOpSelNumDlg dialog;
    dialog.FormShow();
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("1"));
    dialog.Edit2->setText(QStringLiteral("z"));
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("z"));
    dialog.OkBtn->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(OpFilterFrom, 2);
    EXPECT_EQ(OpFilterTo, 3);
}
