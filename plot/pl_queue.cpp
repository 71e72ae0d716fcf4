#include "pl_queue.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_det.h"
#include "d_detfile.h"
#include "d_detmeas.h"
#include "d_marks.h"
#include "d_msg.h"
#include "d_unicod.h"
#include "d_units.h"
#include "d_vercheck.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"
#include "mk_descr.h"
#include "mk_file.h"
#include "mk_layout.h"
#include "mk_geom.h"
#include "mk_marker.h"
#include "mk_place.h"
#include "pl_plotters.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

double Now()
{
    return DateTimeToDayNumber(QDateTime::currentDateTime());
}

QString PlotterText(const QString &key)
{
    return PlotterMsg(key);
}

// A file name taken from a shared file is used only when it cannot leave the queue folder.
bool SafeJobFile(const QString &name)
{
    return IsPlainName(name);
}

// Kinds 0 to 4 are plotted from a job file of their own in the queue folder.
bool HasJobFile(const queuerec &e)
{
    return e.plttype >= 0 && e.plttype <= 4;
}

} // namespace

// ---- paths ------------------------------------------------------------------------------------------------

QString PlotQueueFolder(int32_t n)
{
    IOPlotParam io;
    ReadPlotterParams(n, io);
    return io.PlotIgnoreQue ? WorkDir : io.PlotQueDir;
}

QString PlotQueueFilePath(int32_t n, const QString &fileName)
{
    return AddBackslash(PlotQueueFolder(n)) + fileName;
}

QString PlotQueueFileName(int32_t n)
{
    return PlotQueueFilePath(n, QStringLiteral("PLOTQUE.DAT"));
}

QString PlotQueueHistoryFileName(int32_t n)
{
    return PlotQueueFilePath(n, QStringLiteral("PLOTQUE.000"));
}

QString PlotQueueLockName(int32_t n)
{
    return PlotQueueFilePath(n, QStringLiteral("PLOTQUE.LCK"));
}

QString TempPlotFileName(int32_t n, int32_t counter)
{
    return PlotQueueFilePath(n, QStringLiteral("@@@WPLOT_") + QString::number(n) + QLatin1Char('.') +
                                    QString::number(counter));
}

void ShowNoJobFile(int32_t n, const QString &failed)
{
    const QString folder = AddBackslash(PlotQueueFolder(n));
    ShowError(WithWriteFailureReason(SubstStr(PlotterText(QStringLiteral("plt49")), folder),
                                     failed.isEmpty() ? folder : failed));
}

namespace
{

// The stems of job file names: the prefix letter and four upper-case hex digits, from a random one on so that
// two programs filling one folder seldom meet.
class TJobStems
{
public:
    explicit TJobStems(QString prefix)
        : prefix_(std::move(prefix)), start_(QRandomGenerator::global()->bounded(0x10000u))
    {
    }
    // False once every stem was given.
    bool Next(QString &stem)
    {
        for (; k_ < 0x10000u; ++k_) {
            const uint32_t u = (start_ + k_) & 0xFFFFu;
            if (u == 0)
                continue;
            ++k_;
            stem = prefix_ + QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
            return true;
        }
        return false;
    }

private:
    QString prefix_;
    uint32_t start_;
    uint32_t k_ = 0;
};

// The job file of a job that is being queued under a name of its kind (the stem of its temporary name, or
// another of its prefix letter where that name is taken), renamed without replacing anything: a queue entry
// never names a temporary file. Empty, the file left as it was and the failure noted, when it cannot be.
QString KeepJobFile(const QString &tempFile, const QString &extension)
{
    const QFileInfo info(tempFile);
    const QString folder = AddBackslash(info.path());
    QString stem = info.completeBaseName();
    TJobStems others(stem.left(1));
    do {
        const QString kept = folder + stem + QLatin1Char('.') + extension;
        if (RenameNotReplacing(tempFile, kept))
            return kept;
        // The callers name the folder, where the made-up name means nothing to the user.
        if (errno != EEXIST) {
            NoteWriteFailure(folder, errno, QString());
            return QString();
        }
    } while (others.Next(stem));
    return QString();
}

// A job that was not queued: its file goes back to the temporary name it had, or, where that is taken now,
// goes, so that no file of a kept name lies in the folder without an entry.
void UnkeepJobFile(const QString &kept, const QString &tempFile)
{
    if (!RenameNotReplacing(kept, tempFile))
        QFile::remove(kept);
}

} // namespace

QString NewQueueTempFile(int32_t n, const QString &prefix)
{
    const QString folder = AddBackslash(PlotQueueFolder(n));
    // O_EXCL settles what the random start leaves to chance.
    TJobStems stems(prefix);
    QString stem;
    while (stems.Next(stem)) {
        const QString name = folder + stem + QStringLiteral(".TMP");
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) {
            // The callers name the folder, where no job file could be made; the reason goes with it.
            NoteWriteFailure(folder, errno, QString());
            return QString();
        }
    }
    return QString();
}

// ---- reading and writing the queue ------------------------------------------------------------------------

