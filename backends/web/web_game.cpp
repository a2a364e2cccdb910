#include "backends/web/web_game.h"

#include <algorithm>

#include "backends/web/js_api.h"
#include "app/keyboard.h"
#include "game/names.h"

namespace zv {

WebGame::WebGame() : host_(assets_) {}

WebGame::~WebGame() = default;

bool WebGame::start(Services services, GameSettings settings) {
  if (!host_.start(services, std::move(settings))) return false;
  renderer_ = std::make_unique<Renderer>(host_.runtime().catalogue(), Rect{0, 0, kScreenWidth, kScreenHeight});
  return true;
}

namespace {

// Frames owed at the first tick for the time the page already showed the
// start-up screen: its whole length (62 frames) and a little more.
constexpr int kMaxShownFrames = 120;

}  // namespace

AnnounceInput WebGame::screen_shown() {
  const int index = runtime().screen_index();
  const bool level = index >= 1 && index <= kLevelCount;
  AnnounceInput in;
  in.screen = runtime().screen();
  in.level = level ? index : 0;
  in.level_time = game().state().time1;
  return in;
}

void WebGame::focus_shown(AnnounceInput& in) {
  if (const Object* focus = focused_control(runtime())) {
    in.focus_kind = focus->kind();
    in.focus_look = focus->sprite;
    in.focus_frame = static_cast<int>(focus->image_index);
  }
}

void WebGame::tick(double now_ms) {
  // What the frames about to run draw: the screen open now (a screen they
  // open starts after their drawing), and the focus as they leave it.
  AnnounceInput shows = screen_shown();
  if (!ticked_) {
    ticked_ = true;
    if (shown_ms_ >= 0 && now_ms > shown_ms_)
      host_.step(std::min(kMaxShownFrames, static_cast<int>((now_ms - shown_ms_) / 1000.0 * runtime().fps())));
  }
  host_.run_due_frames(now_ms / 1000.0);
  focus_shown(shows);
  // The sounds' files are fetched when the first level opens (or the sound is switched on).
  if (shows.level > 0 && !sounds_asked_) {
    sounds_asked_ = true;
    zv_js_load_sounds();
  }
  // The live region speaks of what the canvas shows: a screen whose pictures
  // are still being drawn is named once it is on the canvas.
  if (!draw()) return;
  if (shows.screen != shown_screen_) {
    shown_screen_ = shows.screen;
    zv_js_screen_shown(shown_screen_.c_str());
  }
  if (auto line = announcer_.next(shows)) zv_js_announce(line->c_str());
}

bool WebGame::in_level() {
  const int index = host_.runtime().screen_index();
  return (index >= 1 && index <= kLevelCount) || host_.game().screen_level(host_.runtime().screen()) != nullptr;
}

bool WebGame::draw() { return renderer_->render(host_.runtime().draw_list()); }

}  // namespace zv
