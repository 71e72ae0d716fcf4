/*
 * Builds the heading cells of the technology text and the complete node card as monospaced text.
 * Headings are broken, wrapped and placed in a grid of four lines, after which unit texts drop
 * into the first free cell of their column. BuildNodeCard first works out the prices of all lines
 * together, then appends the heading, the operation rows, the place sums and the node total, each
 * part switched by TechSet1. While writing the rows it notes where each operation starts, and from
 * that it finally builds the map that NodeCardLineToOp reads. The unit texts are shared globals,
 * so InitTechUnitTexts has to run before headings are filled.
 */
#include "dt_nodecard.h"

#include "d_Common.h"
#include "d_cells.h"
#include "d_decimal.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_root.h"
#include "dt_techset.h"
#include "dt_time.h"

#include <QStringList>

#include <cmath>

QString TechCurrencyText;
QString TechLengthUnitText;

void InitTechUnitTexts()
{
    TechCurrencyText = PadRightCells(WorkInfo.RubSym, 5);
    TechLengthUnitText = TechMsg(QStringLiteral("T294"), QStringLiteral("см"));
}

void ClearHeadCells(THeadCells &cells)
{
    // The single blank marks a free cell: PutHeadCellFirstEmpty looks for blank cells, so a grid
    // must be cleared before it is filled again.
    for (auto &line : cells.Cell)
        line.fill(QStringLiteral(" "));
    cells.Widths.fill(0);
}

void PutHeadCell(THeadCells &cells, int32_t line, int32_t col, const QString &text)
{
    if (line < 1 || line > 4 || col < 1 || col > 20)
        return;
    cells.Cell[line][col] = TrimStr(text);
}

void PutHeadCellFirstEmpty(THeadCells &cells, int32_t col, const QString &text)
{
    if (col < 1 || col > 20)
        return;
    for (int32_t line = 1; line <= 4; ++line)
        if (IsBlank(cells.Cell[line][col])) {
            PutHeadCell(cells, line, col, text);
            return;
        }
}

QStringList WrapTextLines(const QString &text, int32_t w)
{
    QStringList lines;
    // A text that fits is returned as it is, untrimmed. A width below 1 also ends here, since the
    // loop below could not shorten the text with it.
    if (w < 1 || text.size() <= w)
        return {text};
    QString rest = text;
    while (rest.size() > w) {
        int32_t cut = 0;
        // Positions count from 1 and the blank found stays at the end of its line. "Число стежков"
        // at width 7 has its blank at position 6, so it gives "Число " and "стежков". A blank at
        // position 1 is not used, as it would make a line of nothing but that blank.
        for (int32_t p = w; p >= 2; --p)
            if (rest[p - 1] == u' ') {
                cut = p;
                break;
            }
        // No blank was found, so the text is cut hard at the width. The cut is thus at least 1 and
        // the loop comes to an end.
        if (cut == 0)
            cut = w;
        lines.append(rest.left(cut));
        rest = TrimStr(rest.mid(cut));
    }
    lines.append(rest);
    return lines;
}

namespace
{
// Every word longer than the width gets a blank inside it, and the pieces are checked again, so that the
// wrap below never has to cut inside a word of a heading.
QString BreakLongWords(const QString &text, int32_t width)
{
    if (width < 1)
        return text;
    QStringList out;
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The word is copied, not referenced, because the insert below changes the list it comes
        // from.
        const QString word = words[i];
        if (word.size() <= width) {
            out.append(word);
            continue;
        }
        const int32_t len = int32_t(word.size());
        // Avoids leaving one or two letters alone at the end. "стежков" at width 5 is only 2 too
        // long, so it is cut at MaxI(3, 7 - 3) = 4 into "стеж" and "ков". A word more than 2 too
        // long is cut at the full width.
        const int32_t d = len - width > 2 ? width : MaxI(3, len - 3);
        out.append(word.left(d));
        // The remainder becomes the next word of the list, so the loop measures it again and
        // breaks it further if needed.
        words.insert(i + 1, word.mid(d));
    }
    return out.join(u' ');
}
} // namespace

void WrapHeadCellText(THeadCells &cells, int32_t col, int32_t start, int32_t width, const QString &text)
{
    // Long words are broken before wrapping, since the wrap can only end a line neatly at a blank.
    const QStringList lines = WrapTextLines(BreakLongWords(TrimStr(text), width), width);
    for (qsizetype k = 0; k < lines.size(); ++k)
        PutHeadCell(cells, start + int32_t(k), col, lines[k]);
}

