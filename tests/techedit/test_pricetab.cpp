// The price-rate table: factors and rates, cell texts, reading the grid back, and the dialog offscreen
// (showing, OK, Cancel, loading and saving named tables, "<>", a lowered grade count) and the operation
// dialog's "Расчет стоимости" pricing the operation from a changed table.
#include "opdlg_fixture.h"

#include "OperDlgN.h"
#include "control_states.h"
#include "d_controls.h"
#include "dt_norm.h"
#include "dt_pricetab.h"
#include "dt_techset.h"
#include "dt_windows.h"
#include "f_calcprice.h"
#include "op_edit.h"

#include <QDir>
#include <QStyle>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

class PriceTableTest : public OpDlgTest
{
protected:
    void TearDown() override
    {
        TechWindows = TTechWindows();
        OpDlgTest::TearDown();
    }

    // The default table: every kind has the rate 0.03 and the factor 1.103 for grade 2.
    static prctb Defaults()
    {
        prctb t;
        InitPriceTable(t);
        return t;
    }
    static QString Cell(TCalcPriceDlg &dlg, int32_t kind, int32_t grade)
    {
        return GridCell(dlg.StringGrid1, kind, grade);
    }
    static void TypeCell(TCalcPriceDlg &dlg, int32_t kind, int32_t grade, const QString &text)
    {
        SetGridCell(dlg.StringGrid1, kind, grade, text);
    }
};

TEST_F(PriceTableTest, FactorsBecomeRatesAndBack)
{
    prctb t = Defaults();
    t.p[3][1] = 0; // a kind without a rate
    t.p[3][2] = 1.5f;
    PriceFactorsToRates(t);
    EXPECT_NEAR(t.p[1][2], 0.03309f, 1e-7f);
    EXPECT_NEAR(t.p[1][9], 0.03f * 3.103f, 1e-7f);
    EXPECT_EQ(t.p[1][1], 0.03f);
    EXPECT_EQ(t.p[3][2], 0.0f);

    prctb r = Defaults();
    r.showsalary = true;
    PriceFactorsToRates(r);
    r.p[4][1] = 0.0001f; // too small to divide by: the row stays as it is
    r.p[4][2] = 7.0f;
    PriceRatesToFactors(r);
    EXPECT_NEAR(r.p[1][2], 1.103f, 1e-6f);
    EXPECT_NEAR(r.p[6][9], 3.103f, 1e-6f);
    EXPECT_EQ(r.p[4][2], 7.0f);
}

TEST_F(PriceTableTest, CellTextsFollowTheFormat)
{
    struct Case {
        const char *name;
        QString format;
        float value;
        QString text;
    } cases[] = {
        {"rate with 9.5", u"9.5"_s, 0.03309f, u"0.03309"_s},
        {"factor with 9.5", u"9.5"_s, 1.103f, u"1.10300"_s},
        {"comma format: more decimals where the figure has them", u"7,2"_s, 1.103f, u"1.103"_s},
        {"not a format: no decimals but the figure's", u"abc"_s, 2.4f, u"2.4"_s},
        {"empty format", QString(), 1.103f, u"1.103"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PriceCellText(c.value, c.format), c.text);
    }
}

TEST_F(PriceTableTest, ReadingTheGridClampsAndConvertsRates)
{
    const prctb factors = Defaults();
    prctb shown = factors;
    PriceFactorsToRates(shown);
    const TPriceCells filled = PriceGridTexts(factors, true, u"9.5"_s, 9);
    EXPECT_EQ(filled[1][2], u"0.03309"_s);
    TPriceCells cells = filled;
    cells[2][1] = u"-4"_s;
    cells[2][3] = u"5000"_s;
    cells[6][1] = u"0,04"_s;

    const TPriceGridRead read = ReadPriceGrid(cells, filled, factors, true, 9);
    EXPECT_TRUE(read.typed);
    EXPECT_EQ(read.badKind, 0);
    EXPECT_TRUE(read.table.showsalary);
    EXPECT_EQ(read.table.p[1][2], factors.p[1][2]) << "an untouched cell keeps the value behind its text";
    EXPECT_EQ(read.table.p[2][1], 0.0f);
    EXPECT_EQ(read.table.p[2][3], 1000.0f); // a rate row of rate 0 is not divided
    EXPECT_NEAR(read.table.p[6][2], shown.p[6][2] / 0.04f, 1e-5f) << "the grade's rate over the new rate";
    ASSERT_EQ(read.clamped.size(), 2u);
    EXPECT_EQ(read.clamped[0].typed, u"-4"_s);
    EXPECT_EQ(read.clamped[0].taken, 0.0f);
    EXPECT_EQ(read.clamped[1].typed, u"5000"_s);
    EXPECT_EQ(read.clamped[1].taken, 1000.0f);

    cells[5][4] = u"abc"_s;
    const TPriceGridRead bad = ReadPriceGrid(cells, filled, factors, false, 9);
    EXPECT_EQ(bad.badKind, 5);
    EXPECT_EQ(bad.badGrade, 4);
    EXPECT_FALSE(bad.blank);
    EXPECT_FALSE(bad.table.showsalary);
    EXPECT_EQ(bad.table.p[6][1], 0.04f);

    // Every price is worked out from the rates and factors: a cell emptied is refused, not read as 0.
    cells[5][4] = filled[5][4];
    cells[3][2] = u"  "_s;
    const TPriceGridRead blank = ReadPriceGrid(cells, filled, factors, false, 9);
    EXPECT_EQ(blank.badKind, 3);
    EXPECT_EQ(blank.badGrade, 2);
    EXPECT_TRUE(blank.blank);
}

