#include "NumericalNote.h"

#include <QFontMetrics>
#include <QTextLayout>

#include "Accessibility.h"

namespace {

// `text` as it fits in `lines` lines of `width` pixels, wrapped at words as
// the label wraps it, its last line cut with an ellipsis when more is left.
String Fitted(const String& text, const QFont& font, int width, int lines) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  String fitted;
  for (int i = 0; i < lines; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid())
      break;
    line.setLineWidth(width);
    if (i + 1 == lines) {
      fitted += QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
    } else {
      fitted += text.mid(line.textStart(), line.textLength());
    }
  }
  layout.endLayout();
  return fitted;
}

}  // namespace

TNumericalNote::TNumericalNote(TLabel* label, const TCalculation* calculation)
    : QObject(label), label_(label), calculation_(calculation) {
  label->setWordWrap(true);
  label->hide();
  connect(calculation, &TCalculation::Changed, this, &TNumericalNote::Update);
}

void TNumericalNote::Update() {
  const std::optional<Polynom>& exact = calculation_->Exact();
  if (!exact)
    return Show(String());
  if (calculation_->ExactIsStale()) {
    const bool told = text_ == StaleText;
    Show(StaleText);
    if (!told)
      Accessibility::Announce(label_, StaleText);
    return;
  }
  const std::optional<NumericalGcdResult>& numerical = calculation_->Numerical();
  const int exactDegree = TrimmedDegree(*exact);
  const int degree =
      numerical && calculation_->Unavailable().isEmpty() ? TrimmedDegree(numerical->divisor) : -1;
  if (degree <= exactDegree)
    return Show(String());
  const String tolerance = FloatToStr(calculation_->Tolerance());
  Show(exactDegree == 0
           ? String("Точный делитель — погрешность округления; с точностью %1 — степень %2")
                 .arg(tolerance, IntToStr(degree))
           : String("Точный делитель занижен округлением; с точностью %1 — степень %2")
                 .arg(tolerance, IntToStr(degree)));
}

String TNumericalNote::Spoken() const {
  return text_.isEmpty() ? String() : ". " + text_;
}

void TNumericalNote::Show(const String& text) {
  text_ = text;
  label_->setVisible(!text.isEmpty());
  label_->setText(Fitted(text_, label_->font(), label_->contentsRect().width(), 2));
  label_->setToolTip(text_);
  label_->setAccessibleName(text_);
}
