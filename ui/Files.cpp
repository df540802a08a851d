#include "Files.h"

#include <cmath>

#include "TextFile.h"

std::optional<GcdFileContent> OpenGcdFile(const String& path, String& error) {
  const std::optional<QByteArray> bytes = ReadTextFile(path, kGcdFileMaxSize, error);
  if (!bytes)
    return std::nullopt;
  GcdFileReading reading = ReadGcdFile(std::string_view(bytes->constData(), bytes->size()));
  if (!reading) {
    error =
        String("Файл %1 не открыт. %2.")
            .arg(QuotedFileName(path), String::fromStdString(GcdFileErrorMessage(*reading.error)));
    return std::nullopt;
  }
  return std::move(reading.content);
}

bool SaveGcdFile(const String& path, const GcdFileContent& content, String& error) {
  const std::string text = WriteGcdFile(content);
  return SaveTextFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())), error);
}

String CoefficientText(double value) {
  return value == 0 && std::signbit(value) ? String("-0") : FloatToStr(value);
}
