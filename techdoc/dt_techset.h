// Settings of the technology side: the "Technolog" keys, the switch, font and work-information files, the
// workers, price-table, time-step and additional-time template files, the picture folder and the column
// layout of the technology text (technology document and storage).
#pragma once

#include "d_regini.h"
#include "dt_root.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class TDataReader;
class TDataWriter;

constexpr int32_t TechSetFileVersion = 371;
constexpr int32_t MemoColumns = 19;

// ---- values of the "Technolog" keys that have no home elsewhere -----------------------------------------
// The time units and formats live in dt_time.h, the folders in dt_folders.h, MaxGrade and ShiftHours in
// dn_globl.h; the reader of each key takes the value in memory as its default, so these start at the
// defaults of a settings store that holds none.

extern int32_t StitchUnit;        // "tchmoney": 1 stitches per 5 cm, 2 per 1 cm, 0 not chosen
extern int32_t StitchBasis;       // "nstezhkov": the centimetres stitch counts refer to, 5 or 1
extern bool InitTimeOfNewOp;      // "inittime": a new operation starts with its times cleared
extern bool UniqueOpNames;        // "unicumname"
extern bool PlaceTimeShown;       // "uchtime"
extern bool PlacePriceShown;      // "uchmoney"
extern bool TotalInShift;         // "totalinshift": output per shift is printed
extern bool WordExportEnabled;    // "MSWord"; off whenever the language is not the first one
extern QString DefaultReportForm; // "FRForm1"
extern bool SeamLenSymmetry;      // "clcsym"
extern bool SeamLenPieceCount;    // "clcndet"
extern bool SeamLenBySeam;        // "clcsew"
extern int32_t OperCodeType;      // "opercodetype"
extern bool OperDivisionNew;      // "operdivisionnew"
extern bool OperWordWrap;         // "OperWordWrap"
extern bool AutoSaveOn;           // "autosave"
extern float AutoSaveMinutes;     // "autosavetime"

// Told the technology font after LoadTechSettings; the main window points it at its text view.
extern std::function<void(const QFont &)> TechViewFontHook;

// ---- fonts of the Word export --------------------------------------------------------------------------

extern TFont WordAddTxtFont;
extern TFont WordMainTxtFont;
extern TFont WordHeadTxtFont;
extern TFont WordHeadTableFont;
extern int32_t WordPageOrient; // 0 portrait, 1 landscape
extern int32_t WordPaperWidth; // points

// The four fonts charset 1, size 8, "Courier New", plain; landscape; 700 points.
void InitWordFonts();

// Every Save routine below writes its file whole or not at all and answers false when the file was not
// written: a failed write is shown with the file and the system's reason; a file found damaged when it was
// read is written over only when the user agrees, and kept so without a further word. Callers show nothing
// more.

// ---- file and folder names ------------------------------------------------------------------------------

QString GetTechSetFileName();
QString GetWordFontsFileName();
QString GetWorkInfoFileName();
QString GetWorkersFileName();
QString GetPriceTableFileName();
QString GetTimeStepsFileName();
QString GetTechPictFolder(); // with a trailing "/"
QString GetOperSeparatorFileName();
QString GetTitleBeginFileName();
QString GetTitleEndFileName();

// ---- settings and the switch file -----------------------------------------------------------------------

// Reads the switch file, the keys "tchtime" to "operdivisionnew" and the font of section "FONT".
void LoadTechSettings();
// Writes the switch file, and only when that worked the keys and the font; false when the file was not
// written.
bool SaveTechSettings();
// Switches 15 and 16 of TechSet1 on; then both blocks from the file (switch 5 of TechSet1 on after a read).
// False when the file is missing or damaged; a damaged file leaves the switches as they were and shows the
// read error.
bool ReadTechSetFile();

// Three lines: "charset size", the name, "1 style-bits"; a third line with one number holds the old style
// code (a product of the primes 2 bold, 3 italic, 5 underline, 7 strike-out).
void WriteFontText(TDataWriter &out, const TFont &font);
// False (font unchanged) when the record is damaged.
bool ReadFontText(TDataReader &in, TFont &font);

// The four fonts into their settings sections, then the file; false when the file was not written.
bool SaveWordFonts();
// The file (false when it is missing or damaged), then the four fonts from the settings, which take
// precedence.
bool LoadWordFonts();
bool ReadWordFontsFile();

// ---- work information -----------------------------------------------------------------------------------

// The keys "TechDBDir" to "OUTF", then the file; false when the file was not written.
bool SaveWorkInfo();
// The file over InitWorkInfo's defaults, then the keys. False when the file is missing (the defaults hold) or
// damaged (the read error; the figures in memory stay as they were); the keys are read in every case.
bool LoadWorkInfo();
QString ReadOperPriceFormat();

// ---- workers, price tables, time steps, additional-time templates ---------------------------------------

bool SaveWorkers();
// False with the brigades cleared when the file is missing; false with the read error and the brigades in
// memory as they were when it is damaged or holds more than 10 brigades or 200 workers in one.
bool LoadWorkers();

// The table's Name becomes the file name; a name with the extension "dat" is then copied to the same name
// with the extension "ptd".
bool SavePriceTable(prctb &table, const QString &name);
// The file over the defaults; a missing or damaged file shows the read error, leaves the table as it was and
// gives false. A file of a format below 340 is read after a warning.
bool LoadPriceTable(prctb &table, const QString &name);

bool SaveTimeSteps();
// False with the steps cleared when the file is missing; false with the read error and the steps in memory as
// they were when it is damaged or holds more than 1000 steps.
bool LoadTimeSteps();

// The first line and the block of n0 elements (at most 200).
bool SaveDopTimeFile(const QString &name, const DopTimeElements &elems);
// False when the file is missing. A count outside 0..200 or a damaged block gives false with a message. In
// both cases the elements stay as they were.
bool LoadDopTimeFile(const QString &name, DopTimeElements &elems);

// ---- the picture folder and text files ------------------------------------------------------------------

// Deletes the files (not the subfolders) of the work folder's own "TECHPICT.$" and makes the folder again.
// Refuses, touching nothing, when the work folder is not set, is not an existing absolute folder other than
// the root, or when "TECHPICT.$" is anything but a folder of its own (a link, a file). True when the folder
// exists afterwards.
bool ResetTechPictFolder();

// Appends the lines of an existing file to the list; count = their number, 0 when the file does not exist.
// False (and nothing appended) when the file is there but cannot be read.
bool AppendTextFileLines(const QString &name, QStringList &list, int32_t &count);

// ---- the column layout of the technology text -----------------------------------------------------------

// Fifteen switches of TechSet1 from a use list of the columns; an empty text changes nothing.
void ApplyFieldStructToSet1(const QString &text);

// Columns 1..19; slot 0 unused.
using TMemoColValues = std::array<int32_t, MemoColumns + 1>;
QString FormatColumnList(const TMemoColValues &values);
void ParseColumnList(const QString &text, TMemoColValues &values);
int32_t GetMemoColWidth(int32_t n);
int32_t GetMemoColPos(int32_t n);
int32_t FindMemoColByPos(int32_t p);
int32_t MaxMemoColPos();
void CompactMemoColOrder();
