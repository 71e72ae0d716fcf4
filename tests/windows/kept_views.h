// What the kept-figure sweep (test_kept_states.cpp) reads besides the table of every window: the views a
// window shows its figures in, and the windows it opens on paths the table does not take.
#pragma once

#include "dialog_table.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

// A view of a window: what brings the opened window into it, what it must show there (the failures, each naming
// the box), and what brings it back to the view it opened in before its figures are taken (the view itself being
// a setting the window keeps).
struct TKeptView {
    std::function<void(QWidget &)> enter;
    std::function<QStringList(QWidget &)> check;
    std::function<void(QWidget &)> leave;
};
// The views of the row's window; none for a window of one view. The price table shows its figures as factors
// and as rates: each figure whole in its column, each rate the product of the kind's rate and the factor the
// factors' view shows, rounded once at the table's format.
std::vector<TKeptView> KeptViews(const TDialogRow &row);

// The operation dialog opened from the node editor on a line of the node (rows_techedit.cpp).
std::vector<TDialogRow> NodeEditorKeptRows();
