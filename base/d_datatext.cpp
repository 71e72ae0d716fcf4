#include "d_datatext.h"

#include "d_Common.h"
#include "p_codepage.h"
#include "p_path.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <cmath>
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

bool TDataTextReader::Open(const QString &path)
{
    QFile f(ResolveCase(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    data_ = f.readAll();
    pos_ = 0;
    error_ = 0;
    return f.error() == QFileDevice::NoError;
}

bool TDataTextReader::Eof() const
{
    return pos_ >= data_.size() || data_[pos_] == '\x1a';
}

bool TDataTextReader::AtLineEnd() const
{
    return Eof() || IsLineEndByte(data_[pos_]);
}

bool TDataTextReader::SeekEoln()
{
    while (!Eof() && IsBlankByte(data_[pos_]))
        ++pos_;
    return AtLineEnd();
}

bool TDataTextReader::SeekEof()
{
    while (!Eof() && (IsBlankByte(data_[pos_]) || IsLineEndByte(data_[pos_])))
        ++pos_;
    return Eof();
}

QByteArray TDataTextReader::Token()
{
    if (error_ != 0)
        return {};
    if (SeekEof()) {
        error_ = ErrEndOfFile;
        return {};
    }
    const qsizetype from = pos_;
    while (!Eof() && !IsBlankByte(data_[pos_]) && !IsLineEndByte(data_[pos_]))
        ++pos_;
    return data_.mid(from, pos_ - from);
}

int32_t TDataTextReader::Int()
{
    const QByteArray token = Token();
    if (error_ != 0)
        return 0;
    bool ok = false;
    const qlonglong v = token.toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX) {
        error_ = ErrBadNumber;
        return 0;
    }
    return int32_t(v);
}

double TDataTextReader::Real()
{
    const QByteArray token = Token();
    if (error_ != 0)
        return 0;
    bool ok = false;
    const double v = token.toDouble(&ok);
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
    if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n')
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

void TDataTextWriter::Number(const QString &text, int32_t w)
{
    if (afterNumber_ && w > 0 && text.size() >= w)
        bytes += ' ';
    bytes += PadLeftStr(text, w).toLatin1();
    afterNumber_ = true;
}

void TDataTextWriter::I(int64_t val, int32_t w)
{
    Number(QString::number(val), w);
}

void TDataTextWriter::F(double val, int32_t w, int32_t d)
{
    Number(FloatToFixed(val, 0, d), w);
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
