// The plotting settings dialog as a whole: pages by model, OK and Cancel with the backup, configuration
// files through the dialog, and the calibration and connection dialogs it opens.
#include "settings_fixture.h"

#include "control_states.h"

#include "cdb_f12.h"
#include "cplt_f3.h"
#include "cplt_f8.h"
#include "pl_config.h"
#include "pl_dialect.h"
#include "p_printer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{

class PlotSettings : public PlotSettingsTest
{
protected:
    static bool PageShown(Tcpltf3 &d, QWidget *page)
    {
        return d.PageControl1->isTabVisible(d.PageControl1->indexOf(page));
    }
    static QString Stored(const QString &key)
    {
        return RegIni->ReadString(PlotterPropSectionName(CurrentPlotter), key, u"<none>"_s);
    }
    static void Click(Tcpltf3 &d, const char *name) { d.Ctl<QAbstractButton>(QString::fromLatin1(name))->click(); }
    static bool WriteFileBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
};

} // namespace

TEST_F(PlotSettings, PagesAreShownByModel)
{
    const struct {
        int32_t model;
        bool conselt, windows;
    } cases[] = {{12, true, false}, {2, false, false}, {1, false, true}, {51, false, true}, {58, false, true},
                 {53, false, false}};
    // One dialog for all of them, as the program keeps it: every showing decides again.
    Tcpltf3 d;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        Configure(1, c.model);
        const auto files = FilesBelow(Home());
        d.show();
        EXPECT_EQ(PageShown(d, d.TabSheet8), c.conselt);
        EXPECT_EQ(PageShown(d, d.TabSheet9), c.windows);
        for (QWidget *page : {d.TabSheet1, d.TabSheet6, d.TabDet, d.TabMark, d.TabSheet4, d.TabSheet7})
            EXPECT_TRUE(PageShown(d, page));
        d.Button9Click();
        EXPECT_EQ(ChangedFiles(files, FilesBelow(Home())), QStringList()) << "looking changed a file";
    }
}

TEST_F(PlotSettings, CancelBringsBackWhatWasClickedIntoMemoryAndOkStoresIt)
{
    Configure(1, 9, u"Roll plotter"_s);
    RegIni->WriteBool(PlotterPropSectionName(1), u"PlotRoll"_s, true);
    Tcpltf3 d;
    // Esc and the window's close are Cancel too: a sheet plotted after them would be plotted as clicked.
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"Cancel of the Pieces page", [&] { Click(d, "Button11"); }},
        {"Esc", [&] { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the window's close", [&] { d.close(); }},
    };
    for (const auto &[way, leave] : ways) {
        SCOPED_TRACE(way);
        d.show();
        EXPECT_EQ(d.windowTitle(), u"Plotter settings : Roll plotter"_s);
        auto *roll = d.Ctl<QCheckBox>(u"CheckBox3"_s);
        ASSERT_TRUE(roll->isEnabled());
        EXPECT_TRUE(roll->isChecked());
        roll->click();
        EXPECT_FALSE(PlotPrm.PlotRoll); // at once
        leave();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), mrCancel);
        EXPECT_TRUE(PlotPrm.PlotRoll);
        EXPECT_TRUE(PlotPaged);
        EXPECT_EQ(Stored(u"PlotRoll"_s), u"1"_s);
    }

    d.show();
    d.Ctl<QCheckBox>(u"CheckBox3"_s)->click();
    d.Ctl<QLineEdit>(u"Edit28"_s)->setText(u"50"_s); // drill point, limited to 20
    Click(d, "Button8");                             // OK of the Plotter page
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_EQ(Stored(u"PlotRoll"_s), u"0"_s);
    EXPECT_EQ(Stored(u"PlotHole"_s), u"20"_s);
    EXPECT_EQ(d.Ctl<QLineEdit>(u"Edit28"_s)->text(), u"20"_s);
    EXPECT_EQ(Stored(u"plotcreateplt"_s), PlotFileOutput ? u"1"_s : u"0"_s);
}

TEST_F(PlotSettings, CancellingTheCalibrationCancelsTheSettings)
{
    Configure(1, 9);
    RegIni->WriteBool(PlotterPropSectionName(1), u"PlotRoll"_s, true);
    Tcpltf3 d;
    d.show();
    d.Ctl<QCheckBox>(u"CheckBox3"_s)->click();
    WhenModal([](QWidget *modal) { static_cast<Tcpltf8 *>(modal)->Button2->click(); });
    Click(d, "Button18");
    EXPECT_EQ(d.result(), mrCancel);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(PlotPrm.PlotRoll);
}

