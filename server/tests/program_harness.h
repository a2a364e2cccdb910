#pragma once
// zorvanta-leaderboard serve as a child process for the tests that need the
// real program (load, kill, signals), its standard error in a log file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/backends.h"

extern char** environ;

namespace zv::server::testing {

class Program {
 public:
  Program(std::string db_url, std::string log_path) : db_url_(std::move(db_url)), log_path_(std::move(log_path)) {}
  ~Program() {
    if (pid_ > 0) signal_and_wait(SIGKILL);
  }

  // Starts on `port` (0: any free one) with further options, plain HTTP
  // unless they name a certificate, and waits for the "listening on" line.
  void start(int port, const std::vector<std::string>& extra = {}) {
    ASSERT_NO_FATAL_FAILURE(spawn(port, extra));
    ASSERT_NO_FATAL_FAILURE(wait_listening());
  }

  // Starts without waiting, e.g. for a start that must fail.
  void spawn(int port, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {ZV_LEADERBOARD_BIN, "serve", "--listen", "127.0.0.1:" + std::to_string(port),
                                     "--db", db_url_, "--submit-limit", "0", "--list-limit", "0"};
    bool tls = false;
    for (const std::string& a : extra) tls = tls || a == "--cert";
    if (!tls) args.push_back("--plain-http");
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    log_start_ = log_text().size();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, log_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
  }

  void wait_listening() {
    using namespace std::chrono_literals;
    const std::string marker = "listening on ";
    for (auto until = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < until;) {
      std::string text = log_text().substr(log_start_);
      auto at = text.find(marker);
      if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
        auto colon = text.find(':', text.find("127.0.0.1", at));
        port_ = std::stoi(text.substr(colon + 1));
        return;
      }
      if (wait_exit(0ms)) FAIL() << "the service exited at start:\n" << text;
      std::this_thread::sleep_for(10ms);
    }
    FAIL() << "the service did not start listening";
  }

  // The exit status as waitpid gives it, once it has exited within `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    do {
      int status = 0;
      if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      if (pid_ <= 0) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
  }

  // Only ever to the program: kill(-1, ...) would reach every process.
  void signal(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
  }

  // Returns the exit status as waitpid gives it.
  int signal_and_wait(int sig) {
    if (pid_ <= 0) return 0;
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  int port() const { return port_; }

  // Waits until the log holds `text` since the last start; false after kPatience.
  bool wait_for_log(const std::string& text) const {
    return eventually([&] { return log_text().find(text, log_start_) != std::string::npos; });
  }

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
  std::size_t log_start_ = 0;
};

}  // namespace zv::server::testing
