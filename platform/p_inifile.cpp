/*
 * Keeps an INI file in memory as plain lines and changes it line by line, so comments, blank lines
 * and other text around an edit survive a write. Load decodes and splits the file; Reindex then
 * derives the parsed entries, sections and hash tables from the lines. Reads and writes start with
 * Refresh, which reloads a file whose stamp has changed, and look names up with Find or FindKey. A
 * write edits lines and ends in Changed, which reindexes and then saves, or leaves the saving to
 * the outermost EndUpdate.
 */
#include "p_inifile.h"

#include "p_codepage.h"
#include "p_filestamp.h"
#include "p_safesave.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <vector>

namespace
{

enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Ansi };

// Blanks are the characters up to 32, as everywhere in the program's texts.
QString TrimBlanks(const QString &s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s[from].unicode() <= 32)
        ++from;
    while (to > from && s[to - 1].unicode() <= 32)
        --to;
    return s.mid(from, to - from);
}

// Names compare as the profile functions compare them: blanks at their ends removed, case ignored.
QString Fold(const QString &s)
{
    // Both hash tables are keyed by this form, so a name must pass through here before it is
    // stored or looked up.
    return TrimBlanks(s).toCaseFolded();
}

enum class Kind { Other, Section, Key };

struct Entry {
    // Other stands for blank lines, comments and lines without "="; they keep an entry so that
    // line and entry numbers stay equal.
    Kind kind = Kind::Other;
    QString name;  // section name or ident, trimmed
    QString value; // trimmed, quotes removed
};

Entry ParseLine(const QString &line)
{
    Entry e;
    const QString t = TrimBlanks(line);
    if (t.startsWith(u'[')) {
        // Text after the bracket is ignored. Without one the rest of the line is the name: "[abc"
        // has close = 4, and mid(1, 3) gives "abc".
        qsizetype close = t.indexOf(u']');
        if (close < 0)
            close = t.size();
        e.kind = Kind::Section;
        e.name = TrimBlanks(t.mid(1, close - 1));
        return e;
    }
    if (t.startsWith(u';'))
        return e;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return e;
    e.kind = Kind::Key;
    e.name = TrimBlanks(t.left(eq));
    e.value = TrimBlanks(t.mid(eq + 1));
    // A lone quote is first and last character at once, hence the minimum of two. Blanks inside
    // the quotes stay, as the trimming is already done.
    if (e.value.size() >= 2) {
        const QChar q = e.value.front();
        if ((q == u'"' || q == u'\'') && e.value.back() == q)
            e.value = e.value.mid(1, e.value.size() - 2);
    }
    return e;
}

QString DecodeFile(const QByteArray &bytes, Encoding &encoding)
{
    // Marks are tested before the UTF-8 trial and cut off, or they would become part of the first
    // line and hide its "[" from ParseLine.
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = Encoding::Utf16LE;
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        encoding = Encoding::Utf16BE;
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8Bom;
        return QString::fromUtf8(bytes.mid(3));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        encoding = Encoding::Utf8;
        return text;
    }
    encoding = Encoding::Ansi;
    return FromAnsi(bytes);
}

QByteArray EncodeFile(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case Encoding::Utf16BE:
        return QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Ansi:
        return ToAnsi(text);
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

} // namespace

struct TIniFile::Data {
    QString fileName;
    Encoding encoding = Encoding::Utf8;
    FileStamp stamp;
    bool unreadable = false; // the file is there but could not be read: writing would wipe it
    std::vector<QString> lines;
    std::vector<Entry> entries; // one per line

    struct Section {
        QString name;
        size_t header = 0;            // line of "[name]"
        size_t end = 0;               // first line after the section
        std::vector<size_t> keyLines; // first line of each ident, in file order
        QHash<QString, size_t> keys;  // folded ident -> its first line
    };
    std::vector<Section> sections; // first occurrence of each name, in file order
    QHash<QString, size_t> byName; // folded name -> index into sections
    // Open BeginUpdate calls; above zero, Refresh does not reload and Changed does not save.
    int updateDepth = 0;
    bool pending = false;

