// The operation dialog's routines without its window: read-back and clamping of the boxes, the code, the
// name search, Cancel's change test, the write into a database group, the main window's new operation and
// the accessories list.
#include "opdlg_fixture.h"

#include "dt_norm.h"
#include "op_edit.h"

#include <QFile>

#include <functional>

// Each box read back with a text typed into it: the value the line gets and the text put back into the box.
TEST_F(OpDlgTest, ReadBackClampsEveryBoxAndPutsTheClampedValueBack)
{
    // Each row types a text over one box of a filled dialog, reads everything back, then checks
    // two things: the field the line got and the text the box was left with. Returning the field
    // as a double lets integer and float fields share one comparison.
    struct Case {
        const char *name;
        uint8_t unit;
        std::function<void(TOpDlgTexts &)> type;
        std::function<double(const Op &)> value;
        double expected;
        std::function<QString(const TOpDlgTexts &)> box;
        QString boxAfter;
    };
    const auto time = [](const Op &op) { return double(op.OpTime0); };
    const auto timeBox = [](const TOpDlgTexts &t) { return t.LabeledEdit7; };
    // Expected times are in seconds whatever the unit typed: 4000 minutes are held to 3000, and
    // 3000 * 60 = 180000; 2.5 minutes give 150; 50 hundredths of a minute are half a minute, so
    // 30. A text that is no number reads as 0 but stays in the box, whereas "-5" is overwritten
    // with "0".
    const Case cases[] = {
        {"4000 minutes", TimeUnitMinutes, [](TOpDlgTexts &t) { t.LabeledEdit7 = u"4000"_s; }, time, 180000,
         timeBox, u"3000"_s},
        {"2.5 minutes", TimeUnitMinutes, [](TOpDlgTexts &t) { t.LabeledEdit7 = u"2.5"_s; }, time, 150,
         timeBox, u"2.5"_s},
        {"hundredths", TimeUnitCentiMinutes, [](TOpDlgTexts &t) { t.LabeledEdit7 = u"50"_s; }, time, 30,
         timeBox, u"50"_s},
        {"negative seconds", TimeUnitSeconds, [](TOpDlgTexts &t) { t.LabeledEdit7 = u"-5"_s; }, time, 0,
         timeBox, u"0"_s},
        {"time not a number", TimeUnitSeconds, [](TOpDlgTexts &t) { t.LabeledEdit7 = u"abc"_s; }, time, 0,
         timeBox, u"abc"_s},
        // The view's number column is four characters wide: a line of a node gives one to its "." mark.
        {"operation number", TimeUnitSeconds, [](TOpDlgTexts &t) { t.MaskEdit3 = u"20000"_s; },
         [](const Op &op) { return double(op.OpNum); }, 9999,
         [](const TOpDlgTexts &t) { return t.MaskEdit3; }, u"9999"_s},
        {"operation number in a node", TimeUnitSeconds,
         [](TOpDlgTexts &t) {
             // The limit of one box depends on another here: with node 3 filled in, the largest
             // operation number falls from 9999 to 999, so 5000, which would pass without a node,
             // becomes 999.
             t.MaskEdit3 = u"5000"_s;
             t.Edit14 = u"3"_s;
         },
         [](const Op &op) { return double(op.OpNum); }, 999, [](const TOpDlgTexts &t) { return t.MaskEdit3; },
         u"999"_s},
        {"node", TimeUnitSeconds, [](TOpDlgTexts &t) { t.Edit14 = u"300"_s; },
         [](const Op &op) { return double(op.OPNode); }, 255, [](const TOpDlgTexts &t) { return t.Edit14; },
         u"255"_s},
        {"place", TimeUnitSeconds, [](TOpDlgTexts &t) { t.MaskEdit2 = u"301"_s; },
         [](const Op &op) { return double(op.OpNPart); }, 300,
         [](const TOpDlgTexts &t) { return t.MaskEdit2; }, u"300"_s},
        {"chains", TimeUnitSeconds, [](TOpDlgTexts &t) { t.LabeledEdit3 = u"250"_s; },
         [](const Op &op) { return double(op.NumChain); }, 100,
         [](const TOpDlgTexts &t) { return t.LabeledEdit3; }, u"100"_s},
        {"time per tack", TimeUnitSeconds, [](TOpDlgTexts &t) { t.LabeledEdit2 = u"600"_s; },
         [](const Op &op) { return double(op.TimFix); }, 500,
         [](const TOpDlgTexts &t) { return t.LabeledEdit2; }, u"500"_s},
        {"thread per chain", TimeUnitSeconds, [](TOpDlgTexts &t) { t.LabeledEdit5 = u"100.5"_s; },
         [](const Op &op) { return double(op.LenChain); }, 100,
         [](const TOpDlgTexts &t) { return t.LabeledEdit5; }, u"100"_s},
        {"rate", TimeUnitSeconds, [](TOpDlgTexts &t) { t.Edit2 = u"2000"_s; },
         [](const Op &op) { return double(op.OpPrice); }, 1000, [](const TOpDlgTexts &t) { return t.Edit2; },
         u"1000"_s},
        {"added percentage", TimeUnitSeconds, [](TOpDlgTexts &t) { t.Edit12 = u"12.5"_s; },
         [](const Op &op) { return double(op.OpNUT); }, 12.5, [](const TOpDlgTexts &t) { return t.Edit12; },
         u"12.5"_s},
        // Three or more workers are kept; only the records' capacity bounds them.
        {"seven workers", TimeUnitSeconds, [](TOpDlgTexts &t) { t.EditWrk = u"7"_s; },
         [](const Op &op) { return double(op.OpNumWrk); }, 7, [](const TOpDlgTexts &t) { return t.EditWrk; },
         u"7"_s},
        {"twelve workers", TimeUnitSeconds, [](TOpDlgTexts &t) { t.EditWrk = u"12"_s; },
         [](const Op &op) { return double(op.OpNumWrk); }, 10, [](const TOpDlgTexts &t) { return t.EditWrk; },
         u"10"_s},
        // No worker is no count: the time per worker divides by it.
        {"no workers", TimeUnitSeconds, [](TOpDlgTexts &t) { t.EditWrk = u"0"_s; },
         [](const Op &op) { return double(op.OpNumWrk); }, 1, [](const TOpDlgTexts &t) { return t.EditWrk; },
         u"1"_s},
        {"workers left blank", TimeUnitSeconds, [](TOpDlgTexts &t) { t.EditWrk = QString(); },
         [](const Op &op) { return double(op.OpNumWrk); }, 1, [](const TOpDlgTexts &t) { return t.EditWrk; },
         u"1"_s},
        // The group box keeps the old group when its text is no number.
        {"group no number", TimeUnitSeconds, [](TOpDlgTexts &t) { t.MaskEdit1 = u" "_s; },
         [](const Op &op) { return double(op.OpGroup); }, 4, [](const TOpDlgTexts &t) { return t.MaskEdit1; },
         u" "_s},
        {"group", TimeUnitSeconds, [](TOpDlgTexts &t) { t.MaskEdit1 = u" 7 "_s; },
         [](const Op &op) { return double(op.OpGroup); }, 7, [](const TOpDlgTexts &t) { return t.MaskEdit1; },
         u" 7 "_s},
        {"grade item", TimeUnitSeconds, [](TOpDlgTexts &t) { t.ComboBox9 = 4; },
         [](const Op &op) { return double(op.OPKvali); }, 5, [](const TOpDlgTexts &) { return QString(); },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filling and reading both convert the time by this shared setting, so it has to be set
        // before the boxes are filled and stay the same until they are read.
        TimeUnitInput = c.unit;
        Op op = NewOp(u"Стачать"_s, 5);
        // The row whose group text is a blank expects this 4 back, which shows that the line's own
        // group survives a text without a number.
        op.OpGroup = 4;
        TOpDlgTexts t;
        // All boxes are filled from the operation first, so that the row's text is the one
        // difference when the whole dialog is read back.
        FillOpDlgTexts(op, t);
        c.type(t);
        ReadOpDlgTexts(t, op);
        // The tolerance allows for a float field being widened to double before it is compared
        // with the literal.
        EXPECT_NEAR(c.value(op), c.expected, 0.001);
        EXPECT_EQ(c.box(t), c.boxAfter);
    }
}

// The chains' and tacks' figures are held to the thousandth the technology file keeps, a half upward as the file
// writes it, so that Write and Read give back what the dialog took.
TEST_F(OpDlgTest, ChainAndTackFiguresTypedFinerAreHeldAsTheFileKeepsThem)
{
    Op op = NewOp(u"Стачать"_s, 5);
    TOpDlgTexts t;
    FillOpDlgTexts(op, t);
    // Each text has more than three decimals: 0.12345 goes down to 0.123 and 12.3456 up to 12.346,
    // while 0.0005 and 7.6635 lie on the half and must go up, to 0.001 and 7.664.
    t.LabeledEdit1 = u"0.12345"_s;
    t.LabeledEdit2 = u"0.0005"_s;
    t.LabeledEdit5 = u"12.3456"_s;
    t.LabeledEdit6 = u"7.6635"_s;
    ReadOpDlgTexts(t, op);
    // These are exact comparisons with float literals: a held value that is merely close to the
    // three-decimal figure fails.
    EXPECT_EQ(op.TimChain, 0.123f);
    EXPECT_EQ(op.TimFix, 0.001f);
    EXPECT_EQ(op.LenChain, 12.346f);
    EXPECT_EQ(op.LenFix, 7.664f);
}

// Every box shows the figure the line holds whole, at the decimals the file keeps of it and in every time
// unit, and the text read back gives that figure again: typed as shown, or spelt with one more 0, nothing
// changes (12.346 is not 12.3, 3.297925 not 3.3, 0.00001 not 0.0).
TEST_F(OpDlgTest, EveryBoxShowsTheFigureItHoldsWhole)
{
    // Three seams, counted from 1, whose values add up to 5.123 + 7.223 + 0 = 12.346, the total
    // the seam length row expects in its box.
    Seams seams;
    seams.ns = 3;
    seams.s[1][1] = 5.123f;
    seams.s[2][1] = 7.223f;
    seams.s[3][1] = 0;
    struct Case {
        const char *name;
        uint8_t unit;
        // The number format stored in the settings before the boxes are filled. The rate row uses
        // "9.2", whose two decimals would show 0.04509 as 0.05, and still expects all five
        // decimals.
        const char *format;
        std::function<void(Op &)> hold;
        std::function<QString(const TOpDlgTexts &)> box;
        QString shown;
    };
    const auto nut = [](const TOpDlgTexts &t) { return t.Edit12; };
    const auto timeBox = [](const TOpDlgTexts &t) { return t.LabeledEdit7; };
    // The time rows carry just enough decimals to come back to the same thousandth of a second.
    // 969.595 s / 60 shows as 16.15992 minutes, and 16.15992 * 60 = 969.5952, held as 969.595.
    // 0.001 s is 0.0016667 hundredths of a minute, shown as 0.0017, and 0.0017 * 0.6 = 0.00102 is
    // held as 0.001.
    const Case cases[] = {
        {"added percentage", TimeUnitSeconds, "9.5", [](Op &op) { op.OpNUT = 3.29793f; }, nut, u"3.29793"_s},
        {"added percentage of five decimals", TimeUnitSeconds, "9.5", [](Op &op) { op.OpNUT = 7.57576f; }, nut,
         u"7.57576"_s},
        {"smallest percentage", TimeUnitSeconds, "9.5", [](Op &op) { op.OpNUT = 0.00001f; }, nut, u"0.00001"_s},
        {"whole percentage", TimeUnitSeconds, "9.5", [](Op &op) { op.OpNUT = 1000; }, nut, u"1000.0"_s},
        {"time per chain", TimeUnitSeconds, "9.5", [](Op &op) { op.TimChain = 0.235f; },
         [](const TOpDlgTexts &t) { return t.LabeledEdit1; }, u"0.235"_s},
        {"time per tack", TimeUnitSeconds, "9.5", [](Op &op) { op.TimFix = 499.999f; },
         [](const TOpDlgTexts &t) { return t.LabeledEdit2; }, u"499.999"_s},
        {"thread per chain", TimeUnitSeconds, "9.5", [](Op &op) { op.LenChain = 12.346f; },
         [](const TOpDlgTexts &t) { return t.LabeledEdit5; }, u"12.346"_s},
        {"thread per tack", TimeUnitSeconds, "9.5", [](Op &op) { op.LenFix = 0.001f; },
         [](const TOpDlgTexts &t) { return t.LabeledEdit6; }, u"0.001"_s},
        {"seam length", TimeUnitSeconds, "9.5", [&seams](Op &op) { op.LenSeams = seams; },
         [](const TOpDlgTexts &t) { return t.MaskEdit5; }, u"12.346"_s},
        {"rate finer than its format", TimeUnitSeconds, "9.2", [](Op &op) { op.OpPrice = 0.04509f; },
         [](const TOpDlgTexts &t) { return t.Edit2; }, u"0.04509"_s},
        {"time in seconds", TimeUnitSeconds, "9.5", [](Op &op) { op.OpTime0 = 74.075f; }, timeBox,
         u"74.075"_s},
        {"time in minutes", TimeUnitMinutes, "9.5", [](Op &op) { op.OpTime0 = 969.595f; }, timeBox,
         u"16.15992"_s},
        {"long time in minutes", TimeUnitMinutes, "9.5", [](Op &op) { op.OpTime0 = 16000.123f; }, timeBox,
         u"266.66872"_s},
        {"time in hundredths of a minute", TimeUnitCentiMinutes, "9.5", [](Op &op) { op.OpTime0 = 0.001f; },
         timeBox, u"0.0017"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The unit and the format are shared settings that outlive a pass of the loop, so both are
        // set anew for each row before its boxes are filled.
        TimeUnitInput = c.unit;
        RegIni->WriteString(u"TECHNOLOG"_s, u"PriceTablesForm"_s, QString::fromLatin1(c.format));
        Op op = NewOp(u"Стачать"_s, 5);
        c.hold(op);
        TOpDlgTexts t;
        FillOpDlgTexts(op, t);
        EXPECT_EQ(c.box(t), c.shown);
        // Every box but the seams' total, which the seam table edits, typed again as it shows, with a 0 more.
        for (QString *box : {&t.Edit12, &t.LabeledEdit1, &t.LabeledEdit2, &t.LabeledEdit5, &t.LabeledEdit6,
                             &t.Edit2, &t.LabeledEdit7})
            *box += box->contains(u'.') ? u"0"_s : u".0"_s;
        // The read goes into a copy, leaving the operation as the reference for the comparison.
        // The added 0 alters the spelling of the boxes but not their value, so a read that kept
        // the old figure only for an identical text would be found out where the shown time is
        // rounded.
        Op back = op;
        ReadOpDlgTexts(t, back);
        EXPECT_FALSE(OpDlgFieldsChanged(op, back));
        EXPECT_EQ(back.OpTime0, op.OpTime0);
    }
}

// Filling and reading back without typing changes none of the dialog's fields, though the boxes show rounded
// values; the name loses its control characters.
TEST_F(OpDlgTest, FillAndReadBackKeepTheOperation)
{
    // Minutes make the test harder than seconds: 50 s have no finite decimal form in minutes, so
    // the box can only show a rounded time.
    TimeUnitInput = TimeUnitMinutes;
    // The tab inside the name is deliberate: the read-back turns it into a space, the one expected
    // difference between the operation and its copy.
    Op op = NewOp(u"Стачать\tбоковые швы"_s, 12, u"1022 M"_s);
    op.OpTime0 = 50;
    op.OpNUT = 8.25f;
    op.OpPrice = 0.0333333f;
    op.OPNode = 3;
    op.OpNumWrk = 4;
    op.oppeop[0].Tabnum = u"T-17"_s;
    op.oppeop[0].Name = u"Иванова"_s;
    op.OpAddMh1 = u"Линейка"_s;
    op.NumChain = 2;
    op.TimChain = 0.35f;
    op.OpSteps[0] = u"шаг"_s;
    op.NumStep = 1;
    TOpDlgTexts t;
    FillOpDlgTexts(op, t);
    // 50 s are 0.83333 min: 0.8333 would read back as 49.998 s. The rate has more decimals than the format.
    EXPECT_EQ(t.LabeledEdit7, u"0.83333"_s);
    EXPECT_EQ(t.Edit2, u"0.0333333"_s);
    // Starting from a copy means that fields without a box keep their values, and whatever differs
    // afterwards was changed by the read.
    Op back = op;
    ReadOpDlgTexts(t, back);
    EXPECT_EQ(back.OpName, u"Стачать боковые швы"_s);
    // The cleaned name is put back to the one with the tab, or the comparison below would report
    // that known difference and hide whether another field changed.
    back.OpName = op.OpName;
    EXPECT_FALSE(OpDlgFieldsChanged(op, back));
    EXPECT_EQ(back.OpCode, op.OpCode);
    EXPECT_EQ(back.OpSteps[0], u"шаг"_s);
    EXPECT_EQ(back.OpNumWrk, 4);
    EXPECT_EQ(back.OpTime0, 50);
    EXPECT_EQ(back.OpPrice, 0.0333333f);

    // A box typed into takes the typed value, rounded as typed: the time shown spelt otherwise is the same
    // time, a shorter one another.
    t.LabeledEdit7 = u"0.833330"_s;
    t.Edit2 = u"0.04"_s;
    ReadOpDlgTexts(t, back);
    // 0.833330 * 60 = 49.9998, which at the thousandth is 50 again. The longer spelling therefore
    // does not move the time.
    EXPECT_EQ(back.OpTime0, 50);
    EXPECT_FLOAT_EQ(back.OpPrice, 0.04f);
    t.LabeledEdit7 = u"0.8333"_s;
    ReadOpDlgTexts(t, back);
    // 0.8333 * 60 = 49.998 exactly at the thousandth, so dropping a single decimal from the shown
    // text already makes it a different time.
    EXPECT_EQ(back.OpTime0, 49.998f);
    // The rate box was not touched between the two reads. Reading it a second time must not shift
    // the 0.04 taken the first time.
    EXPECT_FLOAT_EQ(back.OpPrice, 0.04f);
    t.LabeledEdit7 = u"0.5"_s;
    ReadOpDlgTexts(t, back);
    EXPECT_FLOAT_EQ(back.OpTime0, 30);
}

// Values stored outside the boxes' ranges (an old file, the database) are clamped on read-back even when
// the box was not touched, and the box shows the clamped value.
TEST_F(OpDlgTest, UntouchedBoxesStillClampStoredValuesOutsideTheirRanges)
{
    TimeUnitInput = TimeUnitMinutes;
    Op op = NewOp(u"Стачать"_s, 5);
    op.OpTime0 = 200000; // 3333.3 minutes
    // The stored values lie outside the ranges on both sides: 700 is above 500, 150 above 100,
    // 1500 above 1000, and -2 below 0. Each must end at the nearer limit.
    op.TimChain = 700;
    op.LenFix = 150;
    op.OpPrice = 1500;
    op.OpNUT = -2;
    TOpDlgTexts t;
    FillOpDlgTexts(op, t);
    // No box is typed into between filling and reading, so a read that skips unchanged boxes
    // altogether would leave the stored values as they are and fail here.
    ReadOpDlgTexts(t, op);
    EXPECT_FLOAT_EQ(op.OpTime0, 180000);
    // The limit is 180000 s, but the box is in minutes, so the text put back is 180000 / 60 =
    // 3000.
    EXPECT_EQ(t.LabeledEdit7, u"3000"_s);
    EXPECT_FLOAT_EQ(op.TimChain, 500);
    EXPECT_EQ(t.LabeledEdit1, u"500"_s);
    EXPECT_FLOAT_EQ(op.LenFix, 100);
    EXPECT_FLOAT_EQ(op.OpPrice, 1000);
    EXPECT_FLOAT_EQ(op.OpNUT, 0);
}

// A grade is held between 1 and MaxGrade, by three routines that must agree: filling the boxes,
// ClampOpGrade and the read-back. With MaxGrade 9, grade 0 becomes 1 and 12 becomes 9; with
// MaxGrade 6, grade 8 becomes 6; 4 is in range and stays.
TEST_F(OpDlgTest, GradeIsClampedToTheGradesInUse)
{
    struct Case {
        uint8_t maxGrade;
        uint8_t grade;
        uint8_t shown;
    };
    for (const Case c : {Case{9, 0, 1}, Case{9, 12, 9}, Case{6, 8, 6}, Case{9, 4, 4}}) {
        // A uint8_t is streamed as a character, so both numbers are widened to int to be readable
        // in the trace.
        SCOPED_TRACE(testing::Message() << int(c.maxGrade) << " " << int(c.grade));
        MaxGrade = c.maxGrade;
        Op op = NewOp(u"x"_s);
        op.OPKvali = c.grade;
        TOpDlgTexts t;
        FillOpDlgTexts(op, t);
        // The list's items count from 0 and the grades from 1, hence the added 1: item 8 stands
        // for grade 9.
        EXPECT_EQ(t.ComboBox9 + 1, c.shown);
        ClampOpGrade(op);
        EXPECT_EQ(op.OPKvali, c.shown);
        // The operation is already clamped at this point, so the read from the earlier filled
        // boxes must give the same grade and not move it again.
        ReadOpDlgTexts(t, op);
        EXPECT_EQ(op.OPKvali, c.shown);
    }
}

// An operation on one place has its place record reset to that place; one divided over several places
// keeps them, and only its main place follows the place box.
TEST_F(OpDlgTest, ReadBackKeepsTheDivisionOfADividedOperation)
{
    Op plain = NewOp(u"a"_s);
    // The place record starts out with a count of 0, so the read-back has to build it: one entry,
    // with the place 7 and the time 40 taken from the boxes, and the same pair as the current
    // place and its time.
    plain.OPUCh.num = 0;
    TOpDlgTexts t;
    FillOpDlgTexts(plain, t);
    t.MaskEdit2 = u"7"_s;
    t.LabeledEdit7 = u"40"_s;
    ReadOpDlgTexts(t, plain);
    EXPECT_EQ(plain.OPUCh.num, 1);
    EXPECT_EQ(plain.OPUCh.nom[0], 7);
    EXPECT_FLOAT_EQ(plain.OPUCh.tim[0], 40);
    EXPECT_EQ(plain.OpCurUch, 7);
    EXPECT_FLOAT_EQ(plain.OpUchTime, 40);

    Op divided = NewOp(u"b"_s);
    // The operation is divided between place 2 with 12 s and place 5 with 18 s; its current place
    // and time match the first entry.
    divided.OpNPart = 2;
    divided.OPUCh.num = 1;
    divided.OPUCh.nom[0] = 2;
    divided.OPUCh.nom[1] = 5;
    divided.OPUCh.tim[0] = 12;
    divided.OPUCh.tim[1] = 18;
    divided.OpCurUch = 2;
    divided.OpUchTime = 12;
    FillOpDlgTexts(divided, t);
    t.MaskEdit2 = u"3"_s;
    ReadOpDlgTexts(t, divided);
    // Typing 3 into the place box renames the first entry from 2 to 3. The second place and both
    // times stay, since resetting the record as for an undivided operation would lose the
    // division.
    EXPECT_EQ(divided.OPUCh.nom[0], 3);
    EXPECT_EQ(divided.OPUCh.nom[1], 5);
    EXPECT_FLOAT_EQ(divided.OPUCh.tim[0], 12);
    EXPECT_FLOAT_EQ(divided.OPUCh.tim[1], 18);
    EXPECT_FLOAT_EQ(divided.OpUchTime, 12);

    // A part line of the divided form keeps everything but what its boxes show.
    Op part = divided;
    // This line stands for the second entry of the division: index 1, place 5 and 18 s agree with
    // nom[1] and tim[1] set above.
    part.OpLevel = 2;
    part.OpIDx = 1;
    part.OpNPart = 5;
    part.OpCurUch = 5;
    part.OpUchTime = 18;
    FillOpDlgTexts(part, t);
    ReadOpDlgTexts(t, part);
    // The place box of the part shows 5, yet the first entry must stay 3. Writing the box into it,
    // as is done for the main line, would put place 5 into the record twice.
    EXPECT_EQ(part.OPUCh.nom[0], 3);
    EXPECT_EQ(part.OpCurUch, 5);
    EXPECT_FLOAT_EQ(part.OpUchTime, 18);
}

// A code is two letters, three numbers filled up with zeros to three digits each, and a closing X:
// 7, 12 and 3 give 007012003. An empty number counts as 000, and X takes the place of a letter
// when no kind or type is chosen.
TEST_F(OpDlgTest, CodeIsComposedFromKindTypeAndTheThreeNumbers)
{
    struct Case {
        int32_t kind, type;
        const char16_t *num, *sub, *var;
        QString expected;
    };
    // The letters are fetched from the same lookup functions instead of being spelt out, so the
    // test checks how a code is put together and does not depend on which letters the lists hold.
    const QString m = GetWorkKindLetter(2), z = GetOpTypeLetter(2), p = GetWorkKindLetter(1);
    const Case cases[] = {
        {2, 2, u"7", u"12", u"3", m + z + u"007012003X"_s},
        {1, 8, u"0", u"0", u"1", p + GetOpTypeLetter(8) + u"000000001X"_s},
        // Item "-" of either list is no kind or type.
        {0, 0, u"5", u"", u"", u"XX005000000X"_s},
        // Longer numbers are kept whole.
        {2, 2, u"1234", u"1", u"1", m + z + u"1234001001X"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        TOpDlgTexts t;
        t.ComboBox7 = c.kind;
        t.ComboBox8 = c.type;
        t.Edit7 = QString::fromUtf16(c.num);
        t.Edit8 = QString::fromUtf16(c.sub);
        t.Edit9 = QString::fromUtf16(c.var);
        EXPECT_EQ(ComposeOpDlgCode(t), c.expected);
        // The same choice is sent through the whole read-back as well, to show that the operation
        // receives the composed code together with the two list positions it came from.
        Op op = NewOp(u"x"_s);
        TOpDlgTexts filled;
        FillOpDlgTexts(op, filled);
        filled.ComboBox7 = c.kind;
        filled.ComboBox8 = c.type;
        filled.Edit7 = t.Edit7;
        filled.Edit8 = t.Edit8;
        filled.Edit9 = t.Edit9;
        ReadOpDlgTexts(filled, op);
        EXPECT_EQ(op.OpCode, c.expected);
        EXPECT_EQ(op.OPTWNum, c.kind);
        EXPECT_EQ(op.OPOpNum, c.type);
    }
}

// The search ignores case, matches anywhere inside a name and returns the first hit in list order:
// "стачать" is in items 1 and 2 and gives 1. "шов" is no part of "швы", so it gives -1. Blanks or
// line breaks alone also give -1 instead of selecting a name.
TEST_F(OpDlgTest, NameSearchFindsTheFirstListedNameHoldingTheText)
{
    const QStringList items{u"Обметать срез"_s, u"Стачать боковые швы"_s, u"Стачать вытачки"_s};
    struct Case {
        const char16_t *typed;
        int32_t found;
    };
    for (const Case c : {Case{u"стачать", 1}, Case{u"ВЫТАЧ", 2}, Case{u"срез", 0}, Case{u"шов", -1},
                         Case{u"  ", -1}, Case{u"\r\n", -1}}) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        EXPECT_EQ(FindNameItem(items, QString::fromUtf16(c.typed)), c.found);
    }
}

// The picked operation replaces the contents of the line being edited, but the line keeps its
// position in the document: its number 15 and group 3 outlast the 300 and 1 of the picked one.
TEST_F(OpDlgTest, PickedOperationKeepsOnlyNumberAndGroup)
{
    Op picked = NewOp(u"Стачать вытачки"_s, 9, u"1022 M"_s);
    picked.OPNode = 4;
    picked.OpTime0 = 77;
    picked.OpNum = 300;
    picked.OpGroup = 1;
    Op op = NewOp(u"ст"_s, 2);
    op.OpNum = 15;
    op.OpGroup = 3;
    TakePickedOp(picked, op);
    EXPECT_EQ(op.OpName, picked.OpName);
    EXPECT_EQ(op.OPNode, 4);
    EXPECT_EQ(op.OpCode, picked.OpCode);
    EXPECT_EQ(op.OpMachName, u"1022 M"_s);
    EXPECT_FLOAT_EQ(op.OpTime0, 77);
    EXPECT_EQ(op.OpNum, 15);
    EXPECT_EQ(op.OpGroup, 3);
}

// The comparison is not uniform: the name and the machine are compared without regard to case, the
// auxiliary device with it. Even a time change of 0.0001 s counts as a change.
TEST_F(OpDlgTest, CancelAsksOnlyWhenADialogFieldChanged)
{
    struct Case {
        const char *name;
        std::function<void(Op &)> change;
        bool changed;
    };
    const Case cases[] = {
        {"name case only", [](Op &op) { op.OpName = op.OpName.toUpper(); }, false},
        {"machine case only", [](Op &op) { op.OpMachName = u"1022 m"_s; }, false},
        {"auxiliary case", [](Op &op) { op.OpAddMh1 = u"линейка"_s; }, true},
        {"name", [](Op &op) { op.OpName += u"!"_s; }, true},
        {"time", [](Op &op) { op.OpTime0 += 0.0001f; }, true},
        {"workers", [](Op &op) { op.OpNumWrk = 2; }, true},
        {"worker name", [](Op &op) { op.oppeop[0].Name = u"П"_s; }, true},
        {"code", [](Op &op) { op.OpCode[0] = u'X'; }, true},
        {"node", [](Op &op) { op.OPNode = 9; }, true},
        {"speed text", [](Op &op) { op.OpMachSpd = u"3000"_s; }, true},
        {"tack thread", [](Op &op) { op.LenFix = 1; }, true},
        // Fields the dialog does not show do not count.
        {"picture", [](Op &op) { op.OpPicName = u"a.bmp"_s; }, false},
        {"machine time", [](Op &op) { op.OpTimeM = 3; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Op before = NewOp(u"Стачать"_s, 3, u"1022 M"_s);
        // The base value is set here so that the row typing "линейка" differs from it in the case
        // of one letter and in nothing else.
        before.OpAddMh1 = u"Линейка"_s;
        Op after = before;
        c.change(after);
        EXPECT_EQ(OpDlgFieldsChanged(after, before), c.changed);
    }
}

// ---- the write into the current database group -----------------------------------------------------------

class OpDBWriteTest : public OpDlgTest
{
protected:
    // The group is written to its file and then loaded, so memory and file start out equal. The
    // numbers 1, 2 and 4 leave 3 free, which the tests below rely on. If the load fails, the
    // assertion ends the set-up and the test body does not run.
    void SetUp() override
    {
        OpDlgTest::SetUp();
        WriteGroup(1, u"Полочка"_s,
                   {NewOp(u"Стачать вытачки"_s, 1, u"1022 M"_s), NewOp(u"Обметать срез"_s, 2, u"51 A"_s),
                    NewOp(u"Заутюжить"_s, 4)});
        CurGroup = 1;
        int32_t count = 0;
        ASSERT_TRUE(LoadOpsGroup(1, *DBOps, count));
    }
    // The names are read afresh from the file into a separate document, so the tests see what was
    // really written and not what the group in memory holds.
    QStringList FileNames() const
    {
        auto doc = std::make_unique<Ops>();
        int32_t count = 0;
        EXPECT_TRUE(ReadOpsGroup(1, *doc, count, false));
        return GroupNamesOf(*doc);
    }
    // The numbers come from the operation codes and are listed in line order, counted from 1, so a
    // test can check both the numbering and where a line was put.
    QList<int32_t> FileNumbers() const
    {
        auto doc = std::make_unique<Ops>();
        int32_t count = 0;
        EXPECT_TRUE(ReadOpsGroup(1, *doc, count, false));
        QList<int32_t> numbers;
        for (int32_t i = 1; i <= doc->NumberOpers; ++i)
            numbers.append(GetOpCodeNum(doc->o[i].OpCode));
        return numbers;
    }
};

TEST_F(OpDBWriteTest, NewOperationWithAFreeNumberIsAdded)
{
    Op op = NewOp(u"Пришить карман"_s, 3);
    // The boxes a call will raise, with the answers they return, have to be announced before the
    // call.
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Операция добавлена : "_s);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::Added);
    EXPECT_EQ(FileNames(),
              (QStringList{u"Стачать вытачки"_s, u"Обметать срез"_s, u"Заутюжить"_s, u"Пришить карман"_s}));
    // The new line goes to the end and the group is not sorted by number, hence 3 after 4.
    EXPECT_EQ(FileNumbers(), (QList<int32_t>{1, 2, 4, 3}));
}

TEST_F(OpDBWriteTest, TakenNumberIsReplacedByAFreeOneOnlyWhenTheUserAgrees)
{
    Op op = NewOp(u"Пришить карман"_s, 2);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"номер 3?"_s);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::Cancelled);
    EXPECT_EQ(FileNames().size(), 3);
    // Refusing leaves the caller's operation alone too: it still has number 2, so the user can go
    // on editing or try again.
    EXPECT_EQ(GetOpCodeNum(op.OpCode), 2);
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::No);

    // A box closed without an answer counts as a refusal, the same as No.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::None);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::Cancelled);

    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"номер 3?"_s);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Операция добавлена"_s);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::Added);
    // On agreement the caller's operation itself is renumbered, not just the line in the file,
    // while the two letters at the start of its code are kept.
    EXPECT_EQ(GetOpCodeNum(op.OpCode), 3);
    EXPECT_EQ(op.OpCode.left(2), NewOp(u"x"_s).OpCode.left(2));
    EXPECT_EQ(FileNumbers(), (QList<int32_t>{1, 2, 4, 3}));
}

