// The frame contract of docs/runtime.md, checked on small probe objects.
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backends/common/dir_store.h"
#include "driver/headless_services.h"
#include "driver/temp_dir.h"

namespace zv {
namespace {

// Collects what happened as "<frame> <what>", for example "2 a timer0". The frame number is read
// when the line is added, so events of start(), before the first frame ran, carry 0.
struct Log {
  std::vector<std::string> lines;
  void add(const Runtime& rt, const std::string& what) {
    lines.push_back(std::to_string(rt.frame()) + " " + what);
  }
  // Matches whole lines, so "1 a step" is not satisfied by "11 a step".
  bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// Logs every event; optional hooks let a test act inside a handler.
class Probe : public Behaviour {
 public:
  // Keeps a reference to the log, which therefore has to outlive each event the probe receives.
  Probe(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
  // A hook left empty is skipped. Each handler logs before it calls its hook, so whatever the hook
  // causes at once stands below the handler's own line.
  std::function<void(Object&)> create, step, timer, pressed, replied;

  void on_create(Object& o) override {
    log_.add(o.runtime(), name_ + " create");
    if (create) create(o);
  }
  void on_step(Object& o) override {
    log_.add(o.runtime(), name_ + " step");
    if (step) step(o);
  }
  void on_timer(Object& o, int t) override {
    log_.add(o.runtime(), name_ + " timer" + std::to_string(t));
    if (timer) timer(o);
  }
  void on_pointer_held(Object& o) override { log_.add(o.runtime(), name_ + " held"); }
  void on_pointer_pressed(Object& o) override {
    log_.add(o.runtime(), name_ + " pressed");
    if (pressed) pressed(o);
  }
  void on_pointer_released(Object& o) override { log_.add(o.runtime(), name_ + " released"); }
  void on_released_anywhere(Object& o) override { log_.add(o.runtime(), name_ + " anywhere"); }
  void on_animation_end(Object& o) override { log_.add(o.runtime(), name_ + " animend"); }
  void on_http_reply(Object& o, const HttpReply& r) override {
    log_.add(o.runtime(), name_ + " reply" + std::to_string(r.id));
    // The hook runs for reply 1 alone, so a test can post further replies without the hook acting
    // again.
    if (replied && r.id == 1) replied(o);
  }
  void on_draw(Object& o, Canvas& c) override {
    // The probe has to put its own sprite on the draw list here, which drawn_sprites_order()
    // reads.
    log_.add(o.runtime(), name_ + " draw");
    c.draw_self(o);
  }

 private:
  Log& log_;
  std::string name_;
};

// A runtime on headless services with one 10 × 10 look and probe kinds.
class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest()
      : files_(dir_.path()), assets_(dir_.path()), audio_({}), device_(std::nullopt, 7) {
    // Both looks are 10 × 10 with the origin at their corner, so an object at x covers x to x +
    // 10. box_s has one frame, anim_s has four that advance by one per simulated frame.
    Catalogue c;
    c.sprites.push_back({"box_s", "", 1, 10, 10, 0, 0, {0, 0, 10, 10}, 1});
    c.sprites.push_back({"anim_s", "", 4, 10, 10, 0, 0, {0, 0, 10, 10}, 1});
    Services s{&audio_, &files_, &assets_, &http_, &dialogs_, &device_};
    rt_ = std::make_unique<Runtime>(s, std::move(c));
  }

  // Adds kind `name` whose objects are probes; `setup` may attach hooks.
  void kind(const std::string& name, double depth = 0, std::function<void(Probe&)> setup = {},
            const std::string& sprite = "box_s") {
    // The callable runs once for each object made, so each gets a probe of its own. setup is kept
    // by copy and attaches the hooks before on_create is called; a create hook attached later
    // would miss its event.
    rt_->add_kind({name, sprite, depth, true, [this, name, setup] {
                     auto p = std::make_unique<Probe>(log_, name);
                     if (setup) setup(*p);
                     return p;
                   }});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt_->run_frame();
  }
  // Names the drawn sprites by their x position, in draw order. Tests that use it must give each
  // object a different whole x.
  std::vector<std::string> drawn_sprites_order() {
    std::vector<std::string> out;
    for (const auto& c : rt_->draw_list())
      if (auto* s = std::get_if<SpriteCommand>(&c)) out.push_back(std::to_string(int(s->x)));
    return out;
  }

