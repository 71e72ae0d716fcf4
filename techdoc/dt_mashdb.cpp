#include "dt_mashdb.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "dt_datafile.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_folders.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <memory>

namespace
{
constexpr int32_t ThreadSlots = 3;
// Old files may hold a block of seam lengths per work place.
constexpr int32_t MaxSeamBlocks = MaxPlace + 1;
constexpr int32_t ThreadsFileVersion = 371;

void WriteMachine(TDataWriter &out, const MashData &m)
{
    out.S(m.NameMachine);
    out.S(m.Comment);
    out.I(0, 8).R(m.koef[1], 10, 3).R(m.koef[0], 10, 3).Ln();
    out.S(m.TypeSteg);
    out.S(m.NSteg);
    out.R(m.Speed, 10, 3).Text(QStringLiteral("    "));
    out.Text(PadLeftStr(GetWorkKindLetter(m.TypeWorkNum), 10)).I(m.TypeWorkNum, 5).Ln();
    out.S(m.MachSpdInfo);
    out.R(m.oxx.LenSeam, 10, 3).I(m.TypeWorkNum, 5).Ln();
    out.R(m.oxx.LenChains, 10, 3).R(m.FirstLen, 10, 3).R(m.KoefL, 10, 3).Ln();
    out.R(m.KoefAddTm, 12, 5).R(m.koef[2], 10, 3).I(ThreadSlots, 3).Ln();
    for (int32_t j = 1; j <= ThreadSlots; ++j) {
        const YarnR &y = m.TypeThread[std::size_t(j)];
        out.R(y.Weight, 8, 3).Ln();
        out.I(y.Up, 8).I(y.Down, 8).I(0, 3).Text(QStringLiteral(" ")).I(y.color).Ln();
        out.S(y.Tex);
        out.S(y.colorname);
    }
}

// One named entry after its name line; false when it is damaged.
bool ReadMachine(TDataReader &in, MashData &m, int32_t version, int32_t blocks, bool unicode)
{
    m.Comment = in.Str(unicode);
    in.NumLine();
    in.Int();
    m.koef[1] = in.Real();
    m.koef[0] = in.Real();
    m.TypeSteg = in.Str(unicode);
    m.NSteg = in.Str(unicode);
    in.NumLine();
    m.Speed = in.Real();
    if (version < 371 && in.More()) {
        const QString word = DecodeDataStr(in.Word(), false);
        if (!word.isEmpty()) {
            m.TypeWork = word[0];
            m.TypeWorkNum = uint8_t(WorkKindLetterIndex(word[0]));
        }
    }
    m.oxx = obslen();
    in.Skip(3 * blocks);
    m.MachSpdInfo = in.Str(unicode);
    in.NumLine();
    in.Real();
    if (version >= 371) {
        m.TypeWorkNum = uint8_t(in.Int());
        m.TypeWork = GetWorkKindLetter(m.TypeWorkNum).at(0);
    }
    in.NumLine();
    in.Real();
    if (in.More())
        m.FirstLen = in.Real();
    if (in.More())
        m.KoefL = in.Real();
    in.NumLine();
    m.KoefAddTm = in.Real();
    m.koef[2] = in.More() ? in.Real() : 0;
    int32_t slotCount = in.More() ? in.Int() : 0;
    if (slotCount == 0)
        slotCount = 2;
    if (in.Failed() || slotCount < 0 || slotCount > ThreadSlots)
        return false;
    for (int32_t j = 1; j <= slotCount; ++j) {
        YarnR &y = m.TypeThread[std::size_t(j)];
        in.NumLine();
        y.Weight = in.Real();
        in.NumLine();
        y.Up = in.Int();
        y.Down = in.Int();
        if (version > 342) {
            in.Int();
            y.color = in.Int();
        }
        y.Tex = in.Str(unicode);
        y.colorname = TrimStr(in.Str(unicode));
    }
    return !in.Failed();
}

bool ParseMachDB(TDataReader &in, int32_t &count, Mchns &table)
{
    in.NumLine();
    const int32_t n = in.Int();
    int32_t version = in.More() ? in.Int() : 0;
    if (version == 3330)
        version = 333;
    const bool unicode = in.More() ? in.Int() != 0 : false;
    const int32_t blocks = in.More() ? in.Int() : 16;
    if (in.Failed() || n < 0 || n > MaxMachines || blocks < 0 || blocks > MaxSeamBlocks)
        return false;
    count = 0;
    for (int32_t i = 1; i <= n; ++i) {
        // Unnamed entries are not written but counted in the header, so the last names read past the end.
        QString name;
        if (!DecodeDataStrInto(in.LineOrEmpty(), unicode, name) || in.Failed())
            return false;
        if (TrimStr(name).isEmpty())
            continue;
        ++count;
        MashData &m = table.Edit(std::size_t(count));
        m.NameMachine = name;
        if (!ReadMachine(in, m, version, blocks, unicode))
            return false;
    }
    return true;
}

void ClearThread(YarnR &y)
{
    y = YarnR();
}
} // namespace

