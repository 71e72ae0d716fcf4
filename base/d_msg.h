// Message texts by key from the language files, text templates and the program's message boxes (application
// base).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QAction;
class QKeySequence;
class TIniFile;

// ---- language and files -------------------------------------------------------------------------------

extern QString LangCode;         // code of the current language, "RU" at first
extern TIniFile *MsgIni;         // "MSG_" + code + ".txu": SYSTEM, ADMIN, PLOTTER, MARKER
extern TIniFile *PatternMsgIni;  // "MSG98_": PATTERN
extern TIniFile *GraphEdtMsgIni; // "MSG8_": GRAPHEDT
extern TIniFile *TechMsgIni;     // "MSGXT_" + "RU" or "EN": TECH
extern QString FrcFileName;
extern bool FatalShown;

int32_t ReadLanguage();
QString LanguageCode(int32_t index);
QString FindMsgFile(const QString &code);
void OpenMsgFiles();
void OpenTechMsgFile();
// Frees the language files (TechMsgIni included).
void CloseMsgFiles();
// The texts part of the base services' start: language files, key names, the fatal box for small routines.
void InitTexts();
void DoneTexts();

// ---- texts (an empty default means none: the fallback is then the key and the section in brackets) -----

QString ReadMsgText(const TIniFile *file, const QString &section, const QString &key, const QString &deflt);
QString SysMsg(const QString &key, const QString &deflt = QString());
QString AdminMsg(const QString &key, const QString &deflt = QString());
QString PlotterMsg(const QString &key, const QString &deflt = QString());
QString MarkerMsg(const QString &key, const QString &deflt = QString());
QString PatternMsg(const QString &key, const QString &deflt = QString());
QString GraphEdtMsg(const QString &key, const QString &deflt = QString());
QString TechMsg(const QString &key, const QString &deflt = QString());
// TechMsg for a window's captions written as literals: the key and the program's own Russian default.
QString Tech(const char *key, const char16_t *text);

QString SubstStr(const QString &templ, const QString &value);
QString SubstInt(const QString &templ, int64_t n);
QString LocalizeKeyNames(const QString &text);
QString ReportHeaderText(int32_t index);

// ---- key names ----------------------------------------------------------------------------------------

// English key names and the names shown for them, parallel lists from "KBD_" + code + ".txu".
extern QStringList KeyNamesEn;
extern QStringList KeyNamesLocal;
void InitKeyNames();
void DoneKeyNames();
// The shown text of a shortcut ("Ctrl+S" with the shown name of "Ctrl"). Every shortcut text the program
// shows comes from here.
QString ShortCutToText(const QKeySequence &shortcut);
// Puts the shown text of the action's shortcut into its text after a tab, where menus show it.
void ShowShortCutText(QAction *action);

// ---- message boxes ------------------------------------------------------------------------------------

// A box that tells of a success: no warning sign, no beep.
void ShowInformation(const QString &text);
void ShowWarning(const QString &text);
void ShowError(const QString &text);
void ShowFatal(const QString &text);
int32_t AskYesNoCancel(const QString &text, int32_t defaultButton);
int32_t AskYesNo(const QString &text, bool defaultNo);
int32_t AskOkCancel(const QString &text, bool defaultCancel);
// The read error naming a file; a window that reads the same file again and again (a list re-read at every
// click) names it once while it is shown (FirstNamingInVisit).
void ShowReadError(const QString &name);
// Where a naming of a file that cannot be read stands. A window's visit is a dialog from its showing to its
// hiding; the file is named in it once (First, then Again), also when a window it opened names it again
// while it is shown. Each showing of a dialog is a visit of its own, so the next one names the file again.
// Outside dialogs: Outside the first time in a command of a main window, OutsideAgain after. Untracked before
// the watch starts (WatchWindowVisits): each reader then decides.
enum class TNamingInVisit { Untracked, Outside, OutsideAgain, First, Again };
TNamingInVisit NamingInVisit(const QString &name);
// Whether a read-error box is due: every time outside dialogs, the first time in a window's visit.
bool FirstNamingInVisit(const QString &name);
// Follows the showing and hiding of dialogs for FirstNamingInVisit; InitBaseServices starts it, once the
// application object stands, and DoneBaseServices stops it.
void WatchWindowVisits(bool on);
// "cm012" with the name and, on a line of its own, why the last write of that file failed (below).
void ShowWriteError(const QString &name);
// A file error's reason ("cmerrreason" with it): the reasons a user can act on in the interface's language
// ("cmerrnospace", "cmerrfilesize", ...) by the system's error number, any other in the system's words
// (text).
QString FileErrorReason(int32_t error, const QString &text);
// Why the last write of the file failed (FileErrorReason); empty when no failure of that file is known
// (p_safesave's LastWriteFailure).
QString WriteFailureReason(const QString &name);
// text, and the reason on a line of its own when one is known: every message of a failed write ends so.
QString WithWriteFailureReason(const QString &text, const QString &name);
void FatalReadError(const QString &name);
void FatalWriteError(const QString &name);
void AskOrTerminate(const QString &text);

// Called once when the program is asked to end (the main window saves the open work here); then the event
// loop is told to quit.
extern std::function<void()> ShutdownHook;
void TerminateProgram();
