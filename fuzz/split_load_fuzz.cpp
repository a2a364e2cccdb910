// split_load on any delimiter and text: no crash, and pieces never hold more than the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t cut = 1 + data[0] % 4;  // delimiters of 1 to 4 characters
  if (size < 1 + cut) return 0;
  const std::string_view delimiter(reinterpret_cast<const char*>(data + 1), cut);
  const std::string_view text(reinterpret_cast<const char*>(data + 1 + cut), size - 1 - cut);
  for (double skip : {0.0, 1.0}) {
    std::size_t total = 0;
    for (const std::string& piece : zv::split_load(delimiter, text, skip)) total += piece.size();
    if (total > text.size() + 2) std::abort();  // "0" and "0" for a text without the delimiter
  }
  (void)zv::String_Timer(text);
  return 0;
}
