/*
 * Writes technologies as a tab-separated text: under one heading a line for each model with its
 * sizes, under a second a line for each exported operation with its time and price. ExportList
 * works through a list file and deletes it once the output is written; ExportDocument takes a
 * document already in memory. Both collect their lines in a TExportText and finish in WriteOutput,
 * which names the file from the stored counter and then raises it. ExportFigures rounds the
 * figures so that an operation's lines add up to its whole. StartExportProgram is a separate step
 * that neither export calls.
 */
#include "ex_eostep.h"

#include "d_Common.h"
#include "d_decimal.h"
#include "d_modcat.h"
#include "d_model.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unicod.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_tchfile.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <cmath>
#include <memory>
#include <span>

#include <cerrno>
#include <sys/stat.h>

// The last counter known to this run; ReadExportCounter falls back on it when the counter file is
// there but gives no usable number.
int32_t ExportCounter = 0;

namespace
{

const QString Sec = QStringLiteral("technolog");

QString MsgEostep(const char *key, const char16_t *deflt)
{
    return TechMsg(QLatin1String(key), QString::fromUtf16(deflt));
}

QString Field(const QString &text)
{
    return ExportField(text);
}

QString WithSlash(const QString &dir)
{
    // An empty folder stays empty: a slash alone would turn the file names built from it into
    // paths from the root.
    return dir.isEmpty() || dir.endsWith(u'/') ? dir : dir + u'/';
}

// Every line's norm time and price as short number texts, from its operation's figures: the further parts of
// a divided operation each rounded to the texts' decimals, its own line what they leave of the operation (never
// less than nothing), so that an operation's lines add up to it in the file as they do in the view. Node
// headers have none.
struct TExportFigures {
    std::vector<QString> time, price; // by document line
};

TExportFigures ExportFigures(const Ops &doc)
{
    const TPlaceModel model(doc);
    int32_t width = 0, decimals = 0;
    // The decimals come from the same format the texts are written with, so the rounding below and
    // the written numbers agree.
    ParseNumFormat(FloatTextFormat, width, decimals);
    // Figures are summed as whole counts of the last decimal, which keeps the sums exact: with two
    // decimals, 125 units are written as 1.25. A figure ShownUnits cannot turn into units counts
    // as 0.
    const auto units = [decimals](double x) {
        int64_t u = 0;
        return ShownUnits(x, decimals, u) ? u : 0;
    };
    const double scale = std::pow(10.0, decimals);
    const auto text = [scale](int64_t u) {
        return FormatFloatTrim(FloatTextFormat, double(std::max<int64_t>(u, 0)) / scale);
    };
    TExportFigures f;
    // One more than the lines, as they are numbered from 1. Entries that no operation fills stay
    // empty texts.
    f.time.resize(std::size_t(model.LineCount()) + 1);
    f.price.resize(f.time.size());
    struct TPartUnits {
        int32_t line;
        int64_t time, price;
    };
    std::vector<TPartUnits> further;
    // Further parts rounded up may take more than the whole: the own line then holds nothing and the last of
    // them give back the rest, as in the view.
    const auto giveBack = [&further](int64_t &own, int64_t TPartUnits::*figure) {
        // Goes from the last part backwards, and none gives more than it has. A whole of 10 units
        // with further parts of 6 and 7 leaves the own line at -3; the last part gives back 3, and
        // the lines become 0, 6 and 4, again 10 together.
        for (auto k = further.rbegin(); own < 0 && k != further.rend(); ++k) {
            const int64_t back = std::min((*k).*figure, -own);
            (*k).*figure -= back;
            own += back;
        }
    };
    for (const TOperationWork &op : model.Operations()) {
        int64_t time = units(op.Whole), price = units(op.Price);
        const std::span<const TOpPart> parts = model.Parts(op);
        further.clear();
        // Part 0 is the operation's own line and is left out here. When the document is not
        // divided the loop does not run, and the whole figure goes to the main line.
        for (std::size_t k = 1; k < parts.size() && doc.divided; ++k) {
            further.push_back({parts[k].Line, units(parts[k].Time), units(parts[k].Price)});
            time -= further.back().time;
            price -= further.back().price;
        }
        giveBack(time, &TPartUnits::time);
        giveBack(price, &TPartUnits::price);
        for (const TPartUnits &part : further) {
            f.time[std::size_t(part.line)] = text(part.time);
            f.price[std::size_t(part.line)] = text(part.price);
        }
        // The own line gets the remainder, not its own rounded share. With two decimals, a whole
        // of 1.00 in three equal parts is written as 0.34 here and 0.33 on each of the others.
        f.time[std::size_t(op.Main)] = text(time);
        f.price[std::size_t(op.Main)] = text(price);
    }
    return f;
}

// The working record of a run: a model and the technology being read, both on the heap.
struct TExportRun {
    std::unique_ptr<ModelRec> model = std::make_unique<ModelRec>();
    std::unique_ptr<Ops> doc = std::make_unique<Ops>();
    dlgprocessor dp;
};

// Writes the output file and, after it, the raised counter; when the counter cannot be written the output
// goes again, so that a failed export never leaves a file behind.
bool WriteOutput(const TExportSettings &settings, const TExportText &text, const QDateTime &now,
                 QString &outFile)
{
    // The folder comes first, because both the output and the counter file lie in it.
    if (!MakeExportFolder(settings))
        return false;
    const int32_t counter = ReadExportCounter(settings);
    // Set before the file is saved, so the name is filled in even when the save fails; callers
    // must go by the returned value.
    outFile = ExportOutputFileName(settings, counter, now);
    if (!SaveExportTextFile(outFile, text.Lines()))
        return false;
    if (!SaveExportTextFile(ExportCounterFileName(settings), {QString::number(counter + 1)})) {
        QFile::remove(outFile);
        return false;
    }
    // Raised in memory only after both files are on disk, so a failed export uses up no number.
    ExportCounter = counter + 1;
    return true;
}

} // namespace

