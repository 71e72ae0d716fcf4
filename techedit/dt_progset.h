// What the calculation-settings and program-settings dialogs do without their windows: storing the
// calculation switches, the folder check after OK and the export of the technology settings (technology
// editor).
#pragma once

#include <QString>

#include <cstdint>

// The calculation settings as the dialog's controls give them, numbers already held to their ranges.
struct TCalcSettingsInput {
    int32_t grades = 9;
    float shiftHours = 8;
    bool steps = false;        // "Задавать переходы"
    bool regrip = false;       // re-grip times
    bool byTechniques = false; // first check time from the techniques
    bool initTime = false;     // a new operation starts with its times cleared
    bool uniqueNames = false;
    bool codeType12 = false;  // the twelve-character operation code
    bool divisionNew = false; // the newer division-of-labour dialog
    bool bySeam = false;
    bool symmetry = false;
    bool pieceCount = false;
    uint8_t timeUnit = 0; // 0 when no time-unit button is checked
    bool operator==(const TCalcSettingsInput &) const = default;
};

// The settings of the moment, as the dialog shows them (a time unit it has no button for shows as seconds).
TCalcSettingsInput ReadCalcSettings();
// Stores them: switches 0, 1 and 11 of TechSet2 cleared and 9 set whatever was chosen, then the switch file
// and the settings keys. False when the switch file was not written.
bool StoreCalcSettings(const TCalcSettingsInput &in);

// Asks about each missing folder of the operations, nodes and pictures databases in that order: Yes creates
// it, No passes it by, Cancel stops. A folder that cannot be created, or that names a file, is reported and
// stops too. True when every folder was passed.
bool CheckSettingsFolders();
// Something other than a folder stands where the folder should be (a file): no base can be kept there.
bool FileInFolderPlace(const QString &folder);

// Writes the sections "Technolog" and "FONT" of the settings into the file, replacing what it held.
bool ExportTechSettings(const QString &fileName);
