#include "d_modsel.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_datatext.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unicod.h"
#include "p_filestamp.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

int32_t BitModsel(bool b)
{
    return b ? 1 : 0;
}

// Stored as 0 for a model that lies in a base.
int32_t NotInBase(bool stpath)
{
    return stpath ? 0 : 1;
}

} // namespace

void WriteModelNamer(TDataTextWriter &text, const modelnamer &namer, bool unicode)
{
    text.I(ModelDataVersion);
    text.I(BitModsel(unicode), 3);
    text.Ch(' ');
    text.Raw(EncodeDataStr(namer.modelname, unicode));
    text.Ln();
    text.Raw(EncodeDataStr(namer.name, unicode));
    text.Ln();
    text.Raw(EncodeDataStr(namer.cpath, unicode));
    text.Ln();
    text.I(namer.bpath);
    text.I(NotInBase(namer.stpath), 3);
    text.I(namer.baseszx, 6);
    text.Ch(' ');
    text.Raw(EncodeDataStr(namer.csname, unicode));
    text.Ln();
    text.Raw(EncodeDataStr(namer.pathid, unicode));
    text.Ln();
}

bool ReadModelNamer(TDataTextReader &text, modelnamer &namer)
{
    const int32_t w = NormalizeDataVersion(text.Int());
    bool u = false;
    if (w >= 349)
        u = text.Int() != 0;
    namer.modelname = text.Decode(text.Line(), u);
    namer.name = text.Decode(text.Line(), u);
    namer.cpath = text.Decode(text.Line(), u);
    namer.bpath = int16_t(text.Int());
    namer.stpath = text.Int() == 0;
    namer.csname.clear();
    if (w >= 262) {
        namer.baseszx = text.Int();
        namer.csname = text.Decode(text.Rest(), u);
    }
    text.Readln();
    namer.pathid = text.Decode(text.Line(), u);
    return text.Ok();
}

namespace
{

void WriteDlgProcessorText(TDataTextWriter &text, const dlgprocessor &dp)
{
    const bool u = DataFileUnicode();
    const modelnamer &cm = dp.cm;
    text.Raw(EncodeDataStr(cm.name, u));
    text.Ln();
    text.I(dp.csize, 5);
    text.I(dp.cloun, 5);
    text.Ch(' ');
    text.Raw(EncodeDataStr(cm.cpath, u));
    text.Ln();
    text.I(BitModsel(dp.xf2), 3);
    text.I(ModelDataVersion, 5);
    text.I(NotInBase(cm.stpath), 3);
    text.I(dp.ndet, 5);
    text.I(BitModsel(dp.xf1), 3);
    text.Ln();
    text.I(dp.ccomp, 5);
    text.I(BitModsel(u), 3);
    text.I(BitModsel(cm.picture), 3);
    text.I(BitModsel(dp.sort), 3);
    text.I(BitModsel(dp.cardnum), 3);
    text.I(BitModsel(dp.artx), 3);
    text.I(dp.swtch, 4);
    text.I(BitModsel(dp.sortup), 3);
    text.Ln();
    text.I(cm.bpath, 5);
    text.Ch(' ');
    text.Raw(EncodeDataStr(cm.pathid, u));
    text.Ln();
    const int32_t maxsize = MinI(dp.maxsize, int32_t(dp.usesize.size()) - 1);
    const int32_t nlo = MinI(dp.nlo, int32_t(dp.uselo.size()) - 1);
    text.I(dp.minsize, 5);
    text.I(dp.basesize, 5);
    text.I(maxsize, 5);
    text.I(nlo, 5);
    text.I(dp.nsizes, 5);
    text.I(dp.ngr0, 5);
    text.Ln();
    WriteModelNamer(text, cm, u);
    for (int32_t i = 1; i <= maxsize; ++i)
        text.I(BitModsel(dp.usesize[i]), 2);
    text.Ln();
    for (int32_t i = 1; i <= nlo; ++i)
        text.I(BitModsel(dp.uselo[i]), 2);
    text.Ln();
}

} // namespace

