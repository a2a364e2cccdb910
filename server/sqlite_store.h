#pragma once
// The SQLite backend: one file, WAL journal, one connection shared under a
// mutex (SQLite writes one at a time anyway). Made by open_store().

#include <memory>
#include <string>

#include "server/store.h"

namespace zv::server {

std::unique_ptr<Store> open_sqlite_store(const std::string& path);

}  // namespace zv::server
