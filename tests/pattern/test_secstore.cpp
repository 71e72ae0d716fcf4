// The section store: a sections file read with every capacity checked, sections handed out with their rules,
// ids mended, sections and rules deleted.
#include "d_datatext.h"
#include "d_model.h"
#include "d_rules.h"
#include "d_secstore.h"
#include "det_fixture.h"
#include "model_fixture.h"

#include <QFile>

namespace
{

const char *PointLine371 = "%1 %2 %3 %4 0 0 0 0 0 0 %5 0 0 0 0 0 0 0 0 \r\n";

QByteArray Point371(float x, float y, int t, int r, int pid)
{
    return QString::fromLatin1(PointLine371).arg(x).arg(y).arg(t).arg(r).arg(pid).toLatin1();
}

// One section of format 371: its head lines, the header, the points, the xvalue block and o1, o2.
QByteArray Section371(int id, int kind, const std::vector<QByteArray> &points)
{
    QByteArray s =
        QStringLiteral("%1 %2 %3 0.0 2 0.0 0.0 371\r\n").arg(points.size()).arg(id).arg(kind).toLatin1();
    s += "0 255 0\r\nskipped\r\n1 0.0 0.0 0.0 0 \r\n";
    s += "0059006F006B0065\r\n0042006F00640079\r\n";
    s += "1 0.00 0 0 0 0 0 3 0 255 0 0 180.0 1 7 2 46000.0 46001.0 1.0 1.0 1 0 0 0 180.0\r\n";
    for (const QByteArray &p : points)
        s += p;
    s += "    0  371  0   X values \r\n    0  371  0   X values \r\n      0      0   0.00000\r\n";
    s += "    0  371  0   X values \r\n";
    s += Point371(0, 0, 0, 0, 0) + Point371(0, 0, 0, 0, 0);
    return s;
}

// Version 371: an outline of id 7 with two inner lines of the same id, a section of no points, two sections
// of id -5; the outline's second point is a control point under rule 2; rule 2 in the full-rule buffer and
// in both part buffers, and the size table.
QByteArray Store371()
{
    QByteArray f = "    6  371\r\n";
    f += Section371(7, 0,
                    {Point371(0, 0, 3, 0, 1), Point371(10, 0, 3, 2, 2), Point371(10, 10, 3, 0, 3),
                     Point371(0, 10, 3, 0, 4)});
    f += Section371(7, 1, {Point371(2, 2, 1, 0, 5), Point371(8, 2, 1, 0, 6)});
    f += Section371(7, 1, {Point371(2, 8, 1, 0, 7), Point371(8, 8, 1, 0, 8)});
    f += Section371(3, 0, {});
    f += Section371(-5, 0, {Point371(0, 0, 1, 0, 1), Point371(5, 0, 1, 0, 2), Point371(5, 5, 1, 0, 3)});
    f += Section371(-5, 1, {Point371(1, 1, 1, 0, 4), Point371(2, 2, 1, 0, 5)});
    f += "1\r\n1 2 0\r\n500 0.5 0\r\n";
    f += "1\r\n1 2 0\r\n500 0 0.5\r\n";
    f += "1\r\n2 2 9\r\n1 1.5 0.5\r\n500 2 1\r\n";
    TDataTextWriter sz;
    SizeRec rec;
    ClearSizeRec(rec);
    rec.basesize = 2;
    rec.maxsize = 3;
    WriteSizeRec(sz, rec);
    return f + sz.bytes;
}

// Version 105: one outline whose second point uses rule 2, the rules in the "srl" companion.
QByteArray Store105()
{
    QByteArray f = "    1  105\r\n    3    4    0 0.0    2 0.0 0.0  105\r\n0\r\nskipped\r\n1\r\n";
    f += "0 0 3 0 0 0 0 0 0 0\r\n10 0 3 2 0 0 0 0 0 0\r\n10 10 3 0 0 0 0 0 0 0\r\n";
    return f;
}

class SecStoreTest : public ModelFileTest
{
protected:
    void TearDown() override
    {
        FreeSecStore();
        ModelFileTest::TearDown();
    }
    QString Write(const QString &name, const QByteArray &bytes) { return WriteFile(name, bytes); }
};

} // namespace

TEST_F(SecStoreTest, SectionsComeBackWithTheirRulesAndMendedIds)
{
    LoadSecStore(Write(QStringLiteral("KRVSECTR.DAT"), Store371()));
    // The section of no points is gone and the later ones moved up.
    ASSERT_EQ(SecStoreCount(), 5);
    const std::vector<SecPtrRec> &s = SecStore->SecPtr;
    EXPECT_EQ(s[0].ID, 7);
    EXPECT_EQ(s[3].ID, s[4].ID);
    EXPECT_GT(s[3].ID, 0);
    EXPECT_NE(s[3].ID, 7);
    EXPECT_EQ(SecStore->secsztab.basesize, 2);

    auto sec = std::make_unique<detsection>();
    GetStoredSection(*sec, 1);
    ASSERT_EQ(sec->npoint, 4);
    EXPECT_TRUE(TestBitW(sec->p[4].t, ptLineEnd));
    EXPECT_EQ(sec->ncontour, 0);
    EXPECT_EQ(sec->size, 2);
    auto fr = std::make_unique<fullrule>();
    ASSERT_TRUE(GetDetRule(sec->r, 2, *fr));
    EXPECT_TRUE(fr->existpref);
    ASSERT_TRUE(GetSecFullRule(*fr, 2));
    EXPECT_EQ(fr->r.p[1].dx, 2);
    EXPECT_EQ(fr->surname, 9);
    EXPECT_EQ(fr->bsize, 2);
    GetStoredSection(*sec, 2);
    EXPECT_EQ(sec->ncontour, 1);
    EXPECT_TRUE(IsSecContour(1));
    EXPECT_FALSE(IsSecContour(2));
    EXPECT_FALSE(IsSecContour(0));
    GetStoredSection(*sec, 9);
    EXPECT_EQ(sec->npoint, 0);

    // Deleting the outline turns its two inner lines into outlines of two new ids.
    DeleteStoredSection(1, false);
    ASSERT_EQ(SecStoreCount(), 4);
    EXPECT_TRUE(IsSecContour(1) && IsSecContour(2));
    EXPECT_NE(s[0].ID, s[1].ID);
    EXPECT_NE(s[0].ID, 7);
    GetStoredSection(*sec, 1);
    EXPECT_EQ(sec->p[1].x, 2);
    // With all, every section of that id goes.
    DeleteStoredSection(3, true);
    EXPECT_EQ(SecStoreCount(), 2);
}

