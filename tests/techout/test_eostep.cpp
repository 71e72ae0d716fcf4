// The accounting export: the numbered output of a list, its failures, the export of one document, the list
// built from a base and the start of the configured program.
#include "export_fixture.h"

#include "EOstep.h"
#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_windows.h"
#include "file_size_limit.h"
#include "p_codepage.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>

namespace
{
// A fixed time stamp for every export here, so that the time part of an output name is
// predictable: 12:30:05 becomes the ending 12_30_05.txt.
const QDateTime Noon(QDate(2026, 12, 14), QTime(12, 30, 5));
}

TEST_F(AccountingExportTest, AListExportWritesEachModelOnceAndEveryTechnologyInListOrder)
{
    WriteList({u"COAT\t1\t"_s + PathId(), u"DRESS\t3\t"_s + PathId(), u"COAT\t2\t"_s + PathId()});
    std::vector<int32_t> rows;
    QString out;
    // The callback gets the index of each list line as it is exported. Three lines give 0, 1, 2,
    // even though COAT stands on the first and the last of them.
    ASSERT_TRUE(ExportList(LoadExportSettings(), Noon, out, [&](int32_t row) { rows.push_back(row); }));

    // The first export of an empty folder is number 0; the counter then holds 1 and the list is gone.
    EXPECT_EQ(Outputs(), QStringList{QFileInfo(out).fileName()});
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith(u"0_"_s));
    EXPECT_EQ(ReadBytes(CounterFile()), "1\r\n");
    EXPECT_EQ(ExportCounter, 1);
    EXPECT_FALSE(QFile::exists(ListFile()));
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(Golden(u"list_export.txt"_s, ReadBytes(out)));
}

TEST_F(AccountingExportTest, AFailedListExportLeavesNoFileAndKeepsCounterAndList)
{
    struct Case {
        const char *what;
        QString line;
        QString message; // part of the error box
    };
    // The expected text quotes just the part at fault: name and number for a bad or unknown
    // number, the name alone when it leads out of the base, the whole line when the path id does.
    const Case cases[] = {
        {"number not a number", u"COAT\t2x\t"_s, SubstStr(TechMsg(u"TEO13"_s), u"COAT\t2x"_s)},
        {"empty number", u"COAT\t\t"_s, SubstStr(TechMsg(u"TEO13"_s), u"COAT\t\t"_s)},
        {"missing technology", u"COAT\t9\t"_s, SubstStr(TechMsg(u"TEO14"_s), u"COAT\t9"_s)},
        {"name leading out of the base", u"../COAT\t1\t"_s, SubstStr(TechMsg(u"TEO14"_s), u"../COAT"_s)},
        {"path id leading out", u"COAT\t1\t../x"_s, SubstStr(TechMsg(u"TEO14"_s), u"COAT\t1\t../x"_s)},
    };
    // Any number but 0 will do here: with 4 in the file, both a counter that moved on and one that
    // was reset would show. It is written once, so each case also relies on the one before having
    // left it alone.
    ASSERT_TRUE(SaveExportTextFile(CounterFile(), {u"4"_s}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A good line comes first, so the export fails on its second entry and must still leave no
        // output behind. A case line ending in a tab gets the valid path id appended; the last
        // case brings its own and stays as it is.
        const QStringList list{u"DRESS\t3\t"_s + PathId(),
                               c.line + (c.line.endsWith(u'\t') ? PathId() : QString())};
        WriteList(list);
        const QByteArray listBytes = ReadBytes(ListFile());
        // The box has to be announced before the call that raises it.
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, c.message);
        QString out;
        EXPECT_FALSE(ExportList(LoadExportSettings(), Noon, out));
        EXPECT_TRUE(Outputs().isEmpty());
        EXPECT_EQ(ReadBytes(CounterFile()), "4\r\n");
        EXPECT_EQ(ReadBytes(ListFile()), listBytes);
    }
}

