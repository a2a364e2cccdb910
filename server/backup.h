#pragma once
// Backups of an SQLite leaderboard: `backup --to FILE` copies the live
// database with SQLite's online backup while the service keeps serving (the
// copy is the database as of one commit: it is read in one step inside one
// read transaction, and WAL lets the writers go on meanwhile), then checks
// the copy and puts it in place atomically; `restore --from FILE` puts such
// a copy into a database that holds no entries yet. PostgreSQL has pg_dump
// and pg_restore for this (README). Called by ops_commands.cpp.

#include <cstdint>
#include <string>

namespace zv::server {

struct BackupResult {
  std::string error;  // "" on success
  std::int64_t entries = 0, daily_results = 0;
};

BackupResult backup_sqlite(const std::string& db_path, const std::string& to);
BackupResult restore_sqlite(const std::string& from, const std::string& db_path);

}  // namespace zv::server
