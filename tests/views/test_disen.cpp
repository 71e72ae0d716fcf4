// The DXF export settings dialog offscreen by control name: only the export tab, ranges on OK, the check
// boxes and their enabling, the drill symbol's file and picture, and what OK, Cancel and Escape store.
#include "krv_test.h"

#include "d_msg.h"
#include "f_disen.h"
#include "p_dialogs.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

// The tests plant keys in RegIni, open a dialog that reads them, work its controls by object name
// and, after OK, read the keys back. SetUp returns the shared AcadSetup to its defaults, as values
// from an earlier test could otherwise show in the dialog, and DxfOnlySetup limits the dialog to
// its export tab.
class DisenTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        AcadSetup = TAcadSetup();
        DxfOnlySetup = true;
    }
    void TearDown() override
    {
        // The flag outlives the fixture, so it is taken back here; a later test would otherwise
        // get the reduced dialog.
        DxfOnlySetup = false;
        KrvTest::TearDown();
    }

    // findChild matches both type and name, so a control that has the name but is of another class
    // also gives null and is reported here.
    template <class W> static W *Get(TDisenSetup &d, const char *name)
    {
        auto *w = d.findChild<W *>(QLatin1StringView(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // setText is not held back by a validator, so text out of range reaches the check made on OK.
    static void Type(TDisenSetup &d, const char *name, const QString &text)
    {
        Get<QLineEdit>(d, name)->setText(text);
    }
    QString Stored(const char *key) const
    {
        // The fallback text tells a missing key from one stored empty.
        return RegIni->ReadString(DesignSection, QLatin1StringView(key), u"<none>"_s);
    }
};

} // namespace

TEST_F(DisenTest, OnlyTheExportTabShowsAndOkClampsWhatItStores)
{
    RegIni->WriteString(DesignSection, u"anglest"_s, u"12.5"_s);
    RegIni->WriteString(u"DSNMAIN"_s, u"left"_s, u"10"_s);
    TDisenSetup d;
    d.show();
    auto *pages = Get<QTabWidget>(d, "PageControl1");
    // The tab widget's count includes hidden tabs, so the visible ones have to be added up one by
    // one.
    int visible = 0;
    for (int i = 0; i < pages->count(); ++i)
        visible += pages->isTabVisible(i) ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(pages->tabText(pages->currentIndex()), GraphEdtMsg(u"ge173x"_s));
    EXPECT_EQ(d.windowTitle(), GraphEdtMsg(u"ge141"_s));

    struct Case {
        const char *box;
        QString typed;
        const char *key;
        QString stored;
    } const cases[] = {
        {"ScaleOut", u"0"_s, "acadscaleout", u"0.01"_s},
        {"ScaleOut", u"250"_s, "acadscaleout", u"100"_s},
        {"MainLayer", u"150"_s, "acadmainlayer", u"100"_s},
        {"NotchLayer", u"-3"_s, "acadnotchlayer", u"0"_s},
        {"DrillLayer", u"7"_s, "AcadDrilllayer", u"7"_s},
        {"TextLayer", u"101"_s, "AcadTextlayer", u"100"_s},
        {"TextHeight", u"500"_s, "acadtexth", u"100"_s},
        {"NotchLen", u"120"_s, "acadnotchlen", u"100"_s},
    };
    // Each case opens a dialog of its own. A scale of 0 is raised to 0.01 and 250 lowered to 100,
    // while layer 7, within its range, passes unchanged. The box can still be read after OK
    // because the dialog object lives until the end of the pass.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed.toStdString());
        TDisenSetup dialog;
        dialog.show();
        Type(dialog, c.box, c.typed);
        Get<QPushButton>(dialog, "OKBtn")->click();
        EXPECT_EQ(dialog.result(), mrOk);
        EXPECT_EQ(Stored(c.key), c.stored);
        EXPECT_EQ(Get<QLineEdit>(dialog, c.box)->text(), c.stored) << "the box is rewritten";
    }
    // The design keys of the hidden tabs are written back as read.
    EXPECT_EQ(Stored("anglest"), u"12.5"_s);
    EXPECT_EQ(Stored("addframe"), u"10"_s);
    EXPECT_FALSE(RegIni->SectionExists(u"DSNMAIN"_s)) << "window positions are not kept";
}

TEST_F(DisenTest, TheWindowPositionsStayWhenTheyAreKept)
{
    // This setting decides whether OK keeps the DSNMAIN section; the test above does not set it
    // and finds the section gone.
    RegIni->WriteBool(DesignSection, u"windowpos"_s, true);
    RegIni->WriteString(u"DSNMAIN"_s, u"left"_s, u"10"_s);
    TDisenSetup d;
    d.show();
    Get<QPushButton>(d, "OKBtn")->click();
    EXPECT_TRUE(RegIni->SectionExists(u"DSNMAIN"_s));
}

