// The model window: every piece of an open model at its place on the desk, in one of the show types, with
// groups, clones, the graded view's sizes, a saved second layout and the status panels about the piece under
// the pointer (pattern views).
#pragma once

#include "d_memmod.h"
#include "p_filestamp.h"
#include "v_detwin.h"
#include "v_setup.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

// The tool modes of the model window.
enum class mode {
    Outer,
    Moving,
    FindVRot,
    FindHRot,
    Rot2DetMan,
    Rotating,
    CheckRotating,
    Measure,
    Grouping,
    DestroyGroup,
    DestroyGRP1Det,
    MeasureLine,
    SelectDet,
    Selecting
};

// Attribute bits of a piece position that only the window uses.
constexpr int32_t atrKeptHidden = 5;
constexpr int32_t atrHasBak = 8;
constexpr int32_t atrErased = 9;

// A measured-line reference of a formula text: two point ids on a piece position, along the contour ("~")
// or straight ("|").
struct infopartref {
    int32_t det = 0;
    int32_t p1 = 0, p2 = 0;
    bool contour = false;
};
// The references of s in order, "@" piece ids turned into positions first; a lone or unterminated delimiter
// ends the scan. A reference that names no piece or no point keeps det or its points 0.
std::vector<infopartref> InfoPartRefs(const TMemMod &m, QString s);

// The polyline length of points n1..n2 of a piece (in either order, held to its points).
double StretchLength(const DetRec &d, int32_t n1, int32_t n2);

class TModWindow : public TDetWindow
{
public:
    TModWindow(QScrollArea *sb, TPaintBox *pb, TPanelBar *st);
    ~TModWindow() override;

    bool repcmd = false;
    bool groupstarted = false;
    int32_t sx0 = 0, sy0 = 0;
    showdettype saveshowtype = ShowDetMirror;
    QString sbstr;
    bool modify = false;
    bool showbd = false;
    bool holdrot = false;
    int32_t showruletype = 1;
    bool drawcontour1 = false;
    mode currentmode = mode::Outer;
    showdettype showtype = ShowDetMirror;
    activepoint aline, alpnt;
    uint16_t corder = 0;
    std::array<uint16_t, ModelPositionSlots + 1> order{};
    std::unique_ptr<TMemMod> ownpos;
    TMemMod *pos = nullptr;
    bool stpmeasure = false;
    QString currentpar;
    modsetup stp;
    float apnt = 0, xpr = 0, ypr = 0;
    bool InnerPntsOnScr = false;
    bool MeasureMargin = false;
    activepoint activeline;
    detpoint ap;
    screenmodel BakDetsPos{};
    std::unique_ptr<ModXY> BakDets;
    QWidget *form = nullptr;

    // Read returns whether the layout changed and clears the mark.
    bool Modified()
    {
        const bool m = modify;
        modify = false;
        return m;
    }
    void SetModified(bool m) { modify = m; }
    bool BakDetVisible() const { return showbd; }
    void SetBakDetVisible(bool v) { showbd = v; }

    bool PntHidden(const detpoint &pt) const override;
    // Draws the shown pieces that meet a screen rectangle; the seam-marking window draws its own way.
    virtual void DoReDraw(int32_t xi, int32_t yi, int32_t xa, int32_t ya);

    void Assign(TMemMod *m) { pos = m; }
    void AttachXY(ModXY *c);
    void InitShow(QWidget *f, showdettype s);
    void LoadColor() { InitDetColors(*clr); }
    void SetScale1() { TScrollWindow::SetScale1(stp.ScrWidth, stp.ScrHeight); }

