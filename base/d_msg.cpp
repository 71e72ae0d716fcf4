/*
 * Supplies the program's translated texts and key names, and the message boxes that show them.
 * ReadLanguage picks the language, OpenMsgFiles opens the files for it, and the section readers
 * pass their file to ReadMsgText, which cleans the raw text and puts in local key names. InitTexts
 * sets this up and DoneTexts takes it down; without an open file the texts fall back to defaults.
 * Each box goes through ShowBox to the dialog service. While WatchWindowVisits is on, dialogs are
 * tracked so that a read error doesn't name the same file again and again in one dialog. Fatal
 * errors end in TerminateProgram, which runs ShutdownHook before it asks to quit.
 */
#include "d_msg.h"

#include "d_Common.h"
#include "d_regini.h"
#include "d_syst.h"
#include "p_dialogs.h"
#include "p_inifile.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

QString LangCode = QStringLiteral("RU");
// These four files are owned here and are deleted and opened anew when the language is read again,
// so a pointer copied elsewhere doesn't outlive the next opening. Null is a normal state: texts
// then come from their defaults.
TIniFile *MsgIni = nullptr;
TIniFile *PatternMsgIni = nullptr;
TIniFile *GraphEdtMsgIni = nullptr;
TIniFile *TechMsgIni = nullptr;
QString FrcFileName;
bool FatalShown = false;
// The two lists run in parallel: the name at an index in one is translated by the same index in
// the other.
QStringList KeyNamesEn;
QStringList KeyNamesLocal;
std::function<void()> ShutdownHook;

