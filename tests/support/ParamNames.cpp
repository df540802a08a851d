#include "ParamNames.h"

#include <cstdio>

namespace support {

namespace {

const char* Spelt(char c) {
  switch (c) {
    case ' ':
      return "space";
    case '\t':
      return "tab";
    case '\n':
      return "newline";
    case '.':
      return "point";
    case ',':
      return "comma";
    case '+':
      return "plus";
    case '-':
      return "minus";
    case '_':
      return "underscore";
    case '\'':
      return "apostrophe";
    default:
      return nullptr;
  }
}

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string TextCaseName(std::string_view text) {
  if (text.empty()) {
    return "empty";
  }
  // Each spelt-out character stands between underscores, so a name splits
  // back into one text only; runs of underscores collapse to one.
  std::string name;
  auto separate = [&name] {
    if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  };
  for (char c : text) {
    if (IsAsciiAlnum(c)) {
      name += c;
      continue;
    }
    separate();
    if (const char* word = Spelt(c)) {
      name += word;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
      name += hex;
    }
    name += '_';
  }
  if (name.back() == '_') {
    name.pop_back();
  }
  return name;
}

std::string DoubleCaseName(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return TextCaseName(text);
}

}  // namespace support