    void SetShowType(showdettype s);
    void Panorama();
    void CalcDetMinMax();
    void DoPaint();
    void DrawDet(int32_t i);
    void DrawGroup(int32_t i);
    void DrawGroupColor(int32_t i) { DrawGroup(i); }
    void DrawGroupNClone(int32_t i);
    void RedrawDet(int32_t i);
    void HideDet(int32_t i);
    void HideGroup(int32_t i);
    void HideGroupNClone(int32_t i);
    bool DetVisible(const DetRec &d);
    // Whether the screen box of d, a pixel wider each way, meets clip (an empty clip is the whole window).
    static bool DetMeetsClip(const DetRec &d, const QRect &clip);
    bool GetDetINXY(DetRec &d, int32_t s, int32_t i);
    void DrawCurrentSize(int32_t s);
    void FindSizeBounds(int32_t &mi, int32_t &ma) const;
    int32_t WhatNextSize(int32_t s, int32_t k, const SizeRec &sz) const;
    void ChangeGRDSize(int32_t k);
    QString InfoLine(int32_t a);
    // The mean change per size of the polyline length of points n1..n2 of piece i over the sizes in use of
    // the graded selection; 0 with fewer than two sizes in use.
    float CalcGradeDL(int32_t i, int32_t n1, int32_t n2);
    // The status panels about the piece under the pointer, when it differs from the last one.
    void ShowActiveDetInfo(int32_t n);

    void GetBakDet(DetRec &d, int32_t i);
    bool DrawNewBakDet(int32_t i);

    // Picking on the desk.
    int32_t FindActiveCover(int32_t sx, int32_t sy, bool cover);
    int32_t FindActive(activepoint &a, int32_t sx, int32_t sy);
    bool FindActivePntCtrl(activepoint &a, float x, float y, bool onlyinner, int32_t t);
    bool FindActivePnt(activepoint &a, float x, float y) { return FindActivePntCtrl(a, x, y, false, -1); }
    bool FindActivePntAtr(activepoint &a, float x, float y, int32_t t)
    {
        return FindActivePntCtrl(a, x, y, false, t);
    }
    bool FindActiveLine(activepoint &a, float x, float y);
    bool NamePntType(activepoint &a);
    // Point information in the status panels, the arrow at the point, and the point kept as its piece
    // position's active point; nothing but the arrow hidden for no piece.
    void ShowPntAtr(const activepoint &a);
    // The arrow moved by i points, round the contour (or all points while inner points are on screen).
    void ShowNextPoint(int32_t i);

    // Point-to-point measuring: a place picked (a point, or a line position when ctrl differs from the
    // measuring-by-points setting), the first point marked by the arrow, the figures in the status panels.
    void DoMeasure(float x, float y, bool ctrl);
    void InfoMeasure();
    void MoveMeasure(float x, float y);
    // The arrow at a, which makes it the first point of a measurement.
    void MarkActivePnt(const activepoint &a);

    // Piece drawing by show type.
    void DrawMemDet(DetRec &d, int32_t n);
    void DrawInnerDet(DetRec &d, int32_t n);
    void DrawOrderDet(DetRec &d, int32_t n);
    void DrawSymmLine(const DetRec &d);
    void SelectPen(const DetRec &d, int32_t n, int32_t n1);
    void DrawPntId(const DetRec &d, int32_t i);
    void DrawPntLongIds(const DetRec &d, int32_t n1, int32_t n2);
    void DrawSCRAnnotation(DetRec &d);
    // The run-in factors: the lower ones at the left extreme, the upper ones at the right, in red.
    void DrawRunIn(const DetRec &d);
    // The screen box of piece n grown by the room its drawing and labels need in the show type.
    QRect ImageRect(const DetRec &d, int32_t n);
    static bool FilledShowType(showdettype s, bool drawComp);

