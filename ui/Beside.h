// Where a window that works beside the main window goes: beside it, not
// over what the user edits there.
#pragma once

#include <QRect>
#include <QSize>

// The frame of size `size` for a window beside the main window's frame
// `main` on a screen whose available area is `screen` (all in the same
// coordinates, frames included). The first of these that lies wholly on the
// screen: right of `main`, left of it, below it. Where none does, the place
// right of `keepClear` (what must stay in view: the input tables), else the
// one that covers the least of `keepClear`, the frame moved onto the screen.
// A frame larger than the screen is cut to it first.
QRect BesideFrame(const QRect& main, const QRect& keepClear, QSize size, const QRect& screen);
