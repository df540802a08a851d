#include "NumericalGcdDialog.h"

#include <QAction>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <complex>

#include "Accessibility.h"
#include "Beside.h"
#include "Formula.h"
#include "GridDelegate.h"
#include "Mnemonics.h"

namespace {

// How many coefficients the spoken result names before it gives their count.
constexpr int kSpoken = 5;
// How long what is new waits after a key typed in the tolerance, and after
// the dialog has become the active window; and at most for that to happen.
constexpr int kPauseMs = 600;
constexpr int kActivationMs = 3000;

// Text in the colour of the cells' marks.
void ShowMarked(QLabel* label, const String& text) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, TCellDelegate::MarkColor(palette));
  label->setPalette(palette);
  label->setText(text);
  label->setToolTip(text);
  label->setVisible(!text.isEmpty());
}

// A field the user reads and selects from but does not type into looks so:
// on the window's colour rather than the colour of what one types into.
void LookReadOnly(QLineEdit* edit) {
  QPalette palette = edit->palette();
  palette.setBrush(QPalette::Base, palette.window());
  edit->setPalette(palette);
}

// A text that changes, or comes and goes, keeps the room of `lines` lines,
// shown or not, and wraps within the width the dialog has: so nothing moves,
// and no text widens the dialog past where it was placed. What does not fit
// is in its tooltip.
void KeepRoom(QLabel* label, int lines) {
  label->setWordWrap(true);
  QSizePolicy policy = label->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  policy.setHorizontalPolicy(QSizePolicy::Ignored);
  policy.setHeightForWidth(false);
  label->setSizePolicy(policy);
  label->setFixedHeight(label->fontMetrics().lineSpacing() * lines);
}

String BackwardErrorSentence(const String& backward) {
  return String(
             "Обратная погрешность: %1 — делитель точен для многочленов, отличающихся от "
             "введённых не более чем на эту долю их нормы.")
      .arg(backward);
}

// A numbered row a thing in `grid`, its two columns as `row` gives them for
// the thing's index; with none, one row of dashes says so.
template <class Row>
void FillRows(TStringGrid* grid, std::size_t count, Row row) {
  grid->SetRowCount(static_cast<int>(std::max<std::size_t>(count, 1)) + 1);
  if (count == 0) {
    for (int col = 0; col < 3; ++col)
      grid->Cells(col, 1) = "—";
  }
  for (std::size_t i = 0; i < count; ++i) {
    const int r = static_cast<int>(i) + 1;
    const std::array<String, 2> texts = row(i);
    grid->Cells(0, r) = IntToStr(r);
    grid->Cells(1, r) = texts[0];
    grid->Cells(2, r) = texts[1];
  }
}

// "0,1", "-2", "0,3 ± 0,2i": a root to six significant digits.
String RootText(std::complex<double> root) {
  if (root.imag() == 0)
    return ShortFloat(root.real(), 6);
  return String("%1 ± %2i").arg(ShortFloat(root.real(), 6), ShortFloat(root.imag(), 6));
}

}  // namespace