    // Tool modes: what the next mouse action on the desk does.
    void SetMode(mode m);
    void NullMode();
    void InfoMode(TPanelBar *s);
    QString ModeText(mode m) const;
    void StartSelectDet(int32_t n);
    void StartMeasure(int32_t n);
    void StartMeasureLine(int32_t n);
    // Ends point-to-point measuring with every status panel emptied.
    void StopMeasure();
    void StartCreateGroup(bool mult, int32_t n);
    void StartDestroyGroup(bool all, int32_t n);
    void StartMoveDet(int32_t x, int32_t y);
    void StartRotateDet(int32_t x, int32_t y, bool hr);
    void StartRotateControl(int32_t x, int32_t y, bool hr);
    // The piece under the pointer while a turning tool waits: its rotation, the pointer's place and the arrow
    // at its position's active point, told again only when the piece changes.
    void FindActiveDetAPnt(int32_t x, int32_t y);
    // FindActive with the model's seams left out of the pieces while it looks, then put back as they were.
    int32_t FastFindActive(int32_t sx, int32_t sy);
    void DrawActSec(const activepoint &, bool) {}
    void MoveGroup(int32_t x, int32_t y);
    void StopGroup();
    void Rotation0();
    // A step over a quarter turn (the pointer jumped across the centre) turns nothing.
    void RotateDet(int32_t x, int32_t y, TPanelBar *s);
    void SelectAngle(float, float &) {}
    void ShiftDet(float x, float y, int32_t &key);
    void ScrShift1Det(int32_t i, float dx, float dy);
    void FindPosInGrid(float x, float y, float &dx, float &dy);
    // Applies or lifts the selection filter; false when there was nothing to do.
    bool DoSelectDet();
    void SelectComps(int32_t c);
    void SelectComp(int32_t c, bool select);
    // Selects the pieces whose offset point lies in the world rectangle, bounds included.
    void SelectInRect(float x1, float y1, float x2, float y2);
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t x, int32_t y);
    void MouseMove(TShiftState Shift, int32_t x, int32_t y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t x, int32_t y);
    void KeyPress(int32_t &key);
    void KeyDown(int32_t key, TShiftState Shift);
    void MouseWheel(int32_t delta);
    // The rubber band of grouping and selecting, in screen points; drawn over the next paint.
    QRect band;

    // Section measuring: the section under the pointer drawn dashed fuchsia, its length in panel 1 and, in
    // the graded view, its mean change per size in panel 2.
    void CalcLineLen(int32_t x, int32_t y);
    void DrawMeasureLine(activepoint &a, bool active, int32_t n1, int32_t n2);
    void HideMeasureLine();

    // Draws in colour c the measured lines a formula text names, on the shown pieces that have both points.
    void DrawInfoPart(const QString &s, int32_t c);

    // Dragging a group: the desk under the group's image rectangle saved in IMG (only its visible part),
    // then the outlines of its pieces drawn over it in their contour colours.
    void GroupImage(int32_t i);
    // What the paint draws over the pieces: the active line, the rubber band and a dragged group's outlines.
    void PaintOverlays();
    // Moves the rubber band to r (none when null) and marks where it was and where it is for the next paint.
    void SetBand(const QRect &r);
    // The arrow and lastapnt at a picked place; on a segment (not a line end) they take the segment's two
    // points and the rotation line is drawn between them.
    void SetDetRotationLine(const activepoint &a);
    // Highlights the stretch from the arrow's point to a on the arrow's piece; false when nothing is drawn.
    bool ShowActiveLine(const activepoint &a, bool atr);
    // Draws the stretch n1..n2 of d (screen points computed) in fuchsia and adds its length to l.
    void DrawActiveLine(DetRec &d, int32_t n1, int32_t n2, float &l);
    void HideActiveLine();
    // The nearest contour section end, or the nearest point (inner only with ctrl), and the active part
    // from the arrow's point to it.
    void FindCPntDetPart(activepoint &a, float xf, float yf);
    void FindDetPart(activepoint &a, float xf, float yf, bool ctrl);
    // The nearest point over the shown pieces, inner points taken only with useinner.
    bool FindNearestPoint(activepoint &a, float x, float y, bool useinner, bool onlyinner, int32_t t);
    // The active line to a, or else the point information of a with no line shown.
    void ShowActivePart(const activepoint &a);
    // Joins the arrow's piece (and its group) to the picked point or a nearer grid node; true when it moved.
    bool DOConnectDet(float x, float y);

    // The pieces a partial redraw would take; tests read it.
    std::vector<int32_t> RedrawnPieces;

    // ---- piece drawing: seam line, margin contour, contour parts, labels, mirror copy, pictures ----------
    // Opens the temporary model of the current model selection into the window's open model, on c.
    void LoadTMPModel(ModXY *c);
    // The seam line of a piece with allowances, dotted black where either end of a segment has a width.
    void DrawSeamLine(const DetRec &d);
    // The contour offset by each point's margin, grey, with its section lengths when asked.
    void DrawMarginContour(const DetRec &d, bool lengths);
    // The piece without its cut-away parts filled grey, and the number of each part at its middle.
    void DrawContourParts(const DetRec &d);
    // The text of a point's rule label by showruletype; empty when nothing is shown.
    QString RuleLabel(const DetRec &d, const detpoint &pt) const;
    void DrawRuleLabels(const DetRec &d, int32_t from, int32_t to);
    // At the middle of each seam-line segment: its first point's allowance width, or its margin.
    void DrawSeamWidths(const DetRec &d, bool margin);
    // The line of the parameter named by currentpar in the piece's parameter text.
    void DrawMeasureParam(const DetRec &d);
    // The mirror image of a piece cut in pairs, drawn under it.
    void DrawMirrorCopy(const DetRec &d, int32_t n);
    // The ends of inner lines that start at a cut point, with the cut direction's arrow when asked.
    void DrawCutLineEnds(const DetRec &d);
    // The section file of an isolated mark point placed there and drawn; false when it has none.
    bool DrawMarkSection(const DetRec &d, int32_t k, int32_t color);
    // The component's fill: its picture from the model folder, else its colour; hatched for a clone.
    void SetComponentBrush(const DetRec &d, bool clone);
    // The component picture of a piece, read again only when its file changed; null when there is none.
    QImage ComponentPicture(const DetRec &d);
    // The contour's screen points with its curve stretches sampled, for fills and outlines.
    std::vector<QPoint> ExpandedOutline(const DetRec &d);
    // The outlines of n's group (n alone outside a group) in red or in their contour colours.
    void OutlineGroup(int32_t n, bool red);
    struct ComponentPictureEntry {
        FileStamp stamp;
        QImage image;
    };
    std::map<QString, ComponentPictureEntry> ComponentPictures;

