/*
 * Checks how the program finds its texts in the language files, fills them in, and shows them in
 * boxes whose answers steer what follows. Most text tests store a language number and write small
 * files into the program folder, then open the texts and compare what the lookups return; the
 * settings and files must be there before the opening call. Box tests queue an answer with
 * ExpectBox, make the call, and read the recorded box afterwards. The folders, the settings store
 * and the open texts are globals, so the fixture sets the folders for each test and closes the
 * texts after it.
 */
#include "d_Common.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "krv_test.h"
#include "p_dialogs.h"
#include "p_inifile.h"
#include "p_safesave.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QKeySequence>
#include <QMessageBox>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

// Each test gets a settings store, a program folder below its home and no language files until it writes
// some.
class MsgTest : public KrvTest
{
protected:
    // Both folders end in a slash because file names are appended to them directly, as in ProgDir
    // + "ENGLISH.FRC".
    void SetUp() override
    {
        KrvTest::SetUp();
        ProgDir = Home() + QStringLiteral("prog/");
        WorkDir = Work();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. It also runs for tests that opened no texts or
        // have closed them already, so DoneTexts must bear being called with nothing open.
        DoneTexts();
        KrvTest::TearDown();
    }
    // The folder written here must stay the one SetUp puts into ProgDir, or the lookups miss the
    // file. The returned full path is what the search test compares with.
    QString WriteProgFile(const QString &name, const QString &text)
    {
        return WriteFile(QStringLiteral("prog/") + name, text.toUtf8());
    }

private:
};

// Each key of the file stands for one rule. A comment is cut only when the first slash of the text
// opens a "//" and is not its first character: "a/b//c" meets a single slash first and stays
// whole, while "a//" becomes "a".
TEST_F(MsgTest, ReadMsgTextTurnsStoredTextsIntoShownTexts)
{
    // One entry per rule: comments, quoting marks, blanks for underscores, trimmed values.
    const QString path =
        WriteFile(QStringLiteral("lang.txu"), QStringLiteral("[SYSTEM]\n"
                                                             "comment=Save file//the main one\n"
                                                             "spaced=Save file // note\n"
                                                             "single=a/b//c\n"
                                                             "leading=//whole text\n"
                                                             "lastslash=ab/\n"
                                                             "shortcut=a//\n"
                                                             "marks='quoted' ~tilde_and_under\n"
                                                             "padded=   value   \n")
                                                  .toUtf8());
    const TIniFile file(path);
    struct Case {
        const char *name;
        // Null stands for a language file that is not open; the lookup must then work from the
        // default alone.
        const TIniFile *file;
        const char *section, *key, *deflt, *expected;
    };
    // With neither text nor default the result is the key and the trimmed section, "cm007 (SYSTEM)
    // ", closing blank included; other tests rely on this form to recognise a missing text. A
    // default goes through the same rules as a stored text: "De_fault's" loses its apostrophe and
    // gets a blank for the underscore.
    const Case cases[] = {
        {"no file, no default: key and section", nullptr, "SYSTEM", "cm007", "", "cm007 (SYSTEM) "},
        {"section trimmed in the fallback", nullptr, " SYSTEM\t", "cm007", "", "cm007 (SYSTEM) "},
        {"blank key gives nothing", &file, "SYSTEM", " \t", "default", ""},
        {"missing key gives the default", &file, "SYSTEM", "none", "De_fault's", "De faults"},
        {"missing key without default", &file, "SYSTEM", "none", "", "none (SYSTEM) "},
        {"comment cut and trimmed", &file, "SYSTEM", "comment", "", "Save file"},
        {"comment after blanks", &file, "SYSTEM", "spaced", "", "Save file"},
        {"first slash single: whole text", &file, "SYSTEM", "single", "", "a/b//c"},
        {"text starting with // stays", &file, "SYSTEM", "leading", "", "//whole text"},
        {"slash as last character stays", &file, "SYSTEM", "lastslash", "", "ab/"},
        {"// at the end is cut", &file, "SYSTEM", "shortcut", "", "a"},
        {"apostrophe, tilde, underscore", &file, "SYSTEM", "marks", "", "quoted tilde and under"},
        {"values are trimmed", &file, "SYSTEM", "padded", "", "value"},
        {"sections compare without case", &file, "system", "COMMENT", "", "Save file"},
        {"defaults pass the same rules", nullptr, "SYSTEM", "x", "Keep//drop", "Keep"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadMsgText(c.file, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                              QString::fromUtf8(c.deflt))
                      .toStdString(),
                  c.expected);
    }
}

