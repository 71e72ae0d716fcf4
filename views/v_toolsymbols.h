// The pictures of the drawing windows' tool buttons, drawn by the program in place of long captions, so
// that a window's whole tool bar fits a laptop screen (pattern views).
#pragma once

#include <QIcon>

enum class TToolSymbol {
    ClearMarks,
    SaveModel,
    MarkSegments,
    SegmentTable,
    TypeList,
    NextType,
    Undo,
    Redo,
    Report,
    Move,
    Select,
    Choose,
    ZoomWindow,
    Panorama,
    PieceProperties,
    Viewer,
    Size,
    Seams,
    ShowType,
    Measure,
    MeasureLines,
    Settings,
    Clockwise,
    CounterClockwise,
    Exit
};

// The symbol at 24 x 24 pixels (and twice that for screens that scale), dark strokes on a clear ground.
QIcon ToolSymbolIcon(TToolSymbol symbol);
