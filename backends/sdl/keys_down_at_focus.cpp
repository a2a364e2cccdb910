#include "backends/sdl/keys_down_at_focus.h"

#include <SDL_syswm.h>

namespace zv::sdl {

void KeysDownAtFocus::listen() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

void KeysDownAtFocus::window_system_event([[maybe_unused]] const SDL_SysWMmsg& msg) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (msg.subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = msg.msg.x11.event;
  switch (x.type) {
    case KeymapNotify:
      // Sent right after the window gets the focus; bits 0 to 7 are no keys.
      down_.reset();
      for (unsigned code = 8; code < kKeycodes; ++code)
        if (x.xkeymap.key_vector[code / 8] & (1 << (code % 8))) down_.set(code);
      break;
    case KeyPress: x_key(true, x.xkey.keycode); break;
    case KeyRelease: x_key(false, x.xkey.keycode); break;
    default: break;
  }
#endif
}

void KeysDownAtFocus::x_key(bool press, unsigned keycode) {
  keycode %= kKeycodes;
  // SDL's key event for this X event comes next.
  next_press_dropped_ = press && down_.test(keycode);
  if (!press) down_.reset(keycode);  // up now: its next press is the player's
}

bool KeysDownAtFocus::drop(const SDL_KeyboardEvent& e) {
  if (e.type == SDL_KEYDOWN) {
    if (!next_press_dropped_) return held_.count(e.keysym.scancode) > 0;  // its repeats
    next_press_dropped_ = false;
    held_.insert(e.keysym.scancode);
    return true;
  }
  return held_.erase(e.keysym.scancode) > 0;
}

}  // namespace zv::sdl
