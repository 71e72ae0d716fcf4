// The model window's piece drawing beyond outlines and fills: the seam line and its allowance widths, the
// margin contour, contour parts, rule labels, the measured parameter, the mirror copy, cut line ends, mark
// sections, component pictures, the alternative contour and the outlines of a group under the pointer.
#include "view_fixture.h"

#include "modwin_fixture.h"

#include "d_detlines.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_units.h"

#include <QDir>
#include <QFile>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Colours hold red in the low byte, then green, then blue, so 255 is full red and 128 << 8 a
// half-bright green. The tests find drawing operations by comparing pen, brush and font colours
// with these.
constexpr int32_t Red = 255;
constexpr int32_t Purple = 128 | (128 << 16);
constexpr int32_t Green = 128 << 8;
constexpr int32_t Grey = 128 | (128 << 8) | (128 << 16);

// Draws pieces onto a recording canvas and examines the recorded operations in ops. A test usually
// builds a piece, adds it to the desk, calls DrawOne and then filters ops by kind, colour and
// number of points. Positions are compared in window pixels, so they depend on the scale set by
// the last fit.
class ModDrawTest : public ModWinTest
{
protected:
    // Piece n of the model drawn alone in show type s, after the whole model was fitted to the window.
    std::vector<TCanvasOp> &DrawOne(showdettype s, int32_t n = 1)
    {
        // The view type is set before the fit, and recording starts after it, so ops holds the
        // drawing of this one piece. The result is the shared list, which the next call replaces.
        w->SetShowType(s);
        w->Panorama();
        Record();
        w->DrawDet(n);
        return ops;
    }
    // The pointers refer to elements of ops and are good only until the next recording.
    std::vector<const TCanvasOp *> Find(TCanvasOp::Kind kind,
                                        const std::function<bool(const TCanvasOp &)> &pred)
    {
        std::vector<const TCanvasOp *> found;
        for (const TCanvasOp &o : ops)
            if (o.kind == kind && pred(o))
                found.push_back(&o);
        return found;
    }
    // A multiset, because equal labels are drawn several times and the tests count them.
    std::multiset<QString> Texts() const
    {
        std::multiset<QString> texts;
        for (const TCanvasOp &o : ops)
            if (o.kind == TCanvasOp::TextOut)
                texts.insert(o.Text);
        return texts;
    }
    // Converts with the current scale, so call it after the drawing it is compared with. DrawOne
    // fits the window anew and can move the same point to other pixels.
    QPoint At(float x, float y) const { return QPoint(w->GRX(x), w->GRY(y)); }
    // The tolerance, in pixels, applies to each axis separately and takes up rounding.
    static bool Near(const QPoint &a, const QPoint &b, int32_t tolerance = 1)
    {
        return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
    }
    // Looks at the vertices only: a line that merely passes through q does not count.
    bool Has(const TCanvasOp &o, const QPoint &q) const
    {
        return std::any_of(o.Points.begin(), o.Points.end(), [&](const QPoint &p) { return Near(p, q); });
    }
    // The model's folder "M.$" in the model base, named by the open model, so that pieces find files there.
    QString ModelDir()
    {
        buf->md.dp.cm = Namer(u"M"_s);
        const QString folder = Base() + u"/M.$/"_s;
        QDir().mkpath(folder);
        return folder;
    }
    static QString SecFixture(const QString &name) { return DataPath(u"pattern/secfile/"_s + name); }
};

// Writes a square picture of one colour. The side length is what tells one picture from another in
// the tests.
bool WritePicture(const QString &path, int32_t side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    return image.save(path, "PNG");
}

} // namespace

