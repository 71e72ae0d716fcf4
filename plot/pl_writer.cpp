/*
 * Builds plotter command text and sends it out line by line through PlotWriteLine: HP-GL as
 * PlotDialect spells it, and the U/D, ISO, three-line and relative forms. An HP-GL move or draw
 * first writes the pen left waiting by HPGLDeferPen, then joins the pen command to coordinates
 * turned to the dialect's axes, scaled and rounded. Pen, character set and last pen command are
 * kept in globals, so texts have to be written in the order they are built. The remaining
 * functions derive output file names from a queue entry, and TPlotEntryNames picks among them by
 * kind.
 */
#include "pl_writer.h"

#include "d_Common.h"
#include "pl_iso.h"
#include "pl_params.h"

#include <QFileInfo>

#include <cmath>
#include <numbers>

uint8_t CurrentPen = 0;
uint8_t PendingPen = 0;
// True with both pens 0, so a first move without any pen request flushes pen 0 and writes nothing.
bool PenPending = true;
bool RememberPenState = false;
QString LastPenCommand;
uint8_t CurrentCharSet = 0;
QString ISOMoveCode = QStringLiteral("M15");
QString ISODrawCode = QStringLiteral("M14");
// Set by ISOMoveTo and ISOLineTo before each block; ISOBlockXY itself only appends it.
QString ISOBlockSuffix;
float BridgeLength = 40.0f;
float BridgeDistance = 1.0f;
int32_t CurrentPlotPen = 0;

namespace
{

QString I(int64_t v)
{
    return QString::number(v);
}

QString F(double v, int32_t w, int32_t d)
{
    return FloatToFixed(v, w, d);
}

int64_t R(double v)
{
    return RoundHalfEven(v);
}

// Returns an empty text when the command repeats LastPenCommand. The comparison is made even with
// RememberPenState off; only the storing stops, so LastPenCommand must also be empty for every
// command to be written.
QString PenState(const QString &command)
{
    if (LastPenCommand == command)
        return QString();
    if (RememberPenState)
        LastPenCommand = command;
    return command;
}

// The relative form remembers its last point within a job.
float RelX = 0, RelY = 0;

// Cyrillic upper and lower letters in alphabet order (without Ё) and their Latin stand-ins; most dialects
// swap the case of the stand-ins, dialect 6 does not.
const char16_t CyrillicUpper[] = u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const char LatinUpper[] = "ABWGDEVZIJKLMNOPRSTUFHC^[]XY_\\@Q";
const char LatinLower[] = "abwgdevzijklmnoprstufhc~{}xy_|`q";

// The three tables share one index: for the second Cyrillic capital dialect 6 gives B, the others
// b.
QChar LabelChar(QChar ch)
{
    const bool six = PlotDialect == 6;
    for (int32_t i = 0; i < 32; ++i) {
        const QChar upper(CyrillicUpper[i]);
        if (ch == upper)
            return QLatin1Char(six ? LatinUpper[i] : LatinLower[i]);
        if (ch == upper.toLower())
            return QLatin1Char(six ? LatinLower[i] : LatinUpper[i]);
    }
    // Characters outside the 32 pairs pass through unchanged.
    return ch;
}

QString FolderPrefix()
{
    return AddBackslash(PlotPrm.PlotFolder);
}

// Names come from job names typed by users; none may leave the plot folder.
QString SafeName(const QString &s)
{
    static const CharSet separators = MakeCharSet({u'/', u'\\', u':'});
    return ReplaceCharsOf(s, separators, u'_');
}

QString KindSuffix(const TPlotNameEntry &e)
{
    switch (e.kind) {
    case PltMark:
        return I(e.marknum);
    case PltDetail:
        return QStringLiteral("det");
    case PltGrade:
        return QStringLiteral("grd");
    case PltSegment:
        return QStringLiteral("sec");
    default:
        return QString();
    }
}

// Copy 2 with counter 3 gives "-2~3"; copy 0 and counter 1 add nothing, so a first file keeps its
// plain name.
QString CopyAndCounter(const TPlotNameEntry &e, int32_t n)
{
    return (e.copy > 0 ? QLatin1Char('-') + I(e.copy) : QString()) +
           (n > 1 ? QLatin1Char('~') + I(n) : QString());
}

// A detail "A" with marknum 2 and nsec 3 becomes "A (2) - 3_det"; with both 0 it is "A_det". The
// copy and counter marks follow the kind's ending.
QString PlotFileBody(const TPlotNameEntry &e, int32_t n)
{
    const QString name = SafeName(TrimStr(e.name));
    QString body;
    switch (e.kind) {
    case PltMark:
        body = name + QLatin1Char('_') + I(e.marknum);
        break;
    case PltDetail:
        body = name +
               (e.marknum >= 1 ? QStringLiteral(" (") + I(e.marknum) + QStringLiteral(") ") : QString()) +
               (e.nsec != 0 ? QStringLiteral("- ") + I(e.nsec) : QString()) + QStringLiteral("_det");
        break;
    case PltGrade:
        body = name + QStringLiteral("_grd");
        break;
    case PltSegment:
        body = name + QStringLiteral("_sec");
        break;
    default:
        // Here the name may be a path. Backslashes become slashes first, because QFileInfo splits
        // only at slashes on some platforms; "jobs\a.b.plt" then yields "a.b".
        body = SafeName(QFileInfo(TrimStr(e.name).replace(u'\\', u'/')).completeBaseName());
        break;
    }
    return body + CopyAndCounter(e, n);
}

} // namespace

