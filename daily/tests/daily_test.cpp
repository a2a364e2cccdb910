// The puzzle of the day in the game: the board of the device's UTC date,
// played through the pointer like a level; its run proves on the service's
// replay; the result is kept and queued in daily.ini, sent once the service
// answers, and the day's ranking (today's or yesterday's final one) shows
// with the player's own rank. The menu only gains the Daily control.
#include <gtest/gtest.h>

#include "daily/daily_record.h"
#include "daily/play_queue.h"
#include "puzzle/blocks.h"
#include "daily/ranking_reply.h"
#include "daily/tests/daily_fixture.h"
#include "model/run_check.h"
#include "protocol/daily_format.h"

namespace zv {
namespace {

using testing::DailyGame;
using testing::instances_of;

constexpr const char* kDay = "2026-12-22";

TEST(DailyReply, ReadsTheRowsAndTheOwnRank) {
  const DailyRanking r = read_daily_reply("1___Ann___8___500,,,2___Bo b___9___61,,,you___2___9___61,,,\n");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0], (DailyRow{1, "Ann", 8, 500}));
  EXPECT_EQ(r.rows[1], (DailyRow{2, "Bo b", 9, 61}));
  EXPECT_EQ(r.own, (DailyRow{2, "", 9, 61}));
  for (const char* none : {"", "IOException", "1___Ann___8___500", "x___Ann___8___500,,,", "1___Ann___8,,,"})
    EXPECT_EQ(read_daily_reply(none), DailyRanking{}) << none;
  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += std::to_string(i) + "___N___5___70,,,";
  EXPECT_EQ(read_daily_reply(twelve).rows.size(), 10u);
}

// Field `key` of a form body, undecoded.
std::string field(const std::string& body, const std::string& key) {
  const std::size_t at = ("&" + body).find("&" + key + "=");
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size() + 1;
  return body.substr(from, body.find('&', from) - from);
}

TEST(DailyScreens, TheDatesPuzzlePlaysLikeALevelAndItsRunProves) {
  DailyGame g(kDay);
  g.open_daily();
  ASSERT_EQ(g.rt().screen(), "daily_room");
  const daily::Puzzle p = daily::make_puzzle(*daily::parse_date(kDay));
  auto board = g.object("daily_board_o");
  EXPECT_EQ(board["date"], kDay);
  EXPECT_EQ(board["par"], p.par);
  g.play_par(kDay);
  g.step(20);
  board = g.object("daily_board_o");
  ASSERT_EQ(board["done"], 1);
  EXPECT_EQ(board["proven"], 1);
  EXPECT_EQ(board["moves"], p.par);
  EXPECT_EQ(g.state()["paus"], 1);
  const std::string run = board["run"];
  const auto slides = daily::parse_run(run);
  ASSERT_TRUE(slides);
  EXPECT_EQ(board["frames"], slides->back().frame + 21);   // let go a frame later, tested 20 after
  g.step(15);
  ASSERT_EQ(g.rt().screen(), "daily_rank_room");
  const auto state = g.state();
  EXPECT_EQ(state["paus"], 0);
  EXPECT_EQ(state["fintimer"], 0);   // the total time and progress stay as they were
  EXPECT_EQ(state["save"], 1);
  // The result is kept and sent, as the service replays it.
  const std::optional<DailyRecord> kept = read_daily_record(g.rt(), kDay);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, (DailyRecord{kDay, p.par, board["frames"], run, true}));
  ASSERT_EQ(g.sent.size(), 1u);
  EXPECT_EQ(g.sent[0].request.url, "https://localhost:8443" + std::string(daily_format::kSubmitPath));
  const std::string body = g.sent[0].request.body;
  EXPECT_EQ(field(body, "id"), "phone-1");
  EXPECT_EQ(field(body, "date"), kDay);
  EXPECT_EQ(field(body, "run"), run);
  EXPECT_EQ(field(body, "name"), "gggg");
  EXPECT_EQ(field(body, "hash"), "4817");
  EXPECT_TRUE(daily::check_run(p.board, p.goal, *slides, std::stoll(field(body, "frames"))).proven);
}

