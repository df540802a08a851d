// Names for the cases of a parameterised test that stay the same from build to
// build and read as what they test: GoogleTest would otherwise print a case's
// bytes, pointers included, into the test's name.
#pragma once

#include <string>
#include <string_view>

namespace support {

// A text case as a test name: letters and digits as they stand, every other
// character spelt out ("2,5E+4" is "2_comma_5E_plus_4", "" is "empty"), bytes
// beyond ASCII in hexadecimal ("x" and two digits). Two cases that come out
// alike make GoogleTest refuse the suite at start, so a clash shows at once.
std::string TextCaseName(std::string_view text);

// For a case table whose rows carry their own `name`.
struct ByName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// A double as a test name, from its bits: "0x1.8p+1" is "0x1_8p_plus_1".
std::string DoubleCaseName(double value);

// For a table of texts, or of cases that carry their `text`.
struct ByText {
  template <class Info>
  std::string operator()(const Info& info) const {
    return TextCaseName(TextOf(info.param));
  }
  static std::string_view TextOf(const char* text) { return text; }
  template <class Case>
  static std::string_view TextOf(const Case& c) {
    return c.text;
  }
};

// For a table of cases that carry a double `value`.
struct ByValue {
  template <class Info>
  std::string operator()(const Info& info) const {
    return DoubleCaseName(info.param.value);
  }
};

}  // namespace support
