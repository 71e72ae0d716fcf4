#include "dt_datafile.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_decimal.h"
#include "d_msg.h"
#include "d_unicod.h"
#include "p_codepage.h"
#include "p_filestamp.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

TDataReader::TDataReader(const QByteArray &bytes) : bytes_(bytes) {}

bool TDataReader::ReadWholeFile(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // Read into room of the file's own size: readAll grows its room to a power of two, and room of over
    // 32 MB is fresh memory from the system, page by page, on every read of a file of some megabytes.
    const qint64 size = file.size();
    if (size <= 0 || size >= (qint64(1) << 31)) {
        bytes = file.readAll();
        return file.error() == QFileDevice::NoError;
    }
    bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    const qint64 got = file.read(bytes.data(), size);
    if (got < 0)
        return false;
    bytes.truncate(qsizetype(got));
    // A file that grew meanwhile is read to its end, as readAll would.
    if (got == size)
        bytes += file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool TDataReader::ReadExistingFile(const QString &name, QByteArray &bytes, bool &missing)
{
    const QString path = ResolveCase(name);
    // A folder or a link to nothing in the file's place is no missing file: taken for one, the defaults
    // would be shown without a word and later written over it.
    missing = !EntryAt(name);
    NoteFileSeen(path);
    if (missing || !ReadableOrMissing(name))
        return false;
    if (ReadWholeFile(path, bytes))
        return true;
    ShowReadError(name);
    MarkFileDamaged(name);
    return false;
}

namespace
{
// A number in the C locale's form, as QByteArray::toDouble reads it: from_chars rounds exactly as that does,
// and whatever it does not take whole is left to toDouble.
bool WordToDouble(QByteArrayView word, double &x)
{
    const char *end = word.data() + word.size();
    const std::from_chars_result r = std::from_chars(word.data(), end, x);
    if (r.ec == std::errc() && r.ptr == end)
        return true;
    bool ok = false;
    x = QByteArray::fromRawData(word.data(), word.size()).toDouble(&ok);
    return ok;
}

} // namespace

QByteArray TDataReader::Line()
{
    return NextLine().toByteArray();
}

QByteArray TDataReader::LineOrEmpty()
{
    if (!failed_ && Eof()) {
        cur_ = QByteArrayView();
        pos_ = 0;
        return QByteArray();
    }
    return Line();
}

QString TDataReader::Str(bool unicode)
{
    QString s;
    Str(unicode, s);
    return s;
}

// A damaged string fails the read as a damaged number does.
void TDataReader::Str(bool unicode, QString &s)
{
    if (!DecodeDataStrInto(NextLine(), unicode, s))
        failed_ = true;
}

QByteArrayView TDataReader::NextWord()
{
    if (failed_)
        return QByteArrayView();
    const char *const line = cur_.data();
    const char *p = line + pos_;
    const char *const end = line + cur_.size();
    p = SkipBlanks(p, end);
    if (p == end) {
        pos_ = cur_.size();
        failed_ = true;
        return QByteArrayView();
    }
    const char *const start = p;
    while (p != end && !IsBlank(*p))
        ++p;
    pos_ = p - line;
    return QByteArrayView(start, p - start);
}

QByteArray TDataReader::Word()
{
    return NextWord().toByteArray();
}

int32_t TDataReader::OtherInt()
{
    const QByteArrayView text = NextWord();
    int32_t n = 0;
    if (failed_ || !TextToInt(QString::fromLatin1(text), n)) {
        failed_ = true;
        return 0;
    }
    return n;
}

bool TDataReader::NextNumber(double &x)
{
    if (failed_)
        return false;
    TPlainNumber n;
    if (ReadPlain(n)) {
        x = n.Double();
        return true;
    }
    const QByteArrayView text = NextWord();
    // Infinities and NaN are no number a writer of these files produces.
    return !failed_ && WordToDouble(text, x) && std::isfinite(x);
}

float TDataReader::OtherReal()
{
    double x = 0;
    // Values beyond a Single are no number a writer of these files produces either.
    if (!NextNumber(x) || std::fabs(x) > double(FLT_MAX)) {
        failed_ = true;
        return 0;
    }
    return float(x);
}

float TDataReader::OtherReal(int32_t kept)
{
    double x = 0;
    if (!NextNumber(x)) {
        failed_ = true;
        return 0;
    }
    x = RoundAsShown(x, kept);
    if (std::fabs(x) > double(FLT_MAX)) {
        failed_ = true;
        return 0;
    }
    return float(x);
}

double TDataReader::Double()
{
    double x = 0;
    if (!NextNumber(x)) {
        failed_ = true;
        return 0;
    }
    return x;
}

QByteArray TDataReader::Rest()
{
    if (failed_)
        return QByteArray();
    const QByteArray rest = cur_.sliced(pos_).toByteArray();
    pos_ = cur_.size();
    return rest;
}

void TDataReader::RestStr(bool unicode, QString &s)
{
    QByteArrayView rest;
    if (!failed_) {
        rest = cur_.sliced(pos_);
        pos_ = cur_.size();
    }
    if (!DecodeDataStrInto(rest, unicode, s))
        failed_ = true;
}

QByteArray TDataReader::Remaining() const
{
    QByteArray rest;
    for (qsizetype at = next_; at < bytes_.size();) {
        rest += LineAt(bytes_, at);
        rest += '\n';
    }
    return rest;
}

namespace
{
// FloatToFixed(x, 0, d) worked out from x's 15 significant digits, the last kept one rounded half away from
// zero, laid out in fixed point: the way of FixedText near a half-way point and for values too large for
// plain arithmetic.
Q_NEVER_INLINE qsizetype DigitsText(double x, int32_t d, char *out)
{
    char *p = out;
    char sci[64];
    const std::to_chars_result r = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific, 14);
    const char *c = sci;
    const bool negative = *c == '-';
    if (negative)
        ++c;
    // digits[0] is a carry slot, so that a rounding that runs through every digit can put its "1" in front.
    char digits[20];
    int count = 0;
    for (; *c != 'e'; ++c)
        if (*c != '.')
            digits[1 + count++] = *c;
    int exponent = 0;
    std::from_chars(c + (c[1] == '+' ? 2 : 1), r.ptr, exponent);
    char *first = digits + 1;
    const int keep = exponent + 1 + d;
    if (keep < 0) {
        count = 0;
    } else if (keep < count) {
        const bool up = first[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && first[i] == '9')
                first[i--] = '0';
            if (i >= 0) {
                ++first[i];
            } else {
                *--first = '1';
                ++count;
                ++exponent;
            }
        }
    }
    bool allZero = true;
    for (int i = 0; i < count; ++i)
        allZero = allZero && first[i] == '0';
    if (negative && !allZero)
        *p++ = '-';
    if (exponent < 0)
        *p++ = '0';
    for (int idx = 0; idx <= exponent; ++idx)
        *p++ = idx < count ? first[idx] : '0';
    if (d > 0) {
        *p++ = '.';
        for (int k = 1; k <= d; ++k) {
            const int idx = exponent + k;
            *p++ = idx >= 0 && idx < count ? first[idx] : '0';
        }
    }
    return p - out;
}

