// "Параметры вывода" -> "Дополнительно" in the output to the plotter names the model chosen there at once.
// Every window of the table of every window on a laptop's screen, in Russian and English, and the output to
// the plotter for every plotter model: test_geometry_loops.cpp.
#include "geometry_fixture.h"

using namespace Qt::Literals::StringLiterals;

// "Параметры вывода" -> "Дополнительно" in the output to the plotter: the model chosen there (the list
// unlocked by Ctrl+O) is the one the output's plotter box names when the settings are left, and the dialog
// with its picture on still fits the screen with the longer name.
TEST_F(GeometryRussian, TheOutputNamesTheModelItsSettingsChose)
{
    const TDialogRow &row = geometry::RowOf("Tfpltlon");
    RegIni->WriteBool(u"MARKMAIN"_s, u"showpic"_s, true);
    constexpr int32_t Model = 23; // a model of a long name
    QString named, listed;
    boxes_.tolerateWarnings = true;
    Drive(row, [&](QWidget &w) {
        WhenUp(
            "Tcpltf3", [&] { Press(w, "ToolButton4"); },
            [&](QWidget &settings) {
                WhenUp(
                    "Tcdbf12n", [&] { Press(settings, "Button14"); },
                    [&](QWidget &connection) {
                        QTest::keyClick(&connection, Qt::Key_O, Qt::ControlModifier);
                        auto *models = connection.findChild<QComboBox *>(u"ComboBox1"_s);
                        ASSERT_NE(models, nullptr);
                        ASSERT_TRUE(models->isEnabled()) << "Ctrl+O leaves the model list locked";
                        const int at = models->findData(Model);
                        ASSERT_GE(at, 0);
                        models->setCurrentIndex(at);
                        Press(connection, "Button1");
                    });
                Press(settings, "Button1");
            });
        QCoreApplication::processEvents();
        named = w.findChild<QComboBox *>(u"ComboBox1"_s)->currentText();
        listed = ReadPlotterListName(1);
        Judge(w, u"after the model was changed"_s);
        LeaveWindow(w, row);
    });
    EXPECT_TRUE(listed.contains(PlotModelName[Model].section(u'(', 0, 0).trimmed())) << listed.toStdString();
    EXPECT_EQ(named, listed);
    EXPECT_EQ(faults_, QStringList());
}