  // The order of these members matters. dir_ comes first because the stores take its path while
  // being built, and rt_ follows the services it points to, so it is destroyed before them.
  TempDir dir_;
  DirStore files_;
  DirAssets assets_;
  HeadlessAudio audio_;
  RecordingHttp http_;
  RecordingDialogs dialogs_;
  HeadlessDevice device_;
  std::unique_ptr<Runtime> rt_;
  // Declared after rt_, so it is destroyed before the runtime and the probes in it: a probe must
  // not log from its destructor.
  Log log_;
};

// Three timers set in three phases: at creation (frame 0, 2 frames, due at 2), in the timer phase
// (frame 2, 1 frame, due at 3) and in the update phase (frame 3, 4 frames, due at 7).
TEST_F(RuntimeTest, TimerFiresNFramesAfterItWasSetWhateverPhaseSetIt) {
  kind("a", 0, [](Probe& p) {
    p.create = [](Object& o) { o.set_timer(0, 2); };
    p.step = [](Object& o) {
      if (o.runtime().frame() == 3) o.set_timer(1, 4);  // set in the update phase
    };
    // The hook runs for each of the three timers, so the frame check keeps timer 2 from being set
    // again when it fires in frame 3.
    p.timer = [](Object& o) {
      if (o.runtime().frame() == 2) o.set_timer(2, 1);  // set in the timer phase
    };
  });
  rt_->add_screen({"s", {{"a", 0, 0, ""}}});
  rt_->start("s");
  frames(8);
  EXPECT_TRUE(log_.has("2 a timer0"));
  EXPECT_TRUE(log_.has("3 a timer2"));
  EXPECT_TRUE(log_.has("7 a timer1"));
  // Exactly three firings in eight frames: a timer fires once and does not repeat.
  EXPECT_EQ(std::count_if(log_.lines.begin(), log_.lines.end(),
                          [](const std::string& l) { return l.find("timer") != std::string::npos; }),
            3);
}

// Both timers are set for frame 3. One is set again during the update of frame 2 and so moves to 2
// + 3 = 5; the other's object is destroyed in that same update.
TEST_F(RuntimeTest, SettingATimerAgainRestartsItAndARemovedObjectNeverFires) {
  kind("restart", 0, [](Probe& p) {
    p.create = [](Object& o) { o.set_timer(0, 3); };
    p.step = [](Object& o) {
      if (o.runtime().frame() == 2) o.set_timer(0, 3);
    };
  });
  kind("doomed", 0, [](Probe& p) {
    p.create = [](Object& o) { o.set_timer(0, 3); };
    p.step = [](Object& o) {
      if (o.runtime().frame() == 2) o.runtime().destroy(o);
    };
  });
  rt_->add_screen({"s", {{"restart", 0, 0, ""}, {"doomed", 0, 0, ""}}});
  rt_->start("s");
  frames(6);
  EXPECT_FALSE(log_.has("3 restart timer0"));
  EXPECT_TRUE(log_.has("5 restart timer0"));
  EXPECT_FALSE(log_.has("3 doomed timer0"));
  // The object was destroyed in frame 2, so it is gone from the updates of frame 3 as well as from
  // its timers.
  EXPECT_FALSE(log_.has("3 doomed step"));
}

TEST_F(RuntimeTest, CreationInsideAHandlerRunsAtOnceBeforeTheCreatorGoesOn) {
  kind("child");
  kind("parent", 0, [this](Probe& p) {
    p.create = [this](Object& o) {
      o.runtime().create("child", 0, 0);
      log_.add(o.runtime(), "parent after child");
    };
  });
  kind("second");
  rt_->add_screen({"s", {{"parent", 0, 0, ""}, {"second", 0, 0, ""}}});
  rt_->start("s");
  // The child's line stands between the parent's two, so create() returns only after the child's
  // on_create has run. The second object of the screen waits until the parent's handler is done.
  // All of it happens inside start(), hence frame 0.
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"0 parent create", "0 child create",
                                                  "0 parent after child", "0 second create"}));
}

// The maker creates the star from its timer in frame 2. The star sets a timer of one frame while
// that timer phase is still running; it must count from frame 2 and fire in 3, not be picked up by
// the phase in progress.
TEST_F(RuntimeTest, AnObjectMadeMidFrameJoinsTheLaterPhasesOnly) {
  kind("star", 0, [](Probe& p) { p.create = [](Object& o) { o.set_timer(0, 1); }; });
  kind("maker", 0, [](Probe& p) {
    p.create = [](Object& o) { o.set_timer(0, 2); };
    p.timer = [](Object& o) { o.runtime().create("star", 50, 0); };
  });
  rt_->add_screen({"s", {{"maker", 0, 0, ""}}});
  rt_->start("s");
  frames(3);
  EXPECT_TRUE(log_.has("2 star create"));
  EXPECT_TRUE(log_.has("2 star step"));
  EXPECT_TRUE(log_.has("2 star draw"));
  EXPECT_FALSE(log_.has("2 star timer0"));
  EXPECT_TRUE(log_.has("3 star timer0"));
}