TEST(DailyScreens, TheRankingComesAfterThePlayIsInAndShowsTheOwnRank) {
  DailyGame g(kDay);
  g.open_daily();
  g.play_par(kDay);
  g.step(40);
  ASSERT_EQ(g.sent.size(), 1u);
  EXPECT_EQ(g.object("daily_ranking_o")["loading"], 1);
  g.reply(g.sent[0].id, 0, 200, "1___Bob___4___70,,,2___gggg___4___80,,,you___2___4___80,,,");
  g.step();
  ASSERT_EQ(g.sent.size(), 2u);
  EXPECT_EQ(g.sent[1].request.url, "https://localhost:8443" + std::string(daily_format::kListPath));
  EXPECT_EQ(g.sent[1].request.body, "id=phone-1&hash=4817&date=2026-12-22");
  EXPECT_FALSE(read_daily_record(g.rt(), kDay)->queued);
  g.reply(g.sent[1].id, 0, 200, "1___Bob___4___70,,,2___gggg___4___80,,,you___2___4___80,,,");
  g.step();
  const auto list = g.object("daily_ranking_o");
  EXPECT_EQ(list["loading"], 0);
  EXPECT_EQ(list["rows"], 2);
  EXPECT_EQ(list["name_0"], "Bob");
  EXPECT_EQ(list["rank"], 2);
  std::vector<std::string> texts;
  const auto drawn = g.state();
  for (const auto& t : drawn["texts"]) texts.push_back(t["text"]);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "1. Bob"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "You: " + std::to_string(list["own_moves"].get<int>()) + " moves, 00:01, rank 2"), texts.end());
}

TEST(DailyScreens, AnOfflinePlayIsSentWhenTheServiceAnswersAgainAndThenNoMore) {
  DailyGame g(kDay);
  g.open_daily();
  g.play_par(kDay);
  g.step(40);
  ASSERT_EQ(g.sent.size(), 1u);
  g.reply(g.sent[0].id, 1, 0, "");     // offline
  g.step();
  ASSERT_EQ(g.sent.size(), 2u);        // the ranking is asked for all the same
  g.reply(g.sent[1].id, 1, 0, "");
  g.step();
  EXPECT_EQ(g.object("daily_ranking_o")["loading"], 0);
  const auto offline = g.state();
  bool shown = false;
  for (const auto& t : offline["texts"]) shown |= t["text"].get<std::string>().ends_with(", not yet sent");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(read_daily_record(g.rt(), kDay)->queued);

  // The next day's start: the menu's Daily control sends it.
  g.start("2026-12-23");
  g.step(70);
  ASSERT_EQ(g.rt().screen(), "menu_room");
  ASSERT_EQ(g.sent.size(), 1u);
  EXPECT_EQ(field(g.sent[0].request.body, "date"), kDay);
  g.reply(g.sent[0].id, 0, 503, "service unavailable");   // the service's own failure: kept
  g.step();
  EXPECT_TRUE(read_daily_record(g.rt(), kDay)->queued);
  g.rt().goto_screen("menu_room");
  g.step();
  EXPECT_EQ(g.sent.size(), 1u) << "a menu visit is no reason to send again";
  g.step(PlayQueue::kFirstWaitSeconds * 60);
  ASSERT_EQ(g.sent.size(), 2u) << "again once the wait is over";
  g.reply(g.sent[1].id, 0, 200, "1___gggg___4___80,,,");
  g.step();
  EXPECT_FALSE(read_daily_record(g.rt(), kDay)->queued);
  g.rt().goto_screen("menu_room");
  g.step(3);
  EXPECT_EQ(g.sent.size(), 2u);   // answered: never sent again
}

// The plays sent to be ranked (submit requests only) since the last look.
int submits(DailyGame& g, std::size_t& seen) {
  int n = 0;
  for (; seen < g.sent.size(); ++seen) n += g.sent[seen].request.url.ends_with(daily_format::kSubmitPath);
  return n;
}

