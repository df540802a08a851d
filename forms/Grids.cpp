#include "Grids.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QToolTip>
#include <QUndoStack>
#include <algorithm>
#include <map>
#include <new>
#include <typeinfo>
#include <utility>

#include "Accessibility.h"
#include "AccessibleControls.h"
#include "ActionKeys.h"
#include "GridAccessible.h"

namespace {

bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
         key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), model_(new TGridModel(this)) {
  PublishEvent("OnGrow", OnGrow);
  Accessibility::DescribeControls();
  setModel(model_);
  WatchModel();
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

  const auto command = [this](const QString& text, const QList<QKeySequence>& keys, auto run) {
    return AddCommand(this, text, keys, run);
  };
  undoAction_ = command(tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                        [this] { Step(&QLineEdit::undo, &QUndoStack::undo); });
  redoAction_ =
      command(tr("&Redo"),
              {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
              [this] { Step(&QLineEdit::redo, &QUndoStack::redo); });
  copyAction_ = command(
      tr("&Copy"), {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)},
      [this] { Copy(); });
  pasteAction_ = command(
      tr("&Paste"), {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
      [this] { Paste(); });
  clearAction_ = command(tr("Cl&ear"), {QKeySequence(Qt::Key_Delete)}, [this] { ClearSelected(); });
  command(tr("Menu"), {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)},
          [this] { MenuAtCurrentCell(); });
  // Return and Enter commit and go on to the next row, as a column of values
  // is typed in a spreadsheet; with Shift, to the row before.
  nextRowAction_ =
      command(tr("Next row"), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
              [this] { StepRow(1); });
  previousRowAction_ =
      command(tr("Previous row"),
              {QKeySequence(Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::SHIFT | Qt::Key_Enter)},
              [this] { StepRow(-1); });
  menu_ = new QMenu(this);
  Accessibility::TellMenu(menu_);
  menu_->addActions({undoAction_, redoAction_});
  menu_->addSeparator();
  menu_->addActions({copyAction_, pasteAction_, clearAction_});
  // The menu disables what does not apply at the moment; the keys stay with
  // the actions, which check for themselves.
  connect(menu_, &QMenu::aboutToHide, this, [this] {
    for (QAction* action : menu_->actions())
      action->setEnabled(true);
    // A screen reader that heard no item of the menu still has the cell as
    // its focus, and says nothing of it when the menu closes: the cell is
    // told, unless a command, which tells what it did, was chosen.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!std::exchange(menuUsed_, false) && hasFocus() && currentIndex().isValid())
            Accessibility::Announce(this, SpokenCell(this, currentIndex(), true));
        },
        Qt::QueuedConnection);
  });
  connect(menu_, &QMenu::hovered, this, [this] { menuUsed_ = true; });
  connect(menu_, &QMenu::triggered, this, [this] { menuUsed_ = true; });

  SetColCount(5);
  SetRowCount(5);
  SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
  setItemDelegate(new TCellDelegate(this));
  // The current cell's colour says whether the grid has the focus.
  focusWatch_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old == this || now == this || isAncestorOf(old) || isAncestorOf(now))
          viewport()->update();
      });
}

// The focus leaves a widget, and the model, a child, goes, while QWidget's
// destructor runs, when this object is a TStringGrid no longer; a connection
// kept until QObject's destructor would call into the half-destroyed grid.
TStringGrid::~TStringGrid() {
  disconnect(focusWatch_);
  disconnect(model(), nullptr, this, nullptr);
}

void TStringGrid::SetModel(TGridModel* model) {
  model->SetColCount(ColCount());
  model->SetRowCount(RowCount());
  disconnect(model_, nullptr, this, nullptr);
  TGridModel* old = std::exchange(model_, model);
  setModel(model);
  if (old->parent() == this)
    delete old;
  WatchModel();
  setCurrentIndex(model->index(0, FixedCols));
}

