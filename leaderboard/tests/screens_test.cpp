// The leaderboard objects on a screen: loading, rows, the player's row and
// the submission timeline, driven through the headless game.
#include <gtest/gtest.h>

#include "leaderboard/tests/board_fixture.h"

namespace zv {
namespace {

using testing::Board;

// The online list, which shows the rows as they are; kLocal is the list that also places the
// player.
const char* kList = "object119drawhighscore1";
const char* kLocal = "object119drawhighscorelocal";

// The two column heads are expected both while loading and with the rows. These positions, like
// those in drawn_rows, hold for a list opened at 25, 180.
std::vector<std::string> header_and(std::vector<std::string> rest) {
  std::vector<std::string> out = {"70,220   Name", "400,220 Time"};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// Rows k = 1 … 10 as drawn: the left column, then the right one.
std::vector<std::string> drawn_rows(const std::vector<std::pair<std::string, std::string>>& head) {
  // Row k stands at y = 300 + 60 * (k - 1), so row 1 is at 300 and row 10 at 840. Rows beyond head
  // are expected with their defaults, such as "4-" and "-1", because a list always draws all ten.
  std::vector<std::string> out;
  for (int k = 1; k <= 10; ++k) {
    const std::string y = std::to_string(300 + 60 * (k - 1));
    const bool given = k <= static_cast<int>(head.size());
    out.push_back("70," + y + " " + (given ? head[k - 1].first : std::to_string(k) + "-"));
    out.push_back("400," + y + " " + (given ? head[k - 1].second : "-1"));
  }
  return out;
}

// With no reply at all the list stays in its loading state; 30 frames show that it does not give
// up by itself within that time.
TEST(HiscoreScreens, LoadingShowsUntilAnyReplyComes) {
  Board b;
  b.open({{kList, 25, 180}});
  b.step(30);
  const auto state = b.state();
  EXPECT_EQ(b.texts(), header_and({"190,340 Loading..."}));
  for (const auto& t : state["texts"]) {
    EXPECT_EQ(t["font"], "font1");
    EXPECT_EQ(t["color"], "#ffffff");
    EXPECT_EQ(t["halign"], t["text"] == "Loading..." ? "center" : "left");
  }
  const auto list = b.object(kList);
  EXPECT_EQ(list["loading"], 1);
  EXPECT_EQ(list["post"], b.sent.at(0).id);
  EXPECT_EQ(list["sprite"], "hiscore_list_s");
  EXPECT_EQ(state["sounds"]["playing"], nlohmann::json::array({"bg_m"}));
}

// Two separate rules meet here: any reply ends loading, but only the one whose id equals post
// fills rows. Someone's record must not appear, and the list must still accept its own reply after
// loading has ended.
TEST(HiscoreScreens, AnotherRequestsReplyShowsTheDefaultRowsUntilTheOwnReplyFillsThem) {
  Board b;
  b.open({{kList, 25, 180}});
  const int post = b.sent.at(0).id;
  b.reply(post + 1, 0, 200, "1___Someone___5,,,");  // e.g. the submit request's reply
  b.step();
  EXPECT_EQ(b.object(kList)["loading"], 0);
  EXPECT_EQ(b.texts(), header_and(drawn_rows({})));
  b.reply(post, 0, 200, "3___Ann___305,,,9___Bob___412,,,4___Cy___450");
  b.step();
  EXPECT_EQ(b.texts(),
            header_and(drawn_rows({{"1-Ann", "05:05"}, {"2-Bob", "06:52"}, {"3-Cy", "07:30"}})));
  const auto list = b.object(kList);
  // The field numbers count from 0 while the drawn rows count from 1, so name_1 is row 2 and
  // value_3 is the untouched row 4.
  EXPECT_EQ(list["ID_0"], 3);
  EXPECT_EQ(list["name_1"], "Bob");
  EXPECT_EQ(list["value_3"], "-1");
}

// Covers a failed transfer, an HTTP error and an error text sent with HTTP 200. The HTTP 500 reply
// carries a well-formed record, which must still be ignored.
TEST(HiscoreScreens, AFailedReplyEndsLoadingWithTheDefaultRows) {
  for (HttpReply failed : {HttpReply{0, 7, 0, ""}, HttpReply{0, 0, 500, "1___A___1,,,"},
                           HttpReply{0, 0, 200, "IOException\n"}}) {
    Board b;
    b.open({{kLocal, 25, 180}});
    // The request id exists only once the screen has opened, so it is filled in here and not in
    // the table.
    failed.id = b.sent.at(0).id;
    b.rt().post_http_reply(failed);
    b.step();
    EXPECT_EQ(b.object(kLocal)["loading"], 0);
    EXPECT_EQ(b.texts(), header_and(drawn_rows({}))) << failed.status << " " << failed.http_status;
  }
}

// Both lists hear the reply and stop loading, but it carries the second list's id, so only the
// local one takes Ann. That list also stores 305 in value2, which placing the player needs.
TEST(HiscoreScreens, EachListReadsOnlyItsOwnReply) {
  Board b;
  b.open({{kList, 25, 180}, {kLocal, 25, 180}});
  ASSERT_EQ(b.sent.size(), 2u);
  b.reply(b.sent[1].id, 0, 200, "3___Ann___305,,,");
  b.step();
  const auto list = b.object(kList), local = b.object(kLocal);
  EXPECT_EQ(list["loading"], 0);
  EXPECT_EQ(list["name_0"], "");
  EXPECT_EQ(local["loading"], 0);
  EXPECT_EQ(local["name_0"], "Ann");
  EXPECT_EQ(local["value2_0"], 305);
}

// 200 lies between 120 and 300 and takes row 2. 500 is past 450, and the row after Cy has value2
// 0, so no later row can admit it. 300 equals Bob's time and 0 is not above the lower bound of row
// 1, so neither is placed.
TEST(HiscoreScreens, ThePlayersRowOnTheLocalList) {
  struct Case {
    double total;
    std::vector<std::pair<std::string, std::string>> rows;
    int movestep;
  } cases[] = {
      {100, {{"1-Dee", "01:40"}, {"2-Ann", "02:00"}, {"3-Bob", "05:00"}, {"4-Cy", "07:30"}}, 1},
      {200, {{"1-Ann", "02:00"}, {"2-Dee", "03:20"}, {"3-Bob", "05:00"}, {"4-Cy", "07:30"}}, 1},
      {500, {{"1-Ann", "02:00"}, {"2-Bob", "05:00"}, {"3-Cy", "07:30"}}, 0},
      {300, {{"1-Ann", "02:00"}, {"2-Bob", "05:00"}, {"3-Cy", "07:30"}}, 0},  // a tie
      {0, {{"1-Ann", "02:00"}, {"2-Bob", "05:00"}, {"3-Cy", "07:30"}}, 0},
  };
  for (const Case& c : cases) {
    // A new game for each total, because the name and total are set before the list is created.
    Board b;
    b.game_state().namelocal = "Dee";
    b.game_state().fintimer = c.total;
    b.open({{kLocal, 25, 180}});
    b.reply(b.sent.at(0).id, 0, 200, "1___Ann___120,,,2___Bob___300,,,3___Cy___450,,,");
    b.step();
    EXPECT_EQ(b.texts(), header_and(drawn_rows(c.rows))) << c.total;
    const auto local = b.object(kLocal);
    EXPECT_EQ(local["movestep"], c.movestep) << c.total;
    EXPECT_EQ(local["sprite"], "hiscore_local_s");
  }
}

// A total of 10 would beat Ann's 120, but the single-entry form leaves value2 at 0, and row 1
// would then need 0 < 10 < 0.
TEST(HiscoreScreens, ASingleEntryReplyNeverPlacesThePlayer) {
  Board b;
  b.game_state().namelocal = "Dee";
  b.game_state().fintimer = 10;
  b.open({{kLocal, 25, 180}});
  b.reply(b.sent.at(0).id, 0, 200, "1___Ann___120");
  b.step();
  EXPECT_EQ(b.texts(), header_and(drawn_rows({{"1-Ann", "02:00"}})));
}

// 754 seconds is 12 * 60 + 34, so 12:34. The later total of 5 must not change the text, although
// the submit request does read the total late.
TEST(HiscoreScreens, TheLocalTimeTextIsMadeOnceAtCreation) {
  Board b;
  b.game_state().fintimer = 754;
  b.open({{kLocal, 25, 180}});
  b.game_state().fintimer = 5;
  b.step();
  EXPECT_EQ(b.object(kLocal)["localval"], "12:34");
}

// The 200 frames run from the sending, not from the reply, so a missing, failed or good answer
// gives the same timeline.
TEST(HiscoreScreens, SubmissionOpensTheOnlineList200FramesAfterSendingWhateverTheReply) {
  enum class Answer { None, Failed, Ok };
  for (Answer answer : {Answer::None, Answer::Failed, Answer::Ok}) {
    Board b;
    b.open({{"object119sendhighscore", 0, 0}});
    b.step(2);
    ASSERT_EQ(b.sent.size(), 1u);
    if (answer != Answer::None)
      b.reply(b.sent[0].id, answer == Answer::Ok ? 0 : 28, answer == Answer::Ok ? 200 : 0, "");
    // Frame 199 is the last one on the old screen, and no text is drawn during the wait; the
    // single step below crosses the limit.
    b.step(199);
    EXPECT_NE(b.rt().screen(), "DRAW_HISCORE");
    EXPECT_TRUE(b.state()["texts"].empty());
    b.step(1);
    EXPECT_EQ(b.rt().screen(), "DRAW_HISCORE");
    // If the opened screen holds the online list, that list sends its own request at once and the
    // count is 2; on the empty stand-by screen it stays 1.
    EXPECT_EQ(b.sent.size(), 1u + (b.rt().first(kList) ? 1 : 0)) << "one submit only";
  }
}

}  // namespace
}  // namespace zv
