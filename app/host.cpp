/*
 * Owns the catalogue, the runtime and the game, made in the order they depend on each other, and
 * turns the clock's count of due frames into runs of the runtime.
 */
#include "app/host.h"

namespace zv {

Host::Host(AssetSource& assets) : assets_(assets) {
  auto catalogue = load_catalogue(assets_, &error_);
  if (!catalogue) return;
  catalogue_ = std::move(*catalogue);
  ok_ = true;
}

Host::~Host() {
  // The game goes before the runtime it stands on.
  app_.reset();
  runtime_.reset();
}

bool Host::start(Services services, GameSettings settings) {
  if (!ok_ || runtime_) return false;
  ok_ = false;
  services.assets = &assets_;
  runtime_ = std::make_unique<Runtime>(services, catalogue_);
  app_ = std::make_unique<App>(*runtime_, std::move(settings));
  // On failure the runtime stays and ok_ is false, so another start() on this host is refused at
  // once.
  if (!app_->load(&error_)) return false;
  app_->start();
  ok_ = true;
  return true;
}

void Host::step(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->run_frame();
}

void Host::focus_lost() {
  runtime_->let_go();
  app_->pause_by_itself();
}

int Host::run_due_frames(double now) {
  if (runtime_->dialog_open()) {
    clock_.hold(now);
    return 0;
  }
  const int frames = clock_.due(now, runtime_->fps());
  step(frames);
  return frames;
}

}  // namespace zv
