// The calculation settings and program settings dialogs offscreen: what OK stores and clamps, the switches
// OK always sets, the time units and the code type, the folder question after OK (Yes, No, Cancel and a
// folder that cannot be made), the folder chooser, and export and import of the technology settings.
#include "opdlg_fixture.h"

#include "control_states.h"

#include "d_editbox.h"
#include "dt_progset.h"
#include "dt_techset.h"
#include "f_calcprice.h"
#include "f_opset2.h"
#include "f_wrkinf.h"
#include "p_inifile.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

// Drives the two settings dialogs and the price dialog through their real controls and checks what
// reaches the program's globals, the settings store RegIni and the files of the home. A test puts
// known values into the globals or RegIni, shows a dialog, edits its boxes and presses a button,
// then compares both the global and the stored key. Message boxes and choosers are answered by
// Dialogs(), so each expected answer has to be queued before the click that opens it. Globals such
// as TechSet2 and MaxGrade outlive a dialog, so tests set the ones whose starting value matters.
class SettingsDlgTest : public OpDlgTest
{
protected:
    void SetUp() override
    {
        OpDlgTest::SetUp();
        // The folders go into RegIni before a dialog is built. Nodes and pictures are also made on
        // disk, so that OK has no reason to ask about them.
        SetFolders(Work() + u"TechDB/"_s, Work() + u"Nodes/"_s, Work() + u"Pics/"_s);
        QDir().mkpath(Work() + u"Nodes"_s);
        QDir().mkpath(Work() + u"Pics"_s);
    }

    static void SetFolders(const QString &ops, const QString &nodes, const QString &pics)
    {
        RegIni->WriteString(u"Technolog"_s, u"TechDBDir"_s, ops);
        RegIni->WriteString(u"Technolog"_s, u"TechNodeDir"_s, nodes);
        RegIni->WriteString(u"Technolog"_s, u"TechPicDir"_s, pics);
    }
    // An absent key reads as a marker text rather than an empty one, so tests can tell "never
    // written" from "stored empty".
    static QString Key(const QString &ident)
    {
        return RegIni->ReadString(u"Technolog"_s, ident, u"<none>"_s);
    }
};

TEST_F(SettingsDlgTest, CalcSettingsOkSetsTheFixedSwitchesAndStoresTheChoices)
{
    // Starting with every switch on, each false further down proves that OK wrote it; a true shows
    // only that OK did not clear it.
    TechSet2.fill(true);
    // Code type 1 shows as Code3Radio. Choosing Code12Radio must bring it to 0, both in the global
    // and as the key text "0".
    OperCodeType = 1;
    TOpSet2Dialog dlg;
    dlg.show();
    EXPECT_TRUE(dlg.Code3Radio->isChecked());
    EXPECT_TRUE(dlg.StepsCheck->isChecked());
    dlg.RegripCheck->setChecked(false);
    dlg.Code12Radio->setChecked(true);
    dlg.DivisionNewCheck->setChecked(true);
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_FALSE(TechSet2[0]);
    EXPECT_FALSE(TechSet2[1]);
    EXPECT_FALSE(TechSet2[11]);
    EXPECT_TRUE(TechSet2[9]);
    EXPECT_TRUE(TechSet2[10]);
    EXPECT_FALSE(TechSet2[12]);
    EXPECT_TRUE(TechSet2[16]);
    EXPECT_TRUE(TechSet2[20]); // switches the dialog does not show stay
    EXPECT_EQ(OperCodeType, 0);
    EXPECT_EQ(Key(u"opercodetype"_s), u"0"_s);
    EXPECT_EQ(Key(u"operdivisionnew"_s), u"1"_s);

    // The switch file holds what OK set: read it back over other values.
    TechSet2.fill(true);
    // Stops the test if the file cannot be read, since the checks after it would then judge the
    // fill instead of the file.
    ASSERT_TRUE(ReadTechSetFile());
    EXPECT_FALSE(TechSet2[0]);
    EXPECT_TRUE(TechSet2[9]);
    EXPECT_FALSE(TechSet2[12]);
}

