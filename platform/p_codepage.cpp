#include "p_codepage.h"

#include <QStringDecoder>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

constexpr uint32_t ControlMark = 0x10000;

// A single-byte code page as tables both ways, so that converting a text costs a lookup per character and the
// replacement character is ours ("?") rather than the codec's.
struct CodeTable {
    std::array<char16_t, 256> toUnicode{};
    // The same with ControlMark added for the bytes of the control characters but the tab, so that a decode
    // tells whether it met one at the cost of an or per byte.
    std::array<uint32_t, 256> toUnicodeMarked{};
    std::vector<int16_t> fromUnicode = std::vector<int16_t>(65536, -1); // byte of each UTF-16 unit, -1 none
};

std::unique_ptr<CodeTable> BuildTable(const char *codecName)
{
    QStringDecoder decoder(codecName);
    if (!decoder.isValid())
        return nullptr;
    auto table = std::make_unique<CodeTable>();
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString ch = decoder.decode(QByteArrayView(&byte, 1));
        char16_t u = ch.size() == 1 ? ch[0].unicode() : char16_t(0xFFFD);
        if (u == 0xFFFD)
            u = char16_t(b);
        table->toUnicode[b] = u;
        table->toUnicodeMarked[b] = u | (b < 0x20 && b != '\t' ? ControlMark : 0);
        if (table->fromUnicode[u] < 0)
            table->fromUnicode[u] = int16_t(b);
    }
    return table;
}

std::mutex tablesMutex;
std::map<int, std::unique_ptr<CodeTable>> tables;

// Tables are built once and never freed, so a pointer handed out stays valid for the whole run.
const CodeTable *TableFor(int codePage)
{
    std::lock_guard lock(tablesMutex);
    auto it = tables.find(codePage);
    if (it != tables.end())
        return it->second.get();
    QByteArray name;
    if (codePage == 866)
        name = "IBM866";
    else if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
        name = "windows-" + QByteArray::number(codePage);
    else
        return nullptr;
    auto table = BuildTable(name.constData());
    const CodeTable *result = table.get();
    if (table)
        tables.emplace(codePage, std::move(table));
    return result;
}

std::atomic<int> ansiCodePage{1251};
// The current ANSI table, null until first used.
std::atomic<const CodeTable *> ansiTable{nullptr};

qsizetype EncodeInto(const CodeTable &table, QStringView text, char *out)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A character outside the BMP is one "?", not two.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        const int16_t b = table.fromUnicode[u];
        out[n++] = b < 0 ? '?' : char(b);
    }
    return n;
}

QByteArray Encode(const CodeTable &table, const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    out.truncate(EncodeInto(table, text, out.data()));
    return out;
}

void DecodeInto(const CodeTable &table, QByteArrayView bytes, QChar *out)
{
    const char16_t *const toUnicode = table.toUnicode.data();
    const auto *const in = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Four characters a round: a technology's texts run to hundreds of thousands of bytes, and a lookup is
    // little more than the loop around it.
    for (; n - i >= 4; i += 4) {
        out[i] = QChar(toUnicode[in[i]]);
        out[i + 1] = QChar(toUnicode[in[i + 1]]);
        out[i + 2] = QChar(toUnicode[in[i + 2]]);
        out[i + 3] = QChar(toUnicode[in[i + 3]]);
    }
    for (; i < n; ++i)
        out[i] = QChar(toUnicode[in[i]]);
}

bool DecodeIntoControlFree(const CodeTable &table, QByteArrayView bytes, QChar *out)
{
    const uint32_t *const marked = table.toUnicodeMarked.data();
    const auto *const in = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    // The rest after a control character is decoded plainly. Ending there also keeps the compiler from
    // making lanes of the loop, which would take their bytes one by one through memory.
    const auto rest = [&](qsizetype from) {
        DecodeInto(table, bytes.sliced(from), out + from);
        return false;
    };
    qsizetype i = 0;
    for (; n - i >= 4; i += 4) {
        const uint32_t a = marked[in[i]], b = marked[in[i + 1]], c = marked[in[i + 2]], d = marked[in[i + 3]];
        out[i] = QChar(char16_t(a));
        out[i + 1] = QChar(char16_t(b));
        out[i + 2] = QChar(char16_t(c));
        out[i + 3] = QChar(char16_t(d));
        if (((a | b | c | d) & ControlMark) != 0)
            return rest(i + 4);
    }
    for (; i < n; ++i) {
        const uint32_t a = marked[in[i]];
        out[i] = QChar(char16_t(a));
        if ((a & ControlMark) != 0)
            return rest(i + 1);
    }
    return true;
}

QString Decode(const CodeTable &table, const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    DecodeInto(table, bytes, out.data());
    return out;
}

const CodeTable &Ansi()
{
    // Writers ask for the table once per string: the pointer saves them the lock and the lookup.
    if (const CodeTable *t = ansiTable.load(std::memory_order_acquire))
        return *t;
    const CodeTable *t = TableFor(ansiCodePage.load(std::memory_order_relaxed));
    if (!t)
        return *TableFor(1251);
    // A code page set meanwhile has stored its own table, which stays.
    const CodeTable *none = nullptr;
    ansiTable.compare_exchange_strong(none, t, std::memory_order_acq_rel);
    return *t;
}

const CodeTable &Oem()
{
    return *TableFor(866);
}

} // namespace

int AnsiCodePage()
{
    return ansiCodePage.load(std::memory_order_relaxed);
}

bool SetAnsiCodePage(int codePage)
{
    const CodeTable *table = codePage == 866 ? nullptr : TableFor(codePage);
    if (!table)
        return false;
    ansiCodePage.store(codePage, std::memory_order_relaxed);
    ansiTable.store(table, std::memory_order_release);
    return true;
}

QByteArray ToAnsi(const QString &text)
{
    return Encode(Ansi(), text);
}
QString FromAnsi(const QByteArray &bytes)
{
    return Decode(Ansi(), bytes);
}
qsizetype ToAnsiInto(QStringView text, char *out)
{
    return EncodeInto(Ansi(), text, out);
}
void FromAnsiInto(QByteArrayView bytes, QChar *out)
{
    DecodeInto(Ansi(), bytes, out);
}
bool FromAnsiIntoControlFree(QByteArrayView bytes, QChar *out)
{
    return DecodeIntoControlFree(Ansi(), bytes, out);
}
QByteArray ToOem(const QString &text)
{
    return Encode(Oem(), text);
}
QString FromOem(const QByteArray &bytes)
{
    return Decode(Oem(), bytes);
}

bool FitsAnsi(QStringView text)
{
    const CodeTable &table = Ansi();
    for (const QChar ch : text) {
        if (table.fromUnicode[ch.unicode()] < 0)
            return false;
    }
    return true;
}

QString DecodeAfterMark(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}
