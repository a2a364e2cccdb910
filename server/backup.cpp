/*
 * Copies a database out to a file and back in, both ways through copy(), with count() proving that
 * the file is a sound leaderboard. Errors travel as strings where empty means success, and a step
 * runs only when the one before it left none. A backup is copied, checked, synced and then
 * renamed; a restore checks its source and the target's emptiness before it writes over anything.
 */
#include "server/backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace zv::server {
namespace {

// Owns one SQLite handle and closes it when the scope ends, also after a failed open, which can
// still leave a handle to free.
struct Db {
  sqlite3* db = nullptr;
  ~Db() { sqlite3_close(db); }
  std::string open(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK)
      return "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    // Statements wait up to 5 seconds for another connection's lock before they fail as busy.
    sqlite3_busy_timeout(db, 5000);
    return "";
  }
  std::string exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return "";
    // The message is copied first, because the next line frees SQLite's buffer.
    std::string why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return why;
  }
  // A single number; -1 when the statement fails (a missing table, say).
  std::int64_t number(const char* sql) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) return -1;
    std::int64_t v = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
    sqlite3_finalize(q);
    return v;
  }
  std::string text(const char* sql) {
    sqlite3_stmt* q = nullptr;
    // The error text comes back as the value; count() takes anything but "ok" as damage, so a
    // failed check cannot pass.
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
    std::string v = sqlite3_step(q) == SQLITE_ROW && sqlite3_column_text(q, 0)
                        ? reinterpret_cast<const char*>(sqlite3_column_text(q, 0))
                        : "";
    sqlite3_finalize(q);
    return v;
  }
};

// Copies all of `from` into `to` in one step.
std::string copy(Db& from, Db& to) {
  sqlite3_backup* b = sqlite3_backup_init(to.db, "main", from.db, "main");
  if (!b) return sqlite3_errmsg(to.db);
  // A step of -1 asks for all pages at once; busy or locked means trying again after 10 ms, and
  // any other code ends the loop.
  int rc;
  while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(10);
  // Finishing comes before the result is looked at, so the backup object is released on failure
  // too.
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) return sqlite3_errstr(rc);
  return sqlite3_errcode(to.db) == SQLITE_OK ? "" : sqlite3_errmsg(to.db);
}

// Counts what a leaderboard database holds; an error unless it is one.
std::string count(Db& db, const std::string& path, BackupResult& r) {
  std::string check = db.text("PRAGMA quick_check");
  if (check != "ok") return path + " is damaged: " + check;
  r.entries = db.number("SELECT COUNT(*) FROM entries");
  if (r.entries < 0) return path + " is not a leaderboard database (no table entries)";
  // A missing daily table gives -1, which becomes 0: a database without daily results is still
  // accepted.
  r.daily_results = std::max<std::int64_t>(0, db.number("SELECT COUNT(*) FROM daily_entries"));
  return "";
}

// Syncs the directory, so that the rename itself survives a crash; a bare file name has no parent
// and means the current one.
void sync_folder(const std::filesystem::path& file) {
  int fd = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    fsync(fd);
    ::close(fd);
  }
}

}  // namespace

BackupResult backup_sqlite(const std::string& db_path, const std::string& to) {
  BackupResult r;
  if (!std::filesystem::exists(db_path)) return {"no database at " + db_path};
  Db source;
  if (!(r.error = source.open(db_path, SQLITE_OPEN_READWRITE)).empty()) return r;
  // Written beside the target and renamed at the end: a failed backup never
  // leaves half a file under the backup's name.
  std::string partial = to + ".partial";
  // Clears what an interrupted run left, so the copy starts from a new file.
  std::filesystem::remove(partial);
  {
    // This inner scope closes the copy before the file is synced and renamed.
    Db copy_db;
    if (!(r.error = copy_db.open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)).empty()) return r;
    if (!(r.error = copy(source, copy_db)).empty()) {
      r.error = "backup failed: " + r.error;
    } else if (!(r.error = copy_db.exec("PRAGMA journal_mode=DELETE")).empty()) {
      r.error = "backup failed: " + r.error;  // one self-contained file, no -wal beside it
    } else {
      r.error = count(copy_db, partial, r);
    }
  }
  if (r.error.empty()) {
    int fd = ::open(partial.c_str(), O_RDONLY);
    if (fd >= 0) {
      fsync(fd);
      ::close(fd);
    }
    std::error_code ec;
    // Both names are in one directory, so the rename replaces an older backup in one step.
    std::filesystem::rename(partial, to, ec);
    if (ec) r.error = "cannot put the backup at " + to + ": " + ec.message();
    else sync_folder(to);
  }
  if (!r.error.empty()) std::filesystem::remove(partial);
  return r;
}

BackupResult restore_sqlite(const std::string& from, const std::string& db_path) {
  BackupResult r;
  Db source;
  if (!std::filesystem::exists(from)) return {"no backup at " + from};
  // Opened read-only, since a restore has no need to change the backup.
  if (!(r.error = source.open(from, SQLITE_OPEN_READONLY)).empty()) return r;
  if (!(r.error = count(source, from, r)).empty()) return r;
  Db target;
  if (!(r.error = target.open(db_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)).empty()) return r;
  // A new file has no tables, so both counts are -1 and it passes; a single row in either table
  // refuses the restore.
  if (target.number("SELECT COUNT(*) FROM entries") > 0 || target.number("SELECT COUNT(*) FROM daily_entries") > 0)
    return {db_path + " already holds entries; restore only into an empty database"};
  if (!(r.error = copy(source, target)).empty()) return {"restore failed: " + r.error};
  // backup_sqlite left its file in DELETE journal mode, so the restored database is put into WAL
  // here.
  if (!(r.error = target.exec("PRAGMA journal_mode=WAL")).empty()) return {"restore failed: " + r.error};
  return r;
}

}  // namespace zv::server
