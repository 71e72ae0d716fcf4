/*
 * Holds colour schemes as lists of numbered items and draws a few overlays with saved backgrounds.
 * An Init function reads the scheme's profile name, adds the items with their defaults, and ends
 * in AddLineColors, which loads the stored colours over them. Loading changes only items already
 * in the list, so the items must be added first. Drawing code then asks for a colour by item
 * number, not by position. The image classes copy a rectangle of the paint box before something is
 * drawn over it and put it back once.
 */
#include "v_colors.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_damaged.h"
#include "d_detparts.h"
#include "d_msg.h"
#include "d_regini.h"
#include "p_inifile.h"
#include "p_path.h"
#include "v_paintbox.h"

#include <QFileInfo>

#include <map>

namespace
{

// Red sits in the lowest byte: RGB(255, 0, 0) is 255 and RGB(0, 0, 255) is 16711680. Colours are
// stored in settings and profile files as these plain integers.
constexpr int32_t RGB(int32_t r, int32_t g, int32_t b)
{
    return r | (g << 8) | (b << 16);
}

const QString ColorSec = QStringLiteral("COLORSEC");

// The sixteen colours of the piece palette (items 8 to 23).
constexpr std::array<int32_t, 16> piecePalette = {
    RGB(255, 255, 255), RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(166, 202, 240)};

// The marker view's palette (items 8 to 23).
constexpr std::array<int32_t, 16> markerPalette = {
    RGB(255, 255, 255), RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(0, 255, 0),   RGB(255, 255, 0), RGB(0, 0, 255),
    RGB(255, 0, 255),   RGB(0, 255, 255), RGB(128, 0, 0),   RGB(0, 128, 0)};

// The settings key is one below the item number, so item 40 is kept under C39. Profile files
// number their C entries differently, by position in the scheme.
QString ColorKey(int32_t num)
{
    return QStringLiteral("C%1").arg(num - 1);
}

QString ProfileFileName(const QString &name)
{
    return ResolveCase(LocalPath(TrimStr(name)));
}

} // namespace

// ---- TMyColor ------------------------------------------------------------------------------------------

void TMyColor::AddColor(int32_t nr, const QString &name, int32_t def, int32_t ver, uint8_t l2)
{
    // A number already in the scheme is overwritten in its place, which also resets its current
    // colour to the default. Positions run from 1 to nc. Once the table is full, a new item is
    // dropped where assertions are compiled out.
    int32_t i = ColorIndx(nr);
    if (i < 0) {
        Q_ASSERT(c.nc < MaxColorItems);
        if (c.nc >= MaxColorItems)
            return;
        i = ++c.nc;
        c.c[i] = color1rec();
    }
    color1rec &item = c.c[i];
    item.num = nr;
    item.Name = name;
    item.def = def;
    item.cur = def;
    item.ver = ver;
    item.lev2 = l2;
}

int32_t TMyColor::ColorIndx(int32_t nr) const
{
    for (int32_t i = 1; i <= c.nc; ++i)
        if (c.c[i].num == nr)
            return i;
    return -1;
}

int32_t TMyColor::FindColor(int32_t nr) const
{
    const int32_t i = ColorIndx(nr);
    // An item the scheme lacks gives clNone, so callers can ask for optional items.
    return i < 0 ? clNone : c.c[i].cur;
}

int32_t TMyColor::InnerPlotColor(int32_t defcolor, int32_t iclr) const
{
    // A line kind above 0 picks that line's colour; otherwise the caller's default decides.
    return iclr > 0 ? LineColor(iclr) : DefinedColor(defcolor);
}

int32_t TMyColor::InnerLineColor(int32_t defcolor, const detpoint &pt) const
{
    return IsCutPoint(pt) ? CutColor() : InnerPlotColor(defcolor, GetPointLineKind(pt));
}

int32_t TMyColor::InnerColor(int32_t defcolor, const detpoint &pt) const
{
    // Invisible comes before cut, and cut before the line kind: an invisible cut point is drawn
    // grey.
    return IsInvisiblePoint(pt) ? RGB(128, 128, 128) : InnerLineColor(defcolor, pt);
}

int32_t TMyColor::LoadCurColor(int32_t k, int32_t def)
{
    return RegIni ? RegIni->ReadInteger(ColorSec, ColorKey(k), def) : def;
}

