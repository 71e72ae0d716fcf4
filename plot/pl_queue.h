// The plot queue of each plotter and the job files it names: pending jobs in "PLOTQUE.DAT", finished ones in
// "PLOTQUE.000", shared with the suite's plot program; and the grades job file (markers, plotting and cutting).
#pragma once

#include "d_plotgrade.h"
#include "pl_dialect.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class QFile;
class TDataTextReader;
class TDataTextWriter;
struct DetRec;
struct fullmark;
struct lenformat;

constexpr int32_t PlotQueueCapacity = 300;
constexpr int32_t QueueHistoryCapacity = 1000;
// The format number the queue and grades files are written with.
constexpr int32_t PlotQueueFormat = 371;

struct queuerec {
    int32_t plttype = 0; // 0 marker, 1 pieces, 2 grades, 3 segments, 4 file; -1 removed, not yet packed
    QString name;
    int32_t marknum = 0;
    uint16_t nsec = 0;
    uint16_t copy = 0;
    QString pltfile;
    float h = 0;
    float d = 0;
    float l = 0;
    double timein = 0;  // day numbers
    double timeout = 0;
    uint16_t ncomment = 0;
    pltcmnt comment;
    int32_t status = 0;
    bool selected = false;
    // The data-string coding the entry was read in (0 ANSI, 1 UTF-16 hex), kept when it is written back: the
    // entry of another program may hold letters our code page lacks. -1 for an entry made here, which is
    // written in the program's own coding.
    int8_t coding = -1;
};

// One picture of a plot: where it lies, its extent, its kind and the job it shows.
struct picture {
    float x = 0;
    float y = 0;
    float l = 0;
    float yshift = 0;
    PlotDrawType t = PltNone;
    queuerec q;
    int32_t n = 0;
    uint16_t cmrk = 0;
};

constexpr int32_t PlotPictureSlots = 11;
// The pictures of the job being plotted, 0..10, and how many of them, from 0, the plot holds.
extern std::array<picture, PlotPictureSlots> PlotPictures;
extern int32_t PlotPictureCount;

struct quex {
    uint16_t nque = 0;
    std::vector<queuerec> queue = std::vector<queuerec>(1); // 1-based: queue[1..nque]
    QString outfile;
    // Set when the file held more entries than the reader kept: such a copy is never written back.
    bool cut = false;
    // The job files of the entries the reader let go past its capacity (kinds 0 to 4), so that a list that
    // drops them for good can remove their files too.
    QStringList cutFiles;
    // Set when the file could not be read: the empty copy stands for nothing and is never written back.
    bool damaged = false;

    queuerec &operator[](int32_t i) { return queue[static_cast<size_t>(i)]; }
    const queuerec &operator[](int32_t i) const { return queue[static_cast<size_t>(i)]; }
};

QString PlotQueueFolder(int32_t n);
QString PlotQueueFilePath(int32_t n, const QString &fileName);
QString PlotQueueFileName(int32_t n);
QString PlotQueueHistoryFileName(int32_t n);
QString TempPlotFileName(int32_t n, int32_t counter);
// A new empty file in the queue folder: the prefix, four upper-case hex digits, ".TMP", created exclusively.
// Empty text when none could be made. A job file keeps this name only until it is queued.
QString NewQueueTempFile(int32_t n, const QString &prefix);
// No job file (or plot output) could be made or written in plotter n's queue folder: the folder is named,
// which the user knows from the plotter list where the files' made-up names mean nothing, with the reason of
// the failed write of failed (of the folder itself when empty).
void ShowNoJobFile(int32_t n, const QString &failed = QString());

// Number of entries read; -1 after a read error (a missing file reads as 0 entries).
int32_t ReadPlotQueueFile(const QString &path, quex &q, int32_t capacity);
int32_t LoadPlotQueue(int32_t n, quex &q);
int32_t PlotQueueLength(int32_t n);

void WriteQueueEntry(TDataTextWriter &w, const queuerec &e);
// False after a write error (reported) or when the copy was cut at its capacity ("plt45").
bool WritePlotQueueFile(const QString &path, const quex &q, const QString &name);
bool SavePlotQueue(int32_t n, quex &q);

