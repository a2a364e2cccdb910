/*
 * Turns the command line, and the settings file it may name, into one Settings value.
 * parse_settings first sorts the arguments into options and plain words, then loads the file, then
 * applies the options on top, and last checks the words against the command they name. File lines
 * and options both go through apply, so a key has the same spelling and limits in either place.
 * Errors travel up as text, with "" for success, and the first one ends the parse. parse_listen
 * stands apart, since the service also uses it to split its listen address.
 */
#include "server/settings.h"

#include <charconv>
#include <fstream>

#include "server/ops_commands.h"

namespace zv::server {
namespace {

// False for an empty string, and for a sign or a space. Together with a limit on the length, this
// keeps std::stoll and std::stoi in parse_settings from throwing.
bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// from_chars skips no spaces and takes no sign, and the end check refuses trailing text, so "10s"
// and " 10" both fail. Empty text and a number too large for unsigned come back as an error in ec.
// out is written only on success.
bool to_unsigned(const std::string& text, unsigned max, unsigned& out) {
  unsigned v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v > max) return false;
  out = v;
  return true;
}

// The result says whether the word was understood, not what it means: "off" sets out to false and
// returns true. The comma expression assigns first, then yields the true that is returned. Case
// matters, so "True" is refused.
bool to_bool(const std::string& text, bool& out) {
  if (text == "true" || text == "yes" || text == "on" || text == "1") return out = true, true;
  if (text == "false" || text == "no" || text == "off" || text == "0") return out = false, true;
  return false;
}

// Options that stand alone on the command line. A new yes/no key in apply belongs here too, or its
// bare option would swallow the next argument as its value. `--plain-http=no` still works, as the
// "=" is looked for first.
bool is_flag(const std::string& key) { return key == "plain-http" || key == "trust-forwarded-for"; }

// Sets one setting by its key; returns an error text, or "" when it took.
std::string apply(Settings& s, const std::string& key, const std::string& value) {
  auto bad = [&] { return "bad value for " + key + ": " + value; };
  if (key == "listen") {
    // Parsed only to check the form; the text itself is kept, and Service parses it again.
    ListenAddress a;
    if (!parse_listen(value, a)) return bad();
    s.listen = value;
  } else if (key == "db") {
    s.db = value;
  } else if (key == "cert") {
    s.cert = value;
  } else if (key == "key") {
    s.key = value;
  } else if (key == "client-value") {
    // Kept as text, so leading zeros survive and the length is not bound by an integer type.
    if (!all_digits(value)) return "client-value must be decimal digits";
    s.client_value = value;
  } else if (key == "name-length") {
    // to_unsigned has no lower bound, so zero is refused after it has been stored. That does no
    // harm, because parse_settings stops at the first error and leaves ok false.
    if (!to_unsigned(value, 1000, s.name_length) || s.name_length == 0) return bad();
  } else if (key == "submit-limit") {
    if (!to_unsigned(value, 1000000, s.submit_limit)) return bad();
  } else if (key == "list-limit") {
    if (!to_unsigned(value, 1000000, s.list_limit)) return bad();
  } else if (key == "threads") {
    // Zero is the built-in default for one thread per core, but it cannot be written out: `threads
    // = 0` is an error.
    if (!to_unsigned(value, 1024, s.threads) || s.threads == 0) return bad();
  } else if (key == "max-connections") {
    if (!to_unsigned(value, 1000000, s.max_connections) || s.max_connections == 0) return bad();
  } else if (key == "max-connections-per-address") {
    if (!to_unsigned(value, 1000000, s.max_connections_per_address)) return bad();
  } else if (key == "request-timeout") {
    if (!to_unsigned(value, 3600, s.request_timeout) || s.request_timeout == 0) return bad();
  } else if (key == "plain-http") {
    if (!to_bool(value, s.plain_http)) return bad();
  } else if (key == "trust-forwarded-for") {
    if (!to_bool(value, s.trust_forwarded_for)) return bad();
  } else if (key == "allow-origin") {
    // The value ends up in a reply header, where a line break would end the header early.
    if (value.find_first_of("\r\n") != std::string::npos) return bad();
    s.allow_origin = value;
  } else if (key == "admin-listen") {
    ListenAddress a;
    // An empty value skips the check because it means no admin listener; `--admin-listen=` can
    // thus switch off one set in the file.
    if (!value.empty() && !parse_listen(value, a)) return bad();
    s.admin_listen = value;
  } else if (key == "admin-token-file") {
    s.admin_token_file = value;
  } else if (key == "log-format") {
    if (value != "text" && value != "json") return bad();
    s.log_format = value;
  } else if (key == "least-total") {
    unsigned v = 0;
    if (!to_unsigned(value, 2147483647u, v)) return bad();
    s.least_total = v;
  } else if (key == "to" || key == "from") {
    s.backup_file = value;
  } else {
    // parse_settings looks for the opening words of this text to reword it for the command line;
    // change both together.
    return "unknown setting " + key;
  }
  return "";
}

// Strips the carriage return as well, so files with CRLF line ends read the same. Text of nothing
// but blanks gives "".
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Lines before a faulty one have already been applied when the error returns. A `config` line is
// an unknown setting here, so one file cannot pull in another.
std::string load_file(Settings& s, const std::string& path) {
  std::ifstream in(path);
  if (!in) return "cannot read settings file " + path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = trim(line);
    // A '#' counts as a comment only at the start of a line; further on it is part of the value.
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first '=', so a value may hold more of them, as a database URL with parameters
    // does.
    auto eq = line.find('=');
    if (eq == std::string::npos) return path + ":" + std::to_string(number) + ": expected key = value";
    std::string err = apply(s, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    if (!err.empty()) return path + ":" + std::to_string(number) + ": " + err;
  }
  return "";
}

}  // namespace