QString GetMachDBFileName()
{
    return TechDBFolder + QStringLiteral("@@Mashs.dat");
}

QString GetAddMachDBFileName()
{
    return TechDBFolder + QStringLiteral("@@AMashs.dat");
}

QString GetThreadFileName()
{
    // Every settings dialog's OK writes "TechDBDir" as the technology database folder: were the default
    // another folder, the thread list would move there at the first OK and its threads be lost from sight.
    QString folder = TechDBFolder;
    if (RegIni)
        folder =
            LocalPath(RegIni->ReadString(QStringLiteral("Technolog"), QStringLiteral("TechDBDir"), folder));
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    const QString deflt = folder + QStringLiteral("wYarn.DAT");
    if (!RegIni)
        return deflt;
    return LocalPath(RegIni->ReadString(QStringLiteral("Technolog"), QStringLiteral("threadfile"), deflt));
}

namespace
{
QByteArray BuildMachDBFile(int32_t count, const Mchns &table)
{
    count = std::clamp(count, 0, MaxMachines);
    return BuildDataFile([&](bool unicode) {
        TDataWriter out(unicode);
        out.I(count, 5).I(MachDBFileVersion, 6).I(out.Unicode() ? 1 : 0, 3).I(0, 5).Ln();
        for (int32_t i = 1; i <= count; ++i)
            if (!TrimStr(table[std::size_t(i)].NameMachine).isEmpty())
                WriteMachine(out, table[std::size_t(i)]);
        return out.Bytes();
    });
}

bool SaveMachDBBytes(const QString &name, const QByteArray &bytes)
{
    if (SafeSave(ResolveCase(name), bytes))
        return true;
    ShowError(WithWriteFailureReason(
        TrimStr(TechMsg(QStringLiteral("TFILEWRITEERR"), QStringLiteral("File Write Error:"))) +
            QStringLiteral(" ") + name,
        name));
    return false;
}
} // namespace

bool WriteMachDBFile(const QString &name, int32_t count, const Mchns &table)
{
    return SaveMachDBBytes(name, BuildMachDBFile(count, table));
}

bool ReadMachDBFile(const QString &name, int32_t &count, Mchns &table)
{
    QByteArray bytes;
    bool missing = false;
    if (!TDataReader::ReadExistingFile(name, bytes, missing))
        return false;
    // Read into a copy, so that a damaged file leaves the table as it was.
    Mchns work = table;
    int32_t workCount = 0;
    TDataReader in(bytes);
    if (!ParseMachDB(in, workCount, work)) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    MarkFileSound(name);
    table = work;
    count = workCount;
    return true;
}

namespace
{
// What each table was when its file was last read or written whole, by the file's name; for a file that could
// not be read, the table that stands in for it.
QHash<QString, QByteArray> &TablesAsFiled()
{
    static QHash<QString, QByteArray> tables;
    return tables;
}

// No file holds no machines; a damaged one leaves the table in memory as it is.
bool LoadMachTable(const QString &name, Mchns &table, int32_t &count)
{
    if (!EntryAt(name)) {
        ClearMachList(table, count);
        TablesAsFiled().remove(name);
        return false;
    }
    Mchns read;
    int32_t readCount = 0;
    ClearMachList(read, readCount);
    if (!ReadMachDBFile(name, readCount, read)) {
        // A file damaged before it was ever read whole leaves the empty table to stand in for it, which the
        // windows show until it is changed: an OK without a change has nothing to write over the file. (Once
        // read, the table as read stays the one a change is told by.)
        if (!TablesAsFiled().contains(name))
            TablesAsFiled()[name] = BuildMachDBFile(count, table);
        return false;
    }
    table = read;
    count = readCount;
    const QByteArray bytes = BuildMachDBFile(count, table);
    NoteFileAsRead(name, bytes);
    TablesAsFiled()[name] = bytes;
    return true;
}

// A table as it was read is not written again: the file keeps the kind letters of the language that wrote it;
// nor one left as it was over the table another program wrote since.
bool SaveMachTable(const QString &name, const Mchns &table, int32_t count)
{
    const QByteArray bytes = BuildMachDBFile(count, table);
    const TWriteChoice choice = ChooseWrite(name, bytes, true);
    if (choice == TWriteChoice::Refused)
        return false;
    if (choice == TWriteChoice::Write) {
        if (!SaveMachDBBytes(name, bytes))
            return false;
        NoteFileAsRead(name, bytes);
    }
    TablesAsFiled()[name] = bytes;
    return true;
}
} // namespace

