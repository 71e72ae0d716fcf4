// The technology report over a user template with a footer band "Footer2" under each section's operations:
// the separator stands between the sections, not after the last.
#include "f_frtech.h"

#include "techreport_fixture.h"

using namespace Qt::Literals::StringLiterals;

TEST_F(TechReportTest, TheSectionSeparatorStandsBetweenTheSections)
{
    const QString file =
        WriteFile(u"KORVANTI/DEPOSITORY/sections.fr3"_s, R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" Name="frxReport1">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
    <TfrxMasterData Name="MasterData1" Top="10" Height="16" RowCount="1">
      <TfrxMemoView Name="Section" Width="400" Height="16" Text="[UchNum]"/>
    </TfrxMasterData>
    <TfrxDetailData Name="DetailData1" Top="40" Height="16" DataSetName="frxopers">
      <TfrxMemoView Name="Row" Width="400" Height="16" Text="[OPName]"/>
    </TfrxDetailData>
    <TfrxFooter Name="Footer2" Top="70" Height="8">
      <TfrxMemoView Name="Rule" Width="400" Height="8" Text="----"/>
    </TfrxFooter>
  </TfrxReportPage>
</TfrxReport>)");
    CurOps->FormByParts = true;
    frxtechx().FrPrint(file);
    ASSERT_EQ(Shown, 1);
    QStringList texts;
    for (const TPreparedPage &page : Captured.Pages)
        for (const TPreparedItem &item : page.Items)
            texts << item.Text;
    // Sections 3, 5 and 7; the divided operation in both of its sections.
    EXPECT_EQ(texts, (QStringList{u"3"_s, u"Стачать"_s, u"Обметать"_s, u"----"_s, //
                                  u"5"_s, u"Пришить"_s, u"----"_s,                //
                                  u"7"_s, u"Обметать"_s}));
}