// A queued play goes once a start; only a failure that may pass sends it
// again, after the reply's Retry-After or the queue's own wait; a success or
// a definite refusal ends it; any other answer waits for the next start.
TEST(DailyQueue, EachAnswerSendsThePlayAgainOnlyWhenItMayPass) {
  constexpr int kNever = -1;
  struct Case {
    const char* what;
    int status, http, retry_after;
    bool queued;    // still in daily.ini's queue after the answer
    int again;      // seconds until it is sent again in this start
  };
  const Case cases[] = {
      {"taken", 0, 200, -1, false, kNever},
      {"a bad request", 0, 400, -1, false, kNever},
      {"forbidden", 0, 403, -1, false, kNever},
      {"a run that proves nothing", 0, 422, -1, false, kNever},
      {"no reply", 7, 0, -1, true, 30},
      {"a time-out", 0, 408, -1, true, 30},
      {"too many requests, with Retry-After", 0, 429, 120, true, 120},
      {"too many requests", 0, 429, -1, true, 30},
      {"the service down", 0, 503, -1, true, 30},
      {"a failure that asks for 5 seconds", 0, 500, 5, true, 5},
      {"moved", 0, 301, -1, true, kNever},
      {"not found", 0, 404, -1, true, kNever},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DailyGame g(kDay);
    keep_daily_play(g.rt(), {kDay, 9, 500, "1L", true});
    g.step(70);
    std::size_t seen = 0;
    ASSERT_EQ(submits(g, seen), 1);
    HttpReply reply{g.sent[0].id, c.status, c.http, "", c.retry_after};
    g.rt().post_http_reply(reply);
    g.step(1);
    EXPECT_EQ(read_daily_record(g.rt(), kDay)->queued, c.queued);
    if (c.again == kNever) {
      g.step(3 * PlayQueue::kFirstWaitSeconds * 60);
      EXPECT_EQ(submits(g, seen), 0);
    } else {
      g.step(c.again * 60 - 1);
      EXPECT_EQ(submits(g, seen), 0) << "a frame before the wait is over";
      g.step(1);
      EXPECT_EQ(submits(g, seen), 1);
    }
    // The next start sends what is still queued, and only that.
    g.start(kDay);
    g.step(70);
    EXPECT_EQ(submits(g, seen = 0), c.queued ? 1 : 0);
  }
}

TEST(DailyQueue, FailuresInARowWaitLongerAndAnswersComeOnEveryScreen) {
  DailyGame g(kDay);
  keep_daily_play(g.rt(), {kDay, 9, 500, "1L", true});
  g.step(70);
  std::size_t seen = 0;
  ASSERT_EQ(submits(g, seen), 1);
  g.reply(g.sent.back().id, 7, 0, "");
  g.step(1 + 30 * 60);
  ASSERT_EQ(submits(g, seen), 1);
  g.reply(g.sent.back().id, 7, 0, "");
  g.step(1 + 60 * 60 - 1);
  EXPECT_EQ(submits(g, seen), 0) << "the second wait is twice the first";
  g.step(1);
  ASSERT_EQ(submits(g, seen), 1);
  // Its answer comes while a level shows: it counts all the same.
  g.run("goto room1\nstep 2");
  g.reply(g.sent.back().id, 0, 200, "");
  g.step(1);
  EXPECT_FALSE(read_daily_record(g.rt(), kDay)->queued);
}

TEST(DailyQueue, ADailyFileWithoutItsIndexStillSendsWhatItHolds) {
  DailyGame g(kDay);
  g.data.write("daily.ini", "[2026-12-21]\nmoves=9\nframes=500\nrun=\"31L\"\nqueued=1\n"
                            "[2026-12-22]\nmoves=7\nframes=400\nrun=\"40R\"\nqueued=0\n");
  g.step(70);
  ASSERT_EQ(g.sent.size(), 1u);
  EXPECT_EQ(field(g.sent[0].request.body, "date"), "2026-12-21");
  EXPECT_EQ(field(g.sent[0].request.body, "run"), "31L");
  // A better play of a day whose older one is on its way is sent as well,
  // and the answer to the older one leaves it queued.
  keep_daily_play(g.rt(), {"2026-12-21", 8, 450, "32L", true});
  std::size_t seen = 1;
  g.step(1);
  EXPECT_EQ(submits(g, seen), 0) << "only what daily.ini had at the start, and what the board keeps";
  g.reply(g.sent[0].id, 0, 200, "");
  g.step(1);
  EXPECT_TRUE(read_daily_record(g.rt(), "2026-12-21")->queued);
}

