// The main window on a work folder of the test: start from the autosave, close with each answer, autosave,
// new, import and export, undo and redo, and the commands that wait for windows of other units.
#include "mainwin_fixture.h"

#include "d_archive.h"
#include "d_modsel.h"
#include "dt_techset.h"
#include "dt_undo.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

// ---- start ------------------------------------------------------------------------------------------------

TEST_F(MainWinTest, StartsWithTheAutosaveOfTheLastRunUnchanged)
{
    WriteAutosaveOf({1, 2, 3});
    TdTech &w = Open();
    EXPECT_EQ(CurOps->NumberOpers, 3);
    EXPECT_FALSE(TechModified);
    const QString view = w.MainTech->toPlainText();
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(view.contains(QStringLiteral("Operation %1").arg(n)));
    }
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("MODEL1")));
    // The first snapshot is the document as read: nothing to undo yet.
    EXPECT_FALSE(Act("ToolButton20")->isEnabled());
    EXPECT_FALSE(Act("ToolButton24")->isEnabled());
    // No model file: the size table of one size keeps the document's size name.
    EXPECT_EQ(CurOps->ThrSize.SNumber, 1);
}

TEST_F(MainWinTest, FirstStartOnAnEmptyWorkFolder)
{
    TdTech &w = Open();
    EXPECT_EQ(CurOps->NumberOpers, 0);
    EXPECT_TRUE(w.MainTech->toPlainText().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(GetPriceTableFileName()));
    EXPECT_FALSE(QFileInfo::exists(AutosaveFileName()));
    // Commands that need lines are off.
    EXPECT_FALSE(Act("NumFilterItem")->isEnabled());
    EXPECT_FALSE(Act("RenumberItem")->isEnabled());
    EXPECT_TRUE(Act("ImportItem")->isEnabled());
}

TEST_F(MainWinTest, InstanceSuffixIsAPlainName)
{
    struct Case {
        const char *argument;
        bool ok;
        const char *autosave;
    };
    const Case cases[] = {{"", true, "krvtech.dat"},
                          {"  B2 ", true, "krvtechB2.dat"},
                          {"../x", false, nullptr},
                          {"a/b", false, nullptr},
                          {"..", false, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument);
        if (!c.ok)
            Dialogs().ExpectBox(TMsgKind::Error);
        EXPECT_EQ(SetInstanceSuffix(QString::fromLatin1(c.argument)), c.ok);
        if (c.ok) {
            EXPECT_EQ(AutosaveFileName(), Work() + QString::fromLatin1(c.autosave));
            EXPECT_EQ(TechInstanceName, QStringLiteral("KRVTECH") + InstanceSuffix);
        } else {
            EXPECT_TRUE(InstanceSuffix.isEmpty());
        }
    }
}

TEST_F(MainWinTest, OutputSwitchDefaults)
{
    SetOutputDefaults();
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const bool on1 =
            i <= 3 || i == 5 || i == 8 || i == 9 || (i >= 13 && i <= 27) || (i >= 41 && i <= 45) || i == 47;
        const bool on2 = i == 3 || i == 9 || i == 13 || i == 16 || i == 19 || i == 20 || i == 21 || i == 39;
        EXPECT_EQ(TechSet1[std::size_t(i)], on1);
        EXPECT_EQ(TechSet2[std::size_t(i)], on2);
    }
}

// ---- close
// --------------------------------------------------------------------------------------------------

TEST_F(MainWinTest, CloseWithEachAnswerToTheSaveQuestion)
{
    struct Case {
        const char *name;
        bool change;       // the document is changed before the close
        TMsgButton answer; // None: no question expected
        int writeResult;   // result of the write dialog on Yes, 0 for none installed
        bool closes;
    };
    const Case cases[] = {
        {"unchanged", false, TMsgButton::None, 0, true},
        {"no", true, TMsgButton::No, 0, true},
        {"cancel", true, TMsgButton::Cancel, 0, false},
        {"yes, written", true, TMsgButton::Yes, mrOk, true},
        {"yes, write cancelled", true, TMsgButton::Yes, mrCancel, false},
        {"yes, no write dialog", true, TMsgButton::Yes, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(AutosaveFileName());
        WriteAutosaveOf({1, 2});
        TdTech &w = Open();
        w.show();
        int writes = 0;
        if (c.writeResult != 0)
            TechWindows.OpWtDlg = [&] {
                ++writes;
                return c.writeResult;
            };
        if (c.change) {
            CurOps->o.Edit(1).OpName = QStringLiteral("Changed");
            w.RefreshTechView(TMark::Changed, 1);
        }
        QFile::remove(AutosaveFileName());
        if (c.answer != TMsgButton::None)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, c.answer);
        EXPECT_EQ(w.close(), c.closes);
        EXPECT_EQ(writes, c.answer == TMsgButton::Yes && c.writeResult != 0 ? 1 : 0);
        // The autosave is written whatever the answer, with the document as it was at the request.
        ASSERT_TRUE(QFileInfo::exists(AutosaveFileName()));
        EXPECT_EQ(ReadTech(AutosaveFileName())->o[1].OpName,
                  c.change ? QStringLiteral("Changed") : QStringLiteral("Operation 1"));
        Dialogs().CheckAllUsed();
        Win.reset();
        TechWindows = TTechWindows();
    }
}