int32_t ReadPlotQueueFile(const QString &path, quex &q, int32_t capacity)
{
    q.nque = 0;
    q.queue.assign(1, queuerec());
    q.cut = false;
    q.cutFiles.clear();
    q.damaged = false;
    const QString name = ResolveCase(path);
    if (!QFile::exists(name))
        return 0;
    TDataTextReader t;
    if (!t.Open(name)) {
        q.damaged = true;
        return -1;
    }
    int32_t version = 0;
    // An entry whose lines end before its last text, or whose comment count is beyond the table, makes the
    // whole file unreadable: a half-read entry written back would lose what the file really holds.
    bool whole = true;
    while (whole && !t.SeekEof()) {
        queuerec e;
        e.plttype = t.Int();
        int32_t v = 0;
        if (!t.SeekEoln())
            v = t.Int();
        if (v == 3330)
            v = 333;
        QByteArray rawName = "??????";
        if (v > 113)
            rawName = t.Line();
        else
            t.Readln();
        e.marknum = t.Int();
        e.d = t.Single();
        e.h = t.Single();
        const int32_t ncomment = v > 147 ? t.Int() : 0;
        e.timein = v > 162 ? t.Real() : Now();
        e.copy = 1;
        if (v > 185 && !t.SeekEoln())
            e.copy = static_cast<uint16_t>(t.Int());
        if (v > 192 && !t.SeekEoln())
            e.status = t.Int();
        if (v > 264 && !t.SeekEoln())
            e.timeout = t.Real();
        if (v > 280 && !t.SeekEoln())
            e.nsec = static_cast<uint16_t>(t.Int());
        if (v > 296 && !t.SeekEoln())
            e.l = t.Single();
        bool unicode = false;
        if (v > 353 && !t.SeekEoln())
            unicode = t.Int() == 1;
        t.Readln();
        if (!t.Ok() || ncomment < 0 || ncomment > PltCommentCapacity || t.Eof()) {
            whole = false;
            break;
        }
        e.coding = unicode ? 1 : 0;
        e.name = v > 113 ? t.Decode(rawName, unicode) : QString::fromLatin1(rawName);
        e.pltfile = t.Decode(t.Line(), unicode);
        e.comment.reserve(static_cast<size_t>(ncomment));
        for (int32_t i = 0; i < ncomment && whole; ++i) {
            // The two empty lines after the last comment may be missing; its model and size may not.
            pltcmntrow row;
            whole = !t.Eof();
            row.model = t.Decode(t.Line(), unicode);
            whole = whole && !t.Eof();
            row.size = t.Decode(t.Line(), unicode);
            t.Readln();
            t.Readln();
            e.comment.push_back(row);
        }
        e.ncomment = static_cast<uint16_t>(e.comment.size());
        if (!whole || !t.Ok())
            break;
        version = v;
        if (q.nque < capacity) {
            q.queue.push_back(std::move(e));
            ++q.nque;
        } else {
            const queuerec &replaced = q.queue.back();
            if (HasJobFile(replaced))
                q.cutFiles.append(replaced.pltfile);
            q.queue.back() = std::move(e);
            q.cut = true;
        }
    }
    if (!whole || !t.Ok()) {
        q.nque = 0;
        q.queue.assign(1, queuerec());
        q.cut = false;
        q.cutFiles.clear();
        q.damaged = true;
        return -1;
    }
    if (q.nque > 0)
        CheckDataVersion(version, DataKindPlotQueue);
    return q.nque;
}

int32_t LoadPlotQueue(int32_t n, quex &q)
{
    q.nque = 0;
    q.queue.assign(1, queuerec());
    q.outfile.clear();
    q.cut = false;
    q.cutFiles.clear();
    q.damaged = false;
    if (PlotterNotConfigured())
        return 0;
    const QString path = PlotQueueFileName(n);
    if (ReadPlotQueueFile(path, q, PlotQueueCapacity) < 0) {
        ShowUnreadFile(path);
        return 0;
    }
    return q.nque;
}

int32_t PlotQueueLength(int32_t n)
{
    quex q;
    return LoadPlotQueue(n, q);
}

namespace
{

void WriteQueueEntryText(TDataTextWriter &w, const queuerec &e)
{
    const bool unicode = e.coding < 0 ? DataFileUnicode() : e.coding == 1;
    w.I(e.plttype, 5);
    w.I(PlotQueueFormat, 5);
    w.Raw(" ");
    w.Raw(EncodeDataStr(e.name, unicode));
    w.Ln();
    w.I(e.marknum, 5);
    w.F(e.d, 10, 0);
    w.F(e.h, 10, 0);
    w.I(e.ncomment, 6);
    w.F(e.timein, 12, 3);
    w.I(e.copy & 0xFF, 4);
    w.I(e.status, 5);
    w.F(e.timeout, 12, 3);
    w.I(e.nsec, 5);
    w.F(e.l, 10, 0);
    w.I(unicode ? 1 : 0, 3);
    w.Ln();
    w.Raw(EncodeDataStr(e.pltfile, unicode));
    w.Ln();
    for (int32_t i = 0; i < e.ncomment && i < static_cast<int32_t>(e.comment.size()); ++i) {
        w.Raw(EncodeDataStr(e.comment[static_cast<size_t>(i)].model, unicode));
        w.Ln();
        w.Raw(EncodeDataStr(e.comment[static_cast<size_t>(i)].size, unicode));
        w.Ln();
        w.Ln();
        w.Ln();
    }
}

} // namespace

