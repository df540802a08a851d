// Formulas in x: what a written polynomial reads as, where a text that does
// not read stops, what a paste takes for a formula, and the writer's texts
// reading back bit for bit.
#include "Formula.h"

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Coefficients.h"
#include "ParamNames.h"
#include "RandomDoubles.h"
#include "SysUtils.h"

namespace {

using support::Coeffs;
using support::Show;

// Every bit of a double, -0 and 0 apart.
std::string Bits(double x) {
  // Wraps the one number in a span of length one, so it prints exactly as a list with that single
  // coefficient would. That is why the result can be compared directly with Show of a constant's
  // coefficients.
  return Show(std::span<const double>(&x, 1));
}

constexpr double kMax = std::numeric_limits<double>::max();
// The smallest positive double, a subnormal. A literal such as 5e-324 rounds to it, and so do all
// decimals nearer to it than to 0 or to its double.
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

// Each product and sum below is one rounded operation, as the expansion does
// them: a product's coefficient starts from its lowest i.
const double a0 = 0.2, a1 = 0.1, b0 = 0.3, b1 = 0.7;

// A text and what it must expand to. The coefficients run from the lowest power up, so the index
// is the power: x^2 - 0.3x + 0.02 is {0.02, -0.3, 1}.
struct ReadCase {
  const char* name;
  std::string text;
  Coeffs coefficients;
};

// Empty because the cases carry all the data, but each table needs a fixture type of its own:
// TEST_P and INSTANTIATE_TEST_SUITE_P are tied together by its name.
class ReadFormulaTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadFormulaTest, GivesEveryCoefficientBitForBit) {
  // The 100 is the highest degree the reader may accept; the largest case below reaches it
  // exactly.
  const FormulaReading reading = ReadFormula(GetParam().text, 100);
  // Must be an ASSERT, since the comparison after it means nothing for a failed reading.
  // GoogleTest evaluates the streamed message only on failure, so the error is dereferenced only
  // when the reading has one.
  ASSERT_TRUE(reading) << FormulaErrorMessage(*reading.error);
  // Compares printed forms instead of doubles: with == the cases that expect -0.0 would also pass
  // on 0.0.
  EXPECT_EQ(Show(reading.coefficients), Show(GetParam().coefficients));
}

