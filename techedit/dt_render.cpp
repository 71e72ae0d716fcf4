/*
 * Turns the current operations document into the lines of the technology view: title lines,
 * header, operation table, totals and thread use. RefreshTechText reads the settings and hands
 * them to BuildTechText, which first brings the list of used machines up to date, then works out
 * the table's figures, widens the columns to them and lets the parts append to one shared
 * TTechText in reading order. Builder draws the table and notes for each drawn document row where
 * its lines start and how many there are. After the last part those notes are turned round into a
 * map from text line to row, which the lookup functions at the end read. The parts depend on that
 * order: the thread cells and thread tables need the machine list, and separators and rules need
 * the table width that the column headings set.
 */
#include "dt_render.h"

#include "d_Common.h"
#include "d_cells.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dt_nodecard.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_shown.h"
#include "dt_time.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <optional>

namespace
{
QString T(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

QStringList ReadTextFileLines(const QString &name)
{
    QStringList lines;
    int32_t count = 0;
    AppendTextFileLines(name, lines, count);
    return lines;
}

// Left and Right hold their side whatever the settings say. Text and Number are both centred when
// Builder::Centred is set; otherwise Text goes to the left and Number to the right.
enum class Align { Left, Right, Text, Number };

// The document's work in seconds and the times it shows, with every line's price, worked out once per
// rebuild: the table, the places and the totals all read them.
struct TTableFigures {
    // Must stay declared before Model: members are initialised in order of declaration, and Model
    // is a reference obtained from Shown.
    const TShownTimes Shown;
    const TPlaceModel &Model;

    explicit TTableFigures(const Ops &doc) : Shown(doc), Model(Shown.Model()) {}
    // A copy's Model would still refer to the Shown of the object it was copied from, so copying
    // is ruled out.
    TTableFigures(const TTableFigures &) = delete;
    TTableFigures &operator=(const TTableFigures &) = delete;
};

// Cells a figure of that many units of its last decimal takes written out: 150005 at 3 decimals "150.005".
int32_t FigureCells(int64_t units, int32_t decimals)
{
    int32_t digits = 1;
    for (uint64_t n = uint64_t(units < 0 ? -units : units); n >= 10; n /= 10)
        ++digits;
    // A figure below one still shows a zero before the point, hence at least decimals + 1 digits:
    // 5 units at 3 decimals is "0.005", max(1, 4) digits plus the point, 5 cells. A minus sign
    // takes one more.
    return (units < 0 ? 1 : 0) + std::max(digits, decimals + 1) + (decimals > 0 ? 1 : 0);
}

// Takes only the decimals from the format, since the width is what is being worked out. When the
// value cannot be given as whole units of its last decimal, the formatted text itself is measured.
int32_t FigureCells(double x, const QString &format)
{
    int32_t width = 0, decimals = 0;
    ParseNumFormat(format, width, decimals);
    int64_t units = 0;
    if (!ShownUnits(x, decimals, units))
        return int32_t(TrimStr(FormatFloatWD(format, false, x)).size());
    return FigureCells(units, decimals);
}

// The settings with each figure column of the table (time, price, output) at least as wide as its widest
// figure: a figure cut to its column would read as another (150.005 as 150.00). So is a unit under its
// heading: "мин/100" cut to the time column's six cells would name tenths of a minute.
TRenderSettings FitFigures(const TRenderSettings &settings, const TTableFigures &figures, const Ops &doc)
{
    // Works on a copy and only ever widens, so a width the user made larger stays. A column whose
    // position is 0 is hidden and keeps its width untouched.
    TRenderSettings s = settings;
    if (s.Pos[11] != 0)
        s.Width[11] = std::max(s.Width[11], TextCells(TrimStr(GetTimeUnitCaption(TimeUnitMain))));
    if (s.Pos[14] != 0)
        s.Width[14] = std::max(s.Width[14], TextCells(TrimStr(TechCurrencyText)));
    // The time column is measured in units of the last decimal the table shows, the same rounded
    // figure that is printed, so a value that rounds up to one more digit is still given its room.
    const int32_t decimals = figures.Shown.TableFormat().Decimals;
    for (int32_t i = 1; i <= figures.Model.LineCount(); ++i) {
        // Node headers print no time, price or output, so they must not widen those columns.
        if (doc.o[i].OpType == 2)
            continue;
        if (s.Pos[11] != 0)
            s.Width[11] = std::max(s.Width[11], FigureCells(figures.Shown.LineUnits(i), decimals));
        if (s.Pos[14] != 0)
            s.Width[14] = std::max(s.Width[14], FigureCells(figures.Model.LinePrice(i), WorkInfo.F3));
        if (s.Pos[15] != 0)
            s.Width[15] = std::max(s.Width[15],
                                   FigureCells(double(ShiftOutputOf(figures.Model.LineTime(i))), WorkInfo.OutFx));
    }
    return s;
}

// Everything one rebuild works with.
struct Builder {
    // The settings, text, document and figures are held by reference, so they must outlive the
    // Builder. What is appended to Out by others, such as the headings and their table width, is
    // seen here at once.
    const TRenderSettings &S;
    TTechText &Out;
    const Ops &Doc;
    const int32_t DocLines; // the document's line count, held to the line slots
    std::vector<int32_t> Shown; // shown columns in position order
    bool Centred = false;
    const TPlaceModel &Model;
    const TShownTimes &Times;
    QStringList Separators; // the separator lines, made on first use

    Builder(const TRenderSettings &s, TTechText &out, const Ops &doc, const TTableFigures &figures)
        : S(s), Out(out), Doc(doc), DocLines(LineCount(doc)), Model(figures.Model), Times(figures.Shown)
    {
        const int32_t maxPos = MaxMemoColPos();
        // The order of the columns comes from the column layout and their visibility from the
        // settings passed in. A position that gives no valid column number, or a column hidden in
        // these settings, is passed by.
        for (int32_t p = 1; p <= maxPos; ++p) {
            const int32_t col = FindMemoColByPos(p);
            if (col >= 1 && col <= MemoColumns && S.Pos[col] != 0)
                Shown.push_back(col);
        }
        Centred = TechSet2[15];
        // A part routine may be the first to write into a fresh text: every line needs its place in the map.
        if (Out.Rows.size() < std::size_t(DocLines) + 1)
            Out.Rows.resize(std::size_t(DocLines) + 1);
    }

    int32_t Width(int32_t col) const { return MaxI(0, S.Width[col]); }
    bool IsShown(int32_t col) const { return S.Pos[col] != 0; }

    static Align AlignOf(int32_t col)
    {
        switch (col) {
        case 1:
            return Align::Right;
        case 2:
        case 17:
        case 19:
            return Align::Left;
        case 3:
        case 5:
        case 16:
            return Align::Text;
        default:
            return Align::Number;
        }
    }

    // A cell of exactly the column's width in character cells (a wide letter takes two): the value trimmed
    // (and shifted), cut, set apart when its letters run right to left, then padded.
    void AppendCell(QString &line, int32_t col, const QString &value, Align align, int32_t shift) const
    {
        const int32_t w = Width(col);
        qsizetype from = 0, to = value.size();
        while (from < to && value[from] <= u' ')
            ++from;
        while (to > from && value[to - 1] <= u' ')
            --to;
        // The shift is taken out of the column's own width, never added to it. With width 10,
        // shift 2 and "ABC", 5 cells are free: left-aligned gives 2 blanks, the text and 5 blanks;
        // right-aligned 7 blanks and the text; centred 2 + 2 blanks, the text and 3 blanks.
        const int32_t lead = std::min(shift, w);
        const QStringView trimmed = QStringView(value).mid(from, to - from);
        // Figures and Latin or Cyrillic names take a cell a unit and set no direction: one look at them.
        const bool plain = PlainCells(trimmed);
        const QStringView shown =
            plain ? trimmed.left(std::max(0, w - lead)) : trimmed.left(CellsPrefixLength(trimmed, w - lead));
        // Counted from the bare text, before its direction is set apart below, so that whatever
        // IsolateDirection adds is not taken for visible cells and the padding stays right.
        const int32_t free = w - lead - (plain ? int32_t(shown.size()) : TextCells(shown));
        int32_t before = 0;
        if (Centred && (align == Align::Text || align == Align::Number))
            before = free / 2;
        else if (align == Align::Right || align == Align::Number)
            before = free;
        line.resize(line.size() + before + lead, u' ');
        if (!plain && HoldsDirection(shown))
            line.append(IsolateDirection(shown));
        else
            line.append(shown);
        line.resize(line.size() + free - before, u' ');
    }

    void Add(const QString &line) { Out.Lines.append(line); }
    // Also the zero-based index the next added line will get, which is how the row places record
    // where their lines start.
    int32_t Count() const { return int32_t(Out.Lines.size()); }

    QString SeparatorLine(int32_t j);
    QString PlaceLine(int32_t place);
    QString ThreadCell(const Op &line, int32_t k, int32_t threadLines, int32_t usedIndex) const;
    void OpLines(int32_t i, bool withSeparators);
    void NodeLines(int32_t i);
    void PlaceBlock(int32_t place);
    void Totals();
};

// A name or comment for one column: cut into pieces of the width in character cells, or with word wrap
// broken after blanks, tabs and hyphens (a word longer than the width stays whole and is cut by its cell).
QStringList SplitForColumn(const QString &text, int32_t width, bool wrap)
{
    // The pieces joined need not give the text back, as blanks after a break are dropped. An empty
    // text gives no piece, and a width of zero or less gives the whole text as one piece, since
    // there is no width to cut by.
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    if (width <= 0)
        return {text};
    if (!wrap)
        return SplitCells(text, width);
    const auto isBreak = [](QChar c) { return c == u' ' || c == u'\t' || c == u'-'; };
    QString rest = text;
    while (TextCells(rest) > width) {
        const qsizetype room = CellsPieceLength(rest, width);
        qsizetype cut = -1;
        // Looks backwards for the last break that still fits. The break character stays at the end
        // of its piece: at width 6 "abc def-gh ij" becomes "abc ", "def-" and "gh ij".
        for (qsizetype j = room - 1; j >= 0; --j)
            if (isBreak(rest[j])) {
                cut = j + 1;
                break;
            }
        // No break fits, so the piece runs on to the next break and takes it along. This also
        // moves the cut at least one character on when not even the first character fits, so the
        // loop ends.
        if (cut <= 0) {
            cut = room;
            while (cut < rest.size() && !isBreak(rest[cut]))
                ++cut;
            if (cut < rest.size())
                ++cut;
        }
        pieces.append(rest.left(cut));
        // Blanks and tabs after the cut are skipped so that the next piece starts with a letter. A
        // hyphen is kept, as it belongs to the text.
        qsizetype skip = cut;
        while (skip < rest.size() && (rest[skip] == u' ' || rest[skip] == u'\t'))
            ++skip;
        rest = rest.mid(skip);
    }
    if (!rest.isEmpty())
        pieces.append(rest);
    return pieces;
}

// Lines whose type is neither operation nor node header are drawn as the operations they will become, and
// red; so are lines whose type was repaired when the file was read.
bool LineInError(const Op &line)
{
    return line.OPErr || (line.OpType != 1 && line.OpType != 2);
}

QString Builder::SeparatorLine(int32_t j)
{
    // The lines are made once for the table width of that moment, so the headings must have set
    // Out.TableWidth before the first call. j counts from 1; beyond the last line of the separator
    // file value() gives an empty string, which leaves a blank line.
    if (Separators.isEmpty())
        for (const QString &unit : S.Separator) {
            // The file's line repeated over the table's width (a line of marks alone, which take no cells,
            // once a cell, so that the repetition ends).
            const int32_t cells = std::max(1, TextCells(unit));
            // The division rounds up so that the repeated unit covers the table, then the line is
            // cut: at width 80 a unit of 3 cells is repeated (80 + 2) / 3 = 27 times, 81 cells,
            // and cut to 80.
            Separators.append(
                LeftCells(TrimStr(unit.repeated((Out.TableWidth + cells - 1) / cells)), Out.TableWidth));
        }
    return Separators.value(j - 1);
}

QString Builder::PlaceLine(int32_t place)
{
    // An empty result means there is nothing to tell about this place. The list of places under
    // the table relies on it to skip places without work.
    if (place < 0 || place > MaxPlace || !Model.Place(place).Any)
        return {};
    // The time as its lines show it, the price as the places' column over the product's shows it; the output,
    // the load and the mean grade from its seconds.
    const TPlaceFigures &sum = Model.Place(place);
    const double takt = Model.Takt();
    QString line = QStringLiteral(" ") + ColonText(T("T300", u"Участок")) +
                   PadLeftStr(QString::number(place), 3) + QStringLiteral(". ");
    if (S.UchMoney)
        line += ColonText(T("T301", u"Стоимость")) +
                PadLeftStr(FormatPriceTotal(Times.PlacePrice(place)), 7) + u' ' +
                PadRightCells(TechCurrencyText, 7);
    if (S.UchTime)
        line += QStringLiteral(" ") + ColonText(T("T302", u"Время")) + Times.PlaceTotal(place).Text() +
                GetTimeUnitCaption(TimeUnitAlt);
    const double average = sum.MeanGrade();
    if (TechSet1[32]) {
        QString a = FormatFloatWD(QStringLiteral("7.2"), true, average);
        // The leading blanks go first so that the padding after it sets the figure to the left of
        // its five characters, close to its caption.
        while (a.startsWith(u' '))
            a.remove(0, 1);
        line += QStringLiteral(" ") + ColonText(T("T303", u"Ср. разряд")) + PadRightStr(a, 5);
    }
    if (TechSet2[13]) {
        line += QStringLiteral("  ") + ColonText(T("T304", u"Выработка")) +
                FormatFloatWD(WorkInfo.OutFx, false, ShiftOutputOf(sum.Time));
        // The load is the place's time over the takt, so 90 s of work at a takt of 60 s shows
        // 1.50. A takt under a thousandth, as with a document without times, would make the
        // quotient meaningless or divide by zero, so the load is left out.
        if (takt >= 0.001)
            line += QStringLiteral("  ") + ColonText(T("T305", u"Загрузка")) +
                    FloatToFixed(sum.Time / takt, 7, 2);
    }
    return line;
}

QString Builder::ThreadCell(const Op &line, int32_t k, int32_t threadLines, int32_t usedIndex) const
{
    // The first test also keeps k within the three threads of a machine, since the caller counts k
    // up to the number of text lines, which a long name can push well beyond three.
    if (k > threadLines || usedIndex == 0)
        return {};
    const MashData &mach = Doc.UsedMachines[usedIndex];
    // koef counts its threads from 0 and TypeThread from 1, so koef[k - 1] belongs with
    // TypeThread[k]. A thread with coefficient zero is not used and leaves its line blank, without
    // moving the later ones up.
    if (!NonZeroF(mach.koef[k - 1]))
        return {};
    return FixedCells(mach.TypeThread[k].Tex, 7) + u' ' + mach.TypeThread[k].colorname;
}

void Builder::OpLines(int32_t i, bool withSeparators)
{
    const Op &stored = Doc.o[i];
    // A line of an unknown type is drawn from a copy turned into an operation, so drawing never
    // changes the document. The copy is made only when it is needed, as an Op is copied whole.
    std::optional<Op> repaired;
    if (stored.OpType != 1) {
        repaired = stored;
        repaired->OpType = 1;
    }
    const Op &line = repaired ? *repaired : stored;

    const QStringList names = SplitForColumn(line.OpName, Width(2), S.OperWordWrap);
    // A hidden comment column gives no pieces, so a long comment that is not shown does not make
    // the row taller.
    const QStringList comments =
        IsShown(16) ? SplitForColumn(line.OpComment, Width(16), S.OperWordWrap) : QStringList();
    int32_t usedIndex = 0;
    int32_t threadLines = 0;
    if (IsShown(19)) {
        usedIndex =
            FindMachInList(line.OpMachName, Doc.UsedMachines, ClampI(Doc.NumberUsedMach, 0, MaxUsedMach));
        if (usedIndex > 0)
            for (int32_t k = 3; k >= 1 && threadLines == 0; --k)
                if (NonZeroF(Doc.UsedMachines[usedIndex].koef[k - 1]))
                    threadLines = k;
    }
    // The second extra device stands on the third line whether or not the first one is filled in,
    // so the machine column needs 3 lines for it. The value is at least 1, which gives an
    // operation a line even when its name is empty.
    const int32_t devices = !IsBlank(line.OpAddMh2) ? 3 : !IsBlank(line.OpAddMh1) ? 2 : 1;
    const int32_t n = std::max({devices, threadLines, int32_t(names.size()), int32_t(comments.size())});

    TRowPlace &row = Out.Rows[i];
    row.Drawn = true;
    row.First = Count();
    // Nothing is put above an operation, so its text starts where the row starts. NodeLines
    // differs there.
    row.OPSLine = Count();
    row.OPLines = n;

    // What the first text line shows in the columns that are shown; later lines leave them blank.
    std::array<QString, MemoColumns + 1> first{};
    // Figures are worked out for the shown columns alone. The others keep an empty string that no
    // cell reads.
    for (int32_t col : Shown) {
        switch (col) {
        case 1:
            // An operation that belongs to a node has a dot before its number: number 7 shows as
            // ".7" inside a node and as "7" outside one.
            first[1] = (line.OPNode != 0 ? QStringLiteral(".") : QString()) + QString::number(line.OpNum);
            break;
        case 3:
            first[3] = line.OpMachName;
            break;
        case 4:
            first[4] = line.OpDepthSeam;
            break;
        case 5:
            first[5] = MachDB[std::size_t(FindMachInDB(line.OpMachName))].TypeSteg;
            break;
        case 7:
            first[7] = FloatToFixed(SumOpSeamLengths(line, 1), 9, 1);
            break;
        case 10:
            first[10] = QString::number(line.OPKvali);
            break;
        case 11:
            // The shared figures were worked out from the stored line with its own type, so a
            // repaired copy has its time worked out from itself. The price and output columns
            // below choose in the same way.
            first[11] = repaired ? FormatOpNormTime(line) : Times.LineText(i);
            break;
        case 12:
            first[12] = QString::number(line.OpNumWrk);
            break;
        case 13:
            first[13] = QString::number(ShownPlace(line));
            break;
        case 14:
            first[14] = FormatFloatWD(WorkInfo.F3, false, repaired ? OpPriceOf(line) : Model.LinePrice(i));
            break;
        case 15:
            first[15] = FormatFloatWD(WorkInfo.OutFx, false,
                                      ShiftOutputOf(repaired ? OpNormSeconds(line) : Model.LineTime(i)));
            break;
        case 17:
            first[17] = FormatOpNumber(line);
            break;
        default:
            break;
        }
    }

    const int32_t shift = MaxI(0, WorkInfo.SpaceOp);
    const QString blank;
    for (int32_t k = 1; k <= n; ++k) {
        QString text;
        text.reserve(Out.TableWidth + 1);
        for (int32_t col : Shown) {
            const QString *value = &blank;
            // Declared outside the switch because value may point at it and must stay valid until
            // AppendCell has read it.
            QString thread;
            switch (col) {
            case 2:
                if (k <= names.size())
                    value = &names[k - 1];
                break;
            case 3:
                // The machine column stacks three texts: the machine on the first line and the two
                // extra devices on the second and third. It is also the one column drawn with the
                // SpaceOp shift.
                value = k == 1 ? &first[3] : k == 2 ? &line.OpAddMh1 : k == 3 ? &line.OpAddMh2 : &blank;
                break;
            case 16:
                if (k <= comments.size())
                    value = &comments[k - 1];
                break;
            case 19:
                thread = ThreadCell(line, k, threadLines, usedIndex);
                value = &thread;
                break;
            default:
                if (k == 1)
                    value = &first[col];
                break;
            }
            AppendCell(text, col, *value, AlignOf(col), col == 3 ? shift : 0);
            // One blank follows each cell, where the headings have their colon, so values stand
            // under their headings. The blank after the last column is dropped below, as the
            // headings drop their last colon.
            text += u' ';
        }
        text.chop(1);
        Add(text);
    }

    int32_t separators = 0;
    if (withSeparators) {
        for (int32_t j = 1; j <= WorkInfo.SpaceStr; ++j) {
            Add(SeparatorLine(j));
            ++separators;
        }
    }
    // NumL counts the separator lines too, so that a position on a separator still leads to this
    // operation. OPLines counts the text lines alone, and so the red style below leaves the
    // separators as they are.
    row.NumL = n + separators;
    if (LineInError(stored))
        Out.Styles.push_back({row.OPSLine, row.OPLines, true, RedColor});
}

void Builder::NodeLines(int32_t i)
{
    const Op &line = Doc.o[i];
    TRowPlace &row = Out.Rows[i];
    row.Drawn = true;
    row.First = Count();
    int32_t blanks = 0;
    // The blank lines stand above the header but count as part of its row: First points at the
    // first blank, OPSLine at the header text. No blanks are put before the first line of the
    // document.
    if (i > 1)
        for (; blanks < WorkInfo.SpaceNd; ++blanks)
            Add(QString());
    QStringList pieces = SplitForColumn(line.OpName, Width(2), false);
    if (pieces.isEmpty())
        pieces.append(QString()); // the number still shows where the node starts
    row.OPSLine = Count();
    row.OPLines = int32_t(pieces.size());
    row.NumL = row.OPLines + blanks;
    // A node header uses the number and name columns alone. A hidden one shrinks to zero cells,
    // which cuts its text away altogether.
    const int32_t w1 = IsShown(1) ? Width(1) : 0;
    const int32_t w2 = IsShown(2) ? Width(2) : 0;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QString number =
            k == 0 ? QString::number(NodeHeaderNumber(line)) : QString();
        Add(PadRightCells(LeftCells(number, w1), w1) + PadRightCells(LeftCells(TrimStr(pieces[k]), w2), w2));
    }
    if (LineInError(line))
        Out.Styles.push_back({row.OPSLine, row.OPLines, true, RedColor});
}

void Builder::PlaceBlock(int32_t place)
{
    // Closes the group of a place, so it is called after the place's last operation, with the
    // place just finished and not the one that starts.
    Add(QString(Out.TableWidth, u'-'));
    Add(PlaceLine(place));
    if (TechSet1[25]) {
        PeopData worker;
        FindPlaceWorker(place, worker);
        Add(QStringLiteral("  ") + ColonText(T("T306", u"Работник")) + IsolateDirection(worker.Name) +
            QStringLiteral("    ") + T("T307", u"Таб. N") + QStringLiteral(" ___") +
            IsolateDirection(worker.Tabnum));
    }
    Add(QString());
    Add(QString(40, u'-'));
}

void Builder::Totals()
{
    const double price = Times.ProductPrice();
    const TTimeTotal &time = Times.ProductTotal();
    QString line;
    // The chosen totals are gathered on one line, each behind its own switch. The line is added
    // even when no switch is on, so the end of the table then shows an empty line above the rule.
    if (TechSet1[13]) {
        Add(QStringLiteral("  "));
        // In the totals' price format, as the report and the word-processor export show it.
        line = ColonText(T("T308", u"Стоимость изделия")) + FormatPriceTotal(price) + u' ' +
               IsolateDirection(TechCurrencyText);
    }
    // The time is given twice from the same total: in the alternative unit and, in brackets, as
    // hours, minutes and seconds.
    if (TechSet1[14])
        line += QStringLiteral(" ") + ColonText(T("T309", u"Время изделия")) + time.Text() + u' ' +
                GetTimeUnitCaption(TimeUnitAlt) + ParenText(SecondsToHMSText(time.Seconds()));
    if (TechSet1[17])
        line += QStringLiteral(" ") + ColonText(T("T310", u"Работников")) +
                QString::number(Doc.NormaNumWorkers) + u' ';
    if (S.TotalInShift)
        line += QStringLiteral(" ") + ColonText(T("T338", u"Выпуск")) +
                TrimStr(FormatFloatWD(WorkInfo.OutFx, false, ShiftOutputOf(Model.Takt())));
    Add(line);
    Add(QString(20, u'-'));
    Add(QString());
}

QString CentreColon(const QString &s, int32_t w)
{
    // A heading longer than its column is cut to it: the columns after it stay over their values.
    return CenterCells(LeftCells(s, w), w) + u':';
}

QString HeadWord(int32_t k, int32_t j)
{
    static const char16_t *const defaults[] = {u"Наименование машины", u"Тип стежка",    u"Число стежков",
                                               u"Нить в строчке",      u"Вес нити г/км", u"Коэф. расхода",
                                               u"Длина строчки",       u"Длина нити"};
    // Headings 1 to 8 have the messages T312 to T319. Their words are spread over the heading
    // lines, so HeadWord(5, 2) is the second word of the fifth heading, by default "нити". A
    // translation with fewer words gives a blank, which keeps the column in place.
    const QString text = TechMsg(QStringLiteral("T%1").arg(311 + k), QString::fromUtf16(defaults[k - 1]));
    const QString word = ExtractWordN(j, text, MakeCharSet({u' '}));
    return word.isEmpty() ? QStringLiteral(" ") : word;
}

QString ThreadLineText(const QString &label, float total, float f, const YarnR &thread)
{
    // A thread that is not used gives nothing but blanks. RenderThreadUse tests for this to leave
    // out a machine's second and third lines.
    if (!NonZeroF(f))
        return QString(44, u' ');
    return PadRightCells(label, 10) + u' ' + FloatToFixed(thread.Weight, 5, 1).left(5) + u' ' +
           PadLeftStr(FloatToFixed(f, 6, 1), 8) + u' ' + FloatToFixed(total, 8, 1) + u' ' +
           FloatToFixed(ThreadLength(total, f), 8, 1) + u' ' + FixedCells(thread.Tex, 12) + u' ' +
           thread.colorname;
}
} // namespace