// Device units per millimetre: 40 is the usual HP-GL unit of 0.025 mm, and 39.37 is a thousandth
// of an inch.
float PlotUnitsPerMM()
{
    switch (PlotDialect) {
    case 2:
        return 20;
    case 9:
        return 200;
    case 10:
        return 100;
    case 14:
    case 15:
        return 39.37f;
    default:
        return 40;
    }
}

// The share of one plot step that x covers: 250 at a step of 500 gives 0.5. Steps below 2 give 0,
// which also rules out a division by zero.
float PlotStepFraction(float x)
{
    return PlotPrm.PlotStep < 2 ? 0.0f : x / float(PlotPrm.PlotStep);
}

QString HPGLMnemonic(const QString &t)
{
    switch (PlotDialect) {
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
    case 22:
    case 23:
    case 24:
        return t.trimmed();
    default:
        return t;
    }
}

// Records the pen as selected although the text is only returned, so the caller must write it;
// otherwise HPGLFlushPen would later skip the same pen.
QString HPGLSelectPen(int32_t n)
{
    CurrentPen = uint8_t(n);
    PenPending = false;
    return HPGLMnemonic(QStringLiteral("SP ")) + I(n) + QLatin1Char(';');
}

void HPGLFlushPen(int32_t n)
{
    if (n != CurrentPen)
        PlotWriteLine(HPGLSelectPen(n));
    CurrentPen = uint8_t(n);
    PenPending = false;
}

// The empty result can stand where a selection text is expected. Of several pens deferred before a
// move, only the last is ever written.
QString HPGLDeferPen(int32_t n)
{
    PendingPen = uint8_t(n);
    PenPending = true;
    return QString();
}

// SP without a number puts the pen away. Setting CurrentPen to 0 makes the next request for the
// same pen get written again.
QString HPGLReleasePen()
{
    PendingPen = 0;
    CurrentPen = 0;
    PenPending = true;
    return QStringLiteral("SP;");
}

QString HPGLFrameAdvance()
{
    return QStringLiteral("FR;");
}

QString HPGLPenWidth(float w)
{
    // A width of practically zero writes no command and so leaves the plotter's width as it is.
    if (std::fabs(w) < 0.001f)
        return QString();
    return HPGLMnemonic(QStringLiteral("PW ")) + FloatToShortText(w) + QLatin1Char(';');
}

QString HPGLCharSize(float w, float h)
{
    // SI takes centimetres, so 0.1 fits sizes in millimetres: 5 becomes 0.5, and 0.25 in dialect
    // 2.
    const float c = PlotDialect == 2 ? 0.05f : 0.1f;
    return HPGLMnemonic(QStringLiteral("SI ")) + F(w * c, 6, 3) + QLatin1Char(',') + F(h * c, 6, 3) +
           QLatin1Char(';');
}

