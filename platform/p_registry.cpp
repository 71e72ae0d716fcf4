#include "p_registry.h"

#include "p_filestamp.h"
#include "p_safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString RegistryFileName()
{
    const QString explicitFile = qEnvironmentVariable("KORVANTI_REGISTRY");
    if (!explicitFile.isEmpty())
        return explicitFile;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative folder.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/KORVANTI/registry.ini");
}

namespace
{

// ---- the file format ----------------------------------------------------------------------------------
// UTF-8, lines "[section]" and "name=value", CR LF. Backslash escapes keep any text on one line and intact:
// "\\", "\r", "\n", "\t", "\xHH" for other control characters, "\uXXXX" for a lone surrogate, "\s" for a
// blank at either end (raw blanks around names and values are trimmed, so the file may be edited by hand),
// and in names "\=", "\]", and "\[" or "\;" at the start.

enum class TEscapeFor { Value, Name, IniName };

QString Escape(const QString &s, TEscapeFor kind)
{
    const bool isName = kind != TEscapeFor::Value;
    qsizetype lead = 0, trail = 0;
    while (lead < s.size() && s[lead] == u' ')
        ++lead;
    while (trail < s.size() - lead && s[s.size() - 1 - trail] == u' ')
        ++trail;
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        const char16_t u = ch.unicode();
        if (u == u' ' && (i < lead || i >= s.size() - trail))
            out += QStringLiteral("\\s");
        else if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (ch.isSurrogate() &&
                 !(ch.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) &&
                 !(ch.isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()))
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else if (isName && (u == u'=' || u == u']' || (i == 0 && (u == u'[' || u == u';')))) {
            // An INI reader splits at the first "=" and ends a section name at the first "]", whatever
            // stands before them, so there these go as hexadecimal escapes.
            if (kind == TEscapeFor::IniName)
                out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
            else {
                out += u'\\';
                out += ch;
            }
        } else
            out += ch;
    }
    return out;
}

int HexValue(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString Unescape(QStringView s)
{
    if (!s.contains(u'\\'))
        return s.toString();
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar next = s[i + 1];
        const int digits = next == u'x' ? 2 : next == u'u' ? 4 : 0;
        if (digits > 0) {
            int code = 0;
            bool ok = i + 1 + digits < s.size();
            for (int k = 0; ok && k < digits; ++k) {
                const int h = HexValue(s[i + 2 + k]);
                ok = h >= 0;
                code = code * 16 + h;
            }
            if (ok) {
                out += QChar(char16_t(code));
                i += 1 + digits;
            } else
                out += s[i]; // not an escape: the backslash stays
            continue;
        }
        switch (next.unicode()) {
        case u's':
            out += u' ';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'\\':
        case u'=':
        case u'[':
        case u']':
        case u';':
            out += next;
            break;
        default:
            out += s[i];
            continue;
        }
        ++i;
    }
    return out;
}

// Position of the first c that no backslash escapes, or -1.
qsizetype FindUnescaped(QStringView s, QChar c, qsizetype from = 0)
{
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == u'\\')
            ++i;
        else if (s[i] == c)
            return i;
    }
    return -1;
}

QStringView TrimBlanksRegistry(QStringView s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s[from].unicode() <= 32)
        ++from;
    while (to > from && s[to - 1].unicode() <= 32)
        --to;
    return s.sliced(from, to - from);
}

// Names compare by their case-folded letters. Hashing and comparing fold letter by letter, so that a lookup
// allocates nothing: reading a setting must stay far below a microsecond.
char32_t FoldAt(QStringView s, qsizetype &i)
{
    const char16_t c = s[i++].unicode();
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char32_t(c + 32) : char32_t(c);
    if (QChar::isHighSurrogate(c) && i < s.size() && s[i].isLowSurrogate())
        return QChar::toCaseFolded(QChar::surrogateToUcs4(c, s[i++].unicode()));
    return QChar::toCaseFolded(char32_t(c));
}

