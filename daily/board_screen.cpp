#include "daily/board_screen.h"

#include <algorithm>
#include <cmath>

#include "daily/daily_record.h"
#include "game/text.h"
#include "puzzle/blocks.h"
#include "puzzle/completion.h"
#include "puzzle/level_actions.h"
#include "screens/look.h"

namespace zv {

namespace {

// The slide of a block whose target moved by (dx, dy), one cell.
std::optional<Move> slide_of(double dx, double dy) {
  if (nearly_equal(std::fabs(dx) + std::fabs(dy), 100) && (nearly_zero_or_less(std::fabs(dx)) || nearly_zero_or_less(std::fabs(dy)))) {
    if (dx < -kEpsilon) return Move::Left;
    if (dx > kEpsilon) return Move::Right;
    return dy < 0 ? Move::Up : Move::Down;
  }
  return std::nullopt;
}

}  // namespace

void DailyBoard::on_create(Object& self) {
  Runtime& rt = self.runtime();
  level_ = &play_.level_of(play_.today(rt));
  play_.play(level_);
  LevelController::on_create(self);   // a new board: not ended
  play_.game().set_screen_level(kDailyScreen, &play_.board_level);
  start_visit(play_.game(), 0);        // moves and undo count from here
  play_.game().state().paus = 0;
  for (const PlacedColour& b : level_blocks(level_->level.file))
    rt.create(std::string(colour_kind(b.colour)), double(b.x), double(b.y));
  const ScreenPoint m = level_marker(level_->level.file);
  rt.create(kMarkerKind, double(m.x), double(m.y));
  marker_x_ = m.x;
  marker_y_ = m.y;
  for (const auto& o : rt.objects())
    if (const Block* b = o->alive() ? o->as<Block>() : nullptr) targets_[o->id()] = {b->TargetX, b->TargetY};
}

void DailyBoard::on_step(Object& self) {
  ++frames_;
  if (done_) return;
  Runtime& rt = self.runtime();
  // Blocks whose target changed this frame. This object comes before the
  // blocks it made, so a block that began a slide has not moved yet.
  struct Change {
    Move move;
    double from_x, from_y, to_x, to_y;
  };
  std::vector<Change> changes;
  bool set_back = false;
  for (const auto& o : rt.objects()) {
    const Block* b = o->alive() ? o->as<Block>() : nullptr;
    if (!b) continue;
    auto [it, fresh] = targets_.try_emplace(o->id(), b->TargetX, b->TargetY);
    const double dx = b->TargetX - it->second.first, dy = b->TargetY - it->second.second;
    if (fresh || (nearly_zero_or_less(std::fabs(dx)) && nearly_zero_or_less(std::fabs(dy)))) continue;
    const std::optional<Move> m = slide_of(dx, dy);
    // A block that stands on its new cell at once was put there, not slid.
    if (!m || b->at_rest(*o)) set_back = true;
    else changes.push_back({*m, it->second.first, it->second.second, b->TargetX, b->TargetY});
    it->second = {b->TargetX, b->TargetY};
  }
  const Object* marker = rt.first(kMarkerKind);
  // Several slides in one frame (keys) go in the order the empty cell passed on.
  double ex = marker_x_, ey = marker_y_;
  while (!set_back && !changes.empty()) {
    auto next = std::find_if(changes.begin(), changes.end(), [&](const Change& c) {
      return nearly_equal(c.to_x, ex) && nearly_equal(c.to_y, ey);
    });
    if (next == changes.end()) {
      set_back = true;
      break;
    }
    slides_.push_back({frames_, next->move});
    ex = next->from_x;
    ey = next->from_y;
    changes.erase(next);
  }
  if (marker && !set_back && !(nearly_equal(marker->x, ex) && nearly_equal(marker->y, ey))) set_back = true;
  // The board was set back to its start (a restart): the run starts over,
  // with the slides made since, as the level's own count of moves has it.
  if (set_back) slides_.clear();
  const auto since_restart = static_cast<std::size_t>(std::max(0, play_.game().state().visit.moves));
  if (slides_.size() > since_restart)
    slides_.erase(slides_.begin(), slides_.end() - static_cast<std::ptrdiff_t>(since_restart));
  if (marker) {
    marker_x_ = marker->x;
    marker_y_ = marker->y;
  }
}

void DailyBoard::on_released_anywhere(Object& self) {
  if (!done_) self.set_timer(kGoalCheck, 20);
}

void DailyBoard::on_timer(Object& self, int timer) {
  Runtime& rt = self.runtime();
  if (timer == kGoalCheck) {
    if (!done_ && goal_met(rt)) finish(self);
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
  end_level(play_.game().state());
  done_ = true;
  // The same replay the service makes; a run it refuses is not kept.
  // The goal test runs before this frame's update has counted it.
  result_ = daily::check_run(level_->puzzle.board, level_->puzzle.goal, slides_, frames_ + 1);
  self.set_timer(kCompletion, 15);
}

void DailyBoard::on_draw(Object& self, Canvas& canvas) {
  const Runtime& rt = self.runtime();
  canvas.draw_sprite("time_stg_s", 0, 190, 50);
  use_label_style(canvas, rt);
  const std::int64_t seconds = done_ ? result_.seconds : frames_ / daily::kFramesPerSecond;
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
