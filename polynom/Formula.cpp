// Formulas in x: a reader with an explicit stack (one frame per open
// parenthesis, so that nesting costs memory, not the call stack), an
// expansion that keeps which powers a formula mentions, and the writer.
// Numbers go through std::from_chars and std::to_chars, which round correctly
// and ignore the C locale that a Qt program sets from the desktop.
#include "Formula.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

namespace {

// ---- characters -------------------------------------------------------------

constexpr char32_t kInvalid = 0xFFFFFFFF;  // a byte that is not valid UTF-8

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

bool IsX(char32_t c) {
  return c == U'x' || c == U'X' || c == U'\u0445' || c == U'\u0425';
}

bool IsMinus(char32_t c) {
  return c == U'-' || c == U'\u2212' || c == U'\u2013';
}

bool IsSign(char32_t c) {
  return c == U'+' || IsMinus(c);
}

bool IsTimes(char32_t c) {
  return c == U'·' || c == U'\u22C5' || c == U'×';
}

bool IsSeparator(char32_t c) {
  return c == U'.' || c == U',';
}

// The spaces that join digit groups, as the paste reads them.
bool IsGroupSpace(char32_t c) {
  return c == U'\u00A0' || c == U'\u2009' || c == U'\u202F';
}

bool IsLineBreak(char32_t c) {
  return c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029';
}

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || IsLineBreak(c) || c == U'\u00A0' ||
         (c >= U'\u2000' && c <= U'\u200B') || c == U'\u202F' || c == U'\u205F' || c == U'\u3000' ||
         c == U'\uFEFF';
}

// The value of a superscript digit, or -1.
int SuperscriptDigit(char32_t c) {
  switch (c) {
    case U'\u2070':
      return 0;
    case U'\u00B9':
      return 1;
    case U'\u00B2':
      return 2;
    case U'\u00B3':
      return 3;
    default:
      return c >= U'\u2074' && c <= U'\u2079' ? static_cast<int>(c - U'\u2070') : -1;
  }
}

// Letters of words, roughly: Latin, Greek, Cyrillic and the other alphabets
// up to U+1FFF (without × and ÷), and the scripts from kana on.
bool IsLetter(char32_t c) {
  if (c < 0x80)
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  if (c == kInvalid)
    return false;
  return (c >= 0xC0 && c < 0x2000 && c != U'×' && c != U'÷') || (c >= 0x3040 && c < 0xD800) ||
         (c >= 0xF900 && c < 0xFE00);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c == kInvalid)
    c = U'\uFFFD';
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The text as code points, kInvalid for each bad byte; stops once it holds
// more than `limit`.
std::u32string Decode(std::string_view text, std::size_t limit) {
  std::u32string out;
  out.reserve(std::min(text.size(), limit + 1));
  while (!text.empty() && out.size() <= limit) {
    const Utf8Char c = DecodeUtf8(text);
    out += c.valid ? c.code : kInvalid;
    text.remove_prefix(c.bytes);
  }
  return out;
}

FormulaError ErrorAt(FormulaErrorKind kind, const std::u32string& text, std::size_t index,
                     int maxDegree = 0) {
  FormulaError error;
  error.kind = kind;
  error.position = index + 1;
  if (index < text.size())
    AppendUtf8(error.character, text[index]);
  error.maxDegree = maxDegree;
  return error;
}

// The error at text[index]: an unexpected character, or the end.
FormulaError StopAt(const std::u32string& text, std::size_t index) {
  return ErrorAt(
      index < text.size() ? FormulaErrorKind::UnexpectedCharacter : FormulaErrorKind::UnexpectedEnd,
      text, index);
}

std::size_t SkipSpaces(const std::u32string& text, std::size_t i) {
  while (i < text.size() && IsSpace(text[i]))
    ++i;
  return i;
}

std::size_t SkipDigits(const std::u32string& text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i]))
    ++i;
  return i;
}

