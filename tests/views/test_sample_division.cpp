// The sample technology of a fresh setup divided by the automatic division with doubling on, as a new user
// divides it: every place, the one worked by two workers too, shows the same time, output and load in the
// main view's summary, the manual window, the load chart, the technology report and the Word export, and
// every total gives the workers the places take.
#include "sample_fixture.h"

#include "Frrx.h"
#include "Log2Dlg.h"
#include "OpHndDlg.h"
#include "OpWrdDlg.h"
#include "d_Common.h"
#include "d_controls.h"
#include "dl_windows.h"
#include "dt_norm.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "f_log1info.h"
#include "p_docx.h"
#include "p_zip.h"
#include "rp_report.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace
{
// What a place must show: its workers and the time one of them spends on a garment.
struct TPlace {
    int32_t Workers = 0;
    float Time = 0;
};

// Runs the action once the next modal loop has started.
void WhenModal(std::function<void()> action)
{
    QTimer::singleShot(0, std::move(action));
}

// The first number after the text in the line, or -1.
double NumberAfter(const QString &line, const QString &text)
{
    const qsizetype at = line.indexOf(text);
    if (at < 0)
        return -1;
    static const QRegularExpression number(u"^\\s*(-?[0-9]+(\\.[0-9]+)?)"_s);
    const QRegularExpressionMatch m = number.match(line.mid(at + text.size()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The text of a written DOCX, its line breaks as new lines.
QString DocxText(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    std::vector<TZipEntry> entries;
    if (!ReadZipArchive(f.readAll(), entries))
        return {};
    QString xml;
    for (const TZipEntry &e : entries)
        if (e.Name == u"word/document.xml"_s)
            xml = QString::fromUtf8(e.Bytes);
    xml.replace(QRegularExpression(u"<w:br/>|</w:p>"_s), u"\n"_s);
    xml.remove(QRegularExpression(u"<[^>]*>"_s));
    return xml.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&amp;"_s, u"&"_s);
}
} // namespace

class SampleDivision : public SamplePatternTest
{
protected:
    void SetUp() override
    {
        SamplePatternTest::SetUp();
        InstallLabourWindows();
        InstallReportWindows();
    }
    void TearDown() override
    {
        ReportPreviewHook = nullptr;
        ShowDocumentHook = nullptr;
        SamplePatternTest::TearDown();
    }

    // The sample opened with its places, workers, output and load in the summary, then "Algorithm I" with
    // doubling on: "Расчет", OK. Fills Places and Workers from the divided document: the division puts each
    // operation at one place, and a place's lines share its workers.
    void DivideSample()
    {
        TdTech &w = Open();
        ASSERT_EQ(CurOps->CurMod->dp.cm.name, u"SKIRT01"_s);
        TechSet1[8] = TechSet1[17] = TechSet2[13] = true;
        w.RefreshTechView(TMark::Kept, -1);
        Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u" 7"_s); // seven for the six asked
        WhenModal([] {
            auto *dlg = qobject_cast<TLog1Dialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->DoublingBox->setChecked(true);
            dlg->CalcBtn->click();
            dlg->OKBtn->click();
        });
        Act("AutoDivItem")->trigger();

        std::map<int32_t, float> norm;
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            const Op &line = CurOps->o[i];
            if (line.OpType != 1)
                continue;
            ASSERT_GE(line.OpNPart, 1);
            TPlace &place = Places[line.OpNPart];
            if (place.Workers != 0) {
                ASSERT_EQ(line.OpNumWrk, place.Workers) << "the lines of place " << line.OpNPart;
            }
            place.Workers = line.OpNumWrk;
            norm[line.OpNPart] += GetOpNormTime(line);
        }
        for (auto &[p, place] : Places) {
            place.Time = norm[p] / float(place.Workers);
            Workers += place.Workers;
            Total += norm[p];
        }
        Doubled = 0;
        for (const auto &[p, place] : Places)
            if (place.Workers == 2)
                Doubled = p;
        ASSERT_NE(Doubled, 0) << "the sample has an operation longer than the takt window";
        ASSERT_GT(Workers, int32_t(Places.size()));
    }

    float Takt() const { return Total / float(Workers); }
    // The words a report caption of the language puts before the variable.
    static QString Label(const QString &key, const QString &variable)
    {
        const QString caption = TechMsg(key, QString());
        const QString before = caption.section(u'[' + variable + u']', 0, 0);
        return before.mid(before.lastIndexOf(u']') + 1).trimmed();
    }
    static float Output(float time) { return ShiftHours * 3600.0f / time; }

    std::map<int32_t, TPlace> Places;
    int32_t Workers = 0;
    float Total = 0;
    int32_t Doubled = 0;
};

// The view's summary, the manual window and the load chart after OK.
TEST_F(SampleDivision, TheSummaryTheManualWindowAndTheChartCountEachPlaceOnce)
{
    ASSERT_NO_FATAL_FAILURE(DivideSample());
    EXPECT_EQ(CurOps->NormaNumWorkers, Workers);

    const QString place = ColonText(TechMsg(u"T300"_s, QString()));
    std::map<int32_t, QString> lines;
    QString totals;
    for (const QString &line : Win->MainTech->toPlainText().split(u'\n')) {
        if (line.startsWith(u' ' + place))
            lines[int32_t(NumberAfter(line, place))] = line;
        if (line.contains(ColonText(TechMsg(u"T310"_s, QString()))))
            totals = line;
    }
    ASSERT_EQ(lines.size(), Places.size());
    for (const auto &[p, expected] : Places) {
        SCOPED_TRACE(lines[p].toStdString());
        EXPECT_NEAR(NumberAfter(lines[p], ColonText(TechMsg(u"T302"_s, QString()))), expected.Time, 0.006);
        EXPECT_NEAR(NumberAfter(lines[p], ColonText(TechMsg(u"T304"_s, QString()))), Output(expected.Time),
                    0.06);
        EXPECT_NEAR(NumberAfter(lines[p], ColonText(TechMsg(u"T305"_s, QString()))), expected.Time / Takt(),
                    0.006);
    }
    EXPECT_EQ(NumberAfter(totals, ColonText(TechMsg(u"T310"_s, QString()))), Workers) << totals.toStdString();

    // The older manual window, as a fresh setup opens it: its takt, the load of every place and the workers.
    ASSERT_FALSE(OperDivisionNew);
    bool shown = false;
    WhenModal([this, &shown] {
        auto *hand = qobject_cast<THandOperDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(hand, nullptr);
        shown = true;
        EXPECT_EQ(hand->TaktEdit->text(), FloatToFixed(Takt(), 8, 1).trimmed());
        const int32_t totalsRow = hand->StringGrid1->rowCount() - 1;
        EXPECT_EQ(GridCell(hand->StringGrid1, 4, totalsRow), QString::number(Workers));
        for (const auto &[p, expected] : Places) {
            SCOPED_TRACE(p);
            EXPECT_EQ(GridCell(hand->RatioGrid, 0, p - 1), QString::number(p));
            EXPECT_NEAR(GridCell(hand->RatioGrid, 1, p - 1).toDouble(), expected.Time / Takt(), 0.006);
            const auto bar = std::find_if(hand->ut.u.begin(), hand->ut.u.end(),
                                          [p = p](const ucht &b) { return b.n == p; });
            EXPECT_NE(bar, hand->ut.u.end());
            if (bar != hand->ut.u.end()) {
                EXPECT_NEAR(bar->t, expected.Time, 0.001);
            }
        }
        hand->CancelBtn->click();
    });
    Act("ManualDivItem")->trigger();
    EXPECT_TRUE(shown);

    shown = false;
    WhenModal([this, &shown] {
        TLog1InfoDialog &chart = Log1InfoDialog(nullptr);
        shown = true;
        EXPECT_EQ(chart.p.n, int32_t(Places.size()));
        for (const partinfo &info : chart.p.p) {
            SCOPED_TRACE(info.num);
            float bar = 0;
            for (const float f : info.f)
                bar += f;
            EXPECT_NEAR(bar, Places[info.num].Time, 0.001);
        }
        chart.CloseBtn->click();
    });
    Act("KindLoadItem")->trigger();
    EXPECT_TRUE(shown);
}

// The technology report and the Word export read back after OK.
TEST_F(SampleDivision, TheReportAndTheWordExportShowTheSameFiguresOfEachPlace)
{
    ASSERT_NO_FATAL_FAILURE(DivideSample());

    TPreparedReport printed;
    ReportPreviewHook = [&printed](TReport &report) { printed = report.Prepared; };
    Act("ToolButton8")->trigger();
    // Each place prints its number ("Memo29") and then its figures ("Memo32"); the totals are "Memo40".
    std::map<int32_t, QString> figures;
    int32_t current = 0;
    QString totals;
    const QString placeLabel = Label(u"TFR22"_s, u"UchNum"_s);
    for (const TPreparedPage &page : printed.Pages)
        for (const TPreparedItem &item : page.Items) {
            if (item.Name == u"Memo29"_s)
                current = int32_t(NumberAfter(item.Text, placeLabel));
            else if (item.Name == u"Memo32"_s)
                figures[current] = item.Text;
            else if (item.Name == u"Memo40"_s)
                totals = item.Text;
        }
    ASSERT_EQ(figures.size(), Places.size());
    for (const auto &[p, expected] : Places) {
        SCOPED_TRACE(figures[p].toStdString());
        EXPECT_NEAR(NumberAfter(figures[p], Label(u"TFR25"_s, u"UchTime"_s)), expected.Time, 0.006);
        EXPECT_NEAR(NumberAfter(figures[p], Label(u"TFR25"_s, u"UchVyrab"_s)), Output(expected.Time), 0.06);
        EXPECT_NEAR(NumberAfter(figures[p], Label(u"TFR25"_s, u"UchProc"_s)), expected.Time / Takt(), 0.006);
    }
    EXPECT_EQ(NumberAfter(totals, Label(u"TFR27"_s, u"OPWorkers"_s)), Workers) << totals.toStdString();

    QString written;
    ShowDocumentHook = [&written](const QString &file) {
        written = file;
        return true;
    };
    WordExportEnabled = true;
    Win->UpdateMenuStates();
    WhenModal([] {
        auto *d = qobject_cast<TExportMSWord *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->BitBtn1->click();
    });
    Act("ExportWordItem")->trigger();
    ASSERT_FALSE(written.isEmpty());
    const QString document = DocxText(written);
    std::map<int32_t, QString> sections;
    for (const QString &line : document.split(u'\n'))
        if (line.startsWith(u"Участок : "_s))
            sections[int32_t(NumberAfter(line, u"Участок : "_s))] = line;
    ASSERT_EQ(sections.size(), Places.size()) << document.toStdString();
    for (const auto &[p, expected] : Places) {
        SCOPED_TRACE(sections[p].toStdString());
        EXPECT_NEAR(NumberAfter(sections[p], u" Время : "_s), expected.Time, 0.006);
    }
}
