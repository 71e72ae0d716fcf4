// Rules of the technology text one by one: cells, line counts, node lines, separators, the line map, and that
// a rebuild leaves the document as it was.
#include "render_fixture.h"

#include "d_cells.h"
#include "d_msg.h"
#include "d_syst.h"
#include "dt_nodecard.h"

namespace
{
class RenderRulesTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        TechSet1[2] = TechSet1[15] = TechSet1[16] = true;
    }
    // Text lines of document line i.
    static QStringList RowLines(const TTechText &text, int32_t i)
    {
        const TRowPlace &r = text.Rows[i];
        return text.Lines.mid(r.OPSLine, r.OPLines);
    }
};

TEST_F(RenderRulesTest, DefaultColumnsMakeATableOf120WithOperationLinesOf119)
{
    Oper(u"Стачать"_s, 1, 1, 10);
    Oper(u"Обметать"_s, 2, 1, 10).OpAddMh2 = u"Лапка"_s;
    const TTechText text = Build();
    EXPECT_EQ(text.TableWidth, 120);
    for (int32_t i = 1; i <= 2; ++i)
        for (const QString &line : RowLines(text, i))
            EXPECT_EQ(line.size(), 119) << line.toStdString();
    // The second device on an empty first one: three lines, the second with an empty machine cell.
    const QStringList lines = RowLines(text, 2);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].mid(50, 19).trimmed().isEmpty());
    EXPECT_EQ(lines[2].mid(50, 19).trimmed(), u"Лапка"_s);
}

// A rebuild takes the bounded width of a column, so a width of a billion in the settings costs no more
// than 60.
TEST_F(RenderRulesTest, AnOutOfRangeWidthInTheSettingsDrawsAsTheWidestOfItsColumn)
{
    Oper(u"Стачать"_s, 1, 1, 10);
    const QString use = FormatColumnList(MemoColUseDef);
    SetColumns(use, u"4,60"_s);
    const TTechText widest = Build();
    SetColumns(use, u"4,1000000000"_s);
    EXPECT_EQ(ReadRenderSettings().Width[2], 60);
    const TTechText text = Build();
    EXPECT_EQ(text.TableWidth, widest.TableWidth);
    EXPECT_EQ(text.Lines, widest.Lines);
}

