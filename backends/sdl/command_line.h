#pragma once
// The command line of `zorvanta`. Normal play takes no options; the test
// mode and development runs take these:
//   --script FILE             play a driver script instead of the player (test mode)
//   --screenshot FRAME:PATH   with --script: write frame FRAME as a PNG (repeatable)
//   --data DIR                data folder (default: the user's; a temporary one under --script)
//   --seed N  --udid TEXT     fix the random seed and the device id
//   --window WxH              window size in window points
//   --assets DIR              the game's assets (default: the compiled-in folder)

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
};

// Fills *out from argv; false with a message on a bad option.
bool parse_desktop_command_line(int argc, char** argv, DesktopCommandLine* out, std::string* error);

}  // namespace zv::sdl
