/*
 * Translates SDL keyboard and controller events into the game's key events, and game keys back
 * into SDL key codes. key_event() chooses the lookup by event type, and an input without a game
 * key ends as nullopt. One table serves both directions for the named keys, while letters are
 * computed from their distance to A.
 */
#include "backends/sdl/key_input.h"

#include <array>
#include <utility>

namespace zv::sdl {

namespace {

// Order matters where a game key appears twice: keycode_of() takes the first match, so Enter gives
// SDLK_RETURN and Ctrl gives SDLK_LCTRL.
constexpr std::array<std::pair<SDL_Keycode, Key>, 14> kNamedKeys{{
    {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},     {SDLK_RETURN, Key::Enter},   {SDLK_KP_ENTER, Key::Enter},
    {SDLK_SPACE, Key::Space},   {SDLK_ESCAPE, Key::Escape},  {SDLK_TAB, Key::Tab},
    {SDLK_BACKSPACE, Key::Backspace}, {SDLK_LCTRL, Key::Ctrl}, {SDLK_RCTRL, Key::Ctrl},
    {SDLK_LSHIFT, Key::Shift},  {SDLK_PAUSE, Key::Pause},
}};

}  // namespace

std::optional<Key> key_of(SDL_Keycode code) {
  // Right Shift is handled outside the table; keycode_of() turns Shift into SDLK_LSHIFT.
  if (code == SDLK_RSHIFT) return Key::Shift;
  for (const auto& [c, k] : kNamedKeys)
    if (c == code) return k;
  // Needs Key::A to Key::Z to be consecutive, as SDL's letter codes are: SDLK_c is 2 past SDLK_a
  // and gives Key::A + 2.
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  return std::nullopt;
}

std::optional<Key> key_of_button(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
    case SDL_CONTROLLER_BUTTON_A: return Key::Enter;
    case SDL_CONTROLLER_BUTTON_B: return Key::Escape;
    case SDL_CONTROLLER_BUTTON_START: return Key::Pause;
    default: return std::nullopt;
  }
}

SDL_Keycode keycode_of(Key key) {
  for (const auto& [c, k] : kNamedKeys)
    if (k == key) return c;
  // The reverse of the letter step in key_of(), resting on the same consecutive order.
  if (key >= Key::A && key <= Key::Z) return SDLK_a + (static_cast<int>(key) - static_cast<int>(Key::A));
  return SDLK_UNKNOWN;
}

std::optional<KeyEvent> key_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return std::nullopt;  // held keys do not repeat in the game
      auto k = key_of(e.key.keysym.sym);
      if (!k) return std::nullopt;
      return KeyEvent{e.type == SDL_KEYDOWN, *k};
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto k = key_of_button(e.cbutton.button);
      if (!k) return std::nullopt;
      return KeyEvent{e.type == SDL_CONTROLLERBUTTONDOWN, *k};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace zv::sdl
