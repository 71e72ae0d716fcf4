/*
 * Turns one plot event into text and appends it, coded as hex, to two log files. LogPlotEvent is
 * the gate: it checks the settings, settles both file names and hands over to WritePlotProtocol,
 * which creates missing files, drops old days, puts a day header in front when one is due and adds
 * the event's lines. What must outlast a run, such as the day of the last header, is kept in the
 * "setup" section of RegIni; PlotProtocolFirstWrite holds for the run alone.
 */
#include "pl_protocol.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_datatext.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unicod.h"
#include "d_units.h"
#include "p_path.h"
#include "p_safesave.h"
#include "pl_dialect.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cmath>

std::function<QDateTime()> PlotProtocolClock;
bool PlotProtocolFirstWrite = true;

namespace
{

const QString SetupSection = QStringLiteral("setup");

// Cuts off the time of day, so events of one day share a number: 45000.75 gives 45000. Day headers
// and the trimming limit are compared in these whole days.
int32_t DayNumber(const QDateTime &t)
{
    return static_cast<int32_t>(std::floor(DateTimeToDayNumber(t)));
}

QString CommentLine(const QString &time, const pltcmntrow &c)
{
    return time + QStringLiteral(" -> ") + c.model + QStringLiteral("  ") + c.size + QStringLiteral("  ") +
           c.comp;
}

void AddCommentLines(QStringList &lines, const QString &time, const queuerec &e)
{
    // Bounded by the stored count and by the rows really present, since the two are separate
    // fields of the entry.
    for (int32_t i = 0; i < e.ncomment && i < static_cast<int32_t>(e.comment.size()); ++i)
        lines.append(CommentLine(time, e.comment[static_cast<size_t>(i)]));
}

QString OutputFileSuffix()
{
    return PlotOutputFile.isEmpty() ? QString() : QStringLiteral(" -> ") + PlotOutputFile;
}

// Reads q[index] without a check, so callers first make sure that index lies in 1..nque. The list
// form of the description is thrown away.
QString KindLine(const quex &q, int32_t index)
{
    QString kindLine;
    QString listLine;
    QueueEntryDescription(index, q, kindLine, listLine, ReadPrintLengthFormat());
    return kindLine;
}

QString CurrentPlotterText()
{
    IOPlotParam io;
    ReadPlotterParams(CurrentPlotter, io);
    return PlotterListText(io);
}

// The decoded lines of one event: the first begins after the time text and its blank.
QStringList EventLines(int32_t event, const quex &q, const QString &time)
{
    QStringList lines;
    switch (event) {
    case -4:
        lines.append(PlotterMsg(QStringLiteral("cplt018")) + CurrentPlotterText());
        break;
    case -3:
        lines.append(PlotterMsg(QStringLiteral("cplt017")) + CurrentPlotterText());
        break;
    case -2:
        lines.append(PlotterMsg(QStringLiteral("cplt014")));
        break;
    case -1:
        lines.append(PlotterMsg(QStringLiteral("cplt009")));
        break;
    case 0:
        lines.append(PlotterMsg(QStringLiteral("cplt008")) + CurrentPlotterText());
        break;
    case 1:
        lines.append(PlotterMsg(QStringLiteral("cplt021"), QStringLiteral("File: ")) + CurrentPlotterText());
        break;
    case 2:
        lines.append(PlotterMsg(QStringLiteral("cplt011")));
        break;
    case 3: {
        bool first = true;
        // The clamp keeps the index inside PlotPictures, whatever the global count holds.
        const int32_t count = std::clamp(PlotPictureCount, 0, PlotPictureSlots);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t n = PlotPictures[size_t(i)].n;
            // Pictures that name no entry of q are skipped; entries count from 1.
            if (n < 1 || n > q.nque)
                continue;
            const QString text = PlotterMsg(QStringLiteral("cplt012")) + KindLine(q, n) + OutputFileSuffix();
            // WritePlotProtocol puts the time before the first line only. With pictures of entries
            // 4 and 7, the text for 4 goes in bare and the one for 7 brings its own time.
            lines.append(first ? text : time + QLatin1Char(' ') + text);
            first = false;
            AddCommentLines(lines, time, q[n]);
        }
        // With no usable picture one empty line is still returned, so the event leaves its time in
        // the protocol.
        if (first)
            lines.append(QString());
        break;
    }
    case 4:
        lines.append(SubstStr(PlotterMsg(QStringLiteral("cplt020")), q.outfile));
        break;
    case 5:
        if (q.nque >= 1) {
            lines.append(KindLine(q, 1) + OutputFileSuffix());
            AddCommentLines(lines, time, q[1]);
        } else {
            lines.append(QString());
        }
        break;
    default:
        lines.append(QString());
    }
    return lines;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString DefaultVisibleFile()
{
    return WorkDir + QStringLiteral("plot.log");
}

} // namespace

