/*
 * Supplies the plain helpers the rest of the program builds on: texts, number reading and layout,
 * rounding and ranges, plane geometry, and files. Most are free functions without state; what they
 * share is ConvError, StaticTextBuf and the format memory of ParseNumFormat. Number reading goes
 * through ScanInteger or TextToSingle, and layout goes through FloatToFixed, which the trimming
 * and "kept" variants call with different decimals. File functions pass most names through
 * ResolveCase before they touch the disk, and the copying ones write through TSafeSaveStream.
 */
#include "d_Common.h"

#include "d_decimal.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Set by ParseInt and ParseFloat alone: 0 after a success, -1 after a bad integer, -2 after a bad
// float. Each call overwrites it, so it has to be read before the next one.
int32_t ConvError = 0;
const QString FloatTextFormat = QStringLiteral("17.4");
// Shared by TextToPCharBuf and MakeTempFileName; either call replaces what the other left here.
QString StaticTextBuf;

static void WriteFatalToStderr(const QString &text)
{
    qCritical("%s", qPrintable(text));
}
// Replaceable. The code that reports through it goes on when it returns, as WrapIntoRange does.
void (*FatalHook)(const QString &text) = WriteFatalToStderr;

namespace
{

// Counts every code from 0 to 32 as blank, so tabs, line breaks and zero characters are trimmed
// too, but a no-break space (160) is not.
bool IsBlankChar(QChar ch)
{
    return ch.unicode() <= 32;
}

bool IsFolderSep(QChar ch)
{
    return ch == u'/' || ch == u'\\';
}

} // namespace

// Characters with codes from 256 up are dropped without notice, so Cyrillic letters cannot serve
// as separators in a set.
CharSet MakeCharSet(std::initializer_list<char16_t> chars)
{
    CharSet set;
    for (char16_t ch : chars)
        if (ch < 256)
            set.set(ch);
    return set;
}

bool InCharSet(QChar ch, const CharSet &set)
{
    return ch.unicode() < 256 && set.test(ch.unicode());
}

// ---- texts --------------------------------------------------------------------------------------------

