#pragma once
// What every object of the game is handed: the runtime, the game state
// record, the settings and the levels. app/App owns it, registers every kind
// and screen, and starts the game.

#include "game/names.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/runtime.h"

namespace zv {

struct LevelContent;  // puzzle/levels.h

class Game {
 public:
  Game(Runtime& runtime, GameSettings settings, const LevelContent& levels)
      : runtime_(runtime), settings_(std::move(settings)), levels_(levels) {}

  Runtime& runtime() { return runtime_; }
  GameState& state() { return state_; }
  const GameSettings& settings() const { return settings_; }
  const LevelContent& levels() const { return levels_; }

 private:
  Runtime& runtime_;
  GameSettings settings_;
  GameState state_;
  const LevelContent& levels_;
};

}  // namespace zv