// The inserted value is not searched again. With "[%s]" and the value "%s%s", a routine that
// started over after each replacement would find new placeholders without end.
TEST_F(MsgTest, TemplatesReplaceEveryPlaceholderAndEnd)
{
    struct Case {
        const char *name, *templ, *value, *expected;
    };
    const Case cases[] = {
        {"two places", "%s and %s", "x", "x and x"},
        {"value holding the placeholder is inserted once", "[%s]", "%s%s", "[%s%s]"},
        {"no placeholder", "plain", "x", "plain"},
        {"empty value", "a%sb", "", "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubstStr(QString::fromUtf8(c.templ), QString::fromUtf8(c.value)).toStdString(), c.expected);
    }
    EXPECT_EQ(SubstInt(QStringLiteral("%i of %i"), -192), QStringLiteral("-192 of -192"));
    // Each routine fills its own placeholder only: "%s" is left for SubstStr.
    EXPECT_EQ(SubstInt(QStringLiteral("%s %i"), 7), QStringLiteral("%s 7"));
}

TEST_F(MsgTest, LanguageFilesAreFoundAndOpenedForTheChosenLanguage)
{
    // Language 1 gives the code EN, which becomes part of the file names; it is read when the
    // files are opened, so it is stored first.
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 1);
    WriteProgFile(QStringLiteral("MSG_EN.txu"),
                  QStringLiteral("[SYSTEM]\ncm008=Careful\n[ADMIN]\nam75=*.krv\n"));
    WriteProgFile(QStringLiteral("msg98_en.TXU"), QStringLiteral("[PATTERN]\np1=Piece\n"));
    WriteProgFile(QStringLiteral("MSGXT_EN.txu"), QStringLiteral("[TECH]\nT004=Operation\n"));
    OpenMsgFiles();
    // The technology texts are not among those opened by OpenMsgFiles and need this call of their
    // own.
    OpenTechMsgFile();
    EXPECT_EQ(LangCode, QStringLiteral("EN"));
    EXPECT_EQ(SysMsg(QStringLiteral("cm008")), QStringLiteral("Careful"));
    EXPECT_EQ(AdminMsg(QStringLiteral("am75")), QStringLiteral("*.krv"));
    EXPECT_EQ(PatternMsg(QStringLiteral("p1")), QStringLiteral("Piece")) << "found without regard to case";
    EXPECT_EQ(GraphEdtMsg(QStringLiteral("g1")), QStringLiteral("g1 (GRAPHEDT) "))
        << "missing file: fallback";
    EXPECT_EQ(TechMsg(QStringLiteral("T004")), QStringLiteral("Operation"));
    // The name is set although the test writes no such file, so having it says nothing about the
    // file being there.
    EXPECT_EQ(FrcFileName, ProgDir + QStringLiteral("ENGLISH.FRC"));
}

// The copies are made from the last place searched to the first, so each new one must win over
// those already present. Made the other way round, the later steps would prove nothing.
TEST_F(MsgTest, MsgFileSearchGoesProgramFolderSuiteFolderThenTheSuiteDrive)
{
    const QString suite = Home() + QStringLiteral("suite/");
    // No copy exists yet, and still a full path comes back: a caller learns that the file is
    // missing only on opening it.
    RegIni->WriteString(QStringLiteral("setup"), QStringLiteral("KRVDir"), suite);
    // Found nowhere: the last candidate, the suite drive's KORVANTI folder, which here is the home's.
    EXPECT_EQ(FindMsgFile(QStringLiteral("DE")), Work() + QStringLiteral("MSG_DE.txu"));
    const QString inSuite = WriteFile(QStringLiteral("suite/MSG_DE.txu"), "[SYSTEM]\n");
    EXPECT_EQ(FindMsgFile(QStringLiteral("DE")), inSuite);
    const QString inProg = WriteProgFile(QStringLiteral("MSG_DE.txu"), QStringLiteral("[SYSTEM]\n"));
    EXPECT_EQ(FindMsgFile(QStringLiteral("DE")), inProg);
}

