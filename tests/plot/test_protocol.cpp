/*
 * Checks the plot log, which is kept in two files at once: a second copy and the visible log named
 * by the settings. The tests drive WritePlotProtocol, TrimProtocolFile and LogPlotEvent against a
 * fixed clock and a plotter 1 made in SetUp, then compare the files as decoded lines or as raw
 * bytes. A day header comes before the first event of a day, and old days are cut at the first
 * write of a run. That run state, the clock and the last day written live in globals and settings,
 * so SetUp puts the globals back for each test.
 */
#include "plot_fixture.h"

#include "d_datatext.h"
#include "d_unicod.h"
#include "pl_dialect.h"
#include "pl_plotters.h"
#include "pl_protocol.h"
#include "pl_queue.h"

#include <QDir>
#include <QFile>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace
{

// Fixture with a clock that stands still until a test changes it, and with plotter 1 as the
// current plotter. The names of both log files are set up here, but neither file is created.
class ProtocolTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        // German texts: "dd.MM.yy" and "HH:mm:ss", the same on every machine.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        now = QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30));
        // The clock reads the member at each call, so a test moves the time by assigning to it.
        // The lambda holds this, which is why TearDown has to drop it before the fixture is gone.
        PlotProtocolClock = [this] { return now; };
        // The flag is global and outlasts a test. Without setting it again, a later test would
        // start as the middle of a run, where old days are no longer trimmed.
        PlotProtocolFirstWrite = true;
        PlotOutputFile.clear();
        second = Home() + u"tmp/second.tmp"_s;
        visible = Work() + u"plot.log"_s;
        QDir().mkpath(Home() + u"tmp"_s);
        IOPlotParam io;
        SetPlotTypeDefaults(53, io);
        io.PlotType = 53;
        io.PlotIndex = 53;
        // The alias and the queue folder come back in the texts of events -4, -3, 0 and 1, joined
        // by an arrow.
        io.PlotAlias = u"Cutter"_s;
        io.PlotQueDir = Home() + u"queue/"_s;
        WritePlotterParams(1, io);
        CurrentPlotter = 1;
    }
    void TearDown() override
    {
        PlotProtocolClock = nullptr;
        QLocale::setDefault(QLocale::c());
        PlotTextsTest::TearDown();
    }

    // Splits at LF, drops a CR at the end and skips empty lines, so the closing CR LF adds no
    // entry to the list. A file that cannot be opened gives one marker line, which keeps it apart
    // from an empty file.
    static QStringList Decoded(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {u"<missing>"_s};
        QStringList lines;
        for (QByteArray line : f.readAll().split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (!line.isEmpty())
                lines.append(HexCodesToWide(line, true));
        }
        return lines;
    }
    static QByteArray Bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. A failure here is
    // recorded, but the calling test runs on.
    static void WriteFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives one line as the log stores it: four hex digits for each UTF-16 unit, then a plain CR
    // LF.
    static QByteArray Hex(const QString &text) { return WideToHexCodes(text) + "\r\n"; }
    // A key that is missing reads as -1, which cannot be taken for a day number.
    int32_t Setting(const char *key) const
    {
        return RegIni->ReadInteger(u"setup"_s, QString::fromLatin1(key), -1);
    }
    // Builds a queue of one grades entry with comments S1, S2 and so on. The counts nque and
    // ncomment stand beside the vectors and have to be raised together with them.
    static quex OneEntry(int32_t comments)
    {
        quex q;
        q.nque = 1;
        queuerec e;
        e.plttype = 2;
        e.name = u"MODEL7"_s;
        e.d = 1200;
        e.h = 800;
        for (int32_t i = 1; i <= comments; ++i)
            e.comment.push_back({u"MODEL7"_s, u"S"_s + QString::number(i), u"C"_s});
        e.ncomment = uint16_t(comments);
        q.queue.push_back(e);
        return q;
    }

    QDateTime now;
    QString second;
    QString visible;
    // Has to agree with the date given to the clock in SetUp: the headers show both forms of the
    // same day.
    static constexpr int32_t Today = 46370; // 14 December 2026
};

