// The machine, auxiliary-equipment and thread files: byte-exact round trips, the older formats, unnamed
// entries, and damaged or unwritable files.
#include "techdb_fixture.h"

#include "d_Common.h"
#include "d_regini.h"
#include "dt_mashdb.h"
#include "dt_techset.h"
#include "p_codepage.h"

#include <QFileInfo>

namespace
{
// A machine file of one entry, in the given format, with its speed line and its thread-slot line.
QByteArray OneMachine(const char *version, const char *speedLine, const char *seamLine, const char *slotLine,
                      int slotCount)
{
    // The version is padded to six places, so "370" gives the header "    1   370  0    0": the
    // entry count, the format, the hex flag and the number of seam blocks.
    QByteArray b = QByteArray("    1") + QByteArray(version).rightJustified(6, ' ') + "  0    0\r\n";
    b += "1022 M\r\n\r\n       0     1.200     2.500\r\n301\r\n12\r\n";
    b += QByteArray(speedLine) + "\r\n";
    b += "2500\r\n";
    b += QByteArray(seamLine) + "\r\n";
    b += "    12.000     1.500     0.400\r\n";
    b += QByteArray(slotLine) + "\r\n";
    // A slot takes four lines: weight, the numbers with the colour last, designation and colour
    // name. The count is passed apart from the slot line, since a slot line may carry no count
    // while its slots still follow.
    for (int j = 1; j <= slotCount; ++j)
        b += "   0.150\r\n      30     100  0 255\r\n45\r\nred\r\n";
    return b;
}
} // namespace

// Reading and writing are checked together: the bytes come out equal only if the reader keeps
// every value and the writer puts back the same field widths, blanks and line ends.
TEST_F(TechDBTest, MachineAndThreadFilesRoundTripByteForByte)
{
    for (const char *file : {"TechDB/@@Mashs.dat", "TechDB/@@AMashs.dat"}) {
        SCOPED_TRACE(file);
        Mchns table;
        int32_t count = 0;
        ASSERT_TRUE(ReadMachDBFile(Fixture(QString::fromLatin1(file)), count, table));
        // Both machine files go to the same output name, so the second write also has to replace
        // the first one's content completely.
        const QString out = Work() + QStringLiteral("out.dat");
        ASSERT_TRUE(WriteMachDBFile(out, count, table));
        EXPECT_TRUE(BytesEqual(ReadBytes(Fixture(QString::fromLatin1(file))), ReadBytes(out)));
    }
    Threads threads;
    ASSERT_TRUE(ReadThreadsFile(Fixture(QStringLiteral("TechDB/wYarn.DAT")), threads));
    const QString out = Work() + QStringLiteral("yarn.dat");
    ASSERT_TRUE(WriteThreadsFile(out, threads));
    EXPECT_TRUE(BytesEqual(ReadBytes(Fixture(QStringLiteral("TechDB/wYarn.DAT"))), ReadBytes(out)));
}

TEST_F(TechDBTest, MachineFileReadsEveryField)
{
    // LoadMachDB fills the global table and count; the entries start at 1, as do the thread slots
    // of a machine.
    ASSERT_TRUE(LoadMachDB());
    ASSERT_EQ(MachDBCount, 2);
    const MashData &m = MachDB[1];
    EXPECT_EQ(m.NameMachine, u"1022 M");
    EXPECT_EQ(m.Comment, u"Прямострочная");
    // The factors count from 0 while the thread slots count from 1, so koef[0] belongs to
    // TypeThread[1] and koef[2], here 0, to TypeThread[3].
    EXPECT_FLOAT_EQ(m.koef[0], 2.5f);
    EXPECT_FLOAT_EQ(m.koef[1], 1.2f);
    EXPECT_FLOAT_EQ(m.koef[2], 0.0f);
    EXPECT_EQ(m.TypeSteg, u"301");
    EXPECT_EQ(m.NSteg, u"12");
    EXPECT_FLOAT_EQ(m.Speed, 2500.0f);
    // The kind is held twice, as a number and as its letter. The tests here pair 1 with Р, 2 with
    // М, 4 with А and 5 with У, and a reader has to set both.
    EXPECT_EQ(m.TypeWorkNum, 2);
    EXPECT_EQ(m.TypeWork, u'М');
    EXPECT_EQ(m.MachSpdInfo, u"2500 ст/мин");
    EXPECT_FLOAT_EQ(m.FirstLen, 1.5f);
    EXPECT_FLOAT_EQ(m.KoefL, 0.4f);
    EXPECT_FLOAT_EQ(m.KoefAddTm, 0.2f);
    EXPECT_FLOAT_EQ(m.TypeThread[1].Weight, 0.15f);
    EXPECT_EQ(m.TypeThread[1].Up, 30);
    EXPECT_EQ(m.TypeThread[1].Down, 100);
    EXPECT_EQ(m.TypeThread[1].color, 255);
    EXPECT_EQ(m.TypeThread[1].Tex, u"45ЛЛ");
    EXPECT_EQ(m.TypeThread[1].colorname, u"красный");
    EXPECT_EQ(m.TypeThread[2].Tex, u"50ХБ");
    EXPECT_TRUE(m.TypeThread[1].Namex.isEmpty()); // machine threads keep no names in the file
    EXPECT_EQ(MachDB[2].TypeWorkNum, 3);
    EXPECT_EQ(MachDB[2].TypeThread[3].colorname, u"зелёный");

    ASSERT_TRUE(LoadAddMachDB());
    EXPECT_EQ(AddMachDBCount, 1);
    EXPECT_EQ(AddMachDB[1].NameMachine, u"Утюг");
    EXPECT_EQ(AddMachDB[1].TypeWork, u'У');

    // A missing file leaves the table cleared.
    ASSERT_TRUE(QFile::remove(DB("@@Mashs.dat")));
    // LoadMachDB empties the table when the file is missing, so the entries asserted above must be
    // gone, not just the count.
    EXPECT_FALSE(LoadMachDB());
    EXPECT_EQ(MachDBCount, 0);
    EXPECT_TRUE(MachDB[1].NameMachine.isEmpty());
}

