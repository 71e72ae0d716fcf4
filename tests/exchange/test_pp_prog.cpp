/*
 * Runs small piece programs through the translator and checks what it leaves in data: the error
 * flag, number and line, the operator and element tables, and the program text. Run takes the text
 * as a list of lines and fills the tables; CreateProgList goes the other way and builds the text
 * from the tables. LoadProg, WriteProg and ShowErrors carry the text between the program and
 * files. A box expected from a failing text is announced before the run, because it comes up while
 * the text is translated. Several tests run more than one text on the same data, so each
 * translation has to replace the state of the one before.
 */
#include "prog_fixture.h"

#include "d_msg.h"
#include "d_regini.h"
#include "p_codepage.h"

namespace {

// Each literal is read up to its terminating zero. An empty literal still gives an entry, which
// the case with an empty last line needs: it makes three lines, not two.
QStringList Lines(std::initializer_list<const char16_t *> lines)
{
    QStringList list;
    for (const char16_t *line : lines)
        list << QString::fromUtf16(line);
    return list;
}

// The bytes are put together by hand, low byte first, so the expected files depend neither on the
// machine's byte order nor on a codec. U+042E, for example, becomes 2E 04.
QByteArray Utf16Le(const QString &text)
{
    // Building from a literal stops at the first zero byte. The mark has none, so both bytes are
    // kept; the zero high bytes of Latin letters come in later through append, which takes them as
    // they are.
    QByteArray bytes("\xFF\xFE");
    for (const QChar ch : text) {
        bytes.append(char(ch.unicode() & 0xff));
        bytes.append(char(ch.unicode() >> 8));
    }
    return bytes;
}

} // namespace

// The driver's stops: each text gives one error (or none) on a given line.
TEST_F(ProgTest, DriverStopsWithCodeAndLine)
{
    struct Case {
        const char *name;
        QStringList lines;
        int32_t nerr; // 0: no error
        // Counted from 0, so an unknown keyword on the second line gives 1. A text that ends too
        // early gives the number of its lines, one past the last index: three lines without END
        // give 3.
        int32_t errline;
    };
    // The way a section ends decides the result. A keyword with blanks before or after its > sign
    // closes an element section too, but the driver then skips "  >END" and refuses "> COLOR" with
    // 24. Running out of text is error 3 in an element section and 6 in a parameter section.
    const Case cases[] = {
        {"content without END", Lines({u">TITLE", u"Coat", u"loose line"}), 6, 3},
        {"VERSION and its value last", Lines({u">VERSION", u"2"}), 0, 0},
        {"TITLE on the last line", Lines({u">MAIN", u".A. = 1, 2", u">TITLE"}), 0, 0},
        {"END in the middle", Lines({u">MAIN", u".A. = 1, 2", u">END", u">MAINX", u".B. = 1, 2"}), 0, 0},
        {"unknown keyword", Lines({u"! header", u">MAINX", u">END"}), 24, 1},
        {"COLOR outside an element section", Lines({u">COLOR = 3", u">END"}), 24, 0},
        {"blank before COLOR ends the section", Lines({u">MAIN", u".A. = 1, 2", u"> COLOR = 3", u">END"}), 24,
         2},
        {"element section runs to the end", Lines({u">MAIN", u".A. = 1, 2", u""}), 3, 3},
        {"parameter section runs to the end", Lines({u">PARAM", u"<W> = 40"}), 6, 2},
        {"element that does not translate", Lines({u">MAIN", u".A. = 1", u">END"}), 13, 1},
        {"indented keyword ends the section, the driver skips it",
         Lines({u">MAIN", u".A. = 1, 2", u"  >END", u".B. = 3, 4", u">END"}), 0, 0},
        {"lower case and a trailing comment", Lines({u">main ! points", u".A. = 1, 2", u">end"}), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.nerr != 0)
            Dialogs().ExpectBox(TMsgKind::Error);
        // Cleared by hand so that a number left by the previous row cannot count for this one: the
        // first row leaves 6 and the second expects 0.
        data->nerr = 0;
        Run(c.lines);
        EXPECT_EQ(data->HasErrors, c.nerr != 0);
        EXPECT_EQ(data->nerr, c.nerr);
        // For rows without an error the 0 in errline is only a filler; for the COLOR row it is a
        // real position, the first line.
        if (c.nerr != 0) {
            EXPECT_EQ(data->errline, c.errline);
        }
    }
    // The END in the middle left the rest alone; the indented END ended the section but not the text.
    Run(Lines({u">MAIN", u".A. = 1, 2", u"  >END", u".B. = 3, 4", u">END"}));
    // Only .A. counts. Had the indented END left the section open, .B. would have made it 2.
    EXPECT_EQ(data->cprog.nelem, 1);
}

