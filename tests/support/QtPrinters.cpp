#include "QtPrinters.h"

#include <ostream>

void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QLocale& locale, std::ostream* os) {
  *os << locale.name().toStdString();
}