// Index 8 is the last entry of the table, so 9 and -1 test both sides just beyond it.
TEST_F(MsgTest, LanguageIndexesOutsideTheTableAreRussian)
{
    EXPECT_EQ(LanguageCode(8), QStringLiteral("UA"));
    EXPECT_EQ(LanguageCode(9), QStringLiteral("RU"));
    EXPECT_EQ(LanguageCode(-1), QStringLiteral("RU"));
    // Bulgarian reads the technology texts in Russian, every other non-Russian language in English.
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 3);
    // The technology file is looked for beside the MSG_ file of its language.
    WriteProgFile(QStringLiteral("MSG_RU.txu"), QStringLiteral("[SYSTEM]\n"));
    // The MSG_ file above is needed though no text is read from it: its place decides where this
    // one is sought. OpenMsgFiles is not called, so the technology file opens on its own.
    WriteProgFile(QStringLiteral("MSGXT_RU.txu"), QStringLiteral("[TECH]\nT004=Операция\n"));
    OpenTechMsgFile();
    EXPECT_EQ(TechMsg(QStringLiteral("T004")), QStringLiteral("Операция"));
}

// Keyboard 0 selects the RU key names, a setting apart from the language of the texts.
TEST_F(MsgTest, KeyNameFileRenamesKeysInTextsAndShortcuts)
{
    WriteProgFile(QStringLiteral("KBD_RU.txu"), QStringLiteral("[keyboard]\nCtrl=Штрг\nEnter=Ввод\n"));
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("keyboard"), 0);
    InitKeyNames();
    // The names in the file replace the built-in list and are not added to it.
    EXPECT_EQ(KeyNamesEn, QStringList({QStringLiteral("Ctrl"), QStringLiteral("Enter")}));
    // No message file is open, so the second argument serves as the text. A key name is replaced
    // where a percent sign marks it, and the sign goes with it.
    EXPECT_EQ(SysMsg(QStringLiteral("x"), QStringLiteral("Press %Ctrl+S")), QStringLiteral("Press Штрг+S"));
    EXPECT_EQ(ShortCutToText(QKeySequence(QStringLiteral("Ctrl+S"))), QStringLiteral("Штрг+S"));
    // Qt calls this key "Return", yet it must take the name the file gives for "Enter".
    EXPECT_EQ(ShortCutToText(QKeySequence(Qt::CTRL | Qt::Key_Return)), QStringLiteral("Штрг+Ввод"));
    // The file has no entry for Alt, so that name passes through unchanged.
    EXPECT_EQ(ShortCutToText(QKeySequence(QStringLiteral("Alt+X"))), QStringLiteral("Alt+X"));

    QAction action(QStringLiteral("&Save"));
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // The shortcut is put after a tab in the action's own text. The second call must recognise
    // that part, or the text would end in two shortcuts.
    ShowShortCutText(&action);
    ShowShortCutText(&action);
    EXPECT_EQ(action.text(), QStringLiteral("&Save\tШтрг+S")) << "shown once, also when applied twice";
}

// The RU file is there on purpose: a missing EN file must lead to the built-in names and not to
// another language's file.
TEST_F(MsgTest, WithoutKeyNameFileTheBuiltInNamesStay)
{
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("keyboard"), 1);
    WriteProgFile(QStringLiteral("KBD_RU.txu"), QStringLiteral("[keyboard]\nCtrl=Штрг\n"));
    InitKeyNames(); // asks for KBD_EN, which is missing
    EXPECT_EQ(KeyNamesEn.size(), 7);
    // The percent marks are removed even where the names themselves stay the same.
    EXPECT_EQ(LocalizeKeyNames(QStringLiteral("%Ctrl+%Del")), QStringLiteral("Ctrl+Del"));
    EXPECT_EQ(ShortCutToText(QKeySequence(QStringLiteral("Ctrl+S"))), QStringLiteral("Ctrl+S"));
}

