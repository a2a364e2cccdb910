/*
 * Decides which names and totals the board takes, and carries out the operator's actions. Each
 * Moderation method asks the store to make the change and turns "nothing touched" into an error
 * status; a change that took place goes through done(), which logs it and answers 200. SubmitGate
 * keeps a copy of the ban patterns in memory, which a helper thread replaces every second, so that
 * checking a submit needs no database query.
 */
#include "server/moderation.h"

#include <chrono>

#include "server/text.h"
#include "server/thread_signals.h"

namespace zv::server {
namespace {

constexpr std::size_t kMaxPatternChars = 100;
constexpr auto kBanReload = std::chrono::seconds(1);

// Folds only A to Z; other letters must match exactly.
char32_t fold(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Wildcard matching with one point to go back to: linear in practice, and
// never worse than quadratic, whatever the pattern.
bool glob(const std::vector<char32_t>& p, const std::vector<char32_t>& s) {
  // `star` is the last `*` passed and `resume` the end of what it has taken so far. On a mismatch
  // the star takes one more character and matching restarts behind it. For `a*c` and `acbc`, c
  // matches at 1, b then fails, and the star grows to "c" and "cb" until the last c matches.
  std::size_t pi = 0, si = 0, star = std::string::npos, resume = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == U'?' || fold(p[pi]) == fold(s[si]))) {
      ++pi, ++si;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      resume = si;
    } else if (star != std::string::npos) {
      pi = star + 1;
      si = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

}  // namespace

bool name_matches(const std::string& pattern, const std::string& name) {
  auto p = decode_utf8(pattern);
  auto s = decode_utf8(name);
  // A pattern or name that is not valid UTF-8 matches nothing.
  return p && s && glob(*p, *s);
}

std::string check_ban_pattern(const std::string& pattern) {
  auto chars = decode_utf8(pattern);
  if (!chars) return "the pattern is not UTF-8";
  if (chars->empty()) return "the pattern is empty";
  // Counts decoded characters, not bytes. The text repeats the value of kMaxPatternChars, so
  // change both together.
  if (chars->size() > kMaxPatternChars) return "the pattern is longer than 100 characters";
  for (char32_t c : *chars)
    if (is_control(c)) return "the pattern holds a control character";
  return "";
}

ModerationResult Moderation::done(const std::string& what, const std::string& who, std::string text) {
  log_("moderation: " + what + " by " + who);
  return {200, std::move(text)};
}

ModerationResult Moderation::hide(std::int64_t id, const std::string& who) {
  // The store also returns false for an entry that is hidden already, so hiding twice gives 404.
  if (!store_.set_hidden(id, true, who)) return {404, "no visible entry " + std::to_string(id)};
  return done("hid entry " + std::to_string(id), who, "hid entry " + std::to_string(id));
}

ModerationResult Moderation::unhide(std::int64_t id, const std::string& who) {
  if (!store_.set_hidden(id, false, who)) return {404, "no hidden entry " + std::to_string(id)};
  return done("unhid entry " + std::to_string(id), who, "unhid entry " + std::to_string(id));
}

ModerationResult Moderation::remove(std::int64_t id, const std::string& who) {
  if (!store_.remove_entry(id)) return {404, "no entry " + std::to_string(id)};
  return done("removed entry " + std::to_string(id), who, "removed entry " + std::to_string(id));
}

ModerationResult Moderation::remove_daily(std::int64_t id, const std::string& who) {
  std::optional<DailyChange> removed = store_.remove_daily_result(id);
  if (!removed) return {404, "no daily result " + std::to_string(id)};
  // Runs only after the store has deleted the result, and is skipped when no callback was set.
  if (daily_removed_) daily_removed_(*removed);
  return done("removed daily result " + std::to_string(id), who, "removed daily result " + std::to_string(id));
}

ModerationResult Moderation::ban(const std::string& pattern, const std::string& who) {
  std::string why = check_ban_pattern(pattern);
  if (!why.empty()) return {400, why};
  std::int64_t id = store_.add_ban(pattern, who);
  if (id == 0) return {409, "that pattern is banned already"};
  // The pattern goes in the log made printable: it is the operator's own text.
  std::string shown;
  // A double quote becomes a single one, so that the quotes around the pattern in the log line
  // still show where it ends.
  for (char c : pattern) shown += c == '"' ? '\'' : c;
  return done("banned names \"" + shown + "\" (ban " + std::to_string(id) + ")", who, std::to_string(id));
}

ModerationResult Moderation::unban(std::int64_t id, const std::string& who) {
  if (!store_.remove_ban(id)) return {404, "no ban " + std::to_string(id)};
  return done("lifted ban " + std::to_string(id), who, "lifted ban " + std::to_string(id));
}

SubmitGate::SubmitGate(std::int64_t least_total, ModerationStore& store)
    : least_total_(least_total), store_(store), patterns_(std::make_shared<std::vector<std::string>>()) {
  // The first read happens before the thread exists and outside any catch: a StoreError here
  // leaves the constructor, so no gate starts without having read its bans.
  reload();
  thread_ = helper_thread([this] {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kBanReload, [this] { return stopping_; })) {
      // reload() takes mutex_ itself, so holding it here would deadlock.
      lock.unlock();
      try {
        reload();
      } catch (const StoreError&) {
        // The bans in force stay until the database answers again.
      }
      lock.lock();
    }
  });
}

SubmitGate::~SubmitGate() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SubmitGate::reload() {
  auto fresh = std::make_shared<std::vector<std::string>>();
  // The query runs before the lock is taken, so submits do not wait for the database.
  for (const NameBan& b : store_.bans()) fresh->push_back(b.pattern);
  std::lock_guard lock(mutex_);
  has_bans_ = !fresh->empty();
  patterns_ = std::move(fresh);
}

std::optional<Refusal> SubmitGate::refuse_name(const std::string& name) const {
  if (!has_bans_.load(std::memory_order_relaxed)) return std::nullopt;  // no lock on the common path
  std::shared_ptr<const std::vector<std::string>> patterns;
  {
    std::lock_guard lock(mutex_);
    if (patterns_->empty()) return std::nullopt;
    // Sharing ownership lets the matching run unlocked: reload() may swap in a new list meanwhile,
    // and the old one lives until its last reader is done.
    patterns = patterns_;
  }
  for (const std::string& p : *patterns)
    if (name_matches(p, name)) return Refusal{403, "name refused"};
  return std::nullopt;
}

std::optional<Refusal> SubmitGate::refuse(const Submission& s) const {
  // The least total itself is accepted: with 60, 59 is refused and 60 passes. This check comes
  // first, so a submit that fails both gets 422.
  if (s.seconds < least_total_)
    return Refusal{422, "total below the least this board takes (" + std::to_string(least_total_) + " seconds)"};
  return refuse_name(s.name);
}

}  // namespace zv::server
