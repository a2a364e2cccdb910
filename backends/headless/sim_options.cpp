#include "backends/headless/sim_options.h"

#include "driver/options.h"

#ifndef ZV_ASSET_DIR
#define ZV_ASSET_DIR "assets"
#endif

namespace zv {

bool parse_sim_command_line(int argc, char** argv, SimCommandLine* out, std::string* error) {
  DriverOptions driver;
  for (int i = 1; i < argc; ++i) {
    switch (read_driver_option(argc, argv, &i, &driver, error)) {
      case OptionRead::Taken: continue;
      case OptionRead::Bad: return false;
      case OptionRead::NotOurs: break;
    }
    std::string arg = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--service") {
      if (!value(&v)) return false;
      if (v.rfind("https://", 0) != 0) {
        *error = "--service needs an https:// address";
        return false;
      }
      out->service_url = v;
    } else if (arg == "--ca-file") {
      if (!value(&v)) return false;
      out->ca_file = v;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  out->script = driver.script;
  out->options.data_dir = driver.data_dir;
  out->options.asset_dir = driver.asset_dir.empty() ? ZV_ASSET_DIR : driver.asset_dir;
  out->options.seed = driver.seed;
  out->options.udid = driver.udid;
  return true;
}

}  // namespace zv
