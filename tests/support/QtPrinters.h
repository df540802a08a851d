// GoogleTest's printers for Qt's value types, so that a failure shows text
// rather than bytes (found by argument-dependent lookup).
#pragma once

#include <QLocale>
#include <QString>
#include <iosfwd>

void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QLocale& locale, std::ostream* os);
