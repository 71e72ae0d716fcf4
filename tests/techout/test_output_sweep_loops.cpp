// Every output of technologies whose figures are the widest their fields hold, and of every size between: the
// technology report in both forms (PDF, workbook, and DOCX, ODT and RTF read back by the office suite), the
// instruction card, the screen print, the node card and the word-processor export, in Russian and English.
// Each figure must be drawn whole within its frame, measured in the font the output uses (the words poppler
// reads off a page held to the boxes they were laid out in; a workbook's numbers to their columns; the Word
// export's cells to their widths), and read as the view shows it.
//
// The widest technology: lines of 3000 minutes at a norm percentage of 1000 and a rate of 1000, a time factor
// of 10, shown in hundredths of a minute with three decimals, at place 300, in every column at its narrowest
// width. Random technologies draw each figure's size evenly in its digits, the formats, units and columns,
// under fixed seeds; KRV_OUTPUT_SEEDS=<first>-<last> plays those seeds by hand.
#include "figure_fixture.h"

#include "dt_nodecard.h"
#include "printed_frames.h"
#include "word_tables.h"
#include "workbook_widths.h"

#include <QFileInfo>

#include <cmath>
#include <random>

namespace
{
using namespace word_tables;

// A figure of a text line of figures: the n-th number after a caption, the unit "min/100" no figure of its own.
QString NumberAfter(const QString &text, const QString &caption, qsizetype n = 0)
{
    const qsizetype at = text.indexOf(caption);
    if (at < 0)
        return u"<no "_s + caption + u'>';
    return NumbersIn(text.mid(at + caption.size()).remove(u"/100"_s)).value(n, u"<none>"_s);
}

// What the view shows of a technology: each operation's time and price by its number, each place's price and
// time, the product's.
struct TShown {
    std::map<int32_t, std::pair<QString, QString>> lines;
    std::map<int32_t, std::pair<QString, QString>> places;
    std::pair<QString, QString> product;
};

// An output's file and the prepared report it was made of, judged together once the office suite has read
// every file back.
struct TOfficeFile {
    QString file, what;
    TPreparedReport report; // empty for the word-processor export
    QStringList figures;    // the figures it must print whole
};
} // namespace

