#include "ex_wordtable.h"

#include "d_Common.h"
#include "d_cells.h"
#include "d_msg.h"
#include "d_word.h"
#include "dn_globl.h"
#include "dt_nodecard.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_render.h"
#include "dt_techset.h"
#include "dt_time.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace
{

const QChar BrWordtable(u'\r');

struct TWordColumn {
    int32_t Switch; // -1 always; else the element of TechSet1
    bool SequenceOnly;
};

// The seventeen columns in their order; the stitch switch gives two.
constexpr TWordColumn Columns[] = {{-1, false}, {-1, false}, {-1, false}, {19, false}, {20, false},
                                   {20, false}, {29, false}, {30, false}, {31, false}, {32, false},
                                   {21, false}, {33, false}, {22, true},  {23, false}, {44, false},
                                   {45, false}, {35, false}};

bool Shown(int32_t c, bool sequence)
{
    const TWordColumn &col = Columns[c - 1];
    if (col.SequenceOnly && !sequence)
        return false;
    return col.Switch < 0 || TechSet1[std::size_t(col.Switch)];
}

const MashData &MachineOf(const Op &line)
{
    return MachDB[std::size_t(std::max(0, FindMachInDB(line.OpMachName)))];
}

std::shared_ptr<const TShownTimes> HeldTimes;

QString Header(int32_t c, bool sequence)
{
    const QString len = TechLengthUnitText;
    const QString cur = TechCurrencyText;
    const QString unit = GetTimeUnitCaption(TimeUnitMain);
    if (sequence) {
        switch (c) {
        case 1:
            return QStringLiteral("N");
        case 2:
            return QStringLiteral("Наименование операции");
        case 3:
            return TechSet1[37] ? QStringLiteral("Оборудование")
                                : QStringLiteral("Наим. оборудования, вид, марка, Наим.приспособления");
        case 4:
            return QStringLiteral("Ширина шва");
        case 5:
            return QStringLiteral("Тип стежка");
        case 6:
            return QStringLiteral("Стежков на 5 см не менее");
        case 7:
            return QStringLiteral("Длина шва без цепочек");
        case 8:
            return QStringLiteral("Длина цепочек");
        case 9:
            return QStringLiteral("Длина шва с цепоч.");
        case 10:
            return QStringLiteral("Разряд");
        case 11:
            return QStringLiteral("Время");
        case 12:
            return QStringLiteral("Кол. раб.");
        case 13:
            return QStringLiteral("Уч.");
        case 14:
            return QStringLiteral("Стоимость");
        case 15:
            return QStringLiteral("Норма выработки");
        case 16:
            return QStringLiteral("Примечание");
        default:
            return QStringLiteral("Технические условия");
        }
    }
    switch (c) {
    case 1:
        return BrWordtable + QStringLiteral(" N ") + BrWordtable;
    case 2:
        return BrWordtable + QStringLiteral("     Наименование   операции        ") + BrWordtable;
    case 3:
        return TechSet1[37] ? QStringLiteral("Оборудование")
                            : QStringLiteral("Наим. оборудования") + BrWordtable + QStringLiteral("   вид, марка  ") +
                                  BrWordtable + QStringLiteral("Наим.приспособления");
    case 4:
        return QStringLiteral("   Ширина  ") + BrWordtable + QStringLiteral("    шва   ") + BrWordtable +
               QStringLiteral("    ") + len;
    case 5:
        return QStringLiteral(" Тип  ") + BrWordtable + QStringLiteral("стежка") + BrWordtable;
    case 6:
        return QStringLiteral("Стежков") + BrWordtable + QStringLiteral("на 5 см") + BrWordtable + QStringLiteral("не менее");
    case 7:
        return QStringLiteral("             Длина") + BrWordtable + QStringLiteral("         шва без цепочек") + BrWordtable +
               QStringLiteral("               см");
    case 8:
        return QStringLiteral("  Длина ") + BrWordtable + QStringLiteral("цепочек ") + BrWordtable + QStringLiteral("   см   ");
    case 9:
        return QStringLiteral("Длина шва") + BrWordtable + QStringLiteral("с цепоч. ") + BrWordtable +
               QStringLiteral("    см   ");
    case 10:
        return QStringLiteral("Раз") + BrWordtable + QStringLiteral("ряд") + BrWordtable + QStringLiteral("оп.");
    case 11:
        return QStringLiteral("Время") + BrWordtable + u' ' + unit + BrWordtable;
    case 12:
        return QStringLiteral("Кол") + BrWordtable + QStringLiteral("раб") + BrWordtable;
    case 14:
        return QStringLiteral("Стоимость") + BrWordtable + u' ' + cur;
    case 15:
        return QStringLiteral("  Норма ") + BrWordtable + QStringLiteral("выработ-") + BrWordtable + QStringLiteral(" ки шт");
    case 16:
        return QStringLiteral("Приме-") + BrWordtable + QStringLiteral("чание");
    default:
        return QStringLiteral("Технические условия");
    }
}

// The unit under a header of the sequence table, centred in as many characters as the column has points.
QString SequenceUnit(int32_t c)
{
    switch (c) {
    case 4:
        return TechLengthUnitText;
    case 7:
    case 8:
    case 9:
        return QStringLiteral("см");
    case 11:
        return GetTimeUnitCaption(TimeUnitMain);
    case 14:
        return TechCurrencyText;
    case 15:
        return QStringLiteral("шт");
    default:
        return {};
    }
}

int32_t Alignment(int32_t c)
{
    switch (c) {
    case 1:
    case 7:
    case 8:
    case 9:
    case 11:
    case 14:
    case 15:
        return AlignRight;
    case 10:
    case 12:
    case 13:
        return AlignCenter;
    default:
        return AlignLeft;
    }
}

QString Value(int32_t c, int32_t i, bool sequence)
{
    const Op &line = CurOps->o[i];
    const std::shared_ptr<const TShownTimes> times = WordTimes();
    // The lengths as the decimals they stand for, added as decimals.
    const double seams = SingleDecimal(SumOpSeamLengths(line, 1));
    const double chain = line.NumChain * SingleDecimal(line.LenChain);
    switch (c) {
    case 1:
        return sequence ? QString::number(line.OpNum) + u'.'
                        : u' ' + PadRightStr(QString::number(line.OpNum), 4);
    case 2:
        return line.OpName;
    case 3: {
        QString text = line.OpMachName;
        for (const QString *extra : {&line.OpAddMh1, &line.OpAddMh2})
            if (!TrimStr(*extra).isEmpty())
                text += BrWordtable + *extra;
        return text;
    }
    case 4:
        return line.OpDepthSeam;
    case 5:
        return MachineOf(line).TypeSteg;
    case 6:
        return MachineOf(line).NSteg;
    case 7:
        return sequence ? FloatToFixed(seams, 9, 1) : WordSeamText(line);
    case 8:
        return FloatToFixed(chain, 8, 1);
    case 9:
        return FloatToFixed(seams + chain + line.NumFix * SingleDecimal(line.LenFix), 9, 1);
    case 10:
        return QString::number(line.OPKvali);
    case 11:
        return times->LineText(i);
    case 12:
        return QString::number(line.OpNumWrk);
    case 13:
        return QString::number(line.OpNPart);
    case 14:
        // The line's price as the view and the report show it and the totals add it up (rounded, or rounded
        // up).
        return FormatFloatWD(WorkInfo.F3, false, times->Model().LinePrice(i));
    case 15:
        return FormatFloatWD(WorkInfo.OutFx, false, ShiftOutputOf(times->Model().LineTime(i)));
    case 16:
        return TrimStr(line.OpComment);
    default: {
        QStringList steps;
        for (int32_t i = 0; i < ClampI(line.NumStep, 0, MaxOpSteps); ++i)
            steps << TrimStr(line.OpSteps[std::size_t(i)]);
        return steps.join(BrWordtable);
    }
    }
}

// The width setting of each column; the stitch count is the stitch type's setting 3 units wider.
constexpr int32_t WidthSetting[18] = {0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Texts that wrap at their words: the others are numbers and codes, kept on one line.
bool FreeText(int32_t c)
{
    return c == 2 || c == 3 || c == 16 || c == 17;
}

// The fonts the header and the value cells of a column are written in.
const TFont &HeaderFont()
{
    return WordHeadTableFont;
}
const TFont &CellFont(int32_t c, bool sequence)
{
    return sequence && c != 17 ? WordHeadTableFont : WordMainTxtFont;
}

void SetColumnWidths(bool sequence)
{
    int32_t column = 1;
    for (const double points : WordColumnPoints(sequence))
        SetWordColumnPoints(points, column);
}

void WriteRow(int32_t row, int32_t line, bool sequence)
{
    int32_t column = 0;
    for (int32_t c = 1; c <= 17; ++c) {
        if (!Shown(c, sequence))
            continue;
        ++column;
        const QString text = Value(c, line, sequence);
        if (!sequence || c == 17)
            WriteWordCellInFont(row, column, text, WordMainTxtFont, AlignLeft);
        else
            WriteWordCell(row, column, text, Alignment(c));
    }
}

QString NodeNumberText(const Op &node)
{
    return u' ' + PadRightStr(QString::number(NodeHeaderNumber(node)), 4);
}

// The lines of the sequence table's rows after its heading, in document order: every operation, and the node
// headers when nodes are shown. Formed by places, the lines follow their places and a node's operations are
// scattered among the others, so a header is written wherever its node's operations resume after another
// node's, and never where it would stand above another node's operations.
std::vector<int32_t> SequenceRowLines(const Ops &doc)
{
    const int32_t lines = LineCount(doc);
    std::vector<int32_t> rows;
    if (!doc.FormByParts || !TechSet1[15]) {
        for (int32_t i = 1; i <= lines; ++i)
            if (doc.o[i].OpType == 1 || (doc.o[i].OpType == 2 && TechSet1[15]))
                rows.push_back(i);
        return rows;
    }
    std::array<int32_t, MaxNodeNumbers + 1> headerOf{};
    std::array<bool, MaxNodeNumbers + 1> hasOperations{};
    for (int32_t i = 1; i <= lines; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 2 && line.OPNode != 0 && headerOf[line.OPNode] == 0)
            headerOf[line.OPNode] = i;
        else if (line.OpType == 1)
            hasOperations[line.OPNode] = true;
    }
    // The node of the rows above; an operation outside any node stays under the header above it, as the
    // stored order reads it.
    int32_t current = -1;
    for (int32_t i = 1; i <= lines; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType == 1) {
            if (line.OPNode != 0 && line.OPNode != current) {
                if (headerOf[line.OPNode] != 0)
                    rows.push_back(headerOf[line.OPNode]);
                current = line.OPNode;
            }
            rows.push_back(i);
        } else if (line.OpType == 2 && (line.OPNode == 0 || !hasOperations[line.OPNode])) {
            // A header that heads no operation of its own stands where it is.
            rows.push_back(i);
            current = line.OPNode;
        }
    }
    return rows;
}