// Keys can do no more than a finger: one slide a frame, and none in a frame
// the game is held; a restart and a slide in one frame keep the slide. Each
// run the board records, its own replay proves.
TEST(DailyScreens, KeysStartOnlyTheSlidesAFingerCould) {
  // 2026-12-22's board: the empty cell at (350, 550); L then D moves two blocks.
  ASSERT_EQ(daily::make_puzzle(*daily::parse_date(kDay)).solution.substr(0, 2), "LD");
  {
    DailyGame g(kDay);
    g.open_daily();
    g.step(5);
    g.run("key Left\nkey Down\nkey Up\nkey Right\nkey Left\nkey Down\nstep 1");
    EXPECT_EQ(g.object("daily_board_o")["run"], "7L") << "six arrows in one frame, one slide";
    g.run("key Down\nstep 1");
    EXPECT_EQ(g.object("daily_board_o")["run"], "7L1D") << "another block in the next frame";
  }
  {
    DailyGame g(kDay);
    g.open_daily();
    g.run("key Left\nstep 20\nkey R\nkey Left\nstep 1");
    const auto board = g.object("daily_board_o");
    EXPECT_EQ(board["run"], "22L") << "the restart's slide is the run's first";
    EXPECT_EQ(board["moves"], 1);
  }
  {
    DailyGame g(kDay);
    g.open_daily();
    g.run("key P\nstep 30\nkey Space\nkey Left\nstep 1");
    EXPECT_EQ(g.object("daily_board_o")["run"], "") << "a finger could not slide in the frame that resumes";
    g.run("key Left\nstep 1");
    EXPECT_EQ(g.object("daily_board_o")["run"], "3L") << "paused frames count for nothing";
  }
}

// The par solution by arrow keys, `gap` frames apart.
void play_par_by_keys(DailyGame& g, const std::string& date, int gap = 16) {
  for (char m : daily::make_puzzle(*daily::parse_date(date)).solution) {
    const char* key = m == 'L' ? "Left" : m == 'R' ? "Right" : m == 'U' ? "Up" : "Down";
    g.run(std::string("key ") + key + "\nstep " + std::to_string(gap));
  }
}

TEST(DailyScreens, KeysUndoAndRestartPlayTheDailyAsALevel) {
  DailyGame g(kDay);
  g.open_daily();
  const daily::Puzzle p = daily::make_puzzle(*daily::parse_date(kDay));
  // A slide, its undo (a move too), then the restart sets the run back to nothing.
  g.run("down 450 550\nstep 1\nup\nstep 20");
  g.run("down 70 1150\nup\nstep 20");   // Undo
  EXPECT_EQ(g.object("daily_board_o")["moves"], 2);
  g.run("down 185 1150\nup\nstep 2");   // Restart
  EXPECT_EQ(g.object("daily_board_o")["moves"], 0);
  // The hint stays dark on the puzzle of the day.
  g.run("key H\nstep 2");
  EXPECT_TRUE(instances_of(g.state(), "hint_mark_o").empty());
  // By keys: each slide starts the goal test, so it comes 20 frames after the last.
  play_par_by_keys(g, kDay);
  g.step(5);
  const auto board = g.object("daily_board_o");
  ASSERT_EQ(board["done"], 1);
  EXPECT_EQ(board["proven"], 1);
  EXPECT_EQ(board["moves"], p.par);
  const auto slides = daily::parse_run(board["run"].get<std::string>());
  EXPECT_EQ(board["frames"], slides->back().frame + 20);
}

TEST(DailyScreens, APauseHoldsTheRunsClock) {
  DailyGame a(kDay), b(kDay);
  a.open_daily();
  b.open_daily();
  b.run("down 580 1150\nup\nstep 300\ndown 325 600\nup\nstep 2");   // Pause, wait, a tap goes on
  a.play_par(kDay);
  b.play_par(kDay);
  a.step(20);
  b.step(20);
  EXPECT_EQ(a.object("daily_board_o")["proven"], 1);
  EXPECT_EQ(b.object("daily_board_o")["proven"], 1);
  // The paused frames count for nothing: b took only the frames of the taps more.
  EXPECT_LT(b.object("daily_board_o")["frames"].get<int>() - a.object("daily_board_o")["frames"].get<int>(), 10);
}

TEST(DailyScreens, AWorsePlayKeepsTheBetterResult) {
  DailyGame g(kDay);
  struct Case {
    int moves;
    std::int64_t frames;
    bool kept;
  };
  const Case cases[] = {{9, 500, true}, {9, 600, false}, {10, 100, false}, {9, 400, true}, {8, 900, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(keep_daily_play(g.rt(), {kDay, c.moves, c.frames, "1L", true}), c.kept) << c.moves << " " << c.frames;
  }
  EXPECT_EQ(read_daily_record(g.rt(), kDay)->moves, 8);
  keep_daily_play(g.rt(), {"2026-12-20", 3, 50, "1L", true});
  const auto queued = queued_daily_plays(g.rt());
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].date, "2026-12-20");   // oldest first
  // A week on, the older days are gone from the file.
  keep_daily_play(g.rt(), {"2026-12-29", 5, 90, "1L", true});
  EXPECT_TRUE(read_daily_record(g.rt(), kDay));
  EXPECT_FALSE(read_daily_record(g.rt(), "2026-12-20"));
  EXPECT_EQ(queued_daily_plays(g.rt()).size(), 2u);
  EXPECT_EQ(g.data.read("daily.ini").find("2026-12-20"), std::string::npos);
}

