// A piece window on the offscreen form, with the helpers the piece window's tests share: recorded drawing and
// marked inner points.
#pragma once

#include "view_fixture.h"

#include "../pattern/det_fixture.h"

#include "v_detwin.h"

class DetWinTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        form = std::make_unique<ViewForm>();
        w = std::make_unique<TDetWindow>(form->area, form->box, form->status);
        ForwardPaintBoxEvents(*w);
        w->MaxSizeWindow();
        InitDetColors(*w->clr);
    }
    void TearDown() override
    {
        Canvas().Recording = nullptr;
        w.reset();
        form.reset();
        KareLinesHook = nullptr;
        SecParamPairHook = nullptr;
        ViewTest::TearDown();
    }

    TCanvas &Canvas() { return w->Canvas(); }
    // Records what is drawn from here on.
    std::vector<TCanvasOp> &Record()
    {
        ops.clear();
        Canvas().Recording = &ops;
        return ops;
    }
    int32_t Count(TCanvasOp::Kind kind) const
    {
        return static_cast<int32_t>(std::count_if(ops.begin(), ops.end(), [&](const TCanvasOp &o) {
            return o.kind == kind;
        }));
    }
    // One inner point, a line of its own, carrying mark code at.
    static int32_t AddMarkPoint(DetRec &d, float x, float y, int8_t at)
    {
        AddInnerLine(d, {{x, y}});
        const int32_t i = d.allpoint;
        SetBitW(d.p[i].t, ptMark);
        d.p[i].at = at;
        return i;
    }

    std::unique_ptr<ViewForm> form;
    std::unique_ptr<TDetWindow> w;
    std::vector<TCanvasOp> ops;
};