// The product's output per shift at the takt, as the view's totals show it.
QString ShiftOutputText()
{
    return u' ' + ColonText(TechMsg(QStringLiteral("T338"), QStringLiteral("Выпуск"))) +
           TrimStr(FormatFloatWD(WorkInfo.OutFx, false, ShiftOutputOf(WordTimes()->Model().Takt())));
}

QString LoadLine(double cost, int32_t k)
{
    return QStringLiteral("   Участок : ") + PadLeftStr(QString::number(k), 4) +
           QStringLiteral(".  Стоимость  работ :  ") + PadLeftStr(FormatPriceTotal(cost), 7) +
           u' ' + TechCurrencyText;
}

} // namespace

std::shared_ptr<const TShownTimes> WordTimes()
{
    return HeldTimes ? HeldTimes : std::make_shared<const TShownTimes>(*CurOps);
}

TWordTimesHeld::TWordTimesHeld()
{
    HeldTimes = std::make_shared<const TShownTimes>(*CurOps);
}

TWordTimesHeld::~TWordTimesHeld()
{
    HeldTimes.reset();
}

std::vector<double> WordColumnPoints(bool sequence)
{
    const Ops *doc = CurOps;
    std::vector<TWordColumnFit> fits;
    for (int32_t c = 1; c <= 17; ++c) {
        if (!Shown(c, sequence))
            continue;
        // A heading wraps at its words and a free text may, so their longest word is what they need;
        // numbers and codes need their whole lines. A free text wants its whole lines.
        const bool free = FreeText(c);
        const TFont &font = CellFont(c, sequence);
        QString header = Header(c, sequence);
        if (sequence)
            header += BrWordtable + SequenceUnit(c);
        // At the least an empty cell's margins, should no line give the column a value.
        double values = WordCellPoints(QString(), font, false);
        double whole = free ? WordCellPoints(header, HeaderFont(), false) : 0.0;
        for (int32_t i = 1; doc && i <= LineCount(*doc); ++i) {
            const Op &line = doc->o[i];
            if (line.OpType == 1) {
                const QString value = Value(c, i, sequence);
                values = std::max(values, WordCellPoints(value, font, free));
                if (free)
                    whole = std::max(whole, WordCellPoints(value, font, false));
            } else if (line.OpType == 2 && sequence && TechSet1[15] && c == 1) {
                // A node row's number stands in the first column.
                values = std::max(values, WordCellPoints(NodeNumberText(line), WordMainTxtFont, false));
            }
        }
        TWordColumnFit fit;
        fit.Need = std::max(values, WordCellPoints(header, HeaderFont(), true));
        const int32_t setting = WorkInfo.WordFields[std::size_t(WidthSetting[c])];
        // A width the user set stands as set, unless the values would wrap in it or the page is too narrow.
        fit.Given = setting > 0;
        fit.Want = fit.Given ? double(RoundHalfEven(double(setting + (c == 6 ? 3 : 0)) * double(ColumnScale)))
                             : std::max(fit.Need, whole);
        // Pressed hardest, a free text keeps a few letters a line and a number its whole value.
        fit.Floor = free ? std::min(fit.Need, WordCellPoints(QStringLiteral("00000"), font, false)) : values;
        fits.push_back(fit);
    }
    return FitWordColumns(fits, WordTableRoom());
}