// ---- numbers ----------------------------------------------------------------

bool StartsNumber(const std::u32string& text, std::size_t i) {
  return i < text.size() && (IsDigit(text[i]) ||
                             (IsSeparator(text[i]) && i + 1 < text.size() && IsDigit(text[i + 1])));
}

// Large enough that no digit count of a text fits beside it, small enough
// that adding a digit count cannot overflow.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 50;

struct ScannedNumber {
  std::size_t end = 0;  // one past its last character
  double value = 0.0;
  bool tooLarge = false;
};

// The number that starts at text[i] (StartsNumber), with the paste's digit
// groups, read as StrToFloatDef reads its text.
ScannedNumber ScanNumber(const std::u32string& text, std::size_t i) {
  std::string chars;  // for from_chars: digits, '.', 'e', sign, digits
  std::int64_t integerDigits = 0;
  std::int64_t firstNonZero = -1;  // index among the mantissa's digits
  std::int64_t mantissaDigits = 0;
  const auto takeDigits = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const char digit = static_cast<char>(text[k]);
      if (firstNonZero < 0 && digit != '0')
        firstNonZero = mantissaDigits;
      ++mantissaDigits;
      chars += digit;
    }
  };

  std::size_t end = SkipDigits(text, i);
  takeDigits(i, end);
  // Groups of exactly three after a first one of one to three digits.
  if (end - i >= 1 && end - i <= 3) {
    while (end + 1 < text.size() && IsGroupSpace(text[end])) {
      const std::size_t groupEnd = SkipDigits(text, end + 1);
      if (groupEnd - (end + 1) != 3)
        break;
      takeDigits(end + 1, groupEnd);
      end = groupEnd;
    }
  }
  integerDigits = mantissaDigits;
  if (chars.empty())
    chars += '0';
  if (end < text.size() && IsSeparator(text[end])) {
    const std::size_t fractionEnd = SkipDigits(text, end + 1);
    if (fractionEnd > end + 1) {
      chars += '.';
      takeDigits(end + 1, fractionEnd);
    }
    end = fractionEnd;
  }
  std::int64_t exponent = 0;
  if (end < text.size() && (text[end] == U'e' || text[end] == U'E')) {
    std::size_t digits = end + 1;
    // The paste writes U+2212 as '-' here too.
    const bool negative =
        digits < text.size() && (text[digits] == U'-' || text[digits] == U'\u2212');
    if (negative || (digits < text.size() && text[digits] == U'+'))
      ++digits;
    const std::size_t exponentEnd = SkipDigits(text, digits);
    if (exponentEnd > digits) {
      chars += negative ? "e-" : "e";
      for (std::size_t k = digits; k < exponentEnd; ++k) {
        chars += static_cast<char>(text[k]);
        exponent =
            std::min(kExponentCap, exponent * 10 + static_cast<std::int64_t>(text[k] - U'0'));
      }
      if (negative)
        exponent = -exponent;
      end = exponentEnd;
    }
  }

  ScannedNumber number;
  number.end = end;
  const char* const first = chars.data();
  const char* const last = first + chars.size();
  const auto [ptr, ec] = std::from_chars(first, last, number.value, std::chars_format::general);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both ends of the range: an overflow has its first
    // non-zero digit at a power of ten of at least 0, an underflow below.
    const std::int64_t leadingExponent =
        firstNonZero < 0 ? -1 : integerDigits - 1 - firstNonZero + exponent;
    number.tooLarge = leadingExponent >= 0;
    number.value = 0.0;
  }
  return number;
}

// ---- polynomials with the powers they mention ---------------------------

// Coefficients in ascending powers; `present` marks the powers a formula has
// written or computed, the others take part in no operation.
struct Poly {
  std::vector<double> c;
  std::vector<unsigned char> present;

