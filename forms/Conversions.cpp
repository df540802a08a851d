#include "SysUtils.h"

// Placeholder until the conversions are written.
double StrToFloatDef(const String& text, double def) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok ? v : def;
}

String FloatToStr(double value) { return value == 0.0 ? QStringLiteral("0") : QString::number(value, 'g', 17); }

String IntToStr(int value) { return QString::number(value); }