// Searches for the last colon, as an IPv6 host has its own. "[::1]:8443" splits at index 5 into
// "[::1]" and "8443", and the brackets then come off to leave "::1". An empty host is refused,
// with or without brackets. out stays untouched on failure.
bool parse_listen(const std::string& text, ListenAddress& out) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return false;  // an IPv6 address needs brackets
  }
  // Port 0 passes; the system then picks a free port when the service binds.
  unsigned port = 0;
  if (!to_unsigned(text.substr(colon + 1), 65535, port)) return false;
  out.host = host;
  out.port = static_cast<int>(port);
  return true;
}

// A variable that is set but empty counts as unset. With neither variable usable, the path starts
// at "." and so depends on the working directory.
std::string default_db_url(const EnvLookup& env) {
  std::string base;
  const char* xdg = env("XDG_DATA_HOME");
  const char* home = env("HOME");
  if (xdg && *xdg) {
    base = xdg;
  } else {
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  return "sqlite:" + base + "/zorvanta-leaderboard/leaderboard.db";
}

// ok turns true only on the last step, so each early return leaves it false, with either help or
// error set.
ParseResult parse_settings(const std::vector<std::string>& args, const EnvLookup& env) {
  ParseResult r;
  Settings& s = r.settings;
  // Options as key/value pairs first, so the settings file can go under them.
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> words;
  std::string config;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      r.help = true;
      return r;
    }
    if (a.rfind("--", 0) != 0) {
      words.push_back(a);
      continue;
    }
    std::string key = a.substr(2), value;
    auto eq = key.find('=');
    if (eq != std::string::npos) {
      value = key.substr(eq + 1);
      key = key.substr(0, eq);
    } else if (is_flag(key)) {
      value = "true";
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like: in `--db --help`, "--help" becomes the
      // value of db and no help is shown.
      value = args[++i];
    } else {
      r.error = "--" + key + " needs a value";
      return r;
    }
    // Held back rather than applied, so the file is read before the options wherever --config
    // stands. If it is given twice, the last one counts.
    if (key == "config") {
      config = value;
    } else {
      options.emplace_back(key, value);
    }
  }
  if (!config.empty()) {
    r.error = load_file(s, config);
    if (!r.error.empty()) return r;
  }
  // Applied in the order given, so a repeated option ends with its last value.
  for (const auto& [key, value] : options) {
    r.error = apply(s, key, value);
    if (!r.error.empty()) {
      if (r.error.rfind("unknown setting", 0) == 0) r.error = "unknown option --" + key;
      return r;
    }
  }
  // Filled in only after both sources have had their say, so an empty db from either also gets the
  // default.
  if (s.db.empty()) s.db = default_db_url(env);

  if (words.empty()) {
    r.error = "no command given (serve, list, remove or daily)";
    return r;
  }
  s.command = words[0];
  if (s.command == "serve" || s.command == "list") {
    if (words.size() != 1) {
      r.error = "unexpected argument " + words[1];
      return r;
    }
  } else if (s.command == "remove") {
    // Any 18 digits fit a 64-bit integer, whose largest value has 19, so stoll below cannot
    // overflow.
    if (words.size() != 2 || !all_digits(words[1]) || words[1].size() > 18) {
      r.error = "remove needs one ENTRY_ID";
      return r;
    }
    s.remove_id = std::stoll(words[1]);
  } else if (s.command == "daily") {
    if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && (!all_digits(words[2]) || words[2].size() > 4))) {
      r.error = "daily needs a DATE (YYYY-MM-DD) and may take a number of DAYS";
      return r;
    }
    s.daily_date = words[1];
    s.daily_days = words.size() == 3 ? std::stoi(words[2]) : 1;
  } else if (is_ops_command(s.command)) {
    // Stored before the check, which receives nothing but the settings.
    s.command_args.assign(words.begin() + 1, words.end());
    r.error = check_ops_command(s);
    if (!r.error.empty()) return r;
  } else {
    r.error = "unknown command " + s.command;
    return r;
  }
  // Checked on the merged settings, so the certificate may come from the file and the key from the
  // command line. Other commands need neither.
  if (s.command == "serve" && !s.plain_http && (s.cert.empty() || s.key.empty())) {
    r.error = "serve needs --cert and --key (or --plain-http behind a reverse proxy)";
    return r;
  }
  r.ok = true;
  return r;
}

