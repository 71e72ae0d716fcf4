// The viewer's small dialogs: turning angles, shrinkage of sets, choosing a piece, piece properties.
#include "krv_test.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_model.h"
#include "d_regini.h"
#include "f_cfmod64.h"
#include "f_viewdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <memory>

namespace
{

template <typename T> T *Child(QWidget *w, const char *name)
{
    // Children are found by object name, so renaming a control in a dialog still compiles and
    // shows up only here. A miss is reported with its name and the null is returned, since the
    // fatal ASSERT macros cannot be used in a function that returns a value.
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class ViewDlgTest : public KrvTest
{
protected:
    // A model record of three pieces and two sets.
    std::unique_ptr<ModelRec> Model()
    {
        auto m = std::make_unique<ModelRec>();
        InitModelRec(*m, false);
        m->ndet = 3;
        const char16_t *names[] = {u"Полочка", u"Спинка", u"Полочка левая"};
        for (int32_t j = 0; j < 3; ++j) {
            // The id is 10 plus the index, so it differs from both the index and the piece number:
            // piece 2 is d[1] with id 11.
            m->d[j].detname = QString::fromUtf16(names[j]);
            m->d[j].detid = uint16_t(10 + j);
        }
        // Sets are counted from 1 and pieces from 0, so two sets occupy cmp[1] and cmp[2].
        m->ncmp = 2;
        m->cmp[1].name = QStringLiteral("Верх");
        // Shrinkage is a factor here and a percentage in the dialog: 1.02 is shown as 2. The
        // second set keeps the factor from InitModelRec, which is shown as 0.
        m->cmp[1].shrink = 1.02f;
        m->cmp[2].name = QStringLiteral("Подкладка");
        return m;
    }
};

TEST_F(ViewDlgTest, TwoPointAngleInDegreesOrInTheDisplayUnit)
{
    RegIni->WriteInteger(QStringLiteral("sysmetrix"), QStringLiteral("lengthunits"), 1); // centimetres
    Tcdsf10 &d = cdsf10();
    EXPECT_TRUE(Child<QRadioButton>(&d, "RadioButton2")->isChecked()) << "counter-clockwise at start";
    EXPECT_TRUE(Child<QRadioButton>(&d, "RadioButton3")->isChecked()) << "degrees at start";
    // The angle member holds degrees or, with RadioButton4, a length in millimetres, though the
    // length is typed in the display unit. Choosing clockwise negates only the member, and the box
    // goes on showing the number without a sign.
    struct Case {
        const char *name;
        bool mm, clockwise;
        const char *typed;
        float angle;
        const char *shown;
    } cases[] = {
        {"degrees as typed", false, false, "30", 30, "30"},
        {"clockwise negates", false, true, "30", -30, "30"},
        {"degrees held to 180", false, false, "200", 180, "180"},
        {"5 cm is 50 mm", true, false, "5", 50, "5"},
        {"2000 mm held to 1000 mm, shown in cm", true, false, "200", 1000, "100"},
        {"a length clockwise", true, true, "1", -10, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog serves all the cases and keeps the choices of the previous one, so each case
        // sets both radio pairs.
        Child<QRadioButton>(&d, c.mm ? "RadioButton4" : "RadioButton3")->setChecked(true);
        Child<QRadioButton>(&d, c.clockwise ? "RadioButton1" : "RadioButton2")->setChecked(true);
        Child<QLineEdit>(&d, "Edit1")->setText(QString::fromLatin1(c.typed));
        Child<QPushButton>(&d, "OKBtn")->click();
        EXPECT_FLOAT_EQ(d.angle, c.angle);
        EXPECT_EQ(Child<QLineEdit>(&d, "Edit1")->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(d.result(), mrOk);
    }
    // The result still stands at mrOk from the last case, so mrCancel can only come from this
    // click.
    Child<QPushButton>(&d, "CancelBtn")->click();
    EXPECT_EQ(d.result(), mrCancel);
}

TEST_F(ViewDlgTest, TypedAngleIsHeldToHalfATurnAndZeroingEndsWithFive)
{
    TForm35 &d = Form35();
    struct Case {
        const char *typed;
        bool clockwise;
        float angle;
    } cases[] = {{"45", false, 45}, {"45", true, -45}, {"-200", false, -180}, {"500", true, -180}};
    // The bound applies on both sides: -200 becomes -180, and 500 becomes 180 and is then negated
    // for clockwise. As the range is symmetric, holding before or after the negation gives the
    // same angle.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Child<QRadioButton>(&d, c.clockwise ? "RadioButton1" : "RadioButton2")->setChecked(true);
        Child<QLineEdit>(&d, "Edit1")->setText(QString::fromLatin1(c.typed));
        Child<QPushButton>(&d, "OKBtn")->click();
        EXPECT_FLOAT_EQ(d.angle, c.angle);
    }
    d.SetZeroEnabled(false);
    EXPECT_FALSE(Child<QPushButton>(&d, "Button3")->isEnabled());
    // QPushButton::click() does nothing on a disabled button, so the button has to be enabled
    // again before it can end the dialog.
    d.SetZeroEnabled(true);
    Child<QPushButton>(&d, "Button3")->click();
    // Zeroing has a result code of its own, by which a caller can tell it from an angle confirmed
    // with OK.
    EXPECT_EQ(d.result(), mrZeroRotation);
}

TEST_F(ViewDlgTest, ShrinkageOfSetsAsPercentages)
{
    auto m = Model();
    Tform24 &d = form24();
    // The dialog only borrows the record, which the unique_ptr goes on owning. The pointer must be
    // set before LoadSets, which fills the rows from it. Row r shows set r + 1.
    d.m = m.get();
    d.LoadSets();
    auto *grid = Child<QTableWidget>(&d, "StringGrid1");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Верх"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("0"));

    // A cell that is no number is refused at its row, the dialog open and nothing set; a cell past the bound
    // is held, and shows the bound; a comma is a point and a blank cell is 0.
    d.show();
    // 80 is past the bound but is a number, so this row alone would be accepted. As the factor is
    // still 1.02 after the refusal, OK must check all the rows before it stores one.
    grid->item(0, 1)->setText(QStringLiteral("80"));
    grid->item(1, 1)->setText(QStringLiteral("5.5x"));
    // The expected warning is announced before the click, because the click returns only after the
    // warning has been answered. It is recognised by the name of the set in the refused row.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("Подкладка"));
    Child<QPushButton>(&d, "OKBtn")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_FLOAT_EQ(m->cmp[1].shrink, 1.02f);
    grid->item(1, 1)->setText(QStringLiteral("-2,5"));
    Child<QPushButton>(&d, "OKBtn")->click();
    EXPECT_FALSE(d.isVisible());
    // The 80 typed before the refusal is still in the grid and is now held to 50, giving 1 + 50 /
    // 100 = 1.5. The other row gives 1 - 2.5 / 100 = 0.975.
    EXPECT_FLOAT_EQ(m->cmp[1].shrink, 1.5f);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("50"));
    EXPECT_FLOAT_EQ(m->cmp[2].shrink, 0.975f);
    grid->item(1, 1)->setText(QStringLiteral(" "));
    Child<QPushButton>(&d, "OKBtn")->click();
    EXPECT_FLOAT_EQ(m->cmp[2].shrink, 1.0f);

    // "Применить" puts the common percentage, held to 10, into every row.
    Child<QLineEdit>(&d, "Edit1")->setText(QStringLiteral("15"));
    // The common percentage has a tighter bound than a single cell: 15 becomes 10 here, while a
    // cell could go up to 50.
    Child<QPushButton>(&d, "Button3")->click();
    for (int32_t r = 0; r < 2; ++r)
        EXPECT_EQ(grid->item(r, 1)->text(), QStringLiteral("10")) << "row " << r;
    EXPECT_EQ(Child<QLineEdit>(&d, "Edit1")->text(), QStringLiteral("10"));
    Child<QPushButton>(&d, "OKBtn")->click();
    EXPECT_FLOAT_EQ(m->cmp[1].shrink, 1.1f);
    EXPECT_FLOAT_EQ(m->cmp[2].shrink, 1.1f);

    // The model file keeps a factor to the thousandth: a percentage of more decimals is shown at once as the
    // one kept, by "Применить" and by OK.
    Child<QLineEdit>(&d, "Edit1")->setText(QStringLiteral("3.55"));
    // 3.55 percent is the factor 1.0355, which to the thousandth is 1.036 and so is shown as 3.6.
    Child<QPushButton>(&d, "Button3")->click();
    for (int32_t r = 0; r < 2; ++r)
        EXPECT_EQ(grid->item(r, 1)->text(), QStringLiteral("3.6")) << "row " << r;
    // -0.04 percent is the factor 0.9996, which rounds to 1.000, so OK stores no shrinkage and
    // shows 0.
    grid->item(1, 1)->setText(QStringLiteral("-0.04"));
    Child<QPushButton>(&d, "OKBtn")->click();
    EXPECT_EQ(m->cmp[1].shrink, 1.036f);
    EXPECT_EQ(m->cmp[2].shrink, 1.0f);
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("0"));
}

// An untouched OK keeps each set's shrink whole: the digits the grid does not show, and a shrink another
// program stored past the bounds the grid holds what is typed to.
TEST_F(ViewDlgTest, ShrinkageLeftAsShownIsKeptWhole)
{
    auto m = Model();
    // This factor is about 1.0309278. Rebuilding it from the shown 3.09278 and rounding it to the
    // thousandth would give 1.031, so an untouched row must not be converted back from its text.
    m->cmp[1].shrink = 1.0f / 0.97f;
    // 70 percent is past the 50 that a typed cell is held to, so treating this row as typed would
    // cut it to 1.5.
    m->cmp[2].shrink = 1.7f;
    Tform24 &d = form24();
    d.m = m.get();
    // Showing the dialog fills the grid by itself, with no call of LoadSets here.
    d.show();
    auto *grid = Child<QTableWidget>(&d, "StringGrid1");
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("3.09278"));
    Child<QPushButton>(&d, "OKBtn")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(m->cmp[1].shrink, 1.0f / 0.97f);
    EXPECT_EQ(m->cmp[2].shrink, 1.7f);