// ---- settings --------------------------------------------------------------------------------------------

TRenderSettings ReadRenderSettings()
{
    // Gathers in one place what the rendering takes from the global settings and the text files,
    // so that the parts can be run with other settings, such as changed widths. The leading ::
    // below picks the global switches, which share their names with the fields.
    TRenderSettings s;
    for (int32_t n = 1; n <= MemoColumns; ++n) {
        s.Width[n] = GetMemoColWidth(n);
        s.Pos[n] = GetMemoColPos(n);
    }
    s.UchMoney = PlacePriceShown;
    s.UchTime = PlaceTimeShown;
    s.TotalInShift = ::TotalInShift;
    s.OperWordWrap = ::OperWordWrap;
    s.DateText = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    // The title files are read only when they are to be shown; otherwise the lists stay empty.
    if (TechSet1[0])
        s.TitleBegin = ReadTextFileLines(GetTitleBeginFileName());
    if (TechSet1[1])
        s.TitleEnd = ReadTextFileLines(GetTitleEndFileName());
    s.Separator = ReadTextFileLines(GetOperSeparatorFileName());
    return s;
}

// ---- used machines ----------------------------------------------------------------------------------------

int32_t CountMachThreads(const MashData &mach)
{
    int32_t n = 0;
    for (float f : mach.koef)
        if (NonZeroF(f))
            ++n;
    return n;
}

