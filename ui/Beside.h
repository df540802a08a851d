// Where a window that works beside the main window goes: beside it, not
// over what the user edits there.
#pragma once

#include <QRect>
#include <QSize>

// The frame for a window beside the main window's frame `main` on a screen
// whose available area is `screen` (all in the same coordinates, frames
// included): of size `size`, or smaller down to `minimum` where that makes it
// fit. The first place where it fits wholly on the screen: right of `main`,
// left of it, below it; else right of `keepClear` (what must stay in view,
// the input tables), left of it, below it, above it; else of size `size` cut
// to the screen, where it covers the least of `keepClear`. Top-aligned with
// `main` beside it, left-aligned below, as far as the screen allows.
QRect BesideFrame(const QRect& main, const QRect& keepClear, QSize size, QSize minimum,
                  const QRect& screen);

// Where the frame `frame` goes to stand wholly on `screen`, as near as it can
// to where it is; where it is larger than the screen, its top left corner is
// on it.
QPoint OntoScreen(const QRect& frame, const QRect& screen);
