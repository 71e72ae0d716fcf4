// The information row editor offscreen: what it shows of a row and what OK writes back.
#include "krv_test.h"

#include "d_msg.h"
#include "d_regini.h"
#include "f_cfmod29.h"
#include "f_list9.h"
#include "p_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace
{

// Drives the row editor dialog without a user: a test fills the dialog's row d->i, its free codes
// d->fr and the form flag d->sf, shows it, works the widgets and reads d->i after OK. SetUp builds
// a dialog through Fresh, and the table test calls Fresh again per case so that the edits of one
// case do not reach the next. The fields have to be set before Show, since the widgets take their
// contents from them when the dialog appears. Widgets are found by object name through Child, so
// renaming one in the dialog breaks these tests.
class RowEditorTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        Fresh();
    }
    void TearDown() override
    {
        // The dialog goes before the base class cleans up, so that it does not outlive the
        // environment it was built in.
        d.reset();
        KrvTest::TearDown();
    }
    // A new dialog on the row "Длина рукава" with code K, tolerance 1.5 and the free codes M and N.
    void Fresh()
    {
        // Assigning replaces the previous dialog, which is destroyed once the new one has been
        // built.
        d = std::make_unique<Tcfmod29>();
        d->i.name = QStringLiteral("Длина рукава");
        d->i.form = QStringLiteral("~1_2.1~");
        d->i.code = QStringLiteral("K");
        d->i.clr = 0x0000FF;
        d->i.gbl = true;
        d->i.tolerance = 1.5f;
        d->i.static_ = true;
        d->i.len = 123;
        d->fr = QStringLiteral("MN");
        d->sf = true;
    }
    void Show()
    {
        d->show();
        // Runs the events that showing has queued, so that the checks see the dialog as a user
        // would.
        QApplication::processEvents();
    }
    template <typename T> T *Child(const char *name) const
    {
        T *w = d->findChild<T *>(QString::fromLatin1(name));
        // EXPECT, since gtest's fatal ASSERT macros cannot stand in a function that returns a
        // value; the name tells which widget is missing.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList Codes() const
    {
        QStringList items;
        auto *list = Child<QComboBox>("CodeList");
        for (int32_t k = 0; k < list->count(); ++k)
            items << list->itemText(k);
        return items;
    }
    void Ok()
    {
        // click() runs the directly connected slots before it returns, so the row can be read
        // right after Ok().
        Child<QPushButton>("OkBtn")->click();
        EXPECT_EQ(d->result(), mrOk);
    }

    std::unique_ptr<Tcfmod29> d;
};

} // namespace

TEST_F(RowEditorTest, ShowsTheRowAndOffersItsCodeBeforeTheFreeOnes)
{
    // The visibility checks need the shown dialog: isVisible() is false for a child of a hidden
    // window.
    Show();
    EXPECT_EQ(d->windowTitle(), PatternMsg(QStringLiteral("l01")));
    EXPECT_EQ(Child<QLineEdit>("FormulaEdit")->text(), QStringLiteral("~1_2.1~"));
    EXPECT_EQ(Child<QComboBox>("NameBox")->currentText(), QStringLiteral("Длина рукава"));
    EXPECT_TRUE(Child<QCheckBox>("CodeCheck")->isChecked());
    // A doubled ampersand is how Qt shows a single one, so the label reads &#X and gets no
    // shortcut key.
    EXPECT_EQ(Child<QCheckBox>("CodeCheck")->text(), QStringLiteral("&&#X"));
    EXPECT_EQ(Codes(), (QStringList{"K", "M", "N"}));
    EXPECT_EQ(Child<QComboBox>("CodeList")->currentIndex(), 0);
    EXPECT_TRUE(Child<QGroupBox>("CodeGroup")->isVisible());
    EXPECT_TRUE(Child<QFrame>("ColorPanel")->isVisible());
    EXPECT_TRUE(Child<QCheckBox>("PrintCheck")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>("FormulaCheck")->isVisible());
    // No list file bound to TableParts: a plain name box, the list's add and edit buttons off.
    EXPECT_TRUE(Child<QComboBox>("NameBox")->isEditable());
    EXPECT_FALSE(Child<QToolButton>("AddBtn")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>("EditListBtn")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>("ListFileBtn")->isEnabled());
}