TNumericalGcdDialog::TNumericalGcdDialog(QWidget* parent, TCalculation* calculation,
                                         QList<QWidget*> keepClear)
    : QDialog(parent), calculation_(calculation), pause_(this) {
  for (QWidget* w : keepClear)
    keepClear_.append(w);
  // The window's font, not the desktop's: a window of the program's own.
  if (parent)
    setFont(parent->window()->font());
  setupUi(this);
  AddLatinMnemonics(this);
  ButtonBox->button(QDialogButtonBox::Close)->setObjectName("CloseButton");
  DivisorGrid->Cells(0, 0) = "Степень";
  DivisorGrid->Cells(1, 0) = "Коэфф.";
  // Wide enough for the seventeen digits that a double may need.
  DivisorGrid->setColumnWidth(1, 150);
  StepsGrid->Cells(0, 0) = "Шаг";
  StepsGrid->Cells(1, 0) = "Степень";
  StepsGrid->Cells(2, 0) = "Норма";
  StepsGrid->model()->setHeaderData(1, Qt::Horizontal, "Степень остатка", Qt::ToolTipRole);
  StepsGrid->model()->setHeaderData(
      2, Qt::Horizontal, "Норма остатка, делённая на норму делимого первого шага", Qt::ToolTipRole);
  StepsGrid->setColumnWidth(0, 48);
  StepsGrid->setColumnWidth(2, 100);
  RootsGrid->Cells(0, 0) = "№";
  RootsGrid->Cells(1, 0) = "Корень";
  RootsGrid->Cells(2, 0) = "Кратн.";
  RootsGrid->model()->setHeaderData(2, Qt::Horizontal, "Кратность корня", Qt::ToolTipRole);
  RootsGrid->setColumnWidth(0, 32);
  RootsGrid->setColumnWidth(1, 110);
  RootsGrid->setColumnWidth(2, 44);
  LookReadOnly(DegreeEdit);
  LookReadOnly(FormulaEdit);
  KeepRoom(ToleranceError, 2);
  KeepRoom(UnavailableLabel, 4);
  KeepRoom(CofactorsLabel, 2);
  ToleranceError->hide();
  UnavailableLabel->hide();
  toleranceMark_ = ToleranceEdit->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                            QLineEdit::TrailingPosition);
  toleranceMark_->setVisible(false);

  fieldTolerance_ = calculation->Tolerance();
  ToleranceEdit->setText(FloatToStr(fieldTolerance_));
  pause_.setObjectName("SpeechPauseTimer");
  pause_.setSingleShot(true);
  connect(&pause_, &QTimer::timeout, this, &TNumericalGcdDialog::Speak);
  // Sent before textChanged, so that what that change shows waits too.
  connect(ToleranceEdit, &QLineEdit::textEdited, this, [this] { pause_.start(kPauseMs); });
  connect(ToleranceEdit, &QLineEdit::textChanged, this, &TNumericalGcdDialog::ToleranceEdited);
  // Enter tells at once, and keeps the dialog open (the Close button is
  // the dialog's default) for the user to hear what it shows.
  auto* enter = new QShortcut(ToleranceEdit);
  enter->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  enter->setContext(Qt::WidgetShortcut);
  connect(enter, &QShortcut::activated, this, [this] {
    pause_.stop();
    Speak();
  });
  ShowResult();
  connect(calculation, &TCalculation::Changed, this, [this] {
    // A tolerance set elsewhere (a file opened) replaces what the field holds.
    if (calculation_->Tolerance() != fieldTolerance_)
      ToleranceEdit->setText(FloatToStr(calculation_->Tolerance()));
    ShowToleranceProblem();
    ShowUnavailable();
    ShowResult();
  });
}

void TNumericalGcdDialog::ShowOnTop() {
  show();
  raise();
  activateWindow();
}

// Closed while it had the keyboard, it gives the keyboard back to the
// window: without a window manager nobody else does, and the keys of a
// screen reader's user would go nowhere. Where a window manager or a Wayland
// compositor does it, the request changes nothing. Asked before the dialog
// goes, while it still knows it has the keyboard.
void TNumericalGcdDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  pause_.start(isActiveWindow() ? kPauseMs : kActivationMs);
}

// Grown by its layout while it shows (a longer text), it stays on the screen
// where it was wholly on it.
void TNumericalGcdDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!isVisible() || !screen() || !event->oldSize().isValid())
    return;
  const QRect area = screen()->availableGeometry();
  const QRect frame = frameGeometry();
  if (area.contains(QRect(frame.topLeft(), event->oldSize() + (frame.size() - size()))))
    KeepOnScreen();
}

void TNumericalGcdDialog::KeepOnScreen() {
  if (!screen())
    return;
  const QRect area = screen()->availableGeometry();
  const QRect frame = frameGeometry();
  if (!area.contains(frame))
    move(OntoScreen(frame, area));
}