  std::size_t Degree() const { return c.size() - 1; }
  bool Dense() const {
    return std::all_of(present.begin(), present.end(), [](unsigned char p) { return p != 0; });
  }
  bool Finite() const {
    return std::all_of(c.begin(), c.end(), [](double v) { return std::isfinite(v); });
  }
};

Poly Constant(double value) {
  return Poly{{value}, {1}};
}

// value·x^power, with only its top power present.
Poly Monomial(double value, std::size_t power) {
  Poly p;
  p.c.assign(power + 1, 0.0);
  p.present.assign(power + 1, 0);
  p.c[power] = value;
  p.present[power] = 1;
  return p;
}

void Negate(Poly& p) {
  for (std::size_t i = 0; i < p.c.size(); ++i)
    if (p.present[i])
      p.c[i] = -p.c[i];
}

void Add(Poly& sum, const Poly& term) {
  if (term.c.size() > sum.c.size()) {
    sum.c.resize(term.c.size(), 0.0);
    sum.present.resize(term.c.size(), 0);
  }
  for (std::size_t i = 0; i < term.c.size(); ++i) {
    if (!term.present[i])
      continue;
    if (sum.present[i]) {
      sum.c[i] += term.c[i];
    } else {
      sum.c[i] = term.c[i];
      sum.present[i] = 1;
    }
  }
}

// Each coefficient of x^k starts from its product of the lowest i and adds
// the others in ascending i.
Poly Multiply(const Poly& a, const Poly& b) {
  const std::size_t la = a.c.size();
  const std::size_t lb = b.c.size();
  Poly r;
  r.c.assign(la + lb - 1, 0.0);
  if (a.Dense() && b.Dense()) {
    // Row 0 starts the powers below lb; every later row starts its top one.
    r.present.assign(la + lb - 1, 1);
    double* const out = r.c.data();
    const double* const bc = b.c.data();
    for (std::size_t j = 0; j < lb; ++j)
      out[j] = a.c[0] * bc[j];
    for (std::size_t i = 1; i < la; ++i) {
      const double ai = a.c[i];
      double* const row = out + i;
      for (std::size_t j = 0; j + 1 < lb; ++j)
        row[j] += ai * bc[j];
      row[lb - 1] = ai * bc[lb - 1];
    }
    return r;
  }
  r.present.assign(la + lb - 1, 0);
  std::vector<std::size_t> bPowers;
  for (std::size_t j = 0; j < lb; ++j)
    if (b.present[j])
      bPowers.push_back(j);
  for (std::size_t i = 0; i < la; ++i) {
    if (!a.present[i])
      continue;
    for (const std::size_t j : bPowers) {
      const double product = a.c[i] * b.c[j];
      if (r.present[i + j]) {
        r.c[i + j] += product;
      } else {
        r.c[i + j] = product;
        r.present[i + j] = 1;
      }
    }
  }
  return r;
}

// The one power present, or nothing when there are more.
std::optional<std::size_t> MonomialPower(const Poly& p) {
  std::optional<std::size_t> power;
  for (std::size_t i = 0; i < p.c.size(); ++i) {
    if (!p.present[i])
      continue;
    if (power)
      return std::nullopt;
    power = i;
  }
  return power;
}

// Binary powering from the top bit; n ≥ 1 and deg·n within the caller's
// limit. A monomial's power is its coefficient's, by the same steps.
Poly Power(const Poly& base, unsigned long long n) {
  int top = 63;
  while (!((n >> top) & 1))
    --top;
  if (const std::optional<std::size_t> power = MonomialPower(base)) {
    const double v = base.c[*power];
    double r = v;
    for (int bit = top - 1; bit >= 0; --bit) {
      r = r * r;
      if ((n >> bit) & 1)
        r = r * v;
    }
    return Monomial(r, *power * static_cast<std::size_t>(n));
  }
  Poly r = base;
  for (int bit = top - 1; bit >= 0; --bit) {
    r = Multiply(r, r);
    if ((n >> bit) & 1)
      r = Multiply(r, base);
  }
  return r;
}

