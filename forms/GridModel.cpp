/*
 * Keeps a grid's cells as a list of rows of texts and offers them to Qt's views, which see one row
 * fewer: row 0 goes out as the horizontal header, so a view's row r is row r + 1 here. Texts
 * change through SetText, which tells the views. Clear and setData reach it through the virtual
 * Edit, while Paste and Assign call it directly and so pass by an overriding Edit.
 */
#include "GridModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <QStringTokenizer>
#include <algorithm>
#include <climits>

namespace {

// Shared texts compare by their data; a cell nobody touched is not read
// through.
bool SameText(const QString& a, const QString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

}  // namespace

TGridModel::TGridModel(QObject* parent) : QAbstractTableModel(parent) {
  SetColCount(FixedCols + 1);
  SetRowCount(FixedRows + 1);
}

void TGridModel::SetRowCount(int rows) {
  // One row below the fixed one stays: a count of 0 gives 2.
  rows = std::max(rows, FixedRows + 1);
  const int old = RowCount();
  if (rows > old) {
    // Views count without the fixed row: growing from 5 rows to 8 announces rows 4 to 6.
    beginInsertRows(QModelIndex(), old - FixedRows, rows - FixedRows - 1);
    rows_.resize(rows, QList<String>(cols_));
    endInsertRows();
  } else if (rows < old) {
    beginRemoveRows(QModelIndex(), rows - FixedRows, old - FixedRows - 1);
    rows_.resize(rows);
    endRemoveRows();
  }
}

void TGridModel::SetColCount(int cols) {
  cols = std::max(cols, FixedCols + 1);
  if (cols == cols_)
    return;
  // A reset makes a view drop its current cell and selection, which the return above spares it
  // when the count stays the same.
  beginResetModel();
  cols_ = cols;
  for (QList<String>& row : rows_)
    row.resize(cols);
  headerTips_.resize(cols);
  endResetModel();
}

String TGridModel::Text(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= cols_)
    return String();
  return rows_[row][col];
}

// The cell must lie in the table: unlike Text, this checks no bounds.
void TGridModel::SetText(int col, int row, const String& text) {
  if (SameText(rows_[row][col], text))
    return;
  rows_[row][col] = text;
  if (row < FixedRows) {
    emit headerDataChanged(Qt::Horizontal, col, col);
  } else {
    const QModelIndex cell = index(row - FixedRows, col);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
  }
}

// `rows` needs at least FixedRows + 1 entries, as the row count goes no lower and each row is
// read. A row shorter than the table leaves its remaining cells empty.
void TGridModel::Assign(const QList<QList<String>>& rows) {
  SetRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < RowCount(); ++row) {
    for (int col = 0; col < cols_; ++col)
      SetText(col, row, rows[row].value(col));
  }
}

void TGridModel::Edit(const QModelIndex& index, const String& text) {
  SetText(index.column(), index.row() + FixedRows, text);
}

TGridModel::TReply TGridModel::Clear(const QModelIndexList& cells) {
  for (const QModelIndex& index : cells)
    Edit(index, String());
  // Only a single cleared cell is read out as it now is.
  return {String(), String(), cells.size() == 1};
}

TGridModel::TReply TGridModel::Paste(const TPaste& paste) {
  QStringView text = paste.text;
  // Line ends at the end make no cells: "a\r\nb\r\n" fills two. An empty line between others does
  // empty its cell.
  while (text.endsWith(u'\n') || text.endsWith(u'\r'))
    text.chop(1);
  // An invalid index has row and column -1, so the paste then starts at the first ordinary cell.
  const int col = std::max(paste.at.column(), FixedCols);
  int row = std::max(paste.at.row(), 0) + FixedRows;
  // The count includes the fixed row: four lines from row 3 need 7 rows. The cap keeps the sum
  // within an int.
  Prepare(paste, row + static_cast<int>(std::min<qsizetype>(text.count(u'\n') + 1, INT_MAX - row)));
  for (QStringView line : QStringTokenizer(text, u'\n')) {
    // Lines for which no rows were made are dropped.
    if (row >= RowCount())
      break;
    if (line.endsWith(u'\r'))
      line.chop(1);
    // A line too long leaves its cell as it was but still takes up its row, so the lines after it
    // keep their places.
    if (line.size() <= MaxTextLength)
      SetText(col, row, line.toString());
    ++row;
  }
  return {};
}

void TGridModel::Prepare(const TPaste& paste, int needed) {
  // This comes before the copy below, so that the editor's text outlives the making of rows.
  if (paste.edited.isValid())
    SetText(paste.edited.column(), paste.edited.row() + FixedRows, paste.editedText);
  if (needed <= RowCount() || !paste.grow)
    return;
  // Making rows may rewrite the rows there were.
  const QList<QList<String>> before = rows_;
  paste.grow(needed);
  // The count is read anew, since `grow` decides how many rows there are.
  for (int row = 0; row < std::min(RowCount(), static_cast<int>(before.size())); ++row) {
    for (int c = 0; c < cols_; ++c)
      SetText(c, row, before[row].value(c));
  }
}

int TGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : RowCount() - FixedRows;
}

int TGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_;
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return QVariant();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return rows_[index.row() + FixedRows][index.column()];
    // Fixed cells look like the header they continue.
    case Qt::BackgroundRole:
      return index.column() < FixedCols ? QVariant(QGuiApplication::palette().button())
                                        : QVariant();
    case Qt::ForegroundRole:
      return index.column() < FixedCols ? QVariant(QGuiApplication::palette().buttonText())
                                        : QVariant();
    default:
      return QVariant();
  }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers get Qt's default, the section's number.
  if (orientation != Qt::Horizontal || section < 0 || section >= cols_)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole)
    return rows_[0][section];
  if (role == Qt::ToolTipRole)
    return headerTips_[section];
  return QVariant();
}

bool TGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                               int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= cols_)
    return false;
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    SetText(section, 0, value.toString());
  else if (role == Qt::ToolTipRole)
    headerTips_[section] = value;
  else
    return false;
  emit headerDataChanged(orientation, section, section);
  return true;
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  if (index.column() < FixedCols)
    return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() < FixedCols)
    return false;
  // Going through Edit gives an overriding model its say over what an editor hands in.
  Edit(index, value.toString());
  return true;
}