// The answer comes back as a number, not as a button: 0 agrees, 1 is the second button, and 2 is
// Cancel in a box of three. In OK/Cancel the Cancel button is therefore 1, while closing the box
// gives 2, so a caller that tests for 1 alone misses the closed box.
TEST_F(MsgTest, QuestionBoxesMapTheirAnswers)
{
    struct Case {
        const char *name;
        TMsgKind kind;
        TMsgButton answer;
        int32_t expected;
    };
    const Case cases[] = {
        {"yes", TMsgKind::YesNoCancel, TMsgButton::Yes, 0},
        {"no", TMsgKind::YesNoCancel, TMsgButton::No, 1},
        {"cancel", TMsgKind::YesNoCancel, TMsgButton::Cancel, 2},
        {"closed", TMsgKind::YesNoCancel, TMsgButton::None, 2},
        {"yes/no yes", TMsgKind::YesNo, TMsgButton::Yes, 0},
        {"yes/no no", TMsgKind::YesNo, TMsgButton::No, 1},
        {"ok", TMsgKind::OkCancel, TMsgButton::Ok, 0},
        {"ok/cancel cancel", TMsgKind::OkCancel, TMsgButton::Cancel, 1},
        {"ok/cancel closed", TMsgKind::OkCancel, TMsgButton::None, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer must be queued before the question is asked, since the call returns only with
        // an answer.
        Dialogs().ExpectBox(c.kind, c.answer, QStringLiteral("Go?"));
        const int32_t result = c.kind == TMsgKind::YesNoCancel ? AskYesNoCancel(QStringLiteral("Go?"), 0)
                               : c.kind == TMsgKind::YesNo     ? AskYesNo(QStringLiteral("Go?"), false)
                                                               : AskOkCancel(QStringLiteral("Go?"), false);
        EXPECT_EQ(result, c.expected);
        // No language file is open, so the caption appears as its key and section.
        EXPECT_EQ(Dialogs().Boxes().back().caption, QStringLiteral("cm007 (SYSTEM) "));
    }
}

TEST_F(MsgTest, DefaultButtonsFollowTheArguments)
{
    // Numbers other than 0 and 1 make Cancel the default, negative ones included.
    const std::pair<int32_t, TMsgButton> yesNoCancel[] = {
        {0, TMsgButton::Yes}, {1, TMsgButton::No}, {2, TMsgButton::Cancel}, {-4, TMsgButton::Cancel}};
    for (const auto &[arg, button] : yesNoCancel) {
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
        AskYesNoCancel(QStringLiteral("q"), arg);
        EXPECT_EQ(Dialogs().Boxes().back().defaultButton, button) << arg;
    }
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    // True puts the default on the refusing button, No here and Cancel below, so that a bare Enter
    // does not agree.
    AskYesNo(QStringLiteral("q"), true);
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::No);
    Dialogs().ExpectBox(TMsgKind::OkCancel, TMsgButton::Ok);
    AskOkCancel(QStringLiteral("q"), true);
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::Cancel);
}

TEST_F(MsgTest, FileMessagesNameTheFileAndErrorCaptionsAreCut)
{
    // The caption text cm009 is made 300 characters long to pass the limit of 255 checked below.
    // QString's arg fills only "%1", so the "%s" of the other texts stays for the program.
    WriteProgFile(QStringLiteral("MSG_RU.txu"),
                  QStringLiteral("[SYSTEM]\ncm009=%1\ncm011=Cannot read %s\ncm012=Cannot write %s\n")
                      .arg(QString(300, QLatin1Char('E'))));
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 0);
    OpenMsgFiles();
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("Cannot read /m/a.dat"));
    ShowReadError(QStringLiteral("/m/a.dat"));
    EXPECT_EQ(Dialogs().Boxes().back().caption.size(), 255);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("Cannot write /m/b.dat"));
    ShowWriteError(QStringLiteral("/m/b.dat"));
    Dialogs().ExpectBox(TMsgKind::Warning);
    ShowWarning(QStringLiteral("w"));
    // The file written above has no text for this caption, so the word is a default given in the
    // program; otherwise the key and section would show.
    EXPECT_EQ(Dialogs().Boxes().back().caption, QStringLiteral("Warning"));
}

