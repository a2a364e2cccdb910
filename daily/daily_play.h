#pragma once
// What the daily screens share while the game runs: the puzzles of the day
// (made once each, from the device's UTC date), which day the ranking screen
// shows, the requests to the service and the queue of plays on their way
// there, which hears its answers on every screen. Owned by the daily kinds'
// registration (kinds.cpp); the board, ranking and menu objects use it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "daily/habit_record.h"
#include "daily/play_queue.h"
#include "game/game.h"
#include "model/daily.h"
#include "puzzle/levels.h"

namespace zv {

struct DailyLevel {
  daily::Puzzle puzzle;
  Level level;   // the puzzle as a level: number 0, its blocks, marker and goal
};

// A run to watch: a row of a day's ranking (its run comes from the
// service), or the player's own (kept in daily.ini).
struct WatchChoice {
  daily::Date date;
  int rank = 0;            // 0: the player's own
  std::string name;
  int moves = 0;
  std::int64_t frames = 0;
  std::string run;         // known already for the player's own
};

class DailyPlay {
 public:
  // Listens for the queue's answers (the runtime's reply listener).
  explicit DailyPlay(Game& game);

  Game& game() { return game_; }
  // The device's UTC date now.
  daily::Date today(Runtime& runtime) const;
  daily::Date yesterday(Runtime& runtime) const;
  const DailyLevel& level_of(const daily::Date& date);

  // The puzzle the board screen plays, as a level (set when it starts),
  // which the board's level controller reads.
  Level board_level;

  // The ranking screen shows today's ranking, or yesterday's final one.
  bool showing_yesterday = false;

  // The past day the calendar chose for the past board (yesterday when none).
  std::optional<daily::Date> chosen_past_day;
  daily::Date past_day(Runtime& runtime) const;
  // The month the calendar shows (its first day; today's when none).
  std::optional<daily::Date> calendar_month;
  // The run the watch screen plays.
  std::optional<WatchChoice> watch;

  // The stars of a result of the date in `moves` (the levels' rule; the
  // puzzle of the day gives no hint).
  int stars_of(const daily::Date& date, int moves);
  DayMarks marks(Runtime& runtime);

  // Requests: the day's ranking, and a queued play sent to be ranked.
  int request_ranking(Runtime& runtime, const daily::Date& date);
  int send_play(Runtime& runtime, const std::string& date, const std::string& run, std::int64_t frames);
  // The run of the date's result at `rank`, to watch.
  int request_run(Runtime& runtime, const daily::Date& date, int rank);
  PlayQueue& queue() { return queue_; }

 private:
  Game& game_;
  std::map<std::int64_t, DailyLevel> levels_;   // by day number
  PlayQueue queue_;
};

// The request bodies, every value form-encoded.
std::string daily_submit_body(std::string_view id, std::string_view name, std::string_view client_value,
                              std::string_view date, std::string_view run, std::int64_t frames);
std::string daily_list_body(std::string_view id, std::string_view client_value, std::string_view date);
std::string daily_run_body(std::string_view id, std::string_view client_value, std::string_view date, int rank);

}  // namespace zv
