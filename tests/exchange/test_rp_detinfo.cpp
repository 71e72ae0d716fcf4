// Piece measures, the piece variables of the reports and the piece pictures.
#include "../pattern/memmod_fixture.h"

#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_units.h"
#include "rp_detinfo.h"
#include "rp_report.h"
#include "v_detcount.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Bits of a piece's wrd0. The first two say that the piece is a half or a quarter of the whole and
// multiply its count by 2 or 4; the third adds a mark and leaves the count alone.
constexpr uint16_t HalfBit = 1u << 6;
constexpr uint16_t QuarterBit = 1u << 7;
constexpr uint16_t MarkedBit = 1u << 5;

// A report of one page whose only object is a picture of the name.
std::unique_ptr<TReport> PictureReport(const QString &name)
{
    // Each level owns the one below it, so an object is filled before it is moved into its parent;
    // the local pointer is null afterwards.
    auto report = std::make_unique<TReport>();
    auto page = std::make_unique<TReportPage>();
    page->Name = QStringLiteral("Page1");
    auto band = std::make_unique<TReportBand>();
    auto pic = std::make_unique<TReportObject>();
    pic->Kind = TObjectKind::Picture;
    pic->Name = name;
    band->Objects.push_back(std::move(pic));
    page->Bands.push_back(std::move(band));
    report->Pages.push_back(std::move(page));
    return report;
}

// The sums in det grow with each piece computed. Every test gets its own fixture object and so
// starts them from zero; within one test the order and number of calls matter.
class DetInfoTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        EmptyModel();
        buf->md.name = QStringLiteral("Jacket");
        buf->md.name1 = QStringLiteral("lined");
        buf->md.dp.cm.name = QStringLiteral("J-100");
        info.pict = &det;
    }

    // A w x h rectangle of copies pieces, stored with its area, at the model's end.
    int32_t AddPiece(std::unique_ptr<DetRec> d, int32_t copies, uint16_t flags = 0, const char *name = "Back")
    {
        // The count is stored in one byte, so copies must stay below 256.
        d->inf.ndet = uint8_t(copies);
        d->inf.wrd0 = flags;
        d->inf.detname = QString::fromUtf8(name);
        CalcDetSquare(*d);
        EXPECT_TRUE(t->ADAddDet(*d, 0, 0));
        // Piece numbers start at 1 and the model's array at 0: the piece just added has the number
        // ndet and lies at ndet - 1. The number is what the tests pass on.
        buf->md.d[size_t(buf->md.ndet - 1)].cmpname = QStringLiteral("Shell");
        return buf->md.ndet;
    }
    // RectDet takes half the sides and centres the piece on the origin: 100 x 50 reaches from -50
    // to 50 and from -25 to 25.
    static std::unique_ptr<DetRec> Rect(float w, float h) { return RectDet(w / 2, h / 2); }

    // Asking for DetI computes the piece and answers 1, or 0 if the piece is left out. The
    // measures such as DetX are then read from det as the last computed piece left them, so the
    // tests ask for DetI first.
    QString Var(int32_t nd, const QString &name)
    {
        QVariant v;
        EXPECT_TRUE(info.GetDetPict(*t, nd, name, v)) << name.toStdString();
        return v.toString();
    }
    QString Std(const QString &name, int32_t size = 1)
    {
        QVariant v;
        EXPECT_TRUE(info.GetDetStdInfo(*t, size, name, v)) << name.toStdString();
        return v.toString();
    }
    // Keeps the picture beside the test program to be looked at; only the saving itself is
    // checked.
    static void SavePicture(const TFRBitmap &b, const QString &name)
    {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/piece_pictures/");
        QDir().mkpath(dir);
        EXPECT_TRUE(b.Image().save(dir + name + QStringLiteral(".png")));
    }

    // Declared before info, which holds a pointer to it, so det is destroyed after info.
    TDet det;
    TfrDetInfo info;
};