TEST_F(ModDrawTest, TheSeamLineIsDottedWhereAnAllowanceIsAndCarriesItsWidths)
{
    EmptyModel();
    // The right side of the square has an allowance of 10 at its first point (1); every other width is 0.
    auto d = RectDet(20, 20);
    // Element 5 is the copy of element 1 that closes the square, so both get the same value.
    d->w[1].c = d->w[5].c = 10;
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    buf->wsew = true;
    DrawOne(ShowSew);
    auto seam = Find(TCanvasOp::Polyline, [](const TCanvasOp &o) {
        return o.Pen.Style == TPenStyle::psDot && o.Pen.Color == clBlack;
    });
    // Two sides meet at corner 1, the one leaving it and the one that closes the contour, and both
    // are dotted. The other two sides do not touch it.
    ASSERT_EQ(seam.size(), 2u) << "the segments from point 1 and into its closing copy";
    auto f = Fetch(1);
    for (const TCanvasOp *o : seam) {
        ASSERT_EQ(o->Points.size(), 2u);
        EXPECT_TRUE(Has(*o, At(f->w[1].x, f->w[1].y)));
    }
    // The expected texts are made with the length format in force, so the test does not depend on
    // one unit or number of decimals.
    const lenformat lf = ReadLengthFormat();
    const std::multiset<QString> texts = Texts();
    EXPECT_EQ(texts.count(FormatLength(lf, 10)), 1u);
    EXPECT_EQ(texts.count(FormatLength(lf, 0)), 3u) << "one width per segment of the seam line";

    // Without the model's seams, or in the graded view, there is no seam line.
    buf->wsew = false;
    w->stp.DrawSew = true;
    // The first pass has the window's seam switch on but the model's flag off. The second turns
    // the flag back on and marks the base size as used, so there only the graded view can be what
    // keeps the seam line away.
    for (showdettype s : {ShowDetPnt, DetGRD}) {
        if (s == DetGRD)
            buf->wsew = true, buf->md.sz.grdp.usesize[buf->md.sz.basesize] = true;
        DrawOne(s);
        EXPECT_EQ(Count(TCanvasOp::Polyline, TPenStyle::psDot), 0) << int(s);
    }
}

TEST_F(ModDrawTest, TheMarginContourIsOffsetByEachPointsMarginAndCanCarryTheLengths)
{
    EmptyModel();
    auto d = RectDet(20, 20);
    for (int32_t k = 1; k <= d->sewpoint; ++k)
        d->w[k].ax = 50; // 5 mm
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    DrawOne(ShowMargin);
    auto margin = Find(TCanvasOp::Polyline, [](const TCanvasOp &o) { return o.Pen.Color == Grey; });
    ASSERT_EQ(margin.size(), 4u) << "one section per side";
    for (const TCanvasOp *o : margin)
        for (const QPoint &q : o->Points) {
            // The sides of the square lie at -20 and 20, so a margin of 5 puts the section ends at
            // -25 and 25.
            EXPECT_NEAR(std::fabs(w->RealX(q.x())), 25, 1) << "5 mm outside the contour";
            EXPECT_NEAR(std::fabs(w->RealY(q.y())), 25, 1);
        }
    const lenformat lf = ReadLengthFormat();
    EXPECT_EQ(Texts().count(FormatLength(lf, 5)), 4u) << "the margin of every side";

    // Measuring along the margin writes its lengths in place of the contour's.
    w->stp.DrawLen = true;
    DrawOne(ShowDetPnt);
    // A side of the contour is 2 * 20 = 40 long and a side of the margin 2 * 25 = 50. The two
    // numbers therefore tell which line was measured, and neither may appear together with the
    // other.
    EXPECT_EQ(Texts().count(FormatLength(lf, 40)), 4u);
    EXPECT_EQ(Texts().count(FormatLength(lf, 50)), 0u);
    w->MeasureMargin = true;
    DrawOne(ShowDetPnt);
    EXPECT_EQ(Texts().count(FormatLength(lf, 40)), 0u);
    EXPECT_EQ(Texts().count(FormatLength(lf, 50)), 4u);
}