TEST_F(AccountingExportTest, AFailedWriteIsReportedAndKeepsCounterAndList)
{
    WriteList({u"COAT\t1\t"_s + PathId()});
    ASSERT_TRUE(SaveExportTextFile(CounterFile(), {u"4"_s}));
    const QByteArray listBytes = ReadBytes(ListFile());
    {
        // The limit holds for this inner block only. Counter and list were written before it, and
        // the folder test further down needs to write files again. The expected box must contain
        // 4_, the start of the name this export would have had.
        FileSizeLimit full(8);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"4_"_s);
        QString out;
        EXPECT_FALSE(ExportList(LoadExportSettings(), Noon, out));
    }
    EXPECT_TRUE(Outputs().isEmpty());
    EXPECT_EQ(ReadBytes(CounterFile()), "4\r\n");
    EXPECT_EQ(ReadBytes(ListFile()), listBytes);

    // The export of one document into a folder that cannot be made: a file stands where a folder should.
    WriteFile(u"KORVANTI/plain"_s, "x");
    // The folder is set without a closing slash, while the message is expected to name it with
    // one. The system's reason is ENOTDIR, because plain is a file in the middle of the path.
    RegIni->WriteString(u"technolog"_s, u"expostepindir"_s, Work() + u"plain/ExData"_s);
    DocumentOn(u"COAT"_s, 2);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                        SubstStr(TechMsg(u"T803"_s), Work() + u"plain/ExData/"_s) + u": "_s +
                            qt_error_string(ENOTDIR));
    QString out;
    EXPECT_FALSE(ExportDocument(*CurOps, LoadExportSettings(), Noon, out));
    // The file in the way must survive the failed attempt; it may not be replaced by a folder.
    EXPECT_TRUE(QFileInfo(Work() + u"plain"_s).isFile());
}

TEST_F(AccountingExportTest, OnAFreshSetupTheWindowsMakeTheExportFolderForTheOwnerOnly)
{
    // No folder setting and no folder: the default one below the work folder is made by the first write.
    RegIni->DeleteKey(u"technolog"_s, u"expostepindir"_s);
    ASSERT_TRUE(QDir(ExportDir()).removeRecursively());
    // With the key deleted, the settings have to fall back to the default folder. The rest of the
    // test looks there, hence the assertion.
    ASSERT_EQ(LoadExportSettings().dir, ExportDir());
    // Masking with 0777 and comparing with exactly 0700 fails on any right for group or others,
    // and also when the owner lacks one.
    const auto ownerOnly = [](const QString &dir) {
        struct stat st {
        };
        return ::stat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
               (st.st_mode & 0777) == 0700;
    };

    TEOstep &dlg = EOstep();
    // The folder was just removed, so there is no list to show, and the window is expected to say
    // so with the list's path.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, SubstStr(TechMsg(u"TEO10"_s), ListFile()));
    dlg.show();
    // CreateClick opens the selection as a modal dialog and returns only when that is closed. The
    // click is therefore queued beforehand and runs inside the dialog's own event loop; without it
    // the test would hang.
    QTimer::singleShot(0, [] {
        auto *choice = dynamic_cast<Teostep2 *>(QApplication::activeModalWidget());
        ASSERT_NE(choice, nullptr);
        choice->OkBtnClick();
        if (choice->isVisible()) // a list that could not be written keeps the dialog open
            choice->reject();
    });
    dlg.CreateClick();
    EXPECT_TRUE(ownerOnly(ExportDir()));
    EXPECT_TRUE(ReadBytes(ListFile()).startsWith("COAT\t1\t")) << "the list of the checked models";
    // OK was pressed without touching the selection, so the models are checked from the start:
    // COAT 1, COAT 2 and DRESS 3 make three entries.
    EXPECT_EQ(dlg.findChild<QListWidget *>(u"ListBox1"_s)->count(), 3);

    // The export of the open document into a folder of two missing levels.
    RegIni->WriteString(u"technolog"_s, u"expostepindir"_s, Work() + u"out/ExData"_s);
    DocumentOn(u"COAT"_s, 2);
    QString out;
    ASSERT_TRUE(ExportDocument(*CurOps, LoadExportSettings(), Noon, out));
    // Writing the list used up no number, so the first real export is still number 0.
    EXPECT_TRUE(out.startsWith(Work() + u"out/ExData/0_"_s)) << out.toStdString();
    // Both new levels are checked, since a parent folder made along the way could easily get wider
    // rights than the last one.
    EXPECT_TRUE(ownerOnly(Work() + u"out"_s));
    EXPECT_TRUE(ownerOnly(Work() + u"out/ExData"_s));
}