private:
    ModXY &Model() const { return *pos->cm; }
    void ClearModeMarks();
    void StartDrag(int32_t x, int32_t y);
    void ShiftGroup(int32_t i, float dx, float dy);
    int32_t PieceCount() const;
    // The pieces to search for a pick: the one under the pointer first, then every shown piece, each in the
    // sizes it is shown in; the callback answers whether the piece took the pick.
    void ForEachShownPiece(const std::function<bool(DetRec &d, int32_t n, int32_t s)> &pick);
    std::vector<int32_t> GroupOf(int32_t i) const;
    std::vector<int32_t> ClonesOf(int32_t i) const;
    void Erase(const std::vector<int32_t> &pieces);
    void SetPanel(int32_t k, const QString &text);
    void DrawSegments(DetRec &d, int32_t n, int32_t from, int32_t to, bool inner);
    void DrawPoints(DetRec &d, int32_t from, int32_t to);
    void DrawPointLabels(const DetRec &d, int32_t from, int32_t to);
    void DrawPointNumber(const DetRec &d, int32_t i, int32_t color);
    bool WritesLengths(int32_t n) const;
    int32_t ComponentBrush(const DetRec &d) const;
    // The graded view's full paint, its fetching done ahead on a second thread.
    struct GradedBatch;
    struct GradedPipe;
    void DrawGradedPieces();
    // Piece n fetched in the base size and, when it meets clip, in every size in use, screen points made.
    void FetchGradedPiece(GradedBatch &b, int32_t n, const QRect &clip);
    void DrawGradedBatch(const GradedBatch &b);
    int32_t drawingSize_ = 0;
    std::unique_ptr<DetRec> work_;
    std::unique_ptr<GradedPipe> graded_;
    std::unique_ptr<GradedBatch> single_; // a single piece drawn in the graded view
    // DrawPoints' screen points, kept between pieces.
    std::vector<QPoint> pointsAt_;
};
