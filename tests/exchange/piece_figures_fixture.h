// Reading the model reports that show pieces' figures ("Метрики", "Комплекты", "Комплекты с усадкой"), in
// the text window's form and the report window's prepared pages, into what each shows of each piece and set;
// and the checks that hold across them: a piece reads one figure in every report, "a * n = b" multiplies as
// printed, a set's rows add up to its totals and its area with shrinkage is the total times the factor,
// rounded once.
#pragma once

#include "d_decimal.h"
#include "d_msg.h"
#include "d_units.h"
#include "rp_report.h"

#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace PieceFigures
{
using namespace Qt::Literals::StringLiterals;

inline int32_t AreaDecimals()
{
    int32_t w = 0, d = 0;
    ParseAreaFormat(w, d);
    return d;
}

inline int32_t LengthDecimals()
{
    int32_t w = 0, d = 0;
    ParsePrintLengthFormat(w, d);
    return d;
}

// A figure's text as whole units of the d-th decimal; none for a text that is no such figure. Lengths are
// written without trailing zeros, so fewer decimals are taken too.
inline std::optional<int64_t> Units(const QString &text, int32_t d)
{
    static const QRegularExpression figure(uR"(^(-?\d+)(?:\.(\d+))?$)"_s);
    const QRegularExpressionMatch m = figure.match(text.trimmed());
    if (!m.hasMatch() || m.captured(2).size() > d)
        return std::nullopt;
    return (m.captured(1) + m.captured(2).leftJustified(d, u'0')).toLongLong();
}

// A decimal's text as digits and a power of ten: "1.035" is 1035 x 10^-3.
inline std::optional<TSingleDigits> DecimalOf(const QString &text)
{
    static const QRegularExpression figure(uR"(^(\d+)(?:\.(\d+))?$)"_s);
    const QRegularExpressionMatch m = figure.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return TSingleDigits{(m.captured(1) + m.captured(2)).toLongLong(), -int32_t(m.captured(2).size())};
}

// What one report shows of a piece in a size, in units: its area (one piece), its row's area, its row's
// perimeter, one piece's perimeter, with the count and factor its mark gives.
struct TPieceShown {
    std::optional<int64_t> S, T, L, L1;
    int64_t count = 0, factor = 1;
};

struct TSetShown {
    QString name;
    int32_t rows = 0;
    int64_t rowsArea = 0, rowsPerimeter = 0;
    std::optional<int64_t> area, perimeter;
    QString factor, shrunk; // the shrinkage lines, empty without them
};

struct TReading {
    QString report;
    std::map<QString, TPieceShown> pieces; // by "size / piece name"
    std::vector<TSetShown> sets;
    QStringList unread;

    std::optional<int64_t> Read(const QString &text, int32_t d)
    {
        const std::optional<int64_t> u = Units(text, d);
        if (!u)
            unread << report + u": \""_s + text + u'"';
        return u;
    }
};

inline int64_t FactorOfMark(const QString &mark)
{
    return mark.contains(u'h') ? 4 : mark.contains(u's') ? 2 : 1;
}

// A count and its mark as a report writes them, "2z" or "(2z)".
inline void TakeCount(TPieceShown &p, const QString &text)
{
    static const QRegularExpression mark(uR"(^\(?(\d+)\s*([^\s)]*)\s*\)?$)"_s);
    const QRegularExpressionMatch m = mark.match(text.trimmed());
    p.count = m.captured(1).toLongLong();
    p.factor = FactorOfMark(m.captured(2));
}

inline QString Key(const QString &size, const QString &piece)
{
    return size + u" / "_s + piece;
}

// A text with "%s" or "%i" as a pattern for the value in it.
inline QString Pattern(const QString &message)
{
    return QRegularExpression::escape(message)
        .replace(uR"(\%i)"_s, uR"(\d+)"_s)
        .replace(uR"(\%s)"_s, u".*"_s);
}

// The size lines of the text reports.
inline bool IsSizeLine(const QString &line)
{
    static const QRegularExpression size(u"^"_s + Pattern(SysMsg(u"cm032"_s)) + u"$"_s);
    return size.match(line.trimmed()).hasMatch();
}

// The text window's metrics: "n. name   S *  nM = T   X *   Y   L".
inline TReading ReadTextMetrics(const QString &text)
{
    TReading r;
    r.report = u"text metrics"_s;
    static const QRegularExpression row(
        uR"(^\s*(\S+) \*\s*(\d+)(\S*)\s*=\s*(\S+)\s+\S+ \*\s+\S+\s+(\S+)\s*$)"_s);
    static const QRegularExpression number(uR"(^\s*\d+\. )"_s);
    QString size;
    for (const QString &line : text.split(u'\n')) {
        if (IsSizeLine(line)) {
            size = line.trimmed();
            continue;
        }
        if (!number.match(line).hasMatch())
            continue;
        const QRegularExpressionMatch m = row.match(line.mid(25));
        if (!m.hasMatch()) {
            r.unread << r.report + u": "_s + line;
            continue;
        }
        TPieceShown &p = r.pieces[Key(size, line.mid(5, 20).trimmed())];
        p.S = r.Read(m.captured(1), AreaDecimals());
        p.count = m.captured(2).toLongLong();
        p.factor = FactorOfMark(m.captured(3));
        p.T = r.Read(m.captured(4), AreaDecimals());
        p.L = r.Read(m.captured(5), LengthDecimals());
    }
    return r;
}

// The text window's sets: "n. name   T (nM)   X *   Y   L", the set's total line and its shrinkage lines.
inline TReading ReadTextSets(const QString &text)
{
    TReading r;
    r.report = u"text sets"_s;
    const QRegularExpression set(u"^"_s + Pattern(PatternMsg(u"cfm227"_s))),
        totals(uR"(^\s*)"_s + Pattern(PatternMsg(u"cfm228"_s)) + uR"(\s+(\S+)\s+)"_s +
               Pattern(PatternMsg(u"cfm229"_s)) + uR"(\s+(\S+)\s*$)"_s);
    static const QRegularExpression row(uR"(^\s*(\S+)\s*\((\d+)(\S*)\)\s+\S+ \*\s+\S+\s+(\S+)\s*$)"_s);
    static const QRegularExpression number(uR"(^\s*\d+\. )"_s);
    const QString shrink = PatternMsg(u"ctm114"_s), shrunk = PatternMsg(u"ctm115"_s);
    QString size;
    for (const QString &line : text.split(u'\n')) {
        if (IsSizeLine(line)) {
            size = line.trimmed();
            continue;
        }
        if (set.match(line).hasMatch()) {
            r.sets.emplace_back().name = size + u", "_s + line.trimmed();
            continue;
        }
        if (r.sets.empty())
            continue;
        TSetShown &s = r.sets.back();
        if (const QRegularExpressionMatch t = totals.match(line); t.hasMatch()) {
            s.area = r.Read(t.captured(1), AreaDecimals());
            s.perimeter = r.Read(t.captured(2), LengthDecimals());
        } else if (line.trimmed().startsWith(shrunk)) {
            s.shrunk = line.trimmed().mid(shrunk.size()).trimmed();
        } else if (line.trimmed().startsWith(shrink)) {
            s.factor = line.trimmed().mid(shrink.size()).trimmed();
        } else if (number.match(line).hasMatch()) {
            const QRegularExpressionMatch m = row.match(line.mid(25));
            if (!m.hasMatch()) {
                r.unread << r.report + u": "_s + line;
                continue;
            }
            TPieceShown &p = r.pieces[Key(size, line.mid(5, 20).trimmed())];
            p.T = r.Read(m.captured(1), AreaDecimals());
            p.count = m.captured(2).toLongLong();
            p.factor = FactorOfMark(m.captured(3));
            p.L = r.Read(m.captured(4), LengthDecimals());
            s.rowsArea += p.T.value_or(0);
            s.rowsPerimeter += p.L.value_or(0);
            ++s.rows;
        }
    }
    return r;
}

// The report window's metrics (report 4) from its objects: DS one piece's area, DT count and mark, DFL the
// row's perimeter, DFS the row's area.
inline TReading ReadWindowMetrics(const TPreparedReport &prepared)
{
    TReading r;
    r.report = u"window metrics"_s;
    QString size;
    TPieceShown *p = nullptr;
    for (const TPreparedPage &page : prepared.Pages)
        for (const TPreparedItem &item : page.Items) {
            const QString text = item.Text.trimmed();
            if (item.Name == u"Size"_s)
                size = text;
            else if (item.Name == u"DName"_s)
                p = &r.pieces[Key(size, text)];
            else if (!p)
                continue;
            else if (item.Name == u"DS"_s)
                p->S = r.Read(text, AreaDecimals());
            else if (item.Name == u"DT"_s)
                TakeCount(*p, text);
            else if (item.Name == u"DFL"_s)
                p->L = r.Read(text, LengthDecimals());
            else if (item.Name == u"DFS"_s)
                p->T = r.Read(text, AreaDecimals());
        }
    return r;
}

// The report window's sets (report 3): DS the row's area, DT "(count mark)", DL one piece's perimeter, the
// set's totals SetSV and SetPV and its shrinkage Shr.
inline TReading ReadWindowSets(const TPreparedReport &prepared)
{
    TReading r;
    r.report = u"window sets"_s;
    QString size;
    TPieceShown *p = nullptr;
    const QString shrink = PatternMsg(u"ctm114"_s);
    for (const TPreparedPage &page : prepared.Pages)
        for (const TPreparedItem &item : page.Items) {
            const QString text = item.Text.trimmed();
            if (item.Name == u"Size"_s)
                size = text;
            if (item.Name == u"Set"_s) {
                r.sets.emplace_back().name = size + u", "_s + text;
                p = nullptr;
            }
            if (r.sets.empty())
                continue;
            TSetShown &s = r.sets.back();
            if (item.Name == u"DName"_s) {
                p = &r.pieces[Key(size, text)];
            } else if (item.Name == u"SetSV"_s) {
                s.area = r.Read(text, AreaDecimals());
            } else if (item.Name == u"SetPV"_s) {
                s.perimeter = r.Read(text, LengthDecimals());
            } else if (item.Name == u"Shr"_s && !text.isEmpty()) {
                s.factor = text.mid(shrink.size()).trimmed();
            } else if (item.Name == u"ShrS"_s && !text.isEmpty()) {
                s.shrunk = text;
            } else if (!p) {
                continue;
            } else if (item.Name == u"DS"_s) {
                p->T = r.Read(text, AreaDecimals());
                s.rowsArea += p->T.value_or(0);
                ++s.rows;
            } else if (item.Name == u"DT"_s) {
                TakeCount(*p, text);
            } else if (item.Name == u"DL"_s) {
                p->L1 = r.Read(text, LengthDecimals());
                if (p->L1) {
                    p->L = *p->L1 * p->count;
                    s.rowsPerimeter += *p->L;
                }
            }
        }
    return r;
}

// The report window's piece pictures (report 5): the size (Head7), "n. name" (PNo) and "S = area  X = ..."
// (PM), one piece's area in the current size.
inline TReading ReadWindowPictures(const TPreparedReport &prepared)
{
    TReading r;
    r.report = u"window pictures"_s;
    static const QRegularExpression number(uR"(^\d+\.\s*)"_s), area(uR"(^S =\s+([-\d.]+))"_s);
    QString size;
    TPieceShown *p = nullptr;
    for (const TPreparedPage &page : prepared.Pages)
        for (const TPreparedItem &item : page.Items) {
            const QString text = item.Text.trimmed();
            if (item.Name == u"Head7"_s)
                size = text;
            else if (item.Name == u"PNo"_s)
                p = &r.pieces[Key(size, QString(text).remove(number))];
            else if (item.Name == u"PM"_s && p)
                p->S = r.Read(area.match(text).captured(1), AreaDecimals());
        }
    return r;
}

inline QString Units(const std::optional<int64_t> &u)
{
    return u ? QString::number(*u) : u"none"_s;
}

// Everything that does not hold across the readings, one line each; empty when all holds.
inline QString Mismatches(const std::vector<TReading> &readings)
{
    QStringList failed;
    // The first reading of each figure of each piece, and the report it came from.
    std::map<QString, std::pair<int64_t, QString>> first;
    const auto same = [&](const QString &where, const QString &report, const QString &figure,
                          const std::optional<int64_t> &u) {
        if (!u)
            return;
        const auto [at, added] = first.try_emplace(where + u" "_s + figure, *u, report);
        if (!added && at->second.first != *u)
            failed << report + u", "_s + where + u": "_s + figure + u" "_s + QString::number(*u) +
                          u", in "_s + at->second.second + u" "_s + QString::number(at->second.first);
    };
    for (const TReading &r : readings) {
        failed << r.unread;
        for (const auto &[key, p] : r.pieces) {
            if (p.S && p.T && *p.S * p.count * p.factor != *p.T)
                failed << r.report + u", "_s + key + u": "_s + Units(p.S) + u" x "_s +
                              QString::number(p.count * p.factor) + u" is not "_s + Units(p.T);
            same(key, r.report, u"S"_s, p.S);
            same(key, r.report, u"T"_s, p.T);
            same(key, r.report, u"L"_s, p.L);
        }
        for (const TSetShown &s : r.sets) {
            const QString where = r.report + u", "_s + s.name;
            if (!s.area || *s.area != s.rowsArea)
                failed << where + u": the rows' areas add up to "_s + QString::number(s.rowsArea) +
                              u", the total shows "_s + Units(s.area);
            if (!s.perimeter || *s.perimeter != s.rowsPerimeter)
                failed << where + u": the rows' perimeters add up to "_s + QString::number(s.rowsPerimeter) +
                              u", the total shows "_s + Units(s.perimeter);
            if (s.factor.isEmpty() || s.shrunk.isEmpty())
                continue;
            // The area with shrinkage: the total printed times the factor printed, rounded once.
            const std::optional<TSingleDigits> factor = DecimalOf(s.factor);
            int64_t product = 0;
            if (!factor || !s.area || !ProductUnits(*s.area, *factor, product) ||
                Units(s.shrunk, AreaDecimals()) != product)
                failed << where + u": "_s + Units(s.area) + u" x "_s + s.factor + u" printed "_s + s.shrunk;
        }
    }
    return failed.join(u'\n');
}
} // namespace PieceFigures
