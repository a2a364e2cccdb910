/*
 * Sets up the game from its embedded assets and drives it from animation frames. Construction
 * stops at the first failed load, leaving ok_ false. Each tick then runs the frames due, draws
 * once and passes on any announcement.
 */
#include "platform/web/web_game.h"

#include "platform/web/js_api.h"

namespace zv {

WebGame::WebGame(Services services, GameSettings settings) {
  auto catalogue = load_catalogue(assets_, &error_);
  // The pointers stay null here, so check ok() before ticking.
  if (!catalogue) return;
  services.assets = &assets_;
  runtime_ = std::make_unique<Runtime>(services, std::move(*catalogue));
  renderer_ = std::make_unique<Renderer>(runtime_->catalogue());
  game_ = std::make_unique<Game>(*runtime_, std::move(settings));
  if (!game_->load(&error_)) return;
  game_->start();
  ok_ = true;
}

WebGame::~WebGame() = default;

void WebGame::tick(double now_ms) {
  step(clock_.due(now_ms, runtime_->fps()));
  draw();
  const int index = runtime_->screen_index();
  const bool level = index >= 1 && index <= kLevelCount;
  if (auto line = announcer_.next({runtime_->screen(), level ? index : 0, game_->state().time1}))
    zv_js_announce(line->c_str());
}

void WebGame::step(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->run_frame();
}

void WebGame::draw() { renderer_->render(runtime_->draw_list()); }

}  // namespace zv
