#include "archive_builder.h"
#include "d_archive.h"
#include "d_lzhuf.h"
#include "d_msg.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "file_size_limit.h"
#include "krv_test.h"
#include "p_codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>
#include <random>

namespace
{

QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray RandomBytes(qsizetype n, uint32_t seed)
{
    std::mt19937 rng(seed);
    QByteArray bytes(n, Qt::Uninitialized);
    for (char &b : bytes)
        b = static_cast<char>(rng() & 0xff);
    return bytes;
}

// Lines of words, the kind of data a technology or model file holds.
QByteArray TextBytes(qsizetype n, uint32_t seed)
{
    static const char *const words[] = {"operation", "seam",   "1.25", "stitch", "piece", "collar", "0",
                                        "machine",   "sleeve", "120",  "norm",   "time",  "pocket"};
    std::mt19937 rng(seed);
    QByteArray text;
    while (text.size() < n) {
        text += words[rng() % std::size(words)];
        text += (rng() % 8 == 0) ? "\r\n" : " ";
    }
    text.truncate(n);
    return text;
}

QByteArray Decoded(const QByteArray &stream, bool *ok = nullptr, qsizetype *consumed = nullptr)
{
    TLzhufMemorySource source(stream);
    QByteArray out;
    const bool done = LzhufDecode(source, out);
    if (ok)
        *ok = done;
    if (consumed)
        *consumed = source.Position();
    return out;
}

bool AcceptSecret(const QString &code)
{
    return code == u"Secret7";
}
bool RefuseAll(const QString &)
{
    return false;
}
int PromptCount = 0;
bool CountPrompts(const QString &)
{
    ++PromptCount;
    return true;
}
// The prompt's Cancel.
bool CountAndCancel(const QString &)
{
    ++PromptCount;
    return false;
}

QByteArray PackedCode(const QByteArray &code)
{
    QByteArray packed;
    PackPasswordText(code, packed);
    return packed;
}

bool AllBelowBlank(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char ch) { return uint8_t(ch) <= ' '; });
}

} // namespace

// ---- the coder ----------------------------------------------------------------------------------------

