// One technology of a fresh home carried through Write and Read: the sample skirt with a node picked from the
// node base, a price meeting a half, a place doubled by a second worker, a second worker at another place and
// a line split over two places, all made through the real windows. Every figure the program shows of it (the
// main view, the division windows, the load chart, the technology report's PDF and XLSX, the word-processor
// export and the accounting export) is read before Write, after Write and after Read, in both forms of the
// technology, and must not move; the places and the product are checked against the user's own arithmetic.
#include "../techedit/sample_home_fixture.h"

#include "Log2Dlg.h"
#include "OpDivOP.h"
#include "OpHndDlg.h"
#include "OpHndDlgN.h"
#include "OpPickDlg.h"
#include "OpWrdDlg.h"
#include "OperDlgN.h"
#include "d_controls.h"
#include "dl_windows.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "ex_eostep.h"
#include "f_frtech.h"
#include "f_log1info.h"
#include "f_settime.h"
#include "p_docx.h"
#include "p_zip.h"
#include "rp_export.h"
#include "rp_report.h"

#include "outside_tools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace
{
// The cells of a grid as shown, row by row; a column of no width (the document line behind a row) is no
// figure.
QStringList GridTexts(const QTableWidget *grid)
{
    QStringList cells;
    for (int32_t r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int32_t c = 0; c < grid->columnCount(); ++c)
            if (grid->columnWidth(c) > 0 && !grid->isColumnHidden(c))
                row << GridCell(grid, c, r);
        cells << row.join(u" | "_s);
    }
    return cells;
}

// A printed date with its time of day, which moves from one print to the next.
QString WithoutTimeOfPrint(QString text)
{
    static const QRegularExpression when(uR"((\d{1,2} \S+ \d{4}|\d{1,2}[./]\d{1,2}[./]\d{2,4}) \d{1,2}:\d{2}(:\d{2})?)"_s);
    return text.replace(when, u"\\1 <time>"_s);
}

