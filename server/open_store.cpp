// open_store() and open_daily_store(): the one place that maps a database URL
// to a backend.
#include "server/daily_store.h"
#include "server/pg_store.h"
#include "server/sqlite_store.h"
#include "server/store.h"

namespace zv::server {

// rfind() with position 0 can match only at the start, so this is a prefix test.
std::unique_ptr<Store> open_store(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) {
    // Drops the seven characters of "sqlite:", so "sqlite:data/a.db" gives "data/a.db". An empty
    // name is refused because SQLite would open a temporary database for it and lose the data on
    // close.
    std::string path = url.substr(7);
    if (path.empty()) throw StoreError("sqlite: the URL names no file");
    return open_sqlite_store(path);
  }
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return open_pg_store(url);
  throw StoreError("unknown database URL (want sqlite:PATH or postgresql://...)");
}

std::unique_ptr<DailyStore> open_daily_store(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) {
    std::string path = url.substr(7);
    if (path.empty()) throw StoreError("sqlite: the URL names no file");
    return open_sqlite_daily_store(path);
  }
  // Accepts the same prefixes as open_store(), so one URL serves both stores.
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return open_pg_daily_store(url);
  throw StoreError("unknown database URL (want sqlite:PATH or postgresql://...)");
}

}  // namespace zv::server
