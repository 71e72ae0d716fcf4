// Numbers typed into edit boxes: clamped to the range, written back, ConvError telling which side; a text
// that is no number refused with a warning that names it.
#include "krv_test.h"

#include "d_Common.h"
#include "d_editbox.h"
#include "d_unitpanels.h"
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

using EditBox = KrvTest;

TEST_F(EditBox, IntegersAreClampedAndWrittenBack)
{
    const struct {
        const char *typed;
        int32_t value, error;
        const char *shown;
    } cases[] = {{"5", 5, 0, "5"}, {" 12 ", 10, 2, "10"}, {"-4", 1, 1, "1"}, {"10", 10, 0, "10"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        edit.setText(QString::fromLatin1(c.typed));
        ConvError = 99;
        EXPECT_EQ(EditIntClamped(&edit, 1, 10), c.value);
        EXPECT_EQ(ConvError, c.error);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
    }

    QLineEdit edit;
    edit.setText(QStringLiteral("70000"));
    EXPECT_EQ(EditWordClamped(&edit, 0, 65535), 65535);
    EXPECT_EQ(edit.text(), u"65535");
    edit.setText(QStringLiteral("-3"));
    EXPECT_EQ(EditWordClamped(&edit, 2, 9), 2);
    EXPECT_EQ(edit.text(), u"2");
}

TEST_F(EditBox, FloatsAreClampedAndShownShort)
{
    const struct {
        const char *typed;
        float value;
        const char *shown;
    } cases[] = {{"2,5", 2.5f, "2,5"}, {"7.123456", 5.0f, "5"}, {"-1", 0.25f, "0.25"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        edit.setText(QString::fromLatin1(c.typed));
        EXPECT_FLOAT_EQ(EditFloatClamped(&edit, 0.25f, 5.0f), c.value);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
    }
    QLineEdit edit;
    edit.setText(QStringLiteral("1,5"));
    EditFloatClamped(&edit, 0, 5);
    EXPECT_EQ(ConvError, 0);
}

// Each reader on a text that is no number: a warning names the text, the box keeps it,
// ConvError is -1 and the watch of the dialog's OK says Refused; within one watch only the first box warns.
TEST_F(EditBox, ATextThatIsNoNumberIsRefusedWithAWarning)
{
    const struct {
        const char *reader;
        std::function<void(QLineEdit &)> read;
    } readers[] = {
        {"integer", [](QLineEdit &e) { EXPECT_EQ(EditIntClamped(&e, 1, 10), 1); }},
        {"word", [](QLineEdit &e) { EXPECT_EQ(EditWordClamped(&e, 2, 9), 2); }},
        {"real", [](QLineEdit &e) { EXPECT_FLOAT_EQ(EditFloatClamped(&e, 0.25f, 5.0f), 0.25f); }},
    };
    for (const auto &r : readers)
        for (const char *typed : {"abc", "12x", "-"}) {
            SCOPED_TRACE(std::string(r.reader) + " \"" + typed + "\"");
            QLineEdit edit;
            edit.setText(QString::fromLatin1(typed));
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QString::fromLatin1(typed));
            const TTypedNumbers typedNumbers;
            r.read(edit);
            Dialogs().CheckAllUsed();
            EXPECT_EQ(ConvError, -1);
            EXPECT_TRUE(typedNumbers.Refused());
            EXPECT_EQ(edit.text(), QString::fromLatin1(typed));
        }

    QLineEdit a, b, good;
    a.setText(u"x"_s);
    b.setText(u"y"_s);
    good.setText(u"3"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"x"_s);
    const std::size_t shown = Dialogs().Boxes().size() + 1;
    {
        const TTypedNumbers typedNumbers;
        EditIntClamped(&a, 0, 9);
        EditIntClamped(&b, 0, 9);
        EXPECT_EQ(EditIntClamped(&good, 0, 9), 3);
        EXPECT_TRUE(typedNumbers.Refused());
    }
    Dialogs().CheckAllUsed();
    EXPECT_EQ(Dialogs().Boxes().size(), shown) << "one warning for one OK";
    const TTypedNumbers later;
    EXPECT_EQ(EditIntClamped(&good, 0, 9), 3);
    EXPECT_FALSE(later.Refused());

    // An empty box holds nothing typed: it reads as 0 (clamped), without a word.
    QLineEdit emptyInt, emptyReal;
    EXPECT_EQ(EditIntClamped(&emptyInt, 1, 9), 1);
    EXPECT_FLOAT_EQ(EditFloatClamped(&emptyReal, 0, 9), 0);
    EXPECT_FALSE(later.Refused());
}

// A number the user typed beyond the range is taken at the nearest limit with a word that names what was typed
// and what was taken. What the window put into the box itself is clamped without a word.
TEST_F(EditBox, ATypedNumberBeyondTheRangeIsTakenAtItsLimitWithAWord)
{
    const struct {
        const char *reader;
        const char *typed;
        std::function<void(QLineEdit &)> read;
        const char *taken;
    } cases[] = {
        {"integer", "-5", [](QLineEdit &e) { EXPECT_EQ(EditIntClamped(&e, 1, 10), 1); }, "1"},
        {"integer", "12", [](QLineEdit &e) { EXPECT_EQ(EditIntClamped(&e, 1, 10), 10); }, "10"},
        {"word", "70000", [](QLineEdit &e) { EXPECT_EQ(EditWordClamped(&e, 2, 9), 9); }, "9"},
        {"real", "99999999999", [](QLineEdit &e) { EXPECT_FLOAT_EQ(EditFloatClamped(&e, 0, 500), 500); }, "500"},
        {"real", "-5", [](QLineEdit &e) { EXPECT_FLOAT_EQ(EditFloatClamped(&e, 0.5f, 5), 0.5f); }, "0.5"},
        {"real", "1e9", [](QLineEdit &e) { EXPECT_FLOAT_EQ(EditFloatClamped(&e, 0, 1000), 1000); }, "1000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.reader) + " \"" + c.typed + "\"");
        QLineEdit edit;
        edit.setText(QString::fromLatin1(c.typed));
        edit.setModified(true);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QString::fromLatin1(c.typed));
        const TTypedNumbers typedNumbers;
        c.read(edit);
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(Dialogs().Boxes().back().text.endsWith(u" "_s + QString::fromLatin1(c.taken)))
            << Dialogs().Boxes().back().text.toStdString();
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.taken));
        EXPECT_FALSE(typedNumbers.Refused()) << "a number is taken, not refused";
    }

    // A whole number of more digits than an Integer holds is no number a box can take: refused.
    QLineEdit huge;
    huge.setText(u"99999999999"_s);
    huge.setModified(true);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"99999999999"_s);
    {
        const TTypedNumbers typedNumbers;
        EditIntClamped(&huge, 1, 10);
        EXPECT_TRUE(typedNumbers.Refused());
    }
    Dialogs().CheckAllUsed();

    // Shown by the window, not typed: clamped without a word.
    QLineEdit shown;
    shown.setText(u"12"_s);
    const std::size_t boxes = Dialogs().Boxes().size();
    EXPECT_EQ(EditIntClamped(&shown, 1, 10), 10);
    EXPECT_EQ(Dialogs().Boxes().size(), boxes);
}

