// Reading a list reply into the ten rows, case by case.
#include "leaderboard/hiscore_reply.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zv {
namespace {

// A row as "ID|name|value|value2".
std::string row_text(const HiscoreRow& r) {
  // Joining all four fields into one string lets a single comparison catch a change in any of
  // them.
  std::ostringstream out;
  out << r.ID << "|" << r.name << "|" << r.value << "|" << r.value2;
  return out.str();
}

// What a row holds before any record is read into it: ID 0, no name, the text -1 and value2 0.
const std::string kDefault = "0||-1|0";

// reply is read as the answer to request 5, so a case with another id in its first field must
// leave the rows alone.
struct Case {
  const char* what;
  HttpReply reply;
  std::vector<std::string> rows;  // the first rows; every later row keeps its default
};

// A reply to request 5 that succeeded: status 0 and HTTP 200.
HttpReply ok(std::string body) { return {5, 0, 200, std::move(body)}; }

// Two records more than there are rows, each closed by ",,,", with times of 60, 120 … 720 seconds.
// P11 and P12 must be dropped without a write past the tenth row.
std::string twelve_records() {
  std::string body;
  for (int i = 1; i <= 12; ++i) body += std::to_string(i) + "___P" + std::to_string(i) + "___" + std::to_string(60 * i) + ",,,";
  return body;
}

// The presence of ",,," selects the list form, which also writes value2: "3___Ann___305" leaves it
// at 0 where "3___Ann___305,,," sets 305. A bad record still uses up its row, so in "Ann, garbage,
// Bob" the middle row keeps its default and Bob lands on the third. Line feeds go before the
// fields are read, so "3\n05" is 305 seconds, shown as 05:05; carriage returns and spaces stay.
const Case kCases[] = {
    {"list form", ok("3___Ann___305,,,9___Bob___412\n"), {"3|Ann|05:05|305", "9|Bob|06:52|412"}},
    {"single-entry form leaves value2", ok("3___Ann___305"), {"3|Ann|05:05|0"}},
    {"one record and ,,, is list form", ok("3___Ann___305,,,"), {"3|Ann|05:05|305"}},
    {"IOException", ok("IOException"), {}},
    {"IOException and a line feed", ok("IOException\n"), {}},
    {"IOException among line feeds", ok("\nIO\nException\n"), {}},
    {"empty body", ok(""), {}},
    {"only line feeds", ok("\n\n"), {}},
    {"request failed with HTTP 200", {5, 7, 200, "3___Ann___305,,,"}, {}},
    {"HTTP 500", {5, 0, 500, "3___Ann___305,,,"}, {}},
    {"only separators", ok(",,,,,,,,,"), {}},
    {"trailing ,,, after two records", ok("3___Ann___305,,,9___Bob___412,,,"),
     {"3|Ann|05:05|305", "9|Bob|06:52|412"}},
    {"carriage return and spaces stay", ok("3___ Ann Lee ___305\r,,,9___Bob\r___412"),
     {"3| Ann Lee |05:05|305", "9|Bob\r|06:52|412"}},
    {"line feeds inside fields go", ok("3___An\nn___3\n05,,,"), {"3|Ann|05:05|305"}},
    {"record without ___ writes nothing", ok("3___Ann___305,,,garbage,,,9___Bob___412"),
     {"3|Ann|05:05|305", kDefault, "9|Bob|06:52|412"}},
    {"record with an empty name writes nothing", ok("4______200,,,9___Bob___412"),
     {kDefault, "9|Bob|06:52|412"}},
    {"record with one field", ok("7___,,,9___Bob___412"), {kDefault, "9|Bob|06:52|412"}},
    {"single entry of two fields", ok("7___Ann"), {}},
    {"single entry without ___", ok("hello"), {}},
    {"more fields than three: the first three count", ok("1___Ann___90___x,,,"), {"1|Ann|01:30|90"}},
    {"twelve records fill ten rows", ok(twelve_records()),
     {"1|P1|01:00|60", "2|P2|02:00|120", "3|P3|03:00|180", "4|P4|04:00|240", "5|P5|05:00|300",
      "6|P6|06:00|360", "7|P7|07:00|420", "8|P8|08:00|480", "9|P9|09:00|540", "10|P10|10:00|600"}},
    {"reply for another request", {6, 0, 200, "3___Ann___305,,,"}, {}},
};

TEST(HiscoreReply, ReadsEachCaseIntoTheRows) {
  for (const Case& c : kCases) {
    // Fresh rows for each case, since the reader leaves untouched rows as they were and would
    // carry one case into the next.
    HiscoreRows rows;
    read_hiscore_reply(c.reply, 5, rows, Value2::Write);
    for (int i = 0; i < kHiscoreRows; ++i) {
      // Rows past the listed ones are compared too, so a stray write further down fails the case.
      const std::string want = i < static_cast<int>(c.rows.size()) ? c.rows[i] : kDefault;
      EXPECT_EQ(row_text(rows[i]), want) << c.what << ", row " << i;
    }
  }
}

// The body is in list form, so Value2::Keep alone is what holds value2 at 0; the names and time
// texts are filled as usual.
TEST(HiscoreReply, TheOnlineListNeverWritesValue2) {
  HiscoreRows rows;
  read_hiscore_reply(ok("3___Ann___305,,,9___Bob___412"), 5, rows, Value2::Keep);
  EXPECT_EQ(row_text(rows[0]), "3|Ann|05:05|0");
  EXPECT_EQ(row_text(rows[1]), "9|Bob|06:52|0");
}

// Reading does not clear the rows first. The second reply replaces row 0, its bad record skips row
// 1, and no record reaches row 2, so B and C stay from the first reply.
TEST(HiscoreReply, RowsNoRecordReachesKeepWhatTheyHeld) {
  HiscoreRows rows;
  read_hiscore_reply(ok("1___A___10,,,2___B___20,,,3___C___30"), 5, rows, Value2::Write);
  read_hiscore_reply(ok("7___Z___5,,,bad,,,"), 5, rows, Value2::Write);
  EXPECT_EQ(row_text(rows[0]), "7|Z|00:05|5");
  EXPECT_EQ(row_text(rows[1]), "2|B|00:20|20");
  EXPECT_EQ(row_text(rows[2]), "3|C|00:30|30");
  read_hiscore_reply({5, 28, 0, ""}, 5, rows, Value2::Write);  // a failure changes nothing
  EXPECT_EQ(row_text(rows[0]), "7|Z|00:05|5");
}

}  // namespace
}  // namespace zv
