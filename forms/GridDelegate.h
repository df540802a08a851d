// How a string grid draws its cells and what their tooltips say.
#pragma once

#include <QCache>
#include <QStyledItemDelegate>

#include "SysUtils.h"

class QFontMetrics;

// What the calculation makes of a coefficient's text: a number, nothing
// (an empty or blank cell, read as 0), a text that is no number (also read
// as 0) or a number beyond the range of a double (an error).
enum class TCellReading { Number, Empty, NotANumber, TooLarge };

TCellReading ReadingOf(const String& text);

// The text a cell shows of `text` in `room` pixels: the text itself when it
// fits. Otherwise a number keeps its order of magnitude in view: its leading
// digits, "…" and its exponent ("6.9388…e-18"); an integer part too long for
// the cell is written with an exponent ("1.2345…e+29"); a number of which
// not even that fits shows as "…". Any other text is
// cut at the right with "…". Only as much of a long text as can show is
// measured, so that a cell of tens of thousands of characters draws fast.
String CellDisplayText(const String& text, const QFontMetrics& metrics, int room);

// Draws a grid's cells: shortened texts as CellDisplayText makes them, the
// current cell and selection in the highlight colour only while the grid has
// the keyboard focus (quietly otherwise, so that the focused table stands
// out), and in a grid of numbers, a coefficient that does not read as a
// number in a warning colour with a mark in its corner. Its tooltip shows a
// shortened text whole and says what a marked one reads as.
class TCellDelegate : public QStyledItemDelegate {
 public:
  explicit TCellDelegate(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // The warning colour for a palette: a red that reads on its base.
  static QColor MarkColor(const QPalette& palette);

 private:
  // The reading of the cell's text when the grid marks it, else Number.
  TCellReading MarkOf(const QModelIndex& index, const QWidget* widget) const;
  // Width in pixels the style leaves for the text of a cell.
  static int TextRoom(const QStyleOptionViewItem& option);

  // Readings by text, so that a repaint does not read long texts again. The
  // cost of an entry is its length.
  mutable QCache<String, TCellReading> readings_;
};