void WriteQueueEntry(TDataTextWriter &w, const queuerec &e)
{
    // Each entry carries its own Unicode flag; one made here takes it as its names need.
    WriteFlaggedRecord(w, [&](TDataTextWriter &record) { WriteQueueEntryText(record, e); });
}

bool WritePlotQueueFile(const QString &path, const quex &q, const QString &name)
{
    // The read error has been reported; the file stays as it is for the user or the plot program to mend.
    if (q.damaged)
        return false;
    if (q.cut) {
        ShowError(PlotterText(QStringLiteral("plt45")));
        return false;
    }
    TDataTextWriter w;
    for (int32_t i = 1; i <= q.nque; ++i) {
        queuerec e = q[i];
        e.d = std::clamp(e.d, 1.5f, 10000000.0f);
        e.h = std::clamp(e.h, 1.5f, 10000000.0f);
        WriteQueueEntry(w, e);
    }
    if (!SafeSave(DataFileTarget(path), w.bytes)) {
        ShowWriteError(name);
        return false;
    }
    return true;
}

bool SavePlotQueue(int32_t n, quex &q)
{
    const QString path = PlotQueueFileName(n);
    if (q.nque > 0)
        return WritePlotQueueFile(path, q, path);
    if (q.damaged)
        return false;
    if (q.cut) {
        ShowError(PlotterText(QStringLiteral("plt45")));
        return false;
    }
    QFile::remove(ResolveCase(path));
    return true;
}

// ---- the lock ---------------------------------------------------------------------------------------------

