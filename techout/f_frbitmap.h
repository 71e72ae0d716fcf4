// Report bitmaps: an off-screen picture on which pieces and markers are drawn in model millimetres, to be put
// into a picture object of a report page (technology reports, printing and exports).
#pragma once

#include "f_prn.h"
#include "p_canvas.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

struct DetRec;
struct detmark;
struct detpoint;
struct detsection;

class TFRBitmap
{
public:
    TFRBitmap();
    ~TFRBitmap();
    TFRBitmap(const TFRBitmap &) = delete;
    TFRBitmap &operator=(const TFRBitmap &) = delete;

    printsetup prp;
    bool r90 = false;
    TPenStyle ops = TPenStyle::psSolid;
    float scale0 = 1;
    int32_t axl = 0, ayu = 0, axr = 0, ayb = 0;

    // A new white picture of the size (empty when a side is 0 or it cannot be allocated); pen, brush and font
    // of the canvas are kept.
    void SetSize(int32_t width, int32_t height);
    int32_t Width() const { return image_.width(); }
    int32_t Height() const { return image_.height(); }
    // A copy: the canvas keeps painting into its own.
    QImage Image() const { return image_.copy(); }
    TCanvas &Canvas() { return *canvas_; }

    int32_t BMX(float x) const;
    int32_t BMY(float y) const;
    void MoveTOAbs(int32_t px, int32_t py);
    void LineTOAbs(int32_t px, int32_t py);
    void MoveTO(float x, float y);
    void LineTO(float x, float y);
    TPenStyle SetPS(TPenStyle style);
    void DashLine(bool dashed, float x, float y);
    void TextStrAbs(int32_t px, int32_t py, const QString &s, double angle);
    void AngleTextStr(const QString &s, float x, float y, double angle);
    void TextStr(const QString &s, float x, float y);
    QSize TextExtent(const QString &s) const;
    void FormatTextStr(const QString &s, float x0, float y0, float x1, float y1, double angle);
    void AngleTextOut(const QString &s, float x, float y, float angle);
    void AngleMark(const detpoint &point, const detmark &mark);
    void CalcSec(detsection &s) const;
    void bmpPrintMark(bool printpieceprint, const DetRec &d, detsection &s);

private:
    // Every turned text: the font turned by tenths of a degree, the corner one pixel low, the font restored.
    void TurnedText(int32_t px, int32_t py, double degrees, const QString &s);

    QImage image_;
    std::unique_ptr<TCanvas> canvas_;
};