// The change is asked for in the timer phase of frame 1, ahead of that frame's update and drawing.
// The newcomer is created after both, but before the frame number moves on, so its line still
// carries 1.
TEST_F(RuntimeTest, ScreenChangesAtTheEndOfTheFrame) {
  kind("opener", 0, [](Probe& p) {
    p.create = [](Object& o) { o.set_timer(0, 1); };
    p.timer = [](Object& o) { o.runtime().goto_screen("two"); };
  });
  kind("newcomer");
  rt_->add_screen({"one", {{"opener", 0, 0, ""}}});
  rt_->add_screen({"two", {{"newcomer", 0, 0, ""}}});
  rt_->start("one");
  frames(1);
  // The opener still updates and draws in the frame it opened the screen.
  EXPECT_TRUE(log_.has("1 opener step"));
  EXPECT_TRUE(log_.has("1 opener draw"));
  EXPECT_TRUE(log_.has("1 newcomer create"));
  EXPECT_EQ(rt_->screen(), "two");
  // Screens are numbered from 0 in the order they were added.
  EXPECT_EQ(rt_->screen_index(), 1);
  frames(1);
  EXPECT_FALSE(log_.has("2 opener step"));
  EXPECT_TRUE(log_.has("2 newcomer step"));
}

TEST_F(RuntimeTest, WhatIsSaidShowsWithTheFrameThatDrawsIt) {
  kind("opener", 0, [](Probe& p) {
    p.create = [](Object& o) { o.set_timer(0, 1); };
    p.timer = [](Object& o) {
      o.runtime().say("Two");  // the same words as the next screen's title
      o.runtime().goto_screen("two");
    };
  });
  kind("newcomer");
  rt_->add_screen({"one", {{"opener", 0, 0, ""}}, "One"});
  rt_->add_screen({"two", {{"newcomer", 0, 0, ""}}, "Two"});
  rt_->start("one");
  // spoken() changes as soon as something is said, while spoken_shown() follows the drawn frame
  // and stays empty until the first one.
  EXPECT_EQ(rt_->spoken(), "One");
  EXPECT_EQ(rt_->spoken_shown().words, "") << "nothing drawn yet";
  // The number is kept beside the words because the words alone cannot tell two sayings of "Two"
  // apart.
  std::vector<std::pair<std::string, std::int64_t>> shown;
  for (int f = 0; f < 3; ++f) {
    frames(1);
    shown.emplace_back(rt_->spoken_shown().words, rt_->spoken_shown().number);
  }
  // Frame 1 draws screen one after its opener said "Two"; screen two's title
  // is a saying of its own, shown from frame 2, the first that draws it.
  EXPECT_EQ(rt_->spoken(), "Two");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].first, "Two");
  EXPECT_EQ(shown[1].first, "Two");
  // Same words, higher number: the title counts as a new saying. In frame 3 nothing more is said,
  // so both words and number stand still.
  EXPECT_GT(shown[1].second, shown[0].second);
  EXPECT_EQ(shown[2], shown[1]);
}

TEST_F(RuntimeTest, AnObjectIsCalledByItsKindsSpokenNameForItsLookAndFrame) {
  KindDef named{"switch", "anim_s", 0, true, nullptr};
  // Words are listed by look and then by frame. The empty look name serves any look without an
  // entry of its own, as anim_s here.
  named.spoken = {{"", {"On", "Off"}}, {"box_s", {"Boxed"}}};
  rt_->add_kind(named);
  kind("plain");
  rt_->add_screen({"s", {{"switch", 0, 0, ""}, {"plain", 0, 0, ""}}, "S"});
  rt_->start("s");
  Object& sw = *rt_->first("switch");
  std::vector<std::string> names;
  // The index is cut down to a whole frame: 0.9 is still frame 0, On. Frame 3 lies beyond the two
  // words given and takes the last, Off.
  for (double frame : {0.0, 0.9, 1.0, 3.0}) {
    sw.image_index = frame;
    names.push_back(sw.spoken_name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"On", "On", "Off", "Off"})) << "the last words for the frames beyond";
  sw.sprite = "box_s";
  EXPECT_EQ(sw.spoken_name(), "Boxed") << "a look's own words before the words for any look";
  // A kind without spoken words gives an empty name, even though it has a sprite and a kind name.
  EXPECT_EQ(rt_->first("plain")->spoken_name(), "");
}

namespace {
// Looked can be looked up by its type, LookedToo only inherits that, and Other is a second type
// that no object below has, to be asked for in vain.
class Looked : public LookedUp<Looked> {};
class LookedToo : public Looked {};
class Other : public LookedUp<Other> {};
}  // namespace