// A screen reader reads a window as it becomes active, and that cuts short
// what it was saying: the result that waits for it waits a pause longer.
void TNumericalGcdDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && pause_.isActive())
    pause_.start(kPauseMs);
}

void TNumericalGcdDialog::setVisible(bool visible) {
  const bool handBack = !visible && isVisible() && isActiveWindow() && parentWidget();
  // What waited to be told is the closed dialog's no more.
  if (!visible) {
    pause_.stop();
    unspoken_.clear();
  }
  const bool placing = visible && !placed_;
  if (placing)
    Place();
  QDialog::setVisible(visible);
  // Its layout may have asked for more room than was planned (a text set
  // since): what would stand off the screen comes back onto it.
  if (placing)
    KeepOnScreen();
  // Open, it tells what it shows at once, and then follows the tables as
  // they are, which may have changed while it was closed.
  if (visible) {
    spoken_.clear();
    ShowResult();
  }
  calculation_->Follow(visible);
  if (handBack)
    parentWidget()->window()->activateWindow();
}

void TNumericalGcdDialog::Place() {
  placed_ = true;
  QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  if (!main || !main->screen())
    return;
  // The dialog's frame is not known before it is shown: the window's is
  // the best guess, as the window manager draws them alike.
  const QRect mainFrame = main->frameGeometry();
  const QMargins frame(
      main->geometry().left() - mainFrame.left(), main->geometry().top() - mainFrame.top(),
      mainFrame.right() - main->geometry().right(), mainFrame.bottom() - main->geometry().bottom());
  QRect clear;
  for (const QPointer<QWidget>& w : keepClear_) {
    if (w)
      clear |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  }
  const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QRect area = main->screen()->availableGeometry();
  QSize size = sizeHint() + extra;
  QSize least = minimumSizeHint() + extra;
  if (!area.contains(QRect(area.topLeft(), least))) {
    ScrollContents();
    // Then as much of the screen as it can use, the input tables or not.
    size = size.boundedTo(area.size());
    least = least.boundedTo(area.size());
  }
  const QRect placed = BesideFrame(mainFrame, clear, size, least, area);
  resize(placed.size() - extra);
  move(placed.topLeft());
}

