/*
 * Writes drawings as DXF text: a start of header, tables and blocks, then the entities, then the
 * closing groups. Each line passes through Put and PutBytes, which choose between held memory, a
 * sink and a device and write nothing more after a failure. A file gets its destination, is begun,
 * filled by the WriteDXF functions and ended; when its entities are held, the start is written at
 * the end from the extents and layers gathered meanwhile. Handle counter and coordinate factor are
 * shared by all files, so files have to be written one after another. The device class at the end
 * turns plot output into the same entities.
 */
#include "pl_dxf.h"

#include "d_Common.h"
#include "d_detchord.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_dettrans.h"
#include "d_marks.h"
#include "d_secfile.h"
#include "d_unicod.h"
#include "p_codepage.h"
#include "pl_device.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_prims.h"
#include "pl_writer.h"
#include "v_setup.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{

// The two parts of the next handle. HandleLow runs from 0 to 15 and then carries into HandleHigh,
// so the pair must be changed together.
int32_t HandleHigh = 2;
int32_t HandleLow = 0;
// Applied to coordinates and radii as they are written. It belongs to the file under way:
// beginning a file sets it from the settings and EndDXFFile puts it back to 1.
float CoordFactor = 1;

// The fixed header: variables split by ";", groups by ",", each group as its code and value; "(empty)" is an
// empty value. Other programs read these extents and dates as they stand, so they never change.
const char *const HeaderVars =
    "$ACADVER 1 AC1009; $INSBASE 10 0.0, 20 0.0, 30 0.0; $EXTMIN 10 114.73723601064231, 20 "
    "176.1382717956414, "
    "30 0.0; $EXTMAX 10 1273.911153545838, 20 474.72210913472668, 30 0.0; $LIMMIN 10 0.0, 20 0.0; $LIMMAX 10 "
    "420.0, 20 297.0; $ORTHOMODE 70 0; $REGENMODE 70 1; $FILLMODE 70 1; $QTEXTMODE 70 0; $MIRRTEXT 70 1; "
    "$DRAGMODE 70 2; $LTSCALE 40 1.0; $OSMODE 70 37; $ATTMODE 70 1; $TEXTSIZE 40 2.5; $TRACEWID 40 1.0; "
    "$TEXTSTYLE 7 STANDARD; $CLAYER 8 0; $CELTYPE 6 BYLAYER; $CECOLOR 62 256; $DIMSCALE 40 1.0; $DIMASZ 40 "
    "2.5; "
    "$DIMEXO 40 0.625; $DIMDLI 40 3.75; $DIMRND 40 0.0; $DIMDLE 40 0.0; $DIMEXE 40 1.25; $DIMTP 40 0.0; "
    "$DIMTM "
    "40 0.0; $DIMTXT 40 2.5; $DIMCEN 40 2.5; $DIMTSZ 40 0.0; $DIMTOL 70 0; $DIMLIM 70 0; $DIMTIH 70 0; "
    "$DIMTOH "
    "70 0; $DIMSE1 70 0; $DIMSE2 70 0; $DIMTAD 70 1; $DIMZIN 70 8; $DIMBLK 1 (empty); $DIMASO 70 1; $DIMSHO "
    "70 "
    "1; $DIMPOST 1 (empty); $DIMAPOST 1 (empty); $DIMALT 70 0; $DIMALTD 70 3; $DIMALTF 40 0.03937007874016; "
    "$DIMLFAC 40 1.0; $DIMTOFL 70 1; $DIMTVP 40 0.0; $DIMTIX 70 0; $DIMSOXD 70 0; $DIMSAH 70 0; $DIMBLK1 1 "
    "(empty); $DIMBLK2 1 (empty); $DIMSTYLE 2 ISO-25; $DIMCLRD 70 0; $DIMCLRE 70 0; $DIMCLRT 70 0; $DIMTFAC "
    "40 "
    "1.0; $DIMGAP 40 0.625; $LUNITS 70 2; $LUPREC 70 4; $SKETCHINC 40 1.0; $FILLETRAD 40 10.0; $AUNITS 70 0; "
    "$AUPREC 70 0; $MENU 1 .; $ELEVATION 40 0.0; $PELEVATION 40 0.0; $THICKNESS 40 0.0; $LIMCHECK 70 0; "
    "$BLIPMODE 70 0; $CHAMFERA 40 10.0; $CHAMFERB 40 10.0; $SKPOLY 70 0; $TDCREATE 40 2454198.4651341778; "
    "$TDUPDATE 40 2454198.4659389462; $TDINDWG 40 0.0008047685; $TDUSRTIMER 40 0.0008047685; $USRTIMER 70 1; "
    "$ANGBASE 50 0.0; $ANGDIR 70 0; $PDMODE 70 0; $PDSIZE 40 0.0; $PLINEWID 40 0.0; $COORDS 70 1; $SPLFRAME "
    "70 0; $SPLINETYPE 70 6; $SPLINESEGS 70 8; $ATTDIA 70 0; $ATTREQ 70 1; $HANDLING 70 22529; $HANDSEED 5 "
    "82; "
    "$SURFTAB1 70 6; $SURFTAB2 70 6; $SURFTYPE 70 6; $SURFU 70 6; $SURFV 70 6; $UCSNAME 2 (empty); $UCSORG "
    "10 "
    "0.0, 20 0.0, 30 0.0; $UCSXDIR 10 1.0, 20 0.0, 30 0.0; $UCSYDIR 10 0.0, 20 1.0, 30 0.0; $PUCSNAME 2 "
    "(empty); $PUCSORG 10 0.0, 20 0.0, 30 0.0; $PUCSXDIR 10 1.0, 20 0.0, 30 0.0; $PUCSYDIR 10 0.0, 20 1.0, "
    "30 "
    "0.0; $USERI1 70 0; $USERI2 70 0; $USERI3 70 0; $USERI4 70 0; $USERI5 70 0; $USERR1 40 0.0; $USERR2 40 "
    "0.0; $USERR3 40 0.0; $USERR4 40 0.0; $USERR5 40 0.0; $WORLDVIEW 70 1; $SHADEDGE 70 3; $SHADEDIF 70 70; "
    "$TILEMODE 70 1; $MAXACTVP 70 64; $PLIMCHECK 70 0; $PEXTMIN 10 0.0, 20 0.0, 30 0.0; $PEXTMAX 10 0.0, 20 "
    "0.0, 30 0.0; $PLIMMIN 10 0.0, 20 0.0; $PLIMMAX 10 12.0, 20 9.0; $UNITMODE 70 0; $VISRETAIN 70 1; "
    "$PLINEGEN "
    "70 0; $PSLTSCALE 70 1";