namespace
{

struct Language {
    const char *code;
    const char *frc;
    const char *qt; // the language of Qt's own dialogs and buttons; empty: Qt's English
};
// The position in this table is the number kept in the "language" and "keyboard" settings, so
// entries can't be reordered without changing what stored settings mean. ReadLanguage relies on 0
// and 1 as well, and OpenTechMsgFile on 0 and 3.
const std::array<Language, 9> Languages{{{"RU", "RUSSIAN.FRC", "ru"},
                                         {"EN", "ENGLISH.FRC", ""},
                                         {"LT", "ENGLISH.FRC", "lt"},
                                         {"BG", "BULGARIAN.FRC", "bg"},
                                         {"TR", "ENGLISH.FRC", "tr"},
                                         {"VI", "ENGLISH.FRC", "vi"},
                                         {"RO", "ENGLISH.FRC", "ro"},
                                         {"DE", "GERMAN.FRC", "de"},
                                         {"UA", "UKRANIAN.FRC", "uk"}}};

// The existing file a path names (case as on disk), or an empty text.
QString ExistingFile(const QString &path)
{
    const QString resolved = ResolveCase(path);
    return QFileInfo(resolved).isFile() ? resolved : QString();
}

// The caller owns the result. A missing file gives null, which ReadMsgText accepts.
TIniFile *OpenIfExists(const QString &path)
{
    const QString existing = ExistingFile(path);
    return existing.isEmpty() ? nullptr : new TIniFile(existing);
}

void Free(TIniFile *&file)
{
    // Deleting null does nothing and the pointer is cleared afterwards, so freeing twice does no
    // harm.
    delete file;
    file = nullptr;
}

QString FolderOf(const QString &path)
{
    // The closing slash stays, so a file name can be appended directly. A path without a slash
    // gives an empty folder, as -1 + 1 keeps no characters.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString Cut255(const QString &s)
{
    return s.left(255);
}

TMsgButton ShowBox(TMsgKind kind, const QString &caption, const QString &text,
                   std::vector<TMsgButton> buttons, TMsgButton defaultButton, TMsgIcon icon, bool beep)
{
    TMsgBoxRequest r;
    r.kind = kind;
    r.caption = caption;
    r.text = text;
    r.buttons = std::move(buttons);
    r.defaultButton = defaultButton;
    r.icon = icon;
    r.beep = beep;
    return DialogService().MessageBox(r);
}

} // namespace

// ---- language and files -------------------------------------------------------------------------------

int32_t ReadLanguage()
{
    const int32_t deflt = QLocale::system().language() == QLocale::Russian ? 0 : 1;
    const int32_t index =
        RegIni ? RegIni->ReadInteger(QStringLiteral("common"), QStringLiteral("language"), deflt) : deflt;
    // LangCode changes as a side effect of each call. The index is returned unchecked: a stored 12
    // gives "RU" as the code but comes back as 12, so callers test the range before they use it on
    // the table.
    LangCode = LanguageCode(index);
    return index;
}

QString LanguageCode(int32_t index)
{
    return index >= 0 && index < int32_t(Languages.size()) ? QLatin1String(Languages[index].code)
                                                           : QStringLiteral("RU");
}

QString FindMsgFile(const QString &code)
{
    const QString name = QStringLiteral("MSG_") + code + QStringLiteral(".txu");
    const QString suiteDir = ReadSuiteDir();
    // The program's folder wins over the suite's. Names are joined without a separator, so both
    // folders have to end with one.
    for (const QString &dir : {ProgDir, suiteDir}) {
        const QString found = ExistingFile(dir + name);
        if (!found.isEmpty())
            return found;
    }
    // The suite's own folder on the suite's drive; a drive root is the home folder on this machine.
    const qsizetype colon = suiteDir.indexOf(QLatin1Char(':'));
    // A suite folder with a drive, such as one starting with "D:", gives "D"; without a colon "C"
    // is assumed.
    const QString drive = colon > 0 ? suiteDir.left(colon) : QStringLiteral("C");
    const QString last = LocalPath(drive + QStringLiteral(":\\KORVANTI\\")) + name;
    const QString found = ExistingFile(last);
    // If nothing was found, the last path tried is returned, not an empty one, so OpenMsgFiles
    // still gets a folder in which to look for the companion files.
    return found.isEmpty() ? last : found;
}

void OpenMsgFiles()
{
    // The old files go first, so this can be called again after a change of language. TechMsgIni
    // isn't touched, as OpenTechMsgFile looks after it.
    Free(MsgIni);
    Free(PatternMsgIni);
    Free(GraphEdtMsgIni);
    const int32_t index = ReadLanguage();
    const QString path = FindMsgFile(LangCode);
    MsgIni = OpenIfExists(path);
    // The companion files are sought beside the main one and with its extension: for "MSG_EN.txu"
    // they are "MSG98_EN.txu" and "MSG8_EN.txu".
    const QString folder = FolderOf(path);
    const QString fileName = path.mid(folder.size());
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? fileName.mid(dot) : QString();
    PatternMsgIni = OpenIfExists(folder + QStringLiteral("MSG98_") + LangCode + ext);
    GraphEdtMsgIni = OpenIfExists(folder + QStringLiteral("MSG8_") + LangCode + ext);
    const bool known = index >= 0 && index < int32_t(Languages.size());
    FrcFileName = ProgDir + QLatin1String(known ? Languages[index].frc : "ENGLISH.FRC");
    // The file dialogs and the boxes' buttons are Qt's: they follow the language with the program's texts.
    SetStandardDialogLanguage(QLatin1String(known ? Languages[index].qt : "ru"));
}

void OpenTechMsgFile()
{
    Free(TechMsgIni);
    const int32_t index = ReadLanguage();
    // These texts are taken in two languages only: indexes 0 and 3, RU and BG in the table, read
    // the RU file and the rest the EN one.
    const QString code = index == 0 || index == 3 ? QStringLiteral("RU") : QStringLiteral("EN");
    // The folder is the one where the main file of this code is found, which may differ from the
    // folder of the current language's file.
    TechMsgIni =
        OpenIfExists(FolderOf(FindMsgFile(code)) + QStringLiteral("MSGXT_") + code + QStringLiteral(".txu"));
}

void CloseMsgFiles()
{
    Free(MsgIni);
    Free(PatternMsgIni);
    Free(GraphEdtMsgIni);
    Free(TechMsgIni);
}

void InitTexts()
{
    OpenMsgFiles();
    InitKeyNames();
    // From here on whoever calls FatalHook gets the fatal box, which also ends the program.
    FatalHook = ShowFatal;
}

void DoneTexts()
{
    // Texts may still be asked for after this: with no file the defaults are used, and with empty
    // name lists LocalizeKeyNames returns its text unchanged.
    CloseMsgFiles();
    DoneKeyNames();
}

// ---- texts --------------------------------------------------------------------------------------------

QString ReadMsgText(const TIniFile *file, const QString &section, const QString &key, const QString &deflt)
{
    // A blank key gives an empty text even if a default was passed.
    if (TrimStr(key).isEmpty())
        return QString();
    // With no default a missing text shows its own key and section, such as "cm030 (SYSTEM) ",
    // which makes the gap easy to find.
    const QString fallback =
        !deflt.isEmpty() ? deflt : key + QStringLiteral(" (") + TrimStr(section) + QStringLiteral(") ");
    // The fallback goes through the same cleaning as a text from the file, so defaults must follow
    // the same rules for quotes, tildes and underscores.
    QString text = file ? file->ReadString(section, key, fallback) : fallback;
    // "//" starts a comment, but not at the very start and not as the text's last character.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // Only the first slash is looked at: "Open // menu" becomes "Open", while in "km/h // speed"
    // that slash is followed by h and the text stays whole.
    if (slash > 0 && slash < text.size() - 1 && text[slash + 1] == QLatin1Char('/'))
        text = TrimStr(text.left(slash));
    text.remove(QLatin1Char('\''));
    text.remove(QLatin1Char('~'));
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Key names go in last, so a quote, tilde or underscore inside a local name isn't stripped.
    return LocalizeKeyNames(text);
}

QString SysMsg(const QString &key, const QString &deflt)
{
    return ReadMsgText(MsgIni, QStringLiteral("SYSTEM"), key, deflt);
}

QString AdminMsg(const QString &key, const QString &deflt)
{
    return ReadMsgText(MsgIni, QStringLiteral("ADMIN"), key, deflt);
}

QString PlotterMsg(const QString &key, const QString &deflt)
{
    return ReadMsgText(MsgIni, QStringLiteral("PLOTTER"), key, deflt);
}

QString MarkerMsg(const QString &key, const QString &deflt)
{
    return ReadMsgText(MsgIni, QStringLiteral("MARKER"), key, deflt);
}

QString PatternMsg(const QString &key, const QString &deflt)
{
    return ReadMsgText(PatternMsgIni, QStringLiteral("PATTERN"), key, deflt);
}

QString GraphEdtMsg(const QString &key, const QString &deflt)
{
    return ReadMsgText(GraphEdtMsgIni, QStringLiteral("GRAPHEDT"), key, deflt);
}

QString TechMsg(const QString &key, const QString &deflt)
{
    return ReadMsgText(TechMsgIni, QStringLiteral("TECH"), key, deflt);
}

QString Tech(const char *key, const char16_t *text)
{
    // The text must end with a zero character, since fromUtf16 gets no length.
    return TechMsg(QLatin1String(key), QString::fromUtf16(text));
}

// QString::replace goes on after each inserted text, so a value holding the placeholder is inserted as it is.
QString SubstStr(const QString &templ, const QString &value)
{
    return QString(templ).replace(QStringLiteral("%s"), value);
}

QString SubstInt(const QString &templ, int64_t n)
{
    return QString(templ).replace(QStringLiteral("%i"), QString::number(n));
}

QString LocalizeKeyNames(const QString &text)
{
    // Every name is written after a '%': a text without one has nothing to replace, as most texts have not.
    if (KeyNamesEn.isEmpty() || KeyNamesLocal.isEmpty() || !text.contains(QLatin1Char('%')))
        return text;
    QString s = text;
    // Names are replaced in list order, so a name that begins another one has to stand after it:
    // with "Ins" ahead of "Insert", "%Insert" would become the local "Ins" followed by "ert".
    for (qsizetype i = 0; i < KeyNamesEn.size() && i < KeyNamesLocal.size(); ++i)
        s.replace(QLatin1Char('%') + KeyNamesEn[i], KeyNamesLocal[i]);
    return s;
}

QString ReportHeaderText(int32_t index)
{
    switch (index) {
    case 0:
        return SysMsg(QStringLiteral("cm030"));
    case 1:
        return SysMsg(QStringLiteral("cm031"));
    case 2:
        return SysMsg(QStringLiteral("cm032"));
    default:
        return QString();
    }
}

// ---- key names ----------------------------------------------------------------------------------------

void InitKeyNames()
{
    // Even with two equal lists there is work to do: LocalizeKeyNames then turns "%Ctrl" into
    // "Ctrl". This is what remains in force when no keyboard file is found.
    KeyNamesEn = QStringList{QStringLiteral("Alt"),   QStringLiteral("Ctrl"), QStringLiteral("Del"),
                             QStringLiteral("Enter"), QStringLiteral("Home"), QStringLiteral("Ins"),
                             QStringLiteral("Shift")};
    KeyNamesLocal = KeyNamesEn;
    // The keyboard has a setting of its own, apart from the language. Without it -1 is out of the
    // table's range, so LanguageCode answers "RU".
    const int32_t index =
        RegIni ? RegIni->ReadInteger(QStringLiteral("common"), QStringLiteral("keyboard"), -1) : -1;
    const QString path =
        ExistingFile(ProgDir + QStringLiteral("KBD_") + LanguageCode(index) + QStringLiteral(".txu"));
    if (path.isEmpty())
        return;
    const TIniFile file(path);
    const QString section = QStringLiteral("keyboard");
    // The keys of the section become the English names and their values the local ones. A key with
    // no value of its own falls back to its own name.
    file.ReadSection(section, KeyNamesEn);
    KeyNamesLocal.clear();
    for (const QString &name : std::as_const(KeyNamesEn))
        KeyNamesLocal << file.ReadString(section, name, name);
}

void DoneKeyNames()
{
    KeyNamesEn.clear();
    KeyNamesLocal.clear();
}

QString ShortCutToText(const QKeySequence &shortcut)
{
    // PortableText keeps the key names in English whatever language Qt's dialogs use, and the name
    // lists need that to match.
    QString text = shortcut.toString(QKeySequence::PortableText);
    // Key-name files use the Windows names of these keys.
    static const std::array<std::pair<const char *, const char *>, 3> windowsNames{
        {{"Return", "Enter"}, {"Backspace", "BkSp"}, {"PgDown", "PgDn"}}};
    for (const auto &[qt, windows] : windowsNames)
        text.replace(QLatin1String(qt), QLatin1String(windows));
    // Each name is replaced once, at its first place. The test for an empty name matters because
    // indexOf finds an empty text at 0, and the local name would then be put in front.
    for (qsizetype i = 0; i < KeyNamesEn.size() && i < KeyNamesLocal.size(); ++i) {
        const qsizetype at = text.indexOf(KeyNamesEn[i]);
        if (!KeyNamesEn[i].isEmpty() && at >= 0)
            text.replace(at, KeyNamesEn[i].size(), KeyNamesLocal[i]);
    }
    return text;
}

void ShowShortCutText(QAction *action)
{
    QString text = action->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // What follows the tab is cut off first, so calling this again replaces the shortcut text and
    // doesn't add a second one. An action that has lost its shortcut also loses the old text here.
    if (tab >= 0)
        text.truncate(tab);
    if (!action->shortcut().isEmpty())
        text += QLatin1Char('\t') + ShortCutToText(action->shortcut());
    action->setText(text);
}

// ---- message boxes ------------------------------------------------------------------------------------

void ShowInformation(const QString &text)
{
    ShowBox(TMsgKind::Information, SysMsg(QStringLiteral("KRVINFO"), QStringLiteral("Информация")), text,
            {TMsgButton::Ok}, TMsgButton::Ok, TMsgIcon::Information, false);
}

void ShowWarning(const QString &text)
{
    ShowBox(TMsgKind::Warning, SysMsg(QStringLiteral("cm008"), QStringLiteral("Warning")), text,
            {TMsgButton::Ok}, TMsgButton::Ok, TMsgIcon::Warning, true);
}

void ShowError(const QString &text)
{
    ShowBox(TMsgKind::Error, Cut255(SysMsg(QStringLiteral("cm009"), QStringLiteral("Error"))), text,
            {TMsgButton::Ok}, TMsgButton::Ok, TMsgIcon::Warning, true);
}

void ShowFatal(const QString &text)
{
    if (FatalShown)
        return;
    // Set before the box opens, so a fatal error raised while it is on screen returns at once. The
    // first call still ends the program after its box closes.
    FatalShown = true;
    ShowBox(TMsgKind::Fatal, QString(), text, {TMsgButton::Ok}, TMsgButton::Ok, TMsgIcon::Error, true);
    TerminateProgram();
}

int32_t AskYesNoCancel(const QString &text, int32_t defaultButton)
{
    // The default is given in the same numbers as the answer: 0 for Yes, 1 for No, and other
    // values for Cancel.
    const TMsgButton deflt = defaultButton == 0   ? TMsgButton::Yes
                             : defaultButton == 1 ? TMsgButton::No
                                                  : TMsgButton::Cancel;
    const TMsgButton answer =
        ShowBox(TMsgKind::YesNoCancel, Cut255(SysMsg(QStringLiteral("cm007"))), text,
                {TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel}, deflt, TMsgIcon::Warning, false);
    return answer == TMsgButton::Yes ? 0 : answer == TMsgButton::No ? 1 : 2;
}

int32_t AskYesNo(const QString &text, bool defaultNo)
{
    const TMsgButton answer = ShowBox(TMsgKind::YesNo, Cut255(SysMsg(QStringLiteral("cm007"))), text,
                                      {TMsgButton::Yes, TMsgButton::No},
                                      defaultNo ? TMsgButton::No : TMsgButton::Yes, TMsgIcon::Warning, false);
    // The 2 stands for an answer that is neither button, so callers shouldn't read "not 0" as No.
    // AskOrTerminate depends on this difference.
    return answer == TMsgButton::Yes ? 0 : answer == TMsgButton::No ? 1 : 2;
}

int32_t AskOkCancel(const QString &text, bool defaultCancel)
{
    const TMsgButton answer =
        ShowBox(TMsgKind::OkCancel, Cut255(SysMsg(QStringLiteral("cm007"))), text,
                {TMsgButton::Ok, TMsgButton::Cancel}, defaultCancel ? TMsgButton::Cancel : TMsgButton::Ok,
                TMsgIcon::Warning, false);
    // Cancel is 1 here but 2 in AskYesNoCancel, so the answers of the two can't be exchanged.
    return answer == TMsgButton::Ok ? 0 : answer == TMsgButton::Cancel ? 1 : 2;
}

namespace
{

// A dialog from its showing to its hiding, and the files named in read-error boxes meanwhile.
struct TWindowVisit {
    // QPointer turns null by itself when the dialog is destroyed, so a visit left in the list
    // never points at a dead window.
    QPointer<QWidget> window;
    QSet<QString> named;
};

// Visits stand in the order in which the dialogs were shown, and NamingInVisit relies on that to
// find the innermost one.
std::vector<TWindowVisit> &WindowVisits()
{
    static std::vector<TWindowVisit> visits;
    return visits;
}

// Files named while no dialog is shown, so that one reading of a main window's command that meets a file
// through several readers names it once. Forgotten when a dialog is shown and when the program waits for the
// user again.
QSet<QString> &OutsideNamed()
{
    static QSet<QString> named;
    return named;
}

// A dialog counts as shown from its show event on, while its showing reads its lists (before Qt counts it
// visible), until its hide event ends the visit.
bool VisitShown(const TWindowVisit &v)
{
    return v.window && !v.window->isHidden();
}

bool AnyVisitShown()
{
    for (const TWindowVisit &v : WindowVisits())
        if (VisitShown(v))
            return true;
    return false;
}

// Sees every dialog shown and hidden by the program (a window minimised and restored by the user is the same
// visit). A message box is no window that reads: it is the naming itself.
class TVisitWatcher final : public QObject
{
public:
    TVisitWatcher()
    {
        // aboutToBlock comes when the event loop has run out of work and is about to wait. Passing
        // the watcher as the context ends the connection when the watcher is deleted.
        if (QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance())
            connect(events, &QAbstractEventDispatcher::aboutToBlock, this, [] {
                // A box waits in a loop of its own, which is the first loop while the program starts: the
                // start, boxes and all, is one command, whose readers name a file once.
                if (QThread::currentThread()->loopLevel() <= 1 && !AnyVisitShown() &&
                    !QApplication::activeModalWidget())
                    OutsideNamed().clear();
            });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Spontaneous events come from the window system, as when the user minimises a window, and
        // don't begin or end a visit. The widget test also makes the cast below valid.
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() ||
            !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !qobject_cast<QDialog *>(w) || qobject_cast<QMessageBox *>(w))
            return false;
        std::vector<TWindowVisit> &visits = WindowVisits();
        // Both events drop the dialog's earlier visit, so a dialog shown again starts with no
        // names and moves to the end of the list. Visits of destroyed windows are cleared out on
        // the way.
        std::erase_if(visits, [w](const TWindowVisit &v) { return v.window.isNull() || v.window == w; });
        if (type == QEvent::Show) {
            // A filter on the application runs before the dialog gets the event itself, so the
            // visit already exists when the dialog's show handler reads its files.
            visits.push_back({w, {}});
            OutsideNamed().clear();
        }
        // The watcher only looks on; answering true would keep the event from its dialog.
        return false;
    }
};

std::unique_ptr<TVisitWatcher> &VisitWatcher()
{
    static std::unique_ptr<TVisitWatcher> watcher;
    return watcher;
}

} // namespace

