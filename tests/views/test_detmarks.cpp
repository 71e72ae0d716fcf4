// Marks, special points, fills and pictures on pieces: what is drawn for each kind, in a marker or not, and a
// small picture placed, turned, mirrored and filling its piece, read back from the pixels.
#include "detwin_fixture.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Checks what the piece window w draws for marks and special points, in two ways. Most tests call
// Record, let w draw, and then examine the list ops of canvas operations by kind, order, points
// and colours; the picture tests draw on the real backing image and read pixels through Pixel. A
// piece is put together from mark definitions, numbered from 1, and points that refer to them by
// number or carry a special kind. Expected positions are piece coordinates passed through GRX and
// GRY, so they follow the scale set in SetUp.
constexpr int32_t RGB(int32_t r, int32_t g, int32_t b)
{
    return r | (g << 8) | (b << 16);
}

class DetMarksTest : public DetWinTest
{
protected:
    void SetUp() override
    {
        DetWinTest::SetUp();
        // The view has to be set before anything is drawn or measured, since GRX, GRY and the font
        // sizes depend on its scale.
        w->CalcScale0(-100, -100, 100, 100, 0);
        d = RectDet(50, 50);
    }

    // Mark k of the piece.
    detmark &Mark(int32_t k, uint8_t tp, const QString &name)
    {
        // nmark grows to the highest number used, so defining mark 3 alone also makes marks 1 and
        // 2 count. The reference returned lets the caller set the remaining fields, which this
        // method leaves as they are.
        d->nmark = std::max<uint8_t>(d->nmark, static_cast<uint8_t>(k));
        d->mark[k].tp = tp;
        d->mark[k].name = name;
        return d->mark[k];
    }
    // The drawing under the pictures: the background, and the piece drawn afresh.
    void Background()
    {
        // Recording is switched off, since the checks that follow read pixels. Rendering afresh
        // also wipes what an earlier step drew.
        Canvas().Recording = nullptr;
        form->box->Invalidate();
        form->box->Render();
    }
    // Takes piece coordinates, with y pointing up, and not pixels.
    QRgb Pixel(float x, float y) const { return form->box->Backing().pixel(w->GRX(x), w->GRY(y)); }

    std::unique_ptr<DetRec> d;
};

// QRgb values for comparison with Pixel. They keep red in the higher byte, the reverse of RGB
// above, so the two must not be mixed.
const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), silver = qRgb(192, 192, 192),
           white = qRgb(255, 255, 255);

} // namespace