QDateTime PlotProtocolNow()
{
    // The test is needed because calling an empty std::function throws.
    return PlotProtocolClock ? PlotProtocolClock() : QDateTime::currentDateTime();
}

QString PlatformTimeText(const QDateTime &t)
{
    // A Windows long time carries no zone, and a zone would only lengthen every line of the protocol.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(t.time(), format.trimmed());
}

QString PlatformDateTimeText(const QDateTime &t)
{
    return QLocale().toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') + PlatformTimeText(t);
}

// The name is stored as it was made and converted by LocalPath on return. If no temporary name can
// be made, nothing is stored and the empty result makes LogPlotEvent skip the event; the next
// event tries again.
QString SecondProtocolFileName()
{
    QString name = RegIni->ReadString(SetupSection, QStringLiteral("plotprotocol"), QString()).trimmed();
    if (name.isEmpty()) {
        name = MakeTempFileName();
        if (!name.isEmpty())
            RegIni->WriteString(SetupSection, QStringLiteral("plotprotocol"), name);
    }
    return LocalPath(name);
}

// A bare name is placed in the work folder before the comparison with the second copy. Without
// that comparison, a setting naming the same file would get both appends.
QString PlotProtocolFileName(const QString &secondFile)
{
    QString name =
        LocalPath(RegIni->ReadString(SetupSection, QStringLiteral("plotprotocolfile"), QString()).trimmed());
    if (name.isEmpty())
        name = DefaultVisibleFile();
    else if (!name.contains(QLatin1Char('/')))
        name = WorkDir + name;
    if (SameName(name, secondFile))
        name = DefaultVisibleFile();
    return name;
}

// The result depends on the second file alone; a visible file that cannot be created is passed
// over. Opening with WriteOnly would empty an existing file, hence the test for existence before
// each open.
bool EnsureProtocolFiles(const QString &secondFile, const QString &visibleFile, bool &created)
{
    created = false;
    if (!QFile::exists(ResolveCase(secondFile))) {
        QFile second(secondFile);
        if (!second.open(QIODevice::WriteOnly))
            return false;
        created = true;
    }
    // The second copy lives in the temporary folder, which the system empties on its own: "plot.log" keeps
    // its lines when only the copy is gone.
    if (!QFile::exists(ResolveCase(visibleFile))) {
        QFile visible(visibleFile);
        if (visible.open(QIODevice::WriteOnly))
            created = true;
    }
    return true;
}