// An unnamed entry between two named ones: the header keeps the full count, the file only the named entries,
// and reading gives the named ones at 1 and 2. Unicode strings survive the hex form.
TEST_F(TechDBTest, UnnamedMachinesAreLeftOutAndTheRestMoveUp)
{
    ASSERT_TRUE(LoadMachDB());
    // The copy comes before entry 2 loses its name; the other way round entry 3 would be unnamed
    // too and one machine would be left.
    MachDB.Edit(3) = MachDB[2];
    // Blanks alone count as no name.
    MachDB.Edit(2).NameMachine = QStringLiteral("  ");
    MachDB.Edit(3).Comment = QStringLiteral("Ω ≠ ∞");
    MachDBCount = 3;
    // The flag makes the writer put strings in hex, which the comment's signs need, as a Cyrillic
    // ANSI page has no codes for them. It shows as the 1 after the format in the header below.
    UnicodeModels = true;
    ASSERT_TRUE(SaveMachDB());
    EXPECT_TRUE(ReadBytes(DB("@@Mashs.dat")).startsWith("    3   371  1    0\r\n"));

    ASSERT_TRUE(LoadMachDB());
    // The header promises three entries and the file ends after two. An end between entries is
    // accepted and the count becomes what was found, whereas a cut inside an entry is an error.
    EXPECT_EQ(MachDBCount, 2);
    EXPECT_EQ(MachDB[1].NameMachine, u"1022 M");
    EXPECT_EQ(MachDB[2].NameMachine, u"Оверлок 51");
    EXPECT_EQ(MachDB[2].Comment, u"Ω ≠ ∞");
    // Before the reload this slot held the copied machine, so the read also has to clear what lies
    // past the new count.
    EXPECT_TRUE(MachDB[3].NameMachine.isEmpty());
}

