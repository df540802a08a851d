#include "SysUtils.h"

Exception::Exception(const String& message) : message_(message), utf8_(message.toUtf8()) {}

ERangeError::ERangeError(const String& text)
    // The message quotes the number without the spaces around it in its cell.
    : Exception(
          QStringLiteral("Число «%1» выходит за пределы диапазона double").arg(text.trimmed())),
      text_(text) {}