    void Load()
    {
        lines.clear();
        // Taken before the file is read: a change landing in between leaves an outdated stamp, and
        // the next Refresh loads again. Taken afterwards, it would hide that change.
        stamp = StampOf(fileName);
        encoding = Encoding::Utf8;
        QFile file(fileName);
        unreadable = stamp.exists && !file.open(QIODevice::ReadOnly);
        if (stamp.exists && !unreadable) {
            const QString text = DecodeFile(file.readAll(), encoding);
            qsizetype from = 0;
            // A line break at the end of the text starts no further line: "a\r\nb\r\n" gives two
            // lines. Save ends every line with a break, so the count stays the same from load to
            // load.
            while (from < text.size()) {
                qsizetype nl = text.indexOf(u'\n', from);
                if (nl < 0)
                    nl = text.size();
                qsizetype to = nl;
                if (to > from && text[to - 1] == u'\r')
                    --to;
                lines.push_back(text.mid(from, to - from));
                from = nl + 1;
            }
        }
        Reindex();
    }

    // Every call sees the file as it is now; pending writes of an update are not thrown away.
    void Refresh()
    {
        if (updateDepth == 0 && StampOf(fileName) != stamp)
            Load();
    }

    // Must run after every change to lines, since entries and sections refer to lines by number
    // and one insertion shifts all that follow.
    void Reindex()
    {
        entries.clear();
        entries.reserve(lines.size());
        for (const QString &line : lines)
            entries.push_back(ParseLine(line));
        sections.clear();
        byName.clear();
        Section *current = nullptr; // null outside a section and inside a repeated one
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry &e = entries[i];
            if (e.kind == Kind::Section) {
                // A repeated header ends the section before it too, but current then stays null,
                // so the idents below it are skipped.
                if (current)
                    current->end = i;
                current = nullptr;
                const QString key = Fold(e.name);
                if (!byName.contains(key)) {
                    byName.insert(key, sections.size());
                    sections.push_back(Section{e.name, i, entries.size(), {}, {}});
                    // push_back may move the sections, so the pointer is taken anew after each
                    // one.
                    current = &sections.back();
                }
            } else if (e.kind == Kind::Key && current) {
                const QString key = Fold(e.name);
                if (!current->keys.contains(key)) {
                    current->keys.insert(key, i);
                    current->keyLines.push_back(i);
                }
            }
        }
        if (current)
            current->end = entries.size();
    }

    // The pointer lasts until the next Reindex; callers are done with it before they call Changed.
    const Section *Find(const QString &section) const
    {
        const auto it = byName.constFind(Fold(section));
        return it == byName.cend() ? nullptr : &sections[*it];
    }

    const Entry *FindKey(const QString &section, const QString &ident) const
    {
        const Section *s = Find(section);
        if (!s)
            return nullptr;
        const auto it = s->keys.constFind(Fold(ident));
        return it == s->keys.cend() ? nullptr : &entries[*it];
    }

    bool Changed()
    {
        // Comes before the update test, so reads and further writes inside an update see this
        // change.
        Reindex();
        if (updateDepth > 0) {
            pending = true;
            return true;
        }
        return Save();
    }

    bool Save()
    {
        if (unreadable) {
            Load();
            return false;
        }
        QString text;
        for (const QString &line : lines) {
            text += line;
            text += QStringLiteral("\r\n");
        }
        Encoding writeAs = encoding;
        if (writeAs == Encoding::Ansi && !FitsAnsi(text))
            writeAs = Encoding::Utf8;
        if (!SafeSave(fileName, EncodeFile(text, writeAs))) {
            // Memory follows the file, which kept its old contents.
            Load();
            return false;
        }
        encoding = writeAs;
        // Without the new stamp the next Refresh would take this write for another writer's and
        // load the file again.
        stamp = StampOf(fileName);
        return true;
    }
};

TIniFile::TIniFile(const QString &fileName) : d(std::make_unique<Data>())
{
    d->fileName = fileName;
    d->Load();
}

TIniFile::~TIniFile() = default;

QString TIniFile::FileName() const
{
    return d->fileName;
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &deflt) const
{
    d->Refresh();
    const Entry *e = d->FindKey(section, ident);
    // An ident without a value ("x=") counts as found and gives an empty text, not deflt.
    return e ? e->value : deflt;
}

bool TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    d->Refresh();
    QString v = value;
    // The pair goes first, so that CR LF becomes one blank and not two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    // Readers trim values and drop one pair of enclosing quotes; a pair of our own keeps such a value whole.
    if (!v.isEmpty() && (v.front().unicode() <= 32 || v.back().unicode() <= 32 ||
                         v != ParseLine(QStringLiteral("x=") + v).value))
        v = u'"' + v + u'"';
    const Data::Section *s = d->Find(section);
    // Names are written as they are read back: without blanks at their ends.
    const QString name = TrimBlanks(ident);
    if (!s) {
        if (!d->lines.empty() && !TrimBlanks(d->lines.back()).isEmpty())
            d->lines.emplace_back();
        d->lines.push_back(u'[' + TrimBlanks(section) + u']');
        d->lines.push_back(name + u'=' + v);
        return d->Changed();
    }
    const auto it = s->keys.constFind(Fold(ident));
    if (it != s->keys.cend()) {
        // The ident keeps the spelling it has in the file.
        d->lines[*it] = d->entries[*it].name + u'=' + v;
        return d->Changed();
    }
    // A new ident goes after the section's last non-blank line, before the blank lines that part sections.
    size_t at = s->end;
    while (at > s->header + 1 && TrimBlanks(d->lines[at - 1]).isEmpty())
        --at;
    d->lines.insert(d->lines.begin() + qsizetype(at), name + u'=' + v);
    return d->Changed();
}

