/*
 * Reads the screen file line by line, with the last section header deciding where titles and
 * objects are stored. Objects of an ordinary section go to the screen added last; those of [level]
 * go to one of two lists, before or after its mark. The first malformed line ends the parse, and
 * no partial result is returned.
 */
#include "app/layouts.h"

#include <string>
#include <vector>

#include "platform/ini.h"
#include "platform/text_lines.h"

namespace zv {

std::optional<ScreenLayouts> parse_layouts(std::string_view text, std::string* error) {
  ScreenLayouts out;
  int number = 0;
  enum { None, Screen, Level } where = None;
  bool level_mark = false;
  auto fail = [&](const std::string& what) {
    if (error) *error = "screens.txt:" + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  for (std::string_view line : lines_of(text)) {
    ++number;
    const std::vector<std::string> w = words_of(line.substr(0, line.find('#')));
    if (w.empty()) continue;
    if (w[0].front() == '[') {
      if (w.size() != 1 || w[0].back() != ']' || w[0].size() < 3)
        return fail("a section line is [name]");
      std::string name = w[0].substr(1, w[0].size() - 2);
      // [level] makes no screen and is not checked for repeats: a second one goes on filling the
      // same lists, with the mark kept.
      if (name == "level") {
        where = Level;
      } else {
        for (const ScreenLayout& s : out.screens)
          if (s.name == name) return fail("screen " + name + " is laid out twice");
        out.screens.push_back({name, {}});
        where = Screen;
      }
      continue;
    }
    if (where == None) return fail("an object before the first [screen]");
    if (w[0] == "title") {
      // title "WORDS": the rest of the line, inside its quotes.
      const std::string_view text = line.substr(0, line.find('#'));
      const std::size_t open = text.find('"'), close = text.rfind('"');
      // A lone quote makes open and close equal and is refused, as is anything but space after the
      // last quote. For title "A" open is 6 and close 8, so one character is taken.
      if (open == std::string_view::npos || close == open || text.find_first_not_of(" \t\r", close + 1) != std::string_view::npos)
        return fail("expected: title \"WORDS\"");
      std::string& title = where == Screen ? out.screens.back().title : out.level_title;
      // Empty means not yet set, which holds because an empty title is refused below.
      if (!title.empty()) return fail("a second title");
      title = std::string(text.substr(open + 1, close - open - 1));
      if (title.empty()) return fail("an empty title");
      continue;
    }
    if (where == Level && w.size() == 1 && w[0] == "level") {
      if (level_mark) return fail("`level` stands twice in [level]");
      level_mark = true;
      continue;
    }
    if (w.size() != 3 && w.size() != 4) return fail("expected: kind x y [sprite]");
    auto x = parse_number(w[1]);
    auto y = parse_number(w[2]);
    if (!x || !y) return fail("position is not a number");
    Placement p{w[0], *x, *y, w.size() == 4 ? w[3] : std::string()};
    if (where == Screen)
      out.screens.back().objects.push_back(p);
    else
      (level_mark ? out.level_after : out.level_before).push_back(p);
  }
  return out;
}

}  // namespace zv