    // A row typed again is taken as typed.
    d.show();
    // Whether a shrink is kept or taken from the text is decided row by row: the first becomes
    // 1.03, while the second, left alone, is still exactly 1.7.
    grid->item(0, 1)->setText(QStringLiteral("3"));
    Child<QPushButton>(&d, "OKBtn")->click();
    EXPECT_FLOAT_EQ(m->cmp[1].shrink, 1.03f);
    EXPECT_EQ(m->cmp[2].shrink, 1.7f);
}

TEST_F(ViewDlgTest, PieceChosenByNumberOrName)
{
    auto m = Model();
    RegIni->WriteBool(QStringLiteral("quorin model"), QStringLiteral("SelectItems"), true);
    TForm25 &d = Form25();
    // As with the sets, the record stays owned by the test and must be in place before the list is
    // filled from it.
    d.m = m.get();
    d.LoadPieces();
    auto *number = Child<QLineEdit>(&d, "Edit1");
    auto *name = Child<QLineEdit>(&d, "Edit2");
    auto *list = Child<QListWidget>(&d, "ListBox1");
    EXPECT_EQ(Child<QLabel>(&d, "Label2")->text(), QStringLiteral(" (1-3) "));
    EXPECT_TRUE(Child<QCheckBox>(&d, "CheckBox1")->isChecked());
    ASSERT_EQ(list->count(), 3);

    // Setting the text is enough to update the name and the id, with no button pressed. Numbers
    // shown to the user start at 1, so 2 leads to d[1].
    number->setText(QStringLiteral("2"));
    EXPECT_EQ(name->text(), QStringLiteral("Спинка"));
    EXPECT_EQ(Child<QLabel>(&d, "Label3")->text(), QStringLiteral("id: 11"));

    // Every name holding the text is selected; an exact name puts its number in.
    name->setText(QStringLiteral("Полочка"));
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(1)->isSelected());
    EXPECT_TRUE(list->item(2)->isSelected());
    EXPECT_EQ(number->text(), QStringLiteral("1"));
    // An empty text is contained in every name, so a plain substring test would select all three
    // rows. The dialog has to treat it separately.
    name->setText(QString());
    for (int32_t r = 0; r < 3; ++r)
        EXPECT_FALSE(list->item(r)->isSelected()) << "an empty filter selects nothing, row " << r;

    // The signal is emitted by hand in place of a mouse click. Row 2 is piece 3.
    emit list->itemClicked(list->item(2));
    EXPECT_EQ(number->text(), QStringLiteral("3"));

    // A number past the count chooses the last piece.
    number->setText(QStringLiteral("9"));
    Child<QCheckBox>(&d, "CheckBox1")->setChecked(false);
    // The number is corrected when OK is pressed, and both the member n and the box then show 3,
    // the count of pieces.
    Child<QPushButton>(&d, "OKBtn")->click();
    EXPECT_EQ(d.n, 3);
    EXPECT_EQ(number->text(), QStringLiteral("3"));
    EXPECT_FALSE(d.select);
    // The default passed is true, so a false can only have been stored by the dialog.
    EXPECT_FALSE(RegIni->ReadBool(QStringLiteral("quorin model"), QStringLiteral("SelectItems"), true));
}

