// The base of the plotter settings suites: English texts, configured plotters, fresh plot parameters, and a
// way to answer a modal dialog once it is up.
#pragma once

#include "plot_fixture.h"

#include "pl_params.h"
#include "pl_plotters.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

class PlotSettingsTest : public PlotTextsTest
{
protected:
    void SetUp() override
    {
        PlotTextsTest::SetUp();
        LoadPlotterTypeNames();
        PlotPrm = TPlotParams();
        PlotIO = IOPlotParam();
        CurrentPlotter = 1;
    }
    void TearDown() override
    {
        CurrentPlotter = 1;
        PlotTextsTest::TearDown();
    }
    // Plotter n of the given model and alias; the count of plotters grows to n.
    static void Configure(int32_t n, int32_t model, const QString &alias = QString())
    {
        const QString section = PlotterSectionName(n);
        RegIni->WriteInteger(section, QStringLiteral("type"), model);
        if (!alias.isEmpty())
            RegIni->WriteString(section, QStringLiteral("alias"), alias);
        if (RegIni->ReadInteger(QStringLiteral("plotters"), QStringLiteral("NPlot"), 1) < n)
            RegIni->WriteInteger(QStringLiteral("plotters"), QStringLiteral("NPlot"), n);
    }
    // Makes plotter n current with its connection and plot parameters in memory.
    static void UsePlotter(int32_t n)
    {
        CurrentPlotter = n;
        ReadPlotterParams(n, PlotIO);
        ReadPlotParams(*RegIni, PlotterPropSectionName(n), PlotIO);
    }
    // Runs action once the next modal dialog is up (the caller then starts it with exec()).
    static void WhenModal(std::function<void(QWidget *)> action)
    {
        QTimer::singleShot(0, [action] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            action(modal);
        });
    }
};
