// The plotter connection dialog (its rules from the controls to the stored connection, the model list and
// Ctrl+O) and the plotter chooser.
#include "settings_fixture.h"

#include "cdb_f12.h"
#include "cplt_f3.h"
#include "cplt_f4.h"
#include "p_printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

// Fixture for the dialog tests: each one writes plotter settings into the ini store, opens a
// dialog, works its controls as a user would and reads the result back from the store and from
// PlotIO. The recorded printer gives 2100 x 2970 pixels at 254 dpi, 10 pixels a millimetre, so the
// page size does not depend on the machine's printers.
class Connection : public PlotSettingsTest
{
protected:
    void SetUp() override
    {
        PlotSettingsTest::SetUp();
        QDir().mkpath(Work() + u"PLOT"_s);
        // The print layer's selected printer: an A4 page (210 x 297 mm).
        Printer().SetRecordedOutput(254, QSize(2100, 2970));
    }
    void TearDown() override
    {
        // The printer object is shared by the tests, so the recorded page is taken away here;
        // otherwise it would stay selected for whatever runs next.
        Printer().SetSystemOutput();
        PlotSettingsTest::TearDown();
    }
};

} // namespace

// Each row goes the whole way: stored settings, dialog, clicks and typing, OK, then the stored
// record and the live one.
TEST_F(Connection, TheControlsGoIntoTheStoredConnection)
{
    struct Case {
        const char *what;
        int32_t model;
        int32_t port;      // the stored printer index of models 1 and 51
        const char *check; // the port button checked, or nullptr
        bool lan;
        bool direct;       // the direct-output button pressed once
        const char *x, *y; // typed into the area boxes, or nullptr
        // expected
        int32_t plotPort, portType;
        bool plotdirect, ignoreQue, storedLan;
        int32_t maxX, maxY;
        // The text expected in LabeledEdit2 before OK. For model 1 the same box shows the
        // printer's name instead of serial parameters.
        const char *serial;
    };
    // Printer indexes count from 1: with two printers, index 2 shows "Plotter room", while index 5
    // shows "*" and is still stored as 5. In the clamping row, "50" rises to 100 and "70000" drops
    // to 60000.
    const Case cases[] = {
        {"COM and LPT, LPT2 checked", 4, 0, "LPT2", false, false, "2000", "800", 2, 1, true, false, false, 2000,
         800, "9600,E,7,1"},
        {"serial only, COM3", 2, 0, "COM3", false, false, nullptr, nullptr, 3, 0, true, false, false, 1600, 900,
         "9600,N,8,1"},
        {"network access disables the ports", 2, 0, "COM3", true, false, nullptr, nullptr, 3, 0, false, false,
         true, 1600, 900, "9600,N,8,1"},
        {"area clamped to 100 and to the longest default, 60000", 2, 0, nullptr, false, false, "50", "70000", 0,
         0, true, false, false, 100, 60000, "9600,N,8,1"},
        {"printer of model 1 keeps its index, area of the page", 1, 2, nullptr, false, false, nullptr, nullptr, 2,
         0, false, false, false, 210, 297, "Plotter room"},
        {"model 1 past the printer list shows *", 1, 5, nullptr, false, false, nullptr, nullptr, 5, 0, false,
         false, false, 210, 297, "*"},
        {"model 51 is direct without ports", 51, 1, nullptr, false, false, nullptr, nullptr, 1, 0, true, false,
         false, 1000, 1000, ""},
        {"model 53 keeps direct output and its 60 m sheet", 53, 0, nullptr, false, true, nullptr, nullptr, 0, 0,
         false, true, false, 60000, 2000, ""},
        {"model 59 keeps direct output too", 59, 0, nullptr, false, true, nullptr, nullptr, 0, 0, false, true,
         false, 8000, 2000, ""},
        {"model 2 never outputs directly", 2, 0, nullptr, false, false, nullptr, nullptr, 0, 0, true, false,
         false, 1600, 900, "9600,N,8,1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Erasing comes before Configure and the port write, so that nothing the previous row
        // stored, such as its area or port type, leaks into this one.
        RegIni->EraseSection(PlotterSectionName(1));
        Configure(1, c.model, u"P"_s);
        RegIni->WriteInteger(PlotterSectionName(1), u"port"_s, c.port);
        CurrentPlotter = 1;
        Tcdbf12n d;
        // The list is replaced before the dialog is shown, so an index leads to the same name on
        // any machine.
        d.printers = {u"Office"_s, u"Plotter room"_s};
        d.show();
        if (c.check)
            d.findChild<QRadioButton *>(QString::fromLatin1(c.check))->click();
        if (c.lan)
            d.CheckBox1->click();
        if (c.direct) {
            // A failed ASSERT leaves the whole test, not just this row, so the later rows would
            // not run.
            ASSERT_TRUE(d.SpeedButton2->isVisibleTo(&d));
            d.SpeedButton2->click();
        }
        if (c.x)
            d.LabeledEdit3->setText(QString::fromLatin1(c.x));
        if (c.y)
            d.LabeledEdit4->setText(QString::fromLatin1(c.y));
        EXPECT_EQ(d.LabeledEdit2->text(), QString::fromUtf8(c.serial));
        // A new alias, so that every case's OK stores the connection as the dialog shows it (an OK without
        // an edit stores nothing).
        d.Edit1->setText(u"Plotter"_s);
        ASSERT_TRUE(d.Button1->isEnabled());
        d.Button1->click();
        EXPECT_EQ(d.result(), mrOk);
        IOPlotParam stored;
        ReadPlotterParams(1, stored);
        // CurrentPlotter is 1, so OK has to update PlotIO as well as the store; checking one alone
        // would miss a dialog that forgets the other.
        for (const IOPlotParam *io : {&stored, &PlotIO}) {
            EXPECT_EQ(io->PlotPort, c.plotPort);
            EXPECT_EQ(io->PlotPortType, c.portType);
            EXPECT_EQ(io->PlotIgnoreQue, c.ignoreQue);
            EXPECT_EQ(io->PlotLAN, c.storedLan);
            EXPECT_EQ(io->PlotMaxX, c.maxX);
            EXPECT_EQ(io->PlotMaxY, c.maxY);
        }
        // The default is the opposite of the expected value, so a missing key fails the check
        // instead of passing by luck.
        EXPECT_EQ(RegIni->ReadBool(PlotterSectionName(1), u"directout"_s, !c.plotdirect), c.plotdirect);
        if (c.portType == 1) {
            EXPECT_EQ(RegIni->ReadString(PlotterSectionName(1), u"porttype"_s, u""_s), u"LPT"_s);
        }
    }
}

// The four models cover LPT only, COM only, both and neither. The serial box follows the COM
// ports, and network access is offered wherever there is either kind of port.
TEST_F(Connection, PortButtonsFollowTheModelsPorts)
{
    const struct {
        int32_t model;
        bool com, lpt, serial, lan;
    } cases[] = {{6, false, true, false, true}, {2, true, false, true, true}, {4, true, true, true, true},
                 {53, false, false, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        Configure(1, c.model);
        Tcdbf12n d;
        d.show();
        EXPECT_EQ(d.COM[1]->isEnabled(), c.com);
        EXPECT_EQ(d.COM[8]->isEnabled(), c.com);
        EXPECT_EQ(d.LPT[4]->isEnabled(), c.lpt);
        EXPECT_EQ(d.LabeledEdit2->isEnabled(), c.serial);
        EXPECT_EQ(d.Label3->isVisibleTo(&d), c.lpt);
        EXPECT_EQ(d.CheckBox1->isEnabled(), c.lan);
        EXPECT_EQ(d.SpeedButton2->isVisibleTo(&d), c.model == 53);
    }
}

TEST_F(Connection, CtrlOUnlocksTheModelListAndAnotherModelTakesItsDefaults)
{
    Configure(1, 22, u"Old name"_s);
    // 4800 differs from both values expected later, 19200 and 9600, so parameters left over from
    // the old model would show.
    RegIni->WriteString(PlotterSectionName(1), u"COMparam"_s, u"4800,N,8,1"_s);
    Tcdbf12n d;
    d.show();
    EXPECT_EQ(d.windowTitle(), u"Plotter"_s);
    EXPECT_FALSE(d.ComboBox1->isEnabled());
    EXPECT_EQ(d.ComboBox1->currentText(), u"FlyPen (Lectra Systemes)"_s);
    QTest::keyClick(&d, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(d.ComboBox1->isEnabled());
    QTest::keyClick(&d, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(d.ComboBox1->isEnabled());
    // The third press leaves the list unlocked for the model changes below.
    QTest::keyClick(&d, Qt::Key_O, Qt::ControlModifier);

    // A model with a section named after its identifier takes the connection stored there.
    RegIni->WriteString(u"XP300"_s, u"COMparam"_s, u"19200,E,7,1"_s);
    d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(u"Mutoh XP-300"_s));
    EXPECT_EQ(d.Edit1->text(), u"Mutoh XP-300"_s);
    EXPECT_EQ(d.LabeledEdit2->text(), u"19200,E,7,1"_s);
    // The 19200 taken from the XP300 section must not survive this change: the next model brings
    // its own 9600 and its own length of 1600.
    d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(u"GR-1600 (OKBM, Vitebsk)"_s));
    EXPECT_EQ(d.LabeledEdit2->text(), u"9600,N,8,1"_s);
    EXPECT_EQ(d.LabeledEdit3->text(), u"1600"_s);
    d.Button1->click();
    EXPECT_EQ(PlotterTypeOf(1), 2);
    EXPECT_EQ(RegIni->ReadString(PlotterSectionName(1), u"alias"_s, u""_s), u"GR-1600 (OKBM, Vitebsk)"_s);
}

// Looking up "Twin" by name finds model 4, so storing 6 proves that the dialog works from the code
// kept with the list item, not from its text.
TEST_F(Connection, EqualDisplayNamesKeepTheirOwnCodes)
{
    PlotModelName[4] = u"Twin"_s;
    PlotModelName[6] = u"Twin"_s;
    Configure(1, 6);
    Tcdbf12n d;
    d.show();
    EXPECT_EQ(d.ComboBox1->currentIndex() >= 0 ? d.ComboBox1->currentData().toInt() : -1, 6);
    d.Button1->click();
    EXPECT_EQ(PlotterTypeOf(1), 6);
    EXPECT_EQ(ModelCodeOfName(u"Twin"_s), 4);
    // The name table is shared, so the real names are loaded again for the tests that follow.
    LoadPlotterTypeNames();
}

TEST_F(Connection, AModelNotOfferedOpensWithNothingChosen)
{
    Configure(1, 3); // not offered
    Tcdbf12n d;
    d.show();
    EXPECT_EQ(d.ComboBox1->currentIndex(), -1);
    // With no model chosen, OK stays disabled, so this state cannot be stored.
    EXPECT_FALSE(d.Button1->isEnabled());
}

TEST_F(Connection, AMissingQueueFolderIsCreatedOnYes)
{
    Configure(1, 2);
    Tcdbf12n d;
    d.show();
    const QString folder = Home() + u"queue2"_s;
    d.LabeledEdit1->setText(folder);
    // The answer is queued before the click because the question opens while the click is being
    // handled. The folder is typed without a final slash, yet both the question and the stored
    // path have one.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, folder + u"/"_s);
    d.Button1->click();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(PlotIO.PlotQueDir, folder + u"/"_s);
}

// An entry names the plotter and the folder it writes to, which can be long: the box shows it whole.
TEST_F(Connection, TheChooserShowsEveryPlotterEntryWhole)
{
    Configure(1, 2);
    WritePlotterListName(1, u"HPGL-file   ->    /home/technologist/KORVANTI/PLOT/"_s);
    CurrentPlotter = 1;
    Tcpltf4n chooser;
    chooser.show();
    // Lets pending layout events run, so the width measured below is the final one.
    QApplication::processEvents();
    ASSERT_EQ(chooser.ComboBox1->count(), 1);
    const QString entry = chooser.ComboBox1->itemText(0);
    // Guards the width check: a short entry would fit a box of ordinary size and prove nothing.
    EXPECT_GT(entry.size(), 40) << entry.toStdString();
    EXPECT_GT(chooser.ComboBox1->width(), chooser.ComboBox1->fontMetrics().horizontalAdvance(entry))
        << entry.toStdString();
}

TEST_F(Connection, TheChooserSettingsButtonEditsTheSelectedPlotterAndRestoresTheCurrentOne)
{
    for (int32_t n = 1; n <= 3; ++n)
        Configure(n, 2, u"Plotter %1"_s.arg(n));
    CurrentPlotter = 1;
    Tcpltf4n chooser;
    chooser.show();
    EXPECT_EQ(chooser.ComboBox1->count(), 3);
    EXPECT_EQ(chooser.ComboBox1->currentIndex(), 0);
    chooser.ComboBox1->setCurrentIndex(2);
    int32_t seen = 0;
    QString caption;
    // Set up before the click, which does not return until the modal form closes. The callback
    // notes what the form sees, then closes it through Button9Click.
    WhenModal([&](QWidget *modal) {
        seen = CurrentPlotter;
        caption = modal->windowTitle();
        static_cast<Tcpltf3 *>(modal)->Button9Click();
    });
    chooser.SpeedButton4->click();
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(caption.endsWith(u" : Plotter 3"_s)) << caption.toStdString();
    // The settings form worked on plotter 3, but the chooser puts the current plotter back to 1
    // afterwards.
    EXPECT_EQ(CurrentPlotter, 1);
    EXPECT_TRUE(cpltf3.isNull());
    chooser.Button1->click();
    // The result is the plotter's number, 3, not the list index 2.
    EXPECT_EQ(chooser.plt, 3);
}
