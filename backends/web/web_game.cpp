#include "backends/web/web_game.h"

#include "backends/web/js_api.h"

namespace zv {

WebGame::WebGame() : host_(assets_) {}

WebGame::~WebGame() = default;

bool WebGame::start(Services services, GameSettings settings) {
  if (!host_.start(services, std::move(settings))) return false;
  renderer_ = std::make_unique<Renderer>(host_.runtime().catalogue());
  return true;
}

void WebGame::tick(double now_ms) {
  host_.run_due_frames(now_ms / 1000.0);
  draw();
  if (auto line = announcer_.next(runtime())) zv_js_announce(line->c_str());
}

void WebGame::draw() { renderer_->render(host_.runtime().draw_list()); }

}  // namespace zv
