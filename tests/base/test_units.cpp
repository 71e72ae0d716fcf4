/*
 * Checks that lengths and areas kept in millimetres and square millimetres are shown in the chosen
 * unit, and that typed lengths are read back as millimetres. The unit reaches the tested functions
 * in two ways: in a lenformat passed to the call, or through RegIni, which SetGlobal and SetArea
 * fill beforehand. A test that relies on a stored unit must therefore write it before the call.
 * The panel and unit list tests trace a unit to its item and back without showing a window. Where
 * a message box is due, Dialogs() is told of it before the call that raises it.
 */
#include "d_msg.h"
#include "d_regini.h"
#include "d_unitpanels.h"
#include "d_units.h"
#include "krv_test.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>
#include <memory>
#include <random>

class UnitsTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
    }
    void TearDown() override
    {
        KrvTest::TearDown();
    }
    // The default format has no decimals; tests that pass only a unit rely on reading and on box
    // texts not being cut to that format.
    void SetGlobal(int32_t unit, const char *format = "5.0")
    {
        RegIni->WriteInteger(QStringLiteral("sysmetrix"), QStringLiteral("lengthunits"), unit);
        RegIni->WriteString(QStringLiteral("sysmetrix"), QStringLiteral("lengthformat"),
                            QLatin1String(format));
    }
    // Areas have settings of their own under "metrix", so changing the global length unit does not
    // stand in for this call.
    void SetArea(int32_t unit, const char *format)
    {
        RegIni->WriteInteger(QStringLiteral("metrix"), QStringLiteral("area"), unit);
        RegIni->WriteString(QStringLiteral("metrix"), QStringLiteral("areaformat"), QLatin1String(format));
    }

private:
};

