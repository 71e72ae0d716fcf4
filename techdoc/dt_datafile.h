// Reading and building the line-oriented text files of the technology side: numbers as blank-separated words
// of a line, strings as whole lines in the data-string coding (technology document and storage).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// The bytes of a file read whole, taken line by line. Reads never throw and never run past the end: a read
// that finds no line, no word or no number marks the reader failed and gives 0 or an empty text, so a
// damaged file costs a result of false, never a crash.
class TDataReader
{
public:
    explicit TDataReader(const QByteArray &bytes);

    // Reads the whole file; false when it cannot be opened.
    static bool ReadWholeFile(const QString &path, QByteArray &bytes);

    bool Eof() const { return next_ >= lines_.size(); }
    bool Failed() const { return failed_; }
    void Fail() { failed_ = true; }

    // The next line as it stands (without its line end).
    QByteArray Line();
    // The next line, or an empty one past the end without failing: for readers that take a missing line as
    // an empty one.
    QByteArray LineOrEmpty();
    // The next line decoded as a data string.
    QString Str(bool unicode);
    void Skip(int32_t n);

    // Starts taking numbers from the next line; its rest is dropped at the next NumLine or Line.
    void NumLine();
    // Whether another word stands on the current number line.
    bool More() const;
    QByteArray Word();
    int32_t Int();
    float Real();

private:
    QList<QByteArray> lines_;
    qsizetype next_ = 0;
    QByteArray cur_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

// The bytes of a file, built line by line; every line ends in CR LF.
class TDataWriter
{
public:
    explicit TDataWriter(bool unicode) : unicode_(unicode) {}

    bool Unicode() const { return unicode_; }
    // An integer right-aligned in w characters (a wider value is written in full; w 0 = no padding).
    TDataWriter &I(int64_t v, int32_t w = 0);
    // A real in fixed point with d decimals, right-aligned in w characters.
    TDataWriter &R(float v, int32_t w, int32_t d);
    // Text as it stands in the ANSI code page.
    TDataWriter &Text(const QString &s);
    // A data string with the file's Unicode flag, ending the line.
    void S(const QString &s);
    void Ln();
    void EmptyLines(int32_t n);

    const QByteArray &Bytes() const { return bytes_; }

private:
    bool unicode_;
    QByteArray bytes_;
};
