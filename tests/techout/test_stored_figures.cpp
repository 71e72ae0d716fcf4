// Figures a technology file keeps in fewer decimals than the windows take them: times typed with three
// decimals (the file keeps a place time to two), operations shared by three and six workers (each share a
// fraction of a hundredth), and totals in minutes. What the program shows and prices before Write is what it
// shows after Write and after Read, in every output, and it is what the user works out by hand from the
// figures shown.
#include "carry_fixture.h"

#include "f_opset1.h"

#include <QPlainTextEdit>

namespace
{
void Type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

QString LineWith(const QStringList &view, const QString &part)
{
    for (const QString &line : view)
        if (line.contains(part))
            return line;
    return {};
}

// The view's line of a place, " Участок :   2. ..."
QString PlaceLine(const QStringList &view, int32_t place)
{
    return LineWith(view, ColonText(TechMsg(u"T300"_s)) + PadLeftStr(QString::number(place), 3) + u"."_s);
}

QString ProductLine(const QStringList &view)
{
    return LineWith(view, TechMsg(u"T308"_s));
}
} // namespace

class StoredFiguresTest : public CarryThroughTest
{
protected:
    // Types a full time into the operation dialog of the line whose name holds the text.
    void TypeTime(TdTech &w, const QString &name, const QString &seconds)
    {
        const int32_t line = LineOf(*CurOps, name);
        ASSERT_GT(line, 0) << name.toStdString();
        w.SelectRowInView(line);
        w.ViewMouseUp();
        OnModal<TOpDlg>([seconds](TOpDlg &dlg) {
            Type(FindIn<QLineEdit>(dlg, "LabeledEdit7"), seconds);
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton6")->trigger();
    }

    // The older manual window: each operation number gets its workers and the place of its second worker.
    void ShareOperations(const std::vector<std::tuple<int32_t, int32_t, int32_t>> &shares)
    {
        OperDivisionNew = false;
        OnModal<THandOperDialog>([shares](THandOperDialog &hand) {
            QTableWidget *grid = hand.StringGrid1;
            for (const auto &[number, workers, second] : shares) {
                const int32_t row = GridRowOf(grid, number);
                ASSERT_GT(row, 0) << number;
                grid->item(row, 4)->setText(QString::number(workers));
                grid->item(row, 7)->setText(QString::number(second));
            }
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
    }

    // The print settings' time formats of the table and of the totals, and their units.
    void SetTimes(const QString &format, bool minutes)
    {
        OnModal<QDialog>([format, minutes](QDialog &d) {
            FindIn<QRadioButton>(d, minutes ? "RadioGroup3Item1" : "RadioGroup3Item0")->setChecked(true);
            FindIn<QRadioButton>(d, minutes ? "RadioGroup2Item1" : "RadioGroup2Item0")->setChecked(true);
            FindIn<QLineEdit>(d, "LabeledEdit5")->setText(format);
            FindIn<QLineEdit>(d, "LabeledEdit4")->setText(format);
            FindIn<QPushButton>(d, "BitBtn1")->click();
        });
        Act("ToolButton10")->trigger();
    }

    QStringList View(TdTech &w)
    {
        w.RefreshTechView(TMark::Kept, -1);
        return w.MainTech->toPlainText().split(u'\n');
    }
};

// Line .4 "Стачать боковые швы" typed as 74.075 s: the view shows 74.08 s and 74.075 x 0.0391 = 2.896, place
// 2 158 + 74.075 = 232.075 s, 232.08, the product 692 + 74.075 = 766.075 s, 766.08. Exit without writing and
// a start on the autosave, and Write and Read, show the same, and the operation dialog still holds 74.075:
// its untouched OK changes nothing.
TEST_F(StoredFiguresTest, ATimeWithMoreDecimalsThanAPlaceTimeReadsBackAsShown)
{
    TdTech *w = &Open();
    w->show();
    const QString name = u"Стачать боковые швы"_s;
    ASSERT_NO_FATAL_FAILURE(TypeTime(*w, name, u"74.075"_s));
    const auto expectShown = [&](const char *when) {
        SCOPED_TRACE(when);
        const QStringList view = View(*w);
        EXPECT_TRUE(LineWith(view, name).contains(u" 74.08 "_s) &&
                    LineWith(view, name).contains(u" 2.896 "_s))
            << LineWith(view, name).toStdString();
        EXPECT_TRUE(PlaceLine(view, 2).contains(u"232.08"_s)) << PlaceLine(view, 2).toStdString();
        EXPECT_TRUE(ProductLine(view).contains(u"766.08"_s)) << ProductLine(view).toStdString();
    };
    expectShown("typed");

    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s));
    Act("ToolButton21")->trigger();
    Win.reset();
    w = &Open();
    w->show();
    expectShown("started again on the autosave");
    const int32_t line = LineOf(*CurOps, name);
    w->SelectRowInView(line);
    w->ViewMouseUp();
    QString shown;
    OnModal<TOpDlg>([&shown](TOpDlg &dlg) {
        shown = FindIn<QLineEdit>(dlg, "LabeledEdit7")->text();
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    const QByteArray before = BuildTechFile(*CurOps);
    const Op held = CurOps->o[std::size_t(line)];
    Act("ToolButton6")->trigger();
    EXPECT_EQ(shown, u"74.075"_s);
    EXPECT_FALSE(TechModified);
    EXPECT_EQ(BuildTechFile(*CurOps), before);
    EXPECT_EQ(CurOps->o[std::size_t(line)].OpUchTime, held.OpUchTime);
    expectShown("after an untouched OK");

    WriteAndReadBack(*w, u"2"_s);
    expectShown("written and read");
}

// The figures the file cannot hold as they were made: times of three decimals (74.075, 74.074, 64.005,
// 0.125) and operations shared by two, three and six workers, in the view's node form and by places, the
// manual windows, the automatic division, the load chart, the report's PDF and XLSX, the Word export and the
// accounting export, with times shown to two and to three decimals: each output reads after Write and after
// Read as it read before. Operation 6 (118 s at 0.04509 a second) shared by three workers, the second one at
// its own place 2: the second worker's part is 118 / 3 = 39.33 s, 39.33 x 0.04509 = 1.773, 28800 / 39.33 =
// 732.3 a shift, the rest of the place's line 118 - 39.33 = 78.67 s at what 1.773 leaves of the operation's
// 5.321, 3.548, 366.1.
TEST_F(StoredFiguresTest, TimesAndSharesReadBackInEveryOutputAsTheyWereShown)
{
    TdTech &w = Open();
    w.show();
    TechSet1[8] = TechSet1[17] = true;
    TechSet2[36] = true;
    TotalInShift = true;
    ASSERT_NO_FATAL_FAILURE(TypeTime(w, u"Стачать боковые швы"_s, u"74.075"_s));
    ASSERT_NO_FATAL_FAILURE(TypeTime(w, u"Разутюжить боковые швы"_s, u"74.074"_s));
    ASSERT_NO_FATAL_FAILURE(TypeTime(w, u"Пришить пуговицу"_s, u"64.005"_s));
    ASSERT_NO_FATAL_FAILURE(TypeTime(w, u"Обметать петлю"_s, u"0.125"_s));
    // Line 10 split in two in the main window: 64.005 s are 32.003 and 32.002.
    w.SelectRowInView(LineOf(*CurOps, u"Пришить пуговицу"_s));
    w.ViewMouseUp();
    Act("ToolButton26")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, 14);
    // Operation 6 by three workers, the second at its own place 2; operation 7 by six, the second at place
    // 1; operation 9 by two, the second at place 4.
    ASSERT_NO_FATAL_FAILURE(ShareOperations({{6, 3, 2}, {7, 6, 1}, {9, 2, 4}}));
    ASSERT_TRUE(CurOps->FormByParts);
    // The newer window: operation 5 (74.074 s) split in three, the parts at place 4: 24.69 s each, the line
    // keeping 24.694.
    OperDivisionNew = true;
    OnModal<THandOperNew>([](THandOperNew &hand) {
        const int32_t row = GridRowOf(hand.StringGrid1, 5);
        ASSERT_GT(row, 0);
        hand.StringGrid1->setCurrentCell(row, 1);
        QTimer::singleShot(0, [] {
            auto *split = dynamic_cast<TOpDivOP *>(QApplication::activeModalWidget());
            ASSERT_NE(split, nullptr);
            split->PartBtns[2]->click();
            EXPECT_EQ(split->PartTimeEdit->text(), u"24.69"_s);
            split->PlaceEdit->setText(u"4"_s);
            split->OKBtn->click();
        });
        hand.SplitBtn->click();
        hand.OKBtn->click();
    });
    Act("ManualDivItem")->trigger();

    std::vector<std::pair<TFigures, TFigures>> shown; // by places and joined, at two and at three decimals
    for (const QString &format : {u"7.2"_s, u"7.3"_s}) {
        SetTimes(format, false);
        const TFigures byPlaces = Figures(w);
        Act("DivisionItem")->trigger();
        shown.emplace_back(byPlaces, Figures(w));
        Act("DivisionItem")->trigger();
    }
    // The share of three workers as the user works it out.
    const QStringList parts = shown[0].first.view.filter(u"Втачать потайную"_s);
    ASSERT_EQ(parts.size(), 2) << parts.join(u'\n').toStdString();
    EXPECT_TRUE(parts.join(u' ').contains(u" 39.33 "_s) && parts.join(u' ').contains(u" 1.773 "_s) &&
                parts.join(u' ').contains(u"732.3"_s))
        << parts.join(u'\n').toStdString();
    EXPECT_TRUE(parts.join(u' ').contains(u" 78.67 "_s) && parts.join(u' ').contains(u" 3.548 "_s) &&
                parts.join(u' ').contains(u"366.1"_s))
        << parts.join(u'\n').toStdString();

    WriteAs(w, 1);
    ReadTechBack(w, 1);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        SCOPED_TRACE(k == 0 ? "two decimals" : "three decimals");
        SetTimes(k == 0 ? u"7.2"_s : u"7.3"_s, false);
        ExpectSame(Figures(w), shown[k].second, "read back");
        Act("DivisionItem")->trigger();
        ExpectSame(Figures(w), shown[k].first, "read back, by places");
        Act("DivisionItem")->trigger();
    }
}

// The sample with its times and totals in minutes, as the print settings set them: its lines show 1.07 + 0.80
// + 0.50 (place 1), 1.20 + 0.67 + 1.97 (place 2) and 1.53 + 0.35 + 1.40 + 0.75 + 2.50 (place 3) minutes,
// which add up to 2.37, 3.84 and 6.53, the product to 12.74 (764 s are 12.73 min, place 2's 230 s 3.83).
// Every total reads as the sum of its lines as they show them: the view in both forms, the totals rows of
// both manual windows, the load chart's figures, the report's PDF and XLSX and the Word export. What is worked
// out from a time comes from its seconds: the takt is 764 s shared by three workers, 4.24 min (not the
// 12.74 min shown over three, 4.25), and the chart's bars stand as tall as their seconds.
TEST_F(StoredFiguresTest, TotalsInMinutesAreTheSumsOfTheTimesShown)
{
    TdTech &w = Open();
    w.show();
    TechSet1[8] = true;
    SetTimes(u"7.2"_s, true);
    ASSERT_EQ(TimeUnitMain, TimeUnitMinutes);
    const QString product = u"12.74"_s;
    const TFigures shown = Figures(w);
    for (const bool byPlaces : {false, true}) {
        SCOPED_TRACE(byPlaces ? "by places" : "node form");
        const QStringList view = View(w);
        EXPECT_TRUE(PlaceLine(view, 1).contains(u" 2.37 "_s)) << PlaceLine(view, 1).toStdString();
        EXPECT_TRUE(PlaceLine(view, 2).contains(u" 3.84 "_s)) << PlaceLine(view, 2).toStdString();
        EXPECT_TRUE(PlaceLine(view, 3).contains(u" 6.53 "_s)) << PlaceLine(view, 3).toStdString();
        EXPECT_TRUE(LineWith(view, TechMsg(u"T309"_s)).contains(u" 12.74 "_s))
            << LineWith(view, TechMsg(u"T309"_s)).toStdString();
        Act("DivisionItem")->trigger();
    }
    for (const auto &[output, texts] : std::vector<std::pair<const char *, QStringList>>{
             {"PDF", shown.pdf}, {"XLSX", shown.xlsx}, {"Word", shown.word}}) {
        SCOPED_TRACE(output);
        const QString all = texts.join(u' ');
        EXPECT_TRUE(all.contains(product)) << all.toStdString();
        EXPECT_TRUE(all.contains(u"3.84"_s));
        EXPECT_FALSE(all.contains(u"12.73"_s) || all.contains(u"3.83"_s));
    }
    for (const auto &[output, texts] : std::vector<std::pair<const char *, QStringList>>{
             {"older window", shown.older}, {"newer window", shown.newer}}) {
        SCOPED_TRACE(output);
        EXPECT_TRUE(texts.filter(QRegularExpression(u"^ \\|  \\|  \\| *12\\.74 "_s)).size() == 1)
            << texts.join(u'\n').toStdString();
        EXPECT_TRUE(texts.contains(u"4.24"_s)) << texts.join(u'\n').toStdString();
    }
    // Place 2's bar: a kind of 72 + 118 s, which its figures give as 1.20 + 1.97 minutes, and one of 40 s,
    // 0.67.
    EXPECT_TRUE(shown.chart.contains(u"2 0.0000x0=0.00 190.0000x2=3.17 0.0000x0=0.00 0.0000x0=0.00 "
                                     u"40.0000x1=0.67 0.0000x0=0.00 0.0000x0=0.00"_s))
        << shown.chart.join(u'\n').toStdString();
}

// A time typed for a line its workers share is the line's time: its places are shared again as the manual
// windows share them, each further worker's place taking the share of one worker and the own place what they
// leave, and what the view shows is what Write keeps. Line .4 by two workers, the second at place 4, typed
// 80 s: 80.00 at 3.127 (80 x 0.03909), places 40.00 and 40.00. Operation 6 by three, the second at its own
// place 2, typed 95.5 s: 95.50 at 4.306, the second worker's 95.5 / 3 = 31.83 s, the own place's line
// 95.5 - 31.83 = 63.67 s for its two workers. A typed time of three decimals split in the main window keeps
// them: 80.005 s are 40.003 and 40.002. In the view by places a line of a divided operation takes a time for
// the whole operation.
TEST_F(StoredFiguresTest, ATimeTypedForASharedLineIsItsTimeAndItsPlacesShareIt)
{
    TdTech &w = Open();
    w.show();
    const QString seams = u"Стачать боковые швы"_s, zip = u"Втачать потайную"_s;
    ASSERT_NO_FATAL_FAILURE(ShareOperations({{4, 2, 4}, {6, 3, 2}}));
    Act("DivisionItem")->trigger();
    ASSERT_FALSE(CurOps->FormByParts);
    ASSERT_NO_FATAL_FAILURE(TypeTime(w, seams, u"80"_s));
    ASSERT_NO_FATAL_FAILURE(TypeTime(w, zip, u"95.5"_s));

    const struct {
        const char *name;
        QString line;
        const char *time, *price;                       // the line as the view shows it
        float whole;                                    // seconds
        std::vector<std::pair<int32_t, float>> further; // its further places with their times
        float own;                                      // what they leave the own place
        QStringList parts;                              // its lines by places, time and price
    } cases[] = {
        {"two workers", seams, " 80.00 ", " 3.127 ", 80, {{4, 40}}, 40, {u" 40.00 "_s, u" 40.00 "_s}},
        {"three workers",
         zip,
         " 95.50 ",
         " 4.306 ",
         95.5f,
         {{2, 31.83f}},
         63.67f,
         {u" 63.67 "_s, u" 31.83 "_s}},
    };
    const auto expectShared = [&](const char *when) {
        SCOPED_TRACE(when);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const int32_t i = LineOf(*CurOps, c.line);
            ASSERT_GT(i, 0);
            const Op &op = CurOps->o[std::size_t(i)];
            EXPECT_FLOAT_EQ(op.OpTime0, c.whole);
            EXPECT_FLOAT_EQ(op.OpUchTime, c.whole);
            for (std::size_t k = 0; k < c.further.size(); ++k) {
                EXPECT_EQ(op.OPUCh.nom[k + 1], c.further[k].first);
                EXPECT_FLOAT_EQ(op.OPUCh.tim[k + 1], c.further[k].second);
            }
            EXPECT_FLOAT_EQ(MainPlaceTime(op), c.own);
            const QString line = LineWith(View(w), c.line);
            EXPECT_TRUE(line.contains(QLatin1String(c.time)) && line.contains(QLatin1String(c.price)))
                << line.toStdString();
        }
        Act("DivisionItem")->trigger();
        const QStringList byPlaces = View(w);
        Act("DivisionItem")->trigger();
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const QStringList parts = byPlaces.filter(c.line);
            ASSERT_EQ(parts.size(), c.parts.size()) << parts.join(u'\n').toStdString();
            for (const QString &part : c.parts)
                EXPECT_EQ(parts.filter(part).size(), c.parts.count(part)) << parts.join(u'\n').toStdString();
        }
    };
    expectShared("typed");
    // The older window shares the line as the dialog did: 80.00, two workers, 40.00 at the own place.
    OperDivisionNew = false;
    OnModal<THandOperDialog>([](THandOperDialog &hand) {
        const int32_t row = GridRowOf(hand.StringGrid1, 4);
        ASSERT_GT(row, 0);
        EXPECT_EQ(GridCell(hand.StringGrid1, 3, row).trimmed(), u"80.00"_s);
        EXPECT_EQ(GridCell(hand.StringGrid1, 4, row).trimmed(), u"2"_s);
        EXPECT_EQ(GridCell(hand.StringGrid1, 5, row).trimmed(), u"40.00"_s);
        hand.CancelBtn->click();
    });
    Act("ManualDivItem")->trigger();
    WriteAndReadBack(w, u"2"_s);
    expectShared("written and read");

