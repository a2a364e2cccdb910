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

// The words on the controls' looks, by look and frame.
struct LookWords {
  std::string_view look;
  int frame;
  std::string_view words;
};

constexpr std::array kLookWords{
    LookWords{"reset_s", 0, "Reset"},
    LookWords{"back_s", 0, "Back"},
    LookWords{"daily_s", 0, "Daily"},
    LookWords{"highscore_button_s", 0, "Leaderboard"},
    LookWords{"new_highscore_s", 0, "Your Rank"},
    LookWords{"stats_s", 0, "Statistics"},
    LookWords{"mute_s", 0, "Sound On"},
    LookWords{"mute_s", 1, "Sound Off"},
    LookWords{"vibrate_s", 0, "Vibration On"},
    LookWords{"vibrate_s", 1, "Vibration Off"},
    LookWords{"skip_s", 0, "Skip"},
    LookWords{"giveup_s", 0, "Give Up"},
    LookWords{"undo_s", 0, "Undo"},
    LookWords{"restart_s", 0, "Restart"},
    LookWords{"hint_s", 0, "Hint"},
    LookWords{"pause_s", 0, "Pause"},
    LookWords{"ext_final_s", 0, "Exit"},
    LookWords{"final_room_s", 0, "Finale"},
    LookWords{"yesterday_s", 0, "Yesterday"},
    LookWords{"today_s", 0, "Today"},
};

// The number in a kind's name between `head` and `tail` ("red3_m2_o" -> 3), else 0.
int number_in(std::string_view kind, std::string_view head, std::string_view tail) {
  if (kind.size() <= head.size() + tail.size() || kind.substr(0, head.size()) != head ||
      kind.substr(kind.size() - tail.size()) != tail)
    return 0;
  int n = 0;
  for (char c : kind.substr(head.size(), kind.size() - head.size() - tail.size())) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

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

std::optional<std::string> control_name(const AnnounceInput& in) {
  if (in.focus_kind.empty()) return std::nullopt;
  if (const int group = number_in(in.focus_kind, "red", "_m2_o"); group > 0) return "Group " + std::to_string(group);
  if (const int level = number_in(in.focus_kind, "no_", ""); level > 0) return "Level " + std::to_string(level);
  for (const LookWords& w : kLookWords)
    if (w.look == in.focus_look && w.frame == in.focus_frame) return std::string(w.words);
  return std::nullopt;
}

std::optional<std::string> Announcer::next(const AnnounceInput& in) {
  // A focus that moves (or a focused switch that turns) is said at once; the
  // screen's own line as it changes.
  auto focus = control_name(in);
  if (focus && *focus != last_focus_) {
    last_focus_ = *focus;
    return focus;
  }
  if (!focus) last_focus_.clear();
  auto line = announcement(in);
  if (!line || *line == last_) return std::nullopt;
  last_ = *line;
  return line;
}

}  // namespace zv
