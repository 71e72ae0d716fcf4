#include "prog_fixture.h"

// Point lines after ".A. = 3, 4" stands: the coordinate forms and the name checks.
TEST_F(ProgTest, PointLines)
{
    struct Case {
        const char *name;
        const char16_t *line;
        bool ok;
        int32_t nerr; // 0: no box
        etype kind;
        float x, y;
    };
    const Case cases[] = {
        {"x and y", u".B. = 1, -2", true, 0, etype::prgpointxy, 1, -2},
        {"distance and angle", u"|B| = 10, 90", true, 0, etype::prgpointline, 0, 10},
        {"from a point", u".B. @ .A. = 1, 2", true, 0, etype::prgpointxy, 4, 6},
        {"from a moved point", u".B. @ .A. 5, 5 = 1, 2", true, 0, etype::prgpointxy, 9, 11},
        {"from a point, nothing added", u".B. @ .A.", true, 0, etype::prgpointxy, 3, 4},
        {"name with _", u".B_C. = 1, 2", false, 5, etype::prgpointxy, 0, 0},
        {"no identifier before _", u"._C. = 1, 2", false, 17, etype::prgpointxy, 0, 0},
        {"name defined", u".A. = 1, 2", false, 16, etype::prgpointxy, 0, 0},
        {"empty base", u".B. @ = 1, 2", false, 18, etype::prgpointxy, 0, 0},
        {"unknown name part", u"B = 1, 2", false, 0, etype::prgpointxy, 0, 0},
        {"one coordinate", u".B. = 1", false, 0, etype::prgpointxy, 0, 0},
        {"undefined base point", u".B. @ .Q. = 1, 2", false, 0, etype::prgpointxy, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        data->InitProg(true);
        data->nerr = 0;
        ASSERT_TRUE(data->Translate1Element(QStringLiteral(".A. = 3, 4")));
        if (c.nerr != 0)
            Dialogs().ExpectBox(TMsgKind::Error);
        EXPECT_EQ(data->Translate1Element(QString::fromUtf16(c.line)), c.ok);
        EXPECT_EQ(data->nerr, c.nerr);
        if (!c.ok) {
            EXPECT_EQ(data->cprog.nelem, 1);
            EXPECT_EQ(data->coper.noper, 1);
            continue;
        }
        ASSERT_EQ(data->cprog.nelem, 2);
        const element &e = data->cprog.elem[2];
        EXPECT_EQ(e.itx, c.kind);
        EXPECT_EQ(e.l1.ids, QStringLiteral("B"));
        EXPECT_NEAR(e.l1.x, c.x, 0.0001f);
        EXPECT_NEAR(e.l1.y, c.y, 0.0001f);
        ASSERT_EQ(e.spx.npoint, 1);
        EXPECT_EQ(e.spx.pv[0].ids, QStringLiteral("B"));
        EXPECT_EQ(e.spx.icmd, 2);
        detpoint found;
        ASSERT_TRUE(data->FindBaseID(QStringLiteral(" B "), found));
        EXPECT_EQ(found.v, 2);
    }
}

TEST_F(ProgTest, ElementLineCommentAndSuffix)
{
    data->cstr = 4;
    data->curclr = 5;
    data->curvisible = false;
    ASSERT_TRUE(data->Translate1Element(QStringLiteral(".Longer. = 1, 2 ; ignored ! note ")));
    const element &e = data->cprog.elem[1];
    EXPECT_EQ(e.algoritm, QStringLiteral(".Longer. = 1, 2"));
    EXPECT_EQ(e.line, 4);
    EXPECT_EQ(e.clr, 5);
    EXPECT_EQ(e.spx.pv[0].clt, 5);
    EXPECT_FALSE(e.visible);
    EXPECT_EQ(data->coper.oper[1].opt, optype::opelem);
    EXPECT_EQ(data->coper.oper[1].comment, QStringLiteral(" note "));
    // Names are kept as their first four characters: the full name is not found.
    detpoint found;
    EXPECT_TRUE(data->FindBaseID(QStringLiteral("Long"), found));
    EXPECT_FALSE(data->FindBaseID(QStringLiteral("Longer"), found));
}