TEST(Lzhuf, CodesAsThePublishedCoder)
{
    // Streams of the published coder for these inputs; a change of a single bit would make other programs of
    // the suite misread what we pack.
    struct Case {
        const char *name;
        QByteArray input;
        QByteArray stream;
    } cases[] = {
        {"empty", "", QByteArray::fromHex("00000000")},
        {"100 equal bytes", QByteArray(100, 'x'), QByteArray::fromHex("64000000040400580000")},
        {"short text", "Hello, hello, HELLO! 123 123 123\r\n",
         QByteArray::fromHex("22000000ea7c7f187fbdc6b3e91e06c5e8f62f3b7adc0deefb7f2203cce580")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray coded;
        LzhufEncode(c.input, coded);
        EXPECT_TRUE(BytesEqual(c.stream, coded));
        EXPECT_EQ(Decoded(c.stream + '\0'), c.input);
    }
}

TEST(Lzhuf, RoundTripsReadExactlyThroughTheEndByte)
{
    struct Case {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"one byte", "A"},
        {"shorter than a match", "abcabcab"},
        {"longest match and one", QByteArray(61, 'z')},
        {"window size", TextBytes(4096, 1)},
        {"window and one", RandomBytes(4097, 2)},
        {"2 MB random", RandomBytes(2 * 1024 * 1024, 3)},
        {"2 MB text", TextBytes(2 * 1024 * 1024, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A byte after the stream must stay unread: it is the next entry of an archive.
        const QByteArray stream = Stream(c.data) + "\x7f";
        bool ok = false;
        qsizetype consumed = 0;
        const QByteArray back = Decoded(stream, &ok, &consumed);
        EXPECT_TRUE(ok);
        EXPECT_EQ(consumed, stream.size() - 1);
        EXPECT_TRUE(back == c.data);
    }
}

TEST(Lzhuf, TextPacksWellAndEqualBytesPackSmall)
{
    const QByteArray text = TextBytes(1024 * 1024, 5);
    EXPECT_LT(Stream(text).size(), text.size() / 2);
    EXPECT_LE(Stream(QByteArray(100, '\x07')).size(), 12);
}

TEST(Lzhuf, DamagedStreamStopsAtTheFirstFailedRead)
{
    const QByteArray data = TextBytes(200000, 6);
    const QByteArray stream = Stream(data);
    bool ok = true;
    const QByteArray half = Decoded(stream.left(stream.size() / 2), &ok);
    EXPECT_FALSE(ok);
    EXPECT_GT(half.size(), 0);
    EXPECT_LT(half.size(), data.size());
    EXPECT_TRUE(data.startsWith(half));

    // A declared size of 4 GB over a handful of codes gives what the codes hold, nothing more.
    QByteArray huge = Stream("abc");
    huge[0] = huge[1] = huge[2] = huge[3] = '\xff';
    const QByteArray few = Decoded(huge, &ok);
    EXPECT_FALSE(ok);
    EXPECT_LT(few.size(), 100);

    // Cut inside the size itself.
    Decoded(B("\0\0"), &ok);
    EXPECT_FALSE(ok);
}

// The codes of a stream in memory are taken many bits at a time; any other source gives them a byte at a
// time. Both must decode the same bytes, fail at the same symbol of a cut stream and stop at the same byte.
TEST(Lzhuf, MemoryAndByteSourcesDecodeAlike)
{
    class TByteSource : public TLzhufSource
    {
    public:
        explicit TByteSource(const QByteArray &bytes) : bytes_(bytes) {}
        bool NextByte(uint8_t &b) override
        {
            if (pos_ >= bytes_.size())
                return false;
            b = static_cast<uint8_t>(bytes_[pos_++]);
            return true;
        }
        qsizetype pos_ = 0;

    private:
        const QByteArray &bytes_;
    };
    const auto compare = [](const QByteArray &stream) {
        TLzhufMemorySource memory(stream);
        TByteSource bytes(stream);
        QByteArray fromMemory, fromBytes;
        EXPECT_EQ(LzhufDecode(memory, fromMemory), LzhufDecode(bytes, fromBytes));
        EXPECT_EQ(memory.Position(), bytes.pos_);
        EXPECT_TRUE(fromMemory == fromBytes);
    };
    // Whole streams of every kind of content, each followed by the next entry's bytes.
    for (const QByteArray &data : {QByteArray("A"), QByteArray(61, 'z'), TextBytes(70000, 7), RandomBytes(9000, 8)}) {
        SCOPED_TRACE(data.size());
        compare(Stream(data) + "\x7f\x01\x02");
    }
    // A stream cut at every byte of its last stretch and of its first, where the input runs dry in every
    // position of a symbol.
    const QByteArray stream = Stream(TextBytes(3000, 9));
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        if (cut > 80 && cut < stream.size() - 80)
            continue;
        SCOPED_TRACE(cut);
        compare(stream.left(cut));
    }
}

// ---- archives -----------------------------------------------------------------------------------------

class ArchiveTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        PromptCount = 0;
        AccessCodeCheck = nullptr;
        // The read and write errors name the file through the language texts.
        ProgDir = SourcePath(QStringLiteral("lang/"));
        OpenMsgFiles();
    }
    void TearDown() override
    {
        CloseMsgFiles();
        KrvTest::TearDown();
    }
    QString Target() const { return Home() + "model.$/"; }
};

TEST_F(ArchiveTest, SingleFilePacks)
{
    struct Case {
        const char *name;
        QByteArray data;
    } cases[] = {{"empty", ""}, {"100 equal bytes", QByteArray(100, 'q')}, {"text", TextBytes(300000, 7)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = WriteFile("a.tch", c.data);
        ASSERT_TRUE(PackSingleFile(source, Home() + "a.pth"));
        const QByteArray packed = ReadBytes(Home() + "a.pth");
        EXPECT_TRUE(packed.startsWith(Word(371)));
        ASSERT_TRUE(UnpackSingleFile(Home() + "a.pth", Home() + "b.tch"));
        EXPECT_TRUE(ReadBytes(Home() + "b.tch") == c.data);
    }
    // The empty file: version word, a zero size and the end byte.
    WriteFile("empty.tch", "");
    ASSERT_TRUE(PackSingleFile(Home() + "empty.tch", Home() + "empty.pth"));
    EXPECT_TRUE(BytesEqual(QByteArray::fromHex("73010000000000"), ReadBytes(Home() + "empty.pth")));
}

TEST_F(ArchiveTest, SingleFilePackThatCannotBeWrittenFails)
{
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, "missing.tch");
    EXPECT_FALSE(PackSingleFile(Home() + "missing.tch", Home() + "a.pth"));
    EXPECT_FALSE(QFileInfo::exists(Home() + "a.pth"));

    WriteFile("a.tch", "technology");
    EXPECT_FALSE(PackSingleFile(Home() + "a.tch", Home() + "no folder/a.pth"));
    EXPECT_TRUE(PackErrorText.contains("a.pth"));
    PackSingleFile(Home() + "a.tch", Home() + "a.pth");
    EXPECT_FALSE(UnpackSingleFile(Home() + "a.pth", Home() + "no folder/a.tch"));
    EXPECT_TRUE(PackErrorText.contains("a.tch"));
}

