/*
 * Runs whole program texts that end in >PIECE or >GROUP sections and checks the pieces, sections
 * and error codes that result. Program puts the same rectangle and polyline in front of the lines
 * of a case, Run translates the text, and Piece fetches a finished piece from the model for
 * ExpectContour to compare. Points of a piece and elements count from 1, while text lines and the
 * points of a section count from 0. Many expected numbers rest on the eight lines and seven
 * elements that Program always puts first.
 */
#include "prog_fixture.h"

#include "d_Common.h"
#include "d_model.h"

#include <cmath>
#include <memory>

namespace
{

// Bit numbers in a piece's inf.wrd0: .MIRROR sets this one and .SYMMETRY the next.
constexpr int32_t wrdMirrorPair = 5;
constexpr int32_t wrdOnFold = 6;

// A rectangle A, B, C, D of 100 by 50 with X and Y on a polyline between A and B, and the given lines after.
QStringList Program(std::initializer_list<const char16_t *> tail)
{
    // These eight lines are numbers 0 to 7, so the first line of a case is 8 and its first element
    // is 8 too, after six points and the polyline. Inserting a line here shifts the expected error
    // lines and element indices below.
    QStringList text{QStringLiteral(">MAIN"),         QStringLiteral(".A. = 0, 0"),
                     QStringLiteral(".B. = 100, 0"),  QStringLiteral(".C. = 100, 50"),
                     QStringLiteral(".D. = 0, 50"),   QStringLiteral(".X. = 30, -10"),
                     QStringLiteral(".Y. = 70, -10"), QStringLiteral("|A_X_Y_B|")};
    for (const char16_t *line : tail)
        text << QString::fromUtf16(line);
    // A text that is to be continued or left open has to drop this last line first.
    text << QStringLiteral(">END");
    return text;
}

// An expected contour point: its name and its coordinates.
struct Pt {
    const char *ids;
    float x, y;
};

} // namespace

class PieceTest : public ProgTest
{
protected:
    int32_t Pieces() const { return data->cprog.ovoxy->md.ndet; }
    // Pieces count from 1, and the caller owns the returned copy. The check inside is an EXPECT
    // because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<DetRec> Piece(int32_t n)
    {
        auto d = std::make_unique<DetRec>();
        EXPECT_TRUE(data->cprog.ovomod->ADGetBaseDet(*d, n));
        return d;
    }
    // The number of points must match first, as the loop walks the expected list. npoint covers
    // the contour without inner lines. A failed ASSERT leaves this helper, not the test that
    // called it.
    static void ExpectContour(const DetRec &d, std::initializer_list<Pt> points)
    {
        ASSERT_EQ(d.npoint, points.size());
        int32_t i = 0;
        for (const Pt &p : points) {
            // The increment inside the trace also advances the index used below, so the first
            // point compared is p[1].
            SCOPED_TRACE(++i);
            EXPECT_EQ(d.p[i].ids, QString::fromLatin1(p.ids));
            EXPECT_NEAR(d.p[i].x, p.x, 0.01f);
            EXPECT_NEAR(d.p[i].y, p.y, 0.01f);
        }
    }
};