QString HPGLDirection(double run, double rise)
{
    if (PlotDialect == 11) {
        // Dialect 11 gets only the four axis directions. The longer component decides and a tie
        // goes to the vertical: run 3, rise -4 gives "DI 0,-1;".
        if (std::fabs(rise) >= std::fabs(run))
            return rise >= 0 ? QStringLiteral("DI 0,1;") : QStringLiteral("DI 0,-1;");
        return run >= 0 ? QStringLiteral("DI 1,0;") : QStringLiteral("DI -1,0;");
    }
    return HPGLMnemonic(QStringLiteral("DI ")) + F(run, 10, 3) + QLatin1Char(',') + F(rise, 10, 3) +
           QLatin1Char(';');
}

QString HPGLDirectionOfAngle(double a)
{
    // The quarter turn matches the axis change HPGLDialectMove makes: in dialect 3 a point goes to
    // (-y, x), which turns directions by +90 degrees, in dialects 1 and 2 to (y, 400 - x), by -90.
    // A change to one of these mappings needs the same change here.
    const double quarter = std::numbers::pi / 2;
    if (PlotDialect == 1 || PlotDialect == 2)
        a -= quarter;
    else if (PlotDialect == 3 || (PlotDialect == 7 && !PlotTurned))
        a += quarter;
    return HPGLDirection(std::cos(a), std::sin(a));
}

QString HPGLPenUpState()
{
    return PenState(QStringLiteral("PU;"));
}

QString HPGLPenDownState()
{
    return PenState(QStringLiteral("PD;"));
}

// In dialect 11 n is a length, lengthened by its share of CalibGap: n 250, step 500 and gap 2 give
// 251 mm, or 10040 units. Elsewhere n is the number after PG, and 0 leaves it out.
void HPGLPageEnd(int32_t n)
{
    if (PlotDialect == 11) {
        const float f = PlotStepFraction(float(n)) * CalibGap;
        PlotWriteLine(QStringLiteral("!A") + I(R((float(n) + f) * PlotUnitsPerMM())) + QLatin1Char(';'));
        return;
    }
    PlotWriteLine(n != 0 ? HPGLMnemonic(QStringLiteral("PU;PG ")) + I(n) + QLatin1Char(';')
                         : QStringLiteral("PU;PG;"));
}

void NeonFeed(int32_t n)
{
    if (PlotDialect != 11)
        return;
    const float f = PlotStepFraction(float(n)) * CalibGap;
    PlotWriteLine(QStringLiteral("!B") + I(R((float(n) + f) * PlotUnitsPerMM())) + QLatin1Char(';'));
}

void HPGLRepeatLength(float bridge, float period)
{
    // Writes nothing unless the bridge is longer than zero and shorter than the period, so both LR
    // values describe a real pattern.
    if (!(bridge > 0 && bridge < period))
        return;
    // Period 50 and bridge 2 give "480,20". Subtracting the rounded bridge from the rounded period
    // keeps the sum of the two values equal to the period.
    PlotWriteLine(HPGLMnemonic(QStringLiteral("LR ")) + I(R(10.0 * period) - R(10.0 * bridge)) +
                  QLatin1Char(',') + I(R(10.0 * bridge)) + QStringLiteral("; "));
}

QString HPGLLineType(int32_t n, int32_t t)
{
    const QString lt = HPGLMnemonic(QStringLiteral("LT "));
    switch (t) {
    case 1:
    case 3:
        // LT without parameters brings back the solid line.
        return QStringLiteral("LT;");
    case 4:
        return lt + QStringLiteral("2;");
    case 5:
        return lt + QStringLiteral("3;");
    case 6:
        return HPGLMnemonic(QStringLiteral("UL ")) + I(n) + QStringLiteral(",40,1;") + lt + QLatin1Char('-') +
               I(n) + QStringLiteral(",40,1;");
    case 7: {
        const float b = BridgeLength, e = BridgeDistance;
        // With either part near zero there is no pattern to define; the test also stops two zero
        // lengths from dividing by zero below.
        if (std::fabs(b * e) < 0.001f)
            return QString();
        const float p = b + e;
        // Parts of 40 and 1 give a period of 41 and a share of 97.6 percent. UL then gets 2.4 and
        // 97.6, which add up to 100, and LT repeats the pattern every 41.
        const float g = RoundToDecimals(b * 100 / p, 1);
        return HPGLMnemonic(QStringLiteral("UL ")) + I(n) + QLatin1Char(',') + TrimStr(F(100 - g, 7, 1)) +
               QLatin1Char(',') + TrimStr(F(g, 7, 1)) + QLatin1Char(';') + lt + QLatin1Char('-') + I(n) +
               QLatin1Char(',') + I(R(p)) + QStringLiteral(",1;");
    }
    default:
        // Other types write nothing, so the line type set before stays in force.
        return QString();
    }
}

