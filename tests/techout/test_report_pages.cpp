// The technology report and the word-processor export as their pages print, read off the PDF by poppler (words
// and their boxes) and off the written files, the sample of a fresh home changed through the main window: the
// widest figures whole in their frames in every output, the totals' times with their unit, the headings over
// a place's lines on every page they run onto and over the thread table's first rows, and the place lines of
// the word-processor export in the chosen font.
#include "figure_fixture.h"

#include "OperDlgN.h"
#include "printed_frames.h"
#include "workbook_widths.h"

#include <QFileInfo>

namespace
{
void Type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// The words of a PDF as lines: the words of each page whose middles stand level, left to right, joined by
// blanks; pages from 1.
struct TPdfLine {
    int Page = 0;
    QRectF Box;
    QString Text;
    std::vector<TPdfWord> Words;
};
std::vector<TPdfLine> PdfLines(const std::vector<TPdfWord> &words)
{
    std::vector<const TPdfWord *> sorted;
    for (const TPdfWord &w : words)
        sorted.push_back(&w);
    std::stable_sort(sorted.begin(), sorted.end(), [](const TPdfWord *a, const TPdfWord *b) {
        if (a->Page != b->Page)
            return a->Page < b->Page;
        return a->Box.center().y() < b->Box.center().y() - 2;
    });
    std::vector<TPdfLine> lines;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j]->Page == sorted[i]->Page &&
               std::abs(sorted[j]->Box.center().y() - sorted[i]->Box.center().y()) <= 2)
            ++j;
        std::vector<const TPdfWord *> line(sorted.begin() + qsizetype(i), sorted.begin() + qsizetype(j));
        std::sort(line.begin(), line.end(),
                  [](const TPdfWord *a, const TPdfWord *b) { return a->Box.left() < b->Box.left(); });
        TPdfLine l{line.front()->Page, line.front()->Box, QString(), {}};
        for (const TPdfWord *w : line) {
            l.Box = l.Box.united(w->Box);
            l.Text += (l.Text.isEmpty() ? QString() : u" "_s) + w->Text;
            l.Words.push_back(*w);
        }
        lines.push_back(l);
        i = j;
    }
    return lines;
}

// The first line of the PDF that holds the text, nullptr when none does.
const TPdfLine *PdfLineWith(const std::vector<TPdfLine> &lines, const QString &text)
{
    const QString letters = printed_frames::Letters(text);
    for (const TPdfLine &l : lines)
        if (printed_frames::Letters(l.Text).contains(letters))
            return &l;
    return nullptr;
}

// A caption of the built-in template as it prints before its first variable: "Время:".
QString Label(const char *key)
{
    return TechMsg(QLatin1String(key)).section(u'[', 0, 0).trimmed();
}

