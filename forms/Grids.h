// The string grid of the form layer: a table of texts addressed by column and
// row, with one fixed row and one fixed column.
#pragma once

#include <QPersistentModelIndex>
#include <QTableView>

#include "Classes.h"
#include "Forms.h"
#include "GridDelegate.h"
#include "GridModel.h"
#include "SysUtils.h"

class QAction;
class QLineEdit;
class QMenu;
class QUndoStack;

// Cells(col, row) addresses every cell, the fixed ones included: row 0 is the
// fixed row (shown as the table's column headers, so that it stays in view
// and reads as the headers it is) and column 0 the fixed column, neither of
// them editable or selectable. RowCount and ColCount count the fixed row and
// column. Columns are 64 pixels wide and rows 24 high. The grid scrolls by
// rows only, so that the fixed column never leaves the view; a column wider
// than the room left, or under the vertical scroll bar, is cut at the right
// edge, and its cells show their texts, marks and editors in the part in view.
//
// A cell too narrow for its text shows it shortened, a number with its
// exponent kept, and the whole text as its tooltip (TCellDelegate); the
// model marks cells and gives them notes. Only the grid with the keyboard focus
// shows its current cell in the highlight colour. Scrolling always leaves a
// whole row at the top.
//
// The current cell is never a fixed one: a click on a cell of the fixed
// column makes the first cell of its row outside it current. In an editable
// grid Return (and keypad Enter) keeps what an open editor holds and makes
// the cell below current, Shift+Return the cell above, with or without an
// editor; the last and the first row stay where they are. Typing, F2 or any
// other start of an editor on a cell scrolled out of view scrolls it back
// first, as a key in an open editor scrolled away does: what is typed goes
// where it is seen. Delete and a paste bring the current cell into view the
// same way before they change the cells.
//
// The grid is a view over a model (TGridModel), its own plain one unless it
// is given another; Cells reads and writes the model. Ctrl+C copies the
// selected cells as text, a line per row and a tab between cells. In an
// editable grid Ctrl+V (Shift+Insert) hands the clipboard's text to the
// model with the current cell, OnGrow to ask for rows and, in an open cell
// editor, the editor's text, which goes in with the paste; the text of a
// single cell goes into an open editor. Delete hands the selected cells to
// the model, and Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z undo and redo the model's
// steps (its QUndoStack, when it has one). The context menu (right click,
// Shift+F10) offers these commands; a grid that cannot be edited offers Copy
// only. Each command is one action with its keys; in an open editor the same
// keys copy, paste, undo, redo and delete within the editor's text, a paste
// of several lines excepted.
//
// A screen reader hears what each command changed: the value Return keeps,
// with the cell's note; what the model says of a paste or a Delete, and its
// note as a tooltip at the pasted cell. A cell's note is its accessible
// description.
class TStringGrid : public QTableView, public TEventSource {
  Q_OBJECT
  Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
  Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
  Q_PROPERTY(TGridOptions Options READ Options WRITE SetOptions)

 public:
  enum TGridOption {
    goFixedVertLine = 0x01,
    goFixedHorzLine = 0x02,
    goVertLine = 0x04,
    goHorzLine = 0x08,
    goRangeSelect = 0x10,
    goEditing = 0x20,
  };
  Q_DECLARE_FLAGS(TGridOptions, TGridOption)
  Q_FLAG(TGridOptions)

  static constexpr int FixedCols = TGridModel::FixedCols;
  static constexpr int FixedRows = TGridModel::FixedRows;
  static constexpr int DefaultColWidth = 64;
  static constexpr int DefaultRowHeight = 24;
  static constexpr int MaxTextLength = TGridModel::MaxTextLength;

  // One cell's text, to read or to assign.
  class TCell {
   public:
    TCell& operator=(const String& text) {
      grid_.SetCell(col_, row_, text);
      return *this;
    }
    operator String() const { return grid_.GetCell(col_, row_); }

   private:
    friend class TStringGrid;
    TCell(TStringGrid& grid, int col, int row) : grid_(grid), col_(col), row_(row) {}
    TStringGrid& grid_;
    int col_;
    int row_;
  };

  explicit TStringGrid(QWidget* parent = nullptr);
  ~TStringGrid() override;

