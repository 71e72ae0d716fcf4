// The printed piece sheets on a recorded page of 10 pixels a millimetre, and one real print judged by
// poppler.
#include "modrep_fixture.h"

#include "d_seam.h"
#include "f_prn.h"
#include "outside_tools.h"
#include "p_printer.h"
#include "v_modprint.h"

#include <algorithm>
#include <cmath>

namespace
{

// Prints the fixture's model through PrintModelPieces and checks the drawing operations that the
// printer records, or, in the last test, the text of a real PDF. SetUp gives the settings and the
// recorded page that the tests start from; a test then changes settings or pieces, calls Print and
// picks the result apart with Texts, PieceOps and Lines. The model, the settings store and the
// printer are shared state, so changes must be made before Print, and TearDown returns the printer
// to system output.
class PiecePrintTest : public ModelReportTest
{
protected:
    void SetUp() override
    {
        ModelReportTest::SetUp();
        FreePRN();
        Set("prnpiecescale", QStringLiteral("1"));
        Set("prnpiecesew", QStringLiteral("0"));
        // 254 dots an inch is 254 / 25.4 = 10 pixels a millimetre, so the page is 210 mm wide and
        // 2970 mm tall, and expected pixel lengths are millimetres times 10.
        Printer().SetRecordedOutput(254, QSize(2100, 29700));
    }
    void TearDown() override
    {
        FreePRN();
        Printer().SetSystemOutput();
        ModelReportTest::TearDown();
    }
    static void Set(const char *key, const QString &value)
    {
        RegIni->WriteString(PrintSetupSection, QString::fromLatin1(key), value);
    }
    // Returns a copy of the recording, so a test can go on using it after the printer is cleared
    // or switched to another output.
    std::vector<TCanvasOp> Print()
    {
        PrintModelPieces(QStringLiteral("Лекала"), *t);
        return Printer().Recorded;
    }
    static QStringList Texts(const std::vector<TCanvasOp> &ops)
    {
        QStringList texts;
        for (const TCanvasOp &o : ops)
            if (o.kind == TCanvasOp::TextOut)
                texts << o.Text;
        return texts;
    }
    // The drawing of piece n: what comes after the text lines of the piece before it up to its own name line.
    static std::vector<TCanvasOp> PieceOps(const std::vector<TCanvasOp> &ops, int32_t n)
    {
        // The dot and space keep the match to a name line: a bare "2" written at a ruled point
        // does not start with "2. ".
        const QString name = QString::number(n) + QStringLiteral(". ");
        auto end = std::find_if(ops.begin(), ops.end(), [&](const TCanvasOp &o) {
            return o.kind == TCanvasOp::TextOut && o.Text.startsWith(name);
        });
        auto begin = end;
        // Walks back from the name line to the nearest text that starts with S (an area line of
        // the piece before) or holds a colon (the size line of the head, for the first piece
        // shown). Allowances and rule numbers are neither, so they stay inside the piece's range.
        while (begin != ops.begin() &&
               !((begin - 1)->kind == TCanvasOp::TextOut &&
                 ((begin - 1)->Text.startsWith(u'S') || (begin - 1)->Text.contains(u':'))))
            --begin;
        return {begin, end};
    }
    // Keeps the recorded order, which the fold line checks rely on when they index the result.
    static std::vector<TCanvasOp> Lines(const std::vector<TCanvasOp> &ops, TPenStyle style)
    {
        std::vector<TCanvasOp> lines;
        for (const TCanvasOp &o : ops)
            if (o.kind == TCanvasOp::Line && o.Pen.Style == style)
                lines.push_back(o);
        return lines;
    }
};

} // namespace

