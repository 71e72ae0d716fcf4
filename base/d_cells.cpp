#include "d_cells.h"

#include "d_Common.h"

#include <QChar>

#include <algorithm>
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

QString PadRightCells(const QString &s, int32_t w)
{
    const int32_t cells = TextCells(s);
    return cells >= w ? s : s + QString(w - cells, u' ');
}

QString PadLeftCells(const QString &s, int32_t w)
{
    const int32_t cells = TextCells(s);
    return cells >= w ? s : QString(w - cells, u' ') + s;
}

QString CenterCells(const QString &s, int32_t w)
{
    const int32_t d = w - TextCells(s);
    if (d < 1)
        return s;
    return QString(d / 2, u' ') + s + QString(d - d / 2, u' ');
}

QString FixedCells(const QString &s, int32_t w)
{
    return PadRightCells(LeftCells(TrimStr(s), w), w);
}
