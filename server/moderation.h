#pragma once
// Moderation, the one code path for the admin API (admin_server.h) and the
// moderation commands (ops_commands.cpp): each action checked, carried out
// on the moderation store, and logged in one line that says what was done
// and by whom (a token's label, or the command line's user), never a token.
// Also the gate every submit passes before it is queued: the name bans and
// the least total (`least-total`). Thread-safe.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/fields.h"
#include "server/moderation_store.h"
#include "server/request_check.h"
#include "server/service.h"

namespace zv::server {

// A name ban's pattern: `*` stands for any run of characters, `?` for one;
// letters match either case. Matched against the name as it is stored.
bool name_matches(const std::string& pattern, const std::string& name);
// "" when the pattern may be used, else why not.
std::string check_ban_pattern(const std::string& pattern);

// The outcome of an action: an HTTP status (200, 400, 404) and its text.
struct ModerationResult {
  int status = 200;
  std::string text;
};

class Moderation {
 public:
  Moderation(ModerationStore& store, LogSink log) : store_(store), log_(std::move(log)) {}

  ModerationResult hide(std::int64_t id, const std::string& who);
  ModerationResult unhide(std::int64_t id, const std::string& who);
  ModerationResult remove(std::int64_t id, const std::string& who);
  ModerationResult remove_daily(std::int64_t id, const std::string& who);
  // The text of a ban that took is its id.
  ModerationResult ban(const std::string& pattern, const std::string& who);
  ModerationResult unban(std::int64_t id, const std::string& who);

  ModerationStore& store() { return store_; }
  // Told each daily result removed here (the service's rankings in memory
  // drop it at once); set before any action runs.
  void on_daily_removed(std::function<void(const DailyChange& removed)> told) { daily_removed_ = std::move(told); }

 private:
  ModerationResult done(const std::string& what, const std::string& who, std::string text);

  ModerationStore& store_;
  LogSink log_;
  std::function<void(const DailyChange&)> daily_removed_;
};

// Refuses what the board does not take, before it is queued: a total below
// `least_total` (422) and a name that a ban matches (403). The bans are read
// from the database at start and again every second, so that a ban made on
// another instance or by the command line reaches this one; reload() reads
// them at once.
class SubmitGate {
 public:
  SubmitGate(std::int64_t least_total, ModerationStore& store);
  ~SubmitGate();
  SubmitGate(const SubmitGate&) = delete;
  SubmitGate& operator=(const SubmitGate&) = delete;

  std::optional<Refusal> refuse(const Submission& s) const;
  // The bans alone, for the daily results' names.
  std::optional<Refusal> refuse_name(const std::string& name) const;
  void reload();

 private:
  const std::int64_t least_total_;
  ModerationStore& store_;
  mutable std::mutex mutex_;
  std::shared_ptr<const std::vector<std::string>> patterns_;
  std::atomic<bool> has_bans_{false};
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zv::server
