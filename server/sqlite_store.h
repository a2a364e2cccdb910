#pragma once
// The SQLite backend: one file, WAL journal, one connection shared under a
// mutex (SQLite writes one at a time anyway). Made by open_store().

#include <memory>
#include <string>

#include "server/store.h"

struct sqlite3;

namespace zv::server {

std::unique_ptr<Store> open_sqlite_store(const std::string& path);

// The daily results' table and index on an open connection, and the one-time
// upgrade of a file made before sequence numbers came from AUTOINCREMENT.
// Throws StoreError. Shared by the store and the daily store.
void create_sqlite_daily_schema(sqlite3* db);

}  // namespace zv::server