// One table entry in the form PutGroups reads: ", " separates the groups, so a value must not
// contain that pair of characters, while blanks inside a value are allowed.
const char *const VportEntry =
    "2 *ACTIVE, 70 0, 10 0.0, 20 0.0, 11 1.0, 21 1.0, 12 769.72295106913111, 22 304.47693887133568, 13 0.0, "
    "23 "
    "0.0, 14 10.0, 24 10.0, 15 10.0, 25 10.0, 16 0.0, 26 0.0, 36 1.0, 17 0.0, 27 0.0, 37 0.0, 40 "
    "608.95387774267147, 41 2.5280172413793101, 42 50.0, 43 0.0, 44 0.0, 50 0.0, 51 0.0, 71 0, 72 100, 73 1, "
    "74 "
    "3, 75 0, 76 0, 77 0, 78 0";
const char *const LtypeEntry = "2 CONTINUOUS, 70 0, 3 Solid line, 72 65, 73 0, 40 0.0";
const char *const StyleEntry = "2 STANDARD, 70 0, 40 0.0, 41 1.0, 50 0.0, 71 0, 42 2.5, 3 txt, 4 (empty)";
const char *const DimstyleEntry =
    "2 ISO-25, 70 0, 3 (empty), 4 (empty), 5 (empty), 6 (empty), 7 (empty), 40 1.0, 41 2.5, 42 0.625, 43 "
    "3.75, "
    "44 1.25, 45 0.0, 46 0.0, 47 0.0, 48 0.0, 140 2.5, 141 2.5, 142 0.0, 143 0.03937007874016, 144 1.0, 145 "
    "0.0, "
    "146 1.0, 147 0.625, 71 0, 72 0, 73 0, 74 0, 75 0, 76 0, 77 1, 78 8, 170 0, 171 3, 172 1, 173 0, 174 0, "
    "175 0, 176 0, 177 0, 178 0";
const char *const ModelBlock = "8 0, 2 $MODEL_SPACE, 70 0, 10 0.0, 20 0.0, 30 0.0, 3 $MODEL_SPACE, 1 (empty)";
const char *const ModelBlockEnd = "5 10, 8 0";
const char *const PaperBlock =
    "67 1, 8 0, 2 $PAPER_SPACE, 70 0, 10 0.0, 20 0.0, 30 0.0, 3 $PAPER_SPACE, 1 (empty)";
const char *const PaperBlockEnd = "5 11, 67 1, 8 0";

// Held memory is tried first, although a device or sink is attached as well: that is what keeps
// the entities back. A sink returns nothing, so only a short write to a device can set the failed
// mark here.
bool PutBytes(TDXFFile &f, const QByteArray &b)
{
    if (!f.Good())
        return false;
    if (f.held)
        f.held->lines += b;
    else if (f.sink)
        f.sink(b);
    else if (f.dev->write(b) != b.size())
        f.failed = true;
    return !f.failed;
}

// A line the code page cannot hold is noted once in f.lost and still written. The list fills while
// entities are held, which lets EndDXFFile name those texts before anything reaches the file.
bool Put(TDXFFile &f, const QString &line)
{
    if (!DataStrFitsAnsi(line) && !f.lost.contains(line))
        f.lost << line;
    return PutBytes(f, ToAnsi(line) + "\r\n");
}

