#include "Beside.h"

#include <algorithm>
#include <array>

namespace {

// The gap between the two frames, so that their borders do not touch.
constexpr int kGap = 8;

// `frame` moved by as little as it takes to lie on `screen` (it fits).
QRect OnScreen(QRect frame, const QRect& screen) {
  frame.moveLeft(std::clamp(frame.left(), screen.left(), screen.right() - frame.width() + 1));
  frame.moveTop(std::clamp(frame.top(), screen.top(), screen.bottom() - frame.height() + 1));
  return frame;
}

qint64 Area(const QRect& r) {
  return r.isEmpty() ? 0 : qint64{r.width()} * r.height();
}

}  // namespace

QRect BesideFrame(const QRect& main, const QRect& keepClear, QSize size, const QRect& screen) {
  size = size.boundedTo(screen.size());
  const std::array<QRect, 3> beside{
      QRect(QPoint(main.right() + 1 + kGap, main.top()), size),
      QRect(QPoint(main.left() - kGap - size.width(), main.top()), size),
      QRect(QPoint(main.left(), main.bottom() + 1 + kGap), size),
  };
  for (const QRect& frame : beside) {
    if (screen.contains(frame))
      return frame;
  }
  // Over the main window, but clear of what must stay in view where the
  // screen has room for it; otherwise covering as little of it as may be.
  std::array<QRect, 4> over{
      QRect(QPoint(keepClear.right() + 1 + kGap, main.top()), size),
      QRect(QPoint(keepClear.left() - kGap - size.width(), main.top()), size),
      QRect(QPoint(main.left(), keepClear.bottom() + 1 + kGap), size),
      QRect(QPoint(main.left(), keepClear.top() - kGap - size.height()), size),
  };
  QRect best;
  qint64 covered = -1;
  for (QRect& frame : over) {
    frame = OnScreen(frame, screen);
    const qint64 area = Area(frame.intersected(keepClear));
    if (covered < 0 || area < covered) {
      best = frame;
      covered = area;
    }
  }
  return best;
}