QString TrimStr(const QString &s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && IsBlankChar(s[from]))
        ++from;
    while (to > from && IsBlankChar(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

QString TrimRightStr(const QString &s)
{
    qsizetype to = s.size();
    while (to > 0 && IsBlankChar(s[to - 1]))
        --to;
    return s.left(to);
}

// A limit of zero or less means no cut at all, not an empty text.
QString TrimCut(const QString &s, int32_t n)
{
    const QString t = TrimStr(s);
    return n > 0 ? t.left(n) : t;
}

// For w = 4, " abcdef " gives "abcd" and "ab" gives "ab" with two spaces after it. With w of zero
// or less the trimmed text comes back whole.
QString FixedWidthStr(const QString &s, int32_t w)
{
    return PadRightStr(TrimCut(s, w), w);
}

QString UpperStr(const QString &s)
{
    return s.toUpper();
}

QString CharStr(QChar ch, int32_t n)
{
    return QString(qBound(0, n, 255), ch);
}

// Pads but does not cut: a text already w characters or longer comes back unchanged. PadLeftChar
// keeps the same rule.
QString PadRightChar(const QString &s, QChar ch, int32_t w)
{
    return s.size() >= w ? s : s + QString(w - s.size(), ch);
}

QString PadRightStr(const QString &s, int32_t w)
{
    return PadRightChar(s, u' ', w);
}

QString PadLeftChar(const QString &s, QChar ch, int32_t w)
{
    return s.size() >= w ? s : QString(w - s.size(), ch) + s;
}

QString PadLeftStr(const QString &s, int32_t w)
{
    return PadLeftChar(s, u' ', w);
}

QString CenterChar(const QString &s, QChar ch, int32_t w)
{
    const qsizetype d = w - s.size();
    if (d < 1)
        return s;
    // An odd remainder goes to the right: "ab" in width 5 gets one character before and two after.
    return QString(d / 2, ch) + s + QString(d - d / 2, ch);
}

QString CenterStr(const QString &s, int32_t w)
{
    return CenterChar(s, u' ', w);
}

// Returns the 1-based start of the n-th word, or 0 when there is none. A run of separators counts
// as one, so empty fields are not numbered: in "a,,b" with a comma, word 2 starts at position 4.
int32_t WordStartPos(int32_t n, const QString &s, const CharSet &set)
{
    if (n < 1)
        return 0;
    int32_t count = 0;
    qsizetype i = 0;
    const qsizetype len = s.size();
    while (i < len) {
        while (i < len && InCharSet(s[i], set))
            ++i;
        if (i >= len)
            break;
        if (++count == n)
            return int32_t(i + 1);
        while (i < len && !InCharSet(s[i], set))
            ++i;
    }
    return 0;
}

QString ExtractWordN(int32_t n, const QString &s, const CharSet &set)
{
    const int32_t start = WordStartPos(n, s, set);
    if (start == 0)
        return {};
    qsizetype end = start - 1;
    while (end < s.size() && !InCharSet(s[end], set))
        ++end;
    return s.mid(start - 1, end - (start - 1));
}

// Trimming comes before the replacement, so a blank put in for a separator at either end stays:
// ",a" becomes " a".
QString ReplaceCharsOf(const QString &s, const CharSet &set, QChar ch)
{
    QString t = TrimStr(s);
    for (QChar &c : t)
        if (InCharSet(c, set))
            c = ch;
    return t;
}

QString BlankCharsOf(const QString &s, const CharSet &set)
{
    return ReplaceCharsOf(s, set, u' ');
}

QString LineBreaksToSpaces(const QString &s)
{
    static const CharSet breaks = MakeCharSet({u'\r', u'\n'});
    return BlankCharsOf(s, breaks);
}

QString ReplaceAllStr(const QString &s, const QString &oldText, const QString &newText)
{
    QString t = s;
    ReplaceInPlace(t, oldText, newText);
    return t;
}

void ReplaceInPlace(QString &s, const QString &oldText, const QString &newText)
{
    // An empty pattern would match everywhere and never advance.
    if (oldText.isEmpty())
        return;
    s.replace(oldText, newText, Qt::CaseSensitive);
}

QString SpacedText(const QString &s)
{
    return u' ' + TrimStr(s) + u' ';
}

QString ColonText(const QString &s)
{
    return s.isEmpty() ? QString() : TrimStr(s) + QStringLiteral(" : ");
}

QString ParenText(const QString &s)
{
    return s.isEmpty() ? QString() : QStringLiteral(" (") + TrimStr(s) + QStringLiteral(") ");
}

// The lowest byte comes first: 0x030201 gives " (1+2+3) ". The unsigned cast keeps the shifts free
// of the sign.
QString FormatColorRGB(int32_t v)
{
    const auto byte = [v](int shift) { return QString::number((uint32_t(v) >> shift) & 0xFFu); };
    return ParenText(byte(0) + u'+' + byte(8) + u'+' + byte(16));
}

QString ThreeIntsText(int32_t a, int32_t b, int32_t c)
{
    return QStringLiteral("%1,%2,%3").arg(a).arg(b).arg(c);
}

QString IntToText(int64_t n)
{
    return QString::number(qint64(n));
}

QString WordToHex4(uint16_t w)
{
    return QStringLiteral("%1").arg(uint(w), 4, 16, QChar(u'0')).toUpper();
}

// The cast to unsigned shows a negative number by its 32 bits, so -1 gives "FFFFFFFF".
QString IntToHex8(int32_t n)
{
    return QStringLiteral("%1").arg(uint(uint32_t(n)), 8, 16, QChar(u'0')).toUpper();
}

// An empty text counts as blank, since there is no character to say otherwise.
bool IsBlank(const QString &s)
{
    return std::all_of(s.cbegin(), s.cend(), IsBlankChar);
}

bool TextIsBlank(const QString &s)
{
    return IsBlank(s);
}

bool NotBlank(const QString &s)
{
    return !IsBlank(s);
}

bool TextNotBlank(const QString &s)
{
    return !IsBlank(s);
}

bool SameTrimmed(const QString &a, const QString &b)
{
    const QString x = TrimStr(a), y = TrimStr(b);
    if (x.size() != y.size())
        return false;
    // Only a to z are folded: "Abc" equals "aBC", but Cyrillic letters must agree in case.
    const auto upperLatin = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    for (qsizetype i = 0; i < x.size(); ++i)
        if (upperLatin(x[i].unicode()) != upperLatin(y[i].unicode()))
            return false;
    return true;
}

bool CharInStr(QChar ch, const QString &s)
{
    return s.contains(ch);
}

// The reference leads to the shared buffer and its text changes with the next call, so a caller
// that needs it longer has to copy it. Text beyond 255 characters is cut.
const QString &TextToPCharBuf(const QString &s)
{
    StaticTextBuf = s.left(255);
    return StaticTextBuf;
}

QString OemToAnsiStr(const QByteArray &s)
{
    return FromOem(s.left(255));
}

// Takes the lowest byte as the first character and skips zero bytes: 0x00004241 gives "AB".
QString PackedCharsToText(int32_t n)
{
    // Old piece files packed point names as ANSI bytes.
    QByteArray bytes;
    const uint32_t u = uint32_t(n);
    for (int k = 0; k < 4; ++k) {
        const char b = char((u >> (8 * k)) & 0xFF);
        if (b != 0)
            bytes.append(b);
    }
    return FromAnsi(bytes);
}

QString CyrToLatin(const QString &s)
{
    // Small letters а..я in code order; ё lies outside that range.
    static const char *const small[32] = {"a",  "b",  "v",  "g",    "d", "e", "zh", "z", "i",  "j", "k",
                                          "l",  "m",  "n",  "o",    "p", "r", "s",  "t", "u",  "f", "kh",
                                          "ts", "ch", "sh", "shch", "",  "y", "",   "e", "iu", "ia"};
    QString out;
    out.reserve(s.size());
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c >= 0x0430 && c <= 0x044F) {
            out += QLatin1String(small[c - 0x0430]);
        } else if (c >= 0x0410 && c <= 0x042F) {
            QString t = QLatin1String(small[c - 0x0410]);
            // The hard and soft signs have an empty entry, where there is no first letter to
            // capitalise. Of several letters only the first is raised: Щ gives "Shch".
            if (!t.isEmpty())
                t[0] = t[0].toUpper();
            out += t;
        } else if (c == 0x0451) {
            out += QStringLiteral("ye");
        } else if (c == 0x0401) {
            out += QStringLiteral("Ye");
        } else {
            out += ch;
        }
    }
    return out;
}

QString BalticToLatin(const QString &s)
{
    struct Letter {
        char16_t capital, small;
        char latin;
    };
    static const Letter letters[] = {
        {u'Ą', u'ą', 'A'}, {u'Į', u'į', 'I'}, {u'Ā', u'ā', 'A'}, {u'Ć', u'ć', 'C'}, {u'Ä', u'ä', 'A'},
        {u'Å', u'å', 'A'}, {u'Ę', u'ę', 'E'}, {u'Ē', u'ē', 'E'}, {u'Č', u'č', 'C'}, {u'É', u'é', 'E'},
        {u'Ź', u'ź', 'Z'}, {u'Ė', u'ė', 'E'}, {u'Ģ', u'ģ', 'G'}, {u'Ķ', u'ķ', 'K'}, {u'Ī', u'ī', 'I'},
        {u'Ļ', u'ļ', 'L'}, {u'Š', u'š', 'S'}, {u'Ń', u'ń', 'N'}, {u'Ņ', u'ņ', 'N'}, {u'Ó', u'ó', 'O'},
        {u'Ō', u'ō', 'O'}, {u'Õ', u'õ', 'O'}, {u'Ö', u'ö', 'O'}, {u'Ų', u'ų', 'U'}, {u'Ł', u'ł', 'L'},
        {u'Ś', u'ś', 'S'}, {u'Ū', u'ū', 'U'}, {u'Ü', u'ü', 'U'}, {u'Ż', u'ż', 'Z'}, {u'Ž', u'ž', 'Z'},
    };
    QString out;
    out.reserve(s.size());
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c == u'ß') {
            out += QStringLiteral("ss");
            continue;
        }
        bool replaced = false;
        for (const Letter &l : letters) {
            if (c == l.capital || c == l.small) {
                // The table holds the capital Latin letter; 32 more is its small form in ASCII.
                out += QChar(c == l.capital ? char16_t(l.latin) : char16_t(l.latin + 32));
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += ch;
    }
    return out;
}

