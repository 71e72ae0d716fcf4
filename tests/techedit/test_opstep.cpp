// The instruction card of an operation: the steps read back from the grid, the row commands, the line length,
// the sketch's names and files, the temporary picture, and the card opened from the operation dialog.
#include "opdlg_fixture.h"

#include "OperDlgN.h"
#include "d_controls.h"
#include "dt_opstep.h"
#include "dt_techset.h"
#include "dt_windows.h"
#include "f_opstep.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

// Each test gets its own folders and an open model from SetUp, then works on copies of the same
// two-step card. Most call the dialog's handlers directly after FormShow and read the widgets and
// curop back; the last one goes through a real modal loop. Answers to message boxes and file
// choices are queued in Dialogs() before the call that asks for them.
class OpStepTest : public OpDlgTest
{
protected:
    void SetUp() override
    {
        OpDlgTest::SetUp();
        WorkDir = Work();
        TechPicFolder = Work() + u"TechPics/"_s;
        QDir().mkpath(TechPicFolder);
        // The model name is the source of the first part of a pasted picture's name: with
        // operation 17 it gives COAT2_17.BMP.
        CurOps->CurMod.Edit().dp.cm.name = u"COAT2024"_s;
    }

    static QImage Picture(int w, int h, Qt::GlobalColor colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // Number 17 and exactly two steps are relied on by the tests: the window title, the pasted
    // picture's name, and row 3 being the first empty one.
    static Op CardOp()
    {
        Op op = NewOp(u"Стачать боковые швы"_s, 1);
        op.OpNum = 17;
        op.NumStep = 2;
        op.OpSteps[0] = u"Сложить детали"_s;
        op.OpSteps[1] = u"Стачать"_s;
        return op;
    }
    // Column 1 holds the step texts and row 0 the heading, so grid row n stands for OpSteps[n -
    // 1].
    static QString Cell(TOpStepDialogx &d, int row) { return GridCell(d.StringGrid1, 1, row); }
    static void SetCell(TOpStepDialogx &d, int row, const QString &text)
    {
        SetGridCell(d.StringGrid1, 1, row, text);
    }
    // Must be called before the click that opens the dialog, because that click returns only when
    // the dialog closes. The zero timer waits in the queue until the modal loop runs it, and the
    // action has to close the dialog or the test hangs.
    static void WhenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
};

TEST_F(OpStepTest, StepsAreReadBackWithoutGapsAndNoneIsDropped)
{
    struct Case {
        const char *what;
        QStringList rows; // grid rows 0..; row 0 is the heading
        QStringList steps;
    };
    const std::vector<Case> cases = {
        {"rows 1, 2 and 4", {u"head"_s, u"a"_s, u"b"_s, u""_s, u"d"_s}, {u"a"_s, u"b"_s, u"d"_s}},
        {"blank rows and blanks around",
         {u"head"_s, u"  "_s, u" a "_s, u""_s, u""_s, u"b"_s},
         {u"a"_s, u"b"_s}},
        {"nothing", {u"head"_s}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Op op = CardOp();
        // A stale step beyond the new ones: reading back has to blank the slots it does not fill,
        // not just set NumStep.
        op.OpSteps[5] = u"left over"_s;
        ReadBackSteps(c.rows, op);
        ASSERT_EQ(op.NumStep, c.steps.size());
        // QStringList::value gives an empty string past the end, so the loop also checks that
        // every unused slot is empty.
        for (int i = 0; i < MaxOpSteps; ++i)
            EXPECT_EQ(op.OpSteps[std::size_t(i)], c.steps.value(i)) << i;
    }
    // All 32 rows filled: 32 steps.
    QStringList full{u"head"_s};
    // The bound is inclusive because row 0 is the heading: the list has 33 entries for 32 steps,
    // and the last lands in OpSteps[31].
    for (int i = 1; i <= MaxOpSteps; ++i)
        full << u"step %1"_s.arg(i);
    Op op;
    ReadBackSteps(full, op);
    EXPECT_EQ(op.NumStep, MaxOpSteps);
    EXPECT_EQ(op.OpSteps[31], u"step 32"_s);
}

TEST_F(OpStepTest, NamesAndLineLengthRules)
{
    // Lengths are held within 10 to 200: 5 is raised to 10, 201 lowered to 200, and values between
    // are kept.
    for (const auto &[typed, stored] :
         std::vector<std::pair<int, int>>{{5, 10}, {10, 10}, {48, 48}, {201, 200}})
        EXPECT_EQ(ClampStepLineLength(typed), stored) << typed;

    EXPECT_EQ(FreePictureName(TechPicFolder, u"p.bmp"_s), u"p.bmp"_s);
    WriteFile(u"KORVANTI/TechPics/p.bmp"_s, "x");
    WriteFile(u"KORVANTI/TechPics/p~.bmp"_s, "x");
    // A taken name gets one more tilde before its extension until it is free: p.bmp and p~.bmp
    // exist, so p~~.bmp is returned. Without an extension the tilde goes at the end.
    EXPECT_EQ(FreePictureName(TechPicFolder, u"p.bmp"_s), u"p~~.bmp"_s);
    WriteFile(u"KORVANTI/TechPics/noext"_s, "x");
    EXPECT_EQ(FreePictureName(TechPicFolder, u"noext"_s), u"noext~"_s);

    // Long parts are cut, here COAT2024 to COAT2 and 1234 to 123; short ones such as AB and 7 are
    // used whole.
    EXPECT_EQ(PastedPictureName(u"COAT2024"_s, 1234), u"COAT2_123.BMP"_s);
    EXPECT_EQ(PastedPictureName(u"AB"_s, 7), u"AB_7.BMP"_s);
}

TEST_F(OpStepTest, TheTemporaryPictureIsWrittenOrDeleted)
{
    const QString temp = Work() + u"temppic.bmp"_s;
    const QImage small = Picture(30, 20, Qt::red);
    ASSERT_TRUE(WriteTempPicture(&small, false, QSize(300, 320)));
    QImage written(temp);
    ASSERT_EQ(written.size(), QSize(300, 320));
    // The 30 x 20 picture covers (5, 5) but not (100, 100), where the white background must show.
    EXPECT_EQ(written.pixelColor(5, 5), QColor(Qt::red)) << "unscaled at the top left";
    EXPECT_EQ(written.pixelColor(100, 100), QColor(Qt::white));

    ASSERT_TRUE(WriteTempPicture(&small, true, QSize(300, 320)));
    // Width and height are scaled separately. With the proportions kept, 30 x 20 would become 300
    // x 200 and row 310 would lie outside the picture.
    EXPECT_EQ(QImage(temp).pixelColor(290, 310), QColor(Qt::red)) << "stretched over the whole bitmap";

    // No picture also means no file: the bitmap left by the call above is removed, so an old
    // sketch cannot be taken for this card's.
    EXPECT_FALSE(WriteTempPicture(nullptr, true, QSize(300, 320)));
    EXPECT_FALSE(QFile::exists(temp));

    // A picture that cannot be written is told, so that a card printed without it says why.
    ASSERT_TRUE(QDir().mkpath(temp));
    // The folder just made under the bitmap's own name blocks the write; it could be made only
    // because the call before had deleted the file.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, SubstStr(SysMsg(u"cm012"_s), temp));
    EXPECT_FALSE(WriteTempPicture(&small, false, QSize(300, 320)));
}

TEST_F(OpStepTest, TheDialogShowsEditsAndGivesBackTheCard)
{
    WorkInfo.Char2Ln = 48;
    SaveWorkInfo();
    TOpStepDialogx d;
    d.curop = CardOp();
    d.FormShow();
    EXPECT_TRUE(d.windowTitle().endsWith(u"17"_s));
    EXPECT_EQ(GridCell(d.StringGrid1, 0, 0), u"N"_s);
    EXPECT_EQ(Cell(d, 1), u"Сложить детали"_s);
    EXPECT_EQ(Cell(d, 3), QString());
    EXPECT_EQ(d.LineLengthEdit->Typed(), u"48"_s);
    EXPECT_TRUE(d.Image1->isHidden()) << "no picture name";
    EXPECT_FALSE(d.WordBtn->isVisible());
    EXPECT_FALSE(d.SpeedButton1->isVisible());

    // Insert at row 1, delete it again on Yes; a full last row refuses the insert.
    d.StringGrid1->setCurrentCell(1, 1);
    // The rows from the current one down move by one, while the numbers in column 0 stay in
    // sequence, so row 3 still reads 3.
    d.InsertRowClick();
    EXPECT_EQ(Cell(d, 1), QString());
    EXPECT_EQ(Cell(d, 2), u"Сложить детали"_s);
    EXPECT_EQ(GridCell(d.StringGrid1, 0, 3), u"3"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"1"_s);
    d.DeleteRowClick();
    EXPECT_EQ(Cell(d, 1), u"Сложить детали"_s);
    // With row 32 filled, an insert would push its text off the grid; the refusal must leave all
    // rows as they were.
    SetCell(d, 32, u"последний"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok);
    d.InsertRowClick();
    EXPECT_EQ(Cell(d, 32), u"последний"_s);
    EXPECT_EQ(Cell(d, 1), u"Сложить детали"_s);

    d.LineLengthEdit->setText(u"5"_s);
    EXPECT_TRUE(d.LineLengthDone());
    EXPECT_EQ(d.LineLengthEdit->Typed(), u"10"_s);
    d.OKClick();
    EXPECT_EQ(d.result(), mrOk);
    // Rows 1, 2 and 32 are filled, so the blank rows between close up and the text of row 32
    // becomes step 3, at index 2.
    EXPECT_EQ(d.curop.NumStep, 3);
    EXPECT_EQ(d.curop.OpSteps[2], u"последний"_s);
    // Zeroing the value in memory first proves that the 10 comes from the stored settings.
    WorkInfo.Char2Ln = 0;
    LoadWorkInfo();
    EXPECT_EQ(WorkInfo.Char2Ln, 10) << "the line length is stored with OK";

    d.ClearStepsClick();
    // Clearing works on the grid; the operation is checked after the grid has been read back.
    d.ReadBack();
    EXPECT_EQ(d.curop.NumStep, 0);
}

TEST_F(OpStepTest, PicturesFromElsewhereAndFromTheClipboardAreStored)
{
    // Loading p.bmp from another folder while the picture folder holds p.bmp and p~.bmp.
    const QImage red = Picture(20, 20, Qt::red);
    ASSERT_TRUE(red.save(TechPicFolder + u"p.bmp"_s, "BMP"));
    ASSERT_TRUE(red.save(TechPicFolder + u"p~.bmp"_s, "BMP"));
    QDir().mkpath(Home() + u"elsewhere"_s);
    // The colours tell the files apart: green under the new name shows that the chosen file was
    // copied, not one of the red ones.
    ASSERT_TRUE(Picture(10, 10, Qt::green).save(Home() + u"elsewhere/p.bmp"_s, "BMP"));

    TOpStepDialogx d;
    d.curop = CardOp();
    d.FormShow();
    Dialogs().ExpectFile(Home() + u"elsewhere/p.bmp"_s);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"p~~.bmp"_s);
    d.LoadPicClick();
    EXPECT_EQ(d.PicNameEdit->text(), u"p~~.bmp"_s);
    EXPECT_EQ(QImage(TechPicFolder + u"p~~.bmp"_s).pixelColor(1, 1), QColor(Qt::green));
    EXPECT_TRUE(QFile::exists(GetTechPictFolder() + u"p~~.bmp"_s));
    EXPECT_FALSE(d.Image1->isHidden());

    // A pasted picture gets its name and its file, so that the card finds it when shown again.
    QApplication::clipboard()->setImage(Picture(16, 12, Qt::blue));
    d.PastePicture();
    EXPECT_EQ(d.PicNameEdit->text(), u"COAT2_17.BMP"_s);
    d.OKClick();
    const Op pasted = d.curop;
    EXPECT_EQ(pasted.OpPicName, u"COAT2_17.BMP"_s);
    EXPECT_TRUE(pasted.OPPicStretch);

    TOpStepDialogx again;
    again.curop = pasted;
    again.FormShow(); // a missing file would be a warning, which the scripted boxes would refuse
    EXPECT_FALSE(again.Image1->isHidden());
    // 16 x 12 is the size of the pasted picture; the one loaded earlier was 10 x 10.
    EXPECT_EQ(again.Picture.size(), QSize(16, 12));

    // A name whose file is gone is said and hides the picture; deleting empties the name.
    QFile::remove(TechPicFolder + u"COAT2_17.BMP"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"COAT2_17.BMP"_s);
    again.FormShow();
    EXPECT_TRUE(again.Image1->isHidden());
    again.curop.OpPicName = u"p.bmp"_s;
    again.FormShow();
    again.DeletePicClick();
    EXPECT_TRUE(again.PicNameEdit->text().isEmpty());
    EXPECT_TRUE(again.Image1->isHidden());
}

TEST_F(OpStepTest, TheReportButtonHandsTheCardOverWithItsPicture)
{
    const QString temp = Work() + u"temppic.bmp"_s;
    Op reported;
    int reports = 0;
    // The hook is global and refers to this test's local variables, so it is reset at the end,
    // before they go out of scope.
    TechWindows.FrPriem = [&](const Op &op) {
        reported = op;
        ++reports;
    };
    ASSERT_TRUE(Picture(20, 20, Qt::red).save(TechPicFolder + u"card.bmp"_s, "BMP"));
    TOpStepDialogx d;
    d.curop = CardOp();
    d.curop.OpPicName = u"card.bmp"_s;
    d.FormShow();
    ASSERT_TRUE(d.ReportBtn->isEnabled());
    // Typed without pressing OK: the report must still receive three steps, so the grid is read
    // back before the card is handed over.
    SetCell(d, 3, u"Заутюжить"_s);
    d.ReportBtn->click();
    ASSERT_EQ(reports, 1);
    EXPECT_EQ(reported.NumStep, 3);
    EXPECT_EQ(QImage(temp).size(), QSize(300, 320));

    // With an empty name the old temporary picture goes and none is written.
    d.DeletePicClick();
    d.ReportBtn->click();
    EXPECT_EQ(reports, 2);
    EXPECT_FALSE(QFile::exists(temp));
    TechWindows = TTechWindows();
}

TEST_F(OpStepTest, TheOperationDialogTakesTheCardBackOnOkOnly)
{
    TOpDlg dlg;
    dlg.curoper = CardOp();
    dlg.curroute = true; // the row of the button is offered for the lines of the technology
    dlg.show();
    auto *steps = dlg.findChild<QPushButton *>(u"StepsBtn"_s);
    ASSERT_TRUE(steps->isEnabled());

    // The card is found as a child of the operation dialog while its modal loop runs. Row 2 is
    // OpSteps[1], which must keep its old text after Cancel.
    WhenModal([&dlg] {
        auto *card = dlg.findChild<TOpStepDialogx *>();
        ASSERT_NE(card, nullptr);
        SetGridCell(card->StringGrid1, 1, 2, u"Cancelled"_s);
        card->CancelBtn->click();
    });
    steps->click();
    EXPECT_EQ(dlg.curoper.OpSteps[1], u"Стачать"_s);
    EXPECT_FALSE(dlg.changed);

    WhenModal([&dlg] {
        auto *card = dlg.findChild<TOpStepDialogx *>();
        SetGridCell(card->StringGrid1, 1, 3, u"Заутюжить"_s);
        card->OKBtn->click();
    });
    steps->click();
    EXPECT_EQ(dlg.curoper.NumStep, 3);
    EXPECT_EQ(dlg.curoper.OpSteps[2], u"Заутюжить"_s);
    EXPECT_TRUE(dlg.changed);
    // Closes the window by result code rather than by the Cancel button, since the operation now
    // counts as changed.
    dlg.done(mrCancel);
}