class OutputSweepTest : public FigureTest
{
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        ShowDocumentHook = [this](const QString &file) {
            shown_.push_back(file);
            return true;
        };
    }

    // Speaks the interface language of that index from here on, the view rebuilt in it.
    void Speak(TdTech &w, int32_t language)
    {
        RegIni->WriteInteger(u"common"_s, u"language"_s, language);
        InitTexts();
        OpenTechMsgFile();
        EndTechRecords();
        StartTechRecords();
        InitTechUnitTexts();
        w.RefreshTechView(TMark::Kept, -1);
    }

    // The technology of a seed on the sample's operations; seed 0 the widest.
    void MakeTechnology(TdTech &w, uint32_t seed)
    {
        std::mt19937 rng(seed);
        const auto uniform = [&rng] { return double(rng()) / double(std::mt19937::max()); };
        const auto pick = [&rng](int32_t from, int32_t to) {
            return from + int32_t(rng() % uint32_t(to - from + 1));
        };
        if (sample_.empty())
            for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
                if (CurOps->o[std::size_t(i)].OpType == 1)
                    sample_.push_back(CurOps->o[std::size_t(i)]);
        ASSERT_FALSE(sample_.empty());
        while (CurOps->NumberOpers > 0)
            RemoveOpAt(*CurOps, 1);
        const bool widest = seed == 0;
        static const QString formats[] = {u"7.1"_s, u"7.2"_s, u"7.3"_s};
        static const uint8_t units[] = {TimeUnitSeconds, TimeUnitMinutes, TimeUnitCentiMinutes};
        TimeUnitMain = widest ? TimeUnitCentiMinutes : units[pick(0, 2)];
        TimeUnitAlt = widest ? TimeUnitCentiMinutes : units[pick(0, 2)];
        TimeFormatMain = widest ? formats[2] : formats[pick(0, 2)];
        TimeFormatAlt = widest ? formats[2] : formats[pick(0, 2)];
        WorkInfo.F3 = widest ? formats[2] : formats[pick(1, 2)];
        WorkInfo.F4 = widest ? formats[2] : formats[pick(1, 2)];
        TimeFactor = widest ? 10.0f : float(std::round(std::pow(100.0, uniform()) * 100.0) / 1000.0);
        // The columns of "Структура полей": the widest technology in every column at its narrowest, others in
        // the default columns or all of them, each of a width drawn up to twice its default.
        const bool every = widest || pick(0, 1) == 0;
        QStringList use, widths;
        for (int32_t n = 1; n <= MemoColumns; ++n) {
            use << (every ? u"1"_s : QString::number(MemoColUseDef[std::size_t(n)]));
            widths << QString::number(widest ? 1 : pick(1, 2 * MemoColWidthDef[std::size_t(n)]));
        }
        RegIni->WriteString(u"Technolog"_s, u"mfitemuse"_s, use.join(u','));
        RegIni->WriteString(u"Technolog"_s, u"mfitemwidth"_s, widths.join(u','));
        const int32_t count = widest ? 6 : pick(3, 12);
        for (int32_t k = 0; k < count; ++k) {
            Op op = sample_[std::size_t(k) % sample_.size()];
            op.OpName = TrimStr(op.OpName) + u' ' + QString::number(k + 1);
            op.OpNum = k + 1;
            op.OPNode = 0;
            op.OpIDx = 0;
            op.OpLevel = 0;
            // From a tenth of a second to 3000 minutes, evenly in the digits.
            const double seconds = widest ? 180000.0 : 0.1 * std::pow(1.8e6, uniform());
            op.OpTime0 = KeptFullTime(seconds);
            op.OpUchTime = KeptPlaceTime(seconds);
            op.OpNUT = widest ? 1000.0f : pick(0, 1) == 0 ? 0.0f : float(std::round(uniform() * 100000.0) / 100.0);
            SetOpGrade(op, pick(1, 6));
            op.OpPrice = widest ? 1000.0f : float(std::max(0.001, std::round(std::pow(1e6, uniform())) / 1000.0));
            const int32_t place = widest ? (k < 5 ? 300 : 1) : pick(0, 5) == 0 ? 300 : pick(1, 6);
            op.OpNPart = uint16_t(place);
            op.OpCurUch = place;
            op.OpNumWrk = 1;
            op.OPUCh = uchs();
            op.OPUCh.nom[0] = uint16_t(place);
            op.OPUCh.num = 0;
            op.OPUCh.tim[0] = OwnPlaceLeft(op);
            ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, op));
        }
        CurOps->FormByParts = false;
        CurOps->divided = false;
        CurOps->NormaNumWorkers = 1;
        SettleWorkers(*CurOps);
        w.RefreshTechView(TMark::Kept, -1);
    }

    // The view's figures, rebuilt.
    TShown ReadView(TdTech &w)
    {
        w.RefreshTechView(TMark::Kept, -1);
        TShown s;
        const TColumnSpans spans = ColumnSpans(w.TechText);
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            const Op &op = CurOps->o[std::size_t(i)];
            if (op.OpType != 1)
                continue;
            const QString line = w.TechText.Lines.value(RowToViewLine(w.TechText, i) - 1);
            s.lines[op.OpNum] = {Cell(spans, line, 11), Cell(spans, line, 14)};
        }
        const QString place = ColonText(TechMsg(u"T300"_s)), price = ColonText(TechMsg(u"T301"_s)),
                      time = ColonText(TechMsg(u"T302"_s));
        for (const QString &line : w.TechText.Lines) {
            if (line.contains(place) && line.contains(time))
                s.places[NumberAfter(line, place).toInt()] = {NumberAfter(line, price), NumberAfter(line, time)};
            if (line.contains(ColonText(TechMsg(u"T308"_s))))
                s.product = {NumberAfter(line, ColonText(TechMsg(u"T308"_s))),
                             NumberAfter(line, ColonText(TechMsg(u"T309"_s)))};
        }
        EXPECT_FALSE(s.lines.empty());
        EXPECT_FALSE(s.places.empty());
        return s;
    }

    // The view's text as a user reads it: every column of an operation's first line under its heading and
    // apart from the next by the blank under the heading's ":", its number, grade, workers and place whole; no
    // figure of a place's line or of the totals run into a word beside it; and each place's price and the
    // product's what the prices of their lines add up to (each line at one place), to a unit of the last
    // decimal a line.
    static void ReadViewWhole(const TTechText &text, TChecks &c)
    {
        const TColumnSpans spans = ColumnSpans(text);
        const QString place = ColonText(TechMsg(u"T300"_s)), product = ColonText(TechMsg(u"T308"_s)),
                      price = ColonText(TechMsg(u"T301"_s));
        std::map<int32_t, std::pair<double, int32_t>> byPlace;
        double all = 0;
        int32_t lines = 0;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            const Op &op = CurOps->o[std::size_t(i)];
            if (op.OpType != 1)
                continue;
            const QString what = u"view's line "_s + QString::number(op.OpNum);
            const QString line = text.Lines.value(RowToViewLine(text, i) - 1);
            for (const auto &[column, span] : spans) {
                const int32_t apart = span.first + span.second;
                if (apart < line.size() && line[apart] != u' ')
                    c.failed << c.where + u": "_s + what + u" runs column "_s + QString::number(column) +
                                    u" into the next: "_s + line;
            }
            const std::pair<int32_t, int32_t> whole[] = {
                {1, op.OpNum}, {10, op.OPKvali}, {12, op.OpNumWrk}, {13, ShownPlace(op)}};
            for (const auto &[column, figure] : whole)
                if (spans.count(column))
                    c.Same(what + u" column "_s + QString::number(column), Cell(spans, line, column),
                           QString::number(figure));
            if (spans.count(14)) {
                const double p = Cell(spans, line, 14).toDouble();
                byPlace[ShownPlace(op)].first += p;
                ++byPlace[ShownPlace(op)].second;
                all += p;
                ++lines;
            }
        }
        const double unit = std::pow(0.1, std::min(DecimalsOf(WorkInfo.F3), DecimalsOf(WorkInfo.F4)));
        const auto addsUp = [&c, unit](const QString &what, const QString &shown, double sum, int32_t count) {
            if (!(std::abs(shown.toDouble() - sum) <= count * unit + std::abs(sum) * 1e-12))
                c.failed << c.where + u": "_s + what + u" shows "_s + shown + u", its lines add up to "_s +
                                QString::number(sum, 'f', 10);
        };
        static const QRegularExpression joined(uR"(\d\p{L}|\p{L}\d)"_s);
        for (const QString &line : text.Lines) {
            if ((line.contains(place) || line.contains(product)) && line.contains(joined))
                c.failed << c.where + u": a figure runs into a word: "_s + line.simplified();
            if (lines > 0 && line.contains(place) && line.contains(price)) {
                const int32_t p = NumberAfter(line, place).toInt();
                addsUp(u"place "_s + QString::number(p) + u"'s price"_s, NumberAfter(line, price),
                       byPlace[p].first, byPlace[p].second);
            }
            if (lines > 0 && line.contains(product))
                addsUp(u"the product's price"_s, NumberAfter(line, product), all, lines);
        }
    }

    // The figures of a prepared technology report against the view's: each line's time and price by its
    // number, each place's price and time, the product's.
    static void ReadReport(const TPreparedReport &report, const TShown &view, TChecks &c)
    {
        std::map<int32_t, std::pair<QString, QString>> lines, places;
        std::pair<QString, QString> product;
        for (std::size_t p = 0; p < report.Pages.size(); ++p) {
            std::map<double, std::map<QString, QString>> rows;
            for (const TPreparedItem &item : report.Pages[p].Items)
                rows[item.Rect.top()][item.Name] = item.Text.trimmed();
            int32_t place = 0;
            for (const auto &[top, row] : rows) {
                const auto text = [&row](const char *name) {
                    const auto it = row.find(QLatin1String(name));
                    return it == row.end() ? QString() : it->second;
                };
                if (!text("Memo22").isEmpty())
                    lines[text("Memo11").toInt()] = {text("Memo22"), text("Memo24")};
                for (const char *name : {"Memo29", "Memo69"})
                    if (!text(name).isEmpty())
                        place = NumbersIn(text(name)).value(0).toInt();
                // The price and the time of a section block stand on rows of their own.
                for (const char *name : {"Memo31", "Memo68"})
                    if (!text(name).isEmpty())
                        places[place].first = NumbersIn(text(name)).value(0);
                for (const char *name : {"Memo32", "Memo70"})
                    if (!text(name).isEmpty())
                        places[place].second = NumbersIn(QString(text(name)).remove(u"/100"_s)).value(0);
                if (!text("Memo40").isEmpty()) {
                    const QStringList n = NumbersIn(QString(text("Memo40")).remove(u"/100"_s));
                    product = {n.value(0), n.value(1)};
                }
            }
        }
        for (const auto &[number, figures] : view.lines) {
            const QString what = u"line "_s + QString::number(number);
            c.Same(what + u" time"_s, lines[number].first, figures.first);
            c.Same(what + u" price"_s, lines[number].second, figures.second);
        }
        for (const auto &[place, figures] : view.places) {
            const QString what = u"place "_s + QString::number(place);
            c.Same(what + u" price"_s, places[place].first, figures.first);
            c.Same(what + u" time"_s, places[place].second, figures.second);
        }
        c.Same(u"product price"_s, product.first, view.product.first);
        c.Same(u"product time"_s, product.second, view.product.second);
    }

    // A prepared report printed to PDF and judged there; its office files kept for the office suite.
    void JudgePrinted(const TPreparedReport &report, const QString &name, bool office)
    {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(report.Pages.empty());
        const QString base = Home() + u"out/"_s + name;
        ASSERT_TRUE(ExportPreparedReport(report, TExportFormat::Pdf, base + u".pdf"_s));
        EXPECT_TRUE(TextsWholeInTheirFrames(report, PdfWords(base + u".pdf"_s), 0.5));
        ASSERT_TRUE(ExportPreparedReport(report, TExportFormat::Xlsx, base + u".xlsx"_s));
        EXPECT_EQ(NumbersWiderThanTheirColumns(base + u".xlsx"_s), QStringList());
        if (!office)
            return;
        for (TExportFormat format : {TExportFormat::Docx, TExportFormat::Odt, TExportFormat::Rtf}) {
            const QString ext = ExportExtension(format);
            office_.push_back({base + u'-' + ext + u'.' + ext, name + u" as "_s + ext, report, {}});
            ASSERT_TRUE(ExportPreparedReport(report, format, office_.back().file));
        }
    }

    // The node card of the technology's operations: each line shows the view's time and price as words of
    // its own.
    static void ReadNodeCard(const TShown &view, TChecks &c)
    {
        auto node = std::make_unique<Ops>();
        ClearTechDoc(*node);
        node->o.Edit(0).OpName = u"Узел"_s;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            if (CurOps->o[std::size_t(i)].OpType == 1) {
                EXPECT_TRUE(InsertOpAt(*node, node->NumberOpers + 1, CurOps->o[std::size_t(i)]));
            }
        }
        const std::array<bool, 4> kept = {TechSet1[2], TechSet1[21], TechSet1[22], TechSet1[23]};
        TechSet1[2] = TechSet1[21] = TechSet1[22] = TechSet1[23] = true;
        TNodeCard card;
        BuildNodeCard(*node, u"Группа"_s, card);
        for (int32_t i = 1; i <= node->NumberOpers; ++i) {
            const int32_t number = node->o[std::size_t(i)].OpNum;
            const QString line = card.Lines.value(card.FirstLine[std::size_t(i)]);
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            const auto shown = view.lines.find(number);
            if (shown == view.lines.end())
                continue;
            const auto &[time, price] = shown->second;
            for (const auto &[what, figure] : {std::pair{u" time"_s, time}, std::pair{u" price"_s, price}})
                if (!words.contains(figure))
                    c.failed << c.where + u": node card's line "_s + QString::number(number) + what +
                                    u" is not \""_s + figure + u"\" as in the view: "_s + line.simplified();
        }
        TechSet1[2] = kept[0];
        TechSet1[21] = kept[1];
        TechSet1[22] = kept[2];
        TechSet1[23] = kept[3];
    }

    // The word-processor export through its dialog: every cell's longest word within its width in its font,
    // the lines' and the places' figures as the view shows them; the document kept for the office suite.
    void ReadWordExport(const TShown &view, const QString &name, TChecks &c)
    {
        shown_.clear();
        OnModal<TExportMSWord>([](TExportMSWord &d) { d.BitBtn1->click(); });
        Act("ExportWordItem")->trigger();
        ASSERT_EQ(shown_.size(), 1u);
        const QString file = Home() + u"out/"_s + name + u"-word.docx"_s;
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(shown_.back(), file));
        TDocxTemplate docx;
        ASSERT_TRUE(docx.Open(file));
        QStringList cells;
        for (const TReadTable &table : ReadTables(docx))
            for (std::size_t r = 0; r < table.Rows.size(); ++r)
                for (const TReadCell &cell : table.Rows[r]) {
                    cells << ReadCellText(cell).trimmed();
                    for (const auto &paragraph : cell.Paragraphs)
                        if (ParagraphPoints(paragraph, true) + table.Margins > cell.Width + 0.05)
                            c.failed << c.where + u": Word export's cell \""_s + ReadCellText(cell) +
                                            u"\" is wider than its column"_s;
                }
        QStringList figures;
        for (const auto &[number, shown] : view.lines)
            for (const QString &figure : {shown.first, shown.second}) {
                figures << figure;
                if (!cells.contains(figure))
                    c.failed << c.where + u": Word export has no cell \""_s + figure + u"\" of line "_s +
                                    QString::number(number);
            }
        // The places' lines, from the document's text.
        const QString text = ZippedText(file, u"word/document"_s).remove(QRegularExpression(u"<[^>]*>"_s));
        for (const auto &[place, shown] : view.places) {
            const QRegularExpression line(u"Участок :\\s*"_s + QString::number(place) +
                                          uR"(\. C?\S*\s+работ :\s*([\d.]+) .*?Время :\s*([\d.]+))"_s);
            const QRegularExpressionMatch m = line.match(text);
            c.Same(u"Word export's place "_s + QString::number(place) + u" price"_s, m.captured(1), shown.first);
            c.Same(u"Word export's place "_s + QString::number(place) + u" time"_s, m.captured(2), shown.second);
        }
        office_.push_back({file, name + u" Word export"_s, {}, figures});
    }

    // Every output of the open technology in one language.
    void JudgeEveryOutput(TdTech &w, const QString &name, int32_t language, bool office)
    {
        SCOPED_TRACE(name.toStdString());
        Speak(w, language);
        QDir().mkpath(Home() + u"out/"_s);
        TChecks c;
        for (const bool byPlaces : {false, true}) {
            if (CurOps->FormByParts != byPlaces)
                Act("DivisionItem")->trigger();
            ASSERT_EQ(CurOps->FormByParts, byPlaces);
            const QString form = name + (byPlaces ? u"-places"_s : u"-lines"_s);
            c.where = form;
            const TShown view = ReadView(w);
            ReadViewWhole(w.TechText, c);
            TechSet1[3] = true;
            prepared_ = TPreparedReport();
            Act("PrintFRItem")->trigger();
            const TPreparedReport report = prepared_;
            ReadReport(report, view, c);
            JudgePrinted(report, form + u"-report"_s, office);
            if (!byPlaces) {
                // The card of the first operation, the screen print, the node card.
                frxtechx().curop = CurOps->o[1];
                prepared_ = TPreparedReport();
                frxtechx().FrPriem();
                JudgePrinted(prepared_, form + u"-card"_s, false);
                prepared_ = TPreparedReport();
                Act("ScreenPrintItem")->trigger();
                JudgePrinted(prepared_, form + u"-screen"_s, false);
                // The print of the view's text: each line's time and price a word of its own there too.
                QStringList printed;
                for (const TPdfWord &word : PdfWords(Home() + u"out/"_s + form + u"-screen.pdf"_s))
                    printed << word.Text;
                for (const auto &[number, figures] : view.lines)
                    for (const QString &figure : {figures.first, figures.second})
                        if (!printed.contains(figure))
                            c.failed << form + u": the screen print has no word \""_s + figure +
                                            u"\" of line "_s + QString::number(number);
                ReadNodeCard(view, c);
            }
            // The word-processor export speaks the first language only.
            if (language == 0)
                ReadWordExport(view, form, c);
        }
        EXPECT_TRUE(c.failed.isEmpty()) << c.failed.join(u'\n').toStdString();
    }

    // The office suite reads every office file back in one start; each prepared report's texts whole in their
    // frames there, each Word export's figures whole words.
    void JudgeOfficeFiles()
    {
        if (office_.empty())
            return;
        QStringList files;
        for (const TOfficeFile &f : office_)
            files << f.file;
        const QString out = Home() + u"converted/"_s;
        QString log;
        ASSERT_TRUE(OfficeConvert(files, u"pdf"_s, out, Home() + u"lo-profile"_s, &log)) << log.toStdString();
        for (const TOfficeFile &f : office_) {
            SCOPED_TRACE(f.what.toStdString());
            const std::vector<TPdfWord> words = PdfWords(out + QFileInfo(f.file).completeBaseName() + u".pdf"_s);
            if (!f.report.Pages.empty()) {
                EXPECT_TRUE(TextsWholeInTheirFrames(f.report, words, 1.5));
                continue;
            }
            QStringList read;
            for (const TPdfWord &word : words)
                read << word.Text;
            for (const QString &figure : f.figures) {
                EXPECT_TRUE(read.contains(figure)) << figure.toStdString() << " is not one word";
            }
        }
    }

    void TearDown() override
    {
        ShowDocumentHook = nullptr;
        FigureTest::TearDown();
    }

    std::vector<Op> sample_;
    std::vector<QString> shown_;
    std::vector<TOfficeFile> office_;
};

