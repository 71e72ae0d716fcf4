/*
 * Builds inscription lines by replacing the "&" codes of a template with the values of a VarValue
 * record. ExpandMarkTemplate scans the text from left to right and cuts out each code with its
 * flags and count. It hands these to ExpandMarkCode, which looks the value up and shortens it by
 * the count, or gives no value, and then the code is copied as typed. The template lines, mark
 * size and mark width are read from one section of RegIni, which has to exist before those readers
 * are called.
 */
#include "d_marks.h"

#include "d_Common.h"
#include "d_regini.h"

#include <QDate>
#include <QLocale>

namespace
{

const QString MarksSection = QStringLiteral("marks");

// A count before the code letter: the whole text a positive integer.
bool ParsePositive(const QString &s, int32_t &n)
{
    // Nine digits at most keep toInt within int32_t: 999999999 still fits, while ten digits might
    // not.
    if (s.isEmpty() || s.size() > 9)
        return false;
    // toInt would also take a sign or spaces around the number, so "+5" has to be turned down
    // here.
    for (QChar ch : s)
        if (ch < u'0' || ch > u'9')
            return false;
    n = s.toInt();
    // Zero is refused, as counts and positions both start from 1.
    return n > 0;
}

// "n" keeps the first n characters; "a.b" keeps a characters from character b
// on (all from b on without a).
bool ApplyCount(const QString &count, QString &value)
{
    if (count.isEmpty())
        return true;
    // The first point splits the count. A second one lands in the position part and fails its
    // digit test, so "3.4.5" is no count.
    const qsizetype point = count.indexOf(u'.');
    int32_t n = 0;
    if (point < 0) {
        if (!ParsePositive(count, n))
            return false;
        value = value.left(n);
        return true;
    }
    int32_t from = 0;
    if (!ParsePositive(count.mid(point + 1), from))
        return false;
    const QString width = count.left(point);
    if (width.isEmpty()) {
        // Positions count from 1 and mid() from 0: ".4" on "ABCDEF" gives "DEF". A position past
        // the end gives an empty text, not a failure.
        value = value.mid(from - 1);
        return true;
    }
    if (!ParsePositive(width, n))
        return false;
    // "3.2" on "ABCDEF" takes three characters from the second on: "BCD".
    value = value.mid(from - 1, n);
    return true;
}

QString ShortFloatOrEmpty(float x)
{
    // A zero coefficient leaves no trace in the text form of a K code. The "#" form calls
    // FloatToShortText directly and does print it.
    return ZeroF(x) ? QString() : FloatToShortText(x);
}

} // namespace

void InitVarValue(VarValue &v)
{
    // While tpe stays 0, ExpandMarkTemplate returns templates unexpanded, so whoever fills the
    // record must also set tpe.
    v.tpe = 0;
    v.date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    v.pack = QStringLiteral(" ");
    v.model.clear();
    v.sizestr.clear();
    v.size1.clear();
    v.size2.clear();
    v.comp.clear();
    v.detstr.clear();
    v.name1.clear();
    v.name2.clear();
    v.name3.clear();
    v.name4.clear();
    v.artname.clear();
    v.mn = v.basesize = v.sizen = v.deti = v.detn = v.compn = v.nofdet = v.packn = 0;
    v.kx = v.ky = 0;
    v.ori = 0;
    v.dlt = v.drt = v.mir = false;
    // A zero count is enough to hide old entries, since FindVarValueLen looks no further than n.
    v.len.n = 0;
}

void ReadMarkTemplates(MarkLines &lines)
{
    // Slot 0 is a filler that makes the index equal to the number in the keys str1 to str6.
    // Lower-case codes work because the scanner raises them to upper case.
    const std::array<QString, 7> defaults = {
        QString(), QStringLiteral("&m"), QStringLiteral("&b&s"), QStringLiteral("&d"), QString(), QString(),
        QString()};
    for (int32_t i = 1; i <= 6; ++i)
        lines[i] = RegIni->ReadString(MarksSection, QStringLiteral("str") + QString::number(i), defaults[i]);
}

int32_t CountMarkLines(const MarkLines &lines)
{
    for (int32_t i = 6; i >= 1; --i)
        if (!TrimStr(lines[i]).isEmpty())
            return i;
    return 1;
}

