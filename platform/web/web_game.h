#pragma once
// The game in the browser: the runtime and the game on a set of services,
// run at the game's own frame rate from the browser's animation frames and
// drawn once per animation frame. main.cpp makes the page's game on the
// browser services when the page has loaded; the test hooks also make
// scripted ones on recording services.

#include <memory>
#include <string>

#include "game/game.h"
#include "platform/runtime.h"
#include "platform/web/announcer.h"
#include "platform/web/embedded_assets.h"
#include "platform/web/frame_clock.h"
#include "platform/web/renderer.h"

namespace zv {

class WebGame {
 public:
  // Every service but `assets` must be set; the assets are the build's own.
  WebGame(Services services, GameSettings settings);
  ~WebGame();

  // False when the game's content failed to load (see error()).
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // One animation frame: runs the simulation frames that are due, then draws
  // and tells the live region what changed.
  void tick(double now_ms);
  // Runs frames regardless of the clock (scripts).
  void step(int frames);
  void draw();

  Runtime& runtime() { return *runtime_; }
  Game& game() { return *game_; }

 private:
  EmbeddedAssets assets_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Renderer> renderer_;
  WebFrameClock clock_;
  Announcer announcer_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace zv
