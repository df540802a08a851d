// How a string grid draws its cells, what their tooltips say and how an open
// cell editor shares the keys with its grid.
#pragma once

#include <QStyledItemDelegate>

#include "SysUtils.h"

class QEvent;
class QFont;

// The text a cell shows of `text` in `room` pixels of `font`: the text
// itself when it fits (by its advance, and as the style lays it out to draw
// it, with the pixel TCellDelegate keeps to spare). Otherwise a number keeps
// its order of magnitude in view: its leading digits, "…" and its exponent
// ("6.9388…e-18"); an integer part too long for the cell is written with an
// exponent ("1.2345…e+29"); a number of which not even that fits shows as
// "…". Any other text is cut at the right with "…". A control character
// shows as U+FFFD, so that what is drawn is what was measured. Only as much
// of a long text as can show is measured, so that a cell of tens of
// thousands of characters draws fast.
String CellDisplayText(const String& text, const QFont& font, int room);

// Draws a grid's cells: shortened texts as CellDisplayText makes them, the
// current cell and selection in the highlight colour only while the grid has
// the keyboard focus (quietly otherwise, so that the focused table stands
// out), and a cell its model marks (TGridModel::MarkRole) in a warning colour
// with a mark in its corner. Its tooltip shows a shortened text whole and
// then the cell's note (TGridModel::NoteRole).
//
// An open editor leaves the keys of its grid's actions to those actions
// (RunActionOfKey), so that one command does one thing whether an editor is
// open or not.
class TCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // `grid`, the delegate's parent, holds the actions whose keys an editor leaves.
  explicit TCellDelegate(QWidget* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
  // A closed editor goes a while after it is hidden: a screen reader still
  // looks at it, the last object it knew to have the focus, as it speaks
  // the cell that comes after it, and says nothing when it is gone.
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
  static constexpr int EditorLingerMs = 5000;

  // The warning colour for a palette: a red that reads on its base.
  static QColor MarkColor(const QPalette& palette);

 protected:
  bool eventFilter(QObject* editor, QEvent* event) override;

 private:
  // The part of a cell's rectangle that its view shows.
  static QRect VisiblePart(const QStyleOptionViewItem& option);
  // Width in pixels the style leaves for the text of a cell.
  static int TextRoom(const QStyleOptionViewItem& option);

  QWidget* grid_;
};