TEST_F(MainWinTest, ClosingAnEmptyDocumentAsksNothing)
{
    TdTech &w = Open();
    TechModified = true;
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(TechModified);
}

TEST_F(MainWinTest, WindowPlaceIsWrittenAndTakenBackOnlyWhenAsked)
{
    {
        TdTech &w = Open();
        w.setGeometry(40, 50, 900, 600);
        Win.reset();
    }
    EXPECT_EQ(RegIni->ReadInteger(QStringLiteral("Technolog"), QStringLiteral("mwwidth"), 0), 900);
    RegIni->WriteInteger(QStringLiteral("Technolog"), QStringLiteral("mwwidth"), 777);
    EXPECT_NE(Open().width(), 777);
    Win.reset();
    RegIni->WriteBool(QStringLiteral("Technolog"), QStringLiteral("savemwinparam"), true);
    RegIni->WriteInteger(QStringLiteral("Technolog"), QStringLiteral("mwwidth"), 777);
    EXPECT_EQ(Open().width(), 777);
}

TEST_F(MainWinTest, FatalPathWritesTheAutosaveAndClosesWithoutAsking)
{
    WriteAutosaveOf({1});
    TdTech &w = Open();
    w.show();
    InstallTechShutdownHook();
    CurOps->o.Edit(1).OpName = QStringLiteral("Unsaved");
    w.RefreshTechView(TMark::Changed, 1);
    QFile::remove(AutosaveFileName());
    TerminateProgram();
    EXPECT_EQ(Dialogs().QuitRequests(), 1);
    EXPECT_EQ(ReadTech(AutosaveFileName())->o[1].OpName, QStringLiteral("Unsaved"));
    EXPECT_TRUE(w.close()); // no question: the work is in the autosave
}

// ---- autosave
// --------------------------------------------------------------------------------------------------

TEST_F(MainWinTest, AutosaveWritesANormalisedCopyAndLeavesTheDocument)
{
    WriteAutosaveOf({1, 2, 3});
    TdTech &w = Open();
    // The lines listed as a sort by machine lists them, which the file does not keep: it stores them by
    // number.
    const Op third = CurOps->o[3];
    RemoveOpAt(*CurOps, 3);
    ASSERT_TRUE(InsertOpAt(*CurOps, 1, third));
    CurOps->OpSortType = 2;
    w.RefreshTechView(TMark::Changed, 1);
    ASSERT_EQ(Numbers(*CurOps), (std::vector<int32_t>{3, 1, 2}));
    const QString viewBefore = w.MainTech->toPlainText();
    QFile::remove(AutosaveFileName());

    QFile::remove(Work() + QStringLiteral("techdp.dat"));
    w.Timer2Timer();
    // The model selection is written beside it for the dialogs that start from the last model.
    dlgprocessor selection;
    ASSERT_TRUE(LoadModelSelectionFrom(QStringLiteral("techdp.dat"), selection));
    EXPECT_EQ(selection.cm.name, QStringLiteral("MODEL1"));

    EXPECT_EQ(Numbers(*ReadTech(AutosaveFileName())), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(w.MainTech->toPlainText(), viewBefore);
    EXPECT_TRUE(TechModified);
}

// A divided document with a part whose operation is gone: the autosave writes it as an operation of its own
// at every tick without a box; the command that joins the open document says so once.
TEST_F(MainWinTest, AutosaveOfPartsThatCannotBeJoinedShowsNoBox)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    Op &part = CurOps->o.Edit(2);
    part.OpLevel = 2;
    part.OpIDx = 7;
    CurOps->divided = true;
    for (int tick = 0; tick < 3; ++tick) {
        QFile::remove(AutosaveFileName());
        w.Timer2Timer();
        EXPECT_EQ(Numbers(*ReadTech(AutosaveFileName())), (std::vector<int32_t>{1, 2}));
    }
    EXPECT_TRUE(CurOps->divided);
    EXPECT_EQ(CurOps->o[2].OpLevel, 2);

    const QString message = TechMsg(QStringLiteral("T9002"), QString());
    ASSERT_FALSE(message.isEmpty());
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, message);
    w.SortByNumberClick();
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(CurOps->divided);
    EXPECT_EQ(CurOps->o[2].OpLevel, 0);
}

TEST_F(MainWinTest, AutosaveTimerFollowsTheSettings)
{
    struct Case {
        bool on;
        float minutes;
        int interval;
    };
    const Case cases[] = {
        {false, 3.0f, 180000}, {true, 0.5f, 30000}, {true, 3.0f, 180000}, {true, 30.0f, 1800000}};
    TdTech &w = Open();
    EXPECT_FALSE(w.Timer2->isActive()); // off by default
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minutes);
        RegIni->WriteBool(QStringLiteral("Technolog"), QStringLiteral("autosave"), c.on);
        RegIni->WriteFloat(QStringLiteral("Technolog"), QStringLiteral("autosavetime"), c.minutes);
        w.SetupAutosaveTimer();
        EXPECT_EQ(w.Timer2->isActive(), c.on);
        EXPECT_EQ(w.Timer2->interval(), c.interval);
    }
    EXPECT_EQ(AutosaveIntervalMs(0.5f), 30000);
}

