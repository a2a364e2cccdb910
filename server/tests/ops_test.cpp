// The operator's side of the service, through real HTTP on loopback, on both
// backends: /metrics after a known sequence of requests, every admin action
// with a good token, a wrong one, none, and a token file everyone may read,
// the bans and the least total (refused, stored nowhere), the moderation
// log lines, and the JSON log's shape.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "model/daily.h"
#include "protocol/daily_format.h"
#include "protocol/reply_format.h"
#include "server/daily_endpoints.h"
#include "server/daily_store.h"
#include "server/moderation.h"
#include "server/tests/backends.h"
#include "server/tests/daily_runs.h"
#include "server/tests/service_harness.h"

namespace zv::server::testing {
namespace {

const std::string kSubmit(reply_format::kSubmitPath);
const std::string kList(reply_format::kListPath);
// start() files this token under the label alice and the next one under bob; the log and the bans'
// added_by name the label, so the tests can tell who acted.
const std::string kToken = "s3cret-token-0123456789";
const std::string kOtherToken = "other-token-9876543210";

// The id and name go into the form body as they are, so a caller that wants a quote or a backslash
// in them has to percent-encode it first, as the JSON log test does.
std::string submit_body(const std::string& id, std::int64_t value, const std::string& name) {
  return "id=" + id + "&value=" + std::to_string(value) + "&name=" + name + "&hash=4817";
}

class OpsTest : public BackendTest {
 protected:
  // The service with the admin listener on loopback and a token file.
  void start(Settings s, mode_t token_mode = 0600) {
    token_file = dir + "/admin-tokens";
    // The stream is a temporary that closes at the end of this statement, so the tokens are on
    // disk before the mode is set and the service reads them.
    std::ofstream(token_file) << "# label token\nalice " << kToken << "\nbob " << kOtherToken << "\n";
    // Set outright, because the mode of a newly created file depends on the umask of whoever runs
    // the tests.
    chmod(token_file.c_str(), token_mode);
    // Port 0 lets the system pick a free port; admin_port() tells the client below which one it
    // was.
    s.admin_listen = "127.0.0.1:0";
    s.admin_token_file = token_file;
    // When the constructor throws, as for a refused token file, service_ and admin_ both stay
    // empty and TearDown still works.
    service_ = std::make_unique<RunningService>(s);
    admin_ = std::make_unique<httplib::Client>("127.0.0.1", service_->service().admin_port());
    admin_->set_read_timeout(10, 0);
  }
  void TearDown() override {
    // The client goes before the service it is connected to, and both before the base class tears
    // down.
    admin_.reset();
    service_.reset();
    BackendTest::TearDown();
  }

  // An admin request: method, path, token ("" for none), form body.
  Reply admin(const std::string& method, const std::string& path, const std::string& token,
              const std::string& body = "") {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    // Any method other than GET and POST goes out as a DELETE, and only a POST carries the body.
    httplib::Result r = method == "GET"    ? admin_->Get(path.c_str(), h)
                        : method == "POST" ? admin_->Post(path.c_str(), h, body, "application/x-www-form-urlencoded")
                                           : admin_->Delete(path.c_str(), h);
    // A request without a reply gives a default Reply, so the caller's check of the status fails
    // instead of an empty result being read.
    if (!r) return {};
    return {r->status, r->body};
  }

  // Asked without a token: the metrics are open on the admin listener, unlike the paths under
  // /admin.
  std::string metrics() { return admin("GET", "/metrics", "").body; }

