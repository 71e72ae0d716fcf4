/*
 * Drives the print setup form through its own widgets and judges it by three things: the state of
 * its controls, its result code and the strings it leaves in the settings. The fixture gives each
 * test a fresh form and a recorded printer output. Most tests write any setting they need, call
 * Show, which loads the stored setup, then type or click and read the keys back. Settings must be
 * written before Show, since the form takes them up as it is filled. The confirmation test goes
 * through PrinterSetup instead, which blocks until the form closes.
 */
#include "krv_test.h"

#include "d_baseinit.h"
#include "d_msg.h"
#include "f_prn.h"
#include "p_printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// The setup form opened without exec: filled as on showing, its controls found by name.
class PrintFormTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // Drops a form left over from earlier, so that its edits and result code cannot reach this
        // test.
        FreePRN();
        Printer().SetRecordedOutput(600, QSize(2362, 1181));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the form goes first, while the recorded output is still in
        // place, and the base fixture last.
        FreePRN();
        Printer().SetSystemOutput();
        KrvTest::TearDown();
    }
    // Shows the form without blocking, so the test can go on to work its controls. The setup is
    // read again on each call, so edits left unstored by an earlier showing are replaced by the
    // stored values.
    TPRN &Show(PRNSetupType type)
    {
        TPRN &p = GetPRN();
        ReadPrintSetup();
        p.setPrintType(type);
        p.show();
        return p;
    }
    // Looks a control up by object name and widget class. findChild gives nullptr when either does
    // not match, and the callers use the result unchecked, so a control renamed in the form must
    // be renamed here too.
    template <class W> W *C(const char *name) { return PRN->findChild<W *>(QString::fromLatin1(name)); }
    QCheckBox *Box(const char *name) { return C<QCheckBox>(name); }
    // Reads a key of the print setup as text. The default "?" marks a key that was never written,
    // which keeps it apart from one stored as an empty string.
    QString Stored(const char *key)
    {
        return RegIni->ReadString(PrintSetupSection, QString::fromLatin1(key), QStringLiteral("?"));
    }
    // Collects the page object names rather than the captions, so the result does not depend on
    // the language. Hidden tabs still count in the QTabWidget, hence the test of each index; the
    // names come in tab order.
    QStringList VisibleTabs()
    {
        auto *tabs = C<QTabWidget>("PageControl1");
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                names << tabs->widget(i)->objectName();
        return names;
    }
};

TEST_F(PrintFormTest, EachPrintTypeShowsItsTabs)
{
    struct Case {
        PRNSetupType type;
        QStringList tabs;
    };
    const Case cases[] = {
        {CommonType, {"TabGeneral", "TabPiece", "TabMark", "TabMetrics"}},
        {TextType, {"TabGeneral", "TabMetrics"}},
        {PieceType, {"TabGeneral", "TabPiece", "TabMetrics"}},
        {MarkerPRNType, {"TabGeneral", "TabMark", "TabMetrics"}},
        {TracePRNtype, {"TabGeneral", "TabTrace", "TabMetrics"}},
        {TracePict, {"TabGeneral", "TabTrace", "TabMetrics"}},
        {TechnolType, {"TabGeneral", "TabTechnol", "TabMetrics"}},
    };
    for (const Case &k : cases) {
        Show(k.type);
        // The lists are compared in order as well as in content, so moving a tab in the form fails
        // here too.
        EXPECT_EQ(VisibleTabs(), k.tabs) << k.type;
        PRN->hide();
    }
}