// FloatToFixed(x, 0, d) written into out (room for 512 characters), without its strings: the writers call it
// for every real of a file. The same steps: 15 significant digits, the last kept one rounded half away from
// zero, laid out in fixed point. With a spread, the figure meant may lie that far from x, relative to x (a
// Single stands for a decimal within half a unit of its last place, 2^-24 of it at most): away from a
// half-way point both round alike, and nearer one -1 is answered, for the figure itself to be written.
inline qsizetype FixedText(double x, int32_t d, char *out, double spread = 0)
{
    d = std::clamp(d, 0, 100);
    char *p = out;
    if (!std::isfinite(x)) {
        const char *text = std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");
        const size_t size = std::strlen(text);
        std::memcpy(out, text, size);
        return qsizetype(size);
    }
    if (x == 0) {
        *p++ = '0';
        if (d > 0) {
            *p++ = '.';
            std::memset(p, '0', size_t(d));
            p += d;
        }
        return p - out;
    }
    // Most values are rounded right by plain arithmetic: away from a half-way point the 15 digits make no
    // difference. Near one (closer than those digits and the product's rounding can move a value), and for
    // values too large for it, the digits are worked out.
    static constexpr double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (d <= 9) {
        const double a = std::fabs(x) * powers[d];
        if (a < 1e15) {
            const double whole = std::floor(a);
            const double frac = a - whole;
            if (std::fabs(frac - 0.5) > a * (2e-14 + spread) + 1e-12) {
                const auto n = uint64_t(whole) + (frac > 0.5 ? 1 : 0);
                if (x < 0 && n != 0)
                    *p++ = '-';
                const auto scale = uint64_t(powers[d]);
                p = std::to_chars(p, p + 24, n / scale).ptr;
                if (d > 0) {
                    *p++ = '.';
                    uint64_t f = n % scale;
                    for (int32_t k = d - 1; k >= 0; --k, f /= 10)
                        p[k] = char('0' + f % 10);
                    p += d;
                }
                return p - out;
            }
        }
    }
    return spread > 0 ? -1 : DigitsText(x, d, out);
}
} // namespace