TEST(DailyScreens, YesterdaysPuzzleAndFinalRankingAreOneTapAway) {
  DailyGame g(kDay);
  g.open_daily();
  g.run("down 530 1040\nup\nstep 2");   // the board screen's Leaderboard control
  ASSERT_EQ(g.rt().screen(), "daily_rank_room");
  EXPECT_EQ(g.object("daily_ranking_o")["date"], kDay);
  EXPECT_EQ(g.object("daily_day_o")["sprite"], "yesterday_s");
  g.run("down 520 1140\nup\nstep 2");
  ASSERT_EQ(g.rt().screen(), "daily_rank_room");
  EXPECT_EQ(g.object("daily_ranking_o")["date"], "2026-12-21");
  EXPECT_EQ(g.object("daily_day_o")["sprite"], "today_s");
  EXPECT_EQ(field(g.sent.back().request.body, "date"), "2026-12-21");
  g.run("down 520 1140\nup\nstep 2");
  EXPECT_EQ(g.object("daily_ranking_o")["date"], kDay);
}

TEST(DailyScreens, TheMenuGainsOnlyTheDailyControl) {
  DailyGame g(kDay);
  g.step(70);
  ASSERT_EQ(g.rt().screen(), "menu_room");
  std::vector<std::string> kinds;
  const auto menu = g.state();
  for (const auto& o : menu["instances"])
    if (o["kind"] != "create_button_o") kinds.push_back(o["kind"]);   // made levels' control, after it
  EXPECT_EQ(kinds.back(), "daily_button_o");
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "daily_button_o"), 1);
  EXPECT_TRUE(g.sent.empty());   // nothing queued: nothing sent
}

TEST(DailyScreens, LeavingWhileTheBoardCompletesLeavesNothingFrozen) {
  DailyGame g(kDay);
  g.open_daily();
  g.play_par(kDay);
  g.step(20);
  ASSERT_EQ(g.object("daily_board_o")["done"], 1);
  g.run("down 325 1150\nup\nstep 2");
  EXPECT_EQ(g.rt().screen(), "menu_room");
  EXPECT_EQ(g.state()["paus"], 0);
}

// The result is the player's from the goal test on: leaving in any of the
// 15 frames of the completion (Back, Leaderboard, or P and then Back) keeps
// it, and the menu or the ranking sends it.
TEST(DailyScreens, ASolvedBoardKeepsItsResultWhateverIsPressedAfter) {
  const char* leaves[] = {"down 325 1150\nup", "down 530 1040\nup", "key P\nstep 1\ndown 325 1150\nup"};
  for (const char* leave : leaves)
    for (int after = 0; after < 15; ++after) {
      SCOPED_TRACE(std::string(leave) + ", " + std::to_string(after) + " frames after the goal test");
      DailyGame g(kDay);
      g.open_daily();
      g.play_par(kDay);
      g.step(20);
      ASSERT_EQ(g.object("daily_board_o")["done"], 1);
      const std::string run = g.object("daily_board_o")["run"];
      // The press in frame `after` + 1 of the 15 (the last: the frame the completion opens the ranking).
      if (after > 0) g.step(after);
      g.run(std::string(leave) + "\nstep 2");
      const std::optional<DailyRecord> kept = read_daily_record(g.rt(), kDay);
      ASSERT_TRUE(kept);
      EXPECT_EQ(kept->run, run);
      EXPECT_TRUE(kept->queued);
      ASSERT_FALSE(g.sent.empty());
      EXPECT_EQ(field(g.sent[0].request.body, "run"), run) << g.rt().screen();
    }
}

TEST(DailyScreens, EveryDateHasItsOwnBoard) {
  DailyGame a("2026-12-22"), b("2026-12-27");
  a.open_daily();
  b.open_daily();
  EXPECT_EQ(a.object("daily_board_o")["date"], "2026-12-22");
  EXPECT_EQ(b.object("daily_board_o")["date"], "2026-12-27");
  EXPECT_LT(instances_of(a.state(), "ylo_o").size() + instances_of(a.state(), "blo_o").size(),
            instances_of(b.state(), "ylo_o").size() + instances_of(b.state(), "blo_o").size());
}

}  // namespace
}  // namespace zv