TEST_F(DisenTest, TheCheckBoxesAndAnnotationRowsSurviveAnOpenAndOk)
{
    const struct {
        const char *box;
        const char *key;
    } boxes[] = {{"SizesBox", "acadsizes"},
                 {"AnnotBox", "acadannot"},
                 {"OrientBox", "acadol"},
                 {"MarkBox", "acadmark"}};
    // Every box set alone, so one shown or stored from another's setting shows.
    for (const auto &on : boxes) {
        SCOPED_TRACE(on.box);
        for (const auto &b : boxes)
            RegIni->WriteBool(DesignSection, QLatin1StringView(b.key), &b == &on);
        // This overrides what the loop above wrote for the sizes key, so SizesBox is ticked in
        // every pass; the checks allow for it with &boxes[0].
        RegIni->WriteBool(DesignSection, u"acadsizes"_s, true); // keeps "MarkBox" enabled
        RegIni->WriteString(DesignSection, u"ACADStr3"_s, u"&d"_s);
        TDisenSetup d;
        d.show();
        for (const auto &b : boxes)
            EXPECT_EQ(Get<QCheckBox>(d, b.box)->isChecked(), &b == &on || &b == &boxes[0]) << b.box;
        auto *rows = Get<QTableWidget>(d, "StrGrid");
        // Rows count from 0 and the keys from 1: ACADStr3 fills row 2, and row 4 is stored as
        // ACADStr5.
        EXPECT_EQ(rows->item(2, 0)->text(), u"&d"_s);
        rows->item(4, 0)->setText(u"  &m  "_s);
        Get<QPushButton>(d, "OKBtn")->click();
        for (const auto &b : boxes)
            EXPECT_EQ(RegIni->ReadBool(DesignSection, QLatin1StringView(b.key), false),
                      &b == &on || &b == &boxes[0])
                << b.key;
        EXPECT_EQ(Stored("ACADStr5"), u"&m"_s) << "rows are trimmed";
    }
}

TEST_F(DisenTest, SizesOffDisablesOrderingButKeepsItsTick)
{
    RegIni->WriteBool(DesignSection, u"acadsizes"_s, true);
    RegIni->WriteBool(DesignSection, u"acadmark"_s, true);
    TDisenSetup d;
    d.show();
    auto *mark = Get<QCheckBox>(d, "MarkBox");
    EXPECT_TRUE(mark->isEnabled());
    Get<QCheckBox>(d, "SizesBox")->click();
    EXPECT_FALSE(mark->isEnabled());
    EXPECT_TRUE(mark->isChecked());
    Get<QPushButton>(d, "OKBtn")->click();
    // In both reads the default is the opposite of the expected value, so a key that was never
    // stored fails the check.
    EXPECT_TRUE(RegIni->ReadBool(DesignSection, u"acadmark"_s, false));
    EXPECT_FALSE(RegIni->ReadBool(DesignSection, u"acadsizes"_s, true));
}

TEST_F(DisenTest, TheDrillTypeShowsTheSymbolFileAndACancelledChoiceKeepsIt)
{
    // A symbol with its 15 x 15 picture beside it.
    const QString symbol = WriteFile(u"sym/drill.dxf"_s, "0\nEOF\n");
    QImage picture(15, 15, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Home() + u"sym/drill.bmp"_s, "BMP"));
    RegIni->WriteString(DesignSection, u"AcadDrillFile"_s, symbol);
    // Type 2 opens as DrillCross; DrillCircle is stored as 3 at the end.
    RegIni->WriteInteger(DesignSection, u"AcadDrilltype"_s, 2);

    TDisenSetup d;
    d.show();
    auto *button = Get<QPushButton>(d, "DrillFileBtn");
    auto *image = Get<QLabel>(d, "DrillImage");
    EXPECT_TRUE(Get<QRadioButton>(d, "DrillCross")->isChecked());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(image->isVisible());
    Get<QRadioButton>(d, "DrillSymbol")->click();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(image->pixmap().isNull()) << "the picture of the symbol's name with extension bmp";

    // The first request is answered without a file, as when the user cancels, and the old symbol
    // has to stay in the edit box.
    Dialogs().ExpectFile(QString());
    button->click();
    EXPECT_EQ(Get<QLineEdit>(d, "DrillFileEdit")->text(), symbol);
    EXPECT_EQ(Dialogs().FileRequests().back().initialDir, Home() + u"sym"_s);
    EXPECT_EQ(Dialogs().FileRequests().back().filter, SysMsg(u"cm303"_s));
    const QString other = WriteFile(u"other.dxf"_s, "0\nEOF\n");
    Dialogs().ExpectFile(other);
    button->click();
    EXPECT_TRUE(image->pixmap().isNull()) << "no picture beside the new symbol";
    // Choosing the circle disables the button and hides the picture, but the path of the symbol is
    // kept and still stored on OK.
    Get<QRadioButton>(d, "DrillCircle")->click();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(image->isVisible());
    Get<QPushButton>(d, "OKBtn")->click();
    EXPECT_EQ(Stored("AcadDrillFile"), other);
    EXPECT_EQ(Stored("AcadDrilltype"), u"3"_s);
}

TEST_F(DisenTest, CancelAndEscapeStoreNothing)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // The whole file is compared byte for byte, so a write to any key shows, not just to those
        // of the two controls changed below.
        const QByteArray before = ReadBytes(RegistryFile());
        TDisenSetup d;
        d.show();
        Type(d, "ScaleOut", u"5"_s);
        Get<QCheckBox>(d, "SizesBox")->click();
        if (escape)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            Get<QPushButton>(d, "CancelBtn")->click();
        EXPECT_EQ(d.result(), mrCancel);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(ReadBytes(RegistryFile()), before);
        // RegIni is asked as well, so a value set there without reaching the file would also be
        // noticed.
        EXPECT_FALSE(RegIni->ValueExists(DesignSection, u"acadscaleout"_s));
    }
}