float SumOpSeamLengths(const Op &line, int32_t from)
{
    // Segments count from 1 and from names the first one summed, so a from beyond the last segment
    // gives 0. The stored count is held to the array's size, so a damaged document cannot make the
    // loop read past it.
    float sum = 0;
    const int32_t last = ClampI(line.LenSeams.ns, 0, MaxSeamSegments);
    for (int32_t k = MaxI(1, from); k <= last; ++k)
        sum += line.LenSeams.s[k][1];
    return sum;
}

int32_t CollectUsedMachines()
{
    // Gives the number of machines that found no room in the list, which is 0 when no document is
    // open.
    return CurOps ? CollectUsedMachinesOf(*CurOps) : 0;
}

int32_t CollectUsedMachinesOf(Ops &doc)
{
    // Works in three steps: keep the listed machines that lines still name, add the machines that
    // operations newly name, then sum the seam and chain lengths afresh. Kept entries go before
    // new ones and hold their order and their thread settings, which may differ from the machine
    // base.
    const int32_t oldCount = ClampI(doc.NumberUsedMach, 0, MaxUsedMach);
    const int32_t lines = LineCount(doc);
    // Names are compared trimmed both when an entry is kept and when a machine is added, so that a name with
    // a stray blank never drops an entry only to add it again without its thread settings.
    QSet<QString> lineNames;
    for (int32_t i = 1; i <= lines; ++i)
        lineNames.insert(TrimStr(doc.o[i].OpMachName));

    std::vector<int32_t> kept;
    QSet<QString> listed;
    for (int32_t m = 1; m <= oldCount; ++m) {
        const QString name = TrimStr(doc.UsedMachines[m].NameMachine);
        if (lineNames.contains(name)) {
            kept.push_back(m);
            listed.insert(name);
        }
    }
    struct NewEntry {
        QString Name;
        int32_t DBIndex;
    };
    std::vector<NewEntry> added;
    int32_t leftOut = 0;
    for (int32_t i = 1; i <= lines; ++i) {
        const Op &line = doc.o[i];
        if (line.OpType != 1)
            continue;
        const QString name = TrimStr(line.OpMachName);
        if (name.isEmpty() || listed.contains(name))
            continue;
        const int32_t db = FindMachInDB(name);
        // A machine that the base knows to have no thread has no place in a list made for thread
        // use. One the base does not know is added all the same, by its name alone.
        if (db > 0 && CountMachThreads(MachDB[db]) == 0)
            continue;
        // Noted as listed before the limit is tested, so a machine without room is counted once:
        // five operations on the same machine add 1 to leftOut, not 5.
        listed.insert(name);
        if (int32_t(kept.size() + added.size()) >= MaxUsedMach) {
            ++leftOut;
            continue;
        }
        added.push_back({name, db});
    }

    const int32_t count = int32_t(kept.size() + added.size());
    // Kept entries hold their order, so with nothing added and nothing dropped the list is the one
    // already there. It is then not written at all.
    bool same = added.empty() && int32_t(kept.size()) == oldCount;
    if (!same) {
        // The new list is built beside the old one because the kept entries are still read from it
        // by their old numbers. Entry 0 lies outside the counted machines and is carried over as
        // it is.
        Mchns fresh;
        fresh.Edit(0) = doc.UsedMachines[0];
        int32_t k = 0;
        for (int32_t m : kept)
            fresh.Edit(++k) = doc.UsedMachines[m];
        for (const NewEntry &e : added) {
            MashData &entry = fresh.Edit(++k);
            ClearMashData(entry);
            if (e.DBIndex > 0)
                entry = MachDB[e.DBIndex];
            else
                entry.NameMachine = e.Name;
        }
        doc.UsedMachines = fresh;
        doc.NumberUsedMach = count;
    }

    // Lengths of every entry; written only where they changed, so that an unchanged list stays shared with
    // the undo snapshots.
    QHash<QString, std::vector<int32_t>> entriesOf;
    std::vector<obslen> sums(std::size_t(count) + 1);
    for (int32_t m = 1; m <= count; ++m) {
        // The stored list may hold two entries whose trimmed names are the same, and both are
        // kept. Each name therefore leads to several entries, and each of them gets the full
        // lengths.
        entriesOf[TrimStr(doc.UsedMachines[m].NameMachine)].push_back(m);
        // Carried over because the whole record is replaced below when a length differs; without
        // this the replacement would reset it.
        sums[m].NPartx = doc.UsedMachines[m].oxx.NPartx;
    }
    for (int32_t i = 1; i <= lines; ++i) {
        const Op &line = doc.o[i];
        const auto it = entriesOf.constFind(TrimStr(line.OpMachName));
        // Machines without thread and machines that found no room have no entry, so their lines
        // add no length anywhere.
        if (it == entriesOf.constEnd())
            continue;
        // Fixings count as seam, chains apart, and the share of a place holds all three. Seams of
        // 120, 2 fixings of 1.5 and 3 chains of 4 add 123 to LenSeam, 12 to LenChains and 135 to
        // SeamPart.
        const float seams = SumOpSeamLengths(line, 1);
        const float fix = float(line.NumFix) * line.LenFix;
        const float chain = float(line.NumChain) * line.LenChain;
        for (int32_t m : *it) {
            obslen &sum = sums[m];
            sum.LenSeam += seams + fix;
            sum.LenChains += chain;
            // Work at no place counts in the machine's totals but in no share, so the shares can
            // add up to less than the totals.
            if (line.OpCurUch >= 1 && line.OpCurUch <= MaxPlace)
                sum.SeamPart[line.OpCurUch] += seams + chain + fix;
        }
    }
    for (int32_t m = 1; m <= count; ++m) {
        const obslen &old = doc.UsedMachines[m].oxx;
        // Comparing the floats exactly is enough: the same lines summed in the same order give the
        // same values, so an untouched document shows no difference.
        if (old.LenSeam != sums[m].LenSeam || old.LenChains != sums[m].LenChains ||
            old.SeamPart != sums[m].SeamPart)
            doc.UsedMachines.Edit(m).oxx = sums[m];
    }
    return leftOut;
}