TEST_F(ModDrawTest, ContourPartsAreNumberedAndTheRestIsFilledGrey)
{
    EmptyModel();
    // A line across the middle cuts the square into two parts.
    auto d = RectDet(20, 20);
    // The line ends at -10 and 10, short of the sides at -20 and 20, and still divides the piece.
    // Its points follow the contour in the point array, so they are npoint + 1 and npoint + 2.
    AddInnerLine(*d, {{0, -10}, {0, 10}});
    SetBitW(d->p[d->npoint + 1].t, ptSplitLine);
    SetBitW(d->p[d->npoint + 2].t, ptSplitLine);
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    DrawOne(ShowCPN);
    auto rest = Find(TCanvasOp::Polygon, [](const TCanvasOp &o) { return o.Brush.Color == Grey; });
    ASSERT_EQ(rest.size(), 1u);
    // Uniting 1 x 1 rectangles gives the bounding box of the vertices. Starting from a null
    // rectangle works because united() returns the other operand then.
    QRect box;
    for (const QPoint &q : rest[0]->Points)
        box = box.united(QRect(q, QSize(1, 1)));
    EXPECT_NEAR(box.width(), w->GRX(20) - w->GRX(0), 2) << "half the square is left";
    // Maps each number to the brush of the rectangle drawn last before it, which is its
    // background. This relies on the background being drawn before its text.
    std::map<QString, int32_t> background;
    const TCanvasOp *last = nullptr;
    for (const TCanvasOp &o : ops) {
        if (o.kind == TCanvasOp::Rectangle)
            last = &o;
        if (o.kind == TCanvasOp::TextOut && last)
            background[o.Text] = last->Brush.Color;
    }
    ASSERT_EQ(background.size(), 2u);
    EXPECT_EQ(background[u"1"_s], w->clr->FindColor(1));
    EXPECT_EQ(background[u"2"_s], Grey) << "the last part stands on the grey fill";
}

TEST_F(ModDrawTest, RuleLabelsFollowTheRuleDisplay)
{
    // The first half asks RuleLabel directly, with points that are not part of the piece. Only the
    // piece's rule table and the display type matter there.
    auto d = NewDet();
    ClearDet(*d);
    d->r.mxsize = 5;
    PutSimpleRule(d->r, 2, 1.5f, -0.25f);
    // A rule with two parts, to tell display types 2 and 3 apart: type 2 shows the pair 1, 2 from
    // pri and type 3 the pair 3, 4 from the first entry of pro. The second entry, 5 and 6, does
    // not appear in the label.
    auto two = std::make_unique<fullrule>();
    ClearFullRule(*two);
    two->existpref = true;
    two->pri.p[0].dx = 1;
    two->pri.p[0].dy = 2;
    two->pro.ndim = 2;
    two->pro.p[0] = {1, 3, 4, 0, 0, 0};
    two->pro.p[1] = {500, 5, 6, 0, 0, 0};
    ASSERT_TRUE(PutDetRule(d->r, 4, *two));
    // A negative number means a rule of the piece itself: -2 stands for the pair stored under 2
    // above, and -4 for the one under 4. A positive number is only a reference, so 7 stays "7"
    // even where values are shown.
    detpoint own, shared, lettered, twoPart;
    own.r = -2;
    shared.r = 7;
    lettered.r = 3;
    SetBitW(lettered.t, ptRuleMirror);
    SetBitW(lettered.t, ptRuleX);
    twoPart.r = -4;
    struct Case {
        int32_t type;
        const detpoint *pt;
        QString text;
    };
    // Type 0 shows nothing and type 1 the number, with letters for the flags, as in "3sx". Types 2
    // and 3 show the values of the piece's own rules, and for a simple rule, which has no second
    // part, both give the same text.
    const Case cases[] = {
        {0, &shared, u""_s},
        {0, &own, u""_s},
        {1, &shared, u"7"_s},
        {1, &lettered, u"3sx"_s},
        {1, &own, u"-2"_s},
        {2, &shared, u"7"_s},
        {2, &own, u"1.50 -0.25"_s},
        {3, &own, u"1.50 -0.25"_s},
        {2, &twoPart, u"1.00 2.00"_s},
        {3, &twoPart, u"3.00 4.00s"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", rule " << c.pt->r);
        w->showruletype = c.type;
        EXPECT_EQ(w->RuleLabel(*d, *c.pt), c.text);
    }

    // On the desk: red for a rule by number, purple for the piece's own, a third of the text left of the
    // point.
    EmptyModel();
    auto sq = RectDet(20, 20);
    PutSimpleRule(sq->r, 2, 1, 1);
    sq->p[1].r = 5;
    sq->p[2].r = -2;
    sq->p[3].t = 0; // no rule point
    InitSewLine(*sq);
    ASSERT_TRUE(t->ADAddDet(*sq, 0, 0));
    w->showruletype = 1;
    DrawOne(PntRule);
    auto f = Fetch(1);
    // Keyed by text, so of two equal labels the later one would remain. The two looked up here
    // differ.
    std::map<QString, const TCanvasOp *> labels;
    for (const TCanvasOp &o : ops)
        if (o.kind == TCanvasOp::TextOut)
            labels[o.Text] = &o;
    ASSERT_TRUE(labels.count(u"5"_s));
    ASSERT_TRUE(labels.count(u"-2"_s));
    EXPECT_EQ(labels[u"5"_s]->Font.Color, Red);
    EXPECT_EQ(labels[u"-2"_s]->Font.Color, Purple);
    // The shift depends on the width of the text, so it is measured on the same canvas and not
    // written as a fixed number.
    const int32_t width = w->Canvas().TextExtent(u"-2"_s).width();
    EXPECT_EQ(labels[u"-2"_s]->Points[0].x(), w->GRX(f->p[2].x) - width / 3);
}

