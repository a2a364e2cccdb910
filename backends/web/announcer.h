#pragma once
// What the page's live region says for a screen reader: the screen when one
// opens, the level's time every ten seconds, the win, and the sound switch's
// notice each time M switches it. WebGame asks after each animation frame's
// steps; only a changed line is spoken.

#include <optional>
#include <string>

namespace zv {

struct AnnounceInput {
  std::string screen;     // the runtime's screen name
  int level = 0;          // the level of a level screen, 0 elsewhere
  double level_time = 0;  // whole seconds on the level screen (GameState::time1)
  int sound_switches = 0;  // Game::sound_switches(): a new count is a new notice
  std::string sound_notice{};  // its text, "Sound Off" or "Sound On"
};

// The line for this moment; nothing on screens without a spoken name.
std::optional<std::string> announcement(const AnnounceInput& in);

class Announcer {
 public:
  // The line to speak now, when it differs from the last one spoken.
  std::optional<std::string> next(const AnnounceInput& in);

 private:
  std::string last_;
  int sound_switches_ = 0;
};

}  // namespace zv
