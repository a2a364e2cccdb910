/*
 * Keeps the rankings of a few days in memory and answers from them, while one helper thread loads
 * days and looks for changes stored elsewhere. Asking for an absent day makes an empty Day and
 * queues it; the thread loads it, replays what changed meanwhile, swaps the ranking in and calls
 * the waiters. Commits and deletions go straight into the days held. Where both locks are needed,
 * mutex_ is taken before a Day's lock, so code holding a Day's lock must not take mutex_.
 */
#include "server/daily_rankings.h"

#include <future>

#include "server/reply.h"
#include "server/thread_signals.h"

namespace zv::server {

namespace {
// The loop's longest sleep, and also the shortest gap between two looks for changes.
constexpr auto kLookInterval = std::chrono::milliseconds(5);
}  // namespace

// The open days are queued before the thread exists, so day() needs no lock here. The thread
// starts last because loop() uses the other members at once.
DailyRankings::DailyRankings(DailyStore& store, LogSink log, std::vector<std::string> open_days)
    : store_(store), log_(std::move(log)) {
  for (const std::string& date : open_days) day(date);
  thread_ = helper_thread([this] { loop(); });
}

DailyRankings::~DailyRankings() { stop(); }

// Joins without holding mutex_, which loop() needs in order to see stopping_ and end. The
// callbacks run after the locks are dropped, since one that called reply() would block on mutex_.
void DailyRankings::stop() {
  std::vector<Ready> told;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
  }
  // The store polls this during a load, so a long read can end early instead of holding up the
  // join.
  stop_reading_ = true;
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  {
    std::lock_guard lock(mutex_);
    for (auto& [date, d] : days_) {
      std::unique_lock day_lock(d->lock);
      for (Ready& r : d->waiters) told.push_back(std::move(r));
      d->waiters.clear();
    }
    waiting_ = 0;
  }
  for (Ready& r : told) r(false);
}

std::shared_ptr<DailyRankings::Day> DailyRankings::day(const std::string& date) {
  // Under mutex_ from the callers below, or at construction.
  auto [it, fresh] = days_.try_emplace(date);
  if (fresh) {
    it->second = std::make_shared<Day>();
    it->second->reading = true;
    queue_.push_back(date);
    wake_.notify_all();
  }
  // apply() and remove() search days_ themselves, so new results alone do not save a day from
  // eviction.
  it->second->last_used = ++clock_;
  return it->second;
}

std::optional<std::string> DailyRankings::reply(const std::string& date, std::string_view device) {
  std::shared_ptr<Day> d;
  {
    std::lock_guard lock(mutex_);
    d = day(date);
  }
  // The shared_ptr keeps the Day alive if evict() drops it from the map between the two locks.
  std::shared_lock lock(d->lock);
  if (!d->live) return std::nullopt;
  return d->live->reply(device);
}

bool DailyRankings::when_ready(const std::string& date, Ready ready) {
  {
    std::lock_guard lock(mutex_);
    std::shared_ptr<Day> d = day(date);
    std::unique_lock day_lock(d->lock);
    // read() swaps under this same lock, so a waiter is either added in time to be called or finds
    // live already set.
    if (!d->live) {
      if (stopping_ || waiting_ >= kMaxWaiting) return false;
      d->waiters.push_back(std::move(ready));
      waiting_++;
      return true;
    }
  }
  ready(true);
  return true;
}

// Normally the first turn waits and the second answers. Must not run on the helper thread, where
// read() calls its waiters: that thread would wait for a read only it can do.
std::string DailyRankings::reply_now(const std::string& date, std::string_view device) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (auto body = reply(date, device)) return *body;
    std::promise<bool> read;
    if (!when_ready(date, [&read](bool ok) { read.set_value(ok); })) break;
    if (!read.get_future().get()) break;
  }
  throw StoreError("the day " + date + " could not be read");
}

// The caller holds d.lock. During a reread a change goes to both places: the old ranking answers
// with it at once, and the new one gets it from pending.
void DailyRankings::apply_to(Day& d, const DailyChange& c) {
  if (d.live) d.live->apply(c);
  if (d.reading) d.pending.push_back({c, false});
}

void DailyRankings::remove(const DailyChange& c) {
  std::lock_guard lock(mutex_);
  auto it = days_.find(c.date);
  if (it == days_.end()) return;  // read without it when next asked for
  Day& d = *it->second;
  std::unique_lock day_lock(d.lock);
  if (d.live) d.live->remove(c);
  if (d.reading) d.pending.push_back({c, true});
  // Too many of the best deleted for the names kept: the next ones' names
  // come from the database.
  if (d.live && d.live->short_of_names()) queue_read(c.date, d);
}

DailyRankings::AtRank DailyRankings::at_rank(const std::string& date, std::size_t rank) {
  std::shared_ptr<Day> d;
  {
    std::lock_guard lock(mutex_);
    d = day(date);
  }
  std::shared_lock lock(d->lock);
  if (!d->live) return {};
  return {true, d->live->key_at(rank)};
}

