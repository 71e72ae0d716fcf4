// The piece window: the arrow window with a grid and its snapping, point decorations (notches, construction
// ticks), sections with their lengths, the grain line, a rubber line between two points, picking, and the
// marks, fills, pictures and inscriptions that hang on a piece's inner points (pattern views).
#pragma once

#include "v_arrowwin.h"
#include "v_detpick.h"

#include <functional>

// The stripe segments of a fabric check on a piece: the check's definition text, anchored at a point and
// clipped to the contour, as pairs of points; the number of points. The pattern store's fabric checks; tests
// put their own, and empty, a check shows only its anchor.
extern std::function<int32_t(const DetRec &d, const QString &definition, const detpoint &anchor,
                             pntarray &pts)>
    KareLinesHook;
// The two point ids named in a section parameter text, 0 and 0 when it names none. The pattern store's
// section-file routine; tests put their own, and empty, no dimension is drawn.
extern std::function<void(const QString &par, int32_t &a, int32_t &b)> SecParamPairHook;

// Pictures of marks are built at their size in pixels; past this many pixels one is drawn as its frame.
constexpr int64_t MaxMarkPicturePixels = 4096 * 4096;

class TDetWindow : public TArrowWindow
{
public:
    TDetWindow(QScrollArea *sb, TPaintBox *pb, TPanelBar *stb);
    virtual ~TDetWindow();

    // Whether an inner point is hidden from picking; the model window decides by its view settings.
    virtual bool PntHidden(const detpoint &pt) const;

    bool gridshow = false;
    uint16_t gridstx = 0, gridsty = 0;
    bool forcebitmap = false;
    bool ignorerect = false;
    bool RLineOnScr = false;
    bool movedeskenable = true;
    activepoint RLine0, Rline1;
    std::unique_ptr<TMemImage> Rline;
    int32_t lastactive = -1;
    activepoint lastapnt;
    std::unique_ptr<TTextImage> IMG;
    bool ignoregrid = false;
    // A one-shot filter of the next pick; it is removed after the scan.
    std::function<bool(const DetRec &d, int32_t i)> PointFilter;

    bool GridOnScr() const { return gridshow; }
    void SetGridOnScr(bool on) { gridshow = on && gridstx != 0 && gridsty != 0; }
    uint16_t GridStepX() const { return gridstx; }
    uint16_t GridStepY() const { return gridsty; }
    void SetGridStepX(uint16_t s);
    void SetGridStepY(uint16_t s);

    // Grid.
    void PaintGrid();
    void PaintGridRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void GridCorrectDXDY(float x0, float y0, float x, float y, float &dx, float &dy) const;

    // Point decorations.
    void FillPntColor(int32_t x, int32_t y, int32_t c, int32_t r);
    void DrawPointTick(bool longTick, const detpoint &p1, const detpoint &p2);
    void DrawCPoint(const detpoint &p1, const detpoint &p2, bool longTick)
    {
        DrawPointTick(longTick, p1, p2);
    }
    void DrawConstr(const DetRec &d, int32_t i, float l, bool longTick);
    void DrawNotch(const DetRec &d, int32_t i, float l);
    void DrawNPoint(const detpoint &p1, const detpoint &p2, bool c);
    int32_t NotchLen() const;

    // Picking.
    void SetDetActivePnt(DetRec &d, int32_t i, activepoint &a) { ::SetDetActivePnt(d, i, a); }
    bool SetSelectActivePnt(DetRec &d, float x, float y, bool useinner, bool onlyinner, int32_t t,
                            activepoint &a);
    bool SetActivePnt(DetRec &d, float x, float y, bool inner, activepoint &a)
    {
        return SetSelectActivePnt(d, x, y, inner, false, -1, a);
    }
    bool SetActivePntAtr(DetRec &d, float x, float y, int32_t t, bool inner, activepoint &a)
    {
        return SetSelectActivePnt(d, x, y, inner, false, t, a);
    }
    void SetActiveLine(DetRec &d, float x, float y, bool inner, activepoint &a);

    // Grain line.
    void DrawOriLine(DetRec &d, bool tolr);
    void DrawGrainLine(const detpoint &P, const detpoint &Q, bool rotzero, bool endarrow);
    void DrawChordAtAngle(DetRec &d, const detpoint &X, float a);

    // Rubber line between two active points.
    void SetRotationLine(const activepoint &a);
    void SetDirectLine(const activepoint &a);
    void DrawRotationLine();
    void HideDirectLine();
    void InitDirectLine();
    bool RemoveRotationLine();

    // Sections and measurements.
    void DrawDetSecColor(detsection &s, int32_t color);
    void DrawSection(const detsection &s, bool smooth, bool showlen);
    void DrawSectionLength(const detsection &s);
    float DrawContourStretch(DetRec &d, int32_t a, float &len, int32_t end);
    void DrawPointLine(const DetRec &d, int32_t a, int32_t b);
    void DrawArrowHeadClr(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float s, int32_t color);
    void DrawTransformerParam(const pntarray &a, int32_t n, const QString &par);
    void HideSRCRect();

    // Marks, fills and pictures.
    void DrawNamePnts(DetRec &d, bool marker, bool showprnt, bool inner);
    void DrawFillArea(DetRec &d);
    void DrawBitMap(const DetRec &d, int32_t i, float x, float y, TCanvas *bmc);
    void DrawPictureFrame(bool mirror, float x, float y, float w, float h, float a);
    void DrawPictureInArea(const std::vector<QPoint> &pts, int32_t top, int32_t left, int32_t ftx,
                           const QImage &bitmap, TCanvas *canvas);
    void DrawMarkText(const detmark &m, const detpoint &pt);
    void DrawTextMark(const detmark &m, const detpoint &pt);
    void DrawListMark(const detmark &m, const detpoint &pt);
    void DrawTextAt(const QString &s, const detpoint &pt, float h, float d, float x, float y, float a,
                    int32_t color);
    void DrawPointInscription(DetRec &d, int32_t i);
    // A marker's label: a mark of that name and kind at that point.
    void DrawMarkLabel(const QString &name, uint8_t kind, const detpoint &pt);
    void DrawSectionLines(const detsection &s);

    // The place, angle, height and character width of the texts of a point.
    static void PointTextPlace(const detpoint &pt, float &x, float &y, float &a, float &h, float &cw);

private:
    TPickView PickView();
    std::vector<QPoint> ScreenPoints(const pntarray &pts, int32_t from, int32_t to) const;
};