int32_t WordTableColumnCount(bool sequence)
{
    int32_t n = 0;
    for (int32_t c = 1; c <= 17; ++c)
        if (Shown(c, sequence))
            ++n;
    return n;
}

QString WordSeamText(const Op &line)
{
    const int32_t ns = ClampI(line.LenSeams.ns, 0, MaxSeamSegments);
    QString text;
    int32_t written = 0;
    for (int32_t i = 1; i <= ns; ++i) {
        const float length = line.LenSeams.s[std::size_t(i)][1];
        if (written == 5) {
            const float rest = SumOpSeamLengths(line, i);
            if (rest > 0.01f)
                text += TrimStr(FloatToFixed(rest, 5, 1));
            break;
        }
        if (!(length > 0.01f))
            continue;
        text += TrimStr(FloatToFixed(length, 5, 1));
        ++written;
        if (SumOpSeamLengths(line, i + 1) > 0.01f)
            text += u'+';
    }
    if (line.NumFix != 0)
        text += u'+' + QString::number(line.NumFix) + QStringLiteral("з");
    return text;
}

bool WordSectionLine(int32_t k, bool longForm, QString &text, double &cost)
{
    Ops &doc = *CurOps;
    const int32_t lines = LineCount(doc);
    for (int32_t i = 1; i <= lines; ++i)
        if (doc.o[i].OPUCh.nom[0] != doc.o[i].OpNPart)
            doc.o.Edit(std::size_t(i)).OPUCh.nom[0] = doc.o[i].OpNPart;
    // The time as its lines show it, the price as the places' column over the product's shows it; the output,
    // the load and the mean grade from its seconds.
    const std::shared_ptr<const TShownTimes> times = WordTimes();
    const TPlaceFigures &place = times->Model().Place(k);
    const double time = place.Time;
    cost = times->PlacePrice(k);
    text.clear();
    if (!place.Any)
        return false;
    text = BrWordtable + QStringLiteral("Участок : ") + PadLeftStr(QString::number(k), 4) +
           QStringLiteral(". Стоимость  работ : ") + PadLeftStr(FormatPriceTotal(cost), 3) +
           u' ' + TechCurrencyText + QStringLiteral(" :") + QStringLiteral(" Время : ") +
           times->PlaceTotal(k).Text() + u' ' + GetTimeUnitCaption(TimeUnitAlt);
    if (!longForm)
        text += QStringLiteral("   ") + ParenText(SecondsToHMSText(time));
    if (TechSet1[32])
        text += QStringLiteral(" Ср. разряд : ") + FormatFloatTrim(QStringLiteral("7.2"), place.MeanGrade());
    // The places' "Выработка" shows a place's output and load here as in the view and the report.
    if (TechSet2[13] || (longForm && TechSet2[35]))
        text += QStringLiteral(" Выработка : ") +
                FormatFloatWD(WorkInfo.OutFx, false, ShiftOutputOf(time));
    const double takt = times->Model().Takt();
    if (TechSet2[13] && takt >= 0.001)
        text += u' ' + ColonText(TechMsg(QStringLiteral("T305"), QStringLiteral("Загрузка"))) +
                FloatToFixed(time / takt, 7, 2);
    if (longForm && TechSet1[25]) {
        PeopData worker;
        FindPlaceWorker(k, worker);
        text += QStringLiteral("     Работник : ") + worker.Name + QStringLiteral("    Таб. N __") +
                worker.Tabnum + QString(3, BrWordtable);
    }
    return true;
}

