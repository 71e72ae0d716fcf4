/*
 * Writes the open technology, or the card of one operation, into a Word document, and runs the
 * dialog that sets its layout. An export starts the document, appends text blocks and tables one
 * after another at the shared InsertPos, and then shows the result under a name built from the
 * model. The dialog works directly on the global fonts, orientation and column widths, so it takes
 * a snapshot when shown: Cancel puts that back, and OK compares with it to decide whether to save.
 * OK then runs the export of the technology, unless the dialog was opened for a single operation.
 */
#include "OpWrdDlg.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_cells.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_word.h"
#include "dn_globl.h"
#include "dt_nodecard.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_opstep.h"
#include "dt_render.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "ex_wordtable.h"
#include "f_frtech.h"
#include "f_mainmemostruct.h"
#include "p_dialogs.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace
{

// Ends a line in the text blocks and also separates the lines inside one table cell.
const QChar Br(u'\r');

QString MsgOpWrdDlg(const char *key, const char16_t *text)
{
    return Tech(key, text);
}

// Edit2..Edit18: the width setting each shows (17 is the picture size), its largest value and the switch of
// TechSet1 that enables it (-1 always).
struct TWidthEdit {
    int32_t Field;
    int32_t Max;
    int32_t Switch;
    const char *Key;
    const char16_t *Label;
};
// Indexed by the edit's number, so the first two entries are fillers. Entry 5, for example, shows
// field 4, accepts up to 200 and is enabled by TechSet1[19].
constexpr TWidthEdit WidthEdits[19] = {
    {0, 0, 0, "", u""},
    {0, 0, 0, "", u""},
    {1, 200, -1, "TWX01", u"N"},
    {2, 200, -1, "TWX02", u"Операция"},
    {3, 200, -1, "TWX03", u"Оборудование"},
    {4, 200, 19, "TWX04", u"Ширина шва"},
    {5, 200, 20, "TWX05", u"Тип стежка"},
    {6, 200, 29, "TWX06", u"Длина шва"},
    {7, 200, 30, "TWX07", u"Длина цепочек"},
    {8, 200, 31, "TWX08", u"Шов с цепочками"},
    {9, 200, 32, "TWX09", u"Разряд"},
    {10, 200, 21, "TWX10", u"Время"},
    {11, 200, 33, "TWX11", u"Кол. раб."},
    {12, 200, 22, "TWX12", u"Участок"},
    {13, 200, 23, "TWX13", u"Стоимость"},
    {14, 200, 44, "TWX14", u"Норма выработки"},
    {15, 200, 45, "TWX15", u"Примечание"},
    {16, 200, 35, "TWX16", u"Переходы"},
    {17, 500, 36, "TWX17", u"Рисунок"},
};

// Returns a reference, so the dialog reads and writes the stored setting through the same call.
// Field 17 lives outside the WordFields array.
int32_t &WidthField(int32_t field)
{
    return field == 17 ? WorkInfo.WordPicSiz : WorkInfo.WordFields[std::size_t(field)];
}

// The order has to match panelNames in the dialog: heading, text, table, insert. The pointer leads
// to the global font itself, so a change through it takes effect at once; panel must be 0 to 3.
TFont *PanelFont(int32_t panel)
{
    static TFont *const fonts[4] = {&WordHeadTxtFont, &WordMainTxtFont, &WordHeadTableFont, &WordAddTxtFont};
    return fonts[panel];
}

void WriteEndFile()
{
    int32_t count = 0;
    const QString text = ReadTextFileWhole(GetTitleEndFileName(), count);
    // A file that yields no lines adds nothing to the document.
    if (count >= 1)
        AppendWordBlock(text, WordAddTxtFont);
}

void WriteTitlePage(const Ops &doc)
{
    const modelnamer &model = doc.CurMod->dp.cm;
    QString head = QStringLiteral("                         ТЕХНОЛОГИЧЕСКАЯ СХЕМА") + Br +
                   QStringLiteral("                       РАЗДЕЛЕНИЯ ТРУДА НА ПОШИВ") + Br +
                   QStringLiteral("                             Модель : ") + model.name + Br +
                   QStringLiteral("                             ") + model.modelname + Br + Br + Br +
                   QStringLiteral("  ТЕХНИКО-ЭКОНОМИЧЕСКИЕ ПОКАЗАТЕЛИ ") + Br +
                   QStringLiteral("  ТЕХНОЛОГИЧЕСКОГО ПРОЦЕССА:") + Br + Br;
    AppendWordBlock(head, WordHeadTxtFont);
    // The garment's time and cost are the totals the view, the report and the table below show.
    const std::shared_ptr<const TShownTimes> times = WordTimes();
    // The shift is kept in hours and the indicators want seconds: 8 hours become 28800.
    AppendWordBlock(WordIndicatorsText(times->ProductTotal(), SingleDecimal(ShiftHours) * 3600.0,
                                       doc.NormaNumWorkers, times->ProductPrice()),
                    WordMainTxtFont);
    // With a title page the closing text goes here, and ExportTechToWord then leaves it out at the
    // end of the document.
    if (TechSet1[1])
        WriteEndFile();
    // Character 12 is a form feed, which starts the next part on a new page.
    if (!TechSet2[40])
        AppendWordBlock(QString(QChar(12)), WordMainTxtFont);
}

void WriteHeading(const Ops &doc)
{
    const modelnamer &model = doc.CurMod->dp.cm;
    // The line with the date and the kind of document belongs to the operation table and is
    // dropped when TechSet1[2] is off; the product line below is written regardless.
    if (TechSet1[2])
        AppendWordBlock(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) +
                            (doc.FormByParts
                                 ? QStringLiteral("         Разделение труда")
                                 : QStringLiteral("     Технологическая последовательность изготовления")) +
                            Br,
                        WordHeadTxtFont);
    AppendWordBlock(QStringLiteral("Изделие : ") + model.name + QStringLiteral("   ") + model.modelname +
                        QStringLiteral(" (Размер : ") + doc.ThrSize.SName + u')' + Br,
                    WordHeadTxtFont);
}

