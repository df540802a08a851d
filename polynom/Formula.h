// A polynomial in x as people write it ("x^2 − 0.3x + 0.02",
// "3(x − 1)^2(x + 2)"): reading such a text into coefficients, writing
// coefficients as such a text, and telling a formula from the numbers and
// other texts that a paste puts into cells. Standard library only.
//
// Reading (ReadFormula). The text is UTF-8; positions count characters (code
// points) from 1, and each byte that is not part of valid UTF-8 counts as one
// character of its own.
//   formula := term { ("+" | "-") term }
//   term    := [ "+" | "-" ] factor { [ "*" ] factor }
//   factor  := ( number | x | "(" formula ")" ) [ power ]
//   power   := ( "^" | "**" ) digits | superscript digits
// - x is x, X, or the Cyrillic х, Х that a Russian keyboard types in its
//   place. "-" is also the minus sign U+2212 and the en dash U+2013 that
//   word processors put for it; "*" is also "·" (U+00B7), "⋅" (U+22C5) and
//   "×" (U+00D7). "x^2", "x**2", "x²" and "x ^ 2" are the same.
// - A product needs no sign where its next factor is an x or a parenthesis:
//   "3x", "2(x+1)", "(x-1)(x+1)", "x(x+1)". A number right after a factor is
//   an error ("x2", "(x+1)2", "2 3"): "x2" is usually x² with its power lost.
// - A term may start with one sign, also after "+" or "-" ("x + -3",
//   "1 - -2"); not after "*" ("2*-3" is an error).
// - A power is a non-negative integer of ASCII digits (or superscript
//   digits), of anything: "2^10", "(x+1)^3", "x^0" is 1. One power to a
//   factor: "x^2^3" is an error, "(x^2)^3" is x^6. No division, no other
//   variable, no function.
// - A number is what a cell of the tables reads (forms/SysUtils.h,
//   StrToFloatDef after PlainNumberText): ASCII digits with '.' or ',' as the
//   separator (".5", "5." too) and an optional exponent ("1e-3", "2,5E+4"; an
//   'e' without digits after it is not part of the number), and its integer
//   part may be cut into groups of three by U+00A0, U+2009 or U+202F
//   ("1 000 000,5"; the first group of one to three digits). Its value is the
//   correctly rounded double of its decimal text; one too small for a double
//   is its correctly rounded value (0 or a subnormal), one whose magnitude is
//   beyond the largest double is an error at its first character. Its sign is the
//   term's, so "-0" is minus zero.
// - White space anywhere between these: space, tab, line ends, the no-break
//   and other Unicode spaces (U+00A0, U+2000–U+200B, U+202F, U+205F, U+3000),
//   U+FEFF; a group space that parts digit groups as above belongs to its
//   number instead.
// - The degree is the highest power written, also when its coefficient is 0
//   ("0x^3 + 1" has degree 3, "x - x" degree 1): a sum has the higher degree
//   of its terms, a product the sum of its factors', a power n times its
//   base's. It may not pass maxDegree anywhere on the way.
// Expansion. Every coefficient operation is one correctly rounded IEEE
// double operation: a sum adds the coefficients of equal powers, a product's
// coefficient of x^k is the sum of a_i·b_(k−i) in ascending i (starting from
// the first product, not from 0), "-" negates a term, and p^n is computed by
// binary powering from the top bit of n (square, and multiply by p where the
// bit is 1). A power of x that a term does not mention is no operation at
// all: "-0x^2 + 1" gives 1, +0 and −0, and "x^2 - 0x" gives 0, −0 and 1.
// Powers that no term reaches are +0.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The longest formula read, in characters: a paste or a file line beyond it
// is refused at once rather than expanded (a formula of degree 100 with 17
// digits to each coefficient is about 3,300 characters).
inline constexpr std::size_t kFormulaMaxLength = 100'000;

// The largest power of a constant: larger ones are refused rather than
// computed from a clipped exponent.
inline constexpr unsigned long long kFormulaMaxExponent = 1'000'000'000'000'000'000ULL;

// The highest maxDegree that ReadFormula takes: a product of two factors of
// degree d costs up to (d + 1)² operations.
inline constexpr int kFormulaDegreeCap = 1000;

enum class FormulaErrorKind {
  Empty,                // nothing but white space
  TooLong,              // more than kFormulaMaxLength characters
  UnexpectedCharacter,  // reading stops at `character`
  UnexpectedEnd,        // the text ends where more was needed ("x +", "(x")
  DegreeTooHigh,        // a power or a product goes past maxDegree
  NumberTooLarge,       // a number beyond the largest double
  CoefficientTooLarge,  // an operation's result beyond the largest double
  ExponentTooLarge,     // a power of a constant above kFormulaMaxExponent
};

