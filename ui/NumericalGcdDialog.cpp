#include "NumericalGcdDialog.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <cmath>
#include <limits>

#include "Accessibility.h"
#include "Forms.h"
#include "GridDelegate.h"

namespace {

// How many coefficients the spoken result names before it gives their count.
constexpr int kSpoken = 5;
// How long what is new waits after a key typed in the tolerance, and after
// the dialog has become the active window; and at most for that to happen.
constexpr int kPauseMs = 600;
constexpr int kActivationMs = 3000;

String Why(const NumericalGcdError& e) {
  switch (e.GetReason()) {
    case NumericalGcdError::Reason::NonFiniteOperand:
      return "в многочлене встретилось бесконечное или неопределённое значение";
    case NumericalGcdError::Reason::InvalidTolerance:
      return "точность не является конечным неотрицательным числом";
    case NumericalGcdError::Reason::Overflow:
      break;
  }
  return String("коэффициенты делителя со старшим коэффициентом 1 превышают по модулю %1")
      .arg(FloatToStr(std::numeric_limits<double>::max()));
}

}  // namespace

String ShortFloat(double value, int digits) {
  if (std::isnan(value))
    return "не число";
  if (std::isinf(value))
    return "переполнение";
  // Rounded in the C locale both ways, then written in the user's.
  return FloatToStr(String::number(value, 'g', digits).toDouble());
}

TNumericalGcdDialog::TNumericalGcdDialog(QWidget* parent, TReader read,
                                         std::initializer_list<TStringGrid*> inputs)
    : QDialog(parent), read_(std::move(read)), pending_(this), pause_(this) {
  setupUi(this);
  pending_.setObjectName("RecomputeTimer");
  ButtonBox->button(QDialogButtonBox::Close)->setObjectName("CloseButton");
  DivisorGrid->Cells(0, 0) = "Степень";
  DivisorGrid->Cells(1, 0) = "Коэфф.";
  // Wide enough for the seventeen digits that a double may need.
  DivisorGrid->setColumnWidth(1, 180);
  StepsGrid->Cells(0, 0) = "Шаг";
  StepsGrid->Cells(1, 0) = "Степень";
  StepsGrid->Cells(2, 0) = "Норма";
  StepsGrid->horizontalHeaderItem(1)->setToolTip("Степень остатка");
  StepsGrid->horizontalHeaderItem(2)->setToolTip(
      "Норма остатка, делённая на норму делимого первого шага");
  StepsGrid->setColumnWidth(0, 48);
  StepsGrid->setColumnWidth(2, 100);
  ToleranceError->hide();
  toleranceMark_ = ToleranceEdit->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                            QLineEdit::TrailingPosition);
  toleranceMark_->setVisible(false);

  pending_.setSingleShot(true);
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, &TNumericalGcdDialog::Recompute);
  for (TStringGrid* grid : inputs)
    connect(grid, &TStringGrid::CellsChanged, this, &TNumericalGcdDialog::Schedule);
  ToleranceEdit->setText(FloatToStr(DefaultTolerance));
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
}

void TNumericalGcdDialog::ShowOnTop() {
  show();
  raise();
  activateWindow();
}

void TNumericalGcdDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  pause_.start(isActiveWindow() ? kPauseMs : kActivationMs);
  // The tables may have changed while it was closed.
  Schedule();
}

// A screen reader reads a window as it becomes active, and that cuts short
// what it was saying: the result that waits for it waits a pause longer.
void TNumericalGcdDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && pause_.isActive())
    pause_.start(kPauseMs);
}

// Closed while it had the keyboard, it gives the keyboard back to the
// window: without a window manager nobody else does, and the keys of a
// screen reader's user would go nowhere. Where a window manager or a Wayland
// compositor does it, the request changes nothing. Asked before the dialog
// goes, while it still knows it has the keyboard.
void TNumericalGcdDialog::setVisible(bool visible) {
  const bool handBack = !visible && isVisible() && isActiveWindow() && parentWidget();
  // What waited to be told is the closed dialog's no more.
  if (!visible) {
    pause_.stop();
    unspoken_.clear();
  }
  QDialog::setVisible(visible);
  if (handBack)
    parentWidget()->window()->activateWindow();
}

