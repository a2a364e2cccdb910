// Time text and text splitting, row by row.
#include "game/text.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(StringTimer, WritesMinutesAndSeconds) {
  // Minutes are unbounded: 3725 is 62 * 60 + 5, hence 62:05, and 1e7 is 166666 * 60 + 40. 65.9
  // loses its fraction, and -65 is formatted as 65 with a minus in front.
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{0, "00:00"},      {7, "00:07"},      {59, "00:59"},     {60, "01:00"},
               {65, "01:05"},     {187, "03:07"},    {599, "09:59"},    {600, "10:00"},
               {754, "12:34"},    {3599, "59:59"},   {3600, "60:00"},   {3725, "62:05"},
               {6000, "100:00"},  {65.9, "01:05"},   {-65, "-01:05"},   {1e7, "166666:40"}};
  for (const Case& c : cases) EXPECT_EQ(String_Timer(c.seconds), c.text) << c.seconds;
}

TEST(StringTimer, ReadsATextAsANumberFirst) {
  EXPECT_EQ(String_Timer("125"), "02:05");
  EXPECT_EQ(String_Timer("305"), "05:05");
  EXPECT_EQ(String_Timer(" 305 "), "05:05");
  EXPECT_EQ(String_Timer("abc"), "00:00");
  EXPECT_EQ(String_Timer(""), "00:00");
}

TEST(SplitLoad, CutsAtTheDelimiter) {
  using V = std::vector<std::string>;
  // The leftmost match is cut first, so a,,,,b leaves the fourth comma in ",b". An incomplete
  // delimiter at the end is dropped: a___b__ gives a and b, because split_load appends a delimiter
  // and the extra underscores fall after the last cut.
  struct Case {
    std::string str, substr;
    double skip;
    V pieces;
  } cases[] = {
      {"a___b___c", "___", 1, {"a", "b", "c"}},
      {"a______b", "___", 0, {"a", "", "b"}},
      {"a______b", "___", 1, {"a", "b"}},
      {"___a", "___", 0, {"", "a"}},
      {"a___b___", "___", 0, {"a", "b", ""}},
      {"a___b___", "___", 1, {"a", "b"}},
      {"a___b__", "___", 0, {"a", "b"}},
      {"a___b__", "___", 1, {"a", "b"}},
      {"a,,,,b", ",,,", 1, {"a", ",b"}},
      {"abc", "___", 0, {"0", "0"}},
      {"abc", "___", 1, {"0", "0"}},
      {"", ",,,", 0, {"0", "0"}},
      {"", ",,,", 1, {"0", "0"}},
      {",,,", ",,,", 0, {"", ""}},
      {",,,", ",,,", 1, {}},  // unset
      {"3___Ann___305,,,9___Bob___412", ",,,", 1, {"3___Ann___305", "9___Bob___412"}},
      {"3___Ann___305", "___", 1, {"3", "Ann", "305"}},
      {"5______300", "___", 1, {"5", "300"}},
      {"x", "", 1, {}},  // an empty delimiter gives the unset result
  };
  // split_load takes the delimiter first and the text second, the reverse of the order in the
  // table.
  for (const Case& c : cases)
    EXPECT_EQ(split_load(c.substr, c.str, c.skip), c.pieces) << c.str << " at " << c.substr << " skip " << c.skip;
}

}  // namespace
}  // namespace zv