// Expected values are either exact or built from the same rounded operations as the expansion. For
// example 3(x-1)^2(x+2) is 3(x^3 - 3x + 2), hence {6, -9, 0, 3}, and 2^10 + 3²x + 0^0 is 1024 + 1
// with 9x, because 0^0 counts as 1. In DigitGroups the two x terms add up to 1000000 + 1000 =
// 1001000. DeepParentheses has 2 * 49999 + 1 = 99999 characters, just under the length limit, so
// nesting that deep has to be read without running out of stack.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFormulaTest,
    testing::Values(
        ReadCase{"Quadratic", "x^2 - 0.3x + 0.02", {0.02, -0.3, 1}},
        ReadCase{"ExplicitProduct", "3*x^2", {0, 0, 3}},
        ReadCase{"DoubleStarPower", "x**2", {0, 0, 1}},
        ReadCase{"SuperscriptPower", "x² + x¹⁰", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
        ReadCase{"UpperCaseAndCyrillicX", "X^2 + х + Х", {0, 2, 1}},
        ReadCase{"MinusX", "-x", {0, -1}}, ReadCase{"LeadingPlus", "+ 0.02", {0.02}},
        ReadCase{"SpacesAnywhere", " 3 x ^ 2 -\t2 * x\n+ 1 ", {1, -2, 3}},
        ReadCase{"MinusSignAndEnDash", "x² − 0,3x – 1", {-1, -0.3, 1}},
        ReadCase{"PowerOfParenthesis", "(x+1)^3", {1, 3, 3, 1}},
        ReadCase{"ImplicitProducts", "3(x-1)^2(x+2)", {6, -9, 0, 3}},
        ReadCase{"ParenthesesTimesX", "x(x+1)(x)", {0, 0, 1, 1}},
        ReadCase{"PowerOfPower", "(x^2)^3", {0, 0, 0, 0, 0, 0, 1}},
        ReadCase{"NestedSigns", "1 - -2 + -x", {3, -1}},
        ReadCase{"MultiplicationSigns", "2·3×x⋅x", {0, 0, 6}},
        ReadCase{"PowersOfNumbers", "2^10 + 3²x + 0^0", {1025, 9}},
        ReadCase{"ZeroPower", "x^0", {1}},
        ReadCase{"RoundedProduct", "(0.1x + 0.2)(0.7x + 0.3)", {a0 * b0, a0* b1 + a1* b0, a1* b1}},
        ReadCase{"RoundedSum", "0.1 + 0.2 + x", {0.1 + 0.2, 1}},
        // The degree is the one written, whatever its coefficient.
        ReadCase{"ZeroTop", "0x^3 + 1", {1, 0, 0, 0}}, ReadCase{"CancelledTop", "x - x", {0, 0}},
        // A power no term mentions is +0; one written with -0 keeps its sign.
        ReadCase{"MinusZeroTop", "-0x^2 + 1", {1, 0, -0.0}},
        ReadCase{"MinusZeroBelow", "x^2 - 0x", {0, -0.0, 1}}, ReadCase{"MinusZero", "-0", {-0.0}},
        ReadCase{"DecimalComma", "0,5x + 2,", {2, 0.5}},
        ReadCase{"SeparatorAtEitherEnd", ".5x + 5.", {5, 0.5}},
        ReadCase{
            "DigitGroups", "1\u00A0000\u00A0000x + 2\u2009500,5 + 1\u202F000x", {2500.5, 1001000}},
        ReadCase{"ENotation", "1e-3x + 2,5E+4 + 1E2x^2", {25000, 0.001, 100}},
        ReadCase{"ExponentWithMinusSign", "1e\u22123", {0.001}},
        ReadCase{"ExponentThenX", "2e3x", {0, 2000}},
        ReadCase{"Subnormal", "5e-324x + 2.2250738585072011e-308", {2.225073858507201e-308, kTiny}},
        ReadCase{"Underflows", "1e-400 - 1e-400x", {0, -0.0}},
        ReadCase{"Largest", "1.7976931348623157e308x", {0, kMax}},
        ReadCase{"TieToEven", "9007199254740993", {9007199254740992.0}},
        ReadCase{"LongDigits",
                 "0.1000000000000000055511151231257827021181583404541015625000000001x",
                 {0, 0.1}},
        ReadCase{
            "DeepParentheses", std::string(49999, '(') + "x" + std::string(49999, ')'), {0, 1}},
        ReadCase{"Degree100", "x^100 - 1",
                 [] {
                   // Degree 100 needs 101 coefficients, index 0 to 100. The lambda is called on
                   // the spot to give the table a value too long to write as a list.
                   Coeffs c(101, 0.0);
                   c[0] = -1;
                   c[100] = 1;
                   return c;
                 }()}),
    support::ByName());

// A text that must be refused, with the exact place and character to be reported.
struct ErrorCase {
  const char* name;
  std::string text;
  FormulaErrorKind kind;
  // Counted from 1 and in characters, not bytes: in "−x² + ю" the last letter is the 7th character
  // although several before it take more than one byte in UTF-8. When the text ends too early, the
  // position is one past its last character, so "x +" gives 4.
  std::size_t position;
  // The character at that position, empty when the text has ended there. A byte that is not valid
  // UTF-8 is expected as U+FFFD.
  std::string character;
};

class FormulaErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(FormulaErrorTest, SaysWhereReadingStops) {
  const FormulaReading reading = ReadFormula(GetParam().text, 100);
  // Guards the lines below, which dereference the error and would be undefined behaviour on a
  // reading that succeeded.
  ASSERT_FALSE(reading) << Show(reading.coefficients);
  // A failed reading hands out no partial result, even if several terms were read before the
  // error.
  EXPECT_TRUE(reading.coefficients.empty());
  EXPECT_EQ(reading.error->kind, GetParam().kind);
  EXPECT_EQ(reading.error->position, GetParam().position);
  EXPECT_EQ(reading.error->character, GetParam().character);
}