// A held file's extents take in the point (x, y) as its numbers are written.
void Cover(TDXFFile &f, double x, double y)
{
    if (!f.held)
        return;
    TDXFHeldEntities &h = *f.held;
    // Scaled with the factor in force now, as DXFCoord scales the written number. The factor must
    // therefore be set before the first entity, or the extents would mix two scales.
    x *= double(CoordFactor);
    y *= double(CoordFactor);
    // The first point sets both ends. Starting from the zeros of the struct instead would pull the
    // origin into every drawing that lies away from it.
    if (!h.drawn) {
        h.xmin = h.xmax = x;
        h.ymin = h.ymax = y;
        h.drawn = true;
        return;
    }
    h.xmin = std::min(h.xmin, x);
    h.xmax = std::max(h.xmax, x);
    h.ymin = std::min(h.ymin, y);
    h.ymax = std::max(h.ymax, y);
}

// Notes a layer for the table of a held file. Layers of the settings are left out because
// EndDXFFile lists them first; with both lists checked, no layer gets two entries.
void UseLayer(TDXFFile &f, int32_t layer)
{
    if (!f.held)
        return;
    TDXFHeldEntities &h = *f.held;
    auto listed = [layer](const std::vector<int32_t> &v) {
        return std::find(v.begin(), v.end(), layer) != v.end();
    };
    if (!listed(h.settingsLayers) && !listed(h.usedLayers))
        h.usedLayers.push_back(layer);
}

bool PutLines(TDXFFile &f, const QStringList &lines)
{
    for (const QString &l : lines)
        if (!Put(f, l))
            return false;
    return true;
}

// The group codes whose values are padded to six places. For example "70 1" becomes the lines "
// 70" and "     1", while "40 1.0" keeps its value unpadded.
bool IsShortIntCode(int32_t code)
{
    return code == 62 || code == 66 || (code >= 70 && code <= 78) || (code >= 170 && code <= 178);
}

// One group of the template: the code right-aligned in three, the short integers right-aligned in six.
bool PutGroup(TDXFFile &f, int32_t code, const QString &value)
{
    return Put(f, QString::number(code).rightJustified(3)) &&
           Put(f, IsShortIntCode(code) ? value.rightJustified(6) : value);
}

// Groups of the template form "code value, code value"; the value is all after the first blank.
bool PutGroups(TDXFFile &f, const QString &groups)
{
    for (const QString &g : groups.split(QStringLiteral(", "))) {
        // Only the first blank divides code from value, so "3 Solid line" gives code 3 and the
        // value "Solid line".
        const qsizetype blank = g.indexOf(u' ');
        const QString value = g.mid(blank + 1);
        // An empty value still gets its own line. Groups are pairs of lines, and leaving one out
        // would make a reader take the next code for a value.
        if (!PutGroup(f, g.left(blank).toInt(), value == QLatin1String("(empty)") ? QString() : value))
            return false;
    }
    return true;
}

// Group 0 opens the entry with its type, and the groups of the template follow. The entry has no
// end mark; the next group 0 ends it.
bool PutEntry(TDXFFile &f, const char *type, const char *groups)
{
    return PutGroup(f, 0, QLatin1String(type)) && PutGroups(f, QLatin1String(groups));
}

// The count goes out before the entries, so the caller must know it beforehand. Each table begun
// here needs EndTable after its entries.
bool BeginTable(TDXFFile &f, const char *name, int32_t count)
{
    return PutGroup(f, 0, QStringLiteral("TABLE")) && PutGroup(f, 2, QLatin1String(name)) &&
           PutGroup(f, 70, QString::number(count));
}

bool EndTable(TDXFFile &f)
{
    return PutGroup(f, 0, QStringLiteral("ENDTAB"));
}

// The same form as DXFCoord but without the factor, since Cover has already scaled the extents.
QString ExtentNumber(double v)
{
    return FloatToFixed(v, 10, 4).trimmed();
}

// The header; with the entities of a held file that draw anything, its extents are theirs.
bool PutHeader(TDXFFile &f, const TDXFHeldEntities *held = nullptr)
{
    if (!PutGroup(f, 0, QStringLiteral("SECTION")) || !PutGroup(f, 2, QStringLiteral("HEADER")))
        return false;
    // Each variable is cut at its first blank: "$INSBASE 10 0.0, 20 0.0, 30 0.0" gives the name
    // for group 9 and three groups for PutGroups.
    for (const QString &var : QString::fromLatin1(HeaderVars).split(QStringLiteral("; "))) {
        const qsizetype blank = var.indexOf(u' ');
        const QString name = var.left(blank);
        QString groups = var.mid(blank + 1);
        // A held file in which nothing was drawn keeps the fixed extents, because its minimum and
        // maximum were never set.
        if (held && held->drawn && (name == QLatin1String("$EXTMIN") || name == QLatin1String("$EXTMAX"))) {
            const bool low = name == QLatin1String("$EXTMIN");
            groups = QStringLiteral("10 %1, 20 %2, 30 0.0")
                         .arg(ExtentNumber(low ? held->xmin : held->xmax),
                              ExtentNumber(low ? held->ymin : held->ymax));
        }
        if (!PutGroup(f, 9, name) || !PutGroups(f, groups))
            return false;
    }
    return PutGroup(f, 0, QStringLiteral("ENDSEC"));
}