// Error 24 shows the bare number, while error 13 takes its text from the message pattern with the
// key err13 and puts the offending line into it.
TEST_F(ProgTest, ErrorMessagesByKeyOrNumber)
{
    Dialogs().ExpectBox(TMsgKind::Error);
    // MAINX starts with a valid keyword and is still refused, so a keyword has to match as a
    // whole.
    Run(Lines({u">MAINX"}));
    EXPECT_EQ(Dialogs().Boxes().back().text, QStringLiteral("ERR 24"));

    Dialogs().ExpectBox(TMsgKind::Error);
    // The blanks around the element must not reach the message, which quotes the line trimmed.
    Run(Lines({u">MAIN", u"  .A. = 1  ", u">END"}));
    ASSERT_EQ(data->nerr, 13);
    QString expected = PatternMsg(QStringLiteral("err13"));
    // Without a %s in the pattern the replace below would change nothing, and the comparison would
    // no longer show that the line is quoted.
    EXPECT_TRUE(expected.contains(QStringLiteral("%s")));
    expected.replace(QStringLiteral("%s"), QStringLiteral(".A. = 1"));
    EXPECT_EQ(Dialogs().Boxes().back().text, expected);
}

// 1750 operators fit; the next one is refused with error 25 on its line.
TEST_F(ProgTest, OperatorListFull)
{
    QStringList lines;
    for (int i = 0; i < 1751; ++i)
        lines << (i % 2 ? QStringLiteral(">SHOW") : QStringLiteral(">HIDE"));
    lines << QStringLiteral(">END");
    Dialogs().ExpectBox(TMsgKind::Error);
    Run(lines);
    EXPECT_EQ(data->nerr, 25);
    EXPECT_EQ(data->errline, 1750);
    EXPECT_EQ(data->coper.noper, 1750);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(QStringLiteral("1750")));
}

TEST_F(ProgTest, KeywordsFillTheProgram)
{
    Run(Lines({u">TITLE", u"  Skirt ", u">VERSION", u"3", u">COMMENT", u"Base block", u">SIZE", u"44-46",
               u">METRIC = INCH", u">MAIN", u".A. = 1, 2", u">COLOR = 7", u".B. = 3, 4", u">COLOR = x",
               u".C. = 5, 6", u">HIDE", u".D. = 0, 0", u">SHOW", u".E. = 0, 0", u">END"}));
    ASSERT_FALSE(data->HasErrors);
    // The title keeps its blanks at both ends, unlike the element line quoted in an error message.
    EXPECT_EQ(data->cprog.ovoname, QStringLiteral("  Skirt "));
    EXPECT_EQ(data->cprog.version, QStringLiteral("3"));
    // One COMMENT section fills two places, the parameters and the fixed parameters, and both must
    // agree.
    EXPECT_EQ(data->cprog.parm.commentx, QStringLiteral("Base block"));
    EXPECT_EQ(data->cprog.fixpar.commentx, QStringLiteral("Base block"));
    EXPECT_EQ(data->cprog.fixpar.size, QStringLiteral("44-46"));
    // The unit code goes with a factor in millimetres: INCH is code 4 with 25.4, CM is code 1 with
    // 10.
    EXPECT_EQ(data->cprog.metric, 4);
    EXPECT_FLOAT_EQ(data->UnitCoeff(), 25.4f);
    ASSERT_EQ(data->cprog.nelem, 5);
    // A colour holds for the elements after it until the next COLOR. The value x is no number: it
    // raises no error and sets the colour back to 0 for .C. and what follows.
    const int colors[] = {0, 7, 0, 0, 0};
    // HIDE works until SHOW, so .D. alone is invisible.
    const bool visible[] = {true, true, true, false, true};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Elements are stored from index 1, hence i + 1.
        EXPECT_EQ(data->cprog.elem[i + 1].clr, colors[i]);
        EXPECT_EQ(data->cprog.elem[i + 1].visible, visible[i]);
        EXPECT_EQ(data->cprog.elem[i + 1].line, 10 + 2 * i);
    }
    // The colour has to reach the points of the element as well, not just the element.
    EXPECT_EQ(data->cprog.elem[2].spx.pv[0].clt, 7);
    // A second translation starts from scratch.
    Run(Lines({u">METRIC CM", u">END"}));
    EXPECT_EQ(data->cprog.nelem, 0);
    // METRIC is read without an equals sign here, with the same effect as the form with one.
    EXPECT_EQ(data->cprog.metric, 1);
    EXPECT_FLOAT_EQ(data->UnitCoeff(), 10.0f);
}

