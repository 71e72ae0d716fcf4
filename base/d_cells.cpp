#include "d_cells.h"

#include "d_Common.h"

#include <QChar>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextLayout>

// The resolution Qt's text layout takes letter spacings in (that of the screen).
Q_GUI_EXPORT int qt_defaultDpiY();

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The characters of East Asian width W and F (Unicode 14), runs joined over unassigned code points between
// them; planes 2 and 3 are wide throughout.
constexpr std::pair<char32_t, char32_t> WideRanges[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x3247},   {0x3250, 0x4DBF},   {0x4E00, 0xA4C6},   {0xA960, 0xA97C},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAD9},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6B},   {0xFF01, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x16FE0, 0x18D08}, {0x1AFF0, 0x1B2FB}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F265}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0},
    {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6DF},
    {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945},
    {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAF6}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// The next character of s at i (a surrogate pair as one), and where the one after it starts.
char32_t NextChar(QStringView s, qsizetype &i)
{
    const QChar c = s[i++];
    if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i++]);
    return c.unicode();
}

// Latin without its combining marks and the Cyrillic letters: one cell each and left to right. The texts of
// the program are mostly made of them, so they are counted without a look at the character's properties.
constexpr bool IsPlainUnit(char16_t u)
{
    return u < 0x300 || (u >= 0x400 && u < 0x483);
}

// How many units from i on are plain, up to end.
qsizetype PlainRun(QStringView s, qsizetype i, qsizetype end)
{
    const char16_t *p = s.utf16();
    qsizetype k = i;
    while (k < end && IsPlainUnit(p[k]))
        ++k;
    return k - i;
}

// No character below the Hebrew block sets a direction of its own.
constexpr char16_t FirstDirectionUnit = 0x0590;

constexpr char16_t LRM = 0x200E;
constexpr char16_t FSI = 0x2068;
constexpr char16_t PDI = 0x2069;

bool IsIsolateInitiator(char32_t c)
{
    return c >= 0x2066 && c <= 0x2068;
}

// A right-to-left letter or an explicit direction control (embedding, override, isolate).
bool SetsDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}
} // namespace

int32_t CharCells(char32_t c)
{
    // Latin and the Cyrillic letters come first: the tables of the program hold them.
    if (c < 0x300 || (c >= 0x400 && c < 0x483))
        return 1;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
        category == QChar::Other_Format)
        return 0;
    if (c < WideRanges[0].first)
        return 1;
    const auto *end = std::end(WideRanges);
    const auto *at = std::upper_bound(std::begin(WideRanges), end, c,
                                      [](char32_t x, const auto &r) { return x < r.first; });
    return at != std::begin(WideRanges) && c <= (at - 1)->second ? 2 : 1;
}

int32_t TextCells(QStringView s)
{
    qsizetype i = PlainRun(s, 0, s.size());
    int32_t cells = int32_t(i);
    while (i < s.size())
        cells += CharCells(NextChar(s, i));
    return cells;
}

bool PlainCells(QStringView s)
{
    return PlainRun(s, 0, s.size()) == s.size();
}

qsizetype CellsPrefixLength(QStringView s, int32_t w)
{
    // Plain units take a cell each as far as the room goes; the marks after the last of them are taken below.
    qsizetype i = PlainRun(s, 0, std::min<qsizetype>(s.size(), std::max(w, 0)));
    int32_t cells = int32_t(i);
    while (i < s.size()) {
        qsizetype next = i;
        const int32_t c = CharCells(NextChar(s, next));
        if (cells + c > w)
            break;
        cells += c;
        i = next;
    }
    return i;
}

QString LeftCells(QStringView s, int32_t w)
{
    return s.left(CellsPrefixLength(s, w)).toString();
}

qsizetype CellsPieceLength(QStringView s, int32_t w)
{
    const qsizetype n = CellsPrefixLength(s, w);
    // No character is wider than two cells.
    return n > 0 || s.isEmpty() ? n : CellsPrefixLength(s, 2);
}

QStringList SplitCells(const QString &s, int32_t w)
{
    if (w < 1)
        return s.isEmpty() ? QStringList() : QStringList{s};
    QStringList pieces;
    for (qsizetype k = 0; k < s.size();) {
        const qsizetype n = CellsPieceLength(QStringView(s).mid(k), w);
        pieces.append(s.mid(k, n));
        k += n;
    }
    return pieces;
}

