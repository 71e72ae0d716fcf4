// The cases of the views rows of the table of every window (rows_views.cpp), one case per row.
#include "dialog_table.h"

class PatternTable : public TDialogTableTest
{
protected:
    void TearDown() override
    {
        ForgetPatternSample();
        TDialogTableTest::TearDown();
    }
};

TEST_P(PatternTable, OkCancelAndNumberBoxes)
{
    RunRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, PatternTable, testing::ValuesIn(PatternRows()), RowName);
