// The model status file beside every folder model and the model and marker locks kept in it (pattern model
// store).
#pragma once

#include "d_modelnamer.h"

#include <QDateTime>
#include <QString>

#include "d_users.h"

#include <cstdint>
#include <functional>

// The clock of the status files; tests put a fixed time here.
extern QDateTime (*StatusClock)();

// Lock bits of locktype.
constexpr uint16_t ModelLockBit = 1;
constexpr uint16_t MarkerLockBit = 2;
// Bit of the status word that says the model has technologies; only the status file carries it.
constexpr int32_t StatusHasTechnologies = 9;

// The model file name with the extension "inf"; OldModelStatusFileName with "@@I", as older programs wrote
// it.
QString ModelStatusFileName(modelnamer &namer);
QString OldModelStatusFileName(modelnamer &namer);

// True when the file was written; a temporary model or a missing folder gets no file.
bool WriteModStatus(modelnamer &namer, int32_t ndet, int32_t basesize, uint16_t installation,
                    uint16_t locktype, const QString &lockingComputer, const QString &modelName);
bool WriteModStatusOf(modelnamer &namer);
bool StoreModelLock(modelnamer &namer, const QString &computer, uint16_t locktype);
// Fills the status fields of the namer; errx tells whether a status could be read. text receives the model
// name, the error text, the file name without extension (file not readable) or nothing (no status file).
void ReadModStatus(modelnamer &namer, bool showError, QString &text);
// The one way to change a status file: reads it, lets change edit what was read (errx set when there was no
// status or it could not be read) and writes the result, all under the lock on the model folder, so that a
// lock another program takes meanwhile is never written over. change answers whether to write; namer then
// holds the status as read and changed. keepDate keeps the date of the model's last change; showError shows
// the error box of a damaged status. True when the status was written.
bool UpdateModStatus(modelnamer &namer, const std::function<bool(modelnamer &status)> &change,
                     bool keepDate = false, bool showError = false);
bool CheckModelLock(modelnamer &namer, bool showMessage, int32_t kind, const QString &programId);
bool SetModelLock(modelnamer &namer, int32_t kind, const QString &programId);
// The status a model save writes: this computer's locks are released, those of other computers stay, and
// the technology bit stays as the status file had it.
bool ReleaseModelLocksOnSave(modelnamer &namer, int32_t ndet, int32_t basesize, const QString &modelName);

bool IsOtherUsersModel(int32_t user);
bool IsOtherUsersModelEx(int32_t user, bool strict);
// The lock glyph's state (-1 none, 0 "RINGGRN", 1 "RINGRED", 4 "RINGYELL", 5 "LOCKYELL") and its name.
int32_t ModelLockGlyph(const modelnamer &namer, bool strict, QString *glyphName = nullptr);
