#pragma once
// One connection to the service's database, SQLite or PostgreSQL, that runs
// a statement with its parameters ($1, $2, ... in the text, which both read
// alike when written with CAST for the parameters' types) and returns its
// rows as text. Not thread-safe: its owner guards it. Used by the stores
// that need no more than that: the moderation store and the daily runs.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "server/daily_result.h"
#include "server/store.h"

namespace zv::server {

using Value = std::variant<std::int64_t, std::string>;
using Row = std::vector<std::string>;

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  // Throws StoreError.
  virtual std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) = 0;
  virtual void script(const char* sql) = 0;
  // Tells the other instances that the entries changed (PostgreSQL; SQLite's
  // readers notice any other connection's commit by themselves).
  virtual void notify_changed() = 0;
  // Tells every instance that a daily result was deleted (PostgreSQL; on
  // SQLite the service's own moderation tells its rankings).
  virtual void notify_daily_removed(const DailyChange& removed) = 0;
  virtual bool postgres() const = 0;
};

// Same URLs as open_store(). Throws StoreError.
std::unique_ptr<SqlConnection> open_sql_connection(const std::string& url);

}  // namespace zv::server
