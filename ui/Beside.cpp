#include "Beside.h"

#include <QMargins>
#include <algorithm>
#include <optional>

namespace {

// The gap between the two frames, so that their borders do not touch.
constexpr int kGap = 8;

enum class Side { Right, Left, Below, Above };

int Clamp(int at, int length, int low, int high) {
  return std::clamp(at, low, std::max(low, high - length + 1));
}

// The frame on `side` of `anchor`, as large as `size` and the room there
// allow, aligned with `main`; none when the room is less than `minimum`.
std::optional<QRect> On(Side side, const QRect& anchor, const QRect& main, QSize size,
                        QSize minimum, const QRect& screen) {
  // The screen less the band up to and over `anchor` on that side.
  const auto beyond = [](int edge) { return std::max(0, edge + 1 + kGap); };
  const QMargins cut(side == Side::Right ? beyond(anchor.right() - screen.left()) : 0,
                     side == Side::Below ? beyond(anchor.bottom() - screen.top()) : 0,
                     side == Side::Left ? beyond(screen.right() - anchor.left()) : 0,
                     side == Side::Above ? beyond(screen.bottom() - anchor.top()) : 0);
  const QRect room = screen.marginsRemoved(cut);
  const QSize fitted = size.boundedTo(room.size());
  if (fitted.width() < minimum.width() || fitted.height() < minimum.height())
    return std::nullopt;
  QRect frame(QPoint(), fitted);
  frame.moveLeft(side == Side::Left ? room.right() - fitted.width() + 1
                                    : Clamp(side == Side::Right ? room.left() : main.left(),
                                            fitted.width(), room.left(), room.right()));
  frame.moveTop(side == Side::Above ? room.bottom() - fitted.height() + 1
                                    : Clamp(side == Side::Below ? room.top() : main.top(),
                                            fitted.height(), room.top(), room.bottom()));
  return frame;
}

qint64 Area(const QRect& r) {
  return r.isEmpty() ? 0 : qint64{r.width()} * r.height();
}

}  // namespace

QRect BesideFrame(const QRect& main, const QRect& keepClear, QSize size, QSize minimum,
                  const QRect& screen) {
  minimum = minimum.boundedTo(size);
  for (const auto& [anchor, side] : {std::pair{main, Side::Right},
                                     {main, Side::Left},
                                     {main, Side::Below},
                                     {keepClear, Side::Right},
                                     {keepClear, Side::Left},
                                     {keepClear, Side::Below},
                                     {keepClear, Side::Above}}) {
    if (const std::optional<QRect> frame = On(side, anchor, main, size, minimum, screen))
      return *frame;
  }
  // No room anywhere: the whole size the screen allows, where it hides the
  // least of the tables.
  QRect best;
  qint64 covered = -1;
  for (const QRect& anchorFrame :
       {QRect(QPoint(keepClear.right() + 1 + kGap, main.top()), size),
        QRect(QPoint(keepClear.left() - kGap - size.width(), main.top()), size),
        QRect(QPoint(main.left(), keepClear.bottom() + 1 + kGap), size),
        QRect(QPoint(main.left(), keepClear.top() - kGap - size.height()), size)}) {
    QRect frame(QPoint(), size.boundedTo(screen.size()));
    frame.moveLeft(Clamp(anchorFrame.left(), frame.width(), screen.left(), screen.right()));
    frame.moveTop(Clamp(anchorFrame.top(), frame.height(), screen.top(), screen.bottom()));
    const qint64 area = Area(frame.intersected(keepClear));
    if (covered < 0 || area < covered) {
      best = frame;
      covered = area;
    }
  }
  return best;
}

QPoint OntoScreen(const QRect& frame, const QRect& screen) {
  return QPoint(Clamp(frame.left(), frame.width(), screen.left(), screen.right()),
                Clamp(frame.top(), frame.height(), screen.top(), screen.bottom()));
}
