/*
 * Fills and shows two reports, the technology report with its lines, sections, machines and
 * threads, and the card of one operation. PrepareTech works out the figures of the technology in
 * CurOps, sets the row counts of the data sets and fits the columns; only then can the report be
 * prepared. While it is prepared, the data set handlers filter rows and work out the current
 * section, and TechValue answers the template's variables, passing line and thread names on to
 * LineValue and ThreadValue. These answers depend on the record numbers the data sets stand at and
 * on the shared Section and Times.
 */
#include "f_frtech.h"

#include "Frrx.h"
#include "d_Common.h"
#include "d_baseinit.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_globl.h"
#include "dt_norm.h"
#include "dt_ops.h"
#include "dt_render.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "fr_r0.h"
#include "p_inifile.h"
#include "rp_paint.h"

#include <QImage>
#include <QRegularExpression>

#include <memory>

// Added to the grams of the thread summary, not to its metres: with 10 a thread of 50 g is shown
// as 55 g.
float ThreadReservePercent = 0;

namespace
{

// Names tested with this are answered in any letter case, those tested with IsExactly just as
// written.
bool Is(const QString &name, const char *variable)
{
    return name.compare(QLatin1String(variable), Qt::CaseInsensitive) == 0;
}

// Variables the report asks for by their exact name.
bool IsExactly(const QString &name, const char *variable)
{
    return name == QLatin1String(variable);
}

// A figure of a double, or a Single as the decimal it stands for.
template <class T> QString Fixed(T x, int32_t w, int32_t d)
{
    return TrimStr(FloatToFixed(x, w, d));
}

// A total time with the unit it is in, as the view and the word-processor export name it: the table's
// heading names another unit where the totals' differs.
QString WithTotalsUnit(const QString &time)
{
    return TrimStr(time) + u' ' + TrimStr(GetTimeUnitCaption(TimeUnitAlt));
}

// The line-dependent variables that a node header answers too.
bool NodeVariable(const QString &name)
{
    return IsExactly(name, "OPNum") || IsExactly(name, "OPName");
}

// The captions of the built-in templates by the language's keys, a key per line of a memo; a line without a
// key (a variable alone) stays as the template has it, and so does a line whose key the language lacks.
struct TCaptionKeys {
    const char *Memo;
    // Matched to the memo's lines by position; a null holds the place of a line without a key, as
    // for the fourth line of Memo1 in CardCaptions.
    std::vector<const char *> Keys;
};

// One key may serve several memos, as TFR22 does for Memo69 and Memo29; a memo with two keys has
// two lines to translate.
const std::vector<TCaptionKeys> TechReportCaptions = {
    {"Memo1", {"TFR01"}},  {"Memo2", {"TFR02"}},  {"Memo3", {"TFR03"}},           {"Memo4", {"TFR04"}},
    {"Memo5", {"TFR05"}},  {"Memo6", {"TFR06"}},  {"Memo7", {"TFR07", "TFR08"}},  {"Memo8", {"TFR09"}},
    {"Memo9", {"TFR10"}},  {"Memo10", {"TFR11"}}, {"Memo85", {"TFR12", "TFR13"}}, {"Memo66", {"TFR14"}},
    {"Memo14", {"TFR15"}}, {"Memo76", {"TFR16"}}, {"Memo15", {"TFR17"}},          {"Memo16", {"TFR18"}},
    {"Memo17", {"TFR19"}}, {"Memo18", {"TFR20"}}, {"Memo82", {"TFR21"}},          {"Memo69", {"TFR22"}},
    {"Memo29", {"TFR22"}}, {"Memo68", {"TFR23"}}, {"Memo31", {"TFR23"}},          {"Memo70", {"TFR24"}},
    {"Memo32", {"TFR25"}}, {"Memo71", {"TFR26"}}, {"Memo40", {"TFR27"}},          {"Memo50", {"TFR28"}},
    {"Memo52", {"TFR29"}}, {"Memo53", {"TFR10"}}, {"Memo54", {"TFR30"}},          {"Memo55", {"TFR31"}},
    {"Memo56", {"TFR32"}}, {"Memo57", {"TFR33"}}, {"Memo58", {"TFR34"}},          {"Memo59", {"TFR35"}},
    {"Memo60", {"TFR31"}}, {"Memo61", {"TFR36"}}, {"Memo62", {"TFR37"}},          {"Memo41", {"TFR38"}},
    {"Memo63", {"T350"}},  {"Memo42", {"TFR39"}},
};

const std::vector<TCaptionKeys> CardCaptions = {
    {"Memo1", {"TFR40", "TFR41", "TFR42", nullptr, "TFR43"}},
};

// A caption is template text, not a message: its underscores are signature lines, which the reading of
// messages would turn into blanks.
QString TemplateCaption(const char *key, const QString &deflt)
{
    // The empty default makes a missing key and a blank text look alike, and both fall back to the
    // template's own line. Without a message file the template's text stands as well.
    const QString text =
        TechMsgIni ? TrimStr(TechMsgIni->ReadString(QStringLiteral("TECH"), QLatin1String(key), QString()))
                   : QString();
    return text.isEmpty() ? deflt : text;
}

void TranslateCaptions(TReport &report, const std::vector<TCaptionKeys> &captions)
{
    for (const TCaptionKeys &c : captions) {
        TReportObject *memo = report.FindObject(QLatin1String(c.Memo));
        if (!memo)
            continue;
        QStringList lines = memo->Text.split(u'\n');
        // Stops at the shorter of the two lists, so a template with fewer lines than keys is not
        // overrun and lines beyond the keys stay. A line whose key has no text is put back without
        // its outer blanks.
        for (std::size_t i = 0; i < c.Keys.size() && i < std::size_t(lines.size()); ++i)
            if (c.Keys[i])
                lines[qsizetype(i)] = TemplateCaption(c.Keys[i], lines[qsizetype(i)].trimmed());
        memo->Text = lines.join(u'\n');
    }
}

} // namespace