// ---- the reader -------------------------------------------------------------

// One formula level: the whole text, or the inside of one parenthesis. Its
// parts are on the heap only once they exist, so that a text of nothing but
// parentheses costs little memory for each.
struct Frame {
  std::unique_ptr<Poly> sum;
  std::unique_ptr<Poly> term;
  std::unique_ptr<Poly> factor;
  std::size_t open = 0;      // its '(', for a degree too high in the frame outside
  std::size_t termOp = 0;    // the '+' or '-' before the term, for an overflow
  std::size_t factorAt = 0;  // the factor's first character, for a degree too high
  std::size_t mulAt = 0;     // its '*', or its first character, for an overflow
  bool negative = false;     // the term's sign
  bool signSeen = false;     // its unary sign has been read
  bool powered = false;      // the factor has its power
};

enum class Expect { TermStart, Factor, AfterFactor };

class Reader {
 public:
  Reader(const std::u32string& text, int maxDegree)
      : text_(text),
        maxDegree_(static_cast<std::size_t>(std::clamp(maxDegree, 0, kFormulaDegreeCap))) {}

  FormulaReading Read();

 private:
  // Each returns false once error_ is set.
  bool StartFactor(Frame& frame, std::size_t& i);
  bool ApplyPower(Frame& frame, std::size_t& i);
  bool CommitFactor(Frame& frame);
  bool CommitTerm(Frame& frame);
  bool Fail(FormulaErrorKind kind, std::size_t index) {
    error_ = ErrorAt(kind, text_, index, static_cast<int>(maxDegree_));
    return false;
  }
  bool FailAt(std::size_t index) {
    error_ = StopAt(text_, index);
    return false;
  }

  const std::u32string& text_;
  const std::size_t maxDegree_;
  std::vector<Frame> frames_;
  Expect expect_ = Expect::TermStart;
  std::optional<FormulaError> error_;
};

bool Reader::StartFactor(Frame& frame, std::size_t& i) {
  if (StartsNumber(text_, i)) {
    const ScannedNumber number = ScanNumber(text_, i);
    if (number.tooLarge)
      return Fail(FormulaErrorKind::NumberTooLarge, i);
    frame.factor = std::make_unique<Poly>(Constant(number.value));
    frame.factorAt = i;
    i = number.end;
  } else if (i < text_.size() && IsX(text_[i])) {
    if (maxDegree_ < 1)
      return Fail(FormulaErrorKind::DegreeTooHigh, i);
    frame.factor = std::make_unique<Poly>(Monomial(1.0, 1));
    frame.factorAt = i;
    ++i;
  } else if (i < text_.size() && text_[i] == U'(') {
    frames_.emplace_back().open = i;  // `frame` is not used after this
    expect_ = Expect::TermStart;
    ++i;
    return true;
  } else {
    return FailAt(i);
  }
  frame.powered = false;
  expect_ = Expect::AfterFactor;
  return true;
}

bool Reader::ApplyPower(Frame& frame, std::size_t& i) {
  const std::size_t opAt = i;
  std::size_t digitsAt;
  unsigned long long n = 0;
  bool tooLarge = false;
  const auto take = [&](int digit) {
    if (n > (kFormulaMaxExponent - static_cast<unsigned long long>(digit)) / 10)
      tooLarge = true;
    else
      n = n * 10 + static_cast<unsigned long long>(digit);
  };
  if (SuperscriptDigit(text_[i]) >= 0) {
    digitsAt = i;
    for (; i < text_.size() && SuperscriptDigit(text_[i]) >= 0; ++i)
      take(SuperscriptDigit(text_[i]));
  } else {
    i += text_[i] == U'^' ? 1 : 2;  // "^" or "**"
    digitsAt = SkipSpaces(text_, i);
    if (digitsAt >= text_.size() || !IsDigit(text_[digitsAt]))
      return FailAt(digitsAt);
    for (i = digitsAt; i < text_.size() && IsDigit(text_[i]); ++i)
      take(static_cast<int>(text_[i] - U'0'));
  }
  const std::size_t degree = frame.factor->Degree();
  if (degree > 0 && (tooLarge || n > maxDegree_ / degree))
    return Fail(FormulaErrorKind::DegreeTooHigh, digitsAt);
  if (tooLarge)
    return Fail(FormulaErrorKind::ExponentTooLarge, digitsAt);
  *frame.factor = n == 0 ? Constant(1.0) : Power(*frame.factor, n);
  if (!frame.factor->Finite())
    return Fail(FormulaErrorKind::CoefficientTooLarge, opAt);
  frame.powered = true;
  return true;
}

