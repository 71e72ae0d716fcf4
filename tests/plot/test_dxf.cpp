#include "plot_fixture.h"

#include "outside_tools.h"

#include "d_Common.h"
#include "d_marks.h"
#include "p_codepage.h"
#include "pl_dxf.h"
#include "v_setup.h"

#include <QBuffer>

#include <numbers>

using namespace Qt::StringLiterals;

namespace
{

struct Pt {
    float x, y;
    std::initializer_list<int32_t> bits;
};

uint16_t Bits(std::initializer_list<int32_t> bits)
{
    uint16_t w = 0;
    for (int32_t b : bits)
        SetBitW(w, b);
    return w;
}

// The test piece: a closed 100 x 50 contour with a notch at (50, 0), an inner line of two points, and
// single inner points (a cut point, a plain point, a marked cut point).
std::unique_ptr<DetRec> TestPiece()
{
    auto d = std::make_unique<DetRec>();
    ClearDet(*d);
    const Pt pts[] = {
        {0, 0, {ptControl, ptSectionEnd}},
        {50, 0, {ptNotch, ptSectionEnd}},
        {100, 0, {ptControl, ptSectionEnd}},
        {100, 50, {ptControl, ptSectionEnd}},
        {0, 50, {ptControl, ptSectionEnd}},
        {0, 0, {ptControl, ptSectionEnd}},
        {10, 10, {ptSectionEnd}},
        {10, 40, {ptSectionEnd, ptLineEnd}},
        {30, 25, {ptSectionEnd, ptLineEnd, ptCut}},
        {60, 25, {ptSectionEnd, ptLineEnd}},
        {70, 25, {ptSectionEnd, ptLineEnd, ptCut, ptMark}},
    };
    int32_t i = 0;
    for (const Pt &p : pts) {
        ++i;
        MakeDetPoint(d->p[i], p.x, p.y);
        d->p[i].t = Bits(p.bits);
    }
    d->npoint = 6;
    d->inrpoint = uint16_t(i);
    d->allpoint = uint16_t(i);
    return d;
}

QStringList Lines(const QByteArray &bytes)
{
    QStringList l = QString::fromLatin1(bytes).split(u"\r\n"_s);
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The lines of the ENTITIES section, between its name and the closing ENDSEC.
QStringList EntityLines(const QByteArray &file)
{
    const QStringList l = Lines(file);
    const qsizetype start = l.indexOf(u"ENTITIES"_s);
    if (start < 0 || l.size() < start + 5)
        return {};
    return l.mid(start + 1, l.size() - start - 5);
}

QStringList LineEntity(const QString &h, const QString &layer, const char *x1, const char *y1, const char *x2,
                       const char *y2)
{
    return {u"0"_s,   u"LINE"_s,
            u"  5"_s, h,
            u"  8"_s, layer,
            u" 10"_s, QLatin1String(x1),
            u" 20"_s, QLatin1String(y1),
            u" 11"_s, QLatin1String(x2),
            u" 21"_s, QLatin1String(y2),
            u"31"_s,  u"0.0"_s};
}

QStringList VertexEntity(const QString &h, const QString &layer, const char *x, const char *y)
{
    return {u"0"_s,           u"VERTEX"_s, u"  5"_s,         h,       u"  8"_s, layer, u" 10"_s,
            QLatin1String(x), u" 20"_s,    QLatin1String(y), u"30"_s, u"0.0"_s};
}

QStringList PolylineStart(const QString &h, const QString &layer)
{
    return {u"0"_s,    u"POLYLINE"_s, u"  5"_s, h,        u"  8"_s, layer,    u" 66"_s,
            u"   1"_s, u" 10"_s,      u"0.0"_s, u" 20"_s, u"0.0"_s, u" 30"_s, u"0.0"_s};
}

QStringList SeqEnd(const QString &h)
{
    return {u"  0"_s, u"SEQEND"_s, u"  5"_s, h, u"  8"_s, u"0"_s};
}

const QStringList EntityKinds{u"LINE"_s, u"POLYLINE"_s, u"VERTEX"_s, u"SEQEND"_s, u"CIRCLE"_s, u"TEXT"_s};

// True when Debian's ezdxf reads the file and its audit finds neither errors nor fixes.
bool EzdxfAccepts(const QString &file, QString *why)
{
    const QString script = u"import sys, ezdxf\n"
                           u"doc = ezdxf.readfile(sys.argv[1])\n"
                           u"a = doc.audit()\n"
                           u"sys.exit(1 if a.has_errors or a.has_fixes else 0)\n"_s;
    return RunTool(u"/usr/bin/python3"_s, {u"-c"_s, script, file}, 60000, why);
}

} // namespace

class DxfWriter : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        saved = AcadSetup;
        AcadSetup = TAcadSetup();
        ResetDXFHandles();
        InitVarValue(v);
    }
    void TearDown() override
    {
        AcadSetup = saved;
        PlotTextsTest::TearDown();
    }
    // The settings as OpenDXFFile reads them back.
    static void Store() { WriteAcadSetup(); }
    // One file with the test piece written by fn; its bytes.
    QByteArray WriteFileWith(const QString &name, const std::function<void(TDXFFile &)> &fn)
    {
        Store();
        TDXFFile f;
        const QString path = Home() + name;
        EXPECT_TRUE(OpenDXFFile(f, path));
        fn(f);
        EXPECT_TRUE(CloseDXFFile(f));
        return ReadBytes(path);
    }
    TAcadSetup saved;
    VarValue v;
};