void WriteDlgProcessor(TDataTextWriter &text, dlgprocessor &dp)
{
    // The text is built whole, once more with the Unicode flag when a name lost letters: each build writes the
    // record as it was given, and the size 0 becomes 1 only once the text stands.
    WriteFlaggedRecord(text, [&](TDataTextWriter &record) { WriteDlgProcessorText(record, dp); });
    if (dp.csize == 0)
        dp.csize = 1;
}

namespace
{

bool ReadDlgProcessorText(TDataTextReader &text, dlgprocessor &dp)
{
    modelnamer &cm = dp.cm;
    const QByteArray rawName = text.Line();
    dp.csize = uint16_t(text.Int());
    dp.cloun = uint16_t(text.Int());
    const QByteArray rawPath = text.Rest().trimmed();
    text.Readln();
    if (dp.csize == 0)
        dp.csize = 1;
    dp.xf2 = text.Int() > 0;
    const int32_t v = NormalizeDataVersion(text.Int());
    cm.stpath = true;
    if (!text.SeekEoln())
        cm.stpath = text.Int() == 0;
    if (v >= 208)
        dp.ndet = uint16_t(text.Int());
    if (v >= 227)
        dp.xf1 = text.Int() > 0;
    else
        dp.xf1 = false;
    text.Readln();
    dp.ccomp = uint16_t(text.Int());
    bool u = false;
    if (!text.SeekEoln()) {
        u = text.Int() != 0;
        cm.picture = text.Int() != 0;
    }
    dp.sort = dp.cardnum = true;
    if (v >= 220) {
        dp.sort = text.Int() != 0;
        dp.cardnum = text.Int() != 0;
    }
    // Writers of version 221 differ in whether they wrote the third flag; one that is there is read.
    dp.artx = dp.cardnum;
    if (v >= 222 || (v == 221 && !text.SeekEoln()))
        dp.artx = text.Int() != 0;
    dp.swtch = 0;
    dp.sortup = false;
    if (v >= 325) {
        dp.swtch = uint8_t(text.Int());
        dp.sortup = text.Int() != 0;
    }
    text.Readln();
    cm.name = text.Decode(rawName, u);
    cm.cpath = text.Decode(rawPath, u);
    cm.bpath = int16_t(text.Int());
    cm.pathid = text.Decode(text.Rest().trimmed(), u);
    text.Readln();
    if (v > 204) {
        const int32_t minsize = text.Int();
        const int32_t basesize = text.Int();
        const int32_t maxsize = text.Int();
        const int32_t nlo = v > 233 ? text.Int() : dp.nlo;
        if (v > 352) {
            dp.nsizes = uint16_t(text.Int());
            dp.ngr0 = uint16_t(text.Int());
        }
        text.Readln();
        // The chosen sizes and entries below are read into tables of these sizes.
        if (maxsize < 0 || maxsize >= int32_t(dp.usesize.size()) || nlo < 0 ||
            nlo >= int32_t(dp.uselo.size()))
            return false;
        dp.nlo = uint16_t(nlo);
        dp.minsize = uint16_t(minsize);
        dp.basesize = uint16_t(basesize);
        dp.maxsize = uint16_t(maxsize);
    }
    if (v > 208 && !ReadModelNamer(text, cm))
        return false;
    if (cm.stpath) {
        SetModelBase(dp, cm.bpath);
        ModelFolder(cm);
    }
    if (v > 215) {
        // Counts left from before the read (texts older than the counts) are held to the tables as well.
        const int32_t maxsize = MinI(dp.maxsize, int32_t(dp.usesize.size()) - 1);
        const int32_t nlo = MinI(dp.nlo, int32_t(dp.uselo.size()) - 1);
        for (int32_t i = 1; i <= maxsize; ++i)
            dp.usesize[i] = text.Int() != 0;
        text.Readln();
        for (int32_t i = 1; i <= nlo; ++i)
            dp.uselo[i] = text.Int() != 0;
        text.Readln();
    }
    return text.Ok();
}

} // namespace

bool ReadDlgProcessor(TDataTextReader &text, dlgprocessor &dp)
{
    if (!ReadDlgProcessorText(text, dp)) {
        InitDlgProcessor(dp);
        return false;
    }
    dp.readok = true;
    return true;
}

