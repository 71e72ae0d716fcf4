// Every plotter model's output of one grades job plotted from the output dialog, read back by a reader of the
// model's own format.
#include "wired_dialog_fixture.h"

#include "control_states.h"
#include "outside_tools.h"

#include "p_printer.h"
#include "pl_entry.h"
#include "pl_iso.h"
#include "pl_writer.h"
#include "rp_report.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace
{

// The command forms of the models' outputs.
enum class TForm { HPGL, DXF, ISO, UD, ThreeLine, Relative, Blocks, STD, Printer, ReportPage };

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FileLines(const QByteArray &bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Each reader answers what stopped it, or nothing when it read the whole file.

QString ReadWithHp2xx(const QString &path)
{
    QByteArray bytes = FileBytes(path);
    // hp2xx ends at a page end before anything was drawn: the paper feed some devices take first.
    const QString copy = path + u".hpgl"_s;
    if (bytes.startsWith("PG;"))
        bytes = bytes.mid(bytes.indexOf("IN;"));
    QFile f(copy);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return u"no copy for hp2xx"_s;
    f.close();
    // hp2xx reports on its error channel.
    QProcess hp2xx;
    hp2xx.setProcessChannelMode(QProcess::MergedChannels);
    hp2xx.start(u"hp2xx"_s, {u"-m"_s, u"eps"_s, u"-f"_s, copy + u".eps"_s, copy});
    if (!hp2xx.waitForFinished(20000))
        return u"hp2xx did not end"_s;
    const QString report = QString::fromLocal8Bit(hp2xx.readAll());
    if (hp2xx.exitCode() != 0 || !report.contains(u"Unexpected event(s):  0"_s) ||
        !report.contains(u"Coordinate range: ("_s))
        return report;
    return {};
}

// Group codes and values in pairs, every code a number, sections closed, the end of file last; then ezdxf's
// audit; and the entities within the picture the dialog showed (the header's extents are a fixed text).
QString ReadDXF(const QString &path, float length, float width)
{
    const QStringList l = FileLines(FileBytes(path));
    if (l.size() % 2 != 0)
        return u"an odd number of lines"_s;
    bool inSection = false;
    QString section;
    float xmax = 0, ymax = 0;
    for (qsizetype i = 0; i < l.size(); i += 2) {
        bool number = false;
        const int code = l[i].trimmed().toInt(&number);
        const QString where = u"line %1: %2"_s.arg(i + 1).arg(l[i]);
        if (!number)
            return u"no group code at "_s + where;
        const QString value = l[i + 1];
        if (code == 0 && value == u"SECTION"_s) {
            if (inSection)
                return u"a section in a section at "_s + where;
            inSection = true;
        } else if (code == 0 && value == u"ENDSEC"_s) {
            if (!inSection)
                return u"ENDSEC outside a section at "_s + where;
            inSection = false;
        } else if (code == 0 && value == u"EOF"_s) {
            if (inSection || i + 2 != l.size())
                return u"EOF before the end at "_s + where;
        } else if (code == 2 && i >= 2 && l[i - 1] == u"SECTION"_s) {
            section = value;
        } else if (section == u"ENTITIES"_s && (code == 10 || code == 11)) {
            xmax = std::max(xmax, value.toFloat());
        } else if (section == u"ENTITIES"_s && (code == 20 || code == 21)) {
            ymax = std::max(ymax, value.toFloat());
        }
    }
    if (l.size() < 2 || l[l.size() - 1] != u"EOF"_s)
        return u"no EOF at the end"_s;
    QString why;
    const QString script = u"import sys, ezdxf\n"
                           u"doc = ezdxf.readfile(sys.argv[1])\n"
                           u"a = doc.audit()\n"
                           u"sys.exit(1 if a.has_errors or a.has_fixes else 0)\n"_s;
    if (!RunTool(u"/usr/bin/python3"_s, {u"-c"_s, script, path}, 60000, &why))
        return u"ezdxf: "_s + why;
    if (xmax > length + 0.01f || ymax > width + 0.01f)
        return u"drawn to %1 x %2 on a picture of %3 x %4"_s.arg(xmax).arg(ymax).arg(length).arg(width);
    return {};
}

// Every word one of the ISO program's own, the program started and ended.
QString ReadISO(const QString &path)
{
    isoprog prog;
    if (!ReadISOProgram(path, prog))
        return u"not read"_s;
    for (int32_t i = 1; i <= prog.ncmd; ++i) {
        const isocmd &c = prog.cmd[size_t(i)];
        // The reader takes apart the words of its letters and keeps any other whole.
        const bool known = !c.s.isEmpty() && QStringLiteral("NMDGX").contains(c.s[0]);
        if (c.com == u'?' && !known && !(i == 1 && c.s == u"H1"_s))
            return u"word %1 is none of the program's: %2"_s.arg(i).arg(c.s);
    }
    if (prog.ncmd < 1 || prog.cmd[size_t(prog.ncmd)].s != u"M0"_s)
        return u"the program does not end with M0"_s;
    return {};
}

// A form of one command a line: its opening and closing lines, and every line between of the given form.
QString ReadLines(const QString &path, const QRegularExpression &open, const QRegularExpression &command,
                  const QString &close)
{
    const QStringList l = FileLines(FileBytes(path));
    if (l.size() < 2 || !open.match(l.first()).hasMatch() || l.last() != close)
        return u"not opened and closed as the form is"_s;
    for (qsizetype i = 1; i + 1 < l.size(); ++i)
        if (!command.match(l[i]).hasMatch())
            return u"line %1 is no command of the form: %2"_s.arg(i + 1).arg(l[i]);
    return {};
}

// Three lines per point (along, across, and the pen code), opened and closed by the device's own points.
QString ReadThreeLine(const QString &path)
{
    const QStringList l = FileLines(FileBytes(path));
    if (l.size() % 3 != 0)
        return u"%1 lines"_s.arg(l.size());
    const QRegularExpression number(u"^ *-?\\d+\\.\\d$"_s), pen(u"^ *(0|1|-1|-10)\\.$"_s);
    for (qsizetype i = 0; i < l.size(); i += 3)
        if (!number.match(l[i]).hasMatch() || !number.match(l[i + 1]).hasMatch() ||
            !pen.match(l[i + 2]).hasMatch())
            return u"no point at line %1: %2 / %3 / %4"_s.arg(i + 1).arg(l[i], l[i + 1], l[i + 2]);
    if (l.mid(0, 3) != QStringList{u"    0.0"_s, u"    0.0"_s, u"    0."_s} ||
        l.mid(l.size() - 3) != QStringList{u" 99999.0"_s, u"     0.0"_s, u"     0."_s})
        return u"not opened or closed by the device's points"_s;
    return {};
}

// The blocks of the protocol, each of "w" bytes with its length and sum word, ended by "r".
QString ReadBlocks(const QString &path)
{
    const QByteArray bytes = FileBytes(path);
    qsizetype i = 0;
    QString why;
    const auto word = [&]() -> uint32_t {
        uint32_t w = 0;
        for (int k = 0; k < 2; ++k) {
            if (i + 1 >= bytes.size() || bytes[i] != 'w') {
                why = u"no byte at %1"_s.arg(i);
                return 0;
            }
            w = w << 8 | uint8_t(bytes[i + 1]);
            i += 2;
        }
        return w;
    };
    int blocks = 0;
    while (i < bytes.size() && why.isEmpty()) {
        const uint32_t n = word();
        uint32_t sum = n;
        for (uint32_t k = 0; k < (n - 2) / 2 && why.isEmpty(); ++k)
            sum += word();
        const uint32_t check = word();
        if (!why.isEmpty())
            break;
        if (check != (sum & 0xFFFF))
            return u"a wrong sum in block %1"_s.arg(blocks + 1);
        if (bytes.mid(i, 4) != QByteArray("r\x01\r\n"))
            return u"block %1 not ended at %2"_s.arg(blocks + 1).arg(i);
        i += 4;
        ++blocks;
    }
    return why.isEmpty() && blocks == 0 ? u"no block"_s : why;
}

// The cutter file: its header and trailer, the segments being kept in memory.
QString ReadSTD(const QString &path)
{
    const QByteArray bytes = FileBytes(path);
    if (bytes.size() != 180 || !bytes.startsWith("\x19\x6E\x02") || bytes.mid(160, 2) != "\x1A\x0E")
        return u"no header and trailer: %1 bytes"_s.arg(bytes.size());
    return {};
}

class ModelOutputTest : public WiredPlotDialogTest
{
protected:
    void SetUp() override
    {
        WiredPlotDialogTest::SetUp();
        QDir().mkpath(Home() + u"out"_s);
        RegIni->WriteBool(u"common"_s, u"FastReport"_s, true);
        ReportPreviewHook = [this](TReport &r) { reportPages = int(r.Prepared.Pages.size()); };
        Printer().SetPdfOutput(Home() + u"page.pdf"_s, 300);
    }
    void TearDown() override
    {
        ReportPreviewHook = nullptr;
        Printer().SetSystemOutput();
        WiredPlotDialogTest::TearDown();
    }
    int reportPages = 0;
};

// Plotter 1 of each model, with texts in the plotter's own font where it has one, plots the grades of a piece
// to its file: by "Файл" where the dialog offers it, else by the plotting the dialog calls. Its output, a
// final file or what the job left in the queue folder, is read back by a reader of its form: hp2xx for HP-GL,
// ezdxf and the pairs of group codes for DXF, the program's ISO reader, and readers of the forms here.
TEST_F(ModelOutputTest, EveryModelsOutputReadsBackInItsForm)
{
    struct Row {
        int32_t model;
        TForm form;
        bool modified = false;
    };
    using enum TForm;
    const Row rows[] = {
        {1, Printer},    {2, HPGL},        {3, HPGL},       {4, HPGL},        {5, HPGL},
        {6, HPGL},       {7, HPGL},        {7, HPGL, true}, {8, HPGL},        {9, HPGL},
        {10, STD},       {11, HPGL},       {12, HPGL},      {13, Blocks},     {14, HPGL},
        {15, HPGL},      {16, HPGL},       {17, HPGL},      {18, HPGL},       {19, HPGL},
        {20, ThreeLine}, {21, HPGL},       {22, HPGL},      {23, HPGL},       {24, HPGL},
        {25, HPGL},      {26, HPGL},       {27, HPGL},      {28, HPGL},       {29, HPGL},
        {30, HPGL},      {31, Relative},   {32, HPGL},      {33, HPGL},       {34, HPGL},
        {35, HPGL},      {35, HPGL, true}, {36, HPGL},      {36, HPGL, true}, {37, HPGL},
        {38, HPGL},      {38, HPGL, true}, {39, UD},        {40, HPGL},       {40, HPGL, true},
        {41, HPGL},      {41, HPGL, true}, {42, HPGL},      {43, HPGL},       {44, HPGL},
        {45, HPGL},      {45, HPGL, true}, {46, HPGL},      {47, HPGL},       {48, HPGL},
        {49, HPGL},      {50, HPGL},       {51, HPGL},      {52, HPGL},       {53, HPGL},
        {54, HPGL},      {55, HPGL},       {56, ISO},       {57, HPGL},       {58, ReportPage},
        {59, DXF},       {60, HPGL},       {61, HPGL},      {62, HPGL},
    };
    // TINY3's triangle alone: a contour, its inscription and its grain line are every kind of stroke.
    OpenTiny();
    bool clones = false;
    t->ADDelDet(1, clones);
    t->ADDelDet(1, clones);
    ASSERT_EQ(buf->md.ndet, 1);
    // The job of the models the dialog plots no file for, built as the dialog builds it.
    calcgrdparam gr;
    gr.GradeListY = 1000;
    gr.GradeDY = 5;
    auto grades = std::make_unique<plotgrade>();
    QString job;
    ASSERT_TRUE(t->GradesTOPlotQue(buf->md, gr, 1, false, *grades, job));
    // U/D: pen up or down to x,y in thousandths of an inch; relative: moves and draws by steps, and labels.
    const QRegularExpression udOpen(u"^;:EC1,$"_s), udCommand(u"^[UD]-?\\d+,-?\\d+,$"_s);
    const QRegularExpression relOpen(u"^_ J\\d+V\\d+R$"_s),
        relCommand(u"^([UB]-?\\d+ -?\\d+|L[1-4][1-5][ +][^_]*_)$"_s);
    for (const Row &r : rows) {
        SCOPED_TRACE(
            u"model %1%2"_s.arg(r.model).arg(r.modified ? u", modified"_s : QString()).toStdString());
        // One plotter through the rows: the settings of the model before would stay in its section.
        RegIni->EraseSection(PlotterPropSectionName(1));
        AddPlotter(1, r.model, false);
        Prop(1, "PlotAskFile", u"0"_s);
        Prop(1, "PlotText", u"300,400,1"_s);
        Prop(1, "PlotModified", r.modified ? u"1"_s : u"0"_s);
        // A job of its own for each row, so that no final file of the row before is overwritten.
        buf->md.dp.cm.name = u"M%1%2"_s.arg(r.model).arg(r.modified ? u"m"_s : QString());
        const auto listed = [this] {
            auto files = FilesBelow(Folder(1));
            files.merge(FilesBelow(Home() + u"out"_s));
            return files;
        };
        const auto before = listed();
        PlotOutputFile.clear();
        reportPages = 0;
        // A final file is told where no save dialog names it.
        LoadPlotterForJob(1, PltGrade);
        if (PlotFileKindOf(r.model) != PlotFileKind::None)
            Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok);
        float length = 0, width = 0;
        if (PlotFileOutput) {
            SendGrades([&](Tfpltlon &d) {
                length = PlotPicLength;
                width = PlotPicWidth;
                // The printer driver plots no file from the dialog; its page is what the plot gives.
                if (d.FileBtn->isEnabled())
                    Click(d.FileBtn);
                else
                    d.FileClick();
            });
        } else {
            PlotPicLength = length = PlotEndAllowance() + grades->dl + 2 * PlotMarginX();
            PlotPicWidth = width = grades->hl + 2 * PlotMarginY();
            picture &pic = PlotPictures[0];
            pic = picture();
            PlotPictureCount = 1;
            pic.x = length;
            pic.y = width;
            pic.t = PltGrade;
            pic.q.plttype = 2;
            pic.q.name = buf->md.dp.cm.name;
            pic.q.pltfile = FileNamePart(job);
            CurrentPlotter = 1;
            PlotEntryServices.PlotQueueEntry(nullptr, grades.get(), 0);
            EndPlotJob(TPlotEntryNames(TPlotNameEntry{pic.q.name, PltGrade, 0, 0, 0}), false);
        }
        Dialogs().CheckAllUsed();
        // The final file, else what the job left: the cutter file, or its output in the queue folder.
        QString output = PlotOutputFile;
        const QStringList changed = ChangedFiles(before, listed());
        for (const char *left : {".STD", "@@@WPLOT_"})
            for (const QString &path : changed)
                if (output.isEmpty() && path.contains(QLatin1String(left)))
                    output = path;
        QString why;
        switch (r.form) {
        case Printer:
            why = PdfPageCount(Home() + u"page.pdf"_s) == 1 ? QString() : u"no page printed"_s;
            break;
        case ReportPage:
            why = reportPages == 1 ? QString() : u"%1 report pages"_s.arg(reportPages);
            break;
        case HPGL:
            why = ReadWithHp2xx(output);
            break;
        case DXF:
            why = ReadDXF(output, length, width);
            break;
        case ISO:
            why = ReadISO(output);
            break;
        case UD:
            why = ReadLines(output, udOpen, udCommand, u"U"_s);
            break;
        case Relative:
            why = ReadLines(output, relOpen, relCommand, u"RHZ"_s);
            break;
        case ThreeLine:
            why = ReadThreeLine(output);
            break;
        case Blocks:
            why = ReadBlocks(output);
            break;
        case STD:
            why = ReadSTD(output);
            break;
        }
        EXPECT_TRUE(why.isEmpty()) << output.toStdString() << ": " << why.toStdString();
    }
}

} // namespace
