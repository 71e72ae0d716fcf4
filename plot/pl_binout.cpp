/*
 * Turns plot output into two binary forms, picked by PlotIO.PlotType. For type 10 it opens a file
 * with a fixed header, gathers the line segments of the current band in memory and closes the file
 * with a trailer. For type 13 it packs moves, polylines and texts into 16-bit words and sends them
 * as checksummed blocks through PlotWriteBytes. Both keep their state in function-local statics,
 * shared by the device object and the free functions, so only one job of each kind can run at a
 * time.
 */
#include "pl_binout.h"

#include "d_Common.h"
#include "d_det.h"
#include "d_msg.h"
#include "p_codepage.h"
#include "pl_config.h"
#include "p_safesave.h"
#include "pl_dialect.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_prims.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

// File names take their time from here, so replacing this function makes them predictable.
std::function<QDateTime()> STDClock = [] { return QDateTime::currentDateTime(); };

namespace
{

// The fixed byte groups of the file, two hexadecimal digits a byte; "xx" leaves its byte as it is.
QByteArray FromTemplate(QByteArray bytes, qsizetype at, const char *hex)
{
    const QByteArray t = QByteArray(hex).replace(' ', "");
    for (qsizetype i = 0; i + 1 < t.size(); i += 2, ++at) {
        // The position still moves on, so the bytes after a gap land where the template shows
        // them.
        if (t.mid(i, 2) == "xx")
            continue;
        bytes[at] = char(t.mid(i, 2).toUInt(nullptr, 16));
    }
    return bytes;
}

// Low byte first: 39370 is 0x99CA and is stored as CA 99 00 00.
void PutInt32(QByteArray &bytes, qsizetype at, int32_t v)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((u >> (8 * i)) & 0xFF);
}

struct STDSegment {
    float x1, y1, x2, y2;
};

struct STDState {
    std::unique_ptr<QFile> file;
    QString lastName;
    std::vector<STDSegment> segments;
    // Starts inside out, so the first segment kept sets both ends.
    float bandMin = 1e15f, bandMax = -1e15f;
    int32_t band = 1;
    float fromX = 0, fromY = 0;
    bool failed = false;
};
STDState &STD()
{
    static STDState s;
    return s;
}

struct BlockState {
    std::vector<uint16_t> words;
    // Counts the length and sum words too, but not the 'w' marks; EndBlock sets it back to 0.
    int32_t bytesSinceEnd = 0;
    float lastX = 0, lastY = 0;
    bool cutting = false;
};
BlockState &Block()
{
    static BlockState b;
    return b;
}

constexpr size_t BlockWords = 256;

void AddPacked(double mm)
{
    const uint32_t r = PackMM(mm);
    AddBlockWord(uint16_t(r >> 16));
    AddBlockWord(uint16_t(r & 0xFFFF));
}

// The pen sits that far from the knife while drawing.
void AddPoint(float x, float y)
{
    const BlockState &b = Block();
    AddPacked(b.cutting ? x : x - PlotPrm.PlotCutDX);
    AddPacked(b.cutting ? y : y - PlotPrm.PlotCutDY);
}

class BinaryDevice final : public TPlotDevice
{
public:
    void OpenStdFile(const QString &title, float width, float length) override
    {
        // The order of length and width changes here; both are floats, so the compiler would not
        // notice a mix-up.
        OpenSTDFile(title, length, width);
    }
    void CloseStdFile() override { CloseSTDFile(); }
    void BlockMove(float x, float y) override { BlockProtocolMove(x, y); }
    void BlockKnife(bool on) override { SetBlockCutting(on); }
    void ResetJobState() override { ResetBlockProtocol(); }
    void OutputSection(const detsection &section, int32_t) override
    {
        if (PlotIO.PlotType != 13)
            return;
        std::vector<TBlockPoint> points;
        // Section points count from 1, and npoint itself is included.
        for (int32_t i = 1; i <= section.npoint; ++i)
            points.push_back({section.p[i].x, section.p[i].y});
        BlockProtocolPolyline(points);
    }
    void OutputText(const QString &text, float, float) override
    {
        if (PlotIO.PlotType == 13)
            BlockProtocolText(text, PlotTextX, PlotTextA);
    }
    void OutputMoveTo(float x, float y) override
    {
        if (PlotIO.PlotType == 10)
            STDMoveTo(x, y);
        else if (PlotIO.PlotType == 13)
            BlockProtocolMove(x, y);
    }
    void OutputLineTo(float x, float y) override
    {
        if (PlotIO.PlotType == 10)
            AddSTDLine(x, y);
        else if (PlotIO.PlotType == 13)
            BlockProtocolLineTo(x, y);
    }
};

} // namespace

