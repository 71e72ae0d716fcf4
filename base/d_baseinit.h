// Start and end of the application base services, in the order every other unit relies on (application base).
#pragma once

#include <QString>

// The program's folder and the work folder, each with a trailing "/".
extern QString ProgDir;
extern QString WorkDir;

// The language part of the start (language files, key names) and of the end: the texts unit's InitTexts and
// DoneTexts; nullptr skips it.
extern void (*OpenLanguageHook)();
extern void (*CloseLanguageHook)();

// 1. ProgDir from the program file; 2. the settings store RegIni and the ANSI code page of the settings
// ("common"/"ansicodepage"); 3. WorkDir from "common"/"WorkDir" (default "C:\KORVANTI\"); 4. ProgFont from
// the platform's font and section "FONT"; 5. OpenLanguageHook; then the folder settings (LoadGlobalSettings).
void InitBaseServices(const QString &programFile);
// Undoes InitBaseServices: CloseLanguageHook, then RegIni and ProgFont are freed.
void DoneBaseServices();
