// Base folders, the model and model-selection records and the naming of every model and piece file
// (application base).
#pragma once

#include "d_baseinit.h" // ProgDir, WorkDir
#include "d_capacity.h"
#include "d_modelnamer.h"

#include <QString>

#include <array>
#include <cstdint>

// ---- folders and settings (paths with "/"; a folder kept "with a trailing slash" says so) ----------------

extern QString BasePath;      // the common model base, no trailing slash
extern QString BasePathName;  // its shown name
extern QString DepositoryDir; // with a trailing slash
extern bool WWWEnabled;
extern bool UnicodeModels;
extern bool IsWow64;          // never true here: the program is built for the machine it runs on
extern QString TempWinPrefix; // "TEMPWIN" unless an importer sets its own for the time of its work
extern QString InstanceSuffix;
extern QString PartsDir; // with a trailing slash

void LoadGlobalSettings();
// Clears the folder texts at the end of the base services.
void ClearGlobalSettings();
QString ReadSuiteDir(); // with a trailing slash
bool FastReportEnabled();
bool GoFastReportEnabled();
bool ReadTorva2DFlag();
bool ReadMarkTraceFlag();
int32_t ReadMarkUsage();

// ---- the model selection ------------------------------------------------------------------------------

using selsizes = std::array<bool, 501>; // [0..500]

struct dlgprocessor {
    modelnamer cm;
    uint16_t csize = 0;
    uint16_t cloun = 0;
    uint16_t ccomp = 0;
    uint8_t swtch = 0;
    bool sortup = false;
    bool xf1 = false;
    bool xf2 = false;
    bool readok = false;
    bool loaded = false;
    bool firstgrade = false;
    bool sort = false;
    bool cardnum = false;
    bool artx = false;
    uint16_t minsize = 0;
    uint16_t maxsize = 0;
    uint16_t basesize = 0;
    uint16_t nsizes = 0;
    uint16_t ngr0 = 0;
    selsizes usesize{};
    std::array<int32_t, 501> ncomps{}; // [0..500]
    uint16_t nlo = 0;
    uint16_t ndet = 0;
    uint16_t nkart = 0;
    std::array<bool, 1001> uselo{}; // [0..1000]
    std::array<bool, 1001> existlo{};
    std::array<uint8_t, 1001> lotype{};
    std::array<bool, 61> usecomp{}; // [0..60]
    std::array<bool, 201> usedet{}; // [0..200]
};

void InitDlgProcessor(dlgprocessor &dp);

// ---- model folders and file names ---------------------------------------------------------------------
// A model name or instance suffix that could leave its folder gives no folder: the folder and every file name
// built on it are then empty, and opening them fails with the caller's file message.

// WorkDir + TempWinPrefix + InstanceSuffix + ".$", no trailing slash; empty when the suffix is not a plain
// name.
QString TempModelFolder();
// cpath + "/" + the trimmed name + ".$", also stored in cmodpath (no trailing slash); empty when cpath is
// blank or relative.
QString MakeModelFolder(modelnamer &namer);
// The characters a name that becomes a file or folder name (a model's code) may not hold, each once in the
// order they stand: those the ANSI code page lacks (the suite's files would name the folder with "?"),
// control characters, and those no file name of the suite's systems takes.
QString UnfitNameChars(const QString &name);
// The warning that names such characters and says they were not taken.
void WarnUnfitNameChars(const QString &unfit);
// The model's folder with a trailing slash (temporary, backup or base folder); stored in cmodpath.
QString ModelFolder(modelnamer &namer);

QString ModelFileName(modelnamer &namer);
QString ModelFileDir(modelnamer &namer);
QString ModelLockFileName(modelnamer &namer);
QString ModelNotesFileName(modelnamer &namer);
QString ModelBmpFileName(modelnamer &namer);
QString ModelJpgFileName(modelnamer &namer);
QString ModelThumbFileName(modelnamer &namer);
QString ModelThumbJpgFileName(modelnamer &namer);
QString ModelOvoFileName(modelnamer &namer);
QString ModelMd0FileName(modelnamer &namer);
QString DetPtnFileName(modelnamer &namer, int32_t n);
QString DetDescrFileName(modelnamer &namer, int32_t n);
QString DetRuleFileName(modelnamer &namer, int32_t n);
QString DetPriRuleFileName(modelnamer &namer, int32_t n);
QString CpnListFileName(modelnamer &namer, const QString &name);
QString PackedModelFileName(const modelnamer &namer);
QString WorkModelFileName();
QString FileNameNoExt(const QString &path);

// Piece files of one size. A size or piece number for which no distinct name exists gives an empty name and,
// when asked for, the reason in error; the program goes on.
QString SizeExtCode(int32_t n, QString *error = nullptr);
QString DetFileName(modelnamer &namer, int32_t s, int32_t n, QString *error = nullptr);
QString DirectDetFileName(modelnamer &namer, int32_t s, int32_t n, QString *error = nullptr);
QChar Base32Digit(int32_t i);

// ---- piece libraries and the depository ---------------------------------------------------------------

// Empty when this computer has no such folder (no setting, or a relative one).
QString PartsFolder(int32_t n);
QString ResolveDepositoryFile(const QString &path);
QString DepositoryItemName(const QString &name);
