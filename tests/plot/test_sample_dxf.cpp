// The model viewer's DXF export of the sample on a fresh setup, opened from the marking window as a user
// opens it, read back with Debian's ezdxf: what a CAD program finds in the file.
#include "../views/damaged_sample.h"

#include "outside_tools.h"

#include "d_regini.h"
#include "f_tech.h"
#include "f_viewn.h"
#include "pl_dxf.h"
#include "pl_init.h"
#include "v_hooks.h"
#include "v_install.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPolygonF>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
namespace sk = sample_skirt;

namespace
{

// ezdxf's reading of a file: the layer table, the header's extents and every entity with its points.
const char *const DumpScript = R"(import sys, json, ezdxf
doc = ezdxf.readfile(sys.argv[1])
out = {"layers": [l.dxf.name for l in doc.layers],
       "extmin": list(doc.header["$EXTMIN"])[:2], "extmax": list(doc.header["$EXTMAX"])[:2], "entities": []}
for e in doc.modelspace():
    t = e.dxftype()
    one = {"type": t, "layer": e.dxf.layer}
    if t == "POLYLINE":
        one["points"] = [list(v.dxf.location)[:2] for v in e.vertices]
    elif t == "LINE":
        one["points"] = [list(e.dxf.start)[:2], list(e.dxf.end)[:2]]
    elif t == "CIRCLE":
        c, r = e.dxf.center, e.dxf.radius
        one["points"] = [[c[0] - r, c[1] - r], [c[0] + r, c[1] + r]]
    elif t == "TEXT":
        one["points"] = [list(e.dxf.insert)[:2]]
        one["height"] = e.dxf.height
        one["text"] = e.dxf.text
    out["entities"].append(one)
print(json.dumps(out))
)";

struct TDxfEntity {
    QString type, layer, text;
    QPolygonF points;
    double height = 0;
};

struct TDxfDrawing {
    QStringList layers;
    QPointF extmin, extmax;
    std::vector<TDxfEntity> entities;
};

bool ReadDrawing(const QString &file, TDxfDrawing &d, QString *why)
{
    QString out;
    if (!RunTool(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromLatin1(DumpScript), file}, 60000, &out)) {
        *why = out;
        return false;
    }
    const QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
    for (const QJsonValue &l : o[u"layers"_s].toArray())
        d.layers << l.toString();
    auto point = [](const QJsonValue &v) { return QPointF(v[0].toDouble(), v[1].toDouble()); };
    d.extmin = point(o[u"extmin"_s]);
    d.extmax = point(o[u"extmax"_s]);
    for (const QJsonValue &v : o[u"entities"_s].toArray()) {
        TDxfEntity e;
        e.type = v[u"type"_s].toString();
        e.layer = v[u"layer"_s].toString();
        e.text = v[u"text"_s].toString();
        for (const QJsonValue &p : v[u"points"_s].toArray())
            e.points << point(p);
        e.height = v[u"height"_s].toDouble();
        d.entities.push_back(e);
    }
    return !d.entities.empty();
}

// Inside the polygon or on its border (within a hundredth of a millimetre).
bool Within(const QPolygonF &outline, const QPointF &p)
{
    if (outline.containsPoint(p, Qt::OddEvenFill))
        return true;
    for (qsizetype k = 0; k + 1 < outline.size(); ++k) {
        const QPointF a = outline[k], b = outline[k + 1];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        const QPointF q = a + t * ab - p;
        if (std::hypot(q.x(), q.y()) < 0.01)
            return true;
    }
    return false;
}

double Area(const QPolygonF &p)
{
    double twice = 0;
    for (qsizetype k = 0; k + 1 < p.size(); ++k)
        twice += p[k].x() * p[k + 1].y() - p[k + 1].x() * p[k].y();
    return std::fabs(twice) / 2;
}

class SampleDxfTest : public DamagedSampleTest
{
protected:
    void TearDown() override
    {
        SendPlotModHook = nullptr;
        PlotterNotConfiguredHook = nullptr;
        DXFWriterHook = nullptr;
        DamagedSampleTest::TearDown();
    }
    // The viewer from the marking window, its DXF export asked with the dialog's settings; the export's box
    // is expected by the caller.
    Tcfview *ExportFromViewer(const QString &folder)
    {
        RegIni->WriteString(u"quorin model"_s, u"ACADDir"_s, folder);
        ShowMarkingWindow().Tool(16)->trigger();
        QApplication::processEvents();
        Tcfview *v = ModelViewer();
        EXPECT_NE(v, nullptr);
        if (!v)
            return nullptr;
        v->UpdateCommands();
        QToolButton *acad = v->ToolButton(89);
        EXPECT_TRUE(acad->isEnabled());
        bool asked = false;
        QTimer::singleShot(0, [&] {
            QWidget *d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            asked = true;
            d->findChild<QPushButton *>(u"OKBtn"_s)->click();
        });
        acad->click();
        EXPECT_TRUE(asked);
        return v;
    }
};

} // namespace

