#include "backends/sdl/command_line.h"

#include <charconv>
#include <string_view>

#include "driver/options.h"

namespace zv::sdl {

namespace {

template <class T>
bool whole(std::string_view s, T* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool parse_size(std::string_view s, Size* out) {
  const std::size_t x = s.find('x');
  return x != std::string_view::npos && whole(s.substr(0, x), &out->w) && whole(s.substr(x + 1), &out->h) &&
         out->w > 0 && out->h > 0 && out->w <= 16384 && out->h <= 16384;
}

}  // namespace

bool parse_desktop_command_line(int argc, char** argv, DesktopCommandLine* out, std::string* error) {
  DriverOptions driver;
  for (int i = 1; i < argc; ++i) {
    switch (read_driver_option(argc, argv, &i, &driver, error)) {
      case OptionRead::Taken: continue;
      case OptionRead::Bad: return false;
      case OptionRead::NotOurs: break;
    }
    const std::string_view opt = argv[i];
    if (i + 1 >= argc) {
      *error = "unknown option or missing value: " + std::string(opt);
      return false;
    }
    const std::string value = argv[++i];
    if (opt == "--screenshot") {
      Screenshot s;
      if (!parse_screenshot(value, &s)) {
        *error = "--screenshot takes FRAME:PATH";
        return false;
      }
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
  if (!out->screenshots.empty() && out->script.empty()) {
    *error = "--screenshot needs --script";
    return false;
  }
  return true;
}

}  // namespace zv::sdl