TEST(DetCountMark, FlagBitsGiveMarkAndFactor)
{
    // A piece without flags gets a blank as its mark, not an empty text. With both fold bits set
    // the quarter wins, giving factor 4 and not 8. The z follows the s, or takes the place of the
    // blank.
    struct Case {
        uint16_t wrd0;
        const char *mark;
        int32_t factor;
    } cases[] = {
        {0, " ", 1},
        {HalfBit, "s", 2},
        {QuarterBit, "h", 4},
        {HalfBit | QuarterBit, "h", 4},
        {MarkedBit, "z", 1},
        {HalfBit | MarkedBit, "sz", 2},
    };
    for (const Case &c : cases) {
        auto d = NewDet();
        d->inf.wrd0 = c.wrd0;
        QString mark;
        // No row expects 0, so a factor that was never set would show.
        int32_t factor = 0;
        GetDetCountMark(*d, mark, factor);
        EXPECT_EQ(mark, QString::fromUtf8(c.mark)) << c.wrd0;
        EXPECT_EQ(factor, c.factor) << c.wrd0;
    }
}

TEST(DetPerimeter, FoldedPieceIsMeasuredUnfoldedAndLeftAsItWas)
{
    // A 40 x 30 half cut on its fold along x = 0: the whole piece is 80 x 30.
    auto d = DetWithContour({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
    // As drawn: 2 * (40 + 30) = 140. With the fold bit the piece counts as 80 x 30, 2 * (80 + 30)
    // = 220, and the fold line itself is not part of the outline.
    EXPECT_NEAR(CalcDetPerimeter(*d), 140, 0.01);
    d->inf.wrd0 = HalfBit;
    const uint16_t points = d->npoint;
    EXPECT_NEAR(CalcDetPerimeter(*d), 220, 0.5);
    // The measuring must not leave its mirrored points in the caller's piece.
    EXPECT_EQ(d->npoint, points);
}

TEST_F(DetInfoTest, RectangleMeasuresAndTheirRunningSums)
{
    const int32_t a = AddPiece(Rect(100, 50), 2, HalfBit);
    const int32_t b = AddPiece(Rect(20, 10), 3);
    det.CalcDetParam(*t, 1, a, false);
    // The single measures are those of the piece as drawn, fold or not. Only the total sd takes in
    // the copies and the fold factor: 2 copies * 5000 * 2 = 20000.
    EXPECT_NEAR(det.s1, 5000, 0.5);
    EXPECT_NEAR(det.xd, 100, 0.01);
    EXPECT_NEAR(det.yd, 50, 0.01);
    EXPECT_EQ(det.nn, 2);
    EXPECT_EQ(det.td, QStringLiteral("s"));
    EXPECT_NEAR(det.sd, 2 * 5000 * 2, 1);
    EXPECT_FALSE(det.cvr);
    // Without a cover contour the cover measures repeat the piece's own.
    EXPECT_NEAR(det.sc, det.s1, 0.01);
    EXPECT_NEAR(det.xc, det.xd, 0.01);
    // Kept because ldf is overwritten by the next piece, while pr goes on adding.
    const float first = det.ldf;
    det.CalcDetParam(*t, 1, b, false);
    // The perimeter is 2 * (20 + 10) = 60 for one piece and 180 for three. The area sum grows by 3
    // * 200 = 600.
    EXPECT_NEAR(det.ld, 60, 0.01);
    EXPECT_NEAR(det.ldf, 180, 0.01);
    EXPECT_NEAR(det.sq, 20000 + 600, 1);
    EXPECT_NEAR(det.pr, first + 180, 0.01);
}

TEST_F(DetInfoTest, PieceVariablesOfARectangle)
{
    const int32_t a = AddPiece(Rect(100, 50), 2, HalfBit);
    // Variable names are matched without regard to case, and this call does the computing for all
    // the lines below.
    ASSERT_EQ(Var(a, QStringLiteral("deti")), QStringLiteral("1"));
    EXPECT_EQ(Var(a, QStringLiteral("DetName")), QStringLiteral("Back"));
    EXPECT_EQ(Var(a, QStringLiteral("DetComp")), QStringLiteral("Shell"));
    EXPECT_EQ(Var(a, QStringLiteral("DetT")), QStringLiteral("2s"));
    EXPECT_EQ(Var(a, QStringLiteral("DetS")), FormatAreaWithUnit(5000));
    EXPECT_EQ(Var(a, QStringLiteral("DetX")), FormatPrintLengthWithUnit(100));
    EXPECT_EQ(Var(a, QStringLiteral("DetY")), FormatPrintLengthWithUnit(50));
    EXPECT_EQ(Var(a, QStringLiteral("DetMetrics")),
              QStringLiteral("S = ") + FormatAreaWithUnit(5000) + QStringLiteral("  *  2s  X = ") +
                  FormatPrintLengthWithUnit(100) + QStringLiteral("  Y = ") + FormatPrintLengthWithUnit(50));
    // Without an alternative contour the cover measures are the piece's own and print nothing of their own.
    EXPECT_EQ(Var(a, QStringLiteral("ShowCoverMetrics")), QString());
    EXPECT_EQ(Var(a, QStringLiteral("CoverMetrics")), QString());
    EXPECT_EQ(Var(a, QStringLiteral("DetCS")), Var(a, QStringLiteral("DetS")));
    QVariant v;
    // A model variable is refused here rather than answered with an empty text, so the caller can
    // tell an unknown name from an empty value. GetDetStdInfo does the same for piece names.
    EXPECT_FALSE(info.GetDetPict(*t, a, QStringLiteral("ModelName"), v));
}

TEST_F(DetInfoTest, HiddenPieceGivesZeroAndKeepsThePreviousMeasures)
{
    const int32_t a = AddPiece(Rect(100, 50), 1);
    const int32_t b = AddPiece(Rect(30, 30), 1);
    // A piece is hidden by clearing its on-screen attribute; it stays in the model and keeps its
    // number.
    t->ADBClrDetAtr(b, atrOnScreen);
    ASSERT_EQ(Var(a, QStringLiteral("DetI")), QStringLiteral("1"));
    EXPECT_EQ(Var(b, QStringLiteral("DetI")), QStringLiteral("0"));
    // Still the 100 of the first piece, not the 30 of the hidden one, and the area sum stays at
    // one times 5000. A report therefore has to look at DetI before it prints a row.
    EXPECT_EQ(Var(b, QStringLiteral("DetX")), FormatPrintLengthWithUnit(100));
    EXPECT_NEAR(det.sq, 5000, 0.5);
}

TEST_F(DetInfoTest, AlternativeContourGivesCoverMetrics)
{
    auto d = Rect(100, 50);
    // The cover runs 10 mm past the piece on the right: 110 x 50 over all points.
    auto alt = DetWithContour({{-50, -25}, {60, -25}, {60, 25}, {-50, 25}});
    CalcDetSquare(*alt);
    // The cover must be attached before the piece is handed to AddPiece, which takes it over and
    // stores it.
    ASSERT_TRUE(AppendAltContour(*d, *alt));
    const int32_t a = AddPiece(std::move(d), 1);
    ASSERT_EQ(Var(a, QStringLiteral("DetI")), QStringLiteral("1"));
    EXPECT_TRUE(det.cvr);
    EXPECT_NEAR(det.s1, 5000, 0.5);
    // 110 x 50 = 5500, while the piece's own area stays at 5000.
    EXPECT_NEAR(det.sc, 5500, 0.5);
    EXPECT_NEAR(det.xc, 110, 0.01);
    EXPECT_NEAR(det.yc, 50, 0.01);
    EXPECT_EQ(Var(a, QStringLiteral("ShowCoverMetrics")), QStringLiteral(" x "));
    EXPECT_EQ(Var(a, QStringLiteral("CoverMetrics")),
              QStringLiteral("S\"= ") + FormatAreaWithUnit(5500) + QStringLiteral(" X\"= ") +
                  FormatPrintLengthWithUnit(110) + QStringLiteral(" Y\"= ") + FormatPrintLengthWithUnit(50));
    EXPECT_EQ(Var(a, QStringLiteral("DetCX")), FormatPrintLengthWithUnit(110));
}

TEST_F(DetInfoTest, ModelVariables)
{
    buf->md.sz.nsizes = 3;
    buf->md.sz.minsize = 1;
    buf->md.sz.maxsize = 3;
    // Sizes are numbered from 1, so entry 2 is the name that the call with size 2 picks up.
    buf->md.sz.sizedef[2] = QStringLiteral("M");
    EXPECT_EQ(Std(QStringLiteral("SizeName"), 2), QStringLiteral("Size: ") + GetSizeName(buf->md.sz, 2));
    EXPECT_EQ(Std(QStringLiteral("ModelCode")), QStringLiteral("J-100"));
    EXPECT_EQ(Std(QStringLiteral("STDModel")), QStringLiteral("Model: J-100"));
    EXPECT_EQ(Std(QStringLiteral("MODELNAME")), QStringLiteral("Jacket"));
    EXPECT_EQ(Std(QStringLiteral("ModelName1")), QStringLiteral("lined"));
    // A known variable without a value is answered with an empty text, which differs from an
    // unknown name: Std still expects the call to succeed. The same goes for SizeName in a model
    // without sizes.
    EXPECT_EQ(Std(QStringLiteral("ModelName3")), QString());
    EXPECT_FALSE(Std(QStringLiteral("stddate")).isEmpty());
    buf->md.sz.nsizes = 0;
    EXPECT_EQ(Std(QStringLiteral("SizeName")), QString());
    QVariant v;
    EXPECT_FALSE(info.GetDetStdInfo(*t, 1, QStringLiteral("DetName"), v));
}

TEST_F(DetInfoTest, PictureSizeFollowsScaleAndMarginsAndIsEmptyWhenMeasuring)
{
    const int32_t a = AddPiece(Rect(100, 50), 1);
    printsetup o;
    o.Scale = 0.5f;
    // Sets the scale and the margins for the pictures that follow, so it comes before CalcDetParam
    // with drawing switched on.
    det.StartBitMap(o);
    ASSERT_GT(det.bm->axl, 0);
    // The total margin is the same on both sides: twice the left one across and twice the upper
    // one down.
    EXPECT_EQ(det.mpx, 2 * det.bm->axl);
    EXPECT_EQ(det.mpy, 2 * det.bm->ayu);
    det.CalcDetParam(*t, 1, a, true);
    EXPECT_EQ(det.bm->Width(), 189 + det.mpx + 1);  // 100 mm at 3.77953 x 0.5 pixels a millimetre
    EXPECT_EQ(det.bm->Height(), 94 + det.mpy + 1);  // 94.49 rounds down
    SavePicture(*det.bm, QStringLiteral("rectangle"));

    // In the measuring pass the picture is empty, but the measures and sums are still worked out.
    // The piece was computed twice, hence 2 * 5000 = 10000 for sq.
    det.preprint = true;
    det.CalcDetParam(*t, 1, a, true);
    EXPECT_EQ(det.bm->Width(), 0);
    EXPECT_EQ(det.bm->Height(), 0);
    EXPECT_NEAR(det.xd, 100, 0.01);
    EXPECT_NEAR(det.sq, 10000, 1);
}

TEST_F(DetInfoTest, PictureAttachedToTheReportsPicture)
{
    const int32_t a = AddPiece(Rect(40, 20), 1);
    auto form = PictureReport(QStringLiteral("Picture1"));
    TReport &report = *form;
    // Only a pointer is stored; form owns the report and keeps it alive to the end of the test.
    info.CurrentForm = &report;
    printsetup o;
    o.Scale = 1;
    det.StartBitMap(o);
    // Computing the piece through DetI also draws it and puts the image into the picture object of
    // the current report.
    ASSERT_EQ(Var(a, QStringLiteral("DetI")), QStringLiteral("1"));
    // The object is found although its name is written with a capital P.
    const QImage img = report.FindObject(QStringLiteral("picture1"))->Picture;
    EXPECT_EQ(img.size(), QSize(det.bm->Width(), det.bm->Height()));
    // The outline's left edge lies on the left margin.
    const int32_t midY = img.height() / 2;
    EXPECT_EQ(img.pixel(det.bm->axl, midY), QColor(Qt::black).rgb());
    EXPECT_EQ(img.pixel(det.bm->axl + 10, midY), QColor(Qt::white).rgb());
}

// Inner squares of 6 mm along the piece; square k is line k + 1 of the piece.
void AddSquare(DetRec &d, float x, float y)
{
    // The first point is repeated at the end to close the square.
    AddInnerLine(d, {{x, y}, {x + 6, y}, {x + 6, y + 6}, {x, y + 6}, {x, y}});
}

TEST_F(DetInfoTest, FusingHatchesTheTypedLinesAndWhitensTheRest)
{
    auto d = Rect(100, 40);
    for (int32_t k = 0; k < 7; ++k)
        AddSquare(*d, -45 + 12 * float(k), -10);
    // The eighth inner line is line 9: it lies over line 2 and, having no type, covers it white.
    AddInnerLine(*d, {{-44, -9}, {-40, -9}, {-40, -5}, {-44, -5}, {-44, -9}});
    const int32_t a = AddPiece(std::move(d), 1);
    ViewerFusingTable[size_t(a)] = {0, 1, 5, 0, 9, 2, 6};
    printsetup o;
    // At this scale a 6 mm square is about 45 pixels wide, which leaves room for the hatch inside
    // its outline.
    o.Scale = 2;
    o.TechFus = true;
    det.StartBitMap(o);
    det.CalcDetParam(*t, 1, a, true);
    SavePicture(*det.bm, QStringLiteral("fusing"));
    const QImage img = det.bm->Image();
    TFRBitmap &b = *det.bm;
    // Pieces are drawn from their lowest and leftmost point: inner square k starts at x = 5 + 12 k, y = 10.
    auto dark = [&](float x0, float y0, float x1, float y1) {
        int32_t n = 0;
        // The limits are drawn in by a few pixels so that the square's own outline does not count
        // as hatch. Pixel rows run downwards, so the loop over py starts at the larger y.
        for (int32_t px = b.BMX(x0) + 2; px < b.BMX(x1) - 1; ++px)
            for (int32_t py = b.BMY(y1) + 2; py < b.BMY(y0) - 1; ++py)
                n += img.pixel(px, py) != QColor(Qt::white).rgb();
        return n;
    };
    EXPECT_GT(dark(5, 10, 11, 16), 0);     // line 2: type 1
    EXPECT_EQ(dark(6, 11, 10, 15), 0);     // the eighth inner line over it
    EXPECT_GT(dark(17, 10, 23, 16), 0);    // line 3: type 5
    EXPECT_EQ(dark(29, 10, 35, 16), 0);    // line 4: no fusing
    EXPECT_GT(dark(41, 10, 47, 16), 0);    // line 5: 9 is taken as 6
    EXPECT_EQ(dark(77, 10, 83, 16), 0);    // line 8: past the table
    // Indexed by type: 1, 2, 5 and 6 occur. The 9 in the table is counted under 6, and entry 0, no
    // fusing, stays false.
    const std::array<bool, 7> used{false, true, true, false, false, true, true};
    EXPECT_EQ(ViewerUsedFusings, used);
}

TEST_F(DetInfoTest, DrawingOptionsAddToThePicture)
{
    auto d = Rect(80, 40);
    AddInnerLine(*d, {{-30, 0}, {30, 0}});
    // ptNotch is a bit number, so it is shifted into place and the point's other bits are kept.
    d->p[2].t |= 1u << ptNotch;
    const int32_t a = AddPiece(std::move(d), 1, HalfBit);
    printsetup plain;
    plain.Scale = 1;
    det.StartBitMap(plain);
    det.CalcDetParam(*t, 1, a, true);
    // Taken before the second StartBitMap, because det goes on to draw the next picture in its own
    // bitmap.
    const QImage bare = det.bm->Image();
    auto darkCount = [](const QImage &img) {
        int32_t n = 0;
        for (int32_t y = 0; y < img.height(); ++y)
            for (int32_t x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) != QColor(Qt::white).rgb();
        return n;
    };
    ASSERT_GT(darkCount(bare), 0);
    // Copied from plain so that the scale is the same and the dark pixels of the two pictures can
    // be compared.
    printsetup all = plain;
    all.Inr = all.Notch = all.PieceRulNum = all.PieceLen = all.sew = true;
    det.StartBitMap(all);
    det.CalcDetParam(*t, 1, a, true);
    SavePicture(*det.bm, QStringLiteral("options"));
    EXPECT_GT(darkCount(det.bm->Image()), darkCount(bare) + 60);
}

TEST(FusingList, HatchOfTheTypeInPicture2)
{
    auto form = PictureReport(QStringLiteral("Picture2"));
    TReport &report = *form;
    TDet::PrintFusingList(report, 1);
    const QImage img = report.FindObject(QStringLiteral("Picture2"))->Picture;
    // The hatch sample has a fixed size of its own and does not depend on a piece or a print
    // scale.
    ASSERT_EQ(img.size(), QSize(100, 20));
    // Horizontal hatch: some rows dark across, the others white.
    int32_t darkRows = 0, whiteRows = 0;
    for (int32_t y = 0; y < 20; ++y) {
        int32_t dark = 0;
        for (int32_t x = 0; x < 100; ++x)
            dark += img.pixel(x, y) != QColor(Qt::white).rgb();
        // Only rows dark or white over all 100 pixels count. A slanted or vertical hatch would
        // give mixed rows, leaving both counts at 0.
        darkRows += dark == 100;
        whiteRows += dark == 0;
    }
    EXPECT_GT(darkRows, 0);
    EXPECT_GT(whiteRows, 0);
    TReport none;
    TDet::PrintFusingList(none, 1); // no picture object: nothing to do
}

} // namespace
