#pragma once
// What every object of the game is handed: the runtime, the game state
// record, the player's records, the settings and the levels. app/App owns
// it, registers every kind and screen, and starts the game.

#include <set>
#include <string>
#include <string_view>

#include "game/names.h"
#include "game/records.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/runtime.h"

namespace zv {

struct LevelContent;  // puzzle/levels.h
struct Level;

class Game {
 public:
  Game(Runtime& runtime, GameSettings settings, const LevelContent& levels)
      : runtime_(runtime), settings_(std::move(settings)), levels_(levels) {}

  Runtime& runtime() const { return runtime_; }
  GameState& state() { return state_; }
  const GameState& state() const { return state_; }
  Records& records() { return records_; }
  const Records& records() const { return records_; }
  const GameSettings& settings() const { return settings_; }
  const LevelContent& levels() const { return levels_; }

  // Turns music and sounds off or on, and keeps the choice in records.ini.
  void set_muted(bool muted) {
    records_.muted = muted;
    runtime_.audio().set_muted(muted);
    write_records(runtime_, records_);
  }

  // Vibration on a slide and a solve (screens/vibration.h): on unless the
  // player switched it off.
  bool vibration_on() const { return vibration_on_; }
  void set_vibration_on(bool on) { vibration_on_ = on; }

  // A level on a screen of its own, not one of the 45 level screens (the
  // puzzle of the day): the level controls and keys act on it there.
  void set_screen_level(std::string screen, const Level* level) {
    screen_level_screen_ = std::move(screen);
    screen_level_ = level;
  }
  const Level* screen_level(std::string_view screen) const {
    return screen == screen_level_screen_ ? screen_level_ : nullptr;
  }

  // Kinds the player can press; the keyboard focus moves between them.
  void mark_control(std::string_view kind) { controls_.insert(std::string(kind)); }
  bool is_control(std::string_view kind) const { return controls_.count(std::string(kind)) > 0; }

 private:
  Runtime& runtime_;
  GameSettings settings_;
  GameState state_;
  Records records_;
  const LevelContent& levels_;
  std::set<std::string> controls_;
  std::string screen_level_screen_;
  const Level* screen_level_ = nullptr;
  bool vibration_on_ = true;
};

}  // namespace zv
