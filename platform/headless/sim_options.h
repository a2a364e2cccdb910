#pragma once
// The command line of zorvanta-sim, apart from main() so that tests can check it.

#include <string>

#include "platform/headless/sim.h"

namespace zv {

struct SimCommandLine {
  SimOptions options;
  std::string script;  // "" = standard input
};

// Fills *out from argv; false with a message on a bad option.
bool parse_sim_command_line(int argc, char** argv, SimCommandLine* out, std::string* error);

}  // namespace zv
