/*
 * Holds what differs from one plotter model to another and frames a plot job with it.
 * SetPlotterDialect turns the model's table row into the global capabilities, which the rest of
 * the code reads, so it has to run before a job starts. A job then goes through StartPlotJob,
 * which opens a temporary output and writes the opening commands, through switches between drawing
 * and cutting, and to EndPlotJob, which writes the closing commands and copies the output to its
 * final name. The globals for cutting, failure, cancelling and file names carry the job's state
 * between these steps.
 */
#include "pl_dialect.h"
#include "pl_queue.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "mk_marker.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "pl_config.h"
#include "pl_device.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_writer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

uint8_t PlotDialect = 0;
uint8_t PlotPenCount = 0;
bool PlotSheetOnly = false, PlotPaged = false, PlotStepSettable = false;
// The same 400 that SetPlotterDialect sets for a row without a step of its own.
uint16_t PlotStepDefault = 400;
bool PlotFrameByFrame = false, PlotCanCut = false, PlotCanRotate = false, PlotKeepAxes = false,
     PlotPenWidthSettable = false, PlotPenPixels = false, PlotPenMotion = false, PlotKnifeMotion = false,
     PlotAutoCutOption = false, PlotAutoSizeOption = false, PlotSmartCutOption = false,
     PlotPunchDrill = false, PlotFileOutput = false, PlotCentredOrigin = false, PlotNoSmoothing = false,
     PlotCutOnePass = false;
bool PlotNotchCutDefault = false, PlotMarkerCutDefault = false;

// Counts started jobs in this run. It is only the first number tried for the temporary name, so
// the name in use can carry a higher one.
int32_t PlotJobCounter = 0;
// Stays empty until the copy under the final name has succeeded, so a name here means that the
// file was written.
QString PlotOutputFile;
QString PlotTempOutput;
// The mode the output is in now. Both mode switches return at once when it already has their
// value, so the commands go out only on a real change.
bool PlotCutting = false;
bool PlotFileCancelled = false;
uint8_t PlotPicKind = PltNone;
int32_t PlotSheetA = 1, PlotSheetB = 1;
int32_t PlotPieceCounter = 0;
// Set when the output cannot be opened, closed or copied. Once set, EndPlotJob gives the job no
// final file.
bool PlotJobFailed = false;