// ---- new, undo, redo
// -------------------------------------------------------------------------------------------

// "Новая" asks "Технология изменена" of a changed technology only: one just read asks nothing.
TEST_F(MainWinTest, NewAsksOfAChangedTechnologyAndUndoBringsTheOldDocumentBack)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    w.NewTechClick();
    EXPECT_EQ(CurOps->NumberOpers, 0);
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, QStringLiteral("MODEL1")); // no chooser: the same model
    EXPECT_TRUE(w.MainTech->toPlainText().isEmpty());
    ASSERT_TRUE(Act("ToolButton20")->isEnabled());

    Act("ToolButton20")->trigger();
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(w.MainTech->toPlainText().contains(QStringLiteral("Operation 2")));
    EXPECT_FALSE(Act("ToolButton20")->isEnabled());
    ASSERT_TRUE(Act("ToolButton24")->isEnabled());
    // The document undo brought back is held by no file since the new one was made.
    EXPECT_TRUE(TechModified);

    Act("ToolButton24")->trigger();
    EXPECT_EQ(CurOps->NumberOpers, 0);

    // Undo after the answer "No" brings back what was not saved: the next "Новая" asks again.
    Act("ToolButton20")->trigger();
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    w.NewTechClick();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(CurOps->NumberOpers, 0);
}

TEST_F(MainWinTest, NewCancelledLeavesDocumentAndMark)
{
    struct Case {
        const char *name;
        TMsgButton answer; // None: no question, the technology is unchanged
        bool chooserOk;
        bool changed; // the document was changed before; Yes then writes it
        bool changedAfter;
    };
    const Case cases[] = {{"question cancelled", TMsgButton::Cancel, true, true, true},
                          {"chooser cancelled", TMsgButton::None, false, false, false},
                          {"changed, not written, chooser cancelled", TMsgButton::No, false, true, true},
                          {"written, then chooser cancelled", TMsgButton::Yes, false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteAutosaveOf({1, 2});
        OperUndo->InitUndo(); // the undo outlives a window; each case starts its own
        TdTech &w = Open();
        // The chooser opens on the open technology's model, not on the selection file.
        TechWindows.AskOldOrDummy = [&](dlgprocessor &, const QString &file) {
            EXPECT_TRUE(file.isEmpty());
            return c.chooserOk;
        };
        TechWindows.OpWtDlg = [] { return mrOk; };
        if (c.changed) {
            CurOps->o.Edit(1).OpName = QStringLiteral("Changed");
            w.RefreshTechView(TMark::Changed, 1);
        }
        const int32_t step = OperUndo->Cundo, reach = OperUndo->RightUndo;
        if (c.answer != TMsgButton::None)
            Dialogs().ExpectBox(TMsgKind::YesNoCancel, c.answer);
        w.NewTechClick();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(CurOps->NumberOpers, 2);
        EXPECT_EQ(TechModified, c.changedAfter);
        EXPECT_EQ(OperUndo->Cundo, step);
        EXPECT_EQ(OperUndo->RightUndo, reach);
        Win.reset();
        TechWindows = TTechWindows();
    }
}

TEST_F(MainWinTest, NewWithAChosenModel)
{
    TdTech &w = Open();
    RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("technolog"), QStringLiteral("Ivanova"));
    TechWindows.AskOldOrDummy = [](dlgprocessor &dp, const QString &) {
        dp.cm.name = QStringLiteral("OTHER");
        dp.cloun = 4;
        return true;
    };
    w.NewTechClick(); // empty document: no question
    EXPECT_EQ(CurOps->CurMod->dp.cm.name, QStringLiteral("OTHER"));
    EXPECT_EQ(CurOps->Author, QStringLiteral("Ivanova"));
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("OTHER / 4")));
}