// Bit 31 holds the sign, bits 8 to 30 the mantissa with its leading one written out, bits 1 to 7
// the exponent. Lower mantissa bits are cut off, not rounded. 3.0 gives 0x60000004 and -3.0 gives
// 0x9FFFFF04.
uint32_t PackReal(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const uint32_t h = uint32_t(bits >> 32), lo = uint32_t(bits & 0xFFFFFFFFu);
    uint32_t r = (h & 0xFFFFFu) << 10;
    r |= ((lo >> 31) & 1u) << 9;
    r |= ((lo >> 30) & 1u) << 8;
    r |= 1u << 30;
    // Negative values carry their mantissa bits inverted; this must come before the exponent is
    // merged in.
    if (v < 0)
        r ^= 0x7FFFFF00u;
    const uint32_t e = ((h >> 20) & 0x3FFu) + 2;
    r |= (e & 0x7Fu) << 1;
    if (!(h & (1u << 30)))
        r |= 1u;
    if (h & 0x80000000u)
        r |= 0x80000000u;
    return r;
}

uint32_t PackMM(double x)
{
    return PackReal(x * 3.937);
}

QByteArray STDHeader(const QString &title, float length, float width)
{
    QByteArray h(160, '\0');
    h = FromTemplate(h, 0, "19 6E 02 00 00 00");
    const QByteArray text = ToAnsi(title.left(95));
    for (qsizetype i = 0; i < text.size(); ++i)
        h[6 + i] = text[i];
    h = FromTemplate(h, 112, "00 00 00 00 00 04 00 00 00 00 00 00 00 00 00 01");
    h = FromTemplate(h, 128, "01 00 xx xx 00 00 xx xx 00 00 01 00 00 00 00 00");
    h = FromTemplate(h, 144, "00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // Rounded to a whole number before scaling: 12.4 becomes 12, then 472.44, then 472.
    const uint16_t l = uint16_t(RoundHalfEven(length));
    const uint16_t w = uint16_t(RoundHalfEven(width));
    // Must follow the templates: each number takes four bytes, and the template puts zeros in the
    // upper two.
    PutInt32(h, 130, int32_t(RoundHalfEven(double(l) * 39.37)));
    PutInt32(h, 134, int32_t(RoundHalfEven(double(w) * 39.37)));
    return h;
}

QByteArray STDTrailer()
{
    QByteArray t(20, '\0');
    t = FromTemplate(t, 0, "1A 0E");
    t = FromTemplate(t, 16, "04 00 05 00");
    return t;
}

bool OpenSTDFile(const QString &title, float length, float width)
{
    STDState &s = STD();
    s.segments.clear();
    s.bandMin = 1e15f;
    s.bandMax = -1e15f;
    s.band = 1;
    s.failed = false;
    // A file still open from an earlier job is closed here without a trailer.
    s.file.reset();
    const auto stamp = [] { return STDClock().toString(QStringLiteral("ddhhmmss")); };
    QString name = stamp();
    // Asks the clock again for a while, in case the second changes and gives a fresh name.
    for (int32_t i = 0; i < 10000 && name == s.lastName; ++i)
        name = stamp();
    // Two files in one second: the earlier one is never overwritten; the name's number counts up instead.
    const QString folder = AddBackslash(PlotPrm.PlotFolder);
    if (!AskCreatePlotFolder(folder))
        return false;
    int64_t number = name.toLongLong();
    auto file = std::make_unique<QFile>();
    // The system's number of the last refusal gives its reason in the interface's language.
    int32_t error = 0;
    for (int32_t tries = 0; tries < 10000; ++tries, ++number) {
        // Padding restores the leading zero lost in the number: 1093005 becomes 01093005 again.
        name = QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
        if (name == s.lastName)
            continue;
        file->setFileName(folder + name + QStringLiteral(".STD"));
        // Cleared so that an older error is not taken for the reason of this refusal.
        errno = 0;
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        error = errno;
        // Refused although no such file exists: the cause is not the name, so counting on would
        // not help.
        if (!file->exists())
            break;
    }
    if (!file->isOpen()) {
        NoteWriteFailure(*file, error);
        ShowWriteError(file->fileName());
        return false;
    }
    s.lastName = name;
    const QByteArray header = STDHeader(title, length, width);
    // Only noted here; the open still succeeds and CloseSTDFile reports the failure.
    if (file->write(header) != header.size())
        s.failed = true;
    s.file = std::move(file);
    return true;
}

void STDMoveTo(float x, float y)
{
    STD().fromX = x;
    STD().fromY = y;
}

void AddSTDLine(float x, float y)
{
    STDState &s = STD();
    STDSegment seg{s.fromX, s.fromY, x, y};
    // Segments are kept left to right, so x1 alone decides the band.
    if (seg.x2 < seg.x1) {
        std::swap(seg.x1, seg.x2);
        std::swap(seg.y1, seg.y2);
    }
    // The pen moves on even when the segment is dropped below, or the next line would start at the
    // wrong place.
    s.fromX = x;
    s.fromY = y;
    const float step = float(PlotPrm.PlotStep);
    // A band includes its left edge but not its right one. With step 100, band 2 takes x1 from 100
    // up to but not including 200; a line from 250 to 150 belongs there and raises bandMax to 250.
    if (!(seg.x1 >= (s.band - 1) * step && seg.x1 < s.band * step))
        return;
    if (int32_t(s.segments.size()) >= STDMaxSegments) {
        // The flag limits this to one message; further lines are dropped silently.
        if (!PlotJobFailed) {
            ShowError(QStringLiteral("Too many lines, reduce step"));
            PlotJobFailed = true;
        }
        return;
    }
    s.segments.push_back(seg);
    s.bandMin = std::min(s.bandMin, seg.x1);
    s.bandMax = std::max(s.bandMax, seg.x2);
}

void SetSTDBand(int32_t k)
{
    STD().band = k;
}

void CloseSTDFile()
{
    STDState &s = STD();
    if (s.file) {
        const QByteArray trailer = STDTrailer();
        if (s.file->write(trailer) != trailer.size())
            s.failed = true;
        // Closing flushes buffered data and can itself fail, so the error is checked afterwards.
        s.file->close();
        if (s.failed || s.file->error() != QFileDevice::NoError) {
            NoteWriteFailure(*s.file);
            ShowWriteError(s.file->fileName());
        }
        s.file.reset();
    }
    s.segments.clear();
    s.segments.shrink_to_fit();
}

// Without folder or extension; it stays after closing and changes only when another file opens.
QString LastSTDFileName()
{
    return STD().lastName;
}

int32_t STDSegmentCount()
{
    return int32_t(STD().segments.size());
}

void AddBlockWord(uint16_t w)
{
    BlockState &b = Block();
    // Texts are cut so that no block outgrows its 256 words; one more would be a fault of this unit.
    Q_ASSERT(b.words.size() < BlockWords);
    // Where asserts are compiled out, a surplus word is dropped.
    if (b.words.size() < BlockWords)
        b.words.push_back(w);
}

// Sends length, words and sum, each byte marked with 'w'. The length counts the data and one word
// more, and is part of the sum. The lone word 0x0004 goes out as 0x0004, 0x0004, 0x0008.
void SendBlock()
{
    BlockState &b = Block();
    if (b.words.empty())
        return;
    const uint16_t n = uint16_t(2 * b.words.size() + 2);
    uint32_t sum = n;
    QByteArray bytes;
    const auto put = [&bytes](uint16_t w) {
        bytes += 'w';
        bytes += char(w >> 8);
        bytes += 'w';
        bytes += char(w & 0xFF);
    };
    put(n);
    for (const uint16_t w : b.words) {
        put(w);
        sum += w;
    }
    put(uint16_t(sum & 0xFFFF));
    bytes += "r\x01\r\n";
    b.bytesSinceEnd += int32_t(2 * (b.words.size() + 2));
    b.words.clear();
    PlotWriteBytes(bytes);
}

// The end word joins any words still waiting, so a move is one block of six words.
void EndBlock()
{
    AddBlockWord(0x0004);
    SendBlock();
    Block().bytesSinceEnd = 0;
}

void BlockProtocolMove(float x, float y)
{
    EndBlock();
    AddBlockWord(0x0001);
    AddPoint(x, y);
    EndBlock();
    // Kept without the pen offset, as AddPoint applies it again when a line starts here.
    Block().lastX = x;
    Block().lastY = y;
}

void BlockProtocolPolyline(const std::vector<TBlockPoint> &points)
{
    if (points.size() < 2)
        return;
    BlockState &b = Block();
    if (b.bytesSinceEnd > 1024)
        EndBlock();
    AddBlockWord(b.cutting ? 0x0106 : 0x0206);
    AddBlockWord(uint16_t(points.size()));
    for (const TBlockPoint &p : points) {
        AddPoint(p.x, p.y);
        // Points are never split: a block goes out at 248 or 250 words, after 62 points. Following
        // blocks carry on without a new head.
        if (b.words.size() > 246)
            SendBlock();
    }
    SendBlock();
    EndBlock();
    b.lastX = points.back().x;
    b.lastY = points.back().y;
}

void BlockProtocolLineTo(float x, float y)
{
    BlockProtocolPolyline({{Block().lastX, Block().lastY}, {x, y}});
}

void BlockProtocolText(const QString &s, float charWidth, float angle)
{
    BlockState &b = Block();
    // A longer text would not fit one block of 256 words.
    QString text = s.left(490);
    // Two characters share a word, so an odd text gets a blank.
    if (text.size() % 2 != 0)
        text += QLatin1Char(' ');
    AddBlockWord(0x000B);
    AddPacked(charWidth == 0 ? 1.0 : 15.0 / charWidth);
    // The angle is in radians; a full turn becomes 91.5.
    AddPacked(angle * 91.5 / (2 * std::numbers::pi));
    AddPacked(b.lastX);
    AddPacked(b.lastY);
    AddBlockWord(uint16_t(text.size()));
    AddBlockWord(0);
    const QByteArray bytes = ToAnsi(text);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // Only a to z are raised; the unsigned result keeps bytes above 127 from spreading into
        // the upper half. "ab" becomes 0x4142.
        const auto up = [](char c) { return uint8_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); };
        AddBlockWord(uint16_t((up(bytes[i]) << 8) | up(bytes[i + 1])));
    }
    // Sent before the end word, which would not fit into a full block.
    SendBlock();
    EndBlock();
}

