// The program's file: a scan of the bytes for what makes them no text, then
// one line at a time.
#include "GcdFile.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "# polygcd: два многочлена и точность численного НОД";

struct Name {
  std::u32string normalised;  // lower case, no spaces
  std::string_view spelt;     // as the file writes it
};
const std::array<Name, 3> kNames = {{
    {U"полином1", "Полином 1"},
    {U"полином2", "Полином 2"},
    {U"точность", "Точность"},
}};

bool IsControl(char32_t c) {
  return (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r') || (c >= 0x7F && c < 0xA0);
}

char32_t Lower(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'А' && c <= U'Я'))
    return c + 0x20;
  if (c == U'Ё')
    return U'ё';
  return c;
}

// The first `limit` characters of valid UTF-8 text.
std::string Cut(std::string_view text, std::size_t limit) {
  std::size_t bytes = 0;
  for (std::size_t count = 0; bytes < text.size() && count < limit; ++count)
    bytes += DecodeUtf8(text.substr(bytes)).bytes;
  std::string cut(text.substr(0, bytes));
  if (bytes < text.size())
    cut += "…";
  return cut;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty()) {
    const Utf8Char c = DecodeUtf8(text);
    if (!IsFormulaSpace(c.code))
      break;
    text.remove_prefix(c.bytes);
  }
  // Trailing spaces: step back over continuation bytes to each character.
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
      --start;
    if (!IsFormulaSpace(DecodeUtf8(text.substr(start)).code))
      break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::u32string Normalised(std::string_view name) {
  std::u32string out;
  while (!name.empty()) {
    const Utf8Char c = DecodeUtf8(name);
    name.remove_prefix(c.bytes);
    if (!IsFormulaSpace(c.code))
      out += Lower(c.code);
  }
  return out;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text)
    count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

GcdFileError LineError(GcdFileErrorKind kind, std::size_t line) {
  GcdFileError error;
  error.kind = kind;
  error.line = line;
  return error;
}

// The first control character or invalid byte, with its line.
std::optional<GcdFileError> CheckText(std::string_view bytes) {
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Char c = DecodeUtf8(bytes.substr(i));
    if (!c.valid) {
      GcdFileError error = LineError(GcdFileErrorKind::NotUtf8, line);
      error.byte = static_cast<unsigned char>(bytes[i]);
      return error;
    }
    if (IsControl(c.code)) {
      GcdFileError error = LineError(GcdFileErrorKind::Binary, line);
      error.code = c.code;
      return error;
    }
    if (c.code == U'\n' || (c.code == U'\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
      ++line;
    i += c.bytes;
  }
  return std::nullopt;
}

std::string Hex(unsigned value, int digits) {
  std::array<char, 16> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, 16).ptr;
  std::string text(buffer.data(), end);
  for (char& d : text)
    if (d >= 'a' && d <= 'f')
      d = static_cast<char>(d - 'a' + 'A');
  return std::string(text.size() < static_cast<std::size_t>(digits) ? digits - text.size() : 0,
                     '0') +
         text;
}

}  // namespace