TEST_F(AccountingExportTest, TheOpenDocumentIsExportedAloneWithItsNumberAndOneLineFields)
{
    // The list names COAT 1 while the open document is COAT 2, so a mix-up of the two would show
    // in the output.
    WriteList({u"COAT\t1\t"_s + PathId()});
    const QByteArray listBytes = ReadBytes(ListFile());
    ASSERT_TRUE(SaveExportTextFile(CounterFile(), {u"7"_s}));
    DocumentOn(u"COAT"_s, 2);
    // Tabs separate the fields and line ends separate the rows of the export. Left in a comment or
    // a machine name, they would shift columns or split a row.
    CurOps->ComComment = u"tab\there\r\nnext line"_s;
    CurOps->o.Edit(1).OpMachName = u"a\nb"_s;
    LoadModel(CurOps->CurMod.Edit(), CurOps->CurMod.Edit().dp.cm, false);
    CurOps->CurMod.Edit().dp.cloun = 2;

    QString out;
    ASSERT_TRUE(ExportDocument(*CurOps, LoadExportSettings(), Noon, out));
    EXPECT_TRUE(QFileInfo(out).fileName().startsWith(u"7_"_s));
    EXPECT_EQ(ReadBytes(CounterFile()), "8\r\n");
    EXPECT_EQ(ReadBytes(ListFile()), listBytes) << "the list is not the document's business";
    EXPECT_TRUE(Golden(u"document_export.txt"_s, ReadBytes(out)));
}

