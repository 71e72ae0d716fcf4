/*
 * Checks the marker file format by building a fullmark, writing it with BuildMarkerFile and
 * reading it with ReadMarkerBytes, or by reading stored files of older formats. Most checks rest
 * on two comparisons: bytes against the hand-written file or an earlier write, and single fields
 * of the marker read back. Two globals carry state between calls: UnicodeModels, set before a
 * write, chooses how names are coded, and MarkerFileVersion holds the format number after a read.
 * The remaining tests go through named files on disk, where failures must return false and show a
 * message box.
 */
#include "krv_test.h"

#include "coded_damage.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "file_size_limit.h"
#include "mk_file.h"
#include "mk_geom.h"
#include "mkfile_fixture.h"

#include <QFile>

using namespace Qt::StringLiterals;
using namespace markbits;

namespace
{

// Opens the message files around each test, because some tests expect an error box by the file
// name it shows.
class MarkerFileTest : public KrvTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; the settings written through RegIni below come after it.
        KrvTest::SetUp();
        // The language files, so that the boxes name their file.
        ProgDir = SourcePath(u"lang/"_s);
        // The language has to be in the settings before OpenMsgFiles is called.
        RegIni->WriteInteger(u"common"_s, u"language"_s, 1);
        OpenMsgFiles();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the message files are closed while the base
        // fixture is still up.
        CloseMsgFiles();
        KrvTest::TearDown();
    }
    // Reads the file anew at each call, so a test can alter its copy without touching what the
    // next call returns.
    static QByteArray Golden() { return ReadBytes(DataPath(u"plot/tiny.mrk"_s)); }
};

} // namespace

TEST_F(MarkerFileTest, TheTinyMarkerWritesTheHandWrittenBytes)
{
    // The writer is checked against fixed bytes before the reader is used at all, so an error made
    // alike in both cannot cancel out.
    auto fm = TinyMarker();
    EXPECT_TRUE(BytesEqual(Golden(), BuildMarkerFile(*fm, true)));

    auto back = std::make_unique<fullmark>();
    ASSERT_TRUE(ReadMarkerBytes(*back, Golden()));
    EXPECT_EQ(MarkerFileVersion, 371);
    EXPECT_EQ(back->frame.nn, 1);
    EXPECT_FLOAT_EQ(back->markr[1].xp, 200);
    EXPECT_EQ(back->pattn[1].detname, u"Front"_s);
    EXPECT_EQ(back->pattn[1].filename, u"RECT.D01"_s);
    EXPECT_EQ(back->b.nxyo, 4);
    EXPECT_FLOAT_EQ(back->frame.a.d, 250) << "the length is computed from the pieces";
    // Written but not read back: the description's newrangle and overlap come back as defaults.
    EXPECT_FLOAT_EQ(back->descr[1].newrangle, 3.1415927f);
    // Reading gave 250, computed from the pieces, but the golden bytes were written from a marker
    // holding 100. The field is put back first, or the rewritten file would differ in its length.
    back->frame.a.d = 100;
    EXPECT_TRUE(BytesEqual(Golden(), BuildMarkerFile(*back, true)));

    // The trace's path lengths are written for the plot program but not read back.
    SetBitW(fm->frame.a.ia, iaTrace);
    // A value other than 0, so that the 0 expected after the read shows the number was skipped and
    // not merely absent. It appears in the file with three decimals, as 1234.500.
    fm->frame.maincut = 1234.5f;
    const QByteArray traced = BuildMarkerFile(*fm, true);
    EXPECT_TRUE(traced.contains("1234.500"));
    ASSERT_TRUE(ReadMarkerBytes(*back, traced));
    EXPECT_FLOAT_EQ(back->frame.maincut, 0);
    EXPECT_EQ(back->frame.kyr, 1) << "a trace makes every placed piece part of the layout";
}

