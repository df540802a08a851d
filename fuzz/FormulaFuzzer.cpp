// The formula reader on any bytes: it returns (no crash, no unbounded
// recursion, AddressSanitizer quiet), and
// - a formula that reads has 1 to 101 finite coefficients, and written with
//   FormatFormula it reads back to the same bits, and written for the
//   clipboard it is taken for a formula and reads back too;
// - a text that does not read names a position within it (one past its end
//   for the end) and the character there;
// - a number that ReadNumber reads is that number as a formula too, and it
//   is the number a cell reads (StrToFloatDef after PlainNumberText) where
//   the cell's grammar applies: both read it to the same bits, or both find
//   it too large.
#include <QString>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Coefficients.h"
#include "Formula.h"
#include "SysUtils.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "formula_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (; !text.empty(); ++count)
    text.remove_prefix(DecodeUtf8(text).bytes);
  return count;
}

void CheckError(const FormulaError& error, std::string_view text) {
  const std::size_t count = CharacterCount(text);
  if (error.position < 1 || error.position > count + 1)
    Fail("the error's position lies outside the text", text);
  const bool atEnd = error.position == count + 1;
  if (error.kind != FormulaErrorKind::Empty && atEnd != error.character.empty())
    Fail("the error's character does not match its position", text);
  if (FormulaErrorMessage(error).empty())
    Fail("an error without a message", text);
}

void CheckFormula(std::string_view text) {
  const FormulaReading reading = ReadFormula(text, 100);
  if (!reading) {
    if (!reading.coefficients.empty())
      Fail("an error with coefficients", text);
    CheckError(*reading.error, text);
    return;
  }
  const std::vector<double>& c = reading.coefficients;
  if (c.empty() || c.size() > 101)
    Fail("a degree outside 0 to 100", text);
  for (const double x : c)
    if (!std::isfinite(x))
      Fail("a coefficient that is not finite", text);
  const std::string written = FormatFormula(c);
  const FormulaReading back = ReadFormula(written, 100);
  if (!back || support::Show(back.coefficients) != support::Show(c)) {
    std::fprintf(stderr, "read: %s\nwritten: %s\n", support::Show(c).c_str(), written.c_str());
    Fail("the formula written does not read back to the same bits", text);
  }
  const std::string copied = FormatFormula(c, FormulaTarget::Clipboard);
  const FormulaReading pasted = ReadFormula(copied, 100);
  if (!LooksLikeFormula(copied) || !pasted ||
      support::Show(pasted.coefficients) != support::Show(c))
    Fail("a formula copied does not paste back as one to the same bits", text);
}

// The cell's grammar: no white space of either reader but a group space
// between two ASCII digits, no en dash (the formula reads it as a minus, a
// cell does not).
bool CellGrammarApplies(const QString& text) {
  const auto digit = [&](qsizetype i) {
    return i >= 0 && i < text.size() && text[i] >= u'0' && text[i] <= u'9';
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\u2013')
      return false;
    if (!c.isSpace() && !IsFormulaSpace(c.unicode()))
      continue;
    const bool group = c == u'\u00A0' || c == u'\u2009' || c == u'\u202F';
    if (!group || !digit(i - 1) || !digit(i + 1))
      return false;
  }
  return true;
}

void CheckNumber(std::string_view text) {
  const NumberReading number = ReadNumber(text);
  if (!number)
    CheckError(*number.error, text);
  if (number) {
    const FormulaReading formula = ReadFormula(text, 100);
    if (!formula || formula.coefficients.size() != 1 ||
        std::bit_cast<std::uint64_t>(formula.coefficients[0]) !=
            std::bit_cast<std::uint64_t>(number.value))
      Fail("a number reads otherwise as a formula", text);
  }

  const QString cellText = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (!CellGrammarApplies(cellText))
    return;
  std::optional<double> cell;
  bool cellTooLarge = false;
  try {
    const double value = StrToFloatDef(PlainNumberText(cellText), NAN);
    if (!std::isnan(value))
      cell = value;
  } catch (const ERangeError&) {
    cellTooLarge = true;
  }
  const bool tooLarge = !number && number.error->kind == FormulaErrorKind::NumberTooLarge;
  if (cellTooLarge != tooLarge)
    Fail("a number too large for one reader only", text);
  if (cell.has_value() != static_cast<bool>(number))
    Fail("a number that only one of the readers reads", text);
  if (cell && std::bit_cast<std::uint64_t>(*cell) != std::bit_cast<std::uint64_t>(number.value))
    Fail("a number read to other bits than the cell's", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LooksLikeFormula(text);
  CheckFormula(text);
  CheckNumber(text);
  return 0;
}
