/*
 * Replays a run of slides on the board model, one run frame at a time, and draws the blocks
 * gliding after it. on_create takes the chosen run, or requests it and leaves the rest to
 * on_http_reply; both end in start, which checks the run and sets up the board and the views. From
 * then on on_step calls advance until the finish frame sets done_. The model in run_ moves a block
 * at once, while views_ holds the drawn places that catch up with it. The controls look the watch
 * up and change only its pause, its speed or its frame.
 */
#include "daily/watch_screen.h"

#include <algorithm>

#include "daily/ranking_reply.h"
#include "game/text.h"
#include "model/run_check.h"
#include "puzzle/blocks.h"
#include "screens/look.h"

namespace zv {

namespace {

constexpr const char* kWatchKind = "daily_watch_o";

std::string moves_text(int moves) { return std::to_string(moves) + (moves == 1 ? " move" : " moves"); }

RunWatch* watch_on(const Runtime& rt) {
  const Object* o = rt.first(kWatchKind);
  return o ? o->as<RunWatch>() : nullptr;
}

}  // namespace

void RunWatch::on_create(Object& self) {
  Runtime& rt = self.runtime();
  choice_ = play_.watch;
  if (!choice_) {
    message_ = "Nothing to watch";
    return;
  }
  // Set before start or on_draw can need it: both follow this pointer without a test, on_draw
  // whenever there is a choice.
  level_ = &play_.level_of(choice_->date);
  if (!choice_->run.empty()) {
    const auto slides = daily::parse_run(choice_->run);
    if (!slides) return fail(rt, "This run cannot be read");
    start(rt, *slides, choice_->frames);
    return;
  }
  message_ = "Loading...";
  // Kept to know the reply by; 0 means that no request waits.
  post_ = play_.request_run(rt, choice_->date, choice_->rank);
}

void RunWatch::on_http_reply(Object& self, const HttpReply& reply) {
  if (reply.id != post_ || post_ == 0) return;
  post_ = 0;
  Runtime& rt = self.runtime();
  std::optional<DailyRunReply> got;
  if (reply.status == 0 && reply.http_status == 200) got = read_daily_run_reply(reply.body);
  // No slides also when there was no reply to read, so past the next test got is certain to hold a
  // value.
  const auto slides = got ? daily::parse_run(got->run) : std::nullopt;
  if (!slides) return fail(rt, "The run could not be fetched");
  // The reply's own figures replace those of the choice before start, which announces the name and
  // the moves.
  choice_->name = got->row.name;
  choice_->moves = got->row.moves;
  choice_->frames = got->row.frames;
  start(rt, *slides, got->row.frames);
}

void RunWatch::fail(Runtime& rt, std::string why) {
  message_ = std::move(why);
  rt.say(message_);
}

// Nothing of the run is set up until the check has passed, so a refused run leaves started_ false
// and on_draw shows the message instead of a board.
void RunWatch::start(Runtime& rt, const std::vector<Slide>& slides, std::int64_t finish) {
  const daily::Puzzle& p = level_->puzzle;
  // Only what the board model proves is shown, as the service took it.
  if (!daily::check_run(p.board, p.goal, slides, finish).proven) return fail(rt, "This run proves nothing");
  message_.clear();
  goal_ = p.goal;
  run_ = BoardRun(p.board);
  slides_ = slides;
  finish_ = finish;
  views_.clear();
  // Each block starts at rest, its drawn place equal to its target.
  for (const PlacedColour& b : level_blocks(level_->level.file))
    views_.push_back({b.colour, double(b.x), double(b.y), double(b.x), double(b.y)});
  started_ = true;
  rt.say("Watching " + (choice_->rank == 0 ? std::string("your run") : choice_->name + "'s run") + ", " +
         moves_text(choice_->moves));
}

// The order within a frame matters: first the slides that start in it, then one glide step for all
// blocks, then the finish test. So a block begins to move in the very frame of its slide.
void RunWatch::advance(Runtime& rt) {
  if (!playing()) return;
  ++frame_;
  const LevelFile& file = level_->level.file;
  // Frames count from 1, as frame_ is raised first. The slides must be in frame order: one whose
  // frame had already passed would never match and would hold back all after it.
  for (; next_ < slides_.size() && slides_[next_].frame == frame_; ++next_) {
    const Board& b = run_.board();
    // Read before the slide, because the empty cell is where the block will go. With the gap in
    // column 2 and the block in column 1, this gives column 2, and the same question after the
    // slide gives column 1.
    const ScreenPoint to = cell_position(file, b.empty_col(), b.empty_row());
    run_.slide(slides_[next_].move, frame_);
    // The block that slid left the cell that is empty now.
    const ScreenPoint from = cell_position(file, run_.board().empty_col(), run_.board().empty_row());
    // Blocks are found by target, not by drawn place: one may still be gliding when its next slide
    // starts, but its target is already its cell on the model.
    for (View& v : views_)
      if (nearly_equal(v.tx, from.x) && nearly_equal(v.ty, from.y)) {
        v.tx = to.x;
        v.ty = to.y;
        break;
      }
  }
  for (View& v : views_) {
    v.x = slide_step(v.x, v.tx);
    v.y = slide_step(v.y, v.ty);
  }
  if (frame_ >= finish_) {
    done_ = true;
    rt.say("Solved: " + moves_text(choice_->moves) + ", " +
           String_Timer(static_cast<double>(daily::seconds_at(finish_))));
  }
}

void RunWatch::on_step(Object& self) {
  if (paused_) return;
  // At 8x the eight frames are all played in turn, so no slide is skipped; once the run is done,
  // the remaining calls do nothing.
  for (int i = 0; i < kSpeeds[speed_]; ++i) advance(self.runtime());
}

bool RunWatch::toggle_pause(Runtime& rt) {
  if (!playing()) return false;
  paused_ = !paused_;
  rt.say(paused_ ? "Paused" : "Playing");
  return true;
}

// Pauses, and plays the next slide out: until its block rests (or the goal
// test, after the last).
bool RunWatch::step_slide(Runtime& rt) {
  if (!playing()) return false;
  // Holds back on_step only. advance does not look at paused_, so the loop below still runs, and
  // the watch stays paused after it.
  paused_ = true;
  // With the next slide at frame 50 this plays to 50 + kSlideFrames, including any wait before it
  // and any slide that starts meanwhile, but not past the finish.
  const std::int64_t until =
      next_ < slides_.size() ? std::min(finish_, slides_[next_].frame + kSlideFrames) : finish_;
  while (playing() && frame_ < until) advance(rt);
  return true;
}

bool RunWatch::faster(Runtime& rt) {
  // Wraps round: index 3 (8x) is followed by (3 + 1) % 4 = 0, which is 1x. This works before the
  // run has started, too.
  speed_ = (speed_ + 1) % static_cast<int>(std::size(kSpeeds));
  rt.say("Speed " + std::to_string(kSpeeds[speed_]) + "x");
  return true;
}

void RunWatch::on_draw(Object& self, Canvas& canvas) {
  const Runtime& rt = self.runtime();
  use_label_style(canvas, rt);
  if (choice_) {
    canvas.draw_text(325, 40, choice_->rank == 0 ? "Your run" : std::to_string(choice_->rank) + ". " + choice_->name);
    canvas.set_font("font1");
    canvas.draw_text(325, 95, daily::format_date(choice_->date) + ", par " + std::to_string(level_->puzzle.par));
  }
  canvas.set_font("font1");
  if (!started_) {
    canvas.draw_text(325, 400, message_);
    use_label_style(canvas, rt);
    return;
  }
  canvas.draw_text(325, 140, "Moves " + std::to_string(next_) + "/" + std::to_string(slides_.size()) + "   " +
                                 String_Timer(static_cast<double>(daily::seconds_at(frame_))));
  if (done_) canvas.draw_text(325, 1040, "Solved");
  const bool solved = done_ && run_.solved(goal_, finish_);
  for (const View& v : views_)
    canvas.draw_sprite(solved ? kSolvedLook : "block_" + std::string(colour_name(v.colour)) + "_s", 0, v.x, v.y);
  for (const GoalEntry& e : level_->level.goal) {
    const LevelFile& file = level_->level.file;
    // From screen place to cell, 100 units a cell; the division drops the rest, so a mark at
    // origin_x + 250 is in column 2.
    const int c = (static_cast<int>(e.x) - file.origin_x) / 100, r = (static_cast<int>(e.y) - file.origin_y) / 100;
    canvas.draw_sprite("goal_mark_" + std::string(colour_name(e.colour)) +
                           (run_.covers(goal_, c, r, frame_) ? "_lit_s" : "_s"),
                       0, e.x, e.y);
  }
  use_label_style(canvas, rt);
}

void RunWatch::describe(FieldSink& out) const {
  out.text("date", choice_ ? daily::format_date(choice_->date) : "");
  out.number("rank", choice_ ? choice_->rank : 0);
  out.number("loading", post_ != 0);
  out.text("message", message_);
  out.number("frame", static_cast<double>(frame_));
  out.number("finish", static_cast<double>(finish_));
  out.number("slides", static_cast<double>(next_));
  out.number("paused", paused_);
  out.number("speed", kSpeeds[speed_]);
  out.number("done", done_);
  out.number("solved", done_ && run_.solved(goal_, finish_));
  out.text("board", started_ ? run_.board().to_grid().letters : "");
}

namespace {

class WatchControl : public Behaviour {
 public:
  explicit WatchControl(WatchAction action) : action_(action) {}
  void on_create(Object& self) override { show(self); }
  // Repeated at each step because the state can change elsewhere: the Step control pauses the
  // watch, and the Pause control must then show Play.
  void on_step(Object& self) override { show(self); }
  void on_pointer_released(Object& self) override {
    Runtime& rt = self.runtime();
    RunWatch* w = watch_on(rt);
    bool done = false;
    if (w) {
      switch (action_) {
        case WatchAction::Pause: done = w->toggle_pause(rt); break;
        case WatchAction::Step: done = w->step_slide(rt); break;
        case WatchAction::Speed: done = w->faster(rt); break;
      }
    }
    // Without a watch, or when it had nothing to do, the refusing sound is heard.
    rt.play_sound(done ? kClick : kRefused);
    show(self);
  }
  std::string focus_words() const override {
    switch (action_) {
      case WatchAction::Pause: return "Pause or play";
      case WatchAction::Step: return "Step one slide";
      case WatchAction::Speed: return "Speed";
    }
    return {};
  }

 private:
  // Pause shows Play while paused; Speed shows the speed.
  void show(Object& self) const {
    // Stops the animation so that the image chosen below stays.
    self.image_speed = 0;
    const RunWatch* w = watch_on(self.runtime());
    if (action_ == WatchAction::Pause) self.image_index = w && w->paused() ? 1 : 0;
    if (action_ == WatchAction::Speed) self.image_index = w ? w->speed_index() : 0;
  }
  WatchAction action_;
};

}  // namespace

std::unique_ptr<Behaviour> make_watch_control(WatchAction action) { return std::make_unique<WatchControl>(action); }

}  // namespace zv
