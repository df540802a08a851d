#include "Exception.h"

#include <QCoreApplication>
#include <limits>

#include "Conversions.h"

Exception::Exception(const String& message) : message_(message), utf8_(message.toUtf8()) {}

namespace {

// A message box lays out all it is given: a number of millions of digits
// would keep it busy for minutes and run past the screen's edge.
String Quoted(const String& text) {
  constexpr qsizetype kLongest = 40;
  String shown = text.trimmed();
  if (shown.size() > kLongest) {
    qsizetype cut = kLongest;
    if (shown.at(cut - 1).isHighSurrogate())
      --cut;
    shown = shown.left(cut) + QChar(0x2026);
  }
  return shown;
}

}  // namespace

ERangeError::ERangeError(const String& text, const String& place)
    : Exception(
          QCoreApplication::translate(
              "Exception", "The number “%1”%2 is too large: the largest magnitude allowed is %3.")
              .arg(Quoted(text), place.isEmpty() ? String() : ' ' + place,
                   FloatToStr(std::numeric_limits<double>::max()))),
      text_(text) {}

EOutOfMemory::EOutOfMemory(const String& undone)
    : Exception(QCoreApplication::translate("Exception", "Not enough memory: %1.")
                    .arg(undone.isEmpty()
                             ? QCoreApplication::translate("Exception", "the action was not done")
                             : undone)) {}