TEST_F(MainWinTest, SizeIsChosenFromTheModelsSizes)
{
    TdTech &w = OpenWithThreeSizes();
    ASSERT_TRUE(Act("SizeItem")->isEnabled());

    // The chooser opens on the current size; the third is taken.
    QTimer::singleShot(0, [] {
        auto *list = QApplication::activeModalWidget()->findChild<QListWidget *>(QStringLiteral("ListBox1"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentRow(), 1);
        list->setCurrentRow(2);
        QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    Act("SizeItem")->trigger();
    EXPECT_EQ(CurOps->CurMod->dp.csize, 3);
    EXPECT_EQ(CurOps->ThrSize.SName, QStringLiteral("50-170"));
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("50-170")));
    EXPECT_TRUE(TechModified);

    // Cancel keeps the size.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    Act("SizeItem")->trigger();
    EXPECT_EQ(CurOps->CurMod->dp.csize, 3);
}

TEST_F(MainWinTest, SizeChooserOkOnTheSameSizeChangesNothing)
{
    TdTech &w = OpenWithThreeSizes();
    CurOps->ThrSize.SNumber = 2;
    CurOps->ThrSize.SName = QStringLiteral("48-170");
    w.RefreshTechView(TMark::Unchanged, -1);
    ASSERT_FALSE(TechModified);
    const int32_t steps = OperUndo->Cundo;
    const QByteArray before = BuildTechFile(*CurOps);

    // OK on the size shown: no undo step, no changed mark, so closing asks nothing.
    QTimer::singleShot(0, [] {
        QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    Act("SizeItem")->trigger();
    EXPECT_FALSE(TechModified);
    EXPECT_EQ(OperUndo->Cundo, steps);
    EXPECT_TRUE(BuildTechFile(*CurOps) == before);
    EXPECT_TRUE(w.close());
}

// ---- import and export
// -----------------------------------------------------------------------------------------

TEST_F(MainWinTest, ExportAndImportPlainAndPacked)
{
    WriteAutosaveOf({1, 2, 3});
    TdTech &w = Open();
    const QByteArray expected = BuildTechFile(*CurOps);

    // Filter 1 and a name without extension: a technology file.
    Dialogs().ExpectFile(Home() + QStringLiteral("out/plain"), 1);
    QDir().mkpath(Home() + QStringLiteral("out"));
    w.ExportClick();
    EXPECT_TRUE(BytesEqual(expected, ReadBytes(Home() + QStringLiteral("out/plain.tch"))));

    // Filter 2: packed, ".pth" added; the next export starts on the same filter.
    Dialogs().ExpectFile(Home() + QStringLiteral("out/packed"), 2);
    w.ExportClick();
    ASSERT_TRUE(QFileInfo::exists(Home() + QStringLiteral("out/packed.pth")));
    EXPECT_EQ(RegIni->ReadInteger(QStringLiteral("Technolog"), QStringLiteral("EXPORTTYPE"), 0), 2);
    Dialogs().ExpectFile(QString());
    w.ExportClick();
    ASSERT_EQ(Dialogs().FileRequests().size(), 3u);
    EXPECT_TRUE(Dialogs().FileRequests()[2].filter.contains(QStringLiteral("*.pth")));
    const QString unpacked = Home() + QStringLiteral("out/unpacked.tch");
    ASSERT_TRUE(UnpackSingleFile(Home() + QStringLiteral("out/packed.pth"), unpacked));
    EXPECT_TRUE(BytesEqual(expected, ReadBytes(unpacked)));

    // Import of each form replaces the document; undo goes back to the one before. Exported, the technology
    // counts as unchanged: "Новая" asks nothing.
    w.NewTechClick();
    ASSERT_EQ(CurOps->NumberOpers, 0);
    for (const char *file : {"out/packed.pth", "out/plain.tch"}) {
        SCOPED_TRACE(file);
        Dialogs().ExpectFile(Home() + QString::fromLatin1(file));
        w.ImportClick();
        EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_FALSE(TechModified);
        EXPECT_TRUE(w.MainTech->toPlainText().contains(QStringLiteral("Operation 3")));
        EXPECT_EQ(RegIni->ReadString(QStringLiteral("Technolog"), QStringLiteral("iedir"), QString()),
                  Home() + QString::fromLatin1(file));
        w.UndoClick();
        EXPECT_EQ(CurOps->NumberOpers, 0);
        w.RedoClick();
        EXPECT_EQ(CurOps->NumberOpers, 3);
        w.UndoClick();
    }
}

TEST_F(MainWinTest, ImportCancelledOrDamagedFile)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    Dialogs().ExpectFile(QString());
    w.ImportClick();
    EXPECT_EQ(CurOps->NumberOpers, 2);
    EXPECT_FALSE(Act("ToolButton20")->isEnabled());

    // Files that are no technology, chosen after No to the question of the changed technology: one read error
    // names each, and the open document, its title and its changed mark stay; undo still has the document
    // before.
    CurOps->o.Edit(1).OpName = QStringLiteral("Changed");
    w.RefreshTechView(TMark::Changed, 1);
    const QString title = w.windowTitle();
    const QString text = WriteFile(QStringLiteral("notes.txt"), QByteArray("shopping list\r\nmilk\r\n"));
    const QString packedText = Home() + QStringLiteral("notes.pth");
    ASSERT_TRUE(PackSingleFile(text, packedText));
    // Six header lines that read, with 900 lines announced: the reader warns of it itself.
    const QString tooLong =
        WriteFile(QStringLiteral("long.tch"), QByteArray("c\r\n1\r\n46\r\n1 0 0 371\r\n0\r\n900 0\r\n"));
    struct Case {
        const char *name;
        QString file;
        TMsgKind box;
    };
    const Case cases[] = {
        {"packed file that is not packed", WriteFile(QStringLiteral("bad.pth"), QByteArray("not packed")),
         TMsgKind::Error},
        {"text file", text, TMsgKind::Error},
        {"empty file", WriteFile(QStringLiteral("empty.tch"), QByteArray()), TMsgKind::Error},
        {"packed text file", packedText, TMsgKind::Error},
        {"line count beyond the capacity", tooLong, TMsgKind::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().ExpectFile(c.file);
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
        Dialogs().ExpectBox(c.box, TMsgButton::Ok, QFileInfo(c.file).fileName());
        w.ImportClick();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(w.windowTitle(), title);
        EXPECT_TRUE(TechModified);
    }
    w.UndoClick();
    EXPECT_EQ(CurOps->NumberOpers, 2);
}

TEST_F(MainWinTest, ImportAndExportOpenInTheLastFilesFolderElseInTheWorkFolder)
{
    WriteAutosaveOf({1});
    Open();
    QDir().mkpath(Home() + QStringLiteral("exchange"));
    struct Case {
        const char *what;
        QString iedir;
        QString folder;
    };
    const Case cases[] = {
        {"first start, nothing imported or exported yet", QString(), WorkDir},
        {"the last file's folder", Home() + QStringLiteral("exchange/skirt.tch"),
         Home() + QStringLiteral("exchange")},
        {"a stored Windows path", QStringLiteral("C:\\exchange\\skirt.pth"),
         Home() + QStringLiteral("exchange")},
        {"a folder that is gone", Home() + QStringLiteral("gone/skirt.tch"), WorkDir},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.iedir.isEmpty())
            RegIni->DeleteKey(QStringLiteral("Technolog"), QStringLiteral("iedir"));
        else
            RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("iedir"), c.iedir);
        for (const char *item : {"ImportItem", "ExportItem"}) {
            SCOPED_TRACE(item);
            Dialogs().ExpectFile(QString());
            Act(item)->trigger();
            ASSERT_FALSE(Dialogs().FileRequests().empty());
            EXPECT_EQ(QDir(Dialogs().FileRequests().back().initialDir), QDir(c.folder));
        }
    }
}

TEST_F(MainWinTest, ImportTakesTheModelRecordOfItsModel)
{
    // A technology of a model that can be read: the model's size table comes with the import.
    // The document's model reference names the model base, whose folder the settings give.
    const QString folder = Work() + QStringLiteral("MODELS/COAT.$");
    QDir().mkpath(folder);
    ASSERT_TRUE(CopyFolderFiles(DataPath(QStringLiteral("pattern/model371/COAT.$")), folder));
    auto doc = Doc({1, 2});
    doc->CurMod.Edit().dp.cm.name = QStringLiteral("COAT");
    const QString file = Home() + QStringLiteral("coat.tch");
    ASSERT_TRUE(SaveTechFile(file, *doc));

    TdTech &w = Open();
    Dialogs().ExpectFile(file);
    w.ImportClick();
    EXPECT_EQ(CurOps->NumberOpers, 2);
    EXPECT_EQ(CurOps->CurMod->sz.nsizes, 3);
    EXPECT_EQ(CurOps->CurMod->sz.sizedef[3], QStringLiteral("48"));
}

TEST_F(MainWinTest, ExportThatCannotBeWrittenKeepsTheMark)
{
    WriteAutosaveOf({1});
    TdTech &w = Open();
    CurOps->o.Edit(1).OpName = QStringLiteral("Changed");
    w.RefreshTechView(TMark::Changed, 1);
    Dialogs().ExpectFile(Home() + QStringLiteral("missing/folder/x.tch"), 1);
    Dialogs().ExpectBox(TMsgKind::Error);
    w.ExportClick();
    EXPECT_TRUE(TechModified);
}

// ---- write
// ---------------------------------------------------------------------------------------------------

TEST_F(MainWinTest, WriteClearsTheMarkOnlyWhenWritten)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    EXPECT_FALSE(Act("ToolButton2")->isEnabled()); // no write dialog yet
    const Op second = CurOps->o[2];
    RemoveOpAt(*CurOps, 2);
    ASSERT_TRUE(InsertOpAt(*CurOps, 1, second));
    int result = mrCancel;
    TechWindows.OpWtDlg = [&] { return result; };
    w.RefreshTechView(TMark::Changed, 1);
    EXPECT_TRUE(Act("ToolButton2")->isEnabled());

    w.WriteTechClick();
    EXPECT_TRUE(TechModified);
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{2, 1}));

    // The order the user gave is the one Write stores.
    result = mrOk;
    w.WriteTechClick();
    EXPECT_FALSE(TechModified);
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(Act("ToolButton20")->isEnabled());
}

