#pragma once
// A key that is already down when the window gets the keyboard was pressed
// for another window, or before the game started (a key left down): it is
// not a press for the game. On X the server's repeat of such a key reaches
// SDL as a fresh press once the window has the focus, so X's own events are
// watched: the keys down at focus (KeymapNotify) are noted, and their next
// press and its release are dropped. (Wayland repeats no key pressed
// elsewhere.) Fed by Desktop (desktop.h) with SDL's window-system and key events.

#include <SDL.h>  // SDL_SysWMmsg only declared: X's headers stay in the .cpp

#include <bitset>
#include <set>

namespace zv::sdl {

class KeysDownAtFocus {
 public:
  // Asks SDL for the window system's own events (SDL_SYSWMEVENT).
  static void listen();
  // Takes an SDL_SYSWMEVENT's message.
  void window_system_event(const SDL_SysWMmsg& msg);
  // True when this key event is the press of a key that was down at focus,
  // or the release of such a press: the game must not hear it.
  bool drop(const SDL_KeyboardEvent& e);

  // The same for a key by its X key code, for tests.
  void down_at_focus(unsigned keycode) { down_.set(keycode % kKeycodes); }
  void x_key(bool press, unsigned keycode);

 private:
  static constexpr unsigned kKeycodes = 256;
  std::bitset<kKeycodes> down_;   // X key codes down when the window got the focus
  bool next_press_dropped_ = false;
  std::set<SDL_Scancode> held_;   // dropped presses whose release is still to come
};

}  // namespace zv::sdl
