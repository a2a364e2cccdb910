#pragma once
// The PostgreSQL backend (libpq), for deployments that run several service
// instances on one database: a small pool of connections, each with its
// statements prepared once. Made by open_store().

#include <memory>
#include <string>

#include "server/store.h"

namespace zv::server {

std::unique_ptr<Store> open_pg_store(const std::string& url);

}  // namespace zv::server
