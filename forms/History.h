// The undo history of one panel: an editable grid and the spin edit that sets
// its number of rows.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>

class TCSpinEdit;
class TStringGrid;

// A step is whatever one event changed in the panel: a typed value, a paste,
// a cleared selection, a change of the degree together with every cell its
// handler rewrote. The history keeps the panel's last known state and, after
// an event that changed the panel, records one step from it to the new state
// once the event is over, so a paste that grows the table and then writes its
// cells is one step. Going back or forward puts the spin edit's value and
// every cell back as they were without running the spin edit's handler.
//
// Degree changes that follow each other while the spin edit keeps the focus
// (typed digit by digit, or stepped by its arrows) are one step.
class TGridHistory : public QObject {
  Q_OBJECT
 public:
  static constexpr int Limit = 100;

  explicit TGridHistory(TStringGrid& grid);

  // Starts recording from the panel as it is now; `spin` may be null.
  void Start(TCSpinEdit* spin);
  bool Started() const { return started_; }

  bool CanUndo();
  bool CanRedo();
  void Undo();
  void Redo();

  struct State {
    int degree = 0;
    int rows = 0;
    QList<QString> cells;  // row by row, every column, below the fixed row
    bool operator==(const State& other) const;
  };

 private:
  class Step;

  State Capture() const;
  void Apply(const State& state);
  void Changed();
  // Records the change still waiting for the end of its event.
  void Flush();

  TStringGrid& grid_;
  QPointer<TCSpinEdit> spin_;
  QUndoStack stack_;
  State last_;
  bool started_ = false;
  bool applying_ = false;
  bool pending_ = false;
  // Raised whenever a step other than a degree change typed in the spin edit
  // is made or the spin edit loses the focus: degree steps of one run merge.
  int degreeRun_ = 0;
};
