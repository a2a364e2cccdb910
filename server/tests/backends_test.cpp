// The shared fixture of backends.h; a _test.cpp so that the test binary
// picks it up.
#include "server/tests/backends.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>


namespace zv::server::testing {
namespace {

void pg_exec(const std::string& url, const std::string& sql) {
  PGconn* c = PQconnectdb(url.c_str());
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c, ("SET client_min_messages = warning; " + sql).c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
}

}  // namespace

std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

void BackendTest::SetUp() {
  const char* pg = std::getenv("ZV_TEST_PG_URL");
  if (GetParam() == Backend::Postgres && (!pg || !*pg)) GTEST_SKIP() << "ZV_TEST_PG_URL is not set";

  std::string tmpl = (std::filesystem::temp_directory_path() / "zv-server-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  dir = tmpl;

  if (GetParam() == Backend::Sqlite) {
    db_url = "sqlite:" + dir + "/leaderboard.db";
    return;
  }
  static std::atomic<int> counter{0};
  pg_base_url_ = pg;
  pg_schema_ = "zv_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  pg_exec(pg_base_url_, "DROP SCHEMA IF EXISTS " + pg_schema_ + " CASCADE; CREATE SCHEMA " + pg_schema_);
  db_url = pg_base_url_ + (pg_base_url_.find('?') == std::string::npos ? "?" : "&") +
           "options=-csearch_path%3D" + pg_schema_;
}

void BackendTest::TearDown() {
  if (!pg_schema_.empty()) pg_exec(pg_base_url_, "DROP SCHEMA " + pg_schema_ + " CASCADE");
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

}  // namespace zv::server::testing