void TNumericalGcdDialog::Schedule() {
  if (isVisible())
    pending_.start();
}

void TNumericalGcdDialog::ToleranceEdited(const String& text) {
  double value;
  try {
    value = StrToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
  } catch (const ERangeError&) {
    value = std::numeric_limits<double>::infinity();
  }
  String problem;
  if (std::isnan(value)) {
    problem = "Не число: точность не изменена";
  } else if (!(value >= MinTolerance && value <= MaxTolerance)) {
    problem = String("Вне пределов от %1 до %2: точность не изменена")
                  .arg(FloatToStr(MinTolerance), FloatToStr(MaxTolerance));
  }
  toleranceMark_->setVisible(!problem.isEmpty());
  ToleranceError->setVisible(!problem.isEmpty());
  problem_ = problem;
  if (!pause_.isActive())
    Speak();
  if (!problem.isEmpty()) {
    QPalette palette = ToleranceError->palette();
    palette.setColor(QPalette::WindowText, TCellDelegate::MarkColor(palette));
    ToleranceError->setPalette(palette);
    ToleranceError->setText(problem);
    return;
  }
  tolerance_ = value;
  Schedule();
}

void TNumericalGcdDialog::Recompute() {
  // Another command's message box is open (its loop runs this timer): the
  // dialog waits for it rather than put a second box over it.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
    pending_.start(100);
    return;
  }
  try {
    Polynom a, b;
    read_(a, b);
    NumericalGcdResult result;
    try {
      result = NumericalGcd(a, b, tolerance_);
    } catch (const NumericalGcdError& e) {
      throw Exception(
          String("Численный НОД не вычислен: %1. Прежний результат оставлен без изменений.")
              .arg(Why(e)));
    }
    ShowResult(result, EuclidSteps(std::move(a), std::move(b)));
    reported_.clear();
  } catch (const Exception& e) {
    if (e.Message() != reported_) {
      reported_ = e.Message();
      Application->ShowException(e);
    }
  }
}

void TNumericalGcdDialog::ShowResult(const NumericalGcdResult& result,
                                     const std::vector<EuclidStep>& steps) {
  const std::vector<double>& coeffs = result.divisor.GetCoeffs();
  const int degree = static_cast<int>(coeffs.size()) - 1;
  DegreeEdit->setText(IntToStr(degree));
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
  const String backward = ShortFloat(result.backwardError);
  BackwardErrorLabel->setText(
      String("Обратная погрешность: %1 — делитель точен для многочленов, отличающихся от "
             "введённых не более чем на эту долю их нормы.")
          .arg(backward));

  // With no division at all (a zero operand) one row says so.
  StepsGrid->SetRowCount(std::max<int>(static_cast<int>(steps.size()), 1) + 1);
  if (steps.empty()) {
    for (int col = 0; col < 3; ++col)
      StepsGrid->Cells(col, 1) = "—";
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    StepsGrid->Cells(0, row) = IntToStr(row);
    StepsGrid->Cells(1, row) = steps[i].degree < 0 ? String("—") : IntToStr(steps[i].degree);
    StepsGrid->Cells(2, row) = ShortFloat(steps[i].relativeNorm, 3);
  }

  const String spoken = String("Численный НОД: степень %1, %2 %3. Обратная погрешность: %4")
                            .arg(IntToStr(degree), degree == 0 ? "коэффициент" : "коэффициенты",
                                 spokenCoeffs, backward);
  unspoken_ = spoken;
  if (!pause_.isActive())
    Speak();
}

void TNumericalGcdDialog::Speak() {
  // The error is the field's description, read with the field, and told
  // once as it comes.
  ToleranceEdit->setAccessibleDescription(problem_);
  if (!problem_.isEmpty() && problem_ != toldProblem_)
    Accessibility::Announce(ToleranceEdit, problem_);
  toldProblem_ = problem_;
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
