// The run endpoint of the puzzle of the day on both backends: the result at
// a rank of a day's ranking comes back with its name, moves, frames and the
// run the service proved (never its device), a rank no one holds is 404,
// forged requests are refused as the list's are and read nothing, and the
// real service serves the path with the list's limit and log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/daily.h"
#include "model/run_check.h"
#include "protocol/daily_format.h"
#include "server/daily_endpoints.h"
#include "server/daily_runs.h"
#include "server/tests/daily_fixture.h"
#include "server/tests/service_harness.h"

namespace zv::server::testing {
namespace {

// Held as std::string because the log checks append to it and the client's Get needs a c_str().
const std::string kSubmit(daily_format::kSubmitPath);
const std::string kRun(daily_format::kRunPath);
// The day's par solution, a slide each time the block before rests, from `first` on.
std::string par_submit(const std::string& id, const std::string& name, const std::string& date, std::int64_t first) {
  // `first` is the wait before the first slide, so a larger value gives the same moves with a
  // later finish: 300 ranks behind 20.
  return submit_body(id, name, date, play(date, first));
}

class DailyRunTest : public DailyBackendTest {
 protected:
  // The base goes first because db_url and rankings() come from it. A skip there only ends the
  // base's SetUp, hence the check before anything is opened.
  void SetUp() override {
    DailyBackendTest::SetUp();
    if (IsSkipped()) return;
    runs_ = open_daily_runs(db_url, &rankings());
  }
  void TearDown() override {
    // Released before the base tears down the rankings it was opened with. After a skipped SetUp
    // the pointer is null and reset does nothing.
    runs_.reset();
    DailyBackendTest::TearDown();
  }
  DailyReply run(const std::string& body) { return runs_->reply(body, rules_); }

