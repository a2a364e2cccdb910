#pragma once
// The leaderboard's storage, one interface for SQLite and PostgreSQL with the
// same behaviour. Called by the HTTP handlers (service.cpp) and the
// moderation commands (main.cpp); open_store() picks the backend by URL.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/daily_result.h"
#include "server/request_check.h"

namespace zv::server {

struct Entry {
  std::int64_t id = 0;
  std::string device;
  std::string name;
  std::int64_t seconds = 0;

  bool operator==(const Entry&) const = default;
};

// Any failure of the database: the caller answers 503 and stores nothing.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thread-safe: the HTTP workers and the submit queue share one Store.
class Store {
 public:
  virtual ~Store() = default;

  // Keeps per device the smallest time and the name sent with it; a
  // standalone submission always adds an entry. Durable when it returns.
  void submit(const Submission& s) { submit_batch({s}); }

  // The same for several submissions, in order, in one transaction: all are
  // durable when it returns, or none is stored and it throws.
  void submit_batch(const std::vector<Submission>& batch) { commit(batch, {}); }

  // Submissions and daily results together, in order, in one transaction
  // with one commit (the group commit of the submit queue). Per date and
  // device a daily result is kept when it is better (fewer moves, then
  // fewer frames) than the one stored; each stored one gets the next
  // sequence number of the database's own. Returns the daily results that
  // changed a row, as stored. Throws, storing nothing, on any failure.
  virtual std::vector<DailyChange> commit(const std::vector<Submission>& batch,
                                          const std::vector<DailyResult>& daily) = 0;

  // How many commit() calls may usefully run at once, from as many threads,
  // when no two of them hold the same device: a database that flushes each
  // commit while it can already run the next takes more than one.
  virtual std::size_t concurrent_commits() const { return 1; }

  // The best `limit` entries, smallest time first, ties by earlier submit.
  virtual std::vector<Entry> best(std::size_t limit) = 0;

  // Every entry, in the same order as best().
  virtual std::vector<Entry> all() = 0;

  // Deletes one entry; false when there is no such entry.
  virtual bool remove(std::int64_t id) = 0;

  // Throws StoreError when the database cannot be reached.
  virtual void ping() = 0;

  // Commits a small write of its own (a one-row table); throws StoreError
  // while writes fail, e.g. on a full disk.
  virtual void probe_write() = 0;

  // True when another process or instance may have changed the entries
  // since the last call (the moderation command, a second instance on the
  // same PostgreSQL database). Does not block; false when unsure is not
  // allowed: it errs towards true.
  virtual bool changed_elsewhere() = 0;
};

// "sqlite:PATH" or a "postgresql://" / "postgres://" URL. Creates the schema
// when it is missing. Throws StoreError.
std::unique_ptr<Store> open_store(const std::string& url);

}  // namespace zv::server