// CS names the standard set and SS switches to it. Any other k, such as the resting value 0,
// writes nothing.
void HPGLCharSet(int32_t k)
{
    if (k == 1)
        PlotWriteLine(QStringLiteral("CS 0;SS;"));
    else if (k == 2)
        PlotWriteLine(PlotDialect == 6 ? QStringLiteral("CS 6;SS;") : QStringLiteral("CS 10;SS;"));
}

QString HPGLLabel(const QString &s)
{
    // Character 3 is the default end mark of LB; without it the plotter would go on lettering the
    // commands that follow.
    return QStringLiteral("LB") + s + QChar(3);
}

// In dialects 1, 2, 3, 6 and 7 the text is cut into runs of one character set. In dialect 1 a
// Latin A followed by the second Cyrillic capital writes "CS 0;SS;", the label A, "CS 10;SS;" and
// the label b.
void HPGLWriteLabel(const QString &s)
{
    const uint8_t d = PlotDialect;
    if (d != 1 && d != 2 && d != 3 && d != 6 && d != 7) {
        if (s.isEmpty())
            return;
        HPGLCharSet(CurrentCharSet);
        PlotWriteLine(HPGLLabel(s));
        return;
    }
    QString run;
    const auto switchTo = [&run](uint8_t set) {
        if (set == CurrentCharSet)
            return;
        // The finished run belongs to the set still in CurrentCharSet, so its commands go out
        // before the set changes.
        HPGLCharSet(CurrentCharSet);
        if (!run.isEmpty())
            PlotWriteLine(HPGLLabel(run));
        run.clear();
        CurrentCharSet = set;
    };
    for (const QChar ch : s) {
        const bool cyrillicSet = ch.unicode() > 127;
        switchTo(cyrillicSet ? 2 : 1);
        run += cyrillicSet ? LabelChar(ch) : ch;
    }
    // Writes the last run, which the loop leaves open, and returns to set 0 so that the next label
    // names its set again.
    switchTo(0);
}

// Calibration and scale are applied before the single rounding: with calibration 1 and 40 units,
// (10, 20) gives "400,800;". Dialect 21 separates the numbers with a blank.
QString HPGLCoordPair(float x, float y)
{
    const float u = PlotUnitsPerMM();
    return I(R(x * CalibX * u)) + (PlotDialect == 21 ? QStringLiteral(" ") : QStringLiteral(",")) +
           I(R(y * CalibY * u)) + QLatin1Char(';');
}

QString HPGLPlotAbsolute(float x, float y)
{
    return HPGLMnemonic(QStringLiteral("PA ")) + HPGLCoordPair(x, y);
}

QString HPGLDialectMove(float x, float y)
{
    const float w = PlotPicWidth;
    const float v = std::min(w, PlotSheetY());
    // The knife offsets are taken off after the axes have been swapped, so PlotCutDY belongs to
    // the first coordinate written and PlotCutDX to the second.
    const auto knife = [](float a, float b) {
        return CurrentPlotPen == 1 ? HPGLPlotAbsolute(a - PlotPrm.PlotCutDY, b - PlotPrm.PlotCutDX)
                                   : HPGLPlotAbsolute(a, b);
    };
    switch (PlotDialect) {
    case 1:
    case 2:
        return HPGLPlotAbsolute(y, 400 - x);
    case 3:
        return knife(-y, x);
    case 7:
        return PlotTurned ? knife(x, y) : knife(-y, x);
    case 8:
        return HPGLPlotAbsolute(x, w - y);
    case 12:
        // Dialect 12 takes the bare pair with y first and no PA before it.
        return HPGLCoordPair(y, x);
    case 15:
    case 19:
        return PlotTurned ? HPGLPlotAbsolute(w - y, x) : HPGLPlotAbsolute(x, y);
    case 16:
        return HPGLPlotAbsolute(v - y, x);
    case 20:
        return HPGLPlotAbsolute(w - y, x);
    default:
        return HPGLPlotAbsolute(x, y);
    }
}

