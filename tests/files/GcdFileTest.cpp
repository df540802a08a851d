// The program's file: what it writes, that every bit comes back, the
// spellings a person may give it, and the line and reason of a file that
// does not read.
#include "GcdFile.h"

#include <gtest/gtest.h>

#include <string>

#include "Coefficients.h"
#include "ParamNames.h"
#include "RandomDoubles.h"

namespace {

using support::Coeffs;
using support::Show;

TEST(WriteGcdFile, WritesTheFormAPersonReads) {
  const GcdFileContent content{{0.02, -0.3, 1}, {0.03, -0.4, 1}, 1e-10};
  EXPECT_EQ(WriteGcdFile(content),
            "# polygcd: два многочлена и точность численного НОД\n"
            "Полином 1 = x^2 - 0.3x + 0.02\n"
            "Полином 2 = x^2 - 0.4x + 0.03\n"
            "Точность = 1e-10\n");
}

// Random doubles of every class at every degree up to 100, zero tops and
// minus zeros among them, and tolerances across the range.
TEST(WriteGcdFile, ReadsBackBitForBit) {
  support::RandomDoubles random(4);
  for (int round = 0; round < 500; ++round) {
    GcdFileContent content;
    content.polynom1 = random.Coefficients(1 + random.Below(kGcdFileMaxDegree + 1));
    content.polynom2 = random.Coefficients(1 + random.Below(kGcdFileMaxDegree + 1));
    do {
      content.tolerance = std::abs(random.Next());
    } while (
        !(content.tolerance >= kGcdFileMinTolerance && content.tolerance <= kGcdFileMaxTolerance));
    const std::string file = WriteGcdFile(content);
    const GcdFileReading reading = ReadGcdFile(file);
    ASSERT_TRUE(reading) << file << GcdFileErrorMessage(*reading.error);
    ASSERT_EQ(Show(reading.content.polynom1), Show(content.polynom1)) << file;
    ASSERT_EQ(Show(reading.content.polynom2), Show(content.polynom2)) << file;
    ASSERT_EQ(Show(Coeffs{reading.content.tolerance}), Show(Coeffs{content.tolerance})) << file;
  }
}

struct GoodCase {
  const char* name;
  std::string file;
  Coeffs polynom1;
  Coeffs polynom2;
  double tolerance;
};

class ReadGcdFileTest : public testing::TestWithParam<GoodCase> {};

TEST_P(ReadGcdFileTest, ReadsWhatAPersonWrites) {
  const GcdFileReading reading = ReadGcdFile(GetParam().file);
  ASSERT_TRUE(reading) << GcdFileErrorMessage(*reading.error);
  EXPECT_EQ(Show(reading.content.polynom1), Show(GetParam().polynom1));
  EXPECT_EQ(Show(reading.content.polynom2), Show(GetParam().polynom2));
  EXPECT_EQ(reading.content.tolerance, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadGcdFileTest,
    testing::Values(
        GoodCase{
            "NoToleranceGivesTheDefault", "Полином 1 = x\nПолином 2 = 2\n", {0, 1}, {2}, 1e-10},
        GoodCase{"BomCrLfCommentsBlankLines",
                 "\xEF\xBB\xBF# два\r\n\r\n  # ещё\r\nПолином 2=x-1\r\nТочность=0,001\r\n"
                 "Полином 1 = (x-1)^2\r\n",
                 {1, -2, 1},
                 {-1, 1},
                 0.001},
        GoodCase{"CrAlone", "Полином 1 = 1\rПолином 2 = 2\r", {1}, {2}, 1e-10},
        GoodCase{"NamesInAnyCaseAndSpacing",
                 "\tполином1\t=\t0x^2 + 1\nПОЛИНОМ  2 = -0\nточность = 1e-16",
                 {1, 0, 0},
                 {-0.0},
                 1e-16},
        GoodCase{
            "ToleranceAtItsTop", "Полином 1 = 1\nПолином 2 = 1\nТочность = 0.1\n", {1}, {1}, 0.1},
        GoodCase{"FormulaAsTheCellsWriteNumbers",
                 "Полином 1 = 1\u00A0000,5x \u2212 2\nПолином 2 = 1\nТочность = 2,5e\u22124",
                 {-2, 1000.5},
                 {1},
                 2.5e-4}),
    support::ByName());

struct BadCase {
  const char* name;
  std::string file;
  std::size_t line;
  std::string message;
};

class BadGcdFileTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadGcdFileTest, NamesTheLineAndTheReason) {
  const GcdFileReading reading = ReadGcdFile(GetParam().file);
  ASSERT_FALSE(reading);
  EXPECT_EQ(reading.error->line, GetParam().line);
  EXPECT_EQ(GcdFileErrorMessage(*reading.error), GetParam().message);
}

const std::string kBoth = "Полином 1 = x\nПолином 2 = 1\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadGcdFileTest,
    testing::Values(
        BadCase{"Nul", kBoth + "Точность = 1e-10\n" + std::string(1, '\0'), 4,
                "Строка 4. Не текст: управляющий символ U+0000"},
        // A binary file is one even where a line before it does not read.
        BadCase{"ControlAfterABadLine", "мусор\n\x1B[0m", 2,
                "Строка 2. Не текст: управляющий символ U+001B"},
        BadCase{"C1Control", "Полином 1 = x\xC2\x85", 1,
                "Строка 1. Не текст: управляющий символ U+0085"},
        BadCase{"Latin1", "Полином 1 = x\r\n# caf\xE9\r\n", 2,
                "Строка 2. Текст не в кодировке UTF-8: байт 0xE9"},
        BadCase{"Utf16", "\xFF\xFEП\0", 1, "Строка 1. Текст не в кодировке UTF-8: байт 0xFF"},
        BadCase{"Surrogate", "# \xED\xA0\x80", 1,
                "Строка 1. Текст не в кодировке UTF-8: байт 0xED"},
        BadCase{"NoEquals", kBoth + "x^2 + 1\n", 3,
                "Строка 3. Нет знака «=»: строки файла — «Полином 1 = …», «Полином 2 = …», "
                "«Точность = …» и комментарии с «#»"},
        BadCase{"UnknownName", "Полином 3 = x\n", 1,
                "Строка 1. Неизвестное имя «Полином 3»: ожидается «Полином 1», «Полином 2» или "
                "«Точность»"},
        BadCase{"RepeatedName", "Полином 1 = x\n\nполином 1 = 2\n", 3,
                "Строка 3. «Полином 1» уже задан в строке 1"},
        BadCase{"MissingPolynom", "Полином 1 = x\nТочность = 1e-10\n", 0,
                "В файле нет строки «Полином 2 = …»"},
        BadCase{"EmptyFile", "", 0, "В файле нет строки «Полином 1 = …»"},
        // Positions count characters of the whole line.
        BadCase{"FormulaStops", "Полином 1 = x^2 + ?\nПолином 2 = 1\n", 1,
                "Строка 1. Не формула: позиция 19, «?»"},
        BadCase{"FormulaEnds", kBoth.substr(0, kBoth.size() - 1) + " +", 2,
                "Строка 2. Не формула: позиция 16, конец текста"},
        BadCase{"EmptyFormula", "Полином 1 =  \n", 1, "Строка 1. Не формула: текст пуст"},
        BadCase{"DegreeOver100", "Полином 1 = x^100\nПолином 2 = x^101\n", 2,
                "Строка 2. Степень выше 100: позиция 15"},
        BadCase{"ToleranceNotANumber", kBoth + "Точность = 1e-10x\n", 3,
                "Строка 3. Точность не число: позиция 17, «x»"},
        BadCase{"ToleranceMissing", kBoth + "Точность =\n", 3,
                "Строка 3. Точность не число: текст пуст"},
        BadCase{"ToleranceTooLarge", kBoth + "Точность = 0.5\n", 3,
                "Строка 3. Точность 0.5 вне пределов от 1e-16 до 0.1"},
        BadCase{"ToleranceTooSmall", kBoth + "Точность = 1e-17\n", 3,
                "Строка 3. Точность 1e-17 вне пределов от 1e-16 до 0.1"},
        BadCase{"ToleranceBeyondDoubles", kBoth + "Точность = 1e999\n", 3,
                "Строка 3. Точность 1e999 вне пределов от 1e-16 до 0.1"},
        BadCase{"ToleranceNegative", kBoth + "Точность = -1e-10\n", 3,
                "Строка 3. Точность -1e-10 вне пределов от 1e-16 до 0.1"},
        BadCase{"TooLarge", std::string(kGcdFileMaxSize + 1, '#'), 0, "Файл больше 1 МБ"}),
    support::ByName());

TEST(BadGcdFile, QuotesALongNameShortened) {
  const GcdFileReading reading = ReadGcdFile(std::string(100, 'z') + " = 1");
  ASSERT_FALSE(reading);
  EXPECT_EQ(reading.error->text, std::string(40, 'z') + "…");
}

}  // namespace