struct NameHash {
    using is_transparent = void;
    size_t operator()(QStringView s) const
    {
        uint64_t h = 14695981039346656037ULL;
        for (qsizetype i = 0; i < s.size();) {
            h ^= FoldAt(s, i);
            h *= 1099511628211ULL;
        }
        return size_t(h);
    }
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const
    {
        qsizetype i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (FoldAt(a, i) != FoldAt(b, j))
                return false;
        }
        return i == a.size() && j == b.size();
    }
};

// A name -> position index that keeps the names as they were spelt.
using NameIndex = std::unordered_map<QString, size_t, NameHash, NameEqual>;

// ---- the tree in memory -------------------------------------------------------------------------------

struct RegSection {
    QString name;
    std::vector<std::pair<QString, QString>> values; // name, text
    NameIndex index;                                 // name -> position in values

    const QString *Find(QStringView valueName) const
    {
        const auto it = index.find(valueName);
        return it == index.end() ? nullptr : &values[it->second].second;
    }
    void Set(const QString &valueName, const QString &text)
    {
        const auto it = index.find(QStringView(valueName));
        if (it != index.end()) {
            values[it->second].second = text;
            return;
        }
        index.emplace(valueName, values.size());
        values.emplace_back(valueName, text);
    }
    void Remove(const QString &valueName)
    {
        const auto it = index.find(QStringView(valueName));
        if (it == index.end())
            return;
        values.erase(values.begin() + qsizetype(it->second));
        index.clear();
        for (size_t i = 0; i < values.size(); ++i)
            index.emplace(values[i].first, i);
    }
};

// Section "" (the key itself) is always there, first.
struct RegTree {
    std::vector<RegSection> sections{RegSection{}};
    NameIndex index{{QString(), 0}};

    const RegSection *Find(QStringView section) const
    {
        const auto it = index.find(section);
        return it == index.end() ? nullptr : &sections[it->second];
    }
    RegSection &Open(const QString &section)
    {
        const auto it = index.find(QStringView(section));
        if (it != index.end())
            return sections[it->second];
        index.emplace(section, sections.size());
        sections.push_back(RegSection{section, {}, {}});
        return sections.back();
    }
    void Erase(const QString &section)
    {
        const auto it = index.find(QStringView(section));
        if (it == index.end())
            return;
        if (it->second == 0) { // the key itself stays; its values go
            sections[0] = RegSection{};
            return;
        }
        sections.erase(sections.begin() + qsizetype(it->second));
        index.clear();
        for (size_t i = 0; i < sections.size(); ++i)
            index.emplace(sections[i].name, i);
    }
};

// One line of the file as it stands, and what it holds for the tree. A write keeps the bytes of every line it
// does not change, so that nothing a reader could not make sense of (bytes that are no UTF-8 text, a stray
// carriage return, a comment) is lost to a write of another value.
struct RawLine {
    qsizetype from = 0, to = 0; // its bytes in the file, with its line end
    enum Kind { Other, Section, Value } kind = Other;
    size_t section = 0;  // the section of the tree it lies in (a section line: its own)
    QString name;        // a value's name
    size_t value = 0;    // where the tree holds it, when the line counts
    bool counts = false; // the first line of that name in its section, the one the tree holds
};

struct ParsedFile {
    QByteArray bytes;
    RegTree tree;
    std::vector<RawLine> lines;
    TRegistryDamage damage;
};

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

// The first line (1-based) with bytes that are no UTF-8 text or a carriage return that ends no line. Sound
// files are looked at whole; the lines are searched only in one that is not.
TRegistryDamage FindDamage(const QByteArray &bytes)
{
    TRegistryDamage damage;
    const auto lineAt = [&bytes](qsizetype at) {
        return int(std::count(bytes.cbegin(), bytes.cbegin() + at, '\n')) + 1;
    };
    for (qsizetype at = bytes.indexOf('\r'); at >= 0; at = bytes.indexOf('\r', at + 1))
        if (at + 1 == bytes.size() || bytes[at + 1] != '\n') {
            damage = {TRegistryDamage::StrayReturn, lineAt(at), 0};
            break;
        }
    if (QByteArrayView(bytes).isValidUtf8())
        return damage;
    for (qsizetype from = 0, number = 1; from < bytes.size(); ++number) {
        if (damage.kind != TRegistryDamage::None && number > damage.line)
            break;
        const qsizetype nl = bytes.indexOf('\n', from), end = nl < 0 ? bytes.size() : nl;
        if (!QByteArrayView(bytes.constData() + from, end - from).isValidUtf8())
            return {TRegistryDamage::NotText, int(number), 0};
        from = end + 1;
    }
    return damage;
}