TEST_F(UnitsTest, LengthsAreShownInTheFormatsUnit)
{
    struct Case {
        const char *name;
        int32_t unit;
        const char *format;
        float x;
        const char *expected;
    };
    // Each length is in millimetres and is divided by the size of the unit: 125 mm in unit 1 is
    // 12.5 cm, which "5.2" would print as 12.50 before the trailing zero goes. 1250 mm is 12.5 dm
    // or 1.25 m, and 254 mm is 10 inches.
    const Case cases[] = {
        {"centimetres drop trailing zeros", 1, "5.2", 125, "12.5"},
        {"millimetres without leading blanks", 0, "8.0", 125, "125"},
        {"whole centimetres drop the point", 1, "5.2", 120, "12"},
        {"metres", 3, "7.3", 1250, "1.25"},
        {"decimetres", 2, "5.1", 1250, "12.5"},
        {"inches", 4, "6.2", 254, "10"},
        {"yards", 5, "6.2", 914.4f, "1"},
        // The exact factors: 1000 mm is 39.370079 inches, 1.0936133 yards.
        {"inches at four decimals", 4, "8.4", 1000, "39.3701"},
        {"yards at six decimals", 5, "8.6", 1000, "1.093613"},
        {"unknown unit is millimetres", 9, "5.0", 125, "125"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Unit 9 goes through MakeLenFormat like the others, so the fallback to millimetres is
        // tested on the whole path. The conversion to std::string lets a failure print readable
        // text.
        EXPECT_EQ(FormatLength(MakeLenFormat(uint8_t(c.unit), QLatin1String(c.format)), c.x).toStdString(),
                  c.expected);
    }
    const lenformat cm = MakeLenFormat(1, QStringLiteral("5.2"));
    EXPECT_EQ(FormatLengthWithUnit(cm, 125), QStringLiteral("12.5") + SysMsg(QStringLiteral("cm043")));
    EXPECT_EQ(FormatLengthPair(cm, 125, 10), QStringLiteral("12.5 : 1"));
    // The format alone would round 12.34 cm to 12; the two extra decimals keep the digits.
    EXPECT_EQ(FormatLengthExtraDecimals(MakeLenFormat(1, QStringLiteral("5.0")), 2, 123.4f),
              QStringLiteral("12.34"));
    EXPECT_EQ(LengthUnitName(4), QStringLiteral("\""));
    EXPECT_EQ(LengthUnitName(5), QStringLiteral("yd"));
    // An unknown unit has no name, although FormatLength above still shows its lengths as
    // millimetres.
    EXPECT_EQ(LengthUnitName(6), QStringLiteral("???"));
}

TEST_F(UnitsTest, FormatTextsAreNormalised)
{
    // A decimal comma is stored as a point, so both ways of typing a format give one text.
    EXPECT_EQ(MakeLenFormat(1, QStringLiteral("8,2")).f, QStringLiteral("8.2"));
    // An empty text becomes "5.0", and the parsed numbers must agree with that replacement, not
    // with the empty input.
    const lenformat none = MakeLenFormat(0, QString());
    EXPECT_EQ(none.f, QStringLiteral("5.0"));
    EXPECT_EQ(none.d, 5);
    EXPECT_EQ(none.m, 0);
}

TEST_F(UnitsTest, ContextFormatsFallBackToTheGlobalOne)
{
    SetGlobal(1, "6.1");
    // Nothing has been written for "prn" in this test yet, so both the unit and the text must come
    // from the global setting.
    const lenformat prn = ReadPrintLengthFormat();
    EXPECT_EQ(prn.u, 1);
    EXPECT_EQ(prn.f, QStringLiteral("6.1"));
    // From here the print context has a format of its own and no longer follows the global one.
    WriteContextLengthFormat(QStringLiteral("prn"), MakeLenFormat(4, QStringLiteral("7.3")));
    EXPECT_EQ(ReadPrintLengthFormat().u, 4);
    int32_t w = 0, d = 0;
    ParsePrintLengthFormat(w, d);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(ReadLengthFormat().f, QStringLiteral("6.1")) << "the global format is untouched";
    // 254 mm divided by 25.4 is 10 inches. With the global unit 1 it would be 25.4 cm, so the text
    // also proves which setting was used.
    EXPECT_EQ(FormatPrintLengthWithUnit(254), QStringLiteral("10 (\") "));
    // The old key is the default of the global unit.
    RegIni->DeleteKey(QStringLiteral("sysmetrix"), QStringLiteral("lengthunits"));
    // The key deleted above would otherwise still answer with unit 1 and hide this value.
    RegIni->WriteInteger(QStringLiteral("metrix"), QStringLiteral("length"), 3);
    EXPECT_EQ(GetLengthUnit(), 3);
}

TEST_F(UnitsTest, TypedLengthsComeBackInMillimetres)
{
    struct Case {
        const char *name;
        int32_t unit;
        const char *text;
        float expected;
    };
    const Case cases[] = {
        {"centimetres with a decimal comma", 1, "12,5", 125},
        {"millimetres", 0, "12.5", 12.5f},
        {"inches", 4, "1", 25.4f},
        {"decimetres", 2, "1.5", 150},
        {"metres", 3, "1.5", 1500},
        {"yards", 5, "1", 914.4f},
        {"not a number reads as 0", 1, "abc", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetGlobal(c.unit);
        // Starts as true so that the check below fails if the function leaves the flag unwritten.
        bool clamped = true;
        // The limits are wide enough that none of the cases is clamped; "12,5" in centimetres is
        // 125 mm.
        EXPECT_FLOAT_EQ(ParseLengthTextEx(QLatin1String(c.text), clamped, -1e6f, 1e6f), c.expected);
        EXPECT_FALSE(clamped);
    }
    SetGlobal(1);
    bool clamped = false;
    // The text is in centimetres but the limits are in millimetres: 500 cm is 5000 mm, above 3000,
    // so the upper limit comes back. The flag starts as false this time, to show that it gets set.
    EXPECT_FLOAT_EQ(ParseLengthTextEx(QStringLiteral("500"), clamped, 0, 3000), 3000);
    EXPECT_TRUE(clamped);
    // -1 cm is -10 mm, below the lower limit of 5.
    EXPECT_FLOAT_EQ(ParseLengthValue(QStringLiteral("-1"), 5, 3000), 5);
    // The result is a text in millimetres: 12.5 cm becomes "125".
    EXPECT_EQ(NormalizeLengthText(QStringLiteral("12,5")), QStringLiteral("125"));
}

TEST_F(UnitsTest, LengthEditBoxesClampAndShowDisplayUnits)
{
    SetGlobal(1);
    QLineEdit edit;
    // The global format here is "5.0", yet the box shows the decimal: a box must not lose digits
    // of the length it holds.
    EXPECT_EQ(SetEditLength(&edit, 125), QStringLiteral("12.5"));
    EXPECT_EQ(edit.toolTip(), QStringLiteral("Real"));
    edit.setText(QStringLiteral("500"));
    // 500 cm is 5000 mm; the value is clamped to 3000 and the box is rewritten as 300 cm.
    // QLineEdit::setText clears the modified flag, so this is the path of a box the user has not
    // edited.
    EXPECT_FLOAT_EQ(GetEditLength(&edit, 0, 3000), 3000);
    EXPECT_EQ(edit.text(), QStringLiteral("300"));
    edit.setText(QStringLiteral("12,56"));
    // 12.56 cm is 125.6 mm, which rounds to 126. Only the returned number is rounded, not the
    // text.
    EXPECT_EQ(GetEditLengthRounded(&edit, 0, 3000), 126);
    EXPECT_EQ(edit.text(), QStringLiteral("12,56")) << "a value in range stays as typed";
}

// A box of a length shows, in every unit, a text that reads back in that unit as the length kept: the decimal
// of millimetres shifted into cm, dm and m, a length in inches or yards to the digits that tell it, none of a
// float's binary noise.
TEST_F(UnitsTest, EveryLengthShowsATextThatReadsBackAsItInEveryUnit)
{
    struct Case {
        const char *name;
        int32_t unit;
        float x;
        const char *shown;
    };
    // The table is used both ways, from x to the text and from the text to x. The digits are as
    // many as the float needs: 0.05 mm / 25.4 gives 0.001968504 inches, while 31.358078 mm needs
    // only 1.23457.
    const Case cases[] = {
        {"a sheet in inches", 4, 60000, "2362.2047"},
        {"a metre in inches", 4, 1000, "39.370079"},
        {"a cut bridge's distance in inches", 4, 40, "1.5748031"},
        {"the smallest arrow step in inches", 4, 0.05f, "0.001968504"},
        {"a metre in yards", 5, 1000, "1.0936133"},
        {"a thousandth in centimetres", 1, 0.049f, "0.0049"},
        {"four decimals in centimetres", 1, 0.1235f, "0.01235"},
        {"a long length in decimetres", 2, 13064.1914f, "130.64191"},
        {"a thousandth in metres", 3, 0.001f, "0.000001"},
        {"millimetres as they are", 0, 12.3456f, "12.3456"},
        {"a whole length in centimetres", 1, 125, "12.5"},
        {"a length typed in inches", 4, 31.358078f, "1.23457"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetGlobal(c.unit);
        EXPECT_EQ(KeptLengthText(c.x).toStdString(), c.shown);
        bool clamped = true;
        // Compares exactly instead of with EXPECT_FLOAT_EQ, because a difference in the last bit
        // would already change a stored length when a dialog is confirmed.
        EXPECT_EQ(ParseLengthTextEx(QLatin1String(c.shown), clamped, -1e9f, 1e9f), c.x);
    }
    // Lengths held to the thousandth, and any a Single holds, in every unit: OK after OK keeps each.
    std::mt19937 random(137);
    // An exponent from -4 to 5 spreads the lengths evenly over the scales from 0.0001 to 100000
    // mm; drawing the length itself would hardly reach the small ones.
    std::uniform_real_distribution<double> magnitude(-4, 5);
    for (int32_t unit = 0; unit <= 5; ++unit) {
        SetGlobal(unit);
        int32_t drifted = 0;
        std::string first;
        for (int32_t k = 0; k < 4000; ++k) {
            const double v = std::pow(10.0, magnitude(random));
            // Odd rounds take the float as drawn, even rounds one rounded to the thousandth:
            // 12.34567 becomes 12346 / 1000 = 12.346. A draw below 0.0005 rounds to 0, so zero is
            // covered too.
            const float x = k % 2 ? float(v) : float(std::nearbyint(v * 1000) / 1000);
            const QString shown = KeptLengthText(x);
            bool clamped = false;
            const float back = ParseLengthTextEx(shown, clamped, -1e9f, 1e9f);
            // The count rises on each mismatch, but only the first one is described, which keeps a
            // failure to one message per unit.
            if (back != x && drifted++ == 0)
                first = QString::number(double(x), 'g', 9).toStdString() + " mm shows " + shown.toStdString();
            // Small and large lengths must be written out in full, without an exponent.
            EXPECT_FALSE(shown.contains(QLatin1Char('e'))) << shown.toStdString();
        }
        EXPECT_EQ(drifted, 0) << "unit " << unit << ": " << first;
    }
}

// A length beyond a box's range is named with its limits as the box would show them, so that they read back
// as the limits.
TEST_F(UnitsTest, TheOutOfRangeWarningNamesTheLimitsWhole)
{
    SetGlobal(4);
    QLineEdit edit;
    SetEditLength(&edit, 10);
    edit.setText(QStringLiteral("0.0001"));
    // setText leaves the box unmodified; this puts it in the state that typing leaves.
    edit.setModified(true);
    // The limits 0.05 and 1000 mm appear in inches, with the same digits as a box holding them:
    // 1000 / 25.4 is 39.370079.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("(0.001968504 .. 39.370079)"));
    // 0.0001 inch is 0.00254 mm, below 0.05. The limit must come back exactly, hence no tolerance.
    EXPECT_EQ(GetEditLength(&edit, 0.05f, 1000), 0.05f);
    EXPECT_EQ(edit.text(), QStringLiteral("0.001968504"));
    EXPECT_TRUE(IsLengthBox(&edit));
}

TEST_F(UnitsTest, AreasAreRightAlignedWithAllDecimals)
{
    struct Case {
        const char *name;
        int32_t unit;
        float x;
        const char *expected;
    };
    // Areas are divided by the square of the unit: 645.16 is 25.4 * 25.4, one square inch, and
    // 1000000 mm² is about 1.196 square yards, shown as 1.2. Unlike lengths, the text is padded to
    // the format's width of 7 and keeps a trailing zero.
    const Case cases[] = {
        {"square metres", 3, 1000000, "    1.0"}, {"square yards", 5, 1000000, "    1.2"},
        {"square inches", 4, 645.16f, "    1.0"}, {"square centimetres", 1, 250, "    2.5"},
        {"square millimetres", 0, 12, "   12.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetArea(c.unit, "7.1");
        EXPECT_EQ(FormatArea(c.x).toStdString(), c.expected);
    }
    SetArea(5, "7.1");
    EXPECT_EQ(AreaUnitName(), QStringLiteral("yd²"));
    EXPECT_EQ(FormatAreaWithUnit(1000000), QStringLiteral("    1.2 (yd²) "));
}

TEST_F(UnitsTest, AnglesAndUsage)
{
    // The angle goes in as radians; the number is padded to 7 characters before the degree sign.
    EXPECT_EQ(AngleToDegreeText(float(M_PI / 2)), QStringLiteral("   90.0°"));
    EXPECT_EQ(FormatUsagePercent(0, 82.456f), QStringLiteral("82.46"));
    // Mode 1 shows the remainder, 100 - 25 = 75, where mode 0 shows the value itself, rounded to
    // two decimals.
    EXPECT_EQ(FormatUsagePercent(1, 25), QStringLiteral("75"));
}

TEST_F(UnitsTest, LengthFormatPanel)
{
    QWidget owner;
    QWidget *panel = CreateFormatPanel(&owner);
    SetupLengthFormatPanel(panel, true);
    const QList<QRadioButton *> items = panel->findChild<QGroupBox *>()->findChildren<QRadioButton *>();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), SysMsg(QStringLiteral("cm150")));
    // isHidden tells an item hidden on purpose. isVisible would be false for all of them, since
    // the owner is never shown.
    EXPECT_TRUE(items[2]->isHidden()) << "short: no metres";
    EXPECT_TRUE(items[4]->isHidden()) << "short: no yards";
    EXPECT_FALSE(items[3]->isHidden());
    EXPECT_EQ(panel->findChild<QGroupBox *>()->title(),
              QLatin1Char(' ') + SysMsg(QStringLiteral("cm160")) + QLatin1Char(' '));
    EXPECT_EQ(panel->findChild<QLabel *>()->text(), SysMsg(QStringLiteral("cm161")));

    // Units 2 and 3 share item 2, so from there on the item number is one less than the unit.
    const std::pair<int32_t, int32_t> unitToItem[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}};
    for (const auto &[unit, item] : unitToItem) {
        ShowLengthFormatPanel(panel, MakeLenFormat(uint8_t(unit), QStringLiteral("6.2")));
        EXPECT_EQ(PanelItemIndex(panel), item) << "unit " << unit;
    }
    // Item 3 must be read back as unit 4, not as its own index.
    items[3]->setChecked(true);
    panel->findChild<QLineEdit *>()->setText(QStringLiteral("9,3"));
    const lenformat lf = ReadLengthFormatPanel(panel);
    EXPECT_EQ(lf.u, 4);
    EXPECT_EQ(lf.f, QStringLiteral("9.3"));
    panel->findChild<QLineEdit *>()->clear();
    // An emptied field gives the default format instead of an empty one.
    EXPECT_EQ(ReadLengthFormatPanel(panel).f, QStringLiteral("5.0"));

    // A typed text that is no format is refused with a word naming it; a format is taken quietly.
    for (const QString &typed : {QStringLiteral("1x"), QStringLiteral("-5"), QStringLiteral("6.2")}) {
        SCOPED_TRACE(typed.toStdString());
        auto *edit = panel->findChild<QLineEdit *>();
        edit->setText(typed);
        edit->setModified(true);
        const bool format = typed == QStringLiteral("6.2");
        // A box is expected only for the refused texts, and it must contain the text typed.
        if (!format)
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, typed);
        EXPECT_EQ(TakeFormatPanel(panel), format);
    }
}

