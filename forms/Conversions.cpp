// Text conversions of the form layer. Both directions go through
// std::from_chars and std::to_chars, which round correctly and ignore the C
// locale, so that a table's text and its double agree bit for bit whatever
// the desktop's language.
#include <QCoreApplication>
#include <QLocale>
#include <QStringView>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "Conversions.h"

namespace {

// A number in the form the program accepts, rewritten for std::from_chars:
// an optional '-', the digits, '.' as the separator and the exponent in
// ASCII. from_chars refuses a leading '+', so it is dropped.
struct DecimalText {
  std::string chars;
  // The decimal exponent of the first non-zero digit of the value ("120" has
  // 2, "0.05" has -2), saturated far beyond the range of a double. It tells an
  // overflow from an underflow when from_chars reports either as out of range.
  std::int64_t leadingExponent = 0;
};

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// The end of the run of digits that starts at `i`.
qsizetype SkipDigits(QStringView text, qsizetype i) {
  while (i < text.size() && IsDigit(text[i]))
    ++i;
  return i;
}

// Large enough that no digit count of a text fits beside it, small enough
// that adding a digit count cannot overflow.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 50;

std::optional<DecimalText> ParseDecimal(QStringView text) {
  const std::optional<TDecimalParts> parts = SplitDecimal(text);
  if (!parts) {
    return std::nullopt;
  }
  DecimalText out;
  out.chars.reserve(static_cast<std::size_t>(text.size()));
  if (parts->sign == u"-") {
    out.chars += '-';
  }
  out.chars += parts->integer.toLatin1().toStdString();
  if (!parts->separator.isNull()) {
    out.chars += '.';
    out.chars += parts->fraction.toLatin1().toStdString();
  }

  std::int64_t exponent = 0;
  if (!parts->exponent.isEmpty()) {
    out.chars += 'e';
    QStringView digits = parts->exponent.sliced(1);
    const bool negative = digits.front() == u'-';
    if (negative) {
      out.chars += '-';
    }
    if (digits.front() == u'+' || negative) {
      digits = digits.sliced(1);
    }
    for (const QChar digit : digits) {
      exponent = std::min(kExponentCap, exponent * 10 + (digit.unicode() - u'0'));
    }
    out.chars += digits.toLatin1().toStdString();
    if (negative) {
      exponent = -exponent;
    }
  }

  // The position of the first non-zero digit among the mantissa's digits.
  const auto nonZero = [](QChar c) { return c != u'0'; };
  const QStringView integer = parts->integer;
  const QStringView fraction = parts->fraction;
  const auto inInteger = std::find_if(integer.begin(), integer.end(), nonZero);
  std::optional<std::int64_t> firstNonZero;
  if (inInteger != integer.end()) {
    firstNonZero = inInteger - integer.begin();
  } else if (const auto inFraction = std::find_if(fraction.begin(), fraction.end(), nonZero);
             inFraction != fraction.end()) {
    firstNonZero = integer.size() + (inFraction - fraction.begin());
  }
  if (firstNonZero) {
    out.leadingExponent = integer.size() - 1 - *firstNonZero + exponent;
  }
  return out;
}

// The locale's separator when it is one that StrToFloatDef reads back.
char DecimalSeparator() {
  return QLocale().decimalPoint() == u"," ? ',' : '.';
}

// The exponent as every number text of the program writes it: its sign
// always, at least two digits ("e+15", "e-06").
String ExponentText(qsizetype exponent) {
  return QStringLiteral("e%1%2")
      .arg(QChar(exponent < 0 ? u'-' : u'+'))
      .arg(exponent < 0 ? -exponent : exponent, 2, 10, QChar(u'0'));
}

// Plain notation from 0.00001 up to below 1e15, an exponent outside: the
// digits of a double's shortest form (up to 17) then stay readable in a cell,
// and a plain number never shows more than 15 digits before the separator.
constexpr int kPlainExponentMin = -5;
constexpr int kPlainExponentEnd = 15;

}  // namespace

std::optional<TDecimalParts> SplitDecimal(QStringView text) {
  TDecimalParts parts;
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    parts.sign = text.sliced(i++, 1);
  }
  const qsizetype integerEnd = SkipDigits(text, i);
  parts.integer = text.sliced(i, integerEnd - i);
  i = integerEnd;
  if (i < n && (text[i] == u'.' || text[i] == u',')) {
    parts.separator = text[i++];
    const qsizetype fractionEnd = SkipDigits(text, i);
    parts.fraction = text.sliced(i, fractionEnd - i);
    i = fractionEnd;
  }
  if (parts.integer.isEmpty() && parts.fraction.isEmpty()) {
    return std::nullopt;
  }
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    const qsizetype exponentStart = i++;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
      ++i;
    }
    const qsizetype digitsEnd = SkipDigits(text, i);
    if (digitsEnd == i) {
      return std::nullopt;
    }
    parts.exponent = text.sliced(exponentStart, digitsEnd - exponentStart);
    i = digitsEnd;
  }
  if (i != n) {
    return std::nullopt;
  }
  return parts;
}