TEST_F(ModDrawTest, TheMeasuredParameterIsDrawnBetweenItsPoints)
{
    EmptyModel();
    auto d = RectDet(20, 20);
    // Ids 11 and 13 sit on opposite corners of the square, so the measured distance is its
    // diagonal, hypot(40, 40), about 56.6. Contour and seam line get the same ids.
    d->p[1].pid = d->w[1].pid = 11;
    d->p[3].pid = d->w[3].pid = 13;
    // One parameter per line, with the ids of its two points between the bars. HIP names point 99,
    // which the piece does not have, so nothing can be drawn for it.
    d->xv.xv1 = u"WAIST=5=X=|11_13|\r\nHIP=5=X=|11_99|"_s;
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    auto f = Fetch(1);
    const lenformat lf = ReadLengthFormat();
    struct Case {
        QString par;
        bool drawn;
    };
    // "waist" finds WAIST, since letter case does not matter. CHEST is not among the piece's
    // parameters at all.
    for (const Case &c : {Case{u"waist"_s, true}, Case{u"HIP"_s, false}, Case{u"CHEST"_s, false}}) {
        SCOPED_TRACE(c.par.toStdString());
        w->currentpar = c.par;
        DrawOne(ShowDetMeasure);
        auto lines = Find(TCanvasOp::Line, [](const TCanvasOp &o) { return o.Pen.Color == Red; });
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        EXPECT_TRUE(Has(*lines[0], At(f->w[1].x, f->w[1].y)));
        EXPECT_TRUE(Has(*lines[0], At(f->w[3].x, f->w[3].y)));
        EXPECT_EQ(Texts().count(FormatLength(lf, std::hypot(40.0f, 40.0f))), 1u);
    }
}

TEST_F(ModDrawTest, APairedPieceShowsItsMirrorImageAboutTheAxisItsHeaderChooses)
{
    EmptyModel();
    // An uneven quadrilateral whose mirror images have corners of their own: (10, 0) about the horizontal
    // axis through its middle, (20, 10) about the vertical one.
    auto d = DetWithContour({{0, 0}, {30, 0}, {30, 10}, {10, 10}});
    for (int32_t k = 1; k <= d->npoint; ++k)
        SetBitW(d->p[k].t, ptSectionEnd);
    InitSewLine(*d);
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    auto f = Fetch(1);
    float x0 = f->p[1].x, y0 = f->p[1].y; // where corner (0, 0) was placed
    // The desk may have moved the piece, so the lowest x and y of its contour give the place of
    // corner (0, 0), and the expected mirror corners are counted from there.
    for (int32_t k = 1; k <= f->npoint; ++k)
        x0 = std::min(x0, f->p[k].x), y0 = std::min(y0, f->p[k].y);
    w->stp.DrawMirrored = true;
    struct Case {
        bool pairFlag, vertical, drawn;
        int32_t count;
    };
    // The mirror image needs both the flag and a count of exactly 2: the third case has the flag
    // with 3 pieces, the fourth 2 pieces without the flag, and neither draws it.
    const Case cases[] = {
        {true, false, true, 2}, {true, true, true, 2}, {true, false, false, 3}, {false, false, false, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "flag " << c.pairFlag << ", vertical " << c.vertical << ", count " << c.count);
        // Bit 5 of the header word marks a paired piece, and bit 4 chooses the vertical axis over
        // the horizontal one.
        PutBitW(buf->md.d[0].wrd0, 5, c.pairFlag);
        PutBitW(buf->md.d[0].wrd0, 4, c.vertical);
        buf->md.d[0].ndet = c.count;
        DrawOne(ShowDetMirror);
        const QPoint horizontal = At(x0 + 10, y0), vertical = At(x0 + 20, y0 + 10);
        bool h = false, v = false;
        for (const TCanvasOp &o : ops) {
            h = h || Has(o, horizontal);
            v = v || Has(o, vertical);
        }
        // Corner (10, 10) goes to (10, 0) about the horizontal axis and to (20, 10) about the
        // vertical one. Checking both places also shows that the image about the other axis is
        // absent.
        EXPECT_EQ(h, c.drawn && !c.vertical);
        EXPECT_EQ(v, c.drawn && c.vertical);
    }
}

