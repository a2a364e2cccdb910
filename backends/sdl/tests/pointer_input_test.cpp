// SDL mouse and touch events become the game's one pointer in screen units:
// the left button or the first finger, mapped through the letterbox.
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/pointer_input.h"

namespace zv::sdl {
namespace {

// Motion and button events lie in different members of the SDL_Event union, so the type decides
// which one is filled. The which value tells a real mouse from the copies SDL makes of touches,
// marked SDL_TOUCH_MOUSEID.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// Finger positions are fractions of the window from 0 to 1, not points as for the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(PointerInput, APressAtTheWindowCentreReachesTheScreenCentre) {
  struct Window {
    // In the last pair the output has twice the window's points. Mouse positions come in points,
    // so the press is at 250, 300 and must still reach 325, 600.
    Size window, output;
  } windows[] = {{{1920, 1080}, {1920, 1080}}, {{650, 1600}, {650, 1600}}, {{500, 600}, {1000, 1200}}};
  for (const Window& w : windows) {
    PointerInput input;
    std::vector<PointerEvent> out;
    const ScreenMapping map(w.window, w.output);
    ASSERT_TRUE(input.handle(mouse(SDL_MOUSEBUTTONDOWN, w.window.w / 2, w.window.h / 2), map, &out));
    // The call returns true although nothing is added to out: the event is a pointer event and
    // counts as handled, but the mouse already holds the pointer.
    ASSERT_TRUE(input.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), map, &out));  // a second pointer: ignored
    ASSERT_TRUE(input.handle(mouse(SDL_MOUSEBUTTONUP, w.window.w / 2, w.window.h / 2), map, &out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].phase, PointerPhase::Down);
    EXPECT_EQ(out[1].phase, PointerPhase::Up);
    for (const PointerEvent& e : out) {
      EXPECT_DOUBLE_EQ(e.x, 325) << w.window.w << "x" << w.window.h;
      EXPECT_DOUBLE_EQ(e.y, 600) << w.window.w << "x" << w.window.h;
    }
  }
}

TEST(PointerInput, TheFirstFingerIsThePointerAndItsMouseCopiesAreDropped) {
  PointerInput input;
  std::vector<PointerEvent> out;
  const ScreenMapping map({650, 1200}, {650, 1200});
  // On a 650x1200 window the fractions 0.2 and 0.25 are the point 130, 300. The mouse press that
  // follows is at the same place, as SDL would send it, and would show up as a second Down if it
  // were let through.
  input.handle(finger(SDL_FINGERDOWN, 1, 0.2f, 0.25f), map, &out);
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 130, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), map, &out);
  input.handle(finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), map, &out);
  input.handle(finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f), map, &out);
  input.handle(finger(SDL_FINGERMOTION, 1, 0.4f, 0.25f), map, &out);
  input.handle(finger(SDL_FINGERUP, 2, 0.8f, 0.8f), map, &out);
  // Finger 2 went down, moved and lifted, yet the press must last, because only the finger that
  // began it can end it.
  EXPECT_TRUE(input.down());
  input.handle(finger(SDL_FINGERUP, 1, 0.4f, 0.5f), map, &out);
  EXPECT_FALSE(input.down());
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].phase, PointerPhase::Down);
  // The fractions are floats, so 0.2f times 650 is not exactly 130 and the comparison needs some
  // room.
  EXPECT_NEAR(out[0].x, 130, 1e-4);
  EXPECT_NEAR(out[0].y, 300, 1e-4);
  EXPECT_EQ(out[1].phase, PointerPhase::Move);
  EXPECT_NEAR(out[1].x, 260, 1e-4);
  EXPECT_EQ(out[2].phase, PointerPhase::Up);
  // The finger lifted at 0.5 after its last move at 0.25, so the Up event carries the lift's own
  // position, 0.5 * 1200 = 600, and not the last one seen.
  EXPECT_NEAR(out[2].y, 600, 1e-4);
}

TEST(PointerInput, ReleaseLetsGoWhereThePointerLastWas) {
  PointerInput input;
  std::vector<PointerEvent> out;
  // The expected positions below equal the ones fed in, so this test needs the default mapping to
  // be one to one.
  const ScreenMapping map;
  input.release(&out);  // nothing held: nothing happens
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10), map, &out);
  input.handle(mouse(SDL_MOUSEMOTION, 40, 50), map, &out);
  // No event comes with this call, so the Up takes the position of the last move, 40, 50, and not
  // that of the press. It also clears the held state, which keeps the button release below from
  // giving a second Up.
  input.release(&out);
  input.handle(mouse(SDL_MOUSEBUTTONUP, 60, 60), map, &out);  // the late real release: already let go
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].phase, PointerPhase::Up);
  EXPECT_EQ(out[2].x, 40);
  EXPECT_EQ(out[2].y, 50);
  EXPECT_FALSE(input.down());
}

TEST(PointerInput, OnlyTheLeftButtonPressesAndMovesAlwaysCount) {
  PointerInput input;
  std::vector<PointerEvent> out;
  const ScreenMapping map;
  // Neither right-button event leaves a trace, and the left release at the end has no press to
  // finish. That leaves the motion as the one event, reported as a Move though nothing is held.
  input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), map, &out);
  input.handle(mouse(SDL_MOUSEMOTION, 20, 30), map, &out);
  input.handle(mouse(SDL_MOUSEBUTTONUP, 20, 30, SDL_BUTTON_RIGHT), map, &out);
  input.handle(mouse(SDL_MOUSEBUTTONUP, 20, 30), map, &out);  // no press before it
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].phase, PointerPhase::Move);
  EXPECT_EQ(out[0].x, 20);
  EXPECT_EQ(out[0].y, 30);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // False tells the caller that the event is no pointer event and is still free for other
  // handlers.
  EXPECT_FALSE(input.handle(key, map, &out));
}

}  // namespace
}  // namespace zv::sdl
