// Run-time library of the form layer: the string type, the exception family
// and the text conversions the program uses.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

using String = QString;

// Base of every error the program reports to the user; its message is shown
// as it stands.
class Exception : public std::exception {
 public:
  explicit Exception(const String& message = String());
  const String& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  String message_;
  QByteArray utf8_;
};

// A number whose magnitude lies beyond the largest double. Text() is the text
// as it was given, so that a caller can say where it stands.
class ERangeError : public Exception {
 public:
  explicit ERangeError(const String& text);
  const String& Text() const noexcept { return text_; }

 private:
  String text_;
};

// Reads a decimal number: surrounding spaces, an optional sign, digits with
// '.' or ',' as the decimal separator (either, whatever the locale) and an
// optional exponent. Anything else gives `def`. A magnitude beyond the largest
// double throws ERangeError; one too small for a double reads as its correctly
// rounded value (zero or a subnormal).
double StrToFloatDef(const String& text, double def);

// The shortest text that reads back to the same double, in general format,
// with the user's locale's decimal separator and no digit grouping. A zero of
// either sign is "0".
String FloatToStr(double value);

// Plain decimal, with a leading minus sign for negative values ("%i").
String IntToStr(int value);