// A unit under its column's heading stands whole: "мин/100" cut to the six cells of the time column would
// read as tenths of a minute. The column widens to its unit as it does to its widest figure, and the
// headings stay over their values.
TEST_F(RenderRulesTest, UnitsUnderTheHeadingsStandWhole)
{
    Oper(u"Стачать"_s, 1, 1, 64);
    const QString use = FormatColumnList(MemoColUseDef);
    TMemoColValues narrow = MemoColWidthDef;
    narrow[11] = MemoColWidthMin[11];
    narrow[14] = MemoColWidthMin[14];
    struct Case {
        const char *name;
        uint8_t unit;
        QString currency;
        QString widths;
    };
    const Case cases[] = {
        {"seconds", TimeUnitSeconds, u"$"_s, QString()},
        {"minutes", TimeUnitMinutes, u"$"_s, QString()},
        {"hundredths of a minute", TimeUnitCentiMinutes, u"$"_s, QString()},
        {"hundredths in the narrowest time column", TimeUnitCentiMinutes, u"$"_s, FormatColumnList(narrow)},
        {"a currency longer than the narrowest price column", TimeUnitSeconds, u"руб./шт."_s,
         FormatColumnList(narrow)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimeUnitMain = c.unit;
        WorkInfo.RubSym = c.currency;
        SetColumns(use, c.widths.isEmpty() ? FormatColumnList(MemoColWidthDef) : c.widths);
        const TTechText text = Build();
        const QStringList row = RowLines(text, 1);
        ASSERT_FALSE(row.isEmpty());
        const qsizetype at = text.Lines.indexOf(row[0]);
        ASSERT_GE(at, 4);
        // The heading's three lines above the operation and its closing rule.
        const QStringList heading = text.Lines.mid(at - 4, 3);
        QStringList cells;
        for (const QString &line : heading)
            for (const QString &cell : line.split(u':'))
                cells << cell.trimmed();
        EXPECT_TRUE(cells.contains(GetTimeUnitCaption(c.unit).trimmed()))
            << heading.join(u'\n').toStdString();
        EXPECT_TRUE(cells.contains(c.currency)) << heading.join(u'\n').toStdString();
        for (const QString &line : heading)
            EXPECT_EQ(line.size(), row[0].size()) << line.toStdString();
    }
}

TEST_F(RenderRulesTest, LongNamesAreCutOrWrapped)
{
    const QString word100(100, u'Ш');
    struct Case {
        const char *name;
        QString opName;
        bool wrap;
        QStringList column2;
    };
    const Case cases[] = {
        {"cut without blanks", word100, false, {QString(44, u'Ш'), QString(44, u'Ш'), QString(12, u'Ш')}},
        {"a long word stays whole and its cell cuts it", word100, true, {QString(44, u'Ш')}},
        {"wrap after blanks and hyphens",
         u"Настрочить накладной карман на полочку изделия полу-прилегающего силуэта"_s,
         true,
         {u"Настрочить накладной карман на полочку"_s, u"изделия полу-прилегающего силуэта"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AllocTechDocs();
        OperWordWrap = c.wrap;
        Oper(c.opName, 1, 1, 10);
        const QStringList lines = RowLines(Build(), 1);
        QStringList column2;
        for (const QString &line : lines)
            column2.append(line.mid(5, 44).trimmed());
        EXPECT_EQ(column2, c.column2);
    }
}

TEST_F(RenderRulesTest, NodeLinesGetBlankLinesBeforeThemExceptAtTheTop)
{
    WorkInfo.SpaceNd = 2;
    Head(u"Спинка"_s, 3, 0);
    Oper(u"Стачать"_s, 1, 1, 10, 3);
    Head(u"Полочка"_s, 4, 7);
    const TTechText text = Build();
    EXPECT_EQ(text.Rows[1].NumL, 1);
    EXPECT_EQ(text.Lines[text.Rows[1].OPSLine],
              u"3   Спинка"_s + QString(38, u' ')); // number 0: the node number
    EXPECT_EQ(text.Rows[3].NumL, 3);
    EXPECT_EQ(text.Rows[3].OPSLine, text.Rows[3].First + 2);
    EXPECT_TRUE(text.Lines[text.Rows[3].First].isEmpty());
    EXPECT_TRUE(text.Lines[text.Rows[3].OPSLine].startsWith(u"7   Полочка"_s));
    // A blank line before a node belongs to it in the map.
    EXPECT_EQ(ViewLineToRow(text, text.Rows[3].First + 1), 3);
}

TEST_F(RenderRulesTest, NodeHeadersHiddenWhileSortedOrSwitchedOff)
{
    Head(u"Спинка"_s, 3);
    Oper(u"Стачать"_s, 1, 1, 10, 3);
    EXPECT_TRUE(Build().Rows[1].Drawn);
    Doc().OpSortType = 1;
    EXPECT_FALSE(Build().Rows[1].Drawn);
    Doc().OpSortType = 0;
    TechSet1[15] = false;
    EXPECT_FALSE(Build().Rows[1].Drawn);
    TechSet1[15] = true;
    TechSet1[16] = false;
    const TTechText text = Build();
    EXPECT_TRUE(text.Rows[1].Drawn);
    EXPECT_FALSE(text.Rows[2].Drawn);
}

TEST_F(RenderRulesTest, CentredCellsKeepTheAlignmentOfColumnsOneTwoSeventeenAndNineteen)
{
    TechSet2[15] = true;
    SetColumns(u"1,1,1,1,0,0,0,0,0,0,1,0,1,1,1,1,1,0,0"_s);
    Oper(u"Стачать"_s, 7, 1, 10).OpCode = u"РМ007000001X"_s;
    const QString line = RowLines(Build(), 1).first();
    EXPECT_EQ(line.left(5), u"   7 "_s);            // right
    EXPECT_EQ(line.mid(5, 8), u"Стачать "_s);       // left
    EXPECT_EQ(line.mid(70, 12), u"    1.0     "_s); // number, centred
    EXPECT_TRUE(line.endsWith(u"РМ007000001X"_s));  // left, and filling its width
    TechSet2[15] = false;
    EXPECT_EQ(RowLines(Build(), 1).first().mid(70, 12), u"         1.0"_s);
}

TEST_F(RenderRulesTest, SeparatorFileDrawsRulesAfterOperations)
{
    WriteFile(u"KORVANTI/oper_separator.dat"_s, "-\r\n=.\r\n");
    WorkDir = Work();
    WorkInfo.SpaceStr = 3;
    Oper(u"Стачать"_s, 1, 1, 10);
    Head(u"Узел"_s, 2);
    const TTechText text = Build();
    const TRowPlace &r = text.Rows[1];
    EXPECT_EQ(r.NumL, 4);
    EXPECT_EQ(text.Lines[r.OPSLine + 1], QString(120, u'-'));
    EXPECT_EQ(text.Lines[r.OPSLine + 2], QString(60 * 2, u'=').replace(u"=="_s, u"=."_s));
    EXPECT_TRUE(text.Lines[r.OPSLine + 3].isEmpty()); // the file has no third line
    EXPECT_EQ(ViewLineToRow(text, r.OPSLine + 4), 1);
    EXPECT_EQ(ViewLineToRow(text, r.OPSLine + 5), 2);
}

// A separator line of marks alone takes no cells: the rebuild still ends, its rule as many marks as the table
// has cells.
TEST_F(RenderRulesTest, ASeparatorOfMarksAloneEndsItsRule)
{
    WriteFile(u"KORVANTI/oper_separator.dat"_s, "\xEF\xBB\xBF\xCC\x81\r\n");
    WorkDir = Work();
    WorkInfo.SpaceStr = 1;
    Oper(u"Стачать"_s, 1, 1, 10);
    const TTechText text = Build();
    EXPECT_EQ(text.Lines[text.Rows[1].OPSLine + 1], QString(120, QChar(0x301)));
}

TEST_F(RenderRulesTest, EmptyDocumentOrBothPartsOffGiveNoText)
{
    TTechText text = Build();
    EXPECT_TRUE(text.Lines.isEmpty());
    EXPECT_FALSE(text.HasHeadings);
    Oper(u"Стачать"_s, 1, 1, 10);
    TechSet1[2] = TechSet1[3] = false;
    text = Build();
    EXPECT_TRUE(text.Lines.isEmpty());
    EXPECT_FALSE(text.HasHeadings);
    TechSet1[3] = true;
    text = Build();
    EXPECT_FALSE(text.Lines.isEmpty());
    EXPECT_TRUE(text.HasHeadings);
    EXPECT_EQ(text.Headings.size(), 5);
}

TEST_F(RenderRulesTest, ADamagedLineCountDrawsOnlyTheLineSlots)
{
    Oper(u"Стачать"_s, 1, 1, 10);
    Oper(u"Обметать"_s, 2, 1, 10);
    const struct {
        int32_t count;
        std::size_t rows;
    } cases[] = {{MaxOpers + 100, MaxOpers + 1}, {-3, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        Doc().NumberOpers = c.count;
        const TTechText text = Build();
        EXPECT_EQ(text.Rows.size(), c.rows);
        EXPECT_EQ(text.Lines.isEmpty(), c.count < 0);
        if (c.count > 0) {
            EXPECT_EQ(ViewLineToRow(text, RowToViewLine(text, MaxOpers)), MaxOpers);
        }
    }
}

TEST_F(RenderRulesTest, LineMapAnswersHeadingsWithZeroAndFindsEveryDrawnLine)
{
    Oper(u"Стачать"_s, 1, 1, 10).OpAddMh1 = u"Лапка"_s;
    Oper(u"Обметать"_s, 2, 2, 10).OpNPart = 5;
    OpFilterPlaces.fill(1); // only place 1 passes the filter
    const TTechText text = Build();
    EXPECT_EQ(ViewLineToRow(text, 1), 0); // header
    EXPECT_EQ(ViewLineToRow(text, text.HeadLines), 0);
    EXPECT_EQ(RowToViewLine(text, 1), text.HeadLines + 1);
    EXPECT_EQ(ViewLineToRow(text, text.HeadLines + 2), 1);
    EXPECT_FALSE(text.Rows[2].Drawn);
    EXPECT_EQ(RowToViewLine(text, 2), 0);
    EXPECT_EQ(ViewLineToRow(text, text.HeadLines + 3), 0); // the closing rule

    int32_t start = 0;
    for (int32_t k = 0; k < text.HeadLines; ++k)
        start += int32_t(text.Lines[k].size()) + 1;
    EXPECT_EQ(CharPosToRow(text, start), 1);
    EXPECT_EQ(CharPosToRow(text, start - 1), 0); // the line break of the heading rule belongs to the rule
    EXPECT_EQ(CharPosToRow(text, int32_t(TechTextPlain(text).size()) + 5), 0);
}

TEST_F(RenderRulesTest, RebuildLeavesTheDocumentAsItWasAndMarksFaultyLinesRed)
{
    TechSet1[8] = true;
    TechSet2[13] = true;
    Oper(u"Стачать"_s, 1, 1, 10);
    Op &broken = Oper(u"Без типа"_s, 2, 1, 10);
    broken.OpType = 0;
    Op &repaired = Oper(u"Исправленная"_s, 3, 2, 10);
    repaired.OPErr = true;
    // The work-place line counts a line at its OpNPart even when its first place says otherwise.
    Op &moved = Oper(u"Переставленная"_s, 4, 3, 10);
    moved.OPUCh.nom[0] = 9;
    moved.OpNumWrk = 0; // a load of 0 workers counts as one

    Ops before;
    before = Doc();
    const TTechText text = Build();
    for (int32_t i = 1; i <= Doc().NumberOpers; ++i)
        EXPECT_TRUE(Doc().o.SharesSlotWith(std::size_t(i), before.o, std::size_t(i))) << "line " << i;
    EXPECT_EQ(Doc().o[2].OpType, 0);
    EXPECT_FALSE(Doc().o[2].OPErr);
    EXPECT_EQ(Doc().o[4].OPUCh.nom[0], 9);
    EXPECT_EQ(Doc().o[4].OpNumWrk, 0);

    const std::vector<TTextStyle> red = {{text.Rows[2].OPSLine, 1, true, RedColor},
                                         {text.Rows[3].OPSLine, 1, true, RedColor}};
    EXPECT_EQ(text.Styles, red);
    // The line without a type is drawn as the operation it stands for.
    EXPECT_TRUE(text.Lines[text.Rows[2].OPSLine].contains(u"Без типа"_s));
    EXPECT_TRUE(text.Lines.join(u'\n').contains(u" Участок :   3. "_s));
    EXPECT_FALSE(text.Lines.join(u'\n').contains(u" Участок :   9. "_s));
}

TEST_F(RenderRulesTest, PlaceLineLoadMatchesThePlaceTimeRule)
{
    TechSet2[13] = true;
    Doc().NormaNumWorkers = 3;
    Oper(u"Стачать"_s, 1, 1, 40).OpNumWrk = 2;
    Op &divided = Oper(u"Обметать"_s, 2, 2, 30);
    divided.OPUCh.nom[1] = 1;
    divided.OPUCh.num = 1;
    Op &twice = Oper(u"Дважды"_s, 3, 1, 20);
    twice.OPUCh.nom[1] = 1;
    twice.OPUCh.num = 1;
    const TRenderSettings s = Settings();
    for (int32_t p : {1, 2}) {
        SCOPED_TRACE(p);
        const QString line = SectionInfoLine(s, p);
        EXPECT_TRUE(line.endsWith(FloatToFixed(CalcPlaceTime(p) / CalcTechTakt(), 7, 2)))
            << line.toStdString();
    }
    EXPECT_TRUE(SectionInfoLine(s, 4).isEmpty());
}

TEST_F(RenderRulesTest, OperationsWithoutAPlaceHaveTheirOwnWorkPlaceBlock)
{
    TechSet2[13] = true;
    Doc().NormaNumWorkers = 1;
    Oper(u"Без места"_s, 1, 0, 30);
    Oper(u"Стачать"_s, 2, 1, 60); // its empty additional slots hold 0 but name no place
    const QString zero = u" Участок :   0. Стоимость :    1.17 $       Время :   30.00 сек "
                         u"  Выработка :   960.0  Загрузка :    0.33"_s;
    Doc().FormByParts = true;
    const TTechText text = Build();
    const qsizetype at = text.Lines.indexOf(zero);
    ASSERT_GT(at, 0);
    EXPECT_EQ(text.Lines[at - 1], QString(text.TableWidth, u'-'));
    EXPECT_EQ(at, text.Rows[1].OPSLine + 2);
    EXPECT_EQ(SectionInfoLine(Settings(), 0), zero);
}

TEST_F(RenderRulesTest, HeadingCellsBreakLongWordsAndWrapToTheColumn)
{
    THeadCells cells;
    ClearHeadCells(cells);
    WrapHeadCellText(cells, 5, 1, 4, u"Наименование абвгде"_s);
    EXPECT_EQ(cells.Cell[1][5], u"Наим"_s);
    EXPECT_EQ(cells.Cell[2][5], u"енов"_s);
    EXPECT_EQ(cells.Cell[3][5], u"ание"_s);
    EXPECT_EQ(cells.Cell[4][5], u"абв"_s); // over by 2: cut after 3, the rest "где" is dropped past line 4
    PutHeadCellFirstEmpty(cells, 5, u"x"_s);
    EXPECT_EQ(cells.Cell[4][5], u"абв"_s);
    PutHeadCellFirstEmpty(cells, 6, u" сек "_s);
    EXPECT_EQ(cells.Cell[1][6], u"сек"_s);
    WrapHeadCellRecord(cells, 7, 2, 11, u"Длина шва"_s);
    EXPECT_EQ(cells.Widths[7], 11);
    EXPECT_EQ(cells.Cell[2][7], u"Длина шва"_s);
}
} // namespace

namespace
{
// The Russian language file holds the same texts as the built-in ones, and both files have every key.
TEST_F(RenderRulesTest, LanguageFilesHoldEveryTextOfTheTechnologyText)
{
    TechSet1[3] = TechSet1[8] = TechSet1[13] = TechSet1[14] = TechSet1[17] = TechSet1[22] = TechSet1[25] =
        true;
    TechSet1[32] = TechSet2[13] = true;
    TotalInShift = true;
    SetColumns(u"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"_s);
    DBMachine(u"1022"_s, 1.0f, 1.0f, 1.0f);
    Oper(u"Стачать"_s, 1, 1, 10).OpMachName = u"1022"_s;
    SetSeams(Doc().o.Edit(1), {10});
    const QByteArray builtIn = DumpTechText(Build());

    ProgDir = SourcePath(QStringLiteral("lang/"));
    RegIni->WriteInteger(u"common"_s, u"language"_s, 0);
    OpenTechMsgFile();
    ASSERT_NE(TechMsgIni, nullptr);
    EXPECT_TRUE(BytesEqual(builtIn, DumpTechText(Build())));

    QStringList keys;
    const std::pair<int, int> ranges[] = {{294, 324}, {327, 329}, {334, 338}, {350, 354},
                                          {360, 369}, {371, 387}, {670, 692}, {9010, 9010}};
    for (const auto &[from, to] : ranges)
        for (int k = from; k <= to; ++k)
            keys.append(u"T%1"_s.arg(k));
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        RegIni->WriteInteger(u"common"_s, u"language"_s, code);
        OpenTechMsgFile();
        ASSERT_NE(TechMsgIni, nullptr);
        for (const QString &key : keys) {
            const QString missing = TechMsg(key, u"\x01"_s);
            EXPECT_NE(missing, u"\x01"_s) << key.toStdString();
        }
    }
    CloseMsgFiles();
}
} // namespace

namespace
{
// The cell a character of a fixed-width line starts at, and the character that starts at a cell (none when
// the cell is the right half of a wide letter).
int32_t CellAt(const QString &line, qsizetype unit)
{
    return TextCells(QStringView(line).left(unit));
}
QChar CharAtCell(const QString &line, int32_t cell)
{
    for (qsizetype i = 0; i < line.size(); ++i)
        if (CellAt(line, i) == cell)
            return line[i];
    return QChar();
}

// Letters of East Asian width take two cells in the view: every line of the table is as wide as the table,
// and the blank between two columns stands under each heading's colon, cut, wrapped or shifted; the node
// headers, the place lines and the thread table line up alike. Lines of plain letters are as before.
TEST_F(RenderRulesTest, WideLettersTakeTwoCellsAndTheColumnsStayUnderTheirHeadings)
{
    TechSet1[3] = TechSet1[8] = TechSet1[23] = true;
    TechSet1[22] = true;
    WorkInfo.SpaceOp = 1;
    WorkInfo.RubSym = u"元"_s;
    DBMachine(u"1022"_s, 1.0f, 1.0f, 0);
    DBMachine(u"縫製機 1022"_s, 1.0f, 0, 0).TypeThread[1].Tex = u"棉線40"_s;
    Head(u"節 узел 中文"_s, 1);
    Oper(u"Обметать 中文"_s, 1, 1, 10, 1).OpMachName = u"縫製機 1022"_s;
    Oper(QString(50, u'縫'), 2, 1, 10, 1).OpComment = u"説明 комментарий"_s;
    Oper(u"Стачать"_s, 3, 2, 10).OpMachName = u"1022"_s;
    Oper(u"中a中b中c中d中e中f中g中h中i中j中k中l中m中n中o中p中q中r中s中t中u中v中w中x"_s, 4, 2, 10);
    for (int32_t i = 2; i <= Doc().NumberOpers; ++i)
        SetSeams(Doc().o.Edit(i), {10});
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrapped" : "cut");
        OperWordWrap = wrap;
        const TTechText text = Build();
        const QString colons = text.Headings[1];
        QList<int32_t> boundaries;
        for (qsizetype i = 0; i < colons.size(); ++i)
            if (colons[i] == u':')
                boundaries << CellAt(colons, i);
        ASSERT_GT(boundaries.size(), 5);
        for (int32_t i = 2; i <= Doc().NumberOpers; ++i)
            for (const QString &line : RowLines(text, i)) {
                SCOPED_TRACE(line.toStdString());
                EXPECT_EQ(TextCells(line), text.TableWidth - 1);
                for (const int32_t cell : boundaries)
                    EXPECT_EQ(CharAtCell(line, cell), u' ') << cell;
            }
        // The node header: the number and name columns without the blank between them.
        const QString node = RowLines(text, 1).value(0);
        EXPECT_EQ(TextCells(node), boundaries[1] - 1) << node.toStdString();
        // A place line puts the figures after the currency where they stand with a one-cell sign.
        const QStringList places = text.Lines.filter(TechMsg(u"T300"_s, u"Участок"_s) + u" :"_s);
        ASSERT_FALSE(places.isEmpty());
        const QString time = TechMsg(u"T302"_s, u"Время"_s);
        for (const QString &place : places)
            EXPECT_EQ(CellAt(place, place.indexOf(time)), CellAt(places[0], places[0].indexOf(time)));
        // The thread table: the thread position's name starts at one cell on every machine's line.
        const QString needle = TechMsg(u"T351"_s, u"игла"_s);
        const QStringList rows = text.Lines.filter(needle);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(CellAt(rows[0], rows[0].indexOf(needle)), CellAt(rows[1], rows[1].indexOf(needle)));
        const QStringList loopers = text.Lines.filter(TechMsg(u"T352"_s, u"петлитель"_s));
        ASSERT_EQ(loopers.size(), 1);
        EXPECT_EQ(CellAt(loopers[0], loopers[0].indexOf(TechMsg(u"T352"_s, u"петлитель"_s))),
                  CellAt(rows[0], rows[0].indexOf(needle)));
    }
    // The name cut without wrap: 44 cells a line, 22 letters, the last line the rest.
    OperWordWrap = false;
    const QStringList lines = RowLines(Build(), 3);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QString(22, u'縫'))) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].contains(QString(6, u'縫') + u' ')) << lines[2].toStdString();
}
} // namespace