namespace
{

enum Cap : uint32_t {
    SheetOnly = 1u << 0,
    CanCut = 1u << 1,
    CanRotate = 1u << 2,
    KeepAxes = 1u << 3,
    PenWidth = 1u << 4,
    PenPixels = 1u << 5,
    PenMotion = 1u << 6,
    KnifeMotion = 1u << 7,
    AutoCut = 1u << 8,
    AutoSize = 1u << 9,
    SmartCut = 1u << 10,
    PunchDrill = 1u << 11,
    FileOut = 1u << 12,
    CentredOrigin = 1u << 13,
    NoSmoothing = 1u << 14,
    OnePass = 1u << 15,
    StepSettable = 1u << 16,
    FrameByFrame = 1u << 17,
    NotchCut = 1u << 18,
    MarkerCut = 1u << 19,
    FileOutModified = 1u << 20, // file output only for the modified variant
};

// paged: 0 not paged, -1 paged with the default step, n > 0 paged with a settable step n.
struct DialectRow {
    int32_t dialect;
    int32_t pens;
    int32_t paged;
    uint32_t caps;
};

constexpr int32_t Same = -1;

// Model 21 is missing on purpose: it keeps every start value.
DialectRow RowOf(int32_t model)
{
    switch (model) {
    case 1:
        return {0, 15, 0, SheetOnly | PenPixels | AutoCut | FileOut};
    case 2:
        return {3, 0, 0, SheetOnly | CanCut | CentredOrigin | NotchCut};
    case 3:
        return {0, 8, 0, 0};
    case 4:
        return {0, 8, 0, SheetOnly | PenMotion};
    case 5:
        return {0, 0, 0, FileOut};
    case 6:
        return {0, 16, 0, CanRotate | PenWidth};
    case 7:
        // The modified variant changes the row itself here and for models 36, 38 and 41, so
        // PlotModified must hold its final value before SetPlotterDialect is called.
        return {PlotPrm.PlotModified ? 2 : 1, 0, -1, 0};
    case 8:
        return {0, 0, 0, SheetOnly};
    case 9:
        return {0, 8, 500, CanCut | FrameByFrame};
    case 10:
        return {0, 0, 100, FileOut};
    case 11:
        return {6, 0, 0, SheetOnly | CanRotate | PenMotion | CentredOrigin};
    case 12:
        return {8, 0, -1, PenMotion};
    case 13:
        return {0, 0, 1200, CanCut | NoSmoothing | NotchCut};
    case 14:
        return {7, 0, 0, SheetOnly | CanRotate | CentredOrigin};
    case 15:
        return {9, 0, 0, SheetOnly | CanCut};
    case 16:
        return {0, 8, 0, CanCut | CanRotate | AutoCut};
    case 17:
        return {0, 16, 0, SheetOnly | PenWidth | CentredOrigin};
    case 18:
        return {0, 0, 0, SheetOnly};
    case 19:
        return {0, 16, 0, CanRotate | PenWidth};
    case 20:
        return {0, 0, 1200, CanCut | FileOut};
    case 22:
        return {0, 0, 380, 0};
    case 23:
        // The step can be set although the model is not paged: PlotStepSettable becomes true,
        // PlotPaged stays false and the default step is 400.
        return {0, 8, 0, CanCut | CanRotate | StepSettable | FrameByFrame | AutoCut};
    case 24:
        return {3, 0, 0, SheetOnly | CanCut};
    case 25:
        return {0, 16, 0, AutoCut};
    case 26:
        return {0, 0, 500, 0};
    case 27:
    case 29:
    case 30:
        return {19, 0, 0, CanRotate | FileOut};
    case 28:
        return {0, 0, 0, SheetOnly | CentredOrigin};
    case 31:
        return {0, 0, 1200, PenMotion};
    case 32:
        return {19, 0, 0, CanCut | CanRotate | StepSettable | FrameByFrame | AutoCut};
    case 33:
        return {6, 8, 0, SheetOnly | CanCut | PenMotion | CentredOrigin};
    case 34:
        return {0, 16, 0, PenWidth | AutoCut};
    case 35:
        return {11, 0, 762, FileOutModified};
    case 36:
        return {PlotPrm.PlotModified ? 12 : 16, 0, 0, FileOut};
    case 37:
        return {10, 0, 0, SheetOnly | CanCut | PenMotion | KnifeMotion};
    case 38:
        // Unmodified, the model is paged with a settable step of 500 and has no file output.
        // Modified, it is not paged, the step falls back to 400 and file output is on.
        return {13, 0, PlotPrm.PlotModified ? 0 : 500, FileOutModified};
    case 39:
        return {0, 0, 500, 0};
    case 40:
        return {0, 2, 0, SheetOnly | CanCut | FileOutModified | NotchCut};
    case 41:
        return {PlotPrm.PlotModified ? 12 : 16, 0, 0, 0};
    case 42:
        return {14, 0, 500, 0};
    case 43:
        return {17, 0, 0, CanCut | StepSettable | FrameByFrame};
    case 44:
        return {18, 0, 0, StepSettable | FrameByFrame};
    case 45:
        return {11, 0, 0, CanCut | FileOutModified};
    case 46:
        return {0, 8, 0, CanCut | CanRotate | StepSettable | FrameByFrame | AutoCut};
    case 47:
        return {19, 3, 0, SheetOnly | CanCut | CanRotate | KeepAxes | FileOut | NotchCut};
    case 48:
        return {0, 8, 0, CanCut | NotchCut};
    case 49:
        return {20, 0, 0, FileOut | MarkerCut};
    case 50:
        return {0, 9, 0, CanCut | FileOut | NotchCut};
    case 51:
        return {19, 15, 0, PenWidth};
    case 52:
        return {21, 3, 0, SheetOnly | CanCut | FileOut | NotchCut};
    case 53:
        return {0, 15, 0,
                SheetOnly | CanCut | AutoSize | SmartCut | PunchDrill | FileOut | NotchCut | MarkerCut};
    case 54:
        return {0, 9, 0, CanCut | SmartCut | PunchDrill | FileOut | OnePass | NotchCut | MarkerCut};
    case 55:
        return {22, 9, 0, FileOut};
    case 56:
        return {0, 0, 0, CanCut | FileOut | OnePass | NotchCut | MarkerCut};
    case 57:
        return {0, 9, 0, CanCut | SmartCut | FileOut | NotchCut};
    case 58:
        return {0, 0, 0, SheetOnly | PenPixels | AutoSize | FileOut};
    case 59:
        return {0, 100, 0,
                SheetOnly | CanCut | AutoSize | SmartCut | PunchDrill | FileOut | NoSmoothing | NotchCut |
                    MarkerCut};
    case 60:
        return {23, 40, 0, CanCut | SmartCut | PunchDrill | FileOut | OnePass | NotchCut | MarkerCut};
    case 61:
        return {15, 0, 0, CanRotate | FileOut};
    case 62:
        return {24, 0, 0, CanRotate | FileOut};
    default:
        return {0, 0, 0, 0};
    }
}

// The key defaults a model brings; the others keep what is in memory.
void SetModelKeyDefaults(int32_t model)
{
    // These values go straight into PlotPrm over whatever was there. That is why RestorePlotParams
    // assigns its copy both before the dialect call, for PlotModified, and again after it.
    TPlotParams &p = PlotPrm;
    switch (model) {
    case 1:
    case 50:
    case 51:
    case 57:
        p.PlotPenCut = 3;
        break;
    case 25:
        p.PlotPenN = 2;
        break;
    case 40:
        p.PlotPenCut = 2;
        break;
    case 45:
        p.PlotPenCut = 1;
        break;
    case 47:
    case 52:
        p.PlotPenCut = 2;
        p.PlotInnerPenCut = 3;
        break;
    case 53:
        p.PlotPenCut = 3;
        p.PlotPenPunch = 7;
        p.PlotPenDrill = 4;
        p.PlotAskFile = true;
        break;
    case 54:
        p.PlotPenCut = 2;
        p.PlotPenPunch = 3;
        p.PlotPenDrill = 4;
        break;
    case 56:
    case 59:
        // These two models set their extension outright, even over one the user typed; elsewhere
        // only another model's standard form is replaced.
        p.PlotExt = ModelPlotExt(model);
        break;
    case 60:
        p.PlotPenCut = 7;
        p.PlotPenPunch = 19;
        p.PlotPenDrill = 4;
        break;
    default:
        break;
    }
    // A plotter made another model names its files by the form it writes now.
    p.PlotExt = PlotExtForModel(model, p.PlotExt);
}

int32_t Model()
{
    return PlotIO.PlotType;
}

bool In(int32_t model, std::initializer_list<int32_t> models)
{
    return std::find(models.begin(), models.end(), model) != models.end();
}

// A motion part: mnemonic + n + ";" only for a value above 0.
QString Motion(const char *mnemonic, int32_t n)
{
    return n > 0 ? QString::fromLatin1(mnemonic) + QString::number(n) + QLatin1Char(';') : QString();
}

const QString Esc = QString(QChar(27));

bool PageModel(int32_t model)
{
    return model == 1 || model == 58;
}

} // namespace

