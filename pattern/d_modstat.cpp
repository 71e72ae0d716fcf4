/*
 * Reads and writes the small text status that lies beside a folder model and records who holds the
 * model or its markers. Changes go through UpdateModStatus, which locks the folder, reads the
 * status into the namer, lets a callback edit it and writes the result; taking a lock and
 * releasing locks on save are two such callbacks. The namer carries the state between these steps,
 * and its errx flag tells the callbacks whether a status was read. KeepStatusDate is shared by the
 * writers and has to be set just before the write it is meant for.
 */
#include "d_modstat.h"

#include "d_Common.h"
#include "d_datatext.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

QDateTime SystemNow()
{
    return QDateTime::currentDateTime();
}

// Set by StoreModelLock: the next status write keeps the date of the last change of the model.
bool KeepStatusDate = false;

QString ThisComputer()
{
    QString user, computer;
    GetUserAndComputer(user, computer);
    return computer;
}

int32_t BitModstat(bool b)
{
    return b ? 1 : 0;
}

// Check and set of a lock, and the save that releases one, hold an advisory lock on the model folder, so
// that two programs never both find a model free and both lock it.
class FolderLock
{
public:
    // With an empty folder name, or one that cannot be opened, fd_ stays -1 and the object holds
    // no lock.
    explicit FolderLock(const QString &folder)
    {
        if (folder.isEmpty())
            return;
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, which would
        // hold the lock on after this process closed its own.
        fd_ = ::open(QFile::encodeName(ResolveCase(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        // flock waits until the other holder lets go; a signal can end the wait with EINTR, and
        // then it is tried again.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        // Closing the descriptor also gives up the flock, so the lock lasts exactly as long as the
        // object.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time and end the lock too early.
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int fd_ = -1;
};

QString FolderOf(modelnamer &namer)
{
    QString folder = ModelFolder(namer);
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

QDateTime (*StatusClock)() = SystemNow;

QString ModelStatusFileName(modelnamer &namer)
{
    const QString name = ModelFileName(namer);
    return name.isEmpty() ? QString() : ChangeExt(name, QStringLiteral("inf"));
}

QString OldModelStatusFileName(modelnamer &namer)
{
    const QString name = ModelFileName(namer);
    return name.isEmpty() ? QString() : ChangeExt(name, QStringLiteral("@@I"));
}

// The order of lines and numbers here is the format ReadModStatus takes apart, so both must change
// together, with a new version number for any added field.
bool WriteModStatus(modelnamer &namer, int32_t ndet, int32_t basesize, uint16_t installation,
                    uint16_t locktype, const QString &lockingComputer, const QString &modelName)
{
    Q_UNUSED(installation); // installation numbers are written as 0
    // The flag is taken and cleared before the early returns, so a refused write cannot pass it on
    // to a later, unrelated one.
    const bool keepDate = KeepStatusDate;
    KeepStatusDate = false;
    if (namer.tempmodel)
        return false;
    const QString folder = FolderOf(namer);
    if (folder.isEmpty() || !QFileInfo(ResolveCase(folder)).isDir())
        return false;
    const QString file = ModelStatusFileName(namer);
    // One flag covers the five strings: a single name that does not fit the ANSI coding switches
    // them all to Unicode. It follows the version number on the second line, after the model name.
    const bool u = DataFileUnicode() || !DataStrsFitAnsi({modelName, lockingComputer, namer.lockingmodl,
                                                          namer.lockingmark, namer.lockprogid});
    // The clock is asked once, so the readable date, the file date and the day number of one
    // status agree.
    const QDateTime now = StatusClock();
    TDataTextWriter text;
    text.Raw(EncodeDataStr(modelName, u));
    text.Ln();
    text.I(ModelDataVersion);
    text.I(BitModstat(u), 2);
    text.I(0, 5);
    text.Ln();
    text.I(0);
    text.Raw("     ");
    text.Text(now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    text.Ln();
    text.I(basesize, 5);
    text.I(ndet, 5);
    text.Ln();
    text.I(0);
    text.I(namer.status, 6);
    // A negative user index is stored as 0, which IsOtherUsersModel takes as belonging to nobody.
    text.I(MaxI(CurrentUserIndex, 0), 3);
    text.Ln();
    text.I(keepDate ? namer.lastdate : DateTimeToFileDate(now));
    text.Ch(' ');
    // The day number stands after the file date on the same line; ReadModStatus skips it with the
    // rest of that line.
    text.F(DateTimeToDayNumber(now), 15, 5);
    text.Ln();
    text.Raw(EncodeDataStr(lockingComputer, u));
    text.Ln();
    text.I(locktype, 5);
    text.Ln();
    text.Raw(EncodeDataStr(namer.lockingmodl, u));
    text.Ln();
    text.Raw(EncodeDataStr(namer.lockingmark, u));
    text.Ln();
    text.Raw(EncodeDataStr(namer.lockprogid, u));
    text.Ln();
    return SafeSave(DataFileTarget(file), text.bytes);
}

bool WriteModStatusOf(modelnamer &namer)
{
    return WriteModStatus(namer, namer.ndet, namer.baseszx, 0, namer.locktype, namer.lockingcomp,
                          namer.modelname);
}

bool StoreModelLock(modelnamer &namer, const QString &computer, uint16_t locktype)
{
    // WriteModStatus clears this on entry, so it holds just for the call below.
    KeepStatusDate = true;
    const bool ok =
        WriteModStatus(namer, namer.ndet, namer.baseszx, namer.user, locktype, computer, namer.modelname);
    namer.lockingcomp = computer;
    return ok;
}

namespace
{

QString ExistingStatusFile(modelnamer &namer)
{
    // The new name is tried first: once an "inf" file has been written, an "@@I" file beside it no
    // longer counts.
    for (const QString &name : {ModelStatusFileName(namer), OldModelStatusFileName(namer)}) {
        if (name.isEmpty())
            continue;
        const QString found = ResolveCase(name);
        if (QFileInfo(found).isFile())
            return found;
    }
    return QString();
}

} // namespace

void ReadModStatus(modelnamer &namer, bool showError, QString &text)
{
    // Set first and cleared only at the very end, so that every early return reports a status that
    // was not read. On those returns the lock fields still hold what the namer had before.
    namer.errx = true;
    text.clear();
    if (namer.mtype != DBModel)
        return;
    const QString file = ExistingStatusFile(namer);
    if (file.isEmpty())
        return;
    TDataTextReader in;
    if (!in.Open(file)) {
        text = FileNameNoExt(file);
        return;
    }
    // The name is kept as raw bytes because the flag that tells its coding comes only on the next
    // line.
    const QByteArray rawName = in.Line();
    int32_t v = 0;
    bool u = false;
    if (!in.Eof()) {
        v = NormalizeDataVersion(in.Int());
        if (v >= 315)
            u = in.Int() != 0;
        in.Readln();
    }
    namer.modelname = in.Decode(rawName, u);
    text = namer.modelname;
    namer.status = 0;
    namer.lastdate = 0;
    namer.caduserx = 0;
    // Each field is read only from the version that introduced it. A version 200 file, for
    // example, gives user, sizes and status, but caduserx stays 0 and the date is taken from the
    // file's modification time below.
    if (v > 170) {
        namer.user = uint16_t(in.Int());
        in.Readln();
        namer.baseszx = in.Int();
        namer.ndet = in.Int();
        in.Readln();
        namer.uic = uint16_t(in.Int());
        if (v >= 192)
            namer.status = uint16_t(in.Int());
        // The program user of the last change, which the lock glyph and the user check compare.
        if (v >= 349)
            namer.caduserx = in.Int();
        in.Readln();
        if (v >= 201) {
            namer.lastdate = in.Int();
            in.Readln();
        }
    }
    if (namer.lastdate == 0)
        namer.lastdate = DateTimeToFileDate(QFileInfo(file).lastModified());
    QByteArray comp, modl, mark, progid;
    if (v >= 229)
        comp = in.Line();
    namer.locktype = 0;
    if (v >= 324) {
        namer.locktype = uint16_t(in.Int());
        in.Readln();
        modl = in.Line();
        mark = in.Line();
        // The program id may be missing at the end of the file and is then left empty.
        if (!in.Eof())
            progid = in.Line();
    }
    // Between versions 315 and 353 the flag applies to the model name alone: in a version 330 file
    // with the flag set, the name is decoded as Unicode and the lock strings are not.
    const bool lockUnicode = v >= 354 && u;
    namer.lockingcomp = in.Decode(comp, lockUnicode);
    namer.lockingmodl = in.Decode(modl, lockUnicode);
    namer.lockingmark = in.Decode(mark, lockUnicode);
    namer.lockprogid = in.Decode(progid, lockUnicode);
    // Checked after all reads, when the fields have already been assigned; callers must therefore
    // go by errx and not by the field contents.
    if (!in.Ok()) {
        // The file is named, so that the user knows which model's status to mend.
        text = PatternMsg(QStringLiteral("pm901"), QStringLiteral("ReadModStatus IO err: ")) +
               QString::number(in.Error()) + QStringLiteral(" ") + file;
        if (showError)
            ShowError(text);
        return;
    }
    namer.errx = false;
}

namespace
{

// Whether a status as read keeps the model from being taken for kind, and who holds it.
bool LockedFor(const modelnamer &namer, int32_t kind, const QString &programId, QString &holder)
{
    // An empty lockingcomp means free, whatever locktype says, so a writer that keeps a lock must
    // fill it.
    if (namer.errx || namer.lockingcomp.isEmpty())
        return false;
    const QString c = ThisComputer();
    bool locked = false;
    // Kinds 1 and 4 ask for the model lock. Held by another computer, the bit decides; held by
    // this one, kind 4 is refused outright and kind 1 only when a different program id holds it,
    // so a program may take its own lock again.
    if (kind == 1 || kind == 4) {
        if (namer.lockingmodl != c)
            locked = (namer.locktype & ModelLockBit) != 0;
        else
            locked = kind == 4 || namer.lockprogid != programId;
        holder = namer.lockingmodl;
    } else if (kind == 2) {
        // The marker bit alone decides, so a marker lock of this same computer also refuses.
        locked = (namer.locktype & MarkerLockBit) != 0;
        holder = namer.lockingmark;
    } else {
        locked = namer.lockingcomp != c;
        holder = namer.lockingcomp;
    }
    return locked;
}

} // namespace

bool UpdateModStatus(modelnamer &namer, const std::function<bool(modelnamer &status)> &change, bool keepDate,
                     bool showError)
{
    // Held until return, so it spans reading, change and writing. change must not call
    // UpdateModStatus for the same folder: the second flock would come from another open
    // descriptor and wait for this one forever.
    FolderLock lock(FolderOf(namer));
    QString text;
    ReadModStatus(namer, showError, text);
    if (!change(namer))
        return false;
    KeepStatusDate = keepDate;
    return WriteModStatusOf(namer);
}

// Reads without the folder lock, so the answer may be outdated at once; SetModelLock repeats the
// test under the lock. The status fields of the namer are overwritten by the reading.
bool CheckModelLock(modelnamer &namer, bool showMessage, int32_t kind, const QString &programId)
{
    if (namer.tempmodel)
        return false;
    QString text;
    ReadModStatus(namer, true, text);
    QString holder;
    const bool locked = LockedFor(namer, kind, programId, holder);
    if (locked && showMessage) {
        const QString who =
            holder +
            (namer.lockprogid.isEmpty() ? QString() : QStringLiteral(" (") + namer.lockprogid + ") ");
        ShowWarning(SubstStr(SysMsg(QStringLiteral("cm301")), who));
    }
    return locked;
}

bool SetModelLock(modelnamer &namer, int32_t kind, const QString &programId)
{
    // Kind 4 exists for checks only and cannot be set.
    if (namer.mtype == PackModel || namer.mtype == BAKModel || namer.tempmodel || kind < 1 || kind > 3)
        return false;
    const auto takeLock = [&](modelnamer &status) {
        QString holder;
        if (LockedFor(status, kind, programId, holder))
            return false;
        if (status.errx) {
            // No status to build on: the lock starts from nothing rather than from what memory held.
            status.locktype = 0;
            status.lockingmodl.clear();
            status.lockingmark.clear();
        }
        const QString c = ThisComputer();
        // The bits add up: a marker lock (kind 2) on a model with locktype 1 gives 3, and
        // lockingmodl keeps its holder.
        if (kind == 1 || kind == 3) {
            status.locktype |= ModelLockBit;
            status.lockingmodl = c;
        }
        if (kind == 2 || kind == 3) {
            status.locktype |= MarkerLockBit;
            status.lockingmark = c;
        }
        // These two name just the last taker, which may differ from the holder in lockingmodl or
        // lockingmark.
        status.lockprogid = programId;
        status.lockingcomp = c;
        return true;
    };
    // Taking a lock is no change of the model, so its date is kept.
    return UpdateModStatus(namer, takeLock, true, true);
}

bool ReleaseModelLocksOnSave(modelnamer &namer, int32_t ndet, int32_t basesize, const QString &modelName)
{
    // A copy takes the reading, so that the file's older values do not replace those of the model
    // being saved.
    modelnamer status = namer;
    const bool ok = UpdateModStatus(status, [&](modelnamer &current) {
        const QString c = ThisComputer();
        bool keepModel = false, keepMarker = false, keepComputer = false;
        // Without a readable status nothing is kept, and the save writes the model as free.
        if (!current.errx) {
            keepModel = (current.locktype & ModelLockBit) && !current.lockingmodl.isEmpty() &&
                        current.lockingmodl != c;
            keepMarker = (current.locktype & MarkerLockBit) && !current.lockingmark.isEmpty() &&
                         current.lockingmark != c;
            keepComputer = !current.lockingcomp.isEmpty() && current.lockingcomp != c;
        }
        // The saved model's status, with the locks of other computers that the file holds.
        modelnamer saved = namer;
        // Example: the file has locktype 3, the model held by this computer, which also locked
        // last, and the markers held by B. Only keepMarker is true, so locktype becomes 2,
        // lockingmark and lockingcomp become B, and the program id is emptied.
        saved.locktype = uint16_t((keepModel ? ModelLockBit : 0) | (keepMarker ? MarkerLockBit : 0));
        saved.lockingmodl = keepModel ? current.lockingmodl : QString();
        saved.lockingmark = keepMarker ? current.lockingmark : QString();
        // A lock that stays needs a holder in lockingcomp, or readers take the model as free.
        saved.lockingcomp = keepComputer ? current.lockingcomp
                            : keepModel  ? current.lockingmodl
                            : keepMarker ? current.lockingmark
                                         : QString();
        // One program id is kept per file: it stays only with the computer that set the last lock.
        saved.lockprogid = keepComputer ? current.lockprogid : QString();
        saved.ndet = ndet;
        saved.baseszx = basesize;
        saved.modelname = modelName;
        // The technology writer marks only the status file, so the model record cannot know the bit.
        if (!current.errx)
            PutBitW(saved.status, StatusHasTechnologies, TestBitW(current.status, StatusHasTechnologies));
        current = saved;
        return true;
    });
    // Only the lock fields go back to the caller's record.
    namer.locktype = status.locktype;
    namer.lockingmodl = status.lockingmodl;
    namer.lockingmark = status.lockingmark;
    namer.lockingcomp = status.lockingcomp;
    namer.lockprogid = status.lockprogid;
    return ok;
}

// With current user 3, a model of user 5 is another's, but one of user 0 or 3 is not; without a
// current user none is.
bool IsOtherUsersModel(int32_t user)
{
    return CurrentUserIndex > 0 && user != 0 && user != CurrentUserIndex;
}

bool IsOtherUsersModelEx(int32_t user, bool strict)
{
    // Strict compares the numbers directly: for current user 3 a model of user 0 counts as
    // another's too.
    if (strict)
        return user != MaxI(CurrentUserIndex, 0);
    return IsOtherUsersModel(user);
}

int32_t ModelLockGlyph(const modelnamer &namer, bool strict, QString *glyphName)
{
    int32_t state = -1;
    QString name;
    if (!namer.errx) {
        const QString c = ThisComputer();
        // The user test comes first, so "LOCKYELL" hides whether the model is also locked by a
        // computer.
        if (IsOtherUsersModelEx(namer.caduserx, strict)) {
            state = 5;
            name = QStringLiteral("LOCKYELL");
        } else if (namer.lockingcomp.isEmpty()) {
            state = 0;
            name = QStringLiteral("RINGGRN");
        } else if (namer.lockingcomp != c) {
            state = 1;
            name = QStringLiteral("RINGRED");
        } else {
            state = 4;
            name = QStringLiteral("RINGYELL");
        }
    }
    if (glyphName)
        *glyphName = name;
    return state;
}