TEST_F(DetMarksTest, EachMarkAndSpecialPointDrawsAsItsKindSays)
{
    // Four texts come from here: one from mark 1 and three from the list A,B,C of mark 2. Mark 3
    // is of type 4 and writes no text, although it has a name.
    Mark(1, 0, u"TEXT"_s);
    Mark(2, 6, u"A,B,C"_s);
    Mark(3, 4, u"nothing"_s);
    AddMarkPoint(*d, -30, 30, 1);
    AddMarkPoint(*d, -30, 0, 2);
    AddMarkPoint(*d, -30, -30, 3);
    AddMarkPoint(*d, 0, 30, 12); // a mark number past the piece's marks
    AddMarkPoint(*d, 30, 30, atSymbolMark);
    const int32_t ellipse = AddMarkPoint(*d, 30, 0, atCenterMark);
    d->p[ellipse].c = 6;
    d->p[ellipse].ct = 4;
    const int32_t grain = AddMarkPoint(*d, 30, -30, atGrainSource);
    d->p[grain].npid = 20;
    d->inf.rotangle = 5;

    struct Case {
        bool marker;
        int32_t texts, diamonds, ellipses, lines;
    };
    // In a marker the texts and the diamond stay, while the ellipse and the grain line are left
    // out.
    for (const Case &k : {Case{false, 4, 1, 1, 1}, Case{true, 4, 1, 0, 0}}) {
        SCOPED_TRACE(k.marker ? "in a marker" : "on its own");
        Record();
        w->DrawNamePnts(*d, k.marker, true, false);
        EXPECT_EQ(Count(TCanvasOp::TextOut), k.texts);
        EXPECT_EQ(Count(TCanvasOp::Polygon), k.diamonds);
        EXPECT_EQ(Count(TCanvasOp::Ellipse), k.ellipses);
        EXPECT_EQ(Count(TCanvasOp::Line), k.lines) << "the grain line";
    }
    // Recorded again outside a marker, because the last pass of the loop has no ellipse to look
    // at.
    Record();
    w->DrawNamePnts(*d, false, true, false);
    // Pointers into ops, valid as long as nothing is recorded while they are in use.
    std::vector<const TCanvasOp *> texts;
    for (const TCanvasOp &o : ops) {
        if (o.kind == TCanvasOp::TextOut)
            texts.push_back(&o);
        if (o.kind == TCanvasOp::Polygon) {
            EXPECT_EQ(o.Brush.Color, RGB(255, 255, 0)) << "the diamond in colour item 58";
            // The diamond's corner is 3 pixels left of the point, a distance in pixels that does
            // not go through the scale.
            EXPECT_EQ(o.Points[0], QPoint(w->GRX(30) - 3, w->GRY(30)));
        }
        if (o.kind == TCanvasOp::Ellipse) {
            EXPECT_EQ(o.Pen.Color, RGB(0, 0, 255)) << "the cut colour";
            // c = 6 and ct = 4 are half sizes: the bounding box is 12 by 8.
            EXPECT_EQ(o.Points[1] - o.Points[0], QPoint(12, 8));
        }
    }
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0]->Text, u"TEXT"_s);
    EXPECT_EQ(texts[0]->Font.Height, RoundSingle(10 * w->Zoom->Scale)) << "marks/marksize, 10 mm";
    // The items of a list mark run one text height down each.
    EXPECT_EQ(texts[2]->Text, u"B"_s);
    // The list mark stands at y = 0 and the text height is 10, so A is at 0, B at -10 and C at
    // -20.
    EXPECT_EQ(texts[2]->Points[0], QPoint(w->GRX(-30), w->GRY(-10)));
    EXPECT_EQ(texts[3]->Points[0], QPoint(w->GRX(-30), w->GRY(-20)));
    // Drawing leaves the canvas with a black pen and a white brush, whatever colours the marks
    // used.
    EXPECT_EQ(Canvas().Pen.Color, clBlack);
    EXPECT_EQ(Canvas().Brush.Color, clWhite);
}

TEST_F(DetMarksTest, ClosedLinesFillByTheirMarksFillType)
{
    // Fill type 0 gives a solid fill and 3 a diagonal hatch, while 7 yields no polygon.
    Mark(1, 4, QString()).ftx = 0;
    Mark(2, 4, QString()).ftx = 3;
    Mark(3, 4, QString()).ftx = 7;
    auto square = [&](float x, int8_t at) {
        // The first corner is repeated at the end, which makes the line closed and so fit for
        // filling.
        AddInnerLine(*d, {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, 0}});
        // Five points were added and allpoint is the index of the last, so the first is 4 back.
        // The mark sits on the first point of its line.
        const int32_t first = d->allpoint - 4;
        SetBitW(d->p[first].t, ptMark);
        d->p[first].at = at;
    };
    square(-40, 1);
    square(-20, 2);
    square(0, 3);
    square(20, 9); // past nmark
    AddInnerLine(*d, {{-40, -30}, {40, -30}});
    // With two points in this line, allpoint - 1 is again its first point.
    SetBitW(d->p[d->allpoint - 1].t, ptMark);
    d->p[d->allpoint - 1].at = atLineMark;

    TCanvas &c = Canvas();
    // The caller's colours matter here: the solid fill takes the brush colour and the hatch the
    // pen colour.
    c.Brush.Color = RGB(0, 255, 0);
    c.Pen.Color = RGB(0, 0, 255);
    Record();
    w->DrawFillArea(*d);
    // Four squares give two polygons: the one with fill type 7 and the one whose mark number 9 is
    // past nmark add none.
    ASSERT_EQ(Count(TCanvasOp::Polygon), 2);
    EXPECT_EQ(ops[0].Brush.Style, TBrushStyle::bsSolid);
    EXPECT_EQ(ops[0].Brush.Color, RGB(0, 255, 0)) << "solid in the caller's brush colour";
    EXPECT_EQ(ops[0].Points.size(), 5u);
    EXPECT_EQ(ops[1].Brush.Style, TBrushStyle::bsFDiagonal);
    EXPECT_EQ(ops[1].Brush.Color, RGB(0, 0, 255)) << "a hatch in the pen colour";
    ASSERT_EQ(Count(TCanvasOp::Line), 1) << "the stripe segment";
    EXPECT_EQ(ops.back().Points[0], QPoint(w->GRX(-40), w->GRY(-30)));
    // The hatch changed the brush, and the caller's colour and style have to be back afterwards.
    EXPECT_EQ(c.Brush.Color, RGB(0, 255, 0));
    EXPECT_EQ(c.Brush.Style, TBrushStyle::bsSolid);
}