// The defaults are written out by hand here and must follow the initial values in Settings when
// those change.
std::string usage_text() {
  return R"(usage:
  zorvanta-leaderboard serve [options]      run the leaderboard service
  zorvanta-leaderboard list [--db URL]      print every entry, best first
  zorvanta-leaderboard remove ENTRY_ID [--db URL]
  zorvanta-leaderboard daily DATE [DAYS]    print the puzzles of the day from DATE on

options (each also a `key = value` line in the file given by --config):
  --config FILE           settings file; options on the command line win
  --listen ADDR:PORT      default 127.0.0.1:8443; [::1]:8443 for IPv6
  --db URL                sqlite:PATH or postgresql://...; default
                          sqlite:${XDG_DATA_HOME:-~/.local/share}/zorvanta-leaderboard/leaderboard.db
  --cert FILE --key FILE  TLS certificate chain and private key (PEM)
  --plain-http            plain HTTP, only behind a reverse proxy
  --client-value DIGITS   the value the game sends as "hash"; default 4817
  --name-length N         names are cut to N characters; default 24
  --submit-limit N        submits per client address and minute; 0 = off; default 20
  --list-limit N          list requests per client address and minute; default 120
  --threads N             threads serving connections; default one per core
  --max-connections N     open connections at most, more are refused; default 16384
  --max-connections-per-address N
                          open connections from one address (IPv6: its /64);
                          0 = no cap; default 1024
  --request-timeout SEC   time for a request's head, and again for its body; default 10
  --trust-forwarded-for   rate-limit by X-Forwarded-For (behind a reverse proxy)
  --allow-origin ORIGIN   web pages that may read replies (CORS); default *, "" for none
  --least-total SEC       totals below SEC are refused (422); default 0 = off
  --log-format FORMAT     text (default) or json: one JSON object per line
  --admin-listen ADDR:PORT  /metrics and the admin API (plain HTTP); default off
  --admin-token-file FILE   the admin API's tokens, `LABEL TOKEN` per line
)" + ops_usage_text();
}

}  // namespace zv::server