// The text written back from the translated state: title, unit, comment and size first; a section line
// wherever the operator kind changes; comments of elements aligned, those of parameter lines dropped.
TEST_F(ProgTest, RegeneratedText)
{
    // Chosen around column 70: .D. comes to 8 + 44 + 1 = 53 characters, and .E. with 20 more
    // blanks to 73.
    const QString pad70 = QString(44, u' ');
    Run(QStringList{
        QStringLiteral(">TITLE"), QStringLiteral("Skirt"), QStringLiteral(">VERSION"), QStringLiteral("3"),
        QStringLiteral(">METRIC = CM"), QStringLiteral(">COMMENT"), QStringLiteral("Base block"),
        QStringLiteral(">SIZE"), QStringLiteral("44-46"), QStringLiteral("! a comment line"),
        QStringLiteral(">PARAM"), QStringLiteral("<W> @ Width = 40 \\ 38 ; 30 ; 60  ! waist"),
        QStringLiteral("<L< = 60"), QStringLiteral(">CALCPARAM"), QStringLiteral("<H> = 12"),
        QStringLiteral(">HIDE"), QStringLiteral(">MAIN"), QStringLiteral(".A. = 0, 0 ! origin"),
        QStringLiteral(".B. = <W>, 0"), QStringLiteral(">SHOW"), QStringLiteral(">COLOR = 2"),
        QStringLiteral(".C. = 1000.5000, 2000.2500 !  middle  "),
        QStringLiteral(".D. = 1,") + pad70 + QStringLiteral("2 ! far"),
        QStringLiteral(".E. = 1,") + pad70 + QString(20, u' ') + QStringLiteral("2 ! beyond"),
        QStringLiteral(">END")});
    ASSERT_FALSE(data->HasErrors);
    // HIDE stands before the MAIN line and still applies to the elements of that section.
    EXPECT_FALSE(data->cprog.elem[2].visible);
    // The parameter is resolved to its current value 40, the first number after the equals sign,
    // not to one of the values that follow it.
    EXPECT_FLOAT_EQ(data->cprog.elem[2].l1.x, 40);
    data->CreateProgList();
    const QString d = QStringLiteral(".D. = 1,") + pad70 + QStringLiteral("2");
    const QString e = QStringLiteral(".E. = 1,") + pad70 + QString(20, u' ') + QStringLiteral("2");
    ASSERT_LT(d.size(), 70);
    ASSERT_GT(e.size(), 70);
    // Comments start after column 25, 40 or 70, whichever is the first the line fits in: .A. with
    // 10 characters takes 25, .C. with 26 takes 40, .D. with 53 takes 70, and .E. with 73 gets its
    // comment right behind it. VERSION and the line holding only a comment are not written back.
    // SHOW interrupts the elements, so a second MAIN line is needed after it.
    const QStringList expected{
        QStringLiteral(">TITLE"), QStringLiteral("Skirt"), QStringLiteral(">METRIC = CM"),
        QStringLiteral(">COMMENT"), QStringLiteral("Base block"), QStringLiteral(">SIZE"),
        QStringLiteral("44-46"), QStringLiteral(">PARAM"), QStringLiteral("<W> @ Width = 40 \\ 38 ; 30 ; 60"),
        QStringLiteral("<L< = 60"), QStringLiteral(">CALCPARAM"), QStringLiteral("<H> = 12"),
        QStringLiteral(">HIDE"), QStringLiteral(">MAIN"),
        QStringLiteral(".A. = 0, 0").leftJustified(25) + QStringLiteral(" ! origin"), QStringLiteral(".B. = <W>, 0"),
        QStringLiteral(">SHOW"), QStringLiteral(">MAIN"), QStringLiteral(">COLOR = 2"),
        QStringLiteral(".C. = 1000.5000, 2000.2500").leftJustified(40) + QStringLiteral(" ! middle"),
        d.leftJustified(70) + QStringLiteral(" ! far"),
        e + QStringLiteral(" ! beyond"), QStringLiteral(">END")};
    EXPECT_EQ(data->cprog.prg, expected);
    // The regenerated text translates to the same state.
    Run(data->cprog.prg);
    EXPECT_FALSE(data->HasErrors);
    EXPECT_EQ(data->cprog.nelem, 5);
    // Counts <W> and <L<; the calculated <H> is not among the fixed parameters.
    EXPECT_EQ(data->cprog.fixpar.n, 2);
}