TEST_F(PiecePrintTest, HeadThenEachShownPieceDrawnUprightWithItsFoldLinesAndMeasures)
{
    const std::vector<TCanvasOp> ops = Print();
    const QStringList texts = Texts(ops);
    // The areas follow from the sizes: 100 x 50 = 5000, 60 x 40 = 2400 and 30 x 20 = 600. The
    // pocket alone has a second measure line, S", for 20 x 10 = 200.
    const QStringList want{
        ReportDateLine(),
        QStringLiteral("Модель: REPMODEL"),
        QStringLiteral("ПАЛЬТО ЖЕНСКОЕ"),
        QStringLiteral("Осень"),
        QStringLiteral("Арт. 7"),
        QStringLiteral("Размер: 46 (2) "),
        QStringLiteral("1. Спинка"),
        QStringLiteral("S =  5000.0 (мм²)   *  2sz  X = 100 (мм)   Y = 50 (мм) "),
        QStringLiteral("2. Полочка"),
        QStringLiteral("S =  2400.0 (мм²)   *  1h  X = 60 (мм)   Y = 40 (мм) "),
        QStringLiteral("3. Карман"),
        QStringLiteral("S =   600.0 (мм²)   *  4   X = 30 (мм)   Y = 20 (мм) "),
        QStringLiteral("S\"=   200.0 (мм²)  X\"= 20 (мм)  Y\"= 10 (мм) "),
    };
    EXPECT_EQ(texts, want);

    // The quarter piece, 60 x 40 mm: its fold lines run up its left side and along its top, which is printed
    // at the top; the half piece gets the first fold line only, the pocket none.
    const std::vector<TCanvasOp> quarter = PieceOps(ops, 2);
    const std::vector<TCanvasOp> folds = Lines(quarter, TPenStyle::psDash);
    ASSERT_EQ(folds.size(), 2u);
    // Page y grows downwards, so top is the smallest y. The solid outline gives the frame for the
    // folds, which keeps the test free of where on the page the piece lands.
    int32_t top = 1 << 30, bottom = -(1 << 30), left = 1 << 30, right = -(1 << 30);
    for (const TCanvasOp &o : Lines(quarter, TPenStyle::psSolid))
        for (const QPoint &q : o.Points) {
            top = std::min(top, q.y());
            bottom = std::max(bottom, q.y());
            left = std::min(left, q.x());
            right = std::max(right, q.x());
        }
    EXPECT_EQ(right - left, 600);
    EXPECT_EQ(bottom - top, 400);
    // The model's y grows upwards and is flipped in print: point 4 at y = 40 mm lands on top, and
    // point 1 at y = 0 lands 400 pixels lower.
    EXPECT_EQ(folds[0].Points, (std::vector<QPoint>{{left, top}, {left, bottom}}))
        << "point 4 (0, 40) to point 1";
    EXPECT_EQ(folds[1].Points, (std::vector<QPoint>{{right, top}, {left, top}})) << "point 3 to point 4";
    EXPECT_EQ(Lines(PieceOps(ops, 1), TPenStyle::psDash).size(), 1u);
    EXPECT_EQ(Lines(PieceOps(ops, 3), TPenStyle::psDash).size(), 0u);
}

TEST_F(PiecePrintTest, AModelWithEveryPieceHiddenPrintsItsHeadAlone)
{
    // The fourth piece is off the screen already, so clearing the first three hides them all.
    for (int32_t n = 1; n <= 3; ++n)
        t->ADBClrDetAtr(n, atrOnScreen);
    const std::vector<TCanvasOp> ops = Print();
    EXPECT_EQ(Texts(ops).size(), 6);
    EXPECT_TRUE(
        std::none_of(ops.begin(), ops.end(), [](const TCanvasOp &o) { return o.kind == TCanvasOp::Line; }));
}

TEST_F(PiecePrintTest, SeamAllowanceIsWrittenOncePerRunOfEqualSections)
{
    // The pocket's four sides as sections with allowances 10, 10, 0 and 10 mm.
    auto d = Fetch(3, false);
    const int16_t widths[] = {10, 10, 0, 10};
    for (int32_t k = 1; k <= 4; ++k) {
        SetBitW(d->w[k].t, ptSectionEnd);
        d->w[k].c = widths[k - 1];
    }
    // Entry 5 repeats entry 1 to close the contour of four points.
    d->w[5] = d->w[1];
    t->ADSave1Det(*d, 3);
    for (int32_t n : {1, 2})
        t->ADBClrDetAtr(n, atrOnScreen);
    Set("prnpiecesew", QStringLiteral("1"));
    Set("prnpiecesewdigit", QStringLiteral("1"));
    const std::vector<TCanvasOp> ops = Print();
    QStringList allowances;
    for (const TCanvasOp &o : PieceOps(ops, 3))
        if (o.kind == TCanvasOp::TextOut)
            allowances << o.Text;
    // Sections 1 and 2 share one "10", section 3 writes "0" and section 4 a "10" of its own: the
    // run is not joined to section 1 across the contour's start, though both are 10.
    EXPECT_EQ(allowances, (QStringList{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("10")}));
    EXPECT_FALSE(Lines(PieceOps(ops, 3), TPenStyle::psDot).empty()) << "the seam line is dotted";
}