void TDataWriter::MakeRoom(qsizetype n)
{
    if (stream_ && used_ > 0) {
        stream_->Write(bytes_.constData(), used_);
        used_ = 0;
    }
    bytes_.resize(std::max(used_ + n, stream_ ? StreamBlock : 2 * used_ + 4096));
    room_ = bytes_.size();
}

bool TDataWriter::Flush()
{
    if (!stream_)
        return true;
    if (used_ > 0)
        stream_->Write(bytes_.constData(), used_);
    used_ = 0;
    return !stream_->Failed();
}

const QByteArray &TDataWriter::Bytes() const
{
    bytes_.truncate(used_);
    room_ = used_;
    return bytes_;
}

void TDataWriter::Number(const char *text, qsizetype size, int32_t w)
{
    char *p = Room(size + std::max(w, 0) + 1);
    char *const start = p;
    if (afterNumber_ && w > 0 && size >= w)
        *p++ = ' ';
    if (size < w) {
        std::memset(p, ' ', size_t(w - size));
        p += w - size;
    }
    std::memcpy(p, text, size_t(size));
    used_ += p + size - start;
    afterNumber_ = true;
}

TDataWriter &TDataWriter::I(int64_t v, int32_t w)
{
    char text[24];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
    Number(text, r.ptr - text, w);
    return *this;
}

TDataWriter &TDataWriter::R(double v, int32_t w, int32_t d)
{
    char text[512];
    Number(text, FixedText(v, d, text), w);
    return *this;
}

TDataWriter &TDataWriter::Shown(float v, int32_t w, int32_t d)
{
    // Below the normal Singles the decimal lies further from the value, but both are far below any figure a
    // file keeps, and round to 0 alike.
    char text[512];
    const qsizetype size = FixedText(v, d, text, 6e-8);
    if (size < 0)
        return R(SingleDecimal(v), w, d);
    Number(text, size, w);
    return *this;
}

TDataWriter &TDataWriter::Text(const QString &s)
{
    // Texts come again and again from the same constants (the headings of a file's every line): their bytes
    // are kept by where their characters lie. The kept copy holds those characters, so while it is kept no
    // other text can lie there.
    TextBytes &kept = texts_[(quintptr(s.constData()) / sizeof(QChar)) % texts_.size()];
    if (kept.text.constData() != s.constData() || kept.text.size() != s.size()) {
        kept.text = s;
        kept.bytes = ToAnsi(s);
    }
    std::memcpy(Room(kept.bytes.size()), kept.bytes.constData(), size_t(kept.bytes.size()));
    used_ += kept.bytes.size();
    afterNumber_ = false;
    return *this;
}

void TDataWriter::S(const QString &s)
{
    // The data-string coding (EncodeDataStr) written straight into the file's bytes: trimmed, control
    // characters as blanks, then four hex digits per unit or the ANSI code page.
    QStringView text(s);
    while (!text.isEmpty() && text.front().unicode() <= u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= u' ')
        text.chop(1);
    if (unicode_) {
        static constexpr char hex[] = "0123456789ABCDEF";
        char *p = Room(4 * text.size());
        for (qsizetype k = 0; k < text.size(); ++k) {
            char16_t u = text[k].unicode();
            if (IsDataStrControl(u))
                u = u' ';
            else if (LoneSurrogateAt(text, k))
                u = QChar::ReplacementCharacter;
            *p++ = hex[(u >> 12) & 15];
            *p++ = hex[(u >> 8) & 15];
            *p++ = hex[(u >> 4) & 15];
            *p++ = hex[u & 15];
        }
        used_ += 4 * text.size();
    } else {
        char *const start = Room(text.size());
        const qsizetype n = ToAnsiInto(text, start);
        // Control characters encode to their own bytes in any of the code pages, and only a character the
        // code page lacks turns into "?" unasked.
        bool asked = false;
        for (char *p = start; p != start + n; ++p) {
            if (IsDataStrControl(uint8_t(*p)))
                *p = ' ';
            asked = asked || *p == '?';
        }
        if (asked && !DataStrFitsAnsi(text))
            NoteDataStrLoss();
        used_ += n;
    }
    Ln();
}

TDataWriter &TDataWriter::Raw(const QByteArray &bytes)
{
    std::memcpy(Room(bytes.size()), bytes.constData(), size_t(bytes.size()));
    used_ += bytes.size();
    afterNumber_ = false;
    return *this;
}

void TDataWriter::Ln()
{
    char *p = Room(2);
    p[0] = '\r';
    p[1] = '\n';
    used_ += 2;
    afterNumber_ = false;
}

void TDataWriter::EmptyLines(int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        Ln();
}