// With UnicodeModels one text may hold both alphabets, so both passes run; the second leaves the
// plain Latin letters of the first alone. Otherwise the code page picks one pass, 1257 being the
// Baltic one.
QString TransliterateForPlot(const QString &s)
{
    if (UnicodeModels)
        return BalticToLatin(CyrToLatin(s));
    return AnsiCodePage() == 1257 ? BalticToLatin(s) : CyrToLatin(s);
}

// ---- numbers ------------------------------------------------------------------------------------------

namespace
{

// A decimal integer after optional leading blanks and a sign, trailing blanks allowed. On failure pos is the
// 1-based position of the first wrong character (one past the end when digits are missing there).
bool ScanInteger(const QString &s, int64_t lo, int64_t hi, int64_t &value, int32_t &pos)
{
    // Only the right end is trimmed, so positions still count from the start of the caller's text:
    // "12x" fails at 3, and a text of blanks at 1.
    const QString t = TrimRightStr(s);
    const qsizetype len = t.size();
    qsizetype i = 0;
    while (i < len && IsBlankChar(t[i]))
        ++i;
    const qsizetype first = i;
    bool negative = false;
    if (i < len && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i >= len) {
        pos = int32_t(i + 1);
        return false;
    }
    int64_t v = 0;
    for (; i < len; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') {
            pos = int32_t(i + 1);
            return false;
        }
        // The range is tested after each digit. With the 32-bit and 16-bit limits passed here, v
        // stays far below the 64-bit limit however long the text is.
        v = v * 10 + (c - u'0');
        if ((negative ? -v : v) > hi || (negative ? -v : v) < lo) {
            // A negative text for an unsigned value is wrong from its sign on.
            pos = int32_t((negative && lo == 0 ? first : i) + 1);
            return false;
        }
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

// On failure n receives the position of the wrong character, not a number, so the result must be
// tested before n is used. TextToWord does the same.
bool TextToInt(const QString &s, int32_t &n)
{
    int64_t v = 0;
    int32_t pos = 0;
    if (!ScanInteger(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v, pos)) {
        n = pos;
        return false;
    }
    n = int32_t(v);
    return true;
}

bool TextToWord(const QString &s, uint16_t &w)
{
    int64_t v = 0;
    int32_t pos = 0;
    if (!ScanInteger(s, 0, 65535, v, pos)) {
        w = uint16_t(pos);
        return false;
    }
    w = uint16_t(v);
    return true;
}

// Checks the spelling by hand before converting, because from_chars would also take words such as
// "inf" and "nan". "5." and ".5" pass, a comma does not. On failure x holds the 1-based position
// of the error.
bool TextToSingle(const QString &s, float &x)
{
    const QString t = TrimRightStr(s);
    const qsizetype len = t.size();
    qsizetype i = 0;
    while (i < len && IsBlankChar(t[i]))
        ++i;
    const qsizetype first = i;
    const auto fail = [&x](qsizetype at) {
        x = float(at + 1);
        return false;
    };
    const auto isDigit = [&t](qsizetype k) { return t[k] >= u'0' && t[k] <= u'9'; };
    if (i < len && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < len && isDigit(i))
        ++i, ++digits;
    if (i < len && t[i] == u'.') {
        ++i;
        while (i < len && isDigit(i))
            ++i, ++digits;
    }
    if (digits == 0)
        return fail(i);
    if (i < len && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < len && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < len && isDigit(i))
            ++i, ++expDigits;
        if (expDigits == 0)
            return fail(i);
    }
    if (i < len)
        return fail(i);

    QByteArray text = t.mid(first).toLatin1();
    // from_chars does not accept a leading plus sign.
    if (text.startsWith('+'))
        text.remove(0, 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.constData(), text.constData() + text.size(), v);
    // A well-formed number outside the range is reported at its first character: "1e39" fails with
    // x = 1.
    if (ec != std::errc() || end != text.constData() + text.size() ||
        std::fabs(v) > double(std::numeric_limits<float>::max()))
        return fail(first);
    x = float(v);
    return true;
}

// A failed text gives 0 as well, so only ConvError tells it from a real zero.
int32_t ParseInt(const QString &s)
{
    int32_t n = 0;
    if (!TextToInt(s, n)) {
        ConvError = -1;
        return 0;
    }
    ConvError = 0;
    return n;
}

float ParseFloat(const QString &s)
{
    QString t = s;
    // Only the first comma becomes a point: "1,5" gives 1.5, while "1.234,5" then holds two points
    // and fails.
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0)
        t[comma] = u'.';
    float x = 0;
    if (!TextToSingle(t, x)) {
        ConvError = -2;
        return 0;
    }
    ConvError = 0;
    return x;
}

namespace
{
const CharSet &CommaSet()
{
    static const CharSet set = MakeCharSet({u','});
    return set;
}
} // namespace

// A missing or unreadable field gives 0 and leaves ConvError alone. Fields are counted by
// ExtractWordN, so in "1,,3" field 2 is 3. The integer and word versions follow the same rules.
float CommaFieldFloat(const QString &s, int32_t n)
{
    float x = 0;
    return TextToSingle(ExtractWordN(n, s, CommaSet()), x) ? x : 0.0f;
}

int32_t CommaFieldInt(const QString &s, int32_t n)
{
    int32_t v = 0;
    return TextToInt(ExtractWordN(n, s, CommaSet()), v) ? v : 0;
}