String PlainNumberText(const String& text) {
  const auto isGroupSpace = [](QChar c) {
    return c == u'\u00A0' || c == u'\u2009' || c == u'\u202F';
  };
  const auto isMinus = [](QChar c) { return c == u'\u2212'; };
  const QStringView number = QStringView(text).trimmed();
  // Neither character is in a text that StrToFloatDef reads.
  if (std::none_of(number.begin(), number.end(),
                   [&](QChar c) { return isGroupSpace(c) || isMinus(c); })) {
    return text;
  }
  String plain;
  plain.reserve(number.size());
  qsizetype i = 0;
  if (i < number.size() && isMinus(number[i])) {
    plain += u'-';
    ++i;
  } else if (i < number.size() && (number[i] == u'+' || number[i] == u'-')) {
    plain += number[i++];
  }
  // The integer part: a first group of at most three digits and then groups
  // of exactly three after a space, or digits with no space at all.
  const qsizetype first = SkipDigits(number, i);
  const qsizetype firstGroup = first - i;
  plain += number.sliced(i, firstGroup);
  i = first;
  if (i < number.size() && isGroupSpace(number[i]) && (firstGroup < 1 || firstGroup > 3)) {
    return text;
  }
  while (i < number.size() && isGroupSpace(number[i])) {
    const qsizetype end = SkipDigits(number, i + 1);
    if (end - (i + 1) != 3) {
      return text;
    }
    plain += number.sliced(i + 1, 3);
    i = end;
  }
  for (; i < number.size(); ++i) {
    plain += isMinus(number[i]) ? QChar(u'-') : number[i];
  }
  return SplitDecimal(plain) ? plain : text;
}

double StrToFloatDef(const String& text, double def) {
  const std::optional<DecimalText> decimal = ParseDecimal(QStringView(text).trimmed());
  if (!decimal) {
    return def;
  }
  const char* const first = decimal->chars.data();
  const char* const last = first + decimal->chars.size();
  double value = 0.0;
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both ends of the range and leaves the value alone.
    // An overflow has a magnitude above one, an underflow one below the
    // smallest subnormal's half, which rounds to zero.
    if (decimal->leadingExponent >= 0) {
      throw ERangeError(text);
    }
    return decimal->chars.front() == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc() || end != last) {
    return def;  // not reached for a text that ParseDecimal accepted
  }
  return value;
}

String FloatToStr(double value) {
  if (value == 0.0) {
    return QStringLiteral("0");
  }
  if (std::isnan(value)) {
    return QStringLiteral("NAN");
  }
  if (std::isinf(value)) {
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  }

  // Long enough for "-0.00001" followed by 17 digits, or for
  // "-1.2345678901234567e-308".
  std::array<char, 40> buffer{};
  char* const first = buffer.data();
  char* const last = first + buffer.size();
  char* end = std::to_chars(first, last, value, std::chars_format::scientific).ptr;

  // The decimal exponent of the shortest form, taken from its own text so that
  // it is exact ("e+15", "e-05").
  const std::string_view scientific(first, static_cast<std::size_t>(end - first));
  const std::size_t e = scientific.find('e');
  const std::size_t digitsAt = scientific[e + 1] == '+' ? e + 2 : e + 1;
  int exponent = 0;
  std::from_chars(scientific.data() + digitsAt, scientific.data() + scientific.size(), exponent);

  String text;
  if (exponent >= kPlainExponentMin && exponent < kPlainExponentEnd) {
    end = std::to_chars(first, last, value, std::chars_format::fixed).ptr;
    text = QString::fromLatin1(first, end - first);
  } else {
    text = QString::fromLatin1(first, static_cast<qsizetype>(e)) + ExponentText(exponent);
  }
  const char separator = DecimalSeparator();
  if (separator != '.') {
    text.replace(u'.', QLatin1Char(separator));
  }
  return text;
}

String ExponentForm(const TDecimalParts& parts, qsizetype digits) {
  qsizetype zeros = 0;
  while (zeros < parts.integer.size() && parts.integer[zeros] == u'0')
    ++zeros;
  const QStringView integer = parts.integer.sliced(zeros);
  if (integer.isEmpty())
    return String();
  const QChar separator =
      parts.separator.isNull() ? QChar::fromLatin1(DecimalSeparator()) : parts.separator;
  String text = parts.sign.toString() + integer.first(1).toString() + separator;
  const QStringView after = integer.sliced(1);
  text += after.left(digits);
  if (after.size() < digits)
    text += parts.fraction.left(digits - after.size());
  return text + ExponentText(after.size());
}

String IntToStr(int value) {
  return QString::number(value);
}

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