class ReportPagesTest : public FigureTest
{
protected:
    // The operation dialog of operation `number` given a full time, a norm percentage and, when given, a rate.
    void TypeAtOperation(TdTech &w, int32_t number, const QString &time, const QString &percent,
                         const QString &rate = QString(), const QString &place = QString())
    {
        w.SelectRowInView(LineOfNumber(number));
        w.ViewMouseUp();
        OnModal<TOpDlg>([=](TOpDlg &dlg) {
            Type(FindIn<QLineEdit>(dlg, "LabeledEdit7"), time);
            Type(FindIn<QLineEdit>(dlg, "Edit12"), percent);
            if (!rate.isEmpty())
                Type(FindIn<QLineEdit>(dlg, "Edit2"), rate);
            if (!place.isEmpty())
                FindIn<QLineEdit>(dlg, "MaskEdit2")->setText(place);
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton6")->trigger();
    }

    // The technology report as "Печать и экспорт FR" prints it.
    TPreparedReport Print()
    {
        prepared_ = TPreparedReport();
        Act("PrintFRItem")->trigger();
        EXPECT_FALSE(prepared_.Pages.empty());
        return prepared_;
    }

    QString Exported(const TPreparedReport &report, TExportFormat format, const QString &name)
    {
        const QString file = Home() + name + u'.' + ExportExtension(format);
        EXPECT_TRUE(ExportPreparedReport(report, format, file));
        return file;
    }

    // The view's time and price of operation `number`.
    QString ViewCell(TdTech &w, int32_t number, int32_t column)
    {
        w.RefreshTechView(TMark::Kept, -1);
        const QString line = w.TechText.Lines.value(RowToViewLine(w.TechText, LineOfNumber(number)) - 1);
        return Cell(w.TechText, line, column);
    }
};

// The widest figures the boxes take, together: a norm percentage of 1000, a time of 3000 minutes, a rate of
// 1000 and a time factor of 10 give a line of 19800000.00 s priced 19800000000.000; beside it the case of the
// record, 3000 s at 250 % (10500.00 s, 347.445 before the factor). The PDF, the office files read back and
// the workbook print every text whole in its frame, the figures as the view shows them.
TEST_F(ReportPagesTest, TheWidestFiguresPrintWholeInTheirFramesInEveryOutput)
{
    TdTech &w = Open();
    TypeAtOperation(w, 5, u"3000"_s, u"250"_s);
    EXPECT_EQ(ViewCell(w, 5, 11), u"10500.00"_s);
    EXPECT_EQ(ViewCell(w, 5, 14), u"347.445"_s);
    TimeUnitInput = TimeUnitMinutes;
    TypeAtOperation(w, 6, u"3000"_s, u"1000"_s, u"1000"_s);
    TimeUnitInput = TimeUnitSeconds;
    OnModal<TSetTime>([](TSetTime &dlg) {
        Type(FindIn<QLineEdit>(dlg, "Edit1"), u"10"_s);
        FindIn<QPushButton>(dlg, "OkBtn")->click();
    });
    Act("TimeItem")->trigger();
    ASSERT_FLOAT_EQ(TimeFactor, 10.0f);
    const QStringList widest = {ViewCell(w, 5, 11), ViewCell(w, 5, 14), ViewCell(w, 6, 11), ViewCell(w, 6, 14)};
    EXPECT_EQ(widest, (QStringList{u"105000.00"_s, u"3474.450"_s, u"19800000.00"_s, u"19800000000.000"_s}));

    const TPreparedReport report = Print();
    // The lines' figures as the view shows them.
    QStringList printed;
    for (const TPreparedPage &page : report.Pages)
        for (const TPreparedItem &item : page.Items)
            if (item.Name == u"Memo22"_s || item.Name == u"Memo24"_s)
                printed << item.Text.trimmed();
    for (const QString &figure : widest)
        EXPECT_TRUE(printed.contains(figure)) << figure.toStdString();

    EXPECT_TRUE(TextsWholeInTheirFrames(report, PdfWords(Exported(report, TExportFormat::Pdf, u"report"_s)), 0.5));
    EXPECT_EQ(NumbersWiderThanTheirColumns(Exported(report, TExportFormat::Xlsx, u"report"_s)),
              QStringList());
    QStringList office;
    for (TExportFormat format : {TExportFormat::Docx, TExportFormat::Odt, TExportFormat::Rtf})
        office << Exported(report, format, u"report-"_s + ExportExtension(format));
    const QString out = Home() + u"converted/"_s;
    QString log;
    ASSERT_TRUE(OfficeConvert(office, u"pdf"_s, out, Home() + u"lo-profile"_s, &log)) << log.toStdString();
    for (const QString &file : office) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(
            TextsWholeInTheirFrames(report, PdfWords(out + QFileInfo(file).completeBaseName() + u".pdf"_s), 1.5));
    }
}

// With the table in minutes and the totals in seconds, the column's heading names minutes and every time of
// the places and of the product names seconds, on the page and in the workbook, as the view does.
TEST_F(ReportPagesTest, TheTotalsTimesNameTheirUnit)
{
    TdTech &w = Open();
    TimeUnitMain = TimeUnitMinutes;
    TimeUnitAlt = TimeUnitSeconds;
    w.RefreshTechView(TMark::Kept, -1);
    const QString minutes = GetTimeUnitCaption(TimeUnitMinutes).trimmed(),
                  seconds = GetTimeUnitCaption(TimeUnitSeconds).trimmed();
    const TPreparedReport report = Print();
    const std::vector<TPdfLine> lines = PdfLines(PdfWords(Exported(report, TExportFormat::Pdf, u"report"_s)));
    ASSERT_NE(PdfLineWith(lines, u"("_s + minutes + u')'), nullptr) << "the column's heading";
    // Three places and the product.
    const QRegularExpression time(QRegularExpression::escape(Label("TFR25")) + uR"(\s*(\d+\.\d+)\s*(\S+))"_s);
    QStringList units;
    for (const TPdfLine &l : lines)
        for (auto m = time.globalMatch(l.Text); m.hasNext();)
            units << m.next().captured(2);
    EXPECT_EQ(units, QStringList(4, seconds));

    QStringList cells;
    for (const QString &c : XlsxCells(Exported(report, TExportFormat::Xlsx, u"report"_s)))
        for (auto m = time.globalMatch(c); m.hasNext();)
            cells << m.next().captured(2);
    EXPECT_EQ(cells, QStringList(4, seconds));
}

// Lines of one place that run onto a second page go on under the columns' headings there.
TEST_F(ReportPagesTest, APlacesLinesRunningOntoTheNextPageStandUnderTheirHeadings)
{
    Open();
    // Forty more operations at place 2, then the view by places.
    const Op copy = CurOps->o[std::size_t(LineOfNumber(4))];
    for (int32_t k = 0; k < 40; ++k) {
        Op op = copy;
        op.OpNum = 20 + k;
        ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, op));
    }
    SettleWorkers(*CurOps);
    Act("DivisionItem")->trigger();
    ASSERT_TRUE(CurOps->FormByParts);
    const TPreparedReport report = Print();
    ASSERT_GE(report.Pages.size(), 2u);
    const std::vector<TPdfWord> words = PdfWords(Exported(report, TExportFormat::Pdf, u"report"_s));
    const std::vector<TPdfLine> lines = PdfLines(words);
    // The time column's heading and the place's lines, as the page prints them.
    QString heading;
    for (const TPreparedItem &item : report.Pages[0].Items)
        if (item.Name == u"Memo14"_s)
            heading = item.Text;
    ASSERT_FALSE(heading.isEmpty());
    int pagesWithLines = 0;
    for (std::size_t p = 0; p < report.Pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        // The first operation line printed on the page, by its number in the first column.
        double firstRow = -1;
        for (const TPreparedItem &item : report.Pages[p].Items)
            if (item.Name == u"Memo22"_s && firstRow < 0)
                firstRow = item.Rect.top() * 72 / 96;
        if (firstRow < 0)
            continue;
        ++pagesWithLines;
        // Each of the heading's words on the page, above the first line.
        for (const QString &word : heading.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)) {
            const auto found = std::find_if(words.begin(), words.end(), [&](const TPdfWord &wd) {
                return wd.Page == int(p) + 1 && wd.Text == word && wd.Box.bottom() <= firstRow + 0.5;
            });
            EXPECT_NE(found, words.end()) << word.toStdString() << " is not above the lines";
        }
    }
    EXPECT_GE(pagesWithLines, 2);
    EXPECT_TRUE(TextsWholeInTheirFrames(report, words, 0.5));
}

