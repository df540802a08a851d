// The text conversions of the form layer: what a cell's text reads as, how a
// double is shown, and that every shown double reads back bit for bit in any
// locale.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ParamNames.h"
#include "QtPrinters.h"
#include "SysUtils.h"
#include "Translation.h"

namespace {

constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Bit-exact equality, so that -0.0 differs from 0.0 and a last-bit rounding
// error shows.
::testing::AssertionResult SameBits(double expected, double actual) {
  if (std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "expected " << std::hexfloat << expected << ", got " << actual;
}

// Sets the default locale for one test and puts the previous one back.
class LocaleGuard {
 public:
  explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleGuard() { QLocale::setDefault(saved_); }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

 private:
  QLocale saved_;
};

const QLocale kRussian(QLocale::Russian, QLocale::Russia);

struct ReadCase {
  const char* text;  // UTF-8
  double value;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

// ---------------------------------------------------------------------------
// StrToFloatDef: accepted texts and their exact values.

class AcceptedText : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AcceptedText, ReadsAsTheCorrectlyRoundedDouble) {
  const String text = QString::fromUtf8(GetParam().text);
  EXPECT_TRUE(SameBits(GetParam().value, StrToFloatDef(text, 7.5)));
  LocaleGuard russian(kRussian);  // the separator read does not depend on the locale
  EXPECT_TRUE(SameBits(GetParam().value, StrToFloatDef(text, 7.5)));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptedText,
    ::testing::Values(
        // The accepted forms.
        ReadCase{"0", 0.0}, ReadCase{"42", 42.0}, ReadCase{"-3", -3.0}, ReadCase{"+7", 7.0},
        ReadCase{"2.5", 2.5}, ReadCase{"2,5", 2.5}, ReadCase{"-2,5", -2.5}, ReadCase{".5", 0.5},
        ReadCase{",5", 0.5}, ReadCase{"5.", 5.0}, ReadCase{"-.5", -0.5}, ReadCase{"1e-3", 0.001},
        ReadCase{"2,5E+4", 25000.0}, ReadCase{"1E5", 1e5}, ReadCase{"5.e2", 500.0},
        ReadCase{"-0", -0.0}, ReadCase{"00012", 12.0}, ReadCase{"1e0005", 1e5},
        // Surrounding white space of any kind: tab, newline, no-break and
        // ideographic spaces.
        ReadCase{"  42  ", 42.0}, ReadCase{"\t-3\n", -3.0}, ReadCase{"\u00a02,5\u00a0", 2.5},
        ReadCase{"\u3000"
                 "1",
                 1.0},
        // Correct rounding.
        ReadCase{"0.1", 0x1.999999999999ap-4}, ReadCase{"9007199254740993", 9007199254740992.0},
        ReadCase{"9007199254740995", 9007199254740996.0},
        ReadCase{"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        ReadCase{"1.7976931348623158e308", DBL_MAX}, ReadCase{"-1.7976931348623158e308", -DBL_MAX},
        // Below the smallest normal: the rounded value, zero or subnormal.
        ReadCase{"1e-310", 0x0.012688b70e62bp-1022}, ReadCase{"4.9e-324", kDenormMin},
        ReadCase{"2.5e-324", kDenormMin}, ReadCase{"2.4e-324", 0.0},
        ReadCase{"2.4703282292062328e-324", kDenormMin},  // just above half the smallest
        ReadCase{"2.4703282292062327e-324", 0.0},         // just below it
        ReadCase{"-2.4e-324", -0.0}, ReadCase{"1e-400", 0.0}, ReadCase{"-1e-400", -0.0},
        ReadCase{"1e-99999999999999999999", 0.0},
        // A zero with any exponent is zero.
        ReadCase{"0e999999", 0.0}, ReadCase{"0.000e99999999999999999999", 0.0}),
    support::ByText());

TEST(StrToFloatDef, ReadsLongDigitStrings) {
  // One million digits each; the exponent brings them back into range.
  const std::string zeros(1'000'000, '0');
  EXPECT_TRUE(SameBits(1.0, StrToFloatDef(QString::fromStdString("1" + zeros + "e-1000000"), 7.5)));
  EXPECT_TRUE(
      SameBits(0.1, StrToFloatDef(QString::fromStdString("0." + zeros + "1e1000000"), 7.5)));
  EXPECT_TRUE(SameBits(0.0, StrToFloatDef(QString::fromStdString("0." + zeros + "1"), 7.5)));
  EXPECT_TRUE(SameBits(
      1.0 / 9, StrToFloatDef(QString::fromStdString("0." + std::string(1'000'000, '1')), 7.5)));
  EXPECT_THROW(StrToFloatDef(QString::fromStdString(std::string(1'000'000, '9')), 7.5),
               ERangeError);
}

// ---------------------------------------------------------------------------
// StrToFloatDef: texts that are not numbers read as the default.

class RefusedText : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedText, ReadsAsTheDefault) {
  const String text = QString::fromUtf8(GetParam());
  EXPECT_TRUE(SameBits(7.5, StrToFloatDef(text, 7.5)));
  EXPECT_TRUE(SameBits(-0.0, StrToFloatDef(text, -0.0)));
}

INSTANTIATE_TEST_SUITE_P(Forms, RefusedText,
                         ::testing::Values(
                             // Empty, blank, letters.
                             "", "   ", "abc", "1a", "a1", "x", "1d5",
                             // Infinities, NaNs, and how FloatToStr writes them.
                             "inf", "-inf", "INF", "-INF", "infinity", "nan", "NAN", "-nan",
                             // Other notations.
                             "0x1p3", "0x10", "0b1", "1_000", "1'000",
                             // Two separators and digit grouping.
                             "1.2.3", "1,2,3", "1,000.5", "1.000,5", "1 000", "1\u00a0000",
                             // Lone signs and separators.
                             "+", "-", ".", ",", "+.", "-,",
                             // Broken exponents.
                             "e5", "E5", ".e5", "1e", "1e+", "1e-", "1e5.5", "1e 5", "1ee5",
                             "1e5e5",
                             // Broken signs and inner spaces.
                             "--1", "+-1", "- 1", "1-", "1 .5",
                             // Digits of other scripts.
                             "\u0661\u0662", "\uff11"),
                         support::ByText());

// ---------------------------------------------------------------------------
// StrToFloatDef: a magnitude beyond the largest double is an error.

class OverflowingText : public ::testing::TestWithParam<const char*> {};

TEST_P(OverflowingText, ThrowsERangeErrorWithTheText) {
  const String text = QString::fromUtf8(GetParam());
  try {
    StrToFloatDef(text, 7.5);
    ADD_FAILURE() << "no ERangeError";
  } catch (const ERangeError& e) {
    EXPECT_EQ(text, e.Text());
    EXPECT_TRUE(e.Message().contains(QStringLiteral("«%1»").arg(text.trimmed())))
        << e.Message().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, OverflowingText,
                         ::testing::Values("1.7976931348623159e308",  // above DBL_MAX + ulp/2
                                           "-1.7976931348623159e308", "1e309", "-1e309",
                                           " 1,5E+400 ", "1e99999999999999999999", "0.0000001e316"),
                         support::ByText());

// ---------------------------------------------------------------------------
// FloatToStr: the shortest text, plain from 0.00001 to below 1e15.

struct ShowCase {
  double value;
  const char* text;
  const char* russianText;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
  *os << std::hexfloat << c.value;
}

class ShownValue : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShownValue, IsTheShortestTextInGeneralFormat) {
  EXPECT_EQ(QString::fromUtf8(GetParam().text), FloatToStr(GetParam().value));
  {
    LocaleGuard russian(kRussian);
    EXPECT_EQ(QString::fromUtf8(GetParam().russianText), FloatToStr(GetParam().value));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ShownValue,
    ::testing::Values(ShowCase{0.0, "0", "0"}, ShowCase{-0.0, "0", "0"}, ShowCase{1.0, "1", "1"},
                      ShowCase{-2.5, "-2.5", "-2,5"}, ShowCase{0.1, "0.1", "0,1"},
                      ShowCase{0.1 + 0.2, "0.30000000000000004", "0,30000000000000004"},
                      ShowCase{1.0 / 3, "0.3333333333333333", "0,3333333333333333"},
                      // No digit grouping.
                      ShowCase{1234567.25, "1234567.25", "1234567,25"},
                      ShowCase{123456789012345.0, "123456789012345", "123456789012345"},
                      // Where the exponent starts.
                      ShowCase{1e-5, "0.00001", "0,00001"},
                      ShowCase{-1.5e-5, "-0.000015", "-0,000015"},
                      ShowCase{9.5e-6, "9.5e-06", "9,5e-06"},
                      ShowCase{999999999999999.9, "999999999999999.9", "999999999999999,9"},
                      ShowCase{1e15, "1e+15", "1e+15"}, ShowCase{1.5e20, "1.5e+20", "1,5e+20"},
                      ShowCase{-1e-300, "-1e-300", "-1e-300"},
                      ShowCase{DBL_MAX, "1.7976931348623157e+308", "1,7976931348623157e+308"},
                      ShowCase{kDenormMin, "5e-324", "5e-324"},
                      // Non-finite values, which the program never makes, are still readable.
                      ShowCase{kInf, "INF", "INF"}, ShowCase{-kInf, "-INF", "-INF"},
                      ShowCase{std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"}),
    support::ByValue());

// ---------------------------------------------------------------------------
// The round trip, in locales with a decimal point, a decimal comma and a
// separator of their own (Arabic's U+066B, which StrToFloatDef does not read,
// so FloatToStr writes a point there).

std::vector<double> RoundTripValues() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                1e-5,
                                1e15,
                                1e23,
                                5e-324,
                                DBL_MIN,
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_EPSILON,
                                1e22,
                                9007199254740993.0,
                                0x1.fffffffffffffp-1023};
  for (const double v : {1e-5, 1e15, DBL_MIN, DBL_MAX, 1.0}) {
    values.push_back(std::nextafter(v, 0.0));
    values.push_back(std::nextafter(v, kInf));
  }
  std::mt19937_64 random(20261222);
  constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  for (int i = 0; i < 100'000; ++i) {
    // Any bit pattern: every exponent equally often.
    const double any = std::bit_cast<double>(random());
    if (std::isfinite(any)) {
      values.push_back(any);
    }
    // A subnormal.
    values.push_back(std::bit_cast<double>(random() & (kMantissa | kSign)));
    // A double near 1, the common case in a table.
    values.push_back(std::bit_cast<double>((random() & (kMantissa | kSign)) |
                                           std::bit_cast<std::uint64_t>(1.0)));
  }
  return values;
}

class RoundTrip : public ::testing::TestWithParam<QLocale> {};

TEST_P(RoundTrip, EveryFiniteDoubleReadsBackAsItself) {
  LocaleGuard locale(GetParam());
  int failures = 0;
  for (const double x : RoundTripValues()) {
    const String text = FloatToStr(x);
    const double back = StrToFloatDef(text, kInf);
    // -0.0 is shown as "0" and reads back as +0.0, equal to it.
    const bool ok = x == 0.0 ? back == 0.0 : SameBits(x, back);
    if (!ok && ++failures <= 10) {
      ADD_FAILURE() << std::hexfloat << x << " shown as \"" << text.toStdString()
                    << "\" reads back as " << back;
    }
  }
  EXPECT_EQ(0, failures);
}

INSTANTIATE_TEST_SUITE_P(Locales, RoundTrip,
                         ::testing::Values(QLocale::c(), kRussian,
                                           QLocale(QLocale::German, QLocale::Germany),
                                           QLocale(QLocale::Arabic, QLocale::Egypt)),
                         [](const auto& info) {
                           return QLocale::languageToCode(info.param.language()).toStdString();
                         });

TEST(FloatToStr, UsesAPointWhereTheLocaleSeparatorCannotBeRead) {
  const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
  ASSERT_NE(u".", arabic.decimalPoint());
  ASSERT_NE(u",", arabic.decimalPoint());
  LocaleGuard locale(arabic);
  EXPECT_EQ(u"2.5", FloatToStr(2.5));
}

// ---------------------------------------------------------------------------
// PlainNumberText: a spreadsheet's number in the form StrToFloatDef reads.

TEST(PlainNumberText, JoinsDigitGroupsAndWritesTheMinusSignAsAHyphen) {
  struct Case {
    const char* text;  // UTF-8
    const char* plain;
  };
  const Case cases[] = {
      {"1\u00a0000", "1000"},
      {"12\u2009345\u2009678,25", "12345678,25"},
      {"\u22121\u202f000", "-1000"},
      {"\u00a0\u22125\u00a0", "-5"},
      {"+999\u00a0999", "+999999"},
      {"1e\u22125", "1e-5"},
      {"1\u00a0000\u2009000", "1000000"},
      // Already plain, or no number even so: as it stands.
      {" 1 000 ", " 1 000 "},
      {" 42 ", " 42 "},
      {"1\u00a000", "1\u00a000"},
      {"1\u00a00000", "1\u00a00000"},
      {"1234\u00a0567", "1234\u00a0567"},
      {"\u00a0000", "\u00a0000"},
      {"1,000\u00a05", "1,000\u00a05"},
      {"1\u00a0\u00a0000", "1\u00a0\u00a0000"},
      {"\u2212", "\u2212"},
      {"\u2212\u22125", "\u2212\u22125"},
      {"5\u2212", "5\u2212"},
      {"\u2212abc", "\u2212abc"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QString::fromUtf8(c.plain), PlainNumberText(QString::fromUtf8(c.text))) << c.text;
  }
}

// What Qt's Russian locale writes ("1 234 567,250", the groups apart by a
// no-break space) reads back as the number.
TEST(PlainNumberText, ReadsTheRussianLocalesGroupedNumbers) {
  for (const double x : {1234567.25, -1000.0, 999.5, -0.125, 1e15}) {
    const QString shown = kRussian.toString(x, 'f', 3);
    EXPECT_TRUE(SameBits(x, StrToFloatDef(PlainNumberText(shown), 7.5))) << shown.toStdString();
  }
}

// ---------------------------------------------------------------------------
// IntToStr.

TEST(IntToStr, IsPlainDecimalInAnyLocale) {
  LocaleGuard russian(kRussian);  // which would group thousands with a space
  EXPECT_EQ(u"0", IntToStr(0));
  EXPECT_EQ(u"100", IntToStr(100));
  EXPECT_EQ(u"-5", IntToStr(-5));
  EXPECT_EQ(u"1000000", IntToStr(1000000));
  EXPECT_EQ(u"-2147483648", IntToStr(INT_MIN));
}

}  // namespace

// The messages are the program's as the window shows them, in Russian.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  InstallTranslations();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