QString HPGLPenUpTo(float x, float y)
{
    switch (PlotDialect) {
    case 18:
    case 21:
    case 22:
    case 23:
        // These dialects carry the coordinates in the pen command itself, so neither PenState nor
        // the axis change applies.
        return QStringLiteral("PU") + HPGLCoordPair(x, y);
    default:
        return HPGLPenUpState() + HPGLDialectMove(x, y);
    }
}

QString HPGLPenDownTo(float x, float y)
{
    switch (PlotDialect) {
    case 18:
    case 21:
    case 22:
    case 23:
        return QStringLiteral("PD") + HPGLCoordPair(x, y);
    default:
        return HPGLPenDownState() + HPGLDialectMove(x, y);
    }
}

void HPGLMoveTo(float x, float y)
{
    // The waiting pen has to be selected before the motion, or the stroke would be drawn with the
    // previous one.
    if (PenPending)
        HPGLFlushPen(PendingPen);
    PlotWriteLine(HPGLPenUpTo(x, y));
}

void HPGLLineTo(float x, float y)
{
    if (PenPending)
        HPGLFlushPen(PendingPen);
    PlotWriteLine(HPGLPenDownTo(x, y));
}

namespace
{
// Writes thousandths of an inch whatever PlotUnitsPerMM says: with calibration 1, 25.4 mm becomes
// 1000. The comma after y is part of the form.
void UDCommand(QChar letter, float x, float y)
{
    const double k = 39.370078740157;
    PlotWriteLine(letter + I(R(double(x * CalibX) * k)) + QLatin1Char(',') + I(R(double(y * CalibY) * k)) +
                  QLatin1Char(','));
}
} // namespace

void UDMoveTo(float x, float y)
{
    UDCommand(u'U', x, y);
}

void UDLineTo(float x, float y)
{
    UDCommand(u'D', x, y);
}

void ISOBlockXY(const QString &code, float x, float y)
{
    int32_t X = 0, Y = 0;
    ISOUnits(PlotPrm.PlotISOType, x, y, X, Y);
    PlotWriteLine(code + QStringLiteral("*X") + I(X) + QLatin1Char('Y') + I(Y) + ISOBlockSuffix +
                  QLatin1Char('*'));
}

void ISOMoveTo(float x, float y)
{
    // A preceding line may have left M14 here, and a move must not carry it.
    ISOBlockSuffix.clear();
    ISOBlockXY(ISOMoveCode, x, y);
}

void ISOLineTo(float x, float y)
{
    // With M19 as the draw code each block closes with M14, as in "M19*X100Y200M14*".
    ISOBlockSuffix = ISODrawCode == QStringLiteral("M19") ? QStringLiteral("M14") : QString();
    ISOBlockXY(ISODrawCode, x, y);
}

void ISODrill(float x, float y)
{
    int32_t X = 0, Y = 0;
    ISOUnits(PlotPrm.PlotISOType, x, y, X, Y);
    PlotWriteLine(QStringLiteral("D2*M15*X") + I(X) + QLatin1Char('Y') + I(Y) + QStringLiteral("M43*"));
}

// Each point of this form is three lines, x, y and a code: 1 for a move, -1 for a draw, -10 for a
// draw with pen 2. Leaving one out would shift all that follow.
void NumLineMove(float x, float y)
{
    PlotWriteLine(F(x, 7, 1));
    PlotWriteLine(F(y, 7, 1));
    PlotWriteLine(QStringLiteral("    1."));
}

void NumLineDraw(float x, float y)
{
    PlotWriteLine(F(x, 7, 1));
    PlotWriteLine(F(y, 7, 1));
    PlotWriteLine(CurrentPlotPen == 2 ? QStringLiteral("  -10.") : QStringLiteral("   -1."));
}

void NumLineDashed(float x0, float y0, float x, float y)
{
    const float dx = x - x0, dy = y - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Keeps the direction from being divided by a length near zero; such a line gets only the
    // closing draw.
    if (length > 0.1f) {
        const float ux = dx / length, uy = dy / length;
        // Dashes of 2 start every 4 units. A line of 10 gets 0 to 2 and 4 to 6, and the closing
        // draw runs from 6 to 10, so the end point is always reached.
        for (float g = 0; g < length - 2; g += 4) {
            NumLineMove(x0 + ux * g, y0 + uy * g);
            NumLineDraw(x0 + ux * (g + 2), y0 + uy * (g + 2));
        }
    }
    NumLineDraw(x, y);
}