TEST_F(DetMarksTest, AnInscriptionWrapsAtItsWidthInCharacters)
{
    RegIni->WriteString(u"marks"_s, u"str1"_s, u"ABCDEFGHIJKLMNOP"_s);
    // The other two strings are emptied, so that the texts counted below come from str1 alone.
    RegIni->WriteString(u"marks"_s, u"str2"_s, QString());
    RegIni->WriteString(u"marks"_s, u"str3"_s, QString());
    const int32_t i = AddMarkPoint(*d, -40, 40, atInscription);
    // 60 / 7 = 8.57, cut to 8, so the 16 letters make two lines.
    d->p[i].npid = 60; // 60 mm across, at the default width of 7 mm: 8 characters
    d->inf.clr = RGB(1, 2, 3);
    Record();
    w->DrawNamePnts(*d, false, false, false);
    ASSERT_EQ(Count(TCanvasOp::TextOut), 2);
    EXPECT_EQ(ops[0].Text, u"ABCDEFGH"_s);
    EXPECT_EQ(ops[1].Text, u"IJKLMNOP"_s);
    // The second line starts one text height lower: 40 - 10 = 30.
    EXPECT_EQ(ops[1].Points[0], QPoint(w->GRX(-40), w->GRY(30)));
    EXPECT_EQ(ops[0].Font.Color, RGB(1, 2, 3)) << "the piece's colour";
    EXPECT_EQ(ops[0].Font.Width, RoundSingle(7 * w->Zoom->Scale));
}

TEST_F(DetMarksTest, AFabricCheckShowsItsAnchorAndItsStripes)
{
    // The parts used here are one family, a step of 10 and an angle of 9000, in hundredths of a
    // degree.
    Mark(1, 5, u"1/10/9000/0"_s);
    AddMarkPoint(*d, 10, 10, 1);
    Record();
    w->DrawNamePnts(*d, false, false, false);
    ASSERT_EQ(Count(TCanvasOp::Rectangle), 1) << "a red square at the anchor";
    EXPECT_EQ(ops[0].Brush.Color, RGB(255, 0, 0));
    // The square starts 2 pixels left of and above the anchor.
    EXPECT_EQ(ops[0].Points[0], QPoint(w->GRX(10) - 2, w->GRY(10) - 2));
    // The pattern store's stripes: one family at 90 degrees every 10 mm, upright lines across the piece.
    ASSERT_GT(Count(TCanvasOp::Line), 0);
    for (const auto &op : ops) {
        if (op.kind == TCanvasOp::Line) {
            // Equal x at both ends means an upright line.
            EXPECT_EQ(op.Points[0].x(), op.Points[1].x());
        }
    }

    // The stripes come clipped to the contour, two points a segment; an odd last point draws nothing.
    QString seen;
    // The hook stands in for the source of the stripes: it gets the mark's text as it was stored,
    // fills pts from index 1 and returns how many points it wrote.
    KareLinesHook = [&](const DetRec &, const QString &definition, const detpoint &anchor, pntarray &pts) {
        seen = definition;
        EXPECT_FLOAT_EQ(anchor.x, 10);
        const float xs[] = {-50, 50, -50, 50, 0};
        for (int32_t k = 1; k <= 5; ++k) {
            pts[k].x = xs[k - 1];
            pts[k].y = static_cast<float>(k);
        }
        return 5;
    };
    Record();
    w->DrawNamePnts(*d, false, false, false);
    EXPECT_EQ(seen, u"1/10/9000/0"_s);
    // Points 1 and 2 make one segment, 3 and 4 the next, and the fifth has no partner.
    ASSERT_EQ(Count(TCanvasOp::Line), 2);
    // ops[0] is the square at the anchor, so ops[1] is the first stripe, which ends at the second
    // point (50, 2).
    EXPECT_EQ(ops[1].Points[1], QPoint(w->GRX(50), w->GRY(2)));
}