TEST_F(MarkerFileTest, AFullMarkerReadsBackAsWrittenWithAndWithoutUnicode)
{
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode);
        auto fm = FullMarkerForFile();
        // A global read while writing, so it must be set before BuildMarkerFile in each round. The
        // expectation on the hex text compares with the flag itself: present when true, absent
        // when false.
        UnicodeModels = unicode;
        const QByteArray bytes = BuildMarkerFile(*fm, true);
        EXPECT_EQ(bytes.contains("041F0435044004350434"), unicode) << "names as hex UTF-16 only with Unicode";
        EXPECT_TRUE(bytes.contains("SYM.BMP")) << "a symbol mark's name stays ANSI";

        auto back = std::make_unique<fullmark>();
        ASSERT_TRUE(ReadMarkerBytes(*back, bytes));
        const baseframe &f = back->frame;
        EXPECT_EQ(f.code, unicode);
        EXPECT_EQ(f.nn, 3);
        EXPECT_EQ(f.nmove, 1);
        // The arrays count from 1. With nn 3 and nmove 1, index 4 lies just past the placed
        // pieces, so this checks that the moved piece came back too.
        EXPECT_EQ(back->markr[4].id, 4);
        EXPECT_EQ(back->markr[3].nyr, -2);
        EXPECT_EQ(back->markr[3].ori, -1);
        EXPECT_EQ(back->markr[2].gid, 1);
        EXPECT_TRUE(back->markr[1].nodrillaround);
        EXPECT_EQ(back->pattn[1].detname, u"Перед"_s);
        EXPECT_EQ(back->pattn[1].mark[1].name, u"Надпись"_s);
        EXPECT_EQ(back->pattn[1].mark[2].name, u"SYM.BMP"_s);
        EXPECT_EQ(back->pattn[1].compname, u"Основа"_s);
        EXPECT_EQ(back->compl_[1].md.name, u"Платье 12"_s);
        EXPECT_EQ(back->compl_[1].compname, u"Комплект"_s);
        EXPECT_EQ(back->compl_[1].m1, u"Модель"_s);
        EXPECT_EQ(back->compl_[1].CComp, 1);
        EXPECT_EQ(back->compl_[1].i.s[1].name, u"Длина"_s);
        EXPECT_EQ(f.nsec, 2);
        EXPECT_FLOAT_EQ(back->sec[1].w, 5);
        EXPECT_FLOAT_EQ(back->sec[2].len, 150);
        EXPECT_EQ(back->t.NCUTOUT, 1);
        EXPECT_EQ(back->t.CUTOUTP[1].code, 2005);
        EXPECT_EQ(back->t.HIDSec[1].base, 3);
        EXPECT_EQ(f.mlx.n, 2);
        EXPECT_EQ(f.mlx.l[1].name, u"Метка"_s);
        EXPECT_FLOAT_EQ(f.mlx.l[1].dx, 0.125f);
        EXPECT_EQ(f.mlx.l[1].mtype, 2);
        EXPECT_EQ(f.nlclr[2], 6);
        EXPECT_EQ(f.a.artname, u"Ткань «Лён»"_s);
        EXPECT_EQ(f.comment, u"Раскладка для теста"_s);
        EXPECT_EQ(f.LOAlias, u"7a"_s);
        EXPECT_EQ(f.hdef[1].w, 2);
        EXPECT_EQ(back->guidstr, u"{0A1B}"_s);
        EXPECT_EQ(back->extsections, 3);
        // The geometry comes back whole.
        auto det = std::make_unique<DetRec>();
        // Takes piece 1 out of the marker into a record of its own, so its points can be checked
        // apart from the marker's tables.
        GetMarkerPiece(*back, *det, 1);
        EXPECT_EQ(det->npoint, 6);
        EXPECT_FLOAT_EQ(DetWidth(*det), 120);
        // And the file it writes is the same file.
        EXPECT_TRUE(BytesEqual(bytes, BuildMarkerFile(*back, true)));
    }
}