int32_t ReadMarkSize()
{
    return RegIni->ReadInteger(MarksSection, QStringLiteral("marksize"), 10);
}

int32_t ReadMarkWidth()
{
    return RegIni->ReadInteger(MarksSection, QStringLiteral("markwid"), 7);
}

QString StripLeadingTag(const QString &text)
{
    const QString t = TrimStr(text);
    // A text of one or two characters counts as nothing but a tag and gives an empty result, even
    // without a separator.
    if (t.size() <= 2)
        return QString();
    const QChar second = t[1];
    // The tag is one character followed by a separator: "A-Sleeve" becomes "Sleeve", while
    // "Sleeve" has no separator in second place and stays whole.
    if (second == u' ' || second == u',' || second == u'-' || second == u'.' || second == u':')
        return TrimStr(t.mid(2));
    return t;
}

int32_t FindVarValueLen(const VarValue &v, QChar ch)
{
    // Entries start at 1, which leaves 0 free to mean "not found". The second limit keeps the
    // index inside the array if n is larger than it.
    for (int32_t i = 1; i <= v.len.n && i < int32_t(v.len.s.size()); ++i)
        if (v.len.s[i].code == QString(ch))
            return i;
    return 0;
}

QString VarValueOrientChar(const VarValue &v)
{
    // The pair must be tested first, because either single test below would match it as well.
    if (v.drt && v.mir)
        return QStringLiteral("\"");
    if (v.drt)
        return QStringLiteral("'");
    if (v.mir)
        return QStringLiteral("`");
    return QStringLiteral(" ");
}

QString VarValueCountText(const VarValue &v)
{
    return v.mn < 1 ? QStringLiteral("*") : QString::number(v.mn);
}

std::optional<QString> ExpandMarkCode(QChar letter, QChar second, bool numeric, bool shortForm,
                                      const QString &count, const VarValue &v, bool &secondUsed)
{
    const char16_t code = letter.unicode();
    const char16_t next = second.unicode();
    // secondUsed is settled before the first return, because the caller needs it to know how much
    // text to copy even when no value comes back.
    switch (code) {
    case u'K':
        secondUsed = next == u'X' || next == u'Y';
        break;
    case u'M':
        // In "&M5" the 5 isn't part of the code: the result is the model followed by an ordinary
        // "5".
        secondUsed = !numeric && next >= u'1' && next <= u'4';
        break;
    case u'S':
        secondUsed = !numeric && (next == u'1' || next == u'2');
        break;
    case u'X':
        secondUsed = true;
        break;
    default:
        secondUsed = false;
    }
    // The two flags exclude each other, so a code carrying both stays as written.
    if (numeric && shortForm)
        return std::nullopt;
    QString nothing; // a count that is no number keeps the code as written, whatever its value would be
    if (!ApplyCount(count, nothing))
        return std::nullopt;

    QString value;
    if (numeric) {
        switch (code) {
        case u'B':
            value = QString::number(v.basesize);
            break;
        case u'C':
            value = QString::number(v.compn);
            break;
        case u'D':
            value = QString::number(v.detn);
            break;
        case u'I':
            value = QString::number(v.deti);
            break;
        case u'K':
            value = next == u'X'   ? FloatToShortText(v.kx)
                    : next == u'Y' ? FloatToShortText(v.ky)
                                   : QStringLiteral("0");
            break;
        case u'L':
            value = VarValueCountText(v);
            break;
        case u'N':
            value = QString::number(v.nofdet);
            break;
        case u'P':
            value = QString::number(v.packn);
            break;
        case u'Q':
            value = FormatArea(v.square);
            break;
        case u'S':
            value = QString::number(v.sizen);
            break;
        case u'X': {
            const int32_t i = FindVarValueLen(v, second);
            if (i == 0)
                return std::nullopt;
            value = FormatLengthDefault(v.len.s[i].len);
            break;
        }
        case u'Z':
            value = VarValueOrientChar(v);
            break;
        default:
            return std::nullopt; // M, O and T have no numeric form
        }
    } else {
        switch (code) {
        case u'B':
            // The star marks the base size. With the template "&b&s", size text "48" and equal
            // size numbers the line reads "*48"; for other sizes this code vanishes.
            value = !v.sizestr.isEmpty() && v.sizen == v.basesize ? QStringLiteral("*") : QString();
            break;
        case u'C':
            value = v.comp;
            break;
        case u'D':
            // Without "#", the short flag changes only this code; the others give the same value
            // with or without it.
            value = shortForm ? StripLeadingTag(v.detstr) : v.detstr;
            break;
        case u'I':
            value = QString::number(v.deti);
            break;
        case u'K':
            value = next == u'X'   ? ShortFloatOrEmpty(v.kx)
                    : next == u'Y' ? ShortFloatOrEmpty(v.ky)
                                   : QStringLiteral("0");
            break;
        case u'L':
            value = VarValueCountText(v);
            break;
        case u'M':
            value = next == u'1'   ? v.name1
                    : next == u'2' ? v.name2
                    : next == u'3' ? v.name3
                    : next == u'4' ? v.name4
                                   : v.model;
            break;
        case u'O':
            value = v.ori <= 0 ? QStringLiteral("-") : QString();
            break;
        case u'P':
            value = v.pack;
            break;
        case u'Q':
            value = FormatArea(v.square);
            break;
        case u'S':
            value = next == u'1' ? v.size1 : next == u'2' ? v.size2 : v.sizestr;
            break;
        case u'T':
            value = v.date;
            break;
        case u'X': {
            const int32_t i = FindVarValueLen(v, second);
            if (i == 0)
                return std::nullopt;
            value = v.len.s[i].name;
            break;
        }
        case u'Z':
            value = VarValueOrientChar(v);
            break;
        default:
            return std::nullopt; // N has only the numeric form
        }
    }
    // The answer can be dropped here, as the same count already passed the trial run above.
    ApplyCount(count, value);
    return value;
}

