#include "d_unicod.h"

#include "d_Common.h"
#include "d_msg.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QStringDecoder>

#include <algorithm>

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

QByteArray TrimControls(const QByteArray &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && static_cast<uint8_t>(s[from]) <= ' ')
        ++from;
    while (to > from && static_cast<uint8_t>(s[to - 1]) <= ' ')
        --to;
    return s.mid(from, to - from);
}

} // namespace

QByteArray EncodeDataStr(const QString &text, bool unicode)
{
    QString s = TrimControls(text);
    // A data string never spans lines of its file.
    s.replace(u'\r', u' ').replace(u'\n', u' ');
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
} // namespace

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
    return HexCodesToWide(TrimControls(text), unicode);
}

QChar *StringRoom(QString &out, qsizetype n)
{
    if (out.isDetached()) {
        out.resize(n);
        return out.data();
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

void DecodeDataStrInto(QByteArrayView text, bool unicode, QString &out)
{
    while (!text.isEmpty() && static_cast<uint8_t>(text.front()) <= ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && static_cast<uint8_t>(text.back()) <= ' ')
        text.chop(1);
    if (!unicode) {
        FromAnsiInto(text, StringRoom(out, text.size()));
        return;
    }
    const qsizetype units = text.size() / 4;
    QChar *to = StringRoom(out, units);
    const char *from = text.data();
    for (qsizetype k = 0; k < units; ++k, from += 4)
        to[k] = QChar(static_cast<char16_t>(HexCharValue(from[0]) * 4096 + HexCharValue(from[1]) * 256 +
                                            HexCharValue(from[2]) * 16 + HexCharValue(from[3])));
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

QByteArray EncodeTextFileBytes(const QString &text)
{
    return DataStrFitsAnsi(text) ? ToAnsi(text) : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString DecodeTextFileBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    return FromAnsi(bytes);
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
