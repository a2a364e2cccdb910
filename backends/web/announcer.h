#pragma once
// What the page's live region says for a screen reader: the screen when one
// opens, the level's time every ten seconds, the win, and the control the
// keyboard's focus moves to. WebGame asks after each animation frame that
// the canvas shows; only a changed line is spoken.

#include <optional>
#include <string>

namespace zv {

struct AnnounceInput {
  std::string screen;     // the runtime's screen name
  int level = 0;          // the level of a level screen, 0 elsewhere
  double level_time = 0;  // whole seconds on the level screen (GameState::time1)
  // The control the keyboard's focus stands on ("" for none): kind, look, frame.
  std::string focus_kind;
  std::string focus_look;
  int focus_frame = 0;
};

// The line for this moment; nothing on screens without a spoken name.
std::optional<std::string> announcement(const AnnounceInput& in);
// The name of the focused control ("Group 3", "Level 7", "Sound Off"), if it has one.
std::optional<std::string> control_name(const AnnounceInput& in);

class Announcer {
 public:
  // The line to speak now, when it differs from the last one spoken.
  std::optional<std::string> next(const AnnounceInput& in);

 private:
  std::string last_;
  std::string last_focus_;
};

}  // namespace zv
