#include "leaderboard/placement.h"

#include "platform/runtime.h"

namespace zv {

namespace {

std::string numbered(int k, const std::string& name) { return std::to_string(k) + "-" + name; }

// Strictly between, where values that differ only by rounding count as equal.
bool strictly_between(double low, double value, double high) {
  return value - low > kEpsilon && high - value > kEpsilon;
}

}  // namespace

ShownRows shown_rows(const HiscoreRows& rows) {
  ShownRows out;
  for (int k = 1; k <= kHiscoreRows; ++k)
    out[k - 1] = {numbered(k, rows[k - 1].name), rows[k - 1].value};
  return out;
}

ShownRows shown_rows_with_player(const HiscoreRows& rows, double total, const std::string& name,
                                 const std::string& time_text, int* movestep) {
  ShownRows out;
  int shift = 0;
  for (int k = 1; k <= kHiscoreRows; ++k) {
    const double low = k == 1 ? 0 : rows[k - 2].value2;
    const double high = rows[k - 1].value2;
    // Entries that do not rise could admit the player on several rows; the
    // first one takes it, and the player shows once.
    if (shift == 0 && strictly_between(low, total, high)) {
      out[k - 1] = {numbered(k, name), time_text};
      shift = 1;
    } else {
      const HiscoreRow& row = rows[k - 1 - shift];
      out[k - 1] = {numbered(k, row.name), row.value};
    }
  }
  if (movestep) *movestep = shift;
  return out;
}

}  // namespace zv
