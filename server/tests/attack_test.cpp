// The service as an attacker and an unlucky operator meet it, in-process on
// loopback: pipelined requests, idle and slow connections that must hold up
// no one and are cut off at their deadline, header caps, the connection cap,
// a stop beside a trickling client, acknowledgement only after the commit,
// submits that wait behind a commit going in the next one together, and
// health that follows failing writes. Counts and deadlines are small; the
// tests wait for what must happen, however long a busy machine takes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/reply_format.h"
#include "server/tests/backends.h"
#include "server/submit_queue.h"
#include "server/tests/service_harness.h"

namespace zv::server::testing {
namespace {

using namespace std::chrono_literals;

const std::string kSubmit(reply_format::kSubmitPath);
const std::string kList(reply_format::kListPath);

std::string submit_request(const std::string& id, int seconds, bool close = false) {
  std::string body = "id=" + id + "&value=" + std::to_string(seconds) + "&name=N&hash=4817";
  return "POST " + kSubmit + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         (close ? "Connection: close\r\n" : "") + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

std::string list_request(bool close = false) {
  return "POST " + kList + " HTTP/1.1\r\nHost: x\r\nContent-Length: 14\r\n" +
         (close ? "Connection: close\r\n" : "") + "\r\nid=a&hash=4817";
}

// `count` keep-alive connections, each answered once, so the service surely counts them.
std::vector<std::unique_ptr<RawClient>> hold_connections(int port, int count) {
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < count; ++i) {
    held.push_back(std::make_unique<RawClient>(port));
    held.back()->send_all(list_request());
    held.back()->read_until("HTTP/1.1 200", 1, kPatience);
  }
  return held;
}

// A store in front of a real one that can fail its writes, or hold each
// batch until released, and counts the batches.
class ControlledStore final : public Store {
 public:
  explicit ControlledStore(std::unique_ptr<Store> real) : real_(std::move(real)) {}

  std::vector<DailyChange> commit(const std::vector<Submission>& batch, const std::vector<DailyResult>& daily) override {
    std::unique_lock lock(mutex_);
    entered_++;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !hold_; });
    batches_.push_back(batch.size() + daily.size());
    if (fail_writes_) throw StoreError("disk full");
    return real_->commit(batch, daily);
  }
  std::vector<Entry> best(std::size_t limit) override { return real_->best(limit); }
  std::vector<Entry> all() override { return real_->all(); }
  bool remove(std::int64_t id) override { return real_->remove(id); }
  void ping() override {
    std::unique_lock lock(mutex_);
    pings_++;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !hold_ping_; });
    lock.unlock();
    real_->ping();
  }
  void probe_write() override {
    std::lock_guard lock(mutex_);
    if (fail_writes_) throw StoreError("disk full");
    real_->probe_write();
  }
  bool changed_elsewhere() override { return real_->changed_elsewhere(); }

  void set(bool hold, bool fail_writes) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
    fail_writes_ = fail_writes;
    changed_.notify_all();
  }
  // Pings wait until released, as behind a database locked by another process.
  void hold_ping(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ping_ = hold;
    changed_.notify_all();
  }
  bool wait_pinged(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return pings_ >= n; });
  }
  // Waits until `n` batches have begun.
  bool wait_entered(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return entered_ >= n; });
  }
  std::vector<std::size_t> batches() {
    std::lock_guard lock(mutex_);
    return batches_;
  }

 private:
  std::unique_ptr<Store> real_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool hold_ = false;
  bool fail_writes_ = false;
  bool hold_ping_ = false;
  int pings_ = 0;
  int entered_ = 0;
  std::vector<std::size_t> batches_;
};

class AttackTest : public BackendTest {
 protected:
  Settings settings() {
    Settings s = test_settings(db_url);
    s.threads = 2;
    s.request_timeout = 1;
    return s;
  }
  void start(const Settings& s) { service_ = std::make_unique<RunningService>(s); }
  ControlledStore& start_controlled(const Settings& s) {
    auto store = std::make_unique<ControlledStore>(open_store(db_url));
    ControlledStore& ref = *store;
    service_ = std::make_unique<RunningService>(s, std::move(store));
    return ref;
  }
  void TearDown() override {
    service_.reset();
    BackendTest::TearDown();
  }
  RunningService& svc() { return *service_; }
  // A list request on a fresh connection; its status, -1 for none.
  int list_status() {
    auto c = svc().client();
    return post_form(*c, kList, "id=x&hash=4817").status;
  }