// However many lines come before it, the thread table's heading stands on the page of its first rows.
TEST_F(ReportPagesTest, TheThreadTablesHeadingStandsOnThePageOfItsFirstRows)
{
    TdTech &w = Open();
    TechSet1[3] = true;
    const Op copy = CurOps->o[std::size_t(LineOfNumber(10))];
    QString heading, firstRow;
    // One line more each time, so that the heading comes to every place near the page's foot.
    for (int32_t added = 0; added <= 20; ++added) {
        SCOPED_TRACE(added);
        if (added > 0) {
            Op op = copy;
            op.OpNum = 30 + added;
            ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, op));
            w.RefreshTechView(TMark::Kept, -1);
        }
        const TPreparedReport report = Print();
        // The first row: the texts of the band of the first machine, left to right (its name alone stands
        // in the operations' table too).
        std::vector<const TPreparedItem *> cells;
        for (const TPreparedPage &page : report.Pages)
            for (const TPreparedItem &item : page.Items) {
                if (item.Name == u"Memo50"_s)
                    heading = item.Text;
                if (item.Name == u"Memo90"_s && cells.empty())
                    cells.push_back(&item);
                else if (!cells.empty() && item.Rect.top() == cells.front()->Rect.top() &&
                         &item > cells.front() && item.Name.startsWith(u"Memo9"_s))
                    cells.push_back(&item);
            }
        firstRow.clear();
        for (const TPreparedItem *item : cells)
            firstRow += item->Text;
        ASSERT_FALSE(heading.isEmpty());
        ASSERT_FALSE(firstRow.isEmpty());
        const std::vector<TPdfLine> lines =
            PdfLines(PdfWords(Exported(report, TExportFormat::Pdf, u"report"_s)));
        const TPdfLine *head = PdfLineWith(lines, heading), *row = PdfLineWith(lines, firstRow);
        ASSERT_NE(head, nullptr);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(head->Page, row->Page);
        EXPECT_LT(head->Box.top(), row->Box.top());
    }
}

