// The script runner hands each command to its target: the desktop test mode
// relies on these hooks, so they are checked here apart from the headless Sim.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/test_support.h"
#include "driver/script.h"

namespace zv {
namespace {

// Records what the runner asked for; the game behind it is a headless Sim.
class RecordingTarget : public ScriptTarget {
 public:
  // step goes on to the Sim, so frames really pass; pointer, answer and reply stop in the log.
  // That is why the tests can answer ids for which no dialog or request is open.
  explicit RecordingTarget(Sim& sim) : sim_(sim) {}
  Runtime& runtime() override { return sim_.runtime(); }
  void step(int frames) override {
    log.push_back("step " + std::to_string(frames));
    sim_.step(frames);
  }
  // A fixed text, so the printed output does not depend on the game.
  std::string state_json() override { return "{}"; }
  void pointer(const PointerEvent& e) override {
    const char* phase = e.phase == PointerPhase::Down ? "down" : e.phase == PointerPhase::Up ? "up" : "move";
    std::ostringstream s;
    s << phase << " " << e.x << " " << e.y;
    log.push_back(s.str());
  }
  void answer(const DialogAnswer& a) override {
    log.push_back("answer " + std::to_string(a.id) + (a.accepted ? " yes [" : " no [") + a.text + "]");
  }
  void reply(const HttpReply& r) override {
    log.push_back("reply " + std::to_string(r.id) + " " + std::to_string(r.status) + " " +
                  std::to_string(r.http_status) + " [" + r.body + "]");
  }

  std::vector<std::string> log;

 private:
  Sim& sim_;
};

// The up entry carries 30 40 from the move before it, and 20.5 shows that fractions get through.
// yes in the log stands for accepted, so accept and yes both show it and cancel shows no.
TEST(ScriptRunner, EachCommandReachesItsHook) {
  testing::SimHarness h;
  RecordingTarget target(*h.sim);
  ScriptRunner runner(target);
  std::istringstream in(
      "step 3\ndown 10 20.5\nmove 30 40\nup\nanswer 7 accept \"Ann Lee\"\nanswer 8 cancel\n"
      "answer 9 yes\nreply 4 0 200 \"a b\"\nstate\n");
  std::ostringstream out, err;
  ASSERT_EQ(runner.run_script(in, out, err), 0) << err.str();
  const std::vector<std::string> expected = {
      "step 3",  "down 10 20.5", "move 30 40", "up 30 40", "answer 7 yes [Ann Lee]", "answer 8 no []",
      "answer 9 yes []", "reply 4 0 200 [a b]"};
  EXPECT_EQ(target.log, expected);
  EXPECT_EQ(out.str(), "{}\n");
  EXPECT_EQ(h.rt().frame(), 3);
}

// Nothing has been asked yet in a new game, so last finds no id above 0 and the line fails before
// it reaches a hook; the empty log proves that.
TEST(ScriptRunner, LastNeedsAnEarlierRequest) {
  testing::SimHarness h;
  RecordingTarget target(*h.sim);
  ScriptRunner runner(target);
  std::ostringstream out;
  std::string what;
  EXPECT_FALSE(runner.run_line("answer last cancel", out, &what));
  EXPECT_FALSE(runner.run_line("reply last 0 200 \"\"", out, &what));
  EXPECT_TRUE(target.log.empty());
}

}  // namespace
}  // namespace zv
