// Numbers typed into edit boxes: clamped to the range, written back, ConvError telling which side.
#include "d_Common.h"
#include "d_editbox.h"

#include <gtest/gtest.h>

TEST(EditBox, IntegersAreClampedAndWrittenBack)
{
    const struct {
        const char *typed;
        int32_t value, error;
        const char *shown;
    } cases[] = {
        {"5", 5, 0, "5"}, {" 12 ", 10, 2, "10"}, {"-4", 1, 1, "1"}, {"abc", 1, 1, "1"}, {"10", 10, 0, "10"}};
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

TEST(EditBox, FloatsAreClampedAndShownShort)
{
    const struct {
        const char *typed;
        float value;
        const char *shown;
    } cases[] = {{"2,5", 2.5f, "2,5"}, {"7.123456", 5.0f, "5"}, {"-1", 0.25f, "0.25"}, {"x", 0.25f, "0.25"}};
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
