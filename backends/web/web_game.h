#pragma once
// The game in the browser: the host (app/host.h) on a set of
// services, run at the game's own frame rate from the browser's animation
// frames and drawn once per animation frame (only when the drawing changed),
// telling the live region what changed. main.cpp makes the page's game
// on the browser services when the page has loaded; the test hooks also make
// scripted ones on recording services.

#include <memory>
#include <string>

#include "app/host.h"
#include "backends/web/announcer.h"
#include "backends/web/embedded_assets.h"
#include "backends/web/renderer.h"

namespace zv {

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

  // One animation frame: runs the simulation frames that are due, then draws
  // and hands the live region its line.
  void tick(double now_ms);
  // The page showed the start-up screen from `shown_ms` on (the animation
  // frames' clock): the first tick runs the frames due since then at once, so
  // the start-up screen's time passes while the module loads.
  void count_frames_from(double shown_ms) { shown_ms_ = shown_ms; }
  // Runs frames regardless of the clock (scripts).
  void step(int frames) { host_.step(frames); }
  // Draws the frame, `frames` game frames after the last drawing, at
  // `now_ms` (the animation frames' clock); false while it waits for its
  // pictures.
  bool draw(int frames = 1, double now_ms = 0);

  // On a level's screen (one of the 45, or the puzzle of the day's).
  bool in_level();

  void focus_lost() { host_.focus_lost(); }

  Runtime& runtime() { return host_.runtime(); }
  Game& game() { return host_.game(); }
  App& app() { return host_.app(); }

 private:
  EmbeddedAssets assets_;
  Host host_;
  std::unique_ptr<Renderer> renderer_;
  Announcer announcer_;
  double shown_ms_ = -1;
  bool ticked_ = false;
  bool sounds_asked_ = false;
  std::string shown_screen_;
};

}  // namespace zv