TEST_F(PiecePrintTest, InnerNotchesAndRuleNumbersNeedInnerLinesOn)
{
    // The back gets an inner line with a notch and a rule at its middle point, and a notch at contour
    // point 2.
    auto d = Fetch(1, false);
    AddInnerLine(*d, {{50, 10}, {60, 25}, {50, 40}});
    // The inner line's three points end at allpoint, so one less is its middle point (60, 25).
    const int32_t inner = d->allpoint - 1;
    SetBitW(d->p[inner].t, ptNotch);
    SetBitW(d->p[inner].t, ptControl);
    d->p[inner].r = -4;
    SetBitW(d->p[2].t, ptNotch);
    InitSewLine(*d);
    t->ADSave1Det(*d, 1);
    for (int32_t n : {2, 3})
        t->ADBClrDetAtr(n, atrOnScreen);
    Set("prnpiecenotch", QStringLiteral("1"));
    Set("prnrulnum", QStringLiteral("1"));
    struct Case {
        const char *inr;
        int32_t strokes; // notch strokes: two per notch
        bool innerRule;
    };
    // With inner lines off only the contour notch is left, 1 x 2 = 2 strokes; with them on the
    // inner notch adds two more and rule -4 appears.
    for (const Case &c : {Case{"0", 2, false}, Case{"1", 4, true}}) {
        SCOPED_TRACE(c.inr);
        Set("prnpieceinr", QString::fromLatin1(c.inr));
        // Without this the second case could find piece 1 of the first case, since PieceOps stops
        // at the first matching name line.
        Printer().Recorded.clear();
        const std::vector<TCanvasOp> piece = PieceOps(Print(), 1);
        const QStringList texts = Texts(piece);
        EXPECT_EQ(texts.contains(QStringLiteral("-4")), c.innerRule) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.count(QStringLiteral("2")), 1) << "the ruled contour corner";
        // Solid strokes of exactly 10 mm are the notches and their crosses; no side or sampled stretch of a
        // line has that length.
        int32_t strokes = 0;
        for (const TCanvasOp &o : Lines(piece, TPenStyle::psSolid)) {
            const QPoint v = o.Points[1] - o.Points[0];
            // 10 mm is 100 pixels; the 2 pixels of slack take up the rounding of slanted strokes
            // to whole pixels.
            if (std::fabs(std::hypot(v.x(), v.y()) - 100) <= 2)
                ++strokes;
        }
        EXPECT_EQ(strokes, c.strokes);
    }
}

TEST_F(PiecePrintTest, OneSheetRefusesAModelTooTallAndPrintsNothing)
{
    Set("prndetonelist", QStringLiteral("1"));
    // The page is now 300 pixels, 30 mm, tall, less than the 50 mm height of the first piece
    // alone.
    Printer().SetRecordedOutput(254, QSize(2100, 300));
    // The error box has to be announced before Print, which is what raises it.
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, PatternMsg(QStringLiteral("cfm232")));
    const std::vector<TCanvasOp> ops = Print();
    EXPECT_TRUE(Texts(ops).isEmpty());
    // The refusal must not leave a print job open either.
    EXPECT_FALSE(Printer().Printing());
}

TEST_F(PiecePrintTest, PrintsToAPdfThatPopplerReads)
{
    const QString pdf = Home() + QStringLiteral("pieces.pdf");
    // Replaces the recorded page of SetUp, so Print is called here for the file it writes and its
    // return value is ignored.
    Printer().SetPdfOutput(pdf, 300);
    Print();
    EXPECT_GE(PdfPageCount(pdf), 1);
    const QString text = PdfText(pdf);
    for (const char16_t *name : {u"Спинка", u"Полочка", u"Карман", u"ПАЛЬТО ЖЕНСКОЕ"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Хлястик"))) << "the piece off the screen";
}
