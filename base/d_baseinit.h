// Start and end of the application base services, in the order every other unit relies on (application base).
#pragma once

#include <QString>

// The program's folder and the work folder, each with a trailing "/".
extern QString ProgDir;
extern QString WorkDir;

// 1. ProgDir from the program file; 2. the settings store RegIni and the ANSI code page of the settings
// ("common"/"ansicodepage"); 3. WorkDir; 4. ProgFont from the platform's font and section "FONT"; 5. the
// language files and key names (InitTexts), then the folder settings (LoadGlobalSettings); with the application
// made, the watch of window visits and the rule of the mouse wheel (d_wheel.h).
void InitBaseServices(const QString &programFile);
// Undoes InitBaseServices: texts and folder settings cleared, RegIni and ProgFont freed.
void DoneBaseServices();

// The work folder of the settings, "common"/"WorkDir" (default "C:\KORVANTI\"), in this machine's form with a
// trailing "/"; a blank setting counts as the default.
QString WorkDirSetting();
