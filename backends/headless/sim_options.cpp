/*
 * Turns the arguments of zorvanta-sim into a SimCommandLine. Each option is offered first to
 * read_driver_option(), and only what that does not know is matched here. Parsing stops at the
 * first bad option, when *out may already hold earlier values, so use it only after a true result.
 */
#include "backends/headless/sim_options.h"

#include "driver/options.h"

#include "model/daily.h"

#ifndef ZV_ASSET_DIR
#define ZV_ASSET_DIR "assets"
#endif

namespace zv {

bool parse_sim_command_line(int argc, char** argv, SimCommandLine* out, std::string* error) {
  DriverOptions driver;
  for (int i = 1; i < argc; ++i) {
    switch (read_driver_option(argc, argv, &i, &driver, error)) {
      // This moves the loop on to the next argument, while the break below leaves only the switch.
      case OptionRead::Taken: continue;
      case OptionRead::Bad: return false;
      case OptionRead::NotOurs: break;
    }
    std::string arg = argv[i];
    // Stepping i past the value keeps the loop from reading it as an option.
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
    } else if (arg == "--date") {
      if (!value(&v)) return false;
      std::optional<daily::Date> date = daily::parse_date(v);
      if (!date) {
        *error = "--date needs a date YYYY-MM-DD";
        return false;
      }
      // Day number 1 gives 86400 + 43200 = 129600.
      out->options.utc_seconds = daily::day_number(*date) * 86400 + 12 * 3600;   // noon UTC
    } else if (arg == "--print-daily") {
      if (!value(&v)) return false;
      std::optional<daily::Date> date = daily::parse_date(v);
      if (!date) {
        *error = "--print-daily needs a date YYYY-MM-DD";
        return false;
      }
      out->print_daily = *date;
      out->print_days = 1;
      // DAYS is optional: an argument that starts with - is left for the loop as the next option.
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        char* end = nullptr;
        out->print_days = static_cast<int>(std::strtol(argv[++i], &end, 10));
        // For 12x, end stops at the x, and an empty argument reads as 0, so both are refused.
        if (*end != '\0' || out->print_days < 1 || out->print_days > 9999) {
          *error = "--print-daily DATE [DAYS]: DAYS is 1..9999";
          return false;
        }
      }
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