// The number box reads through the same check within its own range.
TEST_F(EditBox, TheNumberBoxReadsWithinItsRange)
{
    TNumberEdit box(0, 800, TNumberEdit::Real);
    box.setText(u"12.5"_s);
    EXPECT_FLOAT_EQ(box.Float(), 12.5f);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"12.5"_s);
    EXPECT_EQ(box.Int(), 0) << "12.5 is no whole number";
    box.setText(u"900"_s);
    box.setModified(true);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"900"_s);
    EXPECT_EQ(box.Int(), 800);
    Dialogs().CheckAllUsed();
    box.setText(u" "_s);
    EXPECT_TRUE(box.IsBlank());
    EXPECT_FLOAT_EQ(box.Float(), 0);
}

// A box whose figure is required refuses to be left empty, with a warning naming it by its caption (as its
// label reads, without the colon), and the dialog's watch says Refused; only a box not so marked reads empty
// as 0. Every reader takes it so: the integer, word and real readers, the length reader, the number box, a
// grid's cell; a blank of spaces is empty too.
TEST_F(EditBox, ARequiredBoxLeftEmptyIsRefusedNamingItsCaption)
{
    const struct {
        const char *reader;
        std::function<bool(QLineEdit &)> read; // true when it read 0 (or the low limit) for the empty box
    } readers[] = {
        {"integer", [](QLineEdit &e) { return EditIntClamped(&e, 0, 10) == 0; }},
        {"word", [](QLineEdit &e) { return EditWordClamped(&e, 0, 9) == 0; }},
        {"real", [](QLineEdit &e) { return EditFloatClamped(&e, 0, 5) == 0; }},
        {"length", [](QLineEdit &e) { return GetEditLength(&e, 0, 100) == 0; }},
        {"grid cell",
         [](QLineEdit &e) {
             QString text = e.text();
             double value = -1;
             const bool taken = TakeTypedNumber(text, 0, 10, true, value, RequiredCaption(&e));
             return taken == RequiredCaption(&e).isEmpty() && (!taken || value == 0);
         }},
    };
    for (const auto &r : readers)
        for (const bool required : {true, false}) {
            SCOPED_TRACE(std::string(r.reader) + (required ? ", required" : ", optional"));
            QLineEdit edit;
            edit.setText(u"  "_s);
            edit.setModified(true);
            if (required) {
                MarkRequired(&edit, u"&Шаг стрелки: "_s);
                Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"Не задано значение : Шаг стрелки"_s);
            }
            const std::size_t boxes = Dialogs().Boxes().size();
            const TTypedNumbers typed;
            EXPECT_TRUE(r.read(edit));
            Dialogs().CheckAllUsed();
            EXPECT_EQ(typed.Refused(), required);
            EXPECT_EQ(Dialogs().Boxes().size(), boxes + (required ? 1 : 0));
            if (required) {
                EXPECT_EQ(ConvError, -1);
                EXPECT_TRUE(Dialogs().Boxes().back().text.endsWith(u" : Шаг стрелки"_s))
                    << Dialogs().Boxes().back().text.toStdString();
            }
        }

    // The number box, and a required box holding a number, which reads as any other.
    TNumberEdit box(1, 10, TNumberEdit::Whole);
    box.SetRequired(u"Число работников"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"Число работников"_s);
    {
        const TTypedNumbers typed;
        box.Take();
        EXPECT_TRUE(typed.Refused());
    }
    Dialogs().CheckAllUsed();
    box.setText(u"3"_s);
    const TTypedNumbers typed;
    EXPECT_EQ(box.Int(), 3);
    EXPECT_FALSE(typed.Refused());
}
