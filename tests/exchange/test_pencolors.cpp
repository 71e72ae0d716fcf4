// The pen colours dialog: the grid paints the settings' colours, a chosen colour is stored at once, a
// cancelled dialog changes nothing.
#include "krv_test.h"

#include "d_baseinit.h"
#include "d_msg.h"

#include "f_pencolors.h"
#include "p_canvas.h"
#include "v_colors.h"

#include <QApplication>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

class PenColors : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        // The English language file, so that the caption is the one a user of it reads.
        ProgDir = SourcePath(u"lang/"_s);
        RegIni->WriteInteger(u"common"_s, u"language"_s, 1);
        InitTexts();
    }
    void TearDown() override
    {
        DoneTexts();
        KrvTest::TearDown();
    }
    // The colour painted at the middle of a cell.
    static QColor CellColor(Tpencolors &d, int32_t col, int32_t row)
    {
        QTableWidget *grid = d.findChild<QTableWidget *>(u"DrawGrid1"_s);
        grid->scrollTo(grid->model()->index(row, col));
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        const QImage image = grid->viewport()->grab().toImage();
        return image.pixelColor(r.center());
    }
    // Whether the pen number of a row is drawn in red, told from its pixels.
    static bool NumberInRed(Tpencolors &d, int32_t row)
    {
        QTableWidget *grid = d.findChild<QTableWidget *>(u"DrawGrid1"_s);
        grid->scrollTo(grid->model()->index(row, 0));
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        const QImage image = grid->viewport()->grab().toImage();
        int red = 0, dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 100 && c.blue() < 100;
                dark += c.red() < 100 && c.green() < 100 && c.blue() < 100;
            }
        EXPECT_TRUE(red > 0 || dark > 0) << "row " << row << " shows no number";
        return red > dark;
    }
    static void Click(Tpencolors &d, int32_t col, int32_t row)
    {
        QTableWidget *grid = d.findChild<QTableWidget *>(u"DrawGrid1"_s);
        emit grid->cellClicked(row, col);
    }
};

TEST_F(PenColors, AFreshInstallationShowsTheDefaultColours)
{
    Tpencolors d;
    d.show();
    EXPECT_EQ(d.windowTitle(), u"Colors"_s);
    ASSERT_NE(d.findChild<QPushButton *>(u"Button1"_s), nullptr);
    EXPECT_TRUE(d.Button1->isDefault());
    EXPECT_EQ(d.DrawGrid1->rowCount(), 50);
    EXPECT_EQ(d.DrawGrid1->currentRow(), 1);
    const struct {
        int32_t pen;
        QColor color;
    } cases[] = {{0, Qt::white}, {1, Qt::black}, {2, QColor(0, 0, 255)}, {7, Qt::black}, {48, Qt::black}};
    for (const auto &c : cases)
        EXPECT_EQ(CellColor(d, 1, c.pen + 1), c.color) << "pen " << c.pen;
    // The current pen's number is red, the others black.
    EXPECT_TRUE(NumberInRed(d, 1));
    EXPECT_FALSE(NumberInRed(d, 4));
}

TEST_F(PenColors, AChosenColourIsStoredAtOnceAndPainted)
{
    Tpencolors d;
    d.capt = u"Layers"_s;
    d.show();
    EXPECT_EQ(d.windowTitle(), u"Layers"_s);
    const int32_t orange = 0x0080FF; // red 255, green 128, blue 0
    Dialogs().ExpectColor(true, orange);
    Click(d, 1, 8);
    Dialogs().CheckAllUsed();
    // In the settings while the dialog is still open.
    EXPECT_EQ(RegIni->ReadInteger(u"tsthpgl"_s, u"pen 7"_s, -1), orange);
    EXPECT_EQ(ReadHPGLPenColor(7), orange);
    EXPECT_EQ(CellColor(d, 1, 8), QColor(255, 128, 0));
    EXPECT_EQ(d.cpen, 7);
    EXPECT_TRUE(NumberInRed(d, 8));
    EXPECT_FALSE(NumberInRed(d, 1));
    // Closing with the close box keeps it.
    d.reject();
    EXPECT_EQ(ReadHPGLPenColor(7), orange);
}

TEST_F(PenColors, ACancelledColourDialogChangesNothing)
{
    Tpencolors d;
    d.cpen = 3;
    d.show();
    EXPECT_EQ(d.DrawGrid1->currentRow(), 4);
    Dialogs().ExpectColor(false);
    Click(d, 1, 8);
    Dialogs().CheckAllUsed();
    EXPECT_EQ(RegIni->ReadInteger(u"tsthpgl"_s, u"pen 7"_s, -1), -1);
    EXPECT_EQ(d.cpen, 3);
    // The number column selects the pen without a dialog.
    Click(d, 0, 11);
    EXPECT_EQ(d.cpen, 10);
    EXPECT_EQ(RegIni->ReadInteger(u"tsthpgl"_s, u"pen 10"_s, -1), -1);
}
