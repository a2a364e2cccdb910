#include "backends/web/announcer.h"

#include <array>
#include <cmath>
#include <string_view>

#include "game/text.h"

namespace zv {

namespace {

struct SpokenName {
  std::string_view screen;
  std::string_view words;
};

// Screens other than the levels and the level selects.
constexpr std::array kNames{
    SpokenName{"goto_room", "Zorvanta"},
    SpokenName{"menu_room", "Main menu"},
    SpokenName{"win_room", "You Win"},
    SpokenName{"lose_room", "You Lose"},
    SpokenName{"win_final_room", "All levels solved"},
    SpokenName{"send_hiscore_room", "Sending your time"},
    SpokenName{"DRAW_HISCORE", "Leaderboard"},
    SpokenName{"DRAW_HISCORElocal", "Your rank"},
};

// "menu2_3_room" -> 3; 0 for any other name.
int group_of(std::string_view screen) {
  constexpr std::string_view head = "menu2_", tail = "_room";
  if (screen.size() != head.size() + 1 + tail.size() || screen.substr(0, head.size()) != head ||
      screen.substr(head.size() + 1) != tail)
    return 0;
  const char digit = screen[head.size()];
  return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

}  // namespace

std::optional<std::string> announcement(const AnnounceInput& in) {
  if (in.level > 0) {
    std::string line = "Level " + std::to_string(in.level);
    const double tens = std::floor(in.level_time / 10) * 10;
    if (tens >= 10) line += ", time " + String_Timer(tens);
    return line;
  }
  if (const int group = group_of(in.screen); group > 0)
    return "Group " + std::to_string(group) + ", choose a level";
  for (const SpokenName& name : kNames)
    if (name.screen == in.screen) return std::string(name.words);
  return std::nullopt;
}

std::optional<std::string> Announcer::next(const AnnounceInput& in) {
  // The notice is said every time, also twice alike; the screen's line waits its turn.
  if (in.sound_switches != sound_switches_) {
    sound_switches_ = in.sound_switches;
    if (!in.sound_notice.empty()) return in.sound_notice;
  }
  auto line = announcement(in);
  if (!line || *line == last_) return std::nullopt;
  last_ = *line;
  return line;
}

}  // namespace zv
