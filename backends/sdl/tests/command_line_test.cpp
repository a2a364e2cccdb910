// The desktop program's command line and its --help text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/command_line.h"

namespace zv::sdl {
namespace {

bool parse(std::vector<std::string> args, DesktopCommandLine* out, std::string* error) {
  args.insert(args.begin(), "zorvanta");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return parse_desktop_command_line(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(CommandLine, HelpAndVersionStandAloneOrAmongOptions) {
  struct Case {
    std::vector<std::string> args;
    bool help, version;
  };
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
  EXPECT_FALSE(parse({"--bogus", "1"}, &cl, &error));
  EXPECT_FALSE(parse({"--window"}, &cl, &error)) << "a value is missing";
}

TEST(CommandLine, HelpNamesTheVersionEveryOptionAndTheDataFolder) {
  const std::string help = desktop_help("9.8.7");
  for (const char* word : {"9.8.7", "--data", "--assets", "--window", "--seed", "--udid", "--script", "--screenshot",
                           "--help", "--version", "F11", "Keys:", "XDG_DATA_HOME", "save.ini", "settings.ini",
                           "install_id", "window.ini"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace zv::sdl