void TStringGrid::WatchModel() {
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(model_, signal, this, &TStringGrid::CellsChanged);
  connect(model_, &QAbstractItemModel::dataChanged, this, &TStringGrid::CellsChanged);
  connect(model_, &QAbstractItemModel::modelReset, this, &TStringGrid::CellsChanged);
}

void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  TellFocusedCell(this);
}

void TStringGrid::SetColCount(int count) {
  model_->SetColCount(count);
}

void TStringGrid::SetRowCount(int count) {
  model_->SetRowCount(count);
  if (!currentIndex().isValid())
    setCurrentIndex(model_->index(0, FixedCols));
}

void TStringGrid::SetOptions(TGridOptions options) {
  options_ = options;
  setShowGrid(options & (goVertLine | goHorzLine));
  setSelectionMode(options & goRangeSelect ? ContiguousSelection : SingleSelection);
  setEditTriggers(options & goEditing ? AnyKeyPressed | EditKeyPressed | DoubleClicked
                                      : NoEditTriggers);
  for (QAction* action :
       {undoAction_, redoAction_, pasteAction_, clearAction_, nextRowAction_, previousRowAction_})
    action->setVisible(options & goEditing);
}

String TStringGrid::GetCell(int col, int row) const {
  return model_->Text(col, row);
}

void TStringGrid::SetCell(int col, int row, const String& text) {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
    throw Exception(
        tr("Cell (%1, %2) is outside the table %3").arg(col).arg(row).arg(objectName()));
  model_->SetText(col, row, text);
}

// The open editor's keys are watched, for the moment a note may show and to
// bring the editor back into view: what they do is the editor's, or that of
// the grid's actions.
bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == indexWidget(editing_)) {
    TrackKey(event);
    // An editor scrolled out of view comes back at the next key.
    if (event->type() == QEvent::KeyPress && !IsModifierKey(static_cast<QKeyEvent*>(event)->key()))
      scrollTo(editing_);
    // A screen reader says the character at the cursor after Home and
    // End, which does not tell where in the text it is: this does, once
    // the editor has moved it.
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
          (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const String where = key->key() == Qt::Key_Home ? tr("Start of line") : tr("End of line");
        QMetaObject::invokeMethod(
            this, [this, where] { Accessibility::Announce(this, where); }, Qt::QueuedConnection);
      }
    }
  }
  return QTableView::eventFilter(watched, event);
}

bool TStringGrid::event(QEvent* event) {
  TrackKey(event);
  if (RunActionOfKey(this, event))
    return true;
  return QTableView::event(event);
}

void TStringGrid::TrackKey(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) {
    // The key's release goes elsewhere: its note, left for it, goes too, so
    // that no later key shows it over a cell the view has left. An editor
    // that closes gives the focus to the grid, where the release comes.
    const QWidget* to = QApplication::focusWidget();
    if (type == QEvent::FocusOut && to != this && !isAncestorOf(to)) {
      heldKey_ = 0;
      note_.clear();
    }
    return;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->isAutoRepeat() || IsModifierKey(key->key()))
    return;
  if (type != QEvent::KeyRelease) {
    heldKey_ = key->key();
  } else if (key->key() == heldKey_) {
    heldKey_ = 0;
    if (!note_.isEmpty())
      ShowNote(noteAt_, std::exchange(note_, String()));
  }
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // What is typed goes into a cell in view: a cell scrolled away comes back
  // before its editor opens, as in a spreadsheet.
  if (state() != EditingState && (index.flags() & Qt::ItemIsEditable) &&
      (trigger == AllEditTriggers || (trigger & editTriggers())))
    scrollTo(index);
  if (!QTableView::edit(index, trigger, event))
    return false;
  if (QWidget* editor = indexWidget(index)) {
    editing_ = index;
    editor->installEventFilter(this);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setMaxLength(MaxTextLength);
      // F2 opens the cell's text for editing, which a screen reader does
      // not read out: it is told.
      if (trigger == EditKeyPressed && QAccessible::isActive()) {
        Accessibility::Announce(
            this, tr("Editing: %1").arg(line->text().isEmpty() ? tr("empty") : line->text()));
      }
    }
  }
  return true;
}

