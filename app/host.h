#pragma once
// The game on a backend's services, built the same way on every backend:
// the sprite, sound and font lists from the assets, the runtime on the
// services, the game on the runtime, started on the start-up screen. The
// backend then runs frames by count (scripts) or by real time, and real
// time holds while a dialog is open.
//
//   Host host(assets);                     // reads the catalogue
//   ... make the services, some from host.catalogue() ...
//   host.start(services, settings);        // runtime, game, start
//   host.run_due_frames(now);              // once per displayed frame

#include <memory>
#include <string>

#include "app/app.h"
#include "platform/frame_clock.h"

namespace zv {

class Host {
 public:
  explicit Host(AssetSource& assets);
  ~Host();

  // The lists, read by the constructor (empty when they failed: see ok()).
  const Catalogue& catalogue() const { return catalogue_; }
  // Makes the runtime on `services` (their assets are the host's), the game
  // on it, and starts it. False with error() on bad content.
  bool start(Services services, GameSettings settings);

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  Runtime& runtime() { return *runtime_; }
  const Runtime& runtime() const { return *runtime_; }
  App& app() { return *app_; }
  Game& game() { return app_->game(); }
  bool started() const { return app_ != nullptr; }

  // Runs `frames` frames now, whatever the clock says (scripts, tests).
  void step(int frames);
  // Real time, `now` in seconds of a monotonic clock: runs the frames due.
  // While a dialog is open the game holds and owes no time, so that it goes
  // on where it stood when the answer comes. Returns the frames run.
  int run_due_frames(double now);
  // The backend holds the game itself (its window is hidden).
  void hold(double now) { clock_.hold(now); }
  // The player looked away: the window lost the focus or was minimised, the
  // page was hidden. The keys held and the pointer are let go (their
  // releases may never come) and a level in play pauses.
  void focus_lost();

 private:
  AssetSource& assets_;
  Catalogue catalogue_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<App> app_;
  FrameClock clock_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace zv