QString ExpandMarkTemplate(const QString &templ, const VarValue &v)
{
    if (v.tpe == 0)
        return TrimStr(templ);
    static const QString plainCodes = QStringLiteral("BCDILNOPQTZ");
    static const QString pairCodes = QStringLiteral("KMSX");
    QString result;
    const qsizetype n = templ.size();
    qsizetype i = 0;
    while (i < n) {
        if (templ[i] != u'&') {
            result += templ[i++];
            continue;
        }
        // The place of the "&" is kept so that a code that can't be expanded can be copied exactly
        // as typed.
        const qsizetype start = i;
        bool numeric = false;
        bool shortForm = false;
        QString count;
        qsizetype j = i + 1;
        bool ended = false;
        while (j < n && !ended) {
            const QChar ch = templ[j].toUpper();
            if (ch == u'#' || ch == u'@') {
                bool &flag = ch == u'#' ? numeric : shortForm;
                if (flag) {
                    // A repeated flag breaks the code off: "&##" is copied as it stands and
                    // scanning goes on behind it, so a D that follows is plain text.
                    result += templ.mid(start, j - start + 1);
                    i = j + 1;
                    ended = true;
                } else {
                    flag = true;
                    ++j;
                }
            } else if (ch == u'&') {
                // A second "&" ends the code and stands for itself: "&&" gives "&" and "&5&m"
                // gives "5&m". It doesn't open a new code.
                result += templ.mid(start + 1, j - start - 1) + u'&';
                i = j + 1;
                ended = true;
            } else if (plainCodes.contains(ch) || pairCodes.contains(ch)) {
                const bool pair = pairCodes.contains(ch);
                // A pair code at the very end of the template gets a space as its second
                // character, so nothing is read past the end.
                const QChar second = pair && j + 1 < n ? templ[j + 1].toUpper() : QChar(u' ');
                bool secondUsed = false;
                const std::optional<QString> value =
                    ExpandMarkCode(ch, second, numeric, shortForm, count, v, secondUsed);
                const qsizetype end = pair && secondUsed ? std::min(j + 2, n) : j + 1;
                result += value ? *value : templ.mid(start, end - start);
                i = end;
                ended = true;
            } else {
                // Whatever is no flag or code letter gathers as the count and is judged later. In
                // "&hello" the first l is the code and "he" its count; that is no number, so the
                // text comes out unchanged.
                count += templ[j];
                ++j;
            }
        }
        // The template ended before a code letter came, as in "5 & 7", so the rest is kept from
        // the "&" on.
        if (!ended) {
            result += templ.mid(start);
            i = n;
        }
    }
    return TrimStr(result);
}