// A failed write's message gives its reason on a line of its own: the reasons a user can act on in the
// interface's language, any other in the system's words, none for a file whose write is not known to have
// failed.
TEST_F(MsgTest, WriteErrorsGiveTheReasonOfTheirFile)
{
    // The reason is built in two steps: the cause is looked up or taken from the system, then set
    // into cmerrreason, which gives "Why: the disk is full".
    WriteProgFile(QStringLiteral("MSG_RU.txu"),
                  QStringLiteral("[SYSTEM]\ncm012=Cannot write %s\ncmerrreason=Why: %s\n"
                                 "cmerrnospace=the disk is full\n"));
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 0);
    OpenMsgFiles();
    const QString file = Work() + QStringLiteral("a.dat");
    // The failure is noted under the file's name before the message is shown; the message finds it
    // by that name.
    NoteWriteFailure(file, ENOSPC, QString());
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                        QStringLiteral("Cannot write ") + file + QStringLiteral("\nWhy: the disk is full"));
    ShowWriteError(file);

    // A new note for the same file replaces the earlier one. This error has no text of its own in
    // the language file, so the system's description is used.
    NoteWriteFailure(file, EXDEV, QString());
    EXPECT_EQ(WriteFailureReason(file),
              QStringLiteral("Why: ") + QString::fromLocal8Bit(std::strerror(EXDEV)));
    // With error number 0 the text passed along is the reason.
    NoteWriteFailure(file, 0, QStringLiteral("the system's own word"));
    EXPECT_EQ(WithWriteFailureReason(QStringLiteral("T"), file),
              QStringLiteral("T\nWhy: the system's own word"));
    // Nothing was noted for this second file, so the message stays as it is, without an empty line
    // or another file's reason.
    EXPECT_EQ(WithWriteFailureReason(QStringLiteral("T"), Work() + QStringLiteral("b.dat")),
              QStringLiteral("T"));
}

// The scripted service only records the request to quit, so ShowFatal returns here and the later
// calls can be tried. They must add neither a box nor a second run of the shutdown hook, whichever
// routine reports the error.
TEST_F(MsgTest, OnlyTheFirstFatalBoxIsShownThenTheProgramEndsInOrder)
{
    int saves = 0;
    ShutdownHook = [&] { ++saves; };
    Dialogs().ExpectBox(TMsgKind::Fatal, TMsgButton::Ok, QStringLiteral("first"));
    ShowFatal(QStringLiteral("first"));
    ShowFatal(QStringLiteral("second"));
    FatalWriteError(QStringLiteral("/x"));
    EXPECT_TRUE(FatalShown);
    EXPECT_EQ(Dialogs().Boxes().size(), 1u);
    EXPECT_EQ(Dialogs().Boxes()[0].icon, TMsgIcon::Error);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Dialogs().QuitRequests(), 1);
}

TEST_F(MsgTest, SmallRoutinesReportThroughTheFatalBoxOnceTextsAreUp)
{
    // Needed first: it connects the small routines' error reports to the fatal box, which
    // WrapIntoRange then uses.
    InitTexts();
    Dialogs().ExpectBox(TMsgKind::Fatal, TMsgButton::Ok, QStringLiteral("ICycle error"));
    WrapIntoRange(5, 3, 1);
    EXPECT_EQ(Dialogs().QuitRequests(), 1);
}

