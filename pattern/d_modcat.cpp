/*
 * Lists the models found in the folder of a model base, shows that list filtered in a list box,
 * and keeps the selected base and model in the caller's dlgprocessor. BuildModelList produces raw
 * entries of the form name, dot, kind sign, status letters, "=" and date, either from a folder
 * scan or from a cached copy in the work folder. FilterModelList turns them into box items, a kind
 * sign followed by the name, and SetModelByListEntry turns such an item back into a selection.
 * Mask, kinds, letter filters and the busy and rescan flags are shared through ModelCatalogue, so
 * a refresh depends on what earlier calls left there. The remaining code derives status texts,
 * glyphs and pictures for a model and keeps the recent models in two parallel files.
 */
#include "d_modcat.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_model.h"
#include "d_modsel.h"
#include "d_modstat.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unicod.h"
#include "p_codepage.h"
#include "p_path.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

TModelCatalogue ModelCatalogue;
QString CurModelDir;

namespace
{

const QString PartsSection = QStringLiteral("Parts");
const QString CommonBaseId = QStringLiteral("KORVANTI_BASE_PATH");

// A full rescan reads status files with fast search off whatever the setting says.
bool FastSearchSuspended = false;

// Without an open RegIni each setting reads as its default, so lookups made before the settings
// exist still give an answer.
QString Setting(const QString &key, const QString &deflt = QString())
{
    return RegIni ? RegIni->ReadString(PartsSection, key, deflt) : deflt;
}

bool SameFolder(const QString &a, const QString &b)
{
    return NormalizeDir(LocalPath(a)) == NormalizeDir(LocalPath(b));
}

// Stops at one character, so the root folder "/" keeps its slash.
QString NoSlash(QString dir)
{
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

// The name and the extension part of a list entry ("COAT" and "$XC=123" of "COAT.$XC=123").
void SplitEntry(const QString &entry, QString &name, QString &ext)
{
    // The last dot divides, so a model name may itself hold dots: "A.B.$X=1" gives "A.B" and
    // "$X=1". An entry without a dot is all name.
    const qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        name = entry;
        ext.clear();
    } else {
        name = entry.left(dot);
        ext = entry.mid(dot + 1);
    }
}

QChar KindOfExtension(const QString &ext)
{
    const QString e = ext.toUpper();
    if (e == QStringLiteral("$"))
        return u'$';
    if (e == QStringLiteral("BAK"))
        return u'~';
    if (e == QStringLiteral("PCD") || e == QStringLiteral("PCK") || e == QStringLiteral("PCZ"))
        return u'@';
    return u'?';
}

// The kind a list box shows: "-", "@", "~" stand, everything else is a folder model shown with a blank.
QChar ShownKind(QChar kind)
{
    return kind == u'-' || kind == u'@' || kind == u'~' ? kind : QChar(u' ');
}

// Unpacks the DOS file date: seven bits of years from 1980, four of month, five of day, then five
// of hour, six of minute and five of seconds halved. 1353804741 gives 17.05.2020 13:30:10. Bits
// that make no real date give an invalid QDateTime, which GetModelStatusTexts checks for.
QDateTime FileDateToDateTime(int32_t d)
{
    const QDate date(1980 + ((d >> 25) & 0x7F), (d >> 21) & 0x0F, (d >> 16) & 0x1F);
    const QTime time((d >> 11) & 0x1F, (d >> 5) & 0x3F, (d & 0x1F) * 2);
    return QDateTime(date, time);
}

QString FileDateOf(const QFileInfo &info)
{
    return QString::number(DateTimeToFileDate(info.lastModified()));
}

// Lower-case names of the files in a model folder, for the probes of the status letters.
QStringList FolderFileNames(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QStringList names =
        QDir(ResolveCase(NoSlash(folder))).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The probes compare with lower-case endings, so a file named in capitals is found too.
    for (QString &n : names)
        n = n.toLower();
    return names;
}

// The list entry kept in idx goes before the model name; the name serves only while idx is empty.
void SelectInBox(TModelListBox &box, const dlgprocessor &dp)
{
    SelectModelListEntry(box, dp.cm.idx.isEmpty() ? dp.cm.name : dp.cm.idx);
}

// The hourglass of the list scans and picture loads; nothing without an application object.
class HourGlass
{
public:
    // Whether the cursor was set is remembered in on_, so the destructor restores exactly what the
    // constructor pushed, even if the application object has changed in between.
    HourGlass() : on_(qGuiApp != nullptr)
    {
        if (on_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~HourGlass()
    {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the override cursor a second time and take away one that an outer
    // hourglass had set.
    HourGlass(const HourGlass &) = delete;
    HourGlass &operator=(const HourGlass &) = delete;

private:
    bool on_;
};

} // namespace

// ---- text files ---------------------------------------------------------------------------------------

bool LoadTextFileLines(const QString &file, QStringList &lines)
{
    // The list is emptied before the file is opened, so after a failure the caller holds no lines
    // of an earlier load; BuildModelList relies on this when it falls back to a scan.
    lines.clear();
    QFile f(ResolveCase(file));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QString text;
    // The byte order mark decides the encoding and is cut off before decoding, two bytes for
    // UTF-16 and three for UTF-8. A file without a mark is read in the ANSI code page.
    if (bytes.startsWith("\xFF\xFE"))
        text = DecodeAfterMark(QStringDecoder::Utf16LE, QByteArrayView(bytes).sliced(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = DecodeAfterMark(QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(2));
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        text = DecodeAfterMark(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(3));
    else
        text = FromAnsi(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // "a\r\nb\r\n" has become "a\nb\n" here and splits into "a", "b" and an empty piece, which is
    // dropped below. An empty file gives one empty piece and so ends as no lines, still with true.
    lines = text.split(QLatin1Char('\n'));
    // The line end of the last line makes no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool SaveUnicodeTextLines(const QString &file, const QStringList &lines)
{
    TTextWriter text(file);
    text.encoding = TTextEncoding::Unicode;
    for (const QString &line : lines)
        text.append(line);
    text.Close();
    // The result is asked for after Close, so it covers the whole writing and not just the lines
    // appended.
    return text.ioresult() == 0;
}

// ---- model bases --------------------------------------------------------------------------------------

int32_t ModelBaseCount()
{
    // Every lookup walks the bases one settings read at a time; a damaged count must not make that millions.
    return ClampI(RegIni ? RegIni->ReadInteger(PartsSection, QStringLiteral("NParts"), 0) : 0, 0,
                  MaxModelBases);
}

// Base 0 is the common base and has a fixed name; the others are numbered from 1 and named by the
// settings P1, P2 and so on. A negative number, meaning no base, has an empty name.
QString GetModelBaseName(int32_t i)
{
    if (i == 0)
        return BasePathName;
    if (i < 0)
        return QString();
    return Setting(QStringLiteral("P%1").arg(i));
}

// Compares exactly, case included, because the names come from lists that FillModelBaseList filled
// from the same settings.
int32_t FindModelBaseByName(const QString &name)
{
    if (name == BasePathName)
        return 0;
    const int32_t n = ModelBaseCount();
    for (int32_t i = 1; i <= n; ++i)
        if (GetModelBaseName(i) == name)
            return i;
    return -1;
}

void FillModelBaseList(QStringList &list, bool onlyWritable)
{
    list.clear();
    list.append(BasePathName);
    const int32_t n = ModelBaseCount();
    for (int32_t i = 1; i <= n; ++i) {
        // A base without a W setting counts as writable. The common base was added above and is
        // listed whatever onlyWritable says.
        if (onlyWritable && RegIni && !RegIni->ReadBool(PartsSection, QStringLiteral("W%1").arg(i), true))
            continue;
        list.append(GetModelBaseName(i));
    }
    // After sorting, and also when read-only bases were left out, a position in the list is no
    // longer a base number. Callers have to go back through FindModelBaseByName.
    if (RegIni && RegIni->ReadBool(PartsSection, QStringLiteral("SortParts"), false))
        list.sort(Qt::CaseInsensitive);
}

namespace
{

// The base whose path id is id on this computer, -1 when none.
int32_t FindModelBaseById(const QString &pathid)
{
    const QString id = pathid.trimmed().toUpper();
    if (id == CommonBaseId)
        return 0;
    const int32_t n = ModelBaseCount();
    for (int32_t i = 1; i <= n; ++i)
        if (GetModelBaseName(i).toUpper() == id)
            return i;
    return -1;
}

// Puts the selection into base i when this computer has a folder for it.
bool ApplyModelBase(modelnamer &cm, int32_t i)
{
    const QString folder = PartsFolder(i);
    // Returns before anything in cm is touched, so that SetModelBase can still read the old path
    // id and try the base it names.
    if (folder.isEmpty())
        return false;
    cm.bpath = int16_t(i);
    cm.cpath = folder;
    cm.pathid = i == 0 ? CommonBaseId : GetModelBaseName(i).trimmed().toUpper();
    cm.stpath = true;
    return true;
}

} // namespace

bool SetModelBase(dlgprocessor &dp, int32_t i)
{
    modelnamer &cm = dp.cm;
    bool found = true;
    // A negative number means a folder outside the bases. The folder and path id stay as they are,
    // because SetModelBaseByFolder has just put the folder there, and the result is true.
    if (i < 0) {
        cm.bpath = int16_t(i);
        cm.stpath = false;
    } else if (!ApplyModelBase(cm, i)) {
        // Selections travel between computers, whose bases may be numbered otherwise: the path id names the
        // base. A base this computer does not have at all leaves the selection in no base and no folder, so
        // that no model is read from or written to the folder the program was started from.
        const int32_t byId = FindModelBaseById(cm.pathid);
        // Example: the selection says base 3 with path id "SHIRTS", base 3 has no folder here, but
        // P5 is "Shirts". The id gives 5, and base 5 is applied. When the id leads back to i there
        // is nothing new to try.
        found = byId >= 0 && byId != i && ApplyModelBase(cm, byId);
        if (!found) {
            cm.bpath = -1;
            cm.stpath = false;
            cm.cpath.clear();
        }
    }
    // Taken after the base is settled, so CurModelDir follows the selection in every case and is
    // empty when no base was found.
    CurModelDir = cm.cpath;
    MakeModelFolder(cm);
    return found;
}

bool ResolveModelBase(dlgprocessor &dp)
{
    const int32_t base = FindModelBaseById(dp.cm.pathid);
    // The selection is changed before the second test is made: an unknown path id moves it to the
    // common base, and false tells the caller that this was not the base asked for.
    return SetModelBase(dp, MaxI(base, 0)) && base >= 0;
}

// Carries the combo's choice into the selection. With stpath off the selection stands on a free
// folder, and the combo must not overwrite it.
void SetModelBaseFromCombo(const TModelCombo &combo, dlgprocessor &dp)
{
    if (!dp.cm.stpath || combo.itemIndex < 0 || combo.itemIndex >= combo.items.size())
        return;
    // The choice is looked up by name, since the combo may be sorted or shortened.
    const int32_t base = FindModelBaseByName(combo.items.at(combo.itemIndex));
    dp.cm.stpath = base >= 0;
    SetModelBase(dp, base);
}

void SelectModelBaseInCombo(TModelCombo &combo, dlgprocessor &dp)
{
    combo.itemIndex = -1;
    // A free folder belongs to no base, so the combo shows no item and an old path id is dropped,
    // which keeps it from being matched later.
    if (!dp.cm.stpath) {
        dp.cm.pathid.clear();
    } else {
        // The choice is made in steps, each tried only while nothing is chosen: the path id, the
        // base whose folder is the current one, the common base, and at last the first item.
        for (qsizetype i = 0; i < combo.items.size() && combo.itemIndex < 0; ++i)
            if (combo.items.at(i).toUpper() == dp.cm.pathid)
                combo.itemIndex = int32_t(i);
        if (combo.itemIndex < 0 && !dp.cm.cpath.isEmpty() && !SameFolder(dp.cm.cpath, BasePath)) {
            const int32_t n = ModelBaseCount();
            for (int32_t i = 1; i <= n && combo.itemIndex < 0; ++i)
                if (SameFolder(Setting(QStringLiteral("D%1").arg(i)), dp.cm.cpath))
                    combo.itemIndex = int32_t(combo.items.indexOf(GetModelBaseName(i)));
        }
        if (combo.itemIndex < 0)
            combo.itemIndex = int32_t(combo.items.indexOf(BasePathName));
        if (combo.itemIndex < 0 && !combo.items.isEmpty())
            combo.itemIndex = 0;
    }
    combo.text = combo.itemIndex >= 0 ? combo.items.at(combo.itemIndex) : QString();
}

// The order matters: the items must stand before one can be selected, and the choice is then
// written back because the selecting may have fallen to another base than the selection named.
void FillModelBaseCombo(TModelCombo &combo, dlgprocessor &dp, bool onlyWritable)
{
    FillModelBaseList(combo.items, onlyWritable);
    SelectModelBaseInCombo(combo, dp);
    SetModelBaseFromCombo(combo, dp);
}

void SetModelBaseByFolder(TModelCombo &combo, dlgprocessor &dp, const QString &folder)
{
    dp.cm.cpath = NoSlash(LocalPath(folder.trimmed()));
    int32_t base = -1;
    // An empty folder counts as the common base.
    if (dp.cm.cpath.isEmpty() || SameFolder(dp.cm.cpath, BasePath)) {
        base = 0;
    } else {
        // The loop runs to the end, so if two bases share the folder the one with the higher
        // number is taken.
        const int32_t n = ModelBaseCount();
        for (int32_t i = 1; i <= n; ++i)
            if (SameFolder(Setting(QStringLiteral("D%1").arg(i)), dp.cm.cpath))
                base = i;
    }
    if (base < 0)
        dp.cm.stpath = false;
    // Must come before the combo is set: for a known base it fills in the path id and sets stpath,
    // and the combo is chosen by these. For an unknown folder the base is -1, the folder is kept,
    // and SetModelBaseFromCombo below returns at once because stpath is off.
    SetModelBase(dp, base);
    if (base >= 0)
        SelectModelBaseInCombo(combo, dp);
    SetModelBaseFromCombo(combo, dp);
}

// ---- the model list -----------------------------------------------------------------------------------

void SetModelByListEntry(dlgprocessor &dp, const QString &entry)
{
    modelnamer &cm = dp.cm;
    const QChar kind = entry.isEmpty() ? QChar() : entry.at(0);
    cm.mtype = kind == u'@' ? PackModel : kind == u'~' ? BAKModel : DBModel;
    cm.name = entry.mid(1).trimmed();
    // The list entry OK of the model chooser kept was of the model before: the list would go on showing that
    // one chosen.
    cm.idx.clear();
    // An item without a name selects nothing, whatever its sign says.
    if (cm.name.isEmpty())
        cm.mtype = UnKnownModel;
    ModelFolder(cm);
}

void SetModelMask(const QString &text)
{
    QString mask = text;
    while (!mask.isEmpty() && mask.at(0).isSpace())
        mask.remove(0, 1);
    // The mask is never left empty: "*" is stored instead, which MatchesModelMask accepts without
    // looking at the name.
    ModelCatalogue.mask = mask.isEmpty() ? QStringLiteral("*") : mask;
}

void SetModelMaskCombo(TModelCombo &combo, const QString &text)
{
    SetModelMask(text);
    combo.text = ModelCatalogue.mask;
    // A new mask joins the combo's items first, so that the index looked up below exists.
    if (!combo.items.contains(combo.text))
        combo.items.append(combo.text);
    combo.itemIndex = int32_t(combo.items.indexOf(combo.text));
}

// A star counts only at the ends of the mask, and case is ignored. "CO*" wants names beginning
// with CO, "*AT" names ending in AT, and "*OA*" as well as plain "OA" names holding OA anywhere. A
// star inside, as in "CO*T", is compared as an ordinary character.
bool MatchesModelMask(const QString &name)
{
    const QString &mask = ModelCatalogue.mask;
    if (mask == QStringLiteral("*"))
        return true;
    const QString m = mask.trimmed().toUpper();
    const QString n = name.trimmed().toUpper();
    const bool starts = m.startsWith(QLatin1Char('*'));
    const bool ends = m.endsWith(QLatin1Char('*'));
    if (ends && !starts)
        return n.startsWith(m.chopped(1));
    if (starts && !ends)
        return n.endsWith(m.mid(1));
    QString rest = m;
    if (starts)
        rest.remove(0, 1);
    // For a mask such as " * " the one star has already been removed as the leading one, hence the
    // check for an empty rest; an empty rest matches every name.
    if (ends && !rest.isEmpty())
        rest.chop(1);
    return n.contains(rest);
}

QString ModelListCacheFileName(const dlgprocessor &dp)
{
    const QString id = dp.cm.pathid.trimmed();
    // The id becomes part of a file name. When IsPlainName refuses it the result is empty, which
    // BuildModelList takes as having no cache to read or write.
    if (!IsPlainName(id))
        return QString();
    return WorkDir + id + QStringLiteral(".mdx");
}

// Builds the part of a list entry after the kind sign. With bits 4 and 6 set, a lock file present
// and the date 123 it gives "XC#=123". The checks argument limits only the probes for "#", "&",
// "T" and "P", where 0 asks for all of them; the letters from the table below are given
// regardless.
QString ModelStatusLetters(modelnamer &namer, int32_t checks, bool showError, QString *error)
{
    const auto checked = [checks](int32_t flag) { return checks == 0 || (checks & flag) != 0; };
    QString text;
    ReadModStatus(namer, showError, text);
    const bool ok = !namer.errx;
    if (error)
        *error = !ok && !text.isEmpty() ? text : QString();
    // A status that could not be read counts as no bits set. The file probes still run, so such a
    // model can show a lock or technology letter, but it gets no date.
    const uint16_t s = ok ? namer.status : 0;
    QString letters;
    static const struct {
        int32_t bit;
        char16_t letter;
    } statusBits[] = {{4, u'X'}, {5, u'D'}, {6, u'C'}, {7, u'G'}, {10, u'R'}, {11, u'U'}};
    for (const auto &b : statusBits)
        if (TestBitW(s, b.bit))
            letters += QChar(b.letter);
    // The folder is listed once, and only when a letter needs it.
    QStringList files;
    bool listed = false;
    const auto anyFile = [&](const auto &test) {
        if (!listed) {
            files = FolderFileNames(ModelFolder(namer));
            listed = true;
        }
        return std::any_of(files.begin(), files.end(), test);
    };
    if (checked(CheckLock) && (TestBitW(s, 8) || FileFound(ModelLockFileName(namer))))
        letters += u'#';
    if (checked(CheckOvo) && FileFound(ModelOvoFileName(namer)))
        letters += u'&';
    // The status bit is tested first, so a model whose bit is already set does not cost a folder
    // listing.
    if (checked(CheckTech) && (TestBitW(s, 9) || anyFile([](const QString &f) {
                                   return f.startsWith(QStringLiteral("#wrouten.")) ||
                                          f.endsWith(QStringLiteral(".tch"));
                               })))
        letters += u'T';
    if (checked(CheckPnm) &&
        (TestBitW(s, 13) || anyFile([](const QString &f) { return f.endsWith(QStringLiteral(".pnm")); })))
        letters += u'P';
    // Stands even when no letter or no date follows, because the readers of an entry split it at
    // this sign.
    letters += u'=';
    if (ok)
        letters += QString::number(namer.lastdate);
    return letters;
}

bool IsModelFastSearch()
{
    return !FastSearchSuspended && RegIni &&
           RegIni->ReadBool(QStringLiteral("common"), QStringLiteral("modelfastsearch"), false);
}

// Gives the raw list, from the cache when fast search is on and a cache can be read, otherwise by
// scanning the folder. Its first line is not a model but a header, "1.?" for a full list and "0.?"
// for a short one. The question mark in it makes FilterModelList pass over the line, just as it
// does over files of other kinds.
void BuildModelList(dlgprocessor &dp, QStringList &list, bool &fromCache, bool withStatus, bool showErrors)
{
    HourGlass hourGlass;
    list.clear();
    fromCache = false;
    CurModelDir = dp.cm.cpath;
    const QString cache = ModelListCacheFileName(dp);
    const bool workDirExists = DirFound(WorkDir);
    bool full = false;
    // The cache is loaded as the last condition, so a failed load leads into the scan below with
    // the list already emptied.
    if (IsModelFastSearch() && dp.cm.stpath && workDirExists && !cache.isEmpty() && FileFound(cache) &&
        LoadTextFileLines(cache, list)) {
        full = !list.isEmpty() && list.first().startsWith(QLatin1Char('1'));
        fromCache = true;
    } else {
        full = !dp.cm.useshortlist;
        list.append(QString(full ? u'1' : u'0') + QStringLiteral(".?"));
        const QString base = NoSlash(LocalPath(dp.cm.cpath));
        QStringList damaged;
        QString firstError;
        if (!base.isEmpty()) {
            const QFileInfoList entries =
                QDir(ResolveCase(base))
                    .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                   QDir::Name);
            for (const QFileInfo &info : entries) {
                QString name, ext;
                SplitEntry(info.fileName(), name, ext);
                const QChar kind = KindOfExtension(ext);
                QString entry = name + QLatin1Char('.') + kind;
                if (withStatus && full) {
                    if (kind == u'$') {
                        // Each model is read through a copy of the selection, so the name, folder
                        // and status of the models scanned do not end up in the caller's.
                        modelnamer namer = dp.cm;
                        namer.name = name;
                        namer.cpath = base;
                        namer.mtype = DBModel;
                        namer.tempmodel = false;
                        dp.cm.mtype = DBModel;
                        QString error;
                        entry += ModelStatusLetters(namer, 0, false, &error);
                        if (!error.isEmpty()) {
                            // Only the first error text is kept, while every damaged file is
                            // named, so a folder with many bad status files brings up one message
                            // and not one for each.
                            if (firstError.isEmpty())
                                firstError = error;
                            damaged.append(FileNamePart(ModelStatusFileName(namer)));
                        }
                    } else {
                        // Packed models, backups and other files carry no letters here, just the
                        // date of the file after the "=".
                        entry += QLatin1Char('=') + FileDateOf(info);
                    }
                }
                list.append(entry);
            }
        }
        if (showErrors && !damaged.isEmpty())
            ShowError(firstError + QLatin1Char('\n') +
                      SubstStr(SysMsg(QStringLiteral("cm011")), damaged.join(QStringLiteral(", "))));
        // A scan refreshes the cache even while fast search is off, so switching it on later
        // starts from the last scan. A free folder has no cache, since its list would be stored
        // under a base's name.
        if (workDirExists && dp.cm.stpath && !cache.isEmpty())
            SaveUnicodeTextLines(cache, list);
    }
    dp.cm.fullist = full;
}

QString ModelListFilterLetters()
{
    // Each letter stands at the index of its switch in ModelCatalogue.filters and is the same sign
    // that ModelStatusLetters writes. The order here and the order of the switches have to change
    // together.
    static const char16_t letters[ModelListFilterCount] = {u'&', u'#', u'T', u'R', u'P'};
    QString result;
    for (int32_t i = 0; i < ModelListFilterCount; ++i)
        if (ModelCatalogue.filters[i])
            result += QChar(letters[i]);
    return result;
}

// Turns raw entries into sorted box items. With the letter "T" asked for, "COAT.$XC=123" fails: it
// is dropped when hide is set and becomes "-COAT" otherwise. With "X" asked for it passes and
// becomes " COAT".
void FilterModelList(const QStringList &list, const QString &letters, bool hide, QStringList &out)
{
    struct Shown {
        QString text;
        QString key;
    };
    std::vector<Shown> shown;
    const QString &kinds = ModelCatalogue.kinds;
    for (const QString &entry : list) {
        QString name, ext;
        SplitEntry(entry, name, ext);
        if (ext.contains(QLatin1Char('?')) || !MatchesModelMask(name))
            continue;
        QChar kind = ext.isEmpty() ? QChar(u' ') : ext.at(0);
        bool in = true;
        // An empty kinds string lets all kinds through.
        if (!kinds.isEmpty() &&
            std::none_of(kinds.begin(), kinds.end(), [&ext](QChar k) { return ext.contains(k); }))
            in = false;
        // Only folder models are held to the letters; packed models and backups have none and
        // pass. All the letters asked for must be there, one missing is enough to refuse the
        // model.
        if (in && kind == u'$' && !letters.isEmpty()) {
            const QString status = ext.mid(1).section(QLatin1Char('='), 0, 0);
            if (std::any_of(letters.begin(), letters.end(),
                            [&status](QChar l) { return !status.contains(l); })) {
                in = false;
                kind = u'-';
            }
        }
        if (!in && hide)
            continue;
        const QString text = ShownKind(kind) + name;
        QString key = text;
        // The sign leads the key, so the items are grouped by character code: blank first, then
        // "/" standing for "-", then "@" and "~". Hyphens inside names are replaced as well and
        // therefore sort after a dot.
        key.replace(QLatin1Char('-'), QLatin1Char('/'));
        shown.push_back({text, key});
    }
    std::stable_sort(shown.begin(), shown.end(), [](const Shown &a, const Shown &b) {
        return QString::compare(a.key, b.key, Qt::CaseInsensitive) < 0;
    });
    out.clear();
    for (const Shown &s : shown)
        out.append(s.text);
}

int32_t FindModelListEntry(const QStringList &list, const QString &name)
{
    const QString n = name.trimmed();
    // The kind sign is skipped and at most 49 characters after it are compared, with case. A name
    // longer than that is not found and gives -1.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).mid(1, 49).trimmed() == n)
            return int32_t(i);
    return -1;
}

void SelectModelListEntry(TModelListBox &box, const QString &name)
{
    box.itemIndex = FindModelListEntry(box.items, name);
}

void ScanModelListToBox(TModelListBox &box, dlgprocessor &dp, QStringList &list, bool withStatus)
{
    bool fromCache = false;
    BuildModelList(dp, list, fromCache, withStatus);
    // While a refresh is under way RefreshModelListBox fills the box itself, and the kinds it
    // filters by must survive. Outside one, the kinds are reset and refused models stay visible
    // with "-".
    if (!ModelCatalogue.busy) {
        ModelCatalogue.kinds.clear();
        FilterModelList(list, ModelListFilterLetters(), false, box.items);
    }
    // The label reads "+" for a full list or "-" for a short one, "@" after it when the list came
    // from the cache, and then the folder.
    box.label = QString(dp.cm.fullist ? u'+' : u'-') + (fromCache ? QStringLiteral("@") : QString()) +
                QLatin1Char(' ') + dp.cm.cpath;
    SelectInBox(box, dp);
}

void RescanModelListFull(TModelListBox &box, dlgprocessor &dp, QStringList &list)
{
    // The earlier value is put back rather than false, so a call made while fast search is already
    // suspended leaves it suspended.
    const bool saved = FastSearchSuspended;
    FastSearchSuspended = true;
    ScanModelListToBox(box, dp, list, true);
    FastSearchSuspended = saved;
}

void RefreshModelListBox(TModelListBox &box, dlgprocessor &dp, bool rescanFull, QStringList &list)
{
    // Set for the whole refresh: it keeps ScanModelListToBox from clearing the kinds, and makes a
    // RefillModelList called in the meantime return at once.
    ModelCatalogue.busy = true;
    if (rescanFull)
        RescanModelListFull(box, dp, list);
    else
        ScanModelListToBox(box, dp, list, false);
    FilterModelList(list, ModelListFilterLetters(), true, box.items);
    // Selected again here because the scan made its selection on the old items, before the filter
    // replaced them.
    SelectInBox(box, dp);
    ModelCatalogue.busy = false;
}

void RefillModelList(TModelListBox &box, dlgprocessor &dp, QStringList &list)
{
    if (ModelCatalogue.busy)
        return;
    // Folder models are always among the kinds; the show switches only add packed models and
    // backups.
    QString kinds = QStringLiteral("$");
    if (ModelCatalogue.showPacked || ModelCatalogue.showPacked2)
        kinds += u'@';
    if (ModelCatalogue.showBackup)
        kinds += u'~';
    ModelCatalogue.kinds = kinds;
    const bool rescan = ModelCatalogue.rescan;
    // The request is good for one refresh and is cleared before that begins.
    ModelCatalogue.rescan = false;
    RefreshModelListBox(box, dp, rescan, list);
}

void RescanModelList(TModelListBox &box, dlgprocessor &dp, QStringList &list)
{
    // If a refresh is running, RefillModelList returns without looking at this flag, so the
    // request waits for the next refill.
    ModelCatalogue.rescan = true;
    // Makes BuildModelList scan for a full list; with the short list on, the status letters would
    // be left out.
    dp.cm.useshortlist = false;
    RefillModelList(box, dp, list);
}

void ShowModelList(TModelListBox &box, dlgprocessor &dp, QStringList &list)
{
    // A short list has no letters to filter or show by, so it is first replaced by a full one.
    if (!dp.cm.fullist && (!ModelListFilterLetters().isEmpty() || dp.cm.showstatus))
        RescanModelList(box, dp, list);
    FilterModelList(list, ModelListFilterLetters(), true, box.items);
    SelectModelListEntry(box, dp.cm.name);
}

void RefreshModelListEntry(QStringList &list, dlgprocessor &dp, bool showError, QString &text)
{
    modelnamer &cm = dp.cm;
    const QString letters = ModelStatusLetters(cm, 0, showError);
    text.clear();
    // The status is read a second time because ModelStatusLetters keeps the text to itself, and
    // the caller wants it.
    ReadModStatus(cm, false, text);
    const bool full = !list.isEmpty() && list.first().startsWith(QLatin1Char('1'));
    if (full || (cm.mtype != DBModel && cm.mtype != BAKModel))
        return;
    const QString head =
        cm.name.trimmed() + (cm.mtype == BAKModel ? QStringLiteral(".~") : QStringLiteral(".$"));
    for (QString &entry : list)
        if (entry.startsWith(head, Qt::CaseInsensitive)) {
            // Everything after the kind sign is replaced: "COAT.$XC=123" with new letters "D=456"
            // becomes "COAT.$D=456". Only the first matching entry is changed.
            entry = entry.left(head.size()) + letters;
            break;
        }
}

void ClearModelListFilter()
{
    ModelCatalogue.filters.fill(false);
}

// The other filters are cleared first, so this one stands alone or, when switched off, none does.
void SetModelListOvoFilter(bool on)
{
    ClearModelListFilter();
    ModelCatalogue.filters[FilterOvo] = on;
}

void SetModelListTechFilter(bool on)
{
    ClearModelListFilter();
    ModelCatalogue.filters[FilterTech] = on;
}

bool AnyModelListFilter(const dlgprocessor &dp)
{
    return dp.cm.showstatus || !ModelListFilterLetters().isEmpty();
}

// ---- status texts and list items ----------------------------------------------------------------------

int32_t StatusLevel(const QString &status)
{
    // The level runs from -1 to 3: D and G add one each, a missing X adds one and a missing C
    // takes one away. "X" gives -1, "C" gives 1, "DC" gives 2 and "DCG" gives 3. Other letters do
    // not count, so "R" gives 0 like an empty status.
    if (status.isEmpty())
        return 0;
    return (status.contains(u'D') ? 1 : 0) + (status.contains(u'X') ? 0 : 1) -
           (status.contains(u'C') ? 0 : 1) + (status.contains(u'G') ? 1 : 0);
}

namespace
{

// The extension part of the folder or backup entry of a name; false when the list has none.
bool FindStatusEntry(const QStringList &list, const QString &name, QChar kind, QString &ext)
{
    const QString n = name.trimmed();
    for (const QString &entry : list) {
        QString entryName;
        SplitEntry(entry, entryName, ext);
        if (!ext.isEmpty() && ext.at(0) == kind && entryName.trimmed().compare(n, Qt::CaseInsensitive) == 0)
            return true;
    }
    // The search leaves the extension of the last entry looked at in ext; it is cleared so the
    // caller cannot take it for a match.
    ext.clear();
    return false;
}

} // namespace

bool GetModelStatusTexts(const QStringList &list, const QString &name, QString &date, QString &state,
                         int32_t kind, QString &letters)
{
    // Ten blanks are as wide as a date in the form dd.MM.yyyy, so a missing, zero or impossible
    // date keeps the column's width.
    date = QString(10, u' ');
    state.clear();
    letters.clear();
    QString ext;
    // Packed models carry no status, even when a folder model of the same name stands in the list.
    if ((kind != DBModel && kind != BAKModel) ||
        !FindStatusEntry(list, name, kind == BAKModel ? u'~' : u'$', ext))
        return false;
    const QString status = ext.mid(1);
    letters = status.section(QLatin1Char('='), 0, 0);
    bool isNumber = false;
    const int32_t fileDate = status.section(QLatin1Char('='), 1).trimmed().toInt(&isNumber);
    const QDateTime when = isNumber && fileDate != 0 ? FileDateToDateTime(fileDate) : QDateTime();
    if (when.isValid())
        date = when.date().toString(QStringLiteral("dd.MM.yyyy"));
    QString s;
    const int32_t level = StatusLevel(letters);
    // X outweighs the level: "XDCG" reaches level 2 but still gets the single text for X.
    if (letters.contains(u'X')) {
        s = SysMsg(QStringLiteral("s112"));
    } else if (level == 1 || level == 2) {
        if (letters.contains(u'D'))
            s += SysMsg(QStringLiteral("s113")) + QLatin1Char(' ');
        if (letters.contains(u'C'))
            s += SysMsg(QStringLiteral("s114")) + QLatin1Char(' ');
        if (letters.contains(u'G'))
            s += SysMsg(QStringLiteral("s115")) + QLatin1Char(' ');
    } else if (level == 3) {
        s = QStringLiteral("OK");
    }
    state = ParenText(s);
    // True means that the entry was found; the state may still hold no text, as at level 0.
    return true;
}

QImage ModelStatusGlyph(const QString &name)
{
    QColor colour;
    if (name == QStringLiteral("NO"))
        colour = QColor(200, 0, 0);
    else if (name == QStringLiteral("HALFYES"))
        colour = QColor(220, 170, 0);
    else if (name == QStringLiteral("YES"))
        colour = QColor(0, 150, 0);
    else
        return QImage();
    QImage glyph(9, 9, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    QPen pen(colour, 2);
    p.setPen(pen);
    if (name == QStringLiteral("NO")) {
        p.drawLine(1, 1, 7, 7);
        p.drawLine(1, 7, 7, 1);
    } else if (name == QStringLiteral("YES")) {
        p.drawLine(1, 4, 3, 7);
        p.drawLine(3, 7, 7, 1);
    } else {
        p.setPen(QPen(colour, 1));
        p.drawEllipse(0, 0, 8, 8);
        p.setBrush(colour);
        // Qt counts these angles in sixteenths of a degree, anticlockwise from three o'clock, so a
        // half turn from 90 degrees fills the left half of the circle.
        p.drawPie(QRect(0, 0, 8, 8), 90 * 16, 180 * 16);
    }
    return glyph;
}

void DrawModelListItem(QPainter &canvas, const QString &item, const QRect &rect, const QStringList &list,
                       bool withDate)
{
    canvas.fillRect(rect, canvas.background());
    const QChar itemKind = item.isEmpty() ? QChar(u' ') : ShownKind(item.at(0));
    const QString name = item.mid(1).trimmed();
    QString ext;
    bool found = false;
    for (const QString &entry : list) {
        QString entryName;
        SplitEntry(entry, entryName, ext);
        const QChar entryKind = ext.isEmpty() ? QChar(u' ') : ext.at(0);
        // Skips the header line and files of other kinds, which would otherwise pass for folder
        // models since ShownKind gives them a blank.
        if (entryKind == u'?' || entryName.trimmed().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A refused item "-COAT" is still a folder model, whose entry shows as a blank, so its
        // sign is compared as one. The break leaves that entry's extension in ext for the glyph
        // below.
        if (ShownKind(entryKind) == (itemKind == u'-' ? QChar(u' ') : itemKind)) {
            found = true;
            break;
        }
    }
    if (found && itemKind != u'@' && itemKind != u'~') {
        const int32_t level = StatusLevel(ext.mid(1).section(QLatin1Char('='), 0, 0));
        const QString glyph = level == -1                ? QStringLiteral("NO")
                              : level == 1 || level == 2 ? QStringLiteral("HALFYES")
                              : level == 3               ? QStringLiteral("YES")
                                                         : QString();
        // Level 0 has no glyph name and draws nothing.
        if (!glyph.isEmpty())
            canvas.drawImage(rect.left() + 1, rect.top() + 2, ModelStatusGlyph(glyph));
    }
    // The first 12 pixels are kept for the 9 pixel glyph, whether or not one is drawn, so that all
    // names line up.
    const QRect textRect(rect.left() + 12, rect.top(), MaxI(0, rect.width() - 12), rect.height());
    canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, item);
    if (withDate && found) {
        QString date, state, letters;
        const int32_t kind = itemKind == u'~' ? BAKModel : itemKind == u'@' ? PackModel : DBModel;
        // The result is not needed: for a packed model the date comes back as blanks, and drawing
        // it shows nothing.
        GetModelStatusTexts(list, name, date, state, kind, letters);
        const QRect dateRect(rect.left(), rect.top(), MaxI(0, rect.width() - 3), rect.height());
        canvas.drawText(dateRect, Qt::AlignRight | Qt::AlignVCenter, date);
    }
}

void ShowModelPicture(TModelPicture &picture, modelnamer &namer)
{
    picture = TModelPicture();
    if (namer.mtype != DBModel && namer.mtype != BAKModel)
        return;
    // The files are tried in order of preference and the first one present decides. If it cannot
    // be read as an image, no picture is shown and the later ones are not tried.
    for (const QString &file : {ModelThumbJpgFileName(namer), ModelJpgFileName(namer),
                                ModelThumbFileName(namer), ModelBmpFileName(namer)}) {
        if (!FileFound(file))
            continue;
        HourGlass hourGlass;
        QImage image(ResolveCase(file));
        if (image.isNull())
            return;
        // The smaller ratio makes both sides fit and keeps the proportions. If the limit were 200
        // by 100, a picture of 400 by 100 would be scaled by 0.5 to 200 by 50. Small pictures are
        // enlarged in the same way.
        const double scale = std::min(double(MaxModelPictureSize.width()) / image.width(),
                                      double(MaxModelPictureSize.height()) / image.height());
        picture.image = image;
        picture.shown =
            QSize(int(RoundHalfEven(image.width() * scale)), int(RoundHalfEven(image.height() * scale)));
        picture.hint = ParenText(QString::number(picture.shown.width()) + QLatin1Char('*') +
                                 QString::number(picture.shown.height()));
        picture.visible = true;
        return;
    }
}

// ---- recent models ------------------------------------------------------------------------------------

QString RecentModelsFileName()
{
    return WorkDir + QStringLiteral("krvmodelslist.dat");
}

QString RecentPathsFileName()
{
    return WorkDir + QStringLiteral("krvpathslist.dat");
}

void LoadRecentModels(QStringList &list)
{
    list.clear();
    if (FileFound(RecentModelsFileName()))
        LoadTextFileLines(RecentModelsFileName(), list);
}

bool AddRecentModel(QStringList &list, const dlgprocessor &dp)
{
    QStringList bases;
    LoadTextFileLines(RecentPathsFileName(), bases);
    // Line i of the paths file belongs to line i of the names. If the counts differ the pairs can
    // no longer be told, so both lists start afresh.
    if (bases.size() != list.size()) {
        list.clear();
        bases.clear();
    }
    const QString name = dp.cm.name.trimmed();
    // Runs from the end so that removing an item does not shift those still to be checked. Only
    // names are compared, so a model of the same name in another base replaces the earlier one.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            bases.removeAt(i);
        }
    list.prepend(name);
    bases.prepend(QString::number(dp.cm.bpath));
    while (list.size() > MaxRecentModels) {
        list.removeLast();
        bases.removeLast();
    }
    const bool namesSaved = SaveUnicodeTextLines(RecentModelsFileName(), list);
    // The paths are written even if saving the names failed, and true needs both to succeed.
    return SaveUnicodeTextLines(RecentPathsFileName(), bases) && namesSaved;
}

void GetRecentModelBase(const TModelCombo &combo, int32_t &base, QString &name)
{
    base = 0;
    name.clear();
    const int32_t i = combo.itemIndex;
    if (i < 0 || i >= combo.items.size())
        return;
    QStringList bases;
    LoadTextFileLines(RecentPathsFileName(), bases);
    // The combo has to show the recent models in the order of the file, as its index picks the
    // line here. A line that is missing leaves the common base, 0.
    if (i < bases.size())
        base = ParseInt(bases.at(i).trimmed());
    name = combo.items.at(i);
}