// A format shows fewer decimals than the table holds: an untouched grid gives the table back exactly, shown as
// factors or as rates, and a format that is no "w.d" is known.
TEST_F(PriceTableTest, AFormatIsHowFiguresAreShownNeverWhatIsStored)
{
    prctb factors = Defaults();
    factors.p[1][2] = 1.10300004f;
    for (const bool rates : {false, true})
        for (const char *format : {"7.2", "9.5", "3.0"}) {
            SCOPED_TRACE(std::string(rates ? "rates " : "factors ") + format);
            const TPriceCells filled = PriceGridTexts(factors, rates, QString::fromLatin1(format), 9);
            const TPriceGridRead read = ReadPriceGrid(filled, filled, factors, rates, 9);
            EXPECT_FALSE(read.typed);
            EXPECT_TRUE(read.table.p == factors.p);
        }
    for (const char *format : {"9.5", "7", " 12.2 ", "7.", "9,3"})
        EXPECT_TRUE(IsPriceFormat(QString::fromLatin1(format))) << format;
    for (const char *format : {"1x", "", ".5", "-5", "99999999999", "7.2.1", "101.2"})
        EXPECT_FALSE(IsPriceFormat(QString::fromLatin1(format))) << format;
}

// Lowering the grade count and pressing OK must not wipe the factors of the grades no longer shown, also
// when the grid shows rates.
TEST_F(PriceTableTest, GradesAboveTheShownOnesKeepTheirFactors)
{
    for (bool rates : {false, true}) {
        SCOPED_TRACE(rates ? "rates" : "factors");
        const prctb factors = Defaults();
        const TPriceCells filled = PriceGridTexts(factors, rates, u"9.5"_s, 5);
        EXPECT_TRUE(filled[1][6].isEmpty());
        TPriceCells cells = filled;
        cells[1][1] = u"0.06"_s;
        const prctb read = ReadPriceGrid(cells, filled, factors, rates, 5).table;
        EXPECT_EQ(read.p[1][1], 0.06f);
        EXPECT_NEAR(read.p[1][6], 1.903f, 1e-5f);
        EXPECT_NEAR(read.p[6][9], 3.103f, 1e-5f);
    }
}

TEST_F(PriceTableTest, ShowingAndOkWriteTheTableAsFactors)
{
    PriceTable = Defaults();
    PriceTable.showsalary = true;
    RegIni->WriteString(u"TECHNOLOG"_s, u"PriceTablesForm"_s, u"9.5"_s);
    MaxGrade = 9;
    TCalcPriceDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.StringGrid1->rowCount(), 10);
    EXPECT_EQ(dlg.StringGrid1->columnCount(), 7);
    EXPECT_EQ(Cell(dlg, 1, 2), u"0.03309"_s);
    EXPECT_TRUE(dlg.RateRadio->isChecked());
    EXPECT_EQ(dlg.windowTitle(), TechMsg(u"T260"_s));
    EXPECT_EQ(GridCell(dlg.StringGrid1, 1, 0), u"  "_s + GetWorkKindLetter(1));
    EXPECT_FALSE(dlg.changed);

    TypeCell(dlg, 2, 1, u"0.05"_s);
    EXPECT_TRUE(dlg.changed);
    dlg.FormatEdit->setText(u"8.3"_s);
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_TRUE(dlg.changed);
    EXPECT_TRUE(PriceTable.showsalary);
    EXPECT_EQ(PriceTable.p[2][1], 0.05f);
    EXPECT_NEAR(PriceTable.p[2][2], 0.03309f / 0.05f, 1e-5f);
    EXPECT_NEAR(PriceTable.p[1][2], 1.103f, 1e-5f);
    EXPECT_EQ(RegIni->ReadString(u"TECHNOLOG"_s, u"PriceTablesForm"_s, QString()), u"8.3"_s);

    prctb stored;
    LoadPriceTable(stored, GetPriceTableFileName());
    EXPECT_EQ(stored.p[2][1], 0.05f);
    EXPECT_NEAR(stored.p[1][2], 1.103f, 1e-5f);
    EXPECT_TRUE(QFile::exists(TechDBFolder + u"dPrcTab.ptd"_s));
}

