#pragma once
// What every object of the game is handed: the runtime, the game state
// record, the player's records, the settings and the levels. app/App owns
// it, registers every kind and screen, and starts the game.

#include <string>
#include <string_view>

#include "game/names.h"
#include "game/records.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/runtime.h"

namespace zv {

struct LevelContent;  // puzzle/levels.h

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

 private:
  Runtime& runtime_;
  GameSettings settings_;
  GameState state_;
  Records records_;
  const LevelContent& levels_;
};

}  // namespace zv
