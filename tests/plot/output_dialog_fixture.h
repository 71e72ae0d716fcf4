// The output-to-plotter dialog's test base: the open model of the pattern suites, four plotters with
// temporary queue folders (1 and 2 of model 53, which writes files, 2 bypassing its queue; 3 the printer
// driver; 4 the report page), a stand-in for the plotting of one entry and a preview that counts its calls.
#pragma once

#include "../pattern/memmod_fixture.h"

#include "d_datatext.h"
#include "f_pltlon.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_queue.h"

#include <QDir>
#include <QListWidget>

// What the stand-in of the plot engine saw when it was asked to plot.
struct PlottedPicture {
    int calls = 0;
    int32_t index = -1;
    int32_t count = 0;
    picture pic;
    float glueX = -1;
};
inline PlottedPicture Plotted;

// The engine's part of a plot at once: the output opened and one command written.
inline void PlotOnePicture(fullmark *, plotgrade *, int32_t p)
{
    ++Plotted.calls;
    Plotted.index = p;
    Plotted.count = PlotPictureCount;
    Plotted.pic = PlotPictures[size_t(p)];
    Plotted.glueX = PlotPrm.PlotAddGlueX;
    ++PlotJobCounter;
    OpenJobTempOutput();
    PlotWriteLine(QStringLiteral("PU0,0;"));
}

// A preview that only counts what it is asked to draw.
class CountingPreview final : public TPlotPreview
{
public:
    static inline int fits = 0;
    static inline int media = 0;
    static inline int pictures = 0;
    void FitMedia(float, float, float) override { ++fits; }
    void ZoomByFrame() override {}
    void ZoomIn() override {}
    void ZoomOut() override {}
    void ShowWhole() override {}
    void DrawMedia(int32_t, int32_t, float, float) override { ++media; }
    void DrawPictureFile(int32_t, fullmark *, PlotDrawType, const QString &, plotgrade *, float,
                         float) override
    {
        ++pictures;
    }
    bool HandleEvent(QEvent *) override { return false; }
};

class PlotDialogTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        GradePlotServices = &QueueGradeServices();
        PlotEntryServices.PlotQueueEntry = PlotOnePicture;
        Plotted = PlottedPicture();
        RegIni->WriteInteger(QStringLiteral("plotters"), QStringLiteral("NPlot"), 4);
        AddPlotter(1, 53, false);
        AddPlotter(2, 53, true);
        AddPlotter(3, 1, false);
        AddPlotter(4, 58, false);
        Choose(1);
    }
    void TearDown() override
    {
        delete dialog;
        PlotEntryServices = TPlotEntryServices();
        MakePlotPreview = nullptr;
        GradePlotServices = nullptr;
        Dialogs().CheckAllUsed();
        MemModTest::TearDown();
    }

    QString Folder(int32_t n) const
    {
        return Home() + QStringLiteral("queue") + QString::number(n) + QStringLiteral("/");
    }
    void AddPlotter(int32_t n, int32_t model, bool ignoreQueue)
    {
        QDir().mkpath(Folder(n));
        IOPlotParam io;
        SetPlotTypeDefaults(model, io);
        io.PlotType = uint8_t(model);
        io.PlotIndex = uint8_t(model);
        io.PlotQueDir = Folder(n);
        io.PlotIgnoreQue = ignoreQueue;
        WritePlotterParams(n, io);
        Prop(n, "PlotFolder", Home() + QStringLiteral("out"));
    }
    void Prop(int32_t n, const char *key, const QString &value)
    {
        RegIni->WriteString(PlotterPropSectionName(n), QString::fromLatin1(key), value);
    }
    void Choose(int32_t n) { SaveDefaultPlotter(n - 1); }

    Tfpltlon &Open()
    {
        dialog = new Tfpltlon;
        return *dialog;
    }
    // The grades of the open model, as the viewer's command starts them.
    Tfpltlon &OpenGrades()
    {
        Tfpltlon &d = Open();
        d.BeginPlotMod(*t);
        d.FormShow();
        return d;
    }
    // A segments job of the given picture size, which no model decides.
    Tfpltlon &OpenSegments(float length, float width)
    {
        Tfpltlon &d = Open();
        d.modetype = 2;
        d.plotpicsizex0 = length;
        d.plotpicsizey0 = width;
        d.FormShow();
        return d;
    }
    static QStringList Selected(const QListWidget *list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                rows.append(QString::number(i));
        return rows;
    }

    Tfpltlon *dialog = nullptr;
};
