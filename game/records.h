#pragma once
// The player's records, kept in records.ini beside the progress file (which
// they never touch): per level the best time, the fewest moves, the best
// stars and the hints used; over all plays the moves, the hints and the time
// played; and whether the sound is off. Written whole and atomically;
// failures are silent, like the progress file's.

#include <array>
#include <optional>
#include <string>

#include "platform/runtime.h"

namespace zv {

inline constexpr const char* kRecordsFile = "records.ini";
inline constexpr int kRecordLevels = 45;

struct LevelRecord {
  bool solved = false;
  double best_time = 0;  // seconds; valid when solved
  int fewest_moves = 0;  // valid when solved
  int best_stars = 0;
  int hints = 0;         // over every visit
};

struct Records {
  std::array<LevelRecord, kRecordLevels> levels{};  // levels[N - 1] is level N
  double total_moves = 0;
  double total_hints = 0;
  double time_played = 0;  // seconds on level screens, every visit
  bool muted = false;

  const LevelRecord* level(int number) const;
  LevelRecord* level(int number);
  int solved_count() const;
  int total_stars() const;
  int stars_of_group(int group) const;  // levels 5K-4 … 5K
  double best_total_time() const;       // sum of the best times of solved levels
};

// The most any count or time of the file can be: 31 years of seconds, far
// more moves than anyone makes, and small enough for an int.
inline constexpr double kMostRecorded = 1e9;

// A count or time from an open file of records (records.ini, my_levels.ini);
// a negative or larger number is no record, as if the key were not there.
std::optional<double> recorded(const IniFile& ini, const std::string& section, const char* key);

// Replaces *records from the file when it exists (missing keys: defaults).
void load_records(Runtime& runtime, Records& records);
void write_records(Runtime& runtime, const Records& records);
// Forgets every best and total; the sound setting stays.
void clear_records(Runtime& runtime, Records& records);

}  // namespace zv
