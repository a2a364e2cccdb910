// The shared fixture of backends.h; a _test.cpp so that the test binary
// picks it up.
#include "server/tests/backends.h"

#include <libpq-fe.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>


namespace zv::server::testing {
namespace {

void pg_exec(const std::string& url, const std::string& sql) {
  PGconn* c = PQconnectdb(url.c_str());
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c, sql.c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
}

// `url` with its database name replaced by `database`.
std::string with_database(const std::string& url, const std::string& database) {
  const std::size_t host = url.find("://") == std::string::npos ? 0 : url.find("://") + 3;
  const std::size_t query = std::min(url.find('?', host), url.size());
  const std::size_t path = std::min(url.find('/', host), query);
  return url.substr(0, path) + "/" + database + url.substr(query);
}

// httplib's client (0.11) writes without MSG_NOSIGNAL: a request on a
// connection the service has just refused or closed would end the whole test
// program with SIGPIPE instead of failing that request. The program ignores
// SIGPIPE too (main.cpp).
[[maybe_unused]] const bool kSigpipeIgnored = [] { return signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();

// The PostgreSQL server to test on: ZV_TEST_PG_URL, else the one the
// "postgres" fixture of this CTest run started (postgres-fixture); "" and
// the reason when there is none.
std::string postgres_url(std::string& why_none) {
  if (const char* url = std::getenv("ZV_TEST_PG_URL"); url && *url) return url;
  const char* key = std::getenv("ZV_TEST_PG_FIXTURE");
  if (!key || !*key) {
    why_none = "ZV_TEST_PG_URL is not set (ctest starts a throw-away server for these cases)";
    return "";
  }
  const auto file = std::filesystem::temp_directory_path() /
                    ("zv-pg-" + std::to_string(getuid()) + "-" + key) / "url";
  std::string line;
  std::getline(std::ifstream(file), line);
  if (line.rfind("postgresql://", 0) == 0) return line;
  why_none = line.empty() ? "the PostgreSQL fixture left no " + file.string() : line;
  return "";
}

}  // namespace

std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

void BackendTest::SetUp() {
  std::string pg, why_none;
  if (GetParam() == Backend::Postgres && (pg = postgres_url(why_none)).empty()) GTEST_SKIP() << why_none;

  std::string tmpl = (std::filesystem::temp_directory_path() / "zv-server-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  dir = tmpl;

  if (GetParam() == Backend::Sqlite) {
    db_url = "sqlite:" + dir + "/leaderboard.db";
    return;
  }
  // A database of its own, not only a schema: the service's change
  // notifications reach every session of a database, and the tests of a
  // ctest run share one server.
  static std::atomic<int> counter{0};
  pg_base_url_ = pg;
  pg_database_ = "zv_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  ASSERT_NO_FATAL_FAILURE(pg_exec(pg_base_url_, "CREATE DATABASE " + pg_database_));
  db_url = with_database(pg_base_url_, pg_database_);
}

void BackendTest::TearDown() {
  // FORCE: a fixture's store may still be open until the fixture goes.
  if (!pg_database_.empty()) pg_exec(pg_base_url_, "DROP DATABASE " + pg_database_ + " WITH (FORCE)");
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

}  // namespace zv::server::testing