TEST_F(PlotSettings, AConfirmedCalibrationIsPutInForce)
{
    Configure(1, 2);
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotCorX"_s, u"1.1"_s);
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotGapCor"_s, u"3"_s);
    Tcpltf3 d;
    d.show();
    EXPECT_EQ(d.Ctl<QLabel>(u"Label35"_s)->text(), u"X factor: 1"_s); // calibration off
    WhenModal([](QWidget *modal) {
        auto *c = static_cast<Tcpltf8 *>(modal);
        c->Button4->click(); // cancel the calibration
        c->Button1->click();
    });
    Click(d, "Button18");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Ctl<QCheckBox>(u"CheckBox51"_s)->isChecked());
    EXPECT_EQ(PlotPrm.PlotCorX, 1);
    EXPECT_EQ(PlotPrm.PlotGapCor, 0);
    EXPECT_EQ(d.Ctl<QLabel>(u"Label52"_s)->text(), u"Feed correction: 0 (mm)"_s);
    Click(d, "Button1");
    EXPECT_EQ(Stored(u"PlotCalibration"_s), u"1"_s);
    EXPECT_EQ(Stored(u"PlotCorX"_s), u"1.00000"_s);
}

TEST_F(PlotSettings, ConfigurationFilesGoThroughTheDialogsAndCancelKeepsALoadedFile)
{
    Configure(1, 9, u"Roll"_s);
    RegIni->WriteBool(PlotterPropSectionName(1), u"PlotRoll"_s, true);
    Tcpltf3 d;
    d.show();
    d.Ctl<QLineEdit>(u"Edit28"_s)->setText(u"4"_s);
    const QString path = Home() + u"cfg/roll.plc"_s;
    QDir().mkpath(Home() + u"cfg"_s);
    Dialogs().ExpectFile(path);
    Click(d, "Button27");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(Dialogs().FileRequests().back().save);
    EXPECT_TRUE(Dialogs().FileRequests().back().confirmOverwrite);
    EXPECT_EQ(RegIni->ReadString(u"plotters"_s, u"ConfigDir"_s, u""_s), Home() + u"cfg"_s);
    EXPECT_EQ(Stored(u"PlotHole"_s), u"<none>"_s); // nothing stored for the plotter
    Click(d, "Button13");

    // Loaded, then cancelled: the loaded values stay in memory, the plotter's section is untouched.
    d.show();
    EXPECT_FLOAT_EQ(PlotPrm.PlotHole, 2);
    Dialogs().ExpectFile(path);
    Click(d, "BitBtn8");
    EXPECT_EQ(Dialogs().FileRequests().back().initialDir, Home() + u"cfg"_s);
    EXPECT_TRUE(Dialogs().FileRequests().back().mustExist);
    EXPECT_EQ(d.Ctl<QLineEdit>(u"Edit28"_s)->text(), u"4"_s);
    Click(d, "Button9");
    EXPECT_FLOAT_EQ(PlotPrm.PlotHole, 4);
    EXPECT_EQ(Stored(u"PlotHole"_s), u"<none>"_s);
}

TEST_F(PlotSettings, AConfirmedConnectionRefillsTheDialog)
{
    Configure(1, 2, u"Pen"_s);
    QDir().mkpath(Work() + u"PLOT"_s);
    Tcpltf3 d;
    d.show();
    WhenModal([](QWidget *modal) {
        auto *c = static_cast<Tcdbf12n *>(modal);
        EXPECT_FALSE(c->ComboBox1->isEnabled());
        c->FormKeyPress(QChar(15));
        c->ComboBox1->setCurrentIndex(c->ComboBox1->findText(u"Mutoh AC series with roll feed (AC-1650)"_s));
        c->Button1->click();
    });
    Click(d, "Button14");
    EXPECT_EQ(PlotIO.PlotType, 9);
    EXPECT_TRUE(d.Ctl<QCheckBox>(u"CheckBox3"_s)->isEnabled());
    EXPECT_TRUE(d.windowTitle().endsWith(u" : Mutoh AC series with roll feed (AC-1650)"_s));
}

TEST_F(PlotSettings, TheCaptionNamesThePrinterOfAPrinterModel)
{
    Printer().SetRecordedOutput(254, QSize(2100, 2970));
    Configure(1, 51, u"Office"_s);
    RegIni->WriteInteger(PlotterSectionName(1), u"port"_s, 1);
    Tcpltf3 d;
    d.show();
    EXPECT_EQ(d.windowTitle(), u"Plotter settings : Office (PDF) "_s);
    Click(d, "Button22");
    RegIni->WriteInteger(PlotterSectionName(1), u"port"_s, 0);
    d.show();
    EXPECT_EQ(d.windowTitle(), u"Plotter settings : Office"_s);
    Click(d, "Button22");
    Printer().SetSystemOutput();
}