// Sets every capability from the model's row, so nothing of the previous model is left over. It
// also overwrites some plot parameters with the model's defaults, so a caller that wants to keep
// its own values must put them back afterwards.
void SetPlotterDialect(int32_t model)
{
    const DialectRow row = RowOf(model);
    const bool modified = PlotPrm.PlotModified;
    PlotDialect = uint8_t(row.dialect);
    PlotPenCount = uint8_t(row.pens);
    PlotPaged = row.paged != 0;
    // A positive page step is settable by itself; the flag is for models that let the step be set
    // without a page step in the table. A row with -1 is paged, but its step stays fixed at 400.
    PlotStepSettable = row.paged > 0 || (row.caps & StepSettable);
    PlotStepDefault = uint16_t(row.paged > 0 ? row.paged : 400);
    PlotSheetOnly = row.caps & SheetOnly;
    PlotFrameByFrame = row.caps & FrameByFrame;
    PlotCanCut = row.caps & CanCut;
    PlotCanRotate = row.caps & CanRotate;
    PlotKeepAxes = row.caps & KeepAxes;
    PlotPenWidthSettable = row.caps & PenWidth;
    PlotPenPixels = row.caps & PenPixels;
    PlotPenMotion = row.caps & PenMotion;
    PlotKnifeMotion = row.caps & KnifeMotion;
    PlotAutoCutOption = row.caps & AutoCut;
    PlotAutoSizeOption = row.caps & AutoSize;
    PlotSmartCutOption = row.caps & SmartCut;
    PlotPunchDrill = row.caps & PunchDrill;
    // Model 35, for instance, carries only the second flag, so it writes files only as the
    // modified variant.
    PlotFileOutput = (row.caps & FileOut) || ((row.caps & FileOutModified) && modified);
    PlotCentredOrigin = row.caps & CentredOrigin;
    PlotNoSmoothing = row.caps & NoSmoothing;
    PlotCutOnePass = row.caps & OnePass;
    PlotNotchCutDefault = row.caps & NotchCut;
    PlotMarkerCutDefault = row.caps & MarkerCut;
    SetModelKeyDefaults(model);
}