bool Reader::CommitFactor(Frame& frame) {
  if (!frame.term) {
    frame.term = std::move(frame.factor);
    return true;
  }
  if (frame.term->Degree() + frame.factor->Degree() > maxDegree_)
    return Fail(FormulaErrorKind::DegreeTooHigh, frame.factorAt);
  *frame.term = Multiply(*frame.term, *frame.factor);
  frame.factor.reset();
  if (!frame.term->Finite())
    return Fail(FormulaErrorKind::CoefficientTooLarge, frame.mulAt);
  return true;
}

bool Reader::CommitTerm(Frame& frame) {
  if (!CommitFactor(frame))
    return false;
  if (frame.negative)
    Negate(*frame.term);
  if (!frame.sum) {
    frame.sum = std::move(frame.term);
    return true;
  }
  Add(*frame.sum, *frame.term);
  frame.term.reset();
  if (!frame.sum->Finite())
    return Fail(FormulaErrorKind::CoefficientTooLarge, frame.termOp);
  return true;
}

FormulaReading Reader::Read() {
  FormulaReading reading;
  if (SkipSpaces(text_, 0) == text_.size()) {
    reading.error = ErrorAt(FormulaErrorKind::Empty, text_, text_.size());
    return reading;
  }
  frames_.emplace_back();
  std::size_t i = 0;
  while (!error_) {
    i = SkipSpaces(text_, i);
    Frame& frame = frames_.back();
    const char32_t c = i < text_.size() ? text_[i] : 0;
    if (expect_ != Expect::AfterFactor) {
      if (i < text_.size() && IsSign(c) && expect_ == Expect::TermStart && !frame.signSeen) {
        frame.negative = frame.negative != IsMinus(c);
        frame.signSeen = true;
        ++i;
      } else {
        StartFactor(frame, i);
      }
      continue;
    }
    if (i < text_.size() && (c == U'^' || SuperscriptDigit(c) >= 0 ||
                             (c == U'*' && i + 1 < text_.size() && text_[i + 1] == U'*'))) {
      if (frame.powered) {
        FailAt(i);
      } else {
        ApplyPower(frame, i);
      }
    } else if (i < text_.size() && (c == U'*' || IsTimes(c))) {
      if (CommitFactor(frame)) {
        frame.mulAt = i++;
        expect_ = Expect::Factor;
      }
    } else if (i < text_.size() && (IsX(c) || c == U'(')) {
      if (CommitFactor(frame)) {
        frame.mulAt = i;
        expect_ = Expect::Factor;
      }
    } else if (i < text_.size() && IsSign(c)) {
      if (CommitTerm(frame)) {
        // The operator is the term's sign; one more may follow ("1 - -2").
        frame.negative = IsMinus(c);
        frame.signSeen = false;
        frame.termOp = i++;
        expect_ = Expect::TermStart;
      }
    } else if (i < text_.size() && c == U')' && frames_.size() > 1) {
      if (CommitTerm(frame)) {
        std::unique_ptr<Poly> inside = std::move(frame.sum);
        const std::size_t open = frame.open;
        frames_.pop_back();
        Frame& outer = frames_.back();
        outer.factor = std::move(inside);
        outer.powered = false;
        outer.factorAt = open;
        ++i;
      }
    } else if (i == text_.size() && frames_.size() == 1) {
      if (CommitTerm(frame)) {
        reading.coefficients = std::move(frames_.front().sum->c);
        return reading;
      }
    } else {
      FailAt(i);
    }
  }
  reading.error = error_;
  return reading;
}

