#pragma once
// The options every scripted program takes (zorvanta-sim, and zorvanta in
// its test mode), read the same way by both:
//   --script FILE  --data DIR  --assets DIR  --seed N  --udid TEXT

#include <cstdint>
#include <optional>
#include <string>

namespace zv {

struct DriverOptions {
  std::string script;     // "" = none (standard input, or normal play)
  std::string data_dir;   // "" = a temporary folder (or the player's own)
  std::string asset_dir;  // "" = the compiled-in folder
  std::optional<std::uint64_t> seed;
  std::optional<std::string> udid;
};

enum class OptionRead { Taken, NotOurs, Bad };

// Reads argv[*i] and its value when it is one of the options above, moving
// *i past them; Bad with a message in *error on a missing or bad value.
OptionRead read_driver_option(int argc, char** argv, int* i, DriverOptions* out, std::string* error);

}  // namespace zv