void WatchWindowVisits(bool on)
{
    // Names are forgotten on each call, so switching on while already on starts afresh without a
    // second watcher.
    WindowVisits().clear();
    OutsideNamed().clear();
    std::unique_ptr<TVisitWatcher> &watcher = VisitWatcher();
    // The filter hangs on the application object. Without one the watcher isn't made and
    // NamingInVisit keeps answering Untracked.
    if (on && !watcher && QCoreApplication::instance()) {
        watcher = std::make_unique<TVisitWatcher>();
        QCoreApplication::instance()->installEventFilter(watcher.get());
    } else if (!on && watcher) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(watcher.get());
        watcher.reset();
    }
}

TNamingInVisit NamingInVisit(const QString &name)
{
    if (!VisitWatcher())
        return TNamingInVisit::Untracked;
    const QString key = FileKey(name);
    std::vector<TWindowVisit> &visits = WindowVisits();
    // A window opened from another that named the file while it is still shown has been told already.
    TWindowVisit *innermost = nullptr;
    // The loop asks each shown dialog, not just the top one: if A named a file and then opened B,
    // reading it in B is Again. If only B named it and was closed, its visit is gone and A names
    // the file anew.
    for (TWindowVisit &v : visits) {
        if (!VisitShown(v))
            continue;
        if (v.named.contains(key))
            return TNamingInVisit::Again;
        // Later visits overwrite earlier ones, so the dialog shown last remains and gets the new
        // name.
        innermost = &v;
    }
    if (!innermost) {
        if (OutsideNamed().contains(key))
            return TNamingInVisit::OutsideAgain;
        OutsideNamed().insert(key);
        return TNamingInVisit::Outside;
    }
    if (innermost->named.contains(key))
        return TNamingInVisit::Again;
    innermost->named.insert(key);
    return TNamingInVisit::First;
}

