// The totals of prices and times: each the rounding of the sum of what it adds up, the same in the main
// window's view, the technology report with its PDF, XLSX and DOCX exports, and the word-processor export.
#include "outputs_fixture.h"

#include "dt_nodecard.h"

class TotalsTest : public OutputsTest
{
protected:
    void SetUp() override
    {
        OutputsTest::SetUp();
        Open(); // reads the settings of a fresh home; the figures below are set over them
        TimeUnitMain = TimeUnitSeconds;
        TimeFormatMain = u"7.1"_s;
        TimeUnitAlt = TimeUnitMinutes;
        TimeFormatAlt = u"7.2"_s;
        WorkInfo.F3 = u"7.3"_s;
        WorkInfo.APt3 = 3;
        WorkInfo.F4 = u"7.2"_s;
        WorkInfo.roundup = false;
        PlacePriceShown = PlaceTimeShown = true;
        TechSet1.fill(false);
        TechSet2.fill(false);
        for (int k : {2, 8, 13, 14, 15, 16, 23})
            TechSet1[std::size_t(k)] = true;
        FillHalves();
    }

    static Op Priced(const QString &name, int32_t number, int32_t place, float seconds, float rate)
    {
        Op op = Line(name, number, place, seconds);
        op.OpPrice = rate;
        op.OpNumWrk = 1;
        return op;
    }

    // Prices 1.005, 1.200 and 0.300 at places 1, 2 and 2: they add up to 2.505, which as Singles comes to
    // 2.50499988; times 33.5 + 40 + 12 = 85.5 s, 1.425 min, which a Single holds as 1.42499995. A node header
    // before them carries its lines' time, as a node picked from the base does.
    void FillHalves()
    {
        Ops &doc = *CurOps;
        ClearTechDoc(doc);
        Op node;
        InitNewOp(node);
        node.OpType = 2;
        node.OpNum = 1;
        node.OPNode = 1;
        node.OpName = u"Узел"_s;
        node.OpTime0 = node.OpUchTime = 85.5f;
        std::vector<Op> lines = {node, Priced(u"Стачать"_s, 1, 1, 33.5f, 0.03f),
                                 Priced(u"Обметать"_s, 2, 2, 40.0f, 0.03f),
                                 Priced(u"Заутюжить"_s, 3, 2, 12.0f, 0.025f)};
        for (Op &op : lines) {
            op.OPNode = 1;
            ASSERT_TRUE(InsertOpAt(doc, doc.NumberOpers + 1, op));
        }
        doc.NormaNumWorkers = 2;
        doc.NumberUsedMach = 0;
        doc.CurMod.Edit().dp.cm.name = u"MODEL1"_s;
    }
};

TEST_F(TotalsTest, PricesAndTimesMeetingAtAHalfAddUpAlikeInEveryOutput)
{
    InitTechUnitTexts();
    ASSERT_EQ(FormatPrice(GetOpPrice(CurOps->o[2])), u"1.005"_s);
    ASSERT_EQ(FormatPrice(GetOpPrice(CurOps->o[3])), u"1.200"_s);
    ASSERT_EQ(FormatPrice(GetOpPrice(CurOps->o[4])), u"0.300"_s);

    // The view: the lines' prices, the places and the totals.
    const QStringList view = ViewLines();
    const QString total = With(view, TechMsg(u"T308"_s));
    EXPECT_TRUE(total.contains(u" 2.51 "_s)) << total.toStdString();
    EXPECT_TRUE(total.contains(u"   1.43 "_s)) << total.toStdString();
    const QString place = TechMsg(u"T300"_s).trimmed();
    const QString place1 = With(view, place + u" :   1. "_s), place2 = With(view, place + u" :   2. "_s);
    EXPECT_TRUE(place1.contains(u"   1.01 "_s) && place1.contains(u"   0.56"_s)) << place1.toStdString();
    EXPECT_TRUE(place2.contains(u"   1.50 "_s) && place2.contains(u"   0.87"_s)) << place2.toStdString();

    // The report as prepared and as exported.
    const QStringList report = ReportTexts();
    const QString sum = With(report, TechMsg(u"TFR27"_s).section(u'[', 0, 0).trimmed());
    EXPECT_TRUE(sum.contains(u" 2.51 "_s) && sum.contains(u" 1.43 "_s)) << sum.toStdString();
    const QStringList places = report.filter(TechMsg(u"TFR23"_s).section(u'[', 0, 0).trimmed());
    ASSERT_EQ(places.size(), 2) << report.join(u" | "_s).toStdString();
    EXPECT_TRUE(places[0].contains(u" 1.01 "_s)) << places[0].toStdString();
    EXPECT_TRUE(places[1].contains(u" 1.50 "_s)) << places[1].toStdString();
    for (TExportFormat format : {TExportFormat::Pdf, TExportFormat::Xlsx, TExportFormat::Docx}) {
        SCOPED_TRACE(ExportExtension(format).toStdString());
        const QString text = ExportedText(format);
        for (const QString &figure : {u"2.51"_s, u"1.43"_s, u"1.01"_s})
            EXPECT_TRUE(text.contains(figure)) << figure.toStdString();
    }

    // The word-processor export, as one table with its section lines and as tables per section with the
    // labour scheme's indicators; a node header's time is its lines', not more.
    QStringList word = WordBlocks();
    EXPECT_TRUE(With(word, u"Общая стоимость работ"_s).contains(u":    2.51 "_s))
        << With(word, u"Общая стоимость работ"_s).toStdString();
    EXPECT_TRUE(With(word, u"Общая стоимость работ"_s).contains(u"Время :    1.43 "_s));
    EXPECT_TRUE(With(word, u"Участок :    1."_s).contains(u": 1.01 "_s))
        << With(word, u"Участок :    1."_s).toStdString();
    TechSet1[15] = false;
    TechSet2[36] = true;
    CurOps->FormByParts = true;
    word = WordBlocks();
    EXPECT_TRUE(With(word, u"Общая стоимость  работ"_s).contains(u":  2.51  "_s))
        << With(word, u"Общая стоимость  работ"_s).toStdString();
    EXPECT_TRUE(With(word, u"Общая стоимость  работ"_s).contains(u"Время :    1.43 "_s));
    const QString indicators = With(word, u"1. Затрата времени"_s);
    EXPECT_TRUE(indicators.contains(u"сек/час :       85.50 / 0.02"_s)) << indicators.toStdString();
    EXPECT_TRUE(indicators.contains(PadLeftStr(WorkInfo.RubSym.trimmed(), 4) + u" :        2.51"_s))
        << indicators.toStdString();
}