using K = FormulaErrorKind;

// The position depends on the kind of error. A number that is too large is reported at its first
// digit, and a power that is too high at the first digit of its exponent: in "x^2 + x^101" that is
// 9. A product of too high a degree points at the factor that exceeds the limit, so at the second
// "(" in "(x^50+1)*(x^51)", whereas an overflowing product points at its operator, or at the
// second factor if no operator is written. "(x^2+1)^51" fails because 2 * 51 = 102 is above 100.
// The exponent limit holds even where the value would be harmless, as for powers of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaErrorTest,
    testing::Values(
        ErrorCase{"StrayCharacter", "x^2 + 0.3x ?", K::UnexpectedCharacter, 12, "?"},
        ErrorCase{"PositionsCountCharacters", "−x² + ю", K::UnexpectedCharacter, 7, "ю"},
        ErrorCase{"InvalidUtf8", "x + \xFF", K::UnexpectedCharacter, 5, "\uFFFD"},
        ErrorCase{"Empty", "", K::Empty, 1, ""},
        ErrorCase{"OnlySpaces", " \u00A0\t", K::Empty, 4, ""},
        ErrorCase{"OpenParenthesis", "(x + 1", K::UnexpectedEnd, 7, ""},
        ErrorCase{"TrailingOperator", "x +", K::UnexpectedEnd, 4, ""},
        ErrorCase{"PowerWithoutDigits", "x^", K::UnexpectedEnd, 3, ""},
        ErrorCase{"ClosingWithoutOpening", "x)", K::UnexpectedCharacter, 2, ")"},
        ErrorCase{"EmptyParentheses", "2()", K::UnexpectedCharacter, 3, ")"},
        ErrorCase{"NumberAfterX", "x2", K::UnexpectedCharacter, 2, "2"},
        ErrorCase{"NumberAfterParenthesis", "(x+1)2", K::UnexpectedCharacter, 6, "2"},
        ErrorCase{"NumbersSideBySide", "1 000", K::UnexpectedCharacter, 3, "0"},
        ErrorCase{"FirstGroupTooLong", "1000\u00A0000", K::UnexpectedCharacter, 6, "0"},
        ErrorCase{"ExponentLetterWithoutDigits", "2ex", K::UnexpectedCharacter, 2, "e"},
        ErrorCase{"NegativePower", "x^-1", K::UnexpectedCharacter, 3, "-"},
        ErrorCase{"FractionalPower", "x^2.5", K::UnexpectedCharacter, 4, "."},
        ErrorCase{"SecondPower", "x^2^3", K::UnexpectedCharacter, 4, "^"},
        ErrorCase{"SignAfterTimes", "2*-3", K::UnexpectedCharacter, 3, "-"},
        ErrorCase{"TwoUnarySigns", "--x", K::UnexpectedCharacter, 2, "-"},
        ErrorCase{"SpacedDoubleStar", "x* *2", K::UnexpectedCharacter, 4, "*"},
        ErrorCase{"Division", "x/2", K::UnexpectedCharacter, 2, "/"},
        ErrorCase{"OtherLetter", "ax^2", K::UnexpectedCharacter, 1, "a"},
        ErrorCase{"PowerTooHigh", "x^2 + x^101", K::DegreeTooHigh, 9, "1"},
        ErrorCase{"SuperscriptTooHigh", "x¹⁰¹", K::DegreeTooHigh, 2, "¹"},
        ErrorCase{"HugePowerOfParenthesis", "(x+1)^999999999", K::DegreeTooHigh, 7, "9"},
        ErrorCase{"PowerOfParenthesisTooHigh", "(x^2+1)^51", K::DegreeTooHigh, 9, "5"},
        ErrorCase{"ProductTooHigh", "x^60 x^60", K::DegreeTooHigh, 6, "x"},
        ErrorCase{"ProductOfParenthesesTooHigh", "(x^50+1)*(x^51)", K::DegreeTooHigh, 10, "("},
        ErrorCase{"NumberTooLarge", "x + 1e309x", K::NumberTooLarge, 5, "1"},
        ErrorCase{"NumberJustTooLarge", "1.7976931348623159e308", K::NumberTooLarge, 1, "1"},
        ErrorCase{"ProductOverflows", "1e308*10", K::CoefficientTooLarge, 6, "*"},
        ErrorCase{"ImplicitProductOverflows", "1e308(x+10)", K::CoefficientTooLarge, 6, "("},
        ErrorCase{"SumOverflows", "1e308x + 1e308x", K::CoefficientTooLarge, 8, "+"},
        ErrorCase{"PowerOverflows", "2^1024", K::CoefficientTooLarge, 2, "^"},
        ErrorCase{"ExponentTooLarge", "1^1000000000000000001", K::ExponentTooLarge, 3, "1"},
        ErrorCase{"TooLong", std::string(kFormulaMaxLength + 1, 'x'), K::TooLong,
                  kFormulaMaxLength + 1, "x"},
        ErrorCase{"DeeplyOpen", std::string(kFormulaMaxLength, '('), K::UnexpectedEnd,
                  kFormulaMaxLength + 1, ""}),
    support::ByName());