void TMyColor::LoadRegColors()
{
    // The fallback is the default, not the current colour, so an item without a stored key loses
    // whatever a profile gave it.
    for (int32_t i = 1; i <= c.nc; ++i)
        c.c[i].cur = LoadCurColor(c.c[i].num, c.c[i].def);
}

void TMyColor::WriteColorKeys(const QString &sec) const
{
    if (!RegIni)
        return;
    for (int32_t i = 1; i <= c.nc; ++i)
        RegIni->WriteInteger(sec, ColorKey(c.c[i].num), c.c[i].cur);
}

void TMyColor::SaveColors(const QString &sec) const
{
    if (!RegIni)
        return;
    const QString name = TrimStr(c.profile);
    RegIni->WriteString(sec, c.profilesec, name);
    // The profile name is written even when empty, but single colours are stored only when no
    // profile is named; with one, the colours are expected from its file.
    if (name.isEmpty())
        WriteColorKeys(sec);
}

bool TMyColor::SaveColorFile(const QString &s) const
{
    TIniFile ini(ResolveCase(LocalPath(s)));
    ini.BeginUpdate();
    // Without the erase, entries of an earlier, longer scheme would stay behind in the section.
    ini.EraseSection(ColorSec);
    ini.WriteInteger(ColorSec, QStringLiteral("N"), c.nc);
    // Each entry pairs an item with its colour: if item 40 stands third and is red, the line is
    // C3=40,255.
    for (int32_t i = 1; i <= c.nc; ++i)
        ini.WriteString(ColorSec, QStringLiteral("C%1").arg(i),
                        QStringLiteral("%1,%2").arg(c.c[i].num).arg(c.c[i].cur));
    return ini.EndUpdate();
}

