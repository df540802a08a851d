#include "CoefficientModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "Accessibility.h"
#include "ActionKeys.h"
#include "Files.h"
#include "Formula.h"
#include "GridAccessible.h"

TCellReading ReadingOf(const String& text) {
  if (text.trimmed().isEmpty())
    return TCellReading::Empty;
  try {
    const double value = StrToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(value))
      return TCellReading::NotANumber;
    if (value == 0) {
      // A zero written with a digit other than 0 lies below the smallest
      // double.
      const std::optional<TDecimalParts> parts = SplitDecimal(QStringView(text).trimmed());
      const auto nonZero = [](QChar c) { return c != u'0'; };
      if (parts && (std::any_of(parts->integer.begin(), parts->integer.end(), nonZero) ||
                    std::any_of(parts->fraction.begin(), parts->fraction.end(), nonZero)))
        return TCellReading::TooSmall;
    }
    return TCellReading::Number;
  } catch (const ERangeError&) {
    return TCellReading::TooLarge;
  }
}

namespace {

// The text without the empty lines at its end, CR LF line ends included.
QStringView WithoutTrailingEmptyLines(QStringView text) {
  while (!text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r'))
    text.chop(1);
  return text;
}

// A clipboard's text cut into the texts of cells, as a spreadsheet copies
// them: a line per cell (ended by CR LF, LF or a CR alone), of a line with
// tabs its last field; a text of one line with tabs, a field per cell. A
// byte order mark at its start is dropped. Empty lines and fields at the end
// make no cell. Lines are counted, not read, until they are asked for, so a
// text of a million lines costs one pass.
class TPasteText {
 public:
  explicit TPasteText(QStringView text);

  qsizetype Count() const { return count_; }
  // Whether each cell is a field of the one line.
  bool Fields() const { return fields_; }
  // Whether a line read so far had tabs, and gave only its last field.
  bool CutLines() const { return cut_; }
  // The text of the next cell.
  QStringView Next();

 private:
  QStringView Take(qsizetype end, qsizetype next);

  QStringView text_;
  qsizetype count_ = 0;
  bool fields_ = false;
  bool cut_ = false;
  qsizetype at_ = 0;
  // The first LF and CR not yet behind at_, or -1 when there is none.
  qsizetype lf_ = -1;
  qsizetype cr_ = -1;
};

TPasteText::TPasteText(QStringView text) : text_(WithoutTrailingEmptyLines(text)) {
  // The byte order mark that a text copied from the start of a file may
  // carry: invisible, it would make the first number unreadable.
  if (text_.startsWith(u'\uFEFF'))
    text_ = text_.sliced(1);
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

// Shared texts compare by their data; a cell nobody touched is not read
// through.
bool SameText(const QString& a, const QString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

}  // namespace

bool TCoefficientModel::TState::operator==(const TState& other) const {
  if (degree != other.degree || rows.size() != other.rows.size())
    return false;
  for (qsizetype r = 0; r < rows.size(); ++r) {
    if (rows[r].size() != other.rows[r].size())
      return false;
    for (qsizetype c = 0; c < rows[r].size(); ++c) {
      if (!SameText(rows[r][c], other.rows[r][c]))
        return false;
    }
  }
  return true;
}

// A change of the panel: the degree and every cell before and after it. The
// change is on screen already when its step is pushed.
class TCoefficientModel::TStep : public QUndoCommand {
 public:
  TStep(TCoefficientModel& model, const QString& name, TState before, TState after)
      : QUndoCommand(name), model_(model), before_(std::move(before)), after_(std::move(after)) {}

  void undo() override {
    model_.Put(before_);
    model_.TellStep(QStringLiteral("Отменено: %1"), text());
  }
  void redo() override {
    // Pushed: the change is on the screen.
    if (!std::exchange(done_, true))
      return;
    model_.Put(after_);
    model_.TellStep(QStringLiteral("Повторено: %1"), text());
  }
  // The same step, on the screen already, for a stack made again.
  virtual TStep* Copy() const = 0;

  const TState& Before() const { return before_; }
  const TState& After() const { return after_; }
  // The run of the degree's changes the step belongs to, or -1.
  int run = -1;

 protected:
  // `copy`, of this step's run; like this step when it was made, its
  // change is on the screen already.
  TStep* OfRun(TStep* copy) const {
    copy->run = run;
    return copy;
  }

  TCoefficientModel& model_;
  TState before_;
  TState after_;
  bool done_ = false;
};

// A change the user made at once: a typed value ("ввод"), a Delete
// ("обнуление"), a paste ("вставка"), a formula or a file (the whole
// polynomial), each named by what it was.
class TCoefficientModel::TNamedStep : public TStep {
 public:
  TNamedStep(TCoefficientModel& model, const QString& name, TState before, TState after)
      : TStep(model, name, std::move(before), std::move(after)) {}
  TStep* Copy() const override { return OfRun(new TNamedStep(model_, text(), before_, after_)); }
};

// A change of degree with the coefficients its handler reset. The changes of
// one run (typed digit by digit, stepped in the field) make one step, and a
// run that ends where it began is none.
class TCoefficientModel::TDegreeStep : public TStep {
 public:
  TDegreeStep(TCoefficientModel& model, TState before, TState after)
      : TStep(model, QStringLiteral("смена степени"), std::move(before), std::move(after)) {}
  TStep* Copy() const override { return OfRun(new TDegreeStep(model_, before_, after_)); }
  int id() const override { return run >= 0 ? 1 : -1; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const TDegreeStep*>(other);
    if (model_.rebuilding_ || next->run != run)
      return false;
    after_ = next->after_;
    setObsolete(after_ == before_);
    return true;
  }
};

TCoefficientModel::TCoefficientModel(TGroupBox* panel, TCSpinEdit* degree, TStringGrid* grid)
    : TGridModel(grid),
      // Only a paste: what the user types stays as typed, and is marked.
      PasteText(PlainNumberText),
      panel_(panel),
      degree_(degree),
      grid_(grid),
      editable_(grid->Options() & TStringGrid::goEditing),
      readings_(1 << 22) {
  // The stack is empty yet: the only moment its limit may be set.
  steps_.setUndoLimit(UndoLimit);
  grid->SetModel(this);
  AddCommands();
  if (!editable_)
    return;
  degree->SetUndoStack(&steps_);
  degree->installEventFilter(this);
  grid->installEventFilter(this);
  connect(degree, &TCSpinEdit::UserChanging, this, [this](int from) {
    changing_ = State();
    changing_.degree = from;
  });
  connect(degree, &TCSpinEdit::UserChanged, this, [this] {
    const TState before = std::exchange(changing_, TState());
    TellReset(before);
    Push(new TDegreeStep(*this, before, State()), degree_->hasFocus());
    const int degree = degree_->Value();
    if (degree < 1)
      return;
    // After the field has told its new value, which Qt does once the signals
    // of the change are done.
    QMetaObject::invokeMethod(
        this,
        [this, degree] {
          Accessibility::Announce(
              degree_, degree == 1
                           ? String("Степень 1; коэффициент при степени 1 — 0")
                           : String("Степень %1; коэффициенты при степенях 1–%1 — 0").arg(degree));
        },
        Qt::QueuedConnection);
  });
}

TCoefficientModel::TState TCoefficientModel::State() const {
  return {degree_->Value(), rows_};
}

void TCoefficientModel::Put(const TState& state) {
  // The degree goes back without its handler, which would reset the
  // coefficients that the step puts back.
  degree_->Restore(state.degree);
  Assign(state.rows);
  // What is changed after it is a new step.
  ++run_;
}

void TCoefficientModel::Push(TStep* step, bool inRun) {
  if (step->Before() == step->After()) {
    delete step;
    return;
  }
  if (!inRun)
    ++run_;
  step->run = inRun ? run_ : -1;
  steps_.push(step);
  if (!inRun)
    ++run_;
  KeepWithinMemory();
}

void TCoefficientModel::TellStep(const String& said, const String& step) {
  String text = said.arg(step);
  if (degree_->hasFocus()) {
    text += ". Степень " + IntToStr(degree_->Value());
    Accessibility::Announce(degree_, text);
    return;
  }
  if (grid_->currentIndex().isValid())
    text += ". " + SpokenCell(grid_, grid_->currentIndex(), true);
  Accessibility::Announce(grid_, text);
}

// A text costs its characters once, however many states share it; the texts
// the table shows cost the steps nothing.
std::pair<int, qsizetype> TCoefficientModel::StepsWithinMemory() const {
  QSet<const void*> counted;
  const auto note = [&counted](const TState& state) {
    qsizetype bytes = 0;
    for (const QList<String>& row : state.rows) {
      for (const String& text : row) {
        if (!text.isEmpty() && !counted.contains(text.constData())) {
          counted.insert(text.constData());
          bytes += static_cast<qsizetype>(sizeof(QString)) + text.size() * qsizetype{sizeof(QChar)};
        }
      }
    }
    return bytes;
  };
  note(State());
  qsizetype held = 0;
  int kept = 0;
  for (int i = steps_.count() - 1; i >= 0; --i) {
    const auto* step = static_cast<const TStep*>(steps_.command(i));
    const qsizetype more = note(step->Before()) + note(step->After());
    if (kept > 0 && held + more > UndoMemoryLimit)
      break;
    held += more;
    ++kept;
  }
  return {kept, held};
}

qsizetype TCoefficientModel::UndoMemory() const {
  return StepsWithinMemory().second;
}

// QUndoStack drops old commands only by its count limit: the steps that stay
// are pushed again, as they were, on the stack emptied. A step has just been
// pushed, so none of them is undone.
void TCoefficientModel::KeepWithinMemory() {
  const int count = steps_.count();
  // Counted without looking for shared texts, the steps of short values are
  // well within the limit: no need to look closer after every typed value.
  qsizetype most = 0;
  for (int i = 0; i < count && most <= UndoMemoryLimit; ++i) {
    const auto* step = static_cast<const TStep*>(steps_.command(i));
    for (const TState* state : {&step->Before(), &step->After()}) {
      for (const QList<String>& row : state->rows) {
        for (const String& text : row)
          most += static_cast<qsizetype>(sizeof(QString)) + text.size() * qsizetype{sizeof(QChar)};
      }
    }
  }
  if (most <= UndoMemoryLimit)
    return;
  const int kept = StepsWithinMemory().first;
  if (kept >= count)
    return;
  std::vector<TStep*> copies;
  copies.reserve(static_cast<std::size_t>(kept));
  for (int i = count - kept; i < count; ++i)
    copies.push_back(static_cast<const TStep*>(steps_.command(i))->Copy());
  rebuilding_ = true;
  steps_.clear();
  for (TStep* copy : copies)
    steps_.push(copy);
  rebuilding_ = false;
}

void TCoefficientModel::Edit(const QModelIndex& index, const String& text) {
  TState before = State();
  TGridModel::Edit(index, text);
  Push(new TNamedStep(*this, QStringLiteral("ввод"), std::move(before), State()));
}

TGridModel::TReply TCoefficientModel::Clear(const QModelIndexList& cells) {
  TState before = State();
  for (const QModelIndex& index : cells)
    TGridModel::Edit(index, QStringLiteral("0"));
  Push(new TNamedStep(*this, QStringLiteral("обнуление"), std::move(before), State()));
  // One cell is told as it now is, several by their number.
  if (cells.size() == 1)
    return {String(), String(), true};
  return {String(), QStringLiteral("Обнулено ячеек: %1").arg(cells.size()), false};
}

// Memory may run out anywhere in a paste: then the degree and the cells are
// put back as they were, and no step is made.
TGridModel::TReply TCoefficientModel::Paste(const TPaste& paste) {
  // A formula fills the table; a column of numbers, or a text longer than
  // any formula read, pastes into cells.
  if (!paste.edited.isValid() && paste.text.size() <= qsizetype{kFormulaMaxLength}) {
    const QByteArray utf8 = paste.text.toUtf8();
    if (LooksLikeFormula(std::string_view(utf8.constData(), utf8.size())))
      return PasteFormula(paste.text.toString());
  }
  TState before = State();
  struct {
    qsizetype lines = 0;
    qsizetype put = 0;
    QList<qsizetype> tooLong;  // line numbers, from 1
    bool fields = false;
    bool cutLines = false;
    bool noRoom = false;  // lines were left for which there was no row
  } done;
  // Only the lines that can go in are read: the others are counted, so a
  // clipboard of a million lines costs one pass over its text.
  try {
    TPasteText text(paste.text);
    done.lines = text.Count();
    done.fields = text.Fields();
    const int col = std::max(paste.at.column(), FixedCols);
    const int first = std::max(paste.at.row(), 0) + FixedRows;
    Prepare(paste,
            done.lines ? static_cast<int>(std::min<qsizetype>(first + done.lines, INT_MAX)) : 0);
    qsizetype line = 0;
    for (int row = first; row < RowCount() && line < done.lines; ++row, ++line) {
      const QStringView cell = text.Next();
      String cellText;
      if (cell.size() <= MaxTextLength)
        cellText = PasteText(cell.toString());
      if (cell.size() > MaxTextLength || cellText.size() > MaxTextLength) {
        done.tooLong << line + 1;
        continue;
      }
      SetText(col, row, cellText);
      ++done.put;
    }
    done.cutLines = text.CutLines();
    done.noRoom = line < done.lines;
  } catch (...) {
    Put(before);
    grown_ = 0;
    throw;
  }
  Push(new TNamedStep(*this, QStringLiteral("вставка"), std::move(before), State()));
  if (done.lines == 0)
    return {};
  QStringList notes;
  if (done.put != done.lines) {
    notes << (done.fields ? QStringLiteral("Вставлено полей: %1 из %2")
                          : QStringLiteral("Вставлено строк: %1 из %2"))
                 .arg(done.put)
                 .arg(done.lines);
  }
  if (!done.tooLong.isEmpty()) {
    QStringList numbers;
    for (qsizetype i = 0; i < std::min<qsizetype>(done.tooLong.size(), 5); ++i)
      numbers << QString::number(done.tooLong[i]);
    if (done.tooLong.size() > 5)
      numbers.last() += QStringLiteral("…");
    const bool one = done.tooLong.size() == 1;
    const String what =
        done.fields ? (one ? QStringLiteral("поле %1 длиннее %2 символов и не вставлено")
                           : QStringLiteral("поля %1 длиннее %2 символов и не вставлены"))
                    : (one ? QStringLiteral("строка %1 длиннее %2 символов и не вставлена")
                           : QStringLiteral("строки %1 длиннее %2 символов и не вставлены"));
    notes << what.arg(numbers.join(QStringLiteral(", "))).arg(MaxTextLength);
  }
  if (done.noRoom)
    notes << String("наибольшая степень — %1").arg(Text(0, RowCount() - 1));
  if (done.cutLines) {
    notes << (notes.isEmpty() ? QStringLiteral("Из каждой строки взято последнее поле")
                              : QStringLiteral("из каждой строки взято последнее поле"));
  }
  const String note = notes.join(QStringLiteral("; "));
  // A screen reader hears the note, or what went in when there is none.
  String spoken = note.isEmpty() ? (done.fields ? QStringLiteral("Вставлено полей: %1")
                                                : QStringLiteral("Вставлено строк: %1"))
                                       .arg(done.put)
                                 : note;
  if (grown_)
    spoken += String(". Степень %1").arg(std::exchange(grown_, 0));
  return {note, spoken, false};
}

bool TCoefficientModel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == degree_ && event->type() == QEvent::FocusOut)
    ++run_;
  if (watched == grid_ && event->type() == QEvent::FocusIn && afterField_) {
    // Told once, however many focus events come before it is.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (const std::optional<TReply> reply = std::exchange(afterField_, std::nullopt))
            grid_->Reply(*reply);
        },
        Qt::QueuedConnection);
  }
  if (watched == grid_ && event->type() == QEvent::FocusIn && !onFocus_.isEmpty()) {
    // The grid tells its current cell once its focus event is done; this
    // goes after that.
    QMetaObject::invokeMethod(
        this,
        [this] {
          QMetaObject::invokeMethod(
              this, [this] { Accessibility::Announce(grid_, std::exchange(onFocus_, String())); },
              Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
  }
  return TGridModel::eventFilter(watched, event);
}

int TCoefficientModel::FirstTooLarge() const {
  for (int r = 1; r < RowCount(); ++r) {
    if (Reading(Text(1, r)) == TCellReading::TooLarge)
      return r - 1;
  }
  return -1;
}

void TCoefficientModel::FocusCoefficient(int power, const String& then) {
  onFocus_ = then;
  grid_->setCurrentCell(power, 1);
  grid_->setFocus(Qt::OtherFocusReason);
}

void TCoefficientModel::Grow(int rows) {
  const int before = degree_->Value();
  degree_->SetValue(std::min(rows - 2, degree_->MaxValue()));
  if (degree_->Value() > before)
    grown_ = degree_->Value();
}

TCellReading TCoefficientModel::Reading(const String& text) const {
  if (const TCellReading* known = readings_.object(text))
    return *known;
  const TCellReading reading = ReadingOf(text);
  readings_.insert(text, new TCellReading(reading), text.size() + 1);
  return reading;
}

int TCoefficientModel::NotNumbers() const {
  int count = 0;
  for (int r = 1; r < RowCount(); ++r)
    count += Reading(Text(1, r)) == TCellReading::NotANumber;
  return count;
}

QVariant TCoefficientModel::data(const QModelIndex& index, int role) const {
  if ((role != MarkRole && role != NoteRole) || !editable_ || !index.isValid() ||
      index.column() < FixedCols)
    return TGridModel::data(index, role);
  const TMark mark = Mark(Text(index.column(), index.row() + FixedRows));
  return role == MarkRole ? QVariant(mark.marked) : QVariant(mark.note);
}

TCoefficientModel::TMark TCoefficientModel::Mark(const String& text) const {
  switch (Reading(text)) {
    case TCellReading::NotANumber:
      return {true, QStringLiteral("Не число: при расчёте читается как 0")};
    case TCellReading::TooLarge:
      return {true, QStringLiteral("Число слишком велико: при расчёте будет ошибка")};
    case TCellReading::TooSmall:
      return {true, QStringLiteral("Число слишком мало: при расчёте читается как 0")};
    case TCellReading::Empty:
      return {false, QStringLiteral("Пусто: при расчёте читается как 0")};
    case TCellReading::Number:
      break;
  }
  return {};
}

double TCoefficientModel::Coefficient(int power) const {
  const String text = Text(1, power + 1);
  try {
    return StrToFloatDef(text, 0);
  } catch (const ERangeError& e) {
    throw ERangeError(
        e.Text(), String("в панели «%1» при степени %2").arg(panel_->Caption(), IntToStr(power)));
  }
}

String TCoefficientModel::Spoken() const {
  constexpr int kSpoken = 5;
  const int count = RowCount() - 1;
  String coeffs;
  for (int r = 1; r <= count && r <= kSpoken; ++r)
    coeffs += (r > 1 ? "; " : "") + Text(1, r);
  String text = String("%1: степень %2, %3 %4")
                    .arg(panel_->Caption(), IntToStr(count - 1),
                         count == 1 ? "коэффициент" : "коэффициенты от степени 0:", coeffs);
  if (count > kSpoken) {
    text += String("…, всего коэффициентов: %1, старший — %2").arg(IntToStr(count), Text(1, count));
  }
  return text;
}

void TCoefficientModel::SetPolynomial(const std::vector<double>& coefficients, const String& step) {
  TState before = State();
  const int degree = std::clamp(static_cast<int>(coefficients.size()) - 1, degree_->MinValue(),
                                degree_->MaxValue());
  TState after{degree, {rows_.value(0)}};
  for (int power = 0; power <= degree; ++power) {
    const std::size_t i = static_cast<std::size_t>(power);
    after.rows.append(
        {IntToStr(power), CoefficientText(i < coefficients.size() ? coefficients[i] : 0)});
  }
  Put(after);
  Push(new TNamedStep(*this, step, std::move(before), std::move(after)));
}

TGridModel::TReply TCoefficientModel::PasteFormula(const String& text) {
  const QByteArray utf8 = text.toUtf8();
  const FormulaReading reading =
      ReadFormula(std::string_view(utf8.constData(), utf8.size()), degree_->MaxValue());
  if (!reading) {
    const String why = String::fromStdString(FormulaErrorMessage(*reading.error));
    return {why, why, false};
  }
  SetPolynomial(reading.coefficients, "вставка формулы");
  const String said = String("Формула: степень %1").arg(degree_->Value());
  return {said, said, false};
}

String TCoefficientModel::Formula(FormulaTarget target) const {
  std::vector<double> coefficients;
  for (int power = 0; power + FixedRows < RowCount(); ++power)
    coefficients.push_back(Coefficient(power));
  return String::fromStdString(FormatFormula(coefficients, target));
}

void TCoefficientModel::AddCommands() {
  const auto command = [this](const String& text, const QKeySequence& keys,
                              void (TCoefficientModel::*run)()) {
    grid_->AddOwnCommand(AddCommand(panel_, text, {keys}, [this, run] {
      try {
        (this->*run)();
      } catch (...) {
        Application->HandleException();
      }
    }));
  };
  command("Копировать &формулой", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
          &TCoefficientModel::CopyFormula);
  if (editable_) {
    command("Ввести фор&мулой…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
            &TCoefficientModel::EnterFormula);
  }
}

void TCoefficientModel::CopyFormula() {
  const String formula = Formula();
  QApplication::clipboard()->setText(formula);
  grid_->Reply({String(), String("Скопировано формулой: %1").arg(formula), false});
}

// The field keeps what was typed while it does not read, and says where.
void TCoefficientModel::EnterFormula() {
  // The table's polynomial to edit as a person reads it (a constant is its
  // number, not the clipboard's "5x^0"), or an empty field when a number in
  // it is too large to write.
  String text;
  try {
    text = Formula(FormulaTarget::Text);
  } catch (const ERangeError&) {
  }
  String label = "Многочлен от x, например 3(x − 1)^2(x + 2):";
  for (;;) {
    const QPointer<QInputDialog> field = new QInputDialog(grid_->window());
    field->setWindowTitle(String("Ввести формулой — %1").arg(panel_->Caption()));
    field->setLabelText(label);
    field->setTextValue(text);
    // A long reason wraps rather than widen the field past the screen: at a
    // scale factor of 2 the one for a coefficient too large took 1468 pixels
    // of 1280, and «Отмена» with them.
    for (QLabel* line : field->findChildren<QLabel*>())
      line->setWordWrap(true);
    const bool ok = field->exec() == QDialog::Accepted;
    // Without a window manager nobody gives the window the keyboard back.
    grid_->window()->activateWindow();
    if (!field)
      return;
    text = field->textValue();
    delete field;
    if (!ok)
      return;
    const TReply reply = PasteFormula(text);
    if (reply.note.startsWith("Формула: ")) {
      // Once the window has the keyboard again, or the note would go as
      // it comes back.
      if (grid_->hasFocus() && grid_->window()->isActiveWindow())
        grid_->Reply(reply);
      else
        afterField_ = reply;
      return;
    }
    label = reply.note + ". Исправьте формулу:";
  }
}

void TCoefficientModel::TellReset(const TState& before) {
  const int degree = degree_->Value();
  bool lost = false;
  for (int row = 2; row < before.rows.size() && row <= degree + 1 && !lost; ++row)
    lost = before.rows[row].value(1) != "0";
  if (!lost || degree < 1)
    return;
  const String note =
      degree == 1 ? String("Коэффициент при степени 1 обнулён. Ctrl+Z — вернуть")
                  : String("Коэффициенты при степенях 1–%1 обнулены. Ctrl+Z — вернуть").arg(degree);
  QToolTip::showText(degree_->mapToGlobal(QPoint(0, degree_->height())), note, degree_);
}

TGridModel::TReply TCoefficientModel::AtLastRow(const QModelIndex& index) {
  if (!editable_)
    return {};
  const String said =
      String("Это старший коэффициент, степень %1: ниже строк нет").arg(index.row());
  return {said, said, false};
}