QString ExportField(const QString &text)
{
    // Not trimmed: the texts go out as they are held.
    QString s = text;
    // A tab inside a text would start a new field and a break a new line of the output. Each is
    // replaced one for one, so the length stays the same.
    for (QChar &ch : s)
        if (ch == u'\t' || ch == u'\r' || ch == u'\n')
            ch = u' ';
    return s;
}

TExportSettings LoadExportSettings()
{
    TExportSettings s;
    // The folder must end in a slash, since the file name functions below append straight to it.
    s.dir = WithSlash(LocalPath(
        RegIni->ReadString(Sec, QStringLiteral("expostepindir"), QStringLiteral("C:\\KORVANTI\\ExData"))));
    s.run = LocalPath(RegIni->ReadString(Sec, QStringLiteral("expostepinrun"),
                                         QStringLiteral("C:\\Program Files\\test\\test.bat")));
    // Empty parameters start nothing: a program is run only once someone has set it up.
    s.runParam = RegIni->ReadString(Sec, QStringLiteral("expostepinrunparam"), QString());
    // Only handed on to the caller: StartExportProgram goes by the program and its parameters and
    // does not look at this flag.
    s.active = RegIni->ReadBool(Sec, QStringLiteral("expostepinactive"), true);
    return s;
}

void SaveExportSettings(const QString &dir, const QString &run, const QString &runParam, bool active)
{
    // Stored as given; LoadExportSettings converts the path and adds the slash each time it reads
    // it.
    RegIni->WriteString(Sec, QStringLiteral("expostepindir"), dir);
    RegIni->WriteString(Sec, QStringLiteral("expostepinrun"), run);
    RegIni->WriteString(Sec, QStringLiteral("expostepinrunparam"), runParam);
    RegIni->WriteBool(Sec, QStringLiteral("expostepinactive"), active);
}

