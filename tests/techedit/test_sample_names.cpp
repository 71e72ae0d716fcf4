// Repeated operation names on the sample technology of a fresh home: "Тест последовательности" numbers them
// by the one rule that Write numbers them by, so a Write changes none of them again and split halves still join.
#include "sample_home_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

TEST_F(SampleHomeTest, TheNameTestNumbersRepeatsAsWriteDoes)
{
    InstallEditorWindows();
    TdTech &w = Open();
    w.show();
    const int32_t zip = LineOf(*CurOps, u"застёжку-молнию"_s);
    ASSERT_GT(zip, 0);
    const QString name = TrimStr(CurOps->o[std::size_t(zip)].OpName);
    w.SelectRowInView(zip);
    w.ViewMouseUp();
    Act("ToolButton26")->trigger();
    ASSERT_EQ(TrimStr(CurOps->o[std::size_t(zip + 1)].OpName), name);

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, TechMsg(u"T37"_s));
    Act("NameTestItem")->trigger();
    const QString numbered = CurOps->o[std::size_t(zip + 1)].OpName;
    EXPECT_EQ(TrimStr(numbered), name + u" (2)"_s);
    EXPECT_TRUE(w.MainTech->toPlainText().contains(name + u" (2)"_s));

    // Write into technology 2 and Read it back: the names stay as the test left them.
    WriteAndReadBack(w, u"2"_s);
    ASSERT_TRUE(QFileInfo::exists(Work() + u"MODELS/SKIRT01.$/2.tch"_s));
    ASSERT_EQ(TrimStr(CurOps->o[std::size_t(zip)].OpName), name);
    EXPECT_EQ(TrimStr(CurOps->o[std::size_t(zip + 1)].OpName), TrimStr(numbered));

    // The numbered half still joins the other, into the name the operation had.
    w.SelectRowInView(zip + 1);
    w.ViewMouseUp();
    Act("ToolButton27")->trigger();
    EXPECT_EQ(TrimStr(CurOps->o[std::size_t(zip)].OpName), name);
    EXPECT_FLOAT_EQ(CurOps->o[std::size_t(zip)].OpTime0, 118.0f);
}