void WrapHeadCellMemo(THeadCells &cells, int32_t col, int32_t start, const QString &text)
{
    WrapHeadCellText(cells, col, start, GetMemoColWidth(col), text);
}

void WrapHeadCellRecord(THeadCells &cells, int32_t col, int32_t start, int32_t width, const QString &text)
{
    // Slot 16 holds the table's total width, so a column past 15 must not record its width there.
    if (col >= 1 && col <= 15)
        cells.Widths[col] = width;
    WrapHeadCellText(cells, col, start, width, text);
}

void FillTechHeadCells(THeadCells &cells)
{
    const auto t = [](const char *key, const char16_t *deflt) {
        return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
    };
    // Clearing comes first because the unit texts below are placed by which cells are still blank.
    ClearHeadCells(cells);
    WrapHeadCellMemo(cells, 1, 2, t("T360", u"N оп."));
    PutHeadCell(cells, 2, 2, t("T361", u"Наименование операции"));
    PutHeadCell(cells, 1, 3, t("T362", u"Оборудование"));
    PutHeadCell(cells, 2, 3, t("T363", u"вспомогательное"));
    PutHeadCell(cells, 3, 3, t("T364", u"оборудование"));
    WrapHeadCellMemo(cells, 4, 1, t("T365", u"Ширина шва"));
    WrapHeadCellMemo(cells, 5, 1, t("T366", u"Тип стежка"));
    WrapHeadCellMemo(cells, 6, 1, t("T367", u"Число стежков"));
    WrapHeadCellMemo(cells, 7, 1, t("T368", u"Длина шва"));
    WrapHeadCellMemo(cells, 9, 1, t("T369", u"Длина строчки"));
    WrapHeadCellMemo(cells, 10, 1, t("T371", u"Разр"));
    WrapHeadCellMemo(cells, 12, 1, t("T373", u"N раб"));
    WrapHeadCellMemo(cells, 14, 1, t("T375", u"Стоимость"));
    WrapHeadCellMemo(cells, 15, 1, t("T376", u"Выпуск в смену"));
    WrapHeadCellMemo(cells, 16, 1, t("T377", u"Примечание"));
    WrapHeadCellMemo(cells, 17, 1, t("T378", u"Код операции"));
    WrapHeadCellMemo(cells, 18, 1, t("T379", u"Скорость машины"));
    WrapHeadCellMemo(cells, 19, 1, t("T380", u"Нитки"));
    PutHeadCell(cells, 1, 11, t("T372", u"Время"));
    PutHeadCell(cells, 1, 13, t("T374", u"Уч."));

    PutHeadCellFirstEmpty(cells, 11, GetTimeUnitCaption(TimeUnitMain));
    PutHeadCellFirstEmpty(cells, 14, TechCurrencyText);
    PutHeadCellFirstEmpty(cells, 4, TechSet1[18] ? TechLengthUnitText : QString());
    PutHeadCellFirstEmpty(cells, 6, SubstInt(t("T381", u"на %i см"), TechSet1[26] ? 5 : 1));
    PutHeadCellFirstEmpty(cells, 7, t("T382", u"см"));
    PutHeadCellFirstEmpty(cells, 8, t("T383", u"Цепочка, см"));
    PutHeadCellFirstEmpty(cells, 9, t("T384", u"см"));
    PutHeadCellFirstEmpty(cells, 15, t("T385", u"шт."));
    PutHeadCellFirstEmpty(cells, 18, t("T386", u"см/мин"));
    PutHeadCellFirstEmpty(cells, 18, t("T387", u"макс."));
}

// ---- the node card ----------------------------------------------------------------------------------------