TEST_F(SettingsDlgTest, TimeUnitsShowAndStoreAsTheirButtons)
{
    // Each row gives the unit stored, the button it must show as, the button then chosen and the
    // unit OK must store. In the last row 7 is no known unit: SecondRadio shows, and OK replaces
    // the 7 with TimeUnitSeconds although the choice did not move.
    struct Case {
        const char *name;
        uint8_t stored;
        const char *shown;
        const char *clicked;
        uint8_t result;
    } cases[] = {
        {"minutes", TimeUnitMinutes, "MinuteRadio", "SecondRadio", TimeUnitSeconds},
        {"seconds", TimeUnitSeconds, "SecondRadio", "CentiMinuteRadio", TimeUnitCentiMinutes},
        {"hundredths", TimeUnitCentiMinutes, "CentiMinuteRadio", "MinuteRadio", TimeUnitMinutes},
        {"unknown shows seconds", 7, "SecondRadio", "SecondRadio", TimeUnitSeconds},
    };
    // One dialog serves all rows, so show() has to load the unit again. The last row depends on
    // it: the row before left MinuteRadio checked, and SecondRadio appears only if the new value
    // was read.
    TOpSet2Dialog dlg;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The global and the key are set alike, so the dialog starts from the same unit whichever
        // of them it reads.
        TimeUnitInput = c.stored;
        RegIni->WriteInteger(u"Technolog"_s, u"tchintime"_s, c.stored);
        dlg.show();
        EXPECT_TRUE(dlg.findChild<QRadioButton *>(QLatin1String(c.shown))->isChecked());
        dlg.findChild<QRadioButton *>(QLatin1String(c.clicked))->setChecked(true);
        dlg.OKBtn->click();
        EXPECT_EQ(TimeUnitInput, c.result);
        EXPECT_EQ(Key(u"tchintime"_s).toInt(), c.result);
    }
}

TEST_F(SettingsDlgTest, NumbersAreClampedAndWrittenBack)
{
    // Grades are kept within 3 to 9 and shift hours within 3 to 12: 12 becomes 9 and 13 becomes
    // 12, while 2 is raised to 3 in both. The inside row also shows that a decimal comma is
    // accepted, "7,5" giving 7.5.
    struct Case {
        const char *name;
        QString grades, shift;
        int32_t maxGrade;
        float shiftHours;
    } cases[] = {
        {"above", u"12"_s, u"13"_s, 9, 12.0f},
        {"below", u"2"_s, u"2"_s, 3, 3.0f},
        {"inside", u"5"_s, u"7,5"_s, 5, 7.5f},
    };
    // The order of the rows matters: the last leaves 5 and 7.5, the values the refused input
    // further down must not disturb.
    TOpSet2Dialog dlg;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dlg.show();
        dlg.GradesEdit->setText(c.grades);
        dlg.ShiftEdit->setText(c.shift);
        dlg.OKBtn->click();
        EXPECT_EQ(MaxGrade, c.maxGrade);
        EXPECT_FLOAT_EQ(ShiftHours, c.shiftHours);
        EXPECT_EQ(dlg.GradesEdit->text(), QString::number(c.maxGrade));
        EXPECT_EQ(Key(u"NumberRazr"_s).toInt(), c.maxGrade);
    }
    // A text that is no number is refused with a warning naming it: the dialog stays open, nothing stored.
    dlg.show();
    dlg.GradesEdit->setText(u"x"_s);
    dlg.ShiftEdit->setText(u"y"_s);
    // Both boxes hold bad text, yet one warning is expected, naming the x of the first.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"x"_s);
    dlg.OKBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GradesEdit->text(), u"x"_s);
    EXPECT_EQ(MaxGrade, 5);
    EXPECT_FLOAT_EQ(ShiftHours, 7.5f);
    EXPECT_EQ(Key(u"NumberRazr"_s).toInt(), 5);
    dlg.CancelBtn->click();

    TWrkInfDlg inf;
    inf.show();
    EXPECT_EQ(inf.UndoEdit->text(), u"10"_s);
    // Both values lie outside their range: 0.2 minutes is raised to 0.5, which is also written
    // back into the box, and 600 undo steps are lowered to 499.
    inf.AutoSaveEdit->setText(u"0.2"_s);
    inf.UndoEdit->setText(u"600"_s);
    inf.OKBtn->click();
    EXPECT_EQ(inf.result(), mrOk);
    EXPECT_FLOAT_EQ(AutoSaveMinutes, 0.5f);
    EXPECT_EQ(inf.AutoSaveEdit->text(), u"0.5"_s);
    EXPECT_EQ(Key(u"memory"_s), u"499"_s);
}

