/*
 * Matches one argv word against the options it knows and stores the value that follows it in
 * DriverOptions; a word it does not know comes back as NotOurs with nothing changed.
 */
#include "driver/options.h"

#include <charconv>
#include <string_view>

namespace zv {

OptionRead read_driver_option(int argc, char** argv, int* i, DriverOptions* out, std::string* error) {
  const std::string_view opt = argv[*i];
  std::string* text = opt == "--script" ? &out->script
                      : opt == "--data"   ? &out->data_dir
                      : opt == "--assets" ? &out->asset_dir
                                          : nullptr;
  if (!text && opt != "--seed" && opt != "--udid") return OptionRead::NotOurs;
  if (*i + 1 >= argc) {
    *error = std::string(opt) + " needs a value";
    return OptionRead::Bad;
  }
  // This leaves *i on the value, so the caller's loop still has to step on by one.
  const std::string value = argv[++*i];
  if (text) {
    *text = value;
  } else if (opt == "--udid") {
    out->udid = value;
  } else {
    std::uint64_t seed = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
    // "12x" stops from_chars before the x, so end falls short and it is refused.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      *error = "--seed needs a whole number";
      return OptionRead::Bad;
    }
    out->seed = seed;
  }
  return OptionRead::Taken;
}

}  // namespace zv
