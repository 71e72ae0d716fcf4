/*
 * Reads the base folders and flags from the settings into globals, fills a new model selection
 * with its starting values, and builds the names of model, piece, packed and depository files. A
 * model's file name goes through ModelFolder, which picks the temporary, backup or base folder and
 * stores it in the record's cmodpath. A name that cannot be built comes back as an empty string,
 * and the helpers pass that emptiness on instead of joining a suffix to it. LoadGlobalSettings has
 * to run before InitDlgProcessor, PartsFolder(0) and the depository functions, since they read the
 * globals it fills.
 */
#include "d_syst.h"

#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unicod.h"
#include "p_dialogs.h"
#include "p_path.h"

#include <QDir>
#include <QFileInfo>

QString BasePath;
QString BasePathName;
QString DepositoryDir;
bool WWWEnabled = true;
// DataFileUnicode in d_unicod.cpp also reads this flag, so a change here changes the coding it
// reports for data files.
bool UnicodeModels = false;
bool IsWow64 = false;
QString TempWinPrefix = QStringLiteral("TEMPWIN");
QString InstanceSuffix;
QString PartsDir;

namespace
{

// An empty folder stays empty: a slash added to it would turn "no folder" into the root of the
// file system.
QString WithSlash(const QString &dir)
{
    return dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// Strips repeated slashes, so "/models//" gives "/models", but the size test keeps a lone "/" as
// the root.
QString NoSlash(const QString &dir)
{
    QString d = dir;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

// Without a RegIni object the default is returned, so the settings can be asked for before it
// exists or after it is gone.
QString SettingText(const QString &section, const QString &ident, const QString &deflt)
{
    return RegIni ? RegIni->ReadString(section, ident, deflt) : deflt;
}

bool SettingBool(const QString &section, const QString &ident, bool deflt)
{
    return RegIni ? RegIni->ReadBool(section, ident, deflt) : deflt;
}

// A folder setting may hold a Windows path; it is kept in this machine's form.
QString FolderSetting(const QString &section, const QString &ident, const QString &deflt)
{
    return LocalPath(SettingText(section, ident, deflt).trimmed());
}

// ResolveCase comes first because names are built with fixed upper or lower case, which may differ
// from the case on the disk.
bool Exists(const QString &path)
{
    return QFileInfo::exists(ResolveCase(path));
}

// The model folder's file base: folder + trimmed name; empty when the model has no folder.
QString ModelFileBase(modelnamer &namer)
{
    // This call also rewrites namer.cmodpath, which is why the naming functions built on it take a
    // record they can change.
    const QString folder = ModelFolder(namer);
    return folder.isEmpty() ? QString() : folder + namer.name.trimmed();
}

QString ModelFileWithSuffix(modelnamer &namer, const QString &suffix)
{
    const QString base = ModelFileBase(namer);
    return base.isEmpty() ? QString() : base + suffix;
}

// Piece files carry the bare piece number and not the model's name: piece 12 with ".ptn" is
// "12.ptn" in the model folder.
QString PieceFile(modelnamer &namer, int32_t n, const QString &suffix)
{
    const QString folder = ModelFolder(namer);
    return folder.isEmpty() ? QString() : folder + QString::number(n) + suffix;
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

void LoadGlobalSettings()
{
    WorkDir = WorkDirSetting();
    SetDefaultDialogFolder(WorkDir);
    // LocalPath is applied to the default as well as to a stored value, so the Windows form
    // written here is converted too.
    BasePath = NoSlash(FolderSetting(QStringLiteral("common"), QStringLiteral("basepath"),
                                     QStringLiteral("C:\\KORVANTI\\MODELS")));
    BasePathName = SettingText(QStringLiteral("common"), QStringLiteral("basepathname"),
                               SysMsg(QStringLiteral("cm001")));
    DepositoryDir = WithSlash(FolderSetting(QStringLiteral("common"), QStringLiteral("depository"),
                                            QStringLiteral("C:\\KORVANTI\\DEPOSITORY\\")));
    WWWEnabled = SettingBool(QStringLiteral("common"), QStringLiteral("WWWenabled"), true);
    UnicodeModels = SettingBool(QStringLiteral("common"), QStringLiteral("unicode"), false);
    IsWow64 = false;
}

// Empties the texts and leaves the flags, TempWinPrefix and WorkDir as they are.
void ClearGlobalSettings()
{
    BasePath.clear();
    BasePathName.clear();
    DepositoryDir.clear();
    PartsDir.clear();
    InstanceSuffix.clear();
}

QString ReadSuiteDir()
{
    // A blank setting would make the language files be looked for in whatever folder the program was started
    // from.
    const QString dir = FolderSetting(QStringLiteral("setup"), QStringLiteral("KRVDir"), ProgDir);
    return WithSlash(dir.isEmpty() ? ProgDir : dir);
}

bool FastReportEnabled()
{
    return SettingBool(QStringLiteral("common"), QStringLiteral("FastReport"), true);
}

bool GoFastReportEnabled()
{
    return SettingBool(QStringLiteral("common"), QStringLiteral("GOFastReport"), false);
}

bool ReadTorva2DFlag()
{
    return SettingBool(QStringLiteral("quorin model"), QStringLiteral("TORVA2D"), false);
}

bool ReadMarkTraceFlag()
{
    return SettingBool(QStringLiteral("krvmark"), QStringLiteral("trace"), false);
}

int32_t ReadMarkUsage()
{
    if (!RegIni)
        return 0;
    // The older-placed value is read first and serves as the default: "quorin mark" wins when it
    // has a usage entry, then "metrix", then 0.
    return RegIni->ReadInteger(QStringLiteral("quorin mark"), QStringLiteral("usage"),
                               RegIni->ReadInteger(QStringLiteral("metrix"), QStringLiteral("usage"), 0));
}

// Starts a selection in the common base with one size chosen. BasePath is copied at this moment,
// so a later change of it does not reach a record already filled.
void InitDlgProcessor(dlgprocessor &dp)
{
    modelnamer &cm = dp.cm;
    cm.bpath = 0;
    cm.cpath = BasePath;
    cm.pathid = QStringLiteral("KORVANTI_BASE_PATH");
    cm.name = QStringLiteral("NO_NAME");
    cm.idx.clear();
    cm.modelname.clear();
    cm.csname.clear();
    cm.lockingcomp.clear();
    cm.lockingmodl.clear();
    cm.lockingmark.clear();
    cm.lockprogid.clear();
    cm.tempmodel = false;
    cm.stpath = true;
    cm.mtype = DBModel;
    cm.uic = cm.status = cm.user = 0;
    cm.caduserx = cm.lastdate = cm.ndet = 0;
    cm.locktype = 0;
    cm.baseszx = 1;
    cm.errx = cm.fullist = cm.useshortlist = cm.showstatus = cm.picture = false;

    dp.csize = 1;
    dp.cloun = dp.ccomp = 0;
    dp.swtch = 0;
    dp.sortup = dp.xf1 = dp.xf2 = dp.readok = dp.loaded = false;
    dp.firstgrade = true;
    dp.sort = true;
    dp.cardnum = true;
    dp.artx = false;
    dp.minsize = dp.maxsize = dp.basesize = dp.nsizes = dp.ngr0 = 1;
    dp.nlo = dp.ndet = 0;
    // The arrays are cleared whole before size 1 is marked, so a record used before keeps no
    // choice from its last model.
    dp.usesize.fill(false);
    dp.ncomps.fill(0);
    dp.uselo.fill(false);
    dp.existlo.fill(false);
    dp.lotype.fill(0);
    dp.usecomp.fill(false);
    dp.usedet.fill(false);
    // Agrees with csize, minsize, maxsize and nsizes, all set to 1 above: size 1 is in use, with
    // one set of it.
    dp.usesize[1] = true;
    dp.ncomps[1] = 1;
}

// With the usual prefix and the suffix "2" the folder is "TEMPWIN2.$" under WorkDir. The check
// covers the joined name, so a suffix holding a separator yields no folder.
QString TempModelFolder()
{
    const QString folderName = TempWinPrefix + InstanceSuffix + QStringLiteral(".$");
    return IsPlainName(folderName) ? WithSlash(WorkDir) + folderName : QString();
}

namespace
{

// The folder of a model in its base folder; none for a base folder that is blank or relative (a base this
// computer does not have), which would put the model into whatever folder the program was started from.
QString ModelFolderIn(const modelnamer &namer, const QString &extension)
{
    const QString base = LocalPath(namer.cpath);
    // The name is trimmed here just as in ModelFileBase, so the folder and the files in it agree:
    // " A1 " in "/models" gives "/models/A1.$" and files starting with "/models/A1.$/A1".
    const QString name = namer.name.trimmed();
    if (!IsPlainName(name) || !QDir::isAbsolutePath(base))
        return QString();
    return WithSlash(base) + name + extension;
}

} // namespace

QString UnfitNameChars(const QString &name)
{
    // Characters the code page lacks come first in the result, followed by control and reserved
    // ones; "A*B*" gives a single "*".
    QString unfit = CharsOutsideCodePage(name);
    for (const QChar ch : name)
        if ((ch.unicode() < u' ' || QStringView(u"/\\:*?\"<>|").contains(ch)) && !unfit.contains(ch))
            unfit += ch;
    return unfit;
}

void WarnUnfitNameChars(const QString &unfit)
{
    ShowWarning(SubstStr(
        SysMsg(QStringLiteral("mdlg05"), QStringLiteral("Символы «%s» не годятся для имени файла или папки")),
        unfit));
}

// Builds the base folder whatever tempmodel and mtype say; ModelFolder is the one that looks at
// them.
QString MakeModelFolder(modelnamer &namer)
{
    namer.cmodpath = ModelFolderIn(namer, QStringLiteral(".$"));
    return namer.cmodpath;
}

QString ModelFolder(modelnamer &namer)
{
    // The temporary flag is tested first, so a temporary model uses the temporary folder even when
    // its type is BAKModel.
    if (namer.tempmodel)
        namer.cmodpath = TempModelFolder();
    else if (namer.mtype == BAKModel)
        namer.cmodpath = ModelFolderIn(namer, QStringLiteral(".BAK"));
    else
        MakeModelFolder(namer);
    // cmodpath is kept without the slash and the result has it; an empty folder stays empty in
    // both, which callers test for.
    return WithSlash(namer.cmodpath);
}

QString ModelFileName(modelnamer &namer)
{
    return ModelFileWithSuffix(namer, QStringLiteral(".@@M"));
}

QString ModelFileDir(modelnamer &namer)
{
    const QString name = ModelFileName(namer);
    // Cuts after the last slash and keeps it, so the result can be joined directly with a file
    // name.
    return name.isEmpty() ? QString() : name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ModelLockFileName(modelnamer &namer)
{
    return ModelFileWithSuffix(namer, QStringLiteral(".@@L"));
}

QString ModelNotesFileName(modelnamer &namer)
{
    return ModelFileWithSuffix(namer, QStringLiteral(".txt"));
}

QString ModelBmpFileName(modelnamer &namer)
{
    return ModelFileWithSuffix(namer, QStringLiteral(".BMP"));
}

QString ModelJpgFileName(modelnamer &namer)
{
    return ModelFileWithSuffix(namer, QStringLiteral(".jpg"));
}

QString ModelThumbFileName(modelnamer &namer)
{
    return ModelFileWithSuffix(namer, QStringLiteral("_THUMBNAIL.bmp"));
}

QString ModelThumbJpgFileName(modelnamer &namer)
{
    return ModelFileWithSuffix(namer, QStringLiteral("_THUMBNAIL.jpg"));
}

QString ModelOvoFileName(modelnamer &namer)
{
    return ModelFileWithSuffix(namer, QStringLiteral(".ovo"));
}

QString ModelMd0FileName(modelnamer &namer)
{
    return ModelFileWithSuffix(namer, QStringLiteral(".md0"));
}

QString DetPtnFileName(modelnamer &namer, int32_t n)
{
    return PieceFile(namer, n, QStringLiteral(".ptn"));
}

QString DetDescrFileName(modelnamer &namer, int32_t n)
{
    return PieceFile(namer, n, QStringLiteral(".D%%"));
}

QString DetRuleFileName(modelnamer &namer, int32_t n)
{
    return PieceFile(namer, n, QStringLiteral(".$%%"));
}

QString DetPriRuleFileName(modelnamer &namer, int32_t n)
{
    return PieceFile(namer, n, QStringLiteral(".$%0"));
}

QString CpnListFileName(modelnamer &namer, const QString &name)
{
    // A blank list name stands for "CPNList"; any other is trimmed and must be a plain name, or no
    // file name is given.
    const QString listName = name.trimmed().isEmpty() ? QStringLiteral("CPNList") : name.trimmed();
    const QString folder = ModelFolder(namer);
    if (folder.isEmpty() || !IsPlainName(listName))
        return QString();
    return folder + listName + QStringLiteral(".cpn");
}

// The packed file lies beside the model's folder, not in it, so cmodpath is neither used nor
// changed.
QString PackedModelFileName(const modelnamer &namer)
{
    const QString name = namer.name.trimmed();
    if (!IsPlainName(name))
        return QString();
    const QString base = WithSlash(LocalPath(namer.cpath)) + name;
    // The order decides when both exist: ".pcz" is taken before ".pck". With neither on the disk
    // the ".PCD" name is returned without a check that it exists.
    for (const char *ext : {".pcz", ".pck"}) {
        const QString path = base + QLatin1String(ext);
        if (Exists(path))
            return ResolveCase(path);
    }
    return base + QStringLiteral(".PCD");
}

QString WorkModelFileName()
{
    const QString folder = TempModelFolder();
    // TempModelFolder returns no trailing slash, so the literal brings its own.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/@@@WTMDP.dat");
}

QString FileNameNoExt(const QString &path)
{
    QString name =
        path.mid(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString SizeExtCode(int32_t n, QString *error)
{
    if (n >= 0 && n <= 99)
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    // The tens above 100 become a letter and the units stay a digit: 100 is "A0", 125 is "C5" and
    // 359 is "Z9".
    if (n >= 100 && n <= 359)
        return QString(QChar(u'A' + (n - 100) / 10)) + QChar(u'0' + (n - 100) % 10);
    // Two letters or two digits are all a piece file extension holds; larger sizes have no name of their own.
    SetError(error, QStringLiteral("KORVANTI: HexExt Error ! (%1)").arg(n));
    return QString();
}

QString DetFileName(modelnamer &namer, int32_t s, int32_t n, QString *error)
{
    const QString code = SizeExtCode(s, error);
    // An unusable size is reported through error, but a model without a folder gives an empty name
    // with error untouched.
    return code.isEmpty() ? QString() : PieceFile(namer, n, QStringLiteral(".D") + code);
}

// Counts from 1: 1 gives "0" and 32 gives "V". Anything outside 1 to 32 gives "!".
QChar Base32Digit(int32_t i)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    return i >= 1 && i <= 32 ? QChar(QLatin1Char(digits[i - 1])) : QChar(u'!');
}

QString DirectDetFileName(modelnamer &namer, int32_t s, int32_t n, QString *error)
{
    // The middle digit holds five size groups of 32 per group of 32 pieces: beyond 160 sizes, or where that
    // digit runs out, two pieces would share one file.
    const int32_t group = n >= 1 ? 5 * ((n - 1) / 32) + (s - 1) / 32 + 1 : 0;
    if (s < 1 || n < 1 || s > 160 || group > 32) {
        SetError(error, QStringLiteral("Invalid DirectDetName (%1, %2)").arg(s).arg(n));
        return QString();
    }
    QString name = ModelFileName(namer);
    if (name.size() < 3)
        return QString();
    const qsizetype len = name.size();
    // The three characters after the dot of ".@@M" are replaced in place. For size 40 and piece 70
    // the piece digit is "5", the group is 5 * 2 + 1 + 1 = 12, giving "B", and the size digit is
    // "7", so the name ends in ".5B7".
    name[len - 1] = Base32Digit((s - 1) % 32 + 1);
    name[len - 3] = Base32Digit((n - 1) % 32 + 1);
    name[len - 2] = Base32Digit(group);
    return name;
}

// Number 0 is the common base; others come from the settings "D1", "D2" and so on. Each call also
// replaces PartsDir, so it describes the last folder asked for and is empty when there was none.
QString PartsFolder(int32_t n)
{
    QString folder =
        n == 0 ? BasePath
               : NoSlash(FolderSetting(QStringLiteral("Parts"), QStringLiteral("D%1").arg(n), QString()));
    // A relative folder would name a folder below wherever the program was started: no folder.
    if (!QDir::isAbsolutePath(folder))
        folder.clear();
    PartsDir = WithSlash(folder);
    return folder;
}

QString ResolveDepositoryFile(const QString &path)
{
    const QString local = LocalPath(path);
    const qsizetype slash = local.lastIndexOf(QLatin1Char('/'));
    // A path whose folder exists is kept even if the file itself is absent. Otherwise the bare
    // file name is looked for in the depository, as is a name without a slash, where slash is -1
    // and mid(0) takes it whole.
    if (slash >= 0 && QFileInfo(ResolveCase(local.left(slash + 1))).isDir())
        return local;
    return DepositoryDir + local.mid(slash + 1);
}

QString DepositoryItemName(const QString &name)
{
    return IsPlainName(name) ? WithSlash(DepositoryDir) + name + QStringLiteral(".#") : QString();
}
