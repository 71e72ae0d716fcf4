// Plotter dialects and the framing of a plot job: what each model can do, its start and end commands, the
// switch between drawing and cutting, and where a job's output ends up (markers, plotting and cutting).
#pragma once

#include <QString>

#include <cstdint>

struct fullmark;

// Capabilities of the model in use, set by SetPlotterDialect.
extern uint8_t PlotDialect;
extern uint8_t PlotPenCount;
extern bool PlotSheetOnly, PlotPaged, PlotStepSettable;
extern uint16_t PlotStepDefault;
extern bool PlotFrameByFrame, PlotCanCut, PlotCanRotate, PlotKeepAxes, PlotPenWidthSettable, PlotPenPixels,
    PlotPenMotion, PlotKnifeMotion, PlotAutoCutOption, PlotAutoSizeOption, PlotSmartCutOption, PlotPunchDrill,
    PlotFileOutput, PlotCentredOrigin, PlotNoSmoothing, PlotCutOnePass;
extern bool PlotNotchCutDefault, PlotMarkerCutDefault;

// Picture kinds of a job.
enum PlotDrawType : uint8_t {
    PltNone = 0,
    PltMark = 1,
    PltDetail = 2,
    PltGrade = 3,
    PltSegment = 4,
    PltFile0 = 5
};

// Job state.
extern int32_t PlotJobCounter;
extern QString PlotOutputFile; // the job's final file, empty when none
extern bool PlotCutting;
// Set when the user declined the final file (its save dialog or the question about its folder).
extern bool PlotFileCancelled;
extern uint8_t PlotPicKind;
extern int32_t PlotSheetA, PlotSheetB;
extern int32_t PlotPieceCounter;
// Set when the job failed (its output not written whole, an output limit, a job file not read, the copy to
// the final file): it gets no final file, and the failure has been told.
extern bool PlotJobFailed;

// What a grades job's title needs of the grades record.
struct TPlotGradesTitle {
    QString ModelName;
    int32_t SizeCount = 0;
};

// The names a job's output may be copied to, by model.
enum class PlotFileKind : uint8_t { None, ShortName, DatName, CopyName, PtlName, PlotName };
PlotFileKind PlotFileKindOf(int32_t model);

// The job as the file-name step sees it: the names of the command writer built from the queue entry.
class TPlotJobNames
{
public:
    virtual ~TPlotJobNames() = default;
    virtual QString FileName(PlotFileKind kind, int32_t jobCounter) const = 0;
};

void SetPlotterDialect(int32_t model);
QString PlotInitString();
QString PlotEndString();

// The temporary output of plotter n's job number counter in the plotter's queue folder.
QString JobTempFileName(int32_t n, int32_t counter);
// The running job's temporary output, opened by OpenJobTempOutput; it stays where it is the job's only
// output.
extern QString PlotTempOutput;
// Opens the job's output under the first name JobTempFileName gives from the job counter on that nothing
// holds (a file or folder of another job keeps its name); false, with the failure noted on the name in
// failed, when none could be made.
bool OpenJobTempOutput(QString *failed = nullptr);

void StartPlotJob(const fullmark &marker, const TPlotGradesTitle &grades);
void EndPlotJob(const TPlotJobNames &job, bool tell);
void SetPlotDrawMode(bool pause);
void SetPlotCutMode();
void PlotPause();
void PrepareCutPass();
QString MarkerTitleText(const fullmark &marker, const TPlotGradesTitle &grades);
// The extension of a model's files by the form it writes: "gbr" (model 56), "dxf" (model 59), else "plt".
QString ModelPlotExt(int32_t model);
// The extension a plotter of the model names its files with: another form's own extension ("dxf" kept from a
// DXF model) becomes the model's; an extension of the user's own stays.
QString PlotExtForModel(int32_t model, const QString &ext);
// The job's file name without a counter, or with the first counter that names no file there.
QString FreePlotFileName(const TPlotJobNames &job, PlotFileKind kind);
void ChoosePlotFileName(const TPlotJobNames &job, bool tell);
bool CopyPlotFile(const QString &source, const QString &target);
void BeginPlotPiece(bool firstOnly);
