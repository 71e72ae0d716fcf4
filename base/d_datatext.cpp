#include "d_datatext.h"

#include "d_Common.h"
#include "p_codepage.h"
#include "p_path.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEndByte(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

void TDataTextReader::Attach()
{
    chars_ = data_.constData();
    size_ = data_.size();
    pos_ = 0;
    error_ = 0;
}

bool TDataTextReader::Open(const QString &path)
{
    QFile f(ResolveCase(path));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // The pieces of a model are read one after another: a file of the usual size goes into the room the last
    // one left, which spares opening a model some megabytes of fresh memory (a page fault every 4 KB). A
    // reader still holding the room gets a copy of its own at the next read.
    constexpr qint64 ReusedRoom = 1 << 20;
    thread_local QByteArray room;
    const qint64 size = f.size();
    if (size <= 0 || size > ReusedRoom) {
        data_ = f.readAll();
        Attach();
        return f.error() == QFileDevice::NoError;
    }
    room.resize(qsizetype(size));
    const qint64 got = f.read(room.data(), size);
    room.truncate(qsizetype(std::max<qint64>(got, 0)));
    // A file that grew meanwhile is read to its end, as readAll would.
    if (got == size)
        room += f.readAll();
    data_ = room;
    Attach();
    return got >= 0 && f.error() == QFileDevice::NoError;
}

bool TDataTextReader::AtLineEnd() const
{
    return Eof() || IsLineEndByte(chars_[pos_]);
}

bool TDataTextReader::SeekEoln()
{
    while (!Eof() && IsBlankByte(chars_[pos_]))
        ++pos_;
    return AtLineEnd();
}

// Tokens are sought and passed on a plain pointer: a piece file is read a number at a time, its bytes a few
// hundred thousand times.
bool TDataTextReader::SeekEof()
{
    const char *p = chars_ + pos_;
    const char *const end = chars_ + size_;
    while (p != end && (IsBlankByte(*p) || IsLineEndByte(*p)))
        ++p;
    pos_ = p - chars_;
    return Eof();
}

bool TDataTextReader::Token(const char *&from, const char *&to)
{
    if (error_ != 0)
        return false;
    if (SeekEof()) {
        error_ = ErrEndOfFile;
        return false;
    }
    const char *p = chars_ + pos_;
    const char *const end = chars_ + size_;
    from = p;
    while (p != end && !IsBlankByte(*p) && !IsLineEndByte(*p) && *p != '\x1a')
        ++p;
    to = p;
    pos_ = p - chars_;
    return true;
}

// Plain decimal tokens are converted in place; any other spelling (a plus sign, a value out of range) goes
// through Qt's conversion, which decides what the files have always accepted.
int32_t TDataTextReader::Int()
{
    const char *from = nullptr, *to = nullptr;
    if (!Token(from, to))
        return 0;
    int64_t v = 0;
    const std::from_chars_result r = std::from_chars(from, to, v);
    bool ok = r.ec == std::errc() && r.ptr == to;
    if (!ok) {
        const qlonglong q = QByteArray::fromRawData(from, to - from).toLongLong(&ok);
        v = q;
    }
    if (!ok || v < INT32_MIN || v > INT32_MAX) {
        error_ = ErrBadNumber;
        return 0;
    }
    return int32_t(v);
}

double TDataTextReader::Real()
{
    const char *from = nullptr, *to = nullptr;
    if (!Token(from, to))
        return 0;
    double v = 0;
    const std::from_chars_result r = std::from_chars(from, to, v);
    bool ok = r.ec == std::errc() && r.ptr == to;
    if (!ok)
        v = QByteArray::fromRawData(from, to - from).toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        error_ = ErrBadNumber;
        return 0;
    }
    return v;
}

float TDataTextReader::Single()
{
    const double v = Real();
    if (std::fabs(v) > double(std::numeric_limits<float>::max())) {
        error_ = ErrBadNumber;
        return 0;
    }
    return float(v);
}

