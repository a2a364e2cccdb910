// settings.ini over the defaults, and the install id kept in the data folder.
#include "game/settings_file.h"

#include <gtest/gtest.h>

#include "game/install_id.h"
#include "backends/common/dir_store.h"
#include "driver/temp_dir.h"

namespace zv {
namespace {

// Each key of the section is taken on its own, so a file may set one value and leave the others at
// their defaults.
TEST(SettingsFile, ValuesReplaceTheDefaultsOneByOne) {
  const GameSettings defaults;
  EXPECT_EQ(defaults.service_url, "https://localhost:8443");
  EXPECT_EQ(defaults.client_value, "4817");

  // One text covers several clean-ups: the trailing slash of url is cut, the quotes around ca_file
  // are dropped, and the spaces around = are optional, as transfer_timeout shows.
  const GameSettings all = parse_settings(
      "; a deployment of our own\n[leaderboard]\nurl = https://scores.example.org/\n"
      "client = 9021\nca_file = \"/etc/zorvanta/ca.pem\"\nconnect_timeout = 2.5\ntransfer_timeout=4\n");
  EXPECT_EQ(all.service_url, "https://scores.example.org");
  EXPECT_EQ(all.client_value, "9021");
  EXPECT_EQ(all.ca_file, "/etc/zorvanta/ca.pem");
  EXPECT_EQ(all.connect_timeout_s, 2.5);
  EXPECT_EQ(all.transfer_timeout_s, 4);

  // Windows line ends must not leak into a value, so client is 1234 with no carriage return.
  const GameSettings some = parse_settings("[leaderboard]\r\nclient=1234\r\n");
  EXPECT_EQ(some.client_value, "1234");
  EXPECT_EQ(some.service_url, defaults.service_url);
  EXPECT_EQ(some.transfer_timeout_s, defaults.transfer_timeout_s);
}

TEST(SettingsFile, BadOrMissingValuesKeepTheDefaults) {
  const GameSettings defaults;
  // The first three texts give no [leaderboard] section, so parse_settings returns early. In the
  // rest a value is empty, not a number, or not above 0; 0 and -3 are refused before the clamp,
  // which would otherwise lift them to 0.1.
  for (const char* text :
       {"", "garbage", "[other]\nurl=https://x\n", "[leaderboard]\nurl=\nclient=\n",
        "[leaderboard]\nconnect_timeout=0\ntransfer_timeout=-3\n",
        "[leaderboard]\nconnect_timeout=soon\ntransfer_timeout=\n"}) {
    const GameSettings s = parse_settings(text);
    EXPECT_EQ(s.service_url, defaults.service_url) << text;
    EXPECT_EQ(s.client_value, defaults.client_value) << text;
    EXPECT_EQ(s.connect_timeout_s, defaults.connect_timeout_s) << text;
    EXPECT_EQ(s.transfer_timeout_s, defaults.transfer_timeout_s) << text;
  }
}

TEST(SettingsFile, TimeOutsAreHeldToASaneRange) {
  // A positive number is clamped, not refused: 601 becomes 600 and 0.001 becomes 0.1, while the
  // ends themselves pass unchanged.
  struct Case {
    const char* value;
    double seconds;
  } cases[] = {{"1e300", kMaxTimeoutS}, {"601", kMaxTimeoutS}, {"600", 600}, {"0.1", 0.1},
               {"1e-300", kMinTimeoutS}, {"0.001", kMinTimeoutS}, {"7", 7}};
  for (const Case& c : cases) {
    const GameSettings s = parse_settings(std::string("[leaderboard]\nconnect_timeout=") + c.value +
                                          "\ntransfer_timeout=" + c.value + "\n");
    EXPECT_EQ(s.connect_timeout_s, c.seconds) << c.value;
    EXPECT_EQ(s.transfer_timeout_s, c.seconds) << c.value;
  }
}

TEST(SettingsFile, IsReadFromTheDataFolder) {
  TempDir dir;
  DirStore files(dir.path());
  // No settings.ini exists yet; load_settings reads the store at each call, so the same DirStore
  // sees the file written next.
  EXPECT_EQ(load_settings(files).service_url, "https://localhost:8443");
  dir.write("settings.ini", "[leaderboard]\nurl=https://lb.example.net:9443\n");
  EXPECT_EQ(load_settings(files).service_url, "https://lb.example.net:9443");
}

TEST(InstallId, IsMadeOnceAndKept) {
  TempDir dir;
  DirStore files(dir.path());
  int draws = 0;
  // Predictable bytes A0, A1 and so on: 16 of them give the 32 hex digits expected below.
  auto counting = [&](std::uint8_t* out, std::size_t size) {
    ++draws;
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(0xA0 + i);
  };
  const std::string id = load_or_make_install_id(files, counting);
  EXPECT_EQ(id, "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
  EXPECT_EQ(load_or_make_install_id(files, counting), id);
  // The generator repeats itself, so equal ids alone prove nothing; one draw over two calls shows
  // that the second id was read back.
  EXPECT_EQ(draws, 1);

  dir.write("install_id", "not an id\n");  // a damaged file is replaced
  EXPECT_EQ(load_or_make_install_id(files, system_random_bytes).size(), 32u);
  EXPECT_NE(dir.read("install_id"), "not an id\n");
}

TEST(InstallId, TwoInstallsDiffer) {
  TempDir a, b;
  DirStore fa(a.path()), fb(b.path());
  EXPECT_NE(load_or_make_install_id(fa, system_random_bytes),
            load_or_make_install_id(fb, system_random_bytes));
}

}  // namespace
}  // namespace zv
