// Every window of the table of every window (dialog_table.h) fits a laptop screen of 1366 x 768, in Russian
// and in English: as it opens, on every page of its tabs, and after every entry of each of its choices is
// chosen, its frame lies on the screen with every button on the screen and inside the window, every tab on
// its bar, and no body of controls scrolls where the screen has room to show it whole (screen_fit.h); one
// case a side of the table and language. The output to the plotter with its picture on, and the plotter
// chooser, fit it with the plotter set to each model the plotter connection offers, as its model list sets
// it: the plotter's name, which is the model's, is the longest text these windows show.
#include "geometry_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace
{

// Plotter 1 made the model as the connection's model list makes it, in the folder it had.
void SetPlotterModel(int32_t code)
{
    IOPlotParam io;
    ReadPlotterParams(1, io);
    const QString folder = io.PlotQueDir;
    io.PlotIndex = uint8_t(code);
    io.PlotIdent = PlotModelIdent[std::size_t(code)];
    io.PlotType = uint8_t(code);
    SetPlotTypeDefaults(code, io);
    ReadPlotterSection(PlotModelIdent[std::size_t(code)], io);
    io.PlotAlias = PlotModelName[std::size_t(code)];
    io.PlotQueDir = folder;
    WritePlotterParams(1, io);
}

class PlotterModels : public geometry::GeometryTest
{
protected:
    void EveryModel()
    {
        RegIni->WriteBool(u"MARKMAIN"_s, u"showpic"_s, true);
        boxes_.tolerateWarnings = true;
        boxes_.refuseQuestions = true;
        int32_t models = 0;
        for (int32_t code = 1; code <= PlotModelLast; ++code) {
            if (!GetPlotTypeFlag(code))
                continue;
            ++models;
            const QString model =
                PlotModelName[std::size_t(code)] + u" ("_s + QString::number(code) + u"), "_s;
            SetPlotterModel(code);
            Drive(geometry::RowOf("Tfpltlon"), [&](QWidget &w) {
                Judge(w, model + u"the output as it opens"_s);
                auto *picture = w.findChild<QCheckBox *>(u"CheckBox1"_s);
                ASSERT_NE(picture, nullptr);
                EXPECT_TRUE(picture->isChecked());
                picture->click();
                Judge(w, model + u"the output without its picture"_s);
                picture->click();
                Judge(w, model + u"the output with its picture again"_s);
                LeaveWindow(w, geometry::RowOf("Tfpltlon"));
            });
            Drive(geometry::RowOf("Tcpltf4n"), [&](QWidget &w) {
                Judge(w, model + u"the plotter chooser"_s);
                LeaveWindow(w, geometry::RowOf("Tcpltf4n"));
            });
        }
        EXPECT_GT(models, 10);
        EXPECT_EQ(faults_, QStringList());
    }
};

class PlotterModelsRussian : public PlotterModels
{
protected:
    int32_t Language() const override { return 0; }
};

class PlotterModelsEnglish : public PlotterModels
{
protected:
    int32_t Language() const override { return 1; }
};

} // namespace

TEST_F(PlotterModelsRussian, TheOutputToThePlotterFitsForEveryModel)
{
    EveryModel();
}

TEST_F(PlotterModelsEnglish, TheOutputToThePlotterFitsForEveryModel)
{
    EveryModel();
}

TEST_F(GeometryRussian, TheEditorsWindowsFitTheLaptopScreen)
{
    WalkRows(TecheditRows());
}

TEST_F(GeometryEnglish, TheEditorsWindowsFitTheLaptopScreen)
{
    WalkRows(TecheditRows());
}

TEST_F(GeometryRussian, TheDivisionsWindowsFitTheLaptopScreen)
{
    WalkRows(LabourRows());
}

TEST_F(GeometryEnglish, TheDivisionsWindowsFitTheLaptopScreen)
{
    WalkRows(LabourRows());
}

TEST_F(GeometryRussian, TheReportsWindowsFitTheLaptopScreen)
{
    WalkRows(TechoutRows());
}

TEST_F(GeometryEnglish, TheReportsWindowsFitTheLaptopScreen)
{
    WalkRows(TechoutRows());
}

TEST_F(GeometryRussian, ThePatternWindowsFitTheLaptopScreen)
{
    WalkRows(PatternRows());
}

TEST_F(GeometryEnglish, ThePatternWindowsFitTheLaptopScreen)
{
    WalkRows(PatternRows());
}

TEST_F(GeometryRussian, ThePlottingWindowsFitTheLaptopScreen)
{
    WalkRows(PlotRows());
}

TEST_F(GeometryEnglish, ThePlottingWindowsFitTheLaptopScreen)
{
    WalkRows(PlotRows());
}
