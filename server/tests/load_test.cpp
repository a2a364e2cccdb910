// The real program under load on loopback, on both backends: 32 clients send
// 500 submits each for distinct devices; no reply may be a 5xx and the
// database must hold exactly the acknowledged submits, also when the service
// is killed with SIGKILL halfway and started again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "protocol/reply_format.h"
#include "server/store.h"
#include "server/tests/backends.h"
#include "server/tests/program_harness.h"
#include "server/tests/service_harness.h"

namespace zv::server::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kClients = 32;
constexpr int kSubmitsEach = 500;

struct LoadResult {
  std::atomic<int> acknowledged{0};
  std::atomic<int> server_errors{0};
  std::atomic<int> connection_failures{0};
  std::atomic<int> other_refusals{0};
  std::vector<std::vector<bool>> acked = std::vector<std::vector<bool>>(kClients, std::vector<bool>(kSubmitsEach));
};

std::string device_of(int client, int i) { return "load-" + std::to_string(client) + "-" + std::to_string(i); }
std::int64_t seconds_of(int client, int i) { return client * 1000 + i; }

// Each client sends its submits in turn; one that gets no reply (the service
// is down) is sent again, to the port the service listens on by then, until
// the service has had time to start again twice over.
void run_clients(const std::atomic<int>& port, LoadResult& result) {
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([c, &port, &result] {
      auto connect = [](int to) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", to);
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        client->set_connection_timeout(2, 0);
        client->set_read_timeout(kPatience.count(), 0);
        return client;
      };
      int to = port;
      auto client = connect(to);
      for (int i = 0; i < kSubmitsEach; ++i) {
        std::string body = "id=" + device_of(c, i) + "&value=" + std::to_string(seconds_of(c, i)) +
                           "&name=Load&hash=" + std::string(reply_format::kDefaultClientValue);
        for (auto until = std::chrono::steady_clock::now() + 2 * kPatience; std::chrono::steady_clock::now() < until;) {
          Reply r = post_form(*client, std::string(reply_format::kSubmitPath), body);
          if (r.status == -1) {
            result.connection_failures++;
            std::this_thread::sleep_for(20ms);
            if (port != to) client = connect(to = port);
            continue;
          }
          if (r.status == 200) {
            result.acked[c][i] = true;
            result.acknowledged++;
          } else if (r.status >= 500) {
            result.server_errors++;
          } else {
            result.other_refusals++;
          }
          break;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
}

// Every acknowledged submit is stored with its time; nothing else is.
void expect_exactly_the_acknowledged(const std::string& db_url, const LoadResult& result) {
  std::map<std::string, std::int64_t> stored;
  for (const Entry& e : open_store(db_url)->all()) stored[e.device] = e.seconds;
  int missing = 0, unasked = 0;
  for (int c = 0; c < kClients; ++c) {
    for (int i = 0; i < kSubmitsEach; ++i) {
      auto it = stored.find(device_of(c, i));
      if (result.acked[c][i] && (it == stored.end() || it->second != seconds_of(c, i))) missing++;
      if (!result.acked[c][i] && it != stored.end()) unasked++;
    }
  }
  EXPECT_EQ(missing, 0) << "acknowledged submits lost";
  EXPECT_EQ(unasked, 0) << "entries that no acknowledged submit made";
  EXPECT_EQ(stored.size(), static_cast<std::size_t>(result.acknowledged.load()));
}

class LoadTest : public BackendTest {};

TEST_P(LoadTest, ConcurrentClientsLoseNothing) {
  Program program(db_url, dir + "/service.log");
  ASSERT_NO_FATAL_FAILURE(program.start(0, {"--threads", std::to_string(kClients + 4)}));
  LoadResult result;
  const std::atomic<int> port{program.port()};
  run_clients(port, result);

  EXPECT_EQ(result.server_errors, 0);
  EXPECT_EQ(result.connection_failures, 0);
  EXPECT_EQ(result.other_refusals, 0);
  EXPECT_EQ(result.acknowledged, kClients * kSubmitsEach);
  int status = program.signal_and_wait(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "SIGTERM is a clean stop";
  EXPECT_NE(program.log_text().find("\nstopped\n"), std::string::npos);
  expect_exactly_the_acknowledged(db_url, result);
}

TEST_P(LoadTest, SigkillLosesNoAcknowledgedSubmit) {
  Program program(db_url, dir + "/service.log");
  ASSERT_NO_FATAL_FAILURE(program.start(0, {"--threads", std::to_string(kClients + 4)}));
  std::atomic<int> port{program.port()};
  LoadResult result;
  std::thread clients([&] { run_clients(port, result); });

  // Kill it when about a third is acknowledged, then start it again, on a
  // free port of its own: the old one may be someone else's by then.
  eventually([&] { return result.acknowledged >= kClients * kSubmitsEach / 3; }, 2 * kPatience);
  int at_kill = result.acknowledged;
  program.signal_and_wait(SIGKILL);
  program.start(0, {"--threads", std::to_string(kClients + 4)});
  port = program.port();
  clients.join();

  EXPECT_GT(at_kill, 0);
  EXPECT_LT(at_kill, kClients * kSubmitsEach) << "the kill came after the load";
  EXPECT_EQ(result.server_errors, 0);
  EXPECT_EQ(result.other_refusals, 0);
  program.signal_and_wait(SIGTERM);
  expect_exactly_the_acknowledged(db_url, result);
}

ZV_ALL_BACKENDS(LoadTest);

}  // namespace
}  // namespace zv::server::testing