// The cells of a machine's row of the thread table, 1..9; a machine without thread factors has only its first
// four (cells, the count written). Cell 10 belongs to the thread types.
std::array<QString, 10> ThreadRow(const MashData &m, int32_t number, int32_t &cells)
{
    std::array<QString, 10> row;
    cells = 4;
    row[0] = PadRightStr(QString::number(number), 4);
    row[1] = m.NameMachine;
    row[2] = m.TypeSteg;
    row[3] = m.NSteg;
    // Factors are floats, so anything below 0.001 in size counts as none. The row then keeps its
    // first four cells, and the caller writes no others.
    if (std::all_of(m.koef.begin(), m.koef.end(), [](float f) { return std::abs(f) < 0.001f; }))
        return row;
    // TechSet1[24] chooses between the thread's weight and its two numbers, written for example as
    // 40/2.
    const auto mass = [](const YarnR &y) {
        return TechSet1[24] ? FloatToFixed(y.Weight, 5, 1)
                            : QString::number(y.Up) + u'/' + QString::number(y.Down);
    };
    // A line for each position that takes thread, named, with its own thread, as the view and the report
    // list them: a position of no factor has no line.
    const float length = m.oxx.LenSeam + m.oxx.LenChains;
    QStringList kinds, masses, factors, lengths, used;
    // k counts the thread positions from 1, while MachThreadKind reports through slot which factor
    // belongs to that position. Slot counts from 0 in koef, but the matching thread is at slot + 1
    // in TypeThread.
    for (int32_t k = 1; k <= CountMachThreads(m); ++k) {
        int32_t slot = -1;
        kinds << MachThreadKind(m, k, slot);
        const float f = m.koef[std::size_t(slot)];
        masses << mass(m.TypeThread[std::size_t(slot + 1)]);
        factors << PadLeftStr(FloatToFixed(f, 6, 1), 8);
        lengths << FloatToFixed(length, 8, 1);
        used << FloatToFixed(ThreadLength(length, f), 8, 1);
    }
    // All five lists got one entry per position, so line n of each cell speaks of the same thread.
    // Skipping an entry in one list would shift its lines against the others.
    row[4] = kinds.join(Br);
    row[5] = masses.join(Br);
    row[6] = factors.join(Br);
    row[7] = lengths.join(Br);
    row[8] = used.join(Br);
    cells = 9;
    return row;
}

// A thread type's line of column 10: Tex, metres and grams.
QString ThreadTypeText(const ThrType &t)
{
    return PadLeftStr(TrimStr(t.ThreadType.Tex), 10) + u' ' + FloatToFixed(ThreadMetres(t.ThreadLen), 9, 3) +
           u' ' + FloatToFixed(ThreadGrams(t.ThreadLen, t.ThreadType.Weight), 6, 1);
}

