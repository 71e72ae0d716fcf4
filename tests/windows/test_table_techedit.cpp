// The cases of the techedit rows of the table of every window (rows_techedit.cpp), one case per row.
#include "dialog_table.h"

class TecheditTable : public TDialogTableTest
{
};

TEST_P(TecheditTable, OkCancelAndNumberBoxes)
{
    RunRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, TecheditTable, testing::ValuesIn(TecheditRows()), RowName);