// The message is set into cm010, so "Disk full" is asked as "Disk full. Go on?". The quit requests
// add up over both questions: 0 after Yes, 1 after No.
TEST_F(MsgTest, AskOrTerminateEndsTheProgramOnlyOnNo)
{
    WriteProgFile(QStringLiteral("MSG_RU.txu"), QStringLiteral("[SYSTEM]\ncm010=%s. Go on?\n"));
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 0);
    OpenMsgFiles();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, QStringLiteral("Disk full. Go on?"));
    AskOrTerminate(QStringLiteral("Disk full"));
    EXPECT_EQ(Dialogs().QuitRequests(), 0);
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::Yes);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    AskOrTerminate(QStringLiteral("Disk full"));
    EXPECT_EQ(Dialogs().QuitRequests(), 1);
}

// The index is added to cm030, so 2 gives cm032; past that the result is an empty text and not the
// key and section of a missing one.
TEST_F(MsgTest, ReportHeadersByIndex)
{
    EXPECT_EQ(ReportHeaderText(0), QStringLiteral("cm030 (SYSTEM) "));
    EXPECT_EQ(ReportHeaderText(2), QStringLiteral("cm032 (SYSTEM) "));
    EXPECT_EQ(ReportHeaderText(3), QString());
    EXPECT_EQ(ReportHeaderText(4), QString());
}

// The real boxes, offscreen: the close box of a Yes/No/Cancel question counts as Cancel.
TEST_F(MsgTest, ClosingTheRealQuestionBoxGivesTwo)
{
    // Takes the scripted answers away, so the question below opens a real message box.
    SetDialogService(nullptr);
    QString shown;
    // Must be set up before the question, which does not return until its box is closed; the timer
    // fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test.
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->close();
    });
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save?"), 0), 2);
    EXPECT_EQ(shown, QStringLiteral("Save?"));
}

// The language files that come with the program parse, and hold every text the base services ask for.
TEST_F(MsgTest, ShippedLanguageFilesHoldTheBaseTexts)
{
    const QStringList keys = {
        "cm001",       "cm007",         "cm008",         "cm009",       "cm010",          "cm011",
        "cm012",       "cm018",         "cm019",         "cm030",       "cm031",          "cm032",
        "cm037",       "cm041",         "cm042",         "cm043",       "cm044",          "cm045",
        "cm049",       "cm074",         "cm150",         "cm151",       "cm153",          "cm154",
        "cm155",       "cm156",         "cm160",         "cm161",       "cm162",          "cm269",
        "sm70",        "sm75",          "sm79",          "sm100",       "sm101",          "sm102",
        "sm103",       "sm104",         "sm112",         "b01",         "cmdamagedwrite", "cminstancehidden",
        "cmerrreason", "cmerrnospace",  "cmerrfilesize", "cmerrquota",  "cmerraccess",    "cmerrreadonly",
        "cmerrisdir",  "cmerrnofolder", "cmerrnotdir",   "cmerrnofile", "cmerrio"};
    for (const char *code : {"RU", "EN"}) {
        SCOPED_TRACE(code);
        // Points the program folder at the source tree, so the files opened are those delivered
        // with the program and not small ones written by a test.
        ProgDir = SourcePath(QStringLiteral("lang/"));
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"),
                             QLatin1String(code) == "RU" ? 0 : 1);
        RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("keyboard"),
                             QLatin1String(code) == "RU" ? 0 : 1);
        InitTexts();
        // These three end the test on failure, because the checks below read through the pointers.
        ASSERT_NE(MsgIni, nullptr);
        ASSERT_NE(PatternMsgIni, nullptr);
        ASSERT_NE(GraphEdtMsgIni, nullptr);
        for (const QString &key : keys)
            EXPECT_TRUE(MsgIni->ValueExists(QStringLiteral("SYSTEM"), key)) << key.toStdString();
        for (const char *key : {"adm03", "adm07", "am74", "am75"})
            EXPECT_TRUE(MsgIni->ValueExists(QStringLiteral("ADMIN"), QLatin1String(key))) << key;
        EXPECT_TRUE(KeyNamesEn.contains(QStringLiteral("Ctrl")));
        EXPECT_TRUE(
            SubstStr(SysMsg(QStringLiteral("cm011")), QStringLiteral("F")).contains(QLatin1Char('F')));
        // Closes this language before the next round opens the other.
        DoneTexts();
    }
}

