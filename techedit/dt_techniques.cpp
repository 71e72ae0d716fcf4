/*
 * Keeps technique groups as ini-style text files in TechDBFolder, one section per technique, and
 * edits two tables in memory: the elements of a DopTimeElements and the global TimeSteps. A group
 * name becomes a path through GetTechniqueFileName. The group readers check the file's layout
 * first, name a damaged file and still read it; a whole-group save passes MayWriteOver, then
 * copies the old file, then replaces it. Table rows count from 1, with 0 meaning none, and the
 * table edits touch no file.
 */
#include "dt_techniques.h"

#include "d_Common.h"
#include "d_cells.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "dt_folders.h"
#include "p_codepage.h"
#include "p_inifile.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace
{
const QString GroupExt = QStringLiteral("opc");
const QString BackupExt = QStringLiteral("~op");

// Lists the folder afresh at each call, so a group that another program has added counts too. Case
// is ignored: "Drill" is taken when "drill.opc" stands there.
bool ListsGroup(const QString &name)
{
    QStringList groups;
    ListTechniqueGroups(groups);
    return std::any_of(groups.begin(), groups.end(),
                       [&](const QString &g) { return g.compare(name, Qt::CaseInsensitive) == 0; });
}

// A group file read as far as it goes is named, and marked so that a save asks before it goes over it.
void NameGroupFileIfCut(const QString &fileName)
{
    // TechniqueGroupWhole also answers false for a file that does not open, so readability is
    // tested first; otherwise such a file would be named here as damaged.
    if (ReadableOrMissing(fileName) && !TechniqueGroupWhole(fileName))
        NameDamagedFile(fileName);
}

// Element 1 sits at index 0. The caller keeps i at 1 or more, since 0 would become a huge index
// through the unsigned cast.
DopTimeElem &Elem(DopTimeElements &dopt, int32_t i)
{
    return dopt.time.Edit(std::size_t(i - 1));
}

const DopTimeElem &Elem(const DopTimeElements &dopt, int32_t i)
{
    return dopt.time[std::size_t(i - 1)];
}
} // namespace

// ---- technique groups -----------------------------------------------------------------------------------

QString GetTechniqueFileName(const QString &group)
{
    return TechDBFolder + TrimStr(group) + u'.' + GroupExt;
}

// Built from the resolved path, so the backup takes the spelling the group file has on disk. Only
// the last extension is exchanged.
QString GetTechniqueBackupName(const QString &group)
{
    const QFileInfo file(ResolveCase(GetTechniqueFileName(group)));
    return ResolveCase(file.path() + u'/' + file.completeBaseName() + u'.' + BackupExt);
}

