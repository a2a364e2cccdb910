// The script language of zorvanta-sim: commands, errors and determinism.
#include <gtest/gtest.h>

#include <sstream>

#include "backends/headless/test_support.h"

namespace zv {
namespace {

using testing::SimHarness;

TEST(Driver, CallPrintsOneJsonLine) {
  SimHarness h;
  // 187 is 3 * 60 + 7 and "305" is 5 * 60 + 5, so the number and the string form follow the same
  // rule.
  EXPECT_EQ(h.run("call String_Timer 187\ncall String_Timer \"305\"\n"), "\"03:07\"\n\"05:05\"\n");
  EXPECT_EQ(h.run("call split_load \"___\" \"a___b___c\" 1\n"), "[\"a\",\"b\",\"c\"]\n");
  // Text that is nothing but the separator leaves no pieces.
  EXPECT_EQ(h.run("call split_load \",,,\" \",,,\" 1\n"), "null\n");
  EXPECT_EQ(h.run("call split_load \",,,\" \"x y,,,z\" 0\n"), "[\"x y\",\"z\"]\n");
}

TEST(Driver, ABadLineStopsTheScriptWithItsNumber) {
  const char* bad[] = {"jump 3",           "step 0",          "step x",          "down 1",
                       "answer 1 maybe",   "answer 1 accept x", "reply 1 0 200",  "goto nowhere",
                       "call String_Timer", "call Nope 1",      "state now",       "up 1",
                       "key",              "key Nope",        "key hold A",
                       "key down Ctrl+Z",  "key Ctrl+",       "key A B"};
  for (const char* line : bad) {
    SimHarness h;
    std::istringstream in(std::string("# comment\n\nstep 1\n") + line + "\nstep 5\n");
    std::ostringstream out, err;
    EXPECT_EQ(h.sim->run_script(in, out, err), 2) << line;
    EXPECT_EQ(err.str().rfind("line 4: ", 0), 0u) << err.str();
    EXPECT_EQ(h.rt().frame(), 1) << "nothing after the bad line runs: " << line;
  }
}

TEST(Driver, TheSameScriptAndSeedGiveTheSameOutputByteForByte) {
  const std::string script =
      "step 62\nstate\ngoto room1\nstep 1\ndown 600 700\nstep 1\nup\nstep 230\nstate\n"
      "goto menu_room\nstep 30\nstate\n";
  std::string runs[2];
  for (std::string& run : runs) {
    SimHarness h(std::nullopt, 99);
    run = h.run(script);
  }
  EXPECT_EQ(runs[0], runs[1]);
  // A different seed has to change the output, or the equality above would also hold if the seed
  // were ignored.
  SimHarness other(std::nullopt, 100);
  EXPECT_NE(other.run(script), runs[0]);  // the stars land elsewhere
}

// key NAME presses and releases in one frame; key down / key up hold; a
// name joined by "+" holds the first keys around the last.
TEST(Driver, KeyLinesPressReleaseAndHold) {
  struct Case {
    const char* script;
    const char* held;  // the keys down after the script, as `state` lists them
  } cases[] = {
      {"key Left\nstep 1", "[]"},
      {"key down down\nstep 1", "[\"Down\"]"},  // the arrow, held
      {"key down ctrl\nstep 1", "[\"Ctrl\"]"},
      {"key down Ctrl\nkey down shift\nkey up Ctrl\nstep 1", "[\"Shift\"]"},
      {"key Ctrl+Shift+Tab\nstep 1", "[]"},
      {"key up Q\nstep 1", "[]"},
  };
  for (const Case& c : cases) {
    // A fresh game for each case, so no held key carries over.
    SimHarness h;
    h.run(c.script);
    EXPECT_EQ(h.state()["keys"].dump(), c.held) << c.script;
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(Driver, StatePrintsANameThatIsNotUtf8WithReplacementCharacters) {
  // The literal is split before Ann because A is a hex digit and would be read as part of \xfe.
  // \xff and \xfe are never valid in UTF-8 and \xc3 lacks its second byte, so three bytes become
  // three U+FFFD.
  testing::SimHarness h("[SAVE]\n1=3\n2=7\n3=\xff\xfe" "Ann\xc3\n");
  const std::string out = h.run("step 62\nstate\n");
  const auto s = nlohmann::json::parse(out);
  EXPECT_EQ(s["namelocal"], "\xEF\xBF\xBD\xEF\xBF\xBD" "Ann\xEF\xBF\xBD");
  EXPECT_EQ(h.game_state().namelocal, "\xff\xfe" "Ann\xc3") << "the game keeps the bytes as they are";
}

}  // namespace
}  // namespace zv