GcdFileReading ReadGcdFile(std::string_view bytes) {
  GcdFileReading reading;
  const auto fail = [&](GcdFileError error) {
    reading.error = std::move(error);
    return reading;
  };
  if (bytes.size() > kGcdFileMaxSize)
    return fail(LineError(GcdFileErrorKind::TooLarge, 0));
  if (bytes.substr(0, kBom.size()) == kBom)
    bytes.remove_prefix(kBom.size());
  if (std::optional<GcdFileError> error = CheckText(bytes))
    return fail(*error);

  std::array<std::size_t, kNames.size()> givenAt{};  // 0: not given
  std::size_t lineNumber = 0;
  while (!bytes.empty()) {
    ++lineNumber;
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view line = bytes.substr(0, end);
    if (end == std::string_view::npos) {
      bytes = {};
    } else {
      const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
      bytes.remove_prefix(end + (crlf ? 2 : 1));
    }

    const std::string_view content = Trim(line);
    if (content.empty() || content.front() == '#')
      continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return fail(LineError(GcdFileErrorKind::NoEquals, lineNumber));
    const std::string_view name = line.substr(0, equals);
    const std::u32string normalised = Normalised(name);
    std::size_t which = 0;
    while (which < kNames.size() && kNames[which].normalised != normalised)
      ++which;
    if (which == kNames.size()) {
      GcdFileError error = LineError(GcdFileErrorKind::UnknownName, lineNumber);
      error.text = Cut(Trim(name), 40);
      return fail(error);
    }
    if (givenAt[which] != 0) {
      GcdFileError error = LineError(GcdFileErrorKind::RepeatedName, lineNumber);
      error.text = kNames[which].spelt;
      error.firstLine = givenAt[which];
      return fail(error);
    }
    givenAt[which] = lineNumber;

    const std::string_view value = line.substr(equals + 1);
    const std::size_t column = CharacterCount(line.substr(0, equals + 1));
    const auto inLine = [&](FormulaError error) {
      error.position += column;
      return error;
    };
    if (which < 2) {
      FormulaReading formula = ReadFormula(value, kGcdFileMaxDegree);
      if (!formula) {
        GcdFileError error = LineError(GcdFileErrorKind::BadFormula, lineNumber);
        error.formula = inLine(*formula.error);
        return fail(error);
      }
      (which == 0 ? reading.content.polynom1 : reading.content.polynom2) =
          std::move(formula.coefficients);
      continue;
    }
    const NumberReading number = ReadNumber(value);
    if (!number && number.error->kind != FormulaErrorKind::NumberTooLarge) {
      GcdFileError error = LineError(GcdFileErrorKind::BadTolerance, lineNumber);
      error.formula = inLine(*number.error);
      return fail(error);
    }
    if (!number ||
        !(number.value >= kGcdFileMinTolerance && number.value <= kGcdFileMaxTolerance)) {
      GcdFileError error = LineError(GcdFileErrorKind::ToleranceOutOfRange, lineNumber);
      error.text = Cut(Trim(value), 40);
      return fail(error);
    }
    reading.content.tolerance = number.value;
  }
  for (std::size_t which = 0; which < 2; ++which) {
    if (givenAt[which] == 0) {
      GcdFileError error = LineError(GcdFileErrorKind::MissingPolynom, 0);
      error.text = kNames[which].spelt;
      return fail(error);
    }
  }
  return reading;
}

std::string WriteGcdFile(const GcdFileContent& content) {
  std::string out(kHeader);
  out += '\n';
  out += kNames[0].spelt;
  out += " = " + FormatFormula(content.polynom1) + '\n';
  out += kNames[1].spelt;
  out += " = " + FormatFormula(content.polynom2) + '\n';
  out += kNames[2].spelt;
  out += " = " + FormatNumber(content.tolerance) + '\n';
  return out;
}

std::string GcdFileErrorMessage(const GcdFileError& error) {
  const std::string line = "Строка " + std::to_string(error.line) + ". ";
  switch (error.kind) {
    case GcdFileErrorKind::TooLarge:
      return "Файл больше " + std::to_string(kGcdFileMaxSize / 1024 / 1024) + " МБ";
    case GcdFileErrorKind::Binary:
      return line + "Не текст: управляющий символ U+" + Hex(error.code, 4);
    case GcdFileErrorKind::NotUtf8:
      return line + "Текст не в кодировке UTF-8: байт 0x" + Hex(error.byte, 2);
    case GcdFileErrorKind::NoEquals:
      return line +
             "Нет знака «=»: строки файла — «Полином 1 = …», «Полином 2 = …», «Точность = …» "
             "и комментарии с «#»";
    case GcdFileErrorKind::UnknownName:
      return line + "Неизвестное имя «" + error.text +
             "»: ожидается «Полином 1», «Полином 2» или «Точность»";
    case GcdFileErrorKind::RepeatedName:
      return line + "«" + error.text + "» уже задан в строке " + std::to_string(error.firstLine);
    case GcdFileErrorKind::MissingPolynom:
      return "В файле нет строки «" + error.text + " = …»";
    case GcdFileErrorKind::BadFormula:
      return line + FormulaErrorMessage(*error.formula);
    case GcdFileErrorKind::BadTolerance:
      return line + FormulaErrorMessage(*error.formula, "Точность не число");
    case GcdFileErrorKind::ToleranceOutOfRange:
      return line + "Точность " + error.text + " вне пределов от " +
             FormatNumber(kGcdFileMinTolerance) + " до " + FormatNumber(kGcdFileMaxTolerance);
  }
  return line;
}
