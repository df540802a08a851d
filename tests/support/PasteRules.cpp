#include "PasteRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "Formula.h"
#include "SysUtils.h"

namespace support {

QStringList PastedCells(QString clip) {
  while (clip.endsWith(u'\n') || clip.endsWith(u'\r'))
    clip.chop(1);
  if (clip.isEmpty())
    return {};
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = clip.split(lineEnd);
  if (lines.size() == 1 && clip.contains(u'\t')) {
    while (clip.endsWith(u'\t'))
      clip.chop(1);
    return clip.isEmpty() ? QStringList() : clip.split(u'\t');
  }
  for (QString& line : lines)
    line = line.mid(line.lastIndexOf(u'\t') + 1);
  return lines;
}

CoefficientColumn AfterPaste(const CoefficientColumn& before, int first, const QString& clip,
                             int maxDegree, int maxLength) {
  // A text written as a formula fills the whole table, or leaves it as it
  // was when it does not read.
  if (clip.size() <= static_cast<qsizetype>(kFormulaMaxLength)) {
    const QByteArray utf8 = clip.toUtf8();
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (LooksLikeFormula(text)) {
      const FormulaReading reading = ReadFormula(text, maxDegree);
      if (!reading)
        return before;
      CoefficientColumn filled;
      filled.degree = static_cast<int>(reading.coefficients.size()) - 1;
      for (const double c : reading.coefficients)
        filled.texts << (c == 0 && std::signbit(c) ? QStringLiteral("-0") : FloatToStr(c));
      return filled;
    }
  }
  const QStringList cells = PastedCells(clip);
  CoefficientColumn after = before;
  const qsizetype last = first + cells.size() - 1;
  if (!cells.isEmpty() && last > before.degree) {
    after.degree = static_cast<int>(std::min<qsizetype>(last, maxDegree));
    while (after.texts.size() < after.degree + 1)
      after.texts << QStringLiteral("0");
  }
  for (qsizetype i = 0; i < cells.size() && first + i <= after.degree; ++i) {
    const QString text = PlainNumberText(cells[i]);
    if (cells[i].size() <= maxLength && text.size() <= maxLength)
      after.texts[first + i] = text;
  }
  return after;
}

}  // namespace support