void TrimProtocolFile(const QString &file, int32_t cut)
{
    const QString path = ResolveCase(file);
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    // Splitting text that ends in a line feed leaves an empty last element; kept, it would add a
    // blank line at each rewrite.
    QList<QByteArray> raw = f.readAll().split('\n');
    f.close();
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    QStringList lines;
    for (qsizetype k = 0; k < raw.size(); ++k) {
        QByteArray &r = raw[k];
        if (r.endsWith('\r'))
            r.chop(1);
        // The decoded text serves only to find the headers. Lines that do not start with "00" are
        // taken as plain Latin-1, so uncoded headers are found too.
        lines.append(r.size() > 1 && r.startsWith("00") ? HexCodesToWide(r, true) : QString::fromLatin1(r));
    }
    qsizetype first = -1;
    bool anyHeader = false;
    for (qsizetype k = 0; k < lines.size() && first < 0; ++k) {
        if (!lines[k].startsWith(QLatin1Char('>')))
            continue;
        anyHeader = true;
        // A header such as ">! 45000 ! ..." splits at the exclamation marks, which leaves the day
        // in field 1.
        const QStringList fields = lines[k].split(QLatin1Char('!'));
        bool isNumber = false;
        const int32_t day = fields.size() > 1 ? fields[1].trimmed().toInt(&isNumber) : 0;
        // A header without a readable number also ends the search, so nothing from it onwards is
        // dropped.
        if (!isNumber || day >= cut)
            first = k;
    }
    // A file without any day header is no protocol of ours: it is left as it is.
    if (!anyHeader || first == 0)
        return;
    // Headers were found but each is older than the cut: nothing is kept and the file is saved
    // empty.
    if (first < 0)
        first = lines.size();
    QByteArray bytes;
    // The lines kept are kept as they stand: one coded wrongly comes back as it was, not as its groups read.
    for (qsizetype k = first; k < lines.size(); ++k) {
        bytes += raw[k];
        bytes += "\r\n";
    }
    SafeSave(path, bytes);
}

void WritePlotProtocol(const QString &secondFile, const QString &visibleFile, int32_t event, const quex &q)
{
    bool created = false;
    if (!EnsureProtocolFiles(secondFile, visibleFile, created))
        return;
    const QDateTime now = PlotProtocolNow();
    const int32_t today = DayNumber(now);
    const int32_t keep = RegIni->ReadInteger(SetupSection, QStringLiteral("locktime"), 30);
    if (PlotProtocolFirstWrite) {
        // Cleared whether or not trimming turns out to be due, but not reached while the second
        // file cannot be created.
        PlotProtocolFirstWrite = false;
        const int32_t cut = today - keep;
        // The stored day is that of the last fresh start or trim. With today 45000 and 30 days to
        // keep, cut is 44970: a start day of 44969 trims, 44970 does not yet.
        if (!created && cut - RegIni->ReadInteger(SetupSection, QStringLiteral("plotprotstarttime"), 0) > 0) {
            TrimProtocolFile(secondFile, cut);
            TrimProtocolFile(visibleFile, cut);
            // Treated like new files from here on: the start day becomes today and a header is
            // written, even if today already had one that was kept.
            created = true;
        }
    }
    if (created)
        RegIni->WriteInteger(SetupSection, QStringLiteral("plotprotstarttime"), today);

    const QString time = PlatformTimeText(now);
    QByteArray bytes;
    if (created || RegIni->ReadInteger(SetupSection, QStringLiteral("plotprottime"), 0) != today) {
        // TrimProtocolFile reads this layout back: the leading ">" and the day between the first
        // two exclamation marks must stay.
        bytes += WideToHexCodes(QStringLiteral(">! ") + QString::number(today) + QStringLiteral(" ! ") +
                                PlatformDateTimeText(now)) +
                 "\r\n";
        RegIni->WriteInteger(SetupSection, QStringLiteral("plotprottime"), today);
    }
    const QStringList lines = EventLines(event, q, time);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // Comment lines and further pictures carry their own time text.
        bytes += WideToHexCodes(k == 0 ? time + QLatin1Char(' ') + lines[k] : lines[k]) + "\r\n";
    }
    // Errors are dropped: a protocol that cannot be written must not stop a plot.
    for (const QString &name : {secondFile, visibleFile}) {
        QFile f(ResolveCase(name));
        if (f.open(QIODevice::Append))
            f.write(bytes);
    }
}

// The protocol as a whole is on by default, but each plotter has to be marked, for example by
// "lockplot#2" for driver index 2. The second name is settled first because the visible name is
// checked against it.
void LogPlotEvent(int32_t event, const quex &q)
{
    if (!RegIni->ReadBool(SetupSection, QStringLiteral("protocol"), true))
        return;
    const int32_t driver = ReadPlotDriverIndex();
    if (!RegIni->ReadBool(SetupSection, QStringLiteral("lockplot#") + QString::number(driver), false))
        return;
    const QString second = SecondProtocolFileName();
    if (second.isEmpty())
        return;
    WritePlotProtocol(second, PlotProtocolFileName(second), event, q);
}
