// The desktop program's command line and its --help text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fstream>
#include <iterator>

#include "backends/sdl/command_line.h"
#include "backends/sdl/instance_lock.h"
#include "backends/sdl/window_place.h"
#include "daily/daily_record.h"
#include "game/install_id.h"
#include "game/progress.h"
#include "game/records.h"
#include "game/settings_file.h"

namespace zv::sdl {
namespace {

// Builds an argv as main() would get it, with the program name in slot 0. The arguments come in by
// value because the parser takes writable char pointers, and these point into this function's own
// strings.
bool parse(std::vector<std::string> args, DesktopCommandLine* out, std::string* error) {
  args.insert(args.begin(), "zorvanta");
  std::vector<char*> argv;
  // Pointers are taken only after the insert above, since inserting moves the strings and would
  // leave earlier pointers dangling.
  for (std::string& a : args) argv.push_back(a.data());
  return parse_desktop_command_line(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(CommandLine, HelpAndVersionStandAloneOrAmongOptions) {
  struct Case {
    std::vector<std::string> args;
    bool help, version;
  };
  // The last two rows put the flag after an option with a value, so the parser has to consume "3"
  // and "/tmp/x" as values and still see what follows.
  const Case cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--version"}, false, true},
      {{"--seed", "3", "--version"}, false, true},
      {{"--data", "/tmp/x", "--help"}, true, false},
  };
  for (const Case& c : cases) {
    DesktopCommandLine cl;
    std::string error;
    ASSERT_TRUE(parse(c.args, &cl, &error)) << c.args.front() << ": " << error;
    EXPECT_EQ(cl.help, c.help) << c.args.front();
    EXPECT_EQ(cl.version, c.version) << c.args.front();
  }
  DesktopCommandLine cl;
  std::string error;
  // The unknown option is given a value, so the failure cannot be put down to a missing one.
  EXPECT_FALSE(parse({"--bogus", "1"}, &cl, &error));
  EXPECT_FALSE(parse({"--window"}, &cl, &error)) << "a value is missing";
}

// Every file the game keeps in its data folder, and the leaderboard's settings.
const std::vector<std::string> kFilesAndSettings = {
    kProgressFile, kRecordsFile, kDailyFile, kSettingsFile, kInstallIdFile, kWindowPlaceFile, kLockFile,
    "[leaderboard]", "url", "client", "ca_file", "connect_timeout", "transfer_timeout"};

TEST(CommandLine, HelpNamesTheVersionEveryOptionEveryFileAndTheLeaderboardSettings) {
  const std::string help = desktop_help("9.8.7");
  // These are plain substring searches: a word also counts when it is part of a longer one, so the
  // check proves presence and not a separate entry.
  for (const char* word : {"9.8.7", "--data", "--assets", "--window", "--seed", "--udid", "--script", "--screenshot",
                           "--first-frame-time", "--help", "--version", "F11", "Keys:", "XDG_DATA_HOME"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  for (const std::string& word : kFilesAndSettings) EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(CommandLine, TheManPageNamesEveryFileAndTheLeaderboardSettings) {
  std::ifstream in(ZV_SOURCE_DIR "/linux/zorvanta.6");
  // The extra parentheses around the first iterator keep the line from being read as a function
  // declaration.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened reads as an empty string, so this stops the test with a clear
  // cause before every word is reported as missing.
  ASSERT_FALSE(page.empty());
  for (const std::string& word : kFilesAndSettings) {
    // Roff escapes the hyphens and underscores stand as they are.
    EXPECT_NE(page.find(word), std::string::npos) << word;
  }
  // The page is searched as roff source, where each hyphen of the option is written with a
  // backslash before it. The doubled backslashes here stand for single ones in the file.
  EXPECT_NE(page.find("\\-\\-first\\-frame\\-time"), std::string::npos);
}

}  // namespace
}  // namespace zv::sdl
