// A fresh setup for the tests of the pattern side: a home laid out from the repository's data/ as a first
// start lays it out, the main window on the sample technology and its model SKIRT01 opened as the seam table
// opens it; and the marking window on that model.
#pragma once

#include "../techedit/mainwin_fixture.h"
#include "../techedit/sample_skirt.h"
#include "view_fixture.h"

#include "d_memmod.h"
#include "d_modsel.h"
#include "f_tech.h"
#include "f_viewn.h"
#include "v_install.h"
#include "v_screen.h"

#include <QApplication>

#include <memory>

class SamplePatternTest : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        LayOutDefaultData();
        CursorPosHook = [] { return QPoint(-10000, -10000); };
    }
    void TearDown() override
    {
        CloseModelViewer();
        if (FTechExists() && FTech().isVisible())
            FTech().reject();
        CursorPosHook = nullptr;
        FtechWindows = TftechWindows();
        MainWinTest::TearDown();
    }

    // SKIRT01 opened as the seam table opens the technology's model.
    void OpenSample()
    {
        Open();
        dlgprocessor dp = CurOps->CurMod->dp;
        ASSERT_EQ(dp.cm.name, QStringLiteral("SKIRT01"));
        ASSERT_TRUE(OpenModelInMemMod(dp, *mm, *buf));
    }

    // The marking window on the opened sample, sized to a laptop screen.
    Tftech &ShowMarkingWindow()
    {
        InstallViewWindows();
        Tftech &f = FTech();
        f.cansave = false;
        f.Bind(*mm);
        f.resize(1366, 740);
        f.show();
        QApplication::processEvents();
        return f;
    }

    // A left click on the point numbered pid of piece n, where the marking window shows it.
    static void ClickPoint(Tftech &f, int32_t n, int16_t pid)
    {
        auto d = std::make_unique<DetRec>();
        ASSERT_TRUE(f.m->pos->ADGetCSDet(*d, n));
        int32_t k = 1;
        while (k < d->npoint && d->p[size_t(k)].pid != pid)
            ++k;
        ASSERT_LT(k, d->npoint) << "no point " << pid << " on piece " << n;
        const QPoint at(f.m->GRX(d->p[size_t(k)].x), f.m->GRY(d->p[size_t(k)].y));
        SendMouse(f.PaintBox1, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        SendMouse(f.PaintBox1, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    }

    // Pixels of the image clearly darker than the background: what was drawn on it.
    static int32_t InkPixels(const QImage &image, QRgb background)
    {
        int32_t count = 0;
        for (int32_t y = 0; y < image.height(); ++y)
            for (int32_t x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < qGray(background) - 80)
                    ++count;
        return count;
    }

    // Point a's place relative to point b.
    static QPointF Rel(float ax, float ay, float bx, float by) { return {ax - bx, ay - by}; }

    std::unique_ptr<ModXY> buf = std::make_unique<ModXY>();
    std::unique_ptr<TMemMod> mm = std::make_unique<TMemMod>(buf.get());
};

// The marking window on the sample, sized to a laptop screen.
class SampleWindowsTest : public SamplePatternTest
{
protected:
    void SetUp() override
    {
        SamplePatternTest::SetUp();
        OpenSample();
        ShowMarkingWindow();
    }
};
