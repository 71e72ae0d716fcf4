// The cases of the techout rows of the table of every window (rows_techout.cpp), one case per row.
#include "dialog_table.h"

class TechoutTable : public TDialogTableTest
{
};

TEST_P(TechoutTable, OkCancelAndNumberBoxes)
{
    RunRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, TechoutTable, testing::ValuesIn(TechoutRows()), RowName);
