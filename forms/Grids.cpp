#include "Grids.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QToolTip>
#include <algorithm>
#include <map>

#include "Accessibility.h"

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent) {
  Accessibility::Install();
  verticalHeader()->hide();
  QHeaderView* header = horizontalHeader();
  header->setMinimumSectionSize(1);
  header->setDefaultSectionSize(DefaultColWidth);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setFixedHeight(DefaultRowHeight);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Tab leaves the grid, as it leaves every other control.
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionBehavior(SelectItems);
  setWordWrap(false);
  SetColCount(5);
  SetRowCount(5);
  SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
}

void TStringGrid::SetColCount(int count) {
  const int old = columnCount();
  setColumnCount(std::max(count, FixedCols + 1));
  for (int col = old; col < columnCount(); ++col) {
    setHorizontalHeaderItem(col, new QTableWidgetItem());
    if (col < FixedCols) {
      for (int row = FixedRows; row < RowCount(); ++row)
        FixedItem(col, row);
    }
  }
}

void TStringGrid::SetRowCount(int count) {
  const int old = RowCount();
  setRowCount(std::max(count, FixedRows + 1) - FixedRows);
  for (int row = old; row < RowCount(); ++row) {
    for (int col = 0; col < FixedCols; ++col)
      FixedItem(col, row);
  }
  if (currentRow() < 0)
    setCurrentCell(0, FixedCols);
}

void TStringGrid::SetOptions(TGridOptions options) {
  options_ = options;
  setShowGrid(options & (goVertLine | goHorzLine));
  setSelectionMode(options & goRangeSelect ? ContiguousSelection : SingleSelection);
  setEditTriggers(options & goEditing ? AnyKeyPressed | EditKeyPressed | DoubleClicked
                                      : NoEditTriggers);
}

String TStringGrid::GetCell(int col, int row) const {
  const QTableWidgetItem* cell =
      row < FixedRows ? horizontalHeaderItem(col) : item(row - FixedRows, col);
  return cell ? cell->text() : String();
}

void TStringGrid::SetCell(int col, int row, const String& text) {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) {
    throw Exception(
        QStringLiteral("Ячейка (%1, %2) вне таблицы %3").arg(col).arg(row).arg(objectName()));
  }
  if (row < FixedRows) {
    horizontalHeaderItem(col)->setText(text);
  } else if (col < FixedCols) {
    FixedItem(col, row)->setText(text);
  } else if (QTableWidgetItem* cell = item(row - FixedRows, col)) {
    cell->setText(text);
  } else {
    setItem(row - FixedRows, col, new QTableWidgetItem(text));
  }
}

// Fixed cells look like the header they continue and take neither the
// cursor, a selection nor an editor.
QTableWidgetItem* TStringGrid::FixedItem(int col, int row) {
  QTableWidgetItem* cell = item(row - FixedRows, col);
  if (!cell) {
    cell = new QTableWidgetItem();
    cell->setFlags(Qt::ItemIsEnabled);
    cell->setBackground(palette().button());
    cell->setForeground(palette().buttonText());
    setItem(row - FixedRows, col, cell);
  }
  return cell;
}

bool TStringGrid::BindEvent(const QByteArray& event, const QByteArray& handler, TForm& form) {
  if (event != "OnGrow")
    return false;
  OnGrow = form.MethodAddress<int>(handler);
  return true;
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    CopySelection();
    event->accept();
    return;
  }
  if (event == QKeySequence::Paste) {
    if (options_ & goEditing) {
      try {
        PasteLines();
      } catch (...) {
        Application->HandleException(this);
      }
    }
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && index.column() < FixedCols) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableWidget::mousePressEvent(event);
}

QModelIndex TStringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex index = QTableWidget::moveCursor(cursorAction, modifiers);
  if (index.isValid() && index.column() < FixedCols) {
    return model()->index(index.row(), FixedCols);
  }
  return index;
}

void TStringGrid::updateGeometries() {
  QTableWidget::updateGeometries();
  // No horizontal scrolling at all: not by the bar, the wheel or the cursor.
  horizontalScrollBar()->setRange(0, 0);
}

bool TStringGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // An invalid index has no text and an empty rectangle.
    const String text = index.data().toString();
    const QRect cell = visualRect(index);
    const int room =
        cell.width() - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) - 2;
    if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > room) {
      QToolTip::showText(help->globalPos(), text, viewport(), cell);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QTableWidget::viewportEvent(event);
}

// Tab in a cell's editor keeps what was typed and leaves the grid, as Tab
// does when no editor is open.
void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (hint == QAbstractItemDelegate::EditNextItem ||
      hint == QAbstractItemDelegate::EditPreviousItem) {
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
    return;
  }
  QTableWidget::closeEditor(editor, hint);
}

void TStringGrid::CopySelection() const {
  std::map<int, std::map<int, String>> rows;
  for (const QModelIndex& index : selectedIndexes()) {
    rows[index.row()][index.column()] = index.data().toString();
  }
  if (rows.empty() && currentIndex().isValid()) {
    rows[currentRow()][currentColumn()] = currentIndex().data().toString();
  }
  String text;
  for (const auto& [row, cells] : rows) {
    QStringList fields;
    for (const auto& [col, cell] : cells)
      fields << cell;
    text += fields.join(u'\t') + u'\n';
  }
  if (!text.isEmpty())
    QApplication::clipboard()->setText(text);
}

void TStringGrid::PasteLines() {
  QStringList lines = QApplication::clipboard()->text().split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  if (lines.isEmpty())
    return;
  const int col = std::max(Col(), FixedCols);
  const int first = std::max(Row(), FixedRows);
  const int needed = first + static_cast<int>(lines.size());
  if (needed > RowCount() && OnGrow) {
    // Making rows may rewrite the rows above the paste; they keep what they held.
    QStringList above;
    for (int row = FixedRows; row < first; ++row)
      above << GetCell(col, row);
    OnGrow(this, needed);
    for (int row = FixedRows; row < first && row < RowCount(); ++row) {
      SetCell(col, row, above[row - FixedRows]);
    }
  }
  for (int row = first; row < needed && row < RowCount(); ++row) {
    QString line = lines[row - first];
    if (line.endsWith(u'\r'))
      line.chop(1);
    SetCell(col, row, line.section(u'\t', -1));
  }
}