// ---- order and division
// ------------------------------------------------------------------------------------------

TEST_F(MainWinTest, SortAndRenumberTakeSnapshotsAndAskFirst)
{
    WriteAutosaveOf({10, 20, 30});
    TdTech &w = Open();
    const Op last = CurOps->o[3];
    RemoveOpAt(*CurOps, 3);
    ASSERT_TRUE(InsertOpAt(*CurOps, 1, last));
    w.PushTechUndo();
    w.RefreshTechView(TMark::Kept, -1);
    w.SortByNumberClick();
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_TRUE(TechModified);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    w.RenumberClick();
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{10, 20, 30}));

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    w.RenumberClick();
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{1, 2, 3}));

    w.UndoClick();
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{10, 20, 30}));
    w.UndoClick();
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{30, 10, 20}));
}

TEST_F(MainWinTest, DivisionToggleDividesAndJoins)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    const QString joined = Act("DivisionItem")->text();
    EXPECT_TRUE(Act("ToolButton29")->isEnabled());
    w.DivisionToggleClick();
    EXPECT_TRUE(CurOps->FormByParts);
    EXPECT_NE(Act("DivisionItem")->text(), joined);
    EXPECT_FALSE(Act("ToolButton5")->isEnabled());
    EXPECT_FALSE(Act("ToolButton29")->isEnabled());
    w.DivisionToggleClick();
    EXPECT_FALSE(CurOps->FormByParts);
    EXPECT_EQ(Act("DivisionItem")->text(), joined);
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(Act("ToolButton29")->isEnabled());
}