// The layers of the settings in the order main, text, notch, drill, each once. With main 1, text
// 2, notch 1 and drill 3 the list is 1, 2, 3; a repeated number would put the same layer into the
// table twice.
std::vector<int32_t> DXFLayers()
{
    const TAcadSetup &a = AcadSetup;
    std::vector<int32_t> layers{a.acadmainlayer};
    for (int32_t l : {a.AcadTextlayer, a.acadnotchlayer, a.AcadDrilllayer})
        if (std::find(layers.begin(), layers.end(), l) == layers.end())
            layers.push_back(l);
    return layers;
}

// Writes the tables in a fixed order. LTYPE comes before LAYER because each layer entry names the
// line type CONTINUOUS defined there.
bool PutTables(TDXFFile &f, const std::vector<int32_t> &layers)
{
    if (!PutGroup(f, 0, QStringLiteral("SECTION")) || !PutGroup(f, 2, QStringLiteral("TABLES")))
        return false;
    if (!BeginTable(f, "VPORT", 3) || !PutEntry(f, "VPORT", VportEntry) || !EndTable(f))
        return false;
    if (!BeginTable(f, "LTYPE", 1) || !PutEntry(f, "LTYPE", LtypeEntry) || !EndTable(f))
        return false;
    if (!BeginTable(f, "LAYER", int32_t(layers.size())))
        return false;
    // A layer's name is its number in decimal, the same spelling Layer gives the entities; the two
    // must stay alike for an entity to find its layer.
    for (int32_t l : layers)
        if (!PutGroup(f, 0, QStringLiteral("LAYER")) || !PutGroup(f, 2, QString::number(l)) ||
            !PutGroups(f, QStringLiteral("70 0, 62 7, 6 CONTINUOUS")))
            return false;
    if (!EndTable(f))
        return false;
    if (!BeginTable(f, "STYLE", 1) || !PutEntry(f, "STYLE", StyleEntry) || !EndTable(f))
        return false;
    // Both tables are written with a count of 0 and no entries.
    if (!BeginTable(f, "VIEW", 0) || !EndTable(f) || !BeginTable(f, "UCS", 0) || !EndTable(f))
        return false;
    if (!BeginTable(f, "APPID", 1) || !PutEntry(f, "APPID", "2 ACAD, 70 0") || !EndTable(f))
        return false;
    if (!BeginTable(f, "DIMSTYLE", 1) || !PutEntry(f, "DIMSTYLE", DimstyleEntry) || !EndTable(f))
        return false;
    return PutGroup(f, 0, QStringLiteral("ENDSEC"));
}

// The two blocks hold no entities; the drawing itself goes into the ENTITIES section. The handles
// 10 and 11 in the end entries cannot meet those of NextDXFHandle, which have at least nine
// digits.
bool PutBlocks(TDXFFile &f)
{
    return PutGroup(f, 0, QStringLiteral("SECTION")) && PutGroup(f, 2, QStringLiteral("BLOCKS")) &&
           PutEntry(f, "BLOCK", ModelBlock) && PutEntry(f, "ENDBLK", ModelBlockEnd) &&
           PutEntry(f, "BLOCK", PaperBlock) && PutEntry(f, "ENDBLK", PaperBlockEnd) &&
           PutGroup(f, 0, QStringLiteral("ENDSEC"));
}

QString Layer(int32_t layer)
{
    return QString::number(layer);
}

detpoint At(float x, float y)
{
    detpoint p;
    MakeDetPoint(p, x, y);
    return p;
}

// Draws one drill point in the form AcadDrilltype selects: a picture from a file, a horizontal
// line, a cross or a circle. AcadDrill is the full size, so 5 gives lines from 2.5 before the
// point to 2.5 after it and a circle of radius 2.5. Other types draw nothing and count as success.
bool WriteDrillMark(TDXFFile &f, const detpoint &P)
{
    const TAcadSetup &a = AcadSetup;
    const float d = a.AcadDrill / 2;
    const int32_t layer = a.AcadDrilllayer;
    switch (a.AcadDrilltype) {
    case 0: {
        // The mark is built around the point itself.
        auto s = std::make_unique<detsection>();
        InitDetSection(*s);
        s->p[1] = P;
        s->npoint = 1;
        MakeRectSection(*s, a.AcadDrillFile, a.AcadDrill);
        // One point or none means that no picture came out of the file. The mark is then left out
        // without failing the export.
        return s->npoint <= 1 || WriteDXFPolyline(f, *s, layer);
    }
    case 1:
        return WriteDXFLine(f, At(P.x - d, P.y), At(P.x + d, P.y), layer);
    case 2:
        return WriteDXFLine(f, At(P.x - d, P.y), At(P.x + d, P.y), layer) &&
               WriteDXFLine(f, At(P.x, P.y - d), At(P.x, P.y + d), layer);
    case 3:
        return WriteDXFCircle(f, P, layer, d);
    default:
        return true;
    }
}