// ---- the data ---------------------------------------------------------------------------------------------

void FindUsedSections(const Ops &doc, TUsedSections &used)
{
    used = TUsedSections();
    const int32_t lines = LineCount(doc);
    // Place 0 is the work at no place: listed while there is any, as the view lists it, so that the sections
    // add up to the product.
    for (int32_t s = 0; s <= MaxPlace; ++s) {
        for (int32_t i = 1; i <= lines; ++i) {
            const Op &line = doc.o[i];
            // One line with work at the place is enough, and the break keeps the place from being
            // listed twice. The count is raised before the write, so the list starts at index 1:
            // work at places 0 and 3 gives Section[1] = 0, Section[2] = 3 and Count = 2.
            if (line.OpType == 1 && OpWorkedAt(doc, i, s)) {
                used.Section[std::size_t(++used.Count)] = s;
                break;
            }
        }
    }
}

namespace
{
// Writes each line's main place into its first place entry. Both callers do this before they build
// a TShownTimes from the document, so that the times are worked out from the corrected places.
// Lines that already agree are not opened for editing.
void MainPlacesFirst(Ops &doc)
{
    for (int32_t i = 1; i <= LineCount(doc); ++i)
        if (doc.o[i].OPUCh.nom[0] != doc.o[i].OpNPart)
            doc.o.Edit(std::size_t(i)).OPUCh.nom[0] = doc.o[i].OpNPart;
}
} // namespace

// Edits the document and works out the times of the whole technology for one section. Where
// several sections are wanted, the form below takes times that were built once.
TSectionTotals CalcSectionTotals(Ops &doc, int32_t section)
{
    MainPlacesFirst(doc);
    return CalcSectionTotals(TShownTimes(doc), section);
}

TSectionTotals CalcSectionTotals(const TShownTimes &times, int32_t section)
{
    TSectionTotals t;
    t.Section = section;
    // The time as its lines show it, the price as the places' column over the product's shows it; the output,
    // the load and the mean grade from its seconds.
    const TPlaceFigures &place = times.Model().Place(section);
    t.Price = times.PlacePrice(section);
    t.Time = place.Time;
    t.TimeText = times.PlaceTotal(section).Text();
    t.Output = ShiftOutputOf(place.Time);
    t.MeanGrade = place.MeanGrade();
    const double takt = times.Model().Takt();
    // The load is a ratio, not a percentage: a place time of 90 against a takt of 60 gives 1.5. A
    // takt below 0.001 counts as none and gives 0 instead of a division by almost nothing.
    t.Load = takt >= 0.001 ? place.Time / takt : 0.0;
    return t;
}

// Finds the k-th thread in use, counted from 1 over the coefficients that are not zero, and gives
// its index in koef through slot. With coefficients 1.2, 0 and 2.5, k = 2 gives slot 2; k = 3
// finds nothing, so the text is empty and slot stays -1.
QString MachThreadKind(const MashData &mach, int32_t k, int32_t &slot)
{
    static const char *const keys[3] = {"T966", "T967", "T968"};
    static const char16_t *const names[3] = {u"игла", u"петлитель", u"раскладчик"};
    slot = -1;
    int32_t found = 0;
    for (int32_t s = 0; s < 3; ++s) {
        if (!NonZeroF(mach.koef[std::size_t(s)]))
            continue;
        if (++found == k) {
            slot = s;
            return Tech(keys[s], names[s]);
        }
    }
    return {};
}

QStringList CardStepLines(const Op &op)
{
    QStringList lines;
    // The stored count is held within the array before it is used as a bound. The steps are
    // numbered from 1 but stored from 0, and a number below 10 gets a leading blank so that the
    // numbers line up.
    const int32_t steps = ClampI(op.NumStep, 0, MaxOpSteps);
    for (int32_t i = 1; i <= steps; ++i)
        lines << QStringLiteral("%1 . ").arg(i, 2) + op.OpSteps[std::size_t(i - 1)];
    return lines;
}

// ---- the report window ------------------------------------------------------------------------------------