// A line's price reads alike in the view, the report and the word-processor table: the price the totals add
// up, rounded up here to the price decimals (33.5 s at 0.0301 make 1.00835, so 1.009).
TEST_F(TotalsTest, ALinePriceReadsAlikeInEveryOutput)
{
    InitTechUnitTexts();
    WorkInfo.roundup = true;
    CurOps->o.Edit(2).OpPrice = 0.0301f;
    ASSERT_EQ(FormatPrice(GetOpPrice(CurOps->o[2])), u"1.009"_s);
    EXPECT_TRUE(With(ViewLines(), u"Стачать"_s).contains(u" 1.009 "_s));
    EXPECT_TRUE(ReportTexts().contains(u"1.009"_s));
    WordBlocks();
    QStringList cells;
    for (const TWordCall &c : Calls)
        if (c.Kind == TWordCall::Cell)
            cells << c.Text.trimmed();
    EXPECT_TRUE(cells.contains(u"1.009"_s)) << cells.join(u" | "_s).toStdString();
}

// The labour scheme's title page says what the view's totals and the report say: the product's time (85.5 s
// shown as 85.50 with the totals in seconds), 2 workers, the takt 42.75 s, 28800 / 42.75 = 673.7 pieces a
// shift, the cost 2.51.
TEST_F(TotalsTest, TheTitlePageIndicatorsAreTheFiguresOfTheViewAndTheReport)
{
    InitTechUnitTexts();
    TimeUnitAlt = TimeUnitSeconds;
    ShiftHours = 8;
    TechSet1[17] = true;
    TotalInShift = true;
    const QString total = With(ViewLines(), TechMsg(u"T308"_s));
    const QString output = TechMsg(u"T338"_s);
    EXPECT_TRUE(total.contains(u"  85.50 "_s)) << total.toStdString();
    EXPECT_TRUE(total.contains(output + u" : 673.7"_s)) << total.toStdString();
    const QString sum = With(ReportTexts(), TechMsg(u"TFR27"_s).section(u'[', 0, 0).trimmed());
    EXPECT_TRUE(sum.contains(u" 673.7"_s)) << sum.toStdString();

    TechSet1[15] = false;
    TechSet2[36] = true;
    CurOps->FormByParts = true;
    const QString indicators = With(WordBlocks(), u"1. Затрата времени"_s);
    for (const QString &value :
         {u"сек/час :       85.50 / 0.02"_s, u"сек :       28800"_s, u"сек :        42.8"_s,
          u"шт. :       673.7"_s, u"чел. :           2"_s, u"шт. :       336.8"_s, u" :        2.51"_s})
        EXPECT_TRUE(indicators.contains(value)) << value.toStdString() << "\n" << indicators.toStdString();
    // Another output format and the totals' time decimals follow.
    WorkInfo.OutFx = u"7.2"_s;
    TimeFormatAlt = u"7.0"_s;
    EXPECT_TRUE(With(ViewLines(), TechMsg(u"T308"_s)).contains(output + u" : 673.68"_s));
    const QString again = With(WordBlocks(), u"1. Затрата времени"_s);
    EXPECT_TRUE(again.contains(u"шт. :      673.68"_s) && again.contains(u"сек/час :          86 / 0.02"_s))
        << again.toStdString();
}