  // The list reply once it satisfies `ok` (the cache is rebuilt after a change).
  std::string list_when(const std::function<bool(const std::string&)>& ok) {
    // Asks up to 500 times with 10 ms between, so about five seconds at the least before it gives
    // up. It then returns the last body although `ok` refused it, which is why callers test the
    // returned text once more.
    auto c = service_->client();
    std::string body;
    for (int i = 0; i < 500; ++i) {
      body = post_form(*c, kList, "id=x&hash=4817").body;
      if (ok(body)) return body;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return body;
  }

  // The first entry of that name wins, so a test that looks one up gives its entries distinct
  // names. A missing name gives 0.
  std::int64_t entry_id(const std::string& name) {
    for (const Entry& e : service_->store().all())
      if (e.name == name) return e.id;
    return 0;
  }

  std::string token_file;
  std::unique_ptr<RunningService> service_;
  std::unique_ptr<httplib::Client> admin_;
};

// The value of one sample line of the exposition, -1 when it is missing.
double sample(const std::string& text, const std::string& series) {
  // The space after the series makes the match exact: a longer name or a labelled variant that
  // starts the same is passed over. For zv_max_connections, 18 characters long, the number is read
  // from position 19.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(series + " ", 0) == 0) return std::stod(line.substr(series.size() + 1));
  return -1;
}

TEST_P(OpsTest, MetricsCountAKnownSequenceOfRequests) {
  Settings s = test_settings(db_url);
  // Two list requests pass and the third gets a 429; the expected counts below rest on this.
  s.list_limit = 2;
  start(s);
  auto c = service_->client();
  // The connection stays open between requests, so that zv_open_connections has at least this one
  // to count at the scrape.
  c->set_keep_alive(true);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(post_form(*c, kSubmit, submit_body("m" + std::to_string(i), 100 + i, "M")).status, 200);
  // A negative time is refused before it is queued: it counts as a request and in the durations,
  // but not in the batch sizes.
  EXPECT_EQ(post_form(*c, kSubmit, submit_body("m9", -1, "M")).status, 400);
  for (int i = 0; i < 3; ++i) post_form(*c, kList, "id=x&hash=4817");  // the third is past the limit
  EXPECT_EQ(c->Get("/healthz")->status, 200);
  EXPECT_EQ(c->Get("/nowhere")->status, 404);
  const std::string today = daily::format_date(daily::utc_date(DailyEndpoints::system_clock()));
  // One frame cannot hold this run, so the replay refuses it: this is the one "refused" in
  // zv_daily_replays_total.
  EXPECT_EQ(post_form(*c, "/quelmira/addDaily.php", "id=d&name=D&hash=4817&date=" + today + "&run=30L&frames=1").status,
            422);
  // A proven run: replayed, then stored through the submits' group commit.
  const PlayedRun par = play(today);
  EXPECT_EQ(post_form(*c, "/quelmira/addDaily.php",
                      "id=d&name=D&hash=4817&date=" + today + "&run=" + par.run + "&frames=" + std::to_string(par.frames))
                .status,
            200);

  // The request that is answered last is counted as its reply's last byte
  // leaves; a scrape waits for it.
  std::string m;
  // The text starts out empty, which sample() answers with -1, so at least one scrape is made. If
  // the count never arrives, the loop ends after 500 tries and the checks below fail with the last
  // text.
  for (int i = 0; i < 500 && sample(m, "zv_daily_replays_total{result=\"accepted\"}") != 1; ++i) {
    m = metrics();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The sums follow from the requests above: submit durations are 3 stored + 1 refused = 4, list
  // durations 2 answered + 1 limited = 3, and the batch sizes 3 submits + 1 daily result = 4.
  const struct {
    std::string series;
    double value;
  } expected[] = {
      {"zv_requests_total{endpoint=\"submit\",status=\"200\"}", 3},
      {"zv_requests_total{endpoint=\"submit\",status=\"400\"}", 1},
      {"zv_requests_total{endpoint=\"list\",status=\"200\"}", 2},
      {"zv_requests_total{endpoint=\"list\",status=\"429\"}", 1},
      {"zv_requests_total{endpoint=\"healthz\",status=\"200\"}", 1},
      {"zv_requests_total{endpoint=\"other\",status=\"404\"}", 1},
      {"zv_request_duration_seconds_count{endpoint=\"submit\"}", 4},
      {"zv_request_duration_seconds_bucket{endpoint=\"list\",le=\"+Inf\"}", 3},
      {"zv_rate_limited_requests_total", 1},
      {"zv_submit_batch_size_sum", 4},  // the daily result went in a batch too
      {"zv_submit_batches_failed_total", 0},
      {"zv_daily_replays_total{result=\"accepted\"}", 1},
      {"zv_daily_replays_total{result=\"refused\"}", 1},
      {"zv_database_errors_total", 0},
      {"zv_refused_connections_total", 0},
      {"zv_max_connections", 16384},
      {"zv_build_info{version=\"" ZV_VERSION "\"}", 1},
  };
  for (const auto& e : expected) EXPECT_EQ(sample(m, e.series), e.value) << e.series << "\n" << m;
  // Only lower bounds from here on: how many commits the four items were spread over, or how often
  // the list was built, is not fixed by the requests.
  EXPECT_GE(sample(m, "zv_submit_batch_size_count"), 1);
  EXPECT_GE(sample(m, "zv_submit_commit_seconds_count"), 1);
  EXPECT_GE(sample(m, "zv_list_cache_builds_total"), 1);
  EXPECT_GE(sample(m, "zv_open_connections"), 1);  // this test's own client
  // Every sample line is a name, optional labels and a number.
  std::istringstream lines(m);
  // Names may hold only small letters and underscores, and the value only digits and the signs of
  // a decimal number. The +Inf of a bucket passes because it stands inside a label's quotes.
  const std::regex shape(R"(^(# (HELP|TYPE) .*|[a-z_]+(\{[a-z_]+="[^"]*"(,[a-z_]+="[^"]*")*\})? [0-9.e+-]+)$)");
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, shape)) << line;
}

TEST_P(OpsTest, NoAdminListenerUnlessSet) {
  service_ = std::make_unique<RunningService>(test_settings(db_url));
  EXPECT_EQ(service_->service().admin_port(), 0);
}

TEST_P(OpsTest, EveryAdminActionWantsAGoodToken) {
  start(test_settings(db_url));
  auto c = service_->client();
  ASSERT_EQ(post_form(*c, kSubmit, submit_body("a", 100, "Ann")).status, 200);
  ASSERT_EQ(post_form(*c, kSubmit, submit_body("b", 200, "Bob")).status, 200);
  const std::string ann = std::to_string(entry_id("Ann"));
  // Put straight into the store, so no run has to be played or replayed to give that day a result.
  service_->store().commit({}, {{"2026-12-24", "phone", false, "Dee", 9, 400, "30L"}});

  // The order matters in the round with the good token: unhide needs the hide before it, ban 1
  // exists only after the POST, and Ann is deleted last because the earlier rows use her id.
  const struct {
    std::string method, path, body;
    int status;  // with the good token
  } actions[] = {
      {"GET", "/admin/entries?order=name&limit=10", "", 200},
      {"GET", "/admin/daily/2026-12-24", "", 200},
      {"POST", "/admin/entries/" + ann + "/hide", "", 200},
      {"POST", "/admin/entries/" + ann + "/unhide", "", 200},
      {"GET", "/admin/bans", "", 200},
      {"POST", "/admin/bans", "pattern=spam*", 200},
      {"DELETE", "/admin/bans/1", "", 200},
      {"DELETE", "/admin/entries/" + ann, "", 200},
      {"DELETE", "/admin/daily-results/99999", "", 404},
  };
  // Three bad tokens for each action. The third is the true token's first ten characters, which a
  // comparison over the shorter length would let through.
  for (const auto& a : actions) {
    EXPECT_EQ(admin(a.method, a.path, "", a.body).status, 401) << "no token: " << a.path;
    EXPECT_EQ(admin(a.method, a.path, "not-" + kToken, a.body).status, 401) << "wrong token: " << a.path;
    EXPECT_EQ(admin(a.method, a.path, kToken.substr(0, 10), a.body).status, 401) << "a token's start: " << a.path;
  }
  // Nothing was changed by the refused ones.
  EXPECT_EQ(service_->store().all().size(), 2u);
  for (const auto& a : actions) {
    Reply r = admin(a.method, a.path, kToken, a.body);
    EXPECT_EQ(r.status, a.status) << a.method << " " << a.path << ": " << r.body;
  }
  // Ann was deleted with the good token; Bob remains.
  EXPECT_EQ(service_->store().all().size(), 1u);
  EXPECT_EQ(admin("GET", "/admin/entries", kToken, "").status, 200);
  EXPECT_EQ(admin("GET", "/admin/entries?limit=0", kToken).status, 400);
  EXPECT_EQ(admin("GET", "/admin/entries?order=age", kToken).status, 400);
  EXPECT_EQ(admin("PUT", "/admin/bans", kToken).status, 405);
  EXPECT_EQ(admin("GET", "/admin/nothing", kToken).status, 404);

  // One log line per action that took, with who did it; never a token.
  std::vector<std::string> log = service_->log();
  int actions_logged = 0, refusals_logged = 0;
  for (const std::string& line : log) {
    // Looking for the first ten characters also finds a token that was cut short, and the wrong
    // one made by putting "not-" before the good one.
    EXPECT_EQ(line.find(kToken.substr(0, 10)), std::string::npos) << line;
    if (line.rfind("moderation: ", 0) == 0) {
      actions_logged++;
      EXPECT_NE(line.find(" by alice"), std::string::npos) << line;
    }
    if (line.rfind("admin: refused ", 0) == 0) refusals_logged++;
  }
  // The reads changed nothing and the delete of result 99999 found nothing, so neither has a
  // moderation line.
  EXPECT_EQ(actions_logged, 5);  // hide, unhide, ban, unban, delete
  // Three bad tokens on nine actions make 27 lines; the later 400, 404 and 405 replies had a good
  // token and are not among them.
  EXPECT_EQ(refusals_logged, 3 * 9);
}

TEST_P(OpsTest, ListsPageByRankOrNameWithHiddenEntriesMarked) {
  start(test_settings(db_url));
  auto c = service_->client();
  const char* names[] = {"Cid", "Ann", "Eve", "Bob", "Dan"};
  // The times rise in this order, Cid 100 to Dan 104, so rank order and name order differ.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(post_form(*c, kSubmit, submit_body(names[i], 100 + i, names[i])).status, 200);
  const std::string ann = std::to_string(entry_id("Ann"));
  ASSERT_EQ(admin("POST", "/admin/entries/" + ann + "/hide", kToken).status, 200);
  // Hiding an entry that is already hidden counts as not found.
  ASSERT_EQ(admin("POST", "/admin/entries/" + ann + "/hide", kToken).status, 404);

  auto page = [&](const std::string& query) { return nlohmann::json::parse(admin("GET", "/admin/entries?" + query, kToken).body); };
  nlohmann::json first = page("order=rank&limit=2");
  // The total is of all matching entries, the hidden one included, not of the page.
  EXPECT_EQ(first["total"], 5);
  ASSERT_EQ(first["entries"].size(), 2u);
  EXPECT_EQ(first["entries"][0]["name"], "Cid");
  EXPECT_EQ(first["entries"][0]["rank"], 1);
  EXPECT_EQ(first["entries"][1]["name"], "Eve");  // Ann is hidden: Eve is second on the board
  EXPECT_EQ(first["entries"][1]["rank"], 2);
  // Offset 4 is the fifth and last row: a hidden entry comes behind all the visible ones and has
  // no rank, although Ann's 101 would be second.
  nlohmann::json last = page("order=rank&offset=4&limit=2");
  ASSERT_EQ(last["entries"].size(), 1u);
  EXPECT_EQ(last["entries"][0]["name"], "Ann");
  EXPECT_EQ(last["entries"][0]["hidden"], true);
  EXPECT_TRUE(last["entries"][0]["rank"].is_null());
  nlohmann::json by_name = page("order=name&limit=3");
  EXPECT_EQ(by_name["entries"][0]["name"], "Ann");
  EXPECT_EQ(by_name["entries"][1]["name"], "Bob");
  // The filter finds the letter anywhere in a name and ignores case.
  nlohmann::json found = page("name=d");
  EXPECT_EQ(found["total"], 2);  // Cid and Dan

  // The list reply leaves the hidden entry out, and takes it back.
  EXPECT_EQ(list_when([](const std::string& b) { return b.find("Ann") == std::string::npos; }).find("Ann"),
            std::string::npos);
  ASSERT_EQ(admin("POST", "/admin/entries/" + ann + "/unhide", kToken).status, 200);
  EXPECT_NE(list_when([](const std::string& b) { return b.find("Ann") != std::string::npos; }).find("Ann"),
            std::string::npos);

  // A second store on the same database, to see that the delete reached the database and not just
  // the service's memory.
  auto daily = open_daily_store(db_url);
  // Committed before anyone asks the service for this day, since it bypasses the submit queue and
  // is picked up by the first read.
  service_->store().commit({}, {{"2020-01-02", "p1", false, "Slow", 12, 900, "30L"},
                                {"2020-01-02", "p2", false, "Fast", 9, 400, "30L"}});
  nlohmann::json day = nlohmann::json::parse(admin("GET", "/admin/daily/2020-01-02?order=rank", kToken).body);
  ASSERT_EQ(day["results"].size(), 2u);
  EXPECT_EQ(day["results"][0]["name"], "Fast");
  EXPECT_EQ(day["results"][0]["rank"], 1);
  // A day long closed: the service reads it when first asked for. Its
  // ranking in memory holds both, then drops the deleted one.
  const std::string show_daily(daily_format::kListPath), ask = "id=p2&hash=4817&date=2020-01-02";
  // This request brings the day's ranking into memory, so the delete below has something to drop
  // there.
  ASSERT_NE(post_form(*c, show_daily, ask).body.find("Fast"), std::string::npos);
  const std::string show_run(daily_format::kRunPath);
  EXPECT_EQ(post_form(*c, show_run, ask + "&rank=1").body.rfind("1___Fast___9___400___", 0), 0u);
  EXPECT_EQ(admin("DELETE", "/admin/daily-results/" + std::to_string(day["results"][0]["id"].get<std::int64_t>()), kToken).status, 200);
  EXPECT_EQ(daily->best("2020-01-02", 10).size(), 1u);
  // Gone from the ranking in memory at once, and the run at rank 1 is the one it shows there
  // (the run at rank 1 was read, and kept, before: it was Fast's).
  EXPECT_EQ(post_form(*c, show_daily, ask).body, "1___Slow___12___900,,,");
  EXPECT_EQ(post_form(*c, show_run, ask + "&rank=1").body.rfind("1___Slow___12___900___", 0), 0u);
  // One result is left, so there is no second rank.
  EXPECT_EQ(post_form(*c, show_run, ask + "&rank=2").status, 404);
  EXPECT_EQ(admin("GET", "/admin/daily/24.12.2026", kToken).status, 400);
}

TEST_P(OpsTest, BansAndTheLeastTotalRefuseAndStoreNothing) {
  Settings s = test_settings(db_url);
  s.least_total = 60;
  start(s);
  auto c = service_->client();
  Reply low = post_form(*c, kSubmit, submit_body("_123", 0, "Fast"));
  EXPECT_EQ(low.status, 422);
  EXPECT_NE(low.body.find("60"), std::string::npos) << low.body;
  // The least total itself is allowed: 60 passes where 0 did not.
  EXPECT_EQ(post_form(*c, kSubmit, submit_body("_124", 60, "Fair")).status, 200);

  ASSERT_EQ(admin("POST", "/admin/bans", kToken, "pattern=%2Abot%3F").status, 200);  // *bot?
  // The same pattern a second time is a conflict, so the list of bans below holds it once.
  EXPECT_EQ(admin("POST", "/admin/bans", kToken, "pattern=%2Abot%3F").status, 409);
  EXPECT_EQ(admin("POST", "/admin/bans", kToken, "pattern=").status, 400);
  // In SpamBots the star takes "Spam" and the question mark the final s; case is ignored, so
  // ROBOTS matches too.
  EXPECT_EQ(post_form(*c, kSubmit, submit_body("a", 100, "SpamBots")).status, 403);
  EXPECT_EQ(post_form(*c, kSubmit, submit_body("b", 100, "ROBOTS")).status, 403);
  EXPECT_EQ(post_form(*c, kSubmit, submit_body("c", 100, "Robot")).status, 200);  // ? wants one more character
  const std::string today = daily::format_date(daily::utc_date(DailyEndpoints::system_clock()));
  // The same run gets a 422 in the metrics test; a 403 here shows that the name is checked before
  // the run is replayed.
  EXPECT_EQ(post_form(*c, "/quelmira/addDaily.php", "id=d&name=Nobots&hash=4817&date=" + today + "&run=30L&frames=1").status,
            403);

  std::vector<Entry> stored = service_->store().all();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, "Fair");
  EXPECT_EQ(stored[1].name, "Robot");
  nlohmann::json bans = nlohmann::json::parse(admin("GET", "/admin/bans", kToken).body);
  ASSERT_EQ(bans["bans"].size(), 1u);
  EXPECT_EQ(bans["bans"][0]["pattern"], "*bot?");
  EXPECT_EQ(bans["bans"][0]["added_by"], "alice");
  // Any token in the file may lift a ban, not only the one that added it; the log then names bob.
  ASSERT_EQ(admin("DELETE", "/admin/bans/" + std::to_string(bans["bans"][0]["id"].get<int>()), kOtherToken).status, 200);
  // The very request that was refused above now passes, so lifting a ban takes effect at once.
  EXPECT_EQ(post_form(*c, kSubmit, submit_body("a", 100, "SpamBots")).status, 200);
  bool unban_by_bob = false;
  for (const std::string& line : service_->log()) unban_by_bob = unban_by_bob || line.find("lifted ban 1 by bob") != std::string::npos;
  EXPECT_TRUE(unban_by_bob);
}

TEST_P(OpsTest, ATokenFileEveryoneMayReadIsRefused) {
  Settings s = test_settings(db_url);
  // start() takes the settings by value, so s still has no admin listener afterwards and gets one
  // by hand below.
  EXPECT_THROW(start(s, 0644), std::runtime_error);
  service_.reset();
  // The mode is right this time, which leaves the token's length as the reason for the refusal.
  std::ofstream(dir + "/short") << "alice short\n";
  chmod((dir + "/short").c_str(), 0600);
  s.admin_listen = "127.0.0.1:0";
  s.admin_token_file = dir + "/short";
  EXPECT_THROW(RunningService{s}, std::runtime_error);
}

TEST_P(OpsTest, JsonLogIsOneObjectPerLine) {
  Settings s = test_settings(db_url);
  s.log_format = "json";
  s.trust_forwarded_for = true;
  start(s);
  auto c = service_->client();
  httplib::Headers h{{"X-Forwarded-For", "203.0.113.9"}};
  // The name decodes to Jo, a quote and a backslash, and the path below to one with a line break
  // and a quote: written raw, they would break a JSON line.
  ASSERT_EQ(c->Post(kSubmit.c_str(), h, submit_body("j", 5, "Jo%22%5C"), "application/x-www-form-urlencoded")->status, 200);
  ASSERT_EQ(c->Get("/nowhere%0A%22")->status, 404);
  // The quote in the pattern puts the same strain on a moderation line, which has a message in
  // place of a status.
  admin("POST", "/admin/bans", kToken, "pattern=x%22y");
  std::vector<std::string> log = service_->log();
  ASSERT_GE(log.size(), 3u);
  int requests = 0;
  for (const std::string& line : log) {
    nlohmann::json j = nlohmann::json::parse(line);  // throws on anything but one JSON object
    ASSERT_TRUE(j.is_object()) << line;
    EXPECT_TRUE(std::regex_match(j["time"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    if (j.contains("status")) {
      requests++;
      for (const char* key : {"method", "path", "address"}) EXPECT_TRUE(j[key].is_string()) << line;
      for (const char* key : {"status", "bytes", "duration_ms"}) EXPECT_TRUE(j[key].is_number()) << line;
      // As trust-forwarded-for has it: the proxy's address for the submit.
      EXPECT_EQ(j["address"], j["status"] == 200 ? "203.0.113.9" : "127.0.0.1") << line;
      EXPECT_GT(j["bytes"].get<int>(), 0);
    } else {
      EXPECT_TRUE(j["message"].is_string()) << line;
    }
    // Jo is the submitted name: players' names stay out of the log.
    EXPECT_EQ(line.find("Jo"), std::string::npos) << line;
  }
  // The submit and the unknown path; the admin request makes no request line.
  EXPECT_EQ(requests, 2);
}

// The TEST_P cases run only through this, once per backend; the NameBans test below needs no
// database and stands apart.
ZV_ALL_BACKENDS(OpsTest);

TEST(NameBans, PatternsMatchLikeAShell) {
  // A pattern has to cover the whole name, so bot does not match bot2. A question mark takes one
  // character, not one byte: the two bytes of ä count once. Case is ignored for ASCII letters
  // only, so Ä does not match ä. A star may take nothing, which lets **x match x.
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*bot*", "RoBoT", true},   {"bot", "bot2", false},    {"b?t", "bät", true}, {"b?t", "bt", false},
      {"*", "", true},            {"a*b*c", "aXbYc", true},  {"a*b*c", "acb", false}, {"Ä*", "äx", false},
      {"**x", "x", true},         {"x*", "yx", false},
  };
  for (const auto& c : cases) EXPECT_EQ(name_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  // An empty pattern, one of 101 characters and one with a line break are turned away; *bot*
  // passes.
  EXPECT_NE(check_ban_pattern(""), "");
  EXPECT_NE(check_ban_pattern(std::string(101, 'a')), "");
  EXPECT_NE(check_ban_pattern("a\nb"), "");
  EXPECT_EQ(check_ban_pattern("*bot*"), "");
}

}  // namespace
}  // namespace zv::server::testing
