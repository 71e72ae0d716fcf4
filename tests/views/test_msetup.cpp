// The model view settings dialog offscreen by control name: which section it edits, ranges and linked boxes,
// what OK writes beside the section, saving to and loading from a settings file around Cancel, the font,
// and the cut arrow's sample.
#include "krv_test.h"

#include "control_states.h"

#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"
#include "f_disen.h"
#include "f_msetup.h"
#include "p_dialogs.h"
#include "p_inifile.h"
#include "v_colors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Each test builds its own TMSetup on the stack, drives it through child widgets found by object
// name and compares the outcome with the shared RegIni store. Values have to be in the store
// before the dialog is built, because the boxes are checked right after show().
class MSetupTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // This global picks the section the dialog edits. Left empty it leads to ModelViewSection,
        // which the tests that don't set it rely on.
        ModSetupSection.clear();
        // OK overwrites this global, so without the reset a depth of 40 from one test would carry
        // over into the next.
        ModUndoDepth = 25;
    }
    void TearDown() override
    {
        ModSetupSection.clear();
        KrvTest::TearDown();
    }

    // A wrong name or widget type is reported with the name, but the null pointer is still
    // returned and the callers dereference it at once, so the name has to exist with type W.
    template <class W> static W *Get(TMSetup &d, const char *name)
    {
        auto *w = d.findChild<W *>(QLatin1StringView(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QLineEdit *Edit(TMSetup &d, const char *name) { return Get<QLineEdit>(d, name); }
    // click() works on an enabled button even when its page is not the current one, so one page's
    // OK serves whichever page a test has changed.
    static void Ok(TMSetup &d) { Get<QPushButton>(d, "TabGeneralOK")->click(); }
    static void Cancel(TMSetup &d) { Get<QPushButton>(d, "TabScreenCancel")->click(); }
    QString Stored(const QString &section, const char *key) const
    {
        return RegIni->ReadString(section, QLatin1StringView(key), u"<none>"_s);
    }
};

} // namespace

TEST_F(MSetupTest, TheMarkingWindowEditsItsSectionAndTheViewerTheModelViewSection)
{
    struct Case {
        const char *name;
        QString modSection;
        bool viewmodel;
        // The section that must supply 33 and receive 44, while the other one must not gain the
        // key.
        QString edited;
        QString other;
    } const cases[] = {
        {"marking window", u"TEHN"_s, false, u"TEHN"_s, ModelViewSection},
        {"model viewer", QString(), true, ModelViewSection, u"TEHN"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both passes share one store. Without erasing, the 44 that the first pass leaves in TEHN
        // would fail the second pass, where TEHN is the section that must have no addframe.
        RegIni->EraseSection(u"TEHN"_s);
        RegIni->EraseSection(ModelViewSection);
        RegIni->WriteString(c.edited, u"addframe"_s, u"33"_s);
        ModSetupSection = c.modSection;
        TMSetup d;
        // Set between construction and show(), so that the page and button visibility checked
        // below can follow it.
        d.viewmodel = c.viewmodel;
        d.show();
        auto *pages = Get<QTabWidget>(d, "PageControl1");
        EXPECT_EQ(pages->isTabVisible(pages->indexOf(Get<QWidget>(d, "TabWrite"))), !c.viewmodel);
        EXPECT_EQ(Get<QPushButton>(d, "MoreBtn")->isVisible(), false) << "not on the first tab";
        // isVisible() is false here in both modes because the page is not in front. isVisibleTo()
        // asks whether the button would show if its page did, which separates a button hidden by
        // the mode from one merely on a back page.
        EXPECT_EQ(Get<QPushButton>(d, "MoreBtn")->isVisibleTo(Get<QWidget>(d, "TabPieces")), !c.viewmodel);
        EXPECT_EQ(Edit(d, "AddFrame")->text(), u"33"_s);
        Edit(d, "AddFrame")->setText(u"44"_s);
        Ok(d);
        EXPECT_EQ(d.result(), mrOk);
        // The second case went in with true, so the dialog itself has reset the flag by the time
        // OK returns.
        EXPECT_FALSE(d.viewmodel);
        EXPECT_EQ(Stored(c.edited, "addframe"), u"44"_s);
        EXPECT_FALSE(RegIni->ValueExists(c.other, u"addframe"_s));
    }
}

TEST_F(MSetupTest, OkClampsEveryRangeAndRewritesTheBox)
{
    // Each typed value lies outside its range and the stored one is the nearer bound: 500 becomes
    // 180, -500 becomes -180, and 0 for ArrowSt becomes 0.05. The section is part of the case
    // because the boxes of one dialog are stored in three different places.
    struct Case {
        const char *box;
        QString typed;
        QString section;
        const char *key;
        QString stored;
    } const cases[] = {
        {"ArrowSt", u"0"_s, ModelViewSection, "arrowst", u"0.05"_s},
        {"AngleSt", u"500"_s, ModelViewSection, "anglest", u"180"_s},
        {"SmAngleSt", u"-500"_s, ModelViewSection, "smanglest", u"-180"_s},
        {"AddFrame", u"900"_s, ModelViewSection, "addframe", u"500"_s},
        {"GridY", u"0"_s, ModelViewSection, "gridsty", u"1"_s},
        {"ScrWidth", u"20000"_s, ModelViewSection, "scrwidth", u"10000"_s},
        {"ConvMult", u"0"_s, ConvertSection, "CONVERTXYMult", u"0.1"_s},
        {"NameLen", u"999"_s, ConvertSection, "expdetnamelen", u"256"_s},
        {"UndoDepth", u"600"_s, u"krvtmod"_s, "memory", u"499"_s},
        {"LinePix", u"300"_s, ModelViewSection, "linepix", u"100"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        // A new dialog for each case, since OK closes it. The store is not cleared in between, and
        // each pass checks just its own key.
        TMSetup d;
        d.show();
        Edit(d, c.box)->setText(c.typed);
        Ok(d);
        EXPECT_EQ(Stored(c.section, c.key), c.stored);
        // The dialog is closed by now but the object still lives, so its boxes can be read.
        EXPECT_NE(Edit(d, c.box)->text(), c.typed) << "the box shows the clamped value";
    }
}

TEST_F(MSetupTest, TypingInTheFirstBoxOfAPairCopiesIntoTheSecond)
{
    TMSetup d;
    d.show();
    for (auto [from, to] : {std::pair{"GridX", "GridY"}, std::pair{"PntPix", "IntPntPix"}}) {
        SCOPED_TRACE(from);
        // Typed keys are inserted into the existing text, so a value loaded from the store would
        // otherwise stay beside the 7.
        Edit(d, from)->clear();
        // Real key events are used because QLineEdit emits textEdited for user input but not for
        // setText().
        QTest::keyClicks(Edit(d, from), u"7"_s);
        EXPECT_EQ(Edit(d, to)->text(), u"7"_s);
        Edit(d, to)->setText(u"9"_s);
        EXPECT_EQ(Edit(d, from)->text(), u"7"_s) << "only the first copies";
    }
}

TEST_F(MSetupTest, AstmAnnotationAndSeamChoicesStoreAsTheDialogShows)
{
    // A stored seam direction: 2 is "Auto", 1 is ">", anything else "<".
    for (auto [stored, button] : {std::pair{2, "ImpSewAuto"}, std::pair{1, "ImpSewRight"},
                                  std::pair{0, "ImpSewLeft"}, std::pair{7, "ImpSewLeft"}}) {
        SCOPED_TRACE(stored);
        // Stored before the dialog is built, with a new dialog for each value. The 7 checks that
        // an unknown number falls back to the left button.
        RegIni->WriteInteger(ConvertSection, u"impseamcw"_s, stored);
        TMSetup d;
        d.show();
        EXPECT_TRUE(Get<QRadioButton>(d, button)->isChecked());
    }

    // A starting length other than 20, so the change made by the Astm box can be seen.
    RegIni->WriteInteger(ConvertSection, u"expdetnamelen"_s, 8);
    TMSetup d;
    d.show();
    EXPECT_EQ(Edit(d, "NameLen")->text(), u"8"_s);
    // click() emits clicked as well as toggled, as a user's click does, while setChecked() would
    // emit toggled alone.
    Get<QCheckBox>(d, "Astm")->click();
    EXPECT_EQ(Edit(d, "NameLen")->text(), u"20"_s);
    EXPECT_FALSE(Edit(d, "NameLen")->isEnabled());
    Get<QCheckBox>(d, "AnnotBox")->setChecked(true);
    // Three spaces count as an empty template, so the stored flag ends up 0 although AnnotBox is
    // checked.
    Edit(d, "AnnotEdit")->setText(u"   "_s);
    Get<QComboBox>(d, "ExpSewChoice")->setCurrentIndex(1);
    Ok(d);
    EXPECT_EQ(Stored(ConvertSection, "expdetnamelen"), u"20"_s);
    EXPECT_EQ(Stored(ModelViewSection, "domarkpiece"), u"0"_s) << "an empty template marks nothing";
    // The export key runs opposite to the import one: ">" is stored as 0 here, while impseamcw
    // uses 1 for it.
    EXPECT_EQ(Stored(ConvertSection, "expsewcw"), u"0"_s) << "\">\" chosen";
}

TEST_F(MSetupTest, OkWritesTheUndoDepthTheListFilesAndTheTorvaFlag)
{
    // This path is loaded and left untouched, to show that OK keeps it, while the other list's
    // path is typed in.
    RegIni->WriteString(ModelViewSection, u"complist"_s, u"/a/sets.lst"_s);
    TMSetup d;
    d.show();
    EXPECT_EQ(Edit(d, "CompList")->text(), u"/a/sets.lst"_s);
    Edit(d, "DetList")->setText(u"/a/pieces.lst"_s);
    Edit(d, "UndoDepth")->setText(u"40"_s);
    Get<QCheckBox>(d, "Torva2D")->setChecked(true);
    Ok(d);
    // SetUp left the depth at 25, so 40 shows that OK changes the running value as well as the
    // stored one.
    EXPECT_EQ(ModUndoDepth, 40);
    EXPECT_EQ(Stored(u"krvtmod"_s, "memory"), u"40"_s);
    EXPECT_EQ(Stored(ModelViewSection, "complist"), u"/a/sets.lst"_s);
    EXPECT_EQ(Stored(ModelViewSection, "detlist"), u"/a/pieces.lst"_s);
    EXPECT_EQ(Stored(ModelViewSection, "TORVA2D"), u"1"_s);
}

TEST_F(MSetupTest, SavingToAFileThenCancelRestoresTheStoreAndKeepsTheFile)
{
    RegIni->WriteString(ModelViewSection, u"addframe"_s, u"33"_s);
    RegIni->WriteString(ConvertSection, u"expdetnamelen"_s, u"5"_s);
    const QString file = Work() + u"view.krv"_s;
    TMSetup d;
    d.show();
    // Both edits are pending and differ from the store, so 44 and 6 in the file can only have come
    // from the boxes.
    Edit(d, "AddFrame")->setText(u"44"_s);
    Edit(d, "NameLen")->setText(u"6"_s);
    // The answer has to be queued before the click, because the file is asked for while click() is
    // running.
    Dialogs().ExpectFile(file);
    Get<QPushButton>(d, "SaveBtn")->click();
    EXPECT_EQ(Stored(ModelViewSection, "addframe"), u"33"_s) << "the file is written, the store left as it was";
    Cancel(d);
    EXPECT_EQ(d.result(), mrCancel);
    EXPECT_EQ(Stored(ModelViewSection, "addframe"), u"33"_s);
    EXPECT_EQ(Stored(ConvertSection, "expdetnamelen"), u"5"_s);

    TIniFile ini(file);
    QStringList sections;
    ini.ReadSections(sections);
    // Exactly the view and conversion sections go into the file, so no other setting travels with
    // it.
    EXPECT_EQ(sections.size(), 2) << sections.join(u',').toStdString();
    EXPECT_EQ(ini.ReadString(ModelViewSection, u"addframe"_s, QString()), u"44"_s);
    EXPECT_EQ(ini.ReadString(ConvertSection, u"expdetnamelen"_s, QString()), u"6"_s);
}

TEST_F(MSetupTest, LoadingAFileThenCancelRestoresTheTwoSectionsAndNeverTheUsers)
{
    RegIni->WriteString(ModelViewSection, u"addframe"_s, u"33"_s);
    RegIni->WriteString(u"USERS"_s, u"count"_s, u"1"_s);
    RegIni->WriteString(u"SETUP"_s, u"LOCKPASS"_s, u"mine"_s);
    // The file sets the view section, another section, and tries the users and the lock password.
    const QString file = WriteFile(u"in.krv"_s, "[quorin model]\r\naddframe=77\r\n[OTHER]\r\nx=1\r\n"
                                                "[USERS]\r\ncount=9\r\n[SETUP]\r\nLOCKPASS=theirs\r\n"
                                                "lang=EN\r\n");
    TMSetup d;
    d.show();
    // An empty path stands for a file dialog that was cancelled.
    Dialogs().ExpectFile(QString());
    Get<QPushButton>(d, "LoadBtn")->click(); // cancelled: nothing read
    EXPECT_EQ(Edit(d, "AddFrame")->text(), u"33"_s);
    Dialogs().ExpectFile(file);
    Get<QPushButton>(d, "LoadBtn")->click();
    EXPECT_EQ(Edit(d, "AddFrame")->text(), u"77"_s);
    Cancel(d);
    EXPECT_EQ(Stored(ModelViewSection, "addframe"), u"33"_s);
    // Cancel rolls back just the view and conversion sections, so what the file brought into other
    // places stays. In SETUP the key decides: lang is taken over while LOCKPASS keeps its own
    // value.
    EXPECT_EQ(Stored(u"OTHER"_s, "x"), u"1"_s);
    EXPECT_EQ(Stored(u"SETUP"_s, "lang"), u"EN"_s);
    EXPECT_EQ(Stored(u"USERS"_s, "count"), u"1"_s);
    EXPECT_EQ(Stored(u"SETUP"_s, "LOCKPASS"), u"mine"_s);
}

TEST_F(MSetupTest, ChoosingAFontClosesWithOkAndStoresNothingElse)
{
    TMSetup d;
    d.show();
    // A pending edit that must be dropped. If choosing a font went through the normal OK, addframe
    // would be stored as 44 and the last check would fail.
    Edit(d, "AddFrame")->setText(u"44"_s);
    QFont font(u"Serif"_s, 13);
    Dialogs().ExpectFont(true, font);
    Get<QPushButton>(d, "FontBtn")->click();
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Stored(u"FONT"_s, "size"), u"13"_s);
    EXPECT_FALSE(RegIni->ValueExists(ModelViewSection, u"addframe"_s));
}

TEST_F(MSetupTest, TheCutSampleDrawsTheArrowOnlyWhenAsked)
{
    TMyColor scheme;
    InitDetColors(scheme);
    // The scheme packs red into the lowest byte, then green, then blue, so 0x000080 unpacks to
    // (128, 0, 0).
    const QColor cut(scheme.CutColor() & 0xFF, (scheme.CutColor() >> 8) & 0xFF,
                     (scheme.CutColor() >> 16) & 0xFF);
    // Draw1Pnt governs DrawCutArrow in the dialog, so it is on in both passes and the arrow
    // setting is the sole difference.
    RegIni->WriteBool(ModelViewSection, u"draw1pnt"_s, true);
    for (const bool arrow : {false, true}) {
        SCOPED_TRACE(arrow);
        RegIni->WriteBool(ModelViewSection, u"drawcutarrow"_s, arrow);
        TMSetup d;
        d.show();
        const QImage image = d.findChild<TCutSample *>(u"CutSample"_s)->image;
        const int y = image.height() / 2;
        EXPECT_EQ(image.pixelColor(image.width() / 2, y), cut) << "the line across";
        // The head's outline leaves the line only near its tip, a third of the way along.
        int offLine = 0;
        // Rows within one pixel of the middle are skipped so that the line itself is not counted.
        // Rows up to 3 away are read, so the image has to be at least 7 pixels high.
        for (int x = 0; x < image.width(); ++x)
            for (int dy : {-3, -2, 2, 3})
                offLine += image.pixelColor(x, y + dy) == cut ? 1 : 0;
        // The amount does not matter: without the arrow no pixel off the line may have the cut
        // colour, with it at least one must.
        EXPECT_EQ(offLine > 0, arrow);
    }
}

TEST_F(MSetupTest, SwitchesEnableTheControlsTheyGovern)
{
    TMSetup d;
    d.show();
    struct Case {
        const char *check;
        const char *governed;
    } const cases[] = {{"DrawConstr", "LongConst"},  {"Showori", "ShowTolr"},      {"Drawmark", "DrawPrint"},
                       {"Draw1Pnt", "DrawCutArrow"}, {"ImpCheckRul", "ImpRulExt"}, {"ConvSew", "ImpSewGroup"},
                       {"ExpTestRul", "MaxRulAng"},  {"ExpSew", "ExpSewChoice"},   {"ExpInr", "ExpLabels"},
                       {"ConvFiltr", "FiltrPicture"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.check);
        auto *check = Get<QCheckBox>(d, c.check);
        // Fetched as a plain QWidget because the governed controls are of different kinds, among
        // them boxes, groups and a picture.
        auto *governed = Get<QWidget>(d, c.governed);
        const auto on = [&] {
            // The picture is hidden rather than disabled. isHidden() reports its own state even
            // while its page is at the back, where isVisible() would be false anyway. The
            // std::string makes == compare the text and not the pointers.
            return std::string(c.governed) == "FiltrPicture" ? !governed->isHidden() : governed->isEnabled();
        };
        // A check box emits toggled only on a real change. Whatever state was loaded, this order
        // covers switching off and on again, and if the box starts checked, the first step tests
        // the state set up on loading.
        for (const bool state : {true, false, true}) {
            check->setChecked(state);
            EXPECT_EQ(on(), state);
        }
    }
}

TEST_F(MSetupTest, TheTemplateMenuPutsThePlaceholderIntoTheAnnotation)
{
    // The placeholders come from the menu's own texts.
    ProgDir = SourcePath(u"lang/"_s);
    // The folder and the language are both settled before the message files are opened.
    RegIni->WriteInteger(u"common"_s, u"language"_s, 0);
    OpenMsgFiles();
    // The destructor also runs when an ASSERT leaves the test early. Declared before the dialog,
    // it is destroyed after it, so the messages stay open for as long as the dialog exists.
    struct Texts {
        ~Texts()
        {
            CloseMsgFiles();
            ProgDir.clear();
        }
    } texts;
    TMSetup d;
    d.show();
    const QList<QAction *> items = d.TemplateMenu->actions();
    // An ASSERT, because the items are indexed up to 3 below.
    ASSERT_EQ(items.size(), 4);
    const QString expected[] = {u"&#n"_s, u"&#d"_s, u"&d"_s};
    for (int i = 0; i < 3; ++i) {
        // The placeholder replaces the whole text: from "x" the first item gives "&#n", not
        // "x&#n".
        Edit(d, "AnnotEdit")->setText(u"x"_s);
        items[i]->trigger();
        EXPECT_EQ(Edit(d, "AnnotEdit")->text(), expected[i]);
    }
    // The box still holds "&d" from the third item, and the fourth must leave it there.
    items[3]->trigger();
    EXPECT_EQ(Edit(d, "AnnotEdit")->text(), u"&d"_s) << "\"Выход\" changes nothing";
}

TEST_F(MSetupTest, TheDxfSettingsOpenOnTheirOwnAndTheEditsOfTheViewSurviveThem)
{
    TMSetup d;
    d.show();
    Edit(d, "AddFrame")->setText(u"44"_s);
    bool onlyExport = false;
    // Queued before the click, since click() does not return until the modal dialog closes. The
    // timer fires inside that dialog's own event loop and there presses its OK.
    QTimer::singleShot(0, [&] {
        auto *dxf = qobject_cast<TDisenSetup *>(QApplication::activeModalWidget());
        ASSERT_NE(dxf, nullptr);
        // Sampled while the inner dialog is open, because the flag is false again once it has
        // closed.
        onlyExport = DxfOnlySetup;
        dxf->findChild<QLineEdit *>(u"MainLayer"_s)->setText(u"4"_s);
        dxf->findChild<QPushButton *>(u"OKBtn"_s)->click();
    });
    Get<QPushButton>(d, "AcadBtn")->click();
    EXPECT_TRUE(onlyExport);
    EXPECT_FALSE(DxfOnlySetup);
    EXPECT_EQ(Stored(DesignSection, "acadmainlayer"), u"4"_s);
    EXPECT_EQ(Edit(d, "AddFrame")->text(), u"44"_s) << "not read again when the dialog is back in front";
    Ok(d);
    EXPECT_EQ(Stored(ModelViewSection, "addframe"), u"44"_s);
}

TEST_F(MSetupTest, CancelWithoutChangesWritesNothing)
{
    RegIni->WriteString(ModelViewSection, u"addframe"_s, u"33"_s);
    TMSetup d;
    d.show();
    Cancel(d);
    EXPECT_EQ(Stored(ModelViewSection, "addframe"), u"33"_s);
    // A key that was not stored must not be created on Cancel from whatever its box happened to
    // show.
    EXPECT_FALSE(RegIni->ValueExists(ModelViewSection, u"arrowst"_s)) << "missing keys stay missing";
    EXPECT_FALSE(RegIni->ValueExists(ConvertSection, u"impseamcw"_s));
}

// Enter on any page, from a box of that page, takes the page's own OK and never one of its list, font or file
// buttons: the untouched dialog closes as OK and stores nothing.
TEST_F(MSetupTest, EnterOnEveryPageTakesThatPagesOk)
{
    // The count comes from a throwaway dialog that is not shown. Each pass below then needs its
    // own, because Return closes it.
    const int pages = [] {
        TMSetup d;
        return d.findChild<QTabWidget *>()->count();
    }();
    for (int i = 0; i < pages; ++i) {
        // The section of the marking window, the mode in which the TabWrite page is visible.
        ModSetupSection = u"TEHN"_s;
        TMSetup d;
        d.show();
        auto *tabs = d.findChild<QTabWidget *>();
        tabs->setCurrentIndex(i);
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        // The page itself takes the focus if it has no line edit that is enabled and visible. The
        // page has to be current already, or none of its boxes would count as visible.
        QWidget *focus = tabs->widget(i);
        for (QLineEdit *box : focus->findChildren<QLineEdit *>())
            if (box->isEnabled() && box->isVisible()) {
                focus = box;
                break;
            }
        focus->setFocus();
        // Taken after the dialog is shown, so the comparison covers just what the Return key
        // causes.
        const auto before = FilesBelow(Home());
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), mrOk);
        EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList());
    }
}