TEST_F(UnitsTest, AreaFormatPanelRoundTrips)
{
    QWidget owner;
    QWidget *panel = CreateFormatPanel(&owner);
    SetupAreaFormatPanel(panel);
    ASSERT_EQ(panel->findChild<QGroupBox *>()->findChildren<QRadioButton *>().size(), 4);
    struct Case {
        const char *name;
        int32_t unit, item;
    };
    // Square inches have no item; they must neither show as square yards nor be lost on saving.
    const Case cases[] = {{"mm", 0, -1}, {"cm", 1, 0},    {"dm", 2, 1},
                          {"m", 3, 2},   {"inch", 4, -1}, {"yd", 5, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetArea(c.unit, "8.2");
        ShowAreaFormatPanel(panel);
        EXPECT_EQ(PanelItemIndex(panel), c.item);
        EXPECT_EQ(panel->findChild<QLineEdit *>()->text(), QStringLiteral("8.2"));
        // Overwrites the settings after the panel has read them, so that the save must really
        // write the unit and format back. With no item checked there is nothing to derive the unit
        // from, so the stored one is left in place and must survive the save.
        if (c.item >= 0)
            SetArea(0, "7.1");
        SaveAreaFormatPanel(panel);
        EXPECT_EQ(RegIni->ReadInteger(QStringLiteral("metrix"), QStringLiteral("area"), -1), c.unit);
        EXPECT_EQ(RegIni->ReadString(QStringLiteral("metrix"), QStringLiteral("areaformat"), QString()),
                  QStringLiteral("8.2"));
    }
}

TEST_F(UnitsTest, LengthUnitList)
{
    QComboBox box;
    const std::pair<int32_t, int32_t> unitToItem[] = {{0, 0}, {1, 1}, {4, 2}, {9, 0}};
    for (const auto &[unit, item] : unitToItem) {
        // The same box is filled again and again; the fixed count shows that a refill replaces the
        // items instead of adding to them. Unit 9 has no item and selects the first.
        FillLengthUnitCombo(&box, unit);
        ASSERT_EQ(box.count(), 3);
        EXPECT_EQ(box.currentIndex(), item) << unit;
    }
    // A unit stored by another program of the suite is offered as a fourth item, so that the list gives it
    // back.
    for (const int32_t unit : {2, 3, 5}) {
        FillLengthUnitCombo(&box, unit);
        // Three units in a row still give four items, so the extra one of the previous round is
        // gone.
        ASSERT_EQ(box.count(), 4);
        EXPECT_EQ(box.currentIndex(), 3);
        EXPECT_EQ(box.currentText(), LengthUnitName(unit));
        EXPECT_EQ(GetLengthUnitCombo(&box), unit);
    }
    FillLengthUnitCombo(&box, 0);
    EXPECT_EQ(box.itemText(2), QStringLiteral("\""));
    box.setCurrentIndex(2);
    // The item's index is 2 but its unit is 4; callers must go through GetLengthUnitCombo and not
    // use the index.
    EXPECT_EQ(GetLengthUnitCombo(&box), 4);
    box.setCurrentIndex(1);
    EXPECT_EQ(GetLengthUnitCombo(&box), 1);
}
