#pragma once
// The service's settings: defaults, the settings file (`key = value` lines,
// the same keys as the long options) and the command line, which wins.
// Called by main.cpp; the tests build Settings directly.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/reply_format.h"

namespace zv::server {

struct Settings {
  std::string command;  // "serve", "list", "remove", "daily", or one of ops_commands.h
  std::int64_t remove_id = 0;
  std::vector<std::string> command_args;  // the words after an operator command
  std::string backup_file;                // backup --to FILE, restore --from FILE
  std::string daily_date;  // daily: the first date, YYYY-MM-DD
  int daily_days = 1;      // and how many days

  std::string listen = "127.0.0.1:8443";
  std::string db;  // sqlite:PATH or postgresql://...; see default_db_url()
  std::string cert, key;
  bool plain_http = false;  // only behind a reverse proxy that speaks HTTPS
  std::string client_value{reply_format::kDefaultClientValue};
  unsigned name_length = 24;
  unsigned submit_limit = 20;  // per client address and minute; 0 = no limit
  unsigned list_limit = 120;
  // Threads that serve the connections, each many at once; 0: one per core
  // the service may run on.
  unsigned threads = 0;
  // Open connections beyond this are refused (plain HTTP: 503, then closed).
  unsigned max_connections = 16384;
  // Open connections from one address (an IPv6 client: its /64) at most;
  // 0 = no cap. Not counted behind a trusted proxy, where every connection
  // comes from the proxy.
  unsigned max_connections_per_address = 1024;
  // Seconds a client has for a request's head (from its first byte, or from
  // the end of the previous request on a kept-alive connection) and as much
  // again for its body; also the TLS handshake's limit.
  unsigned request_timeout = 10;
  bool trust_forwarded_for = false;  // take the client address from X-Forwarded-For
  // Which web pages may read the replies (Access-Control-Allow-Origin): the
  // web build is served from its own origin. The replies are public and no
  // request carries credentials, so any page by default; "" sends no header.
  std::string allow_origin = "*";

  // The admin listener (/metrics and the admin API, plain HTTP): off unless
  // set; meant for loopback. Tokens for the admin API, one `LABEL TOKEN`
  // line each, in a file no one else may read.
  std::string admin_listen;
  std::string admin_token_file;
  std::string log_format = "text";  // or "json"
  // Totals below this are refused with 422 and stored nowhere; 0 = off.
  std::int64_t least_total = 0;
};

struct ListenAddress {
  std::string host;
  int port = 0;
};

struct ParseResult {
  bool ok = false;
  bool help = false;
  std::string error;
  Settings settings;
};

using EnvLookup = std::function<const char*(const char*)>;

// args excludes the program name. Reads the file named by --config.
ParseResult parse_settings(const std::vector<std::string>& args, const EnvLookup& env);

// sqlite:<data folder>/leaderboard.db, the data folder being
// ${XDG_DATA_HOME:-$HOME/.local/share}/zorvanta-leaderboard.
std::string default_db_url(const EnvLookup& env);

// "127.0.0.1:8443", "[::1]:8443"; false when malformed.
bool parse_listen(const std::string& text, ListenAddress& out);

std::string usage_text();

}  // namespace zv::server