TEST(ReadFormula, HoldsToTheMaximumDegreeGiven) {
  // The limit itself is allowed; only a degree above it is an error.
  EXPECT_TRUE(ReadFormula("x^3", 3));
  const FormulaReading reading = ReadFormula("1 + x^3", 2);
  ASSERT_FALSE(reading);
  EXPECT_EQ(FormulaErrorMessage(*reading.error), "Степень выше 2: позиция 7");
  // With a limit of 0 only constants can be read, yet parentheses and powers still work on them,
  // as the next check shows with (2+1)^2 = 9.
  EXPECT_EQ(ReadFormula("x", 0).error->kind, FormulaErrorKind::DegreeTooHigh);
  EXPECT_EQ(Show(ReadFormula("(2+1)^2", 0).coefficients), Bits(9));
}

TEST(ReadFormula, ExpandsToTheRoundedOperationsOfBinaryPowering) {
  // p^5 is ((p·p)·(p·p))·p, each product's coefficients summed in ascending i.
  const double c = 0.1;
  // The grouping matters: c * c * c * c * c would multiply from left to right and could round
  // differently in the last bit, so c4 is formed by squaring c2.
  const double c2 = c * c, c4 = c2 * c2, c5 = c4 * c;
  EXPECT_EQ(Show(ReadFormula("0.1^5", 100).coefficients), Bits(c5));
  const FormulaReading reading = ReadFormula("(x + 0.1)^2", 100);
  // The middle coefficient is the sum of two products, the one with i = 0 first, that is c * 1 + 1
  // * c. The lowest is c * c, rounded once.
  EXPECT_EQ(Show(reading.coefficients), Show(Coeffs{c * c, c * 1 + 1 * c, 1}));
}

// A refused text with its complete message, so a change of wording, of the position or of a limit
// quoted in the text shows up here.
struct MessageCase {
  const char* name;
  std::string text;
  std::string message;
};

class FormulaMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(FormulaMessageTest, IsRussianWithThePosition) {
  const FormulaReading reading = ReadFormula(GetParam().text, 100);
  ASSERT_FALSE(reading);
  EXPECT_EQ(FormulaErrorMessage(*reading.error), GetParam().message);
}

