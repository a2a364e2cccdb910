#pragma once
// The game as a whole: owns the game state record, registers every object
// kind and screen with the runtime, and starts on goto_room. A backend makes
// a Runtime, then a Game on it, calls load() and start(), and runs frames.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/records.h"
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

  Runtime& runtime() const { return runtime_; }
  GameState& state() { return state_; }
  const GameState& state() const { return state_; }
  Records& records() { return records_; }
  const Records& records() const { return records_; }

  // Turns music and sounds off or on, and keeps the choice in records.ini.
  void set_muted(bool muted);
  // The backend's word that the player looked away (focus lost, window
  // minimised, page hidden): a level in play pauses.
  void pause_by_itself();

  // Kinds the player can press; the keyboard focus moves between them.
  void mark_control(std::string_view kind) { controls_.insert(std::string(kind)); }
  bool is_control(std::string_view kind) const { return controls_.count(std::string(kind)) > 0; }
  const GameSettings& settings() const { return settings_; }
  const LevelContent& levels() const { return *levels_; }

 private:
  Runtime& runtime_;
  GameSettings settings_;
  GameState state_;
  Records records_;
  std::unique_ptr<LevelContent> levels_;
  std::set<std::string> controls_;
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
void register_record_kinds(Runtime& runtime, Game& game);
// The keyboard and game-controller keys: the runtime's one key listener.
void install_keyboard(Runtime& runtime, Game& game);

}  // namespace zv
