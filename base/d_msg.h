// Message texts by key from the language files, text templates and the program's message boxes (application base).
#pragma once

#include <QString>

#include <cstdint>

class TIniFile;

// ---- language and files -------------------------------------------------------------------------------

extern QString LangCode;          // code of the current language, "RU" at first
extern TIniFile *MsgIni;          // "MSG_" + code + ".txu": SYSTEM, ADMIN, PLOTTER, MARKER
extern TIniFile *PatternMsgIni;   // "MSG98_": PATTERN
extern TIniFile *GraphEdtMsgIni;  // "MSG8_": GRAPHEDT
extern TIniFile *TechMsgIni;      // "MSGXT_" + "RU" or "EN": TECH
extern QString FrcFileName;
extern bool FatalShown;

int32_t ReadLanguage();
QString LanguageCode(int32_t index);
QString FindMsgFile(const QString &code);
void OpenMsgFiles();
void OpenTechMsgFile();

// ---- texts (an empty default means none: the fallback is then the key and the section in brackets) -----

QString ReadMsgText(const TIniFile *file, const QString &section, const QString &key, const QString &deflt);
QString SysMsg(const QString &key, const QString &deflt = QString());
QString AdminMsg(const QString &key, const QString &deflt = QString());
QString PlotterMsg(const QString &key, const QString &deflt = QString());
QString MarkerMsg(const QString &key, const QString &deflt = QString());
QString PatternMsg(const QString &key, const QString &deflt = QString());
QString GraphEdtMsg(const QString &key, const QString &deflt = QString());
QString TechMsg(const QString &key, const QString &deflt = QString());

QString SubstStr(const QString &templ, const QString &value);
QString SubstInt(const QString &templ, int64_t n);
QString LocalizeKeyNames(const QString &text);
QString ReportHeaderText(int32_t index);

// ---- message boxes ------------------------------------------------------------------------------------

void ShowWarning(const QString &text);
void ShowError(const QString &text);
void ShowFatal(const QString &text);
int32_t AskYesNoCancel(const QString &text, int32_t defaultButton);
int32_t AskYesNo(const QString &text, bool defaultNo);
int32_t AskOkCancel(const QString &text, bool defaultCancel);
void ShowReadError(const QString &name);
void ShowWriteError(const QString &name);
void FatalReadError(const QString &name);
void FatalWriteError(const QString &name);
void AskOrTerminate(const QString &text);
