// Whether a workbook shows every figure it holds: a spreadsheet prints a number cell narrower than its
// text as "###" (a number never spills into the cell beside it). Read from the written file itself: the first
// sheet's column widths and merged ranges, each number cell's font and decimals from the styles. For the
// suites that export reports.
#pragma once

#include "p_zip.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace workbook_widths
{
using namespace Qt::Literals::StringLiterals;

// A column's width in the file counts characters of seven pixels (the workbook's default font); a column the
// file leaves out is 64 pixels wide.
constexpr double PixelsPerCharacter = 7;
constexpr double DefaultColumnPixels = 64;
// The spreadsheet keeps a few pixels of a cell clear of its text: a column of n digits is n * 7 + 5 pixels.
constexpr double CellPadding = 5;

inline QString Entry(const std::vector<TZipEntry> &entries, const QString &name)
{
    for (const TZipEntry &e : entries)
        if (e.Name == name)
            return QString::fromUtf8(e.Bytes);
    return {};
}

// "K27" as its column from 0 and its row from 1.
inline void CellPlace(const QString &ref, int &column, int &row)
{
    column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].unicode() - u'A' + 1);
    --column;
    row = ref.mid(i).toInt();
}

inline QString Attribute(const QString &element, const QString &name)
{
    const QRegularExpression re(u"\\b"_s + name + u"=\"([^\"]*)\""_s);
    return re.match(element).captured(1);
}

struct TCellFont {
    QString family;
    double size = 11;
    bool bold = false, italic = false;
};

} // namespace workbook_widths

// The number cells of the workbook's first sheet whose text, in the cell's font and decimals at 96 dots to
// the inch, does not fit the width of their column (of their merged range), each as "K27 2.5: 14 px, needs
// 17".
inline QStringList NumbersWiderThanTheirColumns(const QString &xlsx)
{
    using namespace workbook_widths;
    using namespace Qt::Literals::StringLiterals;
    QFile file(xlsx);
    std::vector<TZipEntry> entries;
    if (!file.open(QIODevice::ReadOnly) || !ReadZipArchive(file.readAll(), entries))
        return {u"no workbook "_s + xlsx};
    const QString sheet = Entry(entries, u"xl/worksheets/sheet1.xml"_s);
    const QString styles = Entry(entries, u"xl/styles.xml"_s);

    std::map<int, double> columnPixels;
    static const QRegularExpression col(u"<col [^>]*>"_s);
    for (auto it = col.globalMatch(sheet); it.hasNext();) {
        const QString c = it.next().captured(0);
        for (int i = Attribute(c, u"min"_s).toInt(); i <= Attribute(c, u"max"_s).toInt(); ++i)
            columnPixels[i - 1] = Attribute(c, u"width"_s).toDouble() * PixelsPerCharacter;
    }
    const auto pixels = [&columnPixels](int column) {
        const auto it = columnPixels.find(column);
        return it == columnPixels.end() ? DefaultColumnPixels : it->second;
    };
    // The last column of each merged range, by its first cell.
    std::map<std::pair<int, int>, int> mergedTo;
    static const QRegularExpression merge(u"<mergeCell ref=\"([A-Z]+[0-9]+):([A-Z]+[0-9]+)\""_s);
    for (auto it = merge.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        CellPlace(m.captured(1), c0, r0);
        CellPlace(m.captured(2), c1, r1);
        mergedTo[{r0, c0}] = c1;
    }

    // Fonts in order, number formats by id, and per cell style its font and number format.
    std::vector<TCellFont> fonts;
    static const QRegularExpression font(u"<font>(.*?)</font>"_s);
    for (auto it = font.globalMatch(styles.section(u"<fonts"_s, 1).section(u"</fonts>"_s, 0, 0));
         it.hasNext();) {
        const QString f = it.next().captured(1);
        TCellFont cf;
        cf.size = QRegularExpression(u"<sz val=\"([0-9.]+)\""_s).match(f).captured(1).toDouble();
        cf.family = QRegularExpression(u"<name val=\"([^\"]*)\""_s).match(f).captured(1);
        cf.bold = f.contains(u"<b/>"_s);
        cf.italic = f.contains(u"<i/>"_s);
        fonts.push_back(cf);
    }
    std::map<int, QString> formats = {{0, u"General"_s}, {1, u"0"_s}, {2, u"0.00"_s}};
    static const QRegularExpression numFmt(u"<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""_s);
    for (auto it = numFmt.globalMatch(styles); it.hasNext();) {
        const auto m = it.next();
        formats[m.captured(1).toInt()] = m.captured(2);
    }
    struct TStyle {
        int font = 0;
        QString format;
    };
    std::vector<TStyle> cellStyles;
    static const QRegularExpression xf(u"<xf [^>]*>"_s);
    for (auto it = xf.globalMatch(styles.section(u"<cellXfs"_s, 1).section(u"</cellXfs>"_s, 0, 0));
         it.hasNext();) {
        const QString x = it.next().captured(0);
        cellStyles.push_back(
            {Attribute(x, u"fontId"_s).toInt(), formats[Attribute(x, u"numFmtId"_s).toInt()]});
    }

    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    QStringList narrow;
    static const QRegularExpression cell(u"<c r=\"([A-Z]+[0-9]+)\"([^>]*)><v>([^<]*)</v></c>"_s);
    for (auto it = cell.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        const QString attributes = m.captured(2);
        if (attributes.contains(u"t=\""_s))
            continue; // text, a shared string
        const std::size_t s = std::size_t(Attribute(attributes, u"s"_s).toInt());
        const TStyle style = s < cellStyles.size() ? cellStyles[s] : TStyle();
        const TCellFont cf =
            std::size_t(style.font) < fonts.size() ? fonts[std::size_t(style.font)] : TCellFont();
        const QString decimals = style.format.section(u'.', 1);
        const QString shown = style.format == u"General"_s
                                  ? QString::number(m.captured(3).toDouble(), 'g', 15)
                                  : QString::number(m.captured(3).toDouble(), 'f', int(decimals.size()));
        QFont f(cf.family);
        f.setPointSizeF(cf.size);
        f.setBold(cf.bold);
        f.setItalic(cf.italic);
        const double needs = QFontMetricsF(f, &device).horizontalAdvance(shown) + CellPadding;
        int column = 0, row = 0;
        CellPlace(m.captured(1), column, row);
        const auto merged = mergedTo.find({row, column});
        const int last = merged == mergedTo.end() ? column : merged->second;
        double has = 0;
        for (int c = column; c <= last; ++c)
            has += pixels(c);
        if (has < needs)
            narrow << QStringLiteral("%1 %2: %3 px, needs %4")
                          .arg(m.captured(1), shown)
                          .arg(has, 0, 'f', 1)
                          .arg(needs, 0, 'f', 1);
    }
    return narrow;
}
