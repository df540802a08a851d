#include "GridAccessible.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <map>

#include "Accessibility.h"
#include "GridModel.h"

namespace {

// A grid the user can edit, whatever its cells say of themselves.
bool Editable(const QTableView* grid) {
  return grid->editTriggers() != QAbstractItemView::NoEditTriggers;
}

class GridAccessible;

// A cell of a string grid, a column header (row -1), a row header (column
// -1) or the corner between the headers. None is an object of its own; the
// grid's interface makes one for each and keeps it.
class GridItemAccessible : public Accessibility::PartAccessible,
                           public QAccessibleTableCellInterface {
 public:
  GridItemAccessible(QTableView* grid, int row, int col)
      : Accessibility::PartAccessible(grid), grid_(grid), row_(row), col_(col) {}

  bool Is(int row, int col) const { return row_ == row && col_ == col; }

  bool isValid() const override {
    return grid_ && row_ < grid_->model()->rowCount() && col_ < grid_->model()->columnCount();
  }
  bool IsCell() const { return row_ >= 0 && col_ >= 0; }

  QAccessible::Role role() const override {
    if (row_ < 0)
      return col_ < 0 ? QAccessible::Pane : QAccessible::ColumnHeader;
    return col_ < 0 ? QAccessible::RowHeader : QAccessible::Cell;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description && isValid() && IsCell())
      return grid_->model()->index(row_, col_).data(TGridModel::NoteRole).toString();
    if (t != QAccessible::Name || !isValid() || (row_ < 0 && col_ < 0))
      return QString();
    // A row's header is the fixed column's cell; the grid's own vertical
    // header, hidden, only numbers the rows.
    const int col = col_ < 0 ? 0 : col_;
    const QString header = grid_->model()->headerData(col, Qt::Horizontal).toString();
    if (row_ < 0)
      return header;
    const QString value = grid_->model()->index(row_, col).data().toString();
    // The header goes with the value, as a sighted user reads it above the
    // cell: a row read aloud then names each of its values.
    return header.isEmpty() ? value : value.isEmpty() ? header : header + u' ' + value;
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid() || !grid_->isVisible() || (row_ < 0 && col_ < 0))
      return QRect();
    if (row_ < 0) {
      const QHeaderView* header = grid_->horizontalHeader();
      const QRect r(header->sectionViewportPosition(col_), 0, header->sectionSize(col_),
                    header->height());
      return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    const QRect r = grid_->visualRect(grid_->model()->index(row_, col_ < 0 ? 0 : col_));
    return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const QRect r = rect();
    const QRect view(grid_->viewport()->mapToGlobal(QPoint()), grid_->viewport()->size());
    if (r.isEmpty() || (row_ >= 0 && !view.intersects(r))) {
      s.invisible = true;
      s.offscreen = true;
    }
    // Fixed cells take no selection.
    const QModelIndex index = grid_->model()->index(row_, col_);
    if (!IsCell() || !(index.flags() & Qt::ItemIsSelectable)) {
      s.readOnly = true;
      return s;
    }
    s.focusable = true;
    s.selectable = true;
    s.multiSelectable = grid_->selectionMode() != QAbstractItemView::SingleSelection;
    s.selected = grid_->selectionModel()->isSelected(index);
    s.focused = grid_->hasFocus() && grid_->currentIndex() == index;
    if (Editable(grid_))
      s.editable = true;
    else
      s.readOnly = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface && IsCell())
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override { return state().selected; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<QTableView> grid_;
  int row_;
  int col_;
};

// Moving the cursor in a grid tells its new current cell (QTableView does
// that); coming into the grid tells the current cell too.
class FocusTracker : public QObject {
 public:
  explicit FocusTracker(QTableView* grid) : QObject(grid), grid_(grid) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* grid_;
};

// The string grid as a table of rows, each a row header and the cells of the
// grid's columns, after a row of the corner and the column headers. That is
// how QTableView numbers the cells in the events it sends.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GridAccessible(QTableView* grid) : QAccessibleWidget(grid, QAccessible::Table) {
    grid->installEventFilter(new FocusTracker(grid));
  }
  ~GridAccessible() override { Forget(); }

  QTableView* Grid() const { return static_cast<QTableView*>(widget()); }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (!Editable(Grid()))
      s.readOnly = true;
    return s;
  }

  // A screen reader does not say a table's read-only state: its description does.
  QString text(QAccessible::Text t) const override {
    const QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Description && text.isEmpty() && !Editable(Grid()))
      return Accessibility::ReadOnlyDescription;
    return text;
  }

  static int IndexOf(const QAbstractItemView* grid, int row, int col) {
    return (row + 1) * (grid->model()->columnCount() + 1) + col + 1;
  }

  int childCount() const override { return IndexOf(Grid(), rowCount(), -1); }

  QAccessibleInterface* child(int index) const override {
    const int cols = columnCount() + 1;
    if (index < 0 || index >= childCount())
      return nullptr;
    return Item(index / cols - 1, index % cols - 1);
  }

  // The grid's viewport, headers and scroll bars are widgets inside it but
  // no part of the table a screen reader walks.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : items_) {
      if (QAccessible::accessibleInterface(id) == child)
        return index;
    }
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint pos = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = Grid()->indexAt(pos);
    return index.isValid() ? Item(index.row(), index.column()) : nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = Grid()->currentIndex();
    if (!Grid()->hasFocus() || !current.isValid())
      return QAccessibleWidget::focusChild();
    return Item(current.row(), current.column());
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface)
      return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
      return nullptr;
    return Item(row, column);
  }
  int columnCount() const override { return Grid()->model()->columnCount(); }
  int rowCount() const override { return Grid()->model()->rowCount(); }
  QString columnDescription(int column) const override {
    return Grid()->model()->headerData(column, Qt::Horizontal).toString();
  }
  QString rowDescription(int row) const override {
    return row >= 0 && row < rowCount() ? Item(row, -1)->text(QAccessible::Name) : QString();
  }
  int selectedCellCount() const override {
    return static_cast<int>(Grid()->selectionModel()->selectedIndexes().size());
  }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& index : Grid()->selectionModel()->selectedIndexes())
      cells << Item(index.row(), index.column());
    return cells;
  }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }

  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    // Rows come and go at the end only; a cell that is still there keeps
    // its interface, so a screen reader holding it is not left with a dead one.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::DataChanged)
      return;
    for (auto it = items_.begin(); it != items_.end();) {
      QAccessibleInterface* item = QAccessible::accessibleInterface(it->second);
      if (item && item->isValid() && it->first < childCount()) {
        ++it;
      } else {
        QAccessible::deleteAccessibleInterface(it->second);
        it = items_.erase(it);
      }
    }
  }

  QAccessibleInterface* Item(int row, int col) const {
    const int index = IndexOf(Grid(), row, col);
    auto it = items_.find(index);
    if (it != items_.end()) {
      auto* item = static_cast<GridItemAccessible*>(QAccessible::accessibleInterface(it->second));
      if (item && item->Is(row, col))
        return item;
      // The column count changed under it.
      QAccessible::deleteAccessibleInterface(it->second);
      items_.erase(it);
    }
    auto* item = new GridItemAccessible(Grid(), row, col);
    items_[index] = QAccessible::registerAccessibleInterface(item);
    return item;
  }

 private:
  void Forget() {
    for (const auto& [index, id] : items_)
      QAccessible::deleteAccessibleInterface(id);
    items_.clear();
  }

  mutable std::map<int, QAccessible::Id> items_;
};