// ---- selection files ----------------------------------------------------------------------------------

QString ModelSelectionFileName(const QString &fileName)
{
    const QString name = LocalPath(fileName.trimmed());
    if (name.isEmpty())
        return QString();
    return name.contains(QLatin1Char('/')) ? name : WorkDir + name;
}

QString ModelSelectionNameFileName(const QString &file)
{
    return file.isEmpty() ? QString() : ChangeExt(file, QStringLiteral("txu"));
}

namespace
{

// What the selection files hold of dp: the text and the name its companion keeps, built of a copy, so that
// comparing changes nothing of dp. A size 0 is written as it stands but read as 1: built as 1, both stand for
// the one file.
QByteArray SelectionBytes(const dlgprocessor &dp)
{
    auto copy = std::make_unique<dlgprocessor>(dp);
    if (copy->csize == 0)
        copy->csize = 1;
    TDataTextWriter text;
    WriteDlgProcessor(text, *copy);
    return text.bytes + '\0' + copy->cm.name.toUtf8();
}

bool SaveSelectionFile(const QString &file, dlgprocessor &dp)
{
    if (file.isEmpty())
        return false;
    TDataTextWriter text;
    WriteDlgProcessor(text, dp);
    // Either file failing is told here, by its own name, so that its reason goes with it.
    if (!SafeSave(DataFileTarget(file), text.bytes)) {
        ShowWriteError(file);
        return false;
    }
    const QString nameFile = ModelSelectionNameFileName(file);
    if (SaveUnicodeTextLines(nameFile, {dp.cm.name}))
        return true;
    ShowWriteError(nameFile);
    return false;
}

// Whether the file and its companion hold dp as SaveSelectionFile writes it, byte for byte.
bool SelectionFileHolds(const QString &file, const dlgprocessor &dp)
{
    auto copy = std::make_unique<dlgprocessor>(dp);
    TDataTextWriter text;
    WriteDlgProcessor(text, *copy);
    QFile in(ResolveCase(file));
    if (!in.open(QIODevice::ReadOnly) || in.readAll() != text.bytes)
        return false;
    QStringList names;
    const QString nameFile = ModelSelectionNameFileName(file);
    return FileFound(nameFile) && LoadTextFileLines(nameFile, names) && !names.isEmpty() &&
           names.first() == dp.cm.name;
}

// A selection that lies in a base takes its folder from the base settings of this computer.
bool LoadSelectionFile(const QString &file, dlgprocessor &dp)
{
    InitDlgProcessor(dp);
    if (file.isEmpty())
        return true;
    TDataTextReader in;
    // A file that is there but cannot be read counts as damaged; only a missing one is the fresh start.
    if (!in.Open(file))
        return !FileFound(file);
    if (!ReadDlgProcessor(in, dp))
        return false;
    QStringList names;
    const QString nameFile = ModelSelectionNameFileName(file);
    if (FileFound(nameFile) && LoadTextFileLines(nameFile, names) && !names.isEmpty())
        dp.cm.name = names.first();
    if (dp.cm.stpath)
        SetModelBase(dp, dp.cm.bpath);
    return true;
}

} // namespace

bool SaveModelSelection(dlgprocessor &dp)
{
    return SaveSelectionFile(WorkModelFileName(), dp);
}

bool LoadModelSelection(dlgprocessor &dp)
{
    const bool ok = LoadSelectionFile(WorkModelFileName(), dp);
    dp.cm.tempmodel = true;
    return ok;
}

bool SaveModelSelectionAs(const QString &fileName, dlgprocessor &dp, bool ask)
{
    const QString file = ModelSelectionFileName(fileName);
    if (file.isEmpty())
        return true;
    // A choice as it was read is not written again, nor one left as it was over the choice another program
    // made since.
    const QByteArray built = SelectionBytes(dp);
    switch (ChooseWrite(file, built, ask)) {
    case TWriteChoice::Skip:
        return true;
    case TWriteChoice::Refused:
        return false;
    case TWriteChoice::Write:
        break;
    }
    if (!SaveSelectionFile(file, dp))
        return false;
    NoteFileAsRead(file, built);
    return true;
}