TEST_F(ViewDlgTest, PiecePropertiesWithAndWithoutDatesAndScaling)
{
    RegIni->WriteInteger(QStringLiteral("sysmetrix"), QStringLiteral("lengthunits"), 0);
    OneDetInf di;
    di.detname = QStringLiteral("Спинка");
    di.cmpname = QStringLiteral("Верх");
    di.unitname = QStringLiteral("Стан");
    di.ndet = 2;
    // With lengthunits at 0, these two are shown as a tenth of the stored number: 35 as 3.5 and 20
    // as 2.
    di.vh = 35;
    di.vd = 20;
    di.stat.UserCode = 7;
    // Bit 5 is the only one set for the first filling, which shows the mirrored pair and a plus
    // for repeat. The second filling clears it and sets bit 11 instead, and both are gone.
    SetBitW(di.wrd0, 5);
    Tviewd d;
    d.i = 4;
    // The dialog gets its own copy, so the later changes are made to d.di and not to the local
    // record.
    d.di = di;
    d.FillLabels();
    // Looks the label up and reads it at each call, so the same lambda serves after the second
    // filling too.
    auto text = [&](const char *name) { return Child<QLabel>(&d, name)->text(); };
    EXPECT_EQ(text("LabelName"), QStringLiteral("4.  Спинка"));
    EXPECT_EQ(text("LabelSet"), QStringLiteral("Верх"));
    EXPECT_EQ(text("LabelUnit"), QStringLiteral("Стан"));
    EXPECT_TRUE(text("LabelCount").contains(QStringLiteral("2")));
    EXPECT_TRUE(text("LabelCount").endsWith(QStringLiteral(")"))) << "the mirrored pair is told";
    EXPECT_TRUE(text("LabelRepeat").endsWith(QStringLiteral("+")));
    EXPECT_TRUE(text("LabelScale").isEmpty());
    // The dates have not been set yet, and a piece without them gets empty labels rather than some
    // first day of the calendar.
    EXPECT_TRUE(text("LabelCreated").isEmpty());
    EXPECT_TRUE(text("LabelChanged").isEmpty());
    EXPECT_EQ(text("LabelUser"), QStringLiteral("UserID : 7"));
    EXPECT_EQ(text("ValueVH"), QStringLiteral("3.5"));
    EXPECT_EQ(text("ValueVD"), QStringLiteral("2"));
    EXPECT_TRUE(Child<QGroupBox>(&d, "GroupBox1")->title().startsWith(QStringLiteral(" ")));

    const QDateTime made(QDate(2024, 3, 5), QTime(14, 30));
    // The day number carries the time of day as well, since the label has to show 14:30 again.
    d.di.stat.CrtDate = DateTimeToDayNumber(made);
    d.di.stat.LastDate = DateTimeToDayNumber(made.addDays(1));
    d.di.kx = 1.5f;
    d.di.wrd0 = 0;
    SetBitW(d.di.wrd0, 11);
    // The labels are filled a second time in the same dialog, so text from the first filling must
    // be replaced, such as the closing bracket of the count.
    d.FillLabels();
    // The expected dates are built with the default locale's short format, so the test does not
    // depend on the language of the machine.
    const QLocale locale;
    EXPECT_TRUE(text("LabelCreated")
                    .contains(locale.toString(made.date(), QLocale::ShortFormat) + QStringLiteral(" (") +
                              locale.toString(made.time(), QLocale::ShortFormat) + QStringLiteral(")")));
    EXPECT_TRUE(text("LabelChanged").contains(locale.toString(made.date().addDays(1), QLocale::ShortFormat)));
    EXPECT_TRUE(text("LabelScale").endsWith(QStringLiteral(" : 1.5 / 0")));
    EXPECT_TRUE(text("LabelRepeat").endsWith(QStringLiteral("-")));
    EXPECT_FALSE(text("LabelCount").endsWith(QStringLiteral(")")));
}

