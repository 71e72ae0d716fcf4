// Reading and writing the suite's line-oriented data files token by token, the way its programs read and
// write text files (application base, data files).
#pragma once

#include "d_unicod.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QDateTime;

// Reads an 8-bit data file held in memory. Numbers are blank-separated tokens (line ends count as blanks);
// text fields are the rest of the current line. The first failure sticks: later reads give 0 or nothing, and
// Error() tells the error number (100 a number missing at the end of the file, 106 a token that is no
// number, 107 a text field that is not sound).
class TDataTextReader
{
public:
    static constexpr int32_t ErrEndOfFile = 100;
    static constexpr int32_t ErrBadNumber = 106;
    static constexpr int32_t ErrBadText = 107;

    TDataTextReader() = default;
    explicit TDataTextReader(QByteArray bytes) : data_(std::move(bytes)) { Attach(); }
    // Reads the whole file (its path resolved without regard to case); false when it cannot be opened.
    bool Open(const QString &path);

    bool Ok() const { return error_ == 0; }
    int32_t Error() const { return error_; }
    // No character is left (the classic end-of-file byte 26 also ends the file).
    bool Eof() const { return pos_ >= size_ || chars_[pos_] == '\x1a'; }
    // Nothing but blanks is left on the current line.
    bool SeekEoln();
    // Nothing but blanks and line ends is left.
    bool SeekEof();

    int32_t Int();
    double Real();
    // A real that a Single holds; a larger one is no number of the file.
    float Single();
    // The next character of the line; a blank at the end of a line (which it does not pass).
    QChar Char();
    // The rest of the current line without its end; the position stays at the line end.
    QByteArray Rest();
    // The rest of the current line, then past its end.
    QByteArray Line();
    // Past the end of the current line.
    void Readln();
    // A text field of this file decoded (DecodeDataStr); one that is not sound (DataStrSound) fails the
    // reader as a token that is no number does.
    QString Decode(const QByteArray &field, bool unicode);

private:
    // The next token as a range of the held bytes (none after an error or at the end).
    bool Token(const char *&from, const char *&to);
    bool AtLineEnd() const;
    void Attach();
    QByteArray data_;
    // The bytes of data_ read through a plain pointer: a QByteArray's own index operator checks sharing on
    // every byte of a large file.
    const char *chars_ = nullptr;
    qsizetype size_ = 0;
    qsizetype pos_ = 0;
    int32_t error_ = 0;
};

// Builds a data file in memory: numbers right-aligned in fixed widths, reals in fixed point, lines ending in
// CR LF. The bytes are then saved whole by the caller. A number that fills its whole width right after
// another number gets a blank before it, so that readers splitting on blanks still see two numbers.
class TDataTextWriter
{
public:
    QByteArray bytes;

    // Right-aligned in w characters (more when the number needs more); w 0 writes it bare.
    void I(int64_t val, int32_t w = 0);
    // Fixed point with d decimals right-aligned in w characters.
    void F(double val, int32_t w, int32_t d);
    void Raw(const QByteArray &text);
    void Ch(char ch);
    // A text in the ANSI code page, as it stands.
    void Text(const QString &text);
    void Ln();

private:
    void Number(const char *text, qsizetype n, int32_t w);
    bool afterNumber_ = false;
};

// Writes through write(record) a record that carries its own Unicode flag (a piece, a model, a selection),
// with the flag its strings need (BuildDataFile), whatever file holds the record.
template <typename Write> void WriteFlaggedRecord(TDataTextWriter &text, Write &&write)
{
    text.Raw(BuildDataFile([&](bool) {
        TDataTextWriter record;
        write(record);
        return record.bytes;
    }));
}

// Where a data file is written: the existing file of that name found without regard to case, else the name in
// its folder found so, so that a model folder spelt otherwise on disk gets no second file beside the first.
QString DataFileTarget(const QString &path);

// Day numbers of the suite's dates: days since 30 December 1899, the time of day as the fraction.
double DateTimeToDayNumber(const QDateTime &t);
QDateTime DayNumberToDateTime(double day);
// The packed date and time of a file (year since 1980, month, day, hours, minutes, two-second steps), which
// compares like the dates it stands for (as a positive number up to the year 2043).
int32_t DateTimeToFileDate(const QDateTime &t);