TEST_F(SettingsDlgTest, CancelStoresNothing)
{
    MaxGrade = 6;
    RegIni->WriteInteger(u"Technolog"_s, u"NumberRazr"_s, 6);
    TOpSet2Dialog dlg;
    dlg.show();
    // 4 is a valid grade, so nothing but Cancel keeps it from being stored.
    dlg.GradesEdit->setText(u"4"_s);
    dlg.CancelBtn->click();
    EXPECT_EQ(MaxGrade, 6);
    // OK writes this key, so its absence shows that Cancel skipped storing altogether, not just
    // the edited number.
    EXPECT_EQ(Key(u"opercodetype"_s), u"<none>"_s);

    TWrkInfDlg inf;
    inf.show();
    inf.UndoEdit->setText(u"20"_s);
    inf.SaveWinCheck->setChecked(true);
    inf.CancelBtn->click();
    EXPECT_EQ(Key(u"memory"_s), u"<none>"_s);
    EXPECT_EQ(Key(u"savemwinparam"_s), u"<none>"_s);
}

TEST_F(SettingsDlgTest, MissingFoldersAreAskedAboutInOrder)
{
    const QString ops = Work() + u"NewOps/"_s;
    const QString nodes = Work() + u"NewNodes/"_s;
    const QString pics = Work() + u"NewPics/"_s;
    TWrkInfDlg dlg;
    dlg.show();
    dlg.OpsFolderEdit->setText(ops);
    // The blanks around the path must be trimmed: the question expected below names the bare path.
    dlg.NodesFolderEdit->setText(u"  "_s + nodes + u"  "_s);
    // The end slash is left off here, and the stored folder must have it again.
    dlg.PicsFolderEdit->setText(pics.chopped(1));
    dlg.UndoEdit->setText(u"25"_s);

    // Yes makes the operations folder, No passes the nodes folder, Cancel stops at the pictures folder with
    // the settings already stored and the dialog open.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, ops);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, nodes);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel, pics);
    // Called directly for its return value; false means the dialog must not close.
    EXPECT_FALSE(dlg.OKBtnClick());
    EXPECT_TRUE(QDir(ops).exists());
    EXPECT_FALSE(QDir(nodes).exists());
    EXPECT_EQ(TechPicFolder, pics);
    EXPECT_EQ(Key(u"TechPicDir"_s), pics);
    // The folders are stored by now, but the undo count of 25 is not: it is written only once
    // every folder question has been passed, as the second OK shows.
    EXPECT_EQ(Key(u"memory"_s), u"<none>"_s);
    EXPECT_EQ(Dialogs().Boxes().front().defaultButton, TMsgButton::Yes);
    EXPECT_EQ(Dialogs().Boxes().front().text,
              TechMsg(u"T800"_s) + ops + u' ' + TechMsg(u"T801"_s) + u", "_s + TechMsg(u"T802"_s) + u" : "_s);
    // The question joins T800 to the folder with nothing between them, so the message has to bring
    // its own blank.
    EXPECT_TRUE(TechMsg(u"T800"_s).endsWith(u' '));

    // The second OK passes every folder and closes.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, nodes);
    // The operations folder exists since the first round and is not asked about again. The nodes
    // folder is, because No made nothing.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, pics);
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_TRUE(QDir(pics).exists());
    EXPECT_EQ(Key(u"memory"_s), u"25"_s);
}

