// The model catalogue that every model chooser shows: model bases, the model list with status letters, its
// filters and cache, list-item drawing, model pictures and the recent models (pattern model store).
#pragma once

#include "d_syst.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

class QPainter;

// What a chooser window shows in a combo box or list box: the window copies its control into one of these,
// calls the routine and copies the result back, so that every rule here is tested without a window.
struct TModelCombo {
    QStringList items;
    int32_t itemIndex = -1;
    QString text;
};

struct TModelListBox {
    QStringList items;
    int32_t itemIndex = -1;
    QString label;
};

struct TModelPicture {
    bool visible = false;
    QImage image; // as loaded
    QSize shown;  // fitted into MaxModelPictureSize
    QString hint;
};

constexpr int32_t MaxRecentModels = 15;
const QSize MaxModelPictureSize(162, 225);

// Status filters of the list, by the letter an entry must carry.
enum TModelListFilter { FilterOvo, FilterLocked, FilterTech, FilterR, FilterP, ModelListFilterCount };

// The catalogue's state, one set for the program.
struct TModelCatalogue {
    QString mask = QStringLiteral("*");
    QString kinds; // kind characters to show; empty shows every kind
    std::array<bool, ModelListFilterCount> filters{};
    bool rescan = false;
    bool showPacked = false;  // set by the model chooser
    bool showPacked2 = false; // set by the model viewer
    bool showBackup = false;
    bool busy = false;
};
extern TModelCatalogue ModelCatalogue;
// The model base the lists were last built from.
extern QString CurModelDir;

// ---- text files of the catalogue --------------------------------------------------------------------------

// Lines of a text file in UTF-16 or UTF-8 (with byte-order mark) or else the ANSI code page; false when the
// file cannot be read.
bool LoadTextFileLines(const QString &file, QStringList &lines);
// Lines as UTF-16 with byte-order mark, CR LF ends.
bool SaveUnicodeTextLines(const QString &file, const QStringList &lines);

// ---- model bases ------------------------------------------------------------------------------------------

int32_t ModelBaseCount();
QString GetModelBaseName(int32_t i);
int32_t FindModelBaseByName(const QString &name);
void FillModelBaseList(QStringList &list, bool onlyWritable);
// The number of model bases the settings may name ("Parts"/"NParts" is held to it).
constexpr int32_t MaxModelBases = 999;
// Puts the selection into model base i (0 the common base, i > 0 a base of the settings, -1 none). When this
// computer has no folder for base i, the base that the selection's path id names is taken; when there is
// none either, the selection is in no base (bpath -1, stpath false) and has no folder, and false is returned.
bool SetModelBase(dlgprocessor &dp, int32_t i);
// Base 0 when the path id names no base; false then, or when the base has no folder here.
bool ResolveModelBase(dlgprocessor &dp);
void SetModelBaseFromCombo(const TModelCombo &combo, dlgprocessor &dp);
void SelectModelBaseInCombo(TModelCombo &combo, dlgprocessor &dp);
void FillModelBaseCombo(TModelCombo &combo, dlgprocessor &dp, bool onlyWritable);
void SetModelBaseByFolder(TModelCombo &combo, dlgprocessor &dp, const QString &folder);

// ---- the model list ---------------------------------------------------------------------------------------

// The model of a list entry (a mark of its kind, "@" packed, "~" backup, any other a folder model, then the
// name): its kind, name and folder. The entry the model chooser kept (cm.idx) goes with the model before, so
// that the lists show this one chosen.
void SetModelByListEntry(dlgprocessor &dp, const QString &entry);
void SetModelMask(const QString &text);
void SetModelMaskCombo(TModelCombo &combo, const QString &text);
bool MatchesModelMask(const QString &name);

// The list cache of the selection's base in the work folder; empty when the base's id could leave that
// folder.
QString ModelListCacheFileName(const dlgprocessor &dp);

// Which of the letters "#", "T", "&", "P" ModelStatusLetters looks for; 0 gives all.
constexpr int32_t CheckLock = 1;
constexpr int32_t CheckTech = 2;
constexpr int32_t CheckOvo = 4;
constexpr int32_t CheckPnm = 8;
// The status letters of a folder model, "=" and the date of its last change. error receives the status read
// error of a damaged status file (and stays empty otherwise).
QString ModelStatusLetters(modelnamer &namer, int32_t checks, bool showError, QString *error = nullptr);

// A full scan reads every model's status file; the damaged ones are named together in one error box, not one
// box each, when showErrors is set.
void BuildModelList(dlgprocessor &dp, QStringList &list, bool &fromCache, bool withStatus,
                    bool showErrors = true);
void FilterModelList(const QStringList &list, const QString &letters, bool hide, QStringList &out);
// The letters of the status filters that are on, in the order "&", "#", "T", "R", "P".
QString ModelListFilterLetters();

void ShowModelList(TModelListBox &box, dlgprocessor &dp, QStringList &list);
void RefillModelList(TModelListBox &box, dlgprocessor &dp, QStringList &list);
void RescanModelList(TModelListBox &box, dlgprocessor &dp, QStringList &list);
void RescanModelListFull(TModelListBox &box, dlgprocessor &dp, QStringList &list);
void ScanModelListToBox(TModelListBox &box, dlgprocessor &dp, QStringList &list, bool withStatus);
void RefreshModelListBox(TModelListBox &box, dlgprocessor &dp, bool rescanFull, QStringList &list);
void RefreshModelListEntry(QStringList &list, dlgprocessor &dp, bool showError, QString &text);
int32_t FindModelListEntry(const QStringList &list, const QString &name);
void SelectModelListEntry(TModelListBox &box, const QString &name);

void ClearModelListFilter();
void SetModelListOvoFilter(bool on);
void SetModelListTechFilter(bool on);
bool AnyModelListFilter(const dlgprocessor &dp);
bool IsModelFastSearch();

// ---- status texts and list items --------------------------------------------------------------------------

int32_t StatusLevel(const QString &status);
// False when the list holds no folder or backup entry of that name (kind a modeltype: BAKModel looks for the
// backup entry, DBModel for the folder entry; the other kinds have no status and answer false).
bool GetModelStatusTexts(const QStringList &list, const QString &name, QString &date, QString &state,
                         int32_t kind, QString &letters);
// The status glyphs "NO", "HALFYES" and "YES" (transparent outside the mark); a null image for any other
// name.
QImage ModelStatusGlyph(const QString &name);
// Draws one item of a model list box with the painter's background and pen; the list is the full model list
// the box was filled from.
void DrawModelListItem(QPainter &canvas, const QString &item, const QRect &rect, const QStringList &list,
                       bool withDate);

void ShowModelPicture(TModelPicture &picture, modelnamer &namer);

// ---- recent models ----------------------------------------------------------------------------------------

QString RecentModelsFileName();
QString RecentPathsFileName();
void LoadRecentModels(QStringList &list);
// False when one of the two files could not be written.
bool AddRecentModel(QStringList &list, const dlgprocessor &dp);
void GetRecentModelBase(const TModelCombo &combo, int32_t &base, QString &name);