TEST_F(DetMarksTest, APictureThatAsksForItsFrameOnlyShowsCrossAndRhombus)
{
    detmark &m = Mark(1, 1, DataPath(u"views/redblue.png"_s));
    // With c = 0 the picture is replaced by its frame; the tests that want the pixels set c = 1.
    m.c = 0;
    m.x = 40;
    m.y = 20;
    AddMarkPoint(*d, -20, 20, 1);
    Record();
    w->DrawNamePnts(*d, false, true, false);
    EXPECT_EQ(Count(TCanvasOp::Image), 0);
    ASSERT_EQ(Count(TCanvasOp::Polygon), 1) << "the contour";
    ASSERT_EQ(Count(TCanvasOp::Polyline), 2) << "the frame and the rhombus";
    ASSERT_EQ(Count(TCanvasOp::Line), 2) << "the cross";
    const TCanvasOp &frame = ops[1];
    EXPECT_EQ(frame.Points[0], QPoint(w->GRX(-20), w->GRY(20)));
    // The point is the upper left corner: from (-20, 20) a size of 40 by 20 reaches to (20, 0).
    EXPECT_EQ(frame.Points[2], QPoint(w->GRX(20), w->GRY(0)));
    EXPECT_EQ(ScreenCursor(), crDefault) << "the hourglass is put back";

    struct Case {
        const char *name;
        bool forcebitmap, ignorerect, showprnt;
        int32_t images, polylines;
    };
    // forcebitmap draws the image although c is 0, and one polyline remains. ignorerect drops the
    // frame and puts no image in its place.
    const Case cases[] = {{"forced", true, false, true, 1, 1},
                          {"frame ignored", false, true, true, 0, 0},
                          {"pictures not asked for", false, false, false, 0, 0}};
    for (const Case &k : cases) {
        // Both flags are set in each case, so that nothing carries over from the case before.
        w->forcebitmap = k.forcebitmap;
        w->ignorerect = k.ignorerect;
        Record();
        w->DrawNamePnts(*d, false, k.showprnt, false);
        EXPECT_EQ(Count(TCanvasOp::Image), k.images) << k.name;
        EXPECT_EQ(Count(TCanvasOp::Polyline), k.polylines) << k.name;
    }
}

TEST_F(DetMarksTest, PicturesArePlacedTurnedMirroredAndFilledOnThePixels)
{
    // redblue.png: 8 x 8, a white rim, red above and blue below; its white is let through when placed.
    detmark &m = Mark(1, 1, DataPath(u"views/redblue.png"_s));
    // Draws the picture itself. With 40 units for 8 picture pixels, one of them covers 5 units, so
    // the white rim is 5 wide and (-19, 19) falls on it.
    m.c = 1;
    m.x = 40;
    m.y = 40;
    const int32_t i = AddMarkPoint(*d, -20, 20, 1);

    Background();
    w->DrawBitMap(*d, i, -20, 20, nullptr);
    EXPECT_EQ(Pixel(-10, 12), red) << "placed below and right of its point";
    EXPECT_EQ(Pixel(-10, -12), blue);
    EXPECT_EQ(Pixel(-19, 19), silver) << "the picture's white lets the drawing through";
    EXPECT_EQ(Pixel(-30, 10), silver);

    // Angles are in hundredths of a degree. The picture turns about its point (-20, 20) and then
    // covers y from 20 to 60.
    m.a = 9000;
    Background();
    w->DrawBitMap(*d, i, -20, 20, nullptr);
    EXPECT_EQ(Pixel(-10, 40), red) << "turned a quarter: the top comes to the left, above the point";
    EXPECT_EQ(Pixel(10, 40), blue);

    // The angle goes back to zero, so that the next result comes from mirroring alone.
    m.a = 0;
    d->mirrd = true;
    Background();
    w->DrawBitMap(*d, i, -20, 20, nullptr);
    // Flipped about y = 20, the red half, next to the point, lies at 20 to 40 and the blue half at
    // 40 to 60.
    EXPECT_EQ(Pixel(-10, 46), blue) << "mirrored: upside down, above the point";
    EXPECT_EQ(Pixel(-10, 28), red);
    d->mirrd = false;

    // Filling: the piece shows the picture on white, the rest of the drawing stays.
    m.ftx = 1;
    Background();
    // Filling is checked through DrawNamePnts, unlike the direct DrawBitMap calls above.
    w->DrawNamePnts(*d, false, true, false);
    EXPECT_EQ(Pixel(-10, 12), red);
    EXPECT_EQ(Pixel(-10, -12), blue);
    EXPECT_EQ(Pixel(30, -30), white) << "inside the piece, off the picture";
    EXPECT_EQ(Pixel(-80, 80), silver) << "outside the piece";

    // A zoom at which the picture would need 60000 pixels a side draws its frame instead.
    m.ftx = 0;
    // The view closes in on the picture's corner (-20, 20), and the scale of 1500 then makes its
    // 40 units 60000 pixels wide.
    w->SetViewRange(-20.01f, 19.99f, -19.99f, 20.01f, 0);
    w->SetZoomScale(1500);
    Record();
    w->DrawBitMap(*d, i, -20, 20, nullptr);
    EXPECT_EQ(Count(TCanvasOp::Image), 0);
    // The frame and the rhombus, as for a picture with c = 0.
    EXPECT_EQ(Count(TCanvasOp::Polyline), 2);
}