namespace
{
QString NodecardText(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// The heading cells and widths of the card table; returns the number of columns used.
int32_t FillNodeHeadCells(THeadCells &cells)
{
    ClearHeadCells(cells);
    WrapHeadCellRecord(cells, 1, 2, 4, NodecardText("T388", u"N оп."));
    WrapHeadCellRecord(cells, 2, 2, 44, NodecardText("T389", u"Наименование операции"));
    PutHeadCell(cells, 1, 3, NodecardText("T390", u"Оборудование"));
    PutHeadCell(cells, 2, 3, NodecardText("T391", u"вспомогательное"));
    PutHeadCell(cells, 3, 3, NodecardText("T392", u"оборудование"));
    cells.Widths[3] = 19;
    // The total is the sum of the widths plus one separator between columns: 4 + 1 + 44 + 1 + 19 =
    // 69. Each optional column adds its width plus 1, so the 11 wide one adds 12. A changed width
    // needs its total changed with it.
    int32_t total = 69;
    // Optional columns close up: col is the next free column, so a column's number depends on the
    // switches before it. ColumnPart must test the same switches in the same order, or values
    // would stand under the wrong headings.
    int32_t col = 4;
    if (TechSet1[19]) {
        WrapHeadCellRecord(cells, col, 1, 11, NodecardText("T393", u"Ширина шва"));
        PutHeadCellFirstEmpty(cells, col++, TechLengthUnitText);
        total += 12;
    }
    if (TechSet1[20]) {
        WrapHeadCellRecord(cells, col++, 1, 7, NodecardText("T394", u"Тип стежка"));
        WrapHeadCellRecord(cells, col++, 1, 8, NodecardText("T395", u"Число") + u' ' + NodecardText("T396", u"стежков"));
        total += 17;
    }
    if (TechSet1[29]) {
        WrapHeadCellRecord(cells, col, 1, 30, NodecardText("T397", u"Длина швов"));
        PutHeadCellFirstEmpty(cells, col++, NodecardText("T398", u"см"));
        total += 31;
    }
    if (TechSet1[21]) {
        WrapHeadCellRecord(cells, col++, 1, 5,
                           NodecardText("T399", u"Время") + u' ' + TrimStr(GetTimeUnitCaption(TimeUnitMain)));
        total += 6;
    }
    if (TechSet1[22]) {
        WrapHeadCellRecord(cells, col++, 1, 3, NodecardText("T400", u"Уч."));
        total += 4;
    }
    if (TechSet1[23]) {
        WrapHeadCellRecord(cells, col, 1, 8, NodecardText("T401", u"Цена"));
        PutHeadCellFirstEmpty(cells, col++, TechCurrencyText);
        total += 9;
    }
    // The rules above and below the table are drawn to this width.
    cells.Widths[16] = total;
    return col - 1;
}

QString ColumnPart(const Op &line, double price)
{
    // The text is cut to 19 cells and padded to 20, so a long name still leaves a blank before the
    // next column.
    QString s = PadRightCells(LeftCells(line.OpMachName, 19), 20);
    if (TechSet1[19])
        s += PadRightCells(LeftCells(line.OpDepthSeam, 11), 12);
    if (TechSet1[20]) {
        // A machine not found in the database leaves both fields blank but padded, so the columns
        // after them keep their place.
        const int32_t m = FindMachInDB(line.OpMachName);
        const QString type = m > 0 ? MachDB[m].TypeSteg : QString();
        const QString count = m > 0 ? MachDB[m].NSteg : QString();
        s += PadLeftCells(LeftCells(type, 7), 7) + u' ' + PadLeftCells(LeftCells(count, 7), 7) + u' ';
    }
    if (TechSet1[29])
        s += PadRightStr(NodeSeamText(line).left(30), 30) + u' ';
    if (TechSet1[21])
        s += PadRightStr(FormatOpNormTime(line), 5) + u' ';
    if (TechSet1[22])
        s += PadLeftStr(QString::number(line.OpNPart), 3) + u' ';
    if (TechSet1[23])
        s += PadLeftStr(FormatFloatWD(WorkInfo.F3, false, price), 7);
    return s;
}

QString PriceSumText(double sum)
{
    return PadLeftStr(FormatFloatWD(WorkInfo.F4, false, sum), 3);
}

int32_t FormatDecimals(const QString &format)
{
    int32_t w = 0, d = 0;
    ParseNumFormat(format, w, d);
    return d;
}

// The card's prices in the print settings' formats, as the view shows them: its lines' in the lines' format
// and its places' and the node's in the totals', two columns over the node's price that each add up to it as
// shown. A line at no place of the list counts with place 0.
struct TCardPrices {
    std::vector<double> Line;  // 1..n
    std::vector<double> Place; // 0..MaxPlace
    // Place sums before rounding; BuildNodeCard uses them to decide which places are printed.
    std::vector<double> PlaceExact;
    double Node = 0;
};

TCardPrices CardPrices(const Ops &node, int32_t n)
{
    const int32_t lineDecimals = FormatDecimals(WorkInfo.F3), totalDecimals = FormatDecimals(WorkInfo.F4);
    const double lineScale = std::pow(10.0, lineDecimals), totalScale = std::pow(10.0, totalDecimals);
    // The prices are added in TDecimalSum, and the same total then goes to both shown columns so
    // that they agree on it.
    TDecimalSum total = PriceSum();
    std::vector<TDecimalSum> places(std::size_t(MaxPlace) + 1, PriceSum());
    std::vector<double> lines(std::size_t(n), 0.0);
    for (int32_t i = 1; i <= n; ++i) {
        const Op &line = node.o[i];
        lines[std::size_t(i - 1)] = OpPriceOf(line);
        total.Add(lines[std::size_t(i - 1)]);
        // A place number outside 1..MaxPlace is booked under place 0, so the places together still
        // make up the whole total.
        places[std::size_t(line.OpNPart >= 1 && line.OpNPart <= MaxPlace ? line.OpNPart : 0)].Add(
            lines[std::size_t(i - 1)]);
    }
    TCardPrices prices;
    const TShownColumn lineColumn = ShownColumn(lines, lineDecimals, total.Value());
    // A dummy for slot 0, so that Line can be indexed by the node's line number from 1.
    prices.Line.push_back(0.0);
    // The shown values are whole units of the last decimal: with two decimals, 1234 units become
    // 12.34.
    for (const int64_t units : lineColumn.Units)
        prices.Line.push_back(double(units) / lineScale);
    for (const TDecimalSum &p : places)
        prices.PlaceExact.push_back(p.Value());
    const TShownColumn placeColumn = ShownColumn(prices.PlaceExact, totalDecimals, total.Value());
    for (const int64_t units : placeColumn.Units)
        prices.Place.push_back(double(units) / totalScale);
    // The node's price is taken from the places' column, not rounded separately, so it matches the
    // place sums in the same format.
    prices.Node = double(placeColumn.Total) / totalScale;
    return prices;
}
} // namespace

QString NodeSeamText(const Op &line)
{
    const int32_t ns = ClampI(line.LenSeams.ns, 0, MaxSeamSegments);
    // Sum of the lengths after segment k. It tells whether a "+" is still needed and gives the
    // rest after five written lengths.
    const auto later = [&](int32_t k) {
        float sum = 0;
        for (int32_t j = k + 1; j <= ns; ++j)
            sum += line.LenSeams.s[j][1];
        return sum;
    };
    QString text;
    int32_t written = 0;
    for (int32_t k = 1; k <= ns; ++k) {
        const float len = line.LenSeams.s[k][1];
        // Five lengths are out, so this one and all later ones are written as one sum. Seven
        // lengths of 1 give five ones and then 1 + 1 = 2. The "+" before the sum was already added
        // after the fifth length.
        if (written == 5) {
            const float rest = len + later(k);
            if (rest > 0.01f)
                text += TrimStr(FloatToFixed(rest, 5, 1));
            break;
        }
        // Lengths of 0.01 or less are skipped and do not count towards the five.
        if (len <= 0.01f)
            continue;
        text += TrimStr(FloatToFixed(len, 5, 1));
        // The test looks at what is still to come, not at the next segment: lengths 10, 0 and 5
        // give two numbers with one "+", and trailing zeros leave no "+" at the end.
        if (later(k) > 0.01f)
            text += u'+';
        ++written;
    }
    return text;
}

void BuildNodeCard(const Ops &node, const QString &groupName, TNodeCard &card)
{
    const int32_t n = ClampI(node.NumberOpers, 0, MaxOpers);
    // Everything is reset before the early return, so a card used again for an empty node keeps
    // nothing of the last one.
    card.Lines.clear();
    card.FirstLine.assign(std::size_t(n) + 1, -1);
    card.NumL.assign(std::size_t(n) + 1, 0);
    card.RowOfLine.clear();
    ClearHeadCells(card.Cells);
    if (n == 0)
        return;
    // Must come before the headings and sums, which use both unit texts.
    InitTechUnitTexts();
    QStringList &out = card.Lines;
    const TCardPrices prices = CardPrices(node, n);
    out << QStringLiteral("     ") + ColonText(NodecardText("T402", u"Группа")) +
               IsolateDirection(groupName) + QStringLiteral("   ") +
               ColonText(NodecardText("T403", u"Узел")) + IsolateDirection(node.o[0].OpName);
    out << QString();

    if (TechSet1[2]) {
        const int32_t cols = FillNodeHeadCells(card.Cells);
        const int32_t total = card.Cells.Widths[16];
        out << QString(total, u'-');
        // Only the first three of the four heading lines are drawn in the card.
        for (int32_t h = 1; h <= 3; ++h) {
            QString s;
            for (int32_t c = 1; c <= cols; ++c)
                s += CenterCells(card.Cells.Cell[h][c], card.Cells.Widths[c]) + u':';
            out << s;
        }
        out << QString(total, u'-');
        for (int32_t i = 1; i <= n; ++i) {
            const Op &line = node.o[i];
            QStringList pieces = SplitCells(line.OpName, 44);
            // An operation without a name still needs one row for its number and columns.
            if (pieces.isEmpty())
                pieces << QString();
            // The auxiliary machines stand in the second and third row. With only OpAddMh2 filled,
            // three rows are needed even if the name fits into one.
            const int32_t extra = NotBlank(line.OpAddMh2) ? 3 : NotBlank(line.OpAddMh1) ? 2 : 1;
            const int32_t lines = MaxI(int32_t(pieces.size()), extra);
            const auto piece = [&](int32_t k) { return k < pieces.size() ? pieces[k] : QString(); };
            // Taken before the row is appended, so it is the index the row will get. After the two
            // title lines, a rule, three heading lines and a rule, the first operation starts at
            // 7.
            card.FirstLine[i] = int32_t(out.size());
            card.NumL[i] = lines;
            out << u' ' + PadRightStr(QString::number(line.OpNum), 4) + PadRightCells(piece(0), 45) +
                       ColumnPart(line, prices.Line[std::size_t(i)]);
            // Further rows carry only the rest of the name and the auxiliary machines. The five
            // blanks stand for the leading blank and the four cells of the number.
            for (int32_t k = 1; k < lines; ++k) {
                QString s = QStringLiteral("     ") + PadRightCells(piece(k), 45);
                if (k == 1)
                    s += PadRightCells(LeftCells(line.OpAddMh1, 19), 20);
                else if (k == 2)
                    s += PadRightCells(LeftCells(line.OpAddMh2, 19), 20);
                out << s;
            }
        }
        out << QString(total, u'-');
    }

    if (TechSet1[8]) {
        out << QStringLiteral("    ");
        for (int32_t place = 1; place <= MaxPlace; ++place) {
            // The sums of the lines' times, as the technology's totals add them; the price as the places'
            // column shows it.
            TTimeTotal time;
            for (int32_t i = 1; i <= n; ++i)
                if (node.o[i].OpNPart == place)
                    time.Add(OpNormSeconds(node.o[i]));
            // Judged by the unrounded sum, so the choice of places does not depend on the print
            // format. Place 0 is outside the loop and gets no row.
            if (prices.PlaceExact[std::size_t(place)] <= 0.01)
                continue;
            out << QStringLiteral("   ") + ColonText(NodecardText("T404", u"Участок")) +
                       PadLeftStr(QString::number(place), 4) + QStringLiteral(".  ") +
                       ColonText(NodecardText("T405", u"Стоимость")) +
                       PriceSumText(prices.Place[std::size_t(place)]) + u' ' +
                       PadRightCells(TechCurrencyText, 8) + QStringLiteral(" :") + QStringLiteral("    ") +
                       ColonText(NodecardText("T406", u"Время")) + PadLeftStr(time.Text(), 3) + u' ' +
                       GetTimeUnitCaption(TimeUnitAlt) + QStringLiteral(" :");
        }
        out << QString(40, u'-');
    }

    if (TechSet1[13]) {
        out << QStringLiteral("  ");
        TDecimalSum price = PriceSum();
        TTimeTotal time;
        for (int32_t i = 1; i <= n; ++i) {
            // This sum only decides whether the total is printed; the price written is
            // prices.Node, which agrees with the places' column.
            price.Add(GetOpPrice(node.o[i]));
            time.Add(OpNormSeconds(node.o[i]));
        }
        if (price.Value() > 0.01) {
            out << u' ' + ColonText(NodecardText("T407", u"Стоимость узла")) + PriceSumText(prices.Node) +
                       u' ' + TechCurrencyText + QStringLiteral("    ") +
                       ColonText(NodecardText("T408", u"Время узла")) + PadLeftStr(time.Text(), 3) + u' ' +
                       ColonText(GetTimeUnitCaption(TimeUnitAlt));
            out << QString(20, u'-');
        }
    }
    out << QString();

    // Built last, when the number of text lines is final. Titles, rules and sums keep 0. An
    // operation starting at 7 with two rows sets entries 7 and 8.
    card.RowOfLine.assign(std::size_t(out.size()), 0);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t k = 0; k < card.NumL[i]; ++k)
            if (card.FirstLine[i] >= 0)
                card.RowOfLine[std::size_t(card.FirstLine[i] + k)] = i;
}

int32_t NodeCardLineToOp(const TNodeCard &card, int32_t n)
{
    // A position outside the text, or any position in an empty card, gives 0 just like a line
    // without an operation.
    if (n < 0 || n >= int32_t(card.RowOfLine.size()))
        return 0;
    return card.RowOfLine[std::size_t(n)];
}
