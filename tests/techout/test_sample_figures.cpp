// Prices meeting at a half and the totals they make, in every output of the sample technology of a fresh home,
// before and after Write and Read: the view, the technology report with its PDF, XLSX and DOCX exports, the
// word-processor export and the accounting export. The technology is changed through the main window as the
// user changes it.
#include "../techedit/sample_home_fixture.h"
#include "outputs_fixture.h"

#include "OperDlgN.h"
#include "ex_eostep.h"
#include "f_settime.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace
{
void Type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// The figures after each match of a caption (a pattern: a caption in either language) in a text, in units of
// two decimals.
std::vector<int64_t> CentsAfter(const QString &text, const QString &caption)
{
    std::vector<int64_t> cents;
    const QRegularExpression figure(u"(?:"_s + QString(caption).replace(u' ', u"\\s+"_s) +
                                    uR"()\s*:\s*(\d+)\.(\d\d)\b)"_s);
    for (auto m = figure.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        cents.push_back(found.captured(1).toLongLong() * 100 + found.captured(2).toLongLong());
    }
    return cents;
}

QString ViewLine(const TdTech &w, const QString &part)
{
    for (const QString &line : w.MainTech->toPlainText().split(u'\n'))
        if (line.contains(part))
            return line;
    return {};
}
} // namespace

class SampleFiguresTest : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        WordCalls = &Calls;
        ShowDocumentHook = [](const QString &) { return true; };
    }
    void TearDown() override
    {
        WordCalls = nullptr;
        ShowDocumentHook = nullptr;
        WordDocument.reset();
        SampleHomeTest::TearDown();
    }

    // What every output shows of the figures, each output as one text.
    struct TOutputs {
        QString View, Report, Pdf, Xlsx, Docx, Word, Accounting;
    };
    TOutputs Outputs(TdTech &w, const QString &name)
    {
        TOutputs o;
        w.RefreshTechView(TMark::Kept, -1);
        o.View = w.MainTech->toPlainText();
        Tfrxtechx report;
        EXPECT_TRUE(report.PrepareTech(QString()));
        report.frxReport1.PrepareReport();
        for (const TPreparedPage &page : report.frxReport1.Prepared.Pages)
            for (const TPreparedItem &item : page.Items)
                o.Report += item.Text + u'\n';
        const auto exported = [&](TExportFormat format) {
            return ExportedReportText(report.frxReport1.Prepared, format,
                                      Home() + name + u"."_s + ExportExtension(format));
        };
        o.Pdf = exported(TExportFormat::Pdf);
        o.Xlsx = exported(TExportFormat::Xlsx);
        o.Docx = exported(TExportFormat::Docx);
        Calls.clear();
        EXPECT_TRUE(ExportTechToWord());
        for (const TWordCall &c : Calls)
            if (c.Kind == TWordCall::Block || c.Kind == TWordCall::Cell)
                o.Word += c.Text + u'\n';
        QString file;
        EXPECT_TRUE(ExportDocument(*CurOps, LoadExportSettings(), QDateTime::currentDateTime(), file));
        o.Accounting = QString::fromLatin1(ReadBytes(file));
        QFile::remove(file);
        return o;
    }

    // The figures of the lines and totals in every output: the line prices and the product's cost as the
    // totals' format shows it; the accounting export carries the line prices and adds up to the product's.
    void ExpectFigures(const TOutputs &o, const QStringList &lines, const QStringList &totals)
    {
        const std::pair<const char *, const QString *> outputs[] = {
            {"view", &o.View}, {"report", &o.Report}, {"pdf", &o.Pdf}, {"docx", &o.Docx}, {"word", &o.Word}};
        for (const auto &[output, text] : outputs) {
            SCOPED_TRACE(output);
            for (const QString &figure : lines + totals)
                EXPECT_TRUE(text->contains(figure)) << figure.toStdString();
        }
        // The workbook holds a line's price as a number; a total stands in the text of its caption.
        for (const QString &figure : lines) {
            SCOPED_TRACE(figure.toStdString());
            QString value = figure;
            while (value.contains(u'.') && (value.endsWith(u'0') || value.endsWith(u'.')))
                value.chop(1);
            EXPECT_TRUE(o.Xlsx.contains(u"<v>"_s + value + u"</v>"_s));
        }
        for (const QString &figure : totals)
            EXPECT_TRUE(o.Xlsx.contains(u' ' + figure + u' ')) << figure.toStdString();
        TDecimalSum sum = PriceSum();
        const QString operations = QString::fromLatin1(ToAnsi(u"<<Операции>>"_s));
        const QStringList rows = o.Accounting.section(operations, 1).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QStringList prices;
        for (const QString &row : rows) {
            prices << row.section(u'\t', 5, 5);
            sum.Add(row.section(u'\t', 5, 5).toDouble());
        }
        EXPECT_EQ(rows.size(), 12) << "the operations, no node header";
        for (const QString &figure : lines)
            EXPECT_TRUE(prices.contains(figure)) << figure.toStdString();
        EXPECT_EQ(FormatPriceTotal(sum.Value()), totals.last());
    }

    void TypeFactor(const QString &factor)
    {
        OnModal<TSetTime>([factor](TSetTime &dlg) {
            dlg.Edit1->setText(factor);
            dlg.OkBtn->click();
        });
        Act("TimeItem")->trigger();
    }

    std::vector<TWordCall> Calls;
};