TEST_F(MainWinTest, ShowingTheDivisionStateKeepsTheChangedMark)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    w.show();
    CurOps->o.Edit(1).OpName = QStringLiteral("Changed");
    w.RefreshTechView(TMark::Changed, 1);
    ASSERT_TRUE(Act("ToolButton29")->isEnabled());
    Act("ToolButton29")->trigger();
    EXPECT_TRUE(TechModified);
    EXPECT_TRUE(Act("ToolButton20")->isEnabled());
    // The edit is still offered for saving at close.
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
    EXPECT_FALSE(w.close());
    Dialogs().CheckAllUsed();
}

TEST_F(MainWinTest, RestoringAMinimisedWindowKeepsTheClipboardOfLines)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    w.show();
    QCoreApplication::processEvents();
    w.SelectRowInView(1);
    w.LineCommand("CopyLines");
    ASSERT_TRUE(w.Clip.ExistBufOper);
    w.showMinimized();
    QCoreApplication::processEvents();
    w.showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.Clip.ExistBufOper);
}

// ---- windows of other units
// ----------------------------------------------------------------------------------------

TEST_F(MainWinTest, CommandsWithoutTheirWindowStayDisabled)
{
    WriteAutosaveOf({1, 2});
    InstallEditorWindows();
    TdTech &w = Open();
    // Windows of subsystems not built yet: their commands are off.
    for (const char *name :
         {"ToolButton8",      "ToolButton10", "ExportFileItem",
          "PlaceFilterItem", "ManualDivItem",
          "AutoDivItem",    "WorkPlanItem",     "ModelItem",
          "ScreenPrintItem", "KindLoadItem"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Act(name)->isEnabled());
    }
    // Commands that have nothing to do yet are off whatever the document holds.
    for (const char *name : {"MachLoadItem", "PlaceLoadItem", "PopupExitItem"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Act(name)->isEnabled());
    }
    // The editor's own windows and commands are on.
    for (const char *name :
         {"ToolButton17", "ToolButton1", "ReadItem", "ToolButton2", "ToolButton4", "AddItem", "EditItem",
          "ImportItem", "ExportItem", "SortNumberItem", "NumFilterItem", "ResetFilterItem", "TimeItem",
          "NumByCodeItem", "NameTestItem", "ToolButton21", "ToolButton18", "PickItem",
          "SizeItem", "GroupsItem", "NodesItem", "OpersItem", "ThreadsDBItem", "ThreadListItem",
          "PriceItem", "ToolButton11", "ProgSetItem", "SetupItem", "TechnologistItem", "ToolButton15",
          "SetThreadsItem", "MachDBItem", "AddMachDBItem"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Act(name)->isEnabled());
    }
    TechWindows.Log1Dialog = [] { return mrOk; };
    w.RefreshTechView(TMark::Kept, -1);
    EXPECT_TRUE(Act("AutoDivItem")->isEnabled());

    // Without the editor's windows, reading, writing and the operation dialog are off as well.
    TechWindows = TTechWindows();
    EditDialogs = TEditDialogs();
    w.RefreshTechView(TMark::Kept, -1);
    for (const char *name :
         {"ToolButton1", "ReadItem", "ToolButton2", "ToolButton4", "AddItem", "EditItem", "ToolButton18",
          "PickItem"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Act(name)->isEnabled());
    }
}

TEST_F(MainWinTest, LineCommandsChangeTheDocumentWithUndo)
{
    WriteAutosaveOf({1, 2, 3});
    TdTech &w = Open();
    // Delete the current line, then undo it.
    w.SelectRowInView(2);
    w.ViewMouseUp();
    ASSERT_TRUE(Act("ToolButton5")->isEnabled());
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    Act("ToolButton5")->trigger();
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(TechModified);
    EXPECT_FALSE(w.MainTech->toPlainText().contains(QStringLiteral("Operation 2")));
    w.UndoClick();
    EXPECT_EQ(Numbers(*CurOps), (std::vector<int32_t>{1, 2, 3}));

    // Edit through the operation dialog's hook: Cancel changes nothing, OK takes the line back.
    int32_t result = mrCancel;
    EditDialogs.EditOperation = [&](Op &line, bool) {
        line.OpName = QStringLiteral("Edited");
        return result;
    };
    w.SelectRowInView(1);
    w.LineCommand("EditOp");
    EXPECT_EQ(CurOps->o[1].OpName, QStringLiteral("Operation 1"));
    result = mrOk;
    w.LineCommand("EditOp");
    EXPECT_EQ(CurOps->o[1].OpName, QStringLiteral("Edited"));
    EXPECT_TRUE(w.MainTech->toPlainText().contains(QStringLiteral("Edited")));
}