// ---- the parts -------------------------------------------------------------------------------------------

void RenderTechHeader(const TRenderSettings &settings, const QString &modelName, TTechText &text)
{
    // Needs an open document with its model, as both CurOps and CurMod are read without a test.
    // BuildTechText makes sure of the document before it calls.
    const Ops &doc = *CurOps;
    // Names of right-to-left letters each set apart, so that two of them never run into one.
    QString line = settings.DateText;
    if (!doc.Author.isEmpty())
        line += QStringLiteral("  ") + ColonText(T("T295", u"Автор")) + IsolateDirection(doc.Author);
    line += QStringLiteral("    ") + ColonText(T("T296", u"Модель")) + IsolateDirection(modelName) +
            QStringLiteral("  ") + ParenText(IsolateDirection(doc.CurMod->dp.cm.modelname));
    line += QStringLiteral(" ") + ColonText(T("T297", u"Размер")) + IsolateDirection(doc.ThrSize.SName);
    text.Lines.append(line);
    text.Lines.append(QString());
    int32_t added = 2;
    // The section heading stands only above a table that is shown. Its line must be counted too,
    // since HeadLines is the number of lines above the first row of the table.
    if (TechSet1[2]) {
        text.Lines.append(doc.FormByParts ? PadLeftCells(T("T298", u"1. Участки"), 10)
                                          : PadLeftCells(T("T299", u"1."), 3));
        ++added;
    }
    text.HeadLines += added;
}