// Collects one visible run of the section and sets next to where the following call resumes. A
// last run returns true with next at npoint; calling again from there returns false with an empty
// chunk.
bool BlockProtocolChunk(const detsection &section, int32_t from, std::vector<TBlockPoint> &chunk,
                        int32_t &next)
{
    chunk.clear();
    const int32_t n = section.npoint;
    for (int32_t i = std::max(from, 1); i < n; ++i) {
        const detpoint &a = section.p[i], &b = section.p[i + 1];
        plotsegment clipped;
        if (!ClipPlotSegment(PlotClip, {a.x, a.y, b.x, b.y}, clipped))
            continue;
        if (chunk.empty())
            chunk.push_back({clipped.x1, clipped.y1});
        chunk.push_back({clipped.x2, clipped.y2});
        // The clipping moved the end, so the line leaves the window here and the run stops. If
        // this happens between points 2 and 3, the next call starts at point 3.
        if (clipped.x2 != b.x || clipped.y2 != b.y) {
            next = i + 1;
            return true;
        }
    }
    next = n;
    return !chunk.empty();
}

void SetBlockCutting(bool on)
{
    Block().cutting = on;
}

// Unsent words are discarded, not sent, and cutting is switched off.
void ResetBlockProtocol()
{
    Block() = BlockState{};
}

TPlotDevice &BinaryOutputDevice()
{
    static BinaryDevice device;
    return device;
}