TEST_F(DxfWriter, HandlesRunOnAcrossFiles)
{
    EXPECT_EQ(NextDXFHandle(), u"200000000");
    for (int k = 2; k <= 15; ++k)
        NextDXFHandle();
    EXPECT_EQ(NextDXFHandle(), u"20000000F");
    EXPECT_EQ(NextDXFHandle(), u"300000000");
    // A second file of the run continues where the first stopped.
    const QByteArray a =
        WriteFileWith(u"a.dxf"_s, [](TDXFFile &f) { WriteDXFLine(f, detpoint{}, detpoint{}, 0); });
    EXPECT_EQ(EntityLines(a).value(3), u"300000001");
    const QByteArray b =
        WriteFileWith(u"b.dxf"_s, [](TDXFFile &f) { WriteDXFLine(f, detpoint{}, detpoint{}, 0); });
    EXPECT_EQ(EntityLines(b).value(3), u"300000002");
}

// A DXF R12 file knows the ANSI code page only: an export to a file names, before the file gets its entities,
// the texts that lose letters; texts that fit show no box.
TEST_F(DxfWriter, AnExportNamesTheTextsThatLoseLetters)
{
    for (const QString &text : {u"Перед 女"_s, u"Перед"_s}) {
        SCOPED_TRACE(text.toStdString());
        if (text != u"Перед"_s)
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"Перед 女"_s);
        const QByteArray bytes = WriteFileWith(u"held.dxf"_s, [&](TDXFFile &f) {
            BeginHeldDXFEntities(f);
            WriteDXFText(f, text, 3, 10, 20, 0, 2.5f);
        });
        Dialogs().CheckAllUsed();
        EXPECT_TRUE(bytes.contains(ToAnsi(text)));
    }
}