// Piece commands of two pieces in a row each get their section line.
TEST_F(ProgTest, RegeneratedPieceCommands)
{
    data->cprog.metric = 4;
    const std::pair<int32_t, const char *> commands[] = {{0, "A+B+C"}, {0, "NAME = Front"}, {1, "A+C+D"}};
    // The records are filled from slot 1 on, and the operator refers to its record by that slot
    // number. The first two commands share piece 0 and so one PIECE line; the change to piece 1
    // opens the next.
    for (const auto &[detn, text] : commands) {
        detcmdrec &cmd = data->cprog.detcmd[++data->cprog.ndetcmd];
        cmd.detn = detn;
        cmd.algoritm = QString::fromLatin1(text);
        ASSERT_TRUE(data->AddOperator(optype::opdet, data->cprog.ndetcmd));
    }
    ASSERT_TRUE(data->AddOperator(optype::opshow, 0)); // visible already: nothing written
    data->CreateProgList();
    EXPECT_EQ(data->cprog.prg, Lines({u">METRIC = INCH", u">PIECE", u"A+B+C", u"NAME = Front", u">PIECE",
                                      u"A+C+D", u">END"}));

    // After the reset there are no operators, and the list stays wholly empty: not even METRIC or
    // END is written.
    data->InitProg(true);
    data->CreateProgList();
    EXPECT_TRUE(data->cprog.prg.isEmpty());
}

// The marked copy goes to the file; the program keeps its own text for a later save.
TEST_F(ProgTest, ShowErrorsMarksOnlyTheFile)
{
    const QStringList text = Lines({u">MAIN", u".A. = 1", u">END"});
    Dialogs().ExpectBox(TMsgKind::Error);
    Run(text);
    const QString marked = Home() + QStringLiteral("marked.prg");
    ASSERT_TRUE(data->ShowErrors(marked));
    // The mark goes directly below the faulty line with the error number and a copy of that line,
    // followed by an empty line. The rest of the text is unchanged.
    EXPECT_EQ(ReadBytes(marked),
              Utf16Le(QStringLiteral(">MAIN\r\n.A. = 1\r\n????? ERROR :13:  .A. = 1\r\n\r\n>END\r\n")));
    EXPECT_EQ(data->cprog.prg, text);

    // An error past the last line marks the last line.
    Dialogs().ExpectBox(TMsgKind::Error);
    Run(Lines({u">PARAM", u"<W> = 1"}));
    EXPECT_EQ(data->errline, 2);
    ASSERT_TRUE(data->ShowErrors(marked));
    EXPECT_EQ(ReadBytes(marked), Utf16Le(QStringLiteral(">PARAM\r\n<W> = 1\r\n????? ERROR :6:  <W> = 1\r\n\r\n")));
}

