// Fixture of the suites that carry one technology of a fresh home through Write and Read and read every
// figure the program shows of it: the main view, both manual division windows, the automatic division, the
// load chart, the technology report's PDF and XLSX, the word-processor export and the accounting export.
#pragma once

#include "../techedit/sample_home_fixture.h"

#include "Frrx.h"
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
#include "ex_techtext.h"
#include "f_frtech.h"
#include "f_log1info.h"
#include "f_settime.h"
#include "op_edit.h"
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
#include <QTest>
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
    static const QRegularExpression when(
        uR"((\d{1,2} \S+ \d{4}|\d{1,2}[./]\d{1,2}[./]\d{2,4}) \d{1,2}:\d{2}(:\d{2})?)"_s);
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
    static const QRegularExpression cell(
        uR"re(<c r="([A-Z]+\d+)"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>)re"_s);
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
    QStringList view, older, newer, autoDiv, chart, pdf, xlsx, word, accounting, plainText;
};

const char *const OutputNames[] = {
    "view", "older window", "newer window", "automatic division", "load chart",
    "PDF",  "XLSX",         "Word",         "accounting export",  "plain-text export"};

std::vector<const QStringList *> Outputs(const TFigures &f)
{
    return {&f.view, &f.older, &f.newer, &f.autoDiv,    &f.chart,
            &f.pdf,  &f.xlsx,  &f.word,  &f.accounting, &f.plainText};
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

    // A full time typed in the operation dialog of a line of the view, then OK; the dialog opened by the
    // toolbar's button, or by Enter as in the view by places.
    void TypeTimeAtLine(TdTech &w, int32_t line, const QString &seconds, bool byEnter = false)
    {
        w.SelectRowInView(line);
        w.ViewMouseUp();
        OnModal<TOpDlg>([seconds](TOpDlg &dlg) {
            auto *edit = FindIn<QLineEdit>(dlg, "LabeledEdit7");
            edit->setText(seconds);
            emit edit->textEdited(seconds);
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        if (byEnter)
            QTest::keyClick(w.MainTech, Qt::Key_Return);
        else
            Act("ToolButton6")->trigger();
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
                    bar << u"%1x%2=%3"_s.arg(double(place.f[k]), 0, 'f', 4)
                               .arg(place.n[k])
                               .arg(place.shown[k].trimmed());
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
        f.plainText = BuildTechTextLines(*CurOps, ReadPriceFormat());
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
        if (!files.isEmpty()) {
            EXPECT_TRUE(ReadExportListFile(files.first().filePath(), lines));
        }
        return lines;
    }

    std::vector<QString> shown_;
    TPreparedReport prepared_;
};