// The place lines under the word-processor export's sequence table are in the main text's font chosen in its
// dialog, where their padded columns line up: Courier New 8 as the case of the record.
TEST_F(ReportPagesTest, TheWordExportsPlaceLinesAreInTheChosenFontAndLineUp)
{
    TdTech &w = Open();
    TechSet1[8] = true;
    // A place of two figures beside places of one.
    TypeAtOperation(w, 11, u"150"_s, u"0"_s, QString(), u"12"_s);
    ASSERT_EQ(CurOps->o[std::size_t(LineOfNumber(11))].OpNPart, 12);
    Dialogs().ExpectFont(true, QFont(u"Courier New"_s, 8));
    OnModal<TExportMSWord>([](TExportMSWord &d) {
        FindIn<QPushButton>(d, "FontBtn2")->click();
        d.BitBtn1->click();
    });
    shown_.clear();
    Act("ExportWordItem")->trigger();
    ASSERT_EQ(shown_.size(), 1u);
    const QString docx = shown_.back();

    // Every run of a place line in that font.
    static const QRegularExpression run(u"<w:r>(<w:rPr>.*?</w:rPr>)?(?:<w:br/>)*<w:t[^>]*>([^<]*)</w:t>"_s);
    int placeRuns = 0;
    const QString placeWord = u"Участок"_s;
    for (auto m = run.globalMatch(ZippedText(docx, u"word/document"_s)); m.hasNext();) {
        const QRegularExpressionMatch r = m.next();
        if (!r.captured(2).contains(placeWord) || !r.captured(2).contains(u"Время"_s))
            continue;
        ++placeRuns;
        EXPECT_TRUE(r.captured(1).contains(u"w:ascii=\"Courier New\""_s)) << r.captured(0).toStdString();
        EXPECT_TRUE(r.captured(1).contains(u"<w:sz w:val=\"16\"/>"_s)) << r.captured(0).toStdString();
    }
    EXPECT_EQ(placeRuns, 4);

    // Read back by the office suite: the words after the place numbers stand one under the other.
    const QString out = Home() + u"converted/"_s;
    QString log;
    ASSERT_TRUE(OfficeConvert({docx}, u"pdf"_s, out, Home() + u"lo-profile"_s, &log)) << log.toStdString();
    std::vector<double> after;
    for (const TPdfLine &l : PdfLines(PdfWords(out + QFileInfo(docx).completeBaseName() + u".pdf"_s))) {
        if (l.Words.empty() || l.Words.front().Text != placeWord)
            continue;
        // The word after "1." or "12.".
        const auto number = std::find_if(l.Words.begin(), l.Words.end(), [](const TPdfWord &wd) {
            return QRegularExpression(u"^\\d+\\.$"_s).match(wd.Text).hasMatch();
        });
        ASSERT_TRUE(number != l.Words.end() && number + 1 != l.Words.end()) << l.Text.toStdString();
        after.push_back((number + 1)->Box.left());
    }
    ASSERT_EQ(after.size(), 4u);
    for (double x : after)
        EXPECT_NEAR(x, after.front(), 0.5);
}
} // namespace