// Before format 371 the work kind is the letter after the speed; from 371 the number on the seam-length line.
// Without a thread-slot count two slots are read. Seam and chain lengths never come from this file.
TEST_F(TechDBTest, OlderMachineFormats)
{
    struct Case {
        const char *what;
        QByteArray file;
        int kind;
        QChar letter;
        int slotCount;
    };
    // The letter must be one ANSI byte, as in a real file. The first two rows share this line:
    // format 370 takes А from it, giving 4 although the seam line says 5, and format 371 passes
    // over it and takes the 5, giving У.
    const QByteArray speed370 = ToAnsi(QStringLiteral("  2500.000             А    2"));
    const Case cases[] = {
        {"370", OneMachine("370", speed370.constData(), "    99.000    5", "     0.20000     0.000  1", 1), 4,
         u'А', 1},
        {"371", OneMachine("371", speed370.constData(), "    99.000    5", "     0.20000     0.000  3", 3), 5,
         u'У', 3},
        {"no slot count", OneMachine("371", "  2500.000", "    99.000    1", "     0.20000", 2), 1, u'Р', 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = WriteFile(QStringLiteral("m.dat"), c.file);
        Mchns table;
        int32_t count = 0;
        ASSERT_TRUE(ReadMachDBFile(name, count, table));
        ASSERT_EQ(count, 1);
        const MashData &m = table[1];
        EXPECT_EQ(m.TypeWorkNum, c.kind);
        EXPECT_EQ(m.TypeWork, c.letter);
        // The files carry 99.000 as the seam length, so a reader that took it over would show
        // here.
        EXPECT_EQ(m.oxx.LenSeam, 0.0f);
        EXPECT_EQ(m.oxx.LenChains, 0.0f);
        // The slots past the count must be empty: with one slot the designations are "45", "" and
        // "".
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(m.TypeThread[std::size_t(j)].Tex, QString::fromLatin1(j <= c.slotCount ? "45" : ""))
                << j;
    }
}

TEST_F(TechDBTest, ThreadListFormatsAndLookup)
{
    Threads threads;
    ASSERT_TRUE(ReadThreadsFile(DB("WYARN.dat"), threads)); // any letter case
    // The list in memory starts at 0, unlike the thread slots of a machine.
    ASSERT_EQ(threads.NumYarnData, 3);
    EXPECT_EQ(threads.YarnData[0].Namex, u"Армированная");
    EXPECT_FLOAT_EQ(threads.YarnData[0].Weight, 0.35f);
    EXPECT_EQ(threads.YarnData[0].color, 16711680);
    EXPECT_EQ(threads.YarnData[1].colorname, u"красный");
    EXPECT_FLOAT_EQ(threads.YarnData[2].Weight, 1.25f);

    struct Find {
        const char16_t *tex;
        int index;
    };
    // The result is the position counted from 1, and 0 means not found: with three threads, 3 is
    // YarnData[2]. Outer blanks and small letters are accepted, but the whole designation must
    // match, so "45" does not find "45ЛЛ".
    for (const Find f :
         {Find{u"45ЛЛ", 1}, Find{u"  50хб ", 2}, Find{u"кн 33", 3}, Find{u"", 0}, Find{u"45", 0}})
        EXPECT_EQ(FindYarnByTex(threads, QString::fromUtf16(f.tex)), f.index)
            << QString::fromUtf16(f.tex).toStdString();

    // Format 341: five lines a thread, no colour names. Format 365: strings in hex when the flag is set.
    const QByteArray v341 =
        " Threads / Yarns \r\n      2    341  number \r\nA\r\n45\r\n 0.50  0\r\n 1 2  0\r\n"
        "255  0  0\r\n  0  0  0\r\nB\r\n50\r\n 0.25  0\r\n 3 4  0\r\n7  0  0\r\n  0  0  0\r\n";
    // The same object is read into again, so its three threads must give way to two. For the
    // second, "3 4 0" gives Down 4 and "7 0 0" the colour 7.
    ASSERT_TRUE(ReadThreadsFile(WriteFile(QStringLiteral("341.dat"), v341), threads));
    ASSERT_EQ(threads.NumYarnData, 2);
    EXPECT_EQ(threads.YarnData[1].Tex, u"50");
    EXPECT_EQ(threads.YarnData[1].Down, 4);
    EXPECT_EQ(threads.YarnData[1].color, 7);
    EXPECT_TRUE(threads.YarnData[0].colorname.isEmpty());

    // The 1 after the format says that strings are hex, four digits a character: 0041 0042 0043 is
    // "ABC", 0034 is "4". The colour name, 0440, stands between the colour and the last line of
    // numbers.
    const QByteArray v365 =
        " Threads / Yarns \r\n      1    365 1  number \r\n004100420043\r\n0034\r\n 0.50  0\r\n"
        " 1 2  0\r\n255  0  0\r\n0440\r\n  0  0  0\r\n";
    ASSERT_TRUE(ReadThreadsFile(WriteFile(QStringLiteral("365.dat"), v365), threads));
    EXPECT_EQ(threads.YarnData[0].Namex, u"ABC");
    EXPECT_EQ(threads.YarnData[0].Tex, u"4");
    EXPECT_EQ(threads.YarnData[0].colorname, u"р");

    // Written in hex and read back.
    threads.YarnData[0].Namex = QStringLiteral("Нить ≈ 40");
    UnicodeModels = true;
    const QString out = Work() + QStringLiteral("hex.dat");
    ASSERT_TRUE(WriteThreadsFile(out, threads));
    // A fresh object, so the name can come from nowhere but the file.
    Threads back;
    ASSERT_TRUE(ReadThreadsFile(out, back));
    EXPECT_EQ(back.YarnData[0].Namex, u"Нить ≈ 40");

    EXPECT_FALSE(ReadThreadsFile(DB("none.dat"), back)); // missing: no box
    // The list held one thread before this call: a missing file empties it, while a damaged one
    // leaves it as it was.
    EXPECT_EQ(back.NumYarnData, 0);
}

// The order of the steps matters: each setting written here outranks the one before it, and the
// keys stay set for the checks that follow.
TEST_F(TechDBTest, ThreadFileNameFromTheSettings)
{
    // Without the key the list is where the key, once a settings dialog writes it, will point.
    WorkDir = Work();
    DepositoryDir = Home() + QStringLiteral("dep/");
    TechDBFolder = Home() + QStringLiteral("db/");
    EXPECT_EQ(GetThreadFileName(), Home() + QStringLiteral("db/wYarn.DAT"));
    SaveWorkInfo();
    EXPECT_EQ(GetThreadFileName(), Home() + QStringLiteral("db/wYarn.DAT"));
    // A Windows path in the settings is mapped into the home folder: the drive goes and the
    // backslashes turn, so C:\KRV\DB becomes KRV/DB/ there. The key wins over TechDBFolder, which
    // still points to db/.
    RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("TechDBDir"),
                        QStringLiteral("C:\\KRV\\DB"));
    EXPECT_EQ(GetThreadFileName(), Home() + QStringLiteral("KRV/DB/wYarn.DAT"));
    // This key names the file itself, so neither the folder key nor the usual file name has a part
    // in the result.
    RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("threadfile"),
                        QStringLiteral("C:\\KRV\\threads.dat"));
    EXPECT_EQ(GetThreadFileName(), Home() + QStringLiteral("KRV/threads.dat"));
    WorkDir = Work();
    // The default folders are built from WorkDir, which must be set first. The machine file names
    // follow TechDBFolder and not the TechDBDir key, which still holds another folder.
    SetDefaultTechFolders();
    EXPECT_EQ(TechDBFolder, Work() + QStringLiteral("TechDB/"));
    EXPECT_EQ(TechNodeFolder, Work() + QStringLiteral("Nodes/"));
    EXPECT_EQ(GetMachDBFileName(), Work() + QStringLiteral("TechDB/@@Mashs.dat"));
    EXPECT_EQ(GetAddMachDBFileName(), TechDBFolder + QStringLiteral("@@AMashs.dat"));
}