// Moves are absolute and draws are offsets from the last point: a move to (10, 10) writes "U250
// 250", a line on to (12, 10) "B50 0". Both must store the point after use, or the next offset
// starts from the wrong place.
void RelMoveTo(float x, float y)
{
    PlotWriteLine(QLatin1Char('U') + I(R(x * 25.0f)) + QLatin1Char(' ') + I(R(y * 25.0f)));
    RelX = x;
    RelY = y;
}

void RelLineTo(float x, float y)
{
    PlotWriteLine(QLatin1Char('B') + I(R((x - RelX) * 25.0f)) + QLatin1Char(' ') + I(R((y - RelY) * 25.0f)));
    RelX = x;
    RelY = y;
}

// The first digit is the quarter turn nearest the angle, then comes the size step: height 5 at -90
// degrees starts with "L41+". The angle is changed for the caller too.
void RelLabel(const QString &s, float height, float &angle)
{
    const float h = height;
    const char *size = h <= 3.3f    ? "1 "
                       : h <= 5     ? "1+"
                       : h <= 6.7f  ? "2 "
                       : h <= 10    ? "2+"
                       : h <= 13.5f ? "3 "
                       : h <= 20    ? "3+"
                       : h <= 27    ? "4 "
                       : h <= 40    ? "4+"
                                    : "5 ";
    const float twoPi = float(2 * std::numbers::pi);
    float a = angle;
    while (a < 0)
        a += twoPi;
    while (a > twoPi)
        a -= twoPi;
    // An angle a rounding error short of a full turn counts as 0.
    if (std::fabs(a - twoPi) < 0.001f)
        a = 0;
    angle = a;
    const float pi = float(std::numbers::pi);
    const char digit = (a <= pi / 4 || a > 7 * pi / 4) ? '1'
                       : a <= 3 * pi / 4               ? '2'
                       : a <= 5 * pi / 4               ? '3'
                                                       : '4';
    PlotWriteLine(QStringLiteral("L") + QLatin1Char(digit) + QLatin1String(size) + s + QLatin1Char('_'));
}

QString ShortPlotFileName(const TPlotNameEntry &e, int32_t)
{
    // Trimmed again after the cut to eight characters, which can end in a blank: "Model A 12" with
    // marknum 3 gives "Model A.3".
    return FolderPrefix() + TrimStr(SafeName(TrimStr(e.name).left(8))) + QLatin1Char('.') + KindSuffix(e);
}

QString PlotFileName(const TPlotNameEntry &e, int32_t n)
{
    return FolderPrefix() + TrimStr(PlotFileBody(e, n)) + QLatin1Char('.') + PlotPrm.PlotExt;
}

QString CopyPlotFileName(const TPlotNameEntry &e, int32_t n)
{
    return FolderPrefix() +
           TrimStr(SafeName(TrimStr(e.name)) + CopyAndCounter(e, n) + QLatin1Char('.') + KindSuffix(e));
}

QString PtlPlotFileName(const TPlotNameEntry &e, int32_t n)
{
    const QString name = PlotFileName(e, n);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Comparing with the last slash keeps a dot in a folder name from being taken for the start of
    // the extension.
    return (dot > name.lastIndexOf(u'/') ? name.left(dot) : name) + QStringLiteral(".ptl");
}

QString DatPlotFileName(const TPlotNameEntry &e, int32_t)
{
    // The mark number follows the name directly, and only for marks.
    return FolderPrefix() +
           TrimStr(SafeName(TrimStr(e.name).left(8)) + (e.kind == PltMark ? I(e.marknum) : QString())) +
           QStringLiteral(".dat");
}

// The counter changes the copy, ptl and plot names only; the short and dat names ignore it. An
// unknown kind gives an empty name.
QString TPlotEntryNames::FileName(PlotFileKind kind, int32_t jobCounter) const
{
    switch (kind) {
    case PlotFileKind::ShortName:
        return ShortPlotFileName(entry_, jobCounter);
    case PlotFileKind::DatName:
        return DatPlotFileName(entry_, jobCounter);
    case PlotFileKind::CopyName:
        return CopyPlotFileName(entry_, jobCounter);
    case PlotFileKind::PtlName:
        return PtlPlotFileName(entry_, jobCounter);
    case PlotFileKind::PlotName:
        return PlotFileName(entry_, jobCounter);
    default:
        return QString();
    }
}