// The commands that open a job, chosen by model. The call is not a pure lookup: model 56 resets
// the piece counter and model 59 sets up pens in the device, so it belongs once at the start of a
// job.
QString PlotInitString()
{
    const TPlotParams &p = PlotPrm;
    const QString pw = HPGLPenWidth(p.PlotPenWidth);
    switch (Model()) {
    case 1:
    case 16:
    case 23:
    case 32:
    case 43:
    case 46:
        return QStringLiteral("IN;LT;");
    case 2:
        return Esc + QStringLiteral(".@1024;0:") + Esc + QStringLiteral(".(;") + Esc +
               QStringLiteral(".I81;;17:") + Esc + QStringLiteral(".N;19:IN;VS 20;") + HPGLSelectPen(2) +
               HPGLDirectionOfAngle(0);
    case 3:
    case 5:
    case 8:
    case 28:
    case 30:
    case 35:
    case 38:
    case 42:
    case 53:
        return QStringLiteral("IN;");
    case 4:
        return QStringLiteral("IN;SP1;") + Motion("VS", p.PlotSpeed) + Motion("AS", p.PlotACC) +
               Motion("FS", p.PlotForce);
    case 6:
        return Esc + QStringLiteral("E") + Esc + QStringLiteral("%-1B;BP;IN;PS500000;SP1;WU0;") + pw;
    case 7:
    case 14:
        return QStringLiteral("IN;") + HPGLSelectPen(1) + HPGLDirectionOfAngle(0);
    case 9:
        if (p.PlotRoll)
            return QStringLiteral("IN;PS") + QString::number(RoundHalfEven(PlotFrameLength() * 40.0)) +
                   QLatin1Char(';');
        return QStringLiteral("IN;");
    case 11:
        return Esc + QStringLiteral(".(;") + Esc + QStringLiteral(".I81;;17:") + Esc +
               QStringLiteral(".N;19:IN;PU;SP1;SC;LT;") + Motion("VS", p.PlotSpeed) +
               Motion("FS", p.PlotForce) + (PlotTurned ? QStringLiteral("RO90;") : QStringLiteral("RO0;"));
    case 12:
        return Esc + QStringLiteral(".(;") + Esc + QStringLiteral(".I81;;17:") + Esc + QStringLiteral(".N;") +
               Esc + QStringLiteral(".@1024;1:IN;") + Motion("VS", p.PlotSpeed) + Motion("AT", p.PlotACC) +
               Motion("FS", p.PlotForce) + QStringLiteral("LT;");
    case 15:
        return QStringLiteral("IN;SP1;VS 5;VU 10;AS 3");
    case 17:
        return QStringLiteral("IN;PS500000;SP1;WU0;") + pw;
    case 18:
        return QStringLiteral("IN;PS500000;SP1;");
    case 19:
        return Esc + QStringLiteral("E") + Esc + QStringLiteral("%0B;IN;PS500000;SP1;WU0;") + pw;
    case 22:
        return QStringLiteral("SP1;");
    case 24:
    case 27:
    case 29:
    case 36:
    case 49:
    case 61:
    case 62:
        return QStringLiteral("IN;SP1;");
    case 25:
        return QStringLiteral("IN;SP0;PU;PA 0,0;PD;");
    case 26:
        return QStringLiteral("IN;PS") + QString::number(RoundHalfEven(PlotFrameLength() * 40.0)) +
               QLatin1Char(';');
    case 31:
        // Both numbers are written even when they are 0, unlike the Motion parts of other models,
        // because they are fixed places in one command.
        return QStringLiteral("_ J") + QString::number(p.PlotACC) + QLatin1Char('V') +
               QString::number(p.PlotSpeed) + QLatin1Char('R');
    case 33:
        return Esc + QStringLiteral(".(;") + Esc + QStringLiteral(".I81;;17:") + Esc +
               QStringLiteral(".N;19:IN;PU;SP1;SC;LT;") + Motion("VS", p.PlotSpeed) +
               Motion("FS", p.PlotForce);
    case 34:
        return Esc + QStringLiteral("E") + Esc + QStringLiteral("%0B;IN;PS500000;SP1;WU0;") + pw +
               (p.PlotAutoCut ? QStringLiteral("EC;") : QString());
    case 37: {
        // One speed goes into two commands: 30 gives "VS30;VU30;", and 0 leaves both out.
        const int32_t n = p.PlotSpeed;
        return QStringLiteral("IN;SP1;") +
               (n > 0 ? QStringLiteral("VS") + QString::number(n) + QStringLiteral(";VU") +
                            QString::number(n) + QLatin1Char(';')
                      : QString()) +
               Motion("AS", p.PlotACC) + Motion("FS", p.PlotForce);
    }
    case 39:
        return QStringLiteral(";:EC1,");
    case 40:
    case 47:
    case 48:
    case 50:
    case 52:
    case 54:
    case 55:
    case 57:
    case 60:
        return QStringLiteral("IN;DF;PA;PU;");
    case 41:
        return QStringLiteral("IN;PA;");
    case 44:
        return QStringLiteral("PG;;;IN;");
    case 45:
        return QStringLiteral("IN;SP0;");
    case 51:
        return QStringLiteral("IN;LT;") + pw;
    case 56:
        // BeginPlotPiece adds 1 before it writes, so the first piece of the job is N1.
        PlotPieceCounter = 0;
        // PlotISOType 0 writes G70 for inches and 1 writes G71 for millimetres; another value
        // writes no unit code.
        return QStringLiteral("H1*M70*") +
               (p.PlotISOType == 0   ? QStringLiteral("G70*")
                : p.PlotISOType == 1 ? QStringLiteral("G71*")
                                     : QString()) +
               QStringLiteral("D2*M15*");
    case 59:
        // The model has no opening text. Its pens are set here because StartPlotJob asks for this
        // string before it calls BeginDXF.
        PlotDevice().SetDXFPens();
        return QString();
    default:
        return QString();
    }
}

// The commands that close a job, written after the model's last moves and before the output is
// closed. Models 32, 43 and 44 have no entry, because EndPlotJob has already written their pen-up
// and page end.
QString PlotEndString()
{
    switch (Model()) {
    case 1:
    case 51:
        return QStringLiteral("PU;SP;PG;");
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 11:
    case 14:
    case 15:
    case 18:
    case 24:
    case 25:
    case 27:
    case 28:
    case 29:
    case 30:
    case 33:
    case 36:
    case 49:
    case 53:
    case 61:
    case 62:
        return HPGLPenUpState() + HPGLReleasePen();
    case 6:
    case 17:
    case 19:
        return HPGLPenUpState() + HPGLReleasePen() + QStringLiteral("FR;");
    case 22:
        return HPGLPenUpState() + QStringLiteral("PA 0,0; FR;");
    case 31:
        return QStringLiteral("RHZ");
    case 34:
        return HPGLPenUpState() + HPGLReleasePen() + QStringLiteral("FR;PG;");
    case 35:
    case 41:
    case 45:
        return QStringLiteral("SP0;");
    case 37:
        return QStringLiteral("PB 2,0") + HPGLPenUpState() + HPGLReleasePen();
    case 38:
    case 42:
        return QStringLiteral("PU;PG;");
    case 39:
        return QStringLiteral("U");
    case 40:
    case 47:
    case 48:
    case 50:
    case 57:
        return QStringLiteral("PU 0,0;SP;");
    case 46:
        return QStringLiteral("PU;");
    case 52:
        return QStringLiteral("PU0 0;SP0;");
    case 54:
    case 60:
        return QStringLiteral("SP;PG;");
    case 55:
        return QStringLiteral("PU;SP0;PG;");
    case 56:
        return QStringLiteral("D2*M15*M0*");
    default:
        return QString();
    }
}

