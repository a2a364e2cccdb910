// The endpoints of the puzzle of the day on both backends: proven runs are
// ranked (fewest moves, then fewest frames, then the earlier submit), each
// device keeps its best, forged runs and closed days get 422 and store
// nothing, the request checks match the other endpoints', and the real
// service serves both paths with the same limits and log.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "model/daily.h"
#include "model/run_check.h"
#include "protocol/daily_format.h"
#include "server/daily_check.h"
#include "server/daily_endpoints.h"
#include "server/tests/daily_fixture.h"
#include "server/tests/service_harness.h"

namespace zv::server::testing {
namespace {

// Also joined into the expected log lines, which begin with method, path and status.
const std::string kDailySubmit(daily_format::kSubmitPath);
const std::string kDailyList(daily_format::kListPath);
using DailyTest = DailyBackendTest;

TEST_P(DailyTest, RanksByMovesThenTimeThenEarlierAndKeepsEachDevicesBest) {
  // quick and slow differ only in the wait before the first slide. The one detour adds a slide
  // there and one back, so that run counts par + 2 moves.
  const PlayedRun quick = play(kDay, 30), slow = play(kDay, 400), detour = play(kDay, 30, 1);
  const int par = daily::make_puzzle(*daily::parse_date(kDay)).par;
  // Submitted out of ranking order, so the list below cannot come out right merely by keeping the
  // order of arrival.
  ASSERT_EQ(endpoints().submit(submit_body("p1", "Slow", kDay, slow)).status, 200);
  ASSERT_EQ(endpoints().submit(submit_body("p2", "Detour", kDay, detour)).status, 200);
  ASSERT_EQ(endpoints().submit(submit_body("p3", "Quick", kDay, quick)).status, 200);
  ASSERT_EQ(endpoints().submit(submit_body("p4", "Tied", kDay, quick)).status, 200);   // equal: after Quick
  ASSERT_EQ(endpoints().submit(submit_body("p1", "Worse", kDay, detour)).status, 200);  // worse: kept Slow
  const DailyReply r = endpoints().list("id=p2&hash=4817&date=" + std::string(kDay));
  ASSERT_EQ(r.status, 200);
  const std::string m = std::to_string(par), m2 = std::to_string(par + 2);
  // p1 still shows as Slow with its old frames: a worse run leaves the whole entry alone, name
  // included. The last record repeats the asker's own rank without a name.
  EXPECT_EQ(r.body, "1___Quick___" + m + "___" + std::to_string(quick.frames) + ",,," +
                    "2___Tied___" + m + "___" + std::to_string(quick.frames) + ",,," +
                    "3___Slow___" + m + "___" + std::to_string(slow.frames) + ",,," +
                    "4___Detour___" + m2 + "___" + std::to_string(detour.frames) + ",,," +
                    "you___4___" + m2 + "___" + std::to_string(detour.frames) + ",,,");
  // A better run replaces the device's own; the submit answers with the ranking.
  const DailyReply better = endpoints().submit(submit_body("p2", "Detour", kDay, play(kDay, 10)));
  // Waiting 10 frames instead of 30 at par moves beats Quick, so p2 goes from rank 4 to rank 1.
  ASSERT_EQ(better.status, 200);
  EXPECT_NE(better.body.find("1___Detour___" + m + "___"), std::string::npos) << better.body;
  EXPECT_NE(better.body.find("you___1___" + m + "___"), std::string::npos) << better.body;
}

TEST_P(DailyTest, TopTenWithTheAskersOwnRankBeyond) {
  // The waits grow from 10 to 21 in order of submission, so N0 ranks first and N11 twelfth. Should
  // two runs end on the same frame, the earlier submit still wins and the order holds.
  for (int i = 0; i < 12; ++i)
    ASSERT_EQ(endpoints().submit(submit_body("d" + std::to_string(i), "N" + std::to_string(i), kDay, play(kDay, 10 + i))).status, 200);
  const DailyReply r = endpoints().list("id=d11&hash=4817&date=" + std::string(kDay));
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body.rfind("1___N0___", 0), 0u) << r.body;
  EXPECT_NE(r.body.find("10___N9___"), std::string::npos);
  // N10 holds rank 11, the first one cut off. The asker d11 is beyond the ten too, but its own
  // record carries only rank, moves and frames.
  EXPECT_EQ(r.body.find("N10"), std::string::npos);
  EXPECT_NE(r.body.find("you___12___"), std::string::npos);
  // No result that day: no own record; another day: empty.
  EXPECT_EQ(endpoints().list("id=other&hash=4817&date=" + std::string(kDay)).body.find("you"), std::string::npos);
  EXPECT_EQ(endpoints().list("id=d1&hash=4817&date=2026-12-23").body, "");
  // Devices without an identifier stand alone and have no own record.
  ASSERT_EQ(endpoints().submit(submit_body("_5", "Alone", kDay, play(kDay, 1))).status, 200);
  ASSERT_EQ(endpoints().submit(submit_body("_5", "Alone", kDay, play(kDay, 1))).status, 200);
  // Both submits from "_5" are kept as separate entries, unlike a repeat from a normal id: 12 + 2
  // = 14. The limit of 20 leaves room to see a surplus.
  EXPECT_EQ(store().best(kDay, 20).size(), 14u);
}

TEST_P(DailyTest, RunsThatProveNothingGet422AndAreStoredNowhere) {
  ASSERT_EQ(endpoints().submit(submit_body("kept", "Kept", kDay, play(kDay))).status, 200);
  // Taken after one good submit, so the comparison at the end would show a changed or replaced
  // entry as well as an added one.
  const std::vector<DailyEntry> before = store().best(kDay, 100);
  const PlayedRun good = play(kDay);
  const std::vector<daily::Slide> slides = *daily::parse_run(good.run);
  const daily::Puzzle p = daily::make_puzzle(*daily::parse_date(kDay));
  std::vector<daily::Slide> impossible;   // a slide into the board's edge in front of the par solution
  // Any direction the starting board refuses will do; if several are refused the last one stays.
  // If none is, `impossible` remains empty and its case is left out below.
  for (Move m : kMoves)
    if (!p.board.apply(m)) {
      impossible = slides;
      // Frame 1 comes before the first real slide at frame 30, play's default wait, so the slides
      // stay in time order.
      impossible.insert(impossible.begin(), {1, m});
    }
  // Without its last slide the run stops one move short of the goal, while the claimed frames stay
  // those of the full run.
  std::vector<daily::Slide> unsolved = slides;
  unsolved.pop_back();
  struct Case {
    const char* what;
    PlayedRun run;
    const char* reason;
  };
  // Each case breaks one rule of the proof. In the gliding case the second slide comes 5 frames
  // after the first, and the opposite move would take the same block back before it rests.
  std::vector<Case> cases = {
      // The last block still glides onto its goal cell.
      {"frames too few", {good.run, slides.back().frame + daily::kSlideFrames - 1}, "goal test cannot come before"},
      {"the board of another day", play("2026-12-25"), ""},
      {"unsolved", as_run(unsolved, good.frames), "does not solve"},
      {"the same block back while it glides", as_run({slides[0], {slides[0].frame + 5, opposite(slides[0].move)}}, 200), "still gliding"},
  };
  if (!impossible.empty()) cases.push_back({"a slide that is not possible", as_run(impossible, good.frames), "no block can make it"});
  for (const Case& c : cases) {
    const DailyReply r = endpoints().submit(submit_body("forger", "F", kDay, c.run));
    EXPECT_EQ(r.status, 422) << c.what << ": " << r.body;
    EXPECT_NE(r.body.find(c.reason), std::string::npos) << c.what << ": " << r.body;
  }
  // Compares whole entries rather than a count, so the stored result must be unchanged in every
  // field.
  EXPECT_EQ(store().best(kDay, 100), before);
}

TEST_P(DailyTest, ADayCountsFromItsStartUntil48HoursAfterItsEnd) {
  // kNoon is twelve hours into the day, so this is the day's first second.
  const std::int64_t day_start = kNoon - 12 * 3600;
  struct Case {
    std::int64_t now;
    int status;
  };
  // Both edges are tested to the second. The window is 86400 + 172800 = 259200 seconds long:
  // 259199 after the start is still accepted, 259200 is not.
  const Case cases[] = {{day_start - 1, 422}, {day_start, 200}, {day_start + 86400 + 48 * 3600 - 1, 200},
                        {day_start + 86400 + 48 * 3600, 422}};
  int device = 0;
  for (const Case& c : cases) {
    now_ = c.now;
    // A new device for each case, so that both accepted runs become entries of their own; one
    // device would keep only its best and the count of two below would fail.
    const DailyReply r = endpoints().submit(submit_body("w" + std::to_string(device++), "W", kDay, play(kDay)));
    EXPECT_EQ(r.status, c.status) << c.now - day_start << ": " << r.body;
  }
  EXPECT_EQ(store().best(kDay, 10).size(), 2u);
}

ZV_ALL_BACKENDS(DailyTest);

// A plain TEST without a backend: these checks take only the request body and the rules, so no
// store is needed.
TEST(DailyCheck, RefusesWhatTheOtherEndpointsRefuseAndBadRunFields) {
  const CheckRules rules{"4817", 24};
  const std::string ok = "id=a&name=A&hash=4817&date=2026-12-24&run=30L15U&frames=66";
  // Shows first that the well-formed body passes under these rules, so a refusal below comes from
  // the fault in its case.
  ASSERT_EQ(check_daily_submit(ok, rules).status, 200);
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  // 2026-02-30 has the right form but is no calendar day, so the form alone is not enough. As at
  // the other endpoints, only the wrong client value gives 403.
  const Case cases[] = {
      {"missing run", "id=a&name=A&hash=4817&date=2026-12-24&frames=66", 400},
      {"missing frames", "id=a&name=A&hash=4817&date=2026-12-24&run=30L", 400},
      {"missing date", "id=a&name=A&hash=4817&run=30L&frames=66", 400},
      {"repeated run", ok + "&run=30L", 400},
      {"wrong client value", "id=a&name=A&hash=1&date=2026-12-24&run=30L&frames=66", 403},
      {"empty id", "id=&name=A&hash=4817&date=2026-12-24&run=30L&frames=66", 400},
      {"id with a line feed", "id=a%0A&name=A&hash=4817&date=2026-12-24&run=30L&frames=66", 400},
      {"name of separators", "id=a&name=___&hash=4817&date=2026-12-24&run=30L&frames=66", 400},
      {"a date that is none", "id=a&name=A&hash=4817&date=2026-02-30&run=30L&frames=66", 400},
      {"a letter that is no slide", "id=a&name=A&hash=4817&date=2026-12-24&run=30X&frames=66", 400},
      {"an empty run", "id=a&name=A&hash=4817&date=2026-12-24&run=&frames=66", 400},
      {"a slide without its frames", "id=a&name=A&hash=4817&date=2026-12-24&run=L&frames=66", 400},
      {"negative frames", "id=a&name=A&hash=4817&date=2026-12-24&run=30L&frames=-6", 400},
      {"huge frames", "id=a&name=A&hash=4817&date=2026-12-24&run=30L&frames=99999999999", 400},
      {"bad escape", "id=a&name=%G1&hash=4817&date=2026-12-24&run=30L&frames=66", 400},
  };
  for (const Case& c : cases) {
    const DailySubmitCheck r = check_daily_submit(c.body, rules);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_FALSE(r.reason.empty()) << c.what;
  }
  // The escaped line feed is dropped, giving "Ann___x_"; then three underscores shrink to two and
  // the trailing one goes. That keeps the separator "___" out of stored names, which would
  // otherwise split a record of the reply.
  EXPECT_EQ(check_daily_submit("id=a&name=An%0An___x_&hash=4817&date=2026-12-24&run=30L&frames=66", rules).submission.name, "Ann__x");
  // The list takes no name, run or frames, but the same client value and a date written year
  // first.
  EXPECT_EQ(check_daily_list("id=a&hash=4817&date=2026-12-24", rules).status, 200);
  EXPECT_EQ(check_daily_list("id=a&hash=4817", rules).status, 400);
  EXPECT_EQ(check_daily_list("id=a&hash=4817&date=24.12.2026", rules).status, 400);
  EXPECT_EQ(check_daily_list("id=a&hash=0&date=2026-12-24", rules).status, 403);
}

class DailyServiceTest : public BackendTest {};

TEST_P(DailyServiceTest, ServesBothPathsWithTheLimitsAndTheLog) {
  Settings s = test_settings(db_url);
  // The accepted submit and the forged one use this up, so the third gets 429 although its run is
  // good.
  s.submit_limit = 2;
  RunningService svc(s);
  auto c = svc.client();
  const std::string today = daily::format_date(daily::utc_date(DailyEndpoints::system_clock()));
  const PlayedRun run = play(today);
  const Reply first = post_form(*c, kDailySubmit, submit_body("phone", "Ann%20B", today, run));
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_NE(first.body.find("1___Ann B___"), std::string::npos) << first.body;
  EXPECT_NE(first.body.find("you___1___"), std::string::npos) << first.body;
  // Claimed while the last block still glides onto its goal cell.
  const std::int64_t gliding = run.frames - daily::kGoalCheckFrames + daily::kSlideFrames - 1;
  // The same slides as the accepted run with only the frame count lowered, so the refusal rests on
  // the timing alone.
  const Reply forged = post_form(*c, kDailySubmit, submit_body("phone", "Ann", today, {run.run, gliding}));
  EXPECT_EQ(forged.status, 422);
  EXPECT_NE(forged.body.find("proves nothing"), std::string::npos) << forged.body;
  EXPECT_EQ(post_form(*c, kDailySubmit, submit_body("phone", "Ann", today, run)).status, 429);
  // Still answered after the submits are used up, and equal to the first reply: neither the 422
  // nor the 429 changed the ranking.
  EXPECT_EQ(post_form(*c, kDailyList, "id=phone&hash=4817&date=" + today).body, first.body);
  auto get = c->Get(kDailyList.c_str());
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
  // The all-time list is untouched by daily results.
  EXPECT_TRUE(svc.store().all().empty());
  // A line per request, in the order of the replies.
  const std::vector<std::string> log = svc.log();
  // Three submits, the list and the refused GET: five lines, whatever the status.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].rfind("POST " + kDailySubmit + " 200 ", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind("POST " + kDailySubmit + " 422 ", 0), 0u) << log[1];
  for (const std::string& line : log) EXPECT_EQ(line.find("Ann"), std::string::npos) << line;
}

ZV_ALL_BACKENDS(DailyServiceTest);

}  // namespace
}  // namespace zv::server::testing