// The thread table's columns in their width units, as wide as their headings' words and their values need,
// and the table within the room of the page.
void SetThreadColumnWidths(const QStringList &heads, const std::vector<std::vector<QString>> &texts)
{
    static const int32_t units[10] = {5, 18, 12, 12, 12, 8, 10, 10, 10, 30};
    std::vector<TWordColumnFit> fits;
    for (int32_t c = 0; c < 10; ++c) {
        // The machine's name may wrap at its words; everything else is a number or a code.
        const bool free = c == 1;
        // Starts from the width of an empty cell, so a column without any values still gets a
        // usable minimum.
        double values = WordCellPoints(QString(), WordMainTxtFont, false);
        for (const QString &text : texts[std::size_t(c)])
            values = std::max(values, WordCellPoints(text, WordMainTxtFont, free));
        TWordColumnFit fit;
        // The column needs room for its widest value and for the longest word of its heading,
        // whichever is more.
        fit.Need = std::max(values, WordCellPoints(heads[c], WordHeadTableFont, true));
        // The preferred width follows the page scale: 18 units at a scale of 1.4 give 25.2,
        // rounded to 25.
        fit.Want = double(RoundHalfEven(double(units[c]) * double(ColumnScale)));
        fit.Given = true;
        // The lower limit when the table has to be squeezed: the machine column may shrink to the
        // width of five digits, the others no further than their values.
        fit.Floor = free ? std::min(fit.Need, WordCellPoints(QStringLiteral("00000"), WordMainTxtFont, false))
                         : values;
        fits.push_back(fit);
    }
    // Word columns are numbered from 1, while the fits were gathered from 0.
    int32_t column = 1;
    for (const double points : FitWordColumns(fits, WordTableRoom()))
        SetWordColumnPoints(points, column);
}

void WriteThreadTable(const Ops &doc)
{
    // The machines' seam and chain lengths as the lines give them now, as the view shows them.
    CollectUsedMachines();
    // Comes after the machines are collected and before ThreadTypesWithLength below, which selects
    // from the thread types.
    BuildThreadTypes();
    AppendWordBlock(QString(3, Br) +
                        QStringLiteral("  2. Расчет расхода швейных ниток в единицах длины и веса") +
                        QString(2, Br),
                    WordHeadTxtFont);
    // The count bounds the loops over UsedMachines, so it is kept within that array's limit.
    const int32_t machines = ClampI(doc.NumberUsedMach, 0, MaxUsedMach);
    // The summary in column 10 is a table of its own: the threads with a length one after another, so that
    // no row seems to say which machine used a thread.
    const std::vector<int32_t> summary = ThreadTypesWithLength();
    const int32_t types = int32_t(summary.size());
    // One header row plus the longer of the two lists: 3 machines and 5 thread types make 6 rows.
    AddWordTableAt(InsertPos - 1, std::max(machines + 1, types + 1), 10);
    // A landscape page widens the preferred widths. This has to happen before
    // SetThreadColumnWidths, which multiplies its units by the scale.
    if (WordPageOrient == 1)
        ColumnScale *= 1.4f;

    static const char16_t *const header[10][3] = {
        {u"", u" N ", u""},
        {u"", u"     Наименование", u"        машины"},
        {u"", u"     Вид", u"    стежка"},
        {u"    Число", u"   стежков", u"   в 5 см"},
        {u" Наименов.", u" петлеобр.", u"  органов"},
        {u"Масса", u" м*м", u"нити"},
        {u"", u" Коэф.", u"уработки"},
        {u"  Длина", u"   шва", u"   см"},
        {u" Расход", u"  ниток", u"   см"},
        {u"       Суммарный расход ниток", u"    Текс     Расход    Расход ", u"    нити       м         г"},
    };
    QStringList heads;
    for (int32_t c = 0; c < 10; ++c)
        heads << QString::fromUtf16(header[c][0]) + Br + QString::fromUtf16(header[c][1]) + Br +
                     QString::fromUtf16(header[c][2]);
    // Every cell's text first, so that the columns take the widths their texts need.
    std::vector<std::array<QString, 10>> rows(std::size_t(machines) + 1);
    std::vector<int32_t> cellsOf(std::size_t(machines) + 1, 0);
    std::vector<std::vector<QString>> texts(10);
    for (int32_t i = 1; i <= machines; ++i) {
        rows[std::size_t(i)] = ThreadRow(doc.UsedMachines[i], i, cellsOf[std::size_t(i)]);
        // Only cells that will be written take part in the width calculation.
        for (int32_t c = 0; c < cellsOf[std::size_t(i)]; ++c)
            texts[std::size_t(c)].push_back(rows[std::size_t(i)][std::size_t(c)]);
    }
    for (const int32_t t : summary)
        texts[9].push_back(ThreadTypeText(ThreadTypes[std::size_t(t)]));
    // The widths are set while the table is still empty, from texts already complete for all ten
    // columns.
    SetThreadColumnWidths(heads, texts);

    for (int32_t c = 0; c < 10; ++c)
        WriteWordHeaderCell(1, c + 1, heads[c]);

    const auto cell = [](int32_t row, int32_t col, const QString &text) {
        WriteWordCellInFont(row, col, text, WordMainTxtFont, AlignLeft);
    };
    // Row 1 holds the headings, so machine i goes to row i + 1.
    for (int32_t i = 1; i <= machines; ++i)
        for (int32_t c = 0; c < cellsOf[std::size_t(i)]; ++c)
            cell(i + 1, c + 1, rows[std::size_t(i)][std::size_t(c)]);
    // The summary is filled from row 2 downwards, independently of the machine beside it.
    for (int32_t j = 0; j < types; ++j)
        cell(j + 2, 10, texts[9][std::size_t(j)]);
    // InsertPos has to leave the table first; the line break below would otherwise not land after
    // it.
    WordPositionAfterTable();
    if (WordDocument)
        InsertPos += WordDocument->InsertText(InsertPos, QString(Br));
}