// Line 11 at grade 5 costs 150 s x 0.05109 = 7.6635, so 7.664; a new operation of 1.6 s at grade 1 costs
// 0.048. Place 3 then costs 4.148 + 0.821 + 3.284 + 1.489 + 7.664 + 0.048 = 17.454 and the product 31.900:
// with the totals' format 7.2 they read 17.45 and 31.90, with 7.3 17.454 and 31.900.
TEST_F(SampleFiguresTest, PricesAtAHalfAndTheirTotalsReadAlikeInEveryOutputBeforeAndAfterWriteAndRead)
{
    InstallEditorWindows();
    InstallReportWindows();
    TdTech &w = Open();
    w.show();
    TechSet1[3] = false; // the thread consumption has nothing to add here

    const int32_t last = LineOf(*CurOps, u"Окончательная"_s);
    w.SelectRowInView(last);
    w.ViewMouseUp();
    OnModal<TOpDlg>([](TOpDlg &dlg) {
        auto *grade = FindIn<QComboBox>(dlg, "ComboBox9");
        grade->setCurrentIndex(4);
        emit grade->activated(4);
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("ToolButton6")->trigger();
    OnModal<TOpDlg>([](TOpDlg &dlg) {
        FindIn<QPlainTextEdit>(dlg, "Memo1")->setPlainText(u"Отрезать нитки"_s);
        Type(FindIn<QLineEdit>(dlg, "LabeledEdit7"), u"1.6"_s);
        FindIn<QLineEdit>(dlg, "MaskEdit2")->setText(u"3"_s);
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("ToolButton4")->trigger();
    ASSERT_EQ(CurOps->NumberOpers, 14);

    const QStringList lines{u"7.664"_s, u"0.048"_s, u"5.321"_s};
    const TOutputs two = Outputs(w, u"two"_s);
    EXPECT_TRUE(ViewLine(w, ColonText(TechMsg(u"T308"_s))).contains(u" 31.90 "_s));
    ExpectFigures(two, lines, {u"17.45"_s, u"31.90"_s});

    // The totals' format 7.3, as the print settings take it.
    OnModal<QDialog>([](QDialog &d) {
        FindIn<QLineEdit>(d, "LabeledEdit9")->setText(u"7.3"_s);
        FindIn<QPushButton>(d, "BitBtn1")->click();
    });
    Act("ToolButton10")->trigger();
    const TOutputs three = Outputs(w, u"three"_s);
    ExpectFigures(three, lines, {u"17.454"_s, u"31.900"_s});

    // Write into technology 2 and Read it back: the same figures everywhere.
    WriteAndReadBack(w, u"2"_s);
    ASSERT_EQ(CurOps->NumberOpers, 14);
    const TOutputs read = Outputs(w, u"read"_s);
    ExpectFigures(read, lines, {u"17.454"_s, u"31.900"_s});
    EXPECT_EQ(read.View, three.View);
    EXPECT_EQ(read.Word, three.Word);
}

// The places' prices stand in a column over the product's: 4.99 + 9.46 + 15.61 made 30.06 under a product of
// 30.05 at a factor of 1, 5.74 + 10.88 + 17.95 made 34.57 under 34.56 at 1.15. In the view, the report in
// each of its formats and the word-processor export, the places add up to the product as shown.
TEST_F(SampleFiguresTest, ThePlacesPricesAddUpToTheProductsInEveryOutput)
{
    InstallEditorWindows();
    InstallReportWindows();
    TdTech &w = Open();
    w.show();
    TechSet1[3] = false;
    TechSet1[8] = TechSet1[13] = true; // the places and the product's price
    PlacePriceShown = true;
    // The report's captions come in the language of the texts.
    const QString report = u"Стоимость работ|Cost of work"_s,
                  reportTotal = u"Общая стоимость работ|Total cost of work"_s;
    for (const QString &factor : {u"1"_s, u"1.15"_s, u"1.12345"_s}) {
        SCOPED_TRACE(factor.toStdString());
        TypeFactor(factor);
        const TOutputs o = Outputs(w, u"factor"_s);
        const struct {
            const char *output;
            const QString *text;
            QString place, product;
        } outputs[] = {
            {"view", &o.View, TechMsg(u"T301"_s), TechMsg(u"T308"_s)},
            {"report", &o.Report, report, reportTotal},
            {"pdf", &o.Pdf, report, reportTotal},
            {"docx", &o.Docx, report, reportTotal},
            {"xlsx", &o.Xlsx, report, reportTotal},
            {"word", &o.Word, u"Стоимость работ"_s, u"Общая стоимость работ"_s},
        };
        for (const auto &out : outputs) {
            SCOPED_TRACE(out.output);
            const std::vector<int64_t> places = CentsAfter(*out.text, out.place);
            const std::vector<int64_t> product = CentsAfter(*out.text, out.product);
            ASSERT_EQ(places.size(), 3u);
            ASSERT_EQ(product.size(), 1u);
            EXPECT_EQ(places[0] + places[1] + places[2], product[0]);
        }
    }
}

// A line's price is its exact norm time at the rate rounded once: 1795.89 s at 3.29792 % and a factor
// of 1.375 cost 222.3264987 at 0.08716, so 222.326, where the norm time as a Single gave 222.327; rounded up,
// 1964.05 s at 9.64876 % and 1.15 cost 155.4060188 at 0.06275, a fraction past a hundredth of the last unit,
// so 155.407, where the Single gave 155.406. Each output shows the price the seconds give, before and after
// Write and Read.
TEST_F(SampleFiguresTest, ALinesPriceIsItsExactNormTimeAtTheRateInEveryOutput)
{
    InstallEditorWindows();
    InstallReportWindows();
    TdTech &w = Open();
    w.show();
    TechSet1[3] = false;
    const struct {
        const char *name;
        QString time, percent, rate, factor;
        bool roundup;
        QString price, missed, number;
    } cases[] = {
        {"a half away", u"1795.89"_s, u"3.29792"_s, u"0.08716"_s, u"1.375"_s, false, u"222.326"_s,
         u"222.327"_s, u"2"_s},
        {"rounded up", u"1964.05"_s, u"9.64876"_s, u"0.06275"_s, u"1.15"_s, true, u"155.407"_s, u"155.406"_s,
         u"3"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WorkInfo.roundup = c.roundup;
        w.SelectRowInView(LineOf(*CurOps, u"Окончательная"_s));
        w.ViewMouseUp();
        OnModal<TOpDlg>([&c](TOpDlg &dlg) {
            Type(FindIn<QLineEdit>(dlg, "LabeledEdit7"), c.time);
            Type(FindIn<QLineEdit>(dlg, "Edit12"), c.percent);
            Type(FindIn<QLineEdit>(dlg, "Edit2"), c.rate);
            FindIn<QPushButton>(dlg, "OKBtn")->click();
        });
        Act("ToolButton6")->trigger();
        TypeFactor(c.factor);
        for (const bool read : {false, true}) {
            SCOPED_TRACE(read ? "read back" : "before Write");
            if (read) {
                WriteAndReadBack(w, c.number);
                TypeFactor(c.factor); // Read starts at a factor of 1
            }
            const TOutputs o = Outputs(w, u"price"_s);
            for (const auto &[output, text] :
                 {std::pair{"view", &o.View}, std::pair{"report", &o.Report}, std::pair{"pdf", &o.Pdf},
                  std::pair{"docx", &o.Docx}, std::pair{"xlsx", &o.Xlsx}, std::pair{"word", &o.Word},
                  std::pair{"accounting", &o.Accounting}}) {
                SCOPED_TRACE(output);
                EXPECT_TRUE(text->contains(c.price)) << c.price.toStdString();
                EXPECT_FALSE(text->contains(c.missed)) << c.missed.toStdString();
            }
        }
    }
}
