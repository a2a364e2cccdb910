#pragma once
// The game as a whole: owns the game state record, registers every object
// kind and screen with the runtime, and starts on goto_room. A backend makes
// a Runtime, then a Game on it, calls load() and start(), and runs frames.

#include <memory>
#include <string>
#include <vector>

#include "game/settings.h"
#include "game/state.h"
#include "platform/runtime.h"

namespace zv {

struct LevelContent;

class Game {
 public:
  explicit Game(Runtime& runtime, GameSettings settings = {});
  ~Game();

  // Reads the screen layouts and levels; false with a message naming the file
  // and line on bad content.
  bool load(std::string* error);
  void start();

  Runtime& runtime() { return runtime_; }
  GameState& state() { return state_; }
  const GameSettings& settings() const { return settings_; }
  const LevelContent& levels() const { return *levels_; }

 private:
  Runtime& runtime_;
  GameSettings settings_;
  GameState state_;
  std::unique_ptr<LevelContent> levels_;
};

// The screen of level N: room1 … room20, room_21 … room_45.
std::string level_screen_name(int level);
constexpr int kLevelCount = 45;

// Each subsystem registers its kinds (kinds.cpp of each folder).
void register_startup_kinds(Runtime& runtime, Game& game);
void register_puzzle_kinds(Runtime& runtime, Game& game);
void register_effect_kinds(Runtime& runtime, Game& game);
void register_screen_kinds(Runtime& runtime, Game& game);
void register_leaderboard_kinds(Runtime& runtime, Game& game);

}  // namespace zv