ParsedFile Parse(const QByteArray &bytes)
{
    ParsedFile file;
    file.bytes = bytes;
    file.damage = FindDamage(bytes);
    RegTree &tree = file.tree;
    // An editor may have put a byte-order mark before the first section.
    const QString text =
        QString::fromUtf8(QByteArrayView(bytes).sliced(bytes.startsWith(ByteOrderMark) ? 3 : 0));
    // A line feed stands alone in UTF-8, and bytes that are no text decode to characters of their own, so the
    // text has the lines of the bytes.
    size_t current = 0;
    for (qsizetype from = 0, at = 0; from < bytes.size();) {
        const qsizetype nl = bytes.indexOf('\n', from), textNl = text.indexOf(u'\n', at);
        RawLine raw;
        raw.from = from;
        raw.to = nl < 0 ? bytes.size() : nl + 1;
        raw.section = current;
        const QStringView line =
            TrimBlanksRegistry(QStringView(text).sliced(at, (textNl < 0 ? text.size() : textNl) - at));
        from = raw.to;
        at = textNl < 0 ? text.size() : textNl + 1;
        if (!line.isEmpty() && !line.startsWith(u';')) {
            if (line.startsWith(u'[')) {
                qsizetype close = FindUnescaped(line, u']', 1);
                if (close < 0)
                    close = line.size();
                const QString name = Unescape(TrimBlanksRegistry(line.sliced(1, close - 1)));
                tree.Open(name);
                current = tree.index.find(QStringView(name))->second;
                raw.kind = RawLine::Section;
                raw.section = current;
            } else if (const qsizetype eq = FindUnescaped(line, u'='); eq >= 0) {
                raw.kind = RawLine::Value;
                raw.name = Unescape(TrimBlanksRegistry(line.first(eq)));
                RegSection &section = tree.sections[current];
                // A name written twice by hand: the first one counts, as in the INI files.
                raw.counts = !section.Find(raw.name);
                if (raw.counts) {
                    raw.value = section.values.size();
                    section.Set(raw.name, Unescape(TrimBlanksRegistry(line.sliced(eq + 1))));
                }
            }
        }
        file.lines.push_back(std::move(raw));
    }
    return file;
}

QByteArray ValueLine(const QString &name, const QString &value)
{
    return (Escape(name, TEscapeFor::Name) + u'=' + Escape(value, TEscapeFor::Value) + QStringLiteral("\r\n"))
        .toUtf8();
}

QByteArray SectionLine(const QString &name)
{
    return (u'[' + Escape(name, TEscapeFor::Name) + QStringLiteral("]\r\n")).toUtf8();
}

using NameSet = std::unordered_set<QString, NameHash, NameEqual>;

struct Change {
    enum Op { Write, Create, DeleteValue, EraseSection } op;
    QString section, name, value;
};

void Apply(RegTree &tree, const Change &c)
{
    switch (c.op) {
    case Change::Write:
        tree.Open(c.section).Set(c.name, c.value);
        break;
    case Change::Create:
        tree.Open(c.section);
        break;
    case Change::DeleteValue:
        if (tree.Find(c.section))
            tree.Open(c.section).Remove(c.name);
        break;
    case Change::EraseSection:
        tree.Erase(c.section);
        break;
    }
}