// Types values on both sides of the limits and expects the nearest allowed one to be stored: piece
// scale 0 becomes 0.001, trace scale 1 becomes 0.97, line width 0 becomes 1 and spacing 99 becomes
// 50. Marker scale 0.25 is within its range and stays.
TEST_F(PrintFormTest, TypedValuesAreHeldToTheirRanges)
{
    Show(CommonType);
    C<QLineEdit>("PieceScale")->setText(QStringLiteral("0"));
    C<QLineEdit>("TraceScale")->setText(QStringLiteral("1"));
    C<QLineEdit>("MarkScale")->setText(QStringLiteral("0.25"));
    C<QLineEdit>("EditLeft")->setText(QStringLiteral("60"));
    C<QLineEdit>("EditTop")->setText(QStringLiteral("200"));
    C<QLineEdit>("EditBottom")->setText(QStringLiteral("7"));
    C<QLineEdit>("EditLineWidth")->setText(QStringLiteral("0"));
    C<QLineEdit>("EditSpacing")->setText(QStringLiteral("99"));
    QTest::mouseClick(C<QPushButton>("ApplyBtn"), Qt::LeftButton);
    EXPECT_EQ(PRN->result(), 2) << "apply stores but does not print";
    EXPECT_EQ(Stored("prnpiecescale"), QStringLiteral("0.001"));
    EXPECT_EQ(Stored("prntracescale"), QStringLiteral("0.97"));
    EXPECT_EQ(Stored("prnmarkscale"), QStringLiteral("0.25"));
    // The corrected value goes back into the box as well, so the form shows what was stored.
    EXPECT_EQ(C<QLineEdit>("TraceScale")->text(), QStringLiteral("0.97"));
    EXPECT_EQ(C<QLineEdit>("PieceScale")->text(), QStringLiteral("0.001"));
    // One key holds the whole frame: left first, cut from 60 to 50, then bottom 7 and top 200 as
    // typed. The test types nothing for the last part.
    EXPECT_EQ(Stored("prnframe"), QStringLiteral("50,7,200,0"));
    EXPECT_EQ(Stored("prnlinewidth"), QStringLiteral("1"));
    EXPECT_EQ(Stored("prnaddheight"), QStringLiteral("50"));
    EXPECT_EQ(C<QLineEdit>("EditSpacing")->text(), QStringLiteral("50"));
    EXPECT_EQ(Stored("prnpieceinrcut"), QStringLiteral("0"));
    EXPECT_EQ(Stored("prntraceinrcut"), QStringLiteral("1"));
}

TEST_F(PrintFormTest, UntickedTemplateLinesBecomeTheIgnoreList)
{
    Show(CommonType);
    auto *pieces = C<QListWidget>("PieceList");
    auto *marks = C<QListWidget>("MarkList");
    ASSERT_EQ(pieces->count(), 5);
    EXPECT_EQ(marks->count(), 4) << "the trace line only with the trace setting";
    // With the defaults only piece line 5 and marker line 4 are ticked.
    EXPECT_EQ(pieces->item(4)->checkState(), Qt::Checked);
    EXPECT_EQ(pieces->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(marks->item(3)->checkState(), Qt::Checked);
    EXPECT_TRUE(pieces->item(0)->text().endsWith(QStringLiteral(" :  (mod_1.fr3)")));
    EXPECT_TRUE(marks->item(0)->text().endsWith(QStringLiteral(" :  (mrk_1.fr3) ")));

    // Unticks the first and third lines only. The ignore list counts from 1, so indexes 0 and 2
    // are stored as "1,3".
    for (int i = 0; i < 5; ++i)
        pieces->item(i)->setCheckState(i == 0 || i == 2 ? Qt::Unchecked : Qt::Checked);
    for (int i = 0; i < 4; ++i)
        marks->item(i)->setCheckState(Qt::Checked);
    QTest::mouseClick(C<QPushButton>("OkBtn"), Qt::LeftButton);
    EXPECT_EQ(PRN->result(), 1);
    EXPECT_EQ(Stored("frdetignore"), QStringLiteral("1,3"));
    // With every marker line ticked the key is written as an empty string; had it not been
    // written, Stored would give "?".
    EXPECT_EQ(Stored("frloignore"), QString());

    // The fifth marker line depends on this setting, which is taken up when the form is shown
    // again.
    RegIni->WriteBool(QStringLiteral("krvmark"), QStringLiteral("trace"), true);
    Show(MarkerPRNType);
    EXPECT_EQ(C<QListWidget>("MarkList")->count(), 5);
}

TEST_F(PrintFormTest, ControlsFollowTheBoxesTheyDependOn)
{
    // Has to be set before Show: without the report generator FastReportBox is disabled and
    // unticked.
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("FastReport"), true);
    Show(CommonType);
    struct Case {
        const char *master;
        const char *dependent;
    };
    const Case cases[] = {{"PieceInr", "PieceInrLen"},
                          {"MarkInr", "MarkInrCut"},
                          {"PieceSew", "PieceSewDigit"},
                          {"MarkId", "MarkIdStr"},
                          {"TraceId", "TraceIdStr"}};
    // On, off and on again checks both changes whatever state the box starts in, as setChecked
    // signals nothing when the state is already the one asked for.
    for (const Case &k : cases)
        for (bool on : {true, false, true}) {
            Box(k.master)->setChecked(on);
            EXPECT_EQ(C<QWidget>(k.dependent)->isEnabled(), on) << k.master << " " << on;
        }

    // "Принты" needs both the piece marks and report printing.
    Box("PieceMark")->setChecked(true);
    Box("FastReportBox")->setChecked(false);
    EXPECT_FALSE(Box("PiecePrint")->isEnabled());
    Box("FastReportBox")->setChecked(true);
    EXPECT_TRUE(Box("PiecePrint")->isEnabled());
    // While reports do the printing, the form's own printer choice and margins are disabled;
    // unticking the box gives the printer list back.
    EXPECT_FALSE(C<QComboBox>("PrinterList")->isEnabled());
    EXPECT_FALSE(C<QLineEdit>("EditLeft")->isEnabled());
    EXPECT_TRUE(VisibleTabs().contains(QStringLiteral("TabFast")));
    Box("FastReportBox")->setChecked(false);
    EXPECT_TRUE(C<QComboBox>("PrinterList")->isEnabled());
    EXPECT_FALSE(VisibleTabs().contains(QStringLiteral("TabFast")));
}

