// The graded view's full paint: every shown piece fetched in every size in use and drawn, the fetching done
// ahead on a second thread (pattern views).
#include "v_modgrd.h"

#include <thread>

// Runs on the fetching thread and reports only through the batch. The base size is fetched first
// to test the piece against the clip, so a piece outside it costs one fetch instead of one per
// size.
void TModWindow::FetchGradedPiece(GradedBatch &b, int32_t n, const QRect &clip)
{
    const SizeRec &sz = Model().md.sz;
    b.piece = n;
    b.visible = false;
    b.sizes.clear();
    if (!b.base)
        b.base = std::make_unique<DetRec>();
    DetRec &base = *b.base;
    // If this fetch fails there is no outline to test, so the piece counts as visible and its
    // sizes are still tried.
    const bool fetched = pos->ADGetDet(base, sz.basesize, n);
    if (fetched) {
        ScreenDetPnts(base);
        if (!DetMeetsClip(base, clip))
            return;
    }
    b.visible = true;
    int32_t mi = 0, ma = 0;
    FindSizeBounds(mi, ma);
    int32_t last = 0;
    for (int32_t s = mi; s <= ma; ++s)
        if (sz.grdp.usesize[s])
            last = s;
    // Without a zeroing rule the base size's own fetch is the one just made; it is fetched again only when it
    // is the last size, whose fetch the open model keeps as the piece's active point and extent.
    const bool reuseBase = fetched && pos->p[size_t(n)].zeroingrul == 0 && sz.basesize != last;
    size_t used = 0;
    for (int32_t s = mi; s <= ma; ++s) {
        if (!sz.grdp.usesize[s])
            continue;
        if (reuseBase && s == sz.basesize) {
            pos->ADBClrDetAtr(n, atrErased);
            b.sizes.emplace_back(s, &base);
            continue;
        }
        // The slot number advances only after a successful fetch, so a failed size leaves its
        // record to the next. Records are held by pointer, which keeps the addresses in the size
        // list valid when this vector grows.
        if (used == b.records.size())
            b.records.push_back(std::make_unique<DetRec>());
        DetRec &d = *b.records[used];
        pos->usezeroingrule = true;
        if (!pos->ADGetDet(d, s, n))
            continue;
        pos->ADBClrDetAtr(n, atrErased);
        ScreenDetPnts(d);
        b.sizes.emplace_back(s, &d);
        ++used;
    }
}

void TModWindow::DrawGradedBatch(const GradedBatch &b)
{
    if (!b.visible)
        return;
    const int32_t current = Model().md.sz.grdp.csize;
    for (const auto &[s, d] : b.sizes) {
        drawingSize_ = s;
        DrawCurrentSize(current);
        DrawInnerDet(*d, b.piece);
    }
}

void TModWindow::DrawGradedPieces()
{
    std::vector<int32_t> pieces;
    for (int32_t n = 1; n <= PieceCount(); ++n)
        if (pos->ADTestDetAtr(n, atrOnScreen))
            pieces.push_back(n);
    if (pieces.empty())
        return;
    if (!graded_)
        graded_ = std::make_unique<GradedPipe>();
    GradedPipe &g = *graded_;
    // The pipe outlives the paint, and the previous one left stop set and perhaps some batches
    // ready, so the state is reset before the thread starts.
    g.stop = g.failed = false;
    g.failure = nullptr;
    for (GradedBatch &b : g.ring)
        b.ready = false;
    const QRect clip = Canvas().ClipRect();

    std::thread fetcher([this, &g, &pieces, clip] {
        try {
            for (size_t k = 0; k < pieces.size(); ++k) {
                GradedBatch &b = g.ring[k % g.ring.size()];
                {
                    std::unique_lock<std::mutex> hold(g.lock);
                    g.changed.wait(hold, [&] { return g.stop || !b.ready; });
                    if (g.stop)
                        return;
                }
                // Fetching happens outside the lock so that drawing can go on meanwhile. While
                // ready is false the batch belongs to this thread; once true, to the drawing loop.
                FetchGradedPiece(b, pieces[k], clip);
                {
                    const std::lock_guard<std::mutex> hold(g.lock);
                    b.ready = true;
                }
                g.changed.notify_all();
            }
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is stored for
            // the drawing thread to rethrow.
            const std::lock_guard<std::mutex> hold(g.lock);
            g.failure = std::current_exception();
            g.failed = true;
            g.changed.notify_all();
        }
    });
    // The fetching thread is stopped and joined however the drawing ends.
    struct Join {
        GradedPipe &g;
        std::thread &t;
        ~Join()
        {
            {
                const std::lock_guard<std::mutex> hold(g.lock);
                g.stop = true;
            }
            g.changed.notify_all();
            t.join();
        }
    } join{g, fetcher};

    for (size_t k = 0; k < pieces.size(); ++k) {
        GradedBatch &b = g.ring[k % g.ring.size()];
        {
            std::unique_lock<std::mutex> hold(g.lock);
            // Both loops walk the ring in the same order, which keeps the pieces in drawing order:
            // in a ring of 4, index 5 uses batch 1. Batches finished before a failure are still
            // drawn; the exception surfaces at the first unfilled one.
            g.changed.wait(hold, [&] { return b.ready || g.failed; });
            if (!b.ready)
                std::rethrow_exception(g.failure);
        }
        DrawGradedBatch(b);
        {
            const std::lock_guard<std::mutex> hold(g.lock);
            b.ready = false;
        }
        g.changed.notify_all();
    }
}
