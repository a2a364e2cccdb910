// A key already down when the window gets the keyboard: its next press (the
// X server's repeat) and that press's release never reach the game; keys
// pressed after the focus, and the same key once let go, do.
#include <gtest/gtest.h>

#include "backends/sdl/keys_down_at_focus.h"

namespace zv::sdl {
namespace {

constexpr unsigned kXKeyM = 58, kXKeyP = 33;

SDL_KeyboardEvent key(bool down, SDL_Scancode code, bool repeat = false) {
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.repeat = repeat;
  e.keysym.scancode = code;
  return e;
}

TEST(KeysDownAtFocus, APressForAnotherWindowIsNoPress) {
  KeysDownAtFocus keys;
  keys.down_at_focus(kXKeyM);
  // The repeat of M held since before the focus, then its repeats and release.
  keys.x_key(true, kXKeyM);
  EXPECT_TRUE(keys.drop(key(true, SDL_SCANCODE_M)));
  keys.x_key(true, kXKeyM);
  EXPECT_TRUE(keys.drop(key(true, SDL_SCANCODE_M, true)));
  // P pressed meanwhile is the player's.
  keys.x_key(true, kXKeyP);
  EXPECT_FALSE(keys.drop(key(true, SDL_SCANCODE_P)));
  keys.x_key(false, kXKeyP);
  EXPECT_FALSE(keys.drop(key(false, SDL_SCANCODE_P)));
  keys.x_key(false, kXKeyM);
  EXPECT_TRUE(keys.drop(key(false, SDL_SCANCODE_M)));
  // M pressed again after it was let go is a press.
  keys.x_key(true, kXKeyM);
  EXPECT_FALSE(keys.drop(key(true, SDL_SCANCODE_M)));
  keys.x_key(false, kXKeyM);
  EXPECT_FALSE(keys.drop(key(false, SDL_SCANCODE_M)));
}

TEST(KeysDownAtFocus, KeysWithoutTheWindowSystemsWordPass) {
  // Key events pushed by the test mode, or on a window system that says nothing.
  KeysDownAtFocus keys;
  EXPECT_FALSE(keys.drop(key(true, SDL_SCANCODE_M)));
  EXPECT_FALSE(keys.drop(key(false, SDL_SCANCODE_M)));
}

}  // namespace
}  // namespace zv::sdl
