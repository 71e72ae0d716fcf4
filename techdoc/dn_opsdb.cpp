#include "dn_opsdb.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "dt_datafile.h"
#include "dt_dopelem.h"
#include "dt_folders.h"
#include "dt_norm.h"
#include "dt_time.h"
#include "dt_ops.h"
#include "p_filestamp.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace
{
constexpr int32_t StepSlots = 32;

// Shows the wait cursor for the time of a scan unless it is already showing.
class TWaitCursor
{
public:
    TWaitCursor()
    {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        const QCursor *cursor = QGuiApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        set_ = true;
    }
    ~TWaitCursor()
    {
        if (set_)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool set_ = false;
};

bool GroupInRange(int32_t g)
{
    return g >= 1 && g <= MaxGroups;
}

// The header line; false when it is damaged. Missing trailing fields take their old defaults.
struct TOpsDBHeader {
    int32_t count = 0;
    int32_t steps = 16;
    int32_t version = 0;
    int32_t k1 = 0;
    int32_t k2 = 0;
    bool unicode = false;
};

bool ReadHeader(TDataReader &in, TOpsDBHeader &h)
{
    in.NumLine();
    h.count = in.Int();
    h.steps = in.More() ? in.Int() : 16;
    h.version = in.More() ? in.Int() : 0;
    if (h.version == 3330)
        h.version = 333;
    h.k1 = in.More() ? in.Int() : h.count;
    h.k2 = in.More() ? in.Int() : 0;
    h.unicode = in.More() ? in.Int() != 0 : false;
    return !in.Failed() && h.count >= 0 && h.count <= MaxOpers && h.steps >= 0 && h.steps <= MaxOpSteps &&
           h.k1 >= 0 && h.k1 <= h.count && h.k2 >= 0 && h.k2 <= MaxOpers;
}

bool InRange(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

// One line block; false when it is damaged.
bool ReadLineBlock(TDataReader &in, Op &op, int32_t version, int32_t steps, bool unicode, bool withNumbers)
{
    in.NumLine();
    op.OpGroup = in.Int();
    if (in.More())
        op.OpType = uint8_t(in.Int());
    if (version > 251)
        in.Int();
    int32_t n = steps;
    if (version >= 277) {
        n = in.Int();
        in.Int();
    }
    if (version > 277)
        op.OPVer = uint16_t(in.Int());
    if (in.Failed() || !InRange(n, 0, MaxOpSteps))
        return false;
    for (int32_t k = 0; k < n; ++k) {
        op.OpSteps[std::size_t(k)] = in.Str(unicode);
        in.Skip(2);
    }
    op.NumStep = version < 371 ? CountOpSteps(op) : n;

    in.NumLine();
    in.Int();
    op.OpMachType = in.Int();
    op.OpMachName = in.Str(unicode);
    op.OpAddMh1 = in.Str(unicode);
    op.OpAddMh1Com = in.Str(unicode);
    op.OpAddMh2 = in.Str(unicode);
    op.OpAddMh2Com = in.Str(unicode);
    op.OpDepthSeam = in.Str(unicode);

    in.NumLine();
    ATm &t = op.OpAddTime;
    t.InCheckT = in.Real(3);
    t.MidCheckT = in.Real(3);
    t.OutCheckT = in.Real(3);
    t.ArmT = in.Real(3);
    t.FixT = in.Real(3);
    t.ComT = in.Real(3);
    t.ChainT = in.Real(3);

    in.NumLine();
    op.OpTime0 = in.Real(FullTimeDecimals);
    op.OpPrice = in.Real(RateDecimals);
    if (in.More()) {
        op.OpTimeM = in.Real(3);
        op.OpTimeA = in.Real(3);
    }
    if (in.More()) {
        in.Real();
        op.KoefTime = in.Real(3);
    }

    in.NumLine();
    op.OpNumWrk = in.Int();
    op.OpKoeArmT = in.Real(4);
    op.OpKoeArmT2 = in.Real(4);
    op.KSpeedMach = in.Real(4);
    if (version > 363) {
        op.OPTWNum = uint8_t(in.Int());
        op.OPOpNum = uint8_t(in.Int());
    }
    SettleRegripPair(op);

    QString code = in.Str(unicode);
    if (version < 364) {
        code = PadRightStr(code, 12);
        op.OPTWNum = uint8_t(WorkKindLetterIndex(code[0]));
        op.OPOpNum = uint8_t(OpTypeLetterIndex(code[1]));
    }
    op.OpCode = [&] {
        if (!OpCodeBuilt(code))
            return FixedWidthStr(code, 12);
        OpCodeParts parts;
        SplitOpCode(op.OPTWNum, op.OPOpNum, code, parts);
        return ComposeOpCodeFromParts(parts);
    }();

    in.NumLine();
    op.NumFix = uint8_t(in.Int());
    op.LenFix = in.Real(3);
    if (in.More())
        op.TimFix = in.Real(3);
    in.NumLine();
    op.NumChain = uint8_t(in.Int());
    op.LenChain = in.Real(3);
    if (in.More())
        op.TimChain = in.Real(3);

    in.NumLine();
    op.OpNum = withNumbers ? in.Int() : 0;
    op.OpNUT = in.Real(RateDecimals);
    op.OpComment = in.Str(unicode);
    in.NumLine();
    op.OPKvali = uint8_t(in.Int());
    in.Skip(2);

    op.LenSeams = Seams();
    in.NumLine();
    const int32_t ns = version < 229 ? 8 : in.Int();
    if (version > 275)
        in.Int();
    const int32_t n0 = version < 338 ? 80 : in.Int();
    if (in.Failed() || !InRange(ns, 0, MaxSeamSegments) || !InRange(n0, 0, MaxDopTimeElems))
        return false;
    op.LenSeams.ns = ns;
    op.OpDopTimex.n0 = n0;
    op.OpPicName = in.Str(unicode);
    for (int32_t j = 1; j <= ns; ++j) {
        in.NumLine();
        for (int32_t v = 1; v <= 4; ++v)
            op.LenSeams.s[std::size_t(j)][std::size_t(v)] = in.Real(3);
        in.Skip(2);
    }
    return !in.Failed();
}

bool ParseOpsDB(TDataReader &in, Ops &doc, int32_t &count, bool withNumbers, bool nameOnly)
{
    TOpsDBHeader h;
    if (!ReadHeader(in, h))
        return false;
    for (int32_t e = 0; e <= h.count; ++e) {
        Op &op = doc.o.Edit(std::size_t(e));
        op.OpName = in.Str(h.unicode);
        if (nameOnly)
            return !in.Failed();
        if (!ReadLineBlock(in, op, h.version, h.steps, h.unicode, withNumbers))
            return false;
    }
    if (!in.Eof()) {
        for (int32_t e = 0; e <= h.k1; ++e) {
            doc.o.Edit(std::size_t(e)).OpMachSpd = in.Str(h.unicode);
            in.Skip(2);
        }
    }
    if (!in.Failed()) {
        if (!in.Eof())
            for (int32_t b = 0; b <= h.k2 && !in.Failed(); ++b)
                in.Skip(7);
        // Elements cut short, or a file that ends where a line's elements should stand, are damage: a save
        // would store the times read so far as the operation's own. Files before 338 store no counts.
        if (!in.Eof()) {
            for (int32_t e = 1; e <= h.count; ++e) {
                DopTimeElements &elems = doc.o.Edit(std::size_t(e)).OpDopTimex;
                if (!ReadDopTimeElems(in, elems, elems.n0, h.unicode))
                    return false;
            }
        } else if (h.version >= 338) {
            for (int32_t e = 1; e <= h.count; ++e)
                if (doc.o[std::size_t(e)].OpDopTimex.n0 > 0)
                    return false;
        }
    }
    count = h.count;
    return !in.Failed();
}

// The name of line 0 alone, without clearing a whole document: the lists read hundreds of files.
bool ReadOpsDBName(const QString &name, QString &opName)
{
    opName.clear();
    const QString path = ResolveCase(name);
    QByteArray bytes;
    if (!EntryAt(name))
        return false;
    if (ReadableOrMissing(name) && TDataReader::ReadWholeFile(path, bytes)) {
        TDataReader in(bytes);
        TOpsDBHeader h;
        if (ReadHeader(in, h)) {
            opName = in.Str(h.unicode);
            if (!in.Failed())
                return true;
        }
    }
    // The mark keeps it from being written over unasked.
    NameDamagedFile(name);
    return false;
}

// The node files of group g found in the folder, by number, whatever the case of their names.
QMap<int32_t, QString> NodeFiles(int32_t g)
{
    QMap<int32_t, QString> files;
    const QString folder = ResolveCase(TechNodeFolder);
    const QRegularExpression pattern(QStringLiteral("^#wNd_([1-9][0-9]{0,2})\\.%1$").arg(g),
                                     QRegularExpression::CaseInsensitiveOption);
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : names) {
        const QRegularExpressionMatch m = pattern.match(entry);
        if (m.hasMatch()) {
            const int32_t n = m.captured(1).toInt();
            if (n <= MaxNodesInGroup)
                files.insert(n, QDir(folder).filePath(entry));
        }
    }
    return files;
}

// Nodes 1..k of the group whose files exist; a damaged node file still counts, so that renumbering carries
// it along instead of losing the nodes behind it.
int32_t CountNodeFiles(const QMap<int32_t, QString> &files)
{
    int32_t k = 0;
    while (files.contains(k + 1))
        ++k;
    return k;
}

// The whole file under a second name, which is replaced in one step: an interruption leaves either the old
// or the new file there, never a part of one.
bool CopyReplacing(const QString &from, const QString &to)
{
    QByteArray bytes;
    if (!TDataReader::ReadWholeFile(ResolveCase(from), bytes)) {
        ShowReadError(from);
        return false;
    }
    if (!SafeSave(ResolveCase(to), bytes)) {
        ShowWriteError(to);
        return false;
    }
    // The bytes move, and with them whether they could be read.
    if (FileMarkedDamaged(from))
        MarkFileDamaged(to);
    else
        MarkFileSound(to);
    return true;
}

bool RemoveFile(const QString &path)
{
    if (QFile::remove(path)) {
        MarkFileSound(path);
        return true;
    }
    ShowWriteError(path);
    return false;
}

// Removes the node files of group g numbered above keep, the highest first, so that the group's list stays
// unbroken at every moment.
bool RemoveNodesAbove(int32_t g, int32_t keep)
{
    const QMap<int32_t, QString> files = NodeFiles(g);
    for (auto it = files.constEnd(); it != files.constBegin();) {
        --it;
        if (it.key() > keep && !RemoveFile(it.value()))
            return false;
    }
    return true;
}
} // namespace

QString GetOpsDBFileName(int32_t g)
{
    return TechDBFolder + QStringLiteral("#wOpsDB.") + QString::number(g);
}

QString GetNodeFileName(int32_t g, int32_t n)
{
    if (!GroupInRange(g) || n < 1 || n > MaxNodesInGroup)
        return QString();
    return TechNodeFolder + QStringLiteral("#wNd_") + QString::number(n) + QStringLiteral(".") +
           QString::number(g);
}

bool WriteOpsDBFile(const QString &name, Ops &doc, int32_t count, bool withNumbers)
{
    count = std::clamp(count, 0, MaxOpers);
    const TDataStrLossCheck check;
    TDataWriter out(DataFileUnicode());
    out.I(count, 10)
        .I(StepSlots, 10)
        .I(OpsDBFileVersion, 7)
        .I(0, 10)
        .I(0, 10)
        .I(out.Unicode() ? 1 : 0, 3)
        .Ln();
    for (int32_t e = 0; e <= count; ++e) {
        const int32_t steps = CountOpSteps(doc.o[std::size_t(e)]);
        if (doc.o[std::size_t(e)].NumStep != steps)
            doc.o.Edit(std::size_t(e)).NumStep = steps;
        const Op &op = doc.o[std::size_t(e)];
        out.S(op.OpName);
        out.I(op.OpGroup, 10).I(op.OpType, 10).I(1, 5).I(steps, 5).I(0, 3).I(op.OPVer, 6).Ln();
        for (int32_t k = 0; k < steps; ++k) {
            out.S(op.OpSteps[std::size_t(k)]);
            out.I(0, 5).I(0, 5).I(0, 5).I(0, 5).Ln();
            out.Ln();
        }
        out.I(0, 5).I(op.OpMachType, 10).I(0, 5).Ln();
        out.S(op.OpMachName);
        out.S(op.OpAddMh1);
        out.S(op.OpAddMh1Com);
        out.S(op.OpAddMh2);
        out.S(op.OpAddMh2Com);
        out.S(op.OpDepthSeam);
        const ATm &t = op.OpAddTime;
        for (float v : {t.InCheckT, t.MidCheckT, t.OutCheckT, t.ArmT, t.FixT, t.ComT, t.ChainT})
            out.Shown(v, 12, 3);
        out.Ln();
        out.Shown(op.OpTime0, 10, 3).Shown(op.OpPrice, 10, RateDecimals).Shown(op.OpTimeM, 10, 3);
        out.Shown(op.OpTimeA, 10, 3).R(0, 10, 3).Shown(op.KoefTime, 10, 3).Ln();
        out.I(op.OpNumWrk, 5)
            .Shown(op.OpKoeArmT, 8, 4)
            .Shown(op.OpKoeArmT2, 8, 4)
            .Shown(op.KSpeedMach, 10, 4);
        out.I(op.OPTWNum, 5).I(op.OPOpNum, 5).I(0, 5).Ln();
        out.S(op.OpCode);
        out.I(op.NumFix, 8).Shown(op.LenFix, 10, 3).Shown(op.TimFix, 12, 3).Ln();
        out.I(op.NumChain, 8).Shown(op.LenChain, 8, 3).Shown(op.TimChain, 10, 3).Ln();
        if (withNumbers)
            out.I(op.OpNum, 5).Shown(op.OpNUT, 15, RateDecimals).I(0, 5).I(0, 5).Ln();
        else
            out.Shown(op.OpNUT, 15, RateDecimals).I(0, 5).I(0, 5).I(0, 5).Ln();
        out.S(op.OpComment);
        out.I(op.OPKvali, 8).Ln();
        out.EmptyLines(2);
        Seams seams = op.LenSeams;
        CountSeams(seams);
        const int32_t n0 = std::clamp(op.OpDopTimex.n0, 0, MaxDopTimeElems);
        out.I(seams.ns, 5).I(0, 3).I(n0, 5).I(0, 3).Ln();
        out.S(op.OpPicName);
        for (int32_t j = 1; j <= seams.ns; ++j) {
            for (int32_t v = 1; v <= 4; ++v)
                out.Shown(seams.s[std::size_t(j)][std::size_t(v)], 10, 3);
            out.Ln();
            out.EmptyLines(2);
        }
    }
    // Only line 0 keeps its speed information, and the old block of reserved figures stays one empty block.
    out.S(doc.o[0].OpMachSpd);
    out.EmptyLines(2);
    for (int32_t line = 0; line < 5; ++line) {
        for (int32_t k = 0; k < 6; ++k)
            out.R(0, 10, 3);
        out.I(0, 10).I(0, 10).I(0, 10).Ln();
    }
    out.EmptyLines(2);
    for (int32_t e = 1; e <= count; ++e) {
        const DopTimeElements &elems = doc.o[std::size_t(e)].OpDopTimex;
        WriteDopTimeElems(out, elems, std::clamp(elems.n0, 0, MaxDopTimeElems));
    }
    // A string that lost letters without the Unicode flag has the file written again with it.
    if (!out.Unicode() && check.Lost()) {
        const TUnicodeDataFile unicode;
        return WriteOpsDBFile(name, doc, count, withNumbers);
    }
    if (SafeSave(ResolveCase(name), out.Bytes()))
        return true;
    ShowWarning(WithWriteFailureReason(
        ColonText(TechMsg(QStringLiteral("T273"), QStringLiteral("Не удалось записать файл"))) + name, name));
    return false;
}

bool ReadOpsDBFile(const QString &name, Ops &doc, int32_t &count, bool withNumbers, bool nameOnly)
{
    ClearAllOps(doc);
    count = 0;
    const QString path = ResolveCase(name);
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // A whole group or node is what its window writes back; a name alone is only looked at.
    if (!nameOnly)
        NoteFileSeen(path);
    QByteArray bytes;
    bool ok = TDataReader::ReadWholeFile(path, bytes);
    if (ok) {
        TDataReader in(bytes);
        ok = ParseOpsDB(in, doc, count, withNumbers, nameOnly);
    }
    if (!ok) {
        ClearAllOps(doc);
        count = 0;
        if (!nameOnly)
            ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    if (!nameOnly)
        MarkFileSound(name);
    doc.NumberOpers = nameOnly ? 0 : count;
    // Lines of a type that is neither operation nor node header are repaired here, where they come in, and
    // keep their error mark, so the technology they are taken into shows them red and holds no bad type. Line
    // 0 is the file's own header, never taken into a technology.
    for (int32_t e = 1; e <= doc.NumberOpers; ++e) {
        const Op &line = doc.o[std::size_t(e)];
        if (line.OpType != 1 && line.OpType != 2) {
            Op &edit = doc.o.Edit(std::size_t(e));
            edit.OpType = 1;
            edit.OPErr = true;
        }
        // The files keep no work place: an operation stands at the one place of a new operation with its
        // whole time there, the time its norm time and price are computed from.
        if (doc.o[std::size_t(e)].OpType == 1) {
            Op &edit = doc.o.Edit(std::size_t(e));
            edit.OPUCh.num = 1;
            edit.OPUCh.nom[0] = edit.OpNPart;
            edit.OPUCh.tim[0] = edit.OpTime0;
            edit.OpCurUch = edit.OpNPart;
            edit.OpUchTime = edit.OpTime0;
        }
    }
    return true;
}

bool ReadOpsGroup(int32_t g, Ops &doc, int32_t &count, bool nameOnly)
{
    if (!GroupInRange(g)) {
        ClearAllOps(doc);
        count = 0;
        return false;
    }
    return ReadOpsDBFile(GetOpsDBFileName(g), doc, count, false, nameOnly);
}

bool LoadOpsGroup(int32_t g, Ops &doc, int32_t &count)
{
    const TWaitCursor wait;
    return ReadOpsGroup(g, doc, count, false);
}

bool SaveOpsGroup(int32_t g, Ops &doc)
{
    if (!GroupInRange(g) || !MayWriteOver(GetOpsDBFileName(g)))
        return false;
    RemoveUnnamedOps(doc);
    for (int32_t e = 0; e <= doc.NumberOpers; ++e)
        if (doc.o[std::size_t(e)].OpNum != 0)
            doc.o.Edit(std::size_t(e)).OpNum = 0;
    return WriteOpsDBFile(GetOpsDBFileName(g), doc, doc.NumberOpers, false);
}

bool LoadGroupNames()
{
    GroupCount = 0;
    GroupNames.fill(QString());
    for (int32_t g = 1; g <= MaxGroups; ++g) {
        const QString name = GetOpsDBFileName(g);
        // A group file that cannot be read still holds its number, so that no new group is written over it.
        if (!EntryAt(name))
            break;
        QString groupName;
        ReadOpsDBName(name, groupName);
        groupName = TrimStr(groupName);
        GroupNames[std::size_t(g)] = groupName.isEmpty() ? QStringLiteral("?????") : groupName;
        GroupCount = g;
    }
    return GroupCount > 0;
}

int32_t CountGroupFiles()
{
    int32_t g = 0;
    while (g < MaxGroups && EntryAt(GetOpsDBFileName(g + 1)))
        ++g;
    return g;
}

void DeleteOpsGroup(int32_t g)
{
    LoadGroupNames();
    if (g < 1 || g > GroupCount)
        return;
    const QString deleted = TrimStr(GroupNames[std::size_t(g)]);
    // Each following group is first written under the lower number, nodes before the group file, and only the
    // last group's files are removed at the end: an interruption leaves every group whole and readable, at
    // worst with one group twice.
    bool ok = true;
    for (int32_t h = g + 1; h <= GroupCount && ok; ++h) {
        const int32_t nodes = CountNodeFiles(NodeFiles(h));
        ok = RemoveNodesAbove(h - 1, nodes);
        for (int32_t i = 1; i <= nodes && ok; ++i)
            ok = CopyReplacing(GetNodeFileName(h, i), GetNodeFileName(h - 1, i));
        ok = ok && CopyReplacing(GetOpsDBFileName(h), GetOpsDBFileName(h - 1));
    }
    ok = ok && RemoveNodesAbove(GroupCount, 0) && RemoveFile(ResolveCase(GetOpsDBFileName(GroupCount)));
    if (!ok) {
        LoadGroupNames();
        return;
    }
    --GroupCount;
    if (DBOps && TrimStr(DBOps->o[0].OpName) == deleted) {
        if (GroupCount > 0)
            LoadOpsGroup(1, *DBOps, DBOps->NumberOpers);
        else
            ClearAllOps(*DBOps);
    }
    LoadGroupNames();
}

bool SaveGroupNode(int32_t g, int32_t n, Ops &doc)
{
    const QString name = GetNodeFileName(g, n);
    if (name.isEmpty() || !MayWriteOver(name))
        return false;
    RemoveUnnamedOps(doc);
    TDecimalSum price = PriceSum();
    double time = 0; // the node's seconds, whatever unit the table shows them in
    for (int32_t e = 1; e <= doc.NumberOpers; ++e) {
        price.Add(GetOpPrice(doc.o[std::size_t(e)]));
        time += OpNormSeconds(doc.o[std::size_t(e)]);
    }
    Op &head = doc.o.Edit(0);
    head.OpPrice = float(price.Value());
    head.OpTime0 = KeptFullTime(time);
    const bool ok = WriteOpsDBFile(name, doc, doc.NumberOpers, true);
    CurNode = n;
    return ok;
}

bool LoadGroupNode(int32_t g, int32_t n, Ops &doc, bool nameOnly)
{
    const QString name = GetNodeFileName(g, n);
    if (name.isEmpty())
        return false;
    int32_t count = 0;
    const bool ok = ReadOpsDBFile(name, doc, count, true, nameOnly);
    doc.NumberOpers = count;
    if (ok && !nameOnly)
        CurNode = n;
    return ok;
}

bool ListGroupNodes(int32_t g, QStringList &list)
{
    list.clear();
    if (!GroupInRange(g))
        return false;
    const TWaitCursor wait;
    for (int32_t n = 1; n <= MaxNodesInGroup; ++n) {
        QString name;
        const QString file = GetNodeFileName(g, n);
        // A node file that cannot be read keeps its number under a stand-in name: a node's number is its
        // place in the list, and a new node takes the number after the last.
        if (!ReadOpsDBName(file, name)) {
            if (!EntryAt(file))
                break;
            name = UnreadNodeName;
        }
        list << name;
    }
    return !list.isEmpty();
}

bool DeleteGroupNode(const QString &name, int32_t g, int32_t n, bool ask)
{
    if (GetNodeFileName(g, n).isEmpty())
        return false;
    if (ask) {
        const QString question = ColonText(TechMsg(QStringLiteral("T272"), QStringLiteral("Удалить узел"))) +
                                 TrimStr(name) + ParenText(QString::number(n));
        if (AskYesNo(question, true) != 0)
            return false;
    }
    // The nodes are counted from the folder now, not from a list made earlier. Each following node is written
    // under the lower number before the last file goes, so that the list never breaks in between.
    const int32_t count = CountNodeFiles(NodeFiles(g));
    if (n > count)
        return false;
    for (int32_t k = n + 1; k <= count; ++k)
        if (!CopyReplacing(GetNodeFileName(g, k), GetNodeFileName(g, k - 1)))
            return false;
    return RemoveFile(ResolveCase(GetNodeFileName(g, count)));
}
