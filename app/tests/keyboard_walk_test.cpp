// Every screen walked with the keyboard: Tab reaches each control a finger
// can press there, in turn; Enter on one does exactly what a tap on it does;
// a press on anything else does nothing a tap on bare ground would not (so
// no control is missing from the kind table); and Escape leaves every screen
// that has a back control (what shows as Back is one) as a tap on it would
// (on a level in play it pauses, as P does).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "backends/headless/test_support.h"
#include "puzzle/completion.h"

namespace zv {
namespace {

using nlohmann::json;

// Two groups open and a name given, so that every screen has its controls.
constexpr const char* kProgress = "[SAVE]\n1=7\n2=300\n3=Walker\n";
constexpr int kAfterPress = 3;  // frames to let a press show (screens open at the end of a frame)

// One walk: the game past start-up on `screen`, then `tabs` presses of Tab,
// one a frame, and frames to make `frames` in all, so that every walk of a
// screen reaches its press on the same frame with the same objects made.
struct Walk {
  testing::SimHarness h{std::string(kProgress)};

  Walk(const std::string& screen, int tabs, int frames) {
    h.run("step 62\ngoto " + screen + "\nstep 2");
    // On a level, slides (one way or another) give Undo something to take back.
    if (level_in_play()) h.run("key Left\nstep 16\nkey Up\nstep 16\nkey Right\nstep 16\nkey Down\nstep 16");
    for (int i = 0; i < tabs; ++i) h.run("key Tab\nstep 1");
    h.step(frames - tabs);
  }
  bool level_in_play() {
    const Game& game = h.sim->game();
    return game.levels().level(h.rt().screen_index()) || level_controller(h.rt()) != nullptr;
  }
  void tap(double x, double y) {
    h.rt().post_pointer({PointerPhase::Down, x, y});
    h.rt().post_pointer({PointerPhase::Up, x, y});
  }
  void tap(const Object& o) {
    const Rect r = o.outline();
    tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The control the ring stands on (0: no ring), as the `state` line tells it.
  int focused() {
    struct Focus : FieldSink {
      double id = 0;
      void number(const std::string& name, double value) override {
        if (name == "focused") id = value;
      }
      void text(const std::string&, const std::string&) override {}
    } focus;
    if (const Object* ring = h.rt().first("focus_o")) ring->behaviour()->describe(focus);
    return static_cast<int>(focus.id);
  }
  // What the game shows and did by the end, but where the focus stands.
  json outcome() {
    h.step(kAfterPress);
    json s = h.state();
    json kept = json::array();
    for (const json& i : s["instances"])
      if (i["kind"] != "focus_o") kept.push_back(i);
    s["instances"] = kept;
    return s;
  }
};

struct Shown {
  std::vector<int> controls;      // ids of the pressable controls, in creation order
  std::vector<std::string> kinds;  // kind of each
  std::vector<std::string> ways;   // how each acts: its behaviour, and whether it is a back control
  int back = 0;                    // id of the back control, 0 for none
  std::vector<const Object*> others;  // everything else a finger can touch
};

Shown shown(const Runtime& rt) {
  Shown out;
  for (const auto& o : rt.objects()) {
    if (!o->alive() || !o->visible || !o->has_outline()) continue;
    const Press press = o->kind_def().press;
    if (press == Press::None) {
      EXPECT_NE(o->sprite, "back_s") << o->kind() << " looks like Back";
      out.others.push_back(o.get());
      continue;
    }
    // What shows as Back is the back control.
    EXPECT_TRUE(o->sprite != "back_s" || press == Press::Back) << o->kind() << " looks like Back";
    out.controls.push_back(o->id());
    out.kinds.push_back(o->kind());
    const auto& behaviour = *o->behaviour();
    out.ways.push_back(typeid(behaviour).name() + std::string(press == Press::Back ? " back" : ""));
    if (press == Press::Back && !out.back) out.back = o->id();
  }
  return out;
}

const Object* find(const Runtime& rt, int id) {
  for (const auto& o : rt.objects())
    if (o->alive() && o->id() == id) return o.get();
  return nullptr;
}

TEST(KeyboardWalk, EveryControlTabEnterAndEscapeOnEveryScreen) {
  std::vector<std::string> screens;
  {
    testing::SimHarness h;
    for (const ScreenLayout& s : h.rt().screens()) screens.push_back(s.name);
  }
  // Each way a control acts is pressed once, where it first shows (a table
  // of instances is one behaviour; the level screens share their controls);
  // the ring is walked on every screen.
  std::set<std::string> pressed_ways, tried_kinds;
  for (const std::string& screen : screens) {
    SCOPED_TRACE(screen);
    // The ring goes round every control once, in creation order.
    Walk first(screen, 0, 0);
    const Shown on = shown(first.h.rt());
    const int n = static_cast<int>(on.controls.size());
    const int frames = n + 1;
    for (int i = 0; i < n + 1 && n > 0; ++i) {
      first.h.run("key Tab\nstep 1");
      EXPECT_EQ(first.focused(), on.controls[i % n]) << "Tab " << i + 1;
    }

    // A tap where nothing stands: what any press does anywhere.
    json nothing;
    auto bare_ground = [&] {
      if (nothing.is_null()) {
        Walk bare(screen, 1, frames);
        bare.h.step(1);
        bare.tap(-500, -500);
        nothing = bare.outcome();
      }
      return nothing;
    };

    for (int i = 0; i < n; ++i) {
      if (!pressed_ways.insert(on.ways[i]).second) continue;
      SCOPED_TRACE(on.kinds[i]);
      Walk by_key(screen, i + 1, frames);
      by_key.h.run("key Enter\nstep 1");  // the keyboard's tap comes a frame after the key
      const json entered = by_key.outcome();
      Walk by_finger(screen, i + 1, frames);
      by_finger.h.step(1);
      const Object* control = find(by_finger.h.rt(), on.controls[i]);
      ASSERT_TRUE(control);
      by_finger.tap(*control);
      const json tapped = by_finger.outcome();
      EXPECT_TRUE(entered == tapped) << "Enter does what a tap does: " << json::diff(tapped, entered);
      EXPECT_TRUE(tapped != bare_ground()) << "a tap on it does something";
    }

    // Anything else a finger touches does no more than bare ground.
    for (const Object* other : on.others) {
      if (!tried_kinds.insert(other->kind()).second) continue;
      SCOPED_TRACE(other->kind());
      Walk by_finger(screen, 1, frames);
      by_finger.h.step(1);
      const Object* o = find(by_finger.h.rt(), other->id());
      ASSERT_TRUE(o);
      by_finger.tap(*o);
      const json tapped = by_finger.outcome();
      EXPECT_TRUE(tapped == bare_ground()) << "a finger presses it, but it is no control: "
                                           << json::diff(bare_ground(), tapped);
    }

    // Escape: a pause on a level in play, as P; the back control's press
    // on a screen with one.
    if (first.level_in_play()) {
      first.h.run("key Escape\nstep 2");
      EXPECT_EQ(first.h.rt().screen(), screen);
      EXPECT_TRUE(first.h.rt().hold_requested()) << "paused";
      continue;
    }
    Walk escape(screen, 1, frames);
    escape.h.run("key Escape\nstep 1");
    const json escaped = escape.outcome();
    if (on.back) {
      Walk by_finger(screen, 1, frames);
      by_finger.h.step(1);
      by_finger.tap(*find(by_finger.h.rt(), on.back));
      const json back = by_finger.outcome();
      EXPECT_NE(back["screen"], screen);
      EXPECT_TRUE(escaped == back) << "Escape presses the back control: " << json::diff(back, escaped);
    } else {
      Walk idle(screen, 1, frames);
      idle.h.step(1);
      const json still = idle.outcome();
      EXPECT_TRUE(escaped == still) << "Escape does nothing without a back control: " << json::diff(still, escaped);
    }
  }
}

}  // namespace
}  // namespace zv