// The rate view shows each grade's rate as the exact product of the kind's rate and the factor, rounded once at
// the table's format, never the Singles' product with its binary noise; each column is as wide as its widest
// figure, so none is cut. Typed again as shown, the grid gives back the table.
TEST_F(PriceTableTest, TheRateViewShowsEachProductRoundedOnceAndWhole)
{
    struct Case {
        const char *format;
        float rate, factor;
        QString shown;
    };
    const Case cases[] = {
        {"9.9", 0.03647f, 2.903f, u"0.105872410"_s},
        {"9.8", 0.03647f, 2.903f, u"0.10587241"_s},
        {"9.5", 0.03647f, 2.903f, u"0.10587"_s},
        {"9.9", 0.0312345f, 1.503f, u"0.046945454"_s},
        {"9.10", 0.0312345f, 1.503f, u"0.0469454535"_s},
        {"9.12", 0.00001f, 1.703f, u"0.000017030000"_s},
        {"9.5", 0.00001f, 1.703f, u"0.00002"_s},
        {"7.2", 0.125f, 1.02f, u"0.13"_s},
        {"3.0", 500.5f, 1.f, u"501"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.rate) + " x " + std::to_string(c.factor));
        EXPECT_EQ(PriceRateText(c.rate, c.factor, QString::fromLatin1(c.format)), c.shown);
    }

    PriceTable = Defaults();
    PriceTable.showsalary = true;
    PriceTable.p[1][1] = 0.03647f;
    PriceTable.p[1][2] = 2.903f;
    PriceTable.p[2][1] = 0.00001f;
    PriceTable.p[2][2] = 1.703f;
    PriceTable.p[3][1] = 999.12345f;
    PriceTable.p[3][9] = 0.98765432f;
    RegIni->WriteString(u"TECHNOLOG"_s, u"PriceTablesForm"_s, u"9.12"_s);
    MaxGrade = 9;
    ASSERT_TRUE(SavePriceTable(PriceTable, GetPriceTableFileName()));
    const QByteArray file = ReadBytes(GetPriceTableFileName());
    TCalcPriceDlg dlg;
    dlg.show();
    EXPECT_EQ(Cell(dlg, 1, 2), u"0.105872410000"_s);
    EXPECT_EQ(Cell(dlg, 2, 2), u"0.000017030000"_s);
    const QFontMetrics metrics = dlg.StringGrid1->fontMetrics();
    const int margin = 2 * (dlg.StringGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr,
                                                                   dlg.StringGrid1) + 1);
    for (const bool rates : {false, true}) {
        SCOPED_TRACE(rates ? "rates" : "factors");
        (rates ? dlg.RateRadio : dlg.FactorRadio)->click();
        for (int32_t k = 1; k <= MaxWorkKinds; ++k)
            for (int32_t g = 1; g <= 9; ++g) {
                const QString text = Cell(dlg, k, g);
                EXPECT_GE(dlg.StringGrid1->columnWidth(k), metrics.horizontalAdvance(text) + margin)
                    << "kind " << k << ", grade " << g << ": \"" << text.toStdString() << "\" is cut";
                // Each figure typed again as the cell shows it, with one more 0.
                TypeCell(dlg, k, g, text + (text.contains(u'.') ? u"0"_s : u".0"_s));
            }
    }
    const prctb held = PriceTable;
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_TRUE(PriceTable.p == held.p);
    EXPECT_TRUE(ReadBytes(GetPriceTableFileName()) == file) << "the table was written with other figures";
}

