#include "dt_progset.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_globl.h"
#include "dt_folders.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "p_inifile.h"
#include "p_path.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{
const QString Sec = QStringLiteral("Technolog");
} // namespace

TCalcSettingsInput ReadCalcSettings()
{
    TCalcSettingsInput in;
    in.grades = MaxGrade;
    in.shiftHours = ShiftHours;
    in.steps = TechSet2[10];
    in.regrip = TechSet2[12];
    in.byTechniques = TechSet2[16];
    in.initTime = InitTimeOfNewOp;
    in.uniqueNames = UniqueOpNames;
    in.codeType12 = OperCodeType != 1;
    in.divisionNew = OperDivisionNew;
    in.bySeam = SeamLenBySeam;
    in.symmetry = SeamLenSymmetry;
    in.pieceCount = SeamLenPieceCount;
    in.timeUnit = TimeUnitInput == TimeUnitMinutes || TimeUnitInput == TimeUnitCentiMinutes ? TimeUnitInput
                                                                                            : TimeUnitSeconds;
    return in;
}

bool StoreCalcSettings(const TCalcSettingsInput &in)
{
    TechSet2[0] = false;
    TechSet2[1] = false;
    TechSet2[9] = true;
    TechSet2[10] = in.steps;
    TechSet2[11] = false;
    TechSet2[12] = in.regrip;
    TechSet2[16] = in.byTechniques;
    InitTimeOfNewOp = in.initTime;
    UniqueOpNames = in.uniqueNames;
    if (in.timeUnit != 0)
        TimeUnitInput = in.timeUnit;
    SeamLenBySeam = in.bySeam;
    SeamLenSymmetry = in.symmetry;
    SeamLenPieceCount = in.pieceCount;
    OperCodeType = in.codeType12 ? 0 : 1;
    OperDivisionNew = in.divisionNew;
    if (RegIni) {
        RegIni->WriteInteger(Sec, QStringLiteral("opercodetype"), OperCodeType);
        RegIni->WriteBool(Sec, QStringLiteral("operdivisionnew"), OperDivisionNew);
    }
    MaxGrade = uint8_t(std::clamp(in.grades, 3, MaxGrades));
    ShiftHours = std::clamp(in.shiftHours, 3.0f, 12.0f);
    // Both files are written whatever became of the other; each failure is told by its writer.
    const bool settings = SaveTechSettings();
    const bool info = SaveWorkInfo();
    return settings && info;
}

bool FileInFolderPlace(const QString &folder)
{
    const QFileInfo entry(ResolveCase(LocalPath(DelBackslash(folder))));
    return !IsBlank(folder) && entry.exists() && !entry.isDir();
}

bool CheckSettingsFolders()
{
    const QString cannotMake = TechMsg(QStringLiteral("T803"), QStringLiteral("Не удалось создать папку %s"));
    for (const QString *folder : {&TechDBFolder, &TechNodeFolder, &TechPicFolder}) {
        // A file in the folder's place is found, but no base could be read or written in it: the windows
        // would show empty bases without a word.
        if (FileInFolderPlace(*folder)) {
            ShowError(SubstStr(cannotMake, *folder) + QStringLiteral("\n") +
                      SubstStr(SysMsg(QStringLiteral("cmerrreason")), SysMsg(QStringLiteral("cmerrnotdir"))));
            return false;
        }
        if (DirFound(*folder))
            continue;
        const QString question =
            ColonText(TechMsg(QStringLiteral("T800"), QStringLiteral("Папка ")) + *folder + u' ' +
                      TechMsg(QStringLiteral("T801"), QStringLiteral("не найдена")) + QStringLiteral(", ") +
                      TechMsg(QStringLiteral("T802"), QStringLiteral("создать?")));
        const int32_t answer = AskYesNoCancel(question, 0);
        if (answer == 2)
            return false;
        if (answer == 1)
            continue;
        // Without the folder the databases cannot be written, so the dialog stays for another choice.
        if (!QDir().mkpath(LocalPath(*folder))) {
            ShowError(SubstStr(cannotMake, *folder));
            return false;
        }
    }
    return true;
}

bool ExportTechSettings(const QString &fileName)
{
    if (!RegIni)
        return false;
    TIniFile ini(fileName);
    ini.BeginUpdate();
    // The user agreed to replace the file: nothing of an older export may come back on import.
    ini.Clear();
    RegIni->SaveSecTOFile(ini, Sec);
    RegIni->SaveSecTOFile(ini, QStringLiteral("FONT"));
    return ini.EndUpdate();
}