// Entries are decoded straight into the temporary file of the safe save; a write that fails half way must
// still leave the old file whole and no temporary file behind.
TEST_F(ArchiveTest, EntryThatCannotBeWrittenKeepsTheOldFile)
{
    WriteFile("in/m.pck", Pck(371, {{"big.dat", B("\0"), TextBytes(300000, 12)}}));
    WriteFile("model.$/big.dat", "older copy");
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(UnpackModelArchive(nullptr, Home() + "in/m.pck", Target()), 0);
    }
    EXPECT_TRUE(PackErrorText.contains("big.dat"));
    EXPECT_EQ(ReadBytes(Target() + "big.dat"), "older copy");
    EXPECT_EQ(QDir(Target()).entryList(QDir::Files | QDir::Hidden), QStringList({"big.dat"}));
}

TEST_F(ArchiveTest, TruncatedSingleFilePackLeavesTheTargetAlone)
{
    const QByteArray packed = Word(371) + Stream(TextBytes(50000, 8));
    WriteFile("cut.pth", packed.left(packed.size() - 100));
    WriteFile("old.tch", "the technology that was there");
    EXPECT_FALSE(UnpackSingleFile(Home() + "cut.pth", Home() + "old.tch"));
    EXPECT_TRUE(PackIOError);
    EXPECT_TRUE(PackErrorText.contains("cut.pth"));
    EXPECT_EQ(ReadBytes(Home() + "old.tch"), "the technology that was there");
}

TEST_F(ArchiveTest, PcdHasNoVersionWordAndAnsiNames)
{
    // Two entries with three option bytes each; the second name is Cyrillic in the ANSI code page.
    const QByteArray archive = Entries(0, {{"MODEL.@@M", B("\0\0\0"), "model file"},
                                           {ToAnsi(U("Спинка.ptn")), B("\1\0\0"), TextBytes(20000, 9)}});
    WriteFile("in/M1.PCD", archive);
    EXPECT_EQ(UnpackModelArchive(nullptr, Home() + "in/M1.PCD", Target()), 1);
    EXPECT_EQ(ReadBytes(Target() + "MODEL.@@M"), "model file");
    EXPECT_TRUE(ReadBytes(Target() + U("Спинка.ptn")) == TextBytes(20000, 9));
}