// The notch lines of the line first..last of the piece, in their slit form.
bool WriteNotchLines(TDXFFile &f, const DetRec &d, int32_t first, int32_t last)
{
    const TAcadSetup &a = AcadSetup;
    // A closed line ends where it began, within 0.001 in both directions. Its first point is then
    // an ordinary corner that may carry a notch, while the last is skipped as its repeat. For
    // points 1 to 5 the loop visits 1 to 4 when closed and 2 to 4 when open.
    const bool closed =
        std::fabs(d.p[first].x - d.p[last].x) <= 0.001f && std::fabs(d.p[first].y - d.p[last].y) <= 0.001f;
    for (int32_t i = first + (closed ? 0 : 1); i <= last - 1; ++i) {
        if (!TestBitW(d.p[i].t, ptNotch))
            continue;
        specline s;
        BuildNotchLine(d, i, 1, s, 0, 0, 0, a.acadnotchlen);
        if (s.n == 0)
            continue;
        // The second line of the notch is written only when acadTnotch is on and the builder
        // produced one; the first line is written either way.
        if (a.acadTnotch && s.n >= 2 && !WriteDXFLine(f, s.f[2], s.e[2], a.acadnotchlayer))
            return false;
        if (!WriteDXFLine(f, s.f[1], s.e[1], a.acadnotchlayer))
            return false;
    }
    return true;
}

// Writes up to six inscription lines, starting at the place found inside the piece. The place is
// sought with the templates as they stand; ExpandMarkTemplate puts in the values only when each
// text is written.
bool WriteDetAnnotation(TDXFFile &f, const DetRec &d, const VarValue &v)
{
    const TAcadSetup &a = AcadSetup;
    MarkLines lines;
    int32_t count = 1;
    for (int32_t k = 1; k <= 6; ++k) {
        lines[size_t(k)] = a.ACADStr[size_t(k)];
        if (!a.ACADStr[size_t(k)].trimmed().isEmpty())
            count = k;
    }
    // The step from one line to the next: a text height of 5 gives 7. The same 2 is passed to
    // InitTextSize below, so both need to change together.
    const float gap = a.acadtexth + 2.0f;
    textsize ts;
    InitTextSize(ts, a.acadtexth, a.acadtexth, 2.0f);
    detpoint anchor, P1, P2, P3, S;
    float angle = 0;
    // A piece with no room for its inscription is exported without one; this is not a write
    // failure.
    if (!PlaceDetInscription(d, lines, anchor, P1, P2, P3, S, 5, false, ts, angle))
        return true;
    float x = anchor.x, y = anchor.y;
    for (int32_t k = 1; k <= count; ++k) {
        if (!WriteDXFText(f, ExpandMarkTemplate(lines[size_t(k)], v), a.AcadTextlayer, x, y, angle,
                          a.acadtexth))
            return false;
        OffsetPointByAngle(x, y, gap, angle);
    }
    return true;
}

} // namespace

// The high part in decimal, then the low part as eight hexadecimal digits. The first handle is
// 200000000, the sixteenth 20000000F and the next 300000000. The low part has a fixed width, so
// two different pairs cannot give the same text.
QString NextDXFHandle()
{
    const QString h =
        QString::number(HandleHigh) + QStringLiteral("%1").arg(HandleLow, 8, 16, QChar(u'0')).toUpper();
    if (++HandleLow > 15) {
        HandleLow = 0;
        ++HandleHigh;
    }
    return h;
}

void ResetDXFHandles()
{
    HandleHigh = 2;
    HandleLow = 0;
}

float DXFCoordFactor()
{
    return CoordFactor;
}

// Takes effect for entities written afterwards. It has to follow the begin call, which would
// overwrite it with the factor from the settings.
void SetDXFCoordFactor(float factor)
{
    CoordFactor = factor;
}

// The product is formed in double before rounding. With a factor of 0.1 the coordinate 1234.5 is
// written as 123.4500.
QString DXFCoord(float x)
{
    return FloatToFixed(double(x) * double(CoordFactor), 10, 4).trimmed();
}

// The settings are read first because the start of the file takes its scale and layers from them.
// An existing file is emptied. When opening fails nothing is written and f stays marked as failed.
bool OpenDXFFile(TDXFFile &f, const QString &name)
{
    ReadAcadSetup();
    f.own = std::make_unique<QFile>(name);
    f.dev = f.own.get();
    f.sink = nullptr;
    f.failed = !f.own->open(QIODevice::WriteOnly | QIODevice::Truncate);
    return !f.failed && BeginDXFEntities(f);
}