TEST_F(ProgTest, LoadByByteOrderMarkAndWriteUtf16)
{
    const QString text = QStringLiteral(">TITLE\r\nЮбка\r\n>END\r\n");
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QByteArray be("\xFE\xFF");
    for (const QChar ch : text) {
        be.append(char(ch.unicode() >> 8));
        be.append(char(ch.unicode() & 0xff));
    }
    // All rows hold the same program and must give the same title. The last one has no byte order
    // mark and is therefore read in the ANSI code page; it also has bare line feeds and no line
    // end after END.
    const Case cases[] = {
        {"UTF-16 LE", Utf16Le(text)},
        {"UTF-16 BE", be},
        {"UTF-8", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"ANSI code page", ToAnsi(QStringLiteral(">TITLE\nЮбка\n>END"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is overwritten for each row. The program keeps only its name, without the
        // folder.
        const QString file = WriteFile(QStringLiteral("lib/skirt.prg"), c.bytes);
        ASSERT_TRUE(data->LoadProg(file, true));
        EXPECT_EQ(data->cprog.cfile, QStringLiteral("skirt.prg"));
        EXPECT_EQ(data->cprog.ovoname, QStringLiteral("Юбка"));
        EXPECT_FALSE(data->ProgChanged);
    }
    // A UTF-16 text with CR LF comes back byte for byte.
    const QString copy = Home() + QStringLiteral("copy.prg");
    data->LoadProg(WriteFile(QStringLiteral("lib/skirt.prg"), Utf16Le(text)), false);
    ASSERT_TRUE(data->WriteProg(copy));
    EXPECT_TRUE(BytesEqual(Utf16Le(text), ReadBytes(copy)));

    // A failed load also drops the text loaded before, so nothing of the old program remains under
    // the new name, and it does not count as a translation error.
    EXPECT_FALSE(data->LoadProg(Home() + QStringLiteral("missing.prg"), true));
    EXPECT_TRUE(data->cprog.prg.isEmpty());
    EXPECT_FALSE(data->HasErrors);
}

TEST_F(ProgTest, LibraryFolderKeptInSettings)
{
    EXPECT_TRUE(data->lib.isEmpty());
    data->lib = QStringLiteral("/tmp/programs/");
    // The folder is written to the settings when the object is destroyed, so the object has to go
    // before the settings are read. The new object made below picks the folder up again on
    // construction.
    data.reset();
    EXPECT_EQ(RegIni->ReadString(QStringLiteral("quorin pieceprog"), QStringLiteral("prglib"), QString()),
              QStringLiteral("/tmp/programs/"));
    data = std::make_unique<TPRGData>();
    EXPECT_EQ(data->lib, QStringLiteral("/tmp/programs/"));
}

TEST_F(ProgTest, ExtremesOfElementPoints)
{
    // The extremes come from different elements: both x limits and the upper y from the polyline,
    // the lower y of -3 from the single point. Looking at one element only would fail.
    AddElement(etype::prgpolyline, {{"A", {-5, 2}}, {"B", {7, 9}}});
    AddPoint("C", 1, -3);
    float xi = 0, xa = 0, yi = 0, ya = 0;
    data->GetMinMax(xi, xa, yi, ya);
    EXPECT_FLOAT_EQ(xi, -5);
    EXPECT_FLOAT_EQ(xa, 7);
    EXPECT_FLOAT_EQ(yi, -3);
    EXPECT_FLOAT_EQ(ya, 9);
}
