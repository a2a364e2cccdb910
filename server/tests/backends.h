#pragma once
// Test fixture base for the storage, service and load tests: each test gets a
// fresh, empty database on SQLite, and on PostgreSQL (a database of its own)
// on the server that ZV_TEST_PG_URL names or, under ctest, on the throw-away
// server of the run (postgres-fixture); without PostgreSQL those cases skip.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

namespace zv::server::testing {

enum class Backend { Sqlite, Postgres };

std::string backend_name(const ::testing::TestParamInfo<Backend>& info);
inline void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::Sqlite ? "Sqlite" : "Postgres"); }

class BackendTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string db_url;  // for open_store() and the program's --db
  std::string dir;     // a temporary folder of this test's own

 private:
  std::string pg_base_url_;
  std::string pg_database_;
};

// How long a test waits for what must come. Only a failing run waits this
// long; a passing one goes on as soon as the condition holds, so a busy or
// small machine is slower, never wrong.
inline constexpr std::chrono::seconds kPatience{30};

// Asks `holds` every few milliseconds until it is true (then true) or
// `patience` has passed (then false).
template <class Condition>
bool eventually(Condition holds, std::chrono::milliseconds patience = kPatience) {
  for (auto until = std::chrono::steady_clock::now() + patience;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

#define ZV_ALL_BACKENDS(Fixture)                                                                  \
  INSTANTIATE_TEST_SUITE_P(Backends, Fixture,                                                     \
                           ::testing::Values(::zv::server::testing::Backend::Sqlite,              \
                                             ::zv::server::testing::Backend::Postgres),           \
                           ::zv::server::testing::backend_name)

}  // namespace zv::server::testing
