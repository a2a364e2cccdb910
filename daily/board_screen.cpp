/*
 * Plays a daily puzzle on top of the level controller, which supplies the move log and the frame
 * of the solve. Creation picks the day's level and sets out its blocks and marker, the end of the
 * level judges the run and stores the outcome, and completion leads to the next screen. The level
 * chosen at creation serves all the later steps, and day_ decides where the outcome goes.
 */
#include "daily/board_screen.h"

#include "daily/daily_record.h"
#include "puzzle/blocks.h"
#include "puzzle/level_actions.h"
#include "screens/look.h"

namespace zv {

void DailyBoard::on_create(Object& self) {
  Runtime& rt = self.runtime();
  // Keeps a pointer to the level that play_ returns by reference, so that level has to outlive
  // this screen.
  daily_ = &play_.level_of(day_ == DailyBoardDay::Today ? play_.today(rt) : play_.past_day(rt));
  // The base controller was given board_level at construction, so the day's level goes in before
  // its on_create runs.
  play_.board_level = daily_->level;
  LevelController::on_create(self);   // a new board and its play
  start_visit(play_.game(), 0);        // moves count from here
  play_.game().state().paus = 0;
  for (const PlacedColour& b : level_blocks(daily_->level.file))
    rt.create(std::string(colour_kind(b.colour)), double(b.x), double(b.y));
  const ScreenPoint m = level_marker(daily_->level.file);
  rt.create(kMarkerKind, double(m.x), double(m.y));
}

void DailyBoard::on_level_end(LevelEnd how) {
  if (how != LevelEnd::Solved) return;
  // The same replay the service makes; a run it refuses is not kept.
  result_ = daily::check_run(daily_->puzzle.board, daily_->puzzle.goal, play().log(), solved_frame());
  // An unproven run leaves here, before any mark, record or queue entry is made.
  if (!result_.proven) return;
  Runtime& rt = game_.runtime();
  const int stars = stars_for(result_.moves, daily_->puzzle.par, false);
  if (day_ == DailyBoardDay::Past) {
    note_solved_later(rt, daily_->puzzle.date, stars);
    return;
  }
  const DailyRecord record{daily::format_date(daily_->puzzle.date), result_.moves, result_.frames,
                           daily::format_run(play().log()), true};
  // The record is queued only if keep_daily_play accepts it; the day's mark is noted either way.
  if (keep_daily_play(rt, record)) play_.queue().add(record);
  note_solved_on_the_day(rt, daily_->puzzle.date, stars);
}

void DailyBoard::complete(Object& self) {
  game_.state().paus = 0;
  if (day_ == DailyBoardDay::Past) {
    const daily::Date& d = daily_->puzzle.date;
    // Reopens the calendar on the month of the board just played: a board of 17 March leads back
    // to March.
    play_.calendar_month = daily::Date{d.year, d.month, 1};
    self.runtime().goto_screen(kCalendarScreen);
    return;
  }
  play_.showing_yesterday = false;
  self.runtime().goto_screen(kDailyRankScreen);
}

// The clock comes from the frame count until the solve, then stays at the result's seconds while
// frames run on. One is taken off the count, so at 60 frames a second frame 60 still shows 0 and
// frame 61 shows 1.
void DailyBoard::on_draw(Object& self, Canvas& canvas) {
  const Runtime& rt = self.runtime();
  canvas.draw_sprite("time_stg_s", 0, 190, 50);
  use_label_style(canvas, rt);
  // The frames played so far: the updates of this screen.
  const std::int64_t seconds = solved_frame() ? result_.seconds : (play().frame() - 1) / kFramesPerSecond;
  canvas.draw_text(200, 50, std::to_string(seconds));
  canvas.set_font("font1");
  canvas.draw_text(470, 40, daily::format_date(daily_->puzzle.date));
  canvas.draw_text(470, 80, "Par " + std::to_string(daily_->puzzle.par));
  canvas.draw_text(325, 130, "Moves " + std::to_string(play().log().size()));
}

void DailyBoard::describe(FieldSink& out) const {
  // Before on_create there is no level yet, so the date is empty and par is 0.
  out.text("date", daily_ ? daily::format_date(daily_->puzzle.date) : "");
  out.number("par", daily_ ? daily_->puzzle.par : 0);
  out.number("moves", static_cast<double>(play().log().size()));
  out.text("run", daily::format_run(play().log()));
  out.number("done", solved_frame() != 0);
  out.number("proven", result_.proven);
  out.number("frames", static_cast<double>(result_.frames));
  out.number("seconds", static_cast<double>(result_.seconds));
}

}  // namespace zv
