// The INI reader on any bytes: no crash, and what it reads it writes back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zv::IniData parsed = zv::parse_ini(text);
  // Values without line breaks and keys/sections of plain characters must round-trip.
  const zv::IniData again = zv::parse_ini(zv::format_ini(parsed));
  for (const auto& [section, keys] : parsed) {
    if (section.find_first_of("]\n\r") != std::string::npos) continue;
    for (const auto& [key, value] : keys) {
      if (key.find_first_of("=\n\r;#[") != std::string::npos || key.empty()) continue;
      auto s = again.find(section);
      if (s == again.end() || s->second.find(key) == s->second.end() || s->second.at(key) != value)
        std::abort();
    }
  }
  (void)zv::parse_number(text);
  return 0;
}