TEST_F(PieceTest, ContoursFromPaths)
{
    struct Case {
        const char *name;
        const char16_t *add;
        std::initializer_list<Pt> contour;
    };
    // The contour always ends with a copy of its first point. Where two neighbouring names lie on
    // a common curve, .ADD takes in the points between them, so A_B brings X and Y along, while
    // .ADDL goes straight. Closing adds no curve points: B_C_D_A returns from A to B directly.
    const Case cases[] = {
        {"four corners",
         u".ADD = B_C_D_A",
         {{"B", 100, 0}, {"C", 100, 50}, {"D", 0, 50}, {"A", 0, 0}, {"B", 100, 0}}},
        {"three points close into four",
         u".ADD = B_C_D",
         {{"B", 100, 0}, {"C", 100, 50}, {"D", 0, 50}, {"B", 100, 0}}},
        {"along the polyline",
         u".ADD = A_B_C",
         {{"A", 0, 0}, {"X", 30, -10}, {"Y", 70, -10}, {"B", 100, 0}, {"C", 100, 50}, {"A", 0, 0}}},
        {"straight past the polyline",
         u".ADDL = A_B_C",
         {{"A", 0, 0}, {"B", 100, 0}, {"C", 100, 50}, {"A", 0, 0}}},
        {"trailing join", u".ADD = A_C_D_", {{"A", 0, 0}, {"C", 100, 50}, {"D", 0, 50}, {"A", 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Run(Program({u">PIECE", c.add, u">END"}));
        ASSERT_FALSE(data->HasErrors);
        // A count of 1 in each row also shows that the piece of the row before is gone.
        ASSERT_EQ(Pieces(), 1);
        const auto d = Piece(1);
        ExpectContour(*d, c.contour);
        // Named points are control points; the closing point ends the line.
        for (int32_t i = 1; i < d->npoint; ++i)
            EXPECT_TRUE(TestBitW(d->p[i].t, ptControl)) << i;
        EXPECT_TRUE(TestBitW(d->p[d->npoint].t, ptLineEnd));
    }
}

TEST_F(PieceTest, PieceCommands)
{
    // One program with three pieces, including two lines that are no known command and must pass
    // without an error.
    Run(Program({u">PIECE", u".ADD = B_C_D_A", u".ADD = X_Y", u".NAME = Front ! the front", u".AMOUNT = 3",
                 u".MIRROR", u".MOVE = 10, 5", u"not a command", u".UNKNOWN = 1", u">PIECE",
                 u".ADD = B_C_D_A", u".MIRROR = 2", u".SYMMETRY = C", u">PIECE", u".ADD = B_C_D_A",
                 u".SYMMETRY = X", u">END"}));
    ASSERT_FALSE(data->HasErrors);
    ASSERT_EQ(Pieces(), 3);
    const auto front = Piece(1);
    // The corners are shifted by the 10 and 5 of .MOVE, though that line comes after the paths.
    ExpectContour(*front, {{"B", 110, 5}, {"C", 110, 55}, {"D", 10, 55}, {"A", 10, 5}, {"B", 110, 5}});
    // The second path is an inner line ending the piece's points.
    EXPECT_EQ(front->inrpoint, 2);
    // The contour takes places 1 to 5, so the inner line begins at 6.
    EXPECT_EQ(front->p[6].ids, QStringLiteral("X"));
    EXPECT_EQ(front->p[7].ids, QStringLiteral("Y"));
    EXPECT_TRUE(TestBitW(front->p[7].t, ptLineEnd));
    EXPECT_EQ(front->inf.detname, QStringLiteral("Front"));
    EXPECT_EQ(front->inf.ndet, 3);
    EXPECT_TRUE(TestBitW(front->inf.wrd0, wrdMirrorPair));
    EXPECT_FALSE(TestBitW(front->inf.wrd0, wrdOnFold));

    const auto second = Piece(2);
    // This piece has no .AMOUNT line; its amount is the 2 given to .MIRROR.
    EXPECT_EQ(second->inf.ndet, 2);
    EXPECT_TRUE(TestBitW(second->inf.wrd0, wrdMirrorPair));
    EXPECT_TRUE(TestBitW(second->inf.wrd0, wrdOnFold));
    // .SYMMETRY makes the contour start at the named point, C instead of B. X in the third piece
    // is not on the contour, so the start stays at B, yet the fold bit is set.
    EXPECT_EQ(second->p[1].ids, QStringLiteral("C"));

    const auto third = Piece(3);
    EXPECT_TRUE(TestBitW(third->inf.wrd0, wrdOnFold));
    EXPECT_EQ(third->p[1].ids, QStringLiteral("B"));

    // Every command line is kept with the piece it belongs to, and regenerates under its own PIECE line.
    EXPECT_EQ(data->cprog.ndetcmd, 13);
    // detn counts pieces from 0, so 1 is the second piece.
    EXPECT_EQ(data->cprog.detcmd[9].detn, 1);
    data->CreateProgList();
    EXPECT_EQ(data->cprog.prg.count(QStringLiteral(">PIECE")), 3);
}

TEST_F(PieceTest, UnitAndSizeText)
{
    Run(QStringList{QStringLiteral(">SIZE"), QStringLiteral("44-46"), QStringLiteral(">METRIC = CM")} +
        Program({u">PIECE", u".ADD = B_C_D_A", u".NAME = Back", u">END"}));
    ASSERT_FALSE(data->HasErrors);
    const auto d = Piece(1);
    // The size text is joined to the name behind a # sign.
    EXPECT_EQ(d->inf.detname, QStringLiteral("Back # 44-46"));
    // Coordinates stay in centimetres.
    ExpectContour(*d, {{"B", 100, 0}, {"C", 100, 50}, {"D", 0, 50}, {"A", 0, 0}, {"B", 100, 0}});
}

TEST_F(PieceTest, PieceErrors)
{
    struct Case {
        const char *name;
        std::initializer_list<const char16_t *> tail;
        // One code for each box, in order; nerr ends up with the last.
        std::vector<int32_t> codes;
        int32_t errline;
    };
    // A bad command raises 17 at its own line and then 14 for the piece, with errline staying at
    // the command. A piece without a path fails only at the line that ends it, 10.
    const Case cases[] = {
        {"path of two points", {u">PIECE", u".ADD = C_D", u">END"}, {17, 14}, 9},
        {"doubled join", {u">PIECE", u".ADD = A__B_C", u">END"}, {17, 14}, 9},
        {"undefined name in a path", {u">PIECE", u".ADD = A_Q_C", u">END"}, {17, 14}, 9},
        {"no contour", {u">PIECE", u".NAME = Front", u">END"}, {14}, 10},
        {"move that does not read", {u">PIECE", u".ADD = A_B_C", u".MOVE = 5", u">END"}, {17, 14}, 10},
        {"missing group section", {u">GROUP Q", u".ROTATE = 90", u">END"}, {13}, 8},
        {"group without a value", {u"&S& = A_B", u">GROUP S", u".ROTATE", u">END"}, {13}, 10},
        {"group about an undefined point", {u"&S& = A_B", u">GROUP S", u".POLUS = .Q.", u">END"}, {13}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.codes.size(); ++i)
            Dialogs().ExpectBox(TMsgKind::Error);
        Run(Program(c.tail));
        EXPECT_EQ(data->nerr, c.codes.back());
        EXPECT_EQ(data->errline, c.errline);
        EXPECT_EQ(Pieces(), 0);
    }
    QStringList open = Program({u">PIECE", u".ADD = B_C_D"});
    open.removeLast();
    Dialogs().ExpectBox(TMsgKind::Error);
    Run(open);
    EXPECT_EQ(data->nerr, 3);
    EXPECT_EQ(data->errline, 10);
    EXPECT_EQ(Pieces(), 0);
}

// 76 pieces are built; the PIECE section of a 77th is refused.
TEST_F(PieceTest, PieceCount)
{
    QStringList text = Program({});
    text.removeLast();
    for (int i = 0; i < 77; ++i)
        text << QStringLiteral(">PIECE") << QStringLiteral(".ADD = A_B_C");
    text << QStringLiteral(">END");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("75"));
    Run(text);
    EXPECT_EQ(data->nerr, 15);
    EXPECT_EQ(data->errline, 8 + 2 * 76);
    EXPECT_EQ(Pieces(), 76);
    // A new translation starts with an empty model.
    Run(Program({}));
    EXPECT_EQ(Pieces(), 0);
}

TEST_F(PieceTest, Capacities)
{
    // A piece past 1150 points: runs along a section of 31 points, back and forth.
    QStringList text{QStringLiteral(">MAIN")};
    QStringList names;
    // The y alternates between 0 and 1, so the 31 points form a zigzag.
    for (int i = 0; i <= 30; ++i) {
        text << QStringLiteral(".P%1. = %1, %2").arg(i).arg(i % 2);
        names << QStringLiteral("P%1").arg(i);
    }
    text << QStringLiteral("|") + names.join(u'_') + QStringLiteral("|");
    text << QStringLiteral("&S& = P0_P30");
    // The 38 steps alternate between P30 and P0 and end at P0, so the &P30 added below is run 39.
    // That makes 1 + 39 * 30 = 1171 points, 1172 with the closing copy.
    QString path = QStringLiteral("P0");
    for (int i = 0; i < 38; ++i)
        path += i % 2 ? QStringLiteral("&P0") : QStringLiteral("&P30");
    // 1 + 39 runs of 30 points and the closing copy: past the 1150 points of a piece.
    text << QStringLiteral(">PIECE") << QStringLiteral(".ADD = ") + path + QStringLiteral("&P30")
         << QStringLiteral(">END");
    Dialogs().ExpectBox(TMsgKind::Error);
    Dialogs().ExpectBox(TMsgKind::Error);
    Run(text);
    EXPECT_EQ(data->nerr, 14);
    EXPECT_EQ(Pieces(), 0);

    // The 1501st piece command.
    text = Program({});
    text.removeLast();
    text << QStringLiteral(">PIECE") << QStringLiteral(".ADD = A_B_C");
    // The .ADD line is the first command, so 1499 of these fit and the last one is number 1501.
    for (int i = 0; i < 1500; ++i)
        text << QStringLiteral(".AMOUNT = 1");
    text << QStringLiteral(">END");
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("1500"));
    Dialogs().ExpectBox(TMsgKind::Error);
    Dialogs().ExpectBox(TMsgKind::Error);
    Run(text);
    EXPECT_EQ(data->cprog.ndetcmd, 1500);
    EXPECT_EQ(data->nerr, 14);
}

TEST_F(PieceTest, GroupsTurnAndMirrorSections)
{
    // The second >MAIN matters: K is defined after the turn, so it is measured along the turned
    // section. S is element 9 because P comes before it, and T is 11 after K.
    Run(Program({u".P. = 10, 10", u"&S& = A_B_C", u">GROUP S", u".POLUS = .P.", u".ROTATE = 90", u">MAIN",
                 u".K. @ &S& = 5", u"&T& = A_B", u">GROUP &T&", u".POLUS = .D.", u".MIRROR = 0", u">PIECE",
                 u".ADD = A&C_D", u">END"}));
    ASSERT_FALSE(data->HasErrors);
    const element &s = data->cprog.elem[9];
    ASSERT_EQ(s.itx, etype::prggroup);
    // The section A, X, Y, B, C turned about P: A (0, 0) goes to (20, 0), B (100, 0) to (20, 100).
    ASSERT_EQ(s.spx.npoint, 6); // K put in after A
    // A quarter turn about (10, 10) takes (x, y) to (20 - y, x).
    EXPECT_NEAR(s.spx.pv[0].x, 20, 0.001f);
    EXPECT_NEAR(s.spx.pv[0].y, 0, 0.001f);
    EXPECT_EQ(s.spx.pv[1].ids, QStringLiteral("K"));
    EXPECT_NEAR(s.spx.pv[4].x, 20, 0.001f);
    EXPECT_NEAR(s.spx.pv[4].y, 100, 0.001f);
    // Mirrored in the horizontal through D (0, 50): B (100, 0) goes to (100, 100).
    const element &t = data->cprog.elem[11];
    // The axis lies at y = 50, so y becomes 100 - y; B is the last point of this section.
    EXPECT_NEAR(t.spx.pv.back().x, 100, 0.001f);
    EXPECT_NEAR(t.spx.pv.back().y, 100, 0.001f);
    // A path along the turned section.
    const auto d = Piece(1);
    EXPECT_EQ(d->p[1].ids, QStringLiteral("A"));
    // The named end A keeps the coordinates of the point itself, although the section's copy has
    // moved to x = 20; the points between the ends come from the turned section.
    EXPECT_NEAR(d->p[1].x, 0, 0.01f);
    EXPECT_EQ(d->p[2].ids, QStringLiteral("K"));
    // K lies 5 along the turned first segment, from (20, 0) towards X turned to (30, 30).
    EXPECT_NEAR(d->p[2].x, 21.5811f, 0.01f);
    // The segment is the square root of 1000 long, about 31.6228, so K lies at 20 + 5 * 10 /
    // 31.6228 and 5 * 30 / 31.6228.
    EXPECT_NEAR(d->p[2].y, 4.7434f, 0.01f);
}

TEST_F(PieceTest, PointsOnSectionsAndOrientation)
{
    // A negative distance is measured back from the section's end.
    Run(Program({u"&S& = A_B_C", u".K. @ &S& = 5", u".L. @ &S& = -10", u">PIECE", u".ADD = B_C_D_A",
                 u".ORIENTATION = 90", u">END"}));
    ASSERT_FALSE(data->HasErrors);
    detpoint k, l;
    ASSERT_TRUE(data->FindBaseID(QStringLiteral("K"), k));
    ASSERT_TRUE(data->FindBaseID(QStringLiteral("L"), l));
    // 5 from the start along A to X; 10 back from the end C towards B.
    EXPECT_NEAR(k.x, 5 * 3 / std::sqrt(10.0f), 0.001f);
    // A to X runs 30 across and 10 down, a direction of (3, -1) divided by the square root of 10.
    EXPECT_NEAR(k.y, -5 / std::sqrt(10.0f), 0.001f);
    EXPECT_NEAR(l.x, 100, 0.001f);
    EXPECT_NEAR(l.y, 40, 0.001f);
    const detsect &s = data->cprog.elem[8].spx;
    // Five points of the path plus K and L, each put in at its place along the section: A, K, X,
    // Y, B, L, C.
    ASSERT_EQ(s.npoint, 7);
    EXPECT_EQ(s.pv[1].ids, QStringLiteral("K"));
    EXPECT_EQ(s.pv[5].ids, QStringLiteral("L"));
    // The orientation line stands upright.
    const auto d = Piece(1);
    EXPECT_NEAR(d->olp.x, d->olp2.x, 0.01f);
    // Equal x alone would also hold for a line shrunk to a point, so the ends must differ in
    // height as well.
    EXPECT_GT(std::fabs(d->olp.y - d->olp2.y), 1);
}
