// Keyboard keys and game-controller buttons become the game's keys; the
// test mode's keys go back to the same key codes.
#include <gtest/gtest.h>

#include "backends/sdl/key_input.h"

namespace zv::sdl {
namespace {

// Only the key code, the type and the repeat count are filled in; the scancode and modifiers stay
// zero, so the mapping under test cannot lean on them.
SDL_Event keyboard(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.repeat = repeat;
  return e;
}

SDL_Event button(Uint32 type, Uint8 b) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = b;
  return e;
}

// Keypad Enter, right Ctrl and right Shift stand for the variants that share one game key with
// their twins. Rows with no key expect the event to be ignored, and their down value is never
// compared.
TEST(KeyInput, KeysAndControllerButtonsBecomeTheGamesKeys) {
  struct Case {
    SDL_Event event;
    std::optional<Key> key;
    bool down;
  } cases[] = {
      {keyboard(SDL_KEYDOWN, SDLK_LEFT), Key::Left, true},
      {keyboard(SDL_KEYUP, SDLK_w), Key::W, false},
      {keyboard(SDL_KEYDOWN, SDLK_KP_ENTER), Key::Enter, true},
      {keyboard(SDL_KEYDOWN, SDLK_RCTRL), Key::Ctrl, true},
      {keyboard(SDL_KEYDOWN, SDLK_RSHIFT), Key::Shift, true},
      {keyboard(SDL_KEYDOWN, SDLK_LEFT, 1), std::nullopt, true},  // auto-repeat
      {keyboard(SDL_KEYDOWN, SDLK_F5), std::nullopt, true},
      {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP), Key::Up, true},
      {button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Key::Right, false},
      {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), Key::Enter, true},
      {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), Key::Escape, true},
      {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), Key::Pause, true},
      {button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X), std::nullopt, true},
  };
  for (const Case& c : cases) {
    auto got = key_event(c.event);
    // This has to stop the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(got.has_value(), c.key.has_value()) << c.event.type;
    if (!got) continue;
    EXPECT_EQ(got->key, *c.key);
    EXPECT_EQ(got->down, c.down);
  }
}

TEST(KeyInput, EveryGameKeyHasAKeyCodeThatComesBack) {
  // The loop counts on the Key values running from 0 without gaps and on Z being the last. A key
  // added after Z would not be checked.
  for (int k = 0; k <= static_cast<int>(Key::Z); ++k) {
    const Key key = static_cast<Key>(k);
    // The way there and back also shows that no two keys share a key code: key_of could return
    // only one of them, and the other would fail. The names are checked the same way.
    EXPECT_EQ(key_of(keycode_of(key)), key) << key_name(key);
    EXPECT_EQ(key_from_name(key_name(key)), key);
  }
}

}  // namespace
}  // namespace zv::sdl
