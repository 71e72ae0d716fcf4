#include "d_unicod.h"

#include "d_Common.h"
#include "d_msg.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{

// Blanks and control characters, as the data files' trimming has always taken them.
bool IsTrimmed(char16_t ch)
{
    return ch <= u' ';
}

QString TrimControls(const QString &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && IsTrimmed(s[from].unicode()))
        ++from;
    while (to > from && IsTrimmed(s[to - 1].unicode()))
        --to;
    return s.mid(from, to - from);
}

} // namespace

QString DataStrWritable(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsDataStrControl(text[i].unicode()))
            text[i] = u' ';
        else if (LoneSurrogateAt(text, i))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QByteArray EncodeDataStr(const QString &text, bool unicode)
{
    // A data string never spans lines of its file, nor holds what its reader takes for damage.
    const QString s = DataStrWritable(TrimControls(text));
    if (unicode)
        return WideToHexCodes(s);
    QByteArray coded = ToAnsi(s);
    // Only a character the code page lacks turns into "?" unasked.
    if (coded.contains('?') && !DataStrFitsAnsi(s))
        NoteDataStrLoss();
    return coded;
}

namespace
{
int64_t dataStrLosses = 0;
bool unicodeDataFile = false;

// The value of each byte as a hex digit of the coding, Bad for every other byte (lower-case letters too).
constexpr uint8_t Bad = 0x10;
constexpr std::array<uint8_t, 256> HexDigits = [] {
    std::array<uint8_t, 256> digits{};
    digits.fill(Bad);
    for (int c = '0'; c <= '9'; ++c)
        digits[size_t(c)] = uint8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        digits[size_t(c)] = uint8_t(c - 'A' + 10);
    return digits;
}();

// Whether code units decoded from the hex form are sound: no control character and every half of a
// surrogate pair beside its other half.
bool UnitsSound(const char16_t *units, qsizetype n)
{
    const QStringView text(units, n);
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t u = units[k];
        if (u < 0x20 ? IsDataStrControl(u) : QChar::isSurrogate(u) && LoneSurrogateAt(text, k))
            return false;
    }
    return true;
}

// The ANSI form holds every control character as the byte of its code, in every code page. Fields are read
// by the ten thousand: eight bytes are passed at a time while none of them is below a blank.
bool AnsiBytesSound(QByteArrayView text)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    for (; end - p >= 8; p += 8) {
        uint64_t eight;
        std::memcpy(&eight, p, 8);
        // High bits where a byte below 0x20 may stand (bytes of 0x80 and more never mark).
        if (((eight - ones * 0x20) & ~eight & highs) != 0)
            break;
    }
    for (; p != end; ++p)
        if (IsDataStrControl(uint8_t(*p)))
            return false;
    return true;
}

// Decodes the trimmed hex form into to (room for text.size() / 4 units); false when it is not sound.
bool HexIntoUnits(QByteArrayView text, char16_t *to)
{
    const qsizetype units = text.size() / 4;
    const uint8_t *from = reinterpret_cast<const uint8_t *>(text.data());
    uint8_t bad = 0;
    for (qsizetype k = 0; k < units; ++k, from += 4) {
        const uint8_t d0 = HexDigits[from[0]], d1 = HexDigits[from[1]], d2 = HexDigits[from[2]],
                      d3 = HexDigits[from[3]];
        bad |= d0 | d1 | d2 | d3;
        to[k] = char16_t((d0 & 15) << 12 | (d1 & 15) << 8 | (d2 & 15) << 4 | (d3 & 15));
    }
    // The groups give what they give, as ever; whether that is the text that was written is told apart.
    if (text.size() % 4 != 0 || (bad & Bad) != 0)
        return false;
    return UnitsSound(to, units);
}

QByteArrayView TrimmedField(QByteArrayView text)
{
    while (!text.isEmpty() && static_cast<uint8_t>(text.front()) <= ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && static_cast<uint8_t>(text.back()) <= ' ')
        text.chop(1);
    return text;
}

} // namespace