  std::unique_ptr<DailyRuns> runs_;
};

TEST_P(DailyRunTest, TheRunAtARankAsTheServiceProvedItAndNoDevice) {
  // Slow is stored first yet ranks last on frames. Quick and Tied send the same run, so only the
  // order of their submits separates them.
  ASSERT_EQ(endpoints().submit(par_submit("phone-slow", "Slow", kDay, 300)).status, 200);
  ASSERT_EQ(endpoints().submit(par_submit("phone-quick", "Quick", kDay, 20)).status, 200);
  ASSERT_EQ(endpoints().submit(par_submit("phone-tied", "Tied", kDay, 20)).status, 200);
  const daily::Puzzle p = daily::make_puzzle(*daily::parse_date(kDay));
  const std::vector<std::string> names = {"Quick", "Tied", "Slow"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const DailyReply r = run("id=asker&hash=4817&date=" + std::string(kDay) + "&rank=" + std::to_string(i + 1));
    ASSERT_EQ(r.status, 200) << r.body;
    // A second read, past the text format, supplies the expected moves, frames and run; the name
    // is checked against the fixed list instead.
    const std::optional<RankedRun> got = runs_->at(kDay, static_cast<std::int64_t>(i + 1));
    ASSERT_TRUE(got);
    EXPECT_EQ(r.body, std::to_string(i + 1) + "___" + names[i] + "___" + std::to_string(got->moves) + "___" +
                          std::to_string(got->frames) + "___" + got->run + ",,,");
    // All three device ids contain "phone" and no player name does, so one search covers every
    // device.
    EXPECT_EQ(r.body.find("phone"), std::string::npos) << r.body;
    // What the game replays is what the service proved.
    EXPECT_TRUE(daily::check_run(p.board, p.goal, *daily::parse_run(got->run), got->frames).proven);
  }
  // With three results, rank 4 is a well-formed request that finds nothing: 404, where a rank
  // outside the ten shown gets 400.
  EXPECT_EQ(run("id=asker&hash=4817&date=" + std::string(kDay) + "&rank=4").status, 404);
  EXPECT_EQ(run("id=asker&hash=4817&date=2026-12-23&rank=1").status, 404);
}

TEST_P(DailyRunTest, ForgedRequestsAreRefusedAsTheListsAre) {
  // A result has to exist at rank 1, or the search for "Ann" below could not notice a refused
  // request that still read the ranking.
  ASSERT_EQ(endpoints().submit(par_submit("phone", "Ann", kDay, 20)).status, 200);
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  const std::string day = std::string("&date=") + kDay;
  // Apart from its one fault each request is well formed and carries the accepted value 4817. Only
  // a wrong client value gives 403; a missing one is 400 like the other malformed fields.
  const Case cases[] = {
      {"wrong client value", "id=a&hash=1" + day + "&rank=1", 403},
      {"no client value", "id=a" + day + "&rank=1", 400},
      {"no rank", "id=a&hash=4817" + day, 400},
      {"rank 0", "id=a&hash=4817" + day + "&rank=0", 400},
      {"rank past the ten shown", "id=a&hash=4817" + day + "&rank=11", 400},
      {"negative rank", "id=a&hash=4817" + day + "&rank=-1", 400},
      {"rank with SQL", "id=a&hash=4817" + day + "&rank=1%20OR%201%3D1", 400},
      {"date with SQL", "id=a&hash=4817&date=2026-12-24'%20OR%20''%3D'&rank=1", 400},
      {"repeated rank", "id=a&hash=4817" + day + "&rank=1&rank=2", 400},
      {"empty id", "id=&hash=4817" + day + "&rank=1", 400},
      {"id with a line feed", "id=a%0A&hash=4817" + day + "&rank=1", 400},
      {"bad escape", "id=%G1&hash=4817" + day + "&rank=1", 400},
  };
  for (const Case& c : cases) {
    const DailyReply r = run(c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_EQ(r.body.find("Ann"), std::string::npos) << c.what << ": " << r.body;
  }
}

ZV_ALL_BACKENDS(DailyRunTest);

class DailyRunServiceTest : public BackendTest {};

TEST_P(DailyRunServiceTest, ServedBesideTheDailyPathsWithTheListsLimitAndTheLog) {
  Settings s = test_settings(db_url);
  // The two lookups answered 200 and 404 use this up, so the third gets 429: a rank no one holds
  // counts too, while the submit before them does not.
  s.list_limit = 2;
  RunningService svc(s);
  auto c = svc.client();
  // Real time, since a submit is accepted only from the day's start until 48 hours after its end;
  // a midnight passing during the test does no harm.
  const std::string today = daily::format_date(daily::utc_date(DailyEndpoints::system_clock()));
  ASSERT_EQ(post_form(*c, kSubmit, par_submit("phone", "Ann", today, 20)).status, 200);
  const Reply got = post_form(*c, kRun, "id=asker&hash=4817&date=" + today + "&rank=1");
  ASSERT_EQ(got.status, 200) << got.body;
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(got.body.rfind("1___Ann___", 0), 0u) << got.body;
  EXPECT_EQ(post_form(*c, kRun, "id=asker&hash=4817&date=" + today + "&rank=2").status, 404);
  EXPECT_EQ(post_form(*c, kRun, "id=asker&hash=4817&date=" + today + "&rank=1").status, 429);
  auto get = c->Get(kRun.c_str());
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
  const std::vector<std::string> log = svc.log();
  // Submit, 200, 404, 429 and the refused GET make five lines; refused requests are logged as
  // well, which puts the 429 at index 3.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[1].rfind("POST " + kRun + " 200 ", 0), 0u) << log[1];
  EXPECT_EQ(log[3].rfind("POST " + kRun + " 429 ", 0), 0u) << log[3];
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("Ann"), std::string::npos) << line;
    EXPECT_EQ(line.find("asker"), std::string::npos) << line;
  }
}

ZV_ALL_BACKENDS(DailyRunServiceTest);

}  // namespace
}  // namespace zv::server::testing
