// The program's file of both polynomials and the tolerance (ui/GcdFile.h
// gives its format), opened and saved with the user's words for every way
// it can fail.
#pragma once

#include <optional>

#include "GcdFile.h"
#include "SysUtils.h"

// The content of the file at `path`; none when it cannot be read or is not
// such a file, and `error` then says why, naming the file and the line.
std::optional<GcdFileContent> OpenGcdFile(const String& path, String& error);

// Writes `content` to `path` whole or not at all; false with `error`, which
// names the file, when it failed.
bool SaveGcdFile(const String& path, const GcdFileContent& content, String& error);

// A coefficient as a table cell holds it once read from a file or a
// formula: the text FloatToStr writes, which reads back to the same double,
// and "-0" for a negative zero, which FloatToStr writes as "0".
String CoefficientText(double value);
