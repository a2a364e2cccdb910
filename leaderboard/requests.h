#pragma once
// The two requests to the leaderboard service: the submit request (name and
// total time) and the list request (the best entries). Called by the
// leaderboard objects in leaderboard/kinds.cpp; replies come back as events.

#include <string>
#include <string_view>

#include "game/settings.h"
#include "platform/runtime.h"

namespace zv {

inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

// The install id when the device has one; otherwise "_" and a fresh draw
// from 0 to 999999, new for every request.
std::string device_id(Runtime& runtime);

// Percent-encodes a form value byte by byte (UTF-8 stays UTF-8): letters,
// digits and "-._~" stay as they are, everything else becomes %XX.
std::string form_value(std::string_view value);

// The request bodies, every value encoded.
std::string submit_body(std::string_view id, double seconds, std::string_view name,
                        std::string_view client_value);
std::string list_body(std::string_view id, std::string_view client_value);

// Start the requests; each returns its request id at once.
int add_hiscore(Runtime& runtime, const GameSettings& settings, const std::string& name,
                double seconds);
int show_hiscore(Runtime& runtime, const GameSettings& settings);

}  // namespace zv
