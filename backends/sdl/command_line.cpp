/*
 * Turns argv into a DesktopCommandLine and holds the help text. Each argument is offered first to
 * the driver's own option reader, and only what that declines is matched here, flags without a
 * value before options with one. The driver's results gather in a separate DriverOptions and are
 * copied over after the loop, where combinations of options are checked as well. A failure stops
 * the parse at once with false.
 */
#include "backends/sdl/command_line.h"

#include <charconv>
#include <string_view>

#include "driver/options.h"

namespace zv::sdl {

namespace {

// The number must fill the whole text: "12px" fails because reading stops at the p, though *out
// already holds 12 by then. Empty text, a leading space or a plus sign fails too.
template <class T>
bool whole(std::string_view s, T* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Splits at the first lowercase x: "800x600" gives 800 and 600, while "800x600x2" fails because
// "600x2" is not a whole number. Both sides must lie between 1 and 16384. On failure *out may be
// partly filled, so callers should drop it.
bool parse_size(std::string_view s, Size* out) {
  const std::size_t x = s.find('x');
  return x != std::string_view::npos && whole(s.substr(0, x), &out->w) && whole(s.substr(x + 1), &out->h) &&
         out->w > 0 && out->h > 0 && out->w <= 16384 && out->h <= 16384;
}

}  // namespace

// Starts at 1 to skip the program's name. *out is filled as the options are met and is not reset
// first, so after false it can hold part of the line.
bool parse_desktop_command_line(int argc, char** argv, DesktopCommandLine* out, std::string* error) {
  DriverOptions driver;
  for (int i = 1; i < argc; ++i) {
    // The reader gets the index itself so that it can step over a value. It must leave it on the
    // last argument it used, since the loop adds one more.
    switch (read_driver_option(argc, argv, &i, &driver, error)) {
      case OptionRead::Taken: continue;
      case OptionRead::Bad: return false;
      // Leaves only the switch; the same argument is then matched below.
      case OptionRead::NotOurs: break;
    }
    const std::string_view opt = argv[i];
    // Parsing goes on after the flag, so a bad option later on the line still makes the whole call
    // fail.
    if (opt == "--help" || opt == "-h") {
      out->help = true;
      continue;
    }
    if (opt == "--version") {
      out->version = true;
      continue;
    }
    if (opt == "--first-frame-time") {
      out->first_frame_time = true;
      continue;
    }
    // Tested before the name is looked at, so a misspelt last option and a known one lacking its
    // value share this message.
    if (i + 1 >= argc) {
      *error = "unknown option or missing value: " + std::string(opt);
      return false;
    }
    // The next argument is taken as the value whatever it looks like: in "--window --help" the
    // size to parse is "--help".
    const std::string value = argv[++i];
    if (opt == "--screenshot") {
      Screenshot s;
      if (!parse_screenshot(value, &s)) {
        *error = "--screenshot takes FRAME:PATH";
        return false;
      }
      // Repeats add up here, whereas a repeated --window keeps the last size.
      out->screenshots.push_back(s);
    } else if (opt == "--window") {
      Size size;
      if (!parse_size(value, &size)) {
        *error = "--window takes WIDTHxHEIGHT";
        return false;
      }
      out->window = size;
    } else {
      *error = "unknown option: " + std::string(opt);
      return false;
    }
  }
  out->script = driver.script;
  out->data_dir = driver.data_dir;
  out->asset_dir = driver.asset_dir;
  out->seed = driver.seed;
  out->udid = driver.udid;
  // Checked after the loop so that the order of the options does not matter: --screenshot may
  // stand before --script. An empty script name counts as no script.
  if (!out->screenshots.empty() && out->script.empty()) {
    *error = "--screenshot needs --script";
    return false;
  }
  if (out->first_frame_time && !out->script.empty()) {
    *error = "--first-frame-time is for play, not --script";
    return false;
  }
  return true;
}

// Written by hand apart from the version, so a change to the options above has to be made here
// too.
std::string desktop_help(const std::string& version) {
  return "usage: zorvanta [OPTION]...\n"
         "Zorvanta " + version + ", a sliding-block colour puzzle: slide the coloured blocks\n"
         "into the empty cell until they cover the level's goal pattern.\n"
         "\n"
         "Options:\n"
         "  --data DIR               keep progress and settings in DIR instead of the data folder\n"
         "  --assets DIR             the game's pictures, sounds and levels (default: beside the\n"
         "                           program, ../share/zorvanta, then the build's own folder)\n"
         "  --window WxH             open the window WIDTHxHEIGHT window points large\n"
         "  --seed N                 start the random numbers from N\n"
         "  --udid TEXT              use TEXT as this device's id on the leaderboard\n"
         "  --script FILE            test mode: play a driver script instead of the player\n"
         "  --screenshot FRAME:PATH  with --script: write frame FRAME as a PNG (repeatable)\n"
         "  --first-frame-time       quit once the first frame is shown and print when that\n"
         "                           was (seconds since 1970; for start-up benchmarks)\n"
         "  -h, --help               show this help and exit\n"
         "  --version                show the version and exit\n"
         "\n"
         "Keys:\n"
         "  mouse or touch   hold on a block next to the empty cell to slide it; press buttons\n"
         "  arrows, WASD     on a level: slide the block beside the empty cell that way\n"
         "  U, Backspace, Ctrl+Z  undo the last slide;  R  restart;  H  hint\n"
         "  P, Escape        pause (any key or a tap goes on)\n"
         "  M                music and sounds off and on (\"Sound Off\", \"Sound On\")\n"
         "  Tab, Enter/Space move the focus between the screen's buttons; press it\n"
         "  Escape           back, where the screen has a Back button\n"
         "  game controller  d-pad as the arrows, A as Enter, B as Escape, Start as pause\n"
         "  F11              full screen on and off;  Ctrl+Q  quit\n"
         "  Enter, Escape    answer a question or name prompt: confirm, cancel\n"
         "\n"
         "Data folder: $XDG_DATA_HOME/zorvanta, by default ~/.local/share/zorvanta\n"
         "(one game at a time on a folder):\n"
         "  save.ini       the progress: levels solved, total time, the player's name\n"
         "  records.ini    best time, fewest moves, stars and hints per level, totals,\n"
         "                 the sound switch\n"
         "  daily.ini      the best play of each puzzle of the day, and those still to send\n"
         "  settings.ini   the leaderboard's settings (optional, written by you; below)\n"
         "  install_id     this installation's id on the leaderboard\n"
         "  window.ini     the window's size, place and full-screen state\n"
         "  zorvanta.lock  held while the game runs on the folder\n"
         "Each file is written whole: NAME.tmpPID beside it while it is written.\n"
         "\n"
         "Leaderboard: settings.ini points the game at a service, for example\n"
         "  [leaderboard]\n"
         "  url = https://scores.example.org     the service (default https://localhost:8443)\n"
         "  client = 4817                        the client value the service expects\n"
         "  ca_file = /etc/zorvanta/ca.pem       an extra CA for a self-hosted service\n"
         "  connect_timeout = 10                 seconds to connect\n"
         "  transfer_timeout = 30                seconds for a whole request\n";
}

}  // namespace zv::sdl
