#include "file_size_limit.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_marks.h"
#include "d_model.h"
#include "d_modsel.h"
#include "model_fixture.h"
#include "p_codepage.h"

#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace
{

QString ModelFile(modelnamer namer)
{
    return ModelFileName(namer);
}

// The bytes a record writes: two records that write the same bytes hold the same stored data.
QByteArray TextOf(ModelRec &model)
{
    TDataTextWriter text;
    WriteModelTextOfRec(text, model);
    return text.bytes;
}

} // namespace

// ---- reading the hand-written model files -----------------------------------------------------------------

TEST_F(ModelFileTest, CurrentFileReadsToItsRecord)
{
    // model371: two pieces in components "Body" and "Lining", one unit, sizes 44/46/48 (48 not in use), one
    // measure, data version 371.
    modelnamer namer = CopyModel("model371", "COAT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    EXPECT_TRUE(m->loadedx);
    EXPECT_EQ(HighestReadVersion, 371);
    EXPECT_EQ(m->ndet, 2);
    EXPECT_EQ(m->npttx, 3);
    EXPECT_EQ(m->nline, 4);
    EXPECT_EQ(m->wrd, 2048);
    EXPECT_EQ(m->status, 256);
    EXPECT_EQ(m->name, "COAT");
    EXPECT_EQ(m->name1, "Coat name 1");
    EXPECT_EQ(m->name2, "");
    EXPECT_EQ(m->name3, "line 3");
    EXPECT_FLOAT_EQ(m->kx, 1.0f);
    EXPECT_EQ(m->cpnlistx, "list x");

    const OneDetInf &front = m->d[0];
    EXPECT_EQ(front.detname, "Front");
    EXPECT_EQ(front.cmpname, "Body");
    EXPECT_EQ(front.ndet, 2);
    EXPECT_FLOAT_EQ(front.maxangpm, 1.5f);
    EXPECT_FLOAT_EQ(front.xp, 10.5f);
    EXPECT_FLOAT_EQ(front.yp, -20.25f);
    EXPECT_EQ(front.wrd0, 32);
    EXPECT_EQ(front.cmpnum, 1);
    EXPECT_EQ(front.detid, 1);
    EXPECT_EQ(front.clr, 255);
    EXPECT_EQ(front.vh, 3);
    EXPECT_EQ(front.vd, 2);
    EXPECT_EQ(front.vd0, 1);
    EXPECT_FLOAT_EQ(front.rotangle, 180.0f);
    EXPECT_FLOAT_EQ(front.newrangle, 180.0f);
    EXPECT_EQ(front.stat.DetSource, 1);
    EXPECT_DOUBLE_EQ(front.stat.CrtDate, 45000.5);
    EXPECT_DOUBLE_EQ(front.stat.LastDate, 45001.25);
    EXPECT_EQ(front.artname, "ART-1");
    EXPECT_EQ(front.unitnum, 1);
    EXPECT_EQ(front.unitname, "Sleeve unit");
    const OneDetInf &back = m->d[1];
    EXPECT_EQ(back.detname, "Back");
    EXPECT_EQ(back.cmpnum, 2);
    EXPECT_EQ(back.prntid, 1);
    EXPECT_EQ(back.clr, 0x1FFFFFFF);
    EXPECT_FLOAT_EQ(back.rotangle, 0.0f);
    EXPECT_FLOAT_EQ(back.newrangle, 0.0f);

    EXPECT_EQ(m->ncmp, 2);
    EXPECT_EQ(m->cmp[0].name, "*");
    EXPECT_EQ(m->cmp[1].name, "Body");
    EXPECT_EQ(m->cmp[1].prefix, QChar(u'A'));
    EXPECT_FLOAT_EQ(m->cmp[1].shrink, 1.02f);
    EXPECT_EQ(m->cmp[1].clr, 1234);
    EXPECT_FLOAT_EQ(m->cmp[1].ufaproc, 2.5f);
    EXPECT_FLOAT_EQ(m->cmp[1].ufauv, 1.25f);
    EXPECT_EQ(m->cmp[1].lineclr, 255);
    EXPECT_EQ(m->cmp[1].bmp, "body.bmp");
    EXPECT_EQ(m->cmp[1].nart, 5);
    EXPECT_EQ(m->cmp[1].artname, "ART-1");
    EXPECT_EQ(m->cmp[2].cwrd, 256);
    EXPECT_EQ(m->nunits, 1);
    EXPECT_EQ(m->units[1].name, "Sleeve unit");

    const SizeRec &sz = m->sz;
    EXPECT_EQ(sz.nsizes, 3);
    EXPECT_EQ(sz.stname, "42");
    EXPECT_EQ(sz.tabname, "Standard");
    EXPECT_EQ(sz.minsize, 1);
    EXPECT_EQ(sz.basesize, 2);
    EXPECT_EQ(sz.maxsize, 3);
    EXPECT_EQ(sz.sizedef[2], "46");
    EXPECT_TRUE(sz.usesize[2]);
    EXPECT_FALSE(sz.usesize[3]);
    EXPECT_EQ(sz.ningr, 3);
    EXPECT_EQ(sz.sizeingr[3], "48");

    EXPECT_EQ(m->il.n, 1);
    EXPECT_EQ(m->il.cw1, 60);
    EXPECT_EQ(m->il.s[1].name, "Chest");
    EXPECT_EQ(m->il.s[1].form, "5.1");
    EXPECT_TRUE(m->il.s[1].gbl);
    EXPECT_FLOAT_EQ(m->il.s[1].tolerance, 0.5f);
    EXPECT_EQ(m->il.s[1].clr, 255);
    EXPECT_TRUE(m->il.s[1].static_);
    EXPECT_EQ(m->il.s[1].code, "CH");

    // The selection of the record and the caller's namer receive what was read.
    EXPECT_EQ(m->dp.basesize, 2);
    EXPECT_EQ(m->dp.ndet, 2);
    EXPECT_EQ(namer.modelname, "COAT");
    EXPECT_EQ(namer.baseszx, 2);
    EXPECT_EQ(namer.csname, "44"); // the size's name, not the label with its number
}

TEST_F(ModelFileTest, FileWithThreeNumbersIsOldAndItsNamesAreOem)
{
    // old150: first line "1 0 150" (no data version: taken from the format number), names in code page 866,
    // grain-line deviation stored as 100 per cent.
    modelnamer namer = CopyModel("old150", "SHIRT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    EXPECT_EQ(HighestReadVersion, 150);
    EXPECT_EQ(m->name, QString::fromUtf8("РУБАШКА"));
    EXPECT_EQ(m->d[0].detname, QString::fromUtf8("Рукав"));
    EXPECT_EQ(m->cpnlistx, QString::fromUtf8("список"));
    EXPECT_NEAR(m->d[0].maxangpm, 45.0f, 0.001f);
    EXPECT_FLOAT_EQ(m->d[0].rotangle, 180.0f);
    EXPECT_EQ(m->d[0].detid, 7);
    EXPECT_EQ(m->d[0].layerpen, 0);
    EXPECT_EQ(m->d[0].wrd0, 12);
    EXPECT_EQ(m->npttx, 0);
    EXPECT_FLOAT_EQ(m->kx, 0.5f);
    // Size and table names of an old size block are OEM text too.
    EXPECT_EQ(m->sz.nsizes, 2);
    EXPECT_EQ(m->sz.stname, "A");
    EXPECT_EQ(m->sz.sizedef[1], QString::fromUtf8("Р44"));
    EXPECT_EQ(m->sz.tabname, QString::fromUtf8("Таблица"));
    EXPECT_EQ(m->il.n, 0);
}

TEST_F(ModelFileTest, Version175KeepsEveryNameInOem)
{
    // v175: four numbers on the first line, names of pieces, components, sizes and measures in code page 866,
    // a stored rotation step of 360 (read as 0 before version 344).
    modelnamer namer = CopyModel("v175", "JACKET");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    EXPECT_EQ(HighestReadVersion, 175);
    EXPECT_EQ(m->name, QString::fromUtf8("ЖАКЕТ"));
    EXPECT_EQ(m->d[0].detname, QString::fromUtf8("Перед"));
    EXPECT_EQ(m->d[0].cmpname, QString::fromUtf8("Основа"));
    EXPECT_EQ(m->d[0].cmpnum, 1);
    EXPECT_EQ(m->d[0].wrd0, 8);
    EXPECT_FLOAT_EQ(m->d[0].rotangle, 0.0f);
    EXPECT_EQ(m->ncmp, 1);
    EXPECT_EQ(m->cmp[1].name, QString::fromUtf8("Основа"));
    EXPECT_EQ(m->cmp[1].prefix, QChar(u'A'));
    EXPECT_EQ(m->cmp[1].clr, 100);
    EXPECT_EQ(m->cmp[1].bmp, "pic.bmp");
    EXPECT_EQ(m->sz.stname, "B");
    EXPECT_EQ(m->sz.sizedef[1], QString::fromUtf8("Р48"));
    EXPECT_EQ(m->sz.tabname, QString::fromUtf8("Таб"));
    EXPECT_EQ(m->il.s[1].name, QString::fromUtf8("Грудь"));
    EXPECT_TRUE(m->il.s[1].static_); // took the value of gbl
    EXPECT_EQ(m->status, 0);
}

TEST_F(ModelFileTest, Version343ReadsRotationZeroAs360)
{
    // v343: one piece with a stored rotation step of 0 and a measure table without the newer fields.
    modelnamer namer = CopyModel("v343", "DRESS");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    EXPECT_FLOAT_EQ(m->d[0].rotangle, 360.0f);
    EXPECT_FLOAT_EQ(m->d[0].newrangle, 0.0f);
    EXPECT_EQ(m->d[0].vd0, 0);
    EXPECT_EQ(m->d[0].detid, 5);
    EXPECT_EQ(m->il.n, 1);
    EXPECT_EQ(m->il.s[1].name, "Waist");
    EXPECT_FALSE(m->il.s[1].static_);
    EXPECT_FLOAT_EQ(m->il.s[1].tolerance, 1.0f);
    EXPECT_EQ(m->sz.nsizes, 0);
    EXPECT_EQ(SizeCount(m->sz), 0);
}

TEST_F(ModelFileTest, FormatBeforeTheSizeBlockKeepsItsSizesAfterTheComponents)
{
    // old100: model-format number 100 on a line of three numbers; a piece header of two name lines (the
    // second skipped) and seven numbers; a size range number 3 on the line of the size limits, so the sizes
    // follow the component table; nothing after the component list.
    modelnamer namer = CopyModel("old100", "SUIT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    EXPECT_EQ(HighestReadVersion, 100);
    EXPECT_EQ(m->ndet, 1);
    const OneDetInf &sleeve = m->d[0];
    EXPECT_EQ(sleeve.detname, "Sleeve");
    EXPECT_EQ(sleeve.cmpname, "*");
    EXPECT_EQ(sleeve.ndet, 2);
    EXPECT_NEAR(sleeve.maxangpm, 5.7106f, 0.001f);
    EXPECT_FLOAT_EQ(sleeve.xp, 5.0f);
    EXPECT_EQ(sleeve.wrd0, 12);
    EXPECT_EQ(sleeve.cmpnum, 1);
    EXPECT_EQ(sleeve.detid, 0);
    EXPECT_EQ(m->wrd, 0);
    EXPECT_FLOAT_EQ(m->kx, 0.0f);
    EXPECT_EQ(m->name, "SUIT");
    EXPECT_EQ(m->name1, "Suit line 1");
    EXPECT_EQ(m->ncmp, 1);
    EXPECT_EQ(m->cmp[1].name, "Main");
    EXPECT_EQ(m->cmp[1].prefix, QChar(u'M'));
    EXPECT_EQ(m->cpnlistx, "list");
    const SizeRec &sz = m->sz;
    EXPECT_EQ(sz.stname, "3");
    EXPECT_EQ(sz.nsizes, 2);
    EXPECT_EQ(sz.ngr0, 1);
    EXPECT_EQ(sz.sizedef[1], "44");
    EXPECT_EQ(sz.sizedef[2], "46");
    EXPECT_TRUE(sz.usesize[1]);
    EXPECT_FALSE(sz.usesize[2]);
    EXPECT_EQ(sz.tabname, "Table");
    EXPECT_EQ(sz.minsize, 1);
    EXPECT_EQ(sz.basesize, 2);
    EXPECT_EQ(sz.maxsize, 2);
    EXPECT_EQ(m->il.n, 0);

    // Written again, the sizes move into the size block and read back the same.
    ASSERT_TRUE(SaveModelRec(*m));
    auto again = NewModel();
    ASSERT_TRUE(LoadModel(*again, namer, true));
    EXPECT_EQ(again->sz.stname, "3");
    EXPECT_EQ(again->sz.nsizes, 2);
    EXPECT_EQ(again->sz.sizedef[2], "46");
    EXPECT_FALSE(again->sz.usesize[2]);
    EXPECT_EQ(again->sz.tabname, "Table");
    EXPECT_EQ(again->sz.basesize, 2);
    EXPECT_EQ(again->d[0].cmpnum, 1);
    EXPECT_EQ(again->cmp[1].prefix, QChar(u'M'));
}

TEST_F(ModelFileTest, UnicodeFileHasHexNamesAndAnsiSizes)
{
    // unicode: the model371 record written in Unicode mode; size and group names stay plain text.
    modelnamer namer = CopyModel("unicode", "COAT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    auto plain = NewModel();
    modelnamer plainNamer = Namer("COAT");
    plainNamer.cpath = Home() + "plain";
    QDir().mkpath(Home() + "plain/COAT.$");
    ASSERT_TRUE(CopyFolderFiles(DataPath("pattern/model371/COAT.$"), Home() + "plain/COAT.$"));
    ASSERT_TRUE(LoadModel(*plain, plainNamer, true));
    EXPECT_EQ(m->d[0].detname, "Front");
    EXPECT_EQ(m->sz.tabname, "Standard");
    EXPECT_EQ(m->d[0].unitname, "Sleeve unit");
    EXPECT_EQ(TextOf(*m), TextOf(*plain));

    const QByteArray bytes = ReadBytes(ModelFile(namer));
    EXPECT_TRUE(bytes.contains("\r\n  1 44\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n0043004F00410054\r\n")); // "COAT"
}

TEST_F(ModelFileTest, LineFeedOnlyFileReadsTheSame)
{
    modelnamer namer = CopyModel("model371", "COAT");
    auto crlf = NewModel();
    ASSERT_TRUE(LoadModel(*crlf, namer, true));
    QByteArray bytes = ReadBytes(ModelFile(namer));
    WriteFile("models/COAT.$/COAT.@@M", bytes.replace("\r\n", "\n"));
    auto lf = NewModel();
    ASSERT_TRUE(LoadModel(*lf, namer, true));
    EXPECT_EQ(lf->d[1].detname, "Back");
    EXPECT_EQ(TextOf(*lf), TextOf(*crlf));
}

// A shrinkage factor of more decimals than the file keeps, as another writer may leave it, is held to the
// thousandth at once: the reports show what a Write then stores, and the file read back gives the same.
TEST_F(ModelFileTest, ShrinkageOfMoreDecimalsIsHeldAsTheFileKeepsIt)
{
    modelnamer namer = CopyModel("model371", "COAT");
    QByteArray bytes = ReadBytes(ModelFile(namer));
    // Both blocks of set 1 ("Body") keep its factor 1.020.
    ASSERT_EQ(bytes.count("  1.020  "), 2);
    WriteFile("models/COAT.$/COAT.@@M", bytes.replace("  1.020  ", " 1.0355  "));
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    EXPECT_EQ(m->cmp[1].shrink, 1.036f);
    ASSERT_TRUE(SaveModelRec(*m));
    EXPECT_EQ(ReadBytes(ModelFile(namer)).count("  1.036  "), 2);
    auto back = NewModel();
    ASSERT_TRUE(LoadModel(*back, namer, true));
    EXPECT_EQ(TextOf(*back), TextOf(*m));
}

// ---- write and read again -------------------------------------------------------------------------------

TEST_F(ModelFileTest, WriteThenReadGivesTheSameRecordAndBytes)
{
    struct Case {
        const char *set;
        const char *name;
        bool unicode;
        bool sameAsFixture; // written by this format already
    } cases[] = {{"model371", "COAT", false, true},
                 {"unicode", "COAT", true, true},
                 {"old150", "SHIRT", false, false},
                 {"v175", "JACKET", false, false},
                 {"v343", "DRESS", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        QDir(Base()).removeRecursively();
        UnicodeModels = c.unicode;
        modelnamer namer = CopyModel(c.set, c.name);
        const QString file = ModelFile(namer);
        const QByteArray fixture = ReadBytes(file);
        auto first = NewModel();
        ASSERT_TRUE(LoadModel(*first, namer, true));
        ASSERT_TRUE(SaveModelRec(*first));
        const QByteArray written = ReadBytes(file);
        if (c.sameAsFixture) {
            EXPECT_TRUE(BytesEqual(fixture, written));
        }
        EXPECT_TRUE(BytesEqual(written, ReadBytes(Base() + "/" + c.name + ".$/" + c.name + ".mdl")));

        auto second = NewModel();
        ASSERT_TRUE(LoadModel(*second, namer, true));
        EXPECT_EQ(TextOf(*first), TextOf(*second));
        EXPECT_EQ(second->d[0].detname, first->d[0].detname);
        EXPECT_EQ(second->name, first->name);
        ASSERT_TRUE(SaveModelRec(*second));
        EXPECT_TRUE(BytesEqual(written, ReadBytes(file)));
    }
}

TEST_F(ModelFileTest, SizeTableFileFollowsTheSizes)
{
    modelnamer namer = CopyModel("model371", "COAT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    ASSERT_TRUE(SaveModelRec(*m));
    const QString setFile = Base() + "/COAT.$/COAT.set";
    const QByteArray block = ReadBytes(setFile);
    ASSERT_FALSE(block.isEmpty());
    EXPECT_TRUE(ReadBytes(ModelFile(namer)).contains(block));
    TDataTextReader text(block);
    SizeRec sz;
    ClearSizeRec(sz);
    ASSERT_TRUE(ReadSizeRec(text, sz));
    EXPECT_EQ(sz.nsizes, 3);
    EXPECT_EQ(sz.sizedef[3], "48");

    m->sz.nsizes = 0;
    ASSERT_TRUE(SaveModelRec(*m));
    EXPECT_FALSE(QFile::exists(setFile));
}

TEST_F(ModelFileTest, SaveWritesTheStatusWithoutOwnLock)
{
    modelnamer namer = CopyModel("model371", "COAT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    CurrentUserIndex = 6;
    ASSERT_TRUE(SaveModelRec(*m));
    modelnamer status = namer;
    QString text;
    ReadModStatus(status, true, text);
    EXPECT_FALSE(status.errx);
    EXPECT_EQ(text, "COAT");
    EXPECT_EQ(status.ndet, 2);
    EXPECT_EQ(status.baseszx, 2);
    EXPECT_EQ(status.locktype, 0);
    EXPECT_EQ(status.lockingcomp, "");
    EXPECT_EQ(status.caduserx, 6);
    // The writer of the model file is recorded too.
    auto again = NewModel();
    ASSERT_TRUE(LoadModel(*again, namer, true));
    EXPECT_EQ(again->caduser, 6);
}

TEST_F(ModelFileTest, OvoProgramTravelsInItsOwnFile)
{
    modelnamer namer = CopyModel("model371", "COAT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    EXPECT_FALSE(TestBitW(m->wrd, WrdOvoProgram));
    m->ovoprog = QString::fromUtf8("ПРОГРАММА 1");
    SetBitW(m->wrd, WrdMd0);
    ASSERT_TRUE(SaveModelRec(*m));
    EXPECT_TRUE(ReadBytes(ModelOvoFileName(namer)).startsWith("\xff\xfe"));
    auto again = NewModel();
    ASSERT_TRUE(LoadModel(*again, namer, true));
    EXPECT_EQ(again->ovoprog, QString::fromUtf8("ПРОГРАММА 1"));
    EXPECT_TRUE(TestBitW(again->wrd, WrdOvoProgram));
    EXPECT_FALSE(TestBitW(again->wrd, WrdMd0)); // no "md0" file beside it
    // A program whose text begins with U+FEFF keeps it, in each coding a byte-order mark names.
    const QString text = QChar(0xFEFF) + QString::fromUtf8("ПРОГРАММА 1");
    QByteArray be("\xfe\xff");
    for (const QChar ch : text)
        be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
    again->ovoprog = text;
    ASSERT_TRUE(SaveModelRec(*again));
    for (const QByteArray &bytes : {ReadBytes(ModelOvoFileName(namer)), be, "\xef\xbb\xbf" + text.toUtf8()}) {
        SCOPED_TRACE(bytes.left(2).toHex().toStdString());
        WriteFile(QDir(Home()).relativeFilePath(ModelOvoFileName(namer)), bytes);
        auto back = NewModel();
        ASSERT_TRUE(LoadModel(*back, namer, true));
        EXPECT_EQ(back->ovoprog, text);
    }
}

// ---- damaged files and failed writes
// ------------------------------------------------------------------------

TEST_F(ModelFileTest, DamagedFilesGiveTheReadErrorAndAnEmptyRecord)
{
    const QByteArray good = ReadBytes(DataPath("pattern/model371/COAT.$/COAT.@@M"));
    QList<QByteArray> lines = good.split('\n');
    auto replaced = [&](int line, const char *text) {
        QList<QByteArray> l = lines;
        l[line] = QByteArray(text) + "\r";
        return l.join('\n');
    };
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"more pieces than the table", replaced(0, " 201   3 155  371    4 0")},
        {"negative piece count", replaced(0, "  -1   3 155  371    4 0")},
        {"more components than the table", replaced(14, " 62")},
        {"no component at all", replaced(14, "  0")},
        {"component count at the lowest integer", replaced(14, "-2147483648")},
        {"component count at the highest integer", replaced(14, "2147483647")},
        {"more components in the second component table", replaced(44, "   61")},
        {"more sizes than the table", replaced(31, "  501   371 0 42")},
        {"more in-groups than the table",
         replaced(36, "    1    2    1    3     42  501    0  0  0    0    0  0 x")},
        {"more measures than the table", replaced(40, "   21   60   40   30  371 0")},
        {"more pieces in the component list", replaced(54, "  201")},
        {"more DetInf blocks than pieces", replaced(56, "  201")},
        {"more units than the table", replaced(65, " 61")},
        {"a word where a number stands", replaced(3, "  2   x.50     0")},
        {"cut after the piece headers", lines.mid(0, 7).join('\n')},
        {"empty file", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = WriteFile("models/BAD.$/BAD.@@M", c.bytes);
        modelnamer namer = Namer("BAD");
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
        auto m = NewModel();
        EXPECT_FALSE(LoadModel(*m, namer, true));
        EXPECT_FALSE(m->loadedx);
        EXPECT_EQ(m->ndet, 0);
        EXPECT_EQ(m->ncmp, 0);
        EXPECT_EQ(m->sz.nsizes, 0);
        EXPECT_FALSE(TestBitW(m->status, StatusNoPieces));
    }
}

// The selection outlives a model file that cannot be read: what it stores after the failed read is what it
// stored before, so the sizes chosen come back with the model once its file is mended.
TEST_F(ModelFileTest, UnreadableModelLeavesTheSelectionAsItWas)
{
    modelnamer namer = CopyModel("model371", "COAT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    m->dp.csize = 2;
    m->dp.usesize[1] = m->dp.usesize[2] = true;
    auto selection = [&m] {
        TDataTextWriter text;
        WriteDlgProcessor(text, m->dp);
        return text.bytes;
    };
    const QByteArray before = selection();
    const QString file = ModelFile(namer);
    for (const QByteArray &bytes : {ReadBytes(file).left(200), QByteArray()}) {
        SCOPED_TRACE(bytes.size());
        WriteFile("models/COAT.$/COAT.@@M", bytes);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
        EXPECT_FALSE(LoadModel(*m, namer, true));
        Dialogs().CheckAllUsed();
        EXPECT_EQ(m->ndet, 0);
        EXPECT_EQ(selection(), before);
    }
}

// Files older than the size block keep the size limits on the line after the piece headers and the count of
// sizes and of sizes per group after the components; limits and counts past the size tables are damage, since
// later loops index the tables with them and a save would write a size block that no longer reads.
TEST_F(ModelFileTest, OldSizeLimitsPastTheTablesAreDamage)
{
    const QList<QByteArray> sound = ReadBytes(DataPath("pattern/old100/SUIT.$/SUIT.@@M")).split('\n');
    ASSERT_TRUE(sound[4].startsWith("    3   1   2   2"));
    ASSERT_TRUE(sound[15].startsWith("    2    1"));
    const std::pair<int, const char *> cases[] = {
        {4, "    3   1   2 600   0.50   0.25   2048"},
        {4, "    3  -1   2   2   0.50   0.25   2048"},
        {15, "    2  501"},
        {15, "    2   -1"},
    };
    for (const auto &[line, text] : cases) {
        SCOPED_TRACE(text);
        QList<QByteArray> lines = sound;
        lines[line] = QByteArray(text) + "\r";
        const QString file = WriteFile("models/OLD.$/OLD.@@M", lines.join('\n'));
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
        auto m = NewModel();
        modelnamer namer = Namer("OLD");
        EXPECT_FALSE(LoadModel(*m, namer, true));
        EXPECT_EQ(m->sz.maxsize, 1);
    }
}

// The size block ends with a count of lines to skip. A count up to the largest integer, in a block that is
// damaged before it, ends the read as damage, in the model file and in the size table file beside it (which
// is named while the model file's sizes are used).
TEST_F(ModelFileTest, ACountOfLinesToSkipInADamagedSizeBlockEndsTheRead)
{
    const QByteArray sizeLine = "    1    2    1    3     42    3    0  0  0    0    0  0 &@s1-&@s2";
    const auto damaged = [&sizeLine](QByteArray bytes, const char *skip) {
        // The first in-group line holds a word where its in-use number stands.
        EXPECT_TRUE(bytes.contains(sizeLine + "\r\n 1 44"));
        return bytes.replace(sizeLine + "\r\n 1 44",
                             "    1    2    1    3     42    3    0  0  0    0    0 " + QByteArray(skip) +
                                 " &@s1-&@s2\r\n x 44");
    };
    modelnamer namer = CopyModel("model371", "COAT");
    const QString file = ModelFile(namer);
    const QByteArray sound = ReadBytes(file);
    for (const char *skip : {"2147483647", "100000000"}) {
        SCOPED_TRACE(skip);
        {
            SCOPED_TRACE("model file");
            WriteFile("models/COAT.$/COAT.@@M", damaged(sound, skip));
            Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
            auto m = NewModel();
            EXPECT_FALSE(LoadModel(*m, namer, true));
            EXPECT_EQ(m->sz.nsizes, 0);
            Dialogs().CheckAllUsed();
        }
        {
            SCOPED_TRACE("size table file");
            const QString setFile = Base() + "/COAT.$/COAT.set";
            QFile::remove(setFile);
            WriteFile("models/COAT.$/COAT.@@M", sound);
            auto m = NewModel();
            ASSERT_TRUE(LoadModel(*m, namer, true));
            ASSERT_TRUE(SaveModelRec(*m));
            WriteFile("models/COAT.$/COAT.set", damaged(ReadBytes(setFile), skip));
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, setFile);
            EXPECT_TRUE(LoadModel(*m, namer, true));
            EXPECT_EQ(m->sz.nsizes, 3);
            Dialogs().CheckAllUsed();
            ForgetDamagedFiles();
        }
    }
}

TEST_F(ModelFileTest, TruncatedFilesNeverOverrun)
{
    // Every cut at a line end of the current file either reads (only the last text lines can go missing
    // unnoticed) or fails cleanly; the sanitizers watch for overruns.
    const QByteArray good = ReadBytes(DataPath("pattern/model371/COAT.$/COAT.@@M"));
    int failed = 0, cuts = 0;
    for (qsizetype pos = good.indexOf('\n'); pos >= 0; pos = good.indexOf('\n', pos + 1)) {
        const QString file = WriteFile("models/CUT.$/CUT.@@M", good.left(pos + 1));
        auto m = std::make_unique<ModelRec>();
        InitModelRec(*m, false);
        auto table = std::make_unique<CompPieceTable>();
        ++cuts;
        if (!ReadModelFileChecked(file, *m, false, *table)) {
            ++failed;
            EXPECT_EQ(m->ndet, 0);
        }
    }
    EXPECT_GE(failed, cuts - 3);
}

TEST_F(ModelFileTest, DamagedTemporaryModelIsKeptBesideAsBangFile)
{
    InstanceSuffix = "7";
    const QString file = WriteFile("KORVANTI/TEMPWIN7.$/TMP.@@M", "   1   0 155  371    0 0\r\nname\r\n");
    auto m = NewModel();
    m->dp.cm.tempmodel = true;
    m->dp.cm.name = "TMP";
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
    EXPECT_FALSE(LoadModelRec(*m, true));
    EXPECT_TRUE(QFile::exists(Work() + "TEMPWIN7.$/TMP.!!!"));
    InstanceSuffix.clear();
}

TEST_F(ModelFileTest, FailedWriteKeepsTheOldFileAndTellsSo)
{
    modelnamer namer = CopyModel("model371", "COAT");
    const QString file = ModelFile(namer);
    const QByteArray before = ReadBytes(file);
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    m->name = QString(5000, u'N'); // a longer file than the limit lets through

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
    bool saved = true;
    {
        FileSizeLimit limit(4000);
        saved = SaveModelRec(*m);
    }

    EXPECT_FALSE(saved);
    EXPECT_TRUE(BytesEqual(before, ReadBytes(file)));
    EXPECT_FALSE(QFile::exists(Base() + "/COAT.$/COAT.inf")); // no status for a model that was not written
}

// ---- record operations
// --------------------------------------------------------------------------------------

TEST_F(ModelFileTest, EmptyRecordAndSizeNames)
{
    auto m = NewModel();
    EXPECT_TRUE(TestBitW(m->status, StatusNoPieces));
    EXPECT_TRUE(TestBitW(m->wrd, WrdPtnFiles));
    EXPECT_EQ(m->cmp[0].name, "*");
    EXPECT_EQ(m->d[199].cmpname, "*");
    EXPECT_EQ(m->sz.stname, "-");

    SizeRec &sz = m->sz;
    sz.nsizes = 2;
    sz.minsize = 1;
    sz.maxsize = 3;
    sz.sizedef[1] = "44";
    sz.sizedef[2] = "Big";
    EXPECT_EQ(GetSizeName(sz, 3), "<*> (3) ");
    EXPECT_EQ(GetSizeName(sz, 2), "Big (2) ");
    EXPECT_EQ(FindSizeByName(sz, "big"), 2);
    EXPECT_EQ(FindSizeByName(sz, "none"), 0);
    sz.nsizes = 1; // the only size is found by its name as well
    EXPECT_EQ(FindSizeByName(sz, "44"), 1);
    EXPECT_EQ(FindSizeByName(sz, "big"), 0);
    sz.nsizes = 2;
    sz.individ = true;
    EXPECT_EQ(GetSizeName(sz, 2), "Big");
    EXPECT_EQ(SizeCount(sz), 1);
}

TEST_F(ModelFileTest, PieceIds)
{
    auto m = NewModel();
    m->ndet = 3;
    m->d[0].detid = 4;
    m->d[1].detid = 9;
    m->d[2].detid = 2;
    EXPECT_EQ(NextFreeDetId(*m), 10);
    EXPECT_EQ(DetIndexById(*m, 9), 2);
    EXPECT_EQ(DetIndexById(*m, 5), 0);
    m->d[1].detid = 65534;
    EXPECT_EQ(NextFreeDetId(*m), 1);
}

TEST_F(ModelFileTest, SizeGroupsFromSizeNames)
{
    SizeRec sz;
    ClearSizeRec(sz);
    sz.nsizes = 6;
    sz.maxsize = 6;
    for (int i = 1; i <= 6; ++i)
        sz.sizedef[i] = QString::number(40 + 2 * i);
    sz.ngr0 = 2;
    NormalizeSizeGroups(sz);
    EXPECT_EQ(sz.ningr, 2);
    EXPECT_EQ(sz.sizeingr[2], "44");
    EXPECT_EQ(sz.noutgr, 3);
    EXPECT_EQ(sz.sizeoutgr[3], "50");
}

TEST_F(ModelFileTest, ChangedMarkOfModelAndComponent)
{
    auto m = NewModel();
    m->ndet = 1;
    m->ncmp = 2;
    m->d[0].cmpnum = 2;
    SetModelChangedFlag(*m, 1);
    EXPECT_TRUE(TestBitW(m->status, StatusChanged));
    EXPECT_TRUE(TestBitW(m->cmp[2].cwrd, StatusChanged));
    EXPECT_FALSE(TestBitW(m->cmp[1].cwrd, StatusChanged));
    SetModelChangedFlag(*m, 0);
    EXPECT_TRUE(TestBitW(m->cmp[1].cwrd, StatusChanged));
}

// ---- size chart and selection text
// --------------------------------------------------------------------------

TEST_F(ModelFileTest, SizeChartRoundTripAndDamage)
{
    modelnamer namer = CopyModel("model371", "COAT");
    auto chart = std::make_unique<sizechart>();
    InitDlgProcessor(chart->dp);
    chart->dp.cm = namer;
    chart->dp.csize = 0;
    chart->dp.maxsize = 3;
    chart->dp.usesize[2] = true;
    chart->si.il.n = 2;
    chart->si.il.s[1].name = "Chest";
    chart->si.il.s[2].name = "Waist";
    chart->si.ns = 3;
    chart->si.dt[1][1] = 88.5f;
    chart->si.dt[2][3] = 1234567.25f; // fills its field: still read back apart from its neighbour
    chart->si.dt[2][2] = -4.0f;
    ASSERT_TRUE(WriteSizeChart(namer, *chart));
    EXPECT_TRUE(chart->dp.readok);
    EXPECT_TRUE(QFile::exists(Base() + "/COAT.$/COATSC.dat"));

    auto back = std::make_unique<sizechart>();
    ASSERT_TRUE(ReadSizeChart(namer, *back));
    EXPECT_EQ(back->si.il.n, 2);
    EXPECT_EQ(back->si.il.s[2].name, "Waist");
    EXPECT_EQ(back->si.ns, 3);
    EXPECT_FLOAT_EQ(back->si.dt[1][1], 88.5f);
    EXPECT_FLOAT_EQ(back->si.dt[2][2], -4.0f);
    EXPECT_FLOAT_EQ(back->si.dt[2][3], 1234567.25f);
    EXPECT_EQ(back->dp.csize, 1);
    EXPECT_TRUE(back->dp.usesize[2]);
    EXPECT_EQ(back->dp.cm.name, "COAT");

    // A chart with more rows than measures fit is damaged.
    QByteArray bytes = ReadBytes(Base() + "/COAT.$/COATSC.dat");
    const qsizetype body = bytes.indexOf("\r\n    2    3    0");
    ASSERT_GT(body, 0);
    bytes.replace(body, 17, "\r\n   21    3    0");
    WriteFile("models/COAT.$/COATSC.dat", bytes);
    EXPECT_FALSE(ReadSizeChart(namer, *back));
    EXPECT_EQ(back->si.il.n, 0);
    EXPECT_EQ(back->si.ns, 0);
}

TEST_F(ModelFileTest, SizeChartWriteFailureIsReported)
{
    modelnamer namer = Namer("NOFOLDER");
    auto chart = std::make_unique<sizechart>();
    InitDlgProcessor(chart->dp);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, "NOFOLDERSC.dat");
    EXPECT_FALSE(WriteSizeChart(namer, *chart));
    EXPECT_FALSE(chart->dp.readok) << "a chart that was not written is not read either";
}

TEST_F(ModelFileTest, SelectionTextVersions)
{
    // artx came with data version 221; before that it followed cardnum.
    struct Case {
        int version;
        bool artx;
    } cases[] = {{220, false}, {221, true}, {222, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const QByteArray text = "COAT\r\n    0    0 " + Base().toUtf8() + "\r\n  0  " +
                                QByteArray::number(c.version) + "  1    2  0\r\n    0  0  0  1  0  1\r\n" +
                                "    0 KORVANTI_BASE_PATH\r\n    1    1    2\r\n" +
                                "371  0 Coat\r\nCOAT\r\n" + Base().toUtf8() +
                                "\r\n0  0     1 44\r\nKORVANTI_BASE_PATH\r\n" + " 1 0\r\n\r\n";
        TDataTextReader in(text);
        dlgprocessor dp;
        InitDlgProcessor(dp);
        ASSERT_TRUE(ReadDlgProcessor(in, dp));
        EXPECT_EQ(dp.csize, 1);
        EXPECT_EQ(dp.artx, c.artx);
        EXPECT_FALSE(dp.cardnum);
        EXPECT_EQ(dp.ndet, 2);
        EXPECT_EQ(dp.maxsize, 2);
        EXPECT_TRUE(dp.usesize[1]);
        EXPECT_FALSE(dp.usesize[2]);
        EXPECT_EQ(dp.cm.modelname, "Coat");
        EXPECT_EQ(dp.cm.csname, "44");
        EXPECT_EQ(dp.cm.cpath, Base());
    }
    // A truncated selection resets the record.
    TDataTextReader cut(QByteArray("COAT\r\n    1    0 x\r\n  0  371"));
    dlgprocessor dp;
    InitDlgProcessor(dp);
    dp.cm.name = "X";
    EXPECT_FALSE(ReadDlgProcessor(cut, dp));
    EXPECT_EQ(dp.cm.name, "NO_NAME");
}

TEST_F(ModelFileTest, ComponentListLines)
{
    modelnamer namer = CopyModel("model371", "COAT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    QStringList list;
    FillComponentList(list, *m, true);
    EXPECT_EQ(list, QStringList({SysMsg("cm028"), "1. Body  //  ART-1", "2. Lining  //  "}));
    FillComponentList(list, *m, false);
    EXPECT_EQ(list.at(2), "2. Lining");
}

TEST_F(ModelFileTest, NameThatWouldLeaveItsBaseHasNoFile)
{
    modelnamer namer = Namer("../COAT");
    auto m = NewModel();
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, "../COAT");
    EXPECT_FALSE(LoadModel(*m, namer, true));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, "../COAT");
    EXPECT_FALSE(SaveModelRec(*m));
}

TEST_F(ModelFileTest, FolderSpeltOtherwiseOnDiskGetsNoSecondFile)
{
    // The model folder and file exist in lower case; the program asks for "COAT".
    QDir().mkpath(Base() + "/coat.$");
    const QByteArray fixture = ReadBytes(DataPath("pattern/model371/COAT.$/COAT.@@M"));
    WriteFile("models/coat.$/coat.@@m", fixture);
    modelnamer namer = Namer("COAT");
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    ASSERT_TRUE(SaveModelRec(*m));
    EXPECT_FALSE(QDir(Base() + "/COAT.$").exists());
    EXPECT_TRUE(BytesEqual(fixture, ReadBytes(Base() + "/coat.$/coat.@@m")));
    EXPECT_TRUE(QFile::exists(Base() + "/coat.$/COAT.inf"));
    EXPECT_TRUE(QFile::exists(Base() + "/coat.$/COAT.mdl"));
}

// The inscription values of a size: a table of two groups of three sizes names size 5 by in-group name 2 and
// out-group name B; the four name lines of the model follow in order.
TEST_F(ModelFileTest, SizeInscriptionValuesNameTheSizeByItsGroups)
{
    auto m = NewModel();
    ClearModelRec(*m);
    m->dp.cm.name = " COAT ";
    m->name = "Coat";
    m->name1 = "line 1";
    m->name2 = "line 2";
    m->name3 = "line 3";
    m->sz.nsizes = 6;
    m->sz.minsize = 1;
    m->sz.maxsize = 6;
    m->sz.basesize = 2;
    m->sz.ngr0 = 3;
    for (int i = 1; i <= 6; ++i) {
        m->sz.usesize[i] = true;
        m->sz.sizedef[i] = QString(" S%1 ").arg(i);
    }
    for (int i = 1; i <= 3; ++i)
        m->sz.sizeingr[i] = QString::number(i);
    m->sz.sizeoutgr[1] = "A";
    m->sz.sizeoutgr[2] = " B ";

    const struct {
        int n;
        const char *size1, *size2, *sizestr;
    } cases[] = {{1, "1", "A", "S1"}, {3, "3", "A", "S3"}, {5, "2", "B", "S5"}, {6, "3", "B", "S6"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        VarValue v;
        FillSizeVarValue(*m, c.n, v);
        EXPECT_EQ(v.tpe, 3);
        EXPECT_EQ(v.model, "COAT");
        EXPECT_EQ(v.sizen, c.n);
        EXPECT_EQ(v.basesize, 2);
        EXPECT_EQ(v.sizestr, c.sizestr);
        EXPECT_EQ(v.size1, c.size1);
        EXPECT_EQ(v.size2, c.size2);
        EXPECT_EQ(QStringList({v.name1, v.name2, v.name3, v.name4}),
                  QStringList({"Coat", "line 1", "line 2", "line 3"}));
    }
}

// An emptied model counts the inscription template lines in use: the last non-blank one of six.
TEST_F(ModelFileTest, EmptiedModelCountsTheTemplateLines)
{
    auto m = NewModel();
    ClearModelRec(*m);
    EXPECT_EQ(m->nannotlines, 3); // the built-in templates use lines 1 to 3
    RegIni->WriteString("marks", "str5", "&d");
    ClearModelRec(*m);
    EXPECT_EQ(m->nannotlines, 5);
}