// An equal operation (same name and machine, same price) is written over, under its own number without a
// question; a number held by another line proposes the equal operation's number.
TEST_F(OpDBWriteTest, EqualOperationIsReplacedInItsLine)
{
    Op same = NewOp(u"обметать СРЕЗ"_s, 2, u"51 a"_s);
    same.OpComment = u"новый"_s;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"уже есть"_s);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Операция заменена : "_s);
    EXPECT_EQ(WriteOpToGroup(same), TOpDBWrite::Replaced);
    EXPECT_EQ(FileNames(), (QStringList{u"Стачать вытачки"_s, u"обметать СРЕЗ"_s, u"Заутюжить"_s}));

    Op renumbered = NewOp(u"Стачать вытачки"_s, 4, u"1022 M"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"уже есть"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"номер 1?"_s);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Операция заменена"_s);
    EXPECT_EQ(WriteOpToGroup(renumbered), TOpDBWrite::Replaced);
    EXPECT_EQ(FileNumbers(), (QList<int32_t>{1, 2, 4}));
}

TEST_F(OpDBWriteTest, MissingGroupAsksAndWritesNothing)
{
    CurGroup = 2;
    Op op = NewOp(u"Пришить карман"_s, 3);
    // Yes and No both end in NoGroup here: agreeing does not create the group's file, and the
    // operation is not written.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Группа не существует"_s);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::NoGroup);
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::Yes);
    EXPECT_FALSE(QFile::exists(GetOpsDBFileName(2)));

    // Group 0 takes the same path as a group without a file.
    CurGroup = 0;
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"Группа не существует"_s);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::NoGroup);
    EXPECT_FALSE(QFile::exists(GetOpsDBFileName(0)));
}