// The file's bytes once `changed` (the tree of `file` with the changes applied) is written: every line kept
// as it stands but those of values changed, deleted or of erased sections; a changed value in place of its
// line, a new one after the last value of its section, a new section at the end. A section or value the
// changes removed and made again is new: it stands where the tree has it, last.
QByteArray Rewrite(const ParsedFile &file, const RegTree &changed, const std::vector<Change> &changes)
{
    NameSet erased;
    std::unordered_map<QString, NameSet, NameHash, NameEqual> deleted;
    for (const Change &c : changes) {
        if (c.op == Change::EraseSection)
            erased.insert(c.section);
        else if (c.op == Change::DeleteValue)
            deleted[c.section].insert(c.name);
    }
    const std::vector<RegSection> &before = file.tree.sections;
    // What each kept section of the file is in the changed tree, by the file tree's position, and which of
    // its values the kept lines hold.
    std::vector<const RegSection *> now(before.size(), nullptr);
    std::vector<std::vector<bool>> written(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        if (i == 0 || !erased.count(before[i].name)) {
            now[i] = changed.Find(before[i].name);
            if (now[i])
                written[i].assign(now[i]->values.size(), false);
        }
    enum Action : uint8_t { Drop, Keep, Replace };
    const std::vector<RawLine> &lines = file.lines;
    std::vector<Action> actions(lines.size(), Keep);
    std::vector<const QString *> replacements(lines.size(), nullptr);
    // Where a section's new values go: before the line after its last header or value line kept.
    std::vector<qsizetype> end(before.size(), -1);
    for (size_t k = 0; k < lines.size(); ++k) {
        const RawLine &line = lines[k];
        const RegSection *section = now[line.section];
        if (!section) {
            actions[k] = line.section == 0 ? Keep : Drop; // an erased section goes with its comments
            continue;
        }
        if (line.kind == RawLine::Value) {
            const auto d = deleted.find(QStringView(before[line.section].name));
            const auto at = section->index.find(QStringView(line.name));
            if ((d != deleted.end() && d->second.count(line.name)) || at == section->index.end()) {
                actions[k] = Drop;
                continue;
            }
            if (line.counts) {
                written[line.section][at->second] = true;
                const QString &value = section->values[at->second].second;
                if (value != before[line.section].values[line.value].second) {
                    actions[k] = Replace;
                    replacements[k] = &value;
                }
            }
        }
        if (line.kind != RawLine::Other)
            end[line.section] = qsizetype(k) + 1;
    }
    // New values of sections the file holds, by the line they go before.
    std::vector<QByteArray> blocks(lines.size() + 1);
    std::vector<bool> placed(before.size(), false);
    for (size_t i = 0; i < before.size(); ++i) {
        if (!now[i] || (i > 0 && end[i] < 0))
            continue;
        placed[i] = true;
        for (size_t v = 0; v < now[i]->values.size(); ++v)
            if (!written[i][v])
                blocks[std::size_t(std::max<qsizetype>(end[i], 0))] +=
                    ValueLine(now[i]->values[v].first, now[i]->values[v].second);
    }
    const QByteArrayView bytes(file.bytes);
    QByteArray out;
    out.reserve(bytes.size() + 256);
    // The values of the key itself go before the first line, behind the byte-order mark that opens it.
    const bool markFirst = !blocks[0].isEmpty() && bytes.startsWith(ByteOrderMark);
    if (markFirst)
        out += ByteOrderMark;
    for (size_t k = 0; k <= lines.size(); ++k) {
        if (!blocks[k].isEmpty()) {
            if (k > 0 && !out.endsWith('\n'))
                out += "\r\n";
            out += blocks[k];
        }
        if (k == lines.size())
            break;
        const RawLine &line = lines[k];
        if (actions[k] == Keep) {
            const qsizetype from = k == 0 && markFirst ? line.from + 3 : line.from;
            out += bytes.sliced(from, line.to - from);
        } else if (actions[k] == Replace) {
            out += ValueLine(line.name, *replacements[k]);
        }
    }
    // New sections at the end, a blank line before each, as a file of the tree alone has them.
    NameSet held;
    for (size_t i = 0; i < before.size(); ++i)
        if (placed[i])
            held.insert(before[i].name);
    for (size_t i = 1; i < changed.sections.size(); ++i) {
        const RegSection &section = changed.sections[i];
        if (held.count(section.name))
            continue;
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += "\r\n";
        if (!out.isEmpty())
            out += "\r\n";
        out += SectionLine(section.name);
        for (const auto &[name, value] : section.values)
            out += ValueLine(name, value);
    }
    return out;
}

// The file holds the hashes of the program users' passwords: it, its lock and its folder are the owner's
// only, whatever the umask.
constexpr mode_t OwnerOnlyFile = 0600;
constexpr mode_t OwnerOnlyFolder = 0700;
const QFileDevice::Permissions OwnerOnlyPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates each missing folder of the path readable by the owner only; folders already there keep their mode.
void MakeOwnerFolders(const QString &folder)
{
    QStringList missing;
    for (QString part = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
         part.size() > 1 && !QFileInfo::exists(part); part = QFileInfo(part).path())
        missing.prepend(part);
    for (const QString &part : missing)
        ::mkdir(QFile::encodeName(part).constData(), OwnerOnlyFolder);
}

// A file found with a wider mode (made by an older program) is narrowed.
void NarrowToOwner(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != OwnerOnlyFile)
        ::fchmod(fd, OwnerOnlyFile);
}