TEST_F(ModDrawTest, InnerLinesFromACutPointShowTheirEndsAndTheCutDirection)
{
    EmptyModel();
    auto d = RectDet(20, 20);
    AddInnerLine(*d, {{-10, 0}, {10, 0}});
    SetBitW(d->p[d->npoint + 1].t, ptCut);
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    // Both point switches stay on throughout, and only the arrow switch changes in the loop.
    w->stp.draw1pnt = w->stp.drawcutpt = true;
    auto f = Fetch(1);
    for (bool arrow : {false, true}) {
        SCOPED_TRACE(arrow);
        w->stp.drawcutarrow = arrow;
        DrawOne(ShowDetPnt);
        const QPoint first = At(f->p[f->npoint + 1].x, f->p[f->npoint + 1].y);
        const QPoint end = At(f->p[f->npoint + 2].x, f->p[f->npoint + 2].y);
        // A point is drawn as a small square around it.
        auto colored = [&](int32_t color, const QPoint &q) {
            // Five points are four corners and the first again. The limit of 12 pixels keeps out
            // large closed outlines that also surround q, such as the contour of the piece.
            return !Find(TCanvasOp::Polyline, [&](const TCanvasOp &o) {
                        QRect box;
                        for (const QPoint &p : o.Points)
                            box = box.united(QRect(p, QSize(1, 1)));
                        return o.Pen.Color == color && o.Points.size() == 5 && box.contains(q) &&
                               box.width() < 12;
                    }).empty();
        };
        EXPECT_TRUE(colored(Green, end)) << "the end point";
        EXPECT_TRUE(colored(Red, first)) << "the cut point";
        // An arrow head is the polyline of four points in the cut colour. The cut point and the
        // end point must be drawn with or without it.
        auto heads = Find(TCanvasOp::Polyline, [&](const TCanvasOp &o) {
            return o.Pen.Color == w->clr->CutColor() && o.Points.size() == 4;
        });
        EXPECT_EQ(heads.size(), arrow ? 1u : 0u);
    }
}

TEST_F(ModDrawTest, AnIsolatedMarkPointShowsTheSectionFileItsMarkNames)
{
    EmptyModel();
    const QString folder = ModelDir();
    ASSERT_TRUE(QFile::copy(SecFixture(u"CENTRE.sec"_s), folder + u"CENTRE.sec"_s));
    // This copy lies where "../x" leads, so the file does exist and only the rule about leaving
    // the model's folder can keep it from being drawn.
    ASSERT_TRUE(QFile::copy(SecFixture(u"CENTRE.sec"_s), Base() + u"/x.sec"_s));
    auto d = RectDet(50, 50);
    const QString names[] = {u"CENTRE"_s, u"../x"_s, u"NONE"_s};
    for (int32_t m = 1; m <= 3; ++m) {
        d->mark[m].tp = 4;
        d->mark[m].name = d->mark[m].savename = names[m - 1];
        // Lines of a single point at x = -30, 0 and 30, one per mark. They go after the contour,
        // which makes the one for mark m point npoint + m.
        AddInnerLine(*d, {{-30.0f + 30 * (m - 1), 0}});
        detpoint &p = d->p[d->npoint + m];
        SetBitW(p.t, ptMark);
        p.at = int8_t(m);
    }
    d->nmark = 3;
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    // CENTRE.sec is a 20 x 10 rectangle about its anchor: drawn at the first point only, whose mark names a
    // file of the model; "../x" would leave the folder and "NONE" has no file.
    auto sections = [&] {
        // A section is recognised by its five points and a width of 20. The piece itself is also a
        // closed rectangle, but 100 wide, so it does not match.
        return Find(TCanvasOp::Polyline, [&](const TCanvasOp &o) {
            QRect box;
            for (const QPoint &q : o.Points)
                box = box.united(QRect(q, QSize(1, 1)));
            return o.Points.size() == 5 && std::abs(box.width() - (w->GRX(20) - w->GRX(0))) <= 2;
        });
    };
    DrawOne(ShowDetMark);
    auto drawn = sections();
    ASSERT_EQ(drawn.size(), 1u);
    auto f = Fetch(1);
    const QPoint mark = At(f->p[f->npoint + 1].x, f->p[f->npoint + 1].y);
    QRect box;
    for (const QPoint &q : drawn[0]->Points)
        box = box.united(QRect(q, QSize(1, 1)));
    EXPECT_TRUE(Near(box.center(), mark, 2));
    // The same piece in the plain view: the section belongs to the mark view alone.
    DrawOne(ShowDetPnt);
    EXPECT_TRUE(sections().empty()) << "no marks are drawn here";
}

