#include "d_datatext.h"
#include "d_detfile.h"
#include "d_detfiles.h"
#include "d_grade.h"
#include "d_rules.h"
#include "d_seam.h"
#include "d_syst.h"
#include "det_fixture.h"
#include "file_size_limit.h"
#include "model_fixture.h"
#include "p_codepage.h"

#include <QFile>

#include <cmath>
#include <functional>
#include <memory>

namespace
{

QByteArray TextOf(DetRec &d)
{
    TDataTextWriter text;
    WriteDetToText(text, d);
    return text.bytes;
}

bool ReadDet(const QByteArray &bytes, DetRec &d, int32_t &version)
{
    TDataTextReader text(bytes);
    return ReadDetFromText(text, d, version);
}

QByteArray Fixture(const QString &name)
{
    QFile file(SourcePath(QStringLiteral("tests/data/pattern/detfile/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A piece with something in every block: a contour of four corners, an inner line of two points, a mark
// point, one mark with an X-value text, a two-part rule and a plain one, a description, both corrections
// and an xvalue.
std::unique_ptr<DetRec> RichDet()
{
    auto d = DetWithContour({{0, 0}, {100, 0}, {100, 50.5f}, {0, 50.5f}});
    for (int32_t i = 1; i <= d->npoint; ++i)
        SetBitW(d->p[i].t, ptControl);
    d->p[2].r = 2;
    d->p[2].ax = 125;
    d->p[3].r = 3;
    d->p[3].pid = 7;
    d->p[3].ct = 5;
    d->p[4].ids = QStringLiteral("Shoul");
    d->p[4].clt = uint8_t(1u << ptDashed);
    AddInnerLine(*d, {{10, 10}, {20, 20}});
    d->p[d->npoint + 1].ids = QStringLiteral("a1");
    d->p[d->npoint + 1].ax = 33;
    detpoint mark;
    MakeDetPoint(mark, 50, 25);
    SetBitW(mark.t, ptMark);
    SetBitW(mark.t, ptLineEnd);
    mark.at = 1;
    AppendInnerPoints(*d, std::span<const detpoint>(&mark, 1));
    d->nmark = 1;
    d->mark[1].tp = 0;
    d->mark[1].c = 3;
    d->mark[1].x = 50;
    d->mark[1].y = 25;
    d->mark[1].a = 90;
    d->mark[1].name = QStringLiteral("Notch");
    d->mark[1].xvn = QStringLiteral("x = 1\r\ny = 2");
    PutSimpleRule(d->r, 2, 1.5f, -0.5f, QStringLiteral("side"));
    auto fr = std::make_unique<fullrule>();
    ClearFullRule(*fr);
    fr->existpref = true;
    fr->pri.p[0].dx = 0.25f;
    fr->pro.p[0].dx = 2;
    fr->pro.p[0].dy = 1;
    fr->id0 = QStringLiteral("hem");
    EXPECT_TRUE(PutDetRule(d->r, 3, *fr));
    d->dscr.NCPN = 2;
    d->dscr.CPN[1][0] = 5;
    d->dscr.CPN[2][0] = 7;
    d->dscr.NSew = 1;
    d->dscr.cver = 1;
    d->dscr.SewL[1] = detsew{3, 7, 4, 1.5f, 0, 0};
    d->inf.detname = QStringLiteral("Back");
    d->inf.cmpname = QStringLiteral("Body");
    d->inf.artname = QStringLiteral("A-1");
    d->inf.detid = 12;
    d->inf.stat.CrtDate = 46000;
    d->sewcorrection = QStringLiteral("sew 1\r\nsew 2");
    d->ovocorrection = QStringLiteral("ovo 1");
    d->oncorrection = false;
    d->xv.xv1 = QStringLiteral("w = 2");
    d->xv.rep0 = 3;
    d->xv.repa = 4;
    d->xv.ang = 0.5f;
    d->xv.xrep = QStringLiteral("r");
    d->rotx = 2;
    d->olp.at = atGrainStart; // as every piece has it after reading
    d->raxx = 15;
    InitSewLine(*d);
    NormalizeDetPoints(*d);
    return d;
}

bool SafeSaveForTest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

class DetFileTest : public ModelFileTest
{
protected:
    void TearDown() override
    {
        UnicodeModels = false;
        ModelFileTest::TearDown();
    }
};

// ---- the current layout ---------------------------------------------------------------------------------

TEST_F(DetFileTest, CurrentLayoutReadsToItsPieceAndWritesBackTheSameBytes)
{
    // det371.ptn: four corners with rules 2 and 3 (3 in two parts), point 4 named "Shoul", an inner line and
    // a mark point, one mark with a two-line X-value text, a description with one seam, both corrections and
    // an xvalue. det371u.ptn: the same with Unicode on and Cyrillic names.
    struct Case {
        const char *file;
        bool unicode;
        QString ids;
        QString markName;
        QString detname;
    };
    const Case cases[] = {
        {"det371.ptn", false, QStringLiteral("Shoul"), QStringLiteral("Notch"), QStringLiteral("Back")},
        {"det371u.ptn", true, QStringLiteral("Плечо"), QStringLiteral("Надсечка"), QStringLiteral("Спинка")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        UnicodeModels = c.unicode;
        const QByteArray bytes = Fixture(QString::fromLatin1(c.file));
        auto d = NewDet();
        int32_t version = 0;
        ASSERT_TRUE(ReadDet(bytes, *d, version));
        EXPECT_EQ(version, 371);
        EXPECT_EQ(d->krvtmodver, 371);
        EXPECT_EQ(HighestReadVersion, 371);
        EXPECT_EQ(d->npoint, 5);
        EXPECT_EQ(d->inrpoint, 3);
        EXPECT_EQ(d->sewpoint, 5);
        EXPECT_FLOAT_EQ(d->p[3].y, 50.5f);
        EXPECT_EQ(d->p[2].ax, 125); // the contour line holds ax / 10, the identifier part the whole value
        EXPECT_EQ(d->p[3].pid, 7);
        EXPECT_EQ(d->p[3].ct, 5);
        EXPECT_EQ(d->p[4].ids, c.ids);
        EXPECT_TRUE(IsDashedPoint(d->p[4]));
        EXPECT_EQ(d->p[6].ids, QStringLiteral("a1"));
        EXPECT_EQ(d->p[6].ax, 33);
        EXPECT_EQ(d->p[8].at, 1);
        EXPECT_TRUE(TestBitW(d->p[8].t, ptMark));
        EXPECT_EQ(d->w[d->sewpoint + 1].x, 10); // inner points follow the seam points
        EXPECT_EQ(d->nmark, 1);
        EXPECT_EQ(d->mark[1].name, c.markName);
        EXPECT_EQ(d->mark[1].savename, c.markName);
        EXPECT_EQ(d->mark[1].xvn, QStringLiteral("x = 1\r\ny = 2"));
        EXPECT_EQ(d->mark[1].a, 90);
        EXPECT_EQ(RuleStep(d->r, 2), std::make_pair(1.5f, -0.5f));
        EXPECT_EQ(d->r.pri.ncr, 1);
        EXPECT_EQ(d->r.pro.ncr, 1);
        EXPECT_EQ(d->r.id0[1], QStringLiteral("side"));
        EXPECT_TRUE(d->rulesinbuf);
        EXPECT_TRUE(d->descrinbuf);
        EXPECT_EQ(d->dscr.NCPN, 2);
        EXPECT_EQ(d->dscr.CPN[2][0], 7);
        EXPECT_EQ(d->dscr.NSew, 1);
        EXPECT_EQ(d->dscr.SewL[1].frompid, 3);
        EXPECT_EQ(d->dscr.SewL[1].topid, 7);
        EXPECT_EQ(d->dscr.SewL[1].sewtype, 4);
        EXPECT_FLOAT_EQ(d->dscr.SewL[1].factor, 1.5f);
        EXPECT_EQ(d->inf.detname, c.detname);
        EXPECT_EQ(d->inf.cmpname, QStringLiteral("Body"));
        EXPECT_EQ(d->inf.artname, QStringLiteral("A-1"));
        EXPECT_EQ(d->sewcorrection, QStringLiteral("sew 1\r\nsew 2"));
        EXPECT_EQ(d->ovocorrection, QStringLiteral("ovo 1"));
        EXPECT_FALSE(d->oncorrection);
        EXPECT_EQ(d->xv.xv1, QStringLiteral("w = 2"));
        EXPECT_EQ(d->xv.xv2, QString());
        EXPECT_EQ(d->xv.rep0, 3);
        EXPECT_FLOAT_EQ(d->xv.ang, 0.5f);
        EXPECT_EQ(d->xv.xrep, QStringLiteral("r"));
        EXPECT_EQ(d->rotx, 2);
        EXPECT_EQ(d->raxx, 15);
        EXPECT_TRUE(BytesEqual(bytes, TextOf(*d)));
    }
}

TEST_F(DetFileTest, PiecesBuiltInCodeComeBackAsTheyWereWritten)
{
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "unicode" : "ansi");
        UnicodeModels = unicode;
        auto d = RichDet();
        d->p[2].ids = QStringLiteral("Waist1"); // more than four characters
        d->w[2].ids = d->p[2].ids;
        d->nmark = 2;
        d->mark[2].tp = 1;
        d->mark[2].name = QStringLiteral("Stamp");
        d->mark[2].px = 1.25f;
        // The anchor of a mark past the 30 that can be added by hand is kept as well.
        detpoint anchor;
        MakeDetPoint(anchor, 60, 30);
        SetBitW(anchor.t, ptMark);
        anchor.at = 35;
        ASSERT_TRUE(AppendMarkPoint(*d, anchor));
        NormalizeDetPoints(*d);
        const QByteArray first = TextOf(*d);
        auto back = NewDet();
        int32_t version = 0;
        ASSERT_TRUE(ReadDet(first, *back, version));
        EXPECT_EQ(back->p[2].ids, QStringLiteral("Waist1"));
        EXPECT_EQ(back->p[5].ids, QString()); // L = 0
        EXPECT_EQ(back->mark[2].name, QStringLiteral("Stamp"));
        EXPECT_FLOAT_EQ(back->mark[2].px, 1.25f);
        EXPECT_EQ(back->p[back->npoint + back->inrpoint].at, 35);
        EXPECT_TRUE(BytesEqual(first, TextOf(*back)));
    }
}

TEST_F(DetFileTest, PointLineIdentifierForms)
{
    // Only the first four characters fit the packed k1 and k2; a reader older than the text form sees those.
    detpoint p;
    MakeDetPoint(p, 1, 2);
    p.ids = QStringLiteral("Waist1");
    TDataTextWriter out;
    WriteDetPoint(out, p, 1);
    EXPECT_EQ(PackIdChars(p.ids), PackIdChars(QStringLiteral("Wais")));
    EXPECT_EQ(PackIdChars(QString()), 0);
    EXPECT_EQ(uint32_t(PackIdChars(QStringLiteral("A"))), 0x20202041u);

    struct Case {
        const char *name;
        QByteArray line;
        int32_t version;
        QString ids;
    };
    const Case cases[] = {
        {"text form", out.bytes, 371, QStringLiteral("Waist1")},
        {"packed form of the same line", out.bytes, 317, QStringLiteral("Wais")},
        {"L = 0 reads the blank only", "1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0  \r\n", 371, QString()},
        {"L = -2147483648 reads nothing", "1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -2147483648 0041\r\n", 371,
         QString()},
        {"L longer than the line", "1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 900 Ab\r\n", 371,
         QStringLiteral("Ab")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDataTextReader text(c.line + "5 6\r\n");
        detpoint q;
        ASSERT_TRUE(ReadDetPoint(text, q, c.version, 1));
        EXPECT_EQ(q.ids, c.ids);
        EXPECT_EQ(text.Int(), 5); // the reader stays in step
    }
}

// ---- older layouts --------------------------------------------------------------------------------------

TEST_F(DetFileTest, OlderLayoutsReadToTheExpectedPiece)
{
    struct Case {
        const char *file;
        int32_t version;
        std::function<void(const DetRec &)> check;
    };
    const Case cases[] = {
        {"det070.ptn", 70,
         [](const DetRec &d) {
             // Point 1 is no control point: the contour starts at point 2, the first control section end.
             EXPECT_EQ(d.npoint, 5);
             EXPECT_EQ(d.p[1].x, 100);
             EXPECT_EQ(d.p[1].y, 0);
             EXPECT_EQ(d.p[1].ax, 20); // from c
             EXPECT_EQ(d.p[1].c, 0);
             EXPECT_TRUE(TestBitW(d.p[6].t, ptCut)); // the old cut bit
             EXPECT_FALSE(TestBitW(d.p[6].t, 12));
             EXPECT_EQ(d.sewpoint, 5); // built from the contour
             EXPECT_EQ(d.w[d.sewpoint + 1].x, 10);
         }},
        {"det080.ptn", 80,
         [](const DetRec &d) {
             EXPECT_EQ(d.p[1].x, 0); // point 1 is a control point: no new start
             EXPECT_EQ(d.p[3].ids, QStringLiteral("AB"));
             EXPECT_EQ(d.p[6].ax, 70);
             EXPECT_EQ(d.olp.x, 5); // special points from version 77
             EXPECT_EQ(d.olp.at, atGrainStart);
             EXPECT_EQ(d.olp2.x, 6);
             EXPECT_EQ(d.sewpoint, 5);
         }},
        {"det100.ptn", 100,
         [](const DetRec &d) {
             EXPECT_EQ(d.size, 3);
             EXPECT_EQ(d.p[1].x, 100);
             EXPECT_EQ(d.p[1].ax, 10);
             EXPECT_EQ(d.sewpoint, 5); // the two stored seam points give way to a seam built anew
             EXPECT_EQ(d.w[1].x, d.p[1].x);
         }},
        {"det120.ptn", 120,
         [](const DetRec &d) {
             EXPECT_EQ(d.npoint, 5); // closed on reading
             EXPECT_EQ(d.p[3].pid, 3);
             EXPECT_EQ(d.p[2].ax, 50);
             EXPECT_EQ(d.sewpoint, 4);
             EXPECT_EQ(d.w[2].ax, 5);
             EXPECT_EQ(d.inf.detname, QStringLiteral("Front"));
             EXPECT_EQ(d.inf.cmpname, QStringLiteral("Main"));
             EXPECT_FLOAT_EQ(d.inf.xp, 12.5f);
             EXPECT_EQ(d.inf.detid, 9);
             EXPECT_FALSE(d.rulesinbuf);
         }},
        {"det150.ptn", 150,
         [](const DetRec &d) {
             EXPECT_EQ(d.p[2].r, 2);
             EXPECT_EQ(RuleStep(d.r, 2), std::make_pair(1.5f, -0.5f));
             EXPECT_TRUE(d.rulesinbuf);
             EXPECT_FALSE(d.descrinbuf);
             EXPECT_EQ(d.inf.clr, 255);
         }},
        {"det240.ptn", 240,
         [](const DetRec &d) {
             EXPECT_EQ(d.p[1].ct, 2);
             EXPECT_EQ(d.raxx, 10);
             EXPECT_EQ(d.rma, 20);
             EXPECT_TRUE(d.mirrd);
             EXPECT_FALSE(d.useovo);
             EXPECT_EQ(d.inf.stat.UserCode, 7);
             EXPECT_EQ(d.nmark, 1);
             EXPECT_EQ(d.mark[1].c, 5);
             EXPECT_TRUE(IsDashedPoint(d.p[6])); // at -2 of old
             EXPECT_EQ(d.p[6].at, 0);
             EXPECT_EQ(d.r.id0[1], QStringLiteral("side"));
             EXPECT_EQ(d.dscr.NCPN, 1);
             EXPECT_EQ(d.dscr.CPN[1][0], 5);
             EXPECT_EQ(d.dscr.cver, 1);
             EXPECT_EQ(d.inf.unitnum, 3);
             EXPECT_EQ(d.inf.unitname, QStringLiteral("Unit"));
             EXPECT_EQ(d.sewcorrection, QStringLiteral("sew line"));
             EXPECT_TRUE(d.oncorrection);
         }},
        {"det300.ptn", 300,
         [](const DetRec &d) {
             EXPECT_EQ(d.p[4].ids, QStringLiteral("AB"));
             EXPECT_TRUE(IsBezierPoint(d.p[3])); // clt bit 3 of old
             // A mark point at -1 is an invisible ordinary point.
             EXPECT_TRUE(IsInvisiblePoint(d.p[6]));
             EXPECT_EQ(d.p[6].at, 0);
             EXPECT_FALSE(TestBitW(d.p[6].t, ptMark));
             EXPECT_EQ(d.nmark, 1);
             EXPECT_EQ(d.mark[1].name, QStringLiteral("Notch"));
             EXPECT_EQ(d.mark[1].a, 45);
             EXPECT_EQ(d.inf.artname, QStringLiteral("A-7"));
             EXPECT_EQ(d.r.ngr0, 1);
         }},
        {"det320.ptn", 320,
         [](const DetRec &d) {
             EXPECT_EQ(d.p[4].ids, QStringLiteral("Hem"));
             EXPECT_EQ(d.p[1].ids, QString());
             EXPECT_EQ(d.inf.detname, QStringLiteral("Front"));
             EXPECT_EQ(d.inf.unitname, QStringLiteral("Unit"));
             EXPECT_EQ(d.mark[1].name, QStringLiteral("Notch"));
         }},
        {"det332.ptn", 332,
         [](const DetRec &d) {
             // det340.ptn as version 332 with the turn 2.5 and seam points whose ax is 105 and -125: old seam
             // values are tenths, taken to whole numbers with halves to the even neighbour.
             EXPECT_EQ(d.rotx, 2);
             EXPECT_EQ(d.w[2].ax, 10);
             EXPECT_EQ(d.w[3].ax, -12);
             EXPECT_EQ(d.p[2].ax, 35); // contour values are not tenths
         }},
        {"det340.ptn", 340,
         [](const DetRec &d) {
             EXPECT_EQ(d.p[2].ax, 35);
             EXPECT_EQ(d.w[2].ax, 35);
             EXPECT_EQ(d.p[4].ids, QStringLiteral("Ярд"));
             EXPECT_EQ(d.rotx, 3);
             EXPECT_EQ(d.nmark, 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto d = NewDet();
        int32_t version = 0;
        ASSERT_TRUE(ReadDet(Fixture(QString::fromLatin1(c.file)), *d, version));
        EXPECT_EQ(version, c.version);
        c.check(*d);
    }
}

TEST_F(DetFileTest, PieceOfAnyLayoutSavedAndLoadedIsTheSamePiece)
{
    // Each piece is read, saved, loaded and saved again: the two saves must agree, or a piece changes by
    // being opened and stored. huge070.ptn is det070.ptn with corners 2e19 mm apart, whose area is beyond
    // the largest Single.
    for (const char *file :
         {"det070.ptn", "det080.ptn", "det100.ptn", "det120.ptn", "det150.ptn", "det240.ptn", "det300.ptn",
          "det320.ptn", "det332.ptn", "det340.ptn", "det371.ptn", "huge070.ptn"}) {
        SCOPED_TRACE(file);
        const QString old = WriteFile(QStringLiteral("old.ptn"), Fixture(QString::fromLatin1(file)));
        const QString first = Home() + QStringLiteral("first.ptn");
        const QString second = Home() + QStringLiteral("second.ptn");
        auto d = NewDet();
        int32_t version = 0;
        ASSERT_TRUE(ReadDetFile(*d, old, version));
        const int32_t at = d->olp.at;
        ASSERT_TRUE(WriteDetFile(*d, first));
        auto back = NewDet();
        ASSERT_TRUE(ReadDetFile(*back, first, version));
        EXPECT_EQ(int32_t(back->olp.at), at);
        EXPECT_TRUE(std::isfinite(back->sqre));
        ASSERT_TRUE(WriteDetFile(*back, second));
        EXPECT_TRUE(BytesEqual(ReadBytes(first), ReadBytes(second)));
    }
    Dialogs().CheckAllUsed();
}

TEST_F(DetFileTest, DescriptionLengthLineHoldsWhatItHas)
{
    // det371.ptn's description has two parts in use and all 32 lengths on its line; other writers give the
    // two in use only. Either reads to the same piece, which is written back with all 32.
    const QByteArray bytes = Fixture(QStringLiteral("det371.ptn"));
    const QByteArray lengths = "   5   7" + QByteArray("   0").repeated(30) + "\r\n";
    ASSERT_EQ(bytes.count(lengths), 1);
    struct Case {
        const char *what;
        QByteArray line;
    } cases[] = {
        {"all 32", lengths},
        {"the two in use", "   5   7\r\n"},
        {"more than 32: the rest of the line is skipped", lengths.chopped(2) + "   9   9\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray changed = bytes;
        changed.replace(lengths, c.line);
        auto d = NewDet();
        int32_t version = 0;
        ASSERT_TRUE(ReadDet(changed, *d, version));
        EXPECT_EQ(d->dscr.NCPN, 2);
        EXPECT_EQ(d->dscr.CPN[1][0], 5);
        EXPECT_EQ(d->dscr.CPN[2][0], 7);
        EXPECT_EQ(d->dscr.NSew, 1);
        EXPECT_EQ(d->dscr.SewL[1].sewtype, 4);
        EXPECT_EQ(d->inf.detname, QStringLiteral("Back"));
        EXPECT_TRUE(BytesEqual(bytes, TextOf(*d)));
    }
}

TEST_F(DetFileTest, RuleBlockLayout)
{
    // Two rows that differ, rule 7, ngr0 3: the row count stands unpadded before the version.
    auto rr = std::make_unique<RuleRec>();
    ClearRuleRec(*rr);
    rr->num = 7;
    rr->typ = 0;
    rr->ndim = 2;
    rr->p[0] = ruleint{4, 1.5f, -0.5f, 0, 0, 0};
    rr->p[1] = ruleint{500, 2, 0, 0, 0, 0};
    TDataTextWriter out;
    WriteRuleRec(out, *rr, 3);
    EXPECT_TRUE(BytesEqual("2  371      7    0\r\n"
                           "     0     4     1.50000    -0.50000      0.00      0.00      0.00\r\n"
                           "     0   500     2.00000     0.00000      0.00      0.00      0.00\r\n"
                           "\r\n"
                           " 0   3      7    0\r\n"
                           " 0 0 0 0 0\r\n"
                           " 0 0 0 0 0\r\n",
                           out.bytes));
    TDataTextReader in(out.bytes);
    auto back = std::make_unique<RuleRec>();
    ASSERT_TRUE(ReadRuleRec(in, *back));
    EXPECT_EQ(back->ndim, 2);
    EXPECT_EQ(back->num, 7);
    EXPECT_EQ(back->p[1].sizedim, 500);
    EXPECT_EQ(LastReadNgr0, 3);
}

// ---- damaged files --------------------------------------------------------------------------------------

TEST_F(DetFileTest, FileCutAtAnyLineEndIsRefused)
{
    for (const char *file : {"det371.ptn", "det371u.ptn", "det240.ptn", "det100.ptn"}) {
        const QByteArray bytes = Fixture(QString::fromLatin1(file));
        qsizetype at = bytes.indexOf('\n');
        int32_t cuts = 0;
        while (at >= 0 && at < bytes.size() - 1) {
            SCOPED_TRACE(
                QStringLiteral("%1 cut after byte %2").arg(QLatin1String(file)).arg(at).toStdString());
            auto d = NewDet();
            int32_t version = 0;
            EXPECT_FALSE(ReadDet(bytes.left(at + 1), *d, version));
            EXPECT_EQ(d->npoint, 0);
            EXPECT_EQ(d->inrpoint, 0);
            EXPECT_EQ(d->nmark, 0);
            ++cuts;
            at = bytes.indexOf('\n', at + 1);
        }
        EXPECT_GT(cuts, 10);
    }
}

TEST_F(DetFileTest, CountsOutOfBoundsGiveADamagedPiece)
{
    // Each case changes one count of det371.ptn; the reader must refuse before it writes past a table.
    struct Case {
        const char *name;
        QByteArray from;
        QByteArray to;
    };
    const Case cases[] = {
        {"N + I of 1197", "           5           3", "        1194           3"},
        {"N of 0", "           5           3", "           0           3"},
        {"I below 0", "           5           3", "           5          -3"},
        {"sewpoint + I above 1546", "    0    0\r\n   5\r\n", "    0    0\r\n1544\r\n"},
        {"sewpoint below 0", "    0    0\r\n   5\r\n", "    0    0\r\n  -1\r\n"},
        {"NSew of 33", "   0   0\r\n    1 1\r\n", "   0   0\r\n   33 1\r\n"},
        {"NCPN of 33", "    2  371  DetDescr", "   33  371  DetDescr"},
        {"251 ngrpri entries", "  1   371     1", "251   371     1"},
        {"251 rule names", "    2\r\nside", "  251\r\nside"},
        {"mark count below 0", "   1    0  1.0", "  -1    0  1.0"},
        {"201 rules in a set", "    2  371\r\n1  371      2", "  201  371\r\n1  371      2"},
        {"text block of a million lines", "    2  371  0   X values", "999999  371  0   X values"},
    };
    const QByteArray bytes = Fixture(QStringLiteral("det371.ptn"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(bytes.count(c.from), 1);
        QByteArray damaged = bytes;
        damaged.replace(c.from, c.to);
        auto d = NewDet();
        int32_t version = 0;
        EXPECT_FALSE(ReadDet(damaged, *d, version));
        EXPECT_EQ(d->npoint, 0);
        EXPECT_EQ(d->sewpoint, 0);
        EXPECT_EQ(d->r.r.ncr, 0);
    }
}

TEST_F(DetFileTest, PointsPastTheListCapacityAreReadAndDropped)
{
    // 1160 contour points: the last ten are dropped, the inner points land right after the kept contour and
    // the rest of the file is read in step.
    const QByteArray bytes = Fixture(QStringLiteral("det371.ptn"));
    TDataTextWriter extra;
    for (int32_t k = 0; k < 1155; ++k) {
        detpoint p;
        const double a = 2 * 3.14159265 * k / 1155;
        MakeDetPoint(p, float(500 + 400 * std::cos(a)), float(500 + 400 * std::sin(a)));
        WriteDetPoint(extra, p, 0);
    }
    QByteArray big = bytes;
    big.replace("           5           3", "        1160           3");
    big.insert(big.indexOf('\n') + 1, extra.bytes);
    auto d = NewDet();
    int32_t version = 0;
    ASSERT_TRUE(ReadDet(big, *d, version));
    EXPECT_GE(d->npoint, MaxDetFilePoints);
    EXPECT_LE(d->npoint, MaxDetFilePoints + 1); // the closing copy
    EXPECT_EQ(d->inrpoint, 3);
    EXPECT_FLOAT_EQ(d->p[d->npoint + 1].x, 10);
    EXPECT_EQ(d->p[d->npoint + 3].at, 1);
    EXPECT_EQ(d->mark[1].name, QStringLiteral("Notch"));
    EXPECT_EQ(d->xv.xrep, QStringLiteral("r"));

    // 45 mark lines after line 3: the first 40 are kept, the rest read and dropped.
    QByteArray marks = bytes;
    QByteArray lines;
    for (int32_t k = 0; k < 44; ++k)
        lines += "           7 0         50.000         25.000          90\r\n";
    marks.replace("   1    0  1.0", "  45    0  1.0");
    const QByteArray markLine = "           3 0         50.000         25.000          90\r\n";
    marks.insert(marks.indexOf(markLine) + markLine.size(), lines);
    ASSERT_TRUE(ReadDet(marks, *d, version));
    EXPECT_EQ(d->nmark, 1); // the marks block after it holds the one mark
    EXPECT_EQ(d->mark[1].name, QStringLiteral("Notch"));
}

TEST_F(DetFileTest, RuleBlockOfMoreRowsThanItHoldsKeepsTheFileInStep)
{
    // A set of two rules, the first of 600 rows: 501 are kept and the second rule is read whole.
    TDataTextWriter text;
    text.Raw("    2  371\r\n  600  371      4    0\r\n");
    for (int32_t k = 1; k <= 600; ++k) {
        text.I(0, 6);
        text.I(k, 6);
        text.F(k / 100.0, 12, 5);
        text.Raw("     0.00000      0.00      0.00      0.00\r\n");
    }
    text.Raw("\r\n 0   1      4    0\r\n 1 0 0 0 0\r\n 0 0 0 0 0\r\n");
    auto second = std::make_unique<RuleRec>();
    ClearRuleRec(*second);
    second->num = 5;
    second->p[0].dx = 2;
    WriteRuleRec(text, *second, 1);
    TDataTextReader reader(text.bytes);
    RuleBuf store;
    ASSERT_TRUE(ReadRuleSet(reader, store));
    ASSERT_EQ(store.ncr, 2);
    auto rr = std::make_unique<RuleRec>();
    UnpackRuleFromBuf(store, 1, *rr);
    EXPECT_EQ(rr->num, 4);
    EXPECT_EQ(rr->ndim, MaxRuleRows);
    EXPECT_FLOAT_EQ(rr->p[MaxRuleRows - 1].dx, 5.01f);
    UnpackRuleFromBuf(store, 2, *rr);
    EXPECT_EQ(rr->num, 5);
    EXPECT_FLOAT_EQ(rr->p[0].dx, 2);
}

// ---- files ----------------------------------------------------------------------------------------------

TEST_F(DetFileTest, ReadDetFileTellsMissingFromDamaged)
{
    auto d = NewDet();
    int32_t version = 0;
    EXPECT_FALSE(ReadDetFile(*d, Home() + QStringLiteral("none.ptn"), version));
    EXPECT_TRUE(Dialogs().Boxes().empty()); // a missing file is no error of its own

    const QString damaged =
        WriteFile(QStringLiteral("bad.ptn"), Fixture(QStringLiteral("det371.ptn")).left(600));
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("bad.ptn"));
    EXPECT_FALSE(ReadDetFile(*d, damaged, version));
    EXPECT_EQ(d->npoint, 0);

    // A long straight side is split into sections of at most 44 points.
    auto line = NewDet();
    for (int32_t i = 1; i <= 100; ++i)
        MakeDetPoint(line->p[i], float(i), 0);
    MakeDetPoint(line->p[101], 100, 50);
    line->npoint = 101;
    line->allpoint = 101;
    CloseDetContour(*line);
    const QString good = Home() + QStringLiteral("long.ptn");
    ASSERT_TRUE(WriteDetFile(*line, good));
    ASSERT_TRUE(ReadDetFile(*d, good, version));
    EXPECT_TRUE(TestBitW(d->p[45].t, ptSectionEnd));
    EXPECT_FALSE(TestBitW(d->p[44].t, ptSectionEnd));
    EXPECT_TRUE(TestBitW(d->p[89].t, ptSectionEnd));
    Dialogs().CheckAllUsed();
}

TEST_F(DetFileTest, WriteDetFileReplacesWholeOrKeepsTheOldFile)
{
    const QString name = Home() + QStringLiteral("piece.ptn");
    auto d = RichDet();
    const float y3 = d->p[3].y;
    d->sqre = 0;
    ASSERT_TRUE(WriteDetFile(*d, name));
    EXPECT_FLOAT_EQ(d->sqre, 5050); // the area is refreshed in the caller's piece, nothing else changes
    EXPECT_FLOAT_EQ(d->p[3].y, y3);
    const QByteArray old = ReadBytes(name);
    ASSERT_FALSE(old.isEmpty());

    {
        // A full disk: the old file stays and the write error is shown once.
        FileSizeLimit limit(1000);
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, QStringLiteral("piece.ptn"));
        d->p[3].y = 60;
        EXPECT_FALSE(WriteDetFile(*d, name));
    }
    EXPECT_EQ(ReadBytes(name), old);

    // A piece of two points deletes its file.
    auto two = DetWithContour({{0, 0}, {10, 0}}, false);
    EXPECT_TRUE(WriteDetFile(*two, name));
    EXPECT_FALSE(QFile::exists(name));
    Dialogs().CheckAllUsed();
}

TEST_F(DetFileTest, PieceFileNamesFollowTheModelKind)
{
    modelnamer namer = CopyModel(QStringLiteral("model371"), QStringLiteral("COAT"));
    auto m = NewModel();
    m->sz.basesize = 2;
    struct Case {
        const char *name;
        uint16_t wrd;
        QString file;
    };
    const QString folder = ModelFolder(namer);
    const Case cases[] = {
        {"one file for all sizes", uint16_t(1u << WrdPtnFiles), folder + QStringLiteral("3.ptn")},
        {"a file per size", uint16_t(1u << WrdPerSizeFiles), DetFileName(namer, 2, 3)},
        {"named after the model file", 0, DirectDetFileName(namer, 2, 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m->wrd = c.wrd;
        EXPECT_EQ(GetDetFileName(*m, namer, 2, 3), c.file);
        EXPECT_FALSE(c.file.isEmpty());
        // DeleteDetFiles takes the piece file of the base size with the description and both rule files.
        const QStringList files = {c.file, DetDescrFileName(namer, 3), DetRuleFileName(namer, 3),
                                   DetPriRuleFileName(namer, 3), folder + QStringLiteral("4.ptn")};
        for (const QString &f : files)
            ASSERT_TRUE(SafeSaveForTest(f));
        DeleteDetFiles(*m, namer, 3);
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_FALSE(QFile::exists(files[k])) << files[k].toStdString();
        EXPECT_TRUE(QFile::exists(files[4]));
    }
    EXPECT_NE(cases[1].file, cases[2].file);
}

// ---- rule files ---------------------------------------------------------------------------------------

TEST_F(DetFileTest, PrefixRuleFilesOfBothLayouts)
{
    // prefix371.pre: pri, pro, the line of version and number, the line of sizes, the rule name.
    // prefix200.pre: the same up to the sizes line, then an r block and no name.
    struct Case {
        const char *file;
        float rdx;
        QString id0;
    };
    const Case cases[] = {{"prefix371.pre", 0, QStringLiteral("hem")}, {"prefix200.pre", 1, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto fr = std::make_unique<fullrule>();
        ASSERT_TRUE(
            ReadPrefixRuleFile(*fr, DataPath(QStringLiteral("pattern/detfile/") + QLatin1String(c.file))));
        EXPECT_FLOAT_EQ(fr->pri.p[0].dx, 0.25f);
        EXPECT_FLOAT_EQ(fr->pro.p[0].dx, 2);
        EXPECT_FLOAT_EQ(fr->pro.p[0].dy, 1);
        EXPECT_EQ(fr->num, 3);
        EXPECT_EQ(fr->bsize, 2);
        EXPECT_EQ(fr->ngr0, 2);
        EXPECT_TRUE(fr->existpref);
        EXPECT_EQ(fr->ngrpri, 4);
        EXPECT_FLOAT_EQ(fr->r.p[0].dx, c.rdx);
        EXPECT_EQ(fr->id0, c.id0);
    }
    auto fr = std::make_unique<fullrule>();
    EXPECT_FALSE(ReadPrefixRuleFile(*fr, Home() + QStringLiteral("none.pre")));
}

TEST_F(DetFileTest, RuleFileAndRuleBufferFileOfAPiece)
{
    modelnamer namer = CopyModel(QStringLiteral("model371"), QStringLiteral("COAT"));
    const QString folder = ModelFolder(namer);
    auto rr = std::make_unique<RuleRec>();
    // rules.rul: rule 2 of two rows, then rule 6 without its closing lines.
    const QString rules = DataPath(QStringLiteral("pattern/detfile/rules.rul"));
    ASSERT_TRUE(ReadRuleFile(*rr, rules));
    EXPECT_EQ(rr->num, 2);
    EXPECT_EQ(rr->ndim, 2);
    EXPECT_EQ(rr->p[0].sizedim, 1);
    EXPECT_FALSE(ReadRuleFile(*rr, Home() + QStringLiteral("none.rul")));

    auto buf = std::make_unique<FullRuleBuf>();
    ClearFullRuleBuf(*buf);
    EXPECT_TRUE(LoadDetRuleFile(buf->r, namer, 5, true)); // no file is no error
    EXPECT_EQ(buf->r.ncr, 0);
    ASSERT_TRUE(QFile::copy(rules, DetRuleFileName(namer, 5)));
    ASSERT_TRUE(LoadDetRuleFile(buf->r, namer, 5, true));
    EXPECT_EQ(buf->r.ncr, 2);
    EXPECT_EQ(RuleStep(*buf, 6), std::make_pair(0.0f, -1.0f));

    // rulebuf.rbf: one pri and one pro rule, the ngrpri line with ngr0 2, one rule name.
    ASSERT_TRUE(
        QFile::copy(DataPath(QStringLiteral("pattern/detfile/rulebuf.rbf")), DetPriRuleFileName(namer, 5)));
    ASSERT_TRUE(ReadDetRuleBufFile(*buf, namer, 5));
    EXPECT_EQ(buf->pri.ncr, 1);
    EXPECT_EQ(buf->pro.ncr, 1);
    EXPECT_EQ(buf->ngr0, 2);
    EXPECT_EQ(buf->ngrpri[1], 4);
    EXPECT_EQ(buf->id0[1], QStringLiteral("hem"));
    EXPECT_TRUE(ReadDetRuleBufFile(*buf, namer, 6));

    // A bad block asks whether to go on: Yes goes on, No ends the program.
    QFile bad(DetRuleFileName(namer, 7));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("    3  371      2    0\r\n     0   500     x\r\n");
    bad.close();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, QStringLiteral("7.$%%"));
    EXPECT_FALSE(LoadDetRuleFile(buf->r, namer, 7, true));
    EXPECT_EQ(Dialogs().QuitRequests(), 0);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, QStringLiteral("7.$%%"));
    EXPECT_FALSE(LoadDetRuleFile(buf->r, namer, 7, true));
    EXPECT_EQ(Dialogs().QuitRequests(), 1);
    EXPECT_FALSE(LoadDetRuleFile(buf->r, namer, 7, false));
    Dialogs().CheckAllUsed();
}

// ---- section files ------------------------------------------------------------------------------------

TEST_F(DetFileTest, SectionFilesOfThreeLayouts)
{
    // Each holds a section of two points, the first carrying rule 2 (in two parts from version 117), the
    // piece name "Yoke"; sec371.sec adds the anchor mark, an xvalue and a mark list.
    struct Case {
        const char *file;
        int32_t version;
        bool rules;
        bool twoParts;
    };
    const Case cases[] = {
        {"sec371.sec", 371, true, true}, {"sec200.sec", 200, true, false}, {"sec100.sec", 100, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TDataTextReader text;
        ASSERT_TRUE(text.Open(DataPath(QStringLiteral("pattern/detfile/") + QLatin1String(c.file))));
        auto s = std::make_unique<detsection>();
        ClearDetSection(*s);
        int32_t version = 0;
        bool hasRules = false;
        int32_t first = 0;
        ASSERT_TRUE(ReadSectionHeader(text, QLatin1String(c.file), version, hasRules, *s, first));
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(hasRules, c.rules);
        EXPECT_EQ(first, 7);
        EXPECT_EQ(s->inf.detname, QStringLiteral("Yoke"));
        ASSERT_TRUE(ReadSectionBody(text, *s, version));
        EXPECT_EQ(s->npoint, 2);
        EXPECT_EQ(s->p[2].x, 10);
        auto fr = std::make_unique<fullrule>();
        ASSERT_TRUE(GetDetRule(s->r, 2, *fr));
        EXPECT_EQ(fr->existpref, c.twoParts);
        if (!c.twoParts) {
            EXPECT_EQ(RuleStep(s->r, 2), std::make_pair(1.5f, 0.5f));
        }
        if (c.version == 371) {
            EXPECT_EQ(s->x.xv1, QStringLiteral("k = 1"));
            EXPECT_EQ(s->mx.name, QStringLiteral("Anchor"));
            EXPECT_EQ(s->mx.tp, 5);
            EXPECT_EQ(s->nmark, 1);
            EXPECT_EQ(s->mark[1].name, QStringLiteral("Mark"));
        }
    }

    // A body whose count passes the point slots, or that ends early, leaves no points.
    for (const QByteArray &body :
         {QByteArray("1547    3\r\n"), QByteArray("    2    3\r\n0 0 1 0 0 0 0 0 0 0\r\n")}) {
        TDataTextReader text(body);
        auto s = std::make_unique<detsection>();
        ClearDetSection(*s);
        EXPECT_FALSE(ReadSectionBody(text, *s, 100));
        EXPECT_EQ(s->npoint, 0);
    }
}

// ---- exchange file ------------------------------------------------------------------------------------

TEST_F(DetFileTest, ExchangeFileCarriesPiecesWithTheLeadPiece)
{
    EXPECT_EQ(GetExportDetFileName(), Work() + QStringLiteral("exprtdet.dat"));
    auto a = RichDet();
    auto b = DetWithContour({{0, 0}, {30, 0}, {30, 30}});
    ASSERT_TRUE(CreateExportDetFile(2, 2));
    EXPECT_TRUE(AppendExportDet(*a));
    EXPECT_TRUE(AppendExportDet(*b));
    TDataTextReader text;
    int32_t count = 0;
    int32_t lead = 0;
    int32_t version = 0;
    ASSERT_TRUE(OpenExportDetFile(text, count, lead, version));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lead, 2);
    EXPECT_EQ(version, 371);
    auto d = NewDet();
    ASSERT_TRUE(ReadExportDet(text, *d, version));
    EXPECT_EQ(d->mark[1].name, QStringLiteral("Notch"));
    ASSERT_TRUE(ReadExportDet(text, *d, version));
    EXPECT_EQ(d->p[2].x, 30);

    // Version 196 has no lead number; counts outside 0..192 are a read error.
    struct Case {
        const char *name;
        QByteArray header;
        bool ok;
        int32_t lead;
    };
    const QByteArray piece = Fixture(QStringLiteral("det150.ptn"));
    const Case cases[] = {
        {"version 196", "    1  196\r\n", true, 0},
        {"192 pieces", "  192  371    1\r\n", true, 1},
        {"193 pieces", "  193  371    1\r\n", false, 0},
        {"count below 0", "   -1  371    1\r\n", false, 0},
        {"empty file", "", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(QStringLiteral("KORVANTI/exprtdet.dat"),
                  c.header.isEmpty() ? QByteArray() : c.header + piece);
        TDataTextReader in;
        EXPECT_EQ(OpenExportDetFile(in, count, lead, version), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(lead, c.lead);
        ASSERT_TRUE(ReadExportDet(in, *d, version));
        EXPECT_EQ(version, 150);
    }
    EXPECT_EQ(ReadBytes(DataPath(QStringLiteral("pattern/detfile/exprt196.dat"))), "    1  196\r\n" + piece);

    // Without the file, nothing is appended.
    QFile::remove(GetExportDetFileName());
    EXPECT_FALSE(AppendExportDet(*a));
}

// ---- pieces of a model --------------------------------------------------------------------------------

TEST_F(DetFileTest, PieceOfAModelComesWithItsHeaderDescriptionAndResolvedLetters)
{
    // model371: pieces 1 and 2, sizes 44/46/48. Piece 1 is det150.ptn, whose description is a file of its
    // own; points 3 and 4 carry rule 2 reversed by letters.
    modelnamer namer = CopyModel(QStringLiteral("model371"), QStringLiteral("COAT"));
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    SetBitW(m->wrd, WrdPtnFiles);
    QByteArray piece = Fixture(QStringLiteral("det150.ptn"));
    piece.replace("100 50 3 0 0 0", "100 50 35 -2 0 0");
    piece.replace("0 50 3 0 0 0", "0 50 35 -2 0 0");
    WriteFile(QStringLiteral("models/COAT.$/1.ptn"), piece);
    TDataTextWriter descr;
    DetDescr dd;
    dd.NCPN = 3;
    dd.CPN[1][0] = 4;
    WriteDetDescr(descr, dd);
    WriteFile(QStringLiteral("models/COAT.$/1.D%%"), descr.bytes);

    auto d = NewDet();
    ASSERT_TRUE(ReadModelDet(*d, *m, namer, 2, 1));
    EXPECT_EQ(d->filename, DetPtnFileName(namer, 1));
    EXPECT_EQ(d->det, 1);
    EXPECT_EQ(d->size, 2);
    EXPECT_EQ(d->inf.detname, m->d[0].detname); // the model's header wins
    EXPECT_EQ(d->sizename, GetSizeDefName(m->sz, 2));
    EXPECT_EQ(d->modname1, m->name);
    EXPECT_EQ(d->r.bsize, m->sz.basesize);
    EXPECT_EQ(d->dscr.NCPN, 3);
    EXPECT_EQ(d->dscr.CPN[1][0], 4);
    EXPECT_EQ(d->dscr.cpnlist, CpnListFileName(namer, m->cpnlistx));
    // Both lettered points share one new rule: rule 2 with dx reversed.
    EXPECT_GT(d->p[3].r, 2);
    EXPECT_EQ(d->p[3].r, d->p[4].r);
    EXPECT_EQ(RuleStep(d->r, d->p[3].r), std::make_pair(-1.5f, -0.5f));
    EXPECT_TRUE(TestBitW(d->p[2].t, 4));

    // Missing in another size: no piece, but the header is filled all the same.
    m->wrd = 0;
    EXPECT_FALSE(ReadModelDet(*d, *m, namer, 3, 2));
    EXPECT_EQ(d->det, 2);
    EXPECT_EQ(d->inf.detname, m->d[1].detname);
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

TEST_F(DetFileTest, SaveDetOfModelWritesTheBaseSize)
{
    modelnamer namer = CopyModel(QStringLiteral("model371"), QStringLiteral("COAT"));
    auto m = NewModel();
    ASSERT_TRUE(LoadModel(*m, namer, true));
    SetBitW(m->wrd, WrdPtnFiles);
    auto d = RichDet();
    d->inf.cmpnum = 60; // past the model's components
    ASSERT_TRUE(SaveDetOfModel(*d, *m, namer, 2));
    EXPECT_EQ(d->inf.cmpnum, m->ncmp);
    EXPECT_EQ(d->inf.cmpname, m->cmp[m->ncmp].name);
    auto back = NewDet();
    int32_t version = 0;
    ASSERT_TRUE(ReadDetFile(*back, GetDetFileName(*m, namer, m->sz.basesize, 2), version));
    EXPECT_EQ(back->mark[1].name, QStringLiteral("Notch"));

    Dialogs().ExpectBox(TMsgKind::Fatal, TMsgButton::Ok, QStringLiteral("Err det num !!!"));
    EXPECT_FALSE(SaveDetOfModel(*d, *m, namer, 0));
    Dialogs().CheckAllUsed();
}