void NarrowToOwner(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        NarrowToOwner(fd);
        ::close(fd);
    }
}

// The advisory lock of all writers of one settings file, held for one read-change-rename.
class WriterLock
{
public:
    explicit WriterLock(const QString &file)
    {
        fd_ = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, OwnerOnlyFile);
        if (fd_ < 0)
            error_ = errno;
        if (fd_ >= 0)
            NarrowToOwner(fd_);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    error_ = errno;
                    ::close(fd_);
                    fd_ = -1;
                    break;
                }
            }
        }
    }
    ~WriterLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    bool Held() const { return fd_ >= 0; }
    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

using Clock = std::chrono::steady_clock;

} // namespace

QString EscapeSettingName(const QString &name)
{
    return Escape(name, TEscapeFor::IniName);
}

QString UnescapeSettingName(const QString &text)
{
    return Unescape(text);
}

struct TRegistry::Data {
    QString fileName;
    RegTree tree;
    FileStamp stamp;
    Clock::time_point lastCheck;
    Clock::duration interval = std::chrono::milliseconds(150);
    int updateDepth = 0;
    std::vector<Change> pending;
    mutable int readError = 0; // the system's reason of the last read that failed
    TRegistryDamage damage;    // what the last read found

    // Reads the file as it is now; false when it is there but cannot be read.
    bool ReadFile(ParsedFile &into, FileStamp &at, QByteArray *bytes = nullptr)
    {
        at = StampOf(fileName);
        into = ParsedFile{};
        damage = {};
        if (!at.exists)
            return true;
        QFile file(fileName);
        errno = 0;
        if (!file.open(QIODevice::ReadOnly)) {
            readError = errno;
            // Qt refuses a folder before the system is asked.
            if (QFileInfo(fileName).isDir())
                readError = EISDIR;
            damage = {TRegistryDamage::Unreadable, 0, readError};
            return false;
        }
        const QByteArray read = file.readAll();
        into = Parse(read);
        damage = into.damage;
        if (bytes)
            *bytes = read;
        return true;
    }

    void Load()
    {
        lastCheck = Clock::now();
        ParsedFile file;
        ReadFile(file, stamp);
        tree = std::move(file.tree);
    }

    void MaybeReload()
    {
        // Pending writes of an update live only in memory until EndUpdate.
        if (updateDepth > 0)
            return;
        const Clock::time_point now = Clock::now();
        if (now - lastCheck < interval)
            return;
        lastCheck = now;
        if (StampOf(fileName) != stamp)
            Load();
    }

