// Damaged and truncated technology files: every count beyond its table, a file ending early and a damaged
// element block give the file's error and false, never a crash or a silent half-read. The loops over
// every cut and over random bytes are in test_tchfile_loops.cpp.
#include "tchfile_fixture.h"

#include "p_codepage.h"

using namespace Qt::Literals::StringLiterals;

TEST_F(TchFileTest, CountsBeyondTheirTablesAreDamage)
{
    enum Outcome { TempWarning, ReadError };
    struct Case {
        const char *name;
        QByteArray from, to;
        Outcome outcome;
        int32_t linesKept;
        int32_t machinesKept = 0;
    } cases[] = {
        {"801 lines", "         3  0  0  0\r\n", "       801  0  0  0\r\n", TempWarning, 0},
        {"a negative line count", "         3  0  0  0\r\n", "        -1  0  0  0\r\n", TempWarning, 0},
        {"401 machines", "\r\n         1\r\n1022", "\r\n       401\r\n1022", TempWarning, 3},
        {"33 steps", "         2         2  *", "        33        33  *", ReadError, 1},
        {"6 places", "         5         2   1   0 0   3", "         5         2   6   0 0   3", ReadError,
         1},
        {"a place number beyond a word", "    3  4  30.25", "    3 70000  30.25", ReadError, 1},
        {"33 seams", "    2    0    0    0\r\n3000", "   33    0    0    0\r\n3000", ReadError, 1},
        {"201 elements", "    2    1    0    0  -", "  201    1    0    0  -", ReadError, 1},
        {"6 workers' names", "    2    1    0    0  -", "    2    6    0    0  -", ReadError, 1},
        {"301 seam lengths", "      75.500    2    4", "      75.500    2  301", ReadError, 3},
        {"a word where a number stands", "         5         2   1   0 0   3",
         "         x         2   1   0 0   3", ReadError, 1},
        {"a number too big for a Single", "         40.500", "         1.0e39", ReadError, 1},
        {"801 old blocks", "    0    0    0    0 NOLX", "  801    0    0    0 NOLX", ReadError, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = FixtureBytes("current.tch");
        const qsizetype at = bytes.indexOf(c.from);
        ASSERT_GE(at, 0);
        bytes.replace(at, c.from.size(), c.to);
        const QString file = WriteFile("damaged.tch", bytes);
        // Either box names the file.
        Dialogs().ExpectBox(c.outcome == TempWarning ? TMsgKind::Warning : TMsgKind::Error, TMsgButton::Ok,
                            u"damaged.tch"_s);
        auto doc = NewDoc();
        EXPECT_FALSE(LoadTechFile(file, *doc, false, false));
        Dialogs().CheckAllUsed();
        if (c.outcome == TempWarning && !Dialogs().Boxes().empty()) {
            EXPECT_TRUE(Dialogs().Boxes().back().text.startsWith(u"Read temp file error!"_s));
        }
        EXPECT_EQ(doc->NumberOpers, c.linesKept);
        for (int32_t i = 1; i <= doc->NumberOpers; ++i)
            EXPECT_FALSE(doc->o[i].OpName.isEmpty()) << i;
        EXPECT_EQ(doc->NumberUsedMach, c.machinesKept);
    }
}

TEST_F(TchFileTest, ADamagedHeaderFailsQuietlyOnlyWhenTheHeaderAloneIsRead)
{
    QByteArray bytes = FixtureBytes("current.tch");
    bytes.replace(bytes.indexOf("              4"), 15, "              x");
    const QString file = WriteFile("header.tch", bytes);
    auto doc = NewDoc();
    EXPECT_FALSE(LoadTechFile(file, *doc, true, false));
    EXPECT_TRUE(Dialogs().Boxes().empty());
    // A whole read of it names the file, under the name the caller shows for it.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"shown.pth"_s);
    EXPECT_FALSE(LoadTechFile(file, *doc, false, false, u"shown.pth"_s));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(doc->NumberOpers, 0);
}

TEST_F(TchFileTest, ElementBlocksEndingEarlyAreAReadError)
{
    // The file ends after the first of the two elements of operation 5: the times read so far are no
    // operation's own.
    QByteArray bytes = FixtureBytes("current.tch");
    const QByteArray name = ToAnsi(u"Обрезка нитей"_s);
    const qsizetype at = bytes.indexOf(name);
    ASSERT_GT(at, 0);
    bytes.truncate(at);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"(ReadDopTime): 2"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"Стачать боковые швы"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"short.tch"_s);
    auto doc = NewDoc();
    SetModelName(*doc, u"KEPT"_s);
    EXPECT_FALSE(LoadTechFile(WriteFile("short.tch", bytes), *doc, false, true));
    Dialogs().CheckAllUsed();
    EXPECT_EQ(doc->CurMod->dp.cm.name, u"KEPT"_s);
}