int32_t RenderColumnHeadings(const TRenderSettings &settings, QStringList &lines, int32_t &tableWidth)
{
    THeadCells cells;
    FillTechHeadCells(cells);
    std::vector<int32_t> shown;
    const int32_t maxPos = MaxMemoColPos();
    for (int32_t p = 1; p <= maxPos; ++p) {
        const int32_t col = FindMemoColByPos(p);
        if (col >= 1 && col <= MemoColumns && settings.Pos[col] != 0)
            shown.push_back(col);
    }
    tableWidth = 0;
    for (int32_t col : shown)
        tableWidth += MaxI(0, settings.Width[col]) + 1;
    // Only columns 7 and 18 call for a fourth heading line. With the two rules the headings
    // therefore take 5 or 6 lines, and the result tells how many were added.
    const bool fourth = settings.Pos[7] != 0 || settings.Pos[18] != 0;
    const int32_t before = int32_t(lines.size());
    lines.append(QString(tableWidth, u'-'));
    for (int32_t row = 1; row <= (fourth ? 4 : 3); ++row) {
        QString line;
        for (int32_t col : shown) {
            const int32_t w = MaxI(0, settings.Width[col]);
            line += CenterCells(LeftCells(cells.Cell[row][col], w), w) + u':';
        }
        line.chop(1);
        lines.append(line);
    }
    lines.append(QString(tableWidth, u'-'));
    return int32_t(lines.size()) - before;
}

