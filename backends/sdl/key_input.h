#pragma once
// The game's keys from SDL: keyboard keys by their key code, and the game
// controller's buttons through SDL's game-controller interface (d-pad as the
// arrows, A as Enter, B as Escape, Start as Pause). Keys the game does not
// know give nothing. The test mode turns script keys back into key codes.

#include <SDL.h>

#include <optional>

#include "platform/keys.h"

namespace zv::sdl {

std::optional<Key> key_of(SDL_Keycode code);
std::optional<Key> key_of_button(Uint8 button);  // SDL_GameControllerButton
SDL_Keycode keycode_of(Key key);

// The game's key event for a keyboard or controller event, if it is one.
std::optional<KeyEvent> key_event(const SDL_Event& event);

}  // namespace zv::sdl
