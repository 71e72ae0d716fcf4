// The output dialog's preview drawn by the plot preview window, and what its paint box shows on screen.
#pragma once

#include "d_regini.h"
#include "f_pltlon.h"
#include "pl_params.h"
#include "pl_plotters.h"
#include "pl_previewbox.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QWidget>

// Plotter 1, the default, a file plotter of model 53 queueing into folder: margins of 20 mm keep the picture
// apart from the media's edges, and the sheet is the picture's size.
inline void UsePreviewPlotter(const QString &folder)
{
    QDir().mkpath(folder);
    IOPlotParam io;
    SetPlotTypeDefaults(53, io);
    io.PlotType = 53;
    io.PlotIndex = 53;
    io.PlotQueDir = folder;
    WritePlotterParams(1, io);
    const QString props = PlotterPropSectionName(1);
    RegIni->WriteString(props, QStringLiteral("PlotAddPic"), QStringLiteral("20,20,0"));
    RegIni->WriteString(props, QStringLiteral("PlotLastLine"), QStringLiteral("0"));
    RegIni->WriteString(props, QStringLiteral("PlotAutoList"), QStringLiteral("1"));
    SaveDefaultPlotter(0);
}

// The preview window the dialog was given at its creation.
inline TPlotWindow *PreviewWindowOf(Tfpltlon &d)
{
    auto *box = dynamic_cast<TPlotPreviewBox *>(d.mw.get());
    return box ? &box->Window() : nullptr;
}

// The paint box as the screen shows it, painted first if it waits for a paint.
inline QImage GrabPreview(Tfpltlon &d)
{
    return d.PaintBox1->grab().toImage();
}

// The colour at (x, y) or at one of its neighbours that is not the background (the colour of the box's top
// left corner, which lies outside the media); the background when there is none.
inline QColor InkNear(const QImage &image, int32_t x, int32_t y)
{
    const QColor background = image.pixelColor(0, 0);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (image.rect().contains(p) && image.pixelColor(p) != background)
                return image.pixelColor(p);
        }
    return background;
}

// Whether some pixel of the column x between rows y1 and y2 (either order) is not the background.
inline bool InkInColumn(const QImage &image, int32_t x, int32_t y1, int32_t y2)
{
    for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        if (InkNear(image, x, y) != image.pixelColor(0, 0))
            return true;
    return false;
}

const QColor MediaGrey(128, 128, 128);