bool HoldsDirection(QStringView s)
{
    const char16_t *p = s.utf16();
    for (qsizetype i = 0; i < s.size();) {
        if (p[i] < FirstDirectionUnit)
            ++i;
        else if (SetsDirection(NextChar(s, i)))
            return true;
    }
    return false;
}

QString IsolateDirection(QStringView s)
{
    if (!HoldsDirection(s))
        return s.toString();
    const char16_t *p = s.utf16();
    // An isolate of the text's own left open (or a PDI without one) would pair with ours and let the rest of
    // the line into the text's direction: only paired isolates stay.
    std::vector<qsizetype> open;
    std::vector<bool> drop(std::size_t(s.size()), false);
    for (qsizetype k = 0; k < s.size(); ++k) {
        if (IsIsolateInitiator(p[k]))
            open.push_back(k);
        else if (p[k] == PDI) {
            if (open.empty())
                drop[std::size_t(k)] = true;
            else
                open.pop_back();
        }
    }
    for (const qsizetype k : open)
        drop[std::size_t(k)] = true;
    QString kept;
    kept.reserve(s.size() + 2);
    bool still = false;
    for (qsizetype k = 0; k < s.size();) {
        const qsizetype at = k;
        const char32_t c = NextChar(s, k);
        if (drop[std::size_t(at)])
            continue;
        kept.append(s.mid(at, k - at));
        still = still || SetsDirection(c);
    }
    return still ? QChar(FSI) + kept + QChar(PDI) : kept;
}