    ASSERT_NO_FATAL_FAILURE(TypeTime(w, seams, u"80.005"_s));
    w.SelectRowInView(LineOf(*CurOps, seams));
    w.ViewMouseUp();
    Act("ToolButton26")->trigger();
    const auto expectHalves = [&](const char *when) {
        SCOPED_TRACE(when);
        const int32_t i = LineOf(*CurOps, seams);
        ASSERT_GT(i, 0);
        EXPECT_FLOAT_EQ(CurOps->o[std::size_t(i)].OpTime0, 40.003f);
        EXPECT_FLOAT_EQ(CurOps->o[std::size_t(i)].OpUchTime, 40.003f);
        EXPECT_FLOAT_EQ(CurOps->o[std::size_t(i + 1)].OpTime0, 40.002f);
        EXPECT_FLOAT_EQ(CurOps->o[std::size_t(i + 1)].OpUchTime, 40.002f);
        SetTimes(u"7.3"_s, false);
        const QStringList halves = View(w).filter(seams);
        SetTimes(u"7.2"_s, false);
        ASSERT_EQ(halves.size(), 2);
        EXPECT_TRUE(halves[0].contains(u" 40.003 "_s)) << halves[0].toStdString();
        EXPECT_TRUE(halves[1].contains(u" 40.002 "_s)) << halves[1].toStdString();
    };
    expectHalves("split");
    WriteAndReadBack(w, u"3"_s);
    expectHalves("split, written and read");

