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
        {"comma format", u"7,2"_s, 1.103f, u"1.10"_s},
        {"not a format: width 5, no decimals", u"abc"_s, 2.4f, u"2"_s},
        {"empty format", QString(), 1.103f, u"1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PriceCellText(c.value, c.format), c.text);
    }
}

TEST_F(PriceTableTest, ReadingTheGridClampsAndConvertsRates)
{
    prctb shown = Defaults();
    shown.showsalary = true;
    PriceFactorsToRates(shown);
    TPriceCells cells = PriceGridTexts(shown, u"9.5"_s, 9);
    EXPECT_EQ(cells[1][2], u"0.03309"_s);
    cells[2][1] = u"-4"_s;
    cells[2][3] = u"5000"_s;
    cells[5][4] = u"abc"_s;
    cells[6][1] = u"0,04"_s;

    const prctb read = ReadPriceCells(cells, true, shown, 9);
    EXPECT_TRUE(read.showsalary);
    EXPECT_NEAR(read.p[1][2], 1.103f, 1e-5f);
    EXPECT_EQ(read.p[2][1], 0.0f);
    EXPECT_EQ(read.p[2][3], 1000.0f); // a rate row of rate 0 is not divided
    EXPECT_EQ(read.p[5][4], 0.0f);
    EXPECT_NEAR(read.p[6][2], 0.03309f / 0.04f, 1e-5f);

    const prctb asFactors = ReadPriceCells(cells, false, shown, 9);
    EXPECT_FALSE(asFactors.showsalary);
    EXPECT_NEAR(asFactors.p[1][2], 0.03309f, 1e-7f);
}

// Lowering the grade count and pressing OK must not wipe the factors of the grades no longer shown, also
// when the grid shows rates.
TEST_F(PriceTableTest, GradesAboveTheShownOnesKeepTheirFactors)
{
    for (bool rates : {false, true}) {
        SCOPED_TRACE(rates ? "rates" : "factors");
        prctb shown = Defaults();
        shown.showsalary = rates;
        if (rates)
            PriceFactorsToRates(shown);
        TPriceCells cells = PriceGridTexts(shown, u"9.5"_s, 5);
        EXPECT_TRUE(cells[1][6].isEmpty());
        cells[1][1] = u"0.06"_s;
        const prctb read = ReadPriceCells(cells, rates, shown, 5);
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

TEST_F(PriceTableTest, SwapConvertsAndReplacesTypedValues)
{
    PriceTable = Defaults();
    TCalcPriceDlg dlg;
    dlg.show();
    EXPECT_TRUE(dlg.FactorRadio->isChecked());
    TypeCell(dlg, 1, 2, u"2"_s);
    dlg.SwapBtn->click();
    EXPECT_TRUE(dlg.RateRadio->isChecked());
    EXPECT_EQ(Cell(dlg, 1, 2), u"0.03309"_s);
    dlg.SwapBtn->click();
    EXPECT_TRUE(dlg.FactorRadio->isChecked());
    EXPECT_EQ(Cell(dlg, 1, 2), u"1.10300"_s);

    // The radio buttons only say how the numbers are meant.
    dlg.RateRadio->click();
    EXPECT_EQ(Cell(dlg, 1, 2), u"1.10300"_s);
    dlg.OKBtn->click();
    EXPECT_NEAR(PriceTable.p[1][2], 1.103f / 0.03f, 1e-3f);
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
