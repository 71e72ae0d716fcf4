// The calibration dialog (coefficients from a test drawing, cancelling the calibration) and the grade-colour
// dialog (rows by pens, the custom colours of the colour dialog, OK and Cancel).
#include "settings_fixture.h"

#include "cplt_9.h"
#include "cplt_f8.h"
#include "pl_dialect.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace
{

// Checks the arithmetic by direct calls and the two dialogs through their widgets, with message
// boxes and colour choices queued in Dialogs() before the click that raises them. PlotPrm is the
// state shared with the dialogs: a test sets its calibration fields before building a Tcpltf8,
// which starts from them, and reads PLOTGC back after a Tcplt9 closes. The base SetUp gives each
// test fresh parameters.
class Calibration : public PlotSettingsTest
{
};

} // namespace

TEST_F(Calibration, CoefficientsComeFromGivenAndMeasuredLengths)
{
    // The measured drawing already carries the old coefficient, so the expected one is old * given
    // / measured. In the last row the old 0.05 counts as 1, giving 100 / 50 = 2 and not 0.1.
    const struct {
        const char *what;
        float xmult, ymult;                     // in force before
        float givenX, measuredX, givenY, measuredY;
        float newX, newY;
    } cases[] = {
        {"1000 drawn as 995", 1, 1, 1000, 995, 0, 0, 1000.0f / 995, 1},
        {"a drawing made with that calibration refines nothing", 1000.0f / 995, 1, 1000, 1000, 0, 0,
         1000.0f / 995, 1},
        {"a zero given length leaves its coefficient", 1, 1.2f, 500, 500, 0, 321, 1, 1.2f},
        {"a measured length of almost nothing gives 1", 1.3f, 1, 800, 0.05f, 0, 0, 1, 1},
        {"a coefficient near zero is not divided by", 0.05f, 1, 100, 50, 0, 0, 2, 1},
    };
    for (const auto &c : cases) {
        TCalibrationResult r;
        r.XMult = c.xmult;
        r.YMult = c.ymult;
        ComputeCalibration(r, c.givenX, c.measuredX, c.givenY, c.measuredY, 1.5f);
        EXPECT_NEAR(r.XMult, c.newX, 1e-5) << c.what;
        EXPECT_NEAR(r.YMult, c.newY, 1e-5) << c.what;
        EXPECT_FLOAT_EQ(r.GAP, 1.5f) << c.what;
    }
}

TEST_F(Calibration, TheDialogAppliesClampsAndCancelsTheCalibration)
{
    PlotPrm.PlotCorX = 1.25f;
    PlotPrm.PlotCorY = 1;
    PlotPrm.PlotGapCor = 2;
    Tcpltf8 d;
    d.show();
    EXPECT_FALSE(d.Button1->isEnabled());
    EXPECT_FALSE(d.Button3->isEnabled());
    EXPECT_TRUE(d.Button4->isEnabled()); // X differs from 1
    EXPECT_EQ(d.Label5->text(), u"X factor: 1.25"_s);

    d.Edit1->setText(u"30000"_s); // past 20000
    // This clamp is not read back from the box but shows in XMult: left at 25000, it would give
    // 1.25 * 20000 / 25000 = 1.
    d.Edit2->setText(u"25000"_s);
    d.Edit5->setText(u"-5000"_s);
    EXPECT_TRUE(d.Button3->isEnabled());
    d.Button3->click();
    EXPECT_EQ(d.Edit1->text(), u"20000"_s);
    EXPECT_EQ(d.Edit5->text(), u"-1000"_s);
    // 20000 given, 20000 measured under a coefficient of 1.25: the drawing was 16000 uncalibrated.
    EXPECT_FLOAT_EQ(d.XMult, 1.25f);
    EXPECT_FLOAT_EQ(d.GAP, -1000);
    EXPECT_TRUE(d.Button1->isEnabled());

    d.Button4->click();
    EXPECT_EQ(d.XMult, 1);
    EXPECT_EQ(d.YMult, 1);
    EXPECT_EQ(d.GAP, 0);
    EXPECT_EQ(d.Edit5->text(), u"-1000"_s); // the box keeps its text
    d.Button1->click();
    EXPECT_EQ(d.result(), mrOk);
}

TEST_F(Calibration, GradeColourRowsFollowThePensOrThePage)
{
    // Model 2 has a row per pen up to 15, so 20 pens give 15; models 1 and 58 give 15 whatever the
    // pen count here.
    const struct {
        int32_t model, pens, rows;
    } cases[] = {{2, 8, 8}, {2, 1, 1}, {2, 20, 15}, {1, 1, 15}, {58, 0, 15}, {51, 8, 8}};
    for (const auto &c : cases)
        EXPECT_EQ(GradeColorRows(c.model, c.pens), c.rows) << c.model << " with " << c.pens << " pens";
}

TEST_F(Calibration, AnEightPenPlotterEditsEightColoursAndOkStoresThem)
{
    Configure(1, 2);
    UsePlotter(1);
    // Set after UsePlotter, so that reading the plotter's parameters cannot replace the count the
    // grid is built from.
    PlotPenCount = 8;
    const auto before = PlotPrm.PLOTGC;
    {
        Tcplt9 d;
        d.show();
        EXPECT_EQ(d.StringGrid1->rowCount(), 8);
        // Grid rows count from 0 and PLOTGC from 1, so row 2 edits colour 3, and row 7 below edits
        // colour 8.
        d.StringGrid1->setCurrentCell(2, 1);
        Dialogs().ExpectColor(true, 0x123456);
        d.Button1->click();
        EXPECT_EQ(Dialogs().ColorShown(), before[3]);
        ASSERT_EQ(Dialogs().CustomColors().size(), 15);
        EXPECT_EQ(Dialogs().CustomColors()[0], u"COLORA=00000000"_s);
        EXPECT_EQ(Dialogs().CustomColors()[14], u"COLORO=00FFFF00"_s);
        d.Button3->click(); // Cancel keeps the parameters
    }
    EXPECT_EQ(PlotPrm.PLOTGC, before);
    Tcplt9 d;
    d.show();
    d.StringGrid1->setCurrentCell(7, 1);
    Dialogs().ExpectColor(true, 0xABCDEF);
    d.Button1->click();
    d.Button2->click();
    EXPECT_EQ(PlotPrm.PLOTGC[8], 0xABCDEF);
    // Colours 9 to 15 have no row with eight pens, so OK must leave them as they were.
    for (int32_t i = 9; i <= 15; ++i)
        EXPECT_EQ(PlotPrm.PLOTGC[i], before[i]) << i;
}

TEST_F(Calibration, ALengthThatIsNoNumberIsRefusedAndTheCalibrationKept)
{
    PlotPrm.PlotCorX = 1.25f;
    PlotPrm.PlotCorY = 1;
    PlotPrm.PlotGapCor = 2;
    Tcpltf8 d;
    d.show();
    d.Edit1->setText(u"1000"_s);
    // The second character is the letter o, not a zero. The refusal must leave the coefficients
    // loaded from PlotPrm and the typed text alone, so the user can correct it.
    d.Edit2->setText(u"1o00"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"1o00"_s);
    d.Button3->click();
    EXPECT_FLOAT_EQ(d.XMult, 1.25f);
    EXPECT_FLOAT_EQ(d.GAP, 2);
    EXPECT_EQ(d.Edit2->text(), u"1o00"_s);
    Dialogs().CheckAllUsed();
}