TEST_F(ModDrawTest, AComponentPictureFillsItsPiecesUntilItIsNoPicture)
{
    EmptyModel();
    const QString folder = ModelDir();
    AddRect(20, 20, 0, 0);
    // The spaces around the name are deliberate: the picture must be found under "cloth.png".
    buf->md.cmp[0].bmp = u" cloth.png "_s;
    w->stp.DrawComp = true;
    // Returns the brush of the last filled polygon. EXPECT does not stop the test, so an empty
    // list needs the fallback brush, as back() on it would be undefined.
    auto fill = [&](showdettype s) {
        DrawOne(s);
        auto polygons = Find(TCanvasOp::Polygon, [](const TCanvasOp &) { return true; });
        EXPECT_FALSE(polygons.empty());
        return polygons.empty() ? TCanvasBrush() : polygons.back()->Brush;
    };
    // The plain colour of the component, which the fill uses whenever there is no usable picture.
    const int32_t colour = ComponentColor(0, *w->clr);
    EXPECT_TRUE(fill(ShowDetInner).Bitmap.isNull()) << "no file yet";
    EXPECT_EQ(fill(ShowDetInner).Color, colour);

    ASSERT_TRUE(WritePicture(folder + u"cloth.png"_s, 4));
    EXPECT_EQ(fill(ShowDetInner).Bitmap.size(), QSize(4, 4));
    EXPECT_EQ(fill(ShowOrder).Bitmap.size(), QSize(4, 4)) << "an unnumbered piece in the order view";
    // A changed file is read again.
    ASSERT_TRUE(QFile::remove(folder + u"cloth.png"_s));
    // The new picture has the same name but side 8 in place of 4, so a picture kept from the
    // earlier drawing would be noticed by its size.
    ASSERT_TRUE(WritePicture(folder + u"cloth.png"_s, 8));
    EXPECT_EQ(fill(ShowDetInner).Bitmap.size(), QSize(8, 8));

    QFile bad(folder + u"cloth.png"_s);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("no picture at all");
    bad.close();
    // The file exists but does not decode as a picture. The fill must go back to the plain colour
    // and not keep the 8 x 8 picture drawn just before.
    TCanvasBrush b = fill(ShowDetInner);
    EXPECT_TRUE(b.Bitmap.isNull());
    EXPECT_EQ(b.Color, colour);

    // A name that leads out of the model's folder counts as missing.
    ASSERT_TRUE(WritePicture(Base() + u"/up.png"_s, 4));
    buf->md.cmp[0].bmp = u"../up.png"_s;
    EXPECT_TRUE(fill(ShowDetInner).Bitmap.isNull());
}

