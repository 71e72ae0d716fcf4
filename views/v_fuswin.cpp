#include "v_fuswin.h"

#include "d_Common.h"
#include "d_detlines.h"

#include <cmath>
#include <memory>

void TFusWindow::DrawDetColor(int32_t i)
{
    RedrawDet(i);
    auto d = std::make_unique<DetRec>();
    if (!pos->ADGetBaseDet(*d, i))
        return;
    ScreenDetPnts(*d);
    auto line = std::make_unique<detsection>();
    const int32_t lines = CountDetLines(*d);
    const int32_t size = 2 * stp.p.intpntpix;
    for (int32_t n = 2; n <= lines; ++n) {
        ExtractDetLine(*d, n, *line);
        if (line->npoint < 1)
            continue;
        // Ends that agree within 0.001 on both axes make the line closed, so it gets no marks.
        const detpoint &first = line->p[1], &last = line->p[line->npoint];
        if (std::fabs(first.x - last.x) <= 0.001f && std::fabs(first.y - last.y) <= 0.001f)
            continue;
        for (const detpoint *end : {&first, &last})
            if (TestBitW(end->t, ptOnContour))
                FillPntColor(GRX(end->x), GRY(end->y), size, 255);
    }
    p->update();
}