TEST_F(PrintFormTest, PicturesOfTracesHideReportPrinting)
{
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("FastReport"), true);
    // Together with the setting above, this makes the box come up ticked for a marker print, yet a
    // picture of traces must still hide it.
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("GOFastReport"), true);
    Show(TracePict);
    EXPECT_FALSE(Box("FastReportBox")->isVisible());
    EXPECT_FALSE(C<QComboBox>("PrinterList")->isVisible());
    EXPECT_FALSE(C<QWidget>("MoreBtn")->isVisible());
    EXPECT_FALSE(VisibleTabs().contains(QStringLiteral("TabFast")));
    PRN->hide();

    Show(MarkerPRNType);
    EXPECT_TRUE(Box("FastReportBox")->isChecked());
    EXPECT_TRUE(VisibleTabs().contains(QStringLiteral("TabFast")));
    // isHidden is asked instead of isVisible because a widget on a tab that is not current is
    // never visible, even when the form has not hidden it.
    EXPECT_TRUE(!C<QWidget>("MarkList")->isHidden()) << "a marker print lists the marker templates";
    EXPECT_TRUE(C<QWidget>("PieceList")->isHidden());

    // Without the report generator the box is unticked and disabled.
    RegIni->WriteBool(QStringLiteral("common"), QStringLiteral("FastReport"), false);
    PRN->hide();
    Show(MarkerPRNType);
    EXPECT_FALSE(Box("FastReportBox")->isChecked());
    EXPECT_FALSE(Box("FastReportBox")->isEnabled());
}

// The form asks the main window's question before it closes: the question must speak of closing a window,
// not of leaving the program, which goes on.
TEST_F(PrintFormTest, EscapeAsksAboutTheWindowNotTheProgram)
{
    struct Case {
        int32_t language;
        QString window, program;
    };
    // The Russian entry for the program is a stem, so it matches the word in its different case
    // endings.
    const Case cases[] = {{0, QStringLiteral("окно"), QStringLiteral("программ")},
                          {1, QStringLiteral("window"), QStringLiteral("program")}};
    ProgDir = SourcePath(QStringLiteral("lang/"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // The language must be stored before InitTexts, which loads the texts for this pass;
        // DoneTexts closes the pass so that the next one can load the other language.
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), c.language);
        InitTexts();
        Show(PieceType);
        // The answer is queued before the key press, because the question is put while the key is
        // being handled.
        Dialogs().ExpectBox(TMsgKind::OkCancel, TMsgButton::Ok);
        QTest::keyClick(PRN, Qt::Key_Escape);
        EXPECT_FALSE(PRN->isVisible());
        ASSERT_FALSE(Dialogs().Boxes().empty());
        // The recorded boxes pile up over the passes, so the last one belongs to this language.
        const QString asked = Dialogs().Boxes().back().text;
        EXPECT_TRUE(asked.contains(c.window, Qt::CaseInsensitive)) << asked.toStdString();
        EXPECT_FALSE(asked.contains(c.program, Qt::CaseInsensitive)) << asked.toStdString();
        DoneTexts();
    }
}