namespace
{
void RenderTable(const TRenderSettings &settings, TTechText &text, const TTableFigures &figures)
{
    const Ops &doc = *CurOps;
    Builder b(settings, text, doc, figures);
    // Comes before any row is drawn, because the separators and rules read the table width it
    // sets. The Builder made above sees the new value through its reference to the text.
    text.HeadLines += RenderColumnHeadings(settings, text.Lines, text.TableWidth);
    if (doc.FormByParts) {
        int32_t place = 0;
        bool found = false;
        // The place of the first line that will be drawn starts the first group, so that no block
        // is closed before it. When the filter lets no line through, found stays false and no
        // block is drawn at all.
        for (int32_t i = 1; i <= b.DocLines && !found; ++i)
            if (doc.o[i].OpType != 2 && OpPassesFilter(i)) {
                place = ShownPlace(doc.o[i]);
                found = true;
            }
        for (int32_t i = 1; i <= b.DocLines; ++i) {
            const Op &line = doc.o[i];
            if (line.OpType == 2 || !OpPassesFilter(i))
                continue;
            // A block closes whenever the place changes from one drawn line to the next, so the
            // grouping counts on the document's lines standing in order of their places. The block
            // tells the figures of the whole place, not of the lines above it.
            if (ShownPlace(line) != place) {
                b.PlaceBlock(place);
                place = ShownPlace(line);
            }
            b.OpLines(i, false);
        }
        if (found)
            b.PlaceBlock(place);
        b.Add(QString(text.TableWidth, u'-'));
        b.Add(QString());
    } else {
        for (int32_t i = 1; i <= b.DocLines; ++i) {
            const Op &line = doc.o[i];
            if (!OpPassesFilter(i))
                continue;
            if (line.OpType == 2) {
                // Node headers are drawn only while the sort type is 0; in other orders they would
                // no longer stand above their own operations.
                if (TechSet1[15] && doc.OpSortType == 0)
                    b.NodeLines(i);
            } else if (TechSet1[16]) {
                b.OpLines(i, true);
            }
        }
        b.Add(QString(text.TableWidth, u'-'));
        if (TechSet1[8]) {
            b.Add(QStringLiteral("    "));
            // Place 0 is the work at no place, listed while there is any, so that the places add up to the
            // product as they do in the view by places.
            for (int32_t p = 0; p <= MaxPlace; ++p) {
                const QString line = b.PlaceLine(p);
                if (!line.isEmpty())
                    b.Add(line);
            }
            b.Add(QString(40, u'-'));
        }
    }
    b.Totals();
}
} // namespace

void RenderTechTable(const TRenderSettings &settings, TTechText &text)
{
    // One set of figures serves both the widths and the cells, so a column is measured on the very
    // values printed in it.
    const TTableFigures figures(*CurOps);
    RenderTable(FitFigures(settings, figures, *CurOps), text, figures);
}

