// The plot preview: what a plot job will put on the plotter's media (roll or sheets, joints, pages, marker
// frame, titles, ruler, check stubs, stitches, labels, pieces, grade nests, a sections file or a stored HP-GL
// file), drawn on screen with the plotter's own parameters, pen colours and text rules (markers, plotting and
// cutting).
#pragma once

#include "d_marks.h"
#include "pl_hpglread.h"
#include "pl_params.h"
#include "pl_text.h"
#include "v_detwin.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <set>

struct fullmark;
struct plotgrade;

// The drawing options of the running job as the preview reads them.
struct TPreviewDrawOptions {
    bool ShowTitle = false;
    uint8_t GrainLineType = 0;
    bool GrainTolerance = false;
    bool LongGrainLine = false;
    bool ShowInscription = false;
    bool ShowInner = false;
    uint8_t InscriptionAngle = 0; // degrees
    MarkLines InscriptionLines;   // [1..6]
    bool ShowOffsetContour = false;
    bool ShowNotches = false;
    bool ShowPointMarks = false;
    bool ShowMarks = false;
    bool ShowContour = false;
    bool ShowSeams = false;
    bool OnlyInner = false;
    bool ShowLabels = false;
};

// ---- the plot engine's routines the preview shares with the plot output --------------------------------
// The plot output's entry fills these at start-up; while one is empty the preview does without it (no
// plotter is reloaded, no option changes, no title, no inscription place, no fold label, no net outline).

// Reads plotter n and its plot parameters for a picture of this kind.
extern std::function<void(int32_t n, uint8_t kind)> LoadPlotterForJobHook;
// Copies the job's drawing options (and whether curves are smoothed) that the last load set.
extern std::function<void(TPreviewDrawOptions &options, bool &smoothCurves)> PlotDrawOptionsHook;
// The title lines of a marker: statistics, complects and comment, cut at the marker width.
extern std::function<QStringList(fullmark &marker)> MarkerTitleLinesHook;
// The copy a piece is drawn from, its inner lines rebuilt (those that are no cut lines hidden with
// onlyInner).
extern std::function<void(const DetRec &placed, DetRec &copy, bool onlyInner, bool modelGrainLine)>
    PreparePlotPieceCopyHook;
// The fold labels of a piece on a fold for a text of that length and height: upper left corners and
// directions (radians); the number of labels, 0 when the piece is not on a fold.
extern std::function<int32_t(const DetRec &d, float length, float height, std::array<QPointF, 2> &at,
                             std::array<float, 2> &angle)>
    FoldLabelPlacesHook;
// The inscription's place with the fit rule (kept at least low + line above the picture's lower edge and
// high - line below its upper one): the first line's upper left corner, the angle in radians, the text size
// and the wrap width in characters (0 no wrapping). False when the piece has no room for it.
extern std::function<bool(const DetRec &d, const MarkLines &lines, const VarValue &v, float step,
                          bool scaling, float low, float high, float &x, float &y, float &angle, textsize &ts,
                          int32_t &wrap)>
    PlaceInscriptionHook;
// The net outline of placed piece i of a marker that grows its pieces by margins, at (xp + dx, yp + dy);
// false when the piece has no margins.
extern std::function<bool(fullmark &fm, int32_t i, float dx, float dy, DetRec &det)> NetPieceOutlineHook;
// While set, every line of a piece takes the plot draw colour (the grade colour of a nest's size); shared
// with the plot output, which points this at its own flag.
extern bool *PlainColourFlag;

// The size of a grades job that is drawn as cut; the output dialog sets it to 1 when it opens a grades job.
extern int32_t CutGradeNumber;

class TPlotWindow : public TDetWindow
{
public:
    // Over the dialog's scroll box and paint box, without a status bar. The window's colour scheme is the
    // shared plot scheme from here to its end.
    TPlotWindow(QScrollArea *sb, TPaintBox *pb, PlotTextOutProc proc = nullptr);
    ~TPlotWindow() override;

