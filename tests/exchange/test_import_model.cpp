// The import into the open model: what a pair adds, and what a damaged pair leaves.
#include "../pattern/memmod_fixture.h"

#include "im_aama.h"

#include <QFile>

#include <array>
#include <map>

namespace
{

// What a model shows of itself: header, sizes and every piece's contour in every size.
QStringList ModelState(const ModXY &buf, TMemMod &t)
{
    const ModelRec &md = buf.md;
    QStringList out{md.name,
                    md.name1,
                    md.dp.cm.name,
                    QString::number(md.ndet),
                    QString::number(md.sz.nsizes),
                    QString::number(md.sz.basesize),
                    QString::number(md.dp.csize),
                    QString::number(md.ncmp)};
    auto d = NewDet();
    for (int32_t n = 1; n <= md.ndet; ++n)
        for (int32_t s = 1; s <= md.sz.nsizes; ++s) {
            t.ADGetDet0(*d, s, n);
            QString line = d->inf.detname;
            for (int32_t i = 1; i <= d->allpoint; ++i)
                line += QStringLiteral(" %1,%2").arg(d->p[i].x, 0, 'f', 2).arg(d->p[i].y, 0, 'f', 2);
            out << line;
        }
    return out;
}

} // namespace

class ModelImport : public MemModTest
{
protected:
    void Import(const QStringList &names) { RunImport(names, conv); }
    void RunImport(const QStringList &names, const impconvparam &c)
    {
        ImportAAMAFiles(&names, QString(), false, false, c, true, true, *t);
    }
    QString Pair(const QString &stem, const QByteArray &dxf, const QByteArray &rul)
    {
        WriteFile(stem + QStringLiteral(".dxf"), dxf);
        WriteFile(stem + QStringLiteral(".rul"), rul);
        return Home() + stem;
    }
    static QByteArray Fixture(const QString &name)
    {
        QFile f(DataPath(QStringLiteral("exchange/") + name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    void SetUp() override
    {
        MemModTest::SetUp();
        // The settings as the viewer reads them from a store that holds none.
        ReadImpConvParam(conv, ConvertSection);
    }
    impconvparam conv;
};

TEST_F(ModelImport, APairBecomesPiecesSizesAndNamesOfAModelWithoutPieces)
{
    EmptyModel();
    Import({Pair(QStringLiteral("pair"), Fixture(QStringLiteral("pair.dxf")),
                 Fixture(QStringLiteral("pair.rul")))});
    const ModelRec &md = buf->md;
    ASSERT_EQ(md.ndet, 2);
    EXPECT_EQ(md.sz.nsizes, 3);
    EXPECT_EQ(md.sz.sizedef[2], u"M");
    EXPECT_EQ(md.sz.basesize, 2);
    EXPECT_EQ(md.dp.csize, 2);
    EXPECT_EQ(md.name1, u"HAND WRITTEN");
    EXPECT_EQ(md.dp.cm.name, u"pair");
    EXPECT_EQ(md.d[0].detname, u"FRONT");
    EXPECT_EQ(md.d[1].detname, u"BACK");
    // Laid out in a row: the pieces no longer share the place they were added at.
    EXPECT_NE(t->p[1].ADXP, t->p[2].ADXP);
    auto front = Fetch(1, false);
    EXPECT_EQ(front->r.r.ncr, 3);
    EXPECT_TRUE(t->ADRealDet(1));
    EXPECT_TRUE(ErrorKeys().empty());
}

TEST_F(ModelImport, DamagedOrOverfullPairsLeaveTheModelAsItWas)
{
    OpenTiny();
    const QStringList before = ModelState(*buf, *t);
    const QByteArray dxf = Fixture(QStringLiteral("pair.dxf"));
    const QByteArray rul = Fixture(QStringLiteral("pair.rul"));
    QByteArray blocks = "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n";
    for (int k = 1; k <= 190; ++k)
        blocks +=
            "  0\r\nBLOCK\r\n  2\r\nB" + QByteArray::number(k) +
            "\r\n  0\r\nPOLYLINE\r\n  8\r\n1\r\n  0\r\nVERTEX\r\n 10\r\n0\r\n 20\r\n0\r\n  0\r\nVERTEX\r\n"
            " 10\r\n50\r\n 20\r\n0\r\n  0\r\nVERTEX\r\n 10\r\n0\r\n 20\r\n50\r\n  0\r\nSEQEND\r\n  8\r\n1\r\n"
            "  0\r\nENDBLK\r\n  8\r\n1\r\n";
    blocks += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    struct Case {
        const char *name;
        QString pair;
        QString message;
    };
    const Case cases[] = {
        {"cut in a block", Pair(QStringLiteral("cut"), dxf.left(dxf.indexOf("ENDBLK")), rul),
         SubstStr(SysMsg(QStringLiteral("cm011")), Home() + QStringLiteral("cut.dxf"))},
        {"500 sizes", Pair(QStringLiteral("sizes"), dxf, QByteArray(rul).replace("SIZES: 3", "SIZES: 500")),
         SubstStr(SysMsg(QStringLiteral("cm011")), Home() + QStringLiteral("sizes.rul"))},
        // 3 + 190 pieces would pass the model's 192.
        {"190 blocks", Pair(QStringLiteral("many"), blocks, rul),
         SubstInt(SysMsg(QStringLiteral("cm037")), MaxModelPieces)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, c.message);
        Import({c.pair});
        Dialogs().CheckAllUsed();
        EXPECT_EQ(ModelState(*buf, *t), before);
    }
    EXPECT_TRUE(ErrorKeys().empty());

    // A good pair after them is added to the pieces the model had; its code name stays.
    Import({Pair(QStringLiteral("pair"), dxf, rul)});
    EXPECT_EQ(buf->md.ndet, 5);
    EXPECT_EQ(buf->md.dp.cm.name, before[2]);
}

// The grade points of the imported pieces, fetched from the open model in every size, lie where the rule file
// puts them. Rules 2..6 of the fixture step differently from S to M and from M to L; rule 1 moves nothing, so
// point 1 of each piece (rule 1) is the point the others are measured from.
TEST_F(ModelImport, ImportedPiecesGradeInTheOpenModelAsTheRuleFileSays)
{
    const std::map<int16_t, std::array<std::pair<float, float>, 3>> file = {
        {1, {{{0, 0}, {0, 0}, {0, 0}}}},     {2, {{{-5, 0}, {0, 0}, {7, 0}}}},
        {3, {{{-5, -10}, {0, 0}, {7, 12}}}}, {4, {{{0, -10}, {0, 0}, {0, 12}}}},
        {5, {{{-4, 0}, {0, 0}, {6, 0}}}},    {6, {{{0, -4}, {0, 0}, {0, 6}}}},
    };
    EmptyModel();
    Import({Pair(QStringLiteral("pair"), Fixture(QStringLiteral("pair.dxf")),
                 Fixture(QStringLiteral("pair.rul")))});
    ASSERT_EQ(buf->md.ndet, 2);
    int32_t checked = 0;
    for (int32_t n = 1; n <= 2; ++n) {
        auto base = Fetch(n, false, 2);
        ASSERT_EQ(base->p[1].r, 1);
        for (int32_t s = 1; s <= 3; ++s) {
            SCOPED_TRACE("piece " + std::to_string(n) + " size " + std::to_string(s));
            auto graded = Fetch(n, false, s);
            ASSERT_EQ(graded->allpoint, base->allpoint);
            for (int32_t i = 2; i <= base->allpoint; ++i) {
                const auto it = file.find(base->p[i].r);
                if (!TestBitW(base->p[i].t, ptControl) || it == file.end())
                    continue;
                const float dx = it->second[size_t(s - 1)].first - it->second[1].first;
                const float dy = it->second[size_t(s - 1)].second - it->second[1].second;
                EXPECT_NEAR(graded->p[i].x - graded->p[1].x, base->p[i].x - base->p[1].x + dx, 0.01) << i;
                EXPECT_NEAR(graded->p[i].y - graded->p[1].y, base->p[i].y - base->p[1].y + dy, 0.01) << i;
                ++checked;
            }
        }
    }
    // FRONT: rules 2, 3, 4, the closing point and the inner line end; BACK: rules 5, 6 and the closing point.
    EXPECT_EQ(checked, 3 * (5 + 3));
}
