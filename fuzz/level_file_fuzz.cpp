// The level file reader on any bytes: no crash; a level it reads writes back
// and reads again the same, and anything else is refused naming file and line.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zv::LevelParse parsed = zv::parse_level(text, "level07.txt");
  if (!parsed.level) {
    if (parsed.error.rfind("level07.txt:", 0) != 0) std::abort();
    return 0;
  }
  const zv::LevelParse again = zv::parse_level(zv::format_level(*parsed.level), "level07.txt");
  if (!again.level || !(*again.level == *parsed.level)) std::abort();
  (void)zv::level_blocks(*parsed.level);
  (void)zv::level_goal(*parsed.level);
  (void)zv::level_marker(*parsed.level);
  return 0;
}