TEST_F(OpDBWriteTest, FullGroupSaysSoAndWritesNothing)
{
    // Only the group in memory is filled up to its capacity; the file keeps its three lines. The
    // comparison of the bytes below would therefore show a write of the full group at once.
    for (int32_t i = DBOps->NumberOpers + 1; i <= MaxOpers; ++i)
        DBOps->o.Renew(i, NewOp(u"op "_s + QString::number(i), i));
    DBOps->NumberOpers = MaxOpers;
    const QByteArray before = ReadBytes(GetOpsDBFileName(1));
    Op op = NewOp(u"Пришить карман"_s, 900);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"800"_s);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::NotWritten);
    EXPECT_EQ(ReadBytes(GetOpsDBFileName(1)), before);
}

// A group whose file could not be read whole: the write asks first; No writes nothing, tells of no operation
// added, and leaves the group in memory as it was.
TEST_F(OpDBWriteTest, AGroupThatCouldNotBeReadIsWrittenOverOnlyWhenTheUserSaysSo)
{
    const QString file = GetOpsDBFileName(1);
    // Half of the file is cut off, which leaves a file that exists but cannot be read whole, a
    // different case from a missing group.
    const QByteArray damaged = ReadBytes(file).left(ReadBytes(file).size() / 2);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(damaged);
    // The file is closed before it is loaded, so that the shortened contents are on disk.
    f.close();
    int32_t count = 0;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
    ASSERT_FALSE(LoadOpsGroup(1, *DBOps, count));
    Op op = NewOp(u"Пришить карман"_s, 3);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, file);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::NotWritten);
    // The expected boxes are checked here, before new ones are announced, so that the refused
    // write and the agreed one are judged apart.
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(ReadBytes(file) == damaged);
    // The failed load left the group in memory empty, and the refused operation must not remain in
    // it, or a later write would carry it into the file.
    EXPECT_EQ(DBOps->NumberOpers, 0);

    // After Yes the file is replaced by the group in memory, so it holds the new operation alone;
    // the lines of the damaged file are gone.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, file);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Операция добавлена"_s);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::Added);
    EXPECT_EQ(FileNames(), QStringList{u"Пришить карман"_s});
}

