#include "dt_datafile.h"

#include "d_Common.h"
#include "d_msg.h"
#include "p_path.h"
#include "d_unicod.h"
#include "p_codepage.h"

#include <QFile>
#include <QFileInfo>

#include <cfloat>
#include <cmath>

TDataReader::TDataReader(const QByteArray &bytes)
{
    lines_ = bytes.split('\n');
    // The line end of the last line leaves an empty piece behind it that is no line of the file.
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
    for (QByteArray &line : lines_)
        if (line.endsWith('\r'))
            line.chop(1);
}

bool TDataReader::ReadWholeFile(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool TDataReader::ReadExistingFile(const QString &name, QByteArray &bytes, bool &missing)
{
    const QString path = ResolveCase(name);
    missing = name.isEmpty() || !QFileInfo(path).isFile();
    if (missing)
        return false;
    if (ReadWholeFile(path, bytes))
        return true;
    ShowReadError(name);
    return false;
}

QByteArray TDataReader::Line()
{
    cur_.clear();
    pos_ = 0;
    if (failed_ || Eof()) {
        failed_ = true;
        return QByteArray();
    }
    return lines_[next_++];
}

QByteArray TDataReader::LineOrEmpty()
{
    if (!failed_ && Eof()) {
        cur_.clear();
        pos_ = 0;
        return QByteArray();
    }
    return Line();
}

QString TDataReader::Str(bool unicode)
{
    return DecodeDataStr(Line(), unicode);
}

void TDataReader::Skip(int32_t n)
{
    for (int32_t i = 0; i < n && !failed_; ++i)
        Line();
}

void TDataReader::NumLine()
{
    cur_ = Line();
    pos_ = 0;
}

bool TDataReader::More() const
{
    if (failed_)
        return false;
    for (qsizetype i = pos_; i < cur_.size(); ++i)
        if (cur_[i] != ' ' && cur_[i] != '\t')
            return true;
    return false;
}

QByteArray TDataReader::Word()
{
    if (!More()) {
        failed_ = true;
        return QByteArray();
    }
    while (cur_[pos_] == ' ' || cur_[pos_] == '\t')
        ++pos_;
    const qsizetype start = pos_;
    while (pos_ < cur_.size() && cur_[pos_] != ' ' && cur_[pos_] != '\t')
        ++pos_;
    return cur_.mid(start, pos_ - start);
}

int32_t TDataReader::Int()
{
    const QByteArray word = Word();
    int32_t n = 0;
    if (failed_ || !TextToInt(QString::fromLatin1(word), n)) {
        failed_ = true;
        return 0;
    }
    return n;
}

float TDataReader::Real()
{
    const QByteArray word = Word();
    if (failed_)
        return 0;
    bool ok = false;
    const double x = word.toDouble(&ok);
    // Infinities, NaN and values beyond a Single are no number a writer of these files produces.
    if (!ok || !std::isfinite(x) || std::fabs(x) > double(FLT_MAX)) {
        failed_ = true;
        return 0;
    }
    return float(x);
}

double TDataReader::Double()
{
    const QByteArray word = Word();
    if (failed_)
        return 0;
    bool ok = false;
    const double x = word.toDouble(&ok);
    if (!ok || !std::isfinite(x)) {
        failed_ = true;
        return 0;
    }
    return x;
}

QByteArray TDataReader::Rest()
{
    if (failed_)
        return QByteArray();
    const QByteArray rest = cur_.mid(pos_);
    pos_ = cur_.size();
    return rest;
}

QByteArray TDataReader::Remaining() const
{
    QByteArray rest;
    for (qsizetype i = next_; i < lines_.size(); ++i) {
        rest += lines_[i];
        rest += '\n';
    }
    return rest;
}

void TDataWriter::Number(const QByteArray &text, int32_t w)
{
    if (afterNumber_ && w > 0 && text.size() >= w)
        bytes_ += ' ';
    bytes_ += text.rightJustified(w, ' ');
    afterNumber_ = true;
}

TDataWriter &TDataWriter::I(int64_t v, int32_t w)
{
    Number(QByteArray::number(qint64(v)), w);
    return *this;
}

TDataWriter &TDataWriter::R(double v, int32_t w, int32_t d)
{
    Number(FloatToFixed(v, 0, d).toLatin1(), w);
    return *this;
}

TDataWriter &TDataWriter::Text(const QString &s)
{
    bytes_ += ToAnsi(s);
    afterNumber_ = false;
    return *this;
}

void TDataWriter::S(const QString &s)
{
    bytes_ += EncodeDataStr(s, unicode_);
    Ln();
}

TDataWriter &TDataWriter::Raw(const QByteArray &bytes)
{
    bytes_ += bytes;
    afterNumber_ = false;
    return *this;
}

void TDataWriter::Ln()
{
    bytes_ += "\r\n";
    afterNumber_ = false;
}

void TDataWriter::EmptyLines(int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        Ln();
}
