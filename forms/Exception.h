// The exceptions of the form layer: what the program reports to the user.
// The conversions raise one of their own (ERangeError, Conversions.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The text type of the layer's interface: captions, cells, messages.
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

// Memory ran out, and what the user asked for was left undone: the message
// says so, "Not enough memory: " and `undone` ("the paste was not done"),
// or that the action was not done when `undone` is empty.
class EOutOfMemory : public Exception {
 public:
  explicit EOutOfMemory(const String& undone = String());
};