int32_t ReadExportCounter(const TExportSettings &settings)
{
    const QString file = ResolveCase(ExportCounterFileName(settings));
    // Without a counter file the numbering starts again at 0, whatever this run had counted
    // before.
    if (!QFileInfo(file).isFile()) {
        ExportCounter = 0;
        return ExportCounter;
    }
    QStringList lines;
    // A file that cannot be read, is empty, or holds something other than a number from 0 up
    // leaves ExportCounter at its last value.
    if (ReadExportListFile(file, lines) && !lines.isEmpty()) {
        bool ok = false;
        const int32_t n = TrimStr(lines.first()).toInt(&ok);
        if (ok && n >= 0)
            ExportCounter = n;
    }
    return ExportCounter;
}

bool MakeExportFolder(const TExportSettings &settings)
{
    const QString dir = ResolveCase(settings.dir);
    if (QFileInfo(dir).isDir())
        return true;
    // The exports list what the shop makes and what it pays: a folder we make is the owner's alone.
    QStringList missing;
    // Climbs from the folder to the nearest ancestor that exists, putting each missing one in
    // front, so that parents are made before their children. With only /a there, /a/b/c gives /a/b
    // and then /a/b/c. The size test ends the climb at the root, which is its own parent.
    for (QString part = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
         part.size() > 1 && !QFileInfo::exists(part); part = QFileInfo(part).path())
        missing.prepend(part);
    int error = 0;
    // EEXIST is no failure: another program may have made the folder since the check above. If
    // what exists is not a folder, the test after the loop finds out.
    for (const QString &part : missing)
        if (::mkdir(QFile::encodeName(part).constData(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            break;
        }
    if (error == 0 && QFileInfo(dir).isDir())
        return true;
    // No mkdir failed, yet the path is still not a folder, for instance because a file has that
    // name; the message needs an error to show.
    if (error == 0)
        error = ENOTDIR;
    ShowError(SubstStr(MsgEostep("T803", u"Не удалось создать папку %s"), settings.dir) + QStringLiteral(": ") +
              qt_error_string(error));
    return false;
}

QString ExportListFileName(const TExportSettings &settings)
{
    return settings.dir + QStringLiteral("EXPOSPT.DAT");
}

QString ExportCounterFileName(const TExportSettings &settings)
{
    return settings.dir + QStringLiteral("count.dat");
}

QString ExportOutputFileName(const TExportSettings &settings, int32_t counter, const QDateTime &now)
{
    const QLocale locale = QLocale::system();
    QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                    now.time().toString(QStringLiteral("HH:mm:ss"));
    // Slashes would be taken for folders, and Windows allows no colon in a file name. At 14:07:09
    // the name ends in 14_07_09.txt; the blank between date and time stays.
    for (QChar &ch : stamp)
        if (ch == u'/' || ch == u'\\' || ch == u':' || ch == u'-')
            ch = u'_';
    return settings.dir + QString::number(counter) + u'_' + stamp + QStringLiteral(".txt");
}

bool ParseExportListLine(const QString &line, TExportListLine &out)
{
    const QStringList fields = line.split(u'\t');
    out.text = line;
    // value() gives an empty text for a field that is not there, so a short line is still taken
    // apart. The number is not checked here, ExportList does that, and `out` is filled even when
    // the result is false.
    out.model = fields.value(0);
    out.number = fields.value(1);
    out.pathid = fields.value(2);
    // The name and the base id become parts of paths: a list from elsewhere must not lead out of the bases.
    return IsPlainName(TrimStr(out.model)) &&
           (TrimStr(out.pathid).isEmpty() || IsPlainName(TrimStr(out.pathid)));
}

QString ExportListEntryText(const QString &line)
{
    const QStringList fields = line.split(u'\t');
    // A line with model A12 and number 3 shows as "A12 /3".
    return fields.value(0) + QStringLiteral(" /") + fields.value(1);
}

QString MakeExportListLine(const QString &model, const QString &number, const QString &pathid)
{
    return Field(model) + u'\t' + number + u'\t' + pathid;
}

bool ReadExportListFile(const QString &file, QStringList &lines)
{
    QFile f(ResolveCase(file));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString text = FromAnsi(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split(u'\n');
    // The break after the last line leaves an empty entry behind it, which is dropped; an empty
    // file thus gives no lines. Blank lines further up are kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool SaveExportTextFile(const QString &file, const QStringList &lines)
{
    // Called before the conversion to the ANSI code page, while the letters are still whole; the
    // save goes ahead either way.
    WarnLettersLost(file, lines);
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    if (SafeSave(file, ToAnsi(text)))
        return true;
    ShowWriteError(file);
    return false;
}

void TExportText::SizeLine(const QString &model, const ModelRec &rec)
{
    QString line = Field(model);
    // Sizes sit in slots from 1, so the highest usable index is one below the number of slots,
    // whatever nsizes says.
    const int32_t n = MinI(rec.sz.nsizes, SizeTableSlots - 1);
    for (int32_t i = 1; i <= n; ++i)
        if (rec.sz.usesize[i])
            line += u'\t' + Field(TrimStr(rec.sz.sizedef[i]));
    lines_ << line;
}

void TExportText::OperationLines(const QString &model, const QString &number, const Ops &doc)
{
    const QString name = Field(TrimStr(model));
    const QString comment = Field(doc.ComComment);
    const int32_t n = LineCount(doc);
    // Worked out once for the whole document, as the figure of one line depends on the other parts
    // of its operation. The result is indexed by document line, the same i as in the loop.
    const TExportFigures figures = ExportFigures(doc);
    for (int32_t i = 1; i <= n; ++i) {
        const Op &line = doc.o[i];
        // A node's header is no work to pay for: the accounting program would take it for an operation.
        if (line.OpType != 1)
            continue;
        lines_ << QStringList{name,
                              Field(number),
                              Field(line.OpName),
                              Field(line.OpMachName),
                              figures.time[std::size_t(i)],
                              figures.price[std::size_t(i)],
                              comment}
                      .join(u'\t');
    }
}

bool ExportList(const TExportSettings &settings, const QDateTime &now, QString &outFile,
                const std::function<void(int32_t row)> &selectRow)
{
    const QString listFile = ExportListFileName(settings);
    // Held open until the output has been written; each way out after this point has to pass
    // ReleaseStream.
    QFile *held = nullptr;
    OpenReadStream(held, listFile);
    if (!held) {
        ShowWarning(MsgEostep("TEO12", u"Ошибка доступа:") + u' ' + listFile);
        return false;
    }
    QString text = FromAnsi(held->readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList list = text.split(u'\n');
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();

    TExportRun run;
    InitDlgProcessor(run.dp);
    TExportText out;
    bool ok = true;
    std::vector<TExportListLine> lines;
    // The whole list is taken apart before any model is loaded, so a malformed line ends the run
    // early. The loops below then do nothing because ok is false.
    for (const QString &raw : list) {
        TExportListLine line;
        if (!ParseExportListLine(raw, line)) {
            ShowError(SubstStr(MsgEostep("TEO14", u"Ошибка чтения последовательности %s"), raw));
            ok = false;
            break;
        }
        lines.push_back(line);
    }
    const auto setModel = [&run](const TExportListLine &line) {
        run.dp.cm.name = line.model;
        run.dp.cm.pathid = line.pathid;
        ResolveModelBase(run.dp);
    };

    out.Heading(QStringLiteral("<<Артикулы и размеры>>"));
    QStringList written;
    for (size_t i = 0; ok && i < lines.size(); ++i) {
        setModel(lines[i]);
        // Taken after ResolveModelBase, so the key is made of what the run record holds then, not
        // of the raw line. A list with technologies 1 and 2 of one model gives one size line but
        // two sets of operations.
        const QString key = run.dp.cm.pathid + u'\t' + run.dp.cm.name;
        if (written.contains(key))
            continue;
        InitModelRec(*run.model, false);
        if (!LoadModel(*run.model, run.dp.cm, true)) {
            ok = false;
            break;
        }
        written << key;
        out.SizeLine(lines[i].model, *run.model);
    }
    if (ok)
        out.Heading(QStringLiteral("<<Операции>>"));
    for (size_t i = 0; ok && i < lines.size(); ++i) {
        setModel(lines[i]);
        bool isNumber = false;
        const int32_t k = TrimStr(lines[i].number).toInt(&isNumber);
        if (!isNumber) {
            ShowError(SubstStr(MsgEostep("TEO13", u"Ошибка в номере последовательности %s"), lines[i].text));
            ok = false;
            break;
        }
        // The same record serves every line of the list, so it is emptied before each load.
        ClearTechDoc(*run.doc);
        // A negative number is turned away before LoadModelTech is called.
        if (k < 0 || !LoadModelTech(run.dp.cm, k, *run.doc)) {
            ShowError(SubstStr(MsgEostep("TEO14", u"Ошибка чтения последовательности %s"), lines[i].text));
            ok = false;
            break;
        }
        // The callback is optional; it gets the row counted from 0, after that row's technology
        // has been read.
        if (selectRow)
            selectRow(int32_t(i));
        out.OperationLines(lines[i].model, lines[i].number, *run.doc);
    }
    // Nothing reaches the disk before every line has gone through, so a run that stops earlier
    // leaves the counter and the list as they were.
    if (ok)
        ok = WriteOutput(settings, out, now, outFile);
    // Released before the removal below, because Windows does not normally delete a file that is
    // still open.
    ReleaseStream(held);
    // The list goes only after a successful export; after a failure it stays and the run can be
    // repeated.
    if (ok)
        QFile::remove(ResolveCase(listFile));
    return ok;
}

bool ExportDocument(const Ops &doc, const TExportSettings &settings, const QDateTime &now, QString &outFile)
{
    TExportText out;
    out.Heading(QStringLiteral("<<Артикулы и размеры>>"));
    // doc.CurMod must point to the document's model: both the sizes and the technology number are
    // taken from it.
    out.SizeLine(doc.CurMod->dp.cm.name, *doc.CurMod);
    out.Heading(QStringLiteral("<<Операции>>"));
    out.OperationLines(doc.CurMod->dp.cm.name, QString::number(doc.CurMod->dp.cloun), doc);
    return WriteOutput(settings, out, now, outFile);
}

bool StartExportProgram(const TExportSettings &settings)
{
    const QString program = TrimStr(settings.run);
    const QString params = TrimStr(settings.runParam);
    if (program.isEmpty() || params.isEmpty())
        return false;
    if (!QFileInfo(ResolveCase(program)).isFile()) {
        ShowWarning(SubstStr(MsgEostep("TEO16", u"Программа не найдена: %s"), program));
        return false;
    }
    // The program path is taken whole and no shell sees the parameters; the program gets none of our streams.
    QProcess process;
    process.setProgram(ResolveCase(program));
    // Splits at blanks but keeps quoted text together: -f "a b" becomes the two arguments -f and a
    // b.
    process.setArguments(QProcess::splitCommand(params));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The program runs on by itself, even after this one ends; true means only that it was
    // started, and its exit code is not seen.
    if (!process.startDetached()) {
        ShowWarning(SubstStr(MsgEostep("TEO27", u"Не удалось запустить программу: %s"), program));
        return false;
    }
    return true;
}

QStringList BuildExportList(const QStringList &models, const QString &pathid,
                            const std::function<QStringList(const QString &model)> &techNumbers)
{
    QStringList lines;
    for (const QString &model : models)
        for (const QString &number : techNumbers(model)) {
            // Only names that are whole numbers go in, as ExportList stops at any other: "3" is
            // kept, "3a" is left out.
            bool isNumber = false;
            number.toInt(&isNumber);
            if (!isNumber)
                continue;
            const QString line = MakeExportListLine(model, number, pathid);
            // A repeated model or number gives one line, at the place where it first came up.
            if (!lines.contains(line))
                lines << line;
        }
    return lines;
}