bool KeepModelSelectionAs(const QString &fileName, dlgprocessor &dp)
{
    const QString file = ModelSelectionFileName(fileName);
    if (file.isEmpty())
        return true;
    const QByteArray built = SelectionBytes(dp);
    if (!SelectionFileHolds(file, dp)) {
        if (WriteNeedsQuestion(file) && !MayWriteOver(file))
            return false;
        if (!SaveSelectionFile(file, dp))
            return false;
    }
    NoteFileAsRead(file, built);
    return true;
}

void NoteModelSelectionAsMade(const QString &fileName, const dlgprocessor &dp)
{
    NoteFileAsMade(ModelSelectionFileName(fileName), SelectionBytes(dp));
}

bool LoadModelSelectionFrom(const QString &fileName, dlgprocessor &dp)
{
    dp.cm.tempmodel = false;
    const QString file = ModelSelectionFileName(fileName);
    // A choice that could not be read is said, not taken for no choice; the next save asks before it goes
    // over the file.
    const bool readable = ReadableOrMissing(file);
    NoteFileSeen(file);
    const bool ok = LoadSelectionFile(file, dp) && readable;
    dp.cm.tempmodel = false;
    if (ok) {
        MarkFileSound(file);
        NoteFileAsRead(file, SelectionBytes(dp));
    } else if (readable) {
        // One that cannot even be opened was named with its reason above.
        NameDamagedFile(file);
    }
    return ok;
}

// ---- technology files of a model ----------------------------------------------------------------------

namespace
{

const QString OldTechPrefix = QStringLiteral("#wRouten.");

} // namespace

QString OldTechFilePrefix(modelnamer &namer)
{
    const QString folder = ModelFolder(namer);
    return folder.isEmpty() ? QString() : folder + OldTechPrefix;
}

QString GetTechFileName(modelnamer &namer, int32_t n, bool newForm)
{
    if (!newForm) {
        const QString prefix = OldTechFilePrefix(namer);
        return prefix.isEmpty() ? QString() : prefix + QString::number(n);
    }
    const QString folder = ModelFolder(namer);
    return folder.isEmpty() ? QString() : folder + QString::number(n) + QStringLiteral(".tch");
}

QString GetExistingTechFileName(modelnamer &namer, int32_t n)
{
    const QString newName = GetTechFileName(namer, n, true);
    return FileFound(newName) ? newName : GetTechFileName(namer, n, false);
}

QStringList ListModelTechs(modelnamer &namer)
{
    const QString folder = ModelFolder(namer);
    std::vector<int32_t> numbers;
    if (!folder.isEmpty()) {
        const QStringList files =
            QDir(ResolveCase(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System);
        const auto add = [&numbers](const QString &text) {
            int32_t n = 0;
            if (TextToInt(text.trimmed(), n) && std::find(numbers.begin(), numbers.end(), n) == numbers.end())
                numbers.push_back(n);
        };
        for (const QString &f : files)
            if (f.startsWith(OldTechPrefix, Qt::CaseInsensitive))
                add(f.mid(OldTechPrefix.size()));
        for (const QString &f : files)
            if (f.endsWith(QStringLiteral(".tch"), Qt::CaseInsensitive))
                add(f.chopped(4));
    }
    // Folder order differs between file systems; the lists show the numbers in one order everywhere.
    std::sort(numbers.begin(), numbers.end());
    QStringList list;
    for (const int32_t n : numbers)
        list.append(QString::number(n));
    return list;
}

namespace
{

QString ModelFileWithExt(const modelnamer &namer, const QString &ext)
{
    modelnamer stored = namer;
    stored.tempmodel = false;
    const QString name = ModelFileName(stored);
    return name.isEmpty() ? QString() : ChangeExt(name, ext);
}

} // namespace

QString GetModelTechFileName(const modelnamer &namer)
{
    return ModelFileWithExt(namer, QStringLiteral("@TH"));
}

QString GetModelTechModFileName(const modelnamer &namer)
{
    return ModelFileWithExt(namer, QStringLiteral("@TM"));
}

QString GetModelTechPackFileName(const modelnamer &namer)
{
    return ModelFileWithExt(namer, QStringLiteral("THM"));
}