// Damaged machine files: the read-error box with the name, false, and the table and count as they were.
TEST_F(TechDBTest, DamagedMachineFilesLeaveTheTableAlone)
{
    const QByteArray good = ReadBytes(Fixture(QStringLiteral("TechDB/@@Mashs.dat")));
    struct Case {
        const char *what;
        QByteArray from, to;
    };
    // Each replacement is as wide as the text it replaces, so the columns stay in place and the
    // value alone is wrong. An empty replacement cuts the file at the text found.
    const Case cases[] = {
        {"401 entries", "    2   371", "  401   371"},
        {"four thread slots", "     0.20000     0.000  3", "     0.20000     0.000  4"},
        {"a word for a number", "  2500.000", "  25x0.000"},
        {"too many seam blocks", "  371  0    0", "  371  0  999"},
        {"cut inside an entry", "   0.200", ""},
    };
    ASSERT_TRUE(LoadMachDB());
    ASSERT_TRUE(QFile::remove(DB("@@Mashs.dat"))); // the damaged copies are found under another letter case
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        const qsizetype at = bytes.indexOf(c.from);
        // Without this check a changed fixture would quietly leave a case with nothing to damage.
        ASSERT_GE(at, 0);
        if (c.to.isEmpty())
            bytes.truncate(at);
        else
            bytes.replace(at, c.from.size(), c.to);
        const QString name = WriteFile(QStringLiteral("KORVANTI/TechDB/@@MASHS.DAT"), bytes);
        // The box is announced before the read that raises it, and gives the name as asked for,
        // not the spelling on disk.
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("@@Mashs.dat"));
        // The file reader is called directly with the loaded globals, so that the two machines
        // read before can be seen to survive the failure.
        EXPECT_FALSE(ReadMachDBFile(GetMachDBFileName(), MachDBCount, MachDB));
        EXPECT_EQ(MachDBCount, 2);
        EXPECT_EQ(MachDB[2].NameMachine, u"Оверлок 51");
        QFile::remove(name);
    }
}

