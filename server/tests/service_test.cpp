// The service through real HTTP requests on loopback, on both backends: the
// reply format, a table of refused requests that must leave the database
// unchanged, rate limits, the log, a slow client and a clean stop.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "protocol/reply_format.h"
#include "server/tests/backends.h"
#include "server/tests/service_harness.h"

namespace zv::server::testing {
namespace {

const std::string kSubmit(reply_format::kSubmitPath);
const std::string kList(reply_format::kListPath);

std::string submit_body(const std::string& id, const std::string& value, const std::string& name) {
  return "id=" + id + "&value=" + value + "&name=" + name + "&hash=4817";
}

class ServiceTest : public BackendTest {
 protected:
  void start(Settings s) { service_ = std::make_unique<RunningService>(s); }
  void start() { start(test_settings(db_url)); }
  void TearDown() override {
    service_.reset();
    BackendTest::TearDown();
  }
  RunningService& svc() { return *service_; }

  std::unique_ptr<RunningService> service_;
};

TEST_P(ServiceTest, ListReplyPutsTheSeparatorAfterEveryRecord) {
  start();
  auto c = svc().client();
  EXPECT_EQ(post_form(*c, kList, "id=x&hash=4817").body, "");  // no entries: empty body

  ASSERT_EQ(post_form(*c, kSubmit, submit_body("p1", "305", "Ann")).status, 200);
  Reply one = post_form(*c, kList, "id=x&hash=4817");
  EXPECT_EQ(one.status, 200);
  auto id = svc().store().all()[0].id;
  EXPECT_EQ(one.body, std::to_string(id) + "___Ann___305,,,");

  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(post_form(*c, kSubmit, submit_body("d" + std::to_string(i), std::to_string(400 - i), "N")).status, 200);
  }
  std::string body = post_form(*c, kList, "id=x&hash=4817").body;
  std::vector<std::string> records;
  for (std::size_t at = 0, next; (next = body.find(",,,", at)) != std::string::npos; at = next + 3) {
    records.push_back(body.substr(at, next - at));
  }
  ASSERT_EQ(records.size(), 10u);
  EXPECT_TRUE(body.size() >= 3 && body.substr(body.size() - 3) == ",,,");
  EXPECT_NE(records[0].find("___Ann___305"), std::string::npos);
  EXPECT_NE(records[1].find("___N___389"), std::string::npos);
  EXPECT_NE(records[9].find("___N___397"), std::string::npos);
}

TEST_P(ServiceTest, TheWebBuildMayReadTheRepliesFromItsOwnOrigin) {
  start();
  auto c = svc().client();
  auto res = c->Post(kList, "id=x&hash=4817", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
  service_.reset();
  Settings none = test_settings(db_url);
  none.allow_origin = "";
  start(none);
  auto c2 = svc().client();
  res = c2->Post(kList, "id=x&hash=4817", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
}

TEST_P(ServiceTest, StoresTheCleanedName) {
  start();
  auto c = svc().client();
  ASSERT_EQ(post_form(*c, kSubmit, submit_body("p1", "9", "An%0An___x%2C%2C%2C_")).status, 200);
  EXPECT_EQ(svc().store().all().at(0).name, "Ann__x,,");
}

struct BadRequest {
  const char* what;
  const char* method;
  std::string path;
  std::string body;
  int status;
};

std::vector<BadRequest> bad_requests() {
  const std::string long_id(65, 'i');
  return {
      {"missing id", "POST", kSubmit, "value=5&name=A&hash=4817", 400},
      {"missing value", "POST", kSubmit, "id=a&name=A&hash=4817", 400},
      {"missing name", "POST", kSubmit, "id=a&value=5&hash=4817", 400},
      {"missing hash", "POST", kSubmit, "id=a&value=5&name=A", 400},
      {"empty body", "POST", kSubmit, "", 400},
      {"repeated id", "POST", kSubmit, "id=a&id=b&value=5&name=A&hash=4817", 400},
      {"repeated value", "POST", kSubmit, "id=a&value=5&value=1&name=A&hash=4817", 400},
      {"repeated name", "POST", kSubmit, "id=a&value=5&name=A&name=B&hash=4817", 400},
      {"repeated hash", "POST", kSubmit, "id=a&value=5&name=A&hash=4817&hash=4817", 400},
      {"wrong client value", "POST", kSubmit, "id=a&value=5&name=A&hash=1234", 403},
      {"client value with a digit more", "POST", kSubmit, "id=a&value=5&name=A&hash=48170", 403},
      {"empty client value", "POST", kSubmit, "id=a&value=5&name=A&hash=", 403},
      {"empty time", "POST", kSubmit, submit_body("a", "", "A"), 400},
      {"negative time", "POST", kSubmit, submit_body("a", "-1", "A"), 400},
      {"fractional time", "POST", kSubmit, submit_body("a", "1.5", "A"), 400},
      {"time 2^31", "POST", kSubmit, submit_body("a", "2147483648", "A"), 400},
      {"huge time", "POST", kSubmit, submit_body("a", "99999999999999999999999", "A"), 400},
      {"time with a sign", "POST", kSubmit, submit_body("a", "%2B5", "A"), 400},
      {"time with a space", "POST", kSubmit, submit_body("a", "%205", "A"), 400},
      {"time in hex", "POST", kSubmit, submit_body("a", "0x10", "A"), 400},
      {"empty id", "POST", kSubmit, submit_body("", "5", "A"), 400},
      {"id of 65 characters", "POST", kSubmit, submit_body(long_id, "5", "A"), 400},
      {"id with a line feed", "POST", kSubmit, submit_body("a%0Ab", "5", "A"), 400},
      {"id with a NUL", "POST", kSubmit, submit_body("a%00b", "5", "A"), 400},
      {"id not UTF-8", "POST", kSubmit, submit_body("a%FF", "5", "A"), 400},
      {"empty name", "POST", kSubmit, submit_body("a", "5", ""), 400},
      {"name of control characters only", "POST", kSubmit, submit_body("a", "5", "%0A%0D%09%7F"), 400},
      {"name of separators only", "POST", kSubmit, submit_body("a", "5", "______"), 400},
      {"name of spaces only", "POST", kSubmit, submit_body("a", "5", "%20+%E3%80%80"), 400},
      {"name of invisible characters only", "POST", kSubmit, submit_body("a", "5", "%C2%AD%E3%85%A4"), 400},
      {"name not UTF-8", "POST", kSubmit, submit_body("a", "5", "%C3"), 400},
      {"bad escape %G1", "POST", kSubmit, submit_body("a", "5", "%G1"), 400},
      {"cut escape %4", "POST", kSubmit, submit_body("a", "5", "%4"), 400},
      {"lone %", "POST", kSubmit, submit_body("a%", "5", "A"), 400},
      {"body over 4 KiB", "POST", kSubmit, submit_body("a", "5", std::string(4097, 'n')), 413},
      {"GET on submit", "GET", kSubmit, "", 405},
      {"PUT on submit", "PUT", kSubmit, submit_body("a", "5", "A"), 405},
      {"DELETE on list", "DELETE", kList, "", 405},
      {"GET on list", "GET", kList, "", 405},
      {"path in lower case", "POST", "/quelmira/addhiscore.php", submit_body("a", "5", "A"), 404},
      {"path with any character for the dot", "POST", "/quelmira/addHiscoreXphp", submit_body("a", "5", "A"), 404},
      {"path with more after it", "POST", kSubmit + "/x", submit_body("a", "5", "A"), 404},
      {"root path", "POST", "/", submit_body("a", "5", "A"), 404},
      {"list: missing id", "POST", kList, "hash=4817", 400},
      {"list: missing hash", "POST", kList, "id=a", 400},
      {"list: wrong client value", "POST", kList, "id=a&hash=0000", 403},
      {"list: repeated id", "POST", kList, "id=a&id=a&hash=4817", 400},
      {"list: id of 65 characters", "POST", kList, "id=" + long_id + "&hash=4817", 400},
      {"list: bad escape", "POST", kList, "id=%ZZ&hash=4817", 400},
  };
}

TEST_P(ServiceTest, RefusedRequestsGetTheirStatusAndStoreNothing) {
  start();
  auto c = svc().client();
  ASSERT_EQ(post_form(*c, kSubmit, submit_body("a", "50", "Kept")).status, 200);
  ASSERT_EQ(post_form(*c, kSubmit, submit_body("_7", "60", "Alone")).status, 200);
  const std::vector<Entry> before = svc().store().all();

  for (const BadRequest& r : bad_requests()) {
    std::string method = r.method;
    httplib::Result res = method == "POST"  ? c->Post(r.path.c_str(), r.body, "application/x-www-form-urlencoded")
                          : method == "PUT" ? c->Put(r.path.c_str(), r.body, "application/x-www-form-urlencoded")
                          : method == "GET" ? c->Get(r.path.c_str())
                                            : c->Delete(r.path.c_str());
    ASSERT_TRUE(res) << r.what;
    EXPECT_EQ(res->status, r.status) << r.what;
    EXPECT_FALSE(res->body.empty()) << r.what << ": a refusal says why";
    EXPECT_EQ(svc().store().all(), before) << r.what;
  }
}

TEST_P(ServiceTest, AcceptsTheLimitsThemselves) {
  start();
  auto c = svc().client();
  std::string id64(64, 'i');
  std::string body = submit_body("b", "2147483647", "A");
  body += "&pad=" + std::string(4096 - body.size() - 5, 'p');  // exactly 4 KiB
  ASSERT_EQ(body.size(), 4096u);
  EXPECT_EQ(post_form(*c, kSubmit, submit_body(id64, "0", "A")).status, 200);
  EXPECT_EQ(post_form(*c, kSubmit, body).status, 200);
  EXPECT_EQ(post_form(*c, kList, "id=" + id64 + "&hash=4817").status, 200);
  EXPECT_EQ(svc().store().all().size(), 2u);
}

// Values are bound, never spliced into SQL: such text is stored as sent.
TEST_P(ServiceTest, SqlShapedNamesAndIdsAreJustText) {
  Settings s = test_settings(db_url);
  s.name_length = 64;
  start(s);
  auto c = svc().client();
  const std::vector<std::pair<std::string, std::string>> sent = {
      {"1%27%20OR%20%271%27%3D%271", "Robert%27)%3B%20DROP%20TABLE%20entries%3B--"},
      {"x%22%3B%20DELETE%20FROM%20entries%3B", "%27%3B%20UPDATE%20entries%20SET%20seconds%3D0%3B--"},
  };
  for (const auto& [id, name] : sent) ASSERT_EQ(post_form(*c, kSubmit, submit_body(id, "100", name)).status, 200);
  ASSERT_EQ(post_form(*c, kSubmit, submit_body("plain", "200", "P")).status, 200);
  auto all = svc().store().all();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].device, "1' OR '1'='1");
  EXPECT_EQ(all[0].name, "Robert'); DROP TABLE entries;--");
  EXPECT_EQ(all[1].device, "x\"; DELETE FROM entries;");
  EXPECT_EQ(all[1].name, "'; UPDATE entries SET seconds=0;--");
  EXPECT_EQ(all[2].seconds, 200);
}

TEST_P(ServiceTest, RateLimitsAnswer429PerAddressAndEndpoint) {
  Settings s = test_settings(db_url);
  s.submit_limit = 2;
  s.list_limit = 3;
  s.trust_forwarded_for = true;
  start(s);
  auto c = svc().client();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(post_form(*c, kList, "id=a&hash=4817").status, 200);
  EXPECT_EQ(post_form(*c, kList, "id=a&hash=4817").status, 429);
  EXPECT_EQ(post_form(*c, kSubmit, submit_body("a", "5", "A")).status, 200);  // its own budget
  EXPECT_EQ(post_form(*c, kSubmit, submit_body("b", "5", "B")).status, 200);
  EXPECT_EQ(post_form(*c, kSubmit, submit_body("c", "5", "C")).status, 429);
  EXPECT_EQ(svc().store().all().size(), 2u);

  httplib::Headers other = {{"X-Forwarded-For", "198.51.100.7, 203.0.113.9"}};
  auto r = c->Post(kList.c_str(), other, "id=a&hash=4817", "application/x-www-form-urlencoded");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_P(ServiceTest, LogsOneLinePerRequestWithoutSecretsOrNames) {
  Settings s = test_settings(db_url);
  s.client_value = "90210";
  start(s);
  auto c = svc().client();
  post_form(*c, kSubmit, "id=a&value=5&name=SecretName&hash=90210");
  post_form(*c, kSubmit, "id=a&value=5&name=SecretName&hash=11111");
  post_form(*c, kList, "id=a&hash=90210");
  c->Get("/healthz");
  c->Get("/nowhere%0Aforged 200");
  // One line each, in the order of the replies; nothing more comes once the
  // service has stopped.
  svc().service().stop();
  svc().join();
  const std::vector<std::string> log = svc().log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].rfind("POST " + kSubmit + " 200 ", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind("POST " + kSubmit + " 403 ", 0), 0u) << log[1];
  EXPECT_EQ(log[2].rfind("POST " + kList + " 200 ", 0), 0u) << log[2];
  EXPECT_EQ(log[3].rfind("GET /healthz 200 ", 0), 0u) << log[3];
  EXPECT_EQ(log[4].rfind("GET /nowhere%0Aforged 200 404 ", 0), 0u) << log[4];
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("90210"), std::string::npos) << line;
    EXPECT_EQ(line.find("SecretName"), std::string::npos) << line;
    EXPECT_EQ(line.find("name="), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("ms"), std::string::npos) << line;
  }
}