// Control and format characters are shown by their code point, since printing them would leave the
// quotes looking empty. The degree message quotes the limit passed by the test, here 100. A text
// of spaces one character over the length limit is reported as too long, not as empty, so the
// length takes precedence.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaMessageTest,
    testing::Values(
        MessageCase{"Character", "x^2 + ?", "Не формула: позиция 7, «?»"},
        MessageCase{"End", "(x", "Не формула: позиция 3, конец текста"},
        MessageCase{"Empty", " ", "Не формула: текст пуст"},
        MessageCase{"ControlCharacter", "x\x01", "Не формула: позиция 2, «U+0001»"},
        MessageCase{"FormatCharacter", "x\u200D", "Не формула: позиция 2, «U+200D»"},
        MessageCase{"Degree", "x^2 + 3x^101", "Степень выше 100: позиция 10"},
        MessageCase{"Number", "1e999",
                    "Число слишком велико (наибольшее по модулю — 1.7976931348623157e+308): "
                    "позиция 1"},
        MessageCase{"Coefficient", "1e200 * 1e200",
                    "Коэффициент слишком велик (больше 1.7976931348623157e+308 по модулю): "
                    "позиция 7"},
        MessageCase{"Exponent", "2^99999999999999999999",
                    "Показатель степени больше 10^18: позиция 3"},
        MessageCase{"TooLong", std::string(kFormulaMaxLength + 1, ' '),
                    "Не формула: длиннее 100000 символов"}),
    support::ByName());

// Coefficients from the lowest power up, and the text expected for them, which runs from the
// highest power down.
struct WriteCase {
  const char* name;
  Coeffs coefficients;
  std::string text;
};

class FormatFormulaTest : public testing::TestWithParam<WriteCase> {};

TEST_P(FormatFormulaTest, WritesAsPeopleDo) {
  EXPECT_EQ(FormatFormula(GetParam().coefficients), GetParam().text);
}

// LooksLikeFormula takes a bare "-2.5" for a cell's number, so a constant meant for the clipboard
// gets x^0 to be recognised. From degree 1 on an x is there already, and both targets write the
// same text.
TEST(FormatFormula, WritesAConstantForTheClipboardSoThatItPastesAsAFormula) {
  EXPECT_EQ(FormatFormula(Coeffs{-2.5}, FormulaTarget::Clipboard), "-2.5x^0");
  EXPECT_EQ(FormatFormula(Coeffs{}, FormulaTarget::Clipboard), "0x^0");
  EXPECT_EQ(FormatFormula(Coeffs{1, 2}, FormulaTarget::Clipboard), FormatFormula(Coeffs{1, 2}));
}

// Coefficients of 1 and -1 are dropped before x, and zeros below the top are skipped, but a zero
// top is written because it carries the degree, and -0 because its sign would be lost. A number
// with an exponent is followed by "*" before x. LongInteger expects 123456789012345680 because
// doubles of that size are 16 apart and this is the one nearest to the literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFormulaTest,
    testing::Values(WriteCase{"Quadratic", {0.02, -0.3, 1}, "x^2 - 0.3x + 0.02"},
                    WriteCase{"MinusOnes", {-1, -1, -1}, "-x^2 - x - 1"},
                    WriteCase{"ZeroTopKept", {1, 0, 0, 0}, "0x^3 + 1"},
                    WriteCase{"MinusZerosWritten", {-0.0, -0.0, -0.0}, "-0x^2 - 0x - 0"},
                    WriteCase{"Zero", {0}, "0"}, WriteCase{"MinusZero", {-0.0}, "-0"},
                    WriteCase{"Empty", {}, "0"},
                    WriteCase{"ExponentForms", {-1, 1e-300, 2.5e20}, "2.5e+20*x^2 + 1e-300*x - 1"},
                    WriteCase{"Extremes", {kTiny, -kMax}, "-1.7976931348623157e+308*x + 5e-324"},
                    WriteCase{"LongInteger", {123456789012345678.0}, "123456789012345680"}),
    support::ByName());