std::vector<double> WordMachineLoads()
{
    const Ops &doc = *CurOps;
    const int32_t machines = ClampI(doc.NumberUsedMach, 0, MaxUsedMach);
    std::vector<double> loads(std::size_t(machines) + 1, 0.0);
    for (int32_t m = 1; m <= machines; ++m) {
        const QString name = TrimStr(doc.UsedMachines[m].NameMachine);
        double load = 0;
        for (int32_t i = 1; i <= LineCount(doc); ++i)
            if (TrimStr(doc.o[i].OpMachName) == name)
                load += OpNormSeconds(doc.o[i]);
        loads[std::size_t(m)] = load;
    }
    return loads;
}

void WriteWordSequenceTable()
{
    Ops &doc = *CurOps;
    NodeTimeTable nodeTimes;
    BuildNodeTimeTable(nodeTimes);
    const std::vector<int32_t> rowLines = SequenceRowLines(doc);
    const int32_t rows = int32_t(rowLines.size()) + 1;
    const int32_t columns = WordTableColumnCount(true);
    AddWordTable(rows, columns);
    SetColumnWidths(true);

    int32_t column = 0;
    for (int32_t c = 1; c <= 17; ++c) {
        if (!Shown(c, true))
            continue;
        ++column;
        // The unit stands on a line of its own under the heading, centred as the heading is.
        QString header = Header(c, true);
        if (const QString unit = TrimStr(SequenceUnit(c)); !unit.isEmpty())
            header += BrWordtable + unit;
        if (c == 1)
            WriteWordCellInFont(1, column, header, WordHeadTableFont, AlignLeft);
        else
            WriteWordHeaderCell(1, column, header);
        SetWordCellVAlign(1, column, VAlignCenter);
    }

    int32_t r = 2;
    for (const int32_t i : rowLines) {
        const Op &line = doc.o[i];
        if (line.OpType == 1) {
            WriteRow(r++, i, true);
        } else {
            MergeWordRowFrom(r, 3, 65.0 * double(ColumnScale));
            WriteWordCellInFont(r, 1, NodeNumberText(line), WordMainTxtFont, AlignLeft);
            TFont bold = WordMainTxtFont;
            bold.Style |= fsBold;
            QString name = line.OpName;
            if (TechSet1[38])
                name += QStringLiteral("  Время (сек): ") +
                        FloatToFixed(GetNodeTime(NodeHeaderNumber(line), nodeTimes), 8, 1);
            WriteWordCellInFont(r, 2, name, bold, AlignLeft);
            ++r;
        }
    }
    WordPositionAfterTable();

    TSectionCosts costs{};
    if (TechSet1[8]) {
        // Place 0 is the work at no place, listed while there is any, as the view lists it.
        for (int32_t k = 0; k <= MaxPlace; ++k) {
            QString text;
            double cost = 0;
            if (!WordSectionLine(k, false, text, cost))
                continue;
            costs[std::size_t(k)] = cost;
            // In the font of the text chosen, as the per-section form's lines: the document's own would set
            // the padded figures apart from each other.
            AppendWordBlock(text, WordMainTxtFont);
        }
    }

    const std::shared_ptr<const TShownTimes> times = WordTimes();
    const double price = times->ProductPrice();
    const TTimeTotal &time = times->ProductTotal();
    QString totals;
    if (TechSet1[13])
        totals = BrWordtable + QStringLiteral(" Общая стоимость работ : ") +
                 PadLeftStr(FormatPriceTotal(price), 7) + u' ' + TechCurrencyText;
    if (TechSet1[14])
        totals += QStringLiteral(" Время : ") + time.Text() + u' ' + GetTimeUnitCaption(TimeUnitAlt) +
                  QStringLiteral("  ") + ParenText(SecondsToHMSText(time.Seconds()));
    if (TotalInShift)
        totals += ShiftOutputText();
    if (TechSet1[13] || TechSet1[14] || TotalInShift) {
        TFont font;
        font.Name = QStringLiteral("Courier New");
        font.Size = 12;
        font.Style = fsBold;
        AppendWordBlock(totals, font);
    }

    if (TechSet1[39]) {
        QString text = QString(2, BrWordtable) + QChar(12) +
                       QStringLiteral("                        Загрузка оборудования в чч.мм.сс: ") + BrWordtable;
        const std::vector<double> loads = WordMachineLoads();
        for (std::size_t m = 1; m < loads.size(); ++m)
            text += QString(16, u' ') + PadRightCells(TrimStr(doc.UsedMachines[m].NameMachine), 30) +
                    QStringLiteral("  ") + SecondsToHMSText(loads[m]) + BrWordtable;
        for (int32_t k = 0; k <= MaxPlace; ++k)
            if (costs[std::size_t(k)] > 0.01)
                text += LoadLine(costs[std::size_t(k)], k) + BrWordtable;
        AppendWordBlock(text, WordHeadTxtFont);
    }
}