bool DataStrSound(QByteArrayView text, bool unicode)
{
    text = TrimmedField(text);
    if (!unicode)
        return AnsiBytesSound(text);
    std::vector<char16_t> units(size_t(text.size() / 4));
    return HexIntoUnits(text, units.data());
}

bool DataStrFitsAnsi(QStringView text)
{
    return FitsAnsi(text);
}

QString CharsOutsideCodePage(const QString &text)
{
    QString outside;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView ch = QStringView(text).sliced(i, n);
        if (!DataStrFitsAnsi(ch) && !outside.contains(ch))
            outside += ch;
        i += n - 1;
    }
    return outside;
}

void WarnCharsOutsideCodePage(const QString &chars)
{
    ShowWarning(SubstStr(SysMsg(QStringLiteral("mdlg06"),
                                QStringLiteral("Символы «%s» не приняты: этот текст хранится в кодовой "
                                               "странице ANSI, а в ней их нет.")),
                         chars));
}

bool DataStrsFitAnsi(std::initializer_list<QStringView> texts)
{
    return std::all_of(texts.begin(), texts.end(), DataStrFitsAnsi);
}

void NoteDataStrLoss()
{
    ++dataStrLosses;
}

TDataStrLossCheck::TDataStrLossCheck() : start_(dataStrLosses) {}

bool TDataStrLossCheck::Lost() const
{
    return dataStrLosses != start_;
}

void TDataStrLossCheck::Mended()
{
    dataStrLosses = start_;
}

bool DataFileUnicode()
{
    return UnicodeModels || unicodeDataFile;
}

TUnicodeDataFile::TUnicodeDataFile() : before_(unicodeDataFile)
{
    unicodeDataFile = true;
}

TUnicodeDataFile::~TUnicodeDataFile()
{
    unicodeDataFile = before_;
}

QString DecodeDataStr(const QByteArray &text, bool unicode)
{
    QString out;
    DecodeDataStrInto(text, unicode, out);
    return out;
}

QChar *StringRoom(QString &out, qsizetype n)
{
    if (out.isDetached()) {
        out.resize(n);
        // The text is this string's alone: data() would only ask that again, out of line, for every field.
        return const_cast<QChar *>(out.constData());
    }
    // An empty text takes no room, and there is no character to write: the empty text without a block, as
    // a copy made below would end, without asking for one.
    if (n == 0) {
        if (out.isNull() || !out.isEmpty())
            out = QString(0, Qt::Uninitialized);
        return const_cast<QChar *>(out.constData());
    }
    QString room(n, Qt::Uninitialized);
    std::copy_n(out.constData(), std::min(out.size(), n), room.data());
    out.swap(room);
    return out.data();
}

bool DecodeDataStrInto(QByteArrayView text, bool unicode, QString &out)
{
    text = TrimmedField(text);
    bool sound;
    if (!unicode) {
        // Decoded and looked at in the one pass: a technology holds tens of thousands of these.
        sound = FromAnsiIntoControlFree(text, StringRoom(out, text.size()));
    } else {
        sound = HexIntoUnits(text, reinterpret_cast<char16_t *>(StringRoom(out, text.size() / 4)));
    }
    return sound;
}

QByteArray WideToHexCodes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 4);
    for (const QChar ch : text)
        out.append(WordToHex4(ch.unicode()).toLatin1());
    return out;
}

QString HexCodesToWide(const QByteArray &text, bool unicode)
{
    if (!unicode)
        return FromAnsi(text);
    // Written straight into a string of its final length: a technology holds thousands of these.
    const qsizetype units = text.size() / 4;
    QString out(units, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    const char *from = text.constData();
    for (qsizetype k = 0; k < units; ++k, from += 4)
        to[k] = static_cast<char16_t>(HexCharValue(from[0]) * 4096 + HexCharValue(from[1]) * 256 +
                                      HexCharValue(from[2]) * 16 + HexCharValue(from[3]));
    return out;
}

int32_t HexCharValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return 0;
}