void ListTechniqueGroups(QStringList &list)
{
    list.clear();
    QDir dir(TechDBFolder);
    dir.setNameFilters({QStringLiteral("*.") + GroupExt});
    // Whatever stands at a group's name is listed, a folder or a dangling link too, so that the window that
    // reads it names it rather than the group going missing without a word.
    dir.setFilter(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    const QFileInfoList files = dir.entryInfoList();
    for (const QFileInfo &f : files)
        if (f.suffix().compare(GroupExt, Qt::CaseInsensitive) == 0)
            list.append(TrimStr(f.completeBaseName()));
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

bool TechniqueGroupWhole(const QString &fileName)
{
    QFile file(ResolveCase(fileName));
    if (!file.exists())
        return true;
    // A file that exists but does not open counts as not whole, unlike a missing one.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Only the layout counts here (control characters, brackets, "=" and line ends), which every code page
    // and UTF-8 keep as single bytes; UTF-16 is decoded first.
    QString text;
    // The two mark bytes are dropped before decoding. Read as single bytes, UTF-16 text would show
    // a zero byte beside each Latin letter and fail the control character test below.
    if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    else
        text = QString::fromLatin1(bytes);
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    if (text.isEmpty() || text.endsWith(u'\n'))
        return true;
    // A hand-made file may end without a line end after a whole entry or section.
    const QString last = text.mid(text.lastIndexOf(u'\n') + 1).trimmed();
    // "[Drill]" or "D2=0.5" passes as a last line; "[Dri" or a lone "D" does not.
    return last.isEmpty() || last.startsWith(u';') || last.contains(u'=') ||
           (last.startsWith(u'[') && last.endsWith(u']'));
}

QStringList TechniqueSections(const QString &group)
{
    NameGroupFileIfCut(GetTechniqueFileName(group));
    QStringList sections;
    TIniFile(ResolveCase(GetTechniqueFileName(group))).ReadSections(sections);
    return sections;
}

// The times are read as text and go through ParseFloat, the counterpart of the FloatToShortText
// used in writing. The keys are looked up under the section name as given; only the stored Name is
// trimmed.
void ReadTechnique(const TIniFile &file, const QString &section, DopTimeElem &technique)
{
    technique.Name = TrimStr(section);
    technique.c1 = file.ReadInteger(section, QStringLiteral("C1"), 0);
    technique.c2 = file.ReadInteger(section, QStringLiteral("C2"), 0);
    technique.c3 = file.ReadInteger(section, QStringLiteral("C3"), 0);
    technique.d1 = ParseFloat(file.ReadString(section, QStringLiteral("D1"), QStringLiteral("0.0")));
    technique.d2 = ParseFloat(file.ReadString(section, QStringLiteral("D2"), QStringLiteral("0.0")));
    technique.d3 = ParseFloat(file.ReadString(section, QStringLiteral("D3"), QStringLiteral("0.0")));
}

QList<DopTimeElem> ReadTechniqueGroup(const QString &group, int32_t max)
{
    NameGroupFileIfCut(GetTechniqueFileName(group));
    const TIniFile file(ResolveCase(GetTechniqueFileName(group)));
    QStringList sections;
    file.ReadSections(sections);
    QList<DopTimeElem> techniques;
    for (const QString &section : sections) {
        // Tested before a section is read, so a max of 0 gives an empty list.
        if (techniques.size() >= max)
            break;
        DopTimeElem t;
        ReadTechnique(file, section, t);
        techniques.append(t);
    }
    return techniques;
}

bool WriteTechnique(const QString &group, const DopTimeElem &technique)
{
    const QString name = TrimStr(technique.Name);
    // Having nothing to write is a success, and this is decided before the group name is looked
    // at.
    if (name.isEmpty())
        return true;
    if (TrimStr(group).isEmpty())
        return false;
    const QString fileName = ResolveCase(GetTechniqueFileName(group));
    // A new group file gets the whole-group layout and the ANSI code page like every other group file.
    if (!QFileInfo::exists(fileName)) {
        // A table with one element in row 1 and n0 = 1 makes BuildTechniqueGroup write exactly one
        // section.
        DopTimeElements one;
        one.n0 = 1;
        Elem(one, 1) = technique;
        if (SafeSave(fileName, BuildTechniqueGroup(one)))
            return true;
        ShowWriteError(fileName);
        return false;
    }
    TIniFile file(fileName);
    // The six values form one update, and only the answer of EndUpdate decides whether the
    // technique counts as written.
    file.BeginUpdate();
    file.WriteInteger(name, QStringLiteral("C1"), technique.c1);
    file.WriteInteger(name, QStringLiteral("C2"), technique.c2);
    file.WriteInteger(name, QStringLiteral("C3"), technique.c3);
    file.WriteString(name, QStringLiteral("D1"), FloatToShortText(technique.d1));
    file.WriteString(name, QStringLiteral("D2"), FloatToShortText(technique.d2));
    file.WriteString(name, QStringLiteral("D3"), FloatToShortText(technique.d3));
    if (file.EndUpdate())
        return true;
    ShowWriteError(fileName);
    return false;
}

QByteArray BuildTechniqueGroup(const DopTimeElements &techniques)
{
    QString text;
    // Keeps a count outside the table from running the loop past its last element.
    const int32_t n = std::clamp(techniques.n0, 0, MaxDopTimeElems);
    for (int32_t i = 1; i <= n; ++i) {
        const DopTimeElem &t = Elem(techniques, i);
        const QString name = TrimStr(t.Name);
        // Rows without a name leave no trace in the file, so gaps close on the next reading: with
        // rows 1 and 3 named, the techniques come back as the first and second.
        if (name.isEmpty())
            continue;
        text += u'[' + name + QStringLiteral("]\r\n");
        text += QStringLiteral("C1=%1\r\nC2=%2\r\nC3=%3\r\n").arg(t.c1).arg(t.c2).arg(t.c3);
        text += QStringLiteral("D1=") + FloatToShortText(t.d1) + QStringLiteral("\r\n");
        text += QStringLiteral("D2=") + FloatToShortText(t.d2) + QStringLiteral("\r\n");
        text += QStringLiteral("D3=") + FloatToShortText(t.d3) + QStringLiteral("\r\n");
    }
    // The file's readers take UTF-8 as well; a name the code page cannot hold is not turned into "?".
    return FitsAnsi(text) ? ToAnsi(text) : text.toUtf8();
}

bool SaveTechniqueGroup(const QString &group, const DopTimeElements &techniques)
{
    // Without a name the file would be the hidden ".opc" that no list shows.
    if (TrimStr(group).isEmpty())
        return false;
    const QString fileName = ResolveCase(GetTechniqueFileName(group));
    if (!MayWriteOver(fileName))
        return false;
    // The group file stays in place until the new one is whole, so a failed write never loses the group.
    if (QFileInfo::exists(fileName)) {
        // The copy has to come before SafeSave, because afterwards fileName holds the new group.
        // The earlier backup is removed first, so one generation is kept.
        const QString backup = GetTechniqueBackupName(group);
        QFile::remove(backup);
        CopyFileBlocks(fileName, backup);
    }
    if (SafeSave(fileName, BuildTechniqueGroup(techniques)))
        return true;
    ShowWriteError(fileName);
    return false;
}

// "mill.v2/a" becomes "mill v2 a". A typed ".." is left empty by the trimming.
QString CleanGroupName(const QString &typed)
{
    QString name = typed;
    for (QChar &ch : name)
        if (ch == u'.' || ch == u'\\' || ch == u'/')
            ch = u' ';
    return TrimStr(name);
}

bool CreateTechniqueGroup(const QString &typed)
{
    const QString name = CleanGroupName(typed);
    if (!IsPlainName(name))
        return false;
    // Must precede the save, which would put an empty file in the place of an existing group.
    if (ListsGroup(name)) {
        ShowWarning(TechMsg(QStringLiteral("T1251"), QStringLiteral("Такая группа уже есть")));
        return false;
    }
    const QString fileName = GetTechniqueFileName(name);
    if (SafeSave(fileName, QByteArray()))
        return true;
    ShowWriteError(fileName);
    return false;
}

bool RenameTechniqueGroup(const QString &from, const QString &typed)
{
    const QString name = CleanGroupName(typed);
    if (!IsPlainName(name) || TrimStr(from).isEmpty())
        return false;
    if (ListsGroup(name)) {
        ShowWarning(TechMsg(QStringLiteral("T1251"), QStringLiteral("Такая группа уже есть")));
        return false;
    }
    const QString newName = GetTechniqueFileName(name);
    // QFile::rename does not overwrite, so a file already standing at newName makes it fail.
    if (QFile::rename(ResolveCase(GetTechniqueFileName(from)), newName))
        return true;
    ShowWriteError(newName);
    return false;
}

// ---- additional-time elements ---------------------------------------------------------------------------

int32_t LastNamedDopElem(const DopTimeElements &dopt)
{
    // Searches from the end, so empty rows in between do not matter: names in rows 1 and 4 give 4.
    for (int32_t i = MaxDopTimeElems; i >= 1; --i)
        if (!TrimStr(Elem(dopt, i).Name).isEmpty())
            return i;
    return 0;
}

float CalcDopTimeTotal(DopTimeElements &dopt)
{
    // The sum runs to n0, so n0 is renewed first. A row with counts 2, 1, 0 and times 1.5, 0.5, 3
    // adds 3.5; an unnamed row before the last named one is added as well.
    dopt.n0 = LastNamedDopElem(dopt);
    float total = 0;
    for (int32_t i = 1; i <= dopt.n0; ++i) {
        const DopTimeElem &e = Elem(dopt, i);
        total += float(e.c1) * e.d1 + float(e.c2) * e.d2 + float(e.c3) * e.d3;
    }
    return total;
}

// Copies upward from the row, so each element is read before it is overwritten. Elements beyond
// MaxDopTimeRows stay put, and n0 is not changed here; CalcDopTimeTotal renews it.
void DeleteDopElem(DopTimeElements &dopt, int32_t row)
{
    if (row < 1 || row > MaxDopTimeRows)
        return;
    for (int32_t i = row; i < MaxDopTimeRows; ++i)
        Elem(dopt, i) = Elem(dopt, i + 1);
    Elem(dopt, MaxDopTimeRows) = DopTimeElem();
}

void InsertDopElem(DopTimeElements &dopt, int32_t row)
{
    if (row < 1 || row > MaxDopTimeRows)
        return;
    // Runs from the bottom, or one element would be copied into all the rows below. For the last
    // row the loop does nothing and that row is just emptied.
    for (int32_t i = MaxDopTimeRows; i > row; --i)
        Elem(dopt, i) = Elem(dopt, i - 1);
    Elem(dopt, row) = DopTimeElem();
}

// Goes by n0 and not by names, so n0 must be current. With n0 at 148 and five techniques, two are
// added and n0 ends at 150; with n0 already above 150 none is.
int32_t IncludeTechniques(DopTimeElements &dopt, const QList<DopTimeElem> &techniques)
{
    int32_t added = 0;
    dopt.n0 = std::clamp(dopt.n0, 0, MaxDopTimeElems);
    for (const DopTimeElem &t : techniques) {
        if (dopt.n0 >= MaxDopTimeRows)
            break;
        ++dopt.n0;
        Elem(dopt, dopt.n0) = t;
        ++added;
    }
    return added;
}

// ---- time steps -----------------------------------------------------------------------------------------

QString TimeStepLine(int32_t i)
{
    // TimeSteps is indexed by the step number itself, without the shift that Elem makes.
    const stpr &step = TimeSteps[std::size_t(i)];
    return PadRightCells(LeftCells(TrimStr(step.Name), TimeStepNameWidth), TimeStepNameWidth + 4) +
           QStringLiteral("- ") + FloatToFixed(step.time, 7, 1);
}

// Goes through the same formatting as the line, so 12.34 comes back as 12.3.
float TimeStepShownTime(int32_t i)
{
    return ParseFloat(TrimStr(FloatToFixed(TimeSteps[std::size_t(i)].time, 7, 1)));
}

// The comparison heeds case, unlike that of group names, and the first match wins.
int32_t FindTimeStep(const QString &name)
{
    const QString wanted = TrimStr(name);
    for (int32_t i = 1; i <= std::clamp(TimeStepCount, 0, MaxTimeSteps); ++i)
        if (TrimStr(TimeSteps[std::size_t(i)].Name) == wanted)
            return i;
    return 0;
}

TStepAdd AddTimeStep(const QString &name, float time)
{
    const QString trimmed = TrimStr(name);
    if (trimmed.isEmpty())
        return TStepAdd::NoName;
    // Looked up before the test for a full list, so a known step can get a new time even when no
    // step can be added. The 0 for no match doubles as false.
    if (const int32_t i = FindTimeStep(trimmed)) {
        TimeSteps[std::size_t(i)].time = time;
        return TStepAdd::Replaced;
    }
    if (TimeStepCount >= MaxTimeSteps)
        return TStepAdd::Full;
    ++TimeStepCount;
    TimeSteps[std::size_t(TimeStepCount)] = stpr{trimmed, time};
    return TStepAdd::Added;
}

void DeleteTimeStep(int32_t i)
{
    if (i < 1 || i > TimeStepCount)
        return;
    for (int32_t k = i; k < TimeStepCount; ++k)
        TimeSteps[std::size_t(k)] = TimeSteps[std::size_t(k + 1)];
    // The slot is cleared while the old count still points at it. Deleting step 2 of 3 moves step
    // 3 to 2, empties slot 3 and leaves a count of 2.
    TimeSteps[std::size_t(TimeStepCount)] = stpr();
    --TimeStepCount;
}