// The base services' start opens the language files beside the program and wires the small routines' boxes.
TEST_F(MsgTest, BaseServicesStartWithTheTexts)
{
    RegIni->WriteInteger(QStringLiteral("common"), QStringLiteral("language"), 1);
    // The store is let go so that the start opens it again; the English texts below show that the
    // stored language was read back.
    RegIni = nullptr;
    // Only the folder of this path matters for the texts: the language files are sought beside the
    // program named.
    InitBaseServices(SourcePath(QStringLiteral("lang/KRVTechn")));
    EXPECT_EQ(SysMsg(QStringLiteral("cm008")), QStringLiteral("Warning"));
    EXPECT_EQ(BasePathName, QStringLiteral("Common model base"));
    EXPECT_EQ(BasePath, Work() + QStringLiteral("MODELS"));

    // Settings export asks through the dialog service, with the filter of the language file.
    Dialogs().ExpectFile(Home() + QStringLiteral("out.krv"));
    ASSERT_TRUE(RegIni->GetSaveFileName());
    EXPECT_EQ(RegIni->filename, Home() + QStringLiteral("out.krv"));
    // Stops the test unless exactly one request was made, as the next lines read entry 0.
    ASSERT_EQ(Dialogs().FileRequests().size(), 1u);
    EXPECT_EQ(Dialogs().FileRequests()[0].filter, QStringLiteral("KORVANTI settings files|*.krv"));
    EXPECT_TRUE(Dialogs().FileRequests()[0].save);
    // The started services are closed here, before the fixture's TearDown.
    DoneBaseServices();
}

// Texts are looked up by key without regard to case, and the first of two equal keys wins: within a section of
// a shipped language file no two keys may be equal ignoring case, or one caller shows the other's text.
TEST_F(MsgTest, ShippedLanguageFilesHoldNoKeysEqualIgnoringCase)
{
    const QStringList files = QDir(SourcePath(QStringLiteral("lang/")))
                                  .entryList({QStringLiteral("*.txu")}, QDir::Files, QDir::Name);
    // Without a lower bound, a wrong or empty folder would pass, as the loop would have nothing to
    // check.
    ASSERT_GE(files.size(), 10);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(SourcePath(QStringLiteral("lang/")) + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString section;
        // Keeps the first spelling and its line, so a third equal key is also reported against the
        // first.
        QHash<QString, QPair<QString, int32_t>> seen; // folded section and key -> key as written, line
        int32_t lineNo = 0;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            // Counted before any line is skipped, so the numbers reported match the file, starting
            // at 1.
            ++lineNo;
            // Trimming also removes the carriage return that splitting at the line feed leaves
            // behind.
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                // Drops both brackets: "[SYSTEM]" has 8 characters, and the 6 from index 1 are the
                // name. Folding makes a section that comes back in other letters count as the same
                // one.
                section = line.mid(1, line.size() - 2).toCaseFolded();
                continue;
            }
            // The first equals sign ends the key, so a text may contain more of them. A position
            // of 0 means an empty key and -1 no sign at all; both are skipped below.
            const qsizetype eq = line.indexOf(u'=');
            if (line.isEmpty() || line.startsWith(u';') || eq <= 0)
                continue;
            const QString key = line.left(eq).trimmed();
            // The section is part of the entry, so "CM007" under [SYSTEM] is kept as
            // "system/cm007" and does not clash with the same key under [ADMIN].
            const QString folded = section + u'/' + key.toCaseFolded();
            const auto it = seen.constFind(folded);
            if (it != seen.constEnd())
                ADD_FAILURE() << "key \"" << key.toStdString() << "\" of line " << lineNo << " meets \""
                              << it->first.toStdString() << "\" of line " << it->second;
            else
                seen.insert(folded, {key, lineNo});
        }
    }
}