void TStringGrid::CommitEditor() {
  // An editor that has lost the focus has its commit queued; it goes first.
  QCoreApplication::sendPostedEvents(itemDelegateForIndex(editing_), QEvent::MetaCall);
  if (QWidget* editor = indexWidget(editing_); editor && state() == EditingState) {
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event) {
  CommitEditor();
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Mouse) {
    // A click outside the selection selects the cell clicked, as in any table.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(at));
    if (index.isValid() && index.column() >= FixedCols && !selectionModel()->isSelected(index)) {
      setCurrentIndex(index);
    }
  } else {
    scrollTo(currentIndex());
    at = viewport()->mapToGlobal(visualRect(currentIndex()).center());
  }
  ShowContextMenu(at);
  event->accept();
}

void TStringGrid::ShowContextMenu(const QPoint& globalPos) {
  const bool editing = options_ & goEditing;
  QUndoStack* steps = model_->UndoStack();
  undoAction_->setEnabled(editing && steps && steps->canUndo());
  redoAction_->setEnabled(editing && steps && steps->canRedo());
  copyAction_->setEnabled(currentIndex().isValid() || !selectedIndexes().isEmpty());
  // A text that another program holds would be fetched from it whole, and it
  // may be millions of lines or a program that does not answer: of such a
  // text only whether it is there is asked, its formats asked for once (an
  // owner that does not answer keeps Qt waiting for each question). What this
  // program put there itself, a plain QMimeData, is read as it is, without a
  // copy.
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  const bool text = clip && !clip->formats().isEmpty() && clip->hasText() &&
                    (typeid(*clip) != typeid(QMimeData) || !clip->text().isEmpty());
  pasteAction_->setEnabled(editing && text);
  clearAction_->setEnabled(editing && (currentIndex().isValid() || !selectedIndexes().isEmpty()));
  menu_->popup(globalPos);
}

QPointF TStringGrid::OffFixedCols(const QPointF& at) const {
  const QModelIndex index = indexAt(at.toPoint());
  if (!index.isValid() || index.column() >= FixedCols)
    return at;
  const QRect first = visualRect(model()->index(index.row(), FixedCols));
  const int right = std::min(first.right(), viewport()->width() - 1);
  return QPointF((first.left() + right) / 2, at.y());
}

namespace {

// Hands `event` on to `handle` as if it had come at `at`.
template <class Handle>
void ForwardMoved(QMouseEvent* event, const QPointF& at, Handle handle) {
  QMouseEvent moved(event->type(), at, event->scenePosition(), event->globalPosition(),
                    event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
  handle(&moved);
  event->setAccepted(moved.isAccepted());
}

}  // namespace

// A fixed cell takes no cursor: a press on one, or a drag over one, acts on
// the first cell of its row that does, where what is typed next then goes.
// A double click is two presses, and no editor opens.
void TStringGrid::mousePressEvent(QMouseEvent* event) {
  const QPointF at = OffFixedCols(event->position());
  if (at == event->position()) {
    QTableView::mousePressEvent(event);
    return;
  }
  ForwardMoved(event, at, [this](QMouseEvent* moved) { QTableView::mousePressEvent(moved); });
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = OffFixedCols(event->position());
  if (at == event->position() || event->buttons() == Qt::NoButton) {
    QTableView::mouseMoveEvent(event);
    return;
  }
  ForwardMoved(event, at, [this](QMouseEvent* moved) { QTableView::mouseMoveEvent(moved); });
}

QModelIndex TStringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex index = QTableView::moveCursor(cursorAction, modifiers);
  if (index.isValid() && index.column() < FixedCols) {
    return model()->index(index.row(), FixedCols);
  }
  return index;
}