QStringList FieldsLosingLetters(const QStringList &lines)
{
    QStringList losing;
    for (const QString &line : lines)
        for (const QString &field : line.split(u'\t')) {
            const QString name = field.trimmed();
            if (!DataStrFitsAnsi(name) && !losing.contains(name))
                losing << name;
        }
    return losing;
}

void WarnLettersLost(const QString &file, const QStringList &lines)
{
    // A long list is cut: the first names say what is meant.
    constexpr qsizetype Shown = 20;
    const QStringList losing = FieldsLosingLetters(lines);
    if (losing.isEmpty())
        return;
    QStringList shown = losing.mid(0, Shown);
    if (losing.size() > Shown)
        shown << QStringLiteral("...");
    ShowWarning(
        SubstStr(SysMsg(QStringLiteral("cm315"),
                        QStringLiteral("Файл %s хранит текст только в кодовой странице ANSI. В этих "
                                       "названиях буквы, которых в ней нет, будут записаны как «?»:")),
                 file) +
        QStringLiteral("\n") + shown.join(u'\n'));
}

namespace
{

const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QByteArray Utf16LEMark("\xFF\xFE");
const QByteArray Utf16BEMark("\xFE\xFF");

bool StartsAsAMark(const QByteArray &bytes)
{
    return bytes.startsWith(Utf8Mark) || bytes.startsWith(Utf16LEMark) || bytes.startsWith(Utf16BEMark);
}

// A text of lines holds no control character but the tab and the line ends, and no half of a surrogate pair
// alone.
bool TextCharsSound(QStringView text)
{
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = text[k].unicode();
        if ((u != u'\r' && u != u'\n' && IsDataStrControl(u)) || LoneSurrogateAt(text, k))
            return false;
    }
    return true;
}

// Whether bytes that are no whole UTF-8 look like UTF-8 damaged rather than text of the code page: the code
// page's letters after a lead byte mostly break the sequence, UTF-8 with a byte gone wrong mostly keeps them.
bool LooksLikeDamagedUtf8(QByteArrayView bytes)
{
    qsizetype whole = 0, broken = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const uint8_t lead = uint8_t(bytes[i]);
        const qsizetype n = lead < 0x80                    ? 1
                            : lead >= 0xC2 && lead <= 0xDF ? 2
                            : lead >= 0xE0 && lead <= 0xEF ? 3
                            : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                           : 0;
        qsizetype k = 1;
        while (n > 1 && k < n && i + k < bytes.size() && (uint8_t(bytes[i + k]) & 0xC0) == 0x80)
            ++k;
        if (n == 1) {
            ++i;
        } else if (n > 1 && k == n) {
            ++whole;
            i += n;
        } else {
            ++broken;
            i += std::max<qsizetype>(k, 1);
        }
    }
    return whole > 0 && whole >= broken;
}

// The text after a mark in its coding; false when it does not read whole.
bool DecodeMarked(QStringDecoder::Encoding encoding, QByteArrayView rest, QString &text)
{
    if (encoding != QStringDecoder::Utf8 && rest.size() % 2 != 0)
        return false;
    // A mark after the mark is the text's own first letter.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless |
                                         QStringDecoder::Flag::ConvertInvalidToNull |
                                         QStringDecoder::Flag::ConvertInitialBom);
    text = decoder.decode(rest);
    if (decoder.hasError() || !TextCharsSound(text))
        return false;
    // A list in the code page has its line ends as bytes of their own, which pairs of bytes do not keep.
    return encoding == QStringDecoder::Utf8 || text.contains(u'\n') || !rest.contains('\n');
}

} // namespace

QByteArray EncodeTextFileBytes(const QString &text)
{
    if (DataStrFitsAnsi(text)) {
        QByteArray ansi = ToAnsi(text);
        // A text whose first letters are the bytes of a mark is marked itself, so that no reader takes them
        // for one.
        if (!StartsAsAMark(ansi))
            return ansi;
    }
    // The marked reader takes a control character for damage: the file holds a blank in its place (and the
    // replacement character for a lone half of a surrogate pair), as the writers of data fields do.
    QString marked = text;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const char16_t u = marked[i].unicode();
        if (u != u'\r' && u != u'\n' && IsDataStrControl(u))
            marked[i] = u' ';
        else if (LoneSurrogateAt(marked, i))
            marked[i] = QChar::ReplacementCharacter;
    }
    return Utf8Mark + marked.toUtf8();
}

