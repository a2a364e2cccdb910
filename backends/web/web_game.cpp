#include "platform/web/web_game.h"

namespace zv {

WebGame::WebGame(Services services, GameSettings settings) : assets_(kWebAssetDir) {
  auto catalogue = load_catalogue(assets_, &error_);
  if (!catalogue) return;
  services.assets = &assets_;
  runtime_ = std::make_unique<Runtime>(services, std::move(*catalogue));
  renderer_ = std::make_unique<Renderer>(runtime_->catalogue());
  game_ = std::make_unique<App>(*runtime_, std::move(settings));
  if (!game_->load(&error_)) return;
  game_->start();
  ok_ = true;
}

WebGame::~WebGame() = default;

void WebGame::tick(double now_ms) {
  step(clock_.due(now_ms, runtime_->fps()));
  draw();
}

void WebGame::step(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->run_frame();
}

void WebGame::draw() const { renderer_->render(runtime_->draw_list()); }

}  // namespace zv