TEST_F(ModDrawTest, TheAlternativeContourIsFilledAndLeftOutOfTheGradedExtent)
{
    EmptyModel();
    auto d = RectDet(20, 20);
    // The second contour reaches 30 where the main one reaches 20, so any extent or fill shows
    // which of them it was taken from.
    auto alt = RectDet(30, 30);
    ASSERT_TRUE(AppendAltContour(*d, *alt));
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    w->stp.DrawComp = true;
    DrawOne(ShowDetInner);
    auto altFill =
        Find(TCanvasOp::Polygon, [&](const TCanvasOp &o) { return o.Brush.Color == w->clr->FindColor(56); });
    ASSERT_EQ(altFill.size(), 1u);
    for (const QPoint &q : altFill[0]->Points)
        EXPECT_NEAR(std::fabs(w->RealX(q.x())), 30, 1);

    // The graded view measures the sizes in use, so the base size is switched on first. The extent
    // must then stop at 20: a value of 30 would mean that the alternative contour was counted.
    buf->md.sz.grdp.usesize[buf->md.sz.basesize] = true;
    w->SetShowType(DetGRD);
    w->CalcDetMinMax();
    EXPECT_NEAR(w->pxi, -20, 0.01);
    EXPECT_NEAR(w->pxa, 20, 0.01);
    EXPECT_NEAR(w->pya, 20, 0.01);
}

TEST_F(ModDrawTest, TheGroupUnderThePointerIsOutlinedRedAndPutBackWhenLeft)
{
    ThreeSquares();
    // Pieces 1 and 2 form a group, and piece 3 stays outside any.
    t->p[1].GroupN = t->p[2].GroupN = 1;
    w->ShowActiveDetInfo(0);
    // Gathers the pieces outlined in a colour. The piece number comes from the x of the first
    // vertex, with the squares 200 apart: near 0 gives 1, near 200 gives 2 and near 400 gives 3.
    auto outlines = [&](int32_t color) {
        std::set<int32_t> pieces;
        for (const TCanvasOp &o : ops)
            if (o.kind == TCanvasOp::Polyline && o.Pen.Color == color && o.Points.size() == 5)
                pieces.insert(static_cast<int32_t>(std::lround(w->RealX(o.Points[0].x()) / 200)) + 1);
        return pieces;
    };
    Record();
    w->ShowActiveDetInfo(2);
    EXPECT_EQ(outlines(Red), (std::set<int32_t>{1, 2}));
    // Starts a new recording, so the red outlines drawn by the previous call are not counted
    // again.
    Record();
    w->ShowActiveDetInfo(3);
    EXPECT_TRUE(outlines(Red).empty()) << "piece 3 is in no group";
    EXPECT_EQ(outlines(clBlack), (std::set<int32_t>{1, 2})) << "the group left gets its own colours back";
}

TEST_F(ModDrawTest, TheTemporaryModelOpensIntoTheWindow)
{
    ASSERT_TRUE(CopyFolderFiles(DataPath(u"pattern/model371/TINY3.$"_s), TempFolder()));
    dlgprocessor dp;
    InitDlgProcessor(dp);
    dp.cm.name = u"TINY3"_s;
    dp.cm.tempmodel = true;
    // LoadTMPModel is given no name. The selection saved here tells it which model to open, so it
    // has to be stored first.
    ASSERT_TRUE(SaveModelSelection(dp));
    buf->md.ndet = 7; // what was there before goes
    w->LoadTMPModel(buf.get());
    EXPECT_EQ(buf->md.ndet, 3);
    // A strict inequality: loading must also have computed the extent of the pieces, since an
    // extent that was never set would not span anything.
    EXPECT_LT(w->pxi, w->pxa);
    EXPECT_LT(w->pyi, w->pya);
}

TEST_F(ModDrawTest, FillsAndSelectionOutlinesFollowTheContoursCurves)
{
    EmptyModel();
    // The first four points are a curve: a polygon through them would cut across it.
    auto d = DetWithContour({{0, 0}, {10, 10}, {20, 10}, {30, 0}, {15, -20}});
    for (int32_t k = 1; k <= d->npoint; ++k)
        SetBitW(d->p[k].t, ptSectionEnd);
    // Points 1, 3 and 4 carry the Bezier bit and point 2 does not.
    for (const int32_t k : {1, 3, 4})
        d->p[k].clt |= uint8_t(1u << ptBezier);
    InitSewLine(*d);
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    // The number of contour points as stored in the model. A polygon drawn straight through them
    // would have about that many vertices, so more than corners + 4 means that points along the
    // curve were added.
    const int32_t corners = Fetch(1)->npoint;
    w->stp.DrawComp = true;
    for (showdettype s : {ShowSelectDet, ShowSelectComp, ShowOrder, ShowDetInner}) {
        SCOPED_TRACE(int(s));
        DrawOne(s);
        auto fills = Find(TCanvasOp::Polygon, [](const TCanvasOp &) { return true; });
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_GT(static_cast<int32_t>(fills[0]->Points.size()), corners + 4);
    }
    w->currentmode = mode::SelectDet;
    DrawOne(ShowDetPnt);
    // Several black polylines may be drawn, and the last one is taken as the selection outline.
    auto outline = Find(TCanvasOp::Polyline, [](const TCanvasOp &o) { return o.Pen.Color == clBlack; });
    ASSERT_FALSE(outline.empty());
    EXPECT_GT(static_cast<int32_t>(outline.back()->Points.size()), corners + 4);
}