QString JobTempFileName(int32_t n, int32_t counter)
{
    return TempPlotFileName(n, counter);
}

// Tries the job's number and then the ones after it until a name is free. With a counter of 7 and
// files 7 and 8 present, the output becomes 9; PlotJobCounter itself stays 7. On failure the
// optional argument receives what to name in the message.
bool OpenJobTempOutput(QString *failed)
{
    // The counter starts again with every run and every job name: the output of an earlier job (a plot of a
    // model whose output stays here, another program's) is never overwritten, nor removed with this one.
    constexpr int32_t Names = 10000;
    PlotTempOutput.clear();
    for (int32_t k = PlotJobCounter; k < PlotJobCounter + Names; ++k) {
        const QString name = JobTempFileName(CurrentPlotter, k);
        if (OpenPlotOutput(name, true)) {
            PlotTempOutput = name;
            return true;
        }
        // Only a name already taken is worth another try. Any other error, such as a folder that
        // cannot be written, would repeat for each name, so it ends the search. Nothing that
        // changes errno may come between the open and this test.
        if (errno != EEXIST) {
            if (failed)
                *failed = name;
            return false;
        }
    }
    // All the names tried were taken, so the folder is reported and not one file.
    if (failed)
        *failed = AddBackslash(PlotQueueFolder(CurrentPlotter));
    return false;
}

QString MarkerTitleText(const fullmark &marker, const TPlotGradesTitle &grades)
{
    const bool std = Model() == 10;
    // Sheet 1 and page 2 give " (1/2) ", with a space at both ends.
    const QString sheets = QStringLiteral(" (") + QString::number(PlotSheetA) + QLatin1Char('/') +
                           QString::number(PlotSheetB) + QStringLiteral(") ");
    switch (PlotPicKind) {
    case PltMark:
    case PltDetail:
        // Model 10 gets a prefix, and the page number only when the plot is more than one page
        // across: page 2 adds ":2".
        if (std)
            return QStringLiteral("MARKER : ") + MarkerModelTitle(marker) +
                   (PlotPagesAcross() > 1 ? QLatin1Char(':') + QString::number(PlotSheetB) : QString());
        return MarkerModelTitle(marker) + sheets;
    case PltGrade:
        if (std)
            return QStringLiteral("GRADES : ") + grades.ModelName + QLatin1Char('/') +
                   QString::number(grades.SizeCount);
        return grades.ModelName + sheets;
    default:
        return QString();
    }
}

// Does nothing while an output is open, so it may be called again within a running job. Otherwise
// it clears the state of the last job, starts the outputs that are not command files, opens the
// temporary file and writes the opening commands and the start point. On failure PlotJobFailed is
// set and no output is open.
void StartPlotJob(const fullmark &marker, const TPlotGradesTitle &grades)
{
    if (PlotOutputOpen())
        return;
    TPlotDevice &dev = PlotDevice();
    const TPlotParams &p = PlotPrm;
    const int32_t model = Model();
    dev.ClearPoints();
    PlotPieceCounter = 0;
    dev.ResetJobState();
    PlotFileCancelled = false;
    PlotJobFailed = false;
    PlotOutputFile.clear();
    HPGLReleasePen();

    const QString title = MarkerTitleText(marker, grades);
    ++PlotJobCounter;
    // PlotPort counts from 1 and printers from 0, so port 1 is printer 0. For model 10 the width
    // is cut to the sheet: a picture of 1500 mm on a sheet of 1200 mm gives 1200.
    if (model == 1)
        dev.BeginPrinterJob(PlotIO.PlotPort - 1, title);
    else if (model == 10)
        dev.OpenStdFile(title, std::min(PlotPicWidth, PlotSheetY()), PlotPicLength);
    else if (model == 58) {
        // The page is either as large as the picture or has the sizes from the settings, in both
        // cases the width first.
        if (p.PlotAutoList)
            dev.BeginReportPage(PlotPicWidth, PlotPicLength, p.PlotPenPix);
        else
            dev.BeginReportPage(p.PlotListY, p.PlotListX, p.PlotPenPix);
    }
    // The folder has to exist before the open below; without it the open would fail with an error
    // that ends the search for a name.
    MakeDir(QFileInfo(JobTempFileName(CurrentPlotter, PlotJobCounter)).path());
    QString failed;
    if (!OpenJobTempOutput(&failed)) {
        PlotJobFailed = true;
        ShowNoJobFile(CurrentPlotter, failed);
        return;
    }
    // This line has to come before the opening commands. A picture 5000.4 mm long and 1500.2 mm
    // wide gives "NE5000,1500;".
    if (model == 62)
        PlotWriteLine(QStringLiteral("NE") + QString::number(RoundHalfEven(PlotPicLength)) +
                      QLatin1Char(',') + QString::number(RoundHalfEven(PlotPicWidth)) + QLatin1Char(';'));
    PlotWriteLine(PlotInitString());
    if (model == 12) {
        PlotWriteLine(p.SpecString1);
        PlotWriteLine(p.SpecString2);
    } else if (In(model, {29, 53, 61, 62})) {
        RememberPenState = true;
    } else if (model == 35 || model == 45) {
        dev.PlotFrameAdvance();
    } else if (In(model, {38, 42, 43, 44})) {
        dev.ResetFeedOffset();
    } else if (model == 59) {
        dev.BeginDXF();
    }
    CurrentPen = 0;
    // Has an effect only when the last job ended in cutting mode. The false keeps a pause out of
    // the new job's opening.
    SetPlotDrawMode(false);
    if (In(model, {24, 40, 47, 48, 50, 52, 53, 54, 55, 57, 60})) {
        // no start point
    } else if (model == 41) {
        // This model starts at the far side of the picture, or of the sheet if that is narrower,
        // and EndPlotJob finishes at the same height.
        dev.PenUpMove(0, std::min(PlotSheetY(), PlotPicWidth));
    } else {
        // The old point is forgotten before the move; in the other order the start point just set
        // would be lost.
        dev.ForgetPenUpPoint();
        dev.PenUpMove(0, 0);
    }
    // After the start at the origin a line of 1 mm is drawn at the far side of the sheet: with 900
    // mm it goes from (0, 900) to (1, 900).
    if ((model == 5 || model == 30) && !p.PlotMultiMedia) {
        dev.PenUpMove(0, PlotSheetY());
        dev.PlotLineTo(1, PlotSheetY());
    }
    if (model == 20) {
        PlotWriteLine(QStringLiteral("    0.0"));
        PlotWriteLine(QStringLiteral("    0.0"));
        PlotWriteLine(QStringLiteral("    0."));
        // Restarted after the three opening lines, so they are not counted.
        dev.RestartLineCounter();
    }
}

