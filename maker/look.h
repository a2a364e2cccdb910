#pragma once
// What the maker's screens draw alike: a white centred text that leaves the
// label style in force (as every menu text does), the notice line with a
// shared code under it in two halves, and the ring around the chosen tool.

#include <string>
#include <vector>

#include "platform/runtime.h"

namespace zv {

inline constexpr const char* kPickLook = "tool_pick_s";

// White, centred, in `font`; then white, the label font and centred again.
void maker_text(Canvas& canvas, const Runtime& runtime, double x, double y, const std::string& text,
                const std::string& font);

// A notice longer than this many letters takes two lines, split at the space nearest its middle.
inline constexpr std::size_t kNoticeLine = 30;
std::vector<std::string> notice_lines(const std::string& notice);

// The notice at (x, y) in font1, and the code under it in two lines of font2.
void draw_notice(Canvas& canvas, const Runtime& runtime, double x, double y, const std::string& notice,
                 const std::string& code);

}  // namespace zv
