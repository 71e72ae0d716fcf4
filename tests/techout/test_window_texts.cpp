// Every window of the reports and printing in Russian and in English: captions in the chosen language, and
// every dialog fitting a laptop screen. A new window is one more line in Windows below.
#include "../techedit/window_walk.h"

#include "OpWrdDlg.h"
#include "OperDlgN.h"
#include "dt_nodecard.h"
#include "f_frtech.h"
#include "f_mainmemostruct.h"
#include "f_meminf.h"
#include "f_opset1.h"
#include "f_opstep.h"
#include "f_prn.h"
#include "fr_r0.h"
#include "rp_preview.h"
#include "rp_report.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using window_walk::TWindowMaker;

namespace
{

// The preview shows a prepared report of one empty page, which outlives the walk.
TPreparedReport EmptyReport{QString(), std::vector<TPreparedPage>(1)};

const std::vector<TWindowMaker> Windows = {
    {"print setup", [](TdTech &main) -> QWidget * { return new TPRN(&main); }},
    {"report preview", [](TdTech &main) -> QWidget * { return new TReportPreview(EmptyReport, &main); }},
    {"text window", [](TdTech &main) -> QWidget * { return new TMemInf(&main); }},
    {"print settings", [](TdTech &main) -> QWidget * { return new TOpSet1Dlg(&main); }},
    {"instruction card", [](TdTech &main) -> QWidget * { return new TOpStepDialogx(&main); }},
    {"word export", [](TdTech &main) -> QWidget * { return new TExportMSWord(&main); }},
};

// The captions of a report template: each line of each memo with its variables left out; a memo that is
// only variables shows values and may be empty.
std::vector<window_walk::TCaption> ReportCaptions(const TReport &report)
{
    static const QRegularExpression variable(u"\\[[^\\]]*\\]"_s);
    std::vector<window_walk::TCaption> out;
    for (const auto &page : report.Pages)
        for (const auto &band : page->Bands)
            for (const auto &o : band->Objects) {
                if (o->Kind != TObjectKind::Memo)
                    continue;
                for (const QString &line : QString(o->Text).remove(u'\r').split(u'\n')) {
                    const QString caption = QString(line).remove(variable).trimmed();
                    // Signs between the values ("(", ":", "/") are no words of a language.
                    const bool value = !caption.contains(QRegularExpression(u"\\p{L}"_s));
                    out.push_back({band->Name + u" / "_s + o->Name, caption, value});
                }
            }
    return out;
}

// The label standing left of an edit box in the grid that holds it.
QString LabelBeside(QWidget *edit)
{
    auto *grid = qobject_cast<QGridLayout *>(edit->parentWidget()->layout());
    for (QObject *o = edit->parent(); !grid && o; o = o->parent())
        for (auto *box : o->findChildren<QGroupBox *>())
            if (auto *g = qobject_cast<QGridLayout *>(box->layout()); g && g->indexOf(edit) >= 0)
                grid = g;
    if (!grid || grid->indexOf(edit) < 0)
        return u"<no grid>"_s;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(edit), &row, &column, &rows, &columns);
    QLayoutItem *item = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : u"<no label>"_s;
}

} // namespace

class ReportWindowTexts : public WindowWalkTest
{
};

TEST_P(ReportWindowTexts, EveryCaptionIsInTheChosenLanguage)
{
    window_walk::WalkCaptions(Open(), Windows, Russian());
}

TEST_P(ReportWindowTexts, EveryDialogFitsALaptopScreen)
{
    window_walk::WalkSizes(Open(), Windows);
}

TEST_P(ReportWindowTexts, EveryCaptionOfABuiltInTemplateIsInTheChosenLanguage)
{
    WriteAutosaveOf({1, 2});
    Open();
    // No template of these names in the depository: the reports take their built-in ones.
    Tfrxtechx &window = frxtechx();
    ASSERT_TRUE(window.PrepareTech(u"krvtech_f1_none"_s));
    ASSERT_EQ(ReportTemplateFile, u"Internal form"_s);
    window.PrepareTechReport(window.frxReport3, u"KRVTECH_F3_none"_s);
    for (const auto &[name, report] :
         {std::pair{"technology", &window.frxReport1}, std::pair{"card", &window.frxReport3}}) {
        SCOPED_TRACE(name);
        const std::vector<window_walk::TCaption> captions = ReportCaptions(*report);
        EXPECT_FALSE(captions.empty());
        for (const window_walk::TCaption &c : captions)
            window_walk::CheckCaption(c, Russian());
    }
}

TEST_P(ReportWindowTexts, TheSeamWidthColumnHasOneNameInEveryWindow)
{
    WriteAutosaveOf({1});
    TdTech &main = Open();
    main.show();
    // The Word export dialog names the column's width box; every other window uses the same name.
    TExportMSWord word(&main);
    const QString name = LabelBeside(word.findChild<QLineEdit *>(u"Edit5"_s));
    ASSERT_FALSE(name.startsWith(u'<')) << name.toStdString();

    // The column structure that the Word dialog's "Информация" opens.
    QString listed = u"<not opened>"_s;
    QTimer::singleShot(0, [&listed] {
        auto *d = qobject_cast<TMainMemoStruct *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        listed = d->Grid->item(0, MemoColOrder[4])->text();
        d->reject();
    });
    word.InfoBtn->click();
    EXPECT_EQ(listed, name);

    // The headings of the main window's view.
    Act("HeaderItem")->trigger();
    EXPECT_TRUE(main.RichEdit1->toPlainText().contains(name)) << main.RichEdit1->toPlainText().toStdString();

    // The node card's column.
    TechSet1[2] = TechSet1[19] = true;
    auto node = Doc({1});
    node->o.Edit(0).OpType = 2;
    TNodeCard card;
    BuildNodeCard(*node, u"G1"_s, card);
    EXPECT_TRUE(card.Lines.join(u'\n').contains(name)) << card.Lines.join(u'\n').toStdString();

    // The operation dialog's field, in its group "Шов", is the width.
    TOpDlg operation(&main);
    InitNewOp(operation.curoper);
    const QString field = LabelBeside(operation.findChild<QLineEdit *>(u"MaskEdit4"_s));
    EXPECT_TRUE(name.contains(field, Qt::CaseInsensitive)) << field.toStdString();
}

KRV_WINDOW_WALK_LANGUAGES(ReportWindowTexts);