TEST_F(ArchiveTest, VersionsDecideTheEntryLayout)
{
    const QString name = U("Деталь №1.ptn");
    struct Case {
        const char *what;
        QByteArray archive;
    } cases[] = {
        // From 354 on option byte 1 marks a name in hex form.
        {"pck 354, hex name", Pck(354, {{WideToHexCodes(name), "\1", "piece"}})},
        {"pck 371, several option bytes", Pck(371, {{WideToHexCodes(name), "\1\7\7\7\7", "piece"}})},
        {"pck 350, option byte ignored", Pck(350, {{ToAnsi(name), "\1", "piece"}})},
        // 3330 stands for 333: three option bytes whatever the count says, however large the number looks.
        {"pck 3330", Pck(3330, {{ToAnsi(name), B("\0\0\0"), "piece"}})},
        {"pck 343", Pck(343, {{ToAnsi(name), B("\0\0\0"), "piece"}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Target()).removeRecursively();
        WriteFile("in/m.pck", c.archive);
        EXPECT_EQ(UnpackModelArchive(nullptr, Home() + "in/m.pck", Target()), 1)
            << PackErrorText.toStdString();
        EXPECT_EQ(ReadBytes(Target() + name), "piece");
        EXPECT_EQ(QDir(Target()).entryList(QDir::Files).size(), 1);
    }
}

TEST_F(ArchiveTest, AccessCodeGatesThePczArchive)
{
    QByteArray secret;
    ASSERT_TRUE(PackPasswordText("Secret7", secret));
    const QList<ArchiveEntry> entries = {{"a.dat", B("\0"), "AAA"}};
    // Short codes pack to bytes that all lie below a blank; the code is judged by its text, not by them.
    ASSERT_TRUE(BytesEqual(QByteArray::fromHex("010000000400"), PackedCode("x")));
    for (const char *shortCode : {"tux", "tuvw"})
        ASSERT_TRUE(AllBelowBlank(PackedCode(shortCode))) << shortCode;
    struct Case {
        const char *what;
        QByteArray field;
        TAccessCodeCheck check;
        int32_t result;
        int prompts;
    } cases[] = {
        {"no field", "", CountPrompts, 1, 0},
        {"blank field", "  \r\n\t", CountPrompts, 1, 0},
        {"code typed right", secret, AcceptSecret, 1, 0},
        {"code refused", secret, RefuseAll, -1, 0},
        {"no prompt installed", secret, nullptr, -1, 0},
        {"one-letter code, Cancel", PackedCode("x"), CountAndCancel, -1, 1},
        {"three-letter code, Cancel", PackedCode("tux"), CountAndCancel, -1, 1},
        {"four-letter code typed", PackedCode("tuvw"), CountPrompts, 1, 1},
        {"packed empty code", PackedCode(""), CountPrompts, 1, 0},
        {"packed blanks", PackedCode("  \t "), CountPrompts, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Target()).removeRecursively();
        AccessCodeCheck = c.check;
        PromptCount = 0;
        WriteFile("m.pcz", Pcz(371, c.field, entries));
        EXPECT_EQ(UnpackModelArchive(nullptr, Home() + "m.pcz", Target()), c.result);
        EXPECT_EQ(PromptCount, c.prompts);
        if (c.result == -1) {
            EXPECT_EQ(PackErrorText, SysMsg("cm018"));
        }
        // A refused archive leaves no trace.
        EXPECT_EQ(QFileInfo::exists(Target() + "a.dat"), c.result == 1);
        EXPECT_EQ(QFileInfo::exists(Target()), c.result == 1);
    }
}

TEST_F(ArchiveTest, PasswordTextsStayInMemoryAndAreCut)
{
    QByteArray packed, back;
    ASSERT_TRUE(PackPasswordText(QByteArray(300, 'k'), packed));
    ASSERT_TRUE(UnpackPasswordText(packed, back));
    EXPECT_EQ(back, QByteArray(256, 'k'));
    // A field that is no stream comes back as it stands, trimmed.
    EXPECT_FALSE(UnpackPasswordText(" \x01zz\r\n", back));
    EXPECT_EQ(back, "zz");
}

TEST_F(ArchiveTest, EntryNamesNeverLeaveTheTargetFolder)
{
    const QByteArray archive = Pck(371, {{"sub\\dir\\a.dat", B("\0"), "a"},
                                         {"../b.dat", B("\0"), "b"},
                                         {"C:c.dat", B("\0"), "c"},
                                         {"/etc/d.dat", B("\0"), "d"},
                                         {"..\\..\\e.dat", B("\0"), "e"}});
    WriteFile("in/m.pck", archive);
    EXPECT_EQ(UnpackModelArchive(nullptr, Home() + "in/m.pck", Target()), 1);
    EXPECT_EQ(QDir(Target()).entryList(QDir::Files),
              QStringList({"a.dat", "b.dat", "c.dat", "d.dat", "e.dat"}));
    EXPECT_EQ(QDir(Target()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Home() + "b.dat"));

    // A name with no file-name part at all is a damaged archive; what came before it stays.
    for (const char *bad : {"..", ".", "", "dir/", "x\\.."}) {
        SCOPED_TRACE(bad);
        QDir(Target()).removeRecursively();
        WriteFile("in/bad.pck",
                  Pck(371, {{"first.dat", B("\0"), "1"}, {bad, B("\0"), "2"}, {"last.dat", B("\0"), "3"}}));
        EXPECT_EQ(UnpackModelArchive(nullptr, Home() + "in/bad.pck", Target()), 0);
        EXPECT_TRUE(PackErrorText.contains("bad.pck"));
        EXPECT_EQ(QDir(Target()).entryList(QDir::Files), QStringList({"first.dat"}));
        EXPECT_FALSE(QFileInfo::exists(Home() + "2"));
    }
}

TEST_F(ArchiveTest, TruncatedArchiveKeepsWhatWasWholeAndNothingMore)
{
    const QByteArray full =
        Pck(371, {{"one.dat", B("\0"), TextBytes(30000, 10)}, {"two.dat", B("\0"), TextBytes(90000, 11)}});
    WriteFile("in/m.pck", full.left(full.size() - 500));
    QDir().mkpath(Target());
    WriteFile("model.$/two.dat", "older copy");
    QProgressBar bar;
    EXPECT_EQ(UnpackModelArchive(&bar, Home() + "in/m.pck", Target()), 0);
    EXPECT_TRUE(PackIOError);
    EXPECT_TRUE(PackErrorText.contains("m.pck"));
    EXPECT_TRUE(ReadBytes(Target() + "one.dat") == TextBytes(30000, 10));
    EXPECT_EQ(ReadBytes(Target() + "two.dat"), "older copy");
    EXPECT_FALSE(bar.isVisible());

    // A declared size of 4 GB is not believed: the read fails at the end and nothing is written.
    QByteArray lying = Pck(371, {{"big.dat", B("\0"), "abc"}});
    const qsizetype sizeAt = 2 + 2 + 7 + 1 + 1; // version, name length, name, option count, option byte
    for (qsizetype i = sizeAt; i < sizeAt + 4; ++i)
        lying[i] = '\xff';
    WriteFile("in/lying.pck", lying);
    EXPECT_EQ(UnpackModelArchive(nullptr, Home() + "in/lying.pck", Target()), 0);
    EXPECT_FALSE(QFileInfo::exists(Target() + "big.dat"));
}

TEST_F(ArchiveTest, EntryWithoutStreamAtTheEndWritesNothing)
{
    WriteFile("in/m.pck", Pck(371, {{"a.dat", B("\0"), "a"}, {"tail.dat", B("\0"), "", false}}));
    QProgressBar bar;
    EXPECT_EQ(UnpackModelArchive(&bar, Home() + "in/m.pck", Target()), 1);
    EXPECT_EQ(QDir(Target()).entryList(QDir::Files), QStringList({"a.dat"}));
    EXPECT_EQ(bar.maximum(), QFileInfo(Home() + "in/m.pck").size());
    EXPECT_EQ(bar.value(), bar.maximum());
}

TEST_F(ArchiveTest, MissingArchiveCreatesNothing)
{
    EXPECT_EQ(UnpackModelArchive(nullptr, Home() + "none.pcz", Target()), 0);
    EXPECT_TRUE(PackErrorText.contains("none.pcz"));
    EXPECT_FALSE(QFileInfo::exists(Target()));
    EXPECT_FALSE(UnpackArchiveToFolder(Home() + "none.pck", Target()));
    EXPECT_FALSE(QFileInfo::exists(Target()));
    EXPECT_FALSE(UnpackSingleFile(Home() + "none.pth", Home() + "x.tch"));
    EXPECT_FALSE(QFileInfo::exists(Home() + "x.tch"));
}

TEST_F(ArchiveTest, OtherPacksUnpackIntoAFolder)
{
    WriteFile("fonts.pck",
              Pck(354, {{WideToHexCodes(U("шрифт.fnt")), "\1", "font"}, {"B.FNT", B("\0"), "b"}}));
    ASSERT_TRUE(UnpackArchiveToFolder(Home() + "FONTS.PCK", Home() + "fonts"));
    EXPECT_EQ(ReadBytes(Home() + U("fonts/шрифт.fnt")), "font");
    EXPECT_EQ(ReadBytes(Home() + "fonts/B.FNT"), "b");
}
