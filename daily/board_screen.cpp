#include "daily/board_screen.h"

#include "daily/daily_record.h"
#include "game/text.h"
#include "puzzle/blocks.h"
#include "puzzle/completion.h"
#include "screens/look.h"

namespace zv {

namespace {

// The slide that moved the marker by (dx, dy): the block moves the other way.
std::optional<Move> slide_of(double dx, double dy) {
  if (dx > kEpsilon) return Move::Left;
  if (dx < -kEpsilon) return Move::Right;
  if (dy > kEpsilon) return Move::Up;
  if (dy < -kEpsilon) return Move::Down;
  return std::nullopt;
}

}  // namespace

void DailyBoard::on_create(Object& self) {
  Runtime& rt = self.runtime();
  level_ = &play_.level_of(play_.today(rt));
  play_.play(level_);
  start_ = rt.frame();
  self.depth = -1000;
  play_.game().state().paus = 0;
  for (const PlacedColour& b : level_blocks(level_->level.file))
    rt.create(std::string(colour_kind(b.colour)), double(b.x), double(b.y));
  const ScreenPoint m = level_marker(level_->level.file);
  rt.create(kMarkerKind, double(m.x), double(m.y));
  marker_x_ = m.x;
  marker_y_ = m.y;
}

void DailyBoard::on_step(Object& self) {
  // A block starts at most one slide a frame, moving the marker at once.
  const Object* marker = self.runtime().first(kMarkerKind);
  if (done_ || !marker) return;
  if (std::optional<Move> m = slide_of(marker->x - marker_x_, marker->y - marker_y_))
    slides_.push_back({frame(self), *m});
  marker_x_ = marker->x;
  marker_y_ = marker->y;
}

void DailyBoard::on_released_anywhere(Object& self) {
  if (!done_) self.set_timer(kGoalCheck, 20);
}

void DailyBoard::on_timer(Object& self, int timer) {
  Runtime& rt = self.runtime();
  if (timer == kGoalCheck) {
    if (!done_ && LevelController(play_.game(), level_->level).goal_met(rt)) finish(self);
    return;
  }
  if (timer != kCompletion) return;
  if (result_.proven)
    keep_daily_play(rt, {daily::format_date(level_->puzzle.date), result_.moves, result_.frames,
                         daily::format_run(slides_), true});
  play_.showing_yesterday = false;
  play_.game().state().paus = 0;
  rt.goto_screen(kDailyRankScreen);
}

void DailyBoard::finish(Object& self) {
  Runtime& rt = self.runtime();
  for (Colour c : kColours) rt.each(colour_kind(c), [](Object& b) { b.set_sprite(kSolvedLook); });
  if (!rt.sound_playing("win_m")) rt.play_sound("win_m");
  play_.game().state().paus = 1;
  done_ = true;
  // The same replay the service makes; a run it refuses is not kept.
  result_ = daily::check_run(level_->puzzle.board, level_->puzzle.goal, slides_, frame(self));
  self.set_timer(kCompletion, 15);
}

void DailyBoard::on_draw(Object& self, Canvas& canvas) {
  const Runtime& rt = self.runtime();
  canvas.draw_sprite("time_stg_s", 0, 190, 50);
  use_label_style(canvas, rt);
  const std::int64_t seconds = done_ ? result_.seconds : frame(self) / daily::kFramesPerSecond;
  canvas.draw_text(200, 50, std::to_string(seconds));
  canvas.set_font("font1");
  canvas.draw_text(470, 40, daily::format_date(level_->puzzle.date));
  canvas.draw_text(470, 80, "Par " + std::to_string(level_->puzzle.par));
  canvas.draw_text(325, 130, "Moves " + std::to_string(slides_.size()));
}

void DailyBoard::describe(FieldSink& out) const {
  out.text("date", level_ ? daily::format_date(level_->puzzle.date) : "");
  out.number("par", level_ ? level_->puzzle.par : 0);
  out.number("moves", static_cast<double>(slides_.size()));
  out.text("run", daily::format_run(slides_));
  out.number("done", done_);
  out.number("proven", result_.proven);
  out.number("frames", static_cast<double>(result_.frames));
  out.number("seconds", static_cast<double>(result_.seconds));
}

}  // namespace zv
