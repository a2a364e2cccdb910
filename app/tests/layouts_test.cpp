// The screen layouts' reader: titles and objects as written, and the file
// and line of whatever is malformed.
#include "app/layouts.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

// The text has two headings, yet one screen comes out: [level] is kept apart, its title going to
// level_title and the timer below the bare level line to level_after.
TEST(Layouts, ReadsTitlesAndObjects) {
  std::string error;
  // The quotes keep the comma and the digit inside the title, and the # remark after the closing
  // quote is dropped.
  auto l = parse_layouts("[menu]\ntitle \"Main menu, 1\"  # said as it opens\nbutton 10 20 look_s\n"
                         "[level]\ntitle \"Level {level}\"\nlevel\ntimer 1 2\n",
                         &error);
  ASSERT_TRUE(l) << error;
  ASSERT_EQ(l->screens.size(), 1u);
  EXPECT_EQ(l->screens[0].title, "Main menu, 1");
  ASSERT_EQ(l->screens[0].objects.size(), 1u);
  EXPECT_EQ(l->screens[0].objects[0].sprite, "look_s");
  EXPECT_EQ(l->level_title, "Level {level}");
  EXPECT_EQ(l->level_after.size(), 1u);
}

TEST(Layouts, NamesTheLineOfAMistake) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"title \"x\"\n", "screens.txt:1: an object before the first [screen]"},
      {"[a]\ntitle x\n", "screens.txt:2: expected: title \"WORDS\""},
      {"[a]\ntitle \"x\n", "screens.txt:2: expected: title \"WORDS\""},
      {"[a]\ntitle \"x\" y\n", "screens.txt:2: expected: title \"WORDS\""},
      {"[a]\ntitle \"\"\n", "screens.txt:2: an empty title"},
      {"[a]\ntitle \"x\"\ntitle \"y\"\n", "screens.txt:3: a second title"},
      {"[a]\n[a]\n", "screens.txt:2: screen a is laid out twice"},
      {"[a]\nb 1\n", "screens.txt:2: expected: kind x y [sprite]"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_layouts(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace zv
