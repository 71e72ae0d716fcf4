// The colour scheme dialog driven offscreen by control name: the tree of items by group, preselection,
// setting colours with the custom colours, Apply and Cancel on the caller's scheme, the defaults, and what OK
// stores with and without a profile.
#include "krv_test.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "f_ncolor.h"
#include "v_paintbox.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Packs red into the lowest byte and blue into the third, so RGB(0, 0, 128) is 0x800000. Each part
// has to be 0 to 255, or it would spill into its neighbour.
constexpr int32_t RGB(int32_t r, int32_t g, int32_t b)
{
    return r | (g << 8) | (b << 16);
}

// All tests edit the one scheme member through SetColors. An item has a position, counted from 1
// in the order of adding and used to index scheme.c.c, and a separate number given to AddColor,
// which is what the stored colours go by.
class NColorTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // The program folder lies below the test's own home, so a program profile exists only
        // where a test writes one.
        ProgDir = Home() + u"prog/"_s;
        // Two runs of group 1 split by an ungrouped item, the knitting item and a line of group 3.
        scheme.c.profilesec = u"DETCLR"_s;
        // The first argument is the item's number and the last its group, 0 for none. Number 9
        // therefore sits at position 2, and number 40 at position 7.
        scheme.AddColor(1, u"back"_s, RGB(192, 192, 192), 0, 0);
        scheme.AddColor(9, u"comp 1"_s, RGB(128, 0, 0), 0, 1);
        scheme.AddColor(10, u"comp 2"_s, RGB(0, 128, 0), 0, 1);
        scheme.AddColor(4, u"notch"_s, RGB(0, 0, 128), 0, 0);
        scheme.AddColor(11, u"comp 3"_s, RGB(128, 128, 0), 0, 1);
        scheme.AddColor(56, u"knit"_s, RGB(0, 128, 128), 0, 0);
        scheme.AddColor(40, u"line 0"_s, RGB(0, 0, 0), 0, 3);
    }

    void TearDown() override
    {
        ProgDir.clear();
        KrvTest::TearDown();
    }

    // Runs SetColors; act works on the shown dialog and must close it.
    int32_t Edit(const std::function<void(TFNColor &)> &act, bool knit = false, int32_t defidx = 0,
                 TPaintBox *pb = nullptr)
    {
        // Queued before SetColors, which blocks until the modal dialog closes; the timer runs act
        // inside that loop.
        QTimer::singleShot(0, [act] {
            auto *dialog = qobject_cast<TFNColor *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            // An act that leaves the dialog open would block the test for good, so it is closed
            // here as cancelled. Several tests below count on this.
            if (dialog->isVisible())
                dialog->done(mrCancel);
        });
        return FNColor().SetColors(scheme, pb, knit, defidx);
    }

    static void Click(TFNColor &d, const char *name)
    {
        d.findChild<QPushButton *>(QLatin1StringView(name))->click();
    }
    static QTreeWidget *Tree(TFNColor &d) { return d.findChild<QTreeWidget *>(u"TreeView1"_s); }
    // The label holds the position of the selected item, or nothing when no item is selected.
    static QString Shown(TFNColor &d) { return d.findChild<QLabel *>(u"Label1"_s)->text(); }
    // Selects the node showing text.
    static void Pick(TFNColor &d, const QString &text)
    {
        const auto found = Tree(d)->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // The text has to be unique in the tree. The title of group 1 appears twice and so cannot
        // be picked this way, while that of group 3 can.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        Tree(d)->setCurrentItem(found[0]);
    }

    TMyColor scheme;
};

// The texts of the root's children, a group followed by its items in brackets.
QStringList Outline(QTreeWidget *tree)
{
    QStringList out;
    // One root holds the whole tree, and a node counts as a group if it has children; deeper
    // levels are not followed.
    const QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        const QTreeWidgetItem *n = root->child(i);
        QString line = n->text(0);
        if (n->childCount() > 0) {
            QStringList items;
            for (int k = 0; k < n->childCount(); ++k)
                items << n->child(k)->text(0);
            line += u" ["_s + items.join(u',') + u']';
            EXPECT_FALSE(n->isExpanded()) << "groups start collapsed";
        }
        out << line;
    }
    return out;
}

} // namespace