bool FirstNamingInVisit(const QString &name)
{
    // Only Again counts as a repeat. Untracked and OutsideAgain both answer true, so a caller that
    // must tell them apart has to ask NamingInVisit itself.
    return NamingInVisit(name) != TNamingInVisit::Again;
}

void ShowReadError(const QString &name)
{
    if (FirstNamingInVisit(name))
        ShowError(SubstStr(SysMsg(QStringLiteral("cm011")), name));
}

QString FileErrorReason(int32_t error, const QString &text)
{
    struct TReason {
        int error;
        const char *key;
        const char *text;
    };
    // EACCES and EPERM share one key, so a single translated text serves both.
    static const TReason Reasons[] = {
        {ENOSPC, "cmerrnospace", "no space left on the device"},
        {EFBIG, "cmerrfilesize", "the file is larger than the system allows"},
        {EDQUOT, "cmerrquota", "the disk quota is used up"},
        {EACCES, "cmerraccess", "no permission"},
        {EPERM, "cmerraccess", "no permission"},
        {EROFS, "cmerrreadonly", "the file system is read-only"},
        {EISDIR, "cmerrisdir", "a folder stands where the file should be"},
        {ENOENT, "cmerrnofolder", "the folder does not exist"},
        {ENOTDIR, "cmerrnotdir", "a file stands where a folder should be"},
        {EIO, "cmerrio", "input/output error of the device"},
    };
    // The table has the first say, then the text passed in, and strerror serves only when that
    // text is empty. A full disk thus gives the translated sentence even if the caller had words
    // of its own.
    QString reason = text.isEmpty() && error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : text;
    for (const TReason &r : Reasons)
        if (error == r.error)
            reason = SysMsg(QString::fromLatin1(r.key), QString::fromLatin1(r.text));
    return SubstStr(SysMsg(QStringLiteral("cmerrreason"), QStringLiteral("Reason: %s")), reason);
}