// A folder that cannot be made (a file stands on its way) is reported and the dialog stays; so is a box that
// names a file: no database could be read or written there, and the windows would show empty bases without a
// word.
TEST_F(SettingsDlgTest, AFolderThatCannotBeMadeIsReportedAndTheDialogStays)
{
    WriteFile(u"KORVANTI/plain"_s, "a file");
    const QString below = Work() + u"plain/TechDB/"_s;
    const QString file = Work() + u"plain/"_s;
    // The member pointer lets one loop edit different boxes. A missing folder is first asked about
    // and then fails to be made; a path that is itself a file gets the error at once.
    struct Case {
        const char *name;
        QLineEdit *TWrkInfDlg::*box;
        QString folder;
        bool asked; // the question whether to make it comes first
    } const cases[] = {
        {"a folder below a file", &TWrkInfDlg::OpsFolderEdit, below, true},
        {"the operations folder a file", &TWrkInfDlg::OpsFolderEdit, file, false},
        {"the pictures folder a file", &TWrkInfDlg::PicsFolderEdit, file.chopped(1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWrkInfDlg dlg;
        dlg.show();
        (dlg.*c.box)->setText(c.folder);
        if (c.asked)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes, c.folder);
        // The last row types the path without its end slash, but the error still names it with
        // one.
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, c.asked ? c.folder : file);
        dlg.OKBtn->click();
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(dlg.isVisible());
        if (!c.asked) {
            EXPECT_TRUE(Dialogs().Boxes().back().text.contains(SysMsg(u"cmerrnotdir"_s)))
                << Dialogs().Boxes().back().text.toStdString();
        }
        EXPECT_EQ(Key(u"memory"_s), u"<none>"_s);
    }
}

TEST_F(SettingsDlgTest, TheFolderButtonPutsTheChosenFolderIntoItsBox)
{
    TWrkInfDlg dlg;
    dlg.show();
    // The chooser's answer has no end slash; the box gets one added.
    Dialogs().ExpectFolder(Home() + u"elsewhere"_s);
    dlg.NodesFolderBtn->click();
    EXPECT_EQ(dlg.NodesFolderEdit->text(), Home() + u"elsewhere/"_s);
    // An empty answer from the chooser leaves the box as it was.
    Dialogs().ExpectFolder(QString());
    dlg.NodesFolderBtn->click();
    EXPECT_EQ(dlg.NodesFolderEdit->text(), Home() + u"elsewhere/"_s);
}

TEST_F(SettingsDlgTest, ExportHoldsOnlyTheTechnologyAndFontSections)
{
    RegIni->WriteString(u"common"_s, u"language"_s, u"0"_s);
    RegIni->WriteString(u"FONT"_s, u"name"_s, u"Arial"_s);
    RegIni->WriteString(u"USERS"_s, u"UserCount"_s, u"1"_s);
    // The target already holds another section. The exact section list below therefore also shows
    // that export replaces the old content instead of adding to it.
    const QString file = WriteFile(u"export.krv"_s, "[stale]\r\nold=1\r\n");
    TWrkInfDlg dlg;
    dlg.show();
    dlg.UndoEdit->setText(u"33"_s);
    dlg.AutoSaveEdit->setText(u"7"_s);
    Dialogs().ExpectFile(file);
    dlg.SaveSetBtn->click();
    EXPECT_FLOAT_EQ(AutoSaveMinutes, 7.0f); // the controls are stored first

    TIniFile ini(file);
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, (QStringList{u"Technolog"_s, u"FONT"_s}));
    EXPECT_EQ(ini.ReadString(u"Technolog"_s, u"autosavetime"_s, QString()), u"7"_s);
    EXPECT_EQ(ini.ReadString(u"FONT"_s, u"name"_s, QString()), u"Arial"_s);
}

TEST_F(SettingsDlgTest, ImportChangesTheTechnologySettingsOnly)
{
    // The file carries users, a password and the lock password beside the technology keys.
    const QString file = WriteFile(u"import.krv"_s, "[USERS]\r\nUserCount=5\r\n"
                                                    "[user #1]\r\nUserName=intruder\r\nUserPass=xyz\r\n"
                                                    "[setup]\r\nLOCKPASS=abc\r\ndefaultlockpass=def\r\n"
                                                    "Other=kept\r\n"
                                                    "[Technolog]\r\nautosavetime=12\r\nmemory=40\r\n");
    RegIni->WriteString(u"USERS"_s, u"UserCount"_s, u"1"_s);
    // The file spells this section and its default password key in lower case, so the keys held
    // back must be recognised whatever their case.
    RegIni->WriteString(u"SETUP"_s, u"LOCKPASS"_s, u"mine"_s);
    TWrkInfDlg dlg;
    dlg.show();
    Dialogs().ExpectFile(file);
    dlg.LoadSetBtn->click();
    EXPECT_EQ(dlg.AutoSaveEdit->text(), u"12"_s);
    EXPECT_EQ(dlg.UndoEdit->text(), u"40"_s);
    EXPECT_EQ(RegIni->ReadString(u"USERS"_s, u"UserCount"_s, QString()), u"1"_s);
    EXPECT_FALSE(RegIni->SectionExists(u"USER #1"_s));
    EXPECT_EQ(RegIni->ReadString(u"SETUP"_s, u"LOCKPASS"_s, QString()), u"mine"_s);
    EXPECT_EQ(RegIni->ReadString(u"SETUP"_s, u"DefaultLockPass"_s, u"<none>"_s), u"<none>"_s);
    // The setup section is not skipped as a whole: its ordinary key arrives while both password
    // keys are held back.
    EXPECT_EQ(RegIni->ReadString(u"SETUP"_s, u"Other"_s, QString()), u"kept"_s);
}

