// The graded view's fetching thread and the batches it hands over (pattern views).
#pragma once

#include "v_modwin.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>

// Fetching a piece in one size costs about what drawing it does, so a second thread fetches the pieces ahead
// while this one draws them, in the same order: the picture and what the fetches leave in the open model are
// those of fetching and drawing one piece after the other. Each thread works on a piece of its own (the
// fetching thread only on pieces not drawn yet), and the window's drawing reads of the model only its piece's
// attribute bits.
struct TModWindow::GradedBatch {
    int32_t piece = 0;
    bool visible = false;
    bool ready = false;
    // The sizes to draw in order, each with its fetched record.
    std::vector<std::pair<int32_t, DetRec *>> sizes;
    std::unique_ptr<DetRec> base;
    std::vector<std::unique_ptr<DetRec>> records;
};

struct TModWindow::GradedPipe {
    // Three batches: one drawn, one fetched, one spare so that neither thread waits on a slow piece.
    std::array<GradedBatch, 3> ring;
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;
    std::exception_ptr failure;
    bool failed = false;
};