QString WriteFailureReason(const QString &name)
{
    const TWriteFailure failure = LastWriteFailure(name);
    return failure.Known() ? FileErrorReason(failure.error, failure.text) : QString();
}

QString WithWriteFailureReason(const QString &text, const QString &name)
{
    const QString reason = WriteFailureReason(name);
    // With no known failure the text stays as it is, with no empty line hanging below it.
    return reason.isEmpty() ? text : text + QStringLiteral("\n") + reason;
}

void ShowWriteError(const QString &name)
{
    // The file name goes in before the reason is added, so a "%s" inside the reason is left alone.
    ShowError(WithWriteFailureReason(SubstStr(SysMsg(QStringLiteral("cm012")), name), name));
}

void FatalReadError(const QString &name)
{
    // Unlike ShowReadError this doesn't ask whether the file was named before: a fatal error must
    // be shown and end the program in either case.
    ShowFatal(SubstStr(SysMsg(QStringLiteral("cm011")), name));
}

void FatalWriteError(const QString &name)
{
    ShowFatal(WithWriteFailureReason(SubstStr(SysMsg(QStringLiteral("cm012")), name), name));
}

void AskOrTerminate(const QString &text)
{
    // Only a clear No ends the program; an answer of 2 lets it go on like Yes.
    if (AskYesNo(SubstStr(SysMsg(QStringLiteral("cm010")), text), false) == 1)
        TerminateProgram();
}

void TerminateProgram()
{
    // The hook runs once: a fatal box during the autosave must not start a second save.
    if (ShutdownHook) {
        // The hook is moved to a local and the global cleared before the call. If the hook comes
        // back here through a fatal error, it finds no hook and goes straight to the quit request.
        // The explicit nullptr is needed because a moved-from std::function isn't guaranteed to be
        // empty.
        const std::function<void()> hook = std::move(ShutdownHook);
        ShutdownHook = nullptr;
        hook();
    }
    DialogService().RequestQuit();
}
