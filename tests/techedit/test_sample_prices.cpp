// Prices on the sample technology of a fresh home, as the user makes them: a new operation priced at the grade
// it shows, a grade whose rate meets a half, and a node made of lines whose prices add up as shown.
#include "sample_home_fixture.h"

#include "MkNodeDlg.h"
#include "OperDlgN.h"
#include "d_Common.h"
#include "dn_opsdb.h"
#include "dt_render.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace
{
// The view's line that holds the text.
QString ViewLine(const TdTech &w, const QString &part)
{
    for (const QString &line : w.MainTech->toPlainText().split(u'\n'))
        if (line.contains(part))
            return line;
    return {};
}

void Type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}
} // namespace

// A new operation opens at grade 1 with that grade's rate, 0.03, so 100 s cost 3.000; grade 5 of the last
// line makes its rate 0.03 x 1.703 = 0.05109, and its 150 s cost 7.6635, which is 7.664. The product's cost
// follows: 30.052 + 3.000 - 5.864 + 7.664 = 34.852.
TEST_F(SampleHomeTest, PricesFollowTheGradeAndTheTimeAsShown)
{
    InstallEditorWindows();
    TdTech &w = Open();
    const QString product = ColonText(TechMsg(u"T308"_s));
    ASSERT_TRUE(ViewLine(w, product).contains(u" 30.05 "_s)) << ViewLine(w, product).toStdString();

    OnModal<TOpDlg>([](TOpDlg &dlg) {
        EXPECT_EQ(FindIn<QComboBox>(dlg, "ComboBox9")->currentText(), u"1"_s);
        EXPECT_EQ(FindIn<QLineEdit>(dlg, "Edit2")->text(), u"0.03"_s);
        FindIn<QPlainTextEdit>(dlg, "Memo1")->setPlainText(u"Пришить вешалку"_s);
        Type(FindIn<QLineEdit>(dlg, "LabeledEdit7"), u"100"_s);
        EXPECT_EQ(FindIn<QLineEdit>(dlg, "MaskEdit8")->text(), u"3.000"_s);
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("ToolButton4")->trigger();
    const int32_t added = LineOf(*CurOps, u"вешалку"_s);
    ASSERT_GT(added, 0);
    EXPECT_EQ(CurOps->o[std::size_t(added)].OPKvali, 1);
    EXPECT_TRUE(ViewLine(w, u"Пришить вешалку"_s).contains(u" 3.000 "_s))
        << ViewLine(w, u"Пришить вешалку"_s).toStdString();

    const int32_t last = LineOf(*CurOps, u"Окончательная"_s);
    ASSERT_TRUE(ViewLine(w, u"Окончательная"_s).contains(u" 5.864 "_s));
    w.SelectRowInView(last);
    w.ViewMouseUp();
    OnModal<TOpDlg>([](TOpDlg &dlg) {
        auto *grade = FindIn<QComboBox>(dlg, "ComboBox9");
        grade->setCurrentIndex(4);
        emit grade->activated(4);
        EXPECT_EQ(FindIn<QLineEdit>(dlg, "Edit2")->text(), u"0.05109"_s);
        EXPECT_EQ(FindIn<QLineEdit>(dlg, "MaskEdit8")->text(), u"7.664"_s);
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("ToolButton6")->trigger();
    EXPECT_TRUE(ViewLine(w, u"Окончательная"_s).contains(u" 7.664 "_s))
        << ViewLine(w, u"Окончательная"_s).toStdString();
    EXPECT_TRUE(ViewLine(w, product).contains(u" 34.85 "_s)) << ViewLine(w, product).toStdString();
}

// "Создать узел" over lines .4-11: the node's cost is what their prices add up to as the view shows them,
// 2.814 + 1.324 + 5.321 + 4.148 + 0.821 + 3.284 + 1.489 + 5.864 = 25.065, and the node written to the base
// carries that cost in its header.
TEST_F(SampleHomeTest, MakingANodeAddsUpTheLinesPricesAsShown)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const int32_t first = LineOf(*CurOps, u"Стачать боковые"_s);
    const int32_t last = LineOf(*CurOps, u"Окончательная"_s);
    ASSERT_GT(first, 0);
    MarkRowsInView(w, first, last);
    ASSERT_TRUE(Act("MakeNodeItem")->isEnabled());
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Сборка"_s);
    QString cost, time;
    OnModal<TMkNodeDlg>([&](TMkNodeDlg &dlg) {
        cost = FindIn<QLabel>(dlg, "Label8")->text();
        time = FindIn<QLabel>(dlg, "Label7")->text();
        FindIn<QLineEdit>(dlg, "Edit1")->setText(u"Сборка"_s);
        FindIn<QPushButton>(dlg, "WriteDBBtn")->click();
        FindIn<QPushButton>(dlg, "CancelBtn")->click();
    });
    Act("MakeNodeItem")->trigger();
    EXPECT_EQ(cost, ColonText(TechMsg(u"TMKNODEPRICE"_s)) + u"25.065"_s);
    EXPECT_EQ(time, ColonText(TechMsg(u"TMKNODETIME"_s)) + u"622.00"_s);

    auto node = std::make_unique<Ops>();
    ClearAllOps(*node);
    QStringList names;
    ASSERT_TRUE(ListGroupNodes(CurGroup, names));
    ASSERT_TRUE(LoadGroupNode(CurGroup, int32_t(names.indexOf(u"Сборка"_s)) + 1, *node, false));
    EXPECT_EQ(FormatPrice(node->o[0].OpPrice), u"25.065"_s);
    EXPECT_FLOAT_EQ(node->o[0].OpTime0, 622.0f);
}