QList<QAccessibleInterface*> GridItemAccessible::columnHeaderCells() const {
  auto* table = static_cast<GridAccessible*>(parent());
  return {table->Item(-1, col_)};
}

QList<QAccessibleInterface*> GridItemAccessible::rowHeaderCells() const {
  auto* table = static_cast<GridAccessible*>(parent());
  return {table->Item(row_, -1)};
}

bool FocusTracker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::FocusIn) {
    // After the grid's own focus event, which Qt sends on the way in; the
    // cell is looked up then, when rows may have gone meanwhile.
    QMetaObject::invokeMethod(
        grid_,
        [grid = QPointer<QTableView>(grid_)] {
          if (!grid)
            return;
          TellFocusedCell(grid);
          // A screen reader says nothing of a table's description as it
          // comes in: a table the user cannot change says so then.
          if (!Editable(grid) && grid->hasFocus() && QAccessible::isActive())
            Accessibility::Announce(grid, Accessibility::ReadOnlyDescription);
        },
        Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace

QAccessibleInterface* GridAccessibleInterface(QTableView* grid) {
  return new GridAccessible(grid);
}

QString SpokenCell(QTableView* grid, const QModelIndex& index, bool withRow) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid);
  QAccessibleTableInterface* table = iface ? iface->tableInterface() : nullptr;
  QAccessibleInterface* cell = table ? table->cellAt(index.row(), index.column()) : nullptr;
  if (!cell)
    return QString();
  QString text = cell->text(QAccessible::Name);
  if (withRow) {
    const QString row = table->rowDescription(index.row());
    if (!row.isEmpty())
      text = row + QStringLiteral(": ") + text;
  }
  const QString description = cell->text(QAccessible::Description);
  if (!description.isEmpty())
    text += QStringLiteral(". ") + description;
  return text;
}

void TellFocusedCell(QTableView* grid) {
  const QModelIndex current = grid->currentIndex();
  if (!QAccessible::isActive() || !grid->hasFocus() || !current.isValid())
    return;
  QAccessibleEvent focus(grid, QAccessible::Focus);
  focus.setChild(GridAccessible::IndexOf(grid, current.row(), current.column()));
  QAccessible::updateAccessibility(&focus);
}