Tfrxtechx::Tfrxtechx()
{
    frxopers.Name = QStringLiteral("frxopers");
    frxuch.Name = QStringLiteral("frxuch");
    frxtex.Name = QStringLiteral("frxtex");
    frxTex1.Name = QStringLiteral("frxTex1");
    // Only the technology report walks data sets; the card takes its values from curop.
    for (TUserDataSet *ds : {&frxopers, &frxuch, &frxtex, &frxTex1})
        frxReport1.AddDataSet(ds);

    // Hides the band at the start of each pass over the lines. FilterOperRow shows it again at the
    // first line that stands in the current section, so a section without lines leaves it hidden.
    frxopers.OnFirst = [this](TUserDataSet &) {
        if (DetailData4)
            DetailData4->Visible = false;
    };
    frxopers.OnMove = [this](TUserDataSet &ds) { return FilterOperRow(ds.RecNo); };
    const auto sectionMove = [this](TUserDataSet &ds) {
        // The record number counts from 0 and the list of sections from 1. The result stays in
        // Section, where the section variables and the per-section filter of FilterOperRow read
        // it, so this has to run before the section's lines are walked.
        Section = CalcSectionTotals(Figures(),
                                    UsedSections.Section[std::size_t(ClampI(ds.RecNo + 1, 0, MaxPlace + 1))]);
        // A template's separator between the section summaries stands after every one but the last.
        if (TReportComponent *footer = frxReport1.FindComponent(QStringLiteral("Footer2")))
            footer->Visible = ds.RecNo < ds.RecordCount - 1;
        return true;
    };
    frxuch.OnMove = sectionMove;
    // The machine's first thread is printed in the machine's own row, so the nested rows carry the
    // rest: three threads give two rows, and one thread or a row without a machine gives none.
    frxTex1.OnFirst = [this](TUserDataSet &ds) {
        const MashData *mach = RowMachine();
        ds.RecordCount = mach ? std::max(0, CountMachThreads(*mach) - 1) : 0;
    };
    frxReport1.OnGetValue = [this](const QString &name, QString &value) { return TechValue(name, value); };
    frxReport3.OnGetValue = [this](const QString &name, QString &value) { return CardValue(name, value); };
    frxReport3.OnBeginReport = [this] { BeginCard(); };
}

// Makes a report ready to be filled: reads the model record again, loads the built-in template,
// translates its captions and then brings in the named template. Both reports pass through here,
// and the address of the report tells which built-in template and which captions it gets.
void Tfrxtechx::PrepareTechReport(TReport &report, const QString &templateName)
{
    Ops &doc = *CurOps;
    {
        // The model's record is read again for the report; the size the technology is for stays its own, so
        // that printing changes nothing of the document.
        ModelRec &model = doc.CurMod.Edit();
        // Size and size name are kept aside because reading the record overwrites them.
        const uint16_t size = model.dp.csize;
        const QString sizeName = model.dp.cm.csname;
        LoadModelRec(model, false);
        model.dp.csize = size;
        model.dp.cm.csname = sizeName;
    }
    const bool card = &report == &frxReport3;
    report.LoadFromXml(
        BuiltInReportTemplate(card ? QStringLiteral("krvtech_f3.fr3") : QStringLiteral("krvtech_f1.fr3")));
    // The built-in template speaks the interface's language; a depository template keeps its own texts.
    TranslateCaptions(report, card ? CardCaptions : TechReportCaptions);
    // Has to follow the translation, or the texts of a template with the same memo names would be
    // replaced.
    LoadReportTemplate(report, templateName);
    const dlgprocessor &dp = doc.CurMod->dp;
    report.FileName = dp.cm.name + QStringLiteral(" _") + QString::number(dp.cloun);
}

// Prepares everything the technology report reads while it is built. It returns false when the
// template's Page1 is hidden, and FrPrint then shows nothing; a template without a Page1 goes on.
bool Tfrxtechx::PrepareTech(const QString &templateName)
{
    PrepareTechReport(frxReport1, templateName);
    if (const TReportPage *page = frxReport1.FindPage(QStringLiteral("Page1")); page && !page->Visible)
        return false;
    Ops &doc = *CurOps;
    MainPlacesFirst(doc);
    // Built anew at each print, since Figures() would otherwise go on giving the times of the last
    // one. The places are put right just before, as the times are worked out from them.
    Times = std::make_shared<const TShownTimes>(doc);
    ReportTotals = Times->Model().Totals();
    FindUsedSections(doc, UsedSections);
    CollectUsedMachines();
    BuildThreadTypes();
    // Holds indexes into ThreadTypes, so it is taken after that list has been built.
    SummaryThreads = ThreadTypesWithLength();

    frxuch.RecordCount = UsedSections.Count;
    frxopers.RecordCount = LineCount(doc);
    // A thread summary row stands beside each machine row; there may be more threads than machines.
    frxtex.RecordCount =
        TechSet1[3] ? std::max(ClampI(doc.NumberUsedMach, 0, MaxUsedMach), int32_t(SummaryThreads.size()))
                    : 0;
    // Set for each machine row by the data set's OnFirst handler.
    frxTex1.RecordCount = 0;

    // Measuring the columns asks TechValue for the values of the lines, so the times and the
    // thread summary must be ready by now.
    LayoutColumns(frxReport1);
    const bool perSection = doc.FormByParts;
    // Per section the master band repeats for every used section with its lines inside; otherwise
    // it prints once without a data set and the lines run through as one sequence.
    if (auto *master = dynamic_cast<TReportBand *>(frxReport1.FindComponent(QStringLiteral("MasterData1")))) {
        master->DataSetName = perSection ? frxuch.Name : QString();
        master->RowCount = 1;
    }
    // Stretches the row's background memo to the right edge of the last visible column. It must
    // come after LayoutColumns, which moves and resizes the columns, and it leaves the memo itself
    // out, as its old width would keep it from shrinking.
    if (auto *detail = dynamic_cast<TReportBand *>(frxReport1.FindComponent(QStringLiteral("DetailData1"))))
        if (TReportObject *back = frxReport1.FindObject(QStringLiteral("Memo26")))
            back->Width = [&] {
                double right = 0;
                for (const auto &o : detail->Objects)
                    if (o.get() != back && o->Visible)
                        right = std::max(right, o->Left + o->Width);
                return right;
            }();
    for (const char *name : {"Memo68", "Memo31"})
        if (TReportObject *memo = frxReport1.FindObject(QLatin1String(name)))
            memo->Visible = PlacePriceShown;
    // The counterpart of the master band: the sections are listed here when the lines are not
    // divided by them, and the band gets no rows when they are.
    if (auto *detail2 =
            dynamic_cast<TReportBand *>(frxReport1.FindComponent(QStringLiteral("DetailData2")))) {
        detail2->DataSetName = perSection ? QString() : frxuch.Name;
        detail2->RowCount = perSection ? 0 : 1;
    }
    // Taken from the template just loaded. It is null when the template has no such band, and the
    // handlers test for that.
    DetailData4 = dynamic_cast<TReportBand *>(frxReport1.FindComponent(QStringLiteral("DetailData4")));
    return true;
}