// A node's header is no operation to pay for: the export lists the node's operations alone, each with the
// price the view shows (150 s at 0.05109 cost 7.6635, so 7.664).
TEST_F(AccountingExportTest, NodeHeadersAreNoOperationRows)
{
    DocumentOn(u"COAT"_s, 2);
    Op &header = CurOps->o.Edit(1);
    header.OpType = 2;
    header.OPNode = 1;
    header.OpName = u"Карман"_s;
    header.OpTime0 = header.OpUchTime = 170;
    const struct {
        int32_t line;
        float seconds, rate;
    } lines[] = {{2, 150, 0.05109f}, {3, 20, 0.03f}, {4, 0, 0}};
    for (const auto &l : lines) {
        Op &op = CurOps->o.Edit(std::size_t(l.line));
        op.OPNode = 1;
        op.OpTime0 = op.OpUchTime = l.seconds;
        op.OpPrice = l.rate;
    }
    // With this setting the price 7.6635 is expected as 7.664, three decimals.
    WorkInfo.APt3 = 3;
    LoadModel(CurOps->CurMod.Edit(), CurOps->CurMod.Edit().dp.cm, false);

    QString out;
    ASSERT_TRUE(ExportDocument(*CurOps, LoadExportSettings(), Noon, out));
    // Latin-1 turns each byte into one character, so the ANSI bytes of the file pass through
    // unchanged. The heading searched for below takes the same way, through ToAnsi and fromLatin1,
    // and the two compare byte for byte.
    const QStringList written = QString::fromLatin1(ReadBytes(out)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    const qsizetype from = written.indexOf(QString::fromLatin1(ToAnsi(u"<<Операции>>"_s)));
    // A missing heading gives -1, and mid(0) would then take the whole file for operation rows.
    ASSERT_GE(from, 0);
    QStringList rows;
    // Counted from 0, field 2 is the name, 4 the time and 5 the price, joined here as in "op2 150
    // 7.664".
    for (const QString &row : written.mid(from + 1))
        rows << row.section(u'\t', 2, 2) + u' ' + row.section(u'\t', 4, 5).replace(u'\t', u' ');
    // An operation without time or price keeps its row; only the header is left out.
    EXPECT_EQ(rows, (QStringList{u"op2 150 7.664"_s, u"op3 20 0.6"_s, u"op4 0 0"_s}));
}

// The rows of a divided operation add up to it in the file, in time and in price, and none is negative: four
// parts of 18.17 s at a factor of 1.12345 are 20.4130865 s each, 20.4131 at the file's four decimals, so that
// the four take 81.6524 s of the operation's 81.6523; the own row then holds nothing and the last part gives
// the 0.0001 back.
TEST_F(AccountingExportTest, TheRowsOfADividedOperationAddUpToItAndNoneIsNegative)
{
    DocumentOn(u"COAT"_s, 2);
    while (CurOps->NumberOpers > 0)
        DeleteOpsAt(*CurOps, 1, 1);
    Op op;
    InitNewOp(op);
    op.OpName = u"split"_s;
    op.OpNum = 1;
    // Four times 18.17, so the four other places take up the whole operation.
    op.OpTime0 = op.OpUchTime = 72.68f;
    op.OpPrice = 0.03f;
    op.OpNPart = op.OPUCh.nom[0] = 1;
    op.OPUCh.num = 4;
    // Slot 0 is the operation's own place, number 1. The other places fill slots 1 to 4 with the
    // numbers 2 to 5, and num counts these four alone.
    for (uint16_t k = 1; k <= 4; ++k) {
        op.OPUCh.nom[k] = uint16_t(k + 1);
        op.OPUCh.tim[k] = 18.17f;
    }
    // Must follow the loop, because the own share is worked out from the times of the other
    // places.
    op.OPUCh.tim[0] = OwnPlaceLeft(op);
    InsertOpAt(*CurOps, 1, op);
    LoadModel(CurOps->CurMod.Edit(), CurOps->CurMod.Edit().dp.cm, false);
    // TimeFactor is global. The destructor puts it back even when a failed assertion leaves the
    // test early; otherwise later tests would calculate with 1.12345.
    struct TFactorBack {
        ~TFactorBack() { TimeFactor = 1.0f; }
    } factorBack;
    TimeFactor = 1.12345f;
    // Each call exports the document afresh as it stands at that moment, once whole and once
    // divided. The checks inside are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    const auto rows = [this] {
        QString out;
        EXPECT_TRUE(ExportDocument(*CurOps, LoadExportSettings(), Noon, out));
        const QStringList written = QString::fromLatin1(ReadBytes(out)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        const qsizetype from = written.indexOf(QString::fromLatin1(ToAnsi(u"<<Операции>>"_s)));
        EXPECT_GE(from, 0);
        // Whole ten-thousandths add up exactly, where sums of doubles could miss equality by a
        // rounding error.
        std::vector<std::pair<int64_t, int64_t>> figures; // time and price in ten-thousandths
        for (const QString &row : written.mid(from + 1))
            figures.emplace_back(std::llround(row.section(u'\t', 4, 4).toDouble() * 10000),
                                 std::llround(row.section(u'\t', 5, 5).toDouble() * 10000));
        return figures;
    };
    const auto whole = rows();
    ASSERT_EQ(whole.size(), 1u);
    // 72.68 s times 1.12345 is 81.652346, written as 81.6523.
    EXPECT_EQ(whole[0].first, 816523);
    ASSERT_TRUE(DivideOpsByPlaces(*CurOps));
    const auto parts = rows();
    // The own place and the four others.
    ASSERT_EQ(parts.size(), 5u);
    int64_t time = 0, price = 0;
    for (const auto &[t, p] : parts) {
        EXPECT_GE(t, 0);
        EXPECT_GE(p, 0);
        time += t;
        price += p;
    }
    EXPECT_EQ(time, whole[0].first);
    EXPECT_EQ(price, whole[0].second);
    // Four times 20.4131 is 81.6524, one ten-thousandth too much, so the last row is written as
    // 20.4130.
    EXPECT_EQ(parts.back().first, 204130);
}

TEST_F(AccountingExportTest, OutputNamesCarryTheTimeWithoutSeparators)
{
    const QString name = QFileInfo(ExportOutputFileName(LoadExportSettings(), 12, Noon)).fileName();
    EXPECT_TRUE(name.startsWith(u"12_"_s)) << name.toStdString();
    EXPECT_TRUE(name.endsWith(u"12_30_05.txt"_s)) << name.toStdString();
    // Slashes would turn the name into a path, and Windows allows no colon in a file name.
    for (const QChar ch : {u'/', u'\\', u':', u'-'})
        EXPECT_FALSE(name.contains(ch)) << name.toStdString();
    EXPECT_EQ(ExportOutputFileName(LoadExportSettings(), 0, Noon).left(ExportDir().size()), ExportDir());
}

TEST_F(AccountingExportTest, TheListOfABaseHoldsEveryIntegerTechnologyOfTheCheckedModelsOnce)
{
    // COAT is given twice but listed once, and its number x is dropped as no integer. The tab
    // inside DRE SS becomes a space, since a tab in the name would be read as the end of the
    // field.
    const QStringList lines =
        BuildExportList({u"COAT"_s, u"DRE\tSS"_s, u"COAT"_s}, u"B1"_s, [](const QString &m) {
            return m == u"COAT"_s ? QStringList{u"1"_s, u"2"_s, u"x"_s} : QStringList{u"3"_s};
        });
    EXPECT_EQ(lines, (QStringList{u"COAT\t1\tB1"_s, u"COAT\t2\tB1"_s, u"DRE SS\t3\tB1"_s}));
}

TEST_F(AccountingExportTest, TheSelectionWindowWritesTheListAndRefusesToOverwriteIt)
{
    Teostep2 &dlg = eostep2();
    dlg.show();
    auto *models = dlg.findChild<QListWidget *>(u"CheckListBox1"_s);
    auto *numbers = dlg.findChild<QListWidget *>(u"ListBox1"_s);
    ASSERT_TRUE(models && numbers);
    ASSERT_EQ(models->count(), 2);
    dlg.CheckListBox1Click(0);
    EXPECT_EQ(numbers->count(), 2) << "COAT has technologies 1 and 2";

    // The button switches all check marks together: the window opens with all set, so the first
    // click clears them and the next sets them again.
    dlg.Button1Click(); // none checked
    dlg.OkBtnClick();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(ReadBytes(ListFile()), QByteArray());
    // The next OK would be refused if a list were still there.
    QFile::remove(ListFile());

    dlg.Button1Click(); // all checked again
    // The result still says mrOk from the first OK; without the reset the check below would prove
    // nothing.
    dlg.setResult(0);
    dlg.OkBtnClick();
    EXPECT_EQ(dlg.result(), mrOk);
    const QByteArray pid = PathId().toLatin1();
    EXPECT_EQ(ReadBytes(ListFile()),
              "COAT\t1\t" + pid + "\r\nCOAT\t2\t" + pid + "\r\nDRESS\t3\t" + pid + "\r\n");

    // An existing list is never overwritten: it must be cleared first.
    const QByteArray before = ReadBytes(ListFile());
    dlg.setResult(0);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, SubstStr(TechMsg(u"TEO26"_s), ListFile()));
    dlg.OkBtnClick();
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(ReadBytes(ListFile()), before);
}

