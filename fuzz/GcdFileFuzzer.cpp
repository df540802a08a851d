// The file reader on any bytes: it returns (AddressSanitizer quiet), and
// - a file that reads has two polynomials of 1 to 101 finite coefficients
//   and a tolerance in its range, and written with WriteGcdFile it reads
//   back to the same bits, and writes again the same text;
// - a file that does not read names a line within it (0 for the file as a
//   whole) and gives a message of valid UTF-8.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Coefficients.h"
#include "GcdFile.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view bytes) {
  std::fprintf(stderr, "gcd_file_fuzzer: %s (%zu bytes)\n", what, bytes.size());
  std::abort();
}

bool ValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Char c = DecodeUtf8(text);
    if (!c.valid)
      return false;
    text.remove_prefix(c.bytes);
  }
  return true;
}

bool Readable(const std::vector<double>& p) {
  if (p.empty() || p.size() > kGcdFileMaxDegree + 1)
    return false;
  for (const double x : p)
    if (!std::isfinite(x))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const GcdFileReading reading = ReadGcdFile(bytes);
  if (!reading) {
    std::size_t lines = 1;
    for (const char c : bytes)
      lines += c == '\n' || c == '\r';
    if (reading.error->line > lines)
      Fail("an error beyond the last line", bytes);
    const std::string message = GcdFileErrorMessage(*reading.error);
    if (message.empty() || !ValidUtf8(message))
      Fail("an error message that is not text", bytes);
    return 0;
  }
  const GcdFileContent& content = reading.content;
  if (!Readable(content.polynom1) || !Readable(content.polynom2))
    Fail("a polynomial the window cannot hold", bytes);
  if (!(content.tolerance >= kGcdFileMinTolerance && content.tolerance <= kGcdFileMaxTolerance))
    Fail("a tolerance out of its range", bytes);

  const std::string written = WriteGcdFile(content);
  const GcdFileReading back = ReadGcdFile(written);
  if (!back)
    Fail("the file written does not read", bytes);
  using support::Show;
  if (Show(back.content.polynom1) != Show(content.polynom1) ||
      Show(back.content.polynom2) != Show(content.polynom2) ||
      Show(std::vector<double>{back.content.tolerance}) !=
          Show(std::vector<double>{content.tolerance}))
    Fail("the file written reads back to other bits", bytes);
  if (WriteGcdFile(back.content) != written)
    Fail("the file written writes otherwise", bytes);
  return 0;
}