TEST_F(SecStoreTest, OldFilesTakeTheirRulesFromTheCompanion)
{
    Write(QStringLiteral("OLD.srl"), "2 2\r\n1 1.5 0.5\r\n500 2 1\r\n");
    LoadSecStore(Write(QStringLiteral("OLD.DAT"), Store105()));
    ASSERT_EQ(SecStoreCount(), 1);
    auto sec = std::make_unique<detsection>();
    GetStoredSection(*sec, 1);
    ASSERT_EQ(sec->npoint, 3);
    EXPECT_EQ(SecStore->SecPtr[0].ID, 4);
    EXPECT_EQ(RuleStep(sec->r, 2), std::make_pair(1.5f, 0.5f));
}

TEST_F(SecStoreTest, DamagedFilesAndFullBuffers)
{
    const QByteArray whole = Store371();
    TCountedBoxes boxes;
    SetDialogService(&boxes);
    // Cut at every line end: never a crash, and a store cut in its sections is left empty.
    for (qsizetype at = whole.indexOf('\n'); at >= 0; at = whole.indexOf('\n', at + 1)) {
        LoadSecStore(Write(QStringLiteral("CUT.DAT"), whole.left(at + 1)));
        EXPECT_TRUE(SecStoreCount() == 0 || SecStoreCount() <= 5) << at;
    }
    EXPECT_GT(boxes.boxes, 0);
    SetDialogService(&Dialogs());

    struct Case {
        const char *shows;
        QByteArray bytes;
        int32_t count;
    };
    QByteArray negative = whole;
    negative.replace("1\r\n2 2 9\r\n", "1\r\n-2 2 9\r\n");
    QByteArray tooMany = whole;
    tooMany.replace("1\r\n2 2 9\r\n", "1\r\n502 2 9\r\n");
    const Case cases[] = {
        {"a negative row count names the file read", negative, 5},
        {"more rows than a rule has", tooMany, 5},
        {"a negative section count", QByteArray("   -1  371\r\n"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("BAD.DAT"));
        LoadSecStore(Write(QStringLiteral("BAD.DAT"), c.bytes));
        EXPECT_EQ(SecStoreCount(), c.count);
    }
}

TEST_F(SecStoreTest, RuleBuffersKeepTheirCapacities)
{
    CreateSecStore();
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->r.ndim = 15;
    for (int32_t id = 1; id < MaxStoreRules; ++id)
        ASSERT_TRUE(PutSecFullRule(*fr, id)) << id;
    // No stored section names these rules, so a full buffer is emptied before the next one goes in.
    ASSERT_TRUE(PutSecFullRule(*fr, 5000));
    EXPECT_EQ(SecStore->rxx.nsecrule, 1);
    DeleteSecRule(5000);
    EXPECT_EQ(SecStore->rxx.nsecrule, 0);
    // A rule without rows is refused.
    fr->r.ndim = 0;
    EXPECT_FALSE(PutSecFullRule(*fr, 7));

    // Named by a stored point, rules stay; the 1025th is refused with its message.
    SecStore->SecPnts.resize(MaxStoreRules);
    for (int32_t id = 1; id <= MaxStoreRules; ++id)
        SecStore->SecPnts[size_t(id - 1)].r = int16_t(id);
    fr->r.ndim = 1;
    for (int32_t id = 1; id <= MaxStoreRules; ++id)
        ASSERT_TRUE(PutSecFullRule(*fr, id)) << id;
    SecStore->SecPnts.push_back(detpoint{});
    SecStore->SecPnts.back().r = 1025;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("1024"));
    EXPECT_FALSE(PutSecFullRule(*fr, 1025));

    EXPECT_EQ(NextSecID(), 1);
}

TEST_F(SecStoreTest, TurningASectionTurnsTheRulesOfItsControlPoints)
{
    auto sec = std::make_unique<detsection>();
    sec->npoint = 2;
    MakeDetPoint(sec->p[1], 10, 0);
    SetBitW(sec->p[1].t, ptControl);
    sec->p[1].r = 2;
    MakeDetPoint(sec->p[2], 10, 5);
    PutSimpleRule(sec->r, 2, 1, 0);
    RotateSectionWithRules(*sec, 5, 0, 1, 0);
    EXPECT_NEAR(sec->p[1].x, 5, 0.001);
    EXPECT_NEAR(sec->p[1].y, 5, 0.001);
    EXPECT_NEAR(sec->p[2].x, 0, 0.001);
    EXPECT_NEAR(sec->p[2].y, 5, 0.001);
    EXPECT_EQ(RuleStep(sec->r, 2), std::make_pair(0.0f, 1.0f));
}