TEST_F(AccountingExportTest, TheExportWindowListsOnceRunsTheListAndReportsTheFile)
{
    WriteList({u"COAT\t1\t"_s + PathId(), u"DRESS\t3\t"_s + PathId()});
    TEOstep &dlg = EOstep();
    dlg.show();
    auto *list = dlg.findChild<QListWidget *>(u"ListBox1"_s);
    auto *ok = dlg.findChild<QPushButton *>(u"OkBtn"_s);
    // The window is already on screen; a refresh must still leave two entries, not add the list a
    // second time.
    dlg.Refresh();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), u"COAT /1"_s);
    EXPECT_TRUE(ok->isEnabled());
    // The label carries the counter: 0 before the first export and 1 after it.
    EXPECT_EQ(dlg.findChild<QLabel *>(u"Label1"_s)->text(), SubstInt(TechMsg(u"TEO09"_s), 0));

    // A list held by another export is refused and stays.
    QFile *held = nullptr;
    // An open stream on the list stands in for the other export. It has to be released before the
    // second OK, which would otherwise be refused as well.
    OpenReadStream(held, ListFile());
    ASSERT_NE(held, nullptr);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, TechMsg(u"TEO12"_s));
    dlg.OkBtnClick();
    ReleaseStream(held);
    EXPECT_TRUE(Outputs().isEmpty());
    EXPECT_EQ(list->count(), 2);

    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok,
                        SubstStr(TechMsg(u"TEO15"_s), ExportDir() + u"0_"_s));
    dlg.OkBtnClick();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(Outputs().size(), 1);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(dlg.findChild<QLabel *>(u"Label1"_s)->text(), SubstInt(TechMsg(u"TEO09"_s), 1));

    // The list was used up by the export. The handler is called directly, past the disabled
    // button, and must then warn by itself.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, TechMsg(u"TEO11"_s));
    dlg.OkBtnClick();
}