// The lock is an advisory one on "PLOTQUE.LCK" beside the queue, which safe saves never replace. A lock file
// this program made is removed when it lets go; one that was there stays.
QString PlotQueueLockName(int32_t n);
void LockPlotQueue(QFile *&stream, int32_t n);
// LockPlotQueue, and when the lock cannot be had, why: "plt47" while another program holds it, else the lock
// file named with the reason it could not be made or opened.
bool TakePlotQueueLock(QFile *&stream, int32_t n);
void UnlockPlotQueue(QFile *&stream);
bool PlotQueueBusy(int32_t n);

// Appends one entry after the file's bytes as they are. A queue that cannot be read is named in a question
// ("plt48", default No): false, nothing written, unless the user wants the job after it all the same.
bool AppendPlotJob(int32_t n, int32_t kind, const QString &name, int32_t marknum, uint16_t nsec, uint16_t copy,
                   float d, float h, float l, const QString &jobFile, const pltcmnt &comments);

void MoveQueueEntryFirst(int32_t n, int32_t index, quex &q);
// False, and the entry stays queued as it was, when the finished list could not be read or written.
bool FinishQueueEntry(int32_t n, quex &q, int32_t index, int32_t status);
// The job file of an entry that falls off a full list is removed only after the shorter list was written.
bool AddToQueueHistory(int32_t n, const quex &q, const queuerec &entry);
bool JobFileUnused(const quex &q, int32_t count, const QString &fileName);
void PackPlotQueue(int32_t n, quex &q);

QString QueueEntrySizeText(int32_t index, const quex &q, const lenformat &lf);
void QueueEntryDescription(int32_t index, const quex &q, QString &kindLine, QString &listLine, const lenformat &lf);
QString SelectedQueueTotals(const quex &q, float &totalLength, const lenformat &lf);

// A grades job file being written: the bytes are saved whole when it is closed.
struct TGradeFile {
    QString path;
    TDataTextWriter *w = nullptr;
    TGradeFile();
    ~TGradeFile();
    TGradeFile(const TGradeFile &) = delete;
    TGradeFile &operator=(const TGradeFile &) = delete;
};

bool CreateGradePlotFile(int32_t n, TGradeFile &f, plotgrade &pg, bool queueIt);
void WriteGradeFileHeader(const QString &path, TGradeFile &f, plotgrade &pg);
void WriteGradePieceLine(TGradeFile &f, DetRec &piece, int32_t pieceNo, int32_t sizeNo, float length);
bool CloseGradePlotFile(int32_t n, TGradeFile &f, plotgrade &pg);
// The job file goes into the queue under a name of its own (the stem of its temporary name and ".GRD", or
// another free one), which pg.filename then holds; a job not queued keeps its temporary name.
bool QueueGradeJob(int32_t n, plotgrade &pg);

// The header read; the reader stays at the first piece record.
bool ReadGradeFile(const QString &path, TDataTextReader &text, plotgrade &pg);
bool ReadGradePiece(TDataTextReader &text, DetRec &piece, int32_t pieceNo, const plotgrade &pg);

// ---- marker jobs ------------------------------------------------------------------------------------------

// One comment row per complect of the marker: model name and size name.
int32_t CollectMarkerComments(const fullmark &fm, pltcmnt &comments);
// False when the marker file could not be written or nothing was queued; the file is then removed. A queued
// marker's file is named with ".MRK".
bool QueueMarkerJob(int32_t n, fullmark &fm, const QString &name, int32_t marknum, uint16_t nsec, uint16_t copy);
// A laid-out marker is queued whole; a marker of pieces laid out for plotting is queued section by section.
void QueueMarker(int32_t n, fullmark &fm, const QString &name, int32_t marknum, uint16_t copy);

// Lays the grade nests side by side as rectangles in a marker of their own and takes back their positions and
// the job's length and width; the marker is discarded.
void BuildMarkerFromGrades(plotgrade &pg, const calcgrdparam &prm);

// The grades-job services of the open model, writing to the queue of the current plotter.
TGradePlotServices &QueueGradeServices();

struct VarValue;
// The inscription values of piece k of a grades job file; false when its header cannot be read.
bool GradePieceVarValue(const QString &jobFile, int32_t k, VarValue &v);
// The inscription values of placed piece a of the marker.
void MarkerPieceVarValue(const fullmark &fm, int32_t a, VarValue &v);
