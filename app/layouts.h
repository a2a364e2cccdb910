#pragma once
// Reads assets/screens.txt: each screen's spoken title and which objects
// stand where on it, in creation order. The section [level] is the furniture
// of every level screen; its line `level` marks where each level's own
// objects go, and {level} in its title stands for the level's number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"

namespace zv {

struct ScreenLayouts {
  std::vector<ScreenLayout> screens;  // in file order, without [level]
  std::vector<Placement> level_before;  // level furniture before the level's own objects
  std::vector<Placement> level_after;   // and after them
  std::string level_title;              // with {level} for the number
};

// nullopt and "screens.txt:LINE: what is wrong" in *error on a malformed file.
std::optional<ScreenLayouts> parse_layouts(std::string_view text, std::string* error);

}  // namespace zv
