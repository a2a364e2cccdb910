/*
 * Walks argv once from left to right and writes each option straight into *out, so a repeated
 * option replaces the earlier one. Options with a value take the next argument through one shared
 * helper. The first bad option ends the walk with a message, and what was read before it stays in
 * *out.
 */
#include "platform/headless/sim_options.h"

#include <cstdlib>

#include "model/daily.h"

#ifndef ZV_ASSET_DIR
#define ZV_ASSET_DIR "assets"
#endif

namespace zv {

bool parse_sim_command_line(int argc, char** argv, SimCommandLine* out, std::string* error) {
  out->options.asset_dir = ZV_ASSET_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i on, so the argument after an option is its value even when it starts with a dash.
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--data") {
      if (!value(&out->options.data_dir)) return false;
    } else if (arg == "--assets") {
      if (!value(&out->options.asset_dir)) return false;
    } else if (arg == "--script") {
      if (!value(&out->script)) return false;
    } else if (arg == "--udid") {
      if (!value(&v)) return false;
      out->options.udid = v;
    } else if (arg == "--service") {
      if (!value(&v)) return false;
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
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
      // DAYS is optional: an argument starting with a dash is left for the next round as an
      // option, and the count stays 1.
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        char* end = nullptr;
        out->print_days = static_cast<int>(std::strtol(argv[++i], &end, 10));
        if (*end != '\0' || out->print_days < 1 || out->print_days > 9999) {
          *error = "--print-daily DATE [DAYS]: DAYS is 1..9999";
          return false;
        }
      }
    } else if (arg == "--seed") {
      if (!value(&v)) return false;
      char* end = nullptr;
      unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
      // strtoull reads "-1" as the largest value and an empty text as 0, so both are refused here.
      if (v.empty() || *end != '\0' || v[0] == '-') {
        *error = "--seed needs a whole number";
        return false;
      }
      out->options.seed = seed;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

}  // namespace zv