// The texts of the XML parts of a zipped office file, the file's own properties (its times) aside.
QString ZippedText(const QString &file, const QString &partsPrefix)
{
    std::vector<TZipEntry> entries;
    QFile zipped(file);
    EXPECT_TRUE(zipped.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_TRUE(ReadZipArchive(zipped.readAll(), entries)) << file.toStdString();
    QString text;
    for (const TZipEntry &e : entries)
        if (e.Name.startsWith(partsPrefix) && e.Name.endsWith(u".xml"_s))
            text += QString::fromUtf8(e.Bytes);
    return text;
}

// The cells of a workbook's sheets as they read: "B12=text", shared strings resolved.
QStringList XlsxCells(const QString &file)
{
    static const QRegularExpression item(u"<si>(.*?)</si>"_s, QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression text(u"<t(?: [^>]*)?>([^<]*)</t>"_s);
    static const QRegularExpression cell(uR"re(<c r="([A-Z]+\d+)"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>)re"_s);
    QStringList shared;
    for (auto m = item.globalMatch(ZippedText(file, u"xl/sharedStrings"_s)); m.hasNext();) {
        QString joined;
        for (auto t = text.globalMatch(m.next().captured(1)); t.hasNext();)
            joined += t.next().captured(1);
        shared << joined;
    }
    QStringList cells;
    for (auto m = cell.globalMatch(ZippedText(file, u"xl/worksheets/"_s)); m.hasNext();) {
        const QRegularExpressionMatch c = m.next();
        QString value = c.captured(3);
        if (c.captured(2).contains(u"t=\"s\""_s))
            value = shared.value(value.toInt());
        cells << c.captured(1) + u'=' + value;
    }
    return cells;
}

// The words of a word-processor document's body, run by run.
QStringList DocxRuns(const QString &file)
{
    static const QRegularExpression run(u"<w:t(?: [^>]*)?>([^<]*)</w:t>"_s);
    QStringList runs;
    const QString xml = ZippedText(file, u"word/document"_s);
    for (auto m = run.globalMatch(xml); m.hasNext();)
        runs << m.next().captured(1);
    return runs;
}

// Every figure the program shows of the open technology, output by output.
struct TFigures {
    QStringList view, older, newer, autoDiv, chart, pdf, xlsx, word, accounting;
};

const char *const OutputNames[] = {"view",  "older window", "newer window", "automatic division", "load chart",
                                   "PDF",   "XLSX",         "Word",         "accounting export"};

std::vector<const QStringList *> Outputs(const TFigures &f)
{
    return {&f.view, &f.older, &f.newer, &f.autoDiv, &f.chart, &f.pdf, &f.xlsx, &f.word, &f.accounting};
}
} // namespace

class CarryThroughTest : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        InstallEditorWindows();
        InstallLabourWindows();
        InstallReportWindows();
        WordExportEnabled = true;
        ShowDocumentHook = [this](const QString &file) {
            shown_.push_back(file);
            return true;
        };
        ReportPreviewHook = [this](TReport &report) { prepared_ = report.Prepared; };
        RegIni->WriteString(u"technolog"_s, u"expostepindir"_s, Work() + u"ExData/"_s);
        QDir().mkpath(Work() + u"ExData/"_s);
    }
    void TearDown() override
    {
        TimeFactor = 1.0f; // a program-wide figure, not kept in the home
        ShowDocumentHook = nullptr;
        ReportPreviewHook = nullptr;
        SampleHomeTest::TearDown();
    }

    // The technology of the test, made through the windows as a user makes it.
    void MakeTechnology(TdTech &w)
    {
        // Operation 11, 150 s of kind 1, at grade 5: 150 x 0.03 x 1.703 = 7.6635, a price at a half.
        const int32_t press = LineOf(*CurOps, u"влажно-тепловая"_s);
        ASSERT_GT(press, 0);
        w.SelectRowInView(press);
        w.ViewMouseUp();
        OnModal<TOpDlg>([](TOpDlg &dlg) {
            auto *grade = FindIn<QComboBox>(dlg, "ComboBox9");
            grade->setCurrentIndex(4);
            emit grade->activated(4);
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton6")->trigger();
        ASSERT_EQ(CurOps->o[std::size_t(press)].OPKvali, 5);

        // The node "Обработка вытачек" of the node base: its header and operations 12 (48 s) and 13 (30 s).
        OnModal<TOpPickDlg>([](TOpPickDlg &pick) {
            FindIn<QRadioButton>(pick, "RadioButton2")->click();
            auto *list = FindIn<QListWidget>(pick, "ListBox1");
            const auto found = list->findItems(u"Обработка вытачек"_s, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            found.first()->setSelected(true);
            FindIn<QPushButton>(pick, "InsBtn")->click();
            FindIn<QPushButton>(pick, "OKBtn")->click();
        });
        Act("ToolButton18")->trigger();
        ASSERT_EQ(CurOps->NumberOpers, 16);

        // The older window: operation 3 (30 s) a second worker at its own place, operation 6 (118 s) a second
        // worker at place 2, the node's operations at place 4.
        OperDivisionNew = false;
        OnModal<THandOperDialog>([](THandOperDialog &hand) {
            QTableWidget *grid = hand.StringGrid1;
            const auto type = [grid](int32_t number, int32_t col, const QString &text) {
                const int32_t row = GridRowOf(grid, number);
                ASSERT_GT(row, 0) << number;
                grid->item(row, col)->setText(text);
            };
            type(3, 4, u"2"_s);
            type(6, 4, u"2"_s);
            type(6, 7, u"2"_s);
            type(12, 6, u"4"_s);
            type(13, 6, u"4"_s);
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
        ASSERT_TRUE(CurOps->FormByParts);

        // The newer window: operation 7 (92 s at place 3) split in two, the part at place 4.
        OperDivisionNew = true;
        OnModal<THandOperNew>([](THandOperNew &hand) {
            const int32_t row = GridRowOf(hand.StringGrid1, 7);
            ASSERT_GT(row, 0);
            hand.StringGrid1->setCurrentCell(row, 1);
            QTimer::singleShot(0, [] {
                auto *split = dynamic_cast<TOpDivOP *>(QApplication::activeModalWidget());
                ASSERT_NE(split, nullptr);
                EXPECT_TRUE(split->PartBtns[1]->isChecked());
                split->PlaceEdit->setText(u"4"_s);
                split->OKBtn->click();
            });
            hand.SplitBtn->click();
            hand.OKBtn->click();
        });
        Act("ManualDivItem")->trigger();
        ASSERT_TRUE(CurOps->FormByParts);
    }

    TFigures Figures(TdTech &w)
    {
        TFigures f;
        w.RefreshTechView(TMark::Kept, -1);
        f.view = w.MainTech->toPlainText().split(u'\n');

        for (const bool newer : {false, true}) {
            OperDivisionNew = newer;
            QStringList &shown = newer ? f.newer : f.older;
            OnModal<THandOperForm>([&shown](THandOperForm &hand) {
                shown << GridTexts(hand.StringGrid1) << GridTexts(hand.RatioGrid) << hand.TaktEdit->text()
                      << hand.NumWrkEdit->text() << hand.WarnLabel->text();
                for (const ucht &bar : hand.ut.u)
                    shown << u"bar %1: %2"_s.arg(bar.n).arg(double(bar.t), 0, 'f', 4);
                for (int32_t i = 0; i < hand.PlaceList->count(); ++i)
                    shown << hand.PlaceList->item(i)->text();
                hand.CancelBtn->click();
            });
            Act("ManualDivItem")->trigger();
        }
        OnModal<TLog1Dialog>([&f](TLog1Dialog &dlg) {
            for (int32_t r = 0; r <= 3; ++r) {
                QStringList row;
                for (int32_t c = 0; c < dlg.StringGrid1->columnCount(); ++c)
                    row << GridCell(dlg.StringGrid1, c, r);
                f.autoDiv << row.join(u" | "_s);
            }
            f.autoDiv << dlg.ProcTaktEdit->text();
            dlg.CancelBtn->click();
        });
        Act("AutoDivItem")->trigger();
        OnModal<TLog1InfoDialog>([&f](TLog1InfoDialog &chart) {
            for (const partinfo &place : chart.p.p) {
                QStringList bar{QString::number(place.num)};
                for (std::size_t k = 0; k < place.f.size(); ++k)
                    bar << u"%1x%2"_s.arg(double(place.f[k]), 0, 'f', 4).arg(place.n[k]);
                f.chart << bar.join(u' ');
            }
            chart.CloseBtn->click();
        });
        Act("KindLoadItem")->trigger();

        prepared_ = TPreparedReport();
        Act("PrintFRItem")->trigger();
        EXPECT_FALSE(prepared_.Pages.empty());
        const QString pdf = Home() + u"report.pdf"_s, xlsx = Home() + u"report.xlsx"_s;
        EXPECT_TRUE(ExportPreparedReport(prepared_, TExportFormat::Pdf, pdf));
        f.pdf = WithoutTimeOfPrint(PdfText(pdf)).split(u'\n');
        EXPECT_TRUE(ExportPreparedReport(prepared_, TExportFormat::Xlsx, xlsx));
        for (const QString &c : XlsxCells(xlsx))
            f.xlsx << WithoutTimeOfPrint(c);

        shown_.clear();
        OnModal<TExportMSWord>([](TExportMSWord &d) { d.BitBtn1->click(); });
        Act("ExportWordItem")->trigger();
        EXPECT_EQ(shown_.size(), 1u);
        if (!shown_.empty())
            f.word = DocxRuns(shown_.back());

        f.accounting = AccountingExport(*CurOps);
        return f;
    }

    static QStringList AccountingExport(const Ops &doc)
    {
        QString file;
        EXPECT_TRUE(ExportDocument(doc, LoadExportSettings(), QDateTime::currentDateTime(), file));
        QStringList lines;
        EXPECT_TRUE(ReadExportListFile(file, lines));
        return lines;
    }

    // Write gives repeated names a number, " (2)", as Read would (the node's operations repeat two of the
    // sample's); names aside, and the room they take, every text must be as it was.
    static QStringList Figured(const QStringList &texts)
    {
        static const QRegularExpression numbered(uR"( \(\d+\))"_s);
        QStringList figured;
        for (QString text : texts)
            figured << text.remove(numbered).simplified();
        return figured;
    }
    static void ExpectSame(const TFigures &shown, const TFigures &before, const char *when)
    {
        SCOPED_TRACE(when);
        const std::vector<const QStringList *> now = Outputs(shown), then = Outputs(before);
        for (std::size_t k = 0; k < now.size(); ++k) {
            SCOPED_TRACE(OutputNames[k]);
            EXPECT_FALSE(then[k]->isEmpty());
            EXPECT_EQ(Figured(*now[k]), Figured(*then[k]));
        }
    }

    // Writes the open technology over technology n of the sample model, its accounting export asked for: the
    // technology keeps its number, which the outputs print.
    void WriteAs(TdTech &w, int32_t n)
    {
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, SubstInt(TechMsg(u"T988"_s), n));
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"ExData"_s);
        WriteTechAs(w, n, true);
    }
    // The newest file of the export folder, as lines.
    QStringList NewestExport() const
    {
        const QFileInfoList files =
            QDir(Work() + u"ExData/"_s).entryInfoList({u"*.txt"_s}, QDir::Files, QDir::Time);
        QStringList lines;
        if (!files.isEmpty())
            EXPECT_TRUE(ReadExportListFile(files.first().filePath(), lines));
        return lines;
    }

    std::vector<QString> shown_;
    TPreparedReport prepared_;
};

// The view's place lines and its product line by hand: place 1 is 64 + 48 + 30 / 2 = 127 s (operation 3 shared
// by its two workers there), place 2 72 + 40 + 118 / 2 = 171 s, place 3 the 46 s left of operation 7 and
// 21 + 84 + 45 + 150 = 346 s, place 4 the node's 48 + 30 and the 46 s part = 124 s; six workers (places 1 and 2
// two each), the product 764 + 78 = 842 s, the takt 842 / 6 = 140.3 s. Prices: 2.118 + 1.876 + 0.993 = 4.99,
// 2.814 + 1.324 + 5.321 = 9.46, 2.074 + 0.821 + 3.284 + 1.489 + 7.664 = 15.33, 1.876 + 0.993 + 2.074 = 4.94;
// the product 30.052 - 5.864 + 7.664 + 1.876 + 0.993 = 34.721, 34.72.
TEST_F(CarryThroughTest, EveryFigureOfTheTechnologyStaysThroughWriteAndRead)
{
    TdTech &w = Open();
    w.show();
    TechSet1[8] = TechSet1[17] = true;
    TechSet2[36] = true; // the labour scheme's title page with its indicators
    TotalInShift = true;
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w));

    const TFigures byPlaces = Figures(w);
    Act("DivisionItem")->trigger();
    ASSERT_FALSE(CurOps->FormByParts);
    const TFigures joined = Figures(w);

    // The windows show the same in either form (the newer one its lines in the order the technology has
    // them); the view's places and product read alike in both.
    EXPECT_EQ(joined.older, byPlaces.older);
    QStringList newerJoined = joined.newer, newerByPlaces = byPlaces.newer;
    newerJoined.sort();
    newerByPlaces.sort();
    EXPECT_EQ(newerJoined, newerByPlaces);
    EXPECT_EQ(joined.autoDiv, byPlaces.autoDiv);
    EXPECT_EQ(joined.chart, byPlaces.chart);
    const QString place = u" "_s + TechMsg(u"T300"_s) + u" :"_s;
    const auto summaries = [&place](const QStringList &view) {
        QStringList lines = view.filter(QRegularExpression(u"^"_s + QRegularExpression::escape(place)));
        lines << view.filter(TechMsg(u"T308"_s));
        return lines;
    };
    const QStringList summary = summaries(byPlaces.view);
    EXPECT_EQ(summaries(joined.view), summary);
    const struct {
        int32_t place;
        const char16_t *time, *price, *load;
    } hand[] = {{1, u"127.00", u"4.99", u"0.90"},
                {2, u"171.00", u"9.46", u"1.22"},
                {3, u"346.00", u"15.33", u"2.47"},
                {4, u"124.00", u"4.94", u"0.88"}};
    ASSERT_EQ(summary.size(), 5) << summary.join(u'\n').toStdString();
    for (const auto &h : hand) {
        SCOPED_TRACE(h.place);
        const QString &line = summary[h.place - 1];
        EXPECT_TRUE(line.contains(u" "_s + QString::number(h.place) + u"."_s)) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromUtf16(h.time)) && line.contains(QString::fromUtf16(h.load)))
            << line.toStdString();
        EXPECT_TRUE(line.contains(u" "_s + QString::fromUtf16(h.price) + u" "_s)) << line.toStdString();
    }
    const QString product = summary.last();
    EXPECT_TRUE(product.contains(u"842.00"_s) && product.contains(u" 34.72 "_s) && product.contains(u": 6 "_s))
        << product.toStdString();
    // The report by sections lists each line in the block of the place it is worked at, and nowhere else.
    static const QRegularExpression operation(uR"(^\d+ .* \d+\.\d\d (\d+) \d+\.\d{3} \d+\.\d$)"_s);
    static const QRegularExpression block(uR"(\b(\d+)\b)"_s);
    QList<int32_t> listed;
    int32_t blocks = 0, rows = 0;
    for (const QString &text : byPlaces.pdf) {
        const QString line = text.simplified();
        if (const QRegularExpressionMatch m = operation.match(line); m.hasMatch()) {
            listed << m.captured(1).toInt();
            ++rows;
        } else if (line.contains(TechMsg(u"TFR23"_s).section(u'[', 0, 0).trimmed())) {
            const QRegularExpressionMatch b = block.match(line);
            ASSERT_TRUE(b.hasMatch()) << line.toStdString();
            ++blocks;
            for (const int32_t at : listed)
                EXPECT_EQ(at, b.captured(1).toInt()) << line.toStdString();
            listed.clear();
        }
    }
    EXPECT_EQ(blocks, 4);
    EXPECT_EQ(rows, 15); // the 13 operations, operation 6 in two lines and operation 7 in two

    // The product in every output that carries it, and the takt of the Word title page as every window has it.
    EXPECT_TRUE(byPlaces.pdf.join(u' ').contains(u"34.72"_s));
    EXPECT_TRUE(byPlaces.xlsx.join(u' ').contains(u"34.72"_s));
    EXPECT_TRUE(byPlaces.word.join(u' ').contains(u"34.72"_s));
    EXPECT_TRUE(byPlaces.word.join(u' ').contains(u"  140.3"_s)) << byPlaces.word.join(u' ').toStdString();
    EXPECT_TRUE(byPlaces.older.contains(u"140.3"_s));
    // 28800 s / 140.33 s = 205.2 pieces a shift, in the view's totals and on the title page.
    EXPECT_TRUE(product.contains(TechMsg(u"T338"_s) + u" : 205.2"_s)) << product.toStdString();
    EXPECT_TRUE(byPlaces.word.join(u' ').contains(u"шт. :       205.2"_s))
        << byPlaces.word.join(u' ').toStdString();

    // Back by places; written (the accounting export asked by the Write dialog gets what the screen showed);
    // both forms again; read back; both forms again.
    Act("DivisionItem")->trigger();
    ExpectSame(Figures(w), byPlaces, "by places again");
    WriteAs(w, 1);
    EXPECT_EQ(NewestExport(), byPlaces.accounting);
    ExpectSame(Figures(w), joined, "written");
    Act("DivisionItem")->trigger();
    ExpectSame(Figures(w), byPlaces, "written, by places");
    ReadTechBack(w, 1);
    ExpectSame(Figures(w), joined, "read back");
    Act("DivisionItem")->trigger();
    ExpectSame(Figures(w), byPlaces, "read back, by places");
}