// A maker keeps its callable inline (plain bytes: pointers, numbers) or on
// the heap (anything else); either way its copies make the same behaviour,
// also once the original and what it was made from are gone.
TEST(BehaviourMakerTest, CopiesMakeTheBehaviourWhereverTheCallableIsKept) {
  // Counts the calls and tells the two callables apart: plain adds 1, held adds the 4 letters of
  // its text, so the total goes from 1 to 5.
  int made = 0;
  int* counter = &made;
  std::vector<BehaviourMaker> copies;
  {
    // Captures a bare pointer only, which makes it the inline case.
    const BehaviourMaker plain = [counter] {
      ++*counter;
      return std::make_unique<Looked>();
    };
    auto text = std::make_shared<std::string>("kept");
    // A shared_ptr is not plain bytes: copying it has to count a new owner, so this callable is
    // the heap case.
    const BehaviourMaker held = [counter, text] {
      *counter += static_cast<int>(text->size());
      return std::make_unique<LookedToo>();
    };
    // The copies are made just before the block ends and destroys both originals and text. From
    // then on the string lives only through what copies[1] holds. The last two are the two ways to
    // write an empty maker.
    copies = {plain, held, BehaviourMaker(), nullptr};
  }
  ASSERT_TRUE(copies[0]);
  ASSERT_TRUE(copies[1]);
  // An empty maker tests as false, which is how a kind without a behaviour can be recognised
  // before calling it.
  EXPECT_FALSE(copies[2]);
  EXPECT_FALSE(copies[3]);
  EXPECT_NE(dynamic_cast<Looked*>(copies[0]().get()), nullptr);
  EXPECT_EQ(made, 1);
  std::unique_ptr<Behaviour> too = copies[1]();
  EXPECT_EQ(made, 5) << "the heap-held callable still has its string";
  EXPECT_NE(dynamic_cast<LookedToo*>(too.get()), nullptr);
}

TEST_F(RuntimeTest, AnObjectIsFoundAsItsBehavioursLookedUpTypeAndItsBases) {
  rt_->add_kind({"looked", "", 0, true, [] { return std::make_unique<Looked>(); }});
  rt_->add_kind({"derived", "", 0, true, [] { return std::make_unique<LookedToo>(); }});
  kind("probe");
  // A kind may have no maker at all; its objects then exist without a behaviour.
  rt_->add_kind({"plain", "", 0, true, nullptr});
  rt_->add_screen({"s", {{"looked", 0, 0, ""}, {"derived", 0, 0, ""}, {"probe", 0, 0, ""}, {"plain", 0, 0, ""}}, "S"});
  rt_->start("s");
  Object& looked = *rt_->first("looked");
  Object& derived = *rt_->first("derived");
  EXPECT_EQ(looked.as<Looked>(), looked.behaviour());
  // behaviour() points to the common base, so the expected pointer is cast down to the real class
  // and up again to Looked, the same type that as<Looked>() returns.
  EXPECT_EQ(derived.as<Looked>(), static_cast<Looked*>(static_cast<LookedToo*>(derived.behaviour())))
      << "a kind derived from a looked-up type is found as it";
  // Asking for the wrong type gives null and not a failure, also in the two cases below, so
  // callers have to check the result.
  EXPECT_EQ(looked.as<Other>(), nullptr);
  EXPECT_EQ(rt_->first("probe")->as<Looked>(), nullptr) << "a behaviour that is no looked-up type";
  EXPECT_EQ(rt_->first("plain")->as<Looked>(), nullptr) << "an object without a behaviour";
}

TEST_F(RuntimeTest, DrawsGreaterDepthFirstWithTiesInCreationOrder) {
  kind("back", 10);
  kind("front", -5);
  kind("mid", 0);
  // The objects are listed out of depth order on purpose, with x numbering them by creation.
  rt_->add_screen({"s", {{"mid", 1, 0, ""}, {"front", 2, 0, ""}, {"back", 3, 0, ""}, {"mid", 4, 0, ""}, {"back", 5, 0, ""}}});
  rt_->start("s");
  frames(1);
  // Depth 10 comes first (3, 5), then 0 (1, 4), then -5 (2), which ends up on top. Within a depth
  // the earlier created is drawn first.
  EXPECT_EQ(drawn_sprites_order(), (std::vector<std::string>{"3", "5", "1", "4", "2"}));
}