// The main view alone at the widest figures the boxes take, in both forms and both languages: lines of 3000
// minutes or 179999.94 s, a time factor of 10 or 1.12345, the price formats at three or ten decimals, every
// column at its narrowest or at its default width. Every column stands whole under its heading and apart from
// the next, and each line's time and price and each place's read as the report prints them.
TEST_F(OutputSweepTest, TheViewShowsTheWidestFiguresWholeInBothForms)
{
    TdTech &w = Open();
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w, 0));
    struct Case {
        const char *name;
        double seconds;
        float factor;
        QString prices;
        bool narrowest;
    };
    const Case cases[] = {
        {"3000 min, factor 10, prices at 3 decimals, every column at its narrowest", 180000.0, 10.0f, u"7.3"_s, true},
        {"179999.94 s, factor 1.12345, prices at 10 decimals, the default columns", 179999.94, 1.12345f, u"7.10"_s,
         false},
    };
    for (const Case &k : cases) {
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            Op &op = CurOps->o.Edit(i);
            op.OpTime0 = KeptFullTime(k.seconds);
            op.OpUchTime = KeptPlaceTime(k.seconds);
            op.OPUCh.tim[0] = OwnPlaceLeft(op);
        }
        TimeFactor = k.factor;
        // As the print settings take a format: its decimals too.
        WorkInfo.F3 = WorkInfo.F4 = k.prices;
        WorkInfo.APt3 = WorkInfo.Apt4 = DecimalsOf(k.prices);
        QStringList use, widths;
        for (int32_t n = 1; n <= MemoColumns; ++n) {
            use << (k.narrowest ? u"1"_s : QString::number(MemoColUseDef[std::size_t(n)]));
            widths << QString::number(k.narrowest ? 1 : MemoColWidthDef[std::size_t(n)]);
        }
        RegIni->WriteString(u"Technolog"_s, u"mfitemuse"_s, use.join(u','));
        RegIni->WriteString(u"Technolog"_s, u"mfitemwidth"_s, widths.join(u','));
        for (const int32_t language : {0, 1}) {
            Speak(w, language);
            TChecks c;
            for (const bool byPlaces : {false, true}) {
                if (CurOps->FormByParts != byPlaces)
                    Act("DivisionItem")->trigger();
                ASSERT_EQ(CurOps->FormByParts, byPlaces);
                c.where = QString::fromLatin1(k.name) + (language == 0 ? u", Russian"_s : u", English"_s) +
                          (byPlaces ? u", by places"_s : u", by operations"_s);
                const TShown view = ReadView(w);
                ReadViewWhole(w.TechText, c);
                TechSet1[3] = true;
                prepared_ = TPreparedReport();
                Act("PrintFRItem")->trigger();
                ReadReport(prepared_, view, c);
            }
            EXPECT_TRUE(c.failed.isEmpty()) << c.failed.join(u'\n').toStdString();
        }
    }
}

TEST_F(OutputSweepTest, TheWidestTechnologyInEveryOutput)
{
    TdTech &w = Open();
    WordExportEnabled = true;
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w, 0));
    for (const int32_t language : {0, 1})
        JudgeEveryOutput(w, u"widest-"_s + QString::number(language), language, true);
    JudgeOfficeFiles();
}

TEST_F(OutputSweepTest, TechnologiesOfEverySizeInEveryOutput)
{
    TdTech &w = Open();
    WordExportEnabled = true;
    for (const uint32_t seed : SeedsOf("KRV_OUTPUT_SEEDS", {1u, 2u})) {
        ASSERT_NO_FATAL_FAILURE(MakeTechnology(w, seed));
        // The office files of the first seed only, unless a wider search is asked for.
        const bool office = seed == 1 || qEnvironmentVariableIsSet("KRV_OUTPUT_SEEDS");
        for (const int32_t language : {0, 1})
            JudgeEveryOutput(w, u"seed"_s + QString::number(seed) + u'-' + QString::number(language), language,
                             office);
    }
    JudgeOfficeFiles();
}