QString SectionInfoLine(const TRenderSettings &settings, int32_t place)
{
    if (!CurOps)
        return {};
    // PlaceLine only returns its text and adds no line. The scratch text is there because a
    // Builder cannot be made without one.
    TTechText scratch;
    const TTableFigures figures(*CurOps);
    Builder b(settings, scratch, *CurOps, figures);
    return b.PlaceLine(place);
}

void RenderThreadUse(const TRenderSettings &settings, TTechText &text)
{
    const Ops &doc = *CurOps;
    QStringList &out = text.Lines;
    // Fills the thread types that the two tables of totals further down read, so it must run on
    // every rendering, after the lengths of the used machines were collected.
    BuildThreadTypes();
    if (TechSet1[2])
        out.append(QStringLiteral("  2. ") + T("T311", u"Расход нити"));

    // The three heading lines have the same cells in different splits: the thread column of 26
    // here is the 12 and 13 of the next two lines with the colon between them. Each line comes to
    // 5 + 113 = 118 cells, and a changed width must be changed in all three.
    const QString a = QStringLiteral("    :") + CentreColon(QStringLiteral(" "), 16) +
                      CentreColon(QStringLiteral(" "), 12) + CentreColon(HeadWord(3, 1), 12) +
                      CentreColon(HeadWord(4, 1), 10) + CentreColon(HeadWord(5, 1), 5) +
                      CentreColon(QStringLiteral(" "), 8) + CentreColon(HeadWord(7, 1), 7) +
                      CentreColon(HeadWord(8, 1), 8) + CentreColon(T("T320", u"Нить"), 26);
    text.ThreadTableWidth = TextCells(a);
    const QString bLine =
        QStringLiteral("  N :") + CentreColon(HeadWord(1, 1), 16) + CentreColon(HeadWord(2, 1), 12) +
        CentreColon(HeadWord(3, 2), 12) + CentreColon(HeadWord(4, 2), 10) + CentreColon(HeadWord(5, 2), 5) +
        CentreColon(HeadWord(6, 1), 8) + CentreColon(HeadWord(7, 2), 7) + CentreColon(HeadWord(8, 2), 8) +
        CentreColon(T("T321", u"Номер"), 12) + CentreColon(T("T322", u"Цвет"), 13);
    const QString c =
        QStringLiteral("    :") + CentreColon(HeadWord(1, 2), 16) + CentreColon(HeadWord(2, 2), 12) +
        CentreColon(SubstInt(T("T323", u"на %i см"), TechSet1[26] ? 5 : 1), 12) +
        CentreColon(HeadWord(4, 3), 10) + CentreColon(HeadWord(5, 3), 5) + CentreColon(HeadWord(6, 2), 8) +
        CentreColon(T("T324", u"см"), 7) + CentreColon(T("T324", u"см"), 8) +
        CentreColon(QStringLiteral(" "), 12) + CentreColon(QStringLiteral(" "), 13);
    const QString rule(text.ThreadTableWidth, u'-');
    out << rule << a << bLine << c << rule;

    const int32_t machines = ClampI(doc.NumberUsedMach, 0, MaxUsedMach);
    int32_t counter = 0;
    for (int32_t m = 1; m <= machines; ++m) {
        const MashData &mach = doc.UsedMachines[m];
        // LenSeam already holds the fixings, so these two make up the whole sewn length of the
        // machine.
        const float total = mach.oxx.LenChains + mach.oxx.LenSeam;
        const QString name = TrimStr(mach.NameMachine);
        // Every used machine has its row, also one that sews no length yet, as the report and the Word export
        // list them: the view and the printouts show the same machines.
        if (name.isEmpty())
            continue;
        ++counter;
        // The name's first 16 cells here, the next 12 on the second line.
        const qsizetype nameHead = CellsPrefixLength(name, 16);
        const QString prefix = PadRightStr(QString::number(counter), 4) + u' ' +
                               PadRightCells(name.left(nameHead), 16) + u' ' +
                               PadRightCells(mach.TypeSteg, 12) + u' ' + PadRightCells(mach.NSteg, 12) + u' ';
        // When every text fits its column this is 5 + 17 + 13 + 13 = 48 cells, as in the headings.
        // It is measured so that the second and third lines start under the first one whatever the
        // texts hold.
        const int32_t prefixCells = TextCells(prefix);
        out.append(prefix + ThreadLineText(T("T351", u"игла"), total, mach.koef[0], mach.TypeThread[1]));
        const QString second =
            PadRightCells(QString(5, u' ') +
                              PadRightCells(LeftCells(QStringView(name).mid(nameHead), 12), 16),
                          prefixCells) +
            ThreadLineText(T("T352", u"петлитель"), total, mach.koef[1], mach.TypeThread[2]);
        // The line stays when either the rest of a long name or a second thread stands in it. The
        // third line holds nothing but its thread.
        if (!IsBlank(second))
            out.append(second);
        const QString third = QString(prefixCells, u' ') + ThreadLineText(T("T353", u"раскладчик"), total,
                                                                          mach.koef[2], mach.TypeThread[3]);
        if (!IsBlank(third))
            out.append(third);
    }
    out.append(rule);

    // 31 cells and the colon make 32, the same as the three columns below it: 13 + 10 + 9.
    const QString totalsHead = CentreColon(T("T350", u"Итого расход нити"), 31);
    const QString totalsRule(TextCells(totalsHead), u'-');
    out << totalsHead << totalsRule
        << CentreColon(T("T327", u"Нить"), 12) + CentreColon(T("T328", u"Длина, м"), 9) +
               CentreColon(T("T329", u"Вес, г"), 8)
        << totalsRule;
    for (const int32_t t : ThreadTypesWithLength()) {
        const ThrType &thread = ThreadTypes[t];
        out.append(PadLeftCells(LeftCells(TrimStr(thread.ThreadType.Tex), 12), 12) + u' ' +
                   FloatToFixed(ThreadMetres(thread.ThreadLen), 9, 3) + u' ' +
                   FloatToFixed(ThreadGrams(thread.ThreadLen, thread.ThreadType.Weight), 8, 1));
    }
    out.append(rule);

    if (TechSet1[22]) {
        std::vector<double> perPlace(MaxPlace + 1, 0.0);
        const int32_t lines = LineCount(doc);
        for (int32_t i = 1; i <= lines; ++i) {
            const Op &line = doc.o[i];
            if (line.OpCurUch >= 1 && line.OpCurUch <= MaxPlace)
                perPlace[line.OpCurUch] += SingleDecimal(SumOpSeamLengths(line, 1)) +
                                           line.NumChain * SingleDecimal(line.LenChain) +
                                           line.NumFix * SingleDecimal(line.LenFix);
        }
        for (int32_t p = 1; p <= MaxPlace; ++p) {
            const double s = perPlace[p];
            // Places to which no line added a length are exactly zero, so no tolerance is needed
            // to leave them out.
            if (s == 0.0)
                continue;
            QString line = QStringLiteral("   ") + T("T354", u"Участок") + ParenText(QString::number(p)) +
                           FloatToFixed(s, 5, 0) + CenterCells(T("T334", u"см"), 4) + QStringLiteral("    ") +
                           ColonText(T("T335", u"Нить"));
            for (int32_t t = 1; t <= ThreadTypeCount; ++t) {
                const ThrType &thread = ThreadTypes[t];
                // A thread type with next to no length in the whole product is left out of every
                // place's line, so the remaining types stand in the same order in each of them.
                if (!(thread.ThreadLen > 0.1f))
                    continue;
                line += PadLeftCells(TrimStr(thread.ThreadType.Tex), 14);
                const double l = ThreadMetres(thread.LenPartx[p]);
                // A length that would show as 0.000 is left blank. The 11 blanks stand for the 9
                // characters of the figure, a blank and the one-letter unit, and the 8 blanks for
                // the weight likewise, so the next type keeps its column.
                line += l <= 0.0004 ? QString(11, u' ') : FloatToFixed(l, 9, 3) + u' ' + T("T336", u"м");
                const double w = ThreadGrams(thread.LenPartx[p], thread.ThreadType.Weight);
                line += w <= 0 ? QString(8, u' ') : FloatToFixed(w, 6, 1) + u' ' + T("T337", u"г");
            }
            out.append(line);
        }
    }
    out << QString() << QString();
}

