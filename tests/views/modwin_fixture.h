// A model window on a small form over the open-model fixture, with a recording canvas.
#pragma once

#include "view_fixture.h"

#include "../pattern/memmod_fixture.h"

#include "v_modwin.h"

#include <set>

class ModWinTest : public MemModTest
{
protected:
    void SetUp() override
    {
        MemModTest::SetUp();
        form = std::make_unique<ViewForm>();
        w = std::make_unique<TModWindow>(form->area, form->box, form->status);
        w->Assign(t.get());
        w->AttachXY(buf.get());
        form->box->OnPaint = [this] { w->DoPaint(); };
        w->MaxSizeWindow();
    }
    void TearDown() override
    {
        w->Canvas().Recording = nullptr;
        w.reset();
        form.reset();
        SetScreenCursor(crDefault);
        MemModTest::TearDown();
    }

    // Three 40 x 40 squares side by side at x = 0, 200 and 400.
    void ThreeSquares()
    {
        EmptyModel();
        for (float x : {0.0f, 200.0f, 400.0f})
            AddRect(20, 20, x, 0);
        w->SetShowType(ShowDetPnt);
        w->Panorama();
    }
    std::vector<TCanvasOp> &Record()
    {
        ops.clear();
        w->Canvas().Recording = &ops;
        return ops;
    }
    // The pieces whose drawing the recording holds, told apart by where they lie.
    std::set<int32_t> DrawnPieces() const
    {
        std::set<int32_t> pieces;
        for (const TCanvasOp &o : ops)
            for (const QPoint &q : o.Points) {
                const float x = w->RealX(q.x());
                for (int32_t n = 1; n <= 3; ++n)
                    if (std::fabs(x - 200.0f * (n - 1)) <= 25)
                        pieces.insert(n);
            }
        return pieces;
    }
    int32_t Count(TCanvasOp::Kind kind, TPenStyle style) const
    {
        return static_cast<int32_t>(std::count_if(ops.begin(), ops.end(), [&](const TCanvasOp &o) {
            return o.kind == kind && o.Pen.Style == style;
        }));
    }

    std::unique_ptr<ViewForm> form;
    std::unique_ptr<TModWindow> w;
    std::vector<TCanvasOp> ops;
};