void Tfrxtechx::FrPrint(const QString &templateName)
{
    if (!PrepareTech(templateName))
        return;
    frxReport1.PrepareReport();
    // A report that came out without pages is not shown.
    if (!frxReport1.Prepared.Pages.empty())
        frxReport1.ShowPreparedReport();
}

// Prints the card of the operation in curop, which has to be set beforehand; CardValue and
// BeginCard both read it.
void Tfrxtechx::FrPriem()
{
    PrepareTechReport(frxReport3, CardTemplateName);
    frxReport3.PrepareReport();
    if (!frxReport3.Prepared.Pages.empty())
        frxReport3.ShowPreparedReport();
}

// Decides whether a line gets a row. A report by sections takes the operations worked at the
// current section, while the sequence takes operations and node headers as the settings allow. The
// filter of OpPassesFilter counts in both, except for a sectioned report whose template lacks the
// master band.
bool Tfrxtechx::FilterOperRow(int32_t rec)
{
    const Ops &doc = *CurOps;
    const int32_t n = rec + 1;
    if (n < 1 || n > LineCount(doc))
        return false;
    const Op &line = doc.o[n];
    if (doc.FormByParts) {
        // Without the master band no section is being walked, so Section says nothing about the
        // line and every line is let through.
        if (!frxReport1.FindComponent(QStringLiteral("MasterData1")))
            return true;
        if (line.OpType != 1 || !OpPassesFilter(n))
            return false;
        // A line of an operation divided by places stands in its own place's block only.
        if (!OpWorkedAt(doc, n, Section.Section))
            return false;
        if (DetailData4)
            DetailData4->Visible = true;
        return true;
    }
    if (!OpPassesFilter(n))
        return false;
    // Operations and node headers are switched on separately, by settings 16 and 15.
    if (line.OpType == 1 && !TechSet1[16])
        return false;
    if (line.OpType == 2 && !TechSet1[15])
        return false;
    return true;
}