QString DocumentName(const Ops &doc)
{
    return doc.CurMod->dp.cm.name + u'_' + QString::number(doc.CurMod->dp.cloun);
}

} // namespace

QString WordStyleText(uint8_t style)
{
    // Only these four bits decide whether a style is plain; other bits are ignored.
    if ((style & (fsBold | fsItalic | fsUnderline | fsStrikeOut)) == 0)
        return MsgOpWrdDlg("TWX32", u"Обычный");
    QString text;
    if (style & fsBold)
        text += MsgOpWrdDlg("TWX33", u"жирный");
    if (style & fsItalic)
        text += MsgOpWrdDlg("TWX34", u"курсив");
    if (style & fsUnderline)
        text += MsgOpWrdDlg("TWX35", u"подчеркнутый");
    return text;
}

QString WordIndicatorsText(double t, double s, int32_t w, double cost)
{
    // Wraps a plain number of seconds as a total, so both overloads share one layout.
    TTimeTotal time;
    time.Add(t);
    return WordIndicatorsText(time, s, w, cost);
}

QString WordIndicatorsText(const TTimeTotal &time, double s, int32_t w, double cost)
{
    // Each figure as the view, the division windows and the report give it: the product's time in the totals'
    // decimals, the takt as the place model has it, outputs per shift in the output format of the work
    // settings.
    int32_t width = 0, timeDecimals = 0;
    // Only the number of decimals is taken from the format; the width here is fixed at 7.
    ParseNumFormat(TimeFormatAlt, width, timeDecimals);
    // Two readings of the same total: t in seconds feeds the takt and the outputs, while shown
    // follows TimeUnitSeconds and is used for the printed time alone.
    const double t = time.Seconds();
    const double shown = time.In(TimeUnitSeconds);
    // Time per product divided among the workers: 1200 s and 10 workers give a takt of 120 s.
    // Without workers it stays 0, which avoids a division by zero.
    const double takt = w > 0 ? t / double(w) : 0.0;
    // Trimmed before padding, so that blanks from the output format do not push the number out of
    // its column.
    const auto output = [](double pieces) {
        return PadLeftStr(TrimStr(FormatFloatWD(WorkInfo.OutFx, false, pieces)), 7);
    };
    const QString lines[7][2] = {
        {QStringLiteral("1. Затрата времени на пошив,              сек/час :     "),
         PadLeftStr(TrimStr(FloatToFixed(shown, 7, timeDecimals)), 7) + QStringLiteral(" / ") +
             TrimStr(FloatToFixed(shown / 3600.0, 7, 2))},
        {QStringLiteral("2. Продолжительность смены,                   сек :     "), FloatToFixed(s, 7, 0)},
        {QStringLiteral("3. Расчетный такт процесса,                   сек :     "),
         FloatToFixed(takt, 7, 1)},
        {QStringLiteral("4. Выпуск в смену,                            шт. :     "),
         output(ShiftOutput(s, takt))},
        {QStringLiteral("5. Количество рабочих фактическое,           чел. :     "),
         FloatToFixed(float(w), 7, 0)},
        {QStringLiteral("6. Производительность труда рабочего в смену, шт. :     "),
         output(ShiftOutput(s, t))},
        // The product's cost in the currency and the totals' format every other output gives it in.
        {QStringLiteral("7. Стоимость обработки,                      ") +
             PadLeftCells(TrimStr(WorkInfo.RubSym), 4) + QStringLiteral(" :     "),
         PadLeftStr(FormatPriceTotal(cost), 7)},
    };
    QString text;
    for (const auto &line : lines)
        text += line[0] + line[1] + Br + Br;
    return text + Br + Br;
}