// On a screen too small for all it shows at once (a small one at a large
// scale), its contents keep their layout and scroll, rather than be cut off
// or pressed one over the other. Focus moving to a field scrolls to it.
void TNumericalGcdDialog::ScrollContents() {
  if (findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
    return;
  auto* contents = new QWidget;
  contents->setObjectName("ScrolledContents");
  contents->setLayout(layout());  // with every widget it lays out
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("ContentsScroll");
  // Not a stop of its own: it scrolls to whichever field takes the focus.
  // Taking it, it was the first that the dialog gave the keys to as it
  // opened: typing went nowhere, and Enter closed the dialog.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(contents);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  // The least size the contents asked for is the scroll area's now.
  setMinimumSize(0, 0);
  outer->activate();
}

void TNumericalGcdDialog::ToleranceEdited(const String& text) {
  const TCalculation::TToleranceReading reading = TCalculation::ReadTolerance(text);
  toleranceProblem_ = reading.problem;
  ShowToleranceProblem();
  if (reading.problem.isEmpty()) {
    fieldTolerance_ = reading.value;
    calculation_->SetTolerance(reading.value);
  }
  if (!pause_.isActive())
    Speak();
}

void TNumericalGcdDialog::ShowToleranceProblem() {
  const String text = toleranceProblem_.isEmpty()
                          ? String()
                          : String("%1: показан результат для точности %2")
                                .arg(toleranceProblem_, FloatToStr(calculation_->Tolerance()));
  toleranceMark_->setVisible(!text.isEmpty());
  problemText_ = text;
  ShowMarked(ToleranceError, text);
}

void TNumericalGcdDialog::ShowUnavailable() {
  const String& why = calculation_->Unavailable();
  if (why == UnavailableLabel->text())
    return;
  ShowMarked(UnavailableLabel, why);
  UnavailableLabel->setToolTip(why);
  DegreeEdit->setAccessibleDescription(why);
  DivisorGrid->setAccessibleDescription(why);
  if (!why.isEmpty())
    Accessibility::Announce(focusWidget() ? focusWidget() : ToleranceEdit, why);
}

void TNumericalGcdDialog::ShowRoots() {
  const std::vector<Root>& roots = calculation_->CommonRoots();
  // A constant divisor has none.
  FillRows(RootsGrid, roots.size(), [&roots](std::size_t i) {
    return std::array<String, 2>{RootText(roots[i].value), IntToStr(roots[i].multiplicity)};
  });
  const auto degree = [this](int operand) {
    const int d = calculation_->CofactorDegree(operand);
    return d < 0 ? String("— (многочлен равен нулю)") : IntToStr(d);
  };
  const String cofactors =
      String("Степени частных от деления на делитель: %1 и %2").arg(degree(0), degree(1));
  CofactorsLabel->setText(cofactors);
  CofactorsLabel->setToolTip(cofactors);
}

void TNumericalGcdDialog::ShowResult() {
  const std::optional<NumericalGcdResult>& result = calculation_->Numerical();
  if (!result) {
    // The sentence is there from the start, so that the first result does
    // not move what is below it.
    BackwardErrorLabel->setText(BackwardErrorSentence("—"));
    return;
  }
  const std::vector<double>& coeffs = result->divisor.GetCoeffs();
  const int degree = static_cast<int>(coeffs.size()) - 1;
  DegreeEdit->setText(IntToStr(degree));
  FormulaEdit->setText(String::fromStdString(FormatFormula(coeffs)));
  FormulaEdit->setCursorPosition(0);
  DivisorGrid->SetRowCount(degree + 2);
  String spokenCoeffs;
  for (int i = 0; i <= degree; ++i) {
    const String text = FloatToStr(coeffs[static_cast<std::size_t>(i)]);
    DivisorGrid->Cells(0, i + 1) = IntToStr(i);
    DivisorGrid->Cells(1, i + 1) = text;
    if (i < kSpoken)
      spokenCoeffs += (i > 0 ? "; " : "") + text;
  }
  if (degree + 1 > kSpoken)
    spokenCoeffs += String("…, всего коэффициентов: %1").arg(degree + 1);
  const String backward = ShortFloat(result->backwardError);
  BackwardErrorLabel->setText(BackwardErrorSentence(backward));

  ShowRoots();
  // No division at all with a zero operand.
  const std::vector<EuclidStep>& steps = calculation_->Steps();
  FillRows(StepsGrid, steps.size(), [&steps](std::size_t i) {
    return std::array<String, 2>{steps[i].degree < 0 ? String("—") : IntToStr(steps[i].degree),
                                 ShortFloat(steps[i].relativeNorm, 3)};
  });

  const String spoken = String("Численный НОД: степень %1, %2 %3. Обратная погрешность: %4")
                            .arg(IntToStr(degree), degree == 0 ? "коэффициент" : "коэффициенты",
                                 spokenCoeffs, backward);
  if (!isVisible())
    return;
  unspoken_ = spoken;
  if (!pause_.isActive())
    Speak();
}

void TNumericalGcdDialog::Speak() {
  // The error is the field's description, read with the field, and told
  // once as it comes.
  ToleranceEdit->setAccessibleDescription(problemText_);
  if (!problemText_.isEmpty() && problemText_ != toldProblem_)
    Accessibility::Announce(ToleranceEdit, problemText_);
  toldProblem_ = problemText_;
  // Only a result that differs from the one last told: a tolerance typed
  // and typed back is nothing new.
  if (!unspoken_.isEmpty() && unspoken_ != spoken_) {
    spoken_ = unspoken_;
    // Beside the control with the focus, which the screen reader then
    // leaves alone.
    Accessibility::Announce(focusWidget() ? focusWidget() : ToleranceEdit, spoken_);
  }
  unspoken_.clear();
}