TEST_F(RuntimeTest, DrawingSettingsPersistAcrossFramesAndScreens) {
  // One class plays both parts: the setter changes colour, font and alignment before its text, the
  // reader draws with whatever it finds.
  struct Writer : Behaviour {
    bool set;
    explicit Writer(bool s) : set(s) {}
    void on_draw(Object&, Canvas& c) override {
      if (set) {
        c.set_color(kWhite);
        c.set_font("font0");
        c.set_halign(HAlign::Center);
      }
      c.draw_text(1, 2, set ? "setter" : "reader");
    }
  };
  rt_->add_kind({"setter", "", 0, true, [] { return std::make_unique<Writer>(true); }});
  rt_->add_kind({"reader", "", 0, true, [] { return std::make_unique<Writer>(false); }});
  rt_->add_screen({"one", {{"setter", 0, 0, ""}}});
  rt_->add_screen({"two", {{"reader", 0, 0, ""}}});
  rt_->start("one");
  frames(1);
  rt_->goto_screen("two");
  // The screen changes at the end of the first of these frames, so it takes the second to draw the
  // reader.
  frames(2);
  const auto& t = std::get<TextCommand>(rt_->draw_list().at(0));
  EXPECT_EQ(t.text, "reader");
  // The reader set none of these, and its screen never had the setter on it: the values are left
  // over from the earlier frames.
  EXPECT_EQ(t.color, kWhite);
  EXPECT_EQ(t.font, "font0");
  EXPECT_EQ(t.halign, HAlign::Center);
}