bool ExportTechToWord()
{
    Ops &doc = *CurOps;
    // Nothing is started when the technology has no lines or when both the operation table and the
    // thread table are switched off.
    if (LineCount(doc) < 1 || !(TechSet1[2] || TechSet1[3]))
        return false;
    InitTechUnitTexts();
    // A named object lives until the function returns, so it covers the title page and every
    // table; an unnamed one would be gone after this statement.
    const TWordTimesHeld held;
    // Has to come before the first AppendWordBlock, as everything below adds to this document.
    StartWordDocument();
    if (TechSet1[0]) {
        int32_t count = 0;
        const QString title = ReadTextFileWhole(GetTitleBeginFileName(), count);
        // Each line of the file ends its line, the last one too: the heading starts on a line of its own.
        AppendWordBlock(count > 0 ? title + Br : title, WordAddTxtFont);
    }
    // The title page exists only for a division of labour; for a plain sequence TechSet2[36] has
    // no effect.
    const bool titlePage = TechSet2[36] && doc.FormByParts;
    if (titlePage)
        WriteTitlePage(doc);
    // Any one of these three switches suppresses the heading.
    if (!(TechSet2[37] || TechSet2[38] || TechSet2[40]))
        WriteHeading(doc);
    // The tables by section are used only for a division of labour with TechSet1[15] off; every
    // other case gets the single sequence table.
    if (TechSet1[2]) {
        if (doc.FormByParts && !TechSet1[15])
            WriteWordSectionTables();
        else
            WriteWordSequenceTable();
    }
    // The thread table accompanies the sequence alone, so a division of labour never gets one,
    // even with TechSet1[3] on.
    if (TechSet1[3] && !doc.FormByParts)
        WriteThreadTable(doc);
    // Skipped with a title page, because WriteTitlePage has already dealt with the closing text.
    if (TechSet1[1] && !titlePage)
        WriteEndFile();
    return ShowWordDocument(DocumentName(doc));
}

bool ExportCardToWord(const Op &op)
{
    const Ops &doc = *CurOps;
    StartWordDocument();
    const QString head = QStringLiteral("                  МОДЕЛЬ : ") + doc.CurMod->dp.cm.name + Br +
                         QStringLiteral("             КАРТА ТЕХНИЧЕСКИХ УСЛОВИЙ ") + Br +
                         QStringLiteral("                   к операции : ") + QString::number(op.OpNum) + Br +
                         op.OpName + Br + QStringLiteral("    Время выполнения            ") +
                         SecondsToMinSec(RoundSingle(GetOpNormTime(op))) + Br + Br;
    AppendWordBlock(head, WordHeadTxtFont);
    QString steps;
    int32_t n = 0;
    // The stored count is limited to the size of the step array before it is used as an index
    // bound.
    for (int32_t i = 0; i < ClampI(op.NumStep, 0, MaxOpSteps); ++i) {
        const QString step = op.OpSteps[std::size_t(i)];
        // Empty steps are passed over without using a number: the steps A, empty, B are printed as
        // 1 and 2.
        if (step.isEmpty())
            continue;
        steps += PadRightStr(QString::number(++n), 4) + QStringLiteral("  ") + step + Br;
    }
    AppendWordBlock(steps + Br + Br, WordMainTxtFont);
    const QString picture = TempPictureFileName();
    // A picture is tried only when the operation names one, its temporary file exists and a
    // document is open.
    if (!TrimStr(op.OpPicName).isEmpty() && FileFound(picture) && WordDocument) {
        // The picture goes just before the current end, behind four blanks used as an indent;
        // hence the offset of 4 below. The limit keeps the position from going below 0.
        const int32_t at = std::max(0, InsertPos - 1);
        InsertPos += WordDocument->InsertText(at, QStringLiteral("    "));
        // A factor of 0.75 turns pixels at 96 per inch into points at 72 per inch, so 400 x 200
        // pixels become 300 x 150 points. An inserted picture takes one position in the text,
        // which is why InsertPos grows by one. A failure is reported, and the card is still shown
        // without it.
        const QImage image(picture);
        // The card's picture control is 300 x 320 pixels; the document measures in points.
        if (image.isNull() ||
            !WordDocument->InsertPicture(at + 4, image, image.width() * 0.75, image.height() * 0.75))
            ShowError(MsgOpWrdDlg("TWX36", u"Нет рисунка: ") + picture);
        else
            ++InsertPos;
    }
    return ShowWordDocument(doc.CurMod->dp.cm.name + u'_' + QString::number(op.OpNum));
}