int32_t TIniFile::ReadInteger(const QString &section, const QString &ident, int32_t deflt) const
{
    QString s = ReadString(section, ident, QString());
    bool negative = false;
    // The sign comes off before the prefix, so "-$10" is read as -16.
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s.remove(0, 1);
    } else if (s.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    }
    // toLongLong accepts a sign itself, so "--5" would otherwise pass as 5.
    if (s.isEmpty() || s.front() == u'+' || s.front() == u'-')
        return deflt;
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok, base);
    if (!ok)
        return deflt;
    // 64 bits hold 2147483648 before it is negated, so "-2147483648" passes the range test, while
    // "$100000000" is too large and gives deflt.
    const qlonglong value = negative ? -n : n;
    // Hexadecimal texts stand for the 32 bits as written ("$FFFFFFFF" is -1).
    if (base == 16 && !negative && value <= 0xFFFFFFFFLL)
        return int32_t(uint32_t(value));
    if (value < INT32_MIN || value > INT32_MAX)
        return deflt;
    return int32_t(value);
}

bool TIniFile::WriteInteger(const QString &section, const QString &ident, int32_t value)
{
    return WriteString(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool deflt) const
{
    // Any number but 0 is true. A text such as "yes" is no integer and gives deflt, carried
    // through as 1 or 0.
    return ReadInteger(section, ident, deflt ? 1 : 0) != 0;
}

bool TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    d->Refresh();
    return d->Find(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    d->Refresh();
    return d->FindKey(section, ident) != nullptr;
}

void TIniFile::ReadSections(QStringList &sections) const
{
    d->Refresh();
    sections.clear();
    for (const Data::Section &s : d->sections)
        sections.append(s.name);
}

void TIniFile::ReadSection(const QString &section, QStringList &idents) const
{
    d->Refresh();
    idents.clear();
    if (const Data::Section *s = d->Find(section)) {
        for (size_t line : s->keyLines)
            idents.append(d->entries[line].name);
    }
}

void TIniFile::ReadSectionValues(const QString &section, QStringList &lines) const
{
    d->Refresh();
    lines.clear();
    if (const Data::Section *s = d->Find(section)) {
        // Built from the parsed parts, so blanks around "=" and enclosing quotes in the file do
        // not show.
        for (size_t line : s->keyLines)
            lines.append(d->entries[line].name + u'=' + d->entries[line].value);
    }
}

bool TIniFile::EraseSection(const QString &section)
{
    d->Refresh();
    const Data::Section *s = d->Find(section);
    // Nothing to remove counts as success and leaves the file untouched.
    if (!s)
        return true;
    d->lines.erase(d->lines.begin() + qsizetype(s->header), d->lines.begin() + qsizetype(s->end));
    return d->Changed();
}

bool TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    d->Refresh();
    const Data::Section *s = d->Find(section);
    if (!s)
        return true;
    const auto it = s->keys.constFind(Fold(ident));
    if (it == s->keys.cend())
        return true;
    d->lines.erase(d->lines.begin() + qsizetype(*it));
    return d->Changed();
}

bool TIniFile::Clear()
{
    d->Refresh();
    d->lines.clear();
    return d->Changed();
}

void TIniFile::BeginUpdate()
{
    // Has to run before the depth rises, as Refresh does nothing during an update; nested calls
    // keep the unsaved lines.
    if (d->updateDepth == 0)
        d->Refresh();
    ++d->updateDepth;
}

bool TIniFile::EndUpdate()
{
    // The depth never falls below zero: a call without its BeginUpdate stops at the first test.
    // Inner calls answer true without saving.
    if (d->updateDepth == 0 || --d->updateDepth > 0)
        return true;
    if (!d->pending)
        return true;
    // Cleared even if Save fails: Save then reloads the file, so no change is left to write later.
    d->pending = false;
    return d->Save();
}