// The price table and both settings dialogs fit a 1366 x 768 screen with their buttons inside the window.
TEST_F(SettingsDlgTest, DialogsFitTheScreenWithTheirButtonsVisible)
{
    // Functions rather than finished dialogs, so that each dialog is built only when its turn
    // comes and is gone before the next.
    const std::pair<std::function<QDialog *()>, QStringList> dialogs[] = {
        {[] { return new TCalcPriceDlg; }, {u"OKBtn"_s, u"CancelBtn"_s, u"LoadBtn"_s, u"SaveBtn"_s}},
        {[] { return new TOpSet2Dialog; }, {u"OKBtn"_s, u"CancelBtn"_s}},
        {[] { return new TWrkInfDlg; }, {u"OKBtn"_s, u"CancelBtn"_s}},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto &[make, buttons] : dialogs) {
        std::unique_ptr<QDialog> dlg(make());
        SCOPED_TRACE(dlg->objectName().toStdString());
        dlg->show();
        // The least size is held against 1366 x 768 itself, whatever screen the test runs on.
        const QSize least = dlg->minimumSizeHint();
        EXPECT_LE(least.width(), 1366);
        EXPECT_LE(least.height(), 768);
        // A dialog may outgrow the screen only as far as its least size demands: with a screen 800
        // wide and a least width of 900, up to 900 passes.
        EXPECT_LE(dlg->width(), std::max(screen.width(), least.width()));
        EXPECT_LE(dlg->height(), std::max(screen.height(), least.height()));
        for (const QString &name : buttons) {
            auto *b = dlg->findChild<QPushButton *>(name);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isVisible()) << name.toStdString();
            // A button's own position is relative to its parent, which may be a nested panel, so
            // its corner is mapped to the dialog before comparing.
            EXPECT_TRUE(dlg->rect().contains(QRect(b->mapTo(dlg.get(), QPoint(0, 0)), b->size())))
                << name.toStdString();
        }
    }
}

// The program settings on a home without their keys and on one that holds them: OK without an edit and Cancel
// after an edit leave every file of the home byte for byte.
TEST_F(SettingsDlgTest, UntouchedOkAndCancelLeaveTheSettingsAsTheyWere)
{
    // The dialog is destroyed before this returns, so the file comparisons also cover anything
    // written while it closes. An empty edit means the button is pressed on untouched controls.
    const auto press = [](QPushButton *TWrkInfDlg::*button, const std::function<void(TWrkInfDlg &)> &edit) {
        TWrkInfDlg dlg;
        dlg.show();
        if (edit)
            edit(dlg);
        (dlg.*button)->click();
    };
    // Steps away from whatever is shown, so the edited values always differ from the loaded ones
    // and a wrong store would show in the files.
    const auto edit = [](TWrkInfDlg &d) {
        d.UndoEdit->setText(QString::number(d.UndoEdit->text().toInt() + 1));
        d.SaveWinCheck->toggle();
    };
    QDir().mkpath(Work() + u"TechDB"_s);
    // The fresh pass has to come first, since the second writes the keys into the same home.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "keys stored" : "fresh home");
        if (stored)
            press(&TWrkInfDlg::OKBtn, edit);
        // Taken after the keys are stored and used for both comparisons, so the edit that prepares
        // the home does not count as a change.
        const auto before = FilesBelow(Home());
        press(&TWrkInfDlg::OKBtn, nullptr);
        EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList()) << "OK without an edit";
        press(&TWrkInfDlg::CancelBtn, edit);
        EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList()) << "Cancel after an edit";
    }
}
