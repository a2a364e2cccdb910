#pragma once
// The command line of `zorvanta` and its --help text. Normal play takes no
// options; the test mode and development runs take the others.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/letterbox.h"
#include "backends/sdl/script_mode.h"

namespace zv::sdl {

struct DesktopCommandLine {
  std::string script;  // "" = normal play
  std::vector<Screenshot> screenshots;
  std::string data_dir;
  std::string asset_dir;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> udid;
  std::optional<Size> window;
  bool help = false;
  bool version = false;
  // Quit once the first frame is on screen, printing the wall-clock time it
  // got there (bench/desktop.sh measures the start-up with it).
  bool first_frame_time = false;
};

// What --help prints: the options, the keys, every file of the data folder
// and the settings that point the game at a leaderboard.
std::string desktop_help(const std::string& version);

// Fills *out from argv; false with a message on a bad option.
bool parse_desktop_command_line(int argc, char** argv, DesktopCommandLine* out, std::string* error);

}  // namespace zv::sdl