void TStringGrid::updateGeometries() {
  QTableView::updateGeometries();
  // No horizontal scrolling at all: not by the bar, the wheel or the cursor.
  horizontalScrollBar()->setRange(0, 0);
  AlignTopRow();
}

void TStringGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  AlignTopRow();
}

// At the end of its range Qt puts the last row at the bottom edge, which
// leaves the top row partly under the header whenever the rows do not fill
// the view exactly. The top row is kept whole instead, and the room left
// below the last row stays empty.
void TStringGrid::AlignTopRow() {
  QHeaderView* rows = verticalHeader();
  const int top = rows->logicalIndex(verticalScrollBar()->value());
  if (top < 0 || rows->offset() == rows->sectionPosition(top))
    return;
  rows->setOffsetToSectionPosition(verticalScrollBar()->value());
  updateEditorGeometries();
  viewport()->update();
}

// Tab in a cell's editor keeps what was typed and leaves the grid, as Tab
// does when no editor is open.
void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (hint == QAbstractItemDelegate::EditNextItem ||
      hint == QAbstractItemDelegate::EditPreviousItem) {
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
    return;
  }
  QTableView::closeEditor(editor, hint);
}

QLineEdit* TStringGrid::OpenEditor() const {
  return state() == EditingState ? qobject_cast<QLineEdit*>(indexWidget(editing_)) : nullptr;
}

bool TStringGrid::EditorDid(void (QLineEdit::*command)()) {
  if (QLineEdit* editor = OpenEditor()) {
    (editor->*command)();
    return true;
  }
  CommitEditor();
  return false;
}

void TStringGrid::Copy() {
  if (QLineEdit* editor = OpenEditor())
    editor->copy();
  else
    CopySelection();
}

void TStringGrid::StepRow(int by) {
  const bool committing = OpenEditor() != nullptr;
  CommitEditor();
  // The grid's focus event for the cell the editor leaves goes before the
  // one for the cell that becomes current.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  const QModelIndex current = currentIndex();
  if (!current.isValid())
    return;
  const QModelIndex next =
      model_->index(std::clamp(current.row() + by, 0, rowCount() - 1), current.column());
  if (committing && next != current && QAccessible::isActive()) {
    // A screen reader drops the focus event of a cell that is no longer
    // current by the time it reads it, and with it the value just typed:
    // that is told on its own.
    Accessibility::Announce(this, SpokenCell(this, current, false));
  }
  // Shift only says the direction: the selection is the new cell alone.
  selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
  if (next == current && by > 0) {
    TGridModel::TReply reply = model_->AtLastRow(current);
    // Back on the cell the editor leaves, a screen reader that reads the
    // editor's focus event only after it has gone drops it, and then the
    // cell's as the one it already has: the value just typed is told first.
    if (committing && !reply.spoken.isEmpty() && QAccessible::isActive())
      reply.spoken = SpokenCell(this, current, false) + QStringLiteral(". ") + reply.spoken;
    Tell(reply, current);
  }
}

void TStringGrid::AddOwnCommand(QAction* command) {
  if (!std::exchange(ownCommands_, true))
    menu_->addSeparator();
  menu_->addAction(command);
}

void TStringGrid::Reply(const TGridModel::TReply& reply) {
  Tell(reply, currentIndex());
}

void TStringGrid::MenuAtCurrentCell() {
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
  contextMenuEvent(&menu);
}