TEST_F(DetMarksTest, AMissingOrUnreadablePictureDrawsNothing)
{
    const QString broken = WriteFile(u"broken.png"_s, "not a picture at all");
    for (const QString &name : {Home() + u"none.png"_s, broken, QString()}) {
        detmark &m = Mark(1, 1, name);
        m.c = 1;
        m.x = m.y = 40;
        // The first pass adds the mark point. Later passes find allpoint past npoint and use that
        // point again, so the piece keeps a single one.
        const int32_t i = d->allpoint > d->npoint ? d->allpoint : AddMarkPoint(*d, 0, 0, 1);
        Record();
        w->DrawBitMap(*d, i, 0, 0, nullptr);
        EXPECT_TRUE(ops.empty()) << name.toStdString();
        // The cursor has to be back to normal even when loading the picture fails.
        EXPECT_EQ(ScreenCursor(), crDefault);
    }
}

TEST_F(DetMarksTest, APieceWithEverythingOnItIsWrittenAsAPicture)
{
    w->SetGridStepX(20);
    w->SetGridStepY(20);
    w->SetGridOnScr(true);
    SetBitW(d->p[2].t, ptNotch);
    SetBitW(d->p[4].t, ptNotch);
    Mark(1, 0, u"FRONT"_s);
    AddMarkPoint(*d, -40, -35, 1);
    Mark(2, 4, QString()).ftx = 5;
    AddInnerLine(*d, {{10, -40}, {40, -40}, {40, -10}, {10, -10}, {10, -40}});
    // The first of the five points just added, where the number of the fill mark belongs.
    SetBitW(d->p[d->allpoint - 4].t, ptMark);
    d->p[d->allpoint - 4].at = 2;
    detmark &picture = Mark(3, 1, DataPath(u"views/redblue.png"_s));
    picture.c = 1;
    picture.x = picture.y = 30;
    AddMarkPoint(*d, -40, 40, 3);
    AddMarkPoint(*d, 30, 30, atSymbolMark);
    // The drawing goes through OnPaint, so that it happens during Render on the backing image. The
    // background and the grid come first, as later steps paint over them.
    form->box->OnPaint = [&] {
        w->DoPaint();
        w->PaintGrid();
        w->ScreenDetPnts(*d);
        // The outline is read from d->v after ScreenDetPnts has run, starting at index 1 for
        // npoint points.
        Canvas().Polyline(std::vector<QPoint>(d->v.begin() + 1, d->v.begin() + 1 + d->npoint));
        for (int32_t k = 1; k <= d->npoint; ++k)
            w->DrawNotch(*d, k, w->NotchLen());
        w->DrawNamePnts(*d, false, true, false);
    };
    form->box->Invalidate();
    form->box->Render();
    const QImage image = form->box->Backing();
    // The picture covers 30 units down and right of (-40, 40), so (-32, 30) is in its upper, red
    // half.
    EXPECT_EQ(Pixel(-32, 30), red);
    // Leaves the image beside the test program for a look by eye; a new run overwrites it.
    EXPECT_TRUE(image.save(QCoreApplication::applicationDirPath() + u"/piece.png"_s));
}

