/*
 * Keeps the settings of the current plotter, derives the sheet, page and clip geometry of a plot
 * from them, and writes the plot's output file. ReadPlotParams loads a settings section into the
 * shared PlotPrm and sets mode flags such as PlotSheetMode and PlotTurned, which the page
 * functions then consult together with PlotPicLength and PlotPicWidth. Flags and picture size must
 * therefore be in place before pages are counted or the clip is set. Output goes through one
 * static file record that remembers a failed write until ClosePlotOutput reports it.
 */
#include "pl_params.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_det.h"
#include "d_msg.h"
#include "p_codepage.h"
#include "p_printer.h"
#include "p_safesave.h"
#include "pl_dialect.h"
#include "pl_plotters.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace
{

const QString PlottersSection = QStringLiteral("plotters");

QString Short(float x)
{
    return FloatToShortText(x);
}

// A number held as text; a text that is not a number reads as the key's default, so a hand-edited value
// cannot turn a calibration or a knife offset into 0.
float ReadNumberText(TRegIni &store, const QString &section, const QString &key, const QString &deflt)
{
    float x = 0;
    QString text = TrimStr(store.ReadString(section, key, deflt));
    // The stored text may use a comma, so 1,05 reads as 1.05. The default is parsed as it stands
    // and has to be written with a point.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (TextToSingle(text, x))
        return x;
    TextToSingle(deflt, x);
    return x;
}

bool ModelIn(int32_t model, std::initializer_list<int32_t> models)
{
    return std::find(models.begin(), models.end(), model) != models.end();
}

// The whole part of a non-negative quotient, plus one when its fraction exceeds the tolerance; a count that
// cannot be held is capped rather than overflowing.
int32_t CountWithFraction(float n, float tolerance)
{
    // Infinity and NaN are capped as well. The limit becomes 2147483648 as a float, so >= stops
    // the first value that the cast to int32_t could not hold.
    if (!std::isfinite(n) || n >= float(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    // With a tolerance of 0.001, 3.0005 gives 3 and 3.2 gives 4, so rounding noise does not add an
    // almost empty page.
    const float whole = std::trunc(n);
    return int32_t(whole) + (n - whole > tolerance ? 1 : 0);
}

// Drops the fraction, so 3.9 gives 3, under the same cap as CountWithFraction.
int32_t WholeCount(float n)
{
    if (!std::isfinite(n) || n >= float(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(std::trunc(n));
}

bool TurnSwapsAxes()
{
    // Governs glue and margins. The sheet sides in PlotSheetX and PlotSheetY follow PlotTurned
    // alone, so with PlotKeepAxes set the sheet turns while the margins stay with their axes.
    return PlotTurned && !PlotKeepAxes;
}

bool OnRoll()
{
    return !PlotSheetMode;
}

int32_t CurrentModel()
{
    // Comes from PlotIO, whereas ReadPlotParams works from the io it is given; the two agree only
    // while the caller passes the current plotter.
    return PlotIO.PlotType;
}

// Once failed is set, PlotWriteBytes writes nothing more until the file is opened anew or closed,
// so one fault is noted once and not for each line.
struct TPlotOutputFile {
    QFile file;
    bool failed = false;
};
TPlotOutputFile &OutputFile()
{
    // Made on first use and shared by all callers, so one output file can be open at a time.
    static TPlotOutputFile out;
    return out;
}

} // namespace

TPlotParams::TPlotParams()
{
    // The texts count from 1 to 6, matching the numbers at the end of their keys; the ones not set
    // here keep their member defaults.
    PlotLOStr[1] = QStringLiteral("&m");
    PlotLOStr[2] = QStringLiteral("&s");
    PlotLOStr[3] = QStringLiteral("&#d");
    PlotDetStr[1] = QStringLiteral("&m");
    PlotDetStr[2] = QStringLiteral("&b&s");
    PlotDetStr[3] = QStringLiteral("&@d");
    const int32_t colours[15][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                    {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}};
    // The first component goes into the lowest byte: 128, 128, 0 becomes 128 + 256 * 128 = 32896.
    // Entries count from 1, the table from 0.
    for (int32_t i = 1; i <= 15; ++i)
        PLOTGC[i] = colours[i - 1][0] + 256 * colours[i - 1][1] + 65536 * colours[i - 1][2];
}

TPlotParams PlotPrm;
bool PlotSheetMode = false;
bool PlotTurned = false;
// The size of the current picture. The page counts, AutoPageSize and the total length depend on
// it, so a new picture needs it set first.
float PlotPicLength = 0, PlotPicWidth = 0;
bool PlotShowFrames = false;
float CalibX = 1, CalibY = 1, CalibGap = 0;
lenformat PlotTitleFormat, PlotScreenFormat;
float PlotAddFrame = 0;
TFont PlotTextFont;
pcliprg PlotClip;

// Copies the factors, so a later change to PlotCorX, PlotCorY or PlotGapCor has no effect until
// this is called again. Off means factors of 1 and no gap correction.
void SetCalibration(bool on)
{
    if (on) {
        CalibX = PlotPrm.PlotCorX;
        CalibY = PlotPrm.PlotCorY;
        CalibGap = PlotPrm.PlotGapCor;
    } else {
        CalibX = 1;
        CalibY = 1;
        CalibGap = 0;
    }
}

bool ReadPrinterPageSize(int32_t index)
{
    TPrinter &printer = Printer();
    // A running print job keeps its printer. On this and the other false result, PlotListX and
    // PlotListY keep the values they had.
    if (printer.Printing())
        return false;
    // With no printers the upper bound is -1 too, so the bounds stay in order and the index
    // becomes -1.
    printer.PrinterIndex = std::clamp(index, -1, int32_t(printer.Printers().size()) - 1);
    const QSizeF page = printer.PrintablePageMM();
    if (page.isEmpty())
        return false;
    const float vertical = float(page.height()), horizontal = float(page.width());
    // PlotWR90 decides which side runs along X, so it has to be read before this call. A printable
    // area 200 wide and 287 high gives X 287 and Y 200 when it is set, X 200 and Y 287 when not.
    PlotPrm.PlotListX = PlotPrm.PlotWR90 ? vertical : horizontal;
    PlotPrm.PlotListY = PlotPrm.PlotWR90 ? horizontal : vertical;
    return true;
}

void ReadPlotParams(TRegIni &s, const QString &sec, const IOPlotParam &io)
{
    // The order of the reads matters, since later ones use earlier results. A key whose default is
    // the current field keeps what PlotPrm already holds when the store lacks it; a key with a
    // literal default goes back to that value.
    TPlotParams &p = PlotPrm;
    const int32_t model = io.PlotType;
    // The modified variant picks the dialect, so it is known before the dialect is set.
    if (ModelIn(model, {1, 7, 35, 36, 38, 40, 41, 45}))
        p.PlotModified = s.ReadBool(sec, QStringLiteral("PlotModified"), false);
    SetPlotterDialect(model);
    // Type 0 gets its dialect and nothing else; the rest of PlotPrm stays as it was.
    if (model == 0)
        return;

    p.PlotERotation = s.ReadBool(sec, QStringLiteral("PlotERotation"), false);
    if (model == 1) {
        p.PlotWR90 = s.ReadBool(sec, QStringLiteral("PlotWR90"), !p.PlotModified);
        // Type 1 takes its sheet from the printer, not from the PlotList key. PlotPort counts from
        // 1 and the printer index from 0, so port 1 is printer 0.
        ReadPrinterPageSize(io.PlotPort - 1);
        PlotTurned = false;
    } else {
        // Three fields, length, width and a turned flag, as WritePlotList stores them: 1200,900,1
        // is a turned sheet. Without the key the plotter's own limits apply, unturned. The flag
        // counts only if the plotter can rotate.
        const QString list =
            s.ReadString(sec, QStringLiteral("PlotList"), ThreeIntsText(io.PlotMaxX, io.PlotMaxY, 0));
        p.PlotListX = CommaFieldFloat(list, 1);
        p.PlotListY = CommaFieldFloat(list, 2);
        PlotTurned = PlotCanRotate && CommaFieldInt(list, 3) == 1;
    }
    // Needs PlotERotation and PlotTurned, both settled above. Any of the three conditions makes
    // the plot one of separate sheets; with none of them it runs on a roll.
    PlotSheetMode = PlotSheetOnly || p.PlotERotation || PlotTurned;

    p.PlotMultiMedia = s.ReadBool(sec, QStringLiteral("PlotMultiMedia"), false);
    p.PlotRollMMAY = s.ReadFloat(sec, QStringLiteral("PlotRollMMAY"), 0);
    p.PlotStep = s.ReadInteger(sec, QStringLiteral("PlotStep"), PlotStepDefault);
    p.PlotCalibration = s.ReadBool(sec, QStringLiteral("PlotCalibration"), false);
    p.PlotCorX = ReadNumberText(s, sec, QStringLiteral("PlotCorX"), QStringLiteral("1.0"));
    p.PlotCorY = ReadNumberText(s, sec, QStringLiteral("PlotCorY"), QStringLiteral("1.0"));
    p.PlotGapCor = ReadNumberText(s, sec, QStringLiteral("PlotGapCor"), QStringLiteral("0.0"));
    // Comes after the three figures are read, since it copies them.
    SetCalibration(p.PlotCalibration);
    // The default margin is 10 on both axes for type 58, none for type 59 and 2 for the others;
    // the third field centres the picture.
    const QString addPic = s.ReadString(sec, QStringLiteral("PlotAddPic"),
                                        model == 58   ? QStringLiteral("10,10,0")
                                        : model == 59 ? QStringLiteral("0,0,0")
                                                      : QStringLiteral("2,2,0"));
    p.PlotAddPicX = CommaFieldFloat(addPic, 1);
    p.PlotAddPicY = CommaFieldFloat(addPic, 2);
    p.PlotAddPicCentred = CommaFieldInt(addPic, 3) != 0;
    p.PlotAutoList = s.ReadBool(sec, QStringLiteral("PlotAutoList"), model == 58 || model == 59);
    p.PlotCenterX = s.ReadBool(sec, QStringLiteral("PlotCenterX"), false);
    p.PlotCenterY = s.ReadBool(sec, QStringLiteral("PlotCenterY"), true);
    const QString glue = s.ReadString(sec, QStringLiteral("PlotAddGlue"), QStringLiteral("0,0"));
    p.PlotAddGlueX = CommaFieldFloat(glue, 1);
    p.PlotAddGlueY = CommaFieldFloat(glue, 2);
    const QString origin = s.ReadString(sec, QStringLiteral("PlotOrigin"), QStringLiteral("0,0"));
    p.PlotOriginX = int16_t(CommaFieldInt(origin, 1));
    p.PlotOriginY = int16_t(CommaFieldInt(origin, 2));
    // Held in hundredths: PointTextSize divides by 100, so the default is a text size of 3 by 4.
    const QString text = s.ReadString(sec, QStringLiteral("PlotText"), QStringLiteral("300,400,0"));
    p.PlotTextW = CommaFieldInt(text, 1);
    p.PlotTextH = CommaFieldInt(text, 2);
    p.PlotTextOwnFont = CommaFieldInt(text, 3) == 1;
    p.PlotTextTranslit = s.ReadBool(sec, QStringLiteral("PlotTextTranslit"), false);
    p.PlotFontRep = s.ReadInteger(sec, QStringLiteral("PlotFontRep"), p.PlotFontRep);
    p.PlotFontStep = s.ReadFloat(sec, QStringLiteral("PlotFontStep"), p.PlotFontStep);
    {
        float x = 0;
        QString t = TrimStr(s.ReadString(sec, QStringLiteral("PlotAddLine"), QStringLiteral("0")));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        // Text that is not a number gives 0 here, which matches the default of the key.
        p.PlotAddLine = TextToSingle(t, x) ? x : 0.0f;
    }
    p.PlotTXTScaling = s.ReadBool(sec, QStringLiteral("PlotTXTScaling"), true);
    p.PlotTXTPltSize = s.ReadBool(sec, QStringLiteral("PlotTXTPltSize"), false);
    const QString notch = s.ReadString(sec, QStringLiteral("PlotNotch"), QStringLiteral("5,0,0"));
    for (int32_t i = 1; i <= 3; ++i)
        p.PlotNotch[i] = CommaFieldFloat(notch, i);
    p.PlotNotchMinA = s.ReadFloat(sec, QStringLiteral("PlotNotchMinA"), p.PlotNotchMinA);
    p.PlotTNch = s.ReadBool(sec, QStringLiteral("PlotTNch"), p.PlotTNch);
    p.PlotVNotch = s.ReadInteger(sec, QStringLiteral("PlotVNotch"), p.PlotVNotch);
    p.PlotHole = s.ReadFloat(sec, QStringLiteral("PlotHole"), p.PlotHole);
    p.PlotHoleFile = s.ReadString(sec, QStringLiteral("PlotHoleFile"), QString());
    const QString title = s.ReadString(sec, QStringLiteral("PlotLOTitle"), QStringLiteral("800,1000,100"));
    p.PlotLOTitleW = CommaFieldWord(title, 1);
    p.PlotLOTitleH = CommaFieldWord(title, 2);
    p.PlotLOTitleS = CommaFieldWord(title, 3);
    p.PlotTitle = s.ReadBool(sec, QStringLiteral("PlotTitle"), true);
    p.PlotLOTitleForwL = s.ReadBool(sec, QStringLiteral("PlotLOTitleForwL"), p.PlotLOTitleForwL);
    p.PlotLOTitleForwR = s.ReadBool(sec, QStringLiteral("PlotLOTitleForwR"), p.PlotLOTitleForwR);
    p.PlotLOTitleBackL = s.ReadBool(sec, QStringLiteral("PlotLOTitleBackL"), p.PlotLOTitleBackL);
    p.PlotLOTitleBackR = s.ReadBool(sec, QStringLiteral("PlotLOTitleBackR"), p.PlotLOTitleBackR);
    p.PlotComment = s.ReadBool(sec, QStringLiteral("PlotComment"), p.PlotComment);
    p.Plotloedge = s.ReadBool(sec, QStringLiteral("Plotloedge"), p.Plotloedge);
    p.PlotLOLays = s.ReadBool(sec, QStringLiteral("PlotLOLays"), p.PlotLOLays);
    p.Plotlotitlesec = s.ReadBool(sec, QStringLiteral("Plotlotitlesec"), p.Plotlotitlesec);
    p.PlotStitchs = s.ReadBool(sec, QStringLiteral("PlotStitchs"), p.PlotStitchs);
    p.PlotLOOLType = s.ReadInteger(sec, QStringLiteral("PlotLOOLType"), p.PlotLOOLType);
    p.PlotLOLongOL = s.ReadBool(sec, QStringLiteral("PlotLOLongOL"), p.PlotLOLongOL);
    p.PlotLOOLTolerance = s.ReadBool(sec, QStringLiteral("PlotLOOLTolerance"), p.PlotLOOLTolerance);
    p.PlotLODetName = s.ReadBool(sec, QStringLiteral("PlotLODetName"), p.PlotLODetName);
    p.PlotLOLabels = s.ReadBool(sec, QStringLiteral("PlotLOLabels"), p.PlotLOLabels);
    p.PlotLODetLabels = s.ReadBool(sec, QStringLiteral("PlotLODetLabels"), p.PlotLODetLabels);
    // A fresh set of parameters, so that a missing text key gets the built-in text and not the one
    // left by the plotter read before.
    const TPlotParams start;
    for (int32_t n = 1; n <= 6; ++n)
        p.PlotLOStr[n] =
            s.ReadString(sec, QStringLiteral("PlotLOStr") + QString::number(n), start.PlotLOStr[n]);
    p.PlotLOAnnotRotA = s.ReadInteger(sec, QStringLiteral("PlotLOAnnotRotA"), 45);
    p.PlotLOInner = s.ReadBool(sec, QStringLiteral("PlotLOInner"), p.PlotLOInner);
    p.PlotLOOnlyInr = s.ReadBool(sec, QStringLiteral("PlotLOOnlyInr"), p.PlotLOOnlyInr);
    p.PlotLOModelOriLine = s.ReadBool(sec, QStringLiteral("PlotLOModelOriLine"), p.PlotLOModelOriLine);
    p.PlotLOMark = s.ReadBool(sec, QStringLiteral("PlotLOMark"), p.PlotLOMark);
    p.PlotKare = s.ReadBool(sec, QStringLiteral("PlotKare"), p.PlotKare);
    p.PlotEdi = s.ReadBool(sec, QStringLiteral("PlotEdi"), p.PlotEdi);
    // Kept for the plot program's sake; this program never plots a marker mirrored left to right.
    p.PlotLOLR = s.ReadBool(sec, QStringLiteral("PlotLOLR"), p.PlotLOLR);
    p.PlotLOLR = false;
    p.PlotDetEdi = s.ReadInteger(sec, QStringLiteral("PlotDetEdi"), 0);
    p.PlotDetOLType = s.ReadInteger(sec, QStringLiteral("PlotDetOLType"), p.PlotDetOLType);
    p.PlotDetOLTolerance = s.ReadBool(sec, QStringLiteral("PlotDetOLTolerance"), p.PlotDetOLTolerance);
    p.PlotLongOL = s.ReadBool(sec, QStringLiteral("PlotLongOL"), p.PlotLongOL);
    p.PlotDetDetName = s.ReadBool(sec, QStringLiteral("PlotDetDetName"), true);
    for (int32_t n = 1; n <= 6; ++n)
        p.PlotDetStr[n] =
            s.ReadString(sec, QStringLiteral("PlotDetStr") + QString::number(n), start.PlotDetStr[n]);
    p.PlotDetAnnotRotA = s.ReadInteger(sec, QStringLiteral("PlotDetAnnotRotA"), 45);
    p.PlotDetInner = s.ReadBool(sec, QStringLiteral("PlotDetInner"), p.PlotDetInner);
    p.PlotDetOnlyInr = s.ReadBool(sec, QStringLiteral("PlotDetOnlyInr"), p.PlotDetOnlyInr);
    p.PlotDetCPnt = s.ReadBool(sec, QStringLiteral("PlotDetCPnt"), p.PlotDetCPnt);
    p.PlotLOCPnt = s.ReadBool(sec, QStringLiteral("PlotLOCPnt"), p.PlotLOCPnt);
    p.PlotDetNotch = s.ReadBool(sec, QStringLiteral("PlotDetNotch"), p.PlotDetNotch);
    p.PlotDetSymLine = s.ReadString(sec, QStringLiteral("PlotDetSymLine"), p.PlotDetSymLine);
    p.PlotUSERing = s.ReadBool(sec, QStringLiteral("PlotUSERing"), p.PlotUSERing);
    p.PlotRing = s.ReadInteger(sec, QStringLiteral("PlotRing"), p.PlotRing);
    p.PlotDetMark = s.ReadBool(sec, QStringLiteral("PlotDetMark"), p.PlotDetMark);
    p.PlotPenN = s.ReadInteger(sec, QStringLiteral("PlotPenN"), p.PlotPenN);
    p.PlotPenWidth = ReadNumberText(s, sec, QStringLiteral("PlotPenWidth"), QStringLiteral("0.25"));
    p.PlotPenPix = s.ReadInteger(sec, QStringLiteral("PlotPenPix"), 1);
    p.PlotPenCut = s.ReadInteger(sec, QStringLiteral("PlotPenCut"), p.PlotPenCut);
    p.PlotPenPunch = s.ReadInteger(sec, QStringLiteral("PlotPenPunch"), p.PlotPenPunch);
    p.PlotPenDrill = s.ReadInteger(sec, QStringLiteral("PlotPenDrill"), p.PlotPenDrill);
    // Defaults to the drawing pen, so PlotPenN has to be read first.
    p.PlotPenText = s.ReadInteger(sec, QStringLiteral("PlotPenText"), p.PlotPenN);
    p.PlotTextPW = ReadNumberText(s, sec, QStringLiteral("PlotTextPW"), QStringLiteral("0.25"));
    p.PlotLastLine = s.ReadFloat(sec, QStringLiteral("PlotLastLine"), p.PlotLastLine);
    p.PlotFolder = s.ReadString(sec, QStringLiteral("PlotFolder"), WorkDir + QStringLiteral("PLTFILES"));
    p.PlotAskFile = s.ReadBool(sec, QStringLiteral("PlotAskFile"), p.PlotAskFile);
    p.PlotExt = PlotExtForModel(model, s.ReadString(sec, QStringLiteral("PlotExt"), p.PlotExt));
    p.PlotAutoCut = s.ReadBool(sec, QStringLiteral("PlotAutoCut"), p.PlotAutoCut);
    p.PlotMarkPage = s.ReadBool(sec, QStringLiteral("PlotMarkPage"), p.PlotMarkPage);
    p.PlotAutoStart = s.ReadBool(sec, QStringLiteral("PlotAutoStart"), p.PlotAutoStart);
    p.PlotSews = s.ReadBool(sec, QStringLiteral("PlotSews"), p.PlotSews);
    p.PlotLOSews = s.ReadBool(sec, QStringLiteral("PlotLOSews"), p.PlotLOSews);
    p.PlotLOContour = s.ReadBool(sec, QStringLiteral("PlotLOContour"), p.PlotLOContour);
    p.PlotDetContour = s.ReadBool(sec, QStringLiteral("PlotDetContour"), p.PlotDetContour);
    p.PlotSewDashed = s.ReadBool(sec, QStringLiteral("PlotSewDashed"), p.PlotSewDashed);
    p.PlotCut = s.ReadBool(sec, QStringLiteral("PlotCut"), false);
    p.PlotWinCut = s.ReadBool(sec, QStringLiteral("PlotWinCut"), false);
    p.PlotWinDrawColor = s.ReadInteger(sec, QStringLiteral("PlotWinDrawColor"), p.PlotWinDrawColor);
    p.PlotWinCutColor = s.ReadInteger(sec, QStringLiteral("PlotWinCutColor"), p.PlotWinCutColor);
    p.PlotWinCutType = s.ReadInteger(sec, QStringLiteral("PlotWinCutType"), p.PlotWinCutType);
    // Types other than 1 get false whatever is stored, so a value left from a printer does not
    // carry over.
    p.PlotWinMultiPage =
        model == 1 ? s.ReadBool(sec, QStringLiteral("PlotWinMultiPage"), p.PlotWinMultiPage) : false;
    p.PlotCutInr = s.ReadBool(sec, QStringLiteral("PlotCutInr"), p.PlotCutInr);
    p.PlotCutInrPreDraw = s.ReadBool(sec, QStringLiteral("PlotCutInrPreDraw"), p.PlotCutInrPreDraw);
    p.PlotCutNotch = s.ReadBool(sec, QStringLiteral("PlotCutNotch"), PlotNotchCutDefault);
    p.PlotCutAllDet = s.ReadBool(sec, QStringLiteral("PlotCutAllDet"), true);
    p.PlotCutGrade = s.ReadBool(sec, QStringLiteral("PlotCutGrade"), false);
    p.PlotCutMark = s.ReadBool(sec, QStringLiteral("PlotCutMark"), PlotMarkerCutDefault);
    p.PlotGradeMultiColor = s.ReadBool(sec, QStringLiteral("PlotGradeMultiColor"), p.PlotGradeMultiColor);
    p.PlotDetFrame = s.ReadBool(sec, QStringLiteral("PlotDetFrame"), p.PlotDetFrame);
    p.PlotLOFrame = s.ReadBool(sec, QStringLiteral("PlotLOFrame"), p.PlotLOFrame);
    p.PlotLOOptOrder = s.ReadBool(sec, QStringLiteral("PlotLOOptOrder"), p.PlotLOOptOrder);
    p.PlotLOFindIdle = s.ReadBool(sec, QStringLiteral("PlotLOFindIdle"), p.PlotLOFindIdle);
    p.PlotLORuler = s.ReadBool(sec, QStringLiteral("PlotLORuler"), p.PlotLORuler);
    p.PlotLORulerStep = s.ReadFloat(sec, QStringLiteral("PlotLORulerStep"), p.PlotLORulerStep);
    p.PlotCutTestAngle = s.ReadInteger(sec, QStringLiteral("PlotCutTestAngle"), 10000);
    p.PlotCutBack = s.ReadInteger(sec, QStringLiteral("PlotCutBack"), 0);
    p.PlotCutSpeed = s.ReadInteger(sec, QStringLiteral("PlotCutSpeed"), 0);
    p.PlotCutACC = s.ReadInteger(sec, QStringLiteral("PlotCutACC"), 0);
    p.PlotCutForce = s.ReadInteger(sec, QStringLiteral("PlotCutForce"), 0);
    p.PlotSpeed = s.ReadInteger(sec, QStringLiteral("PlotSpeed"), 0);
    p.PlotACC = s.ReadInteger(sec, QStringLiteral("PlotACC"), 0);
    p.PlotForce = s.ReadInteger(sec, QStringLiteral("PlotForce"), 0);
    p.PlotCutBridge = ReadNumberText(s, sec, QStringLiteral("PlotCutBridge"), QStringLiteral("2.0"));
    p.PlotCutBridgeDist = ReadNumberText(s, sec, QStringLiteral("PlotCutBridgeDist"), QStringLiteral("40.0"));
    p.PlotCutDX = ReadNumberText(s, sec, QStringLiteral("PlotCutDX"), QStringLiteral("0.0"));
    p.PlotCutDY = ReadNumberText(s, sec, QStringLiteral("PlotCutDY"), QStringLiteral("0.0"));
    p.PlotCutORI = s.ReadBool(sec, QStringLiteral("PlotCutORI"), false);
    p.PlotMoveGrades = s.ReadBool(sec, QStringLiteral("PlotMoveGrades"), true);
    p.PlotSmoothing = s.ReadBool(sec, QStringLiteral("PlotSmoothing"), p.PlotSmoothing);
    p.PlotGradesAStep =
        CommaFieldFloat(s.ReadString(sec, QStringLiteral("PlotGradesAStep"), QStringLiteral("5")), 1);
    p.PlotUseTEMPModColor = s.ReadBool(sec, QStringLiteral("PlotUseTEMPModColor"), p.PlotUseTEMPModColor);
    for (int32_t n = 1; n <= 15; ++n)
        p.PLOTGC[n] = s.ReadInteger(sec, QStringLiteral("PLOTGC") + QString::number(n), p.PLOTGC[n]);
    // Has to follow the reads of PlotCut and PlotERotation: it ends in UpdatePagedMode, which
    // tests the one and may clear the other.
    ReadModelPlotParams(s, sec, io);
    p.Plot2DFont = s.ReadBool(sec, QStringLiteral("Plot2DFont"), p.Plot2DFont);
    p.Plot2DFontDir = s.ReadString(sec, QStringLiteral("Plot2DFontDir"), p.Plot2DFontDir);
    p.Plot2DFontName = s.ReadString(sec, QStringLiteral("Plot2DFontName"), p.Plot2DFontName);
    p.PlotISOType = s.ReadInteger(sec, QStringLiteral("PlotISOType"), p.PlotISOType);
    p.PlotSmartCut = s.ReadBool(sec, QStringLiteral("PlotSmartCut"), p.PlotSmartCut);
    p.PlotProgDash = s.ReadBool(sec, QStringLiteral("PlotProgDash"), p.PlotProgDash);
    p.PlotDashLen = s.ReadFloat(sec, QStringLiteral("PlotDashLen"), p.PlotDashLen);
    p.PlotDashDist = s.ReadFloat(sec, QStringLiteral("PlotDashDist"), p.PlotDashDist);
    ReadPlotLengthFormats();
}

// Reads the keys that belong to certain plotter types; for the remaining types these fields keep
// their values. The paging flags are worked out last, as PlotRoll and PlotRollByPage feed them.
void ReadModelPlotParams(TRegIni &s, const QString &sec, const IOPlotParam &io)
{
    TPlotParams &p = PlotPrm;
    const int32_t model = io.PlotType;
    if (model == 9)
        p.PlotRoll = s.ReadBool(sec, QStringLiteral("PlotRoll"), true);
    if (ModelIn(model, {1, 7, 35, 36, 38, 40, 41, 45}))
        p.PlotModified = s.ReadBool(sec, QStringLiteral("PlotModified"), false);
    if (ModelIn(model, {9, 16, 23, 32, 43, 44, 46}))
        p.PlotRollByPage = s.ReadBool(sec, QStringLiteral("PlotRollByPage"), false);
    if (model == 12) {
        p.SpecString1 = s.ReadString(sec, QStringLiteral("SpecString1"), p.SpecString1);
        p.SpecString2 = s.ReadString(sec, QStringLiteral("SpecString2"), p.SpecString2);
    }
    if (ModelIn(model, {47, 49, 52, 54, 59, 60}))
        p.PlotInnerPenCut = s.ReadInteger(sec, QStringLiteral("PlotInnerPenCut"), p.PlotInnerPenCut);
    // The default is the opposite of PlotModified, so it must come after the read of that key
    // above.
    if (model == 1)
        p.PlotWR90 = s.ReadBool(sec, QStringLiteral("PlotWR90"), !p.PlotModified);
    UpdatePagedMode(model);
}

// Works out PlotPaged for the types whose settings decide it. For a type not named here the flag
// keeps the value it had before the call.
void UpdatePagedMode(int32_t model)
{
    const TPlotParams &p = PlotPrm;
    if (model == 9) {
        // On type 9 a roll rules out the automatic cut option and also makes the plot paged, even
        // if PlotRollByPage is off.
        PlotAutoCutOption = !p.PlotRoll;
        PlotPaged = p.PlotRoll || p.PlotRollByPage;
    } else if (model == 13) {
        PlotPaged = !p.PlotERotation;
    } else if (ModelIn(model, {16, 23, 32, 43, 44, 46})) {
        PlotPaged = p.PlotRollByPage;
    }
    // A paged plot does not cut, so the setting is cleared here even if the store had it on.
    if (PlotPaged)
        PlotPrm.PlotCut = false;
    // Type 10 can be paged without showing frames; SetPlotClipToPage makes the same exception.
    PlotShowFrames = PlotPaged && model != 10;
}

// Writes the three fields that ReadPlotParams takes apart, so their order must stay the same in
// both.
void WritePlotList(TRegIni &s, const QString &sec)
{
    s.WriteString(sec, QStringLiteral("PlotList"),
                  Short(PlotPrm.PlotListX) + QLatin1Char(',') + Short(PlotPrm.PlotListY) +
                      (PlotTurned ? QStringLiteral(",1") : QStringLiteral(",0")));
}

void AutoPageSize()
{
    if (!PlotPrm.PlotAutoList)
        return;
    // The sheet is made slightly larger than the picture, so on an unturned plotter the tests in
    // PlotPagesAlong and PlotPagesAcross find that it fits and give one page.
    PlotPrm.PlotListX = PlotPicLength + 0.05f;
    PlotPrm.PlotListY = PlotPicWidth + 0.05f;
}

void StoreAutoPageSize()
{
    // A plot only looked at in the output dialog changes no setting; a queued one is plotted on its size.
    if (PlotPrm.PlotAutoList)
        WritePlotList(*RegIni, PlotterPropSectionName(CurrentPlotter));
}

void WritePlotParams(TRegIni &s, const QString &sec)
{
    // Writes PlotPrm under the keys that ReadPlotParams uses; a key renamed on one side alone
    // would lose its setting at the next read.
    const TPlotParams &p = PlotPrm;
    // These helpers bind the store and the section, so the long list below gives just a key and a
    // value.
    const auto b = [&](const char *key, bool v) { s.WriteBool(sec, QString::fromLatin1(key), v); };
    const auto i = [&](const char *key, int32_t v) { s.WriteInteger(sec, QString::fromLatin1(key), v); };
    const auto f = [&](const char *key, float v) { s.WriteFloat(sec, QString::fromLatin1(key), v); };
    const auto t = [&](const char *key, const QString &v) {
        s.WriteString(sec, QString::fromLatin1(key), v);
    };
    // Used for the calibration figures, which go back in through ReadNumberText.
    const auto fixed = [](float v) { return TrimStr(FloatToFixed(v, 7, 5)); };
    // About 180 values: one write of the settings file, not one per value.
    s.Registry().BeginUpdate();
    b("PlotERotation", p.PlotERotation);
    WritePlotList(s, sec);
    b("PlotMultiMedia", p.PlotMultiMedia);
    f("PlotRollMMAY", p.PlotRollMMAY);
    i("PlotStep", p.PlotStep);
    b("PlotCalibration", p.PlotCalibration);
    t("PlotCorX", fixed(p.PlotCorX));
    t("PlotCorY", fixed(p.PlotCorY));
    t("PlotGapCor", fixed(p.PlotGapCor));
    t("PlotAddPic", Short(p.PlotAddPicX) + QLatin1Char(',') + Short(p.PlotAddPicY) +
                        (p.PlotAddPicCentred ? QStringLiteral(",1") : QStringLiteral(",0")));
    b("PlotAutoList", p.PlotAutoList);
    b("PlotCenterX", p.PlotCenterX);
    b("PlotCenterY", p.PlotCenterY);
    t("PlotAddGlue", Short(p.PlotAddGlueX) + QLatin1Char(',') + Short(p.PlotAddGlueY));
    // The trailing 0 is filler: the reader takes the first two fields.
    t("PlotOrigin", ThreeIntsText(p.PlotOriginX, p.PlotOriginY, 0));
    t("PlotText", ThreeIntsText(p.PlotTextW, p.PlotTextH, p.PlotTextOwnFont ? 1 : 0));
    b("PlotTextTranslit", p.PlotTextTranslit);
    i("PlotFontRep", p.PlotFontRep);
    f("PlotFontStep", p.PlotFontStep);
    t("PlotAddLine", Short(p.PlotAddLine));
    b("PlotTXTScaling", p.PlotTXTScaling);
    b("PlotTXTPltSize", p.PlotTXTPltSize);
    t("PlotNotch", Short(p.PlotNotch[1]) + QLatin1Char(',') + Short(p.PlotNotch[2]) + QLatin1Char(',') +
                       Short(p.PlotNotch[3]));
    f("PlotNotchMinA", p.PlotNotchMinA);
    b("PlotTNch", p.PlotTNch);
    i("PlotVNotch", p.PlotVNotch);
    f("PlotHole", p.PlotHole);
    t("PlotHoleFile", p.PlotHoleFile);
    t("PlotLOTitle", ThreeIntsText(p.PlotLOTitleW, p.PlotLOTitleH, p.PlotLOTitleS));
    b("PlotTitle", p.PlotTitle);
    b("PlotLOTitleForwL", p.PlotLOTitleForwL);
    b("PlotLOTitleForwR", p.PlotLOTitleForwR);
    b("PlotLOTitleBackL", p.PlotLOTitleBackL);
    b("PlotLOTitleBackR", p.PlotLOTitleBackR);
    b("PlotComment", p.PlotComment);
    b("Plotloedge", p.Plotloedge);
    b("PlotLOLays", p.PlotLOLays);
    b("Plotlotitlesec", p.Plotlotitlesec);
    b("PlotStitchs", p.PlotStitchs);
    i("PlotLOOLType", p.PlotLOOLType);
    b("PlotLOLongOL", p.PlotLOLongOL);
    b("PlotLOOLTolerance", p.PlotLOOLTolerance);
    b("PlotLODetName", p.PlotLODetName);
    b("PlotLOLabels", p.PlotLOLabels);
    b("PlotLODetLabels", p.PlotLODetLabels);
    for (int32_t n = 1; n <= 6; ++n)
        s.WriteString(sec, QStringLiteral("PlotLOStr") + QString::number(n), p.PlotLOStr[n]);
    i("PlotLOAnnotRotA", p.PlotLOAnnotRotA);
    b("PlotLOInner", p.PlotLOInner);
    b("PlotLOOnlyInr", p.PlotLOOnlyInr);
    b("PlotLOModelOriLine", p.PlotLOModelOriLine);
    b("PlotLOMark", p.PlotLOMark);
    b("PlotKare", p.PlotKare);
    b("PlotEdi", p.PlotEdi);
    b("PlotLOLR", p.PlotLOLR);
    i("PlotDetEdi", p.PlotDetEdi);
    i("PlotDetOLType", p.PlotDetOLType);
    b("PlotDetOLTolerance", p.PlotDetOLTolerance);
    b("PlotLongOL", p.PlotLongOL);
    b("PlotDetDetName", p.PlotDetDetName);
    for (int32_t n = 1; n <= 6; ++n)
        s.WriteString(sec, QStringLiteral("PlotDetStr") + QString::number(n), p.PlotDetStr[n]);
    i("PlotDetAnnotRotA", p.PlotDetAnnotRotA);
    b("PlotDetInner", p.PlotDetInner);
    b("PlotDetOnlyInr", p.PlotDetOnlyInr);
    b("PlotDetCPnt", p.PlotDetCPnt);
    b("PlotLOCPnt", p.PlotLOCPnt);
    b("PlotDetNotch", p.PlotDetNotch);
    t("PlotDetSymLine", p.PlotDetSymLine);
    b("PlotUSERing", p.PlotUSERing);
    i("PlotRing", p.PlotRing);
    b("PlotDetMark", p.PlotDetMark);
    i("PlotPenN", p.PlotPenN);
    t("PlotPenWidth", Short(p.PlotPenWidth));
    i("PlotPenPix", p.PlotPenPix);
    i("PlotPenCut", p.PlotPenCut);
    i("PlotPenPunch", p.PlotPenPunch);
    i("PlotPenDrill", p.PlotPenDrill);
    i("PlotPenText", p.PlotPenText);
    t("PlotTextPW", Short(p.PlotTextPW));
    f("PlotLastLine", p.PlotLastLine);
    t("PlotFolder", p.PlotFolder);
    b("PlotAskFile", p.PlotAskFile);
    t("PlotExt", p.PlotExt);
    b("PlotAutoCut", p.PlotAutoCut);
    b("PlotMarkPage", p.PlotMarkPage);
    b("PlotAutoStart", p.PlotAutoStart);
    b("PlotSews", p.PlotSews);
    b("PlotLOSews", p.PlotLOSews);
    b("PlotLOContour", p.PlotLOContour);
    b("PlotDetContour", p.PlotDetContour);
    b("PlotSewDashed", p.PlotSewDashed);
    b("PlotCut", p.PlotCut);
    b("PlotWinCut", p.PlotWinCut);
    i("PlotWinDrawColor", p.PlotWinDrawColor);
    i("PlotWinCutColor", p.PlotWinCutColor);
    i("PlotWinCutType", p.PlotWinCutType);
    b("PlotWinMultiPage", p.PlotWinMultiPage);
    b("PlotCutInr", p.PlotCutInr);
    b("PlotCutInrPreDraw", p.PlotCutInrPreDraw);
    b("PlotCutNotch", p.PlotCutNotch);
    b("PlotCutAllDet", p.PlotCutAllDet);
    b("PlotCutGrade", p.PlotCutGrade);
    b("PlotCutMark", p.PlotCutMark);
    b("PlotGradeMultiColor", p.PlotGradeMultiColor);
    b("PlotDetFrame", p.PlotDetFrame);
    b("PlotLOFrame", p.PlotLOFrame);
    b("PlotLOOptOrder", p.PlotLOOptOrder);
    b("PlotLOFindIdle", p.PlotLOFindIdle);
    b("PlotLORuler", p.PlotLORuler);
    f("PlotLORulerStep", p.PlotLORulerStep);
    i("PlotCutTestAngle", p.PlotCutTestAngle);
    i("PlotCutBack", p.PlotCutBack);
    i("PlotCutSpeed", p.PlotCutSpeed);
    i("PlotCutACC", p.PlotCutACC);
    i("PlotCutForce", p.PlotCutForce);
    i("PlotSpeed", p.PlotSpeed);
    i("PlotACC", p.PlotACC);
    i("PlotForce", p.PlotForce);
    t("PlotCutBridge", Short(p.PlotCutBridge));
    t("PlotCutBridgeDist", Short(p.PlotCutBridgeDist));
    t("PlotCutDX", Short(p.PlotCutDX));
    t("PlotCutDY", Short(p.PlotCutDY));
    b("PlotCutORI", p.PlotCutORI);
    b("PlotMoveGrades", p.PlotMoveGrades);
    b("PlotSmoothing", p.PlotSmoothing);
    t("PlotGradesAStep", Short(p.PlotGradesAStep));
    b("PlotUseTEMPModColor", p.PlotUseTEMPModColor);
    for (int32_t n = 1; n <= 15; ++n)
        s.WriteInteger(sec, QStringLiteral("PLOTGC") + QString::number(n), p.PLOTGC[n]);
    b("Plot2DFont", p.Plot2DFont);
    t("Plot2DFontDir", p.Plot2DFontDir);
    t("Plot2DFontName", p.Plot2DFontName);
    i("PlotISOType", p.PlotISOType);
    b("PlotSmartCut", p.PlotSmartCut);
    b("PlotProgDash", p.PlotProgDash);
    f("PlotDashLen", p.PlotDashLen);
    f("PlotDashDist", p.PlotDashDist);
    // From here to PlotWR90 the keys are written for all types, though ReadModelPlotParams reads
    // them just for the types that have them.
    b("PlotRoll", p.PlotRoll);
    b("PlotModified", p.PlotModified);
    b("PlotRollByPage", p.PlotRollByPage);
    t("SpecString1", p.SpecString1);
    t("SpecString2", p.SpecString2);
    i("PlotInnerPenCut", p.PlotInnerPenCut);
    b("PlotWR90", p.PlotWR90);
    WritePlotLengthFormats();
    // Closes the update begun above, so a return added in between would leave it open. A failed
    // write of the settings file shows up here and is reported with the file's name.
    if (!s.Registry().EndUpdate())
        ShowWriteError(s.Registry().FileName());
}

// These values are shared by all plotters: they come from RegIni, not from the store and section
// that ReadPlotParams was given.
void ReadPlotLengthFormats()
{
    PlotTitleFormat = ReadContextLengthFormat(QStringLiteral("plottitle"));
    PlotScreenFormat = ReadContextLengthFormat(QStringLiteral("plotscr"));
    PlotAddFrame = RegIni->ReadFloat(PlottersSection, QStringLiteral("addframe"), 0);
}

void WritePlotLengthFormats()
{
    WriteContextLengthFormat(QStringLiteral("plottitle"), PlotTitleFormat);
    WriteContextLengthFormat(QStringLiteral("plotscr"), PlotScreenFormat);
    RegIni->WriteFloat(PlottersSection, QStringLiteral("addframe"), PlotAddFrame);
}

// The symmetry line text and the font folder set here also serve as defaults when ReadPlotParams
// finds no stored value for them.
void InitPlotParams()
{
    ResetPlotClip();
    PlotPrm.PlotDetSymLine = PlotterMsg(QStringLiteral("plt07"));
    PlotPrm.Plot2DFontDir = WorkDir;
    if (ProgFont)
        PlotTextFont = *ProgFont;
    // The reads start from the program font, if there is one. The plot font's own section comes
    // last, over the general one.
    ReadFontSettings(QStringLiteral("FONT"), PlotTextFont);
    ReadFontSettings(QStringLiteral("quorin plot font"), PlotTextFont);
}

// ---- page arithmetic ----------------------------------------------------------------------------------

float PlotGlueX()
{
    return TurnSwapsAxes() ? PlotPrm.PlotAddGlueY : PlotPrm.PlotAddGlueX;
}

float PlotGlueY()
{
    return TurnSwapsAxes() ? PlotPrm.PlotAddGlueX : PlotPrm.PlotAddGlueY;
}

// With margins of 10 along X and 2 along Y, a turned plot that does not keep its axes gets 2 here
// and 10 from PlotMarginY. The marker passes add both to the place of a piece.
float PlotMarginX()
{
    return TurnSwapsAxes() ? PlotPrm.PlotAddPicY : PlotPrm.PlotAddPicX;
}

float PlotMarginY()
{
    return TurnSwapsAxes() ? PlotPrm.PlotAddPicX : PlotPrm.PlotAddPicY;
}

float PlotSheetX()
{
    return PlotTurned ? PlotPrm.PlotListY : PlotPrm.PlotListX;
}

float PlotSheetY()
{
    // A turned sheet without PlotERotation has no set width of its own: it takes the picture's
    // width rounded to a whole number, and PlotListX is not used.
    if (PlotTurned && !PlotPrm.PlotERotation)
        return float(RoundHalfEven(PlotPicWidth));
    return PlotTurned ? PlotPrm.PlotListX : PlotPrm.PlotListY;
}

float PlotPageGlue()
{
    // A roll runs on without a join along its length, so nothing is lost to overlap.
    return OnRoll() ? 0.0f : PlotGlueX();
}

float PlotPageGlueY()
{
    // Unlike the overlap along X, this one holds on a roll too, because a picture wider than the
    // roll is made of strips side by side.
    return PlotGlueY();
}

float PlotEndAllowance()
{
    return PlotPrm.PlotERotation ? 0.0f : 2 * PlotPrm.PlotLastLine;
}

float PlotFrameLength()
{
    // A paged plotter works in steps of PlotStep; on others the frame is the whole sheet.
    return PlotPaged ? float(PlotPrm.PlotStep) : PlotSheetX();
}

float PlotUsableLength()
{
    return PlotSheetX() - PlotPageGlue();
}

// The number of frames in a paged plot. Without paging, or with a step of 0 or less that could not
// be divided by, the answer is 1.
int32_t PlotFrameCount()
{
    if (!PlotPaged)
        return 1;
    const float frame = PlotFrameLength();
    if (frame <= 0)
        return 1;
    // Enough frames to hold the picture: a length of 2500 in steps of 1000 is 2.5 and gives 3.
    if (OnRoll() || PlotSheetX() > PlotPicLength)
        return CountWithFraction(PlotPicLength / frame, 0.001f);
    // Here the picture is at least as long as the sheet, so the count is of whole frames within
    // one sheet: 2000 usable in steps of 900 is 2.2 and gives 2.
    return WholeCount(PlotUsableLength() / frame);
}

float PlotUsableWidth()
{
    return PlotSheetY() - PlotPageGlueY();
}

int32_t PlotPagesAlong()
{
    const float usable = PlotUsableLength();
    // The limit of 10 also covers an overlap as large as the sheet, where the division below would
    // give a zero, negative or huge divisor result. An unturned roll is one page however long the
    // picture is.
    if (usable < 10 || (OnRoll() && !PlotTurned) || PlotSheetX() >= PlotPicLength)
        return 1;
    // The overlap is taken off first: a picture of 2500 on sheets of 1000 with 20 of overlap is
    // 2500 / 980 = 2.55, so 3 pages.
    return CountWithFraction(PlotPicLength / usable, 0.0001f);
}

int32_t PlotPagesAcross()
{
    // There is no exception for a roll here: a picture 1700 wide on a roll of 900 without overlap
    // is 1.89 and needs 2 strips.
    const float usable = PlotUsableWidth();
    if (usable < 10 || PlotSheetY() >= PlotPicWidth)
        return 1;
    return CountWithFraction(PlotPicWidth / usable, 0.001f);
}

float PlotTotalLength()
{
    // The smaller value leaves out the blank rest of the last frame: a picture of 2500 in steps of
    // 1000 takes 3 frames but is 2500 long, not 3000.
    if (OnRoll())
        return PlotPaged ? std::min(PlotPicLength, float(PlotFrameCount()) * float(PlotPrm.PlotStep))
                         : PlotPicLength;
    // Counts whole sheets with their overlaps, so the total can exceed the picture's length.
    return float(PlotPagesAlong()) * PlotSheetX();
}

float PlotTotalWidth()
{
    return float(PlotPagesAcross()) * PlotSheetY();
}

// ---- clip region --------------------------------------------------------------------------------------

void InitClip(pcliprg &c, float x1, float y1, float x2, float y2)
{
    // The bounds are stored as given, without sorting, so x1 must not exceed x2 nor y1 exceed y2.
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.windowset = true;
    c.use = true;
}

void IntersectClip(pcliprg &c, float x1, float y1, float x2, float y2)
{
    // An unset region has no bounds worth comparing, so the new rectangle replaces it.
    if (!c.windowset) {
        InitClip(c, x1, y1, x2, y2);
        return;
    }
    // Rectangles that do not overlap leave crossed bounds: 0..100 with 200..300 gives x1 200 and
    // x2 100.
    c.x1 = std::max(c.x1, x1);
    c.y1 = std::max(c.y1, y1);
    c.x2 = std::min(c.x2, x2);
    c.y2 = std::min(c.y2, y2);
}

bool ClipHits(const pcliprg &c, const plotsegment &s)
{
    if (!c.use)
        return true;
    // Compares bounding boxes, with the edges counted in. A slanted segment may pass and still
    // miss the region at a corner; ClipPlotSegment settles such cases.
    return std::max(s.x1, s.x2) >= c.x1 && std::min(s.x1, s.x2) <= c.x2 && std::max(s.y1, s.y2) >= c.y1 &&
           std::min(s.y1, s.y2) <= c.y2;
}

bool ClipPlotSegment(const pcliprg &c, const plotsegment &s, plotsegment &out)
{
    // With the clip switched off the whole segment is passed on. When the result is false, out
    // must not be drawn.
    out = s;
    if (!c.use)
        return true;
    // Every job sets its clip before it draws; reaching here without one is a fault of the caller.
    if (!c.windowset) {
        ShowFatal(QStringLiteral("ClipWindow isn't set !"));
        return false;
    }
    const auto side = [](float v, float lo, float hi) { return v < lo ? -1 : (v > hi ? 1 : 0); };
    // Tells for both ends whether they lie below, inside or above the bounds. Two ends beyond the
    // same bound cannot cross the region, so the segment is dropped without any division.
    const int32_t ax = side(s.x1, c.x1, c.x2), ay = side(s.y1, c.y1, c.y2);
    const int32_t bx = side(s.x2, c.x1, c.x2), by = side(s.y2, c.y1, c.y2);
    if ((ax != 0 && ax == bx) || (ay != 0 && ay == by))
        return false;
    // Each end is moved along the original line, first onto the violated vertical boundary, then onto the
    // horizontal one.
    const auto clipEnd = [&c](float &px, float &py, float qx, float qy, int32_t sx) {
        // Moves the end px, py towards the other end qx, qy. With x 0..100 and y 0..60, the
        // segment from (-50, 0) to (50, 100) has its first end moved to (0, 50) and its second to
        // (10, 60). The 0.001 tests avoid dividing by almost nothing.
        if (sx != 0) {
            const float bound = sx < 0 ? c.x1 : c.x2;
            if (std::fabs(qx - px) > 0.001f)
                py += (qy - py) * (bound - px) / (qx - px);
            px = bound;
        }
        // Tests the present y and not the side found at the start, because the move onto the
        // vertical bound may have brought it in or taken it out.
        if (py < c.y1 || py > c.y2) {
            const float bound = py < c.y1 ? c.y1 : c.y2;
            if (std::fabs(qy - py) > 0.001f)
                px += (qx - px) * (bound - py) / (qy - py);
            py = bound;
        }
    };
    // The far end is taken from s and not from out, so both ends are measured along the original
    // line even after one has moved.
    clipEnd(out.x1, out.y1, s.x2, s.y2, ax);
    clipEnd(out.x2, out.y2, s.x1, s.y1, bx);
    // A segment that passes a corner outside the region shrinks to a point. In a square of 0..100,
    // the one from (-50, 80) to (20, 150) has both ends moved to (-30, 100), and nothing is drawn.
    return std::fabs(out.x1 - out.x2) >= 0.001f || std::fabs(out.y1 - out.y2) >= 0.001f;
}

void ResetPlotClip()
{
    PlotClip = pcliprg{};
}

void SetPlotClipToPage(float y0)
{
    // A roll is clipped to the whole plot and a sheet plot to one sheet; on a paged plotter other
    // than type 10 a single frame replaces either length.
    float length = OnRoll() ? PlotTotalLength() : PlotSheetX();
    if (PlotPaged && CurrentModel() != 10)
        length = PlotFrameLength();
    // y0 moves the lower bound alone; the upper one stays at the sheet's width.
    InitClip(PlotClip, 0, y0, length, PlotSheetY());
}

// Narrows the clip to a picture placed at px, py. The picture's box is widened by the margin on
// all four sides, so what is drawn within the margins is kept.
void IntersectClipWithPicture(float px, float py, float minX, float minY, float maxX, float maxY)
{
    IntersectClip(PlotClip, px + minX - PlotMarginX(), py + minY - PlotMarginY(), px + maxX + PlotMarginX(),
                  py + maxY + PlotMarginY());
}

textsize PointTextSize(const detpoint &p)
{
    textsize ts;
    // The point's own size counts if both of its figures are positive and PlotTXTPltSize is off.
    // Otherwise the plotter's size applies, stored in hundredths: 300 gives 3.
    if (!PlotPrm.PlotTXTPltSize && p.c > 0 && p.ct > 0)
        InitTextSize(ts, float(p.c), float(p.ct), PlotPrm.PlotAddLine);
    else
        InitTextSize(ts, PlotPrm.PlotTextW / 100.0f, PlotPrm.PlotTextH / 100.0f, PlotPrm.PlotAddLine);
    return ts;
}

// ---- the output file ----------------------------------------------------------------------------------

bool OpenPlotOutput(const QString &path, bool newOnly)
{
    // A file still open is closed first and its failure mark is lost, so a caller who needs the
    // result of the earlier plot must call ClosePlotOutput before this.
    TPlotOutputFile &out = OutputFile();
    out.file.close();
    out.failed = false;
    out.file.setFileName(path);
    // Unbuffered, so that a short write (a full disk) shows at the write that made it.
    errno = 0;
    const QIODevice::OpenMode mode = newOnly ? QIODevice::NewOnly : QIODevice::Truncate;
    if (out.file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | mode))
        return true;
    // The system's number gives the reason in the interface's language; Qt refuses a folder in the file's
    // place, and a name that is there for a new file, before the system is asked.
    const QFileInfo info(path);
    const int32_t error = newOnly && (info.exists() || info.isSymLink()) ? EEXIST
                          : info.isDir()                                 ? EISDIR
                                                                         : errno;
    // A name that is already taken is not noted as a write failure. errno is left at EEXIST, so
    // the caller can tell this case from the others.
    if (error == EEXIST) {
        errno = EEXIST;
        return false;
    }
    NoteWriteFailure(out.file, error);
    return false;
}

bool PlotOutputOpen()
{
    return OutputFile().file.isOpen();
}

bool ClosePlotOutput()
{
    TPlotOutputFile &out = OutputFile();
    // With no file open there is nothing to confirm, so the result is false.
    if (!out.file.isOpen())
        return false;
    out.file.close();
    // The mark covers failed writes, which the file's own error state need not show any longer
    // after closing; that state adds a failure of the close itself. Both are reset below for the
    // next plot.
    const bool ok = !out.failed && out.file.error() == QFileDevice::NoError;
    out.file.unsetError();
    out.failed = false;
    return ok;
}

void PlotWriteLine(const QString &text)
{
    // Empty text writes nothing at all, not even a line end, so callers cannot use it for a blank
    // line.
    if (text.isEmpty())
        return;
    QByteArray bytes = ToAnsi(text);
    const int32_t model = CurrentModel();
    // Types 56 and 60 get the text with no line end, so any separator has to be in the text
    // itself.
    if (model != 56 && model != 60)
        bytes += "\r\n";
    PlotWriteBytes(bytes);
}

void PlotWriteBytes(const QByteArray &bytes)
{
    TPlotOutputFile &out = OutputFile();
    // Without an open file the bytes are dropped silently, and after a failure the loop below does
    // not run. The caller learns of a failed write from ClosePlotOutput.
    if (!out.file.isOpen() || bytes.isEmpty())
        return;
    // A short write is tried on, so that the write that fails says why.
    qsizetype done = 0;
    while (!out.failed && done < bytes.size()) {
        // Cleared before the write, so that the number noted on failure belongs to this write and
        // not to an earlier call.
        errno = 0;
        const qint64 n = out.file.write(bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += qsizetype(n);
        } else {
            // A result of 0 counts as a failure as well as -1; otherwise a write that makes no
            // progress would keep the loop running forever.
            out.failed = true;
            NoteWriteFailure(out.file, errno);
        }
    }
}