// Without the Unicode setting, a marker whose names the ANSI code page lacks is written with its flag set, as
// the setting would write it, and reads back whole.
TEST_F(MarkerFileTest, NamesTheCodePageLacksSetTheMarkersFlag)
{
    auto fm = FullMarkerForFile();
    // Holds characters outside the ANSI code page among Cyrillic ones; the last is a surrogate
    // pair in UTF-16, so one character takes two code units.
    fm->frame.comment = u"Раскладка 女 😀"_s;
    UnicodeModels = true;
    const QByteArray flagged = BuildMarkerFile(*fm, true);
    // Stays off for the second write and for the reads after it, so the reader has to go by the
    // flag in the file and not by the setting.
    UnicodeModels = false;
    const QByteArray bytes = BuildMarkerFile(*fm, true);
    EXPECT_TRUE(BytesEqual(flagged, bytes));
    auto back = std::make_unique<fullmark>();
    ASSERT_TRUE(ReadMarkerBytes(*back, bytes));
    EXPECT_TRUE(back->frame.code);
    EXPECT_EQ(back->frame.comment, fm->frame.comment);
    EXPECT_EQ(back->pattn[1].detname, u"Перед"_s);
    // Damage inside a coded name is a read error of the marker.
    for (const TCodedDamage &d : CodedDamages) {
        SCOPED_TRACE(d.name);
        const QByteArray damaged = WithCodedDamage(bytes, fm->frame.comment, d);
        // Guards the next check: empty bytes would be refused as well, but not because of the
        // damaged name.
        ASSERT_FALSE(damaged.isEmpty());
        auto read = std::make_unique<fullmark>();
        EXPECT_FALSE(ReadMarkerBytes(*read, damaged));
    }
}

TEST_F(MarkerFileTest, SavingLeavesMovedPiecesOutOfTheFileOnly)
{
    auto fm = FullMarkerForFile();
    const QString name = Work() + u"M1.MRK"_s;
    // The last argument is false here, where the tests above pass true to BuildMarkerFile: moved
    // pieces and the identity are then left out of the file, while the marker in memory keeps
    // them.
    ASSERT_TRUE(SaveMarkerFile(*fm, name, false));
    EXPECT_EQ(fm->frame.nmove, 1) << "kept in memory";
    auto back = std::make_unique<fullmark>();
    ASSERT_TRUE(ReadMarkerFile(*back, name));
    EXPECT_EQ(back->frame.nn, 3);
    EXPECT_EQ(back->frame.nmove, 0);
    EXPECT_TRUE(back->guidstr.isEmpty()) << "written without identity";
    EXPECT_EQ(back->extsections, 0);
}

TEST_F(MarkerFileTest, AnOlderFormatNumberReadsByItsOwnRules)
{
    QByteArray bytes = Golden();
    // Only the start of the golden file is replaced. The 3330 closing the new text gives format
    // 333 below, and the rest is then read by that format's rules, which is why the piece's id
    // stays 0 although the bytes were written by format 371.
    bytes.replace(0, 46, "    1500.000     100.000     64    371   3330");
    auto fm = std::make_unique<fullmark>();
    ASSERT_TRUE(ReadMarkerBytes(*fm, bytes));
    EXPECT_EQ(MarkerFileVersion, 333);
    EXPECT_EQ(fm->pattn[1].detid, fm->pattn[1].cdet) << "before 350 the id is the piece number";
    EXPECT_EQ(fm->markr[1].id, 0) << "ids are read from 359 on";
    EXPECT_FLOAT_EQ(fm->markr[1].xp, 200);
}

