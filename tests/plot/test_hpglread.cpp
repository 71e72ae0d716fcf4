/*
 * Writes small HPGL texts to disk, reads them into one hpfile and compares the resulting command
 * list, label texts, source positions and bounds. Coordinate pairs become XY commands in
 * hundredths of a millimetre, whereas the bounds are in millimetres. A read succeeds only if the
 * file gives at least one coordinate, which is why command cases without another point carry a
 * plain PA 40,40.
 */
#include "plot_fixture.h"

#include "pl_hpglread.h"

using namespace Qt::StringLiterals;

namespace
{

class HpglReadTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        file = std::make_unique<hpfile>();
    }
    // The commands as "c x y" texts.
    QStringList Commands() const
    {
        // file->n is a count and the array starts at 0, hence i - 1. Label texts and positions are
        // left out of these strings, so tests that need them look at the commands directly.
        QStringList list;
        for (int32_t i = 1; i <= file->n; ++i) {
            const hpcmd &c = file->c[i - 1];
            list << u"%1 %2 %3"_s.arg(c.c).arg(c.x).arg(c.y);
        }
        return list;
    }
    std::unique_ptr<hpfile> file;
};

} // namespace

TEST_F(HpglReadTest, CommandsAndArguments)
{
    // A plotter unit is 0.025 mm, so 4000 units give 10000 hundredths. Decimals are rounded to
    // whole units before scaling, with halves going to the even number: 1.5 and 2.5 both become 2
    // units and so 5 hundredths. Arguments of PG, DI and SI are multiplied by 100, as 0.35 to 35,
    // while those of SP, LT and PS stay as written.
    struct Case {
        const char *name;
        QByteArray text;
        QStringList commands;
    } cases[] = {
        {"pairs after PU and PD",
         "PU0,0;PD4000,0,4000,4000;",
         {u"PU 0 0"_s, u"XY 0 0"_s, u"PD 0 0"_s, u"XY 10000 0"_s, u"XY 10000 10000"_s}},
        {"a mnemonic inside the arguments",
         "PU10 20PD30 40;",
         {u"PU 0 0"_s, u"XY 25 50"_s, u"PD 0 0"_s, u"XY 75 100"_s}},
        {"lower case and PA with a comma",
         "pu;pa,400,800;pd;PA 800,800;",
         {u"pu 0 0"_s, u"XY 1000 2000"_s, u"pd 0 0"_s, u"XY 2000 2000"_s}},
        {"decimals are rounded plotter units",
         "PU;PA 400.4,799.5;PA 1.5,2.5;",
         {u"PU 0 0"_s, u"XY 1000 2000"_s, u"XY 5 5"_s}},
        {"a pair that is no number gives no coordinate", "PA 4x0,40;PA 40,40;", {u"XY 100 100"_s}},
        {"the last command needs its separator", "PA 40,40;PA 80,80", {u"XY 100 100"_s}},
        {"arguments by mnemonic",
         "PA 40,40;SP 3,1;SP;LT;LT 6,40,1;PS 20000;PG 12;DI 0.5,-1;SI 0.2,0.35;FR;*PAUSE;",
         {u"XY 100 100"_s, u"SP 3 0"_s, u"SP 0 0"_s, u"LT 0 0"_s, u"LT 6 0"_s, u"PS 20000 0"_s,
          u"PG 1200 0"_s, u"DI 50 -100"_s, u"SI 20 35"_s, u"FR 0 0"_s, u"*P 0 0"_s}},
        {"a short PA is only the command", "PA 40,40;PA;", {u"XY 100 100"_s, u"PA 0 0"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file and reuses the same hpfile, so a read has to drop the
        // commands of the one before.
        ASSERT_TRUE(ReadHPGLFile(WriteFile(u"in.plt"_s, c.text), *file));
        EXPECT_EQ(Commands(), c.commands);
    }
}

TEST_F(HpglReadTest, LabelsPositionsAndBounds)
{
    // Two lines; a label ending at ETX and one ending at ";".
    ASSERT_TRUE(
        ReadHPGLFile(WriteFile(u"in.plt"_s, "IN;PU;PA 400,800;\r\nLBABC\x03LBx;y;PA 4000,40;\r\n"), *file));
    ASSERT_EQ(file->n, 7);
    const hpcmd &abc = file->c[3];
    EXPECT_EQ(abc.c, u"LB"_s);
    EXPECT_EQ(abc.s, u"ABC"_s);
    EXPECT_EQ(abc.yf, 2);
    EXPECT_EQ(abc.xf, 1);
    EXPECT_EQ(file->c[4].s, u"x"_s);
    EXPECT_EQ(file->c[5].c, u"y"_s);
    // Columns count from 1 and include the ETX: LBABC with its ETX takes 1 to 6, LBx; takes 7 to
    // 10 and y; takes 11 and 12.
    EXPECT_EQ(file->c[6].xf, 13);
    EXPECT_EQ(file->c[2].s, u"PA 400,800;"_s);
    EXPECT_FLOAT_EQ(file->xmi, 10);
    EXPECT_FLOAT_EQ(file->xma, 100);
    EXPECT_FLOAT_EQ(file->ymi, 1);
    EXPECT_FLOAT_EQ(file->yma, 20);
    // The two line lengths without their line ends.
    EXPECT_EQ(file->len, 17 + 23);
}

TEST_F(HpglReadTest, OurOwnOutputReadsBack)
{
    // The dialect-0 golden job: a rectangle from (10, 10) to (110, 60) mm, a line at 80 mm, a label at 100
    // mm.
    ASSERT_TRUE(ReadHPGLFile(DataPath(u"plot/job_model53.plt"_s), *file));
    EXPECT_FLOAT_EQ(file->xmi, 7);
    EXPECT_FLOAT_EQ(file->xma, 110);
    EXPECT_FLOAT_EQ(file->ymi, 10);
    EXPECT_FLOAT_EQ(file->yma, 100);
    const QStringList commands = Commands();
    // The rectangle's corner at (110, 10) mm, in hundredths.
    EXPECT_EQ(commands.count(u"XY 11000 1000"_s), 1);
    EXPECT_TRUE(commands.contains(u"SI 20 30"_s));
    EXPECT_TRUE(commands.contains(u"DI 100 0"_s));
    EXPECT_EQ(file->c[file->n - 2].s, u"AbЖ"_s);
}

TEST_F(HpglReadTest, FilesWithoutCoordinates)
{
    EXPECT_FALSE(ReadHPGLFile(Home() + u"none.plt"_s, *file)) << "no file: no message";
    const QString path = WriteFile(u"empty.plt"_s, "IN;SP1;");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"Error reading file "_s + path);
    EXPECT_FALSE(ReadHPGLFile(path, *file));
    Dialogs().CheckAllUsed();
    // The two commands are IN and SP; the failure comes from the missing coordinates.
    EXPECT_EQ(file->n, 2) << "the commands read stay";
    EXPECT_FLOAT_EQ(file->xma, 0);
}
