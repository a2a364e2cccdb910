#pragma once
// What the daily screens share while the game runs: the puzzles of the day
// (made once each, from the device's UTC date), which day the ranking screen
// shows, the requests to the service and the queue of plays on their way
// there, which hears its answers on every screen. Owned by the daily kinds'
// registration (kinds.cpp); the board, ranking and menu objects use it.

#include <cstdint>
#include <map>
#include <string>

#include "daily/play_queue.h"
#include "game/game.h"
#include "model/daily.h"
#include "puzzle/levels.h"

namespace zv {

struct DailyLevel {
  daily::Puzzle puzzle;
  Level level;   // the puzzle as a level: number 0, its blocks, marker and goal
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

  // Requests: the day's ranking, and a queued play sent to be ranked.
  int request_ranking(Runtime& runtime, const daily::Date& date);
  int send_play(Runtime& runtime, const std::string& date, const std::string& run, std::int64_t frames);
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

}  // namespace zv
