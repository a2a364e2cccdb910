/*
 * Plays a script against the desktop window and reports what went wrong. run() feeds lines to a
 * ScriptRunner, which calls back into this object to step frames, send input or report the state.
 * Input is pushed onto SDL's queue and pumped at once, so the next line already sees its effect. A
 * closed window sets closed_, which ends both stepping and the script, while other failures
 * collect in failures_ and are printed at the end.
 */
#include "backends/sdl/script_mode.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "backends/sdl/key_input.h"
#include "driver/state_json.h"

namespace zv::sdl {

// Splits at the first colon, so the path may hold more of them: "120:a:b.png" is frame 120 and
// path "a:b.png". An empty frame or path is refused, and *out is written only on success.
bool parse_screenshot(const std::string& text, Screenshot* out) {
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string::npos || colon + 1 == text.size()) return false;
  std::int64_t frame = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    // The bound is tested before the next digit is added, so frame stays below about ten billion
    // and cannot overflow.
    if (text[i] < '0' || text[i] > '9' || frame > 1'000'000'000) return false;
    frame = frame * 10 + (text[i] - '0');
  }
  *out = {frame, text.substr(colon + 1)};
  return true;
}

DesktopScript::DesktopScript(Desktop& desktop, RecordingHttp& requests, std::vector<Screenshot> shots)
    : desktop_(desktop), requests_(requests), shots_(std::move(shots)) {}

void DesktopScript::step(int frames) {
  for (int i = 0; i < frames && !closed_; ++i) {
    if (!desktop_.pump_events()) {
      closed_ = true;
      return;
    }
    desktop_.run_frames(1);
    frame_done();
  }
}

// Shots are saved between render() and present(), as SDL does not promise what the back buffer
// holds after a present. Each is struck off once tried, even if saving failed, so what is left in
// shots_ at the end never had its frame.
void DesktopScript::frame_done() {
  desktop_.render();
  const std::int64_t frame = desktop_.runtime().frame();
  for (auto it = shots_.begin(); it != shots_.end();) {
    if (it->frame == frame) {
      if (!desktop_.save_png(it->path)) failures_.push_back("cannot write " + it->path + ": " + SDL_GetError());
      it = shots_.erase(it);
    } else {
      ++it;
    }
  }
  desktop_.present();
}

std::string DesktopScript::state_json() {
  ServiceState s;
  // Without recorded audio the sound fields keep their defaults.
  if (RecordingAudio* audio = desktop_.recorded_audio()) {
    s.playing = audio->playing();
    s.started = audio->take_started();
    s.stopped = audio->take_stopped();
    s.muted = audio->muted();
  }
  for (const DialogRequest& d : desktop_.dialogs().requests()) s.dialogs.push_back({d.id, d.kind, d.prompt});
  for (auto& r : requests_.take_sent()) s.requests.push_back({r.id, std::move(r.request.url), std::move(r.request.body)});
  return state_line(desktop_.runtime(), desktop_.game().state(), s);
}

void DesktopScript::push(SDL_Event e) {
  // SDL returns 0 for an event that a filter dropped; only a negative result is an error. The
  // script goes on, but run() then ends with 1.
  if (SDL_PushEvent(&e) < 0) failures_.push_back(std::string("cannot push an event: ") + SDL_GetError());
}

void DesktopScript::pointer(const PointerEvent& p) {
  // Window coordinates are whole points; a window at scale 1 gives whole
  // screen positions back exactly.
  const Point w = desktop_.mapping().screen_to_window(p.x, p.y);
  const int x = static_cast<int>(std::lround(w.x)), y = static_cast<int>(std::lround(w.y));
  SDL_Event e{};
  if (p.phase == PointerPhase::Move) {
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = desktop_.window_id();
    // PointerInput ignores mouse events marked SDL_TOUCH_MOUSEID, so this id must be a different
    // one.
    e.motion.which = kScriptMouse;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.type = p.phase == PointerPhase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = desktop_.window_id();
    e.button.which = kScriptMouse;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = p.phase == PointerPhase::Down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  push(e);
  if (!desktop_.pump_events()) closed_ = true;
}

namespace {

SDL_Event key_press(SDL_Keycode sym, Uint32 window) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  return e;
}

}  // namespace

void DesktopScript::key(const KeyEvent& k) {
  // Along the real event path, as the keyboard would send it.
  SDL_Event e = key_press(keycode_of(k.key), desktop_.window_id());
  if (!k.down) {
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
  }
  push(e);
  if (!desktop_.pump_events()) closed_ = true;
}

void DesktopScript::answer(const DialogAnswer& a) {
  const DialogRequest* shown = desktop_.dialogs().shown();
  if (!shown || shown->id != a.id) {
    // Not on screen: answered as if the player had, without its buttons.
    if (!desktop_.dialogs().close_with(a)) desktop_.runtime().post_dialog_answer(a);
    return;
  }
  const Uint32 window = desktop_.window_id();
  if (shown->kind == DialogKind::Text && a.accepted) {
    // Empty the field, type the answer, press Enter.
    push(key_press(SDLK_END, window));
    for (std::size_t i = 0; i < shown->text.size(); ++i)
      if ((static_cast<unsigned char>(shown->text[i]) & 0xC0) != 0x80) push(key_press(SDLK_BACKSPACE, window));
    std::size_t at = 0;
    while (at < a.text.size()) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      t.text.windowID = window;
      // One event holds 31 bytes and a terminating zero, so 40 ASCII characters go out as 31 and
      // 9. The loop below shortens a piece that would end inside a UTF-8 character.
      std::size_t n = std::min(a.text.size() - at, sizeof t.text.text - 1);
      while (at + n < a.text.size() && n > 0 && (static_cast<unsigned char>(a.text[at + n]) & 0xC0) == 0x80) --n;
      a.text.copy(t.text.text, n, at);
      t.text.text[n] = '\0';
      push(t);
      at += n;
    }
  }
  // The events wait in the queue until this one pump, so the dialog handles them in the order they
  // were pushed, Enter or Escape last.
  push(key_press(a.accepted ? SDLK_RETURN : SDLK_ESCAPE, window));
  if (!desktop_.pump_events()) closed_ = true;
}

int DesktopScript::run(std::istream& in, std::ostream& out, std::ostream& err) {
  ScriptRunner runner(*this);
  // Frames are otherwise drawn only after a step, so a shot of frame 0 has to be taken before the
  // first line runs.
  if (std::any_of(shots_.begin(), shots_.end(), [](const Screenshot& s) { return s.frame == 0; })) frame_done();
  std::string line;
  int number = 0;
  int status = 0;
  while (status == 0 && !closed_ && std::getline(in, line)) {
    ++number;
    std::string what;
    if (!runner.run_line(line, out, &what)) {
      err << "line " << number << ": " << what << "\n";
      status = 2;
    }
  }
  out.flush();
  if (closed_) failures_.push_back("the window was closed");
  for (const Screenshot& s : shots_) failures_.push_back("frame " + std::to_string(s.frame) + " never came for " + s.path);
  for (const std::string& f : failures_) err << f << "\n";
  // A bad line's 2 wins over the 1 for other failures.
  return status != 0 ? status : failures_.empty() ? 0 : 1;
}

}  // namespace zv::sdl
