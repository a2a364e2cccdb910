// zorvanta in the browser. main() asks the page to load the art, fonts,
// sounds, saved files and settings (zorvanta.js); when they are in,
// zv_web_start builds the game and the browser's animation frames drive it.
// The other exported functions carry input, replies and answers from JS.
#include <emscripten.h>
#include <emscripten/console.h>

#include <memory>
#include <string>

#include "game/settings_file.h"
#include "backends/web/js_api.h"
#include "backends/web/web_game.h"
#include "backends/web/web_services.h"

namespace {

struct Page {
  explicit Page(const zv::GameSettings& settings)
      : browser(settings) {
    game.start(browser.services(), settings);
  }
  zv::BrowserServices browser;
  zv::WebGame game;
};

std::unique_ptr<Page> page;

}  // namespace

#ifdef ZV_WEB_TEST_HOOKS
void zv_install_test_hooks(zv::WebGame& game);
#endif

extern "C" {

// The page has loaded everything; settings_ini is the text of settings.ini
// served beside the page ("" when there is none). The page has shown the
// start-up screen since shown_ms (its clock), so the game's frames count from then.
EMSCRIPTEN_KEEPALIVE void zv_web_start(double shown_ms, const char* settings_ini) {
  if (page) return;
  page = std::make_unique<Page>(zv::parse_settings(settings_ini ? settings_ini : ""));
  page->game.count_frames_from(shown_ms);
  if (!page->game.ok()) {
    // Bad content is a build fault; the page stays black rather than crash.
    // (The browser's console, as a warning; no printf in the module's JS.)
    emscripten_console_warn(("zorvanta: " + page->game.error()).c_str());
    page.reset();
    return;
  }
#ifdef ZV_WEB_TEST_HOOKS
  zv_install_test_hooks(page->game);
#endif
  zv_js_run_frames();
}

// One animation frame of the page (zv_js_run_frames calls it).
EMSCRIPTEN_KEEPALIVE void zv_web_tick(double now_ms) {
  if (page) page->game.tick(now_ms);
}

// phase: 0 down, 1 move, 2 up; x, y in screen units.
EMSCRIPTEN_KEEPALIVE void zv_web_pointer(int phase, double x, double y) {
  if (!page) return;
  const zv::PointerPhase p = phase == 0   ? zv::PointerPhase::Down
                             : phase == 2 ? zv::PointerPhase::Up
                                          : zv::PointerPhase::Move;
  page->game.runtime().post_pointer({p, x, y});
}

// down: 1 pressed, 0 released; name as platform/keys.h spells it.
EMSCRIPTEN_KEEPALIVE void zv_web_key(int down, const char* name) {
  if (!page || !name) return;
  if (auto key = zv::key_from_name(name)) page->game.runtime().post_key({down != 0, *key});
}

// The page lost the focus or was hidden (Host::focus_lost).
EMSCRIPTEN_KEEPALIVE void zv_web_focus_lost() {
  if (page) page->game.focus_lost();
}

// A dialog of the page took the keyboard and the pointer: the game lets go
// of what it held (the Enter that opened it), whose releases the dialog takes.
EMSCRIPTEN_KEEPALIVE void zv_web_let_go() {
  if (page) page->game.runtime().let_go();
}

// 1 while a level is in play (a level screen, or the puzzle of the day's):
// the page lets a new version of its files take over only outside one.
EMSCRIPTEN_KEEPALIVE int zv_web_in_level() { return page && page->game.in_level() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void zv_web_http_reply(int id, int status, int http_status, int retry_after, const char* body) {
  if (page) page->browser.http.arrived({id, status, http_status, body ? body : "", retry_after});
}

EMSCRIPTEN_KEEPALIVE void zv_web_dialog_answer(int id, int accepted, const char* text) {
  if (page) page->game.runtime().post_dialog_answer({id, accepted != 0, text ? text : ""});
}

}  // extern "C"

int main() {
  zv_js_boot(static_cast<int>(zv::kScreenWidth), static_cast<int>(zv::kScreenHeight));
  return 0;
}