TEST_F(ProtocolTest, FirstEventCreatesBothFilesWithOneHeaderInTheHexForm)
{
    WritePlotProtocol(second, visible, -1, quex());
    // Written out by hand: ">! 46370 ! 14.12.26 10:20:30" and "10:20:30 Plotting cancelled".
    const QByteArray want =
        "003E002100200034003600330037003000200021002000310034002E00310032002E00320036002000310030003A0032"
        "0030003A00330030\r\n"
        "00310030003A00320030003A0033003000200050006C006F007400740069006E0067002000630061006E00630065006C"
        "006C00650064\r\n";
    EXPECT_TRUE(BytesEqual(Bytes(second), want));
    EXPECT_TRUE(BytesEqual(Bytes(visible), want));
    // The first write stores the day under both keys. Later in the test the day moves on and only
    // the second key follows it.
    EXPECT_EQ(Setting("plotprotstarttime"), Today);
    EXPECT_EQ(Setting("plotprottime"), Today);

    // The same day again: no second header; the next day: a header of its own.
    WritePlotProtocol(second, visible, 2, quex());
    now = now.addDays(1);
    WritePlotProtocol(second, visible, 2, quex());
    EXPECT_EQ(Decoded(visible),
              (QStringList{u">! 46370 ! 14.12.26 10:20:30"_s, u"10:20:30 Plotting cancelled"_s,
                           u"10:20:30 Plotting finished"_s, u">! 46371 ! 15.12.26 10:20:30"_s,
                           u"10:20:30 Plotting finished"_s}));
    EXPECT_EQ(Decoded(second), Decoded(visible));
    EXPECT_EQ(Setting("plotprotstarttime"), Today);
    EXPECT_EQ(Setting("plotprottime"), Today + 1);
}

