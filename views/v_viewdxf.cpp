#include "v_viewdxf.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_det.h"
#include "d_detlines.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_memmod.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_seam.h"
#include "d_units.h"
#include "p_path.h"
#include "p_safesave.h"
#include "v_hooks.h"
#include "v_setup.h"

#include <QBuffer>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

const QString Section = QStringLiteral("quorin model");

struct AcadScale {
    const char *text;
    float factor;
};
const AcadScale AcadScales[AcadScaleCount] = {{"1:1", 1},     {"1:2", 0.5f},   {"1:4", 0.25f},  {"1:5", 0.2f},
                                              {"1:10", 0.1f}, {"1:25", 0.04f}, {"1:100", 0.01f}};

int32_t ValidScale(int32_t index)
{
    return index >= 0 && index < AcadScaleCount ? index : 0;
}

double PolylineLength(const DetRec &d, int32_t first, int32_t last)
{
    double len = 0;
    for (int32_t k = first; k < last; ++k)
        len += std::hypot(double(d.p[size_t(k + 1)].x) - d.p[size_t(k)].x,
                          double(d.p[size_t(k + 1)].y) - d.p[size_t(k)].y);
    return len;
}

// The length of every segment whose ends differ, main segments first, at the middle of its chord.
bool WriteSegmentLengths(TDXFExportWriter &w, DetRec &d)
{
    bool ok = true;
    auto one = [&](int32_t first, int32_t last) {
        const detpoint &a = d.p[size_t(first)], &b = d.p[size_t(last)];
        if (first >= last || (a.x == b.x && a.y == b.y))
            return;
        ok = w.WriteText(FormatPrintLength(float(PolylineLength(d, first, last))), 3, (a.x + b.x) / 2,
                         (a.y + b.y) / 2, 0, 5) &&
             ok;
    };
    int32_t first = 0, last = 0;
    const int32_t main = CountMainSections(d);
    for (int32_t n = 1; n <= main; ++n)
        if (GetMainSection(d, n, first, last))
            one(first, last);
    const int32_t inner = CountInnerSections(d);
    for (int32_t n = 1; n <= inner; ++n)
        if (GetInnerSection(d, n, first, last))
            one(first, last);
    return ok;
}

} // namespace

QString AcadScaleText(int32_t index)
{
    return QString::fromLatin1(AcadScales[ValidScale(index)].text);
}

float AcadScaleFactor(int32_t index)
{
    return AcadScales[ValidScale(index)].factor;
}

TDXFExportParams ReadDXFExportParams()
{
    TDXFExportParams p;
    if (!RegIni)
        return p;
    const int32_t index = RegIni->ReadInteger(Section, QStringLiteral("ACADScale"), 0);
    p.scale = AcadScaleFactor(index);
    p.scaleid = AcadScaleText(index);
    p.outdir = RegIni->ReadString(Section, QStringLiteral("ACADDir"), QString());
    p.Len = RegIni->ReadBool(Section, QStringLiteral("ACADLen"), true);
    p.sew = RegIni->ReadBool(Section, QStringLiteral("ACADSew"), true);
    return p;
}

bool ExportModelDXF(TMemMod &model, const TDXFExportParams &p, QString &file)
{
    file.clear();
    if (!model.cm || !DXFWriterHook)
        return false;
    const ModelRec &md = model.cm->md;
    const QString name = md.dp.cm.name;
    if (!IsPlainName(name)) {
        ShowError(SubstStr(
            PatternMsg(QStringLiteral("lmx131"), QStringLiteral("Имя модели не годится для имени файла: %s")),
            name));
        return false;
    }
    const int32_t cs = md.dp.csize;
    const int32_t count = std::min<int32_t>(md.ndet, ModelPositionSlots);
    // A placeholder's square is no piece: it is left out, and the box that names the file says so.
    std::vector<int32_t> shown;
    for (int32_t i = 1; i <= count; ++i)
        if (model.ADRealDet(i))
            shown.push_back(i);
    const QStringList leftOut = model.ADLeftOutTexts();
    if (shown.empty()) {
        QStringList text{PatternMsg(QStringLiteral("lmx130"),
                                    QStringLiteral("На экране нет деталей: файл DXF не записан"))};
        if (!leftOut.isEmpty())
            text << QString() << leftOut;
        ShowWarning(text.join(u'\n'));
        return false;
    }
    // Layer 1 is the line the piece is cut along and layer 2 its seam line, whether the viewer shows the
    // seams or not: the pieces are taken with their cut contours built.
    const bool seamsShown = model.cm->wsew;
    model.cm->wsew = true;
    auto d = std::make_unique<DetRec>();
    float xmin = std::numeric_limits<float>::max(), ymin = xmin;
    float lastXmax = 0, lastYmax = 0;
    for (int32_t i : shown) {
        model.ADGetDet(*d, cs, i);
        CalcDetBounds(*d);
        xmin = std::min(xmin, d->p[size_t(d->nxi)].x);
        ymin = std::min(ymin, d->p[size_t(d->nyi)].y);
        lastXmax = d->p[size_t(d->nxa)].x;
        lastYmax = d->p[size_t(d->nya)].y;
    }

    // No folder chosen yet: the work folder, never wherever the program happened to be started.
    QString folder = p.outdir.trimmed().isEmpty() ? WorkDir : LocalPath(p.outdir);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    file = folder + name + QStringLiteral(".dxf");

    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    std::unique_ptr<TDXFExportWriter> w = DXFWriterHook();
    bool ok = w->Open(&bytes);
    // This export marks its own pieces and writes them without orientation lines, inscriptions and notches.
    const TAcadSetup saved = AcadSetup;
    AcadSetup.acadmark = true;
    AcadSetup.acadol = false;
    AcadSetup.acadannot = false;
    AcadSetup.acadnotch = false;
    AcadSetup.acadscaleout = p.scale;
    w->SetNumberFactor(p.scale);
    ok = ok && w->WriteText(p.scaleid, 3, lastXmax / 2, lastYmax + 10, 0, 10);
    for (int32_t i : shown) {
        model.ADGetDet(*d, cs, i);
        MoveDet(*d, -xmin, -ymin);
        AcadSetup.acadmainlayer = 1;
        ok = ok && w->WriteDet(*d);
        if (p.Len)
            ok = ok && WriteSegmentLengths(*w, *d);
        // The move above took the seam line along, so it lies where the cut contour was written.
        SewLineToContour(*d);
        d->allpoint = d->npoint;
        d->inrpoint = 0;
        CloseDetContour(*d);
        if (p.sew) {
            AcadSetup.acadmainlayer = 2;
            ok = ok && w->WriteDet(*d);
        }
    }
    ok = w->Close() && ok;
    AcadSetup = saved;
    model.cm->wsew = seamsShown;
    if (!ok || !SafeSave(file, bytes.data())) {
        ShowWriteError(file);
        return false;
    }
    if (leftOut.isEmpty())
        ShowInformation(file);
    else
        ShowWarning(file + QStringLiteral("\n\n") + leftOut.join(u'\n'));
    return true;
}
