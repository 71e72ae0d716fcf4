// The cases of the plot rows of the table of every window (rows_plot.cpp), one case per row.
#include "dialog_table.h"

class PlotTable : public TDialogTableTest
{
protected:
    void TearDown() override
    {
        ForgetPlotSample();
        TDialogTableTest::TearDown();
    }
};

TEST_P(PlotTable, OkCancelAndNumberBoxes)
{
    RunRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, PlotTable, testing::ValuesIn(PlotRows()), RowName);
