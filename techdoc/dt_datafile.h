// Reading and building the line-oriented text files of the technology side: numbers as blank-separated words
// of a line, strings as whole lines in the data-string coding (technology document and storage).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The bytes of a file read whole, taken line by line. Reads never throw and never run past the end: a read
// that finds no line, no word or no number marks the reader failed and gives 0 or an empty text, so a
// damaged file costs a result of false, never a crash.
class TSafeSaveStream;

class TDataReader
{
public:
    explicit TDataReader(const QByteArray &bytes);

    // Reads the whole file; false when it cannot be opened.
    static bool ReadWholeFile(const QString &path, QByteArray &bytes);
    // Reads a data file found without regard to case. A missing file sets missing and is no error; a file
    // that is there but cannot be read (a folder in its place, no read permission) shows the read error with
    // its name (with the reason, the first time, when it cannot even be opened) and is marked damaged. True
    // when the bytes were read. The file is noted as seen (NoteFileSeen of p_filestamp): its readers fill
    // the copies that the program writes back.
    static bool ReadExistingFile(const QString &name, QByteArray &bytes, bool &missing);

    bool Eof() const { return next_ >= bytes_.size(); }
    bool Failed() const { return failed_; }
    void Fail() { failed_ = true; }

    // The next line as it stands (without its line end).
    QByteArray Line();
    // The same as a view into the file's bytes, good while the reader lives.
    QByteArrayView LineView() { return NextLine(); }
    // The next line, or an empty one past the end without failing: for readers that take a missing line as
    // an empty one.
    QByteArray LineOrEmpty();
    // The next line decoded as a data string; a string that is not sound (DataStrSound) fails the reader.
    QString Str(bool unicode);
    // The same into s, in the room s holds: a load fills the strings of the lines it reads again.
    void Str(bool unicode, QString &s);
    void Skip(int32_t n)
    {
        for (int32_t i = 0; i < n && !failed_; ++i)
            NextLine();
    }

    // Starts taking numbers from the next line; its rest is dropped at the next NumLine or Line.
    void NumLine()
    {
        const QByteArrayView line = NextLine();
        cur_ = line;
        pos_ = 0;
    }
    // Whether another word stands on the current number line.
    bool More() const
    {
        if (failed_)
            return false;
        const char *const end = cur_.data() + cur_.size();
        return SkipBlanks(cur_.data() + pos_, end) != end;
    }
    QByteArray Word();
    // The numbers of the files' own form, nearly all of them, are read here where they stand, in the reader's
    // caller; any other form goes the common way, which knows every form the files have held.
    int32_t Int()
    {
        if (failed_)
            return 0;
        const char *const line = cur_.data();
        const char *const end = line + cur_.size();
        const char *p = SkipBlanks(line + pos_, end);
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+'))
            ++p;
        const char *const digits = p;
        int32_t v = 0;
        for (; p != end && uint8_t(*p - '0') < 10 && p - digits < 9; ++p)
            v = v * 10 + (*p - '0');
        if (p != digits && (p == end || IsBlank(*p))) {
            pos_ = p - line;
            return negative ? -v : v;
        }
        return OtherInt();
    }
    float Real()
    {
        TPlainNumber n;
        if (!failed_ && ReadPlain(n))
            return n.Single();
        return OtherReal();
    }
    // A real held in the decimals its writer keeps of it: a figure of more decimals (a file written by hand
    // or by another program) is rounded to them once, a half away from zero, as a typed figure is, so that
    // what the windows show and price before a write is what the file gives back after it.
    float Real(int32_t kept)
    {
        TPlainNumber n;
        if (!failed_ && ReadPlain(n))
            return n.decimals > kept ? KeptPlain(n, kept) : n.Single();
        return OtherReal(kept);
    }
    // A real kept in double precision (day numbers of dates).
    double Double();
    // What is left of the current number line, as it stands.
    QByteArray Rest();
    // That rest decoded as a data string into s, in the room s holds; a damaged one fails the reader.
    void RestStr(bool unicode, QString &s);
    // The lines not yet taken, joined by line feeds, for a reader of another kind to go on with.
    QByteArray Remaining() const;

private:
    // Lines are found as they are taken, and numbers and strings read straight from the file's bytes: a
    // reader that split the file first paid an allocation per line before it read a thing.
    QByteArrayView NextLine()
    {
        cur_ = QByteArrayView();
        pos_ = 0;
        if (failed_ || Eof()) {
            failed_ = true;
            return QByteArrayView();
        }
        return LineAt(bytes_, next_);
    }
    // The first line feed from p on, or null. Lines are short, mostly under 64 bytes: sixteen bytes at a time
    // in place (eight where the vector compare is missing) beat a library call per line.
    static const char *FindLineFeed(const char *p, const char *end)
    {
#if defined(__SSE2__)
        const __m128i feeds = _mm_set1_epi8('\n');
        for (; end - p >= 16; p += 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, feeds)))
                return p + std::countr_zero(unsigned(found));
        }