TEST_F(ViewDlgTest, DxfExportSettingsAreKeptAsTheyChange)
{
    const QString section = QStringLiteral("quorin model");
    // The list has seven scales, with indices 0 to 6, so 9 is out of range and falls back to the
    // first.
    RegIni->WriteInteger(section, QStringLiteral("ACADScale"), 9);
    RegIni->WriteBool(section, QStringLiteral("ACADSew"), false);
    Tcfmod64 d;
    // FormShow is called directly to load the stored settings without opening the window. ACADLen
    // is not stored, and its box comes up checked, while the stored false leaves the other one
    // clear.
    d.FormShow();
    auto *scales = Child<QComboBox>(&d, "ComboBox1");
    ASSERT_EQ(scales->count(), 7);
    EXPECT_EQ(scales->currentIndex(), 0) << "a stored scale past the list is 1:1";
    EXPECT_FLOAT_EQ(d.p.scale, 1);
    EXPECT_TRUE(Child<QCheckBox>(&d, "CheckBox1")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&d, "CheckBox2")->isChecked());

    // A scale chosen is stored at once, Cancel or not.
    scales->setCurrentIndex(5);
    // Called directly, so the test does not rest on which signal of the combo box the dialog
    // listens to. Index 5 is 1:25, a factor of 1 / 25 = 0.04.
    d.ScaleChange();
    EXPECT_EQ(d.p.scaleid, QStringLiteral("1:25"));
    EXPECT_FLOAT_EQ(d.p.scale, 0.04f);
    EXPECT_EQ(RegIni->ReadInteger(section, QStringLiteral("ACADScale"), 0), 5);

    // The folder comes from the folder chooser only, and is stored at once.
    Dialogs().ExpectFolder(Home() + QStringLiteral("dxf/"));
    // The chooser's answer has to be queued beforehand, as the click asks for the folder before it
    // returns.
    Child<QPushButton>(&d, "Button3")->click();
    EXPECT_EQ(Child<QLineEdit>(&d, "Edit1")->text(), Home() + QStringLiteral("dxf/"));
    EXPECT_EQ(RegIni->ReadString(section, QStringLiteral("ACADDir"), QString()),
              Home() + QStringLiteral("dxf/"));
    EXPECT_TRUE(Child<QLineEdit>(&d, "Edit1")->isReadOnly());

    Child<QCheckBox>(&d, "CheckBox1")->setChecked(false);
    Child<QCheckBox>(&d, "CheckBox2")->setChecked(true);
    // Both boxes were switched to the opposite of what was loaded, and each default passed to the
    // reads below is the opposite of the expected value, so neither check can pass on an old or a
    // missing key.
    Child<QPushButton>(&d, "OKBtn")->click();
    EXPECT_FALSE(d.p.Len);
    EXPECT_TRUE(d.p.sew);
    EXPECT_FALSE(RegIni->ReadBool(section, QStringLiteral("ACADLen"), true));
    EXPECT_TRUE(RegIni->ReadBool(section, QStringLiteral("ACADSew"), false));
}

} // namespace