void TStringGrid::CopySelection() const {
  std::map<int, std::map<int, String>> rows;
  for (const QModelIndex& index : selectedIndexes()) {
    rows[index.row()][index.column()] = index.data().toString();
  }
  if (rows.empty() && currentIndex().isValid()) {
    rows[currentIndex().row()][currentIndex().column()] = currentIndex().data().toString();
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

// Memory may run out anywhere in a paste, in reading a clipboard of millions
// of lines first of all: the model puts back what it changed, and the user
// is told. What else escapes (OnGrow's handler) is shown.
void TStringGrid::Paste() {
  if (!(options_ & goEditing))
    return;
  try {
    const QString clip = QApplication::clipboard()->text();
    // The text of one cell, without the line end and the tabs a spreadsheet
    // copies after it, goes into an open editor.
    QStringView cell(clip);
    while (cell.endsWith(u'\n') || cell.endsWith(u'\r') || cell.endsWith(u'\t'))
      cell.chop(1);
    QLineEdit* editor = OpenEditor();
    if (editor && !cell.contains(u'\n') && !cell.contains(u'\r') && !cell.contains(u'\t'))
      PasteIntoEditor(editor, cell);
    else
      PasteColumn(clip);
  } catch (const std::bad_alloc&) {
    Application->ShowException(EOutOfMemory(tr("the paste was not done")));
  } catch (...) {
    Application->HandleException();
  }
}

void TStringGrid::PasteColumn(QStringView text) {
  // The editor's text goes in with the paste, as one change.
  TGridModel::TPaste paste{currentIndex(), text, {}, {}, [this](int rows) {
                             if (OnGrow)
                               OnGrow(this, rows);
                           }};
  QCoreApplication::sendPostedEvents(itemDelegateForIndex(editing_), QEvent::MetaCall);
  if (QLineEdit* editor = OpenEditor()) {
    paste.edited = editing_;
    paste.editedText = editor->text();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  // A note still waiting for its key is that of an earlier paste.
  note_.clear();
  // What changes is seen to change, as what is typed is.
  scrollTo(currentIndex());
  const QModelIndex at =
      model_->index(std::max(currentIndex().row(), 0), std::max(Col(), FixedCols));
  Tell(model_->Paste(paste), at);
}

void TStringGrid::PasteIntoEditor(QLineEdit* line, QStringView text) {
  if (text.isEmpty())
    return;
  if (line->text().size() - line->selectedText().size() + text.size() > line->maxLength()) {
    ShowNote(editing_,
             tr("Not pasted: a cell holds at most %1 characters.").arg(line->maxLength()));
    return;
  }
  line->insert(text.toString());
}

void TStringGrid::ClearSelected() {
  if (!(options_ & goEditing) || EditorDid(&QLineEdit::del))
    return;
  scrollTo(currentIndex());
  QModelIndexList cells;
  for (const QModelIndex& index : selectedIndexes()) {
    if (index.column() >= FixedCols)
      cells << index;
  }
  if (cells.isEmpty() && currentIndex().isValid())
    cells << currentIndex();
  if (!cells.isEmpty())
    Tell(model_->Clear(cells), cells.front());
}

void TStringGrid::Step(void (QLineEdit::*command)(), void (QUndoStack::*step)()) {
  if (!(options_ & goEditing) || EditorDid(command))
    return;
  if (QUndoStack* steps = model_->UndoStack())
    (steps->*step)();
}

void TStringGrid::Tell(const TGridModel::TReply& reply, const QModelIndex& at) {
  if (!reply.note.isEmpty())
    ShowNote(at, reply.note);
  if (reply.cell)
    Accessibility::Announce(this, SpokenCell(this, at, false));
  else if (!reply.spoken.isEmpty())
    Accessibility::Announce(this, reply.spoken);
}

// Shown once the key that made the note is up; the note stays until the next
// key, click or move away from the cell.
void TStringGrid::ShowNote(const QModelIndex& index, const String& text) {
  if (heldKey_) {
    note_ = text;
    noteAt_ = index;
    return;
  }
  note_.clear();
  scrollTo(index);
  const QRect cell = visualRect(index);
  QToolTip::showText(viewport()->mapToGlobal(cell.bottomLeft()), text, viewport());
}