TEST_F(ModDrawTest, TheMarkViewsImageRectangleHoldsTheTextMarks)
{
    EmptyModel();
    // A 60 x 10 text mark at the middle of a 40 x 40 square reaches 40 past its right side; a section mark of
    // the same size at the same place does not count.
    auto d = RectDet(20, 20);
    for (int32_t m = 1; m <= 2; ++m) {
        d->mark[m].tp = m == 1 ? 0 : 4;
        d->mark[m].name = d->mark[m].savename = u"NOTE"_s;
        d->mark[m].x = 60;
        d->mark[m].y = 10;
        AddInnerLine(*d, {{m == 1 ? 0.0f : -20.0f, 0}});
        SetBitW(d->p[d->npoint + m].t, ptMark);
        d->p[d->npoint + m].at = int8_t(m);
    }
    d->nmark = 2;
    ASSERT_TRUE(t->ADAddDet(*d, 0, 0));
    w->SetShowType(ShowDetPnt);
    // The fit is done once, and the loop below changes only the show type. The scale therefore
    // stays the same, and markEnd holds for both cases.
    w->Panorama();
    auto f = NewDet();
    ASSERT_TRUE(w->GetDetINXY(*f, buf->md.sz.basesize, 1));
    // The text starts at x = 0 and is 60 wide, so it ends at 60 while the square ends at 20.
    const int32_t markEnd = w->GRX(60);
    struct Case {
        showdettype s;
        bool reaches;
    };
    for (const Case &c : {Case{ShowDetMark, true}, Case{ShowDetPnt, false}}) {
        w->SetShowType(c.s);
        const QRect r = w->ImageRect(*f, 1);
        EXPECT_EQ(r.right() >= markEnd, c.reaches) << int(c.s);
        // In either view the rectangle must still cover the left side of the piece itself.
        EXPECT_LE(r.left(), w->GRX(-20)) << int(c.s);
    }
}

// A broad run over a real model for combinations the other tests do not reach. It checks only that
// each view draws something for the pieces, not what it draws.
TEST_F(ModDrawTest, EveryShowTypeDrawsARealModelWithEverySwitchOn)
{
    OpenTiny();
    buf->wsew = true;
    modsetup &s = w->stp;
    s.DrawNotch = s.DrawConstr = s.LongConst = s.DrawComp = s.DrawInner = s.DrawSpline = s.DrawLen = true;
    s.DrawSew = s.Drawmark = s.DrawPrint = s.Showori = s.DrawMirrored = true;
    s.draw1pnt = s.drawcutpt = s.drawcutarrow = s.drawinvispt = true;
    s.drawln.fill(true);
    w->MeasureMargin = true;
    w->currentpar = u"L"_s;
    for (int32_t k = 1; k <= buf->md.ndet; ++k)
        buf->md.d[k - 1].wrd0 |= 1u << 5, buf->md.d[k - 1].ndet = 2;
    buf->md.sz.grdp.usesize.fill(true);
    buf->md.sz.grdp.csize = buf->md.sz.basesize;
    // Steps through the show types by number, from ShowDetMirror to ShowDetMeasure. Inside the
    // loop t is this number and hides the fixture's member of the same name.
    for (int32_t t = ShowDetMirror; t <= ShowDetMeasure; ++t) {
        SCOPED_TRACE(t);
        w->SetShowType(static_cast<showdettype>(t));
        w->Panorama();
        Record();
        // Paints through the window's own box and not through DrawDet, so the whole drawing of the
        // model runs. Recording begins after the fit, which keeps earlier drawing out of the
        // count.
        form->box->Invalidate();
        form->box->Render();
        EXPECT_GE(ops.size(), size_t(buf->md.ndet)) << "every piece is drawn";
    }
}
