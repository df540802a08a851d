// The coefficients of one panel of the window: their texts, what the
// calculation reads in them, and the user's changes as steps to undo.
#pragma once

#include <QCache>
#include <QUndoStack>
#include <functional>
#include <optional>

#include "CSpin.h"
#include "Formula.h"
#include "GridModel.h"
#include "Grids.h"
#include "StdCtrls.h"
#include "SysUtils.h"

// What the calculation makes of a coefficient's text: a number, nothing
// (an empty or blank cell, read as 0), a text that is no number (also read
// as 0), a number beyond the range of a double (an error) or one so small
// that it rounds to 0.
enum class TCellReading { Number, Empty, NotANumber, TooLarge, TooSmall };

TCellReading ReadingOf(const String& text);

// A coefficient table holds a polynomial: row 0 is the header, row r the
// power r - 1 (column 0) and its coefficient (column 1); the degree beside it
// sizes it. Made for a panel's frame, degree and table, the model is the
// table's, and adds what the table means:
// - in a table the user edits, a coefficient that is no number, too large or
//   too small is marked, and the note of every coefficient that the
//   calculation would not read as typed says what it reads as; the readings
//   are kept by text, so that a repaint does not read long texts again;
// - Delete sets the selected coefficients to "0";
// - a paste puts a column of lines in from the current cell down (of a
//   spreadsheet's row a field a power, of tabbed lines the last field each),
//   a number as a spreadsheet shows it ("1 000", "−5") as the table reads it
//   ("1000", "-5"), raises the degree first when the lines run past the last
//   row (through the grid's OnGrow, to the degree's maximum at most), and
//   notes what did not go in;
// - every change the user makes is a step on the panel's QUndoStack: a typed
//   value, a Delete, a paste, a change of degree with the coefficients its
//   handler reset. A degree typed digit by digit, or stepped while the field
//   keeps the focus, is one step; one that ends where it began is no step.
//   The stack keeps the last UndoLimit steps, and of them only as many as
//   hold UndoMemoryLimit bytes of texts that the steps alone hold (at least
//   the last one); undo and redo in the degree field are the panel's;
// - a screen reader hears what a change of degree reset, what Delete set,
//   what a paste put in (and the new degree when it raised it) and what an
//   undo or redo took back or made again.
class TCoefficientModel : public TGridModel {
  Q_OBJECT
 public:
  static constexpr int UndoLimit = 100;
  static constexpr qsizetype UndoMemoryLimit = qsizetype{32} << 20;

  TCoefficientModel(TGroupBox* panel, TCSpinEdit* degree, TStringGrid* grid);

  // Raises the degree for a table of `rows` rows, to at most its maximum.
  void Grow(int rows);

  // The coefficient of x^power as the calculation reads it; a number too
  // large is an error that names the panel and the power.
  double Coefficient(int power) const;

  // The table as a screen reader says it: the panel, the degree and the
  // first coefficients from power 0 up as the table shows them, then how
  // many there are and the leading one when there are more.
  String Spoken() const;

  // How many coefficients the calculation reads as 0 although they are no
  // numbers.
  int NotNumbers() const;

  // The lowest power whose coefficient is too large to read, or -1.
  int FirstTooLarge() const;
  // Makes the coefficient of x^power the current cell and gives the table
  // the focus; once the table has told that cell, a screen reader hears
  // `then`.
  void FocusCoefficient(int power, const String& then);

  // The whole polynomial at once, as one step named `step` ("вставка
  // формулы", "открытие файла"): the degree of `coefficients` (ascending,
  // at most the degree's maximum) and each coefficient's text.
  void SetPolynomial(const std::vector<double>& coefficients, const String& step);

  // A formula read into the table, as one step, or why it does not read
  // (the table unchanged): what the grid shows and tells of it.
  TReply PasteFormula(const String& text);

  // The polynomial as the calculation reads it, as a formula a paste reads
  // back bit for bit (a constant as "5x^0" for the clipboard, "5" to read);
  // throws ERangeError as the calculation does.
  String Formula(FormulaTarget target = FormulaTarget::Clipboard) const;

  // What a pasted line or field puts into its cell: PlainNumberText.
  std::function<String(const String& text)> PasteText;

  // The bytes of the texts that only the steps hold, not the table.
  qsizetype UndoMemory() const;

  QVariant data(const QModelIndex& index, int role) const override;
  void Edit(const QModelIndex& index, const String& text) override;
  TReply Clear(const QModelIndexList& cells) override;
  TReply Paste(const TPaste& paste) override;
  QUndoStack* UndoStack() override { return editable_ ? &steps_ : nullptr; }
  TReply AtLastRow(const QModelIndex& index) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TStep;
  class TNamedStep;
  class TDegreeStep;
  // The degree and every cell: what a step puts back.
  struct TState {
    int degree = 0;
    QList<QList<String>> rows;
    bool operator==(const TState& other) const;
  };

  TState State() const;
  // The panel's commands beside the grid's own, in its context menu: the
  // polynomial copied as a formula, and in a table the user edits a formula
  // typed into a field. Their keys work anywhere in the panel.
  void AddCommands();
  void CopyFormula();
  void EnterFormula();
  // Shows beside the degree field which coefficients a change of degree
  // set to 0, when any held something else.
  void TellReset(const TState& before);
  void Put(const TState& state);
  // Pushes `step`, made by the user's last change; a step of the degree's run
  // may merge with the one before.
  void Push(TStep* step, bool inRun = false);
  // The steps from the newest back to the oldest that UndoMemoryLimit
  // allows, one at least, and the bytes they hold.
  std::pair<int, qsizetype> StepsWithinMemory() const;
  void KeepWithinMemory();
  // Tells a screen reader `said` with the name of the step an undo or redo
  // took back or made again, then where the keys are: the degree or the
  // current cell.
  void TellStep(const String& said, const String& step);
  // Whether a coefficient's text is marked, and its note.
  struct TMark {
    bool marked = false;
    String note;
  };
  TMark Mark(const String& text) const;
  TCellReading Reading(const String& text) const;

  TGroupBox* panel_;
  TCSpinEdit* degree_;
  TStringGrid* grid_;
  const bool editable_;
  QUndoStack steps_;
  // The state a change of degree started from, until it is a step.
  TState changing_;
  // Raised whenever a step other than one of the degree's run is made, or
  // the run ends: the steps of one run merge.
  int run_ = 0;
  // While the stack is made again of the steps it keeps: no merging.
  bool rebuilding_ = false;
  // The degree a paste has raised the table to, until the paste tells it; 0: none.
  int grown_ = 0;
  // The reply to a formula typed into the field, once the table has the
  // focus again.
  std::optional<TReply> afterField_;
  // What a screen reader hears once the table has the focus again.
  String onFocus_;
  // Readings by text; the cost of an entry is its length.
  mutable QCache<String, TCellReading> readings_;
};