TEST_F(DetMarksTest, ASectionBufferDrawsEachOfItsLinesByItsKind)
{
    // Three lines: a polyline of three points, a lone mark point, and a line of two points.
    auto s = std::make_unique<detsection>();
    const float pts[6][2] = {{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 0}, {40, 0}};
    for (int32_t k = 1; k <= 6; ++k)
        MakeDetPoint(s->p[k], pts[k - 1][0], pts[k - 1][1]);
    s->npoint = 6;
    // The end bits split the points into 1 to 3, 4 alone, and 5 to 6.
    for (int32_t k : {3, 4, 6})
        SetBitW(s->p[k].t, ptLineEnd);
    SetBitW(s->p[4].t, ptMark);
    // Refers to mark 2, whose text is drawn at the lone point in place of a line.
    s->p[4].at = 2;
    s->mark[2].tp = 0;
    s->mark[2].name = u"LABEL"_s;
    s->inf.clr = RGB(0, 128, 0);
    Record();
    w->DrawSectionLines(*s);
    ASSERT_EQ(Count(TCanvasOp::Polyline), 2);
    ASSERT_EQ(Count(TCanvasOp::TextOut), 1);
    // The operations follow the order of the lines: polyline, text, polyline.
    EXPECT_EQ(ops[0].Points.size(), 3u);
    EXPECT_EQ(ops[0].Pen.Color, RGB(0, 128, 0)) << "the colour of the section's header";
    EXPECT_EQ(ops[1].Text, u"LABEL"_s);
    EXPECT_EQ(ops[2].Points, (std::vector<QPoint>{{w->GRX(30), w->GRY(0)}, {w->GRX(40), w->GRY(0)}}));
    EXPECT_EQ(Canvas().Pen.Color, clBlack);
}

TEST_F(DetMarksTest, ATransformerDimensionJoinsItsTwoNamedPoints)
{
    auto points = std::make_unique<pntarray>();
    const float pts[3][2] = {{0, 0}, {30, 40}, {60, 0}};
    for (int32_t k = 1; k <= 3; ++k) {
        MakeDetPoint((*points)[k], pts[k - 1][0], pts[k - 1][1]);
        (*points)[k].pid = static_cast<int16_t>(10 * k);
    }
    Record();
    // No hook is set yet at this point, so the order of the calls in this test matters.
    w->DrawTransformerParam(*points, 3, u"any"_s);
    EXPECT_TRUE(ops.empty()) << "without the section files' reader no pair is known";
    SecParamPairHook = [](const QString &par, int32_t &a, int32_t &b) {
        // The pair comes back with the higher id first, 30 and 10, to show that the line still
        // starts at the point of the lower index.
        a = par == u"pair"_s ? 30 : 0;
        b = 10;
    };
    w->DrawTransformerParam(*points, 3, u"none"_s);
    EXPECT_TRUE(ops.empty()) << "a zero id draws nothing";
    w->DrawTransformerParam(*points, 3, u"pair"_s);
    ASSERT_EQ(Count(TCanvasOp::Line), 1);
    EXPECT_EQ(ops[0].Pen.Color, RGB(255, 0, 0));
    EXPECT_EQ(ops[0].Points[0], QPoint(w->GRX(0), w->GRY(0))) << "the lower index first";
    ASSERT_EQ(Count(TCanvasOp::TextOut), 1);
    // The label starts with the distance between the points with ids 10 and 30, from (0, 0) to
    // (60, 0).
    EXPECT_TRUE(ops[1].Text.startsWith(u"60"_s)) << ops[1].Text.toStdString();
    EXPECT_EQ(ops[1].Font.Color, RGB(255, 0, 0));
    // The red of the label must not stay on the canvas for later texts.
    EXPECT_EQ(Canvas().Font.Color, clBlack);
}