TEST_F(ProtocolTest, EveryEventWritesItsText)
{
    // Event 5 names this global file and event 4 the queue's own outfile. The two differ here so
    // that a mix-up would show.
    PlotOutputFile = u"/out/MODEL7.plt"_s;
    quex q = OneEntry(3);
    q.outfile = u"/out/M.plt"_s;
    const QString plotter = u"Cutter   ->    "_s + Home() + u"queue/"_s;
    struct Case {
        int32_t event;
        QStringList lines;
    };
    const QString kind = u"grades : MODEL7 (1200 * 800) "_s;
    const Case cases[] = {
        {-4, {u"No connection to the plotter: "_s + plotter}},
        {-3, {u"Plotter not ready: "_s + plotter}},
        {-2, {u"Plotter output error"_s}},
        {-1, {u"Plotting cancelled"_s}},
        {0, {u"Plotting to: "_s + plotter}},
        {1, {u"File: "_s + plotter}},
        {2, {u"Plotting finished"_s}},
        {4, {u"The plot is written to the file /out/M.plt"_s}},
        {5,
         {kind + u" -> /out/MODEL7.plt"_s, u"10:20:30 -> MODEL7  S1  C"_s, u"10:20:30 -> MODEL7  S2  C"_s,
          u"10:20:30 -> MODEL7  S3  C"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        // With both files gone, each case expects a header again although the settings already
        // hold this day: new files get one whatever day was last written.
        QFile::remove(visible);
        QFile::remove(second);
        WritePlotProtocol(second, visible, c.event, q);
        QStringList want{u">! 46370 ! 14.12.26 10:20:30"_s};
        // The loop puts the time before the first line of a case. The comment lines of event 5
        // already carry it in the table.
        for (qsizetype k = 0; k < c.lines.size(); ++k)
            want.append(k == 0 ? u"10:20:30 "_s + c.lines[k] : c.lines[k]);
        EXPECT_EQ(Decoded(visible), want);
    }
}

TEST_F(ProtocolTest, EventThreeListsEveryPictureWithItsComments)
{
    quex q = OneEntry(1);
    // The index of quex counts from 1, while the vector under it counts from 0. This copies the
    // first entry, and losing its comments leaves the second picture with its job line alone.
    queuerec e = q[1];
    e.name = u"OTHER"_s;
    e.comment.clear();
    e.ncomment = 0;
    q.queue.push_back(e);
    q.nque = 2;
    // Pictures 1 and 2 show entries 1 and 2; a third slot filled from an earlier plot is not counted.
    PlotPictures = {};
    PlotPictures[0].n = 1;
    PlotPictures[1].n = 2;
    PlotPictures[2].n = 1;
    PlotPictureCount = 2;
    WritePlotProtocol(second, visible, 3, q);
    EXPECT_EQ(
        Decoded(visible),
        (QStringList{u">! 46370 ! 14.12.26 10:20:30"_s, u"10:20:30 Job: grades : MODEL7 (1200 * 800) "_s,
                     u"10:20:30 -> MODEL7  S1  C"_s, u"10:20:30 Job: grades : OTHER (1200 * 800) "_s}));
}

TEST_F(ProtocolTest, AMissingSecondCopyIsMadeAnewAndPlotLogKeepsItsLines)
{
    WritePlotProtocol(second, visible, 2, quex());
    // Acts as the start of a new run. The day has not changed, yet the visible log gets a second
    // header, because the lost second copy has to begin with one and both files take the same
    // lines.
    PlotProtocolFirstWrite = true;
    ASSERT_TRUE(QFile::remove(second));
    WritePlotProtocol(second, visible, -1, quex());
    EXPECT_EQ(Decoded(visible),
              (QStringList{u">! 46370 ! 14.12.26 10:20:30"_s, u"10:20:30 Plotting finished"_s,
                           u">! 46370 ! 14.12.26 10:20:30"_s, u"10:20:30 Plotting cancelled"_s}));
    EXPECT_EQ(Decoded(second),
              (QStringList{u">! 46370 ! 14.12.26 10:20:30"_s, u"10:20:30 Plotting cancelled"_s}));
}

TEST_F(ProtocolTest, TheFirstWriteOfARunDropsDaysPastTheKeptOnes)
{
    // Written 31 days ago and 10 days ago, kept for 30 days.
    const QByteArray old = Hex(u">! 46339 ! old"_s) + Hex(u"08:00:00 Plotting finished"_s) + "not hex\r\n" +
                           Hex(u">! 46360 ! newer"_s) + Hex(u"09:00:00 Plotting cancelled"_s) +
                           "kept as read\r\n";
    WriteFile(second, old);
    WriteFile(visible, old);
    // The two settings match the days of the old headers. With 30 days kept the limit is 46370 -
    // 30 = 46340: day 46339 falls with the lines under it, readable or not, and day 46360 stays
    // with its lines untouched.
    RegIni->WriteInteger(u"setup"_s, u"plotprotstarttime"_s, Today - 31);
    RegIni->WriteInteger(u"setup"_s, u"plotprottime"_s, Today - 10);
    WritePlotProtocol(second, visible, 2, quex());
    const QByteArray want = Hex(u">! 46360 ! newer"_s) + Hex(u"09:00:00 Plotting cancelled"_s) +
                            "kept as read\r\n" + Hex(u">! 46370 ! 14.12.26 10:20:30"_s) +
                            Hex(u"10:20:30 Plotting finished"_s);
    EXPECT_TRUE(BytesEqual(Bytes(second), want));
    EXPECT_TRUE(BytesEqual(Bytes(visible), want));
    EXPECT_EQ(Setting("plotprotstarttime"), Today);

    // Later writes of the run trim nothing, even with a shorter keep.
    RegIni->WriteInteger(u"setup"_s, u"locktime"_s, 1);
    // With one day kept the limit would be 46369, and a trim would now drop day 46360.
    WritePlotProtocol(second, visible, 2, quex());
    EXPECT_TRUE(Bytes(visible).startsWith(Hex(u">! 46360 ! newer"_s)));
}

TEST_F(ProtocolTest, TrimmingByTheFirstQualifyingHeader)
{
    struct Case {
        const char *name;
        QByteArray before;
        QByteArray after;
    };
    // The day numbers lie on both sides of the limit of 150 that is passed below.
    const QByteArray headerOld = Hex(u">! 100 ! a"_s);
    const QByteArray headerNew = Hex(u">! 200 ! b"_s);
    const QByteArray headerOdd = Hex(u">! x ! c"_s);
    const QByteArray line = Hex(u"t line"_s);
    const Case cases[] = {
        {"no header at all is no protocol", line + "plain\r\n", line + "plain\r\n"},
        {"every day too old", headerOld + line, QByteArray()},
        {"the first day is kept", headerNew + line, headerNew + line},
        {"old day dropped", headerOld + line + headerNew + line, headerNew + line},
        {"a header without a day number qualifies", headerOld + line + headerOdd + line, headerOdd + line},
        {"lines in LF only", Hex(u">! 100 ! a"_s).chopped(2) + "\n" + headerNew, headerNew},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(visible, c.before);
        // The cut goes to the first header whose day is recent enough or cannot be read as a
        // number. If there are headers but none of them qualifies, nothing is left; with no header
        // at all the file stays as it is.
        TrimProtocolFile(visible, 150);
        EXPECT_TRUE(BytesEqual(Bytes(visible), c.after));
    }
    // Trimming a file that is not there must not create it.
    TrimProtocolFile(Home() + u"none.log"_s, 150);
    EXPECT_FALSE(QFile::exists(Home() + u"none.log"_s));
}

TEST_F(ProtocolTest, FileNamesFromTheSettings)
{
    struct Case {
        QString setting;
        QString want;
    };
    // An empty setting gives the default name, a bare name goes to the work folder and a full path
    // is taken as it stands. Naming the second copy, even in other letter case, falls back to the
    // default, so the two logs never share one file.
    const Case cases[] = {
        {QString(), Work() + u"plot.log"_s},
        {u"mine.log"_s, Work() + u"mine.log"_s},
        {Home() + u"logs/p.log"_s, Home() + u"logs/p.log"_s},
        {second.toUpper(), Work() + u"plot.log"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        RegIni->WriteString(u"setup"_s, u"plotprotocolfile"_s, c.setting);
        EXPECT_EQ(PlotProtocolFileName(second), c.want);
    }

    // The second copy's name is made once and remembered.
    const QString made = SecondProtocolFileName();
    EXPECT_FALSE(made.isEmpty());
    // Asking for the name also creates the file, so the test has to remove it.
    EXPECT_TRUE(QFile::exists(made));
    EXPECT_EQ(SecondProtocolFileName(), made);
    QFile::remove(made);
}

TEST_F(ProtocolTest, OnlyTheDriversMarkedPlotterIsLogged)
{
    // This setting holds the name of the second copy, which LogPlotEvent looks up for itself.
    RegIni->WriteString(u"setup"_s, u"plotprotocol"_s, second);
    LogPlotEvent(2, quex());
    EXPECT_FALSE(QFile::exists(visible)) << "no lockplot# key";

    // The number in the key is that of the current plotter, set to 1 in SetUp.
    RegIni->WriteBool(u"setup"_s, u"lockplot#1"_s, true);
    RegIni->WriteBool(u"setup"_s, u"protocol"_s, false);
    LogPlotEvent(2, quex());
    EXPECT_FALSE(QFile::exists(visible)) << "protocol off";

    RegIni->WriteBool(u"setup"_s, u"protocol"_s, true);
    LogPlotEvent(2, quex());
    EXPECT_EQ(Decoded(visible).value(1), u"10:20:30 Plotting finished"_s);
    EXPECT_EQ(Decoded(second), Decoded(visible));
}

TEST_F(ProtocolTest, NoSecondFileNoLine)
{
    // The second copy cannot be opened because its folder is missing, and then the visible log
    // gets no line either.
    WritePlotProtocol(Home() + u"no/such/folder/p.tmp"_s, visible, 2, quex());
    EXPECT_FALSE(QFile::exists(visible));
}

} // namespace
