/*
 * Reads, writes and edits a table of named colours, and edits the thread list held in Threads,
 * without any window. The reader and the writer share one layout and must be changed together: a
 * count and a coding flag in front, then a name and a colour value for each entry. Colour entries
 * are numbered from 1, yet FindThreadColor, StoreYarn and DeleteYarn deal in 0-based places.
 * Stored counts are held to the array bounds before they are used as an index.
 */
#include "dt_threadcolors.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "dt_datafile.h"
#include "dt_mashdb.h"
#include "p_path.h"
#include "p_safesave.h"

#include <algorithm>

QString GetThreadColorsFileName()
{
    const QString deflt = DepositoryDir + QStringLiteral("threadcolors.dat");
    if (!RegIni)
        return deflt;
    return LocalPath(RegIni->ReadString(QStringLiteral("Technolog"), QStringLiteral("threadcolors"), deflt));
}

bool ReadThreadColors(const QString &name, colors &table)
{
    QByteArray bytes;
    bool missing = false;
    if (!TDataReader::ReadExistingFile(name, bytes, missing)) {
        if (missing)
            table = colors{};
        return false;
    }
    // Read into a table of its own, taken only when every entry the file counts was read.
    colors read;
    TDataReader in(bytes);
    in.NumLine();
    // A file that counts 60 entries gives the first 50, so the index below stays inside the array.
    const int32_t count = ClampI(in.Int(), 0, MaxThreadColors);
    // The coding flag is set only by a table whose names the code page could not hold.
    const bool unicode = in.More() && in.Int() != 0;
    for (int32_t i = 1; i <= count && !in.Failed(); ++i) {
        color &entry = read.c[std::size_t(i)];
        entry.name = in.Str(unicode);
        in.NumLine();
        entry.rgb = in.Int();
        read.n = i;
    }
    if (in.Failed()) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    MarkFileSound(name);
    table = read;
    return true;
}

bool WriteThreadColors(const QString &name, const colors &table)
{
    const int32_t count = ClampI(table.n, 0, MaxThreadColors);
    // Both passes run this one builder, so the two forms of the file differ only in the flag and
    // the coding of the names.
    const auto build = [&](bool unicode) {
        TDataWriter out(unicode);
        out.I(count).I(unicode ? 1 : 0, 3).I(ThreadColorsFileVersion, 5).Ln();
        for (int32_t i = 1; i <= count; ++i) {
            out.S(table.c[std::size_t(i)].name);
            out.I(table.c[std::size_t(i)].rgb).Ln();
        }
        return out.Bytes();
    };
    // Plain text as ever, unless a name would lose letters: then the names are coded with the flag set.
    const TDataStrLossCheck check;
    QByteArray bytes = build(false);
    if (check.Lost())
        bytes = build(true);
    // A refusal returns false without ShowWriteError, which is kept for a save that was tried and
    // failed.
    if (!MayWriteOver(name))
        return false;
    if (SafeSave(ResolveCase(name), bytes))
        return true;
    ShowWriteError(name);
    return false;
}

void PackThreadColors(colors &table)
{
    // Every named row is kept: stopping at the first empty name would lose the colours below it.
    int32_t n = 0;
    // Packing in place works because n never passes i: no row is overwritten before it is read.
    // With names in rows 1 and 3 only, row 3 is copied to row 2.
    for (int32_t i = 1; i <= MaxThreadColors; ++i) {
        color entry = table.c[std::size_t(i)];
        entry.name = TrimStr(entry.name);
        if (!entry.name.isEmpty())
            table.c[std::size_t(++n)] = entry;
    }
    // The rows behind the last kept one still hold copies of what moved up, so they are emptied.
    for (int32_t i = n + 1; i <= MaxThreadColors; ++i)
        table.c[std::size_t(i)] = color{};
    table.n = n;
    // The sort covers rows 1..n and is stable: names that differ only in case keep their order.
    std::stable_sort(table.c.begin() + 1, table.c.begin() + 1 + n,
                     [](const color &a, const color &b) { return a.name.toUpper() < b.name.toUpper(); });
}

void MoveThreadColor(colors &table, int32_t from, int32_t to)
{
    if (from < 1 || from > MaxThreadColors || to < 1 || to > MaxThreadColors || from == to)
        return;
    auto first = table.c.begin();
    // With A B C D in rows 1..4, moving 2 to 4 gives A C D B, and moving 4 to 2 gives A D B C.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    // A filled row moved past n would drop out of the count, so n grows to the last filled row; it
    // never shrinks here.
    int32_t last = 0;
    for (int32_t i = 1; i <= MaxThreadColors; ++i)
        if (!TrimStr(table.c[std::size_t(i)].name).isEmpty() || table.c[std::size_t(i)].rgb != 0)
            last = i;
    table.n = std::max(table.n, last);
}

int32_t FindThreadColor(const colors &table, const QString &name)
{
    const QString wanted = TrimStr(name);
    // Case matters in this comparison, and the first of several equal names wins.
    for (int32_t i = 1; i <= ClampI(table.n, 0, MaxThreadColors); ++i)
        if (TrimStr(table.c[std::size_t(i)].name) == wanted)
            return i - 1;
    return -1;
}

void ClampYarn(YarnR &yarn)
{
    yarn.Namex = TrimStr(yarn.Namex);
    yarn.Tex = TrimStr(yarn.Tex);
    yarn.Weight = std::clamp(yarn.Weight, 0.0f, 1000.0f);
    yarn.Up = ClampI(yarn.Up, 0, 100);
    yarn.Down = ClampI(yarn.Down, 0, 400);
}

TYarnStore StoreYarn(Threads &threads, const YarnR &yarn, int32_t &index)
{
    if (TrimStr(yarn.Tex).isEmpty())
        return TYarnStore::Empty;
    const int32_t count = ClampI(threads.NumYarnData, 0, MaxThreadsInList);
    const int32_t found = FindYarnByTex(threads, yarn.Tex);
    // The place found counts from 1; anything outside 1..count is treated as a new thread.
    if (found > 0 && found <= count) {
        index = found - 1;
        threads.YarnData[std::size_t(index)] = yarn;
        return TYarnStore::Replaced;
    }
    // Like the Empty case, this one leaves index unset.
    if (count >= MaxThreadsInList)
        return TYarnStore::Full;
    index = count;
    threads.YarnData[std::size_t(index)] = yarn;
    threads.NumYarnData = count + 1;
    return TYarnStore::Added;
}

void DeleteYarn(Threads &threads, int32_t i)
{
    const int32_t count = ClampI(threads.NumYarnData, 0, MaxThreadsInList);
    if (i < 0 || i >= count)
        return;
    std::move(threads.YarnData.begin() + i + 1, threads.YarnData.begin() + count,
              threads.YarnData.begin() + i);
    // After the shift the last slot is a leftover: deleting 1 of 4 moves 2 and 3 down and clears
    // slot 3.
    threads.YarnData[std::size_t(count - 1)] = YarnR{};
    threads.NumYarnData = count - 1;
}
