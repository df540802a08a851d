#include "History.h"

#include <QApplication>
#include <QTimer>
#include <QUndoCommand>
#include <utility>

#include "CSpin.h"
#include "Grids.h"

namespace {
// Shared texts compare by their data; a cell the user did not touch is not
// read through.
bool SameText(const QString& a, const QString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
}  // namespace

bool TGridHistory::State::operator==(const State& other) const {
  if (degree != other.degree || rows != other.rows || cells.size() != other.cells.size())
    return false;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (!SameText(cells[i], other.cells[i]))
      return false;
  }
  return true;
}

class TGridHistory::Step : public QUndoCommand {
 public:
  static constexpr int DegreeId = 1;

  Step(TGridHistory& history, State before, State after, int degreeRun)
      : history_(history),
        before_(std::move(before)),
        after_(std::move(after)),
        degreeRun_(degreeRun) {}

  // The change is already on screen when the step is recorded.
  void redo() override {
    if (recorded_)
      history_.Apply(after_);
    recorded_ = true;
  }
  void undo() override { history_.Apply(before_); }
  int id() const override { return degreeRun_ >= 0 ? DegreeId : -1; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const Step*>(other);
    if (next->degreeRun_ != degreeRun_)
      return false;
    after_ = next->after_;
    setObsolete(after_ == before_);
    return true;
  }

 private:
  TGridHistory& history_;
  State before_;
  State after_;
  int degreeRun_;  // -1: not a degree change typed in the spin edit
  bool recorded_ = false;
};

TGridHistory::TGridHistory(TStringGrid& grid) : QObject(&grid), grid_(grid) {
  stack_.setUndoLimit(Limit);
}

void TGridHistory::Start(TCSpinEdit* spin) {
  if (started_)
    return;
  started_ = true;
  spin_ = spin;
  last_ = Capture();
  QAbstractItemModel* model = grid_.model();
  connect(model, &QAbstractItemModel::dataChanged, this, &TGridHistory::Changed);
  connect(model, &QAbstractItemModel::rowsInserted, this, &TGridHistory::Changed);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &TGridHistory::Changed);
  connect(model, &QAbstractItemModel::modelReset, this, &TGridHistory::Changed);
  if (spin) {
    connect(spin, &QSpinBox::valueChanged, this, &TGridHistory::Changed);
    // The focus also moves while the panel is being destroyed, when the spin
    // edit is a QWidget no more than that: it is looked at as one.
    const QPointer<QWidget> field(spin);
    connect(qApp, &QApplication::focusChanged, this, [this, field](QWidget* old, QWidget*) {
      if (field && old && (old == field || field->isAncestorOf(old)))
        ++degreeRun_;
    });
  }
}

bool TGridHistory::CanUndo() {
  Flush();
  return stack_.canUndo();
}

bool TGridHistory::CanRedo() {
  Flush();
  return stack_.canRedo();
}

void TGridHistory::Undo() {
  Flush();
  stack_.undo();
}

void TGridHistory::Redo() {
  Flush();
  stack_.redo();
}

TGridHistory::State TGridHistory::Capture() const {
  State state;
  state.degree = spin_ ? spin_->value() : 0;
  state.rows = grid_.RowCount();
  state.cells.reserve(static_cast<qsizetype>(state.rows - TStringGrid::FixedRows) *
                      grid_.ColCount());
  for (int row = TStringGrid::FixedRows; row < state.rows; ++row) {
    for (int col = 0; col < grid_.ColCount(); ++col)
      state.cells.append(grid_.Cells(col, row));
  }
  return state;
}

void TGridHistory::Apply(const State& state) {
  applying_ = true;
  if (spin_)
    spin_->Restore(state.degree);
  grid_.SetRowCount(state.rows);
  qsizetype i = 0;
  for (int row = TStringGrid::FixedRows; row < state.rows; ++row) {
    for (int col = 0; col < grid_.ColCount(); ++col) {
      const QString& text = state.cells.value(i++);
      if (!SameText(grid_.Cells(col, row), text))
        grid_.Cells(col, row) = text;
    }
  }
  applying_ = false;
  last_ = state;
  pending_ = false;
  ++degreeRun_;
}

void TGridHistory::Changed() {
  if (applying_ || pending_)
    return;
  pending_ = true;
  QTimer::singleShot(0, this, &TGridHistory::Flush);
}

void TGridHistory::Flush() {
  if (!pending_)
    return;
  pending_ = false;
  State now = Capture();
  if (now == last_)
    return;
  const bool typedDegree = spin_ && spin_->hasFocus() && now.degree != last_.degree;
  if (!typedDegree)
    ++degreeRun_;
  stack_.push(new Step(*this, std::exchange(last_, now), now, typedDegree ? degreeRun_ : -1));
  if (!typedDegree)
    ++degreeRun_;
}