// Where and why reading stops.
struct FormulaError {
  FormulaErrorKind kind = FormulaErrorKind::Empty;
  // 1-based, in characters. UnexpectedEnd: one past the last character.
  // DegreeTooHigh: the first digit of the power that makes the degree too
  // high, or the first character of the factor whose product does, or the
  // x itself when maxDegree is 0. NumberTooLarge: the number's first
  // character. CoefficientTooLarge: the operator of the operation ('+',
  // '-', '*', '^', the first superscript digit, or for a product without a
  // sign the second factor's first character). TooLong: kFormulaMaxLength + 1.
  std::size_t position = 1;
  // The character at `position`, as UTF-8; U+FFFD for a byte of invalid
  // UTF-8; empty at the end of the text.
  std::string character;
  int maxDegree = 0;  // the limit in effect, for DegreeTooHigh's message
};

struct FormulaReading {
  // Ascending powers, the degree written being their count less one; empty
  // on an error.
  std::vector<double> coefficients;
  std::optional<FormulaError> error;  // set when the text does not read
  explicit operator bool() const { return !error; }
};

// Reads `text` as a polynomial in x of degree at most maxDegree (the window
// passes 100; below 0 counts as 0, above kFormulaDegreeCap as the cap).
// Linear in the text's length apart from the expansion, which the degree
// bounds: at 100, a formula of kFormulaMaxLength characters reads in tens of
// milliseconds at worst (sums of "(x+1)^99"). Never recurses: parentheses
// nest as deep as the text has them.
FormulaReading ReadFormula(std::string_view text, int maxDegree);

// One number of the grammar above, with at most one sign before it and white
// space around it, and between ("−1 000,5", "1e-10", "- 5"); for a value in
// a file. A text that is not a number is an error where it stops being one,
// also when the number before is too large.
struct NumberReading {
  double value = 0.0;
  std::optional<FormulaError> error;
  explicit operator bool() const { return !error; }
};
NumberReading ReadNumber(std::string_view text);

// Whether a paste of `text` is meant as a formula: then it fills the table
// (or reports where it stops reading); otherwise it pastes as numbers and
// texts into cells. True when the text, without the white space and line
// ends around it,
// - is one line without a tab (a column of numbers, a spreadsheet row and a
//   column of formulas are not one formula),
// - holds no word (two or more letters in a row; an e or E right after a
//   digit, '.' or ',' is an exponent, not a letter: "Max", "exp(1)", "xx"
//   and "x-ray" are texts),
// - and either holds an x, or holds no letter at all, some ASCII digit and a
//   sign of a product or a power ("2*3", "2^10", "5²"), or a parenthesis
//   together with '+' or '-' ("(1+2)", "-(5)").
// So a number as a cell reads it ("-5", "−5", "1,5", "1e-3", "1 000") is not
// a formula, nor "(5)" or "(1 000)" (a negative number as accounts write
// it), nor a sum of numbers without parentheses ("1 - 2", "2024-01-05",
// "1-2" are as often a date, a range or a phone number as a sum), nor "1/3"
// (no division), nor "abc". Stops at the first line break that has more text
// after it, so a clipboard of millions of lines is told quickly.
bool LooksLikeFormula(std::string_view text);

// The polynomial with these coefficients (ascending powers) as a formula that
// ReadFormula reads back bit for bit, at the same degree: descending powers,
// each coefficient in the shortest text that reads back to the same double
// (FormatNumber), '.' as the separator, a coefficient of ±1 left out before
// x, an exponent form followed by '*' ("x^2 - 0.3x + 0.02",
// "-x^3 + 1e-300*x", "2.5e+20*x^2 - 1"). Powers with +0 are left out except
// the top one, which stays so that the degree comes back ("0x^2 + 1"); a −0
// is written ("x^2 - 0x", "-0"). An empty sequence is "0". The coefficients
// must be finite: an infinity or a NaN is written as "inf" or "nan", which
// does not read back.
// A constant is its number ("5") for a person to read. For the clipboard it
// is "5x^0": a number alone pastes into one cell (LooksLikeFormula), and a
// copied polynomial must paste back as the whole of it, degree 0 included;
// so every Clipboard text is taken for a formula.
enum class FormulaTarget { Text, Clipboard };
std::string FormatFormula(std::span<const double> ascending,
                          FormulaTarget target = FormulaTarget::Text);

// The shortest text that reads back to the same double, as std::to_chars
// writes it: "0.1", "-0", "1e+308", "5e-324", "123456789012345680".
std::string FormatNumber(double value);

// The Russian message for an error, as the window shows it:
// «Не формула: позиция 7, «?»», «Не формула: позиция 8, конец текста»,
// «Не формула: текст пуст», «Степень выше 100: позиция 12». A character that
// does not show (a control character, a space, a format character) is given
// by its code («U+0001»). `notRead` takes the place of «Не формула» for a
// text that is not a formula but something else («Точность не число» for a
// ReadNumber error).
std::string FormulaErrorMessage(const FormulaError& error, std::string_view notRead = "Не формула");

// The white space the reader skips (see above), line ends included.
bool IsFormulaSpace(char32_t c);

// One character of UTF-8 text: its code point and length in bytes. A byte
// that does not start valid UTF-8 (a stray continuation, an overlong form, a
// surrogate, beyond U+10FFFF, a sequence cut short) is one character by
// itself, U+FFFD with `valid` false. `text` must not be empty.
struct Utf8Char {
  char32_t code = 0;
  std::size_t bytes = 1;
  bool valid = true;
};
Utf8Char DecodeUtf8(std::string_view text);
