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
#include "server/tests/service_harness.h"

extern char** environ;

namespace zv::server::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kClients = 32;
constexpr int kSubmitsEach = 500;

// zorvanta-leaderboard serve as a child process, its log in a file.
class Program {
 public:
  Program(std::string db_url, std::string log_path) : db_url_(std::move(db_url)), log_path_(std::move(log_path)) {}
  ~Program() {
    if (pid_ > 0) signal_and_wait(SIGKILL);
  }

  // Starts on `port` (0: any free one) and waits for the "listening on" line.
  void start(int port) {
    std::string listen = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> args = {ZV_LEADERBOARD_BIN, "serve",        "--plain-http",   "--listen",
                                     listen,             "--db",         db_url_,          "--submit-limit",
                                     "0",                "--list-limit", "0",              "--threads",
                                     std::to_string(kClients + 4)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::size_t log_start = log_text().size();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, log_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);

    const std::string marker = "listening on http://127.0.0.1:";
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
      std::string text = log_text().substr(log_start);
      auto at = text.find(marker);
      if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
        port_ = std::stoi(text.substr(at + marker.size()));
        return;
      }
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        FAIL() << "the service exited at start:\n" << text;
      }
      std::this_thread::sleep_for(10ms);
    }
    FAIL() << "the service did not start listening";
  }

  // Returns the exit status as waitpid gives it.
  int signal_and_wait(int sig) {
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  int port() const { return port_; }

  std::string log_text() const {
    std::ifstream in(log_path_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::string db_url_, log_path_;
  pid_t pid_ = -1;
  int port_ = 0;
};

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
// is down) is sent again, for up to 30 s.
void run_clients(int port, LoadResult& result) {
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([c, port, &result] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_connection_timeout(2, 0);
      client.set_read_timeout(10, 0);
      for (int i = 0; i < kSubmitsEach; ++i) {
        std::string body = "id=" + device_of(c, i) + "&value=" + std::to_string(seconds_of(c, i)) +
                           "&name=Load&hash=" + std::string(reply_format::kDefaultClientValue);
        for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
          Reply r = post_form(client, std::string(reply_format::kSubmitPath), body);
          if (r.status == -1) {
            result.connection_failures++;
            std::this_thread::sleep_for(20ms);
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
  ASSERT_NO_FATAL_FAILURE(program.start(0));
  LoadResult result;
  run_clients(program.port(), result);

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
  ASSERT_NO_FATAL_FAILURE(program.start(0));
  const int port = program.port();
  LoadResult result;
  std::thread clients([&] { run_clients(port, result); });

  // Kill it when about a third is acknowledged, then start it again.
  for (auto until = std::chrono::steady_clock::now() + 60s;
       result.acknowledged < kClients * kSubmitsEach / 3 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(1ms);
  }
  int at_kill = result.acknowledged;
  program.signal_and_wait(SIGKILL);
  std::this_thread::sleep_for(100ms);
  program.start(port);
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
