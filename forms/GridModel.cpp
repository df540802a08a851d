#include "GridModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <climits>

namespace {

// The text without the empty lines at its end, CR LF line ends included.
QStringView WithoutTrailingEmptyLines(QStringView text) {
  while (!text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r'))
    text.chop(1);
  return text;
}

// Shared texts compare by their data; a cell nobody touched is not read
// through.
bool SameText(const QString& a, const QString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

}  // namespace

TPasteText::TPasteText(QStringView text) : text_(WithoutTrailingEmptyLines(text)) {
  lf_ = text_.indexOf(u'\n');
  cr_ = text_.indexOf(u'\r');
  count_ = 1;
  if (lf_ >= 0)
    count_ += text_.count(u'\n');
  if (cr_ >= 0)
    count_ += text_.count(u'\r') - (lf_ >= 0 ? text_.count(u"\r\n") : 0);
  if (count_ == 1 && text_.contains(u'\t')) {
    while (text_.endsWith(u'\t'))
      text_.chop(1);
    fields_ = true;
    count_ = text_.count(u'\t') + 1;
  }
  if (text_.isEmpty())
    count_ = 0;
}

QStringView TPasteText::Next() {
  if (fields_) {
    qsizetype end = text_.indexOf(u'\t', at_);
    if (end < 0)
      end = text_.size();
    return Take(end, end + 1);
  }
  // The nearest line end of either kind; each kind is searched for again
  // only once the last one found is behind, so a rare kind costs one pass.
  if (lf_ >= 0 && lf_ < at_)
    lf_ = text_.indexOf(u'\n', at_);
  if (cr_ >= 0 && cr_ < at_)
    cr_ = text_.indexOf(u'\r', at_);
  qsizetype end = text_.size();
  qsizetype next = end + 1;
  if (cr_ >= 0 && (lf_ < 0 || cr_ < lf_)) {
    end = cr_;
    next = cr_ + 1 < text_.size() && text_[cr_ + 1] == u'\n' ? cr_ + 2 : cr_ + 1;
  } else if (lf_ >= 0) {
    end = lf_;
    next = lf_ + 1;
  }
  const QStringView line = Take(end, next);
  const qsizetype tab = line.lastIndexOf(u'\t');
  if (tab < 0)
    return line;
  cut_ = true;
  return line.sliced(tab + 1);
}

QStringView TPasteText::Take(qsizetype end, qsizetype next) {
  const QStringView piece = text_.sliced(at_, end - at_);
  at_ = std::min(next, text_.size());
  return piece;
}

TGridModel::TGridModel(QObject* parent) : QAbstractTableModel(parent) {
  SetColCount(FixedCols + 1);
  SetRowCount(FixedRows + 1);
}

void TGridModel::SetRowCount(int rows) {
  rows = std::max(rows, FixedRows + 1);
  const int old = RowCount();
  if (rows > old) {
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
  return {String(), String(), cells.size() == 1};
}

TGridModel::TReply TGridModel::Paste(const TPaste& paste) {
  PasteLines(paste);
  return {};
}

TGridModel::TPasted TGridModel::PasteLines(const TPaste& paste) {
  TPasted done;
  if (paste.edited.isValid())
    SetText(paste.edited.column(), paste.edited.row() + FixedRows, paste.editedText);
  TPasteText text(paste.text);
  done.lines = text.Count();
  done.fields = text.Fields();
  if (done.lines == 0)
    return done;
  const int col = std::max(paste.at.column(), FixedCols);
  const int first = std::max(paste.at.row(), 0) + FixedRows;
  const int needed = static_cast<int>(std::min<qsizetype>(first + done.lines, INT_MAX));
  if (needed > RowCount() && paste.grow) {
    // Making rows may rewrite the rows there were; what the paste does not
    // write over keeps what it held, as in a paste that needs no rows.
    const QList<QList<String>> before = rows_;
    paste.grow(needed);
    for (int row = 0; row < std::min(RowCount(), static_cast<int>(before.size())); ++row) {
      for (int c = 0; c < cols_; ++c)
        SetText(c, row, before[row].value(c));
    }
  }
  qsizetype line = 0;
  for (int row = first; row < RowCount() && line < done.lines; ++row, ++line) {
    const QStringView cell = text.Next();
    String cellText;
    if (cell.size() <= MaxTextLength)
      cellText = PastedText(index(row - FixedRows, col), cell);
    if (cell.size() > MaxTextLength || cellText.size() > MaxTextLength) {
      done.tooLong << line + 1;
      continue;
    }
    SetText(col, row, cellText);
    ++done.put;
  }
  done.cutLines = text.CutLines();
  done.noRoom = line < done.lines;
  return done;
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
  Edit(index, value.toString());
  return true;
}