  std::unique_ptr<RunningService> service_;
};

TEST_P(AttackTest, PipelinedRequestsAreEachAnsweredInOrder) {
  start(settings());
  RawClient raw(svc().port());
  ASSERT_TRUE(raw.connected());
  raw.send_all(submit_request("p1", 30) + submit_request("p2", 20) + list_request(true));
  std::string replies = raw.read_all();
  auto first = replies.find("HTTP/1.1 200");
  auto second = replies.find("HTTP/1.1 200", first + 1);
  auto third = replies.find("HTTP/1.1 200", second + 1);
  ASSERT_NE(third, std::string::npos) << replies;
  EXPECT_NE(replies.find("ok\n", first), std::string::npos);
  EXPECT_NE(replies.find("___N___20,,,", third), std::string::npos) << "the list comes after both submits";
  EXPECT_NE(replies.find("___N___30,,,", third), std::string::npos);
  EXPECT_EQ(svc().store().all().size(), 2u);
}

// Far more idle and slow connections than there are threads, and clients
// are still served (threads held by them would take 150 s for the 300); then
// the deadline closes the slow ones, although they send a byte now and then.
TEST_P(AttackTest, IdleAndSlowConnectionsHoldUpNoOneAndAreCutOff) {
  start(settings());
  std::vector<std::unique_ptr<RawClient>> idle, slow_head, slow_body;
  for (int i = 0; i < 100; ++i) {
    idle.push_back(std::make_unique<RawClient>(svc().port()));
    slow_head.push_back(std::make_unique<RawClient>(svc().port()));
    slow_head.back()->send_all("POST " + kSubmit + " HTTP/1.1\r\nHost: x\r\nX-Slow: a");
    slow_body.push_back(std::make_unique<RawClient>(svc().port()));
    slow_body.back()->send_all("POST " + kSubmit + " HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nid=");
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(list_status(), 200);
  // A byte now and then does not buy a slow client more time.
  auto until = std::chrono::steady_clock::now() + kPatience;
  for (bool all_closed = false; !all_closed && std::chrono::steady_clock::now() < until;) {
    all_closed = true;
    for (auto* group : {&idle, &slow_head, &slow_body}) {
      for (auto& c : *group) {
        if (group != &idle) c->send_all("a");
        if (!c->closed()) c->read_all(1ms);
        all_closed = all_closed && c->closed();
      }
    }
    std::this_thread::sleep_for(100ms);
  }
  for (auto* group : {&idle, &slow_head, &slow_body}) {
    int open = 0;
    for (auto& c : *group) open += c->closed() ? 0 : 1;
    EXPECT_EQ(open, 0) << (group == &idle ? "idle" : group == &slow_head ? "slow head" : "slow body")
                       << " connections outlived the 1 s deadline by " << kPatience.count() << " s";
  }
  EXPECT_EQ(list_status(), 200);
  EXPECT_TRUE(svc().store().all().empty());
}

TEST_P(AttackTest, HeadsAreCappedInLinesAndSize) {
  start(settings());
  struct Case {
    const char* what;
    std::string extra_headers;
  };
  std::string many_lines, long_line = "X-Long: " + std::string(9000, 'a') + "\r\n";
  for (int i = 0; i < 65; ++i) many_lines += "X-" + std::to_string(i) + ": 1\r\n";
  for (const Case& c : {Case{"65 header lines", many_lines}, Case{"a 9 KB header line", long_line}}) {
    RawClient raw(svc().port());
    raw.send_all("POST " + kList + " HTTP/1.1\r\nHost: x\r\n" + c.extra_headers + "Content-Length: 14\r\n\r\nid=a&hash=4817");
    std::string reply = raw.read_all();
    EXPECT_EQ(reply.rfind("HTTP/1.1 431", 0), 0u) << c.what << ": " << reply;
    EXPECT_TRUE(raw.closed()) << c.what;
  }
  // A client that streams header lines without end is cut off: its sends fail
  // once the service has closed. What it sent before that sits in the two
  // sockets' buffers (a few MB on loopback, however slowly the service gets
  // to it), so only a service that keeps reading lets it send 64 MB.
  RawClient stream(svc().port());
  stream.send_all("POST " + kList + " HTTP/1.1\r\n");
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "X-More: " + std::string(100, 'm') + "\r\n";
  constexpr std::size_t kEndless = std::size_t{64} << 20;
  std::size_t sent = 0;
  while (sent < kEndless && stream.send_all(lines)) sent += lines.size();
  EXPECT_LT(sent, kEndless) << "64 MB of header lines was taken in";
  EXPECT_EQ(list_status(), 200);
}

TEST_P(AttackTest, ConnectionsPastTheCapAreRefusedClearly) {
  Settings s = settings();
  s.max_connections = 3;
  s.request_timeout = 5;
  start(s);
  std::vector<std::unique_ptr<RawClient>> held = hold_connections(svc().port(), 3);
  RawClient extra(svc().port());
  std::string reply = extra.read_all();
  EXPECT_EQ(reply.rfind("HTTP/1.1 503", 0), 0u) << reply;
  EXPECT_NE(reply.find("too many connections"), std::string::npos) << reply;
  // Logged before the refusal went out.
  bool logged = false;
  for (const std::string& line : svc().log()) logged = logged || line.find("max-connections (3)") != std::string::npos;
  EXPECT_TRUE(logged) << "the refusal is logged";
  held.clear();  // room again, once the service has seen them close
  EXPECT_TRUE(eventually([&] { return list_status() == 200; }));
}

TEST_P(AttackTest, StopIsPromptBesideATricklingClient) {
  Settings s = settings();
  s.request_timeout = 60;
  start(s);
  RawClient trickle(svc().port());
  trickle.send_all("POST " + kSubmit + " HTTP/1.1\r\nHost: x\r\n");
  std::atomic<bool> done{false};
  std::atomic<int> sent{0};
  std::thread feeder([&] {
    while (!done && trickle.send_all("X")) {
      sent++;
      std::this_thread::sleep_for(50ms);
    }
  });
  ASSERT_TRUE(eventually([&] { return sent >= 3; }));
  auto began = std::chrono::steady_clock::now();
  svc().service().stop();
  svc().join();
  auto took = std::chrono::steady_clock::now() - began;
  done = true;
  feeder.join();
  // A stop that waited for the trickle would take its whole 60 s deadline.
  EXPECT_LT(took, kPatience) << "stop waited for the trickling client";
}

TEST_P(AttackTest, AcknowledgesOnlyAfterTheCommit) {
  ControlledStore& store = start_controlled(settings());
  store.set(true, false);
  RawClient first(svc().port());
  first.send_all(submit_request("first", 10, true));
  ASSERT_TRUE(store.wait_entered(1));
  EXPECT_EQ(first.read_all(300ms), "") << "answered before the commit";

  std::vector<std::unique_ptr<RawClient>> others;
  for (int i = 0; i < 8; ++i) {
    others.push_back(std::make_unique<RawClient>(svc().port()));
    others.back()->send_all(submit_request("other" + std::to_string(i), 20 + i, true));
  }
  store.set(false, false);
  EXPECT_EQ(first.read_all().rfind("HTTP/1.1 200", 0), 0u);
  for (auto& c : others) EXPECT_EQ(c->read_all().rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_EQ(svc().store().all().size(), 9u);
}

// The service hands each checked submit to the queue at once; whether eight
// of them are already waiting when the first commit ends is for the queue
// to see, which the test pushes to itself.
TEST_P(AttackTest, SubmitsThatWaitBehindACommitGoInTheNextTogether) {
  ControlledStore store(open_store(db_url));
  store.set(true, false);
  std::atomic<int> stored{0};
  SubmitQueue queue(store,
                    {[](const std::vector<Submission>&, const std::vector<DailyChange>&, const std::string*) {}, [] {}});
  auto submit = [&](const std::string& id, std::int64_t seconds) {
    queue.push(Submission{id, false, "N", seconds}, [&](bool ok) { stored += ok ? 1 : 0; });
  };
  submit("first", 10);
  ASSERT_TRUE(store.wait_entered(1));
  for (int i = 0; i < 8; ++i) submit("other" + std::to_string(i), 20 + i);
  store.set(false, false);
  ASSERT_TRUE(eventually([&] { return stored == 9; }));
  EXPECT_EQ(store.batches(), (std::vector<std::size_t>{1, 8})) << "the waiting submits went in one transaction";
}

TEST_P(AttackTest, HealthFollowsFailingWrites) {
  ControlledStore& store = start_controlled(settings());
  auto c = svc().client();
  EXPECT_EQ(c->Get("/healthz")->status, 200);
  store.set(false, true);
  EXPECT_EQ(post_form(*c, kSubmit, "id=a&value=5&name=A&hash=4817").status, 503);
  EXPECT_EQ(c->Get("/healthz")->status, 503) << "writes fail: not healthy";
  EXPECT_EQ(post_form(*c, kList, "id=x&hash=4817").status, 200) << "reads still work";
  store.set(false, false);  // the disk has room again
  EXPECT_EQ(c->Get("/healthz")->status, 200);
  EXPECT_EQ(post_form(*c, kSubmit, "id=a&value=5&name=A&hash=4817").status, 200);
  EXPECT_EQ(svc().store().all().size(), 1u);
}

// A health check that waits on the database stalls no one: lists are served
// meanwhile, a second probe answers at once from the last known state, and
// the first gets 503 at its deadline.
TEST_P(AttackTest, AHealthCheckWaitingOnTheDatabaseHoldsUpNoOne) {
  ControlledStore& store = start_controlled(settings());
  store.hold_ping(true);
  auto slow = svc().client();
  Reply first;
  std::thread prober([&] {
    auto r = slow->Get("/healthz");
    if (r) first = {r->status, r->body};
  });
  ASSERT_TRUE(store.wait_pinged(1));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(list_status(), 200);
  auto c = svc().client();
  c->set_read_timeout(1, 0);
  auto second = c->Get("/healthz");
  ASSERT_TRUE(second) << "the second probe waited for the first";
  EXPECT_EQ(second->status, 200) << "the last known state";
  prober.join();
  EXPECT_EQ(first.status, 503) << "no answer from the database within the deadline";
  store.hold_ping(false);
  int status = -1;
  for (int i = 0; i < 100 && status != 200; ++i) {
    auto r = c->Get("/healthz");
    status = r ? r->status : -1;
    if (status != 200) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(status, 200);
}

// A body that stops coming is answered 408 before the connection closes.
TEST_P(AttackTest, ABodyPastItsDeadlineGets408) {
  start(settings());
  RawClient raw(svc().port());
  raw.send_all("POST " + kSubmit + " HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n\r\nid=a&val");
  std::string reply = raw.read_all(5s);
  EXPECT_EQ(reply.rfind("HTTP/1.1 408", 0), 0u) << reply;
  EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
  EXPECT_TRUE(raw.closed());
  EXPECT_TRUE(svc().store().all().empty());
}

// RFC 9112: a server takes a request target in absolute form too.
TEST_P(AttackTest, AbsoluteFormTargetsAreServed) {
  start(settings());
  RawClient raw(svc().port());
  std::string body = "id=abs&value=7&name=Abs&hash=4817";
  raw.send_all("POST http://localhost:8443" + kSubmit + "?x=1 HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body + "POST HTTP://localhost" + kList +
               " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 14\r\n\r\nid=a&hash=4817");
  std::string replies = raw.read_all(5s);
  auto second = replies.find("HTTP/1.1 200", 1);
  EXPECT_EQ(replies.rfind("HTTP/1.1 200", 0), 0u) << replies;
  ASSERT_NE(second, std::string::npos) << replies;
  EXPECT_NE(replies.find("___Abs___7,,,", second), std::string::npos) << replies;
}

// One address may hold at most max-connections-per-address; others are not affected.
TEST_P(AttackTest, OneAddressHoldsAtMostItsShareOfConnections) {
  Settings s = settings();
  s.max_connections_per_address = 3;
  s.request_timeout = 5;
  start(s);
  std::vector<std::unique_ptr<RawClient>> held = hold_connections(svc().port(), 3);
  RawClient extra(svc().port());
  std::string reply = extra.read_all();
  EXPECT_EQ(reply.rfind("HTTP/1.1 503", 0), 0u) << reply;
  held.pop_back();  // room again, once the service has seen it close
  EXPECT_TRUE(eventually([&] { return list_status() == 200; })) << "a closed connection makes room";
  bool logged = false;
  for (const std::string& line : svc().log())
    logged = logged || line.find("max-connections-per-address (3)") != std::string::npos;
  EXPECT_TRUE(logged);
}

INSTANTIATE_TEST_SUITE_P(Backends, AttackTest, ::testing::Values(Backend::Sqlite), backend_name);

}  // namespace
}  // namespace zv::server::testing
