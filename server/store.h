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

// Thread-safe: the HTTP workers share one Store.
class Store {
 public:
  virtual ~Store() = default;

  // Keeps per device the smallest time and the name sent with it; a
  // standalone submission always adds an entry. Durable when it returns.
  virtual void submit(const Submission& s) = 0;

  // The best `limit` entries, smallest time first, ties by earlier submit.
  virtual std::vector<Entry> best(std::size_t limit) = 0;

  // Every entry, in the same order as best().
  virtual std::vector<Entry> all() = 0;

  // Deletes one entry; false when there is no such entry.
  virtual bool remove(std::int64_t id) = 0;

  // Throws StoreError when the database cannot be reached.
  virtual void ping() = 0;
};

// "sqlite:PATH" or a "postgresql://" / "postgres://" URL. Creates the schema
// when it is missing. Throws StoreError.
std::unique_ptr<Store> open_store(const std::string& url);

}  // namespace zv::server
