#pragma once
// The command line of zorvanta-sim, apart from main() so that tests can check it.

#include <optional>
#include <string>

#include "backends/headless/sim.h"
#include "model/daily.h"

namespace zv {

struct SimCommandLine {
  SimOptions options;
  std::string script;  // "" = standard input
  // --service URL: send requests to a real leaderboard over HTTPS instead of
  // recording them; --ca-file FILE: trust this CA too. Both replace the
  // values of settings.ini in the data folder.
  std::optional<std::string> service_url;
  std::optional<std::string> ca_file;
  // --print-daily DATE [DAYS]: print the puzzles of the day from DATE on and exit.
  std::optional<daily::Date> print_daily;
  int print_days = 1;
};

// Fills *out from argv; false with a message on a bad option.
bool parse_sim_command_line(int argc, char** argv, SimCommandLine* out, std::string* error);

}  // namespace zv