// Every class of double (subnormals, both zeros, the ends of the range,
// short decimals), in every place of polynomials of every degree.
TEST(FormatFormula, ReadsBackBitForBit) {
  support::RandomDoubles random(24);
  for (int round = 0; round < 3000; ++round) {
    // Constants, and other degrees, as often as each other.
    const Coeffs coefficients = random.Coefficients(1 + random.Below(2) * random.Below(101));
    // Both targets must read back to the same coefficients; the x^0 that the clipboard adds to a
    // constant must not change the value or the degree.
    for (const FormulaTarget target : {FormulaTarget::Text, FormulaTarget::Clipboard}) {
      const std::string text = FormatFormula(coefficients, target);
      const FormulaReading reading = ReadFormula(text, 100);
      // ASSERT ends the test at the first failure, with the text that caused it, instead of
      // repeating the failure through thousands of rounds.
      ASSERT_TRUE(reading) << text << ": " << FormulaErrorMessage(*reading.error);
      ASSERT_EQ(Show(reading.coefficients), Show(coefficients)) << text;
      // Required of the clipboard target only: a constant written as plain text is just a number
      // and is not expected to look like a formula.
      ASSERT_TRUE(target == FormulaTarget::Text || LooksLikeFormula(text)) << text;
    }
  }
}

// Each written number goes through two independent readers, ReadNumber and the StrToFloatDef used
// for cells, and both must return the original bits.
TEST(FormatNumber, ReadsBackBitForBitAsTheCellsReadIt) {
  support::RandomDoubles random(25);
  for (int round = 0; round < 20000; ++round) {
    const double x = random.Next();
    const std::string text = FormatNumber(x);
    const NumberReading reading = ReadNumber(text);
    ASSERT_TRUE(reading) << text;
    ASSERT_EQ(Bits(reading.value), Bits(x)) << text;
    // NAN is the fallback for a text that does not read, so a refusal shows as a mismatch with the
    // number written.
    ASSERT_EQ(Bits(StrToFloatDef(QString::fromStdString(text), NAN)), Bits(x)) << text;
  }
}

// ReadNumber and the cells read the same texts to the same bits.
class ReadNumberTest : public testing::TestWithParam<const char*> {};

// The table holds no expected values: the cells' reading is the reference, and ReadNumber must
// match it in each of three outcomes, which are a number too large, a text that is no number, and
// a value.
TEST_P(ReadNumberTest, AgreesWithTheCells) {
  // The cells' path first passes the text through PlainNumberText, while ReadNumber is given it as
  // it stands and has to cope with group separators and the minus sign U+2212 itself.
  const QString cell = PlainNumberText(QString::fromUtf8(GetParam()));
  const NumberReading reading = ReadNumber(GetParam());
  double value;
  try {
    value = StrToFloatDef(cell, NAN);
  } catch (const ERangeError&) {
    // Too large is an error in both readers, an exception here and an error kind there. The return
    // below is needed because value has not been assigned on this path.
    ASSERT_FALSE(reading);
    EXPECT_EQ(reading.error->kind, FormulaErrorKind::NumberTooLarge);
    return;
  }
  // NaN marks a text the cells do not take as a number. The text "nan" ends up here whether it was
  // refused or parsed, and ReadNumber must refuse it in either case.
  if (std::isnan(value)) {
    EXPECT_FALSE(reading) << reading.value;
    return;
  }
  ASSERT_TRUE(reading) << FormulaErrorMessage(*reading.error);
  EXPECT_EQ(Bits(reading.value), Bits(value));
}

// Several texts sit right beside a rounding boundary. Half the smallest subnormal is about
// 2.47032822920623272e-324, so the text ending in 28e-324 lies above it and rounds up to that
// subnormal, while the one ending in 27e-324 lies below and rounds to 0. Likewise
// 1.7976931348623158e308 exceeds the largest double but is still nearer to it than to 2^1024, so
// it is not an overflow.
INSTANTIATE_TEST_SUITE_P(Cases, ReadNumberTest,
                         testing::Values("-5", "+5", "\u22125", "1,5", "1.5", ".5", "5.", ",5",
                                         "1e-3", "2,5E+4", "1e\u22123", "1\u00A0000",
                                         "\u22121\u2009000\u202F000,25", "12\u00A0345\u00A0678",
                                         "1\u00A000", "1234\u00A0567", "1e-400", "-1e-400",
                                         "2.4703282292062328e-324", "2.4703282292062327e-324",
                                         "1e309", "-1e309", "1.7976931348623158e308", "0e999999999",
                                         "1e", "e5", ".", "1.2.3", "abc", "", "5x", "1/3", "0x10",
                                         "inf", "nan"),
                         support::ByText());