TEST_F(PrintFormTest, EscapeAsksAndCancelStoresNothing)
{
    Show(PieceType);
    C<QLineEdit>("PieceScale")->setText(QStringLiteral("0.5"));
    Dialogs().ExpectBox(TMsgKind::OkCancel, TMsgButton::Cancel);
    QTest::keyClick(PRN, Qt::Key_Escape);
    EXPECT_TRUE(PRN->isVisible()) << "cancelled, the form stays";
    Dialogs().ExpectBox(TMsgKind::OkCancel, TMsgButton::Ok);
    QTest::keyClick(PRN, Qt::Key_Escape);
    EXPECT_FALSE(PRN->isVisible());
    // Leaving by Escape gives the same code as Apply, so 2 means only that nothing is to be
    // printed, not that something was stored.
    EXPECT_EQ(PRN->result(), 2);
    EXPECT_EQ(Stored("prnpiecescale"), QStringLiteral("?"));
    EXPECT_EQ(Dialogs().Boxes().front().defaultButton, TMsgButton::Cancel);

    Show(PieceType);
    C<QLineEdit>("PieceScale")->setText(QStringLiteral("0.5"));
    // No answer is queued here: the Cancel button is expected to close without the question that
    // Escape puts.
    QTest::mouseClick(C<QPushButton>("CancelBtn"), Qt::LeftButton);
    EXPECT_EQ(Stored("prnpiecescale"), QStringLiteral("?"));
}

TEST_F(PrintFormTest, SetupIsConfirmedOnlyByOkAndStartsFromTheStoredValues)
{
    TPRN &p = GetPRN();
    p.Piece.Scale = 0.7f; // an edit never stored
    // PrinterSetup does not return until the form closes, so the click is scheduled beforehand and
    // runs once the form's event loop turns. It first checks that the box shows 0.1, the stored
    // setup's value, and not the 0.7 put into the object.
    auto press = [this](const char *button) {
        QTimer::singleShot(0, PRN, [this, button] {
            EXPECT_EQ(C<QLineEdit>("PieceScale")->text(), QStringLiteral("0.1"));
            QTest::mouseClick(C<QPushButton>(button), Qt::LeftButton);
        });
    };
    press("OkBtn");
    EXPECT_TRUE(p.PrinterSetup(PieceType));
    EXPECT_EQ(p.PrintType(), PieceType);
    press("ApplyBtn");
    EXPECT_FALSE(p.PrinterSetup(PieceType));
    press("CancelBtn");
    EXPECT_FALSE(p.PrinterSetup(TextType));
}

// A box that holds no number is refused by OK and Apply alike: a warning names it, the form stays open and
// nothing is stored, not even the boxes read before it.
TEST_F(PrintFormTest, ABoxWithoutANumberIsRefusedAndNothingStored)
{
    for (const char *button : {"OkBtn", "ApplyBtn"}) {
        SCOPED_TRACE(button);
        Show(CommonType);
        // Taken afresh on each pass, since the OK pass leaves 0.5 and 3 stored and the Apply pass
        // starts from those.
        const QString scale = Stored("prnpiecescale"), width = Stored("prnlinewidth");
        C<QLineEdit>("PieceScale")->setText(QStringLiteral("0.5"));
        C<QLineEdit>("EditLineWidth")->setText(QStringLiteral("3x"));
        // The warning has to quote the refused text, so the user can tell which box is meant.
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("3x"));
        QTest::mouseClick(C<QPushButton>(button), Qt::LeftButton);
        EXPECT_TRUE(PRN->isVisible());
        EXPECT_EQ(C<QLineEdit>("EditLineWidth")->text(), QStringLiteral("3x"));
        EXPECT_EQ(Stored("prnpiecescale"), scale);
        EXPECT_EQ(Stored("prnlinewidth"), width);
        // Correcting the one box is enough: the same button now closes the form and stores the
        // scale typed before the refusal too.
        C<QLineEdit>("EditLineWidth")->setText(QStringLiteral("3"));
        QTest::mouseClick(C<QPushButton>(button), Qt::LeftButton);
        EXPECT_FALSE(PRN->isVisible());
        EXPECT_EQ(Stored("prnlinewidth"), QStringLiteral("3"));
        EXPECT_EQ(Stored("prnpiecescale"), QStringLiteral("0.5"));
    }
}
