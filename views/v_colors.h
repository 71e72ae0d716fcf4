// Colour schemes of the drawing windows (numbered items with defaults, the user's colours in the settings and
// in ".clr" profile files) and the off-screen images that save and restore a part of a paint box: the zoom
// transform with its rubber band and the turned rectangle of a mark being placed (pattern views).
#pragma once

#include "d_Common.h"
#include "d_det.h"
#include "p_canvas.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

class TPaintBox;

// One colour item.
struct color1rec {
    QString Name;
    int32_t num = 0;
    int32_t def = 0;
    int32_t cur = 0;
    int32_t ver = 0;
    uint8_t lev2 = 0; // group in the colour dialog: 0 none, 1 to 4
    int32_t ai = 0;
};

constexpr int32_t MaxColorItems = 128;

// The data of a scheme; c is used from 1 to nc. The thread colour table of the technology editor has a record
// of the same name: a namespace of its own keeps the two types (and their inline members, the destructor
// among them) apart in a program that links both.
namespace colorscheme
{
struct colors {
    QString profilesec;
    QString profile;
    int32_t nc = 0;
    std::array<color1rec, MaxColorItems + 1> c;
};
} // namespace colorscheme
using colorscheme::colors;

class TMyColor
{
public:
    colors c;

    void AddColor(int32_t nr, const QString &name, int32_t def, int32_t ver, uint8_t l2);
    int32_t ColorIndx(int32_t nr) const;
    int32_t FindColor(int32_t nr) const;
    int32_t LineColor(int32_t i) const { return FindColor(40 + i); }
    int32_t DefinedColor(int32_t v) const { return v == clNone ? LineColor(0) : v; }
    int32_t ContourColor(const OneDetInf &inf) const { return DefinedColor(inf.clr); }
    int32_t CutColor() const { return FindColor(34); }
    int32_t InnerPlotColor(int32_t defcolor, int32_t iclr) const;
    int32_t InnerLineColor(int32_t defcolor, const detpoint &pt) const;
    int32_t InnerColor(int32_t defcolor, const detpoint &pt) const;
    static int32_t LoadCurColor(int32_t k, int32_t def);
    void LoadRegColors();
    void WriteColorKeys(const QString &sec) const;
    void SaveColors(const QString &sec) const;
    // False when the file could not be written; it then keeps what it held.
    bool SaveColorFile(const QString &s) const;
    // A folder or a file that cannot be read in the profile's place is named and leaves the colours (false);
    // a blank name or a missing file reads nothing.
    bool LoadColorFile(const QString &s);
    void AddLineColors(bool flag, uint8_t l2);
    void LoadColorProfile();
};

// The program's colour profile in the program folder, loaded under every scheme's own colours.
QString DefaultColorProfile();

// The standard schemes: piece view, marker view, line colours.
void InitDetColors(TMyColor &scheme);
void InitMarkColors(TMyColor &scheme);
void InitLineColors(TMyColor &scheme);

// The default colour of component c of a model: palette item 8 + ((c - 1) mod 15 + 1), item 8 for c <= 0.
int32_t ComponentColor(int32_t c, const TMyColor &scheme);

// The screen colour of plotter pen n for imported HP-GL and DXF drawings.
int32_t ReadHPGLPenColor(int32_t n);
// The outline of an arrow head on the line from (x1, y1) to (x2, y2), its tip s pixels from the start (the
// end when s is 0).
void DrawArrowHead(TCanvas &canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, float s);

// Saved pixels of a rectangle of a paint box, put back later.
class TMemImage
{
public:
    explicit TMemImage(TPaintBox *p);
    virtual ~TMemImage() = default;

    int32_t xd = 1, yd = 1;
    bool ImageInMem = false;
    TPaintBox *pt = nullptr;
    QImage MemImage;
    QRect SrcRect; // right and bottom exclusive

    void SetSRCRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    QRect ImageRect() const { return QRect(0, 0, SrcRect.width(), SrcRect.height()); }
    void ToImage(int32_t xi, int32_t yi, int32_t xa, int32_t ya);
    void FromImage();
    void Clear() { ImageInMem = false; }
    void ADDImage(int32_t x, int32_t y)
    {
        xd = x;
        yd = y;
    }
};

// The transform of a drawing window (model mm to paint-box pixels) and its rubber band.
class TZoom : public TMemImage
{
public:
    using TMemImage::TMemImage;

    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    float Scale = 0, RevScale = 0;

    // Inline: a piece's every point goes through them on each repaint.
    int32_t ZoomX(float x) const { return RoundSingle((x - Left) * Scale) + 1; }
    int32_t ZoomY(int32_t maxy, float y) const { return maxy - RoundSingle((y - Top) * Scale) - 1; }
    void ZoomPos0(int32_t x, int32_t y)
    {
        x0 = x;
        y0 = y;
    }
    void ShowZoomRect(int32_t x, int32_t y);
    void ZoomInit(int32_t x, int32_t y)
    {
        ZoomPos0(x, y);
        ShowZoomRect(x, y);
    }
};

struct textrect {
    bool img = false;
    int32_t indx = 0, xp = 0, yp = 0;
    std::array<QPoint, 5> p;
    int32_t x = 0, y = 0, tx = 0, ty = 0;
};

// The turned rectangle of a text or picture mark being placed.
class TTextImage : public TMemImage
{
public:
    using TMemImage::TMemImage;

    float px0 = 0, py0 = 0, a0 = 0, pxa = 0, pya = 0;
    textrect mr;
};