TEST_F(MainWinTest, DivisionDialogCancelPutsTheDocumentBack)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    int32_t result = mrCancel;
    TechWindows.Log1Dialog = [&] {
        CurOps->o.Edit(1).OpNPart = 7;
        CurOps->o.Edit(2).OpName = QStringLiteral("Divided");
        return result;
    };
    w.AutoDivisionClick();
    EXPECT_EQ(CurOps->o[2].OpName, QStringLiteral("Operation 2"));
    EXPECT_EQ(CurOps->o[1].OpNPart, 1);
    EXPECT_FALSE(TechModified);
    EXPECT_FALSE(Act("ToolButton20")->isEnabled());

    result = mrOk;
    w.AutoDivisionClick();
    EXPECT_EQ(CurOps->o[2].OpName, QStringLiteral("Divided"));
    EXPECT_TRUE(TechModified);
    EXPECT_TRUE(Act("ToolButton20")->isEnabled());
}

TEST_F(MainWinTest, ThreadsDialogCancelLeavesTheMark)
{
    // The line's machine "1022 M" is the one machine of the technology's list.
    auto doc = Doc({1});
    doc->o.Edit(1).OpMachName = QStringLiteral("1022 M");
    ASSERT_TRUE(SaveTechFile(AutosaveFileName(), *doc));
    TdTech &w = Open();
    ASSERT_EQ(CurOps->NumberUsedMach, 1);
    int32_t result = mrCancel;
    TechWindows.MachDlg = [&] { return result; };
    w.RefreshTechView(TMark::Kept, -1);
    Act("ToolButton15")->trigger();
    EXPECT_FALSE(TechModified);
    // OK with nothing edited is no change either; OK after an edit is one, and can be undone.
    result = mrOk;
    Act("ToolButton15")->trigger();
    EXPECT_FALSE(TechModified);
    EXPECT_FALSE(Act("ToolButton20")->isEnabled());
    TechWindows.MachDlg = [&] {
        CurOps->UsedMachines.Edit(1).koef[1] = 3;
        return result;
    };
    Act("ToolButton15")->trigger();
    EXPECT_TRUE(TechModified);
    EXPECT_TRUE(Act("ToolButton20")->isEnabled());

    // The dialog works in place and its Cancel undoes nothing: a machine it changed is still a change, while
    // the list numbers it leaves behind are not.
    TechModified = false;
    result = mrCancel;
    TechWindows.MachDlg = [&] {
        CurOps->UsedMachines.Edit(1).TypeMach = 7;
        return result;
    };
    Act("ToolButton15")->trigger();
    EXPECT_FALSE(TechModified);
    TechWindows.MachDlg = [&] {
        CurOps->UsedMachines.Edit(1).koef[0] = 2;
        return result;
    };
    Act("ToolButton15")->trigger();
    EXPECT_TRUE(TechModified);
}

// The database menu opens the groups dialog in its three modes.
TEST_F(MainWinTest, GroupItemsOpenTheirModes)
{
    WriteAutosaveOf({1});
    TdTech &w = Open();
    QList<std::pair<bool, bool>> modes;
    TechWindows.GroupDlg = [&](bool onlyopers, bool onlynode) {
        modes.append({onlyopers, onlynode});
        return mrOk;
    };
    w.RefreshTechView(TMark::Kept, -1);
    for (const char *name : {"GroupsItem", "NodesItem", "OpersItem"})
        Act(name)->trigger();
    EXPECT_EQ(modes, (QList<std::pair<bool, bool>>{{false, false}, {false, true}, {true, false}}));
}

// ---- keys and the view
// ---------------------------------------------------------------------------------------------

TEST_F(MainWinTest, EscAsksAndClosesOnlyOnOk)
{
    WriteAutosaveOf({1});
    TdTech &w = Open();
    w.show();
    Dialogs().ExpectBox(TMsgKind::OkCancel, TMsgButton::Cancel);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.MainTech, &esc);
    EXPECT_TRUE(w.isVisible());
    Dialogs().ExpectBox(TMsgKind::OkCancel, TMsgButton::Ok);
    QCoreApplication::sendEvent(w.MainTech, &esc);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWinTest, CaretFindsTheDocumentLine)
{
    WriteAutosaveOf({1, 2, 3});
    TdTech &w = Open();
    for (int32_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        w.SelectRowInView(i);
        EXPECT_EQ(CurOpIndex, i);
        EXPECT_EQ(w.RowUnderCaret(), i);
        EXPECT_TRUE(w.MainTech->textCursor().block().text().contains(QStringLiteral("Operation %1").arg(i)));
        // The line's first four characters, its number, are selected from the start of the line.
        EXPECT_EQ(w.MainTech->textCursor().selectionStart(), w.MainTech->textCursor().block().position());
        EXPECT_EQ(w.MainTech->textCursor().selectedText(), w.MainTech->textCursor().block().text().left(4));
    }
}

