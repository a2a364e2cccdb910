// The puzzle of the day as a habit: the line to share, the streak of UTC
// days, the calendar's past days played unranked, a proven run watched to
// its solved board, and the transfer code between two data folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "daily/daily_record.h"
#include "daily/habit_record.h"
#include "daily/share_line.h"
#include "daily/tests/daily_fixture.h"
#include "daily/ranking_screen.h"
#include "daily/transfer_code.h"
#include "daily/transfer_screen.h"
#include "game/text.h"
#include "model/run_check.h"
#include "platform/ini.h"
#include "protocol/daily_format.h"

namespace zv {
namespace {

using testing::DailyGame;
using testing::instances_of;

// A tap in the middle of the instance of `kind` whose `field` is `value`.
void tap_where(DailyGame& g, const std::string& kind, const std::string& field, const nlohmann::json& value) {
  for (const auto& o : instances_of(g.state(), kind)) {
    if (o[field] != value) continue;
    const auto& b = o["bbox"];
    const double x = (b[0].get<double>() + b[2].get<double>()) / 2, y = (b[1].get<double>() + b[3].get<double>()) / 2;
    g.run("down " + std::to_string(x) + " " + std::to_string(y) + "\nup\nstep 2");
    return;
  }
  throw std::runtime_error("no " + kind + " with " + field + " " + value.dump());
}

TEST(ShareLine, OneLineForEveryResultThatShowsNoBoard) {
  struct Case {
    SharedResult result;
    const char* line;
  };
  const daily::Date day{2026, 12, 24};
  const Case cases[] = {
      {{day, 7, 7, 3901, 3, 1, "■■■ ■"}, "Zorvanta 2026-12-24: 7 moves, par 7, 01:05, ★★★, streak 1, ■■■ ■"},
      {{day, 11, 7, 61, 2, 12, "■□ ■"}, "Zorvanta 2026-12-24: 11 moves, par 7, 00:01, ★★☆, streak 12, ■□ ■"},
      {{{2027, 1, 2}, 1, 3, 0, 1, 0, "■"}, "Zorvanta 2027-01-02: 1 move, par 3, 00:00, ★☆☆, streak 0, ■"},
      {{day, 40, 16, 360001, 1, 400, "■■"}, "Zorvanta 2026-12-24: 40 moves, par 16, 100:00, ★☆☆, streak 400, ■■"},
  };
  for (const Case& c : cases) EXPECT_EQ(share_line(c.result), c.line);
  // The picture: one character a goal cell, met or not, row by row; the
  // cells outside the goal (the rest of the board) leave no trace.
  GoalPattern goal{3, 3, {Colour::Red, std::nullopt, Colour::Blue, std::nullopt, std::nullopt, std::nullopt,
                          Colour::Green, Colour::Green, std::nullopt}};
  EXPECT_EQ(goal_picture(goal, [](int c, int r) { return c + r != 2; }), "■□ □■");
}

TEST(DailyHabits, TheShareLineIsTheDaysResultAfterTheSolve) {
  DailyGame g("2026-12-24");
  g.open_daily();
  EXPECT_EQ(g.rt().first("daily_share_o"), nullptr);
  g.play_par("2026-12-24");
  g.step(40);
  ASSERT_EQ(g.rt().screen(), "daily_rank_room");
  const auto list = g.object("daily_ranking_o");
  const daily::Puzzle p = daily::make_puzzle(*daily::parse_date("2026-12-24"));
  const std::string time = String_Timer(static_cast<double>(daily::seconds_at(list["own_frames"].get<std::int64_t>())));
  std::string picture = goal_picture(p.goal, [](int, int) { return true; });
  EXPECT_EQ(list["share"], "Zorvanta 2026-12-24: " + std::to_string(p.par) + " moves, par " + std::to_string(p.par) +
                               ", " + time + ", ★★★, streak 1, " + picture);
  EXPECT_EQ(g.object("daily_share_o")["visible"], true);
  g.tap("daily_share_o");
  EXPECT_EQ(g.sim->device().clipboard(), list["share"]);
  EXPECT_EQ(g.object("daily_share_o")["notice"], "Copied");
  EXPECT_EQ(g.rt().spoken(), "Copied");
  // Yesterday's ranking has nothing to share.
  g.tap("daily_day_o", 3);
  EXPECT_EQ(g.object("daily_ranking_o")["share"], "");
  EXPECT_EQ(g.object("daily_share_o")["visible"], false);
}

// Which UTC day counts is the date's, whatever the local time zone says.
class InTimeZone {
 public:
  explicit InTimeZone(const char* tz) {
    if (const char* was = std::getenv("TZ")) was_ = was;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~InTimeZone() {
    if (was_)
      setenv("TZ", was_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> was_;
};

TEST(DailyHabits, TheStreakCountsUtcDaysAndEndsWithAMissedOne) {
  InTimeZone far_east("Pacific/Kiritimati");   // UTC+14: its midnight is not the game's
  struct Solve {
    const char* date;
    std::int64_t time_of_day;   // seconds into the UTC date
    bool plays;                 // else only looks at the ranking
    int streak, best;           // as the ranking shows them then
  };
  const Solve solves[] = {
      {"2026-12-21", 23 * 3600 + 59 * 60, true, 1, 1},   // a minute before the UTC date line
      {"2026-12-22", 30, true, 2, 2},                    // half a minute after it: the next day
      {"2026-12-22", 20 * 3600, true, 2, 2},             // the same day again counts once
      {"2026-12-23", 23 * 3600, false, 2, 2},            // not yet solved today: the run lasts
      {"2026-12-24", 12 * 3600, false, 0, 2},            // the 23rd missed: the run has ended
      {"2026-12-24", 13 * 3600, true, 1, 2},
      {"2026-12-25", 1, true, 2, 2},
      {"2026-12-26", 0, true, 3, 3},
  };
  DailyGame g(solves[0].date);
  for (const Solve& s : solves) {
    SCOPED_TRACE(std::string(s.date) + " +" + std::to_string(s.time_of_day));
    g.start(s.date, "phone-1", s.time_of_day);
    g.open_daily();
    if (s.plays) {
      g.play_par(s.date);
      g.step(40);
    } else {
      g.tap("daily_rank_button_o", 3);
    }
    ASSERT_EQ(g.rt().screen(), "daily_rank_room");
    const auto list = g.object("daily_ranking_o");
    EXPECT_EQ(list["streak"], s.streak);
    EXPECT_EQ(list["best_streak"], s.best);
  }
  // The statistics screen shows the same.
  g.run("goto stats_room\nstep 2");
  EXPECT_EQ(g.object("daily_streak_o")["text"], "Daily Streak 3, Best 3");
}

TEST(DailyHabits, APastDayFromTheCalendarIsThePlayersOwnAndChangesNoRankingOrStreak) {
  const std::string today = "2026-12-24", past = "2026-12-20";
  DailyGame g(today);
  g.open_daily();
  g.play_par(today);
  g.step(40);
  const std::string before = *g.rt().files()->read(kDailyFile);
  const std::size_t sent_before = g.sent.size();
  g.tap("daily_calendar_button_o");
  ASSERT_EQ(g.rt().screen(), "daily_calendar_room");
  EXPECT_EQ(g.object("calendar_o")["month"], "2026-12");
  // From the first day the game knows to today: the 1st to the 24th.
  const auto days = instances_of(g.state(), "calendar_day_o");
  ASSERT_EQ(days.size(), 24u);
  EXPECT_EQ(days.front()["date"], "2026-12-01");
  EXPECT_EQ(days.back()["today"], 1);
  EXPECT_EQ(days.back()["on_the_day"], 3);
  EXPECT_EQ(days[19]["stars"], 0);
  // Earlier than the first month there is none.
  g.tap("calendar_earlier_o");
  EXPECT_EQ(g.state()["sounds"]["started"], nlohmann::json::array({"wrong_a"}));
  EXPECT_EQ(g.object("calendar_o")["month"], "2026-12");

  // The 20th: its own board, played to the end.
  tap_where(g, "calendar_day_o", "date", past);
  ASSERT_EQ(g.rt().screen(), "daily_past_room");
  EXPECT_EQ(g.object("daily_past_board_o")["date"], past);
  g.play_par(past);
  g.step(20);
  EXPECT_EQ(g.object("daily_past_board_o")["proven"], 1);
  g.step(20);
  ASSERT_EQ(g.rt().screen(), "daily_calendar_room");
  const auto shown = instances_of(g.state(), "calendar_day_o");
  EXPECT_EQ(shown[19]["date"], past);
  EXPECT_EQ(shown[19]["later"], 3);
  EXPECT_EQ(shown[19]["on_the_day"], 0);

  // Nothing went to the service, no result of that day waits to go, and
  // the streak and today's result are as they were.
  EXPECT_EQ(g.sent.size(), sent_before);
  EXPECT_FALSE(read_daily_record(g.rt(), past));
  IniData after = parse_ini(*g.rt().files()->read(kDailyFile));
  EXPECT_EQ(after["later"], (std::map<std::string, std::string>{{past, "3"}}));
  after.erase("later");
  EXPECT_EQ(after, parse_ini(before));
  EXPECT_EQ(read_streak(g.rt()), (Streak{1, 1, daily::day_number(*daily::parse_date(today))}));
}

TEST(DailyHabits, AWatchedRunPlaysAtItsPaceAndEndsOnTheSolvedBoard) {
  const std::string day = "2026-12-24";
  const daily::Puzzle p = daily::make_puzzle(*daily::parse_date(day));
  const std::string solved = p.board.apply_all(p.solution)->to_grid().letters;
  DailyGame g(day);
  g.open_daily();
  g.play_par(day);
  g.step(40);
  const DailyRecord kept = *read_daily_record(g.rt(), day);
  const std::string bob = "1___Bob___" + std::to_string(p.par) + "___" + std::to_string(kept.frames);
  g.reply(g.sent.at(0).id, 0, 200, bob + ",,,");   // the submit's answer
  g.step();

  // The player's own run, kept in daily.ini, at its real pace.
  tap_where(g, "daily_row_o", "rank", 0);
  ASSERT_EQ(g.rt().screen(), "daily_watch_room");
  const std::int64_t finish = g.object("daily_watch_o")["finish"];
  EXPECT_EQ(finish, kept.frames);
  g.step(static_cast<int>(finish) - 3);   // the tap's frame counted one already
  auto watch = g.object("daily_watch_o");
  EXPECT_EQ(watch["done"], 0);
  g.step(2);
  watch = g.object("daily_watch_o");
  EXPECT_EQ(watch["frame"], finish);
  EXPECT_EQ(watch["done"], 1);
  EXPECT_EQ(watch["solved"], 1);
  EXPECT_EQ(watch["board"], solved);
  EXPECT_EQ(g.rt().spoken().rfind("Solved: ", 0), 0u);

  // A row of the ranking: its run comes from the service; Step plays it slide by slide.
  g.tap("watch_back_o");
  ASSERT_EQ(g.rt().screen(), "daily_rank_room");
  g.reply(g.sent.back().id, 0, 200, bob + ",,,");
  g.step();
  EXPECT_EQ(instances_of(g.state(), "daily_row_o").size(), 2u);   // Bob's and the player's own
  tap_where(g, "daily_row_o", "rank", 1);
  ASSERT_EQ(g.rt().screen(), "daily_watch_room");
  const RecordingHttp::Sent asked = g.sent.back();
  EXPECT_EQ(asked.request.url, "https://localhost:8443" + std::string(daily_format::kRunPath));
  EXPECT_EQ(asked.request.body, "id=phone-1&hash=4817&date=" + day + "&rank=1");
  EXPECT_EQ(g.object("daily_watch_o")["loading"], 1);
  g.reply(asked.id, 0, 200, bob + "___" + kept.run + ",,,");
  g.step();
  for (int slide = 1; slide <= p.par; ++slide) {
    g.tap("watch_step_o", 1);
    watch = g.object("daily_watch_o");
    EXPECT_EQ(watch["slides"], slide);
    EXPECT_EQ(watch["paused"], 1);
  }
  g.tap("watch_step_o", 1);
  watch = g.object("daily_watch_o");
  EXPECT_EQ(watch["done"], 1);
  EXPECT_EQ(watch["solved"], 1);
  EXPECT_EQ(watch["board"], solved);

  // A run that proves nothing on the board is not shown.
  g.tap("watch_back_o");
  g.reply(g.sent.back().id, 0, 200, bob + ",,,");
  g.step();
  tap_where(g, "daily_row_o", "rank", 1);
  g.reply(g.sent.back().id, 0, 200, bob + "___30L15L15L,,,");
  g.step();
  EXPECT_EQ(g.object("daily_watch_o")["message"], "This run proves nothing");
  EXPECT_EQ(g.object("daily_watch_o")["board"], "");
}

TEST(DailyHabits, TodaysRunsWaitUntilThePlayerSolvedTheDay) {
  DailyGame g("2026-12-24");
  g.open_daily();
  g.tap("daily_rank_button_o", 3);
  g.reply(g.sent.back().id, 0, 200, "1___Bob___9___700,,,");
  g.step();
  EXPECT_TRUE(instances_of(g.state(), "daily_row_o").empty());
  g.tap("daily_day_o", 3);   // yesterday's are there to watch
  g.reply(g.sent.back().id, 0, 200, "1___Bob___9___700,,,");
  g.step();
  EXPECT_EQ(instances_of(g.state(), "daily_row_o").size(), 1u);
}

TEST(TransferCode, ItsDataComeBackAndAnyDamageIsRefused) {
  TransferData d;
  d.save = 46;
  d.total_time = 123456;
  d.name = "Ann Lee ü";
  d.total_moves = 4000;
  d.total_hints = 7;
  d.time_played = 99999;
  d.levels = {{1, true, 9, 4, 3, 0}, {2, false, 0, 0, 0, 2}, {45, true, 600, 120, 1, 5}};
  d.days = {{20808, 3, 0}, {20809, 0, 2}, {20811, 1, 3}};
  d.streak_current = 2;
  d.streak_best = 9;
  d.streak_last = 20811;
  d.results = {{20809, 9, 400}, {20811, 12, 3000}};
  const std::string code = make_transfer_code(d);
  EXPECT_EQ(code.rfind("ZV1", 0), 0u);
  EXPECT_LT(code.size(), 120u);
  const CodeReading back = read_transfer_code(code);
  ASSERT_EQ(back.error, CodeError::None);
  EXPECT_EQ(back.data, d);
  // Spaces, dashes, line breaks and lower case, as a copy may bring them.
  std::string spaced;
  for (std::size_t i = 0; i < code.size(); ++i) spaced += (i % 5 == 4 ? "- " : "") + std::string(1, std::tolower(code[i]));
  EXPECT_EQ(read_transfer_code(" " + spaced + "\n").data, d);
  EXPECT_EQ(read_transfer_code(make_transfer_code({})).data, TransferData{});
  // Every character changed, one at a time, and the code cut short: refused.
  const std::string digits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  for (std::size_t i = 3; i < code.size(); ++i) {
    std::string bad = code;
    bad[i] = digits[(digits.find(bad[i]) + 7) % digits.size()];
    EXPECT_EQ(read_transfer_code(bad).error, CodeError::Damaged) << i;
  }
  EXPECT_EQ(read_transfer_code(code.substr(0, code.size() - 2)).error, CodeError::Damaged);
  EXPECT_EQ(read_transfer_code("ZV1" + code.substr(3) + "0").error, CodeError::Damaged);
  EXPECT_EQ(read_transfer_code("ZV1!!!").error, CodeError::Damaged);
  for (const char* foreign : {"", "hello", "https://example.com/ZV1", "ZX1ABC", "ZVA12"})
    EXPECT_EQ(read_transfer_code(foreign).error, CodeError::Foreign) << foreign;
  EXPECT_EQ(read_transfer_code("ZV2" + code.substr(3)).error, CodeError::Newer);
}

// The files of a data folder the transfer code speaks for.
std::string kept_files(DailyGame& g) {
  std::string out;
  for (const char* name : {"save.ini", "records.ini", kDailyFile})
    out += std::string(name) + ":\n" + g.rt().files()->read(name).value_or("(none)") + "\n";
  return out;
}

TEST(DailyHabits, ATransferCodeTakesEverythingOverToAnotherDataFolder) {
  const std::string today = "2026-12-24";
  DailyGame a(today);
  a.data.write("save.ini", "[SAVE]\n1=12\n2=754\n3=Ann\n");
  a.data.write("records.ini", "[LEVEL3]\nsolved=1\ntime=19\nmoves=7\nstars=2\nhints=1\n[TOTAL]\nmoves=80\nhints=1\nplayed=300\n");
  a.start(today);
  a.open_daily();
  a.play_par(today);
  a.step(40);
  const auto own_moves = a.object("daily_ranking_o")["own_moves"];
  note_solved_later(a.rt(), {2026, 12, 3}, 2);
  a.run("goto transfer_room\nstep 2");
  const std::string code = a.object("transfer_o")["code"];

  DailyGame b(today, "phone-2");
  b.data.write("records.ini", "[SOUND]\nmuted=1\n[LEVEL1]\nsolved=1\ntime=5\nmoves=3\nstars=3\n");
  b.start(today, "phone-2");
  b.step(70);
  b.run("goto stats_room\nstep 2");
  b.tap("transfer_button_o");
  ASSERT_EQ(b.rt().screen(), "transfer_room");
  const std::string b_before = kept_files(b);

  // A damaged code, and one that is not ours: refused, and nothing changes.
  std::string damaged = code;
  damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
  struct Refused {
    std::string code;
    const char* message;
  };
  for (const Refused& r : {Refused{damaged, "That code is damaged: its checksum does not match. Nothing was changed."},
                           Refused{"my progress please", "That is not a Zorvanta transfer code. Nothing was changed."}}) {
    b.tap("transfer_enter_o");
    ASSERT_EQ(b.sim->dialogs().pending().back().prompt, TransferPanel::kPrompt);
    b.run("answer last accept " + nlohmann::json(r.code).dump() + "\nstep 2");
    EXPECT_EQ(b.object("transfer_o")["message"], r.message);
    EXPECT_EQ(b.rt().spoken(), r.message);
    EXPECT_EQ(kept_files(b), b_before);
  }

  // The code itself, and a no: nothing changes; a yes takes it over.
  b.tap("transfer_enter_o");
  b.run("answer last accept " + nlohmann::json(code).dump() + "\nstep 2");
  ASSERT_EQ(b.sim->dialogs().pending().back().prompt, TransferPanel::kQuestion);
  b.run("answer last no\nstep 2");
  EXPECT_EQ(kept_files(b), b_before);
  b.tap("transfer_enter_o");
  b.run("answer last accept " + nlohmann::json(code).dump() + "\nstep 2\nanswer last yes\nstep 2");
  EXPECT_EQ(b.object("transfer_o")["code"], code) << "the same progress, records and daily results";
  EXPECT_EQ(b.state()["save"], 12);
  EXPECT_EQ(b.state()["fintimer"], 754);
  EXPECT_EQ(b.state()["namelocal"], "Ann");
  EXPECT_TRUE(b.sim->game().records().muted) << "the sound switch stays the device's";
  EXPECT_FALSE(b.sim->game().records().level(1)->solved);
  EXPECT_EQ(b.sim->game().records().level(3)->fewest_moves, 7);
  // What a later start reads: the streak, the day's result (not this
  // device's to send) and the calendar's marks.
  b.start(today, "phone-2");
  b.open_daily();
  b.tap("daily_rank_button_o", 3);
  const auto list = b.object("daily_ranking_o");
  EXPECT_EQ(list["streak"], 1);
  EXPECT_EQ(list["queued"], 0);
  EXPECT_EQ(list["own_moves"], own_moves);
  EXPECT_EQ(b.sent.size(), 1u) << "the list, and no submit";
  b.tap("daily_calendar_button_o");
  EXPECT_EQ(instances_of(b.state(), "calendar_day_o")[2]["later"], 2);
}

}  // namespace
}  // namespace zv
