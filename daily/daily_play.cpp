/*
 * Makes the puzzle of a date into a playable level and posts the daily requests to the service as
 * form-encoded bodies. Dates come from the device's UTC clock, and level_of keeps each puzzle by
 * day number, so that the stars of a day reuse it. send_play returns the id that PlayQueue stores
 * and later matches to a reply, which reaches the queue through the listener set in the
 * constructor.
 */
#include "daily/daily_play.h"

#include "leaderboard/requests.h"
#include "puzzle/level_actions.h"
#include "protocol/daily_format.h"

namespace zv {

namespace {

DailyLevel as_level(const daily::Puzzle& p) {
  DailyLevel out{p, {}};
  LevelFile& file = out.level.file;
  file.origin_x = p.origin_x;
  file.origin_y = p.origin_y;
  file.params = p.params;
  file.picture = std::string(daily::weekday_name(p.date));   // shown under the miniature
  file.solution = p.solution;
  file.optimal = p.proven;
  file.lower_bound = p.par;
  file.board = p.board.to_grid();
  file.goal = LetterGrid{p.goal.cols, p.goal.rows, {}};
  // An entry without a colour still adds a letter, so a letter's place in the string stays its
  // entry's place in the goal. This must be filled before level_goal reads the file below.
  for (const auto& e : p.goal.entries) file.goal.letters += e ? colour_letter(*e) : kNoCellLetter;
  for (const PlacedColour& g : level_goal(file))
    out.level.goal.push_back({std::string(colour_kind(g.colour)), double(g.x), double(g.y), g.colour});
  return out;
}

}  // namespace

DailyPlay::DailyPlay(Game& game) : game_(game) {
  // The listener holds this object's address, so the object must stay in place for as long as the
  // runtime can deliver replies.
  game.runtime().set_reply_listener([this](const HttpReply& reply) { queue_.answer(game_.runtime(), reply); });
}

daily::Date DailyPlay::today(Runtime& runtime) const { return daily::utc_date(runtime.device().utc_seconds()); }

daily::Date DailyPlay::yesterday(Runtime& runtime) const {
  // Counting in day numbers carries over month and year ends: 1 January gives 31 December.
  return daily::date_of_day(daily::day_number(today(runtime)) - 1);
}

const DailyLevel& DailyPlay::level_of(const daily::Date& date) {
  const std::int64_t day = daily::day_number(date);
  auto it = levels_.find(day);
  // A std::map does not move its nodes and nothing here erases one, so the returned reference
  // stays good as more days are added.
  if (it == levels_.end()) it = levels_.emplace(day, as_level(daily::make_puzzle(date))).first;
  return it->second;
}

int DailyPlay::request_ranking(Runtime& runtime, const daily::Date& date) {
  const GameSettings& s = game_.settings();
  return runtime.http_post(s.service_url + std::string(daily_format::kListPath),
                           daily_list_body(device_id(runtime), s.client_value, daily::format_date(date)),
                           std::string(kFormContentType));
}

daily::Date DailyPlay::past_day(Runtime& runtime) const { return chosen_past_day.value_or(yesterday(runtime)); }

int DailyPlay::stars_of(const daily::Date& date, int moves) {
  return stars_for(moves, level_of(date).puzzle.par, false);
}

DayMarks DailyPlay::marks(Runtime& runtime) {
  // The callback runs only for a dated result without a [days] mark, so only such days may need
  // their puzzle made here.
  return read_day_marks(runtime, [this](const daily::Date& date, int moves) { return stars_of(date, moves); });
}

int DailyPlay::request_run(Runtime& runtime, const daily::Date& date, int rank) {
  const GameSettings& s = game_.settings();
  return runtime.http_post(s.service_url + std::string(daily_format::kRunPath),
                           daily_run_body(device_id(runtime), s.client_value, daily::format_date(date), rank),
                           std::string(kFormContentType));
}

int DailyPlay::send_play(Runtime& runtime, const std::string& date, const std::string& run, std::int64_t frames) {
  const GameSettings& s = game_.settings();
  return runtime.http_post(
      s.service_url + std::string(daily_format::kSubmitPath),
      daily_submit_body(device_id(runtime), game_.state().namelocal, s.client_value, date, run, frames),
      std::string(kFormContentType));
}

std::string daily_submit_body(std::string_view id, std::string_view name, std::string_view client_value,
                              std::string_view date, std::string_view run, std::int64_t frames) {
  // form_value keeps an & or = inside a name from splitting the body into wrong fields; the frame
  // count is a plain number and goes in as it is.
  return "id=" + form_value(id) + "&name=" + form_value(name) + "&hash=" + form_value(client_value) +
         "&date=" + form_value(date) + "&run=" + form_value(run) + "&frames=" + std::to_string(frames);
}

std::string daily_list_body(std::string_view id, std::string_view client_value, std::string_view date) {
  return "id=" + form_value(id) + "&hash=" + form_value(client_value) + "&date=" + form_value(date);
}

std::string daily_run_body(std::string_view id, std::string_view client_value, std::string_view date, int rank) {
  return "id=" + form_value(id) + "&hash=" + form_value(client_value) + "&date=" + form_value(date) +
         "&rank=" + std::to_string(rank);
}

}  // namespace zv