void WriteWordSectionTables()
{
    Ops &doc = *CurOps;
    BuildSectionList();
    const int32_t lines = LineCount(doc);
    const int32_t columns = WordTableColumnCount(false);
    TSectionCosts costs{};
    bool first = true;
    for (int32_t n = 1; n <= SectionCount; ++n) {
        const int32_t s = SectionList[std::size_t(n)];
        // Place 0, the work at no place, has its table too, as the view lists it.
        if (s < 0 || !IsPlaceInFilter(s))
            continue;
        // Every line holding the section once, whether as its main or as a further place.
        std::vector<int32_t> rowsOf;
        for (int32_t i = 1; i <= lines; ++i) {
            if (doc.o[i].OpType != 1)
                continue;
            if (doc.o[i].OPUCh.nom[0] != doc.o[i].OpNPart)
                doc.o.Edit(std::size_t(i)).OPUCh.nom[0] = doc.o[i].OpNPart;
            if (OpWorkedAt(doc, i, s))
                rowsOf.push_back(i);
        }
        const int32_t rows = std::max<int32_t>(1, int32_t(rowsOf.size()) + (first ? 1 : 0));
        AddWordTableAt(InsertPos == 0 ? 0 : InsertPos - 1, rows, columns);
        SetColumnWidths(false);
        int32_t r = 1;
        if (first) {
            int32_t column = 0;
            for (int32_t c = 1; c <= 17; ++c)
                if (Shown(c, false))
                    WriteWordCellInFont(1, ++column, Header(c, false), WordHeadTableFont, AlignLeft);
            r = 2;
        }
        for (int32_t i : rowsOf)
            WriteRow(r++, i, false);
        WordPositionAfterTable();
        QString text;
        double cost = 0;
        if (WordSectionLine(s, true, text, cost)) {
            costs[std::size_t(s)] = cost;
            AppendWordBlock(text, WordMainTxtFont);
        }
        first = false;
    }

    const std::shared_ptr<const TShownTimes> times = WordTimes();
    const double price = times->ProductPrice();
    const double time = times->Model().Totals().Time;
    QString totals = BrWordtable + QStringLiteral("      Общая стоимость  работ :  ") +
                     PadLeftStr(FormatPriceTotal(price), 4) + QStringLiteral("  ") + TechCurrencyText +
                     QStringLiteral("    Время : ") + times->ProductTotal().Text() + u' ' +
                     GetTimeUnitCaption(TimeUnitAlt) + QStringLiteral("    ") +
                     ParenText(SecondsToHMSText(time));
    if (TechSet1[17])
        totals += QStringLiteral(" Число работников : ") + QString::number(doc.NormaNumWorkers);
    if (TotalInShift)
        totals += ShiftOutputText();
    totals += QString(2, BrWordtable);
    AppendWordBlock(totals, WordHeadTxtFont);

    if (TechSet1[39]) {
        // A section's time is the time of its lines, each shared among its workers.
        const std::vector<TPlaceFigures> &places = times->Model().PlaceFigures();
        std::vector<double> sectionTime(std::size_t(SectionCount) + 1, 0.0);
        for (int32_t n = 1; n <= SectionCount; ++n) {
            const int32_t section = SectionList[std::size_t(n)];
            if (section >= 0 && section <= MaxPlace)
                sectionTime[std::size_t(n)] = places[std::size_t(section)].Time;
        }
        QString text = QString(2, BrWordtable) +
                       QStringLiteral("                Загрузка оборудования         в  чч.мм.сс    шт.") +
                       BrWordtable;
        const int32_t machines = ClampI(doc.NumberUsedMach, 0, MaxUsedMach);
        for (int32_t m = 1; m <= machines; ++m) {
            const QString name = TrimStr(doc.UsedMachines[m].NameMachine);
            double load = 0;
            for (int32_t n = 1; n <= SectionCount; ++n) {
                bool uses = false;
                for (int32_t i = 1; i <= lines && !uses; ++i) {
                    const Op &line = doc.o[i];
                    uses = line.OpType == 1 && OpWorkedAt(doc, i, SectionList[std::size_t(n)]) &&
                           TrimStr(line.OpMachName) == name;
                }
                if (uses)
                    load += sectionTime[std::size_t(n)];
            }
            const double quantity = time > 0.001 ? doc.NormaNumWorkers * load / time : 0.0;
            text += QString(7, u' ') + PadRightCells(name, 40) + QStringLiteral("  ") +
                    SecondsToHMSText(load) + FloatToFixed(quantity, 7, 1) + BrWordtable;
        }
        text += BrWordtable;
        for (int32_t k = 0; k <= MaxPlace; ++k)
            if (costs[std::size_t(k)] > 0.01)
                text += BrWordtable + LoadLine(costs[std::size_t(k)], k);
        AppendWordBlock(text, WordMainTxtFont);
    }
}