QString IsolatesAsMarks(QStringView s, bool marks)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (IsIsolateInitiator(c.unicode()) || c == QChar(PDI)) {
            if (marks)
                out.append(QChar(LRM));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString PadRightCells(const QString &s, int32_t w)
{
    const int32_t cells = TextCells(s);
    const QString shown = HoldsDirection(s) ? IsolateDirection(s) : s;
    return cells >= w ? shown : shown + QString(w - cells, u' ');
}

QString PadLeftCells(const QString &s, int32_t w)
{
    const int32_t cells = TextCells(s);
    const QString shown = HoldsDirection(s) ? IsolateDirection(s) : s;
    return cells >= w ? shown : QString(w - cells, u' ') + shown;
}

QString CenterCells(const QString &s, int32_t w)
{
    const int32_t d = w - TextCells(s);
    const QString shown = HoldsDirection(s) ? IsolateDirection(s) : s;
    if (d < 1)
        return shown;
    return QString(d / 2, u' ') + shown + QString(d - d / 2, u' ');
}

QString FixedCells(const QString &s, int32_t w)
{
    return PadRightCells(LeftCells(TrimStr(s), w), w);
}

bool FixedPitchFont(const QFont &font)
{
    if (QFontInfo(font).fixedPitch())
        return true;
    const QFontMetricsF metrics(font);
    const qreal cell = metrics.horizontalAdvance(u'0');
    return std::abs(metrics.horizontalAdvance(u'i') - cell) < 0.01 * cell &&
           std::abs(metrics.horizontalAdvance(u'W') - cell) < 0.01 * cell;
}

QList<QTextLayout::FormatRange> CellSpacings(QStringView line, const QFont &font, const QPaintDevice *device)
{
    QList<QTextLayout::FormatRange> spacings;
    const qsizetype n = line.size();
    qsizetype i = PlainRun(line, 0, n);
    if (i == n)
        return spacings;
    const QFontMetricsF metrics(font, device);
    const qreal cell = metrics.horizontalAdvance(u'0');
    // Measured in the device's pixels; Qt takes an absolute letter spacing in the screen's and scales it by
    // the device's resolution.
    const qreal units =
        device && device->logicalDpiY() > 0 ? qreal(qt_defaultDpiY()) / qreal(device->logicalDpiY()) : 1.0;
    const auto spaced = [units](qsizetype at, qsizetype length, qreal pixels) {
        QTextLayout::FormatRange range;
        range.start = int(at);
        range.length = int(length);
        range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        range.format.setFontLetterSpacing(pixels * units);
        return range;
    };
    // Adds to the spacing of the plain character at.
    const auto addTo = [&spacings, &spaced, units](qsizetype at, qreal pixels) {
        const auto taken = std::find_if(spacings.begin(), spacings.end(),
                                        [at](const QTextLayout::FormatRange &r) { return r.start == at; });
        if (taken != spacings.end())
            taken->format.setFontLetterSpacing(taken->format.fontLetterSpacing() + pixels * units);
        else
            spacings << spaced(at, 1, pixels);
    };
    while (i < n) {
        // A run of characters that are not plain, measured with the plain one before it, so that a mark at
        // its start is shaped on its letter (a mark alone is drawn on a circle of its own).
        const qsizetype from = i;
        while (i < n && !IsPlainUnit(line[i].unicode()))
            ++i;
        const qsizetype before = from > 0 ? 1 : 0;
        const QString run = line.mid(from - before, i - from + before).toString();
        // Each wide letter on its two cells.
        QList<QTextLayout::FormatRange> wide;
        for (qsizetype k = from; k < i;) {
            const qsizetype at = k;
            if (CharCells(NextChar(line, k)) != 2)
                continue;
            const qreal spacing = 2 * cell - metrics.horizontalAdvance(line.mid(at, k - at).toString());
            spacings << spaced(at, k - at, spacing);
            wide << spaced(at - from + before, k - at, spacing);
        }
        // The run as it is drawn, its wide letters spaced (and so shaped apart).
        qreal drawn = 0;
        if (wide.isEmpty()) {
            drawn = metrics.horizontalAdvance(run);
        } else {
            QTextLayout layout(run, font, const_cast<QPaintDevice *>(device));
            layout.setFormats(wide);
            layout.beginLayout();
            QTextLine one = layout.createLine();
            one.setLineWidth(1e9);
            layout.endLayout();
            drawn = one.naturalTextWidth();
        }
        drawn -= qreal(before) * cell;
        // What the run takes more or less than its cells is given to the plain character before it, so that
        // every plain character stands on its cell and the run on its own (right-to-left letters end where
        // their cells end); a run at the line's start gives it to the character after it. A format on joined
        // letters would shape them apart.
        const qreal rest = qreal(TextCells(line.mid(from, i - from))) * cell - drawn;
        const qsizetype at = from > 0 ? from - 1 : i;
        // The plain character between two runs may take from both.
        if (at < n && std::abs(rest) > 0.01 * cell)
            addTo(at, rest);
        i += PlainRun(line, i, n);
    }

    // Blanks and figures take the script of the letters beside them, and a line whose letters the face lacks
    // draws them in the face that stands in (a name's second line, say): the line is laid out as spaced so
    // far, and at each boundary outside the names what the line is drawn off its cells is taken from the
    // character before it.
    QTextLayout layout(line.toString(), font, const_cast<QPaintDevice *>(device));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setFormats(spacings);
    layout.beginLayout();
    QTextLine one = layout.createLine();
    one.setLineWidth(1e9);
    layout.endLayout();
    // Where a boundary before a unit may be measured (a plain character or an isolate that opens outside
    // every isolate), and which units may take what the stretch before a boundary is off (a plain character
    // outside every isolate, or the end of an isolate: a spacing inside one would shape joined letters
    // apart).
    std::vector<bool> opens(std::size_t(n) + 1, false), takes(std::size_t(n), false);
    opens[std::size_t(n)] = true;
    int32_t depth = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t u = line[k].unicode();
        if (u == PDI && depth > 0) {
            takes[std::size_t(k)] = --depth == 0;
            continue;
        }
        opens[std::size_t(k)] = depth == 0 && (IsPlainUnit(u) || IsIsolateInitiator(u));
        takes[std::size_t(k)] = depth == 0 && IsPlainUnit(u);
        if (IsIsolateInitiator(u))
            ++depth;
    }
    int32_t cells = 0;
    qreal taken = 0; // what the characters before were given so far
    for (qsizetype k = 0; k < n;) {
        qsizetype next = k;
        cells += CharCells(NextChar(line, next));
        k = next;
        if (!takes[std::size_t(k - 1)] || !opens[std::size_t(k)])
            continue;
        const qreal off = one.cursorToX(int(k)) - qreal(cells) * cell - taken;
        if (std::abs(off) > 0.01 * cell) {
            addTo(k - 1, -off);
            taken += off;
        }
    }
    return spacings;
}