TEST_F(RowEditorTest, OkWritesTheControlsBackIntoTheRow)
{
    // sf and fr set the dialog up, codeOn, codeItem and formulaOn are the user's actions, offered
    // is what the list must show, and code and static_ are what the row must hold after OK.
    struct Case {
        const char *shows;
        bool sf;
        QString fr;
        bool codeOn; // the "&#X" check box when OK is pressed
        // An index into offered: with K, M, N, item 2 is N.
        int32_t codeItem;
        bool formulaOn; // the "Формула" check box (shown when sf is off)
        QStringList offered;
        QString code;
        bool static_;
    };
    // clang-format off
    const Case cases[] = {
        {"a free code chosen", true, QStringLiteral("MN"), true, 2, false, {"K", "M", "N"}, QStringLiteral("N"), true},
        {"\"&#X\" off: no code whatever the list shows", true, QStringLiteral("MN"), false, 1, false,
         {"K", "M", "N"}, QString(), true},
        {"no free codes: the row's own code alone", true, QString(), true, 0, false, {"K"}, QStringLiteral("K"),
         true},
        {"the short form: \"Формула\" on makes the row not static", false, QStringLiteral("M"), true, 0, true,
         {"K", "M"}, QStringLiteral("K"), false},
        {"the short form: \"Формула\" off makes it static", false, QStringLiteral("M"), true, 0, false, {"K", "M"},
         QStringLiteral("K"), true},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        Fresh();
        d->sf = c.sf;
        d->fr = c.fr;
        Show();
        EXPECT_EQ(Codes(), c.offered);
        EXPECT_EQ(Child<QCheckBox>("FormulaCheck")->isVisible(), !c.sf);
        EXPECT_EQ(Child<QCheckBox>("FormulaCheck")->isChecked(), false) << "a static row shows it off";
        Child<QCheckBox>("CodeCheck")->setChecked(c.codeOn);
        Child<QComboBox>("CodeList")->setCurrentIndex(c.codeItem);
        Child<QCheckBox>("FormulaCheck")->setChecked(c.formulaOn);
        // These values differ from those of Fresh, so that an OK that writes nothing back is
        // noticed.
        Child<QLineEdit>("FormulaEdit")->setText(QStringLiteral("~1_3.1~"));
        // setEditText needs an editable box, which NameBox is while no list file is bound.
        Child<QComboBox>("NameBox")->setEditText(QStringLiteral("Длина полочки"));
        Child<QCheckBox>("PrintCheck")->setChecked(false);
        Ok();
        EXPECT_EQ(d->i.code, c.code);
        EXPECT_EQ(d->i.static_, c.static_);
        EXPECT_EQ(d->i.form, QStringLiteral("~1_3.1~"));
        EXPECT_EQ(d->i.name, QStringLiteral("Длина полочки"));
        EXPECT_FALSE(d->i.gbl);
        EXPECT_EQ(d->i.tolerance, 1.5f) << "the dialog has no tolerance field: the row keeps its own";
        EXPECT_EQ(d->i.len, 123);
        EXPECT_EQ(d->i.clr, 0x0000FF);
    }
}

TEST_F(RowEditorTest, CheckingTheCodeBoxShowsTheListOnItsFirstItemAndTheColourComesFromTheDialog)
{
    // A code of blanks counts as no code: the box starts unchecked and the list begins with the
    // free code M.
    d->i.code = QStringLiteral("  ");
    Show();
    auto *check = Child<QCheckBox>("CodeCheck");
    auto *list = Child<QComboBox>("CodeList");
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(list->isVisible());
    // Moves off the first item, so that the return to it on checking the box shows.
    list->setCurrentIndex(1);
    check->click();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentText(), QStringLiteral("M"));

    Dialogs().ExpectColor(true, 0x00FF00);
    Child<QPushButton>("ColorBtn")->click();
    // The second colour dialog is cancelled, and the colour chosen in the first, 0x00FF00, has to
    // stay.
    Dialogs().ExpectColor(false);
    Child<QPushButton>("ColorBtn")->click();
    Ok();
    EXPECT_EQ(d->i.clr, 0x00FF00);
    EXPECT_EQ(d->i.code, QStringLiteral("M"));
}

TEST_F(RowEditorTest, ABoundListFileOffersItsNamesAndAddsTheTypedOne)
{
    const QString file = Home() + QStringLiteral("parts.lst");
    ASSERT_TRUE(WriteListText(file, {QStringLiteral("Пройма"), QStringLiteral("Горловина")}));
    // The binding is written after SetUp has built the dialog and before it is shown, so the
    // dialog has to read it on showing.
    RegIni->WriteString(QStringLiteral("quorin model"), QStringLiteral("TableParts"), file);
    Show();
    auto *names = Child<QComboBox>("NameBox");
    EXPECT_EQ(names->count(), 2);
    // The row's name stays in the box although it is not among the two names of the file.
    EXPECT_EQ(names->currentText(), QStringLiteral("Длина рукава"));
    EXPECT_TRUE(Child<QToolButton>("AddBtn")->isEnabled());
    Child<QToolButton>("AddBtn")->click();
    TList saved;
    // Reads the file from disk again: the third name is there as soon as the button is clicked,
    // without OK.
    saved.LoadList(file, true);
    EXPECT_EQ(saved.size(), 3);
    d->hide();
    EXPECT_TRUE(d->lst.isNull()) << "the list lives from showing to hiding";
}