// ---- the rebuild ------------------------------------------------------------------------------------------

void BuildTechText(const TRenderSettings &settings, TTechText &text)
{
    // Starts from an empty text, so no line or row place of the last rebuild remains. Without a
    // document it stays empty and the line map finds no row.
    text = TTechText();
    if (!CurOps)
        return;
    Ops &doc = *CurOps;
    text.Rows.assign(std::size_t(LineCount(doc)) + 1, TRowPlace());
    if (LineCount(doc) >= 1 && (TechSet1[2] || TechSet1[3])) {
        // Must come before the figures and the parts: the thread column and the thread tables read
        // the list of used machines that it brings up to date, and it may change the document.
        text.MachinesLeftOut = CollectUsedMachines();
        // Stands ahead of FitFigures, which measures the unit captions and the currency text, and
        // of the headings.
        InitTechUnitTexts();
        // The figures are worked out only when the table is wanted. The thread part alone does not
        // need them, and the headings then keep the widths of the settings.
        std::optional<TTableFigures> figures;
        TRenderSettings fitted = settings;
        if (TechSet1[2]) {
            figures.emplace(doc);
            fitted = FitFigures(settings, *figures, doc);
        }
        int32_t width = 0;
        // A separate copy of the headings, kept apart from the lines and drawn with the fitted
        // widths, so it matches the table. Its width is not needed here, as the table sets its
        // own.
        RenderColumnHeadings(fitted, text.Headings, width);
        text.HasHeadings = true;
        if (TechSet1[0]) {
            text.Lines.append(settings.TitleBegin);
            text.HeadLines += int32_t(settings.TitleBegin.size());
        }
        RenderTechHeader(settings, doc.CurMod->dp.cm.name, text);
        if (figures)
            RenderTable(fitted, text, *figures);
        if (TechSet1[3])
            RenderThreadUse(settings, text);
        if (TechSet1[1])
            text.Lines.append(settings.TitleEnd);
    }
    // Made after the last part, when the number of lines is final. Lines that belong to no row,
    // such as titles, headings and totals, keep 0.
    text.RowOfLine.assign(std::size_t(text.Lines.size()), 0);
    for (int32_t i = 1; i < int32_t(text.Rows.size()); ++i) {
        const TRowPlace &row = text.Rows[i];
        if (!row.Drawn)
            continue;
        // Covers the blanks above a node header and the separators under an operation as well:
        // First 10 with NumL 3 marks the indices 10, 11 and 12.
        for (int32_t k = row.First; k < row.First + row.NumL && k < int32_t(text.RowOfLine.size()); ++k)
            text.RowOfLine[k] = i;
    }
}

void RefreshTechText(TTechText &text)
{
    // Remembers the number last told, so that rebuilding the view again and again does not repeat
    // the same warning. A changed number is told anew, and a rebuild that leaves nothing out sets
    // it back to 0.
    static int32_t reported = 0;
    BuildTechText(ReadRenderSettings(), text);
    if (text.MachinesLeftOut > 0 && text.MachinesLeftOut != reported)
        ShowWarning(SubstInt(TechMsg(QStringLiteral("T9010"),
                                     QStringLiteral("В технологии больше 400 машин; %i из них не учтены в "
                                                    "расходе нити.")),
                             text.MachinesLeftOut));
    reported = text.MachinesLeftOut;
}

// ---- the line map -----------------------------------------------------------------------------------------

int32_t ViewLineToRow(const TTechText &text, int32_t n)
{
    // View lines count from 1 and RowOfLine from 0. The result 0 means no row, both for a line
    // outside the text and for one that belongs to no row.
    if (n < 1 || n > int32_t(text.RowOfLine.size()))
        return 0;
    return text.RowOfLine[n - 1];
}

int32_t RowToViewLine(const TTechText &text, int32_t i)
{
    if (i < 1 || i >= int32_t(text.Rows.size()) || !text.Rows[i].Drawn)
        return 0;
    // Leads to the row's own text, not to the blanks above a node header. A row that was not
    // drawn, for instance because the filter left it out, gives 0 above.
    return text.Rows[i].OPSLine + 1;
}

int32_t CharPosToRow(const TTechText &text, int32_t p)
{
    if (p < 0)
        return 0;
    int64_t start = 0;
    for (qsizetype k = 0; k < text.Lines.size(); ++k) {
        const int64_t next = start + text.Lines[k].size() + 1;
        if (p < next)
            return ViewLineToRow(text, int32_t(k) + 1);
        start = next;
    }
    return 0;
}

QString TechTextPlain(const TTechText &text)
{
    // The single-character break must stay: CharPosToRow counts exactly one position between two
    // lines.
    return text.Lines.join(u'\n');
}