namespace
{

// The lock files this program made and so removes when it lets go of them; one that was there (another
// program's) stays.
std::set<const QFile *> &MadeLocks()
{
    static std::set<const QFile *> made;
    return made;
}

// The stream still holds the file at its name: its maker may have removed it between the open and the lock.
bool HoldsFileAtName(const QFile &stream)
{
    struct stat held {
    };
    struct stat named {
    };
    return ::fstat(stream.handle(), &held) == 0 &&
           ::stat(QFile::encodeName(stream.fileName()).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

void LockPlotQueue(QFile *&stream, int32_t n)
{
    const QString lock = PlotQueueLockName(n);
    // A file removed by its maker just before this program locked it is no lock: another program may hold a
    // new one at the name. A few rounds settle that.
    for (int32_t round = 0; round < 8; ++round) {
        bool made = false;
        if (!QFile::exists(ResolveCase(lock))) {
            errno = 0;
            const int fd =
                ::open(QFile::encodeName(lock).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
                made = true;
            } else if (errno != EEXIST) {
                NoteWriteFailure(lock, errno, QString());
                return;
            }
        }
        OpenReadStream(stream, lock);
        if (stream == nullptr)
            break;
        if (HoldsFileAtName(*stream)) {
            if (made)
                MadeLocks().insert(stream);
            return;
        }
        ReleaseStream(stream);
    }
    // Only a file that opens can be held; another program's hold is no failure of the file.
    if (stream == nullptr && !PlotQueueBusy(n)) {
        const QFileInfo info(ResolveCase(lock));
        NoteWriteFailure(lock, info.isDir() ? EISDIR : !info.exists() ? ENOENT : EACCES, QString());
    }
}

bool TakePlotQueueLock(QFile *&stream, int32_t n)
{
    LockPlotQueue(stream, n);
    if (stream != nullptr)
        return true;
    if (PlotQueueBusy(n))
        ShowError(PlotterText(QStringLiteral("plt47")));
    else
        ShowWriteError(PlotQueueLockName(n));
    return false;
}

void UnlockPlotQueue(QFile *&stream)
{
    // The lock file this program made goes while it is still held, so that no other program takes a lock on
    // a file that is about to go without noticing (LockPlotQueue looks again).
    if (stream != nullptr && MadeLocks().erase(stream) > 0 && HoldsFileAtName(*stream))
        QFile::remove(stream->fileName());
    ReleaseStream(stream);
}

bool PlotQueueBusy(int32_t n)
{
    return FileInUse(PlotQueueLockName(n));
}

// ---- appending and finishing ------------------------------------------------------------------------------

namespace
{

// Nothing at the name, or a file that can be opened for reading.
bool QueueFileOpens(const QString &path)
{
    if (!EntryAt(path))
        return true;
    QFile f(ResolveCase(path));
    return f.open(QIODevice::ReadOnly);
}

} // namespace

bool AppendPlotJob(int32_t n, int32_t kind, const QString &name, int32_t marknum, uint16_t nsec, uint16_t copy,
                   float d, float h, float l, const QString &jobFile, const pltcmnt &comments)
{
    if (PlotterNotConfigured())
        return false;
    QFile *lock = nullptr;
    if (!TakePlotQueueLock(lock, n))
        return false;
    const QString path = PlotQueueFileName(n);
    // A queue that is there but cannot be opened (no read permission, a folder in its place) is named and left
    // alone: no question can put the job after entries that cannot be read.
    if (!QueueFileOpens(path)) {
        UnlockPlotQueue(lock);
        ShowUnreadFile(path);
        return false;
    }
    quex q;
    int32_t count = ReadPlotQueueFile(path, q, PlotQueueCapacity);
    if (count < 0) {
        // A queue this program cannot read is named, and the job goes after its entries only on the user's
        // word: the queue window will not list it. The lock is not held over the question.
        UnlockPlotQueue(lock);
        if (AskYesNo(SubstStr(PlotterText(QStringLiteral("plt48")), path), true) != 0)
            return false;
        if (!TakePlotQueueLock(lock, n))
            return false;
        count = ReadPlotQueueFile(path, q, PlotQueueCapacity);
    }
    if (count >= PlotQueueCapacity) {
        UnlockPlotQueue(lock);
        ShowError(PlotterText(QStringLiteral("plt45")));
        return false;
    }
    queuerec e;
    e.plttype = kind;
    e.name = name;
    e.marknum = marknum;
    e.nsec = nsec;
    e.copy = copy;
    e.d = d;
    e.h = h;
    e.l = l;
    e.pltfile = FileNamePart(jobFile);
    e.timein = Now();
    e.comment = comments;
    if (static_cast<int32_t>(e.comment.size()) > PltCommentCapacity)
        e.comment.resize(PltCommentCapacity);
    e.ncomment = static_cast<uint16_t>(e.comment.size());
    // The old bytes stay as they are: entries of other programs are kept whatever this reader made of them.
    QByteArray bytes;
    {
        QFile f(ResolveCase(path));
        // A queue that is there but cannot be read is not replaced by this one job: every job in it would go.
        if (f.exists() &&
            !(f.open(QIODevice::ReadOnly) && (bytes = f.readAll(), f.error() == QFile::NoError))) {
            UnlockPlotQueue(lock);
            ShowUnreadFile(path);
            return false;
        }
    }
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    TDataTextWriter w;
    WriteQueueEntry(w, e);
    const bool ok = SafeSave(DataFileTarget(path), bytes + w.bytes);
    UnlockPlotQueue(lock);
    if (!ok) {
        ShowWriteError(path);
        return false;
    }
    return true;
}

void MoveQueueEntryFirst(int32_t n, int32_t index, quex &q)
{
    if (index == 0 || index > q.nque)
        return;
    LoadPlotQueue(n, q);
    if (index > q.nque)
        return;
    queuerec e = q[index];
    for (int32_t i = index; i > 1; --i)
        q[i] = q[i - 1];
    q[1] = std::move(e);
    SavePlotQueue(n, q);
}

bool JobFileUnused(const quex &q, int32_t count, const QString &fileName)
{
    for (int32_t i = 1; i <= count && i <= q.nque; ++i)
        if (q[i].plttype >= 0 && q[i].pltfile == fileName)
            return false;
    return true;
}

bool AddToQueueHistory(int32_t n, const quex &q, const queuerec &entry)
{
    const QString path = PlotQueueHistoryFileName(n);
    quex h;
    if (ReadPlotQueueFile(path, h, QueueHistoryCapacity) < 0) {
        ShowUnreadFile(path);
        return false;
    }
    // A longer list written by another program loses the entries the reader let go as well as its last one.
    QStringList dropped = h.cutFiles;
    if (h.nque >= QueueHistoryCapacity) {
        const queuerec &last = h[h.nque];
        if (HasJobFile(last))
            dropped.append(last.pltfile);
        h.queue.pop_back();
        h.nque = static_cast<uint16_t>(h.nque - 1);
    }
    h.queue.emplace(h.queue.begin() + 1, entry);
    ++h.nque;
    h[1].timeout = Now();
    h.cut = false;
    if (!WritePlotQueueFile(path, h, path))
        return false;
    // Only once the list without them is written: until then the old list still names the files. A file goes
    // only when nothing else names it and the name cannot reach outside the folder.
    for (const QString &file : dropped)
        if (SafeJobFile(file) && JobFileUnused(h, h.nque, file) && JobFileUnused(q, q.nque, file))
            QFile::remove(ResolveCase(PlotQueueFilePath(n, file)));
    return true;
}

bool FinishQueueEntry(int32_t n, quex &q, int32_t index, int32_t status)
{
    if (index < 1 || index > q.nque)
        return false;
    queuerec finished = q[index];
    finished.status = status;
    // A job the finished list could not take stays queued as it was, rather than being in neither file.
    if (!AddToQueueHistory(n, q, finished))
        return false;
    q[index].status = status;
    q[index].plttype = -1;
    return true;
}

void PackPlotQueue(int32_t n, quex &q)
{
    std::vector<queuerec> kept(1);
    for (int32_t i = 1; i <= q.nque; ++i)
        if (q[i].plttype != -1)
            kept.push_back(std::move(q[i]));
    q.queue = std::move(kept);
    q.nque = static_cast<uint16_t>(q.queue.size() - 1);
    SavePlotQueue(n, q);
}

// ---- entry texts ------------------------------------------------------------------------------------------

QString QueueEntrySizeText(int32_t index, const quex &q, const lenformat &lf)
{
    return QStringLiteral(" (") + FormatLength(lf, q[index].d) + QStringLiteral(" * ") + FormatLength(lf, q[index].h) +
           QStringLiteral(") ");
}

void QueueEntryDescription(int32_t index, const quex &q, QString &kindLine, QString &listLine, const lenformat &lf)
{
    const queuerec &e = q[index];
    static const char *const words[] = {"marker", "pieces", "grades", "segments", "file"};
    const QString unknown = QStringLiteral("????????");
    QString kindText = unknown;
    QString word = unknown;
    if (e.plttype >= 0 && e.plttype <= 3)
        kindText = PlotterText(QStringLiteral("cplt00") + QString::number(e.plttype + 1));
    else if (e.plttype == 4)
        kindText.clear();
    if (e.plttype >= 0 && e.plttype <= 4)
        word = QString::fromLatin1(words[e.plttype]);
    QString body;
    switch (e.plttype) {
    case 0:
        body = e.name.trimmed() + QLatin1Char('/') + QString::number(e.marknum);
        break;
    case 1:
        body = e.name.trimmed();
        if (e.marknum > 0)
            body += QLatin1Char('/') + QString::number(e.marknum);
        if (e.nsec != 0)
            body += QStringLiteral(" - ") + QString::number(e.nsec);
        break;
    case 2:
    case 3:
        body = e.name.trimmed();
        break;
    case 4:
        body = FileNamePart(LocalPath(e.name)).trimmed();
        break;
    default:
        body = unknown;
    }
    const QString size = QueueEntrySizeText(index, q, lf);
    listLine = QStringLiteral("%1").arg(index, 3) + QStringLiteral(". ") + kindText + body + size;
    kindLine = word + QStringLiteral(" : ") + body + size;
}

QString SelectedQueueTotals(const quex &q, float &totalLength, const lenformat &lf)
{
    float d = 0;
    totalLength = 0;
    for (int32_t i = 1; i <= q.nque; ++i)
        if (q[i].selected) {
            d += q[i].d;
            totalLength += q[i].l;
        }
    return FormatLengthWithUnit(lf, d);
}

// ---- grades job files -------------------------------------------------------------------------------------

TGradeFile::TGradeFile() : w(new TDataTextWriter) {}
TGradeFile::~TGradeFile()
{
    delete w;
}

namespace
{

void WriteGradeHeaderText(TDataTextWriter &w, const plotgrade &pg)
{
    const bool unicode = DataFileUnicode();
    w.F(pg.dl, 12, 4);
    w.F(pg.hl, 12, 4);
    w.I(PlotQueueFormat, 5);
    w.I(unicode ? 1 : 0, 3);
    w.Ln();
    for (const QString *s : {&pg.model, &pg.name1, &pg.name2, &pg.name3, &pg.name4}) {
        w.Raw(EncodeDataStr(*s, unicode));
        w.Ln();
    }
    w.I(pg.ndt);
    w.I(pg.sz, 5);
    w.I(pg.bsize, 6);
    w.F(pg.l, 12, 4);
    w.Ln();
    for (int32_t i = 1; i <= pg.sz; ++i) {
        const pltsizerec &s = pg.ds[static_cast<size_t>(i)];
        w.I(s.sizen, 5);
        w.Raw(" ");
        w.Raw(EncodeDataStr(s.sizename, unicode));
        w.Ln();
        w.Text(s.size1);
        w.Ln();
        w.Text(s.size2);
        w.Ln();
    }
    for (int32_t i = 1; i <= pg.ndt; ++i) {
        const pltgradedet &g = pg.d[static_cast<size_t>(i)];
        w.I(g.cdet);
        w.I(g.ndet, 5);
        w.Raw(" ");
        w.Raw(EncodeDataStr(g.detname, unicode));
        w.Ln();
    }
    for (int32_t i = 1; i <= pg.ndt; ++i) {
        const pltgradedet &g = pg.d[static_cast<size_t>(i)];
        w.F(g.xp, 12, 4);
        w.F(g.yp, 12, 4);
        w.I(g.ccomp, 4);
        w.Raw(" ");
        w.Raw(EncodeDataStr(g.compname, unicode));
        w.Ln();
    }
    for (int32_t i = 1; i <= pg.ndt; ++i) {
        w.Raw(EncodeDataStr(pg.d[static_cast<size_t>(i)].artname, unicode));
        w.Ln();
    }
}

} // namespace

void WriteGradeFileHeader(const QString &path, TGradeFile &f, plotgrade &pg)
{
    f.path = path;
    TDataTextWriter &w = *f.w;
    w = TDataTextWriter();
    pg.csz = pg.sz;
    // The pieces that follow carry flags of their own; the header's follows its names.
    WriteFlaggedRecord(w, [&](TDataTextWriter &record) { WriteGradeHeaderText(record, pg); });
}

bool CreateGradePlotFile(int32_t n, TGradeFile &f, plotgrade &pg, bool queueIt)
{
    const QString name = NewQueueTempFile(n, QStringLiteral("G"));
    if (name.isEmpty()) {
        // Nothing is written and nothing queued: a job without its file would plot nothing.
        ShowNoJobFile(n);
        return false;
    }
    pg.filename = name;
    pg.qx = queueIt;
    WriteGradeFileHeader(name, f, pg);
    return true;
}

void WriteGradePieceLine(TGradeFile &f, DetRec &piece, int32_t pieceNo, int32_t sizeNo, float length)
{
    TDataTextWriter &w = *f.w;
    w.I(pieceNo);
    w.I(sizeNo, 5);
    w.F(length, 10, 0);
    w.Ln();
    WriteDetToText(w, piece);
}

bool QueueGradeJob(int32_t n, plotgrade &pg)
{
    pltcmnt rows;
    for (int32_t i = 1; i <= pg.sz && i <= PltCommentCapacity; ++i)
        rows.push_back({pg.model, pg.ds[static_cast<size_t>(i)].sizename, QString()});
    const QString temp = pg.filename;
    const QString kept = KeepJobFile(temp, QStringLiteral("GRD"));
    if (kept.isEmpty()) {
        ShowNoJobFile(n);
        return false;
    }
    if (AppendPlotJob(n, 2, pg.model, pg.csz, 0, 1, pg.dl, pg.hl, pg.l, kept, rows)) {
        pg.filename = kept;
        return true;
    }
    UnkeepJobFile(kept, temp);
    return false;
}

bool CloseGradePlotFile(int32_t n, TGradeFile &f, plotgrade &pg)
{
    // A job file that was not written whole, or that no entry names, would only lie in the folder until
    // someone deleted it by hand.
    if (!SafeSave(f.path, f.w->bytes)) {
        ShowNoJobFile(n, f.path);
        QFile::remove(pg.filename);
        return false;
    }
    if (pg.qx && !QueueGradeJob(n, pg)) {
        QFile::remove(pg.filename);
        return false;
    }
    return true;
}

bool ReadGradeFile(const QString &path, TDataTextReader &text, plotgrade &pg)
{
    if (!text.Open(ResolveCase(path)))
        return false;
    pg = plotgrade();
    pg.filename = path;
    pg.dl = text.Single();
    pg.hl = text.Single();
    int32_t v = text.Int();
    if (v == 3330)
        v = 333;
    bool unicode = false;
    if (v > 353 && !text.SeekEoln())
        unicode = text.Int() == 1;
    text.Readln();
    pg.model = text.Decode(text.Line(), unicode);
    if (v > 177)
        for (QString *s : {&pg.name1, &pg.name2, &pg.name3, &pg.name4})
            *s = text.Decode(text.Line(), unicode);
    pg.ndt = text.Int();
    pg.sz = text.Int();
    if (v > 273)
        pg.bsize = text.Int();
    if (v > 297)
        pg.l = text.Single();
    text.Readln();
    if (pg.ndt < 0 || pg.ndt > GradeDetCapacity || pg.sz < 0 || pg.sz > GradeSizeCapacity)
        return false;
    for (int32_t i = 1; i <= pg.sz; ++i) {
        pltsizerec &s = pg.ds[static_cast<size_t>(i)];
        s.sizen = text.Int();
        s.sizename = text.Decode(text.Line(), unicode);
        if (v > 199) {
            s.size1 = FromAnsi(text.Line());
            s.size2 = FromAnsi(text.Line());
        }
    }
    for (int32_t i = 1; i <= pg.ndt; ++i) {
        pltgradedet &g = pg.d[static_cast<size_t>(i)];
        g.cdet = text.Int();
        g.ndet = text.Int();
        g.detname = text.Decode(text.Line(), unicode);
    }
    for (int32_t i = 1; i <= pg.ndt; ++i) {
        pltgradedet &g = pg.d[static_cast<size_t>(i)];
        g.xp = text.Single();
        g.yp = text.Single();
        if (v > 108) {
            g.ccomp = text.Int();
            g.compname = text.Decode(text.Line(), unicode);
        } else {
            text.Readln();
        }
    }
    if (v > 258)
        for (int32_t i = 1; i <= pg.ndt; ++i)
            pg.d[static_cast<size_t>(i)].artname = text.Decode(text.Line(), unicode);
    return text.Ok();
}

bool ReadGradePiece(TDataTextReader &text, DetRec &piece, int32_t pieceNo, const plotgrade &pg)
{
    text.Readln();
    int32_t version = 0;
    if (!ReadDetFromText(text, piece, version))
        return false;
    piece.det = pieceNo;
    for (int32_t i = 1; i <= pg.sz; ++i) {
        const pltsizerec &s = pg.ds[static_cast<size_t>(i)];
        if (s.sizen == piece.size) {
            piece.sizename = s.sizename;
            piece.size1 = s.size1;
            piece.size2 = s.size2;
            break;
        }
    }
    CalcDetBounds(piece);
    return true;
}

// ---- marker jobs ------------------------------------------------------------------------------------------

int32_t CollectMarkerComments(const fullmark &fm, pltcmnt &comments)
{
    comments.clear();
    const int32_t nc = std::min<int32_t>(fm.frame.nc, MarkerComplectSlots);
    for (int32_t c = 1; c <= nc && c <= PltCommentCapacity; ++c)
        comments.push_back({fm.compl_[static_cast<size_t>(c)].md.name, fm.compl_[static_cast<size_t>(c)].sizename,
                            QString()});
    return static_cast<int32_t>(comments.size());
}

namespace {

float PlacedContourLength(const fullmark &fm)
{
    auto det = std::make_unique<DetRec>();
    float sum = 0;
    for (int32_t i = 1; i <= std::min<int32_t>(fm.frame.nn, MarkerPieceSlots); ++i) {
        LoadPatternFromStore(fm, *det, FindPattnID(fm, fm.markr[static_cast<size_t>(i)].nyr));
        if (det->npoint > 1)
            sum += DetContourLength(det->p, 1, det->npoint);
    }
    return sum;
}

} // namespace

bool QueueMarkerJob(int32_t n, fullmark &fm, const QString &name, int32_t marknum, uint16_t nsec, uint16_t copy)
{
    const QString file = NewQueueTempFile(n, QStringLiteral("M"));
    if (file.isEmpty()) {
        ShowNoJobFile(n);
        return false;
    }
    if (!SaveMarkerFile(fm, file, true)) {
        QFile::remove(file);
        return false;
    }
    int32_t kind = 0;
    float d = 0;
    float h = 0;
    float l = 0;
    pltcmnt comments;
    if (GetMarkerMode(fm) != 0) {
        d = CalcMarkerLength(fm, fm.frame.nn);
        h = fm.frame.a.h;
    } else {
        kind = 1;
        MarkerExtents(fm, d, h);
        CollectMarkerComments(fm, comments);
        l = PlacedContourLength(fm);
    }
    const QString kept = KeepJobFile(file, QStringLiteral("MRK"));
    if (kept.isEmpty()) {
        ShowNoJobFile(n);
        QFile::remove(file);
        return false;
    }
    // A job file that no entry names would only lie in the folder until someone deleted it by hand.
    if (!AppendPlotJob(n, kind, name, marknum, nsec, copy, d, h, l, kept, comments)) {
        QFile::remove(kept);
        return false;
    }
    return true;
}

void QueueMarker(int32_t n, fullmark &fm, const QString &name, int32_t marknum, uint16_t copy)
{
    if (GetMarkerMode(fm) != 0) {
        QueueMarkerJob(n, fm, name, marknum, 0, copy);
        return;
    }
    auto part = std::make_unique<fullmark>();
    for (int32_t s = 1; s <= fm.frame.nsec + 1; ++s) {
        if (SectionStartOfMarker(fm, s) < -0.1f)
            continue;
        ExtractMarkerSection(fm, s, *part);
        if (part->frame.nn <= 0)
            continue;
        const uint16_t nsec = fm.frame.nsec == 0 ? 0 : static_cast<uint16_t>(s);
        if (!QueueMarkerJob(n, *part, name, marknum, nsec, static_cast<uint16_t>(copy * s)))
            break;
    }
}

// ---- the layout of a grades job ---------------------------------------------------------------------------

void BuildMarkerFromGrades(plotgrade &pg, const calcgrdparam &prm)
{
    const int32_t ndt = std::clamp(pg.ndt, 0, GradeDetCapacity);
    float width = float(prm.GradeListY);
    for (int32_t k = 1; k <= ndt; ++k) {
        pltgradedet &g = pg.d[static_cast<size_t>(k)];
        g.dl = g.xa - g.xi;
        g.hl = g.ya - g.yi;
        width = std::max(width, g.hl);
    }
    auto fm = std::make_unique<fullmark>();
    ClearMarker(*fm, true);
    fm->frame.a.h = std::nearbyint(width); // halves to the even neighbour in the default rounding mode
    fm->frame.a.edist = float(prm.GradeDY);
    auto det = std::make_unique<DetRec>();
    PatternCounts counts(1, 0);
    for (int32_t k = 1; k <= ndt; ++k) {
        const pltgradedet &g = pg.d[static_cast<size_t>(k)];
        ClearDet(*det);
        MakeRectPiece(*det, g.dl / 2, g.hl / 2);
        det->inf.detid = static_cast<uint16_t>(k);
        det->det = g.nde;
        const int32_t f = ++fm->frame.nfiles;
        SetPatternFromPiece(*fm, f, *det, true);
        AddDescriptionForPattern(*fm, *det, f, false);
        AddPieceToStore(*det, fm->b);
        counts.push_back(1);
    }
    ArrangeNewDets(*fm, counts, false, false);
    Mark0(*fm, 1, fm->frame.nn, true);
    if (prm.calctime > 0)
        AutoLayoutMarker(*fm, prm.calctime * 1000);
    if (prm.ss) {
        int32_t result = 0;
        CompactMarker(*fm, result);
    }
    for (int32_t i = 1; i <= std::min<int32_t>(fm->frame.nn, MarkerPieceSlots); ++i) {
        const detpos &pos = fm->markr[static_cast<size_t>(i)];
        const int32_t p = FindPattnID(*fm, pos.nyr);
        if (p < 1 || p > MarkerPatternSlots)
            continue;
        for (int32_t k = 1; k <= ndt; ++k) {
            pltgradedet &g = pg.d[static_cast<size_t>(k)];
            if (g.nde == fm->pattn[static_cast<size_t>(p)].cdet) {
                g.xp = pos.xp;
                g.yp = pos.yp;
                break;
            }
        }
    }
    pg.hl = MarkerMaxTop(*fm);
    pg.dl = CalcMarkerLength(*fm, fm->frame.nn);
}

namespace {

class TQueueGradeServices final : public TGradePlotServices
{
public:
    void BuildMarkerFromGrades(plotgrade &pg, const calcgrdparam &prm) override { ::BuildMarkerFromGrades(pg, prm); }
    bool CreateGradePlotFile(plotgrade &pg, bool queueIt) override
    {
        file_ = std::make_unique<TGradeFile>();
        return ::CreateGradePlotFile(CurrentPlotter, *file_, pg, queueIt);
    }
    void WriteGradePieceLine(DetRec &piece, int32_t entry, const plotgrade &pg, int32_t sizeEntry) override
    {
        (void)pg;
        if (file_)
            ::WriteGradePieceLine(*file_, piece, entry, sizeEntry, PointsPathLength(piece.p, 1, piece.npoint));
    }
    // The queue entry of a grades job is one copy, whatever the caller asked.
    bool CloseGradePlotFile(plotgrade &pg, int32_t copies) override
    {
        (void)copies;
        if (!file_)
            return false;
        const bool ok = ::CloseGradePlotFile(CurrentPlotter, *file_, pg);
        file_.reset();
        return ok;
    }

private:
    std::unique_ptr<TGradeFile> file_;
};

} // namespace

TGradePlotServices &QueueGradeServices()
{
    static TQueueGradeServices services;
    return services;
}

bool GradePieceVarValue(const QString &jobFile, int32_t k, VarValue &v)
{
    InitVarValue(v);
    TDataTextReader text;
    auto pg = std::make_unique<plotgrade>();
    if (!ReadGradeFile(jobFile, text, *pg))
        return false;
    v.model = pg->model.trimmed();
    v.name1 = pg->name1.trimmed();
    v.name2 = pg->name2.trimmed();
    v.name3 = pg->name3.trimmed();
    v.name4 = pg->name4.trimmed();
    if (pg->sz >= 1) {
        const pltsizerec &first = pg->ds[1];
        const pltsizerec &last = pg->ds[static_cast<size_t>(pg->sz)];
        v.sizestr = first.sizename;
        v.size1 = first.size1;
        v.size2 = first.size2;
        v.sizen = first.sizen;
        v.basesize = pg->bsize;
        if (pg->sz > 1) {
            v.basesize = 0;
            v.sizestr = first.sizename + QLatin1Char('-') + last.sizename;
            v.size1 = first.size1 + QLatin1Char('-') + last.size1;
            v.size2 = first.size2 + QLatin1Char('-') + last.size2;
        }
    }
    if (k >= 1 && k <= pg->ndt) {
        const pltgradedet &g = pg->d[static_cast<size_t>(k)];
        v.detstr = g.detname;
        v.deti = v.detn = g.cdet;
        v.nofdet = g.ndet;
        v.compn = g.ccomp;
        v.comp = g.compname;
        v.artname = g.artname;
    }
    v.mn = 0;
    v.tpe = 1;
    v.dlt = v.drt = v.mir = false;
    v.pack.clear();
    v.packn = 0;
    return true;
}

std::array<picture, PlotPictureSlots> PlotPictures;
int32_t PlotPictureCount = 0;

void MarkerPieceVarValue(const fullmark &fm, int32_t a, VarValue &v)
{
    InitVarValue(v);
    v.deti = a;
    v.mn = fm.frame.LONumb;
    v.tpe = 1;
    if (a < 1 || a > MarkerPieceSlots)
        return;
    const detpos &p = fm.markr[static_cast<size_t>(a)];
    const int32_t d = std::abs(p.nyr);
    if (d < 1 || d > MarkerDescrSlots)
        return;
    const description &t = fm.descr[static_cast<size_t>(d)];
    if (t.objcomp >= 1 && t.objcomp <= MarkerComplectSlots) {
        const markcomp &c = fm.compl_[t.objcomp];
        v.model = TrimStr(c.md.name);
        v.name1 = TrimStr(c.m1);
        v.name2 = TrimStr(c.m2);
        v.name3 = TrimStr(c.m3);
        v.name4 = TrimStr(c.m4);
        v.sizestr = TrimStr(c.sizename);
        v.size1 = TrimStr(c.size1);
        v.size2 = TrimStr(c.size2);
        v.sizen = c.CSize;
        v.basesize = c.BSize;
    }
    if (!IsGroupPiece(fm, a) && t.objfile >= 1 && t.objfile <= MarkerPatternSlots) {
        const patternnames &f = fm.pattn[t.objfile];
        v.detstr = TrimStr(f.detname);
        v.detn = f.cdet;
        v.nofdet = f.N0;
        v.compn = f.iComp;
        v.comp = TrimStr(f.compname);
        v.square = f.square;
    }
    const bool layout = GetMarkerMode(fm) != 0;
    v.dlt = layout && TestBitW(p.mLR, 2);
    v.drt = layout && TestBitW(p.mLR, 1);
    v.mir = TestBitW(t.wrd0, markbits::wrdMirrored);
    v.ori = p.ori;
    v.artname = TrimStr(fm.frame.a.artname);
    v.packn = p.idc;
    v.pack = p.idc >= 1 && p.idc <= 52 ? SetLetter(p.idc) : QString();
    const bool shrink = TestBitW(fm.frame.a.ia1, markbits::ia1Shrink);
    v.kx = shrink ? t.kx : 0;
    v.ky = shrink ? t.ky : 0;
}