// Nodes picked from the node base carry their node's number in every output: "Обработка вытачек" picked into
// the sample is node 3 in the view, the report and the Word export; picked twice into a new technology, the
// two are nodes 1 and 2 (they came with the picks' own numbers, 0 and 1).
TEST_F(CarryThroughTest, PickedNodesShowTheirNumbersInEveryOutput)
{
    TdTech &w = Open();
    w.show();
    const QString node = u"Обработка вытачек"_s;
    const auto pick = [&](int32_t times) {
        OnModal<TOpPickDlg>([&node, times](TOpPickDlg &dlg) {
            FindIn<QRadioButton>(dlg, "RadioButton2")->click();
            auto *list = FindIn<QListWidget>(dlg, "ListBox1");
            const auto found = list->findItems(node, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            for (int32_t k = 0; k < times; ++k) {
                list->clearSelection();
                found.first()->setSelected(true);
                FindIn<QPushButton>(dlg, "InsBtn")->click();
            }
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton18")->trigger();
    };
    // The numbers the node rows show in the view, the report's PDF and the Word export's table.
    const auto numbers = [&] {
        QStringList view, pdf, word;
        w.RefreshTechView(TMark::Kept, -1);
        for (const QString &line : w.MainTech->toPlainText().split(u'\n'))
            if (line.contains(node))
                view << line.section(node, 0, 0).trimmed();
        prepared_ = TPreparedReport();
        Act("PrintFRItem")->trigger();
        const QString file = Home() + u"nodes.pdf"_s;
        EXPECT_TRUE(ExportPreparedReport(prepared_, TExportFormat::Pdf, file));
        for (const QString &line : PdfText(file).split(u'\n'))
            if (line.contains(node))
                pdf << line.section(node, 0, 0).trimmed();
        shown_.clear();
        OnModal<TExportMSWord>([](TExportMSWord &d) { d.BitBtn1->click(); });
        Act("ExportWordItem")->trigger();
        EXPECT_EQ(shown_.size(), 1u);
        const QStringList runs = shown_.empty() ? QStringList() : DocxRuns(shown_.back());
        for (qsizetype k = 1; k < runs.size(); ++k)
            if (runs[k].startsWith(node))
                word << runs[k - 1].trimmed();
        return std::vector<QStringList>{view, pdf, word};
    };

    pick(1);
    for (const QStringList &shown : numbers())
        EXPECT_EQ(shown, QStringList{u"3"_s});

    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No, TechMsg(u"T31"_s)); // not written
    Act("ToolButton17")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, 0);
    pick(2);
    for (const QStringList &shown : numbers())
        EXPECT_EQ(shown, (QStringList{u"1"_s, u"2"_s}));
}

// Operation 11 at 150 s and 0.03 x 1.703 = 0.05109 a second costs 7.6635, which the user rounds to 7.664:
// every output shows that, before and after Write and Read (the rate as a Single, 0.0510899983, would round it
// down to 7.663).
TEST_F(CarryThroughTest, APriceAtAHalfReadsAsTheUserRoundsItInEveryOutput)
{
    TdTech &w = Open();
    w.show();
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w));
    const QString name = u"влажно-тепловая"_s;
    const auto expectRounded = [&](const char *when) {
        SCOPED_TRACE(when);
        const TFigures f = Figures(w);
        const std::vector<std::pair<const char *, QStringList>> outputs = {
            {"view", f.view}, {"PDF", f.pdf}, {"XLSX", f.xlsx}, {"Word", f.word}, {"accounting", f.accounting}};
        for (const auto &[output, texts] : outputs) {
            SCOPED_TRACE(output);
            EXPECT_TRUE(texts.join(u' ').contains(u"7.664"_s));
            EXPECT_FALSE(texts.join(u' ').contains(u"7.663"_s));
        }
        EXPECT_TRUE(f.view.filter(name).join(u' ').contains(u" 7.664 "_s));
    };
    expectRounded("by places");
    WriteAs(w, 1);
    expectRounded("written");
    ReadTechBack(w, 1);
    expectRounded("read back");
}

