#include "SysUtils.h"

Exception::Exception(const String& message) : message_(message), utf8_(message.toUtf8()) {}

ERangeError::ERangeError(const String& text)
    : Exception(QStringLiteral("Число «%1» выходит за пределы диапазона double").arg(text)),
      text_(text) {}