bool LoadMachDB()
{
    return LoadMachTable(GetMachDBFileName(), MachDB, MachDBCount);
}

bool LoadAddMachDB()
{
    return LoadMachTable(GetAddMachDBFileName(), AddMachDB, AddMachDBCount);
}

bool SaveMachDB()
{
    return SaveMachTable(GetMachDBFileName(), MachDB, MachDBCount);
}

bool MachDBAsFiled()
{
    const auto filed = TablesAsFiled().constFind(GetMachDBFileName());
    return filed != TablesAsFiled().constEnd() && *filed == BuildMachDBFile(MachDBCount, MachDB);
}

bool SaveAddMachDB()
{
    return SaveMachTable(GetAddMachDBFileName(), AddMachDB, AddMachDBCount);
}

bool WriteThreadsFile(const QString &name, const Threads &threads)
{
    const int32_t count = std::clamp(threads.NumYarnData, 0, MaxThreadsInList);
    const TDataStrLossCheck check;
    TDataWriter out(DataFileUnicode());
    out.Text(QStringLiteral(" Threads / Yarns ")).Ln();
    out.I(count, 7)
        .I(ThreadsFileVersion, 7)
        .I(out.Unicode() ? 1 : 0, 2)
        .Text(QStringLiteral("  number "))
        .Ln();
    for (int32_t i = 0; i < count; ++i) {
        const YarnR &y = threads.YarnData[std::size_t(i)];
        out.S(y.Namex);
        out.S(y.Tex);
        out.R(y.Weight, 20, 2).I(0, 3).Text(QStringLiteral("  weight ")).Ln();
        out.I(y.Up, 10).I(y.Down, 10).I(0, 3).Ln();
        out.I(y.color).I(0, 3).I(0, 3).Text(QStringLiteral("  color / reserve ")).Ln();
        out.S(y.colorname);
        out.I(0, 3).I(0, 3).I(0, 3).Text(QStringLiteral("  reserve ")).Ln();
    }
    // A string that lost letters without the Unicode flag has the file written again with it.
    if (!out.Unicode() && check.Lost()) {
        const TUnicodeDataFile unicode;
        return WriteThreadsFile(name, threads);
    }
    if (!MayWriteOver(name))
        return false;
    if (SafeSave(ResolveCase(name), out.Bytes()))
        return true;
    ShowWriteError(name);
    return false;
}

bool ReadThreadsFile(const QString &name, Threads &threads)
{
    QByteArray bytes;
    bool missing = false;
    if (!TDataReader::ReadExistingFile(name, bytes, missing)) {
        if (missing) {
            threads.NumYarnData = 0;
            for (YarnR &y : threads.YarnData)
                ClearThread(y);
        }
        return false;
    }
    // Read into a record of its own, taken only when the whole list has been read.
    auto read = std::make_unique<Threads>();
    for (YarnR &y : read->YarnData)
        ClearThread(y);
    TDataReader in(bytes);
    in.Line();
    in.NumLine();
    const int32_t n = in.Int();
    int32_t version = 0;
    if (in.More() && !TextToInt(QString::fromLatin1(in.Word()), version))
        version = 0;
    if (version == 3330)
        version = 333;
    const bool unicode = version >= 365 && in.More() ? in.Int() != 0 : false;
    bool ok = !in.Failed() && n >= 0;
    // Threads beyond the table are left in the file.
    const int32_t take = std::min(std::max(n, 0), MaxThreadsInList);
    for (int32_t i = 0; i < take && ok; ++i) {
        YarnR &y = read->YarnData[std::size_t(i)];
        y.Namex = in.Str(unicode);
        y.Tex = in.Str(unicode);
        in.NumLine();
        y.Weight = in.Real();
        in.Int();
        in.NumLine();
        y.Up = in.Int();
        y.Down = in.Int();
        in.NumLine();
        y.color = in.Int();
        if (version > 341)
            y.colorname = in.Str(unicode);
        in.Skip(1);
        ok = !in.Failed();
    }
    if (!ok) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    // Threads past the table are not read: the file is not written over with the rest unasked.
    if (take < n)
        MarkFileDamaged(name);
    else
        MarkFileSound(name);
    read->NumYarnData = take;
    threads = *read;
    return true;
}

int32_t FindYarnByTex(const Threads &threads, const QString &text)
{
    const QString key = UpperStr(TrimStr(text));
    if (key.isEmpty())
        return 0;
    const int32_t count = std::clamp(threads.NumYarnData, 0, MaxThreadsInList);
    for (int32_t i = 0; i < count; ++i)
        if (UpperStr(TrimStr(threads.YarnData[std::size_t(i)].Tex)) == key)
            return i + 1;
    return 0;
}
