/*
 * Reads, writes and sums up the player's records. Loading treats the file as possibly damaged:
 * numbers out of range count as missing, and a solve without a usable time and move count is
 * dropped. The sums work on the records in memory and don't touch the file.
 */
#include "game/records.h"

#include <optional>
#include <string>

namespace zv {

namespace {

constexpr const char* kSound = "SOUND";
constexpr const char* kTotal = "TOTAL";

std::string section_of(int level) { return "LEVEL" + std::to_string(level); }

}  // namespace

std::optional<double> recorded(const IniFile& ini, const std::string& section, const char* key) {
  // The default of -1 makes a missing key fail the range test just like a negative number.
  const double v = ini.read_number(section, key, -1);
  if (v < 0 || v > kMostRecorded) return std::nullopt;
  return v;
}

// Levels count from 1, so 0 and 46 give null, which callers must check for.
const LevelRecord* Records::level(int number) const {
  return number >= 1 && number <= kRecordLevels ? &levels[number - 1] : nullptr;
}

LevelRecord* Records::level(int number) {
  return number >= 1 && number <= kRecordLevels ? &levels[number - 1] : nullptr;
}

int Records::solved_count() const {
  int n = 0;
  for (const LevelRecord& r : levels) n += r.solved ? 1 : 0;
  return n;
}

int Records::total_stars() const {
  int n = 0;
  for (const LevelRecord& r : levels) n += r.best_stars;
  return n;
}

int Records::stars_of_group(int group) const {
  int n = 0;
  // Group 2 covers levels 6 to 10; numbers outside the game add nothing, as level gives null for
  // them.
  for (int l = 5 * group - 4; l <= 5 * group; ++l)
    if (const LevelRecord* r = level(l)) n += r->best_stars;
  return n;
}

double Records::best_total_time() const {
  double t = 0;
  for (const LevelRecord& r : levels)
    if (r.solved) t += r.best_time;
  return t;
}

void load_records(Runtime& runtime, Records& records) {
  IniFile& ini = runtime.ini();
  if (!ini.exists(kRecordsFile)) return;
  ini.open(kRecordsFile);
  // Filled apart and copied over at the end, so keys missing from the file become defaults rather
  // than keeping old values.
  Records r;
  r.muted = ini.read_number(kSound, "muted", 0) != 0;
  r.total_moves = recorded(ini, kTotal, "moves").value_or(0);
  r.total_hints = recorded(ini, kTotal, "hints").value_or(0);
  r.time_played = recorded(ini, kTotal, "played").value_or(0);
  for (int n = 1; n <= kRecordLevels; ++n) {
    LevelRecord& l = *r.level(n);
    const std::string s = section_of(n);
    // A solve counts with its best time and moves only: without them (or
    // with no move at all) the level's first real solve sets them.
    const auto time = recorded(ini, s, "time");
    const auto moves = recorded(ini, s, "moves");
    // The order matters: *moves may be read only after moves is known to hold a value.
    l.solved = ini.read_number(s, "solved", 0) != 0 && time && moves && *moves >= 1;
    if (l.solved) {
      l.best_time = *time;
      l.fewest_moves = static_cast<int>(*moves);
    }
    const double stars = recorded(ini, s, "stars").value_or(0);
    // Fractions are cut off, so 2.7 counts as 2, while 4 counts as 0.
    l.best_stars = stars <= 3 ? static_cast<int>(stars) : 0;  // a damaged file shows no stars
    l.hints = static_cast<int>(recorded(ini, s, "hints").value_or(0));
  }
  ini.close();
  records = r;
}

void write_records(Runtime& runtime, const Records& r) {
  IniFile& ini = runtime.ini();
  ini.open(kRecordsFile);
  ini.write_number(kSound, "muted", r.muted ? 1 : 0);
  ini.write_number(kTotal, "moves", r.total_moves);
  ini.write_number(kTotal, "hints", r.total_hints);
  ini.write_number(kTotal, "played", r.time_played);
  for (int n = 1; n <= kRecordLevels; ++n) {
    const LevelRecord& l = *r.level(n);
    // A level neither solved nor hinted gets no section; when read, its missing keys give the
    // defaults.
    if (!l.solved && l.hints == 0) continue;
    const std::string s = section_of(n);
    ini.write_number(s, "solved", l.solved ? 1 : 0);
    ini.write_number(s, "time", l.best_time);
    ini.write_number(s, "moves", l.fewest_moves);
    ini.write_number(s, "stars", l.best_stars);
    ini.write_number(s, "hints", l.hints);
  }
  ini.close();
}

void clear_records(Runtime& runtime, Records& records) {
  const bool muted = records.muted;
  records = Records{};
  records.muted = muted;
  runtime.ini().remove(kRecordsFile);
  // Sound on is the default, so only a muted setting needs a new file.
  if (muted) write_records(runtime, records);
}

}  // namespace zv
