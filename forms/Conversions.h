// The text conversions of the form layer: numbers read from and written to
// the texts of cells and fields, and the error of a number out of range.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "Exception.h"

// A number whose magnitude lies beyond the largest double. Text() is the text
// as it was given, so that a caller that knows where it stands can raise it
// again with `place`, words put after the quoted number. The message
// quotes at most the first 40 characters of the number and names the largest
// number allowed.
class ERangeError : public Exception {
 public:
  explicit ERangeError(const String& text, const String& place = String());
  const String& Text() const noexcept { return text_; }

 private:
  String text_;
};

// A decimal number in the one form the program reads, cut into its parts:
// [+-] digits [.,] digits [(e|E) [+-] digits], ASCII digits, at least one of
// them before the exponent, nothing else (not even a space). Empty views for
// the parts the text does not have.
struct TDecimalParts {
  QStringView sign;      // "+" or "-"
  QStringView integer;   // the digits before the separator
  QChar separator;       // '.' or ',', null when there is none
  QStringView fraction;  // the digits after it
  QStringView exponent;  // "e-18", with its letter and sign
};
std::optional<TDecimalParts> SplitDecimal(QStringView text);

// Reads a decimal number: surrounding white space, an optional sign, ASCII
// digits with '.' or ',' as the decimal separator (either, whatever the
// locale) and an optional exponent: "1e-3", "2,5E+4", ".5", "5.". Anything
// else gives `def`: letters, "inf", "nan", hexadecimal, two separators, digit
// grouping, an empty text. The value is the correctly rounded double of the
// text. A magnitude beyond the largest double throws ERangeError; one too
// small for a double reads as its correctly rounded value (zero or a
// subnormal).
double StrToFloatDef(const String& text, double def);

// A number as a spreadsheet shows it, in the form StrToFloatDef reads: the
// digit groups of its integer part joined where a no-break space (U+00A0), a
// thin space (U+2009) or a narrow no-break space (U+202F) parts them
// ("1 000 000", each group after the first of three digits), and the minus
// sign U+2212 written '-', without the white space around it. Any other text,
// one that StrToFloatDef already reads among them, is given back as it is.
String PlainNumberText(const String& text);

// The shortest text that reads back to the same double, in general format:
// plain for magnitudes from 0.00001 to below 1e15 ("0.00001", "-2.5",
// "123456789012345"), with an exponent of at least two digits outside
// ("1e+15", "9.5e-06"). The separator is the user's locale's (QLocale()), or
// '.' when that is neither '.' nor ','; no digit grouping. A zero of either
// sign is "0". Non-finite values, which the program never makes, are "INF",
// "-INF" and "NAN", which StrToFloatDef does not read as numbers. For every
// finite x, StrToFloatDef(FloatToStr(x), 0) == x in every locale.
String FloatToStr(double value);

// The number that `parts` (a text without an exponent) stands for, written
// as FloatToStr writes a large number: its first non-zero digit, the
// separator, at most `digits` more of its digits as they stand, and the
// exponent ("000123456789012345" gives "1.23456789012345e+14"). The separator
// is the text's own, or FloatToStr's where the text has none. Empty when the
// integer part has no non-zero digit.
String ExponentForm(const TDecimalParts& parts, qsizetype digits);

// Plain decimal, with a leading minus sign for negative values ("%i").
String IntToStr(int value);
