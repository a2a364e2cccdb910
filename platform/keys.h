#pragma once
// Keys as the game knows them, whatever the backend: the keyboard's arrows,
// letters and a few named keys, and the game controller's buttons mapped
// onto them by the backend (d-pad = arrows, A = Enter, B = Escape, Start =
// Pause). Names are what the driver script's `key NAME` takes.

#include <optional>
#include <string_view>

namespace zv {

enum class Key {
  Left, Right, Up, Down, Enter, Space, Escape, Tab, Backspace, Ctrl, Shift, Pause,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};

struct KeyEvent {
  bool down = true;  // false: released
  Key key = Key::Enter;
};

// "Left" … "Pause", "A" … "Z"; case does not matter when reading.
std::string_view key_name(Key key);
std::optional<Key> key_from_name(std::string_view name);

}  // namespace zv