// An empty name or a missing file counts as success and leaves the scheme as it is. False comes
// only from the readability check.
bool TMyColor::LoadColorFile(const QString &s)
{
    if (TrimStr(s).isEmpty())
        return true;
    const QString file = ProfileFileName(s);
    if (!ReadableOrMissing(file))
        return false;
    if (!QFileInfo(file).isFile())
        return true;
    const TIniFile ini(file);
    const int32_t n = ini.ReadInteger(ColorSec, QStringLiteral("N"), 0);
    // Only the entries the file holds are read, in their numbered order, however large its count claims to
    // be; a missing entry reads as item 0, which no scheme holds.
    QStringList idents;
    ini.ReadSection(ColorSec, idents);
    std::map<int64_t, QString> entries;
    for (const QString &ident : idents) {
        if (!ident.startsWith(QLatin1Char('C'), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int64_t k = ident.mid(1).toLongLong(&ok);
        // Of two names with the same number, such as C1 and C01, the first one read wins. The map
        // sorts by value, so C2 is applied before C10, and if both name the same item the later
        // number decides.
        if (ok && k >= 1 && k <= n && !entries.contains(k))
            entries.emplace(k, ini.ReadString(ColorSec, ident, QString()));
    }
    for (const auto &[k, value] : entries) {
        const QStringList parts = value.split(QLatin1Char(','));
        if (parts.size() < 2)
            continue;
        bool okItem = false, okColor = false;
        const int32_t item = TrimStr(parts[0]).toInt(&okItem);
        const int32_t color = TrimStr(parts[1]).toInt(&okColor);
        // Both parts must be decimal integers and the item must be in the scheme; otherwise the
        // entry is skipped and the colour stays unchanged.
        const int32_t i = okItem && okColor ? ColorIndx(item) : -1;
        if (i >= 1)
            c.c[i].cur = color;
    }
    return true;
}

// Call this after the scheme's other items are added, because it finishes by loading the stored
// colours. Items 41 to 47 take the texts cr131 to cr137; flag adds item 40 for schemes that have
// not added it themselves.
void TMyColor::AddLineColors(bool flag, uint8_t l2)
{
    AddColor(1, SysMsg(QStringLiteral("cr119")), RGB(192, 192, 192), 0, 0);
    if (flag)
        AddColor(40, PatternMsg(QStringLiteral("cr130")), RGB(0, 0, 0), 0, l2);
    static constexpr std::array<int32_t, 7> lineColors = {RGB(255, 0, 0),   RGB(128, 128, 0), RGB(128, 0, 0),
                                                          RGB(128, 0, 128), RGB(0, 128, 128), RGB(0, 128, 0),
                                                          RGB(255, 0, 255)};
    for (int32_t k = 1; k <= 7; ++k)
        AddColor(40 + k, PatternMsg(QStringLiteral("cr%1").arg(130 + k)), lineColors[k - 1], 0, l2);
    AddColor(34, PatternMsg(QStringLiteral("cr138")), RGB(0, 0, 255), 0, 0);
    LoadColorProfile();
}

QString DefaultColorProfile()
{
    return ProgDir + QStringLiteral("KRVColor.clr");
}

// Later sources override earlier ones: the default profile file, then the settings, then the
// scheme's own profile. The current colour is the fallback for the settings, so a value from the
// default file survives when no key is stored.
void TMyColor::LoadColorProfile()
{
    LoadColorFile(DefaultColorProfile());
    for (int32_t i = 1; i <= c.nc; ++i)
        c.c[i].cur = LoadCurColor(c.c[i].num, c.c[i].cur);
    LoadColorFile(c.profile);
}

static void ReadProfileName(TMyColor &scheme, const QString &key)
{
    scheme.c.profilesec = key;
    scheme.c.profile = RegIni ? RegIni->ReadString(ColorSec, key, QString()) : QString();
}

void InitDetColors(TMyColor &scheme)
{
    ReadProfileName(scheme, QStringLiteral("DETCLR"));
    // Emptying the list lets the scheme be built again from the start. The profile name has to be
    // read before the items, since AddLineColors already loads that profile.
    scheme.c.nc = 0;
    scheme.AddColor(1, SysMsg(QStringLiteral("cr119")), RGB(192, 192, 192), 0, 0);
    scheme.AddColor(40, PatternMsg(QStringLiteral("cfm108")), RGB(0, 0, 0), 0, 0);
    scheme.AddColor(36, PatternMsg(QStringLiteral("cfm101")), RGB(128, 128, 128), 0, 0);
    scheme.AddColor(4, PatternMsg(QStringLiteral("cfm103")), RGB(0, 128, 0), 0, 0);
    for (int32_t k = 0; k < 16; ++k)
        scheme.AddColor(8 + k, PatternMsg(QStringLiteral("cr%1").arg(103 + k)), piecePalette[k], 0, 1);
    // Items 68 to 83 repeat the piece palette, except that the first is black instead of white.
    for (int32_t k = 0; k < 16; ++k)
        scheme.AddColor(68 + k, PatternMsg(QStringLiteral("cr%1").arg(103 + k)),
                        k == 0 ? RGB(0, 0, 0) : piecePalette[k], 0, 4);
    scheme.AddColor(5, PatternMsg(QStringLiteral("cfm104")), RGB(255, 0, 0), 0, 0);
    scheme.AddColor(6, PatternMsg(QStringLiteral("cfm105")), RGB(0, 255, 0), 0, 0);
    scheme.AddColor(31, PatternMsg(QStringLiteral("cfm109")), RGB(0, 0, 0), 0, 0);
    scheme.AddColor(7, PatternMsg(QStringLiteral("cfm106")), RGB(255, 255, 0), 0, 0);
    scheme.AddColor(56, PatternMsg(QStringLiteral("cfm107")), RGB(0, 128, 0), 0, 0);
    scheme.AddColor(58, SysMsg(QStringLiteral("cr120")), RGB(255, 255, 0), 0, 0);
    scheme.AddLineColors(false, 3);
}

void InitMarkColors(TMyColor &scheme)
{
    ReadProfileName(scheme, QStringLiteral("MARKCLR"));
    scheme.AddColor(1, SysMsg(QStringLiteral("cr119")), RGB(192, 192, 192), 0, 0);
    scheme.AddColor(40, MarkerMsg(QStringLiteral("cmrk103")), RGB(0, 0, 0), 0, 0);
    scheme.AddColor(2, MarkerMsg(QStringLiteral("cmrk101")), RGB(128, 128, 0), 0, 0);
    scheme.AddColor(3, MarkerMsg(QStringLiteral("cmrk102")), RGB(0, 0, 128), 0, 0);
    scheme.AddColor(4, PatternMsg(QStringLiteral("cfm103")), RGB(0, 128, 0), 0, 0);
    for (int32_t k = 0; k < 16; ++k)
        scheme.AddColor(8 + k, MarkerMsg(QStringLiteral("cmrk%1").arg(121 + k)), markerPalette[k], 0, 2);
    // Items 32 and 33 exist only while this setting is on; without them FindColor returns clNone
    // for both numbers.
    if (RegIni && RegIni->ReadBool(QStringLiteral("krvmark"), QStringLiteral("trace"), false)) {
        scheme.AddColor(32, MarkerMsg(QStringLiteral("cmrk119")), RGB(0, 0, 255), 0, 0);
        scheme.AddColor(33, MarkerMsg(QStringLiteral("cmrk120")), RGB(0, 255, 255), 0, 0);
    }
    scheme.AddColor(58, SysMsg(QStringLiteral("cr120")), RGB(255, 255, 0), 0, 0);
    scheme.AddLineColors(false, 3);
}

void InitLineColors(TMyColor &scheme)
{
    ReadProfileName(scheme, QStringLiteral("LINECLR"));
    scheme.AddLineColors(true, 4);
}

int32_t ComponentColor(int32_t c, const TMyColor &scheme)
{
    // Components cycle through items 9 to 23: 1 gives 9, 15 gives 23 and 16 gives 9 again. Zero
    // and negative numbers give item 8, which the cycle never reaches.
    return scheme.FindColor(c > 0 ? 8 + (c - 1) % 15 + 1 : 8);
}

int32_t ReadHPGLPenColor(int32_t n)
{
    // Without a stored value pen 0 is white, pen 2 blue and the others black.
    const int32_t def = n == 0 ? RGB(255, 255, 255) : n == 2 ? RGB(0, 0, 255) : RGB(0, 0, 0);
    return RegIni ? RegIni->ReadInteger(QStringLiteral("tsthpgl"), QStringLiteral("pen %1").arg(n), def)
                  : def;
}

void DrawArrowHead(TCanvas &canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, float s)
{
    QPoint tip, wing1, wing2;
    if (!CalcArrowHead(x1, y1, x2, y2, tip, wing1, wing2, s))
        return;
    // The tip is repeated to close the outline; nothing is drawn when no head can be calculated.
    const std::array<QPoint, 4> outline = {tip, wing1, wing2, tip};
    canvas.Polyline(outline);
}

// ---- off-screen images ---------------------------------------------------------------------------------

TMemImage::TMemImage(TPaintBox *p) : pt(p) {}

// The corners may come in either order, and the rectangle grows by xd and yd on each side. With xd
// at 1, x from 10 to 4 gives left 3 and width 8, which covers columns 3 to 10.
void TMemImage::SetSRCRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int32_t l = std::min(x0, x1) - xd, t = std::min(y0, y1) - yd;
    const int32_t r = std::max(x0, x1) + xd, b = std::max(y0, y1) + yd;
    SrcRect = QRect(l, t, r - l, b - t);
}

void TMemImage::ToImage(int32_t xi, int32_t yi, int32_t xa, int32_t ya)
{
    SetSRCRect(xi, yi, xa, ya);
    MemImage = pt ? pt->GrabPixels(SrcRect) : QImage();
    // The flag is set even without a paint box, when the image is empty; FromImage checks the box
    // again before it writes.
    ImageInMem = true;
}

void TMemImage::FromImage()
{
    // A copy is put back only once, so a second call without a new ToImage does nothing and cannot
    // paste old pixels over a newer drawing.
    if (!ImageInMem)
        return;
    if (pt)
        pt->PutPixels(SrcRect.topLeft(), MemImage);
    ImageInMem = false;
}

// Draws the band from the fixed corner (x0, y0) to the pointer, after saving the pixels under it.
// The previous band must be removed with FromImage first, or it becomes part of the saved
// background. The moving corner is recorded even without a paint box.
void TZoom::ShowZoomRect(int32_t x, int32_t y)
{
    x1 = x;
    y1 = y;
    if (!pt)
        return;
    ToImage(x0, y0, x, y);
    TCanvas &canvas = pt->Canvas();
    const int32_t saved = canvas.Pen.Color;
    canvas.Pen.Color = clBlack;
    const std::array<QPoint, 5> band = {QPoint(x0, y0), QPoint(x0, y), QPoint(x, y), QPoint(x, y0),
                                        QPoint(x0, y0)};
    canvas.Polyline(band);
    canvas.Pen.Color = saved;
    pt->update();
}