#endif
        if constexpr (std::endian::native == std::endian::little) {
            constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
            for (; end - p >= 8; p += 8) {
                uint64_t eight;
                std::memcpy(&eight, p, 8);
                const uint64_t x = eight ^ (ones * '\n'); // zero bytes where line feeds stand
                // The lowest marked byte is the first zero byte; marks above it may be false.
                if (const uint64_t found = (x - ones) & ~x & highs)
                    return p + std::countr_zero(found) / 8;
            }
        }
        for (; p != end; ++p)
            if (*p == '\n')
                return p;
        return nullptr;
    }
    // The line that starts at `at` without its CR LF or LF; `at` moves past the line end.
    static QByteArrayView LineAt(const QByteArray &bytes, qsizetype &at)
    {
        const char *start = bytes.constData() + at;
        const qsizetype left = bytes.size() - at;
        const char *end = FindLineFeed(start, start + left);
        qsizetype size = end ? end - start : left;
        at += end ? size + 1 : left;
        if (size > 0 && start[size - 1] == '\r')
            --size;
        return QByteArrayView(start, size);
    }
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    // The first byte from p on that is no blank. Numbers stand right-aligned in wide fields, so the blanks
    // before them are passed eight at a time.
    static const char *SkipBlanks(const char *p, const char *end)
    {
        while (end - p >= 8) {
            uint64_t eight;
            std::memcpy(&eight, p, 8);
            const uint64_t other = eight ^ 0x2020202020202020u; // zero bytes where blanks stand
            if (other != 0) {
                if constexpr (std::endian::native == std::endian::little)
                    p += std::countr_zero(other) / 8;
                else
                    p += std::countl_zero(other) / 8;
                // The byte found is no space; only a tab, a blank too, is passed one byte at a time.
                if (*p != '\t')
                    return p;
                break;
            }
            p += 8;
        }
        while (p != end && IsBlank(*p))
            ++p;
        return p;
    }
    // The files' own form of a number: a sign and up to 15 digits around a point, followed by a blank or the
    // line's end. Its value is one exact integer over an exact power of ten.
    struct TPlainNumber {
        uint64_t digits = 0;
        int32_t decimals = 0;
        bool negative = false;

        // Reads the form from at on, moving at past it; false, and at unmoved, for any other form.
        bool Read(const char *&at, const char *end)
        {
            const char *p = at;
            negative = p != end && *p == '-';
            p += negative ? 1 : 0;
            const char *const whole = p;
            for (; p != end && uint8_t(*p - '0') < 10; ++p)
                digits = digits * 10 + uint64_t(*p - '0');
            ptrdiff_t count = p - whole;
            if (p != end && *p == '.') {
                const char *const fraction = ++p;
                for (; p != end && uint8_t(*p - '0') < 10; ++p)
                    digits = digits * 10 + uint64_t(*p - '0');
                decimals = int32_t(p - fraction);
                count += decimals;
            }
            if (count == 0 || count > 15 || (p != end && !IsBlank(*p)))
                return false;
            at = p;
            return true;
        }
        // The same number rounded to d decimals (fewer than it has), a half away from zero.
        void Keep(int32_t d)
        {
            const auto q = uint64_t(Powers[decimals - d]);
            const uint64_t rest = digits % q;
            digits = digits / q + (2 * rest >= q ? 1 : 0);
            decimals = d;
        }
        // The quotient rounded once, as every exact reader rounds it.
        double Double() const
        {
            const double x = double(digits) / Powers[decimals];
            return negative ? -x : x;
        }
        // The float of that double. A product by the reciprocal lies within a few units of the last place of
        // the quotient, and both round to one float unless a half-way point between two floats lies close
        // by; there the division decides.
        float Single() const
        {
            double x = double(digits) * Inverses[decimals];
            // The 29 low bits of a double are those a float drops; 0x10000000 there is a half-way point.
            constexpr uint64_t dropped = (uint64_t(1) << 29) - 1, halfway = uint64_t(1) << 28, near = 8;
            if ((std::bit_cast<uint64_t>(x) & dropped) + near - halfway <= 2 * near)
                x = double(digits) / Powers[decimals];
            return negative ? -float(x) : float(x);
        }
        static constexpr double Powers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        static constexpr double Inverses[] = {1,    1e-1, 1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                              1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
    };
    // A number of the files' own form at the current place, read into n and passed; false, and the place
    // unmoved, for any other form.
    bool ReadPlain(TPlainNumber &n)
    {
        const char *const line = cur_.data();
        const char *const end = line + cur_.size();
        const char *p = SkipBlanks(line + pos_, end);
        if (!n.Read(p, end))
            return false;
        pos_ = p - line;
        return true;
    }
    QByteArrayView NextWord();
    // The next word as a finite number; false (and nothing marked) when there is none.
    bool NextNumber(double &x);
    // Int and Real for any other form than the files' own, kept out of the way of the common one.
    Q_NEVER_INLINE int32_t OtherInt();
    Q_NEVER_INLINE float OtherReal();
    Q_NEVER_INLINE float OtherReal(int32_t kept);
    Q_NEVER_INLINE static float KeptPlain(TPlainNumber n, int32_t kept)
    {
        n.Keep(kept);
        return n.Single();
    }
    QByteArray bytes_;
    qsizetype next_ = 0; // where the next line starts
    QByteArrayView cur_; // the current number line, within bytes_
    qsizetype pos_ = 0;
    bool failed_ = false;
};