uint16_t CommaFieldWord(const QString &s, int32_t n)
{
    uint16_t v = 0;
    return TextToWord(ExtractWordN(n, s, CommaSet()), v) ? v : 0;
}

namespace
{
// A figure counted in units of its last of d decimals, laid out with its point and padded to w.
QString UnitsToFixed(int64_t units, int32_t w, int32_t d)
{
    char digits[24]; // |units| has at most 19 digits, and d is at most 22
    int32_t n = 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit number, and the test of n
    // makes zero yield one digit.
    for (uint64_t u = units < 0 ? 0 - uint64_t(units) : uint64_t(units); u != 0 || n == 0; u /= 10)
        digits[n++] = char('0' + u % 10);
    // Guarantees a digit before the point: 5 units with d = 2 become 005 and print as "0.05".
    while (n < d + 1)
        digits[n++] = '0';
    const int32_t length = n + (d > 0 ? 1 : 0) + (units < 0 ? 1 : 0);
    const int32_t pad = std::max(0, w - length);
    QString text(pad + length, u' ');
    QChar *out = text.data() + pad;
    if (units < 0)
        *out++ = u'-';
    // The digits were stored lowest first, so they are written backwards, with the point after
    // index d: -125 with d = 2 and w = 7 gives "-1.25" behind two spaces.
    for (int32_t i = n - 1; i >= 0; --i) {
        *out++ = QLatin1Char(digits[i]);
        if (i == d && d > 0)
            *out++ = u'.';
    }
    return text;
}
} // namespace

// Takes the short way when ShownUnits can give the figure as whole units, and the digit-by-digit
// one otherwise. Callers cannot tell which ran, so a change in layout belongs in both.
QString FloatToFixed(double x, int32_t w, int32_t d)
{
    int64_t units = 0;
    if (ShownUnits(x, d, units))
        return UnitsToFixed(units, w, d);
    return FloatToFixedByDigits(x, w, d);
}