// Does nothing without an open output, which is also the case after a failed start. The order
// matters: buffered points, the model's last moves, the end of the other outputs, the closing
// commands, and only then the close and the copy. The tell argument only decides whether the user
// is told the file's name.
void EndPlotJob(const TPlotJobNames &job, bool tell)
{
    if (!PlotOutputOpen())
        return;
    TPlotDevice &dev = PlotDevice();
    const TPlotParams &p = PlotPrm;
    const int32_t model = Model();
    // Points still in the buffer belong to the drawing and have to be written before the closing
    // moves.
    dev.FlushPoints();
    switch (model) {
    case 7:
        dev.DeviceMove(200, 200);
        break;
    case 13:
        dev.BlockMove(0, 0);
        break;
    case 15:
    case 42:
        dev.DeviceMove(0, 0);
        break;
    case 16:
    case 23:
    case 46:
        if (p.PlotAutoCut)
            dev.PageEnd(0);
        break;
    case 25:
        // With automatic cutting the page end gets the picture's length in whole millimetres,
        // 2500.6 becoming 2501; otherwise it gets 0.
        dev.PageEnd(p.PlotAutoCut ? int32_t(RoundHalfEven(PlotPicLength)) : 0);
        break;
    case 32:
        // The pen is lifted before the page end, so that it does not draw while the medium moves.
        PlotWriteLine(HPGLPenUpState());
        dev.PageEnd(0);
        if (p.PlotAutoCut)
            PlotWriteLine(QStringLiteral("EC;"));
        break;
    case 37:
        dev.DeviceMove(PlotSheetX(), 0);
        break;
    case 41:
        dev.DeviceMove(PlotPicLength, std::min(PlotSheetY(), PlotPicWidth));
        break;
    case 43:
    case 44:
        PlotWriteLine(HPGLPenUpState());
        dev.PageEnd(0);
        break;
    case 58:
        dev.ShowReportPage();
        break;
    default:
        break;
    }
    if (model == 1)
        dev.EndPrinterJob();
    else if (model == 10)
        dev.CloseStdFile();
    else if (model == 20) {
        // The closing lines mirror the three lines written at the start, with 99999.0 in the first
        // place as the end mark.
        dev.DeviceMove(0, 0);
        PlotWriteLine(QStringLiteral(" 99999.0"));
        PlotWriteLine(QStringLiteral("     0.0"));
        PlotWriteLine(QStringLiteral("     0."));
    } else if (model == 59)
        dev.FinishDXF();
    PlotWriteLine(PlotEndString());
    const QString temp = PlotTempOutput;
    // A short output must not be passed on as the job's file: the plot program would cut half a marker.
    if (ClosePlotOutput()) {
        // An output that closes well is still not copied when something failed earlier in the job.
        if (!PlotJobFailed)
            ChoosePlotFileName(job, tell);
    } else {
        PlotOutputFile.clear();
        PlotJobFailed = true;
        ShowNoJobFile(CurrentPlotter, temp);
    }
    // The temporary output of a model that writes a final file is only the copy's source: it goes once the
    // copy is made, and a job that got no final file (cancelled or failed) leaves nothing behind either.
    if (PlotFileKindOf(model) != PlotFileKind::None && !temp.isEmpty())
        QFile::remove(temp);
    dev.ClearPoints();
}