// ---- writing ----------------------------------------------------------------

void AppendNumber(std::string& out, double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

bool HasExponent(std::string_view number) {
  return number.find('e') != std::string_view::npos;
}

}  // namespace

bool IsFormulaSpace(char32_t c) {
  return IsSpace(c);
}

Utf8Char DecodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return {lead, 1, true};
  std::size_t length;
  char32_t code;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    least = 0x10000;
  } else {
    return {U'\uFFFD', 1, false};
  }
  if (text.size() < length)
    return {U'\uFFFD', 1, false};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80)
      return {U'\uFFFD', 1, false};
    code = (code << 6) | (byte(k) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return {U'\uFFFD', 1, false};
  return {code, length, true};
}

FormulaReading ReadFormula(std::string_view text, int maxDegree) {
  const std::u32string chars = Decode(text, kFormulaMaxLength);
  if (chars.size() > kFormulaMaxLength) {
    FormulaReading reading;
    reading.error = ErrorAt(FormulaErrorKind::TooLong, chars, kFormulaMaxLength);
    return reading;
  }
  return Reader(chars, maxDegree).Read();
}

NumberReading ReadNumber(std::string_view text) {
  const std::u32string chars = Decode(text, kFormulaMaxLength);
  NumberReading reading;
  if (chars.size() > kFormulaMaxLength) {
    reading.error = ErrorAt(FormulaErrorKind::TooLong, chars, kFormulaMaxLength);
    return reading;
  }
  std::size_t i = SkipSpaces(chars, 0);
  if (i == chars.size()) {
    reading.error = ErrorAt(FormulaErrorKind::Empty, chars, i);
    return reading;
  }
  const bool negative = IsMinus(chars[i]);
  if (IsSign(chars[i]))
    i = SkipSpaces(chars, i + 1);
  if (!StartsNumber(chars, i)) {
    reading.error = StopAt(chars, i);
    return reading;
  }
  const ScannedNumber number = ScanNumber(chars, i);
  // A text that is no number is that before its number is too large.
  const std::size_t end = SkipSpaces(chars, number.end);
  if (end != chars.size()) {
    reading.error = StopAt(chars, end);
    return reading;
  }
  if (number.tooLarge) {
    reading.error = ErrorAt(FormulaErrorKind::NumberTooLarge, chars, i);
    return reading;
  }
  reading.value = negative ? -number.value : number.value;
  return reading;
}

bool LooksLikeFormula(std::string_view text) {
  // Characters are read one at a time, so that a clipboard of millions of
  // lines stops at its second line.
  bool hasX = false;
  bool hasLetter = false;
  bool hasDigit = false;
  bool hasProduct = false;  // '*', '^', a superscript or a sign of product
  bool hasParenthesis = false;
  bool hasSign = false;
  bool lineBroken = false;   // a line break after some text, more text pending
  char32_t previous = U' ';  // the character before, spaces as one ' '
  bool previousLetter = false;
  bool started = false;
  while (!text.empty()) {
    const Utf8Char decoded = DecodeUtf8(text);
    text.remove_prefix(decoded.bytes);
    const char32_t c = decoded.valid ? decoded.code : kInvalid;
    if (IsSpace(c)) {
      if (started && (IsLineBreak(c) || c == U'\t'))
        lineBroken = true;
      previous = U' ';
      previousLetter = false;
      continue;
    }
    if (lineBroken)
      return false;
    started = true;
    const bool exponent = (c == U'e' || c == U'E') && (IsDigit(previous) || IsSeparator(previous));
    const bool letter = IsLetter(c) && !exponent;
    if (letter && previousLetter)
      return false;  // a word
    hasLetter = hasLetter || (letter && !IsX(c));
    hasX = hasX || IsX(c);
    hasDigit = hasDigit || IsDigit(c);
    hasProduct = hasProduct || c == U'*' || c == U'^' || IsTimes(c) || SuperscriptDigit(c) >= 0;
    hasParenthesis = hasParenthesis || c == U'(' || c == U')';
    hasSign = hasSign || IsSign(c);
    previous = c;
    previousLetter = letter;
  }
  if (hasX)
    return true;
  return !hasLetter && hasDigit && (hasProduct || (hasParenthesis && hasSign));
}

