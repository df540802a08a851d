// The texts a string grid shows, and what its user's commands do to them.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringView>
#include <functional>

#include "SysUtils.h"

class QUndoStack;

// A table of texts addressed as a string grid addresses them: row 0 is the
// fixed row, which a view shows as its column headers, and column 0 the fixed
// column, whose cells take neither a selection nor an editor. The program
// reads and writes the cells with Text and SetText; what the user does comes
// through the commands below, which a model of the program's own overrides
// to give them its rules and its undo. This one, the grid's default, keeps
// them plain: an edit is the text typed, Delete empties, a paste puts a line
// a cell down the column and no step is kept.
class TGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int FixedRows = 1;
  static constexpr int FixedCols = 1;
  // The longest text a cell takes, on every route: typed, edited or pasted.
  static constexpr int MaxTextLength = 32767;
  // Whether a cell is marked (a bool), and the note its tooltip and a screen
  // reader give (a string).
  enum TRole { MarkRole = Qt::UserRole + 1, NoteRole };

  explicit TGridModel(QObject* parent = nullptr);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  int ColCount() const { return cols_; }
  // Rows beyond the new count are dropped; new rows start empty.
  void SetRowCount(int rows);
  void SetColCount(int cols);
  String Text(int col, int row) const;
  void SetText(int col, int row, const String& text);

  // A paste as the grid hands it on: the text, the cell it goes from, an
  // editor's text that goes in before it (as one change), and how to ask the
  // grid's owner for rows.
  struct TPaste {
    QModelIndex at;
    QStringView text;
    QModelIndex edited;
    String editedText;
    std::function<void(int rows)> grow;
  };
  // What the grid shows and tells after a command: a note at the cell it
  // started from, what a screen reader hears, or, with `cell`, the first
  // cell it changed as that cell now is.
  struct TReply {
    String note;
    String spoken;
    bool cell = false;
  };

  virtual void Edit(const QModelIndex& index, const String& text);
  virtual TReply Clear(const QModelIndexList& cells);
  virtual TReply Paste(const TPaste& paste);
  // What the grid tells when Return keeps a value in the last row, where it
  // cannot go on down; nothing here.
  virtual TReply AtLastRow(const QModelIndex&) { return {}; }
  // The steps of the user's commands; none here.
  virtual QUndoStack* UndoStack() { return nullptr; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The text an editor gives its cell: Edit.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 protected:
  // Puts the editor's text of `paste` in and asks for rows for the cells
  // down to `needed` (the rows there were keep what they held: what the
  // paste does not write over stays as it was).
  void Prepare(const TPaste& paste, int needed);

  // Gives every cell the text of `rows` (row by row, the fixed row first),
  // with as many rows; a cell that has its text already is left alone.
  void Assign(const QList<QList<String>>& rows);

  // Every cell, row by row, the fixed row first.
  QList<QList<String>> rows_;

 private:
  int cols_ = 0;
  QList<QVariant> headerTips_;
};