// Adds a script as the configured program; the arguments it records show exactly what the program
// start passed on.
class ProgramStartTest : public AccountingExportTest
{
protected:
    // A script that writes each of its arguments on a line of args.txt beside it.
    QString Script()
    {
        // The arguments go to args.tmp first and are renamed when complete, so whoever waits for
        // args.txt never reads half a file. The space in "prog dir" checks that the program path
        // itself is not split.
        const QString script = WriteFile(
            u"prog dir/run.sh"_s, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname "
                                  "\"$0\")/args.tmp\"\nmv \"$(dirname \"$0\")/args.tmp\" \"$(dirname "
                                  "\"$0\")/args.txt\"\n");
        // The script can only be started once its owner may execute it.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    QByteArray WaitForArgs()
    {
        const QString file = Home() + u"prog dir/args.txt"_s;
        // The program runs on its own, so its file is polled for up to 500 times 10 ms, about 5 s.
        // After that the comparison in the test fails instead of hanging.
        for (int i = 0; i < 500 && !QFile::exists(file); ++i)
            QThread::msleep(10);
        return ReadBytes(file);
    }
};

TEST_F(ProgramStartTest, ParametersAreSplitAsACommandLineAndNoShellSeesThem)
{
    TExportSettings s = LoadExportSettings();
    s.run = Script();
    // A shell would end the command at the semicolon. Here a;b must arrive as one argument, and
    // the quotes only keep x y together.
    s.runParam = u"a;b \"x y\""_s;
    ASSERT_TRUE(StartExportProgram(s));
    EXPECT_EQ(WaitForArgs(), "a;b\nx y\n");
}

TEST_F(ProgramStartTest, NothingStartsWithoutParametersOrProgram)
{
    TExportSettings s = LoadExportSettings();
    EXPECT_TRUE(s.runParam.isEmpty()) << "nothing runs until it is set up";
    s.run = Script();
    EXPECT_FALSE(StartExportProgram(s));
    // Blanks alone count as no parameters. As with the empty text above, the start is refused
    // without a box; only the missing program below raises one.
    s.runParam = u"  "_s;
    EXPECT_FALSE(StartExportProgram(s));
    s.run = Home() + u"nowhere/prog"_s;
    s.runParam = u"a"_s;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, SubstStr(TechMsg(u"TEO16"_s), s.run));
    EXPECT_FALSE(StartExportProgram(s));
    EXPECT_FALSE(QFile::exists(Home() + u"prog dir/args.txt"_s));
}