// The Write dialog counts the lines Write stores: the technology by places shows operations 6 and 7 in two
// lines each, which the file holds joined.
TEST_F(CarryThroughTest, TheWriteDialogCountsTheLinesItStores)
{
    TdTech &w = Open();
    w.show();
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w));
    ASSERT_TRUE(CurOps->FormByParts);
    const int32_t shownLines = CurOps->NumberOpers;
    QString counted;
    OnModal<QDialog>([&counted](QDialog &dlg) {
        counted = FindIn<QLabel>(dlg, "Label6")->text();
        FindIn<QComboBox>(dlg, "ComboBox3")->setEditText(u"2"_s);
        FindIn<QPushButton>(dlg, "BitBtn1")->click();
    });
    w.WriteTechClick();
    QString comment, author, size;
    double updated = 0, created = 0;
    int32_t stored = 0;
    modelnamer namer = CurOps->CurMod->dp.cm;
    ASSERT_TRUE(ReadModelTechHeader(namer, 2, comment, author, updated, created, stored, size));
    EXPECT_EQ(stored, shownLines - 2);
    EXPECT_EQ(counted, ColonText(TechMsg(u"T984"_s)) + QString::number(stored));
}

// A time factor of 1.5, typed in its window, multiplies every figure of time and price the outputs show: the
// places 127, 171, 346 and 124 s become 190.5, 256.5, 519 and 186 s, the product 842 s 1263 s, the takt 210.5 s;
// the loads stay. Write stores the times as typed, so the technology read back (the factor back at 1) shows the
// figures it had without the factor.
TEST_F(CarryThroughTest, ATimeFactorMultipliesEveryOutputAndWriteStoresTheTimesAsTyped)
{
    TdTech &w = Open();
    w.show();
    TechSet2[36] = true; // the title page with the takt
    OnModal<TSetTime>([](TSetTime &dlg) {
        dlg.Edit1->setText(u"1.5"_s);
        dlg.OkBtn->click();
    });
    Act("TimeItem")->trigger();
    ASSERT_FLOAT_EQ(TimeFactor, 1.5f);
    ASSERT_NO_FATAL_FAILURE(MakeTechnology(w));

    const TFigures f = Figures(w);
    const QString place = u" "_s + TechMsg(u"T300"_s) + u" :"_s;
    const QStringList places = f.view.filter(QRegularExpression(u"^"_s + QRegularExpression::escape(place)));
    const struct {
        const char16_t *time, *load;
    } hand[] = {{u"190.50", u"0.90"}, {u"256.50", u"1.22"}, {u"519.00", u"2.47"}, {u"186.00", u"0.88"}};
    ASSERT_EQ(places.size(), 4) << places.join(u'\n').toStdString();
    for (std::size_t k = 0; k < std::size(hand); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_TRUE(places[qsizetype(k)].contains(QString::fromUtf16(hand[k].time)) &&
                    places[qsizetype(k)].contains(QString::fromUtf16(hand[k].load)))
            << places[qsizetype(k)].toStdString();
    }
    for (const auto &[output, texts] : std::vector<std::pair<const char *, QStringList>>{
             {"view", f.view}, {"PDF", f.pdf}, {"XLSX", f.xlsx}, {"Word", f.word}}) {
        SCOPED_TRACE(output);
        EXPECT_TRUE(texts.join(u' ').contains(u"1263.00"_s));
    }
    EXPECT_TRUE(f.older.contains(u"210.5"_s));
    EXPECT_TRUE(f.newer.contains(u"210.5"_s));
    EXPECT_TRUE(f.autoDiv.contains(u"  210.5"_s)) << f.autoDiv.join(u'\n').toStdString();
    EXPECT_TRUE(f.word.join(u' ').contains(u"  210.5"_s));
    // Line 11, 150 s at 0.05109 a second, is 225 s and 11.495 in the view and the accounting export alike.
    EXPECT_TRUE(f.view.filter(u"влажно-тепловая"_s).join(u' ').contains(u"225.00   3    11.495 "_s))
        << f.view.filter(u"влажно-тепловая"_s).join(u'\n').toStdString();
    EXPECT_TRUE(f.accounting.filter(u"влажно-тепловая"_s).join(u' ').contains(u"\t225\t11.495\t"_s));

    WriteAs(w, 1);
    ReadTechBack(w, 1);
    EXPECT_FLOAT_EQ(TimeFactor, 1.0f);
    w.RefreshTechView(TMark::Kept, -1);
    const QStringList read = w.MainTech->toPlainText().split(u'\n');
    const QString product = read.filter(TechMsg(u"T308"_s)).join(u' ');
    EXPECT_TRUE(product.contains(u"842.00"_s) && product.contains(u" 34.72 "_s)) << product.toStdString();
}