namespace
{

// The setting is a divisor: 10 gives a factor of 0.1. Values up to 0.001, zero and negative ones
// included, give 1, which also prevents a division by zero.
void SetCoordFactorFromSettings()
{
    const float scale = AcadSetup.acadscaleout;
    CoordFactor = scale <= 0.001f ? 1.0f : 1.0f / scale;
}

// Leaves the ENTITIES section open for the entities; EndDXFFile writes its ENDSEC. A null held
// means the fixed extents.
bool PutStart(TDXFFile &f, const std::vector<int32_t> &layers, const TDXFHeldEntities *held)
{
    return PutHeader(f, held) && PutTables(f, layers) && PutBlocks(f) &&
           PutGroup(f, 0, QStringLiteral("SECTION")) && PutGroup(f, 2, QStringLiteral("ENTITIES"));
}

} // namespace

// Drops a file owned from earlier use, which closes it. The device stays the caller's: it must be
// open, outlive the writing and be closed by the caller.
void AttachDXFDevice(TDXFFile &f, QIODevice *dev)
{
    f.own.reset();
    f.sink = nullptr;
    f.dev = dev;
    f.failed = false;
}

void AttachDXFSink(TDXFFile &f, std::function<void(const QByteArray &)> sink)
{
    f.own.reset();
    f.dev = nullptr;
    f.sink = std::move(sink);
    f.failed = false;
}

// Needs a destination attached and the settings read. The layer table goes out at once, so it can
// list only the layers of the settings.
bool BeginDXFEntities(TDXFFile &f)
{
    SetCoordFactorFromSettings();
    return PutStart(f, DXFLayers(), nullptr);
}

// Writes nothing yet. The layers of the settings are copied now, so a later change of AcadSetup
// does not alter that part of the table.
void BeginHeldDXFEntities(TDXFFile &f)
{
    SetCoordFactorFromSettings();
    f.held = std::make_unique<TDXFHeldEntities>();
    f.held->settingsLayers = DXFLayers();
}

bool WriteDXFLine(TDXFFile &f, const detpoint &p1, const detpoint &p2, int32_t layer)
{
    Cover(f, p1.x, p1.y);
    Cover(f, p2.x, p2.y);
    UseLayer(f, layer);
    return PutLines(f, {QStringLiteral("0"), QStringLiteral("LINE"), QStringLiteral("  5"), NextDXFHandle(),
                        QStringLiteral("  8"), Layer(layer), QStringLiteral(" 10"), DXFCoord(p1.x),
                        QStringLiteral(" 20"), DXFCoord(p1.y), QStringLiteral(" 11"), DXFCoord(p2.x),
                        QStringLiteral(" 21"), DXFCoord(p2.y), QStringLiteral("31"), QStringLiteral("0.0")});
}

bool WriteDXFVertex(TDXFFile &f, const detpoint &p, int32_t layer)
{
    Cover(f, p.x, p.y);
    UseLayer(f, layer);
    return PutLines(f, {QStringLiteral("0"), QStringLiteral("VERTEX"), QStringLiteral("  5"), NextDXFHandle(),
                        QStringLiteral("  8"), Layer(layer), QStringLiteral(" 10"), DXFCoord(p.x),
                        QStringLiteral(" 20"), DXFCoord(p.y), QStringLiteral("30"), QStringLiteral("0.0")});
}

// A POLYLINE entity, one VERTEX per point and a closing SEQEND, each with a handle of its own, so
// four points use six handles. No closed flag is written: the contour closes only when its last
// point repeats the first.
bool WriteDXFPolyline(TDXFFile &f, const detsection &s, int32_t layer)
{
    UseLayer(f, layer);
    UseLayer(f, 0); // its SEQEND
    if (!PutLines(f, {QStringLiteral("0"), QStringLiteral("POLYLINE"), QStringLiteral("  5"), NextDXFHandle(),
                      QStringLiteral("  8"), Layer(layer), QStringLiteral(" 66"), QStringLiteral("   1"),
                      QStringLiteral(" 10"), QStringLiteral("0.0"), QStringLiteral(" 20"),
                      QStringLiteral("0.0"), QStringLiteral(" 30"), QStringLiteral("0.0")}))
        return false;
    // Points count from 1. The second limit keeps a section with too high a count from being read
    // past its slots.
    for (int32_t k = 1; k <= s.npoint && k <= DetPointSlots; ++k)
        if (!WriteDXFVertex(f, s.p[size_t(k)], layer))
            return false;
    return PutLines(f, {QStringLiteral("  0"), QStringLiteral("SEQEND"), QStringLiteral("  5"),
                        NextDXFHandle(), QStringLiteral("  8"), QStringLiteral("0")});
}

