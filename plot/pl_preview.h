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

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <set>

struct fullmark;
struct plotgrade;

class TPlotWindow : public TDetWindow
{
public:
    // Over the dialog's scroll box and paint box, without a status bar. The window draws in the job's colour
    // scheme, which every load of the plotter sets by the picture kind.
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
};