// The bytes of a file, built line by line; every line ends in CR LF. A number that fills its whole width
// right after another number gets a blank before it, so that readers splitting on blanks still see two
// numbers.
class TDataWriter
{
public:
    explicit TDataWriter(bool unicode) : unicode_(unicode) {}
    // A writer that hands its bytes on to the stream a block at a time, so that a file of megabytes never
    // stands whole in memory; Flush hands on the rest.
    TDataWriter(bool unicode, TSafeSaveStream &stream) : unicode_(unicode), stream_(&stream) {}

    bool Unicode() const { return unicode_; }
    // An integer right-aligned in w characters (a wider value is written in full; w 0 = no padding).
    TDataWriter &I(int64_t v, int32_t w = 0);
    // A real in fixed point with d decimals, right-aligned in w characters.
    TDataWriter &R(double v, int32_t w, int32_t d);
    // A Single so: the decimal it stands for (SingleDecimal), as the windows show it, not its binary value
    // (501.4 typed is written 501.40000, where the Single's own value would give 501.39999).
    TDataWriter &Shown(float v, int32_t w, int32_t d);
    // Text as it stands in the ANSI code page.
    TDataWriter &Text(const QString &s);
    // A data string with the file's Unicode flag, ending the line.
    void S(const QString &s);
    // Bytes as they stand, say the text of another writer.
    TDataWriter &Raw(const QByteArray &bytes);
    void Ln();
    void EmptyLines(int32_t n);

    // What was written (for a writer on a stream, what was not yet handed on).
    const QByteArray &Bytes() const;
    // Hands the bytes not yet handed on to the stream; false when the stream has failed.
    bool Flush();

private:
    // Every field is written straight into the room behind the bytes: a file of megabytes is built without an
    // allocation per field. The room is dropped when the bytes are asked for.
    char *Room(qsizetype n)
    {
        if (room_ - used_ < n)
            MakeRoom(n);
        return bytes_.data() + used_;
    }
    void MakeRoom(qsizetype n);
    void Number(const char *text, qsizetype size, int32_t w);
    static constexpr qsizetype StreamBlock = 256 * 1024;
    struct TextBytes {
        QString text;
        QByteArray bytes;
    };
    std::array<TextBytes, 64> texts_;
    bool unicode_;
    TSafeSaveStream *stream_ = nullptr;
    bool afterNumber_ = false;
    mutable QByteArray bytes_;
    qsizetype used_ = 0;
    mutable qsizetype room_ = 0;
};
