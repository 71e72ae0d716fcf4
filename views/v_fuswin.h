// The model viewer's drawing window: the model window, and one piece redrawn with the end marks of its open
// inner lines (pattern views).
#pragma once

#include "v_modwin.h"

class TFusWindow : public TModWindow
{
public:
    using TModWindow::TModWindow;

    // Piece i drawn again, then a red mark on each end of an open inner line that lies on the contour. The
    // marks stay until the next full repaint.
    void DrawDetColor(int32_t i);
};