    // By places the line of operation 6's second worker stands for the operation: 118 s typed there are its
    // time, 39.33 s the second worker's and 78.67 s the own place's line.
    Act("DivisionItem")->trigger();
    ASSERT_TRUE(CurOps->FormByParts);
    int32_t part = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        if (CurOps->o[std::size_t(i)].OpName.contains(zip) && CurOps->o[std::size_t(i)].OpLevel == 2)
            part = i;
    ASSERT_GT(part, 0);
    w.SelectRowInView(part);
    w.ViewMouseUp();
    OnModal<TOpDlg>([](TOpDlg &dlg) {
        Type(FindIn<QLineEdit>(dlg, "LabeledEdit7"), u"118"_s);
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("EditItem")->trigger();
    const QStringList byPlaces = View(w).filter(zip);
    EXPECT_EQ(byPlaces.filter(u" 78.67 "_s).size(), 1) << byPlaces.join(u'\n').toStdString();
    EXPECT_EQ(byPlaces.filter(u" 39.33 "_s).size(), 1) << byPlaces.join(u'\n').toStdString();
    Act("DivisionItem")->trigger();
    const Op &op = CurOps->o[std::size_t(LineOf(*CurOps, zip))];
    EXPECT_FLOAT_EQ(op.OpUchTime, 118);
    EXPECT_FLOAT_EQ(op.OPUCh.tim[1], 39.33f);
    EXPECT_FLOAT_EQ(MainPlaceTime(op), 78.67f);
    EXPECT_TRUE(LineWith(View(w), zip).contains(u" 118.00 "_s)) << LineWith(View(w), zip).toStdString();
}
