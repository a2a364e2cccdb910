#include "backends/web/web_game.h"

#include <algorithm>

#include "backends/web/js_api.h"
#include "puzzle/completion.h"
#include "puzzle/levels.h"

namespace zv {

namespace {

// Frames owed at the first tick for the time the page already showed the
// start-up screen: its whole length (62 frames) and a little more.
constexpr int kMaxShownFrames = 120;

}  // namespace

WebGame::WebGame() : host_(assets_) {}

WebGame::~WebGame() = default;

bool WebGame::start(Services services, GameSettings settings) {
  if (!host_.start(services, std::move(settings))) return false;
  renderer_ = std::make_unique<Renderer>(host_.runtime().catalogue(), Rect{0, 0, kScreenWidth, kScreenHeight});
  return true;
}

void WebGame::tick(double now_ms) {
  // The screen the frames about to run draw: the one open now (a screen
  // they open starts after their drawing).
  const std::string screen = runtime().screen();
  int frames = 0;
  if (!ticked_) {
    ticked_ = true;
    if (shown_ms_ >= 0 && now_ms > shown_ms_) {
      frames = std::min(kMaxShownFrames, static_cast<int>((now_ms - shown_ms_) / 1000.0 * runtime().fps()));
      host_.step(frames);
    }
  }
  frames += host_.run_due_frames(now_ms / 1000.0);
  // The sounds' files are fetched when the first level opens (or the sound is switched on).
  if (!sounds_asked_ && runtime().screen() != screen && in_level()) {
    sounds_asked_ = true;
    zv_js_load_sounds();
  }
  // The page and the live region go by what the canvas shows: a screen
  // whose pictures are still being drawn counts once it is on the canvas.
  if (!draw(frames, now_ms)) return;
  if (screen != shown_screen_) {
    shown_screen_ = screen;
    zv_js_screen_shown(shown_screen_.c_str());
  }
  if (auto line = announcer_.next(runtime())) zv_js_announce(line->c_str());
}

bool WebGame::in_level() {
  Runtime& rt = host_.runtime();
  return host_.game().levels().level(rt.screen_index()) != nullptr || level_controller(rt) != nullptr;
}

bool WebGame::draw(int frames, double now_ms) {
  return renderer_->render(host_.runtime().draw_list(), host_.runtime().fps(), frames, now_ms);
}

}  // namespace zv