void DailyRankings::apply(const std::vector<DailyChange>& changes) {
  // A day not in memory reads them with the rest when it is first asked for.
  // The results of one day in a row go in under one lock.
  for (std::size_t i = 0; i < changes.size();) {
    // For dates A, A, B the first turn covers 0 and 1 (end = 2) and the second covers 2, so two
    // locks serve three changes.
    std::size_t end = i + 1;
    while (end < changes.size() && changes[end].date == changes[i].date) ++end;
    std::shared_ptr<Day> d;
    {
      std::lock_guard lock(mutex_);
      auto it = days_.find(changes[i].date);
      if (it != days_.end()) d = it->second;
    }
    if (d) {
      std::unique_lock lock(d->lock);
      for (std::size_t k = i; k < end; ++k) apply_to(*d, changes[k]);
    }
    i = end;
  }
}

void DailyRankings::queue_read(const std::string& date, Day& d) {
  if (d.reading) {
    d.read_again = true;
    return;
  }
  d.reading = true;
  queue_.push_back(date);
  wake_.notify_all();
}

// Reads the day into a ranking of its own while the old one (if any) goes
// on answering, then brings in what was applied meanwhile and swaps.
void DailyRankings::read(const std::string& date, const std::shared_ptr<Day>& d) {
  auto fresh = std::make_unique<DayRanking>();
  std::vector<DailyChange> best;
  bool whole = false;
  try {
    whole = store_.load(
        date, [&fresh](const DailyChange& row) { fresh->add_loaded(row); }, DayRanking::kNamed, best, stop_reading_);
  } catch (const StoreError& e) {
    log_("store error: " + one_line(e.what()));
  }
  std::vector<Ready> told;
  {
    // The replay, the swap and reading = false happen under one hold of the locks. A change
    // therefore lands either in pending before the replay or in the new ranking after it, and none
    // falls between.
    std::lock_guard lock(mutex_);
    std::unique_lock day_lock(d->lock);
    if (whole) {
      fresh->set_top(best);
      for (const Day::Pending& p : d->pending) p.removed ? fresh->remove(p.change) : fresh->apply(p.change);
      d->live = std::move(fresh);
    }
    d->pending.clear();
    d->pending.shrink_to_fit();
    d->reading = false;
    if (d->read_again && d->live) {
      d->read_again = false;
      queue_read(date, *d);
    }
    told.swap(d->waiters);
    waiting_ -= told.size();
    // A day that could not be read is read again when next asked for.
    if (!d->live) {
      auto it = days_.find(date);
      if (it != days_.end() && it->second == d) days_.erase(it);
    }
  }
  // Waiters join only while live is null, so a failed reread that leaves an old ranking in place
  // has nobody to tell.
  for (Ready& r : told) r(whole);
  evict();
}

void DailyRankings::evict() {
  std::lock_guard lock(mutex_);
  while (days_.size() > kDaysKept) {
    auto oldest = days_.end();
    for (auto it = days_.begin(); it != days_.end(); ++it) {
      std::shared_lock day_lock(it->second->lock);
      if (it->second->reading || !it->second->waiters.empty()) continue;
      if (oldest == days_.end() || it->second->last_used < oldest->second->last_used) oldest = it;
    }
    // Every day left is being read or waited for, so the map may stay above kDaysKept until a
    // later read ends.
    if (oldest == days_.end()) return;
    days_.erase(oldest);
  }
}

void DailyRankings::loop() {
  auto last_look = std::chrono::steady_clock::now() - kLookInterval;
  for (;;) {
    std::string date;
    std::shared_ptr<Day> d;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, kLookInterval, [this] { return !queue_.empty() || stopping_; });
      if (stopping_) return;
      if (!queue_.empty()) {
        date = queue_.front();
        queue_.pop_front();
        auto it = days_.find(date);
        if (it != days_.end()) d = it->second;
      }
    }
    if (d) read(date, d);
    if (std::chrono::steady_clock::now() - last_look < kLookInterval) continue;
    last_look = std::chrono::steady_clock::now();
    bool lost = false;
    std::vector<DailyChange> elsewhere;
    std::vector<DailyChange> removed;
    try {
      elsewhere = store_.changes_elsewhere(lost, removed);
    } catch (const StoreError& e) {
      // With the look failed, what changed is unknown, so it counts as lost and the days are
      // reread.
      lost = true;
    }
    apply(elsewhere);
    for (const DailyChange& c : removed) remove(c);
    if (lost) {
      // Anything may have been stored meanwhile: every day is read anew,
      // the old rankings answering until then.
      std::lock_guard lock(mutex_);
      for (auto& [when, held] : days_) {
        std::unique_lock day_lock(held->lock);
        // Reads run on this very thread, so a day marked reading here is still queued, and its
        // load will see what was missed.
        if (held->reading) continue;
        queue_read(when, *held);
      }
    }
  }
}

}  // namespace zv::server
