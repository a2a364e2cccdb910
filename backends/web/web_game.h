#pragma once
// The game in the browser: the host (backends/host/host.h) on a set of
// services, run at the game's own frame rate from the browser's animation
// frames and drawn once per animation frame. main.cpp makes the page's game
// on the browser services when the page has loaded; the test hooks also make
// scripted ones on recording services.

#include <memory>
#include <string>

#include "backends/host/host.h"
#include "backends/web/renderer.h"
#include "platform/dir_store.h"

namespace zv {

// Where the game's text content (lists, layouts, levels) sits in the build's
// in-memory file system.
inline constexpr const char* kWebAssetDir = "/assets";

class WebGame {
 public:
  // Reads the lists from the build's own assets.
  WebGame();
  ~WebGame();

  const Catalogue& catalogue() const { return host_.catalogue(); }
  // Every service but `assets` must be set; the assets are the build's own.
  bool start(Services services, GameSettings settings);

  // False when the game's content failed to load (see error()).
  bool ok() const { return host_.ok() && host_.started(); }
  const std::string& error() const { return host_.error(); }

  // One animation frame: runs the simulation frames that are due, then draws.
  void tick(double now_ms);
  // Runs frames regardless of the clock (scripts).
  void step(int frames) { host_.step(frames); }
  void draw() const;

  Runtime& runtime() { return host_.runtime(); }
  Game& game() { return host_.game(); }

 private:
  DirAssets assets_;
  Host host_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace zv