QString FloatToFixedByDigits(double x, int32_t w, int32_t d)
{
    // The suite's files were written by a runtime that takes 15 significant digits and rounds the last kept
    // digit half away from zero: 0.125 gives "0.13" and 2.5 with no decimals "3". Files must match that.
    d = qBound(0, d, 100);
    if (!std::isfinite(x))
        return PadLeftStr(QString::fromLatin1(std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF")), w);
    char buf[64];
    // One digit before the point and 14 after make the 15 significant digits; all later rounding
    // works on this text and not on x.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    const std::string_view sci(buf, r.ptr - buf); // [-]d.ddddddddddddddde[+-]xx
    const bool negative = sci.front() == '-';
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    // Keep the digits up to d decimals: the first digit stands for 10^exponent.
    const int keep = exponent + 1 + d;
    // The first digit lies at least two places beyond the last decimal, so the figure cannot round
    // up to anything but zero.
    if (keep < 0) {
        digits.clear();
    } else if (keep < int(digits.size())) {
        const bool up = digits[std::size_t(keep)] >= '5';
        digits.resize(std::size_t(keep));
        if (up) {
            int i = keep - 1;
            // The carry runs through the nines. When it passes the first digit, a 1 goes in front
            // and the exponent grows: 9.99 with d = 1 turns "99" into "100" and prints "10.0".
            while (i >= 0 && digits[std::size_t(i)] == '9')
                digits[std::size_t(i--)] = '0';
            if (i >= 0) {
                ++digits[std::size_t(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    // Lay the digits out in fixed point.
    std::string intPart, fracPart;
    for (int pos = exponent; pos >= 0; --pos) {
        const int idx = exponent - pos;
        intPart += idx < int(digits.size()) ? digits[std::size_t(idx)] : '0';
    }
    if (intPart.empty())
        intPart.push_back('0');
    for (int k = 1; k <= d; ++k) {
        const int idx = exponent + k;
        fracPart += idx >= 0 && idx < int(digits.size()) ? digits[std::size_t(idx)] : '0';
    }
    // A figure that rounds to zero loses its minus: -0.001 with two decimals prints "0.00".
    const bool allZero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    std::string text = (negative && !allZero ? "-" : "") + intPart + (d > 0 ? "." + fracPart : "");
    return PadLeftStr(QString::fromLatin1(text.data(), qsizetype(text.size())), w);
}

namespace
{
// TextToInt leaves an error position in its output when it fails, so the defaults, width 5 and no
// decimals, have to be assigned after the call. "17.4" gives w = 17 and d = 4.
void ReadNumFormat(const QString &fmt, int32_t &w, int32_t &d)
{
    static const CharSet separators = MakeCharSet({u'.', u','});
    if (!TextToInt(ExtractWordN(1, fmt, separators), w))
        w = 5;
    if (!TextToInt(ExtractWordN(2, fmt, separators), d))
        d = 0;
    // Widths and decimals beyond these are typing errors in a setting; a negative one has no meaning.
    w = qBound(0, w, 100);
    d = qBound(0, d, 100);
}
} // namespace

void ParseNumFormat(const QString &fmt, int32_t &w, int32_t &d)
{
    // A view formats thousands of figures through a handful of formats: the last ones read are kept.
    struct TReadFormat {
        // The copy shares the caller's characters and keeps them alive, so their address cannot
        // pass to another text while the slot holds them. The address comparison below relies on
        // that.
        QString fmt;
        int32_t w = 0, d = 0;
        bool used = false;
    };
    // Each thread has its own slots, so no lock is needed.
    thread_local std::array<TReadFormat, 8> read;
    thread_local std::size_t nextSlot = 0;
    // The callers pass the same few strings again and again: the very text kept is found before any
    // comparison of letters.
    for (const TReadFormat &r : read)
        if (r.used && r.fmt.constData() == fmt.constData() && r.fmt.size() == fmt.size()) {
            w = r.w;
            d = r.d;
            return;
        }
    for (const TReadFormat &r : read)
        if (r.used && r.fmt == fmt) {
            w = r.w;
            d = r.d;
            return;
        }
    ReadNumFormat(fmt, w, d);
    read[nextSlot] = {fmt, w, d, true};
    // Slots are reused in turn, the oldest entry first, however often it was found.
    nextSlot = (nextSlot + 1) % read.size();
}

// Stricter than ParseNumFormat, which replaces bad parts by defaults: here "8.2" and "8," pass,
// while "120.2" fails because both numbers may be at most 100.
bool IsNumFormat(const QString &fmt)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,3})\\s*(?:[.,]\\s*(\\d{0,3}))?\\s*$"));
    const QRegularExpressionMatch m = form.match(fmt);
    return m.hasMatch() && m.captured(1).toInt() <= 100 && m.captured(2).toInt() <= 100;
}

QString FormatFloatWD(const QString &fmt, bool trimZeros, double x)
{
    int32_t w = 0, d = 0;
    ParseNumFormat(fmt, w, d);
    // Untrimmed, the figure is laid out in its width at once: a view formats thousands of them.
    if (d == 0 || !trimZeros)
        return FloatToFixed(x, w, d);
    // Laid out without width so that the zeros can be cut before padding: 2.5 in "17.4" goes from
    // "2.5000" to "2.5" and is then padded to 17. Without decimals this point is not reached, or
    // 100 would shrink to 1.
    QString text = FloatToFixed(x, 0, d);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return PadLeftStr(text, w);
}

QString FormatFloatTrim(const QString &fmt, double x)
{
    return TrimStr(FormatFloatWD(fmt, true, x));
}

QString FloatToShortText(float x)
{
    return FormatFloatTrim(FloatTextFormat, x);
}

namespace
{
bool ReadsBackAs(const QString &text, float x)
{
    float back = 0;
    return TextToSingle(text, back) && back == x;
}
} // namespace

// Adds decimals, from d upwards, until the text reads back as exactly the same float: 0.125 with d
// = 1 ends at "0.125". A width of 0 asks for the trimmed text; a longer figure overruns the width
// rather than lose digits.
QString KeptFloatText(float x, int32_t d, int32_t w)
{
    d = std::clamp(d, 0, 100);
    w = std::max(w, 0);
    if (!std::isfinite(x))
        return w ? FloatToFixed(x, w, d) : TrimStr(FloatToFixed(x, w, d));
    // The decimal a Single stands for has at most 45 decimals (the smallest subnormal), and has them all at
    // the latest.
    for (int32_t k = d; k <= 100; ++k) {
        const QString text = FloatToFixed(x, w, k);
        if (ReadsBackAs(TrimStr(text), x))
            return w ? text : TrimStr(text);
    }
    return w ? FloatToFixed(x, w, d) : TrimStr(FloatToFixed(x, w, d));
}

// Uses the text of the format when that already reads back as x. Otherwise it tries from one
// decimal more than the format has and drops its width.
QString KeptTrimText(const QString &fmt, float x)
{
    const QString text = FormatFloatTrim(fmt, x);
    if (ReadsBackAs(text, x) || !std::isfinite(x))
        return text;
    int32_t w = 0, d = 0;
    ParseNumFormat(fmt, w, d);
    return KeptFloatText(x, d + 1);
}

QString KeptShortText(float x)
{
    return KeptTrimText(FloatTextFormat, x);
}

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. NaN
// gives 0, and values beyond the 64-bit range stop at its ends, because casting them would be
// undefined.
int64_t RoundHalfEven(double x)
{
    const double r = std::nearbyint(x);
    if (std::isnan(r))
        return 0;
    if (r >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (r <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

int32_t RoundSingle(float x)
{
    return int32_t(std::clamp<int64_t>(RoundHalfEven(x), std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// The size comes from x and the sign from s alone; the sign of x is ignored, and s = 0 counts as
// positive.
int32_t RoundWithSign(float x, float s)
{
    const int32_t r = RoundSingle(std::fabs(x));
    return s < 0 ? -r : r;
}

// Ties go to the even digit, unlike in FloatToFixedByDigits: 0.125 with n = 2 becomes 12.5, then
// 12, and gives 0.12.
float RoundToDecimals(float x, int32_t n)
{
    return float(double(RoundHalfEven(double(x) * std::pow(10.0, n))) * std::pow(0.1, n));
}

int32_t MaxI(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

int32_t GreaterOf(int32_t a, int32_t b)
{
    return MaxI(a, b);
}

int32_t MinI(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t LesserOf(int32_t a, int32_t b)
{
    return MinI(a, b);
}

float MaxF(float a, float b)
{
    return a > b ? a : b;
}

float MinF(float a, float b)
{
    return a < b ? a : b;
}

// The inputs are copies, so lo and hi may be the very variables passed as a and b. SortTwoFloats
// allows the same.
void SortTwoInts(int32_t a, int32_t b, int32_t &lo, int32_t &hi)
{
    lo = MinI(a, b);
    hi = MaxI(a, b);
}

void LoHiInts(int32_t a, int32_t b, int32_t &lo, int32_t &hi)
{
    SortTwoInts(a, b, lo, hi);
}

void SortTwoFloats(float &lo, float &hi, float a, float b)
{
    lo = MinF(a, b);
    hi = MaxF(a, b);
}

// The upper limit is applied last, so it wins when the limits are crossed: 5 with lo = 10 and hi =
// 3 gives 3.
int32_t ClampI(int32_t v, int32_t lo, int32_t hi)
{
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    return v;
}

float ClampF(float v, float lo, float hi)
{
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    return v;
}

bool IndexInRange(int32_t i, int32_t lo, int32_t hi)
{
    // Every caller passes lo = 1; the lower bound is 1 regardless.
    return i >= 1 && i <= hi;
}

float CopySignF(float x, float s)
{
    return s < 0 ? -std::fabs(x) : std::fabs(x);
}

// Flips a instead of replacing its sign as CopySignF does: a = -3 with a negative s gives 3.
int32_t ApplySignI(int32_t a, float s)
{
    return s < 0 ? -a : a;
}

void AddToF(float &x, float d)
{
    x = x + d;
}

void SubFromF(float &x, float d)
{
    x = x - d;
}

void MulByF(float &x, float d)
{
    x = x * d;
}

void SwapI(int32_t &a, int32_t &b)
{
    std::swap(a, b);
}

void SwapF(float &a, float &b)
{
    std::swap(a, b);
}

// The tolerance is a fixed 0.001 whatever the size of the numbers, and NaN equals nothing, itself
// included.
bool EqualF(float a, float b)
{
    return std::fabs(double(a) - double(b)) < 0.001;
}

bool UnequalF(float a, float b)
{
    return !EqualF(a, b);
}

bool ZeroF(float x)
{
    return std::fabs(double(x)) < 0.001;
}

bool NonZeroF(float x)
{
    return !ZeroF(x);
}

int32_t WrapIntoRange(int32_t i, int32_t lo, int32_t hi)
{
    if (hi < lo) {
        FatalHook(QStringLiteral("ICycle error"));
        // The range is empty, so there is nothing to wrap into, and i comes back unchanged once
        // the hook returns.
        return i;
    }
    // The same as adding or subtracting the span until i fits, without a loop as long as i is far.
    const int64_t span = int64_t(hi) - lo + 1;
    // The remainder takes the sign of the dividend, hence the correction below. For the range 1 to
    // 5, i = 0 gives -1, then 4, and the result 5; i = 7 gives 2. The 64-bit type keeps the
    // subtraction from overflowing.
    int64_t r = (int64_t(i) - lo) % span;
    if (r < 0)
        r += span;
    return int32_t(lo + r);
}

int32_t WrapIndex(int32_t i, int32_t n)
{
    return WrapIntoRange(i, 1, n);
}

// For a ring whose position n counts as position 1 again: with n = 5, index 5 gives 1 and index 0
// gives 4. With n = 1 there is no position to leave out, so the plain wrap is used.
int32_t WrapIndexClosed(int32_t i, int32_t n)
{
    return n > 1 ? WrapIndex(i, n - 1) : WrapIndex(i, n);
}

double SecondsSince(const QDateTime &t)
{
    // The whole difference, so a span over midnight still counts.
    return double(t.msecsTo(QDateTime::currentDateTime())) / 1000.0;
}

// ---- bits of a 16-bit flag word -----------------------------------------------------------------------

void ToggleBitW(uint16_t &w, int32_t n)
{
    // A bit number outside 0 to 15 leaves the word as it was.
    if (n >= 0 && n <= 15)
        w = uint16_t(w ^ (1u << n));
}

void PutBitW(uint16_t &w, int32_t n, bool on)
{
    if (on)
        SetBitW(w, n);
    else
        ClearBitW(w, n);
}

// ---- plane geometry -----------------------------------------------------------------------------------

float DegreesToRad(float a)
{
    return float(double(a) * M_PI / 180.0);
}

float NormalizeAngle(float a)
{
    if (!std::isfinite(a))
        return a;
    // Far angles would take millions of steps (or none at all once 2 pi is below the float's resolution).
    if (std::fabs(a) > 1000.0f)
        a = float(std::fmod(double(a), 2.0 * M_PI));
    // The limit lies slightly above pi, so an angle of pi keeps its sign instead of jumping to -pi
    // through rounding. An angle of 4 becomes about -2.283.
    while (std::fabs(double(a)) > 3.1425927)
        a = float(double(a) - std::copysign(2.0 * M_PI, double(a)));
    return a;
}

// For c and s of a positive angle the point turns clockwise with y upwards: (1, 0) with c = 0 and
// s = 1 goes to (0, -1). Both results are computed before either is stored, since each needs the
// old x and y.
void RotateByCosSin(float &x, float &y, float c, float s)
{
    const float nx = x * c + y * s;
    const float ny = y * c - x * s;
    x = nx;
    y = ny;
}

// The axis runs through the origin, and (ux, uy) must have length 1. Along (1, 0) the point (1, 2)
// has d = 1 and goes to (1, -2).
void MirrorByAxis(float &x, float &y, float ux, float uy)
{
    const float d = x * ux + y * uy;
    x = 2 * d * ux - x;
    y = 2 * d * uy - y;
}

// The signed angle at (xc, yc) from the ray to point 2 to the ray to point 1, in radians and
// between -pi and pi. With point 2 at (1, 0), point 1 at (0, 1) and the centre at the origin it is
// pi/2; swapping the points gives -pi/2.
float AngleAtPoint(float x1, float y1, float xc, float yc, float x2, float y2)
{
    const double ax = double(x2) - xc, ay = double(y2) - yc;
    const double bx = double(x1) - xc, by = double(y1) - yc;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    const double dot = ax * bx + ay * by;
    const double p = a2 * b2;
    double angle;
    // Perpendicular rays would divide by a zero cosine below, and a ray without length by a zero
    // root; both cases get a right angle.
    if (std::fabs(dot) < 0.0001 || std::fabs(p) < 0.0001) {
        angle = M_PI / 2;
    } else {
        const double c = dot / std::sqrt(p);
        // Rounding can push c * c slightly above 1, and the root of a negative number would be
        // NaN.
        double s = 1 - c * c;
        if (s < 0)
            s = 0;
        angle = std::atan(std::sqrt(s) / c);
        // The arctangent of an obtuse angle comes out negative: a cosine of -0.707 gives -45
        // degrees, and adding 180 makes it 135.
        if (angle < 0)
            angle += M_PI;
        // Opposite rays give a cosine of -1 and an arctangent of -0: tell them from coinciding rays.
        if (std::fabs(angle) < 0.001 &&
            std::hypot(double(x1) - x2, double(y1) - y2) > std::sqrt(std::max(a2, b2)))
            angle = M_PI;
    }
    // The sign of the cross product tells on which side of the ray to point 2 the other ray lies.
    if (ax * by - ay * bx < 0)
        angle = -angle;
    return float(angle);
}

// Puts (x, y) at distance dist from the corner (x0, y0), measured along the bisector of the rays
// to points 1 and 2. With y upwards, a positive dist lies to the right of the path 1-0-2 whichever
// way it bends. When a ray has practically no length, the corner itself is returned.
void ShiftOnBisector(float &x, float &y, float x1, float y1, float x0, float y0, float x2, float y2,
                     float dist)
{
    x = x0;
    y = y0;
    const double ux = double(x1) - x0, uy = double(y1) - y0;
    const double vx = double(x2) - x0, vy = double(y2) - y0;
    const double u2 = ux * ux + uy * uy;
    if (u2 <= 0.001)
        return;
    // Brings the first ray to the length of the second, so that their sum halves the angle instead
    // of leaning towards the longer ray.
    const double k = std::sqrt(vx * vx + vy * vy) / std::sqrt(u2);
    double bx = ux * k + vx, by = uy * k + vy;
    double d = dist;
    if (bx * bx + by * by <= 0.001) {
        // Straight angle: the bisector is the normal of the line.
        bx = vy;
        by = -vx;
        if (bx * bx + by * by <= 0.001)
            return;
    } else if (vy * ux < vx * uy) {
        // Their sum points into the corner, which is the left side of the path for this turn, so
        // the distance changes sign.
        d = -d;
    }
    const double len = std::sqrt(bx * bx + by * by);
    x = float(x0 + d * bx / len);
    y = float(y0 + d * by / len);
}

// ---- files and folders --------------------------------------------------------------------------------

namespace
{

QByteArray NativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// Same file under any spelling: same device and inode (hard links and "dir/../dir" included).
bool SameFile(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb{};
    // A file that is not there matches nothing, which lets a copy go on to a new target.
    if (::stat(NativeName(a).constData(), &sa) != 0 || ::stat(NativeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

// pos is the 1-based place of the dot and so also the 0-based index of the first character after
// it: 2 for "a.txt". A dot in a folder name does not count, as in "a.b/c".
bool HasExt(const QString &name, int32_t &pos)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) {
        pos = 0;
        return false;
    }
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        if (IsFolderSep(name[i])) {
            pos = 0;
            return false;
        }
    }
    pos = int32_t(dot + 1);
    return true;
}

// ext is given without its dot: "a.txt" with "bak" keeps "a." and gives "a.bak".
QString ChangeExt(const QString &name, const QString &ext)
{
    if (name.isEmpty())
        return {};
    int32_t pos = 0;
    if (HasExt(name, pos))
        return name.left(pos) + ext;
    return name + u'.' + ext;
}

QString ExtNoDot(const QString &name)
{
    int32_t pos = 0;
    return HasExt(name, pos) ? name.mid(pos) : QString();
}

QString FileNamePart(const QString &path)
{
    qsizetype i = path.size();
    while (i > 0) {
        const QChar c = path[i - 1];
        if (IsFolderSep(c) || c == u':' || c == QChar(0))
            break;
        --i;
    }
    return path.mid(i).left(260);
}

QString NameNoExt(const QString &path)
{
    const QString name = FileNamePart(path);
    int32_t pos = 0;
    return HasExt(name, pos) ? name.left(pos - 1) : name;
}

// Gives the folder without its closing separator: "a/b" gives "a", "C:b" gives "C:", and a bare
// name gives an empty text.
QString DirOfPath(const QString &path)
{
    qsizetype i = path.size() - 1;
    while (i >= 0 && !IsFolderSep(path[i]) && path[i] != u':')
        --i;
    if (i < 0)
        return {};
    // A root ("/", "C:\") keeps its separator, as does a doubled one.
    if (i > 0 && IsFolderSep(path[i]) && !IsFolderSep(path[i - 1]) && path[i - 1] != u':')
        return path.left(i);
    return path.left(i + 1);
}

// Appends a forward slash. An empty text stays empty, because a slash alone would turn the current
// folder into the root.
QString AddBackslash(const QString &s)
{
    if (s.isEmpty())
        return s;
    const QChar last = s.back();
    if (IsFolderSep(last) || last == u':' || last == QChar(0))
        return s;
    return s + u'/';
}

QString DelBackslash(const QString &s)
{
    return !s.isEmpty() && IsFolderSep(s.back()) ? s.left(s.size() - 1) : s;
}

// Fit for comparing folders, not for opening them: on a file system that heeds case the upper-case
// name may be another folder.
QString NormalizeDir(const QString &s)
{
    return TrimStr(UpperStr(AddBackslash(s)));
}

bool FileFound(const QString &name)
{
    if (name.contains(u'*') || name.contains(u'?')) {
        const QString dir = DirOfPath(name);
        QDir folder(dir.isEmpty() ? QStringLiteral(".") : ResolveCase(dir));
        // Name filters in QDir ignore case unless told otherwise. Wildcards work in the file name
        // alone, not in the folder part.
        return !folder.entryList({FileNamePart(name)}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    }
    return !name.isEmpty() && QFileInfo(ResolveCase(name)).isFile();
}

bool DirFound(const QString &path)
{
    const QString p = DelBackslash(path);
    // What is left blank means the current folder, or the root after its only slash was taken off.
    if (IsBlank(p))
        return true;
    return QFileInfo::exists(ResolveCase(p));
}

bool FileDirFound(const QString &path)
{
    return DirFound(DirOfPath(path));
}

bool MakeDir(const QString &path)
{
    if (IsBlank(path))
        return false;
    // Makes one level only: it fails when the parent is missing and also when the folder is
    // already there.
    return QDir().mkdir(path);
}

// Removes the files directly in the folder and leaves subfolders alone. A file that cannot be
// removed does not stop the rest, but makes the result false.
bool DeleteFolderFiles(const QString &folder)
{
    QDir dir(ResolveCase(DelBackslash(folder)));
    if (folder.isEmpty() || !dir.exists())
        return false;
    bool all = true;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files) {
        // Links are passed over because setting permissions would change the file they lead to.
        if (!f.isSymLink() && !f.isWritable())
            QFile::setPermissions(f.filePath(), f.permissions() | QFileDevice::WriteOwner);
        if (!QFile::remove(f.filePath()))
            all = false;
    }
    return all;
}

// A folder that is not there counts as deleted. One with subfolders cannot be removed by rmdir, so
// the result is false although its own files may already be gone.
bool DeleteFolder(const QString &folder)
{
    const QString path = ResolveCase(DelBackslash(folder));
    if (IsBlank(path) || !QFileInfo(path).isDir())
        return !QFileInfo::exists(path);
    DeleteFolderFiles(path);
    return QDir().rmdir(path);
}

bool CopyFileBlocks(const QString &src, const QString &dst)
{
    if (src.isEmpty() || dst.isEmpty() || src == dst)
        return false;
    const QString from = ResolveCase(src), to = ResolveCase(dst);
    // Opening the target would empty the source when both name one file.
    if (SameFile(from, to) || QFileInfo(from).isDir())
        return false;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The copy goes to a temporary file that replaces the target only when whole: a failed copy leaves the
    // old target as it was and no half copy behind.
    TSafeSaveStream out(to);
    char block[8192];
    for (;;) {
        const qint64 got = in.read(block, sizeof block);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!out.Write(block, got))
            return false;
    }
    return out.Commit();
}

bool CopyOneFile(const QString &src, const QString &dst)
{
    return CopyFileBlocks(src, dst);
}

// Copies one level, without subfolders, and stops at the first failure; the files copied up to
// then remain in the target folder.
bool CopyFolderFiles(const QString &src, const QString &dst)
{
    const QString from = ResolveCase(DelBackslash(src));
    if (IsBlank(from) || !QFileInfo(from).isDir())
        return false;
    const QString to = DelBackslash(dst);
    if (!QFileInfo(to).isDir() && !MakeDir(to))
        return false;
    const QFileInfoList files =
        QDir(from).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &f : files)
        if (!CopyFileBlocks(f.filePath(), AddBackslash(to) + f.fileName()))
            return false;
    return true;
}

// The system cannot rename across file systems; such a call returns false and leaves both files as
// they were.
bool RenameReplacing(const QString &oldName, const QString &newName)
{
    const QString from = ResolveCase(oldName);
    if (oldName.isEmpty() || newName.isEmpty() || !QFileInfo(from).exists())
        return false;
    // One step replaces the target, so there is no moment without a file of the new name.
    return ::rename(NativeName(from).constData(), NativeName(ResolveCase(newName)).constData()) == 0;
}

bool RenameNotReplacing(const QString &oldName, const QString &newName)
{
    const QString from = ResolveCase(oldName);
    // Tells the caller the reason for a refusal: ENOENT for a missing or unnamed file, EEXIST for
    // a taken name, otherwise what the system call left.
    errno = ENOENT;
    if (oldName.isEmpty() || newName.isEmpty() || !QFileInfo(from).exists())
        return false;
    const QFileInfo target(ResolveCase(newName));
    // exists() follows links and denies one whose target is gone, although its name is taken;
    // hence the second test.
    if (target.exists() || target.isSymLink()) {
        errno = EEXIST;
        return false;
    }
    const QByteArray a = NativeName(from), b = NativeName(newName);
    // The system refuses a name that appeared since the look above; a file system without that refusal gets
    // a second link, which is just as exclusive, and loses the first.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Just these codes mean that the call or its flag is not supported; any other failure is
    // final.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    ::unlink(a.constData());
    return true;
}

// A file that cannot be opened, a missing one included, counts as not in use. The answer holds for
// the moment of the call, as the lock taken for the test is given back at once.
bool FileInUse(const QString &name)
{
    const int fd = ::open(NativeName(ResolveCase(name)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Our exclusive opens hold an exclusive advisory lock; a shared one is refused only while they do.
    bool busy = false;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
        ::flock(fd, LOCK_UN);
    else
        busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

// The pointer must be null or own an open file, since the old stream is deleted here. A name that
// is no file leaves it untouched; a file that cannot be opened or locked leaves it null.
void OpenReadStream(QFile *&stream, const QString &name)
{
    const QString path = ResolveCase(name);
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return;
    ReleaseStream(stream);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return;
    // The lock belongs to the open file and ends when the stream is deleted. On refusal the
    // unique_ptr closes the new file.
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0)
        return;
    stream = file.release();
}

void ReleaseStream(QFile *&stream)
{
    delete stream;
    stream = nullptr;
}

QString MakeTempFileName()
{
    // Created exclusively under a random name, so no other process can slip in between name and file.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/KRVXXXXXX.tmp"));
    // Otherwise the file would vanish with this object; the caller gets an empty file and has to
    // delete it. The name also stays in StaticTextBuf until the next use.
    file.setAutoRemove(false);
    if (!file.open()) {
        StaticTextBuf.clear();
        return {};
    }
    StaticTextBuf = file.fileName();
    file.close();
    return StaticTextBuf;
}

void GetUserAndComputer(QString &user, QString &computer)
{
    const QString unknown = QStringLiteral("???????");
    user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    if (user.isEmpty()) {
        if (const passwd *pw = ::getpwuid(::geteuid()))
            user = QString::fromLocal8Bit(pw->pw_name);
    }
    // Tests and several instances on one machine may name the computer themselves.
    computer = qEnvironmentVariable("KORVANTI_COMPUTERNAME");
    if (computer.isEmpty()) {
        char host[256] = {};
        // One byte less than the array is offered, so the last zero stays and ends even a name the
        // system cut short.
        if (::gethostname(host, sizeof host - 1) == 0)
            computer = QString::fromLocal8Bit(host);
    }
    // Neither result is empty: an unknown name becomes question marks, and a long one is cut to
    // 255 characters.
    user = user.isEmpty() ? unknown : user.left(255);
    computer = computer.isEmpty() ? unknown : computer.left(255);
}