// The extents take in two opposite corners of the square around the circle: centre (100, 50) with
// radius 2.5 covers (97.5, 47.5) to (102.5, 52.5) before scaling. The radius is scaled like a
// coordinate.
bool WriteDXFCircle(TDXFFile &f, const detpoint &centre, int32_t layer, float radius)
{
    Cover(f, double(centre.x) - radius, double(centre.y) - radius);
    Cover(f, double(centre.x) + radius, double(centre.y) + radius);
    UseLayer(f, layer);
    return PutLines(f, {QStringLiteral("0"), QStringLiteral("CIRCLE"), QStringLiteral("  5"), NextDXFHandle(),
                        QStringLiteral("  8"), Layer(layer), QStringLiteral(" 10"), DXFCoord(centre.x),
                        QStringLiteral(" 20"), DXFCoord(centre.y), QStringLiteral("30"),
                        QStringLiteral("0.0"), QStringLiteral("40"), DXFCoord(radius)});
}

bool WriteDXFText(TDXFFile &f, const QString &text, int32_t layer, float x, float y, float angle,
                  float height)
{
    const float degrees = float(double(angle) * 180.0 / std::numbers::pi);
    if (f.held) {
        // The text's box from its insertion point, a character no wider than it is high; height and angle are
        // not scaled, so the box is taken in the file's numbers and handed back unscaled.
        const double width = double(height) * double(text.size()), up = height;
        const double c = std::cos(double(angle)), s = std::sin(double(angle));
        // Cover multiplies by the factor, so the unscaled text size is divided by it first. Four
        // characters of height 5 are taken as 20 wide; at a factor of 0.1 the offset becomes 200
        // and Cover brings it back to 20. A factor of 0 is replaced to avoid dividing by it.
        const double factor = CoordFactor != 0 ? double(CoordFactor) : 1.0;
        const std::pair<double, double> corners[] = {{0.0, 0.0}, {width, 0.0}, {0.0, up}, {width, up}};
        for (const auto &[u, v] : corners)
            Cover(f, double(x) + (u * c - v * s) / factor, double(y) + (u * s + v * c) / factor);
    }
    UseLayer(f, layer);
    return PutLines(f, {QStringLiteral("0"), QStringLiteral("TEXT"), QStringLiteral("  5"), NextDXFHandle(),
                        QStringLiteral("  8"), Layer(layer), QStringLiteral(" 10"), DXFCoord(x),
                        QStringLiteral(" 20"), DXFCoord(y), QStringLiteral(" 40"), FloatToShortText(height),
                        QStringLiteral(" 50"), FloatToShortText(degrees), QStringLiteral("  1"), text});
}

// Exports one piece line by line, choosing the entity by the number of points, then adds the
// inscription and the orientation line if the settings ask for them. The move changes the caller's
// piece, which stays moved afterwards.
bool WriteDetDXF(TDXFFile &f, DetRec &d, const VarValue &v, float dx, float dy, bool onlyWhenMarked)
{
    const TAcadSetup &a = AcadSetup;
    if (a.acadmark || !onlyWhenMarked)
        MoveDet(d, dx, dy);
    const int32_t count = CountDetLines(d);
    for (int32_t n = 1; n <= count; ++n) {
        int32_t first = 0, last = 0;
        if (!GetLineRange(d, n, first, last) || first < 1 || last < first)
            continue;
        // The first point decides for the whole line: if it is invisible, nothing of the line is
        // written.
        if (IsInvisiblePoint(d.p[size_t(first)]))
            continue;
        const int32_t points = last - first + 1;
        bool ok = true;
        if (points == 2) {
            ok = WriteDXFLine(f, d.p[size_t(first)], d.p[size_t(last)], a.acadmainlayer);
        } else if (points == 1) {
            const detpoint &p = d.p[size_t(first)];
            // A single point becomes a drill mark only if it is flagged for cutting and is not a
            // mark point; other single points are passed over.
            if (TestBitW(p.t, ptCut) && !TestBitW(p.t, ptMark))
                ok = WriteDrillMark(f, p);
        } else {
            auto s = std::make_unique<detsection>();
            InitDetSection(*s);
            CopyDetRangeToSection(d, first, last, *s);
            // Notches are looked for only on lines of three or more points. They follow the
            // contour as separate lines on their own layer.
            ok = WriteDXFPolyline(f, *s, a.acadmainlayer) &&
                 (!a.acadnotch || WriteNotchLines(f, d, first, last));
        }
        if (!ok)
            return false;
    }
    if (a.acadannot && !WriteDetAnnotation(f, d, v))
        return false;
    if (a.acadol) {
        specline s;
        BuildDetOriLineMark(d, s, 1, true, false);
        for (int32_t k = 1; k <= s.n; ++k)
            if (!WriteDXFLine(f, s.f[size_t(k)], s.e[size_t(k)], a.acadmainlayer))
                return false;
    }
    return f.Good();
}