// The cases share one runtime and build on each other: the pointer's state at the end of one is
// where the next starts, so they cannot be reordered. For instance, hold posts nothing and relies
// on the press before it.
TEST_F(RuntimeTest, PointerEventsReachTheObjectsUnderThePointer) {
  kind("a");  // outline 0..10 × 0..10 at its position
  kind("b");
  rt_->add_screen({"s", {{"a", 0, 0, ""}, {"b", 100, 0, ""}}});
  rt_->start("s");
  struct Case {
    std::string name;
    std::vector<PointerEvent> events;
    std::vector<std::string> expected;  // events of this frame, in order
  };
  // Pressed and released go to objects under the pointer at that event, and b is released although
  // the press was on a. Anywhere goes to every object after a release. Held is decided after the
  // frame's events, so a press and release in one frame gives none. Outlines leave out their far
  // edges: 10, 10 misses a, which covers 0 up to but not including 10.
  const std::vector<Case> cases = {
      {"press over a", {{PointerPhase::Down, 5, 5}}, {"a pressed", "a held"}},
      {"hold", {}, {"a held"}},
      {"move off, still down", {{PointerPhase::Move, 50, 5}}, {}},
      {"release over b after a press elsewhere", {{PointerPhase::Move, 105, 5}, {PointerPhase::Up, 105, 5}},
       {"b released", "a anywhere", "b anywhere"}},
      {"press and release in one frame",
       {{PointerPhase::Down, 5, 5}, {PointerPhase::Up, 5, 5}},
       {"a pressed", "a released", "a anywhere", "b anywhere"}},
      {"press over b released outside", {{PointerPhase::Down, 105, 5}, {PointerPhase::Up, 300, 5}},
       {"b pressed", "a anywhere", "b anywhere"}},
      {"right and bottom edges are outside", {{PointerPhase::Down, 10, 10}}, {}},
  };
  for (const Case& c : cases) {
    for (const auto& e : c.events) rt_->post_pointer(e);
    // Drops the lines of creation and of the case before, so that only this frame is compared.
    log_.lines.clear();
    frames(1);
    std::vector<std::string> got;
    // Leaves the pointer events by filtering out the lines each frame produces anyway, then cuts
    // off the frame number, so the expected lists need not know it.
    for (const auto& l : log_.lines)
      if (l.find("step") == std::string::npos && l.find("draw") == std::string::npos &&
          l.find("animend") == std::string::npos)
        got.push_back(l.substr(l.find(' ') + 1));
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// The block itself stays at 0, 0; only the place asked about changes. At x = 15 it would cover 15
// to 25 and meet the marker that starts at 20. At 0, 0 it shares just the corner point 10, 10 with
// the other marker, which does not count.
TEST_F(RuntimeTest, OverlapTestAtAShiftedPosition) {
  kind("block");
  kind("marker");
  rt_->add_screen({"s", {{"block", 0, 0, ""}, {"marker", 20, 0, ""}, {"marker", 10, 10, ""}}});
  rt_->start("s");
  Object& block = *rt_->first("block");
  EXPECT_TRUE(rt_->overlaps(block, 20, 0, "marker"));
  EXPECT_TRUE(rt_->overlaps(block, 15, 0, "marker"));
  EXPECT_FALSE(rt_->overlaps(block, 0, 0, "marker"));   // the diagonal one only touches
  EXPECT_FALSE(rt_->overlaps(block, -20, 0, "marker"));
  EXPECT_FALSE(rt_->overlaps(block, 20, 0, "block"));   // never itself
}

// Four frames at one per simulated frame: the index runs past the last one in frame 4, starts
// over, and does so again in frame 8.
TEST_F(RuntimeTest, AnimationEndFiresWhenTheLastFrameIsPassed) {
  kind("anim", 0, {}, "anim_s");
  rt_->add_screen({"s", {{"anim", 0, 0, ""}}});
  rt_->start("s");
  frames(8);
  EXPECT_TRUE(log_.has("4 anim animend"));
  EXPECT_TRUE(log_.has("8 anim animend"));
  EXPECT_FALSE(log_.has("3 anim animend"));
}

TEST_F(RuntimeTest, AnswersReachEveryObjectInCreationOrderAtTheStartOfTheNextFrame) {
  kind("a");
  kind("b");
  rt_->add_screen({"s", {{"a", 0, 0, ""}, {"b", 0, 0, ""}}});
  rt_->start("s");
  // The id returned here is how a handler matches a reply to its request, since replies go to all
  // objects and not only to the one that asked.
  int id = rt_->http_post("https://x/y", "k=v", "text/plain");
  rt_->post_http_reply({id, 0, 200, ""});
  log_.lines.clear();
  frames(1);
  ASSERT_GE(log_.lines.size(), 3u);
  // Both objects get the reply before either one updates, so an update already sees what the
  // answer changed.
  EXPECT_EQ(log_.lines[0], "1 a reply" + std::to_string(id));
  EXPECT_EQ(log_.lines[1], "1 b reply" + std::to_string(id));
  EXPECT_EQ(log_.lines[2], "1 a step");
  // Were HTTP requests and dialogs counted apart, the first of each would share a number, and an
  // id alone would not identify the request.
  EXPECT_NE(rt_->ask_yes_no("?"), id);  // one counter for all requests
}

TEST_F(RuntimeTest, TheReplyListenerHearsEveryReplyFirstOnEveryScreen) {
  kind("a");
  rt_->add_screen({"s", {{"a", 0, 0, ""}}});
  rt_->add_screen({"empty", {}});
  // The listener belongs to the runtime and not to a screen, so it stays in place over the second
  // start() below.
  rt_->set_reply_listener([this](const HttpReply& r) { log_.add(*rt_, "listener reply" + std::to_string(r.id)); });
  rt_->start("s");
  rt_->post_http_reply({1, 0, 200, ""});
  log_.lines.clear();
  frames(1);
  ASSERT_GE(log_.lines.size(), 2u);
  EXPECT_EQ(log_.lines[0], "1 listener reply1");
  EXPECT_EQ(log_.lines[1], "1 a reply1");
  rt_->start("empty");
  // A hold begins with the next frame, so one frame is run before the reply is posted. The frame
  // number goes on over start(): this is frame 2, the held one with the reply is 3, and the reply
  // is delivered in 4.
  rt_->hold(true);
  frames(1);
  rt_->post_http_reply({2, 1, 0, ""});
  frames(1);
  EXPECT_FALSE(log_.has("3 listener reply2")) << "held: answers wait";
  rt_->hold(false);
  frames(1);
  EXPECT_TRUE(log_.has("4 listener reply2")) << "a screen without objects";
}

TEST_F(RuntimeTest, RandomNumbersAreInclusiveAndFollowTheSeed) {
  rt_->seed(42);
  std::vector<int> first;
  std::map<int, int> seen;
  // 2000 draws from four values are far more than needed to meet each of them, and the fixed seed
  // makes the outcome the same on each run.
  for (int i = 0; i < 2000; ++i) {
    int v = rt_->random_int(1, 4);
    first.push_back(v);
    ++seen[v];
  }
  EXPECT_EQ(seen.size(), 4u);
  // The map is sorted, so its first and last keys are the smallest and largest number drawn: both
  // bounds do come up.
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 4);
  // Seeding again has to reset the whole state, so the full 2000 numbers repeat and not just the
  // first.
  rt_->seed(42);
  for (int v : first) ASSERT_EQ(rt_->random_int(1, 4), v);
}

// The numbers themselves are part of the contract: every backend and
// compiler draws these from these seeds.
TEST_F(RuntimeTest, RandomNumbersAreOneFixedSequence) {
  struct Case {
    std::uint64_t seed;
    int lo, hi;
    std::vector<int> numbers;
  };
  // The last case has a negative lower bound and a range of about a thousand million, to cover
  // signed arithmetic and wide ranges.
  const Case cases[] = {
      {1, 1, 650, {579, 313, 181, 347, 635, 160, 79, 616}},
      {7, 1, 1200, {616, 451, 79, 247, 1022, 829, 610, 119}},
      {123456789, -1000000, 1000000000,
       {152817386, 702207688, 456930300, 854981705, 807512173, 29305707, 878487459, 688675906}},
  };
  for (const Case& c : cases) {
    rt_->seed(c.seed);
    std::vector<int> drawn;
    for (std::size_t i = 0; i < c.numbers.size(); ++i) drawn.push_back(rt_->random_int(c.lo, c.hi));
    EXPECT_EQ(drawn, c.numbers) << "seed " << c.seed;
  }
}

// Answers and pointer changes are handed out one at a time, each to the
// objects alive at that moment: an object made while one is handed out gets
// the later ones of the same frame, not the one that made it.
TEST_F(RuntimeTest, AnObjectMadeWhileAnEventIsHandedOutGetsOnlyTheLaterOnes) {
  kind("from_reply");
  kind("from_press");
  // Both hooks create at 0, 0, so the new object lies under the pointer at 5, 5 and could have
  // heard the press. What keeps it from doing so is only that it was made too late.
  kind("maker", 0, [](Probe& p) {
    p.pressed = [](Object& o) { o.runtime().create("from_press", 0, 0); };
    p.replied = [](Object& o) { o.runtime().create("from_reply", 0, 0); };
  });
  rt_->add_screen({"s", {{"maker", 0, 0, ""}}});
  rt_->start("s");

  rt_->post_http_reply({1, 0, 200, ""});
  rt_->post_http_reply({2, 0, 200, ""});
  frames(1);
  // Reply 1 made the object and is not offered to it, while reply 2, handed out afterwards in the
  // same frame, is.
  EXPECT_FALSE(log_.has("1 from_reply reply1"));
  EXPECT_TRUE(log_.has("1 from_reply reply2"));

  rt_->post_pointer({PointerPhase::Down, 5, 5});
  frames(1);
  EXPECT_TRUE(log_.has("2 maker pressed"));
  EXPECT_FALSE(log_.has("2 from_press pressed"));
  EXPECT_TRUE(log_.has("2 from_press held"));  // the held-over pass of the press's own frame
}

// Keys come after the pointer events of their frame, in the order posted;
// a press of a key already down and a release of one that is up are no changes.
TEST_F(RuntimeTest, KeyEventsReachTheListenerAfterThePointerInPostingOrder) {
  kind("a");
  rt_->add_screen({"s", {{"a", 0, 0, ""}}});
  rt_->start("s");
  // Whether Ctrl is held is asked from inside the listener, so the suffix shows the key state at
  // that very event and not at the end of the frame.
  rt_->set_key_listener([this](const KeyEvent& e) {
    log_.add(*rt_, std::string(e.down ? "down " : "up ") + std::string(key_name(e.key)) +
                       (rt_->key_held(Key::Ctrl) ? " ctrl" : ""));
  });
  struct Case {
    std::string name;
    std::vector<KeyEvent> keys;
    std::vector<std::string> expected;
  };
  // The cases run in order on one key state: Ctrl goes down in the second, its repeat is ignored
  // in the third because it is still down, and it comes up in the fourth. The state changes before
  // the listener is told, so "down Ctrl" has the suffix and "up Ctrl" does not.
  const std::vector<Case> cases = {
      {"press and release in one frame", {{true, Key::H}, {false, Key::H}}, {"a pressed", "down H", "up H"}},
      {"a hold with a key pressed under it",
       {{true, Key::Ctrl}, {true, Key::Z}, {false, Key::Z}},
       {"a pressed", "down Ctrl ctrl", "down Z ctrl", "up Z ctrl"}},
      {"auto-repeat of a held key and a release of a key that is up",
       {{true, Key::Ctrl}, {false, Key::Left}},
       {"a pressed"}},
      {"the hold ends", {{false, Key::Ctrl}}, {"a pressed", "up Ctrl"}},
  };
  for (const Case& c : cases) {
    // A whole click per case: its press gives the line that must stand before the keys, and its
    // release leaves the pointer up, so the next case can press again.
    rt_->post_pointer({PointerPhase::Down, 5, 5});
    rt_->post_pointer({PointerPhase::Up, 5, 5});
    for (const KeyEvent& k : c.keys) rt_->post_key(k);
    log_.lines.clear();
    frames(1);
    std::vector<std::string> got;
    for (const auto& l : log_.lines)
      if (l.find("pressed") != std::string::npos || l.find("down ") != std::string::npos ||
          l.find("up ") != std::string::npos)
        got.push_back(l.substr(l.find(' ') + 1));
    EXPECT_EQ(got, c.expected) << c.name;
  }
  EXPECT_TRUE(rt_->keys_held().empty());
}

// A backend that lost its input lets go of what is down once the queued
// input is in: the pointer where it went last, every key held or pressed.
TEST_F(RuntimeTest, LettingGoReleasesWhatTheQueuedInputLeavesDown) {
  kind("a");
  rt_->add_screen({"s", {{"a", 0, 0, ""}}});
  rt_->start("s");
  std::vector<std::string> keys;
  rt_->set_key_listener([&](const KeyEvent& e) { keys.push_back((e.down ? "down " : "up ") + std::string(key_name(e.key))); });
  rt_->post_key({true, Key::Left});
  rt_->post_pointer({PointerPhase::Down, 50, 50});
  frames(1);
  // This key and the move below are still queued when let_go() is called. They must be delivered
  // first: otherwise Ctrl would stay down after the release, and the pointer would be let go at
  // 50, 50, away from a.
  rt_->post_key({true, Key::Ctrl});
  rt_->post_pointer({PointerPhase::Move, 5, 5});  // onto a
  rt_->let_go();
  log_.lines.clear();
  frames(1);
  EXPECT_TRUE(log_.has("2 a released")) << "released where the pointer went";
  // Ctrl is reported down although it was let go within the same frame, so the listener gets a
  // matching pair for each key. The releases follow the order in which the keys went down.
  EXPECT_EQ(keys, (std::vector<std::string>{"down Left", "down Ctrl", "up Left", "up Ctrl"}));
  EXPECT_TRUE(rt_->keys_held().empty());
  // Without anything down, no release is made up: neither a pointer release nor a key event
  // reaches the game.
  rt_->let_go();  // nothing is down: nothing to let go
  log_.lines.clear();
  frames(1);
  EXPECT_FALSE(log_.has("3 a anywhere"));
  EXPECT_EQ(keys.size(), 4u);
}

// A dialog is open from its question until its answer is posted.
TEST_F(RuntimeTest, ADialogIsOpenUntilItsAnswerIsPosted) {
  // No frame is run in this test: asking opens a dialog at once, and posting the answer closes it
  // without waiting for the answer to be delivered.
  EXPECT_FALSE(rt_->dialog_open());
  const int name = rt_->ask_text("Name?", "");
  const int sure = rt_->ask_yes_no("Sure?");
  rt_->post_dialog_answer({name, true, "Ann"});
  // One of two questions is answered, so the other still keeps a dialog open.
  EXPECT_TRUE(rt_->dialog_open());
  rt_->post_dialog_answer({sure, false, ""});
  EXPECT_FALSE(rt_->dialog_open());
}

// While held, timers, updates, animation and answers wait and frames still
// count; drawing goes on, and only objects that act while held hear the
// pointer. The hold starts and ends with the next frame.
class HeldProbe : public Probe {
 public:
  using Probe::Probe;
  // The one difference from a plain Probe, so what panel does and a does not during a hold comes
  // from this answer alone.
  bool acts_while_held() const override { return true; }
};

TEST_F(RuntimeTest, AHoldStopsTheSimulationButDrawingAndHeldObjects) {
  kind("a", 0, [](Probe& p) { p.create = [](Object& o) { o.set_timer(0, 5); }; }, "anim_s");
  rt_->add_kind({"panel", "box_s", 0, true, [this] { return std::make_unique<HeldProbe>(log_, "panel"); }});
  rt_->add_screen({"s", {{"a", 0, 0, ""}, {"panel", 0, 0, ""}}});
  rt_->start("s");
  // Two frames move a's animation to index 2 and use up two of the five frames of its timer.
  frames(2);  // a's timer is 3 frames off
  rt_->hold(true);
  EXPECT_FALSE(rt_->held()) << "from the next frame on";
  // Posted before the first held frame, this reply has to stay queued for the whole hold and not
  // be lost.
  rt_->post_http_reply({1, 0, 200, ""});
  log_.lines.clear();
  rt_->post_pointer({PointerPhase::Down, 5, 5});
  frames(1);
  EXPECT_EQ(rt_->frame(), 3);
  EXPECT_TRUE(rt_->held());
  // Both objects lie under the pointer, but only panel hears it and updates. The reply is missing
  // and a's step is missing, while both are still drawn.
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"3 panel pressed", "3 panel held", "3 panel step", "3 a draw",
                                                   "3 panel draw"}));
  // With the frame above this makes ten held frames, 3 to 12.
  frames(9);  // held: a's animation stands still and its timer waits
  EXPECT_EQ(rt_->first("a")->image_index, 2);
  rt_->hold(false);
  log_.lines.clear();
  frames(1);  // frame 13: not held; the reply comes now
  EXPECT_TRUE(log_.has("13 a reply1"));
  // Frames 14 and 15. The timer was due in frame 5; the 10 held frames put it off to 15.
  frames(2);
  EXPECT_FALSE(log_.has("14 a timer0"));
  EXPECT_TRUE(log_.has("15 a timer0")) << "the timer waited the 10 held frames";
  // The hold and the screen change are asked for together. The change ends the hold, and the
  // second check, a frame later, shows that the request does not come back on the new screen.
  rt_->hold(true);
  rt_->goto_screen("s");
  frames(1);
  EXPECT_FALSE(rt_->held()) << "a new screen starts unheld";
  frames(1);
  EXPECT_FALSE(rt_->held());
}

}  // namespace
}  // namespace zv