// Tells how the final file is named, or None when the temporary output is not copied. Several
// models depend on PlotFileOutput, which belongs to the model last passed to SetPlotterDialect, so
// the answer holds only for that model. Models 1, 10 and 58 get None although their rows have file
// output: their picture goes to the printer, the .STD file or the report page.
PlotFileKind PlotFileKindOf(int32_t model)
{
    switch (model) {
    case 5:
    case 30:
        return PlotFileKind::ShortName;
    case 20:
        return PlotFileKind::DatName;
    case 27:
        return PlotFileKind::CopyName;
    case 35:
    case 45:
        return PlotFileOutput ? PlotFileKind::PtlName : PlotFileKind::None;
    case 38:
    case 40:
    case 48:
    case 50:
    case 54:
    case 55:
    case 56:
    case 57:
    case 60:
        return PlotFileOutput ? PlotFileKind::PlotName : PlotFileKind::None;
    case 29:
    case 36:
    case 47:
    case 49:
    case 52:
    case 53:
    case 59:
    case 61:
    case 62:
        return PlotFileKind::PlotName;
    default:
        return PlotFileKind::None;
    }
}

QString ModelPlotExt(int32_t model)
{
    return model == 56 ? QStringLiteral("gbr") : model == 59 ? QStringLiteral("dxf") : QStringLiteral("plt");
}

// Replaces an extension only when it is the standard form of another kind of model. For model 59
// "PLT" becomes "dxf", while an extension such as "nc" is the user's own and stays.
QString PlotExtForModel(int32_t model, const QString &ext)
{
    const QString own = ModelPlotExt(model);
    // One model for each of the three standard forms: plt, gbr and dxf.
    for (const int32_t other : {1, 56, 59})
        if (const QString form = ModelPlotExt(other);
            form != own && TrimStr(ext).compare(form, Qt::CaseInsensitive) == 0)
            return own;
    return ext;
}

// Counts up from 1 until a name does not exist: with the first two names taken, the third is
// returned. After 99999 the last name is returned without a further test, and a form without a
// counter returns its one name even when that file exists.
QString FreePlotFileName(const TPlotJobNames &job, PlotFileKind kind)
{
    QString name = job.FileName(kind, 1);
    for (int32_t n = 2; n <= 99999 && QFileInfo::exists(ResolveCase(name)); ++n) {
        const QString next = job.FileName(kind, n);
        // A form whose names take no counter keeps its one name.
        if (next == name)
            break;
        name = next;
    }
    return name;
}

// Finds the final name, by dialog or from the job's names, and copies the temporary output to it.
// There are three ways to end without a file: a model that has none, a user who cancels or refuses
// the folder, and a failed copy. Each leaves PlotOutputFile empty, and the two flags tell them
// apart.
void ChoosePlotFileName(const TPlotJobNames &job, bool tell)
{
    PlotOutputFile.clear();
    const PlotFileKind kind = PlotFileKindOf(Model());
    if (kind == PlotFileKind::None)
        return;
    QString name = FreePlotFileName(job, kind);
    const TPlotParams &p = PlotPrm;
    if (p.PlotAskFile) {
        const QString section = QStringLiteral("plotters");
        int32_t filterIndex = RegIni->ReadInteger(section, QStringLiteral("PlotFileTypeIdx"), 0);
        TFileDialogRequest request;
        request.save = true;
        request.confirmOverwrite = true;
        request.initialDir = p.PlotFolder;
        request.filter = PlotterMsg(QStringLiteral("pm141")) + QStringLiteral(" (*.") + p.PlotExt +
                         QStringLiteral(")|*.") + p.PlotExt + QLatin1Char('|') +
                         SysMsg(QStringLiteral("cm047"));
        request.filterIndex = &filterIndex;
        // Only the name is proposed; the folder comes from initialDir.
        request.fileName = QFileInfo(name).fileName();
        request.defaultExt = p.PlotExt;
        QString chosen;
        if (!DialogService().FileDialog(request, chosen)) {
            PlotFileCancelled = true;
            return;
        }
        name = chosen;
        // The chosen file type is stored only after the dialog was confirmed, so cancelling keeps
        // the old one.
        RegIni->WriteInteger(section, QStringLiteral("PlotFileTypeIdx"), filterIndex);
    } else {
        // The output folder is asked about when a plot goes to it, not when the settings are looked at.
        if (!AskCreatePlotFolder(QFileInfo(name).path())) {
            PlotFileCancelled = true;
            return;
        }
        if (tell)
            ShowInformation(SubstStr(PlotterMsg(QStringLiteral("cplt020")), name));
    }
    // The output must be closed by now, or the copy could miss lines not yet written to it.
    if (CopyPlotFile(PlotTempOutput, name))
        PlotOutputFile = name;
    else
        PlotJobFailed = true;
}

bool CopyPlotFile(const QString &source, const QString &target)
{
    if (CopyFileBlocks(source, target))
        return true;
    ShowWarning(WithWriteFailureReason(SubstStr(SysMsg(QStringLiteral("cm058")), target), target));
    return false;
}

