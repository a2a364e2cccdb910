/*
 * Draws the centred texts of the maker's screens, and stacks a notice and a level code below one
 * another by moving y down as lines are drawn.
 */
#include "maker/look.h"

#include <cstdlib>

#include "screens/look.h"

namespace zv {

void maker_text(Canvas& canvas, const Runtime& runtime, double x, double y, const std::string& text,
                const std::string& font) {
  canvas.set_color(kWhite);
  canvas.set_font(font);
  canvas.set_halign(HAlign::Center);
  canvas.draw_text(x, y, text);
  use_label_style(canvas, runtime);
}

std::vector<std::string> notice_lines(const std::string& notice) {
  // Exactly 30 letters still fit on one line. "A name has up to 16 letters, digits, spaces and -"
  // has 49, middle 24; the space at 28 beats the one at 19, so it breaks after "letters,". On a
  // tie the earlier space wins, and without a space the notice stays whole.
  if (notice.size() <= kNoticeLine) return {notice};
  // At the space nearest the middle.
  std::size_t best = std::string::npos;
  for (std::size_t i = notice.find(' '); i != std::string::npos; i = notice.find(' ', i + 1))
    if (best == std::string::npos || std::abs(static_cast<long>(i) - static_cast<long>(notice.size() / 2)) <
                                         std::abs(static_cast<long>(best) - static_cast<long>(notice.size() / 2)))
      best = i;
  if (best == std::string::npos) return {notice};
  return {notice.substr(0, best), notice.substr(best + 1)};
}

void draw_notice(Canvas& canvas, const Runtime& runtime, double x, double y, const std::string& notice,
                 const std::string& code) {
  if (!notice.empty())
    for (const std::string& line : notice_lines(notice)) {
      maker_text(canvas, runtime, x, y, line, "font1");
      y += 38;
    }
  if (code.empty()) return;
  // Takes back most of the last 38 step: under one line the code stands at y + 50 and y + 78. An
  // odd length puts the extra letter in the first half, 9 as 5 and 4.
  y -= 32;
  const std::size_t half = (code.size() + 1) / 2;
  maker_text(canvas, runtime, x, y + 44, code.substr(0, half), "font2");
  maker_text(canvas, runtime, x, y + 72, code.substr(half), "font2");
}

}  // namespace zv
