/*
 * Moves a player's progress between the device's files and the TransferData that a code spells
 * out. Gathering loads its own copies of progress and records, so the running game's state is left
 * as it is, and trims odd values on the way. Taking over sets the running game and the files
 * together, so that neither keeps the old progress: first progress, then records, then day marks
 * and streak, and the results last.
 */
#include "daily/transfer.h"

#include <algorithm>
#include <cmath>

#include "game/progress.h"
#include "screens/rating.h"

namespace zv {

namespace {

// Zero, negatives and NaN all fail the comparison and give 0, so the cast to unsigned in payload()
// meets no negative from here.
std::int64_t whole(double v) { return v > 0 ? std::llround(v) : 0; }
int stars(int v) { return std::clamp(v, 0, kMaxStars); }

}  // namespace

TransferData gather_transfer(DailyPlay& play) {
  Runtime& rt = play.game().runtime();
  GameState progress;
  load_progress(rt, progress);
  Records records;
  load_records(rt, records);
  TransferData d;
  d.save = std::clamp(static_cast<int>(std::lround(progress.save)), 1, kRecordLevels + 1);
  d.total_time = whole(progress.fintimer);
  d.name = progress.namelocal.substr(0, kMaxTransferName);
  d.total_moves = whole(records.total_moves);
  d.total_hints = whole(records.total_hints);
  d.time_played = whole(records.time_played);
  for (int n = 1; n <= kRecordLevels; ++n) {
    const LevelRecord& l = *records.level(n);
    // An untouched level is left out to keep the code short. Counting n upwards gives the rising
    // order that read_payload() insists on.
    if (!l.solved && l.hints == 0 && l.best_stars == 0) continue;
    d.levels.push_back({n, l.solved, whole(l.best_time), std::max(0, l.fewest_moves), stars(l.best_stars),
                        std::max(0, l.hints)});
  }
  for (const auto& [day, mark] : play.marks(rt))
    if (mark.solved()) d.days.push_back({day, stars(mark.on_the_day), stars(mark.later)});
  const Streak streak = read_streak(rt);
  d.streak_current = streak.current;
  d.streak_best = streak.best;
  d.streak_last = streak.last;
  for (const DailyRecord& r : daily_records(rt))
    d.results.push_back({daily::day_number(*daily::parse_date(r.date)), r.moves, r.frames});
  return d;
}

// The values of d are used without clamping, so d should come from a reading that ended with
// CodeError::None.
void take_over(DailyPlay& play, const TransferData& d) {
  Game& game = play.game();
  Runtime& rt = game.runtime();
  GameState& s = game.state();
  s.save = d.save;
  s.fintimer = static_cast<double>(d.total_time);
  s.namelocal = d.name;
  write_progress(rt, s);

  Records r;
  // Must be read before the game's records are overwritten below.
  r.muted = game.records().muted;
  r.total_moves = static_cast<double>(d.total_moves);
  r.total_hints = static_cast<double>(d.total_hints);
  r.time_played = static_cast<double>(d.time_played);
  for (const TransferLevel& l : d.levels) {
    LevelRecord* to = r.level(l.number);
    // A level number the records have no place for is passed over.
    if (!to) continue;
    *to = {l.solved, static_cast<double>(l.best_time), l.fewest_moves, l.best_stars, l.hints};
  }
  game.records() = r;
  rt.ini().remove(kRecordsFile);   // the levels this device kept and the code has not go too
  write_records(rt, r);

  DayMarks marks;
  for (const TransferDay& day : d.days) marks[day.day] = {day.on_the_day, day.later};
  write_habits(rt, marks, Streak{d.streak_current, d.streak_best, d.streak_last});
  for (const TransferResult& result : d.results)
    keep_daily_play(rt, {daily::format_date(daily::date_of_day(result.day)), result.moves, result.frames, "", false});
}

}  // namespace zv