TEST_F(TechDBTest, DamagedThreadFilesGiveTheReadError)
{
    const QByteArray good = ReadBytes(Fixture(QStringLiteral("TechDB/wYarn.DAT")));
    // The first case keeps the text before the header and puts a header of its own after it. In
    // the last, a replacement that found nothing would leave a good file, and the expected failure
    // would not come.
    const QByteArray cases[] = {
        good.left(good.indexOf("      3    371")) + "     -1    371 0  number \r\n", // negative count
        good.left(good.size() - 30),                                                 // cut in the last thread
        QByteArray(good).replace("        10        20", "        1O        20"),    // a letter in a number
    };
    for (const QByteArray &bytes : cases) {
        const QString name = WriteFile(QStringLiteral("KORVANTI/TechDB/wYarn.DAT"), bytes);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, name);
        // The list in memory stays as it was.
        Threads threads;
        // One named thread is put in beforehand, since an empty list could not show whether the
        // failed read had touched it.
        threads.NumYarnData = 1;
        threads.YarnData[0].Namex = QStringLiteral("kept");
        EXPECT_FALSE(ReadThreadsFile(name, threads));
        EXPECT_EQ(threads.NumYarnData, 1);
        EXPECT_EQ(threads.YarnData[0].Namex, u"kept");
    }

    // More threads than the list holds: the first 500 are taken.
    Threads many;
    many.NumYarnData = MaxThreadsInList;
    for (int i = 0; i < MaxThreadsInList; ++i)
        many.YarnData[std::size_t(i)].Tex = QString::number(i);
    const QString big = Work() + QStringLiteral("big.dat");
    ASSERT_TRUE(WriteThreadsFile(big, many));
    QByteArray bytes = ReadBytes(big);
    // The count says 501 while 500 threads follow: the reader has to stop at its limit without
    // looking for one more, where a machine file with too many entries is refused. The text is
    // fixed to a limit of 500; with another MaxThreadsInList nothing would be replaced.
    bytes.replace("    500    371", "    501    371");
    WriteFile(QStringLiteral("KORVANTI/big.dat"), bytes);
    Threads back;
    ASSERT_TRUE(ReadThreadsFile(big, back));
    EXPECT_EQ(back.NumYarnData, MaxThreadsInList);
    EXPECT_EQ(back.YarnData[499].Tex, u"499");
}

TEST_F(TechDBTest, UnwritableFilesShowTheirErrors)
{
    ASSERT_TRUE(LoadMachDB());
    // The table is loaded first, because the file name follows TechDBFolder. The folder does not
    // exist, so the file cannot be opened for writing.
    TechDBFolder = Work() + QStringLiteral("missing/");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok,
                        TrimStr(TechMsg(QStringLiteral("TFILEWRITEERR"))) + QStringLiteral(" ") +
                            GetMachDBFileName());
    EXPECT_FALSE(SaveMachDB());
    // A failed save leaves the machines in memory as they were.
    EXPECT_EQ(MachDBCount, 2);

    Threads threads;
    const QString name = TechDBFolder + QStringLiteral("wYarn.DAT");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, name);
    EXPECT_FALSE(WriteThreadsFile(name, threads));
    EXPECT_FALSE(QFileInfo::exists(name));
}

// Every shortening of the machine and thread fixtures: no crash, and a failure changes nothing it should not.
TEST_F(TechDBTest, EveryMachineAndThreadTruncationReadsSafely)
{
    // Many of the cuts raise an error box, too many to announce one by one, so this service takes
    // them and counts them.
    TCountedBoxes boxes;
    SetDialogService(&boxes);
    for (const char *file : {"TechDB/@@Mashs.dat", "TechDB/wYarn.DAT"}) {
        const QByteArray bytes = ReadBytes(Fixture(QString::fromLatin1(file)));
        // The lengths go 0, 7, 14 and so on, and stay below the full size, so the undamaged file
        // is not among them.
        for (qsizetype size = 0; size < bytes.size(); size += 7) {
            const QString name = WriteFile(QStringLiteral("cut.dat"), bytes.left(size));
            Mchns table;
            // No successful read gives -1, so finding it after a failure shows that the count was
            // not written. A cut that falls between two entries may read as a shorter table, so
            // success is allowed too.
            int32_t count = -1;
            if (!ReadMachDBFile(name, count, table)) {
                EXPECT_EQ(count, -1);
            }
            // Both readers get both files, so each also meets cuts of the other's format.
            Threads threads;
            if (!ReadThreadsFile(name, threads)) {
                EXPECT_EQ(threads.NumYarnData, 0);
            }
        }
    }
    // The usual service has to come back before the local one goes out of scope, or a later box
    // would reach a destroyed object.
    SetDialogService(&Dialogs());
    // Makes sure the cuts really led into the error paths; with no box at all the loop would have
    // proved little.
    EXPECT_GT(boxes.boxes, 0);
}