// A pasted text and whether it is to be taken as one formula rather than as cell contents.
struct LooksCase {
  const char* name;
  std::string text;
  bool formula;
};

class LooksLikeFormulaTest : public testing::TestWithParam<LooksCase> {};

TEST_P(LooksLikeFormulaTest, TellsAFormulaFromCellTexts) {
  EXPECT_EQ(LooksLikeFormula(GetParam().text), GetParam().formula);
}

// Looking like a formula does not mean reading as one: "x^2 + 0.3x ?" is true here and an error in
// the table of errors above. In the other direction "1 - 2" reads as a sum but is left to the
// cells, because a date such as 2024-01-05 has the same shape. A second line of content or a tab
// between values makes the text a table, while a line end after the only line does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, LooksLikeFormulaTest,
    testing::Values(
        // Written in x.
        LooksCase{"Quadratic", "x^2 - 0.3x + 0.02", true},
        LooksCase{"Product", "(x - 0.1)(x - 0.3)", true}, LooksCase{"X", "x", true},
        LooksCase{"UpperCaseX", "3X²", true}, LooksCase{"CyrillicX", "х^2 − 1", true},
        LooksCase{"WithLineEndAndSpaces", "  x^2 + 1\r\n", true},
        LooksCase{"ExponentBeforeX", "1e-3x", true},
        LooksCase{"NotReadingStillAFormula", "x^2 + 0.3x ?", true},
        LooksCase{"OtherSingleLetters", "a*x^2 + b", true},
        LooksCase{"UnmatchedParenthesis", "(x", true},
        // Numbers with operators and parentheses.
        LooksCase{"SumInParentheses", "(1+2)", true}, LooksCase{"Times", "2*3", true},
        LooksCase{"Power", "2^10", true}, LooksCase{"Superscript", "5²", true},
        LooksCase{"NegatedParenthesis", "-(5)", true},
        // Numbers as the cells read them.
        LooksCase{"Negative", "-5", false}, LooksCase{"MinusSign", "\u22125", false},
        LooksCase{"DecimalComma", "1,5", false}, LooksCase{"Exponent", "1e-3", false},
        LooksCase{"Grouped", "1\u00A0000", false}, LooksCase{"NumberAndLineEnd", "5\n", false},
        // Numbers that a sum or parentheses alone do not make a formula.
        LooksCase{"Difference", "1 - 2", false}, LooksCase{"Date", "2024-01-05", false},
        LooksCase{"AccountsNegative", "(1\u00A0000)", false},
        LooksCase{"Parenthesised", "(5)", false}, LooksCase{"Fraction", "1/3", false},
        LooksCase{"SpacedDigits", "1 000", false},
        // Columns and rows.
        LooksCase{"Column", "1\n2\n3\n", false}, LooksCase{"ColumnOfFormulas", "x^2\nx + 1", false},
        LooksCase{"SeparatorLines", "x\u2028x", false}, LooksCase{"Row", "x^2\t1", false},
        // Texts.
        LooksCase{"Word", "abc", false}, LooksCase{"WordWithX", "Max", false},
        LooksCase{"FunctionCall", "exp(2x)", false}, LooksCase{"TwoXs", "xx", false},
        LooksCase{"LetterBeforeX", "ax^2", false}, LooksCase{"Units", "10 м²", false},
        LooksCase{"LettersInParentheses", "(a+1)*2", false}, LooksCase{"Empty", "", false},
        LooksCase{"Spaces", " \t\n", false}, LooksCase{"EmptyParentheses", "()", false}),
    support::ByName());

// Each line alone would pass for a formula, so the answer has to come from there being a second
// line. The text has four million characters, far beyond kFormulaMaxLength.
TEST(LooksLikeFormula, StopsAtTheSecondLineOfAHugeClipboard) {
  std::string column;
  for (int i = 0; i < 1'000'000; ++i)
    column += "x+1\n";
  EXPECT_FALSE(LooksLikeFormula(column));
}

}  // namespace
