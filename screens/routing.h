#pragma once
// Where the won and lost screens send the player when their 200 frames are
// over, chosen by the progress value alone. Used by screens/results.cpp.

#include <optional>
#include <span>
#include <string>

namespace zv {

struct RouteRow {
  int from, to;      // progress values, both inclusive
  const char* won;   // screen the won screen opens
  const char* lost;  // screen the lost screen opens
};

std::span<const RouteRow> routing_table();

enum class Outcome { Won, Lost };

// The screen for this progress value; nothing for a value without a row
// (below 1, above 46, or not a whole number), and the screen stays.
std::optional<std::string> route_after(Outcome outcome, double save);

}  // namespace zv
