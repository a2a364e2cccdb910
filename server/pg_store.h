#pragma once
// The PostgreSQL backend (libpq), for deployments that run several service
// instances on one database: a small pool of connections, each with its
// statements prepared once. Made by open_store().

#include <memory>
#include <string>

#include "server/store.h"

namespace zv::server {

std::unique_ptr<Store> open_pg_store(const std::string& url);

// The daily results' table, sequence and index, made under an advisory lock
// so that instances starting together do not race. Shared by the store and
// the daily store.
extern const char* const kPgDailySchema;

}  // namespace zv::server
