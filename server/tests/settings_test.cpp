// Settings: defaults, the settings file under the command line, refusals,
// and the example file the service ships.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "server/settings.h"

namespace zv::server {
namespace {

// Parses literal argument lists against a fake environment and checks whether each is accepted,
// the error text and the resulting settings. A map becomes the lookup function the parser asks for
// variables, with HOME fixed for nearly all calls, so the outcome does not depend on the machine's
// own environment. Refusals are tables of argument lists that must fail one by one; accepted forms
// are checked field by field.
EnvLookup env(std::map<std::string, std::string> vars) {
  // The lambda owns the map, so a returned pointer is good only while that lambda lives. A name
  // not in the map gives null, as getenv does for an unset variable.
  return [vars = std::move(vars)](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

ParseResult parse(std::vector<std::string> args) { return parse_settings(args, env({{"HOME", "/home/p"}})); }

TEST(Settings, DefaultsNeedNothingSecret) {
  ParseResult r = parse({"serve", "--cert", "c.pem", "--key", "k.pem"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.settings.client_value, "4817");
  EXPECT_EQ(r.settings.listen, "127.0.0.1:8443");
  EXPECT_EQ(r.settings.db, "sqlite:/home/p/.local/share/zorvanta-leaderboard/leaderboard.db");
  // XDG_DATA_HOME takes the place of $HOME/.local/share, so /x gives /x/zorvanta-leaderboard. HOME
  // is absent here and cannot have supplied the path.
  EXPECT_EQ(parse_settings({"list"}, env({{"XDG_DATA_HOME", "/x"}})).settings.db,
            "sqlite:/x/zorvanta-leaderboard/leaderboard.db");
}

TEST(Settings, CommandLineWinsOverTheSettingsFile) {
  std::string path = ::testing::TempDir() + "zv-settings-test.conf";
  {
    std::ofstream f(path);
    f << "# comment\n\nlisten = 0.0.0.0:9000\nclient-value=1234\nplain-http = true\nname-length = 10\n";
  }
  // client-value is in both places, 1234 in the file and 5555 here, and must end as 5555; listen
  // and name-length come from the file alone, list-limit from here alone. No certificate is named,
  // so serve passes only because the file sets plain-http.
  ParseResult r = parse({"--config", path, "serve", "--client-value=5555", "--list-limit", "7"});
  // Removed before the first ASSERT, which on failure would leave the test and the file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.settings.listen, "0.0.0.0:9000");
  EXPECT_EQ(r.settings.client_value, "5555");
  EXPECT_TRUE(r.settings.plain_http);
  EXPECT_EQ(r.settings.name_length, 10u);
  EXPECT_EQ(r.settings.list_limit, 7u);
}

TEST(Settings, RefusesWhatCannotWork) {
  // The serve rows after the first carry --plain-http, so a missing certificate cannot be what
  // refuses them; the option that follows has to be.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"serve"},  // neither a certificate nor --plain-http
      {"serve", "--plain-http", "--listen", "localhost"},
      {"serve", "--plain-http", "--listen", "::1:80"},
      {"serve", "--plain-http", "--client-value", "48a7"},
      {"serve", "--plain-http", "--threads", "0"},
      {"serve", "--plain-http", "--max-connections", "0"},
      {"serve", "--plain-http", "--request-timeout", "0"},
      {"serve", "--plain-http", "--request-timeout", "1s"},
      {"serve", "--plain-http", "--bogus", "1"},
      {"remove"},
      {"remove", "12x"},
      {"list", "--db"},
      {"launch"},
      {"--config", "/nonexistent/zv.conf", "list"},
      {"daily"},
      {"daily", "2026-12-24", "x"},
      {"daily", "2026-12-24", "7", "8"},
  };
  for (const auto& args : bad) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(parse(args).ok) << joined;
  }
  ParseResult r = parse({"remove", "42", "--db", "sqlite:/tmp/x.db"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.settings.remove_id, 42);
  r = parse({"daily", "2026-12-24", "7"});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.settings.daily_date, "2026-12-24");
  EXPECT_EQ(r.settings.daily_days, 7);
}

TEST(Settings, ListenTakesIpv6InBrackets) {
  ListenAddress a;
  ASSERT_TRUE(parse_listen("[::1]:8443", a));
  EXPECT_EQ(a.host, "::1");
  EXPECT_EQ(a.port, 8443);
  // 65535 is the highest port; 65536 would wrap to 0 in 16 bits.
  EXPECT_FALSE(parse_listen("127.0.0.1:65536", a));
}

TEST(Settings, TheShippedExampleFileIsValid) {
  // The command line adds neither a certificate nor --plain-http, so the file itself has to bring
  // what serve needs.
  ParseResult r = parse({"--config", std::string(ZV_SOURCE_DIR) + "/server/leaderboard.conf.example", "serve"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.settings.client_value, "4817");
}

TEST(Settings, TheOperatorsSettingsAndCommands) {
  const std::vector<std::vector<std::string>> bad = {
      {"serve", "--plain-http", "--log-format", "xml"},
      {"serve", "--plain-http", "--least-total", "-1"},
      {"serve", "--plain-http", "--admin-listen", "9443"},
      {"backup"},
      {"backup", "--to", "x.db", "extra"},
      {"restore"},
      {"hide"},
      {"hide", "x"},
      {"unban", "1", "2"},
      {"ban"},
      {"ban", ""},
      {"bans", "x"},
  };
  for (const auto& args : bad) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(parse(args).ok) << joined;
  }
  ParseResult r = parse({"serve", "--plain-http", "--least-total", "60", "--log-format", "json", "--admin-listen",
                         "127.0.0.1:9443", "--admin-token-file", "/etc/t"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.settings.least_total, 60);
  EXPECT_EQ(r.settings.log_format, "json");
  EXPECT_EQ(r.settings.admin_listen, "127.0.0.1:9443");
  EXPECT_EQ(r.settings.admin_token_file, "/etc/t");
  // Off unless set.
  r = parse({"serve", "--plain-http"});
  // Each parse replaces r whole, so nothing from the call above, such as 60 or json, can linger
  // here.
  EXPECT_EQ(r.settings.least_total, 0);
  EXPECT_EQ(r.settings.admin_listen, "");
  EXPECT_EQ(r.settings.log_format, "text");
  r = parse({"backup", "--to", "/tmp/b.db"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.settings.backup_file, "/tmp/b.db");
  r = parse({"ban", "*bot*"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.settings.command_args, std::vector<std::string>{"*bot*"});
}

TEST(Settings, ThePackagesSettingsFileIsValid) {
  // Certificate and key come from the command line, so serve has them whether or not the file
  // names any.
  ParseResult r = parse({"--config", std::string(ZV_SOURCE_DIR) + "/server/package/leaderboard.conf", "serve",
                         "--cert", "c.pem", "--key", "k.pem"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.settings.listen, "127.0.0.1:8443");
}

}  // namespace
}  // namespace zv::server