// OK without an edit keeps every settings file byte for byte: the format box is stored only when it was
// changed, whether the setting was stored before or not.
TEST_F(PriceTableTest, OkWithoutAnEditKeepsTheSettingsAndTheTableFile)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "format stored before" : "format never stored");
        PriceTable = Defaults();
        if (stored)
            RegIni->WriteString(u"TECHNOLOG"_s, u"PriceTablesForm"_s, u"9.5"_s);
        ASSERT_TRUE(SavePriceTable(PriceTable, GetPriceTableFileName()));
        const QByteArray settings = ReadBytes(RegistryFile());
        const auto files = FilesBelow(TechDBFolder);
        TCalcPriceDlg dlg;
        dlg.show();
        dlg.OKBtn->click();
        EXPECT_EQ(dlg.result(), mrOk);
        EXPECT_FALSE(dlg.changed);
        EXPECT_TRUE(ReadBytes(RegistryFile()) == settings) << "the settings file changed";
        EXPECT_TRUE(FilesBelow(TechDBFolder) == files) << "a file of the database folder changed";
    }
}

TEST_F(PriceTableTest, CancelLeavesTheTableAndReportsNoChange)
{
    PriceTable = Defaults();
    TCalcPriceDlg dlg;
    dlg.show();
    TypeCell(dlg, 1, 1, u"0.5"_s);
    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_FALSE(dlg.changed);
    EXPECT_EQ(PriceTable.p[1][1], 0.03f);
    EXPECT_FALSE(QFile::exists(GetPriceTableFileName()));
}

TEST_F(PriceTableTest, ALoadedTableCountsAsChangedAndSavingKeepsTheShownOne)
{
    prctb named = Defaults();
    named.p[3][1] = 0.07f;
    const QString file = Home() + u"tables/winter.ptd"_s;
    QDir().mkpath(Home() + u"tables"_s);
    ASSERT_TRUE(SavePriceTable(named, file));

    PriceTable = Defaults();
    TCalcPriceDlg dlg;
    dlg.show();
    Dialogs().ExpectFile(file);
    dlg.LoadBtn->click();
    EXPECT_TRUE(dlg.changed);
    EXPECT_EQ(Cell(dlg, 3, 1), u"0.07000"_s);
    EXPECT_TRUE(dlg.windowTitle().endsWith(file)) << dlg.windowTitle().toStdString();
    EXPECT_EQ(RegIni->ReadString(u"TECHNOLOG"_s, u"PriceTablesDir"_s, QString()), file);
    ASSERT_FALSE(Dialogs().FileRequests().empty());
    EXPECT_EQ(Dialogs().FileRequests().back().defaultExt, u"ptd"_s);

    // Saving under another name writes what the grid holds; the working table stays.
    TypeCell(dlg, 3, 1, u"0.08"_s);
    const QString copy = Home() + u"tables/spring.ptd"_s;
    Dialogs().ExpectFile(copy);
    dlg.SaveBtn->click();
    prctb saved;
    LoadPriceTable(saved, copy);
    EXPECT_EQ(saved.p[3][1], 0.08f);
    EXPECT_EQ(dlg.pr.p[3][1], 0.07f);
    EXPECT_EQ(RegIni->ReadString(u"TECHNOLOG"_s, u"PriceTablesDir"_s, QString()), copy);

    // Without an edit since the load, OK still reports the change, so the main window offers to apply it.
    dlg.OKBtn->click();
    EXPECT_TRUE(dlg.changed);
    EXPECT_EQ(PriceTable.p[3][1], 0.08f);
}

// A table that cannot be read is named in the read error and leaves the grid as the user left it.
TEST_F(PriceTableTest, ADamagedTableLeavesTheGridAsItWas)
{
    const QString file = Home() + u"tables/damaged.ptd"_s;
    QDir().mkpath(Home() + u"tables"_s);
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("garbage\r\nx y z\r\n");
    damaged.close();

    PriceTable = Defaults();
    TCalcPriceDlg dlg;
    dlg.show();
    TypeCell(dlg, 2, 1, u"0.5"_s);
    const QString title = dlg.windowTitle();
    const bool changed = dlg.changed;
    Dialogs().ExpectFile(file);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, file);
    dlg.LoadBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Cell(dlg, 2, 1), u"0.5"_s);
    EXPECT_EQ(Cell(dlg, 3, 1), u"0.03000"_s);
    EXPECT_EQ(dlg.windowTitle(), title);
    EXPECT_EQ(dlg.changed, changed);
}