// ---- the dialog -------------------------------------------------------------------------------------------

TExportMSWord::TExportMSWord(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ExportMSWord"));
    setWindowTitle(MsgOpWrdDlg("TWX00", u"Экспорт  MS Word"));
    // Sets the object name and returns the same pointer with its own type, so a control can be
    // created, named and stored in one expression.
    const auto named = [](auto *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };

    RadioButton1 = named(new QRadioButton(MsgOpWrdDlg("TWX20", u"Книжная"), this), QStringLiteral("RadioButton1"));
    RadioButton2 = named(new QRadioButton(MsgOpWrdDlg("TWX21", u"Альбомная"), this), QStringLiteral("RadioButton2"));
    Edit1 = named(new TNumberEdit(200, 1500, TNumberEdit::Whole, this), QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(70);
    MarkRequired(Edit1, MsgOpWrdDlg("TWX23", u"Ширина листа"));
    auto *page = new QGridLayout;
    page->addWidget(named(new QLabel(MsgOpWrdDlg("TWX22", u"Ориентация"), this), QStringLiteral("Label5")), 0, 0);
    page->addWidget(RadioButton1, 0, 1);
    page->addWidget(RadioButton2, 0, 2);
    page->addWidget(named(new QLabel(MsgOpWrdDlg("TWX23", u"Ширина листа"), this), QStringLiteral("Label14")), 1, 0);
    page->addWidget(Edit1, 1, 1);

    auto *widths = new QGroupBox(MsgOpWrdDlg("TWX24", u" Размеры полей "), this);
    widths->setObjectName(QStringLiteral("GroupBox1"));
    auto *widthGrid = new QGridLayout(widths);
    for (int32_t e = 2; e <= 18; ++e) {
        const TWidthEdit &w = WidthEdits[e];
        QLineEdit *edit = named(new TNumberEdit(0, w.Max, TNumberEdit::Whole, this), QStringLiteral("Edit%1").arg(e));
        edit->setMaximumWidth(50);
        Edits[std::size_t(e)] = edit;
        // Nine rows in two pairs of columns, label and edit: edit 2 lands in row 0, column 0, edit
        // 11 in row 0, column 2, and edit 18 in row 7, column 2.
        const int32_t row = (e - 2) % 9, col = (e - 2) / 9 * 2;
        widthGrid->addWidget(new QLabel(MsgOpWrdDlg(w.Key, w.Label), this), row, col);
        widthGrid->addWidget(edit, row, col + 1);
        // textEdited reports typing only, so the setText calls of FormActivate do not come back
        // here as changes.
        connect(edit, &QLineEdit::textEdited, this, [this, e] { WidthEdited(e); });
    }
    InfoBtn = named(new QPushButton(MsgOpWrdDlg("TWX25", u"Информация"), this), QStringLiteral("InfoBtn"));
    // Placed in row 9, below the nine rows of edits.
    widthGrid->addWidget(InfoBtn, 9, 2, 1, 2);

    auto *fonts = new QGroupBox(MsgOpWrdDlg("TWX26", u"Шрифт"), this);
    fonts->setObjectName(QStringLiteral("GroupBox2"));
    auto *fontGrid = new QGridLayout(fonts);
    static const char *const panelKeys[4] = {"TWX27", "TWX28", "TWX29", "TWX30"};
    static const char16_t *const panelNames[4] = {u"Заголовок", u"Текст", u"Таблица", u"Вставка"};
    for (int32_t p = 0; p < 4; ++p) {
        fontGrid->addWidget(new QLabel(MsgOpWrdDlg(panelKeys[p], panelNames[p]), this), p, 0);
        FontLabels[std::size_t(p)] = named(new QLabel(this), QStringLiteral("FontLabel%1").arg(p + 1));
        fontGrid->addWidget(FontLabels[std::size_t(p)], p, 1);
        FontButtons[std::size_t(p)] =
            named(new QPushButton(QStringLiteral("---"), this), QStringLiteral("FontBtn%1").arg(p + 1));
        fontGrid->addWidget(FontButtons[std::size_t(p)], p, 2);
        connect(FontButtons[std::size_t(p)], &QPushButton::clicked, this, [this, p] { FontClick(p); });
    }

    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(MsgOpWrdDlg("TWX31", u"Отмена"), this), QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(page);
    layout->addWidget(widths);
    layout->addWidget(fonts);
    layout->addLayout(buttons);

    // The orientation and the fonts are stored with OK, like the widths; Cancel drops them.
    connect(RadioButton1, &QRadioButton::clicked, this, [] { WordPageOrient = 0; });
    connect(RadioButton2, &QRadioButton::clicked, this, [] { WordPageOrient = 1; });
    connect(Edit1, &QLineEdit::textEdited, this, &TExportMSWord::PaperWidthEdited);
    connect(InfoBtn, &QPushButton::clicked, this, [this] { ShowMainMemoStruct(this, true); });
    connect(BitBtn1, &QPushButton::clicked, this, &TExportMSWord::OkClick);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

// Copies the global settings, indexed like the edits. FormActivate keeps such a copy as saved_,
// and OkClick takes another to see whether anything changed, so a new setting has to be added both
// here and in PutBack.
TExportMSWord::TWordSettings TExportMSWord::CurrentSettings()
{
    TWordSettings s;
    for (int32_t p = 0; p < 4; ++p)
        s.Fonts[std::size_t(p)] = *PanelFont(p);
    s.PageOrient = WordPageOrient;
    s.PaperWidth = WordPaperWidth;
    for (int32_t e = 2; e <= 18; ++e)
        s.Widths[std::size_t(e)] = WidthField(WidthEdits[e].Field);
    return s;
}

// The reverse of CurrentSettings: it restores the values in memory and writes nothing to storage.
void TExportMSWord::PutBack(const TWordSettings &s)
{
    for (int32_t p = 0; p < 4; ++p)
        *PanelFont(p) = s.Fonts[std::size_t(p)];
    WordPageOrient = s.PageOrient;
    WordPaperWidth = s.PaperWidth;
    for (int32_t e = 2; e <= 18; ++e)
        WidthField(WidthEdits[e].Field) = s.Widths[std::size_t(e)];
}

// Qt also calls this for the Esc key and for closing the window, so these drop the changes just as
// the Cancel button does.
void TExportMSWord::reject()
{
    PutBack(saved_);
    done(mrCancel);
}

void TExportMSWord::showEvent(QShowEvent *event)
{
    // The dialog object is kept between calls, so its controls are filled again at each showing,
    // before it becomes visible.
    FormActivate();
    QDialog::showEvent(event);
}

void TExportMSWord::ShowFonts()
{
    for (int32_t p = 0; p < 4; ++p) {
        const TFont &f = *PanelFont(p);
        QLabel *label = FontLabels[std::size_t(p)];
        label->setText(f.Name + QStringLiteral(", ") + QString::number(f.Size) + QStringLiteral(", ") +
                       WordStyleText(f.Style));
        // The label shows a sample of the style only; the font's name and size appear as text and
        // leave the label's own font family and size alone.
        QFont shown = label->font();
        shown.setBold(f.Style & fsBold);
        shown.setItalic(f.Style & fsItalic);
        shown.setUnderline(f.Style & fsUnderline);
        label->setFont(shown);
    }
}

void TExportMSWord::FormActivate()
{
    filling_ = true;
    // The stored fonts are read before the labels are filled and before the snapshot is taken, so
    // that both reflect them.
    LoadWordFonts();
    RadioButton1->setChecked(WordPageOrient == 0);
    RadioButton2->setChecked(WordPageOrient == 1);
    PendingPaperWidth = WordPaperWidth;
    Edit1->setText(QString::number(WordPaperWidth));
    ShowFonts();
    for (int32_t e = 2; e <= 18; ++e) {
        const TWidthEdit &w = WidthEdits[e];
        QLineEdit *edit = Edits[std::size_t(e)];
        edit->setText(QString::number(WidthField(w.Field)));
        // A width whose column is switched off in TechSet1 is shown but cannot be edited.
        edit->setEnabled(w.Switch < 0 || TechSet1[std::size_t(w.Switch)]);
    }
    filling_ = false;
    // Taken last, once everything is loaded: this is the state that Cancel returns to and OK
    // compares with.
    saved_ = CurrentSettings();
}

void TExportMSWord::PaperWidthEdited()
{
    // Taken as it is typed when it is a width in range; OK takes, or refuses, what else stays typed.
    int32_t n = 0;
    // Typing 210 passes through 2 and 21, which are below 200 and leave the pending width alone;
    // only 210 is taken.
    if (TextToInt(TrimStr(Edit1->text()), n) && n >= 200 && n <= 1500)
        PendingPaperWidth = n;
}

void TExportMSWord::WidthEdited(int32_t edit)
{
    const TWidthEdit &w = WidthEdits[edit];
    int32_t n = 0;
    // Unlike the paper width, an accepted number goes straight into the global setting, and Cancel
    // has to put it back. With a limit of 200, typing 250 stores 2 and then 25, and the last digit
    // is not taken.
    if (TextToInt(TrimStr(Edits[std::size_t(edit)]->text()), n) && n >= 0 && n <= w.Max)
        WidthField(w.Field) = n;
}

void TExportMSWord::FontClick(int32_t panel)
{
    TFont &f = *PanelFont(panel);
    QFont font = f.ToQFont();
    // A cancelled font dialog leaves the stored font as it was.
    if (!DialogService().FontDialog(font))
        return;
    const TFont chosen = TFont::FromQFont(font);
    // Name, size and style are copied one by one, so any other member of the stored font keeps its
    // value.
    f.Name = chosen.Name;
    f.Size = chosen.Size;
    f.Style = chosen.Style;
    ShowFonts();
}

void TExportMSWord::OkClick()
{
    // When the numbers are not accepted the dialog stays open, and nothing is saved or exported.
    if (!TakeNumbers(*this))
        return;
    // Read again from the edit, because PaperWidthEdited ignores text that is out of range and the
    // pending value may be older than what is shown.
    PendingPaperWidth = static_cast<TNumberEdit *>(Edit1)->Int();
    // Edits that are disabled keep their stored width.
    for (int32_t e = 2; e <= 18; ++e)
        if (Edits[std::size_t(e)]->isEnabled())
            WidthField(WidthEdits[e].Field) = static_cast<TNumberEdit *>(Edits[std::size_t(e)])->Int();
    // Moved into the global setting before the comparison below, which would otherwise miss a
    // changed paper width.
    WordPaperWidth = std::max(PendingPaperWidth, 200);
    // Settings as they were are not written again.
    if (!(CurrentSettings() == saved_)) {
        SaveWordFonts();
        SaveWorkInfo();
    }
    // For a single operation the dialog only sets the layout; its result tells the caller how it
    // was closed.
    if (!OneOperation) {
        // The wait cursor needs a QApplication; with another kind of application object the cast
        // gives null and the cursor is left alone.
        const bool cursor = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
        if (cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        ExportTechToWord();
        if (cursor)
            QApplication::restoreOverrideCursor();
    }
    // Ends the dialog without passing through reject(), so the new settings stay in force.
    done(mrOk);
}

TExportMSWord &ExportMSWordDialog(QWidget *owner)
{
    // One dialog is kept between calls. QPointer turns null when the owner destroys it, and the
    // next call then creates a new one; the owner passed in matters only at creation.
    static QPointer<TExportMSWord> dialog;
    if (!dialog)
        dialog = new TExportMSWord(owner);
    return *dialog;
}

int32_t ExecExportMSWord(QWidget *owner, bool oneOperation)
{
    TExportMSWord &dialog = ExportMSWordDialog(owner);
    // Set at every call, because the kept dialog would otherwise still hold the mode of its
    // previous use.
    dialog.OneOperation = oneOperation;
    return dialog.exec();
}