TEST_F(PlotSettings, TheOutputDialogOpensTheDialogOnAPage)
{
    Configure(1, 2);
    WhenModal([](QWidget *modal) {
        auto *d = static_cast<Tcpltf3 *>(modal);
        EXPECT_EQ(d->PageControl1->currentWidget(), d->TabMark);
        d->Button1Click();
    });
    EXPECT_EQ(ShowPlotSettings(u"TabMark"_s), mrOk);
    ASSERT_FALSE(cpltf3.isNull());
    FreePlotSettings();
    EXPECT_TRUE(cpltf3.isNull());
}

// A box of the plotter page that holds no number: OK warns with it, stays open and stores nothing; the
// values read before it are put back too.
TEST_F(PlotSettings, ABoxWithoutANumberIsRefusedAndNothingStored)
{
    Configure(1, 9, u"Roll plotter"_s);
    Tcpltf3 d;
    d.show();
    const TPlotParams before = PlotPrm;
    const QString hole = Stored(u"PlotHole"_s);
    d.Ctl<QLineEdit>(u"Edit28"_s)->setText(u"7"_s);
    d.Ctl<QLineEdit>(u"Edit22"_s)->setText(u"1,5,"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"1,5,"_s);
    Click(d, "Button8");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Stored(u"PlotHole"_s), hole);
    EXPECT_EQ(PlotPrm.PlotHole, before.PlotHole);
    d.Ctl<QLineEdit>(u"Edit22"_s)->setText(u"5"_s);
    Click(d, "Button8");
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_EQ(Stored(u"PlotHole"_s), u"7"_s);
}

// "Очистить папку" empties the output folder on Yes and keeps it on No; a folder it must not or cannot empty,
// and a file it could not delete, are named with the cause instead of nothing happening.
TEST_F(PlotSettings, EmptyingTheFolderSaysWhyWhenItCannot)
{
    Configure(1, 5); // a model that writes its output to files
    const QString out = Home() + u"out/"_s;
    const QString fileInPlace = Home() + u"standin"_s;
    const struct {
        const char *name;
        QString folder;
        TMsgButton answer; // to the question; None when no question comes
        QString error;     // a part of the error box; empty when none comes
        bool emptied;
    } cases[] = {
        {"yes", out, TMsgButton::Yes, QString(), true},
        {"no", out, TMsgButton::No, QString(), false},
        {"missing", Home() + u"gone/"_s, TMsgButton::None, u"does not exist"_s, false},
        {"a file in its place", fileInPlace, TMsgButton::None, u"a file stands where a folder should be"_s,
         false},
        {"the work folder", Work(), TMsgButton::None, u"the home or the work folder"_s, false},
        {"unset", QString(), TMsgButton::None, u"does not exist"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(out));
        ASSERT_TRUE(WriteFileBytes(out + u"a.plt"_s, "IN;"));
        ASSERT_TRUE(WriteFileBytes(fileInPlace, "x"));
        const auto files = FilesBelow(Home());
        Tcpltf3 d;
        d.show();
        // The folder the button empties is the stored one, which the showing has just read.
        PlotPrm.PlotFolder = c.folder;
        if (c.answer != TMsgButton::None)
            Dialogs().ExpectBox(TMsgKind::YesNo, c.answer, c.folder);
        if (!c.error.isEmpty())
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, c.error);
        Click(d, "Button15");
        Dialogs().CheckAllUsed();
        if (!c.error.isEmpty() && !c.folder.isEmpty()) {
            EXPECT_TRUE(Dialogs().Boxes().back().text.contains(c.folder));
        }
        EXPECT_EQ(QFileInfo::exists(out + u"a.plt"_s), !c.emptied);
        EXPECT_TRUE(QFileInfo(out).isDir());
        if (!c.emptied) {
            EXPECT_EQ(ChangedFiles(files, FilesBelow(Home())), QStringList());
        }
        d.Button9Click();
    }
}

// A file that stays is named with the cause; the other files are deleted all the same.
TEST_F(PlotSettings, AFileThatCannotBeDeletedIsNamed)
{
    const QString out = Home() + u"locked/"_s;
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(WriteFileBytes(out + u"a.plt"_s, "IN;"));
    ASSERT_TRUE(WriteFileBytes(out + u"b.plt"_s, "IN;"));
    // The file is made immutable, which stops the superuser too; a file system without the flag skips.
    const QByteArray path = QFile::encodeName(out + u"a.plt"_s);
    const auto setImmutable = [&](bool on) {
        const int fd = ::open(path.constData(), O_RDONLY);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    };
    if (!setImmutable(true))
        GTEST_SKIP() << "no immutable files here";
    TClearFailure failure;
    const bool cleared = ClearPlotFolder(out, &failure);
    setImmutable(false);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(failure.name, out + u"a.plt"_s);
    EXPECT_FALSE(QFileInfo::exists(out + u"b.plt"_s));
    EXPECT_TRUE(ClearFailureText(failure, false).contains(u"no permission"_s));
}