TEST_F(MarkerFileTest, DamagedFilesGiveTheReadErrorAndAnEmptyMarker)
{
    // Splitting at the line feed leaves the carriage return on each line, so patched adds one to
    // its replacement text and the join restores the same line ends. Lines count from 0 here, so
    // index 1 is the second line of the file.
    const QByteArray golden = Golden();
    const QList<QByteArray> lines = golden.split('\n');
    auto patched = [&](int line, const QByteArray &text) {
        QList<QByteArray> copy = lines;
        copy[line] = text + "\r";
        return copy.join('\n');
    };
    // Each case spoils one thing in an otherwise good file, so a refusal can be put down to that
    // thing.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"more descriptions than the table", patched(2, "  501    1      1      0    0    0    0   0.000        0.00      0  0")},
        {"more pieces than the marker holds", patched(1, "  961    0  0  0    0      0 0  0  0   0   0      0      0 0")},
        {"a piece naming no description",
         patched(9, "    2      200.00000      100.00000     0  0   1   1  1   0    0     0     0")},
        {"a description whose pattern is missing",
         patched(10, "  1     5000.0000      0      0    0.0   0.00   0      0    100     50    0  180.00    0     1    0   0.00   0.00    9   100.000    50.000     0.000     0.000 0.00  180.00")},
        {"a geometry larger than a piece", patched(13, " 2000    0    0    0    1")},
        {"too many stripes", patched(1, "    1    0  0  0    0      0 0  0  0  11   0      0      0 0")},
        {"a word that is no number", patched(9, "    x      200.00000      100.00000")},
        {"cut inside the geometry", golden.left(golden.indexOf("   50.00000      25.00000"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a filled marker, not an empty one: the zero counts below then prove that the
        // failed read cleared it.
        auto fm = TinyMarker();
        EXPECT_FALSE(ReadMarkerBytes(*fm, c.bytes));
        EXPECT_EQ(fm->frame.nn, 0);
        EXPECT_EQ(fm->frame.nt, 0);
        EXPECT_EQ(fm->b.nxy, 0);
    }
    const QString name = WriteFile(u"KORVANTI/BAD.MRK"_s, cases[0].bytes);
    // Announced before the read that raises it. Just one box is expected for the three reads that
    // follow, the one for the damaged file; the blank name and the missing file only return false.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"BAD.MRK"_s);
    auto fm = TinyMarker();
    EXPECT_FALSE(ReadMarkerFile(*fm, name));
    EXPECT_FALSE(ReadMarkerFile(*fm, u" "_s));
    EXPECT_FALSE(ReadMarkerFile(*fm, Work() + u"NONE.MRK"_s));
}

TEST_F(MarkerFileTest, AFailedWriteKeepsTheOldFile)
{
    auto fm = FullMarkerForFile();
    // The old file holds known bytes, so even a partial overwrite would show in the comparison at
    // the end.
    const QString name = WriteFile(u"KORVANTI/OLD.MRK"_s, Golden());
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"OLD.MRK"_s);
    {
        // The limit lives only inside this block, which makes the write fail and is over before
        // the file is compared.
        FileSizeLimit limit(512);
        EXPECT_FALSE(WriteMarkerFile(*fm, name, true));
    }
    EXPECT_TRUE(BytesEqual(Golden(), ReadBytes(name)));
}

TEST_F(MarkerFileTest, AFormat260FileReadsByItsRules)
{
    // The tiny marker as format 260 wrote it: no stitch-era fields, margins stored doubled, a second
    // lay-up allowance on line 5, the piece id taken from the piece number.
    auto fm = std::make_unique<fullmark>();
    ASSERT_TRUE(ReadMarkerBytes(*fm, ReadBytes(DataPath(u"plot/format260.mrk"_s))));
    EXPECT_EQ(MarkerFileVersion, 260);
    const baseframe &f = fm->frame;
    EXPECT_FLOAT_EQ(f.a.Raportx, 4);
    EXPECT_FLOAT_EQ(f.a.RaportY, 6);
    EXPECT_FLOAT_EQ(f.a.addlen, 5) << "read again on line 5";
    EXPECT_FLOAT_EQ(f.a.addwid, 7);
    EXPECT_EQ(f.a.artname, u"Cloth"_s);
    // The margin stands in the file as 8 and is halved to 4 on reading; the other three margins
    // follow the same rule.
    EXPECT_FLOAT_EQ(fm->descr[1].PlusX, 4) << "halved";
    EXPECT_FLOAT_EQ(fm->descr[1].PlusY, 2);
    EXPECT_FLOAT_EQ(fm->pattn[1].PlusX, 3);
    EXPECT_FLOAT_EQ(fm->pattn[1].PlusY, 1);
    EXPECT_EQ(fm->pattn[1].detid, 5) << "the piece number";
    EXPECT_FLOAT_EQ(fm->pattn[1].rotanggr, 0);
    EXPECT_EQ(fm->markr[1].idc, 3);
    EXPECT_EQ(fm->markr[1].ps, 2);
    // The piece holds 0 for pn, which the reader replaces by ps, here 2.
    EXPECT_EQ(fm->markr[1].pn, 2) << "0 becomes ps";
    EXPECT_FALSE(fm->markr[1].nodrillaround) << "stored since 349 only";
    EXPECT_EQ(fm->b.nxyo, 4);
    EXPECT_EQ(f.LOAlias, u"*"_s);
    EXPECT_EQ(f.nlays, 0);
    EXPECT_TRUE(fm->guidstr.isEmpty());
}

TEST_F(MarkerFileTest, AFormat350FileReadsByItsRules)
{
    // The tiny marker as format 350 wrote it: the no-drill flag and the piece id on their lines, but no
    // position ids, no second point code, no complect scales and nothing after the length lines.
    auto fm = std::make_unique<fullmark>();
    ASSERT_TRUE(ReadMarkerBytes(*fm, ReadBytes(DataPath(u"plot/format350.mrk"_s))));
    EXPECT_EQ(MarkerFileVersion, 350);
    EXPECT_EQ(fm->frame.nn, 1);
    EXPECT_FLOAT_EQ(fm->markr[1].xp, 200);
    EXPECT_FLOAT_EQ(fm->markr[1].yp, 100);
    EXPECT_TRUE(fm->markr[1].nodrillaround) << "stored since 349";
    EXPECT_EQ(fm->pattn[1].cdet, 4);
    // The file gives the piece number as 4 and the id as 9; being different, they show which of
    // the two the reader took.
    EXPECT_EQ(fm->pattn[1].detid, 9) << "read from the file since 350, not the piece number";
    EXPECT_EQ(fm->pattn[1].detname, u"Front"_s);
    EXPECT_EQ(fm->b.nxyo, 4);
    EXPECT_EQ(fm->frame.LOAlias, u"*"_s);
    EXPECT_EQ(fm->extsections, 0);
    EXPECT_TRUE(fm->guidstr.isEmpty());
    auto det = std::make_unique<DetRec>();
    GetMarkerPiece(*fm, *det, 1);
    EXPECT_FLOAT_EQ(DetWidth(*det), 100);

    // Unlike the oldest files, one of this format ending before its length lines is damaged.
    const QByteArray bytes = ReadBytes(DataPath(u"plot/format350.mrk"_s));
    // Cuts just before the last match, since the same characters might also occur earlier. The
    // marker already holds a good read, yet the shortened file must still be refused.
    EXPECT_FALSE(ReadMarkerBytes(*fm, bytes.left(bytes.lastIndexOf("0  350"))));
}

TEST_F(MarkerFileTest, AFormat100FileEndsAfterItsComplects)
{
    // The tiny marker as format 100 wrote it: a name in the OEM code page, no ids (the pattern's own number
    // and the block number stand in), no rotation limits, and nothing after the marker number.
    auto fm = std::make_unique<fullmark>();
    ASSERT_TRUE(ReadMarkerBytes(*fm, ReadBytes(DataPath(u"plot/format100.mrk"_s))));
    EXPECT_EQ(MarkerFileVersion, 100);
    EXPECT_EQ(fm->pattn[1].detname, u"Перед"_s);
    EXPECT_EQ(fm->pattn[1].idxy, 1);
    EXPECT_EQ(fm->descr[1].idxy, 1) << "its pattern's number";
    // This limit is in radians and the pattern's rotanggr in degrees, so pi here and 180 below are
    // the same half turn, filled in by the reader.
    EXPECT_FLOAT_EQ(fm->descr[1].rotangle, 3.1415927f) << "not stored before 174";
    EXPECT_FLOAT_EQ(fm->pattn[1].rotanggr, 180);
    EXPECT_EQ(fm->b.idxy[1], 1) << "the block number";
    EXPECT_EQ(fm->markr[1].ps, 2);
    EXPECT_EQ(fm->markr[1].mLR, 0);
    EXPECT_EQ(fm->frame.LOAlias, u"*"_s);
    auto det = std::make_unique<DetRec>();
    GetMarkerPiece(*fm, *det, 1);
    // The same width as the tiny piece read from format 350, so the outline survives the oldest
    // layout as well.
    EXPECT_FLOAT_EQ(DetWidth(*det), 100);
}