TEST_F(OpDBWriteTest, UnnamedOperationIsNotWritten)
{
    // A name of blanks counts as no name. No box is announced, because the write is turned down
    // without a message.
    Op op = NewOp(u"  "_s, 3);
    EXPECT_EQ(WriteOpToGroup(op), TOpDBWrite::NotWritten);
    EXPECT_EQ(FileNames().size(), 3);
}

// ---- the main window's new operation --------------------------------------------------------------------

TEST_F(OpDlgTest, NewOperationOfTheAddCommand)
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    // With no current group the call selects group 1 itself and changes the shared CurGroup, which
    // the checks below confirm.
    CurGroup = 0;
    Op op;
    ASSERT_TRUE(MakeNewOperation(*doc, 0, op));
    EXPECT_EQ(CurGroup, 1);
    EXPECT_EQ(op.OpNum, 1);
    EXPECT_EQ(op.OpGroup, 1);
    EXPECT_EQ(op.OpCode, u"XX000000001X"_s);
    EXPECT_EQ(op.OpType, 1);

    // The gaps between 10, 20 and 30 let the result show which line the new number was derived
    // from.
    for (int32_t n : {10, 20, 30}) {
        Op line = NewOp(u"op"_s);
        line.OpNum = n;
        InsertOpAt(*doc, doc->NumberOpers + 1, line);
    }
    CurGroup = 3;
    // Position 0 means that no line is chosen, so the number follows the last line: 30 + 1 = 31.
    ASSERT_TRUE(MakeNewOperation(*doc, 0, op));
    EXPECT_EQ(op.OpNum, 31);
    EXPECT_EQ(op.OpCode, u"XX000000003X"_s);
    ASSERT_TRUE(MakeNewOperation(*doc, 2, op));
    EXPECT_EQ(op.OpNum, 19);
    ASSERT_TRUE(MakeNewOperation(*doc, 9, op)); // a click beyond the lines numbers after the last
    EXPECT_EQ(op.OpNum, 31);

    // Before a line numbered 1 or 0 the number is still 1.
    for (int32_t first : {1, 0}) {
        // One less than 1 or 0 would be 0 or -1, and operation numbers start at 1.
        doc->o.Edit(1).OpNum = first;
        ASSERT_TRUE(MakeNewOperation(*doc, 1, op));
        EXPECT_EQ(op.OpNum, 1) << first;
    }

    // Just the count is raised, without adding lines, because the refusal depends on the count
    // alone.
    doc->NumberOpers = MaxOpers;
    EXPECT_FALSE(MakeNewOperation(*doc, 0, op));
}

TEST_F(OpDlgTest, AccessoriesListIsReadSortedAndCutButNeverCreated)
{
    const QString name = TechDBFolder + u"nomenate.sp"_s;
    // A missing file gives an empty list, and reading must not leave an empty file behind.
    EXPECT_TRUE(ReadAccessoriesList(name).isEmpty());
    EXPECT_FALSE(QFile::exists(name));

    const QByteArray longLine(60, 'b');
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The lines are out of order and mix both kinds of line ending. The result must be free of the
    // "\r", sorted, and have the line of 60 characters cut to 50.
    file.write("zip\r\n" + longLine + "\r\nAnchor\n");
    file.close();
    const QStringList list = ReadAccessoriesList(name);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], u"Anchor"_s);
    EXPECT_EQ(list[1], QString(50, u'b'));
    EXPECT_EQ(list[2], u"zip"_s);

    // A database folder copied from elsewhere may spell the name in capitals.
    ASSERT_TRUE(QFile::rename(name, TechDBFolder + u"NOMENATE.SP"_s));
    // Where file names are case-sensitive, this passes only if the reader looks for the name
    // regardless of case.
    EXPECT_EQ(ReadAccessoriesList(name), list);
}
