// The dialog overlay: typed text, editing keys and the buttons give the
// answer the game waits for, with the id of the dialog it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/dialog_overlay.h"

namespace zv::sdl {
namespace {

SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// SDL's text event holds a small fixed buffer, so the copy is cut to fit and always terminated.
// Keep test strings short, or the tail is lost without an error.
SDL_Event typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  return e;
}

// Collects the answers an overlay gives. The callback captures this object's address, so an
// Overlay must stay where it was built; a copy would go on writing to the first one's list.
struct Overlay {
  std::vector<DialogAnswer> answers;
  DialogOverlay overlay{[this](const DialogAnswer& a) { answers.push_back(a); }};
  void feed(std::initializer_list<SDL_Event> events) {
    // Each event must be taken by the overlay. An event fed after the last dialog has closed
    // therefore fails here, so the key that closes it has to come last.
    for (const SDL_Event& e : events) EXPECT_TRUE(overlay.handle_event(e));
  }
  // Presses the centre of the button and releases dx to the right of it. With dx at 0 that is a
  // full click; a large dx moves the release off the button.
  void click(const Rect& r, double dx = 0) {
    const double x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    overlay.pointer({PointerPhase::Down, x, y});
    overlay.pointer({PointerPhase::Up, x + dx, y});
  }
};

TEST(DialogOverlay, TypedTextIsTheAcceptedName) {
  Overlay o;
  o.overlay.ask(4, DialogKind::Text, "Please, Enter Your Name", "");
  // The text goes "Zoëy", then "Zoë" after Backspace. Two steps left put the caret behind the Z,
  // Delete takes the o and the typed e gives "Zeë"; End and "!" finish it. The ë is two bytes in
  // UTF-8, so a caret moving by bytes would stop inside it and spoil the result.
  o.feed({typed("Zo"), typed("\xC3\xAB"), typed("y"), key(SDLK_BACKSPACE), key(SDLK_LEFT), key(SDLK_LEFT),
          key(SDLK_DELETE), typed("e"), key(SDLK_END), typed("!"), key(SDLK_RETURN)});
  ASSERT_EQ(o.answers.size(), 1u);
  EXPECT_EQ(o.answers[0].id, 4);
  EXPECT_TRUE(o.answers[0].accepted);
  EXPECT_EQ(o.answers[0].text, "Ze\xC3\xAB!");
  EXPECT_FALSE(o.overlay.open());
}

TEST(DialogOverlay, EscapeAndCancelGiveACancelledAnswer) {
  Overlay o;
  o.overlay.ask(2, DialogKind::Text, "Please, Enter Your Name", "Ann");
  // The text stands at "Anne" when Escape comes, yet the answer must be empty: neither the default
  // nor the edit may leak out of a cancelled dialog.
  o.feed({typed("e"), key(SDLK_ESCAPE)});
  o.overlay.ask(3, DialogKind::Text, "Please, Enter Your Name", "Ann");
  o.click(dialog_layout(DialogKind::Text).cancel);
  ASSERT_EQ(o.answers.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(o.answers[i].id, 2 + i);
    EXPECT_FALSE(o.answers[i].accepted);
    EXPECT_EQ(o.answers[i].text, "");
  }
}

TEST(DialogOverlay, TheDefaultTextIsKeptAndEdited) {
  Overlay o;
  o.overlay.ask(5, DialogKind::Text, "Please, Enter Your Name", "Ann");
  // The caret starts behind the default text, at 3 for "Ann". Home brings it to the front, so the
  // J lands before the A.
  EXPECT_EQ(o.overlay.caret(), 3u);
  o.feed({key(SDLK_HOME), typed("J")});
  o.click(dialog_layout(DialogKind::Text).confirm);
  ASSERT_EQ(o.answers.size(), 1u);
  EXPECT_TRUE(o.answers[0].accepted);
  EXPECT_EQ(o.answers[0].text, "JAnn");
}

TEST(DialogOverlay, YesAndNoFromKeysAndButtons) {
  Overlay o;
  const DialogLayout l = dialog_layout(DialogKind::YesNo);
  o.overlay.ask(1, DialogKind::YesNo, "Are you sure you want to Reset?", "");
  // A yes/no dialog still consumes typed text, as feed() requires, but the x must not show up in
  // the answer.
  o.feed({typed("x"), key(SDLK_RETURN)});
  o.overlay.ask(2, DialogKind::YesNo, "Are you sure you want to Reset?", "");
  o.feed({key(SDLK_ESCAPE)});
  o.overlay.ask(3, DialogKind::YesNo, "Are you sure you want to Reset?", "");
  o.click(l.confirm, 400);  // released away from the button: nothing
  EXPECT_TRUE(o.overlay.open());
  o.click(l.cancel);
  o.overlay.ask(4, DialogKind::YesNo, "Are you sure you want to Reset?", "");
  o.click(l.confirm);
  ASSERT_EQ(o.answers.size(), 4u);
  // In order of asking: Return, Escape, the cancel button, the confirm button. The stray release
  // on dialog 3 adds no entry, which is why four answers are expected and not five.
  const bool expected[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(o.answers[i].id, i + 1);
    EXPECT_EQ(o.answers[i].accepted, expected[i]) << i;
    EXPECT_EQ(o.answers[i].text, "");
  }
}

TEST(DialogOverlay, DialogsAskedTogetherAreShownInTurn) {
  Overlay o;
  o.overlay.ask(6, DialogKind::YesNo, "Are you sure you want to Reset?", "");
  o.overlay.ask(7, DialogKind::Text, "Please, Enter Your Name", "");
  EXPECT_EQ(o.overlay.shown()->id, 6);
  // Return answers dialog 6 and brings up 7. The word typed before it belonged to 6, so 7 has to
  // start with an empty text.
  o.feed({typed("lost"), key(SDLK_RETURN)});
  ASSERT_NE(o.overlay.shown(), nullptr);
  EXPECT_EQ(o.overlay.shown()->id, 7);
  EXPECT_EQ(o.overlay.shown()->text, "");
  o.feed({typed("Bo"), key(SDLK_KP_ENTER)});
  ASSERT_EQ(o.answers.size(), 2u);
  EXPECT_EQ(o.answers[1].id, 7);
  EXPECT_EQ(o.answers[1].text, "Bo");
  // This event goes in directly and not through feed(), which would demand that the overlay take
  // it.
  SDL_Event late = key(SDLK_RETURN);
  EXPECT_FALSE(o.overlay.handle_event(late));  // nothing open: the key is not the overlay's
  EXPECT_EQ(o.answers.size(), 2u);
}

TEST(DialogOverlay, AWaitingDialogCanBeAnsweredDirectly) {
  Overlay o;
  o.overlay.ask(8, DialogKind::Text, "Please, Enter Your Name", "");
  o.overlay.ask(9, DialogKind::YesNo, "Are you sure you want to Reset?", "");
  // Dialog 9 is still queued behind 8 here. Answering it removes it from the queue and reports it
  // once, so the same call again finds nothing and returns false, while 8 stays on show.
  EXPECT_TRUE(o.overlay.close_with({9, true, ""}));
  EXPECT_FALSE(o.overlay.close_with({9, true, ""}));
  EXPECT_EQ(o.overlay.shown()->id, 8);
  ASSERT_EQ(o.answers.size(), 1u);
  EXPECT_EQ(o.answers[0].id, 9);
}

}  // namespace
}  // namespace zv::sdl