std::string FormatNumber(double value) {
  std::string out;
  AppendNumber(out, value);
  return out;
}

std::string FormatFormula(std::span<const double> ascending, FormulaTarget target) {
  if (ascending.empty())
    return FormatFormula(std::array{0.0}, target);
  std::string out;
  for (std::size_t k = ascending.size(); k-- > 0;) {
    const double value = ascending[k];
    const bool top = k + 1 == ascending.size();
    if (!top && value == 0.0 && !std::signbit(value))
      continue;
    const bool negative = std::signbit(value);
    if (top) {
      if (negative)
        out += '-';
    } else {
      out += negative ? " - " : " + ";
    }
    const double magnitude = std::fabs(value);
    if (k == 0 || magnitude != 1.0) {
      const std::string number = FormatNumber(magnitude);
      out += number;
      if (k > 0 && HasExponent(number))
        out += '*';
    }
    if (k >= 1)
      out += 'x';
    if (k >= 2) {
      out += '^';
      out += std::to_string(k);
    }
  }
  if (ascending.size() == 1 && target == FormulaTarget::Clipboard)
    out += "x^0";
  return out;
}

std::string FormulaErrorMessage(const FormulaError& error, std::string_view notRead) {
  const std::string at = "позиция " + std::to_string(error.position);
  const std::string stop = std::string(notRead) + ": ";
  switch (error.kind) {
    case FormulaErrorKind::Empty:
      return stop + "текст пуст";
    case FormulaErrorKind::TooLong:
      return stop + "длиннее " + std::to_string(kFormulaMaxLength) + " символов";
    case FormulaErrorKind::UnexpectedEnd:
      return stop + at + ", конец текста";
    case FormulaErrorKind::DegreeTooHigh:
      return "Степень выше " + std::to_string(error.maxDegree) + ": " + at;
    case FormulaErrorKind::NumberTooLarge:
      return "Число слишком велико (наибольшее по модулю — " +
             FormatNumber(std::numeric_limits<double>::max()) + "): " + at;
    case FormulaErrorKind::CoefficientTooLarge:
      return "Коэффициент слишком велик (больше " +
             FormatNumber(std::numeric_limits<double>::max()) + " по модулю): " + at;
    case FormulaErrorKind::ExponentTooLarge:
      return "Показатель степени больше 10^18: " + at;
    case FormulaErrorKind::UnexpectedCharacter:
      break;
  }
  std::string shown = error.character;
  if (!shown.empty()) {
    const Utf8Char c = DecodeUtf8(shown);
    const bool invisible = c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0) || IsSpace(c.code) ||
                           (c.code >= 0x200B && c.code <= 0x200F) ||
                           (c.code >= 0x2060 && c.code <= 0x206F);
    if (invisible) {
      std::array<char, 8> hex{};
      const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), c.code, 16).ptr;
      std::string digits(hex.data(), end);
      for (char& d : digits)
        if (d >= 'a' && d <= 'f')
          d = static_cast<char>(d - 'a' + 'A');
      shown = "U+" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
    }
  }
  return stop + at + ", «" + shown + "»";
}