TEST_F(DxfWriter, NumbersAndScale)
{
    struct Case {
        float scale;
        float x;
        const char *text;
    } cases[] = {
        {1, 12.5f, "12.5000"}, {1, -0.00004f, "0.0000"},    {2, 12.5f, "6.2500"},
        {0, 12.5f, "12.5000"}, {0.0005f, 12.5f, "12.5000"}, {1, 123456.789f, "123456.7891"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        AcadSetup.acadscaleout = c.scale;
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        TDXFFile f;
        AttachDXFDevice(f, &buf);
        ASSERT_TRUE(BeginDXFEntities(f));
        EXPECT_EQ(DXFCoord(c.x), QLatin1String(c.text));
        EndDXFFile(f);
        EXPECT_EQ(DXFCoordFactor(), 1.0f);
    }
    // Heights and angles are never scaled; the angle comes in radians.
    AcadSetup.acadscaleout = 2;
    const QByteArray bytes = WriteFileWith(u"t.dxf"_s, [](TDXFFile &f) {
        WriteDXFText(f, u"AB"_s, 3, 10, 20, float(std::numbers::pi / 2), 2.5f);
        detpoint c;
        MakeDetPoint(c, 4, 6);
        WriteDXFCircle(f, c, 3, 3);
    });
    EXPECT_EQ(EntityLines(bytes),
              (QStringList{u"0"_s,   u"TEXT"_s,      u"  5"_s, u"200000000"_s, u"  8"_s, u"3"_s,
                           u" 10"_s, u"5.0000"_s,    u" 20"_s, u"10.0000"_s,   u" 40"_s, u"2.5"_s,
                           u" 50"_s, u"90"_s,        u"  1"_s, u"AB"_s,        u"0"_s,   u"CIRCLE"_s,
                           u"  5"_s, u"200000001"_s, u"  8"_s, u"3"_s,         u" 10"_s, u"2.0000"_s,
                           u" 20"_s, u"3.0000"_s,    u"30"_s,  u"0.0"_s,       u"40"_s,  u"1.5000"_s}));
}

TEST_F(DxfWriter, LayerTableListsEachLayerOnce)
{
    struct Case {
        int32_t main, text, notch, drill;
        QStringList names;
    } cases[] = {
        {0, 0, 0, 0, {u"0"_s}},
        {1, 5, 1, 7, {u"1"_s, u"5"_s, u"7"_s}},
        {2, 3, 4, 5, {u"2"_s, u"3"_s, u"4"_s, u"5"_s}},
    };
    for (const Case &c : cases) {
        AcadSetup.acadmainlayer = c.main;
        AcadSetup.AcadTextlayer = c.text;
        AcadSetup.acadnotchlayer = c.notch;
        AcadSetup.AcadDrilllayer = c.drill;
        const QStringList l = Lines(WriteFileWith(u"l.dxf"_s, [](TDXFFile &) {}));
        const qsizetype t = l.indexOf(u"LAYER"_s);
        ASSERT_GE(t, 0);
        EXPECT_EQ(l.value(t + 2), u"     %1"_s.arg(c.names.size()));
        QStringList names;
        for (qsizetype k = t + 3; l.value(k) == u"  0"_s && l.value(k + 1) == u"LAYER"_s; k += 10) {
            names << l.value(k + 3);
            EXPECT_EQ(l.mid(k + 4, 6),
                      (QStringList{u" 70"_s, u"     0"_s, u" 62"_s, u"     7"_s, u"  6"_s, u"CONTINUOUS"_s}));
        }
        EXPECT_EQ(names, c.names);
    }
}

// The whole file of a piece against the golden file; the entities are spelled out here as well, so a
// change of the fixed header and a change of the entities show apart.
TEST_F(DxfWriter, PieceFileMatchesTheGoldenFile)
{
    AcadSetup.acadnotch = true;
    AcadSetup.acadnotchlen = 5;
    AcadSetup.acadnotchlayer = 2;
    AcadSetup.AcadDrilltype = 2;
    AcadSetup.AcadDrilllayer = 3;
    auto d = TestPiece();
    const QByteArray bytes =
        WriteFileWith(u"piece.dxf"_s, [&](TDXFFile &f) { EXPECT_TRUE(WriteDetDXF(f, *d, v, 0, 0)); });
    QStringList want = PolylineStart(u"200000000"_s, u"0"_s);
    const char *contour[][2] = {{"0.0000", "0.0000"},    {"50.0000", "0.0000"}, {"100.0000", "0.0000"},
                                {"100.0000", "50.0000"}, {"0.0000", "50.0000"}, {"0.0000", "0.0000"}};
    int h = 1;
    auto handle = [&h] { return u"2%1"_s.arg(h++, 8, 16, QChar(u'0')).toUpper(); };
    for (const auto &p : contour)
        want += VertexEntity(handle(), u"0"_s, p[0], p[1]);
    want += SeqEnd(handle());
    // The notch points inward, 5 mm deep, with its cross bar of 0.8 of that first.
    want += LineEntity(handle(), u"2"_s, "52.0000", "5.0000", "48.0000", "5.0000");
    want += LineEntity(handle(), u"2"_s, "50.0000", "0.0000", "50.0000", "5.0000");
    want += LineEntity(handle(), u"0"_s, "10.0000", "10.0000", "10.0000", "40.0000");
    want += LineEntity(handle(), u"3"_s, "28.5000", "25.0000", "31.5000", "25.0000");
    want += LineEntity(handle(), u"3"_s, "30.0000", "23.5000", "30.0000", "26.5000");
    EXPECT_EQ(EntityLines(bytes), want);
    EXPECT_TRUE(BytesEqual(ReadBytes(DataPath(u"plot/dxf_piece.dxf"_s)), bytes));
    QString why;
    EXPECT_TRUE(EzdxfAccepts(Home() + u"piece.dxf"_s, &why)) << why.toStdString();
}

TEST_F(DxfWriter, DrillMarksByType)
{
    AcadSetup.AcadDrill = 3;
    struct Case {
        uint8_t type;
        QStringList entities;
    } cases[] = {
        {1, {u"LINE"_s}}, {2, {u"LINE"_s, u"LINE"_s}}, {3, {u"CIRCLE"_s}}, {0, {u"POLYLINE"_s}}, {9, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        AcadSetup.AcadDrilltype = c.type;
        auto d = TestPiece();
        const QString name = u"drill%1.dxf"_s.arg(++n);
        const QStringList l =
            EntityLines(WriteFileWith(name, [&](TDXFFile &f) { WriteDetDXF(f, *d, v, 0, 0); }));
        // After the contour and the inner line, only the drill mark of the cut point.
        QStringList kinds;
        for (qsizetype k = 0; k + 1 < l.size(); ++k)
            if ((l[k] == u"0"_s || l[k] == u"  0"_s) && EntityKinds.contains(l[k + 1]))
                kinds << l[k + 1];
        kinds.removeAll(u"VERTEX"_s);
        kinds.removeAll(u"SEQEND"_s);
        ASSERT_GE(kinds.size(), 2);
        EXPECT_EQ(kinds.mid(0, 2), (QStringList{u"POLYLINE"_s, u"LINE"_s}));
        const QStringList drills = kinds.mid(2);
        EXPECT_EQ(drills, c.entities);
        if (c.type == 3) {
            EXPECT_EQ(
                l.mid(l.lastIndexOf(u"CIRCLE"_s) + 6, 7),
                (QStringList{u"30.0000"_s, u" 20"_s, u"25.0000"_s, u"30"_s, u"0.0"_s, u"40"_s, u"1.5000"_s}));
        }
        QString why;
        EXPECT_TRUE(EzdxfAccepts(Home() + name, &why)) << why.toStdString();
    }
}

TEST_F(DxfWriter, SettingsDecideMovesOrientationLineAndHiddenLines)
{
    auto d = TestPiece();
    SetInvisiblePoint(d->p[7], true);
    // Without "acadmark" the piece stays, unless the caller asks for the move.
    auto firstX = [&](bool onlyWhenMarked) {
        auto copy = TestPiece();
        SetInvisiblePoint(copy->p[7], true);
        const QStringList l = EntityLines(
            WriteFileWith(u"m.dxf"_s, [&](TDXFFile &f) { WriteDetDXF(f, *copy, v, 7, 0, onlyWhenMarked); }));
        EXPECT_FALSE(l.contains(u"LINE"_s) && l.contains(u"10.0000"_s) && l.contains(u"40.0000"_s));
        return l.value(PolylineStart({}, {}).size() + 7);
    };
    EXPECT_EQ(firstX(true), u"0.0000");
    EXPECT_EQ(firstX(false), u"7.0000");
    AcadSetup.acadmark = true;
    EXPECT_EQ(firstX(true), u"7.0000");
}

TEST_F(DxfWriter, AFailedFileIsReportedAndNothingMoreIsWritten)
{
    TDXFFile f;
    Store();
    EXPECT_FALSE(OpenDXFFile(f, Home() + u"no/such/folder/x.dxf"_s));
    EXPECT_FALSE(WriteDXFLine(f, detpoint{}, detpoint{}, 0));
    EXPECT_FALSE(CloseDXFFile(f));
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    TDXFFile g;
    AttachDXFDevice(g, &readOnly);
    EXPECT_FALSE(BeginDXFEntities(g));
    EXPECT_TRUE(g.failed);
    EndDXFFile(g);
}

// Annotation lines start at the piece's inscription anchor and step perpendicular to its angle; the count
// runs to the last template line that is not blank, blank lines between included.
TEST_F(DxfWriter, AnnotationLinesAndGrainLine)
{
    AcadSetup.acadannot = true;
    AcadSetup.acadtexth = 4;
    AcadSetup.AcadTextlayer = 6;
    AcadSetup.ACADStr = {QString(), u"FRONT"_s, u"  "_s, u"M-42"_s, QString(), QString(), QString()};
    auto d = TestPiece();
    // Turn the plain inner point into the inscription anchor at 90 degrees.
    d->p[10].at = atInscription;
    d->p[10].ax = 9000;
    SetBitW(d->p[10].t, ptMark);
    const QStringList l =
        EntityLines(WriteFileWith(u"a.dxf"_s, [&](TDXFFile &f) { WriteDetDXF(f, *d, v, 0, 0); }));
    QStringList texts;
    for (qsizetype k = 0; k + 14 < l.size(); ++k)
        if (l[k] == u"TEXT"_s) {
            EXPECT_EQ(l[k + 4], u"6"_s);
            EXPECT_EQ(l[k + 10], u"4"_s);
            EXPECT_EQ(l[k + 12], u"90"_s);
            texts << u"%1,%2 %3"_s.arg(l[k + 6], l[k + 8], l[k + 14]);
        }
    // Spacing is the height plus 2 mm, towards +x for a line running up the page.
    EXPECT_EQ(texts,
              (QStringList{u"60.0000,25.0000 FRONT"_s, u"66.0000,25.0000 "_s, u"72.0000,25.0000 M-42"_s}));

    // The grain line from its stored ends, on the main layer.
    AcadSetup.acadannot = false;
    AcadSetup.acadol = true;
    AcadSetup.acadmainlayer = 4;
    auto g = TestPiece();
    MakeDetPoint(g->olp, 20, 10);
    g->olp.at = atGrainStart;
    g->olp.npid = 30;
    g->olp.ax = 9000;
    MakeDetPoint(g->olp2, 20, 40);
    g->olp2.at = atGrainEnd;
    const QByteArray bytes = WriteFileWith(u"g.dxf"_s, [&](TDXFFile &f) { WriteDetDXF(f, *g, v, 0, 0); });
    const QStringList e = EntityLines(bytes);
    const qsizetype inner = e.indexOf(u"10.0000"_s, e.indexOf(u"SEQEND"_s));
    const qsizetype grain = e.indexOf(u"LINE"_s, inner);
    ASSERT_GT(grain, 0);
    EXPECT_EQ(e.mid(grain + 4, 9), (QStringList{u"4"_s, u" 10"_s, u"20.0000"_s, u" 20"_s, u"10.0000"_s,
                                                u" 11"_s, u"20.0000"_s, u" 21"_s, u"40.0000"_s}));
    QString why;
    EXPECT_TRUE(EzdxfAccepts(Home() + u"g.dxf"_s, &why)) << why.toStdString();
}
