// zorvanta-leaderboard: `serve` runs the service; `list`, `remove` and the
// other commands of ops_commands.h let an operator moderate and back up the
// same database; `daily` prints the puzzles of the day.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "model/daily.h"
#include "server/ops_commands.h"
#include "server/request_log.h"
#include "server/service.h"
#include "server/settings.h"
#include "server/thread_signals.h"
#include "server/store.h"

namespace {

using namespace zv::server;

// An SQLite file's folder is made on the service's first start.
void make_sqlite_folder(const std::string& url) {
  if (url.rfind("sqlite:", 0) != 0) return;
  std::filesystem::path folder = std::filesystem::path(url.substr(7)).parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
}

// Start-up keeps the default signal actions: SIGTERM or SIGINT ends it at
// once, whatever it waits for (a slow database, a file). Once it serves, the
// signals are blocked in every thread and one thread takes them: SIGTERM,
// SIGINT and SIGQUIT stop it (requests under way are answered), SIGHUP
// reloads the certificate and key, SIGUSR1 logs how many connections are open.
int serve(const Settings& settings) {
  // The service's own lines, as its requests' (text or JSON).
  const LogSink log = settings.log_format == "json" ? json_log(log_to_stderr) : LogSink(log_to_stderr);
  std::unique_ptr<Store> store = open_store(settings.db);
  auto service = std::make_unique<Service>(settings, *store);
  std::string error = service->bind();
  if (!error.empty()) {
    log("zorvanta-leaderboard: " + error);
    flush_log();
    return 1;
  }

  block_service_signals();
  const sigset_t signals = service_signals();
  log("listening on " + service->url());
  if (service->admin_port())
    log("admin listener on " + settings.admin_listen.substr(0, settings.admin_listen.rfind(':')) + ":" +
        std::to_string(service->admin_port()));

  std::atomic<bool> ended{false};
  std::thread waiter([s = service.get(), &ended, signals, &log] {
    for (;;) {
      int sig = 0;
      sigwait(&signals, &sig);
      if (ended) return;
      if (sig == SIGHUP) {
        log(s->reload_tls());
        std::string admin = s->reload_admin();
        if (!admin.empty()) log(admin);
      } else if (sig == SIGUSR1) {
        log(s->status_line());
      } else {
        s->stop();
        return;
      }
    }
  });
  service->run();
  // Wakes the waiter when the service ended on its own.
  ended = true;
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  service.reset();
  store.reset();
  log("stopped");
  flush_log();
  return 0;
}

// The puzzles of the day as the service makes them, to compare with the game's.
int print_daily(const Settings& settings) {
  std::optional<zv::daily::Date> first = zv::daily::parse_date(settings.daily_date);
  if (!first) {
    std::fprintf(stderr, "zorvanta-leaderboard: %s is not a date YYYY-MM-DD\n", settings.daily_date.c_str());
    return 2;
  }
  for (int i = 0; i < settings.daily_days; ++i)
    std::fputs(zv::daily::format_puzzle(zv::daily::make_puzzle(zv::daily::date_of_day(zv::daily::day_number(*first) + i))).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);  // a client that hangs up is not a reason to exit

  ParseResult parsed = parse_settings(std::vector<std::string>(argv + 1, argv + argc), std::getenv);
  if (parsed.help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  if (!parsed.ok) {
    std::fprintf(stderr, "zorvanta-leaderboard: %s\n\n%s", parsed.error.c_str(), usage_text().c_str());
    return 2;
  }
  const Settings& s = parsed.settings;
  try {
    if (s.command == "serve") {
      make_sqlite_folder(s.db);
      return serve(s);
    }
    if (s.command == "daily") return print_daily(s);
    return run_ops_command(s);  // list, remove, and the other operator commands
  } catch (const StoreError& e) {
    flush_log();
    std::fprintf(stderr, "zorvanta-leaderboard: %s\n", e.what());
    return 1;
  }
}