bool DecodeTextFileBytes(const QByteArray &bytes, QString &text)
{
    const struct {
        const QByteArray &mark;
        QStringDecoder::Encoding encoding;
    } marks[] = {{Utf8Mark, QStringDecoder::Utf8},
                 {Utf16LEMark, QStringDecoder::Utf16LE},
                 {Utf16BEMark, QStringDecoder::Utf16BE}};
    for (const auto &m : marks) {
        if (!bytes.startsWith(m.mark))
            continue;
        const QByteArrayView rest = QByteArrayView(bytes).sliced(m.mark.size());
        QString marked;
        if (DecodeMarked(m.encoding, rest, marked)) {
            text = marked;
            return true;
        }
        const QString ansi = FromAnsi(bytes);
        if (!TextCharsSound(ansi) || (m.encoding == QStringDecoder::Utf8 && LooksLikeDamagedUtf8(rest)))
            return false;
        text = ansi;
        return true;
    }
    text = FromAnsi(bytes);
    return true;
}

bool DecodeTextFileLines(const QByteArray &bytes, QStringList &lines)
{
    QString text;
    if (!DecodeTextFileBytes(bytes, text))
        return false;
    lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return true;
}

// ---- TTextWriter --------------------------------------------------------------------------------------

void TTextWriter::Str(const QString &val)
{
    item += val;
}

void TTextWriter::Int(int32_t val)
{
    item += blank + QString::number(val);
}

void TTextWriter::Float(float val)
{
    item += blank + FloatToShortText(val);
}

void TTextWriter::Int2(int32_t val1, int32_t val2)
{
    Int(val1);
    Int(val2);
}

void TTextWriter::Int3(int32_t val1, int32_t val2, int32_t val3)
{
    Int2(val1, val2);
    Int(val3);
}

void TTextWriter::Int4(int32_t val1, int32_t val2, int32_t val3, int32_t val4)
{
    Int3(val1, val2, val3);
    Int(val4);
}

void TTextWriter::Float2(float val1, float val2)
{
    Float(val1);
    Float(val2);
}

void TTextWriter::Ln()
{
    append(item);
    item.clear();
}

void TTextWriter::IntLn(int32_t val)
{
    Int(val);
    Ln();
}

void TTextWriter::FloatLn(float val)
{
    Float(val);
    Ln();
}

void TTextWriter::StrLn(const QString &val)
{
    Str(val);
    Ln();
}

QString TTextWriter::I(int32_t val, int32_t n)
{
    return QString::number(val).rightJustified(n, u' ');
}

QString TTextWriter::F(float val, int32_t n, int32_t m)
{
    return FloatToFixed(val, n, m);
}

bool TTextWriter::Save(const QString &s)
{
    // The unfinished line becomes a line of its own, so a second Save writes it once, not twice.
    if (!item.isEmpty())
        Ln();
    QString text;
    for (const QString &line : *this) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    QByteArray bytes;
    switch (encoding) {
    case TTextEncoding::Ansi:
        bytes = ToAnsi(text);
        break;
    case TTextEncoding::AnsiOrUtf8:
        bytes = EncodeTextFileBytes(text);
        break;
    case TTextEncoding::Utf8:
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case TTextEncoding::Unicode:
        bytes = QByteArray("\xFF\xFE");
        for (const QChar ch : text) {
            bytes.append(static_cast<char>(ch.unicode() & 0xff));
            bytes.append(static_cast<char>(ch.unicode() >> 8));
        }
        break;
    }
    return SafeSave(ResolveCase(s), bytes);
}

void TTextWriter::Close()
{
    if (filename.isEmpty())
        iores = NoFileName;
    else if (!Save(filename))
        iores = WriteFailed;
}

int32_t TTextWriter::ioresult()
{
    const int32_t result = iores;
    iores = 0;
    return result;
}