// The viewer, opened from the marking window on SKIRT01 and showing the pieces without their seams, writes
// the pieces with "Швы" and "Длины участков" on: every piece's cut line on layer 1 and, on layer 2, its seam
// line inside it; the layer table declares every layer an entity is on, and the header's extents take in
// every entity. The box that tells the file's name is an information, not a warning.
TEST_F(SampleDxfTest, TheSampleExportsItsCutAndSeamLinesAsACadProgramReadsThem)
{
    InitPlotServices();
    ResetDXFHandles();
    OpenSample();
    const QString folder = Home() + u"dxf/"_s;
    QDir().mkpath(folder);
    RegIni->WriteString(u"quorin model"_s, u"ACADDir"_s, folder);
    Tftech &f = ShowMarkingWindow();
    f.Tool(16)->trigger();
    QApplication::processEvents();
    Tcfview *v = ModelViewer();
    ASSERT_NE(v, nullptr);
    // The pieces shown without their seams: the export still writes the cut line and the seam line.
    if (v->ToolButton(19)->isChecked())
        v->ToolButton(19)->click();
    ASSERT_FALSE(v->cm->wsew);
    v->UpdateCommands();
    QToolButton *acad = v->ToolButton(89);
    ASSERT_TRUE(acad->isEnabled());

    bool asked = false;
    QTimer::singleShot(0, [&] {
        QWidget *d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        asked = true;
        d->findChild<QPushButton *>(u"OKBtn"_s)->click();
    });
    const QString file = folder + u"SKIRT01.dxf"_s;
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, file);
    acad->click();
    ASSERT_TRUE(asked);
    Dialogs().CheckAllUsed();
    ASSERT_EQ(Dialogs().Boxes().size(), 1u);
    EXPECT_EQ(Dialogs().Boxes()[0].icon, TMsgIcon::Information);
    EXPECT_FALSE(v->ToolButton(19)->isChecked()) << "the export leaves the viewer's seams as they were";
    EXPECT_FALSE(v->cm->wsew);

    TDxfDrawing d;
    QString why;
    ASSERT_TRUE(ReadDrawing(file, d, &why)) << why.toStdString();

    // Every layer an entity is on is declared.
    QStringList used;
    for (const TDxfEntity &e : d.entities)
        if (!used.contains(e.layer))
            used << e.layer;
    for (const char *layer : {"1", "2", "3"})
        EXPECT_TRUE(used.contains(QLatin1String(layer))) << layer;
    for (const QString &layer : used)
        EXPECT_TRUE(d.layers.contains(layer)) << "layer " << layer.toStdString() << " is not declared";

    // The header's extents take in every point drawn, and a text's height above its insertion point.
    const QRectF extents(d.extmin, d.extmax);
    auto inside = [&](const QPointF &p) {
        return p.x() >= extents.left() - 1e-3 && p.x() <= extents.right() + 1e-3 &&
               p.y() >= extents.top() - 1e-3 && p.y() <= extents.bottom() + 1e-3;
    };
    for (const TDxfEntity &e : d.entities) {
        for (const QPointF &p : e.points) {
            EXPECT_TRUE(inside(p)) << e.type.toStdString() << " at (" << p.x() << ", " << p.y() << ")";
            if (e.type == u"TEXT"_s) {
                EXPECT_TRUE(inside(p + QPointF(0, e.height))) << e.text.toStdString();
            }
        }
    }

    // Each piece: its cut line (the first polyline of layer 1 after the piece before it), then its seam line
    // on layer 2, inside the cut line and smaller by the allowances.
    int32_t pieces = 0;
    QPolygonF cut;
    for (const TDxfEntity &e : d.entities) {
        if (e.type != u"POLYLINE"_s)
            continue;
        if (e.layer == u"1"_s && cut.isEmpty()) {
            cut = e.points;
        } else if (e.layer == u"2"_s) {
            SCOPED_TRACE(pieces + 1);
            ASSERT_FALSE(cut.isEmpty()) << "a seam line without the cut line before it";
            EXPECT_NE(e.points, cut) << "the seam line is the cut line again";
            for (const QPointF &p : e.points)
                EXPECT_TRUE(Within(cut, p))
                    << "seam point (" << p.x() << ", " << p.y() << ") outside the cut line";
            EXPECT_LT(Area(e.points), 0.97 * Area(cut));
            cut.clear();
            ++pieces;
        }
    }
    EXPECT_EQ(pieces, sk::PieceCount);
}

// The front scrambled: the export writes the back and the belt, leaves out the front's stand-in square, and
// its box is a warning that names the file with the front and the file the front was not read from.
TEST_F(SampleDxfTest, APieceNotReadIsLeftOutOfTheFileAndNamed)
{
    InitPlotServices();
    ResetDXFHandles();
    OpenWithFrontScrambled();
    const QString folder = Home() + u"dxf/"_s;
    QDir().mkpath(folder);
    const QString file = folder + u"SKIRT01.dxf"_s;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"1.ptn"_s);
    ASSERT_NE(ExportFromViewer(folder), nullptr);
    Dialogs().CheckAllUsed();
    ASSERT_EQ(Dialogs().Boxes().size(), 2u);
    const QString box = Dialogs().Boxes()[1].text;
    EXPECT_TRUE(box.contains(file)) << box.toStdString();
    EXPECT_TRUE(box.contains(sk::PieceName(1))) << box.toStdString();

    TDxfDrawing d;
    QString why;
    ASSERT_TRUE(ReadDrawing(file, d, &why)) << why.toStdString();
    // Every piece written has its seam line on layer 2; no outline is the 100 x 100 square.
    int32_t seams = 0;
    for (const TDxfEntity &e : d.entities) {
        if (e.type != u"POLYLINE"_s)
            continue;
        const QRectF r = e.points.boundingRect();
        EXPECT_FALSE(std::fabs(r.width() - 100) < 0.01 && std::fabs(r.height() - 100) < 0.01)
            << "the stand-in square was written on layer " << e.layer.toStdString();
        if (e.layer == u"2"_s)
            ++seams;
    }
    EXPECT_EQ(seams, sk::PieceCount - 1);
}