// Goes back from cutting to drawing and does nothing if drawing is already on. The optional pause
// is written first, while the cutting tool is still selected.
void SetPlotDrawMode(bool pause)
{
    if (!PlotCutting)
        return;
    if (pause)
        PlotPause();
    PlotCutting = false;
    TPlotDevice &dev = PlotDevice();
    const int32_t model = Model();
    if (PageModel(model))
        dev.SetPrinterColour(PlotPrm.PlotWinDrawColor);
    switch (model) {
    case 2:
    case 45:
        // For models 2 and 45 pen 1 cuts and pen 2 draws; for models 20, 40 and 48 it is the other
        // way round.
        dev.SelectPlotPen(2);
        break;
    case 13:
        dev.BlockKnife(false);
        break;
    case 15:
    case 37:
        break;
    case 20:
    case 32:
    case 43:
    case 44:
        dev.SelectPlotPen(1);
        break;
    case 40:
    case 48:
        dev.SelectPlotPen(1);
        // Returns the plotter to absolute coordinates with the pen up, so that the next move
        // starts from a known state.
        PlotWriteLine(QStringLiteral("PA;PU;"));
        break;
    case 47:
    case 50:
    case 52:
    case 53:
    case 57:
        dev.SelectPlotPen(PlotPrm.PlotPenN);
        PlotWriteLine(QStringLiteral("PA;PU;"));
        break;
    case 56:
        // The code for up comes first and the one for down second: D2 and D1 when drawing, M15 and
        // M14 when the knife cuts.
        dev.SetISOCodes(QStringLiteral("D2"), QStringLiteral("D1"));
        break;
    default:
        dev.SelectPlotPen(PlotPrm.PlotPenN);
        break;
    }
    // Cutting may have left line type 6, 7 or 8 set, so drawing always starts again with type 1.
    dev.SetPlotLineType(1);
}

// The counterpart of SetPlotDrawMode: changes pen, knife, line type or motion values for cutting,
// and does nothing if cutting is already on. Models that need a pass of their own go through
// PrepareCutPass.
void SetPlotCutMode()
{
    if (PlotCutting)
        return;
    PlotCutting = true;
    TPlotDevice &dev = PlotDevice();
    const TPlotParams &p = PlotPrm;
    const int32_t model = Model();
    if (PageModel(model))
        dev.SetPrinterColour(p.PlotWinCutColor);
    switch (model) {
    case 2:
        dev.SelectPlotPen(1);
        dev.RepeatLength(p.PlotCutBridge, p.PlotCutBridgeDist);
        break;
    case 9:
    case 16:
    case 23:
    case 33:
        dev.SelectPlotPen(p.PlotPenCut);
        dev.SetPlotLineType(6);
        break;
    case 13:
        dev.BlockKnife(true);
        break;
    case 15:
    case 24:
    case 32:
    case 43:
        PrepareCutPass();
        break;
    case 20:
    case 40:
    case 48:
        dev.SelectPlotPen(2);
        break;
    case 37: {
        // The pass has to be prepared first, because the cutting speed, acceleration and force
        // that follow are meant for the knife and not for the pen. Values of 0 are left out.
        PrepareCutPass();
        const int32_t n = p.PlotCutSpeed;
        const QString line = (n > 0 ? QStringLiteral("VS") + QString::number(n) + QStringLiteral(";VU") +
                                          QString::number(n) + QLatin1Char(';')
                                    : QString()) +
                             Motion("AS", p.PlotCutACC) + Motion("FS", p.PlotCutForce);
        PlotWriteLine(line);
        break;
    }
    case 45:
        dev.SelectPlotPen(1);
        break;
    case 46:
        dev.SelectPlotPen(p.PlotPenCut);
        // Line type 7 is drawn with this bridge length and distance, so they are set before the
        // type is selected.
        dev.SetBridge(p.PlotCutBridge, p.PlotCutBridgeDist);
        dev.SetPlotLineType(7);
        break;
    case 56:
        dev.SetISOCodes(QStringLiteral("M15"), QStringLiteral("M14"));
        break;
    default:
        dev.SelectPlotPen(p.PlotPenCut);
        break;
    }
}

void PrepareCutPass()
{
    TPlotDevice &dev = PlotDevice();
    const int32_t model = Model();
    // The pause precedes the change of tool. Model 37 also comes through here, but PlotPause
    // writes nothing for it.
    PlotPause();
    if (model == 32) {
        dev.SelectPlotPen(2);
        dev.SetPlotLineType(6);
    } else if (model == 15) {
        PlotWriteLine(QStringLiteral("PU; PA 0,0; BP 1; PC 1;"));
    } else if (model == 24 || model == 43) {
        dev.SetPlotLineType(8);
    } else if (model == 37) {
        PlotWriteLine(QStringLiteral("PU; PA 0,0; BP 1; NR;"));
    }
}

void PlotPause()
{
    if (In(Model(), {15, 24, 32, 43})) {
        // The pen is lifted before the plotter waits, so that it does not rest on the sheet.
        PlotWriteLine(HPGLPenUpState());
        PlotWriteLine(QStringLiteral("*PAUSE;"));
    }
}

// Counts a piece for any model, but only model 56 writes something: drawing and knife are lifted
// and the number follows, so the first piece gives "D2*M15*N1*". With firstOnly a job that already
// has a piece is left alone, and the whole plot then counts as one.
void BeginPlotPiece(bool firstOnly)
{
    if (firstOnly && PlotPieceCounter > 0)
        return;
    ++PlotPieceCounter;
    if (Model() == 56)
        PlotWriteLine(QStringLiteral("D2*M15*N") + QString::number(PlotPieceCounter) + QLatin1Char('*'));
}
