// What a screen reader calls each control: the reader of
// assets/control_names.txt, and the shipped file naming every control the
// keyboard's focus reaches, by every look it shows, and nothing else.
#include "app/control_names.h"

#include <gtest/gtest.h>

#include <set>

#include "app/app.h"
#include "backends/headless/test_support.h"
#include "platform/text_lines.h"

namespace zv {
namespace {

// Parses one example of each line form: a numbered pattern, a name per frame, and one kind named
// once for each of two looks, with comments and a blank line between.
TEST(ControlNames, ReadsKindsLooksAndTheWordsOfEachFrame) {
  std::string error;
  auto lines = parse_control_names("# a comment\nno_{n}  \"Level {n}\"\n\nmute_o \"Sound On\" \"Sound Off\"  # a switch\n"
                                   "day_o yesterday_s \"Yesterday\"\nday_o today_s \"Today\"\n",
                                   &error);
  ASSERT_TRUE(lines) << error;
  // Flattens each name to its look, a colon and each frame's words closed by a bar, so one
  // comparison covers looks, frames and order.
  auto words = [&](const char* kind) {
    std::vector<std::string> out;
    for (const SpokenName& n : spoken_names_for(*lines, kind)) {
      std::string w = n.look + ":";
      for (const std::string& f : n.by_frame) w += f + "|";
      out.push_back(w);
    }
    return out;
  };
  EXPECT_EQ(words("no_17"), (std::vector<std::string>{":Level 17|"}));
  EXPECT_EQ(words("mute_o"), (std::vector<std::string>{":Sound On|Sound Off|"}));
  EXPECT_EQ(words("day_o"), (std::vector<std::string>{"yesterday_s:Yesterday|", "today_s:Today|"}));
  // These must match no line: no_ has no digits, no_x and no_1x have a letter where only digits
  // may stand, and a pattern without {n} has to equal the whole kind.
  for (const char* none : {"no_", "no_x", "no_1x", "mute", "xmute_o"}) EXPECT_TRUE(words(none).empty()) << none;
}

TEST(ControlNames, NamesTheLineOfAMistake) {
  // In the second case the blank line still counts, giving 2, and the unquoted Back is read as a
  // look, so it is the words that are missing.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"back_o\n", "control_names.txt:1: expected: kind [look] \"WORDS\" ..."},
      {"\nback_o Back\n", "control_names.txt:2: expected: kind [look] \"WORDS\" ..."},
      {"back_o \"Back\n", "control_names.txt:1: expected: kind [look] \"WORDS\" ..."},
      {"back_o \"\"\n", "control_names.txt:1: expected: kind [look] \"WORDS\" ..."},
      {"back_o \"Back\" x\n", "control_names.txt:1: expected: kind [look] \"WORDS\" ..."},
      {"back_o a_s b_s \"Back\"\n", "control_names.txt:1: expected: kind [look] \"WORDS\" ..."},
      {"\"Back\"\n", "control_names.txt:1: expected: kind [look] \"WORDS\" ..."},
      {"back_o \"Back\"\nback_o \"Again\"\n", "control_names.txt:2: back_o is named twice"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_control_names(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Gathers the controls without words from a walk through the screens first, then holds the file's
// lines against the kind table.
TEST(ControlNames, EveryControlOnEveryScreenHasANameAndEveryLineAControl) {
  testing::SimHarness h;
  h.sim->device().set_can_vibrate(true);  // a phone: the vibration switch shows
  h.step(62);
  std::set<std::string> unnamed;
  for (const ScreenLayout& screen : std::vector<ScreenLayout>(h.rt().screens())) {
    h.rt().goto_screen(screen.name);
    h.step(2);
    for (const auto& o : h.rt().objects())
      // What the keyboard reaches (an empty row of My levels is hidden).
      if (o->alive() && o->visible && o->has_outline() && o->kind_def().press != Press::None &&
          o->spoken_name().empty())
        unnamed.insert(o->kind() + " (" + o->sprite + ") on " + screen.name);
  }
  // Compared with an empty set so that a failure prints each unnamed control with its look and
  // screen.
  EXPECT_EQ(unnamed, std::set<std::string>{});

  // Each line names a kind of the game, and each look a look of the list.
  const auto text = read_whole_file(std::string(ZV_ASSET_DIR) + "/control_names.txt");
  ASSERT_TRUE(text);
  std::string error;
  const auto lines = parse_control_names(*text, &error);
  ASSERT_TRUE(lines) << error;
  const std::vector<KindDef> kinds = game_kinds(h.sim->game());
  for (const ControlNameLine& line : *lines) {
    bool named = false;
    // Passing a single line asks whether that line alone fits the kind. One pressable match is
    // enough, so a {n} pattern passes if it fits one numbered control; a match on a kind that
    // cannot be pressed does not count.
    for (const KindDef& kind : kinds)
      if (!spoken_names_for({line}, kind.name).empty()) named = named || kind.press != Press::None;
    EXPECT_TRUE(named) << line.kind << " is no control of the game";
    if (!line.look.empty()) {
      EXPECT_TRUE(h.rt().catalogue().sprite(line.look)) << line.look;
    }
  }
}

}  // namespace
}  // namespace zv