QChar TDataTextReader::Char()
{
    if (error_ != 0 || AtLineEnd())
        return QChar(u' ');
    return FromAnsi(data_.mid(pos_++, 1)).at(0);
}

QByteArray TDataTextReader::Rest()
{
    if (error_ != 0)
        return {};
    const qsizetype from = pos_;
    while (!AtLineEnd())
        ++pos_;
    return data_.mid(from, pos_ - from);
}

void TDataTextReader::Readln()
{
    if (error_ != 0)
        return;
    while (!AtLineEnd())
        ++pos_;
    if (Eof())
        return;
    if (chars_[pos_] == '\r' && pos_ + 1 < size_ && chars_[pos_ + 1] == '\n')
        pos_ += 2;
    else
        ++pos_;
}

QByteArray TDataTextReader::Line()
{
    QByteArray rest = Rest();
    Readln();
    return rest;
}

QString TDataTextReader::Decode(const QByteArray &field, bool unicode)
{
    QString text;
    if (!DecodeDataStrInto(field, unicode, text) && error_ == 0)
        error_ = ErrBadText;
    return text;
}

// Numbers go straight into the bytes: no text object per number, as a full marker writes a quarter of a
// million of them.
void TDataTextWriter::Number(const char *text, qsizetype n, int32_t w)
{
    const qsizetype blanks = w > n ? w - n : (afterNumber_ && w > 0 ? 1 : 0);
    afterNumber_ = true;
    // The usual field laid out whole on the stack and added to the bytes at once.
    char field[96];
    if (blanks + n > qsizetype(sizeof field)) {
        bytes.append(blanks, ' ');
        bytes.append(text, n);
        return;
    }
    std::memset(field, ' ', size_t(blanks));
    std::memcpy(field + blanks, text, size_t(n));
    bytes.append(field, blanks + n);
}

void TDataTextWriter::I(int64_t val, int32_t w)
{
    char buf[24];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, val);
    Number(buf, r.ptr - buf, w);
}

void TDataTextWriter::F(double val, int32_t w, int32_t d)
{
    const QString text = FloatToFixed(val, 0, d);
    // Digits, sign, point or the names of the non-finite values: all single bytes.
    char buf[64];
    const qsizetype n = text.size();
    if (n > qsizetype(sizeof buf)) {
        const QByteArray wide = text.toLatin1();
        Number(wide.constData(), wide.size(), w);
        return;
    }
    for (qsizetype i = 0; i < n; ++i)
        buf[i] = char(text[i].unicode());
    Number(buf, n, w);
}

void TDataTextWriter::Raw(const QByteArray &text)
{
    bytes += text;
    afterNumber_ = false;
}

void TDataTextWriter::Ch(char ch)
{
    bytes += ch;
    afterNumber_ = false;
}

void TDataTextWriter::Text(const QString &text)
{
    Raw(ToAnsi(text));
}

void TDataTextWriter::Ln()
{
    Raw("\r\n");
}

QString DataFileTarget(const QString &path)
{
    const QString found = ResolveCase(path);
    if (found != path)
        return found;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return path;
    return ResolveCase(path.left(slash)) + path.mid(slash);
}

namespace
{

const QDate DayZero(1899, 12, 30);

} // namespace

double DateTimeToDayNumber(const QDateTime &t)
{
    const QDateTime local = t.toLocalTime();
    return double(DayZero.daysTo(local.date())) + double(local.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime DayNumberToDateTime(double day)
{
    const double whole = std::floor(day);
    const int64_t ms = RoundHalfEven((day - whole) * 86400000.0);
    return QDateTime(DayZero.addDays(int64_t(whole)), QTime(0, 0)).addMSecs(ms);
}

int32_t DateTimeToFileDate(const QDateTime &t)
{
    const QDateTime local = t.toLocalTime();
    const QDate d = local.date();
    const QTime tm = local.time();
    const int32_t year = qBound(0, d.year() - 1980, 63);
    return (year << 25) | (d.month() << 21) | (d.day() << 16) | (tm.hour() << 11) | (tm.minute() << 5) |
           (tm.second() / 2);
}