// A rebuild of the view writes nothing into the document: a line of a bad type keeps its type and is shown red.
TEST_F(MainWinTest, RebuildLeavesALineInErrorAsItIsAndShowsItRed)
{
    WriteAutosaveOf({1, 2, 3});
    TdTech &w = Open();
    CurOps->o.Edit(2).OpType = 0;
    w.RefreshTechView(TMark::Kept, -1);
    EXPECT_EQ(CurOps->o[2].OpType, 0);
    EXPECT_FALSE(CurOps->o[2].OPErr);
    ASSERT_TRUE(w.TechText.Rows[2].Drawn);
    bool red = false;
    for (const TTextStyle &style : w.TechText.Styles)
        red = red || (style.Color == 255 && style.Line == w.TechText.Rows[2].OPSLine);
    EXPECT_TRUE(red);
}

TEST_F(MainWinTest, PrintMenuListsAtMostFourTemplatesOfTheDepository)
{
    // Five templates named for the Print menu, one other report and one file of another kind.
    for (const char *name :
         {"KRVTECH+Alpha.fr3", "krvtech+beta.fr3", "KRVTECH+Gamma.fr3", "KRVTECH+Delta.fr3",
          "KRVTECH+Epsilon.fr3", "KRVTECH_F3.fr3", "KRVTECH+Note.txt"})
        WriteFile(QStringLiteral("KORVANTI/DEPOSITORY/") + QString::fromLatin1(name), QByteArray("x"));
    WriteAutosaveOf({1});
    QString printed;
    TechWindows.FrPrint = [&](const Op &, const QString &templateFile) { printed = templateFile; };
    TdTech &w = Open();
    QStringList captions;
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(w.newitm[std::size_t(i)], nullptr);
        EXPECT_TRUE(w.frform[std::size_t(i)].startsWith(DepositoryDir));
        captions << w.newitm[std::size_t(i)]->text();
    }
    EXPECT_EQ(w.Action(QStringLiteral("PrintTemplate5")), nullptr);
    EXPECT_TRUE(captions.join(u' ').contains(QStringLiteral("Alpha")));
    EXPECT_FALSE(captions.join(u' ').contains(QStringLiteral("F3")));
    w.newitm[2]->trigger();
    EXPECT_EQ(printed, w.frform[2]);
}

TEST_F(MainWinTest, HeadingsShowOnlyWhileTheirItemIsChecked)
{
    WriteAutosaveOf({1});
    TdTech &w = Open();
    w.show();
    EXPECT_FALSE(w.RichEdit1->isVisible());
    Act("HeaderItem")->trigger();
    EXPECT_TRUE(w.RichEdit1->isVisible());
    EXPECT_FALSE(w.RichEdit1->toPlainText().isEmpty());
    Act("HeaderItem")->trigger();
    EXPECT_FALSE(w.RichEdit1->isVisible());
}

TEST_F(MainWinTest, WriteOfADocumentNeedingRepairsSortsInsteadOfWriting)
{
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    int writes = 0;
    TechWindows.OpWtDlg = [&] {
        ++writes;
        return mrOk;
    };
    CurOps->o.Edit(2).OpNPart = 500; // no such work place
    Dialogs().ExpectBox(TMsgKind::Error);
    w.WriteTechClick();
    EXPECT_EQ(writes, 0);
    const int32_t repaired = FindOpByName(QStringLiteral("Operation 2"), *CurOps);
    ASSERT_GT(repaired, 0);
    EXPECT_EQ(CurOps->o[std::size_t(repaired)].OpNPart, 0);
    EXPECT_TRUE(TechModified); // nothing was written
    EXPECT_TRUE(Act("ToolButton20")->isEnabled());
}

TEST_F(MainWinTest, SecondClickOnTheCurrentLineOpensItsDialog)
{
    WriteAutosaveOf({1, 2, 3});
    TdTech &w = Open();
    w.show();
    int edits = 0;
    EditDialogs.EditOperation = [&](Op &, bool) {
        ++edits;
        return mrCancel;
    };
    w.RefreshTechView(TMark::Kept, -1);
    // A point inside the text of document line 2, at a given character column.
    const auto at = [&](int column) {
        QTextCursor c(w.MainTech->document()->findBlockByNumber(RowToViewLine(w.TechText, 2) - 1));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        return w.MainTech->cursorRect(c).center() + QPoint(1, 0);
    };
    QWidget *view = w.MainTech->viewport();
    QTest::mouseClick(view, Qt::LeftButton, {}, at(10));
    EXPECT_EQ(CurOpIndex, 2);
    EXPECT_EQ(ClickedOpIndex, 2);
    EXPECT_EQ(CurOp.OpNum, 2);
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(w.StatusPanel0->text().isEmpty());
    QTest::mouseClick(view, Qt::LeftButton, {}, at(20)); // far from the first click: only the caret moves
    EXPECT_EQ(edits, 0);
    QTest::mouseClick(view, Qt::LeftButton, {}, at(21)); // about the same place: the line's dialog
    EXPECT_EQ(edits, 1);
}