// Completes the file but does not close it. Resetting the factor first does no harm to held
// entities, whose coordinates and extents were already scaled when they were written.
bool EndDXFFile(TDXFFile &f)
{
    CoordFactor = 1;
    // Taking the held entities out of f sends the following writes to the real destination. Were
    // f.held still set, PutBytes would append the start to the held lines.
    if (std::unique_ptr<TDXFHeldEntities> held = std::move(f.held)) {
        // An export of a file of its own says which texts lose letters before the file gets its contents.
        if (f.own)
            WarnLettersLost(f.own->fileName(), f.lost);
        // Settings first, then the others in the order of first use. UseLayer kept the two lists
        // apart, so joining them makes no duplicates.
        std::vector<int32_t> layers = held->settingsLayers;
        layers.insert(layers.end(), held->usedLayers.begin(), held->usedLayers.end());
        if (!PutStart(f, layers, held.get()) || !PutBytes(f, held->lines))
            return false;
    }
    return PutGroup(f, 0, QStringLiteral("ENDSEC")) && PutGroup(f, 0, QStringLiteral("EOF"));
}

// Closes only a file of its own; an attached device is left open. The error is checked after
// closing because buffered data may fail only when it is flushed there.
bool CloseDXFFile(TDXFFile &f)
{
    const bool ok = EndDXFFile(f);
    if (f.own) {
        f.own->close();
        f.failed = f.failed || f.own->error() != QFileDevice::NoError;
    }
    return ok && !f.failed;
}

namespace
{

// Stands in front of another plot device. Moves, lines, texts and sections become DXF entities
// when the plot type is 59 and go to next_ otherwise; the remaining calls are passed on for every
// plot type. next_ is only referred to, so it must outlive this device.
class DXFDevice final : public TPlotDevice
{
public:
    explicit DXFDevice(TPlotDevice &next) : next_(next) {}

    // Puts the plot pens in place of the stored layers, in memory. It must run before BeginDXF,
    // which builds the layer table from these four values, and the settings must be read first so
    // that they do not overwrite the pens.
    void SetDXFPens() override
    {
        ReadAcadSetup();
        AcadSetup.acadmainlayer = PlotPrm.PlotPenCut;
        AcadSetup.acadnotchlayer = PlotPrm.PlotPenPunch;
        AcadSetup.AcadTextlayer = PlotPrm.PlotPenN;
        AcadSetup.AcadDrilllayer = PlotPrm.PlotPenDrill;
    }
    // Begins without holding, so the start goes into the job's output immediately. The results are
    // not used here, as the sink reports its failures when the job's file is closed.
    void BeginDXF() override
    {
        AttachDXFSink(file_, PlotWriteBytes);
        BeginDXFEntities(file_);
    }
    void FinishDXF() override
    {
        EndDXFFile(file_);
        // With neither sink nor device the file is no longer Good, so output arriving after the
        // end is dropped.
        file_.sink = nullptr;
    }
    // A move writes no entity; it only remembers where the next line starts.
    void OutputMoveTo(float x, float y) override
    {
        if (!DXFJob()) {
            next_.OutputMoveTo(x, y);
            return;
        }
        x_ = x;
        y_ = y;
    }
    void OutputLineTo(float x, float y) override
    {
        if (!DXFJob()) {
            next_.OutputLineTo(x, y);
            return;
        }
        // Each stretch becomes a LINE of its own on the layer of the current pen. Its end is then
        // kept as the start of the next one.
        WriteDXFLine(file_, At(x_, y_), At(x, y), CurrentPlotPen);
        x_ = x;
        y_ = y;
    }
    void OutputText(const QString &text, float x, float y) override
    {
        if (DXFJob())
            WriteDXFText(file_, text, PlotPrm.PlotPenText, x, y, PlotTextA, PlotTextY);
        else
            next_.OutputText(text, x, y);
    }
    void OutputSection(const detsection &s, int32_t style) override
    {
        if (DXFJob())
            WriteDXFPolyline(file_, s, CurrentPlotPen);
        else
            next_.OutputSection(s, style);
    }
    void ResetJobState() override { next_.ResetJobState(); }
    void OpenStdFile(const QString &t, float w, float l) override { next_.OpenStdFile(t, w, l); }
    void CloseStdFile() override { next_.CloseStdFile(); }
    void BlockMove(float x, float y) override { next_.BlockMove(x, y); }
    void BlockKnife(bool on) override { next_.BlockKnife(on); }
    void BeginReportPage(float w, float l, int32_t p) override { next_.BeginReportPage(w, l, p); }
    void ShowReportPage() override { next_.ShowReportPage(); }

private:
    static bool DXFJob() { return PlotIO.PlotType == 59; }
    TPlotDevice &next_;
    TDXFFile file_;
    float x_ = 0, y_ = 0;
};

} // namespace

// The device is built on the first call and keeps the next given then; later calls return the same
// object whatever they pass.
TPlotDevice &DXFOutputDevice(TPlotDevice &next)
{
    static DXFDevice device(next);
    return device;
}
