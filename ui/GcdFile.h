// The program's file: both polynomials and the tolerance of the numerical
// divisor, as UTF-8 text that a person reads and edits. Standard library and
// polynom/Formula only, so that the file's tests and fuzzer need no Qt; the
// window opens, saves and reports.
//
// The format, as WriteGcdFile writes it:
//
//   # polygcd: два многочлена и точность численного НОД
//   Полином 1 = x^2 - 0.3x + 0.02
//   Полином 2 = x^2 - 0.4x + 0.03
//   Точность = 1e-10
//
// - One setting a line, «имя = значение». The names are «Полином 1»,
//   «Полином 2» and «Точность», each at most once, in any order; letter case
//   and the spaces in a name do not matter («полином1», «ТОЧНОСТЬ»), spaces
//   around '=' are free.
// - A polynomial is a formula in x (polynom/Formula.h: "3(x-1)^2(x+2)",
//   "0x^3 + 1", "1 000,5x − 2"), of degree at most 100; its degree is the
//   highest power written, also with a coefficient of 0. Both are required.
// - «Точность» is a number from 1e-16 to 0.1 ("1e-10", "0,001"); without the
//   line it is 1e-10.
// - Lines that start with '#' (after spaces) are comments; blank lines are
//   ignored. Lines end in LF, CR LF or CR; the file may start with a UTF-8
//   byte order mark. Tabs are spaces; no other control character may appear.
// - Written, every coefficient and the tolerance come as the shortest
//   decimal text that reads back to the same double, so a file read back
//   gives the same bits, the sign of a zero included (see FormatFormula).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Formula.h"

inline constexpr int kGcdFileMaxDegree = 100;
inline constexpr double kGcdFileMinTolerance = 1e-16;
inline constexpr double kGcdFileMaxTolerance = 0.1;
inline constexpr double kGcdFileDefaultTolerance = 1e-10;
// The largest file read, in bytes: the window refuses larger ones before
// reading them; ReadGcdFile refuses them too.
inline constexpr std::size_t kGcdFileMaxSize = std::size_t{1} << 20;

struct GcdFileContent {
  std::vector<double> polynom1;  // ascending powers
  std::vector<double> polynom2;
  double tolerance = kGcdFileDefaultTolerance;
};

enum class GcdFileErrorKind {
  TooLarge,             // more than kGcdFileMaxSize bytes (line 0)
  Binary,               // a control character: below U+0020 but tab, LF and CR; U+007F–U+009F
  NotUtf8,              // a byte that is not valid UTF-8
  NoEquals,             // a line that is neither blank, a comment nor «имя = значение»
  UnknownName,          // a name that is none of the three
  RepeatedName,         // a name given a second time
  MissingPolynom,       // «Полином 1» or «Полином 2» absent (line 0)
  BadFormula,           // a polynomial that does not read, or of degree over 100
  BadTolerance,         // a tolerance that is not a number
  ToleranceOutOfRange,  // a number outside [1e-16, 0.1]
};

struct GcdFileError {
  GcdFileErrorKind kind = GcdFileErrorKind::Binary;
  std::size_t line = 0;  // 1-based; 0 for the file as a whole
  // UnknownName: the name as written. RepeatedName, MissingPolynom: the
  // name as the format spells it. ToleranceOutOfRange: the value as written.
  // All of them cut to 40 characters.
  std::string text;
  std::size_t firstLine = 0;  // RepeatedName: where it was given first
  unsigned char byte = 0;     // NotUtf8: the first byte that is not valid UTF-8
  char32_t code = 0;          // Binary: the control character
  // BadFormula, BadTolerance: where reading stops, its position counted in
  // characters from the start of the line (after a byte order mark).
  std::optional<FormulaError> formula;
};

struct GcdFileReading {
  GcdFileContent content;  // meaningful only without an error
  std::optional<GcdFileError> error;
  explicit operator bool() const { return !error; }
};

// Reads a file's bytes. The first fault found is reported: a control byte or
// invalid UTF-8 anywhere before any line is looked at (a binary file is
// said to be one, not a line of it that does not read), then the lines in
// order, then a missing polynomial.
GcdFileReading ReadGcdFile(std::string_view bytes);

// The file for `content`, LF line ends, ending in a line end. The
// polynomials are written at their length (a zero top coefficient stays), so
// each must have at most kGcdFileMaxDegree + 1 finite coefficients, and the
// tolerance must lie in its range, for the file to read back.
std::string WriteGcdFile(const GcdFileContent& content);

// The Russian reason, without the file's name, which the window puts before
// it: «Строка 3. Не формула: позиция 17, «?»», «Строка 4. Точность 0.5 вне
// пределов от 1e-16 до 0.1», «В файле нет строки «Полином 2 = …»».
std::string GcdFileErrorMessage(const GcdFileError& error);