    VarValue dim;
    PlotTextOutProc textproc;
    int32_t DrawXN = 1, DrawYN = 1;
    float DrawShiftX = 0, DrawShiftY = 0;
    float MediaShiftY = 0;
    bool initpltwnd = false;
    pcliprg clip;
    float lxshift = 0, lyshift = 0;
    int32_t lastcmd = 0;
    // The job options of the last load, and whether curves are smoothed.
    TPreviewDrawOptions opts;
    bool SmoothCurves = true;

    // Primitives, mm.
    void ExecText(float x1, float y1, float x2, float y2);
    // size: character width x, height y, line gap a (mm); angle in radians.
    void DrawText(const QString &text, const textsize &size, int32_t colorIndex, float x, float y,
                  float angle);
    void DrawSpecLine(const specline &line);
    int32_t GetPlotPenColor(int32_t pieceColor, int32_t lineKind) const;
    int32_t CutColor() const;

    // The job: media and picture.
    void DrawPictureFile(int32_t plotter, fullmark &marker, uint8_t kind, const QString &fileName,
                         plotgrade &grades);
    void DrawPictureMark(int32_t plotter, fullmark &marker, uint8_t kind, const QString &fileName,
                         plotgrade &grades);
    void DrawMedia();
    void DrawMarkKadr();
    void DrawFrame(fullmark &marker);
    void DrawLOLabels(const fullmark &marker);
    void DrawKarex(const fullmark &marker, bool fromStart, float yshift, float xshift);
    void DrawStripe(float x1, float y1, float x2, float y2, bool fromStart, float yshift, float xshift);
    void DrawDetFrame(float x0, float y0, float x1, float y1);
    void DrawSegments(const QString &fileName);
    void DrawHPGLFile(const QString &fileName, bool screenFont);
    void DrawHP(hpfile &f, int32_t first, bool screenFont, int32_t last);
    void GetHPGLXY(const hpfile &f, int32_t i, float &x, float &y) const;
    // Sum over the title lines of height plus gap, each rounded; 0 for a marker without a layout mode.
    float TitleWidth(fullmark &marker) const;

    // Pieces.
    void DrawDet(const DetRec &piece, bool withInscription, bool asCut);
    void DrawSew(const DetRec &piece);
    // Counting the sections marks the piece's section kind: it takes the drawing's own copy.
    void DrawInnerSec(DetRec &piece, bool cutInner);
    void DrawDetLabels(const DetRec &piece);
    void DrawCutRing(const DetRec &piece);
    void DrawMarker(fullmark &marker, float xshift);
    void DrawGrades(plotgrade &grades, const QString &fileName);

    // The job files whose read error was shown: every repaint reads them again, the user hears of it once.
    std::set<QString> reportedFiles;

private:
    void LoadJob(int32_t plotter, uint8_t kind);
    void PageClip();
    // The clip rectangle shifted by the sheet and widened by the picture margins, in pixels.
    void SetPixelClip();
    void RemovePixelClip();
    void Line(float x1, float y1, float x2, float y2);
    void Polyline(const detsection &s);
    void DrawTitleBlock(fullmark &marker, bool left, bool right, float &offset, float start, float E,
                        float F);
    void DrawEdgeLines(const fullmark &marker, float E, float F);
    void DrawRuler(const fullmark &marker, float E, float F);
    void DrawPageNumbers();
    void DrawHPGLCommand(hpfile &f, int32_t i, bool screenFont);
    void DrawDetContour(DetRec &d);
    void DrawPointMark(const DetRec &d, int32_t i, const VarValue &v, const detmark *mark);
    void DrawInscription(const DetRec &d);
    void DrawFoldLabels(const DetRec &d);
    void DrawPointText(const DetRec &d, int32_t i, const QString &text, float x, float y);
    // Reads a job file through reader, showing its error only the first time.
    template <class Read> bool ReadOnce(const QString &file, Read read);

    // The repaint's clip, taken by the outermost drawing call: every clip region of the preview lies within
    // it and ends by going back to it.
    struct TRepaintClip {
        explicit TRepaintClip(TPlotWindow &w);
        ~TRepaintClip();
        TPlotWindow &w;
    };
    QRect savedClip_;
    int32_t clipDepth_ = 0;
    bool pixelClip_ = false;
};