// "<>" and the radio buttons show the table as rates or as factors: what was typed is taken first, and no
// value changes by the view; an OK after a change of view alone stores the same values.
TEST_F(PriceTableTest, AViewOfRatesOrFactorsChangesNoValue)
{
    PriceTable = Defaults();
    TCalcPriceDlg dlg;
    dlg.show();
    EXPECT_TRUE(dlg.FactorRadio->isChecked());
    TypeCell(dlg, 1, 2, u"2"_s);
    dlg.SwapBtn->click();
    EXPECT_TRUE(dlg.RateRadio->isChecked());
    EXPECT_EQ(Cell(dlg, 1, 2), u"0.06000"_s);
    dlg.SwapBtn->click();
    EXPECT_TRUE(dlg.FactorRadio->isChecked());
    EXPECT_EQ(Cell(dlg, 1, 2), u"2.00000"_s);

    dlg.RateRadio->click();
    EXPECT_EQ(Cell(dlg, 3, 2), u"0.03309"_s);
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_TRUE(PriceTable.showsalary);
    EXPECT_NEAR(PriceTable.p[1][2], 2.0f, 1e-6f);
    EXPECT_EQ(PriceTable.p[3][2], Defaults().p[3][2]);
    EXPECT_EQ(PriceTable.p[3][1], 0.03f);

    // Shown as rates, chosen back to factors and confirmed, nothing typed: the values are those stored.
    const prctb before = PriceTable;
    dlg.show();
    dlg.FactorRadio->click();
    dlg.OKBtn->click();
    EXPECT_FALSE(PriceTable.showsalary);
    EXPECT_TRUE(PriceTable.p == before.p);
    EXPECT_FALSE(dlg.changed) << "a view changed is no change of the prices";
}

// A cell or a format that is no number is refused with a word and the dialog stays open; a number beyond
// 0..1000 is held to it with a word.
TEST_F(PriceTableTest, ACellOrAFormatThatIsNoNumberIsRefused)
{
    PriceTable = Defaults();
    TCalcPriceDlg dlg;
    dlg.show();
    TypeCell(dlg, 2, 3, u"1x"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"1x"_s);
    dlg.OKBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.StringGrid1->currentRow(), 3);
    EXPECT_EQ(dlg.StringGrid1->currentColumn(), 2);
    EXPECT_FALSE(QFile::exists(GetPriceTableFileName()));

    TypeCell(dlg, 2, 3, u"5000"_s);
    dlg.FormatEdit->setText(u"1x"_s);
    dlg.FormatEdit->setModified(true);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"1x"_s);
    dlg.OKBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(dlg.isVisible());

    dlg.FormatEdit->setText(u"9.5"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"5000"_s);
    dlg.OKBtn->click();
    Dialogs().CheckAllUsed();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(PriceTable.p[2][3], 1000.0f);
}

TEST_F(PriceTableTest, ALowerGradeCountShowsFewerRowsAndKeepsTheOthers)
{
    PriceTable = Defaults();
    MaxGrade = 5;
    TCalcPriceDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.StringGrid1->rowCount(), 6);
    dlg.OKBtn->click();
    EXPECT_NEAR(PriceTable.p[4][9], 3.103f, 1e-5f);
    EXPECT_NEAR(PriceTable.p[4][6], 1.903f, 1e-5f);
}

TEST_F(PriceTableTest, TheOperationDialogPricesFromAChangedTable)
{
    PriceTable = Defaults();
    Op op = NewOp(u"Стачать"_s, 5);
    SetOpGrade(op, 2);
    {
        TOpDlg plain;
        plain.curoper = op;
        plain.show();
        // No price dialog in this program yet.
        EXPECT_FALSE(plain.findChild<QPushButton *>(u"CalcPriceBtn"_s)->isEnabled());
    }

    int32_t answer = mrCancel;
    TechWindows.CalcPriceDlg = [&answer](bool &changed) {
        PriceTable.p[2][1] = 0.06f;
        changed = true;
        return answer;
    };
    TOpDlg dlg;
    dlg.curoper = op;
    dlg.show();
    auto *button = dlg.findChild<QPushButton *>(u"CalcPriceBtn"_s);
    ASSERT_TRUE(button->isEnabled());
    auto *price = dlg.findChild<QLineEdit *>(u"Edit2"_s);
    const QString before = price->text();
    button->click();
    EXPECT_EQ(price->text(), before);
    answer = mrOk;
    button->click();
    EXPECT_NEAR(dlg.curoper.OpPrice, 0.06f * 1.103f, 1e-6f);
    EXPECT_EQ(price->text(), FormatFloatTrim(ReadPriceFormat(), dlg.curoper.OpPrice));
    EXPECT_NE(price->text(), before);
}
