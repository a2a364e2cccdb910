/*
 * Turns a parsed operator command into store calls, printed output and an exit status.
 * check_ops_command() has to pass first, since run_ops_command() reads the first argument without
 * looking whether it exists. Backup and restore leave before a store is opened; the other commands
 * open the stores, list and bans print rows straight from the moderation store, and changes go
 * through Moderation, whose status decides between stdout with 0 and stderr with 1.
 */
#include "server/ops_commands.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>

#include "server/backup.h"
#include "server/moderation.h"
#include "server/request_log.h"
#include "server/service.h"
#include "server/store.h"

namespace zv::server {
namespace {

bool is_id(const std::string& s) {
  // Eighteen digits at most, so the largest value, 999999999999999999, fits a signed 64-bit
  // integer and the later std::stoll() cannot overflow. A sign or a space is refused too.
  return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Who acts from the command line, for the moderation log line.
std::string command_line_user() {
  // A user id without a passwd entry gives null here; the number then stands in, as in
  // "command-line:1001".
  const passwd* pw = getpwuid(geteuid());
  return "command-line:" + (pw ? std::string(pw->pw_name) : std::to_string(geteuid()));
}

bool is_sqlite(const std::string& url) { return url.rfind("sqlite:", 0) == 0; }

int fail(const std::string& why, int status = 1) {
  // The log goes to stderr as well, so it is flushed first to keep its lines ahead of this
  // message.
  flush_log();
  std::fprintf(stderr, "zorvanta-leaderboard: %s\n", why.c_str());
  return status;
}

int list(ModerationStore& store) {
  // Tab-separated, name last: easy to read and to feed to other tools.
  // Hidden entries come last, their rank "hidden".
  std::printf("rank\tentry_id\tseconds\tdevice\tname\n");
  EntryQuery q;
  q.limit = 1000;
  for (std::int64_t total = 0;; q.offset += q.limit) {
    std::vector<ModeratedEntry> page = store.entries(q, total);
    for (const ModeratedEntry& e : page) {
      std::string rank = e.hidden ? "hidden" : std::to_string(e.rank);
      std::printf("%s\t%lld\t%lld\t%s\t%s\n", rank.c_str(), static_cast<long long>(e.id),
                  static_cast<long long>(e.seconds), e.device.c_str(), e.name.c_str());
    }
    // A short page ends the loop: 2500 entries come as 1000, 1000 and 500, while exactly 2000 take
    // a third, empty page. The total is not needed.
    if (page.size() < static_cast<std::size_t>(q.limit)) return 0;
  }
}

int print_bans(ModerationStore& store) {
  std::printf("ban_id\tadded_by\tadded_at\tpattern\n");
  for (const NameBan& b : store.bans())
    std::printf("%lld\t%s\t%s\t%s\n", static_cast<long long>(b.id), b.added_by.c_str(), b.added_at.c_str(),
                b.pattern.c_str());
  return 0;
}

int backup(const Settings& s) {
  if (!is_sqlite(s.db))
    return fail("backup copies SQLite databases; for PostgreSQL use pg_dump -Fc (see the README)", 2);
  BackupResult r = backup_sqlite(s.db.substr(7), s.backup_file);
  if (!r.error.empty()) return fail(r.error);
  std::printf("backed up %lld entries and %lld daily results to %s\n", static_cast<long long>(r.entries),
              static_cast<long long>(r.daily_results), s.backup_file.c_str());
  return 0;
}

int restore(const Settings& s) {
  if (!is_sqlite(s.db))
    return fail("restore puts back SQLite backups; for PostgreSQL use pg_restore (see the README)", 2);
  // Source first, then target: the reverse of the arguments in backup().
  BackupResult r = restore_sqlite(s.backup_file, s.db.substr(7));
  if (!r.error.empty()) return fail(r.error);
  std::printf("restored %lld entries and %lld daily results from %s\n", static_cast<long long>(r.entries),
              static_cast<long long>(r.daily_results), s.backup_file.c_str());
  return 0;
}

}  // namespace

bool is_ops_command(const std::string& c) {
  return c == "list" || c == "remove" || c == "backup" || c == "restore" || c == "hide" || c == "unhide" || c == "ban" || c == "unban" || c == "bans";
}

std::string check_ops_command(const Settings& s) {
  const auto& a = s.command_args;
  if (s.command == "list" || s.command == "remove") return "";  // checked with the settings
  if (s.command == "backup" || s.command == "restore") {
    if (!a.empty()) return "unexpected argument " + a[0];
    if (s.backup_file.empty()) return s.command == "backup" ? "backup needs --to FILE" : "restore needs --from FILE";
    return "";
  }
  if (s.command == "bans") return a.empty() ? "" : "unexpected argument " + a[0];
  if (s.command == "ban") return a.size() == 1 ? check_ban_pattern(a[0]) : "ban needs one PATTERN";
  // Reached by hide, unhide and unban, which all take exactly one id.
  if (a.size() != 1 || !is_id(a[0])) return s.command + (s.command == "unban" ? " needs one BAN_ID" : " needs one ENTRY_ID");
  return "";
}

std::string ops_usage_text() {
  return R"(
moderation and backups (each also --db URL; every action is logged with who did it):
  zorvanta-leaderboard hide ENTRY_ID | unhide ENTRY_ID    take an entry off the list, or back
  zorvanta-leaderboard ban PATTERN      refuse names like PATTERN (* any run, ? one character)
  zorvanta-leaderboard unban BAN_ID | bans
  zorvanta-leaderboard backup --to FILE     a consistent copy of a serving SQLite database
  zorvanta-leaderboard restore --from FILE  put a backup into an empty database
)";
}

int run_ops_command(const Settings& s) {
  // These two return before open_store() can create tables, which matters for restore because it
  // wants an empty database.
  if (s.command == "backup") return backup(s);
  if (s.command == "restore") return restore(s);
  // Held only for what opening it does, and opened first because the moderation store needs the
  // daily results' table to exist.
  std::unique_ptr<Store> entries = open_store(s.db);  // makes the schema when missing
  std::unique_ptr<ModerationStore> store = open_moderation_store(s.db);
  LogSink log = s.log_format == "json" ? json_log(log_to_stderr) : LogSink(log_to_stderr);
  Moderation moderation(*store, log);
  const std::string who = command_line_user();
  if (s.command == "list") return list(*store);
  if (s.command == "bans") return print_bans(*store);
  ModerationResult r;
  if (s.command == "remove") r = moderation.remove(s.remove_id, who);
  else if (s.command == "ban") r = moderation.ban(s.command_args[0], who);
  else {
    std::int64_t id = std::stoll(s.command_args[0]);
    // Whatever is not named earlier ends as unban, so a new command needs its own branch before
    // that.
    r = s.command == "hide" ? moderation.hide(id, who)
        : s.command == "unhide" ? moderation.unhide(id, who)
                                : moderation.unban(id, who);
  }
  flush_log();
  if (r.status != 200) return fail(r.text);
  // The temporary string lives until printf() returns, so its c_str() stays valid.
  std::printf("%s\n", s.command == "ban" ? ("ban " + r.text).c_str() : r.text.c_str());
  return 0;
}

}  // namespace zv::server
