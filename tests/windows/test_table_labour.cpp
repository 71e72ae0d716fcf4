// The cases of the labour rows of the table of every window (rows_labour.cpp), one case per row.
#include "dialog_table.h"

class LabourTable : public TDialogTableTest
{
};

TEST_P(LabourTable, OkCancelAndNumberBoxes)
{
    RunRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, LabourTable, testing::ValuesIn(LabourRows()), RowName);