TEST_P(ServiceTest, HealthzAnswersWhileTheDatabaseDoes) {
  start();
  auto r = svc().client()->Get("/healthz");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

std::string request_head(const std::string& extra_headers) {
  return "POST " + kSubmit + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         "Connection: close\r\n" + extra_headers + "\r\n";
}

// A submit whose body comes late: the head asks whether to go on
// ("Expect: 100-continue"), and once the service says so, so that it is
// surely reading this request's body, half the body follows; finish() sends
// the rest and returns the reply.
class SlowClient {
 public:
  SlowClient(int port, std::string body) : raw_(port), body_(std::move(body)) {}

  // True once the service waits for the rest of the body.
  bool begin() {
    if (!raw_.connected()) return false;
    raw_.send_all(request_head("Content-Length: " + std::to_string(body_.size()) + "\r\nExpect: 100-continue\r\n"));
    const bool asked = raw_.read_until("HTTP/1.1 100 Continue\r\n\r\n", 1, kPatience).find("100 Continue") !=
                       std::string::npos;
    raw_.send_all(body_.substr(0, body_.size() / 2));
    return asked;
  }

  std::string finish() {
    raw_.send_all(body_.substr(body_.size() / 2));
    return raw_.read_all();
  }

 private:
  RawClient raw_;
  std::string body_;
};

// The answer comes before the body is complete: it was never read.
TEST_P(ServiceTest, ChunkedBodiesAreRefusedUnread) {
  start();
  RawClient raw(svc().port());
  ASSERT_TRUE(raw.connected());
  raw.send_all(request_head("Transfer-Encoding: chunked\r\n") + "1000\r\n" + std::string(4096, 'n') + "\r\n");
  std::string reply = raw.read_all();
  EXPECT_EQ(reply.rfind("HTTP/1.1 411", 0), 0u) << reply;
  EXPECT_TRUE(svc().store().all().empty());
}

TEST_P(ServiceTest, ASlowClientHoldsUpNobodyElse) {
  Settings s = test_settings(db_url);
  s.request_timeout = 4 * kPatience.count();  // the slow body's deadline outlasts the rest
  start(s);
  SlowClient slow(svc().port(), submit_body("slow", "42", "Slow"));
  ASSERT_TRUE(slow.begin());

  // Served while the slow body is still incomplete; a service that waited
  // for it would leave these without an answer until its deadline.
  auto c = svc().client();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(post_form(*c, kSubmit, submit_body("fast" + std::to_string(i), "50", "Fast")).status, 200);
    EXPECT_EQ(post_form(*c, kList, "id=x&hash=4817").status, 200);
  }
  const std::string slow_reply = slow.finish();
  EXPECT_EQ(slow_reply.rfind("HTTP/1.1 200", 0), 0u) << slow_reply;
  EXPECT_EQ(svc().store().all().at(0).name, "Slow");
}

// Stopping takes no new connections but finishes the request under way.
TEST_P(ServiceTest, StopFinishesTheRequestUnderWay) {
  start();
  SlowClient slow(svc().port(), submit_body("late", "42", "Late"));
  ASSERT_TRUE(slow.begin());

  svc().service().stop();
  const std::string reply = slow.finish();  // within the 2 s a body still has after a stop
  auto c = svc().client();
  c->set_connection_timeout(2, 0);
  EXPECT_FALSE(c->Get("/healthz")) << "a new connection was served after stop";
  svc().join();
  EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
  EXPECT_EQ(svc().store().all().size(), 1u);
}

ZV_ALL_BACKENDS(ServiceTest);

}  // namespace
}  // namespace zv::server::testing
