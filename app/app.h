#pragma once
// The whole game on one runtime: reads the screen layouts and the levels,
// registers every kind (app/kinds.cpp) and screen, and starts on the start-up
// screen. A backend makes a Runtime, then an App on it, calls load() and
// start(), and runs frames.

#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "puzzle/levels.h"

namespace zv {

class App {
 public:
  explicit App(Runtime& runtime, GameSettings settings = {});

  // False with a message naming the file and line on bad content.
  bool load(std::string* error);
  void start();

  Runtime& runtime() { return game_.runtime(); }
  Game& game() { return game_; }
  GameState& state() { return game_.state(); }
  const LevelContent& levels() const { return *levels_; }

  // The backend's word that the player looked away (focus lost, window
  // minimised, page hidden): a level in play pauses.
  void pause_by_itself();

 private:
  std::unique_ptr<LevelContent> levels_;  // before game_, which refers to it
  Game game_;
};

// Every kind of the game, in registration order: name, look, depth, factory.
std::vector<KindDef> game_kinds(Game& game);

}  // namespace zv