// Puts the values in place of the bracketed variables, so that a text can be measured before the
// report prints it. With number 12 and name Hem, "[OPNum]. [OPName]" becomes "12. Hem". A name
// nobody answers is dropped, and an opening bracket without a closing one leaves the rest of the
// text as it stands.
QString Tfrxtechx::Expanded(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype open = text.indexOf(u'[', i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
        if (close < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        QString value;
        out += QStringView(text).mid(i, open - i);
        if (TechValue(text.mid(open + 1, close - open - 1).trimmed(), value))
            out += value;
        i = close + 1;
    }
    // OPMash parts its machine names with a carriage return, so all line ends are made alike for
    // measuring. The pair is replaced first, or it would count as two breaks.
    return out.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// The widest piece that cannot be broken, with the memo's gap on both sides.
double Tfrxtechx::TextNeed(const QString &text, const TReportObject &memo)
{
    // A unit more for the devices that set the text at another resolution.
    return WidestUnbrokenWidth(text, memo.Font, memo.WordWrap) + 2 * memo.GapX + 1;
}

// The least width at which neither the heading nor any value of the column is cut. The values come
// through the same variables as in print, which read the record number of frxopers, so that number
// is moved over the lines.
double Tfrxtechx::ColumnNeed(const TReportObject &header, const TReportObject *data)
{
    double need = TextNeed(Expanded(header.Text), header);
    if (!data)
        return need;
    // Every value the column prints, as the lines that may print give it.
    const Ops &doc = *CurOps;
    const int32_t rec = frxopers.RecNo;
    TReportObject *back = frxReport1.FindObject(QStringLiteral("Memo26"));
    const QColor backColor = back ? back->Color : QColor();
    for (int32_t n = 1; n <= LineCount(doc); ++n) {
        if (!OpPassesFilter(n))
            continue;
        frxopers.RecNo = n - 1;
        need = std::max(need, TextNeed(Expanded(data->Text), *data));
    }
    // The walk has moved the record number, and LineValue has coloured the background memo for
    // each line it answered; both are put back so that measuring leaves no trace in the report.
    frxopers.RecNo = rec;
    if (back)
        back->Color = backColor;
    return need;
}

// Widens each visible column to what its texts need and then, if the table is wider than the page,
// narrows the columns again. Heading and data memo leave with the same width.
void Tfrxtechx::FitColumnsToPage(TReport &report,
                                 const std::vector<std::pair<TReportObject *, TReportObject *>> &columnMemos)
{
    const TReportPage *page = nullptr;
    // The page is recognised by the first column's heading; when no page holds it there is no
    // width to fit to, and the widths stay as set.
    for (const auto &candidate : report.Pages)
        for (const auto &band : candidate->Bands)
            for (const auto &object : band->Objects)
                if (!columnMemos.empty() && object.get() == columnMemos.front().first)
                    page = candidate.get();
    if (!page)
        return;
    const double room = (page->WidthMm() - page->LeftMargin - page->RightMargin) * ReportUnitsPerMm;

    // A heading and a value wrap at their words: a column narrower than its longest word, or than a figure,
    // cuts it. The widths of the settings stand where the headings, the values and the page allow; a table
    // too wide gives up first what its columns have beyond those, then shrinks whole to the page, where the
    // report sets what no longer fits in a smaller font.
    struct TFit {
        TReportObject *Header, *Data;
        double Width, Need;
    };
    std::vector<TFit> shown;
    double total = 0, spare = 0, needs = 0;
    for (const auto &[header, data] : columnMemos) {
        if (!header->Visible)
            continue;
        const double need = ColumnNeed(*header, data);
        // A setting can widen a column beyond its need but not narrow it below, so the spare width
        // is zero or more.
        const double width = std::max(data ? data->Width : header->Width, need);
        shown.push_back({header, data, width, need});
        total += width;
        spare += width - need;
        needs += need;
    }
    // Take widths 100 and 60 with needs 70 and 50. In a room of 140 the excess of 20 is half the
    // spare 40, so each column gives up half of its own spare: 85 and 55. In a room of 90 the
    // excess of 70 is more than the spare, so the needs shrink in proportion: 52.5 and 37.5. The
    // first case cannot divide by zero, because there the spare is at least the excess, which is
    // above zero.
    if (total > room) {
        for (TFit &f : shown)
            f.Width = total - room <= spare ? f.Width - (f.Width - f.Need) * (total - room) / spare
                                            : f.Need * room / needs;
    }
    for (const TFit &f : shown)
        for (TReportObject *o : {f.Header, f.Data})
            if (o)
                o->Width = f.Width;
}

// Works in three passes: the widths and visibility from the settings, the fit to the page, and the
// left edges in the order of the positions. The edges come last because each is the sum of the
// final widths before it.
void Tfrxtechx::LayoutColumns(TReport &report)
{
    struct Column {
        int32_t Number;
        const char *Header;
        const char *Data;
    };
    // Ties a column number of the settings to its heading and data memo. Numbers 8 and 9 have
    // none, and a position that holds a number not listed here is passed over.
    static const Column columns[] = {
        {1, "Memo5", "Memo11"},   {2, "Memo6", "Memo12"},   {3, "Memo7", "Memo13"},
        {4, "Memo8", "Memo19"},   {5, "Memo9", "Memo20"},   {6, "Memo10", "Memo21"},
        {7, "Memo85", "Memo86"},  {10, "Memo66", "Memo67"}, {11, "Memo14", "Memo22"},
        {12, "Memo76", "Memo77"}, {13, "Memo15", "Memo23"}, {14, "Memo16", "Memo24"},
        {15, "Memo17", "Memo25"}, {16, "Memo18", "Memo27"}, {17, "Memo82", "Memo83"},
    };
    // Widths are kept in characters; the first column's memo says how wide a character prints. Without a
    // usable first width the default one stands in.
    int32_t first = GetMemoColWidth(1);
    if (first <= 0)
        first = MemoColWidthDef[1];
    const TReportObject *memo5 = report.FindObject(QStringLiteral("Memo5"));
    // Report units per character: a first memo 26.4567 wide for 5 characters gives about 5.29, so
    // a column of 20 characters becomes about 105.8 wide. It is worked out before the loop, which
    // changes the width of Memo5 itself.
    const double k = (memo5 ? memo5->Width : 26.4567) / double(first);

    std::vector<std::pair<TReportObject *, TReportObject *>> columnMemos;
    for (const Column &c : columns) {
        TReportObject *header = report.FindObject(QLatin1String(c.Header));
        if (!header)
            continue;
        TReportObject *data = report.FindObject(QLatin1String(c.Data));
        columnMemos.emplace_back(header, data);
        double width = 0;
        bool visible = false;
        // A column with order 0 is hidden with no width; one with position 0 is hidden but keeps
        // its width. FitColumnsToPage leaves both out of the table's width.
        if (MemoColOrder[std::size_t(c.Number)] != 0) {
            width = GetMemoColWidth(c.Number) * k;
            visible = GetMemoColPos(c.Number) != 0;
        }
        for (TReportObject *o : {header, data}) {
            if (!o)
                continue;
            o->Width = width;
            o->Visible = visible;
            o->Left = 0;
        }
    }
    FitColumnsToPage(report, columnMemos);

    double left = 0;
    for (int32_t p = 1; p <= MemoColumns; ++p) {
        const int32_t col = FindMemoColByPos(p);
        const auto it = std::find_if(std::begin(columns), std::end(columns),
                                     [col](const Column &c) { return c.Number == col; });
        if (it == std::end(columns))
            continue;
        TReportObject *header = report.FindObject(QLatin1String(it->Header));
        if (!header || !header->Visible)
            continue;
        TReportObject *data = report.FindObject(QLatin1String(it->Data));
        header->Left = left;
        if (data) {
            data->Left = left;
            left += data->Width;
        } else {
            left += header->Width;
        }
    }
}

// Gives the times worked out for the report, building them if no preparation has done so. The
// reference holds until PrepareTech puts new times in place.
const TShownTimes &Tfrxtechx::Figures()
{
    if (!Times)
        Times = std::make_shared<const TShownTimes>(*CurOps);
    return *Times;
}

// The machine of the current frxtex row, or null for a row past the used machines, which exists
// when the thread summary is longer.
const MashData *Tfrxtechx::RowMachine() const
{
    const Ops &doc = *CurOps;
    const int32_t m = frxtex.RecNo + 1;
    if (m < 1 || m > ClampI(doc.NumberUsedMach, 0, MaxUsedMach))
        return nullptr;
    return &doc.UsedMachines[std::size_t(m)];
}

// Answers the variables of the current line. True means that the name is known, even when the
// value stays empty; false lets TechValue try the thread variables.
bool Tfrxtechx::LineValue(const QString &name, QString &value)
{
    static const char *const lineVariables[] = {"OPNum", "OPName",  "OPMash",  "SewW",      "SewL",
                                                "SewT",  "Sew5cm",  "OPTime",  "OPRaz",     "OPKol",
                                                "OPUch", "OPPrice", "OPNorma", "OPComment", "OPCode"};
    if (std::none_of(std::begin(lineVariables), std::end(lineVariables),
                     [&](const char *v) { return IsExactly(name, v); }))
        return false;
    const Ops &doc = *CurOps;
    const int32_t n = frxopers.RecNo + 1;
    value.clear();
    // Outside the lines, and for a line whose kind is switched off below, the name still counts as
    // answered, with an empty text.
    if (n < 1 || n > LineCount(doc))
        return true;
    const Op &line = doc.o[n];
    const bool operation = line.OpType == 1 && TechSet1[16];
    const bool node = line.OpType == 2 && TechSet1[15];
    if (!operation && !node)
        return true;
    // Asking for a line variable also sets the colour of the row's background, so a node header is
    // coloured by the first variable its row asks for. An operation sets it back to no colour.
    if (TReportObject *back = frxReport1.FindObject(QStringLiteral("Memo26")))
        back->Color = node ? NodeRowColor : QColor();
    if (node && !NodeVariable(name))
        return true;
    if (IsExactly(name, "OPNum"))
        value = QString::number(node ? NodeHeaderNumber(line) : line.OpNum);
    else if (IsExactly(name, "OPName"))
        value = line.OpName;
    else if (IsExactly(name, "OPMash")) {
        // The additional machines follow on lines of their own, and blank ones leave no empty
        // line.
        value = line.OpMachName;
        for (const QString *extra : {&line.OpAddMh1, &line.OpAddMh2})
            if (!TrimStr(*extra).isEmpty())
                value += QChar(13) + *extra;
    } else if (IsExactly(name, "SewW"))
        value = line.OpDepthSeam;
    else if (IsExactly(name, "SewL"))
        value = Fixed(SumOpSeamLengths(line, 1), 9, 1);
    else if (IsExactly(name, "SewT") || IsExactly(name, "Sew5cm")) {
        // A machine that is not in the database leaves the value empty.
        const int32_t m = FindMachInDB(line.OpMachName);
        if (m > 0)
            value = IsExactly(name, "SewT") ? MachDB[std::size_t(m)].TypeSteg : MachDB[std::size_t(m)].NSteg;
    } else if (IsExactly(name, "OPTime"))
        value = node ? FormatOpNormTime(line) : Figures().LineText(n);
    else if (IsExactly(name, "OPRaz"))
        value = QString::number(line.OPKvali);
    else if (IsExactly(name, "OPKol"))
        value = QString::number(line.OpNumWrk);
    else if (IsExactly(name, "OPUch"))
        value = QString::number(line.OpNPart);
    else if (IsExactly(name, "OPPrice"))
        value = TrimStr(FormatFloatWD(WorkInfo.F3, false, Figures().Model().LinePrice(n)));
    else if (IsExactly(name, "OPNorma"))
        value = FormatFloatWD(WorkInfo.OutFx, false, ShiftOutputOf(Figures().Model().LineTime(n)));
    else if (IsExactly(name, "OPComment"))
        value = line.OpComment;
    else if (IsExactly(name, "OPCode"))
        value = FormatOpNumber(line);
    return true;
}

// Answers two groups of names for the same row: the thread summary, which runs by its own list,
// and the threads of the row's machine. The two have nothing to do with each other beyond sharing
// the row.
bool Tfrxtechx::ThreadValue(const QString &name, QString &value)
{
    const int32_t row = frxtex.RecNo + 1;
    if (IsExactly(name, "STexName") || IsExactly(name, "STexM") || IsExactly(name, "STexGr")) {
        value.clear();
        // The summary is a table of its own beside the machines: its rows run on without the gaps that the
        // threads of no length would leave, so that no row seems to say which machine used a thread.
        if (row >= 1 && row <= int32_t(SummaryThreads.size())) {
            // Two steps of lookup: the row, counted from 1, picks an entry of SummaryThreads
            // counted from 0, and that entry is the index of the thread in ThreadTypes.
            const ThrType &t = ThreadTypes[std::size_t(SummaryThreads[std::size_t(row - 1)])];
            if (IsExactly(name, "STexName"))
                value = t.ThreadType.Tex;
            else if (IsExactly(name, "STexM"))
                value = Fixed(ThreadMetres(t.ThreadLen), 9, 3);
            else
                value = Fixed((1.0 + SingleDecimal(ThreadReservePercent) / 100.0) *
                                  ThreadGrams(t.ThreadLen, t.ThreadType.Weight),
                              8, 1);
        }
        return true;
    }
    static const char *const machineVariables[] = {"TexNum", "TexMash", "TexT",   "TexN",  "TexName",
                                                   "TexKU",  "TexL",    "TexLKU", "TexWM", "TexName1",
                                                   "TexKU1", "TexLKU1", "TexWM1"};
    if (std::none_of(std::begin(machineVariables), std::end(machineVariables),
                     [&](const char *v) { return IsExactly(name, v); }))
        return false;
    value.clear();
    // Answered before the machine is looked up, so that rows which carry only the summary are
    // numbered too.
    if (IsExactly(name, "TexNum")) {
        value = QString::number(row);
        return true;
    }
    // The rows past the used machines carry only the thread summary.
    const MashData *mach = RowMachine();
    if (!mach)
        return true;
    if (IsExactly(name, "TexMash"))
        value = mach->NameMachine;
    else if (IsExactly(name, "TexT"))
        value = mach->TypeSteg;
    else if (IsExactly(name, "TexN"))
        value = mach->NSteg;
    else if (CountMachThreads(*mach) > 0) {
        const float length = mach->oxx.LenSeam + mach->oxx.LenChains;
        // Names ending in 1 belong to the nested rows of frxTex1, the others to the machine's row.
        // As the machine's row has thread 1, nested record 0 asks for thread 2.
        const bool second = name.endsWith(u'1');
        int32_t slot = -1;
        const QString kind = MachThreadKind(*mach, second ? frxTex1.RecNo + 2 : 1, slot);
        // No thread found leaves slot at -1, which must not be used as an index; the coefficient
        // is then 0.
        const float coefficient = slot >= 0 ? mach->koef[std::size_t(slot)] : 0.0f;
        if (IsExactly(name, "TexName") || IsExactly(name, "TexName1"))
            value = kind;
        else if (IsExactly(name, "TexKU") || IsExactly(name, "TexKU1"))
            value = Fixed(coefficient, 6, 1);
        else if (IsExactly(name, "TexL"))
            value = Fixed(length, 8, 1);
        else if (IsExactly(name, "TexLKU") || IsExactly(name, "TexLKU1"))
            value = Fixed(ThreadLength(length, coefficient), 8, 1);
        else if ((IsExactly(name, "TexWM") || IsExactly(name, "TexWM1")) && slot >= 0) {
            // The row's own thread, the one the view shows beside that coefficient.
            const YarnR &thread = mach->TypeThread[std::size_t(slot + 1)];
            // Threads are stored from 1 and coefficients from 0, hence the slot + 1 above. Setting
            // 24 chooses between the weight and the pair of numbers: Up 40 and Down 2 print as
            // 40/2.
            value = TechSet1[24] ? Fixed(thread.Weight, 5, 1)
                                 : QString::number(thread.Up) + u'/' + QString::number(thread.Down);
        }
    } else if (IsExactly(name, "TexName") || IsExactly(name, "TexName1")) {
        int32_t slot = -1;
        value = MachThreadKind(*mach, 1, slot);
    }
    return true;
}

// The entry for every variable of the technology report, used by the report itself and by Expanded
// when columns are measured. Names of the whole technology and of the current section are answered
// here, the rest by LineValue and then ThreadValue; false comes back when none of them knows the
// name.
bool Tfrxtechx::TechValue(const QString &name, QString &value)
{
    const Ops &doc = *CurOps;
    const double takt = Figures().Model().Takt();
    if (IsExactly(name, "OPTakt"))
        value = TrimStr(FormatFloatWD(QStringLiteral("7.1"), true, takt));
    else if (IsExactly(name, "OPTaktOtkMin"))
        value = FloatToShortText(
            RegIni ? RegIni->ReadFloat(QStringLiteral("Technolog"), QStringLiteral("Takt+"), 0) : 0.0f);
    else if (IsExactly(name, "OPTaktOtkPls"))
        value = FloatToShortText(
            RegIni ? RegIni->ReadFloat(QStringLiteral("Technolog"), QStringLiteral("Takt-"), 0) : 0.0f);
    else if (IsExactly(name, "OPSmenaTime"))
        value = FloatToShortText(ShiftHours);
    else if (Is(name, "OPSmena") || Is(name, "OPOutput"))
        value = TrimStr(FormatFloatWD(WorkInfo.OutFx, false, ShiftOutputOf(takt)));
    else if (IsExactly(name, "NCM"))
        value = TechSet1[26] ? QStringLiteral("5") : QStringLiteral("1");
    else if (IsExactly(name, "TIMEunits"))
        value = TrimStr(GetTimeUnitCaption(TimeUnitMain));
    else if (Is(name, "FormType"))
        value = QStringLiteral("1. ") + (doc.FormByParts
                                             ? Tech("T964", u"Технологическая последовательность по участкам")
                                             : Tech("T965", u"Технологическая последовательность"));
    else if (Is(name, "modcode"))
        value = doc.CurMod->dp.cm.name + QStringLiteral(" (") + QString::number(doc.CurMod->dp.cloun) +
                QStringLiteral(") ");
    else if (Is(name, "modname"))
        value = doc.CurMod->name;
    else if (Is(name, "size"))
        value = GetSizeName(doc.CurMod->sz, doc.CurMod->dp.csize);
    else if (Is(name, "filename"))
        value = ReportTemplateFile;
    else if (IsExactly(name, "OPSumPrice"))
        value = FormatPriceTotal(Figures().ProductPrice());
    else if (IsExactly(name, "Valuta"))
        value = WorkInfo.RubSym;
    else if (IsExactly(name, "OPSumTime"))
        value = WithTotalsUnit(Figures().ProductTotal().Text());
    else if (IsExactly(name, "OPSumTimeDD"))
        value = SecondsToHMSText(ReportTotals.Time);
    else if (IsExactly(name, "OPWorkers"))
        value = QString::number(doc.NormaNumWorkers);
    else if (IsExactly(name, "UchNum"))
        // Place 0, the work at no place, is a section of the report too and is named so.
        value = QString::number(Section.Section);
    else if (IsExactly(name, "UchPrice"))
        value = FormatPriceTotal(Section.Price);
    else if (IsExactly(name, "UchTime"))
        value = WithTotalsUnit(Section.TimeText);
    else if (IsExactly(name, "UchVyrab"))
        value = TrimStr(FormatFloatWD(WorkInfo.OutFx, false, Section.Output));
    else if (IsExactly(name, "UchProc"))
        value = Fixed(Section.Load, 7, 2);
    else if (IsExactly(name, "UchRazrMid"))
        value = Fixed(Section.MeanGrade, 7, 1);
    else if (IsExactly(name, "WrkrName") || IsExactly(name, "WrkrTabNum")) {
        // Looked up by the place of the current section, so the answer changes as frxuch moves on.
        PeopData worker;
        FindPlaceWorker(Section.Section, worker);
        value = IsExactly(name, "WrkrName") ? worker.Name : worker.Tabnum;
    } else
        return LineValue(name, value) || ThreadValue(name, value);
    return true;
}

// The card has its own answers, because OPNum, OPName and OPTime mean the operation in curop here
// and not a line of the data set. All its names are taken in any letter case.
bool Tfrxtechx::CardValue(const QString &name, QString &value)
{
    if (Is(name, "ModName"))
        value = CurOps->CurMod->dp.cm.name;
    else if (Is(name, "OPNum"))
        value = QString::number(curop.OpNum);
    else if (Is(name, "OPName"))
        value = curop.OpName;
    else if (Is(name, "OPTime"))
        value = SecondsToMinSec(RoundSingle(GetOpNormTime(curop)));
    else if (Is(name, "filename"))
        value = ReportTemplateFile;
    else
        return false;
    return true;
}

// Runs as the card begins and fills what plain variables cannot: the steps as formatted text and
// the operation's picture. A template without either object is left as it is.
void Tfrxtechx::BeginCard()
{
    if (TReportObject *rich = frxReport3.FindObject(QStringLiteral("Rich1"))) {
        QStringList html;
        // Escaping comes first, as it would otherwise break up the ampersand of the blanks put in
        // afterwards. Hard blanks keep the padding before the step numbers, which HTML would drop.
        for (const QString &line : CardStepLines(curop))
            html << line.toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;"));
        // The size follows the setting but does not go below 5 points.
        rich->Text = QStringLiteral("<span style=\"font-size:%1pt\">").arg(std::max(ScreenPrintFontSize, 5)) +
                     html.join(QStringLiteral("<br>")) + QStringLiteral("</span>");
    }
    const QString picture = WorkDir + QStringLiteral("temppic.bmp");
    if (TReportObject *image = frxReport3.FindObject(QStringLiteral("Picture1"));
        image && FileFound(picture)) {
        // A missing or unreadable file leaves the picture that the template brought.
        QImage loaded;
        if (loaded.load(picture))
            image->Picture = loaded;
    }
}

// Made at the first call and shared by all callers, so the template, times and section of one
// print stay in it until the next preparation replaces them.
Tfrxtechx &frxtechx()
{
    // Lives to the end of the program, as the report window does.
    static Tfrxtechx *window = new Tfrxtechx;
    return *window;
}