TEST_F(NColorTest, TheTreeGroupsRunsOfItemsAndListsTheKnittingItemOnlyWhenAsked)
{
    // The titles come from the same messages the dialog shows, so the expected outline does not
    // depend on the language.
    const QString g1 = SysMsg(u"cr123"_s), g3 = SysMsg(u"cr125"_s);
    struct Case {
        const char *name;
        bool knit;
        QStringList outline;
    } const cases[] = {
        {"without knitting",
         false,
         {u"back"_s, g1 + u" [comp 1,comp 2]"_s, u"notch"_s, g1 + u" [comp 3]"_s, g3 + u" [line 0]"_s}},
        {"with knitting",
         true,
         {u"back"_s, g1 + u" [comp 1,comp 2]"_s, u"notch"_s, g1 + u" [comp 3]"_s, u"knit"_s,
          g3 + u" [line 0]"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList outline;
        QString afterPick;
        Edit(
            [&](TFNColor &d) {
                outline = Outline(Tree(d));
                // Picking a node shows the item whose position it is, past group nodes and the hidden item.
                Pick(d, u"line 0"_s);
                afterPick = Shown(d);
            },
            c.knit);
        EXPECT_EQ(outline, c.outline);
        EXPECT_EQ(afterPick, u"7"_s);
    }
}

TEST_F(NColorTest, APreselectionOutsideTheItemsSelectsNothing)
{
    struct Case {
        // Positions run from 1 to 7: 0 and -1 lie before the first item and 8 is one past the
        // last.
        int32_t defidx;
        QString shown;
    } const cases[] = {{3, u"3"_s}, {0, QString()}, {-1, QString()}, {8, QString()}, {6, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.defidx);
        QString shown;
        bool canSet = false;
        Edit(
            [&](TFNColor &d) {
                shown = Shown(d);
                // Read before the group node is picked below, as that clears the selection the
                // button depends on.
                canSet = d.findChild<QPushButton *>(u"Button4"_s)->isEnabled();
                // Group nodes choose no item either.
                Pick(d, SysMsg(u"cr125"_s));
                EXPECT_EQ(Shown(d), QString());
            },
            false, c.defidx);
        EXPECT_EQ(shown, c.shown) << "item 6 is the knitting item, not listed";
        EXPECT_EQ(canSet, !c.shown.isEmpty());
    }
}

TEST_F(NColorTest, CancelAfterSettingAndApplyingRestoresEveryColour)
{
    TPaintBox caller;
    caller.resize(20, 20);
    std::vector<int32_t> painted;
    // Records the colour of "comp 1" at each repaint, read from the caller's scheme itself and not
    // from the dialog.
    caller.OnPaint = [&] { painted.push_back(scheme.c.c[2].cur); };
    const colors before = scheme.c;

    // The answers are used in order by the three Button4 clicks: one for "comp 1", then two for
    // "notch", the last of them cancelled.
    Dialogs().ExpectColor(true, RGB(1, 2, 3));
    Dialogs().ExpectColor(true, RGB(4, 5, 6));
    Dialogs().ExpectColor(false);
    const int32_t result = Edit(
        [&](TFNColor &d) {
            // Apply is available here because a paint box to repaint was handed to SetColors.
            EXPECT_TRUE(d.findChild<QPushButton *>(u"Button7"_s)->isEnabled());
            Pick(d, u"comp 1"_s);
            Click(d, "Button4");
            Click(d, "Button7");
            Pick(d, u"notch"_s);
            Click(d, "Button4");
            Click(d, "Button4"); // cancelled: the colour stays
            Click(d, "Button7");
            Click(d, "Button2");
        },
        false, 0, &caller);

    EXPECT_EQ(result, mrCancel);
    // Two Apply clicks give two repaints. The second shows the same colour because only "notch"
    // changed in between.
    EXPECT_EQ(painted, (std::vector<int32_t>{RGB(1, 2, 3), RGB(1, 2, 3)}))
        << "Apply repaints the caller with the colours being edited";
    for (int32_t i = 1; i <= scheme.c.nc; ++i)
        EXPECT_EQ(scheme.c.c[i].cur, before.c[i].cur) << i;
    EXPECT_FALSE(RegIni->SectionExists(u"COLORSEC"_s));

    // The colour dialog opened on the item's colour with the first 16 items' defaults, black past the last.
    EXPECT_EQ(Dialogs().ColorShown(), RGB(4, 5, 6));
    // The list counts from 0 and positions from 1, so entry 3 is "notch". It holds the default
    // blue, 0x800000, although the item had been set to RGB(4, 5, 6) by then.
    const QStringList custom = Dialogs().CustomColors();
    ASSERT_EQ(custom.size(), 16);
    EXPECT_EQ(custom[0], u"COLORA=00C0C0C0"_s);
    EXPECT_EQ(custom[3], u"COLORD=00800000"_s);
    EXPECT_EQ(custom[6], u"COLORG=00000000"_s);
    EXPECT_EQ(custom[15], u"COLORP=00000000"_s);
}

TEST_F(NColorTest, TheDefaultsAskFirstAndTakeTheProgramProfileOverThem)
{
    // In a profile file each entry holds an item number and a colour: C1=4,777 gives 777 to item
    // number 4, whatever the 1 in the key.
    WriteFile(u"prog/KRVColor.clr"_s, "[COLORSEC]\r\nN=1\r\nC1=4,777\r\n");
    for (int32_t i = 1; i <= scheme.c.nc; ++i)
        scheme.c.c[i].cur = 5;

    // Two clicks on Button3 ask twice. The No must leave the 5 set above in place, and the Yes
    // replaces it.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, SysMsg(u"CM024"_s));
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, SysMsg(u"CM024"_s));
    int32_t afterNo = 0;
    Edit([&](TFNColor &d) {
        Click(d, "Button3");
        afterNo = scheme.c.c[1].cur;
        Click(d, "Button3");
        Click(d, "Button1");
    });
    EXPECT_EQ(Dialogs().Boxes().at(0).defaultButton, TMsgButton::No);
    EXPECT_EQ(afterNo, 5);
    // Item 1 is not in the profile and gets its default. Item 4 has a default too, but the profile
    // is applied after it.
    EXPECT_EQ(scheme.c.c[1].cur, RGB(192, 192, 192));
    EXPECT_EQ(scheme.c.c[4].cur, 777) << "the program's profile over the defaults";
}

TEST_F(NColorTest, OkWithTheProfileClearedTakesTheStoredColoursAndWritesThemAsKeys)
{
    const QString old = WriteFile(u"old.clr"_s, "[COLORSEC]\r\nN=1\r\nC1=9,111\r\n");
    // In the settings the key is C followed by the item number less one, so number 9 is C8. This
    // differs from the profile file, where the number is part of the value.
    RegIni->WriteInteger(u"COLORSEC"_s, u"C8"_s, 222);
    scheme.c.profile = old;
    // This item is in neither the profile nor the settings, so 333 must give way to its default.
    scheme.c.c[3].cur = 333;
    scheme.LoadColorFile(old);
    ASSERT_EQ(scheme.c.c[2].cur, 111);

    EXPECT_EQ(Edit([&](TFNColor &d) {
                  EXPECT_EQ(d.findChild<QLineEdit *>(u"LabeledEdit1"_s)->text(), old);
                  // Blanks alone count as no profile.
                  d.findChild<QLineEdit *>(u"LabeledEdit1"_s)->setText(u"  "_s);
                  Click(d, "Button1");
              }),
              mrOk);
    EXPECT_EQ(scheme.c.profile, QString());
    EXPECT_EQ(scheme.c.c[2].cur, 222) << "the settings' colour, not the former profile's";
    EXPECT_EQ(scheme.c.c[3].cur, RGB(0, 128, 0)) << "every item reloaded, an unstored one to its default";
    // The "?" would come back if the key were missing, so an empty result proves that an empty
    // name was stored.
    EXPECT_EQ(RegIni->ReadString(u"COLORSEC"_s, u"DETCLR"_s, u"?"_s), QString());
    EXPECT_EQ(RegIni->ReadInteger(u"COLORSEC"_s, u"C8"_s, -1), 222);
    // Item number 40 had no stored colour. Its black default is written all the same, and -1 would
    // show a missing key.
    EXPECT_EQ(RegIni->ReadInteger(u"COLORSEC"_s, u"C39"_s, -1), 0);
}

TEST_F(NColorTest, OkWithAProfileWritesTheProfileFileAndOnlyItsName)
{
    const QString mine = Work() + u"mine.clr"_s;
    Dialogs().ExpectColor(true, RGB(9, 9, 9));
    Edit([&](TFNColor &d) {
        Pick(d, u"comp 3"_s);
        Click(d, "Button4");
        // The blanks around the path are trimmed before it is used and stored.
        d.findChild<QLineEdit *>(u"LabeledEdit1"_s)->setText(u" "_s + mine + u" "_s);
        Click(d, "Button1");
    });
    EXPECT_EQ(scheme.c.profile, mine);
    EXPECT_EQ(RegIni->ReadString(u"COLORSEC"_s, u"DETCLR"_s, QString()), mine);
    // "comp 3" has number 11, so its key would be C10. With a profile the colours go to the file
    // instead.
    EXPECT_FALSE(RegIni->ValueExists(u"COLORSEC"_s, u"C10"_s));

    TMyColor reread;
    reread.c = scheme.c;
    // The copied scheme already holds the new colour. Zeroing it first means RGB(9, 9, 9) can only
    // have come from the file.
    reread.c.c[5].cur = 0;
    reread.LoadColorFile(mine);
    EXPECT_EQ(reread.c.c[5].cur, RGB(9, 9, 9));
}

TEST_F(NColorTest, LoadAndSaveGoThroughColourFilesInTheWorkFolder)
{
    const QString saved = Work() + u"saved.clr"_s;
    Dialogs().ExpectFile(saved);
    Dialogs().ExpectFile(QString()); // load cancelled
    // The save takes the first queued answer and the load the second. The dialog is then closed as
    // cancelled by the helper.
    Edit([&](TFNColor &d) {
        Click(d, "Button6");
        Click(d, "Button5");
    });
    // An ASSERT, because the first request is read by index below.
    ASSERT_EQ(Dialogs().FileRequests().size(), 2u);
    const TFileDialogRequest &save = Dialogs().FileRequests()[0];
    EXPECT_TRUE(save.save);
    EXPECT_TRUE(save.confirmOverwrite);
    EXPECT_EQ(save.defaultExt, u"clr"_s);
    EXPECT_EQ(save.initialDir, WorkDir);
    EXPECT_TRUE(QFileInfo::exists(saved));

    // The saved file loads back over changed colours.
    for (int32_t i = 1; i <= scheme.c.nc; ++i)
        scheme.c.c[i].cur = 1;
    Dialogs().ExpectFile(saved);
    Edit([&](TFNColor &d) {
        Click(d, "Button5");
        Click(d, "Button1");
    });
    // Every colour was set to 1 beforehand, so the original blue has to come from the saved file.
    EXPECT_EQ(scheme.c.c[4].cur, RGB(0, 0, 128));
}

// A folder in the place of a colour file the user chooses is named: loading it leaves the colours shown, and
// as the profile it is not taken.
TEST_F(NColorTest, AColourFileThatCannotBeReadIsNamedAndNotTaken)
{
    const QString loaded = Work() + u"folder.clr"_s, profile = Work() + u"profile.clr"_s;
    // A folder with the file's name exists but cannot be opened for reading, which brings about
    // the error on any platform.
    ASSERT_TRUE(QDir().mkpath(loaded));
    ASSERT_TRUE(QDir().mkpath(profile));
    // Differs from the item's default, so falling back to the defaults after the failed load would
    // be noticed.
    scheme.c.c[4].cur = 444;
    Dialogs().ExpectFile(loaded);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"cm011"_s); // the read error, with its reason
    Dialogs().ExpectFile(profile);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"cm011"_s);
    Edit([&](TFNColor &d) {
        Click(d, "Button5");
        Click(d, "Button8");
        EXPECT_EQ(d.findChild<QLineEdit *>(u"LabeledEdit1"_s)->text(), QString());
        // The profile was empty before and still is, so OK has no reason to reload the colours as
        // it does when a profile is cleared, and 444 survives.
        Click(d, "Button1");
    });
    // Confirms that both files were asked for and both errors shown, since an answer left over
    // would mean a step was skipped.
    Dialogs().CheckAllUsed();
    EXPECT_EQ(scheme.c.c[4].cur, 444);
    EXPECT_EQ(scheme.c.profile, QString());
}