  TCell Cells(int col, int row) { return TCell(*this, col, row); }
  String Cells(int col, int row) const { return GetCell(col, row); }

  int ColCount() const { return model_->ColCount(); }
  void SetColCount(int count);
  // Rows beyond the new count are dropped; new rows start empty.
  int RowCount() const { return model_->RowCount(); }
  void SetRowCount(int count);

  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);

  // The current cell, never a fixed one.
  int Col() const { return currentIndex().column(); }
  int Row() const { return currentIndex().row() + FixedRows; }
  // The rows and columns of the model's view, the fixed row left out, and
  // its current cell by them, as Qt's item views count.
  int rowCount() const { return model_->rowCount(); }
  int columnCount() const { return model_->columnCount(); }
  void setCurrentCell(int row, int col) { setCurrentIndex(model_->index(row, col)); }

  // The model the grid shows from now on, which takes the grid's size; the
  // grid's own goes.
  void SetModel(TGridModel* model);
  TGridModel* Model() const { return model_; }

  // Asked for at least `rows` rows before a paste that runs past the last
  // row; the grid keeps whatever RowCount the handler leaves.
  std::function<void(TObject* Sender, int rows)> OnGrow;

  // Adds an owner's command to the context menu, after the grid's own.
  void AddOwnCommand(QAction* command);
  // Shows the reply of an owner's command as the grid shows its own: the
  // note at the current cell, and what a screen reader hears.
  void Reply(const TGridModel::TReply& reply);

  using QTableView::edit;

 signals:
  // Any cell's text or the number of rows changed, by the user or the program.
  void CellsChanged();

 protected:
  // QTableView tells a screen reader of every new current cell as a focus
  // event, also when the keyboard focus is elsewhere (rows going away under
  // the cursor): a screen reader then believes the keys go into the grid.
  // Only a grid that has the focus tells.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  String GetCell(int col, int row) const;
  void SetCell(int col, int row, const String& text);
  // A point of the viewport over a fixed cell moved to the middle of the
  // first cell of its row outside the fixed columns; any other as it is.
  QPointF OffFixedCols(const QPointF& at) const;
  // The cell editor that is open, if any.
  QLineEdit* OpenEditor() const;
  // Runs `command` in the open editor and says so; with no editor open, the
  // commit of one that is closing goes first, and the grid is the caller's.
  bool EditorDid(void (QLineEdit::*command)());
  void Copy();
  void Paste();
  // Hands `text` to the model, with the text of an open editor.
  void PasteColumn(QStringView text);
  void PasteIntoEditor(QLineEdit* editor, QStringView text);
  void CopySelection() const;
  void ClearSelected();
  // Runs `step` (undo or redo) of the model's stack, or the open editor's
  // own `command`.
  void Step(void (QLineEdit::*command)(), void (QUndoStack::*step)());
  // Shows and tells what the model said of a command.
  void Tell(const TGridModel::TReply& reply, const QModelIndex& at);
  // The model's signals of changed cells, as CellsChanged.
  void WatchModel();
  void MenuAtCurrentCell();
  // Commits an open editor and makes the cell `by` rows down current, the
  // first or last row at most.
  void StepRow(int by);
  // Keeps what the open editor holds and closes it.
  void CommitEditor();
  void TrackKey(QEvent* event);
  void ShowNote(const QModelIndex& index, const String& text);
  void ShowContextMenu(const QPoint& globalPos);

  void AlignTopRow();

  TGridOptions options_;
  // The application's focus signal, watched for the current cell's colour.
  QMetaObject::Connection focusWatch_;
  TGridModel* model_ = nullptr;
  // Whether the owner has added commands to the menu.
  bool ownCommands_ = false;
  QMenu* menu_ = nullptr;
  // Whether an item of the open menu was reached or chosen.
  bool menuUsed_ = false;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* copyAction_ = nullptr;
  QAction* pasteAction_ = nullptr;
  QAction* clearAction_ = nullptr;
  QAction* nextRowAction_ = nullptr;
  QAction* previousRowAction_ = nullptr;
  QPersistentModelIndex editing_;
  // A note waits for the key that made it to be released: a tooltip goes
  // away at the release of a key.
  int heldKey_ = 0;
  String note_;
  QPersistentModelIndex noteAt_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStringGrid::TGridOptions)