    bool Commit(const std::vector<Change> &changes)
    {
        MakeOwnerFolders(QFileInfo(fileName).absolutePath());
        WriterLock lock(fileName);
        ParsedFile fresh;
        FileStamp freshStamp;
        QByteArray onDisk;
        const bool readable = ReadFile(fresh, freshStamp, &onDisk);
        bool ok = lock.Held() && readable;
        // The write is not tried: its message still says why.
        if (!lock.Held())
            NoteWriteFailure(fileName, lock.Error(), QString());
        else if (!readable)
            NoteWriteFailure(fileName, readError, QString());
        if (ok) {
            RegTree changed = fresh.tree;
            for (const Change &c : changes)
                Apply(changed, c);
            // Settings dialogs write back every value they show; a file that already holds them stays
            // untouched, and every line a write does not change keeps its bytes.
            const QByteArray bytes = Rewrite(fresh, changed, changes);
            if (bytes != onDisk)
                ok = SafeSave(fileName, bytes, OwnerOnlyPermissions);
            else if (freshStamp.exists)
                NarrowToOwner(fileName);
            if (ok) {
                fresh.tree = std::move(changed);
                freshStamp = StampOf(fileName);
            }
        }
        tree = std::move(fresh.tree);
        stamp = freshStamp;
        lastCheck = Clock::now();
        return ok;
    }

    bool Record(const Change &c)
    {
        if (updateDepth > 0) {
            Apply(tree, c);
            pending.push_back(c);
            return true;
        }
        return Commit({c});
    }
};

TRegistry::TRegistry(const QString &fileName) : d(std::make_unique<Data>())
{
    d->fileName = fileName;
    d->Load();
}

TRegistry::~TRegistry() = default;

QString TRegistry::FileName() const
{
    return d->fileName;
}

TRegistryDamage TRegistry::Damage() const
{
    return d->damage;
}

bool TRegistry::SectionExists(const QString &section) const
{
    d->MaybeReload();
    return d->tree.Find(section) != nullptr;
}

bool TRegistry::ValueExists(const QString &section, const QString &name) const
{
    d->MaybeReload();
    const RegSection *s = d->tree.Find(section);
    return s && s->Find(name);
}

bool TRegistry::ReadValue(const QString &section, const QString &name, QString &value) const
{
    d->MaybeReload();
    const RegSection *s = d->tree.Find(section);
    const QString *text = s ? s->Find(name) : nullptr;
    if (!text)
        return false;
    value = *text;
    return true;
}

QStringList TRegistry::SectionNames() const
{
    d->MaybeReload();
    QStringList names;
    for (size_t i = 1; i < d->tree.sections.size(); ++i)
        names.append(d->tree.sections[i].name);
    return names;
}

QStringList TRegistry::ValueNames(const QString &section) const
{
    QStringList names;
    for (const auto &[name, value] : SectionValues(section))
        names.append(name);
    return names;
}

std::vector<std::pair<QString, QString>> TRegistry::SectionValues(const QString &section) const
{
    d->MaybeReload();
    const RegSection *s = d->tree.Find(section);
    return s ? s->values : std::vector<std::pair<QString, QString>>{};
}

bool TRegistry::CreateSection(const QString &section)
{
    d->MaybeReload();
    if (d->tree.Find(section))
        return true;
    return d->Record({Change::Create, section, {}, {}});
}

bool TRegistry::WriteValue(const QString &section, const QString &name, const QString &value)
{
    return d->Record({Change::Write, section, name, value});
}

bool TRegistry::DeleteValue(const QString &section, const QString &name)
{
    return d->Record({Change::DeleteValue, section, name, {}});
}

bool TRegistry::EraseSection(const QString &section)
{
    return d->Record({Change::EraseSection, section, {}, {}});
}

void TRegistry::BeginUpdate()
{
    if (d->updateDepth == 0)
        Reload();
    ++d->updateDepth;
}

bool TRegistry::EndUpdate()
{
    if (d->updateDepth == 0 || --d->updateDepth > 0)
        return true;
    if (d->pending.empty())
        return true;
    const std::vector<Change> changes = std::move(d->pending);
    d->pending.clear();
    return d->Commit(changes);
}

void TRegistry::Reload()
{
    if (d->updateDepth > 0)
        return;
    d->lastCheck = {};
    d->MaybeReload();
}

void TRegistry::SetRecheckInterval(int milliseconds)
{
    d->interval = std::chrono::milliseconds(milliseconds);
}
