// Where the player's own time goes among the downloaded entries.
#include "leaderboard/placement.h"

#include <gtest/gtest.h>

#include "game/text.h"

namespace zv {
namespace {

// Rows as a list reply with these (name, seconds) entries fills them.
HiscoreRows entries(std::vector<std::pair<std::string, double>> list) {
  HiscoreRows rows;
  for (std::size_t i = 0; i < list.size() && i < rows.size(); ++i) {
    rows[i].name = list[i].first;
    rows[i].value = String_Timer(list[i].second);
    rows[i].value2 = list[i].second;
  }
  return rows;
}

// Row k as "k-name, time".
std::vector<std::string> lines(const ShownRows& shown) {
  std::vector<std::string> out;
  for (const ShownRow& r : shown) out.push_back(r.left + ", " + r.right);
  return out;
}

std::vector<std::string> with_player(const HiscoreRows& rows, double total, int* movestep = nullptr) {
  int ignored = 0;
  return lines(shown_rows_with_player(rows, total, "Dee", String_Timer(total), movestep ? movestep : &ignored));
}

std::vector<std::string> defaults_from(int k, std::vector<std::string> head) {
  for (int i = k; i <= kHiscoreRows; ++i) head.push_back(std::to_string(i) + "-, -1");
  return head;
}

TEST(Placement, TheExampleTable) {
  const HiscoreRows rows = entries({{"Ann", 120}, {"Bob", 300}, {"Cy", 450}});
  int movestep = -1;
  EXPECT_EQ(with_player(rows, 100, &movestep),
            defaults_from(5, {"1-Dee, 01:40", "2-Ann, 02:00", "3-Bob, 05:00", "4-Cy, 07:30"}));
  EXPECT_EQ(movestep, 1);
  EXPECT_EQ(with_player(rows, 200, &movestep),
            defaults_from(5, {"1-Ann, 02:00", "2-Dee, 03:20", "3-Bob, 05:00", "4-Cy, 07:30"}));
  EXPECT_EQ(movestep, 1);
  EXPECT_EQ(with_player(rows, 500, &movestep),
            defaults_from(4, {"1-Ann, 02:00", "2-Bob, 05:00", "3-Cy, 07:30"}));
  EXPECT_EQ(movestep, 0);
}

TEST(Placement, NoRowForTiesZeroOrATotalBehindTheLastEntry) {
  const HiscoreRows rows = entries({{"Ann", 120}, {"Bob", 300}, {"Cy", 450}});
  const auto unplaced = defaults_from(4, {"1-Ann, 02:00", "2-Bob, 05:00", "3-Cy, 07:30"});
  for (double total : {120.0, 300.0, 450.0, 300.0 + 1e-12, 0.0, 451.0, 99999.0})
    EXPECT_EQ(with_player(rows, total), unplaced) << total;
}

TEST(Placement, AFullListLosesItsTenthEntry) {
  std::vector<std::pair<std::string, double>> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back({"P" + std::to_string(i), 100.0 * i});
  const auto shown = with_player(entries(ten), 50);
  EXPECT_EQ(shown.front(), "1-Dee, 00:50");
  EXPECT_EQ(shown[1], "2-P1, 01:40");
  EXPECT_EQ(shown.back(), "10-P9, 15:00");
}

TEST(Placement, RowsWithoutValue2NeverTakeThePlayer) {
  HiscoreRows single;  // a single-entry reply: name and time, value2 left at 0
  single[0].name = "Ann";
  single[0].value = "02:00";
  EXPECT_EQ(with_player(single, 100), defaults_from(2, {"1-Ann, 02:00"}));
  EXPECT_EQ(with_player(HiscoreRows{}, 100), defaults_from(1, {}));
}

TEST(Placement, EntriesThatDoNotRiseShowThePlayerOnce) {
  // 0 < 100 < 200 places the player at row 1; 50 < 100 < 300 would place
  // it again at row 3, but the player shows once and every entry follows.
  const HiscoreRows rows = entries({{"A", 200}, {"B", 50}, {"C", 300}, {"D", 80}});
  EXPECT_EQ(with_player(rows, 100),
            defaults_from(6, {"1-Dee, 01:40", "2-A, 03:20", "3-B, 00:50", "4-C, 05:00", "5-D, 01:20"}));
  // Only a later row admits it: the rows above keep their entries.
  EXPECT_EQ(with_player(entries({{"A", 50}, {"B", 40}, {"C", 300}}), 100),
            defaults_from(5, {"1-A, 00:50", "2-B, 00:40", "3-Dee, 01:40", "4-C, 05:00"}));
}

TEST(Placement, TheOnlineListShowsTheRowsAsTheyAre) {
  EXPECT_EQ(lines(shown_rows(entries({{"Ann", 120}}))), defaults_from(2, {"1-Ann, 02:00"}));
}

}  // namespace
}  // namespace zv
