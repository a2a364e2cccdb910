// Reader of art/palette.txt.
#include "art/check/palette.h"

#include <sstream>

namespace zv::art {

std::optional<std::vector<PaletteEntry>> parse_palette(const std::string& text) {
  std::vector<PaletteEntry> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, hex, shape, more;
    // A blank line yields no word and is skipped as a comment is. Leading spaces are passed over
    // before the # is looked for.
    if (!(words >> name) || name[0] == '#') continue;
    // A row has exactly three words; a fourth, even a remark at the end, rejects the whole text.
    if (!(words >> hex >> shape) || (words >> more)) return std::nullopt;
    if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
    unsigned value = 0;
    try {
      // stoul stops quietly at the first character that is no hex digit, so the count is checked:
      // #12zz56 uses 2 characters, not 6. With no digit at all it throws.
      std::size_t used = 0;
      value = static_cast<unsigned>(std::stoul(hex.substr(1), &used, 16));
      if (used != 6) return std::nullopt;
    } catch (...) {
      return std::nullopt;
    }
    // For #1a2b3c the shifts give 26, 43 and 60.
    out.push_back({name, Rgb{double(value >> 16), double((value >> 8) & 0xff), double(value & 0xff)}, shape});
  }
  return out;
}

}  // namespace zv::art
