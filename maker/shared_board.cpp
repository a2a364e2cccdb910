/*
 * Plays the level held by Maker::playing() on the ordinary level controller and shows the outcome.
 * on_create() builds the board from the code's level, on_level_end() turns a solve into a
 * SharedResult for Maker::solved(), and complete() opens the won screen. There SharedResultText
 * draws what the Maker kept, so the two screens share data through the Maker alone. The functions
 * at the end go back, replay or share using the same playing level.
 */
#include "maker/shared_board.h"

#include "game/text.h"
#include "maker/look.h"
#include "puzzle/blocks.h"
#include "puzzle/level_actions.h"
#include "screens/look.h"
#include "screens/rating.h"

namespace zv {

void SharedBoard::on_create(Object& self) {
  Runtime& rt = self.runtime();
  const SharedLevel& shared = maker_.playing();
  Level level = make_level(0, code_level_file(shared.level, 0, shared.solution));
  level.gives_hints = true;
  // The controller was constructed on maker_.board_level, so the level must be in place before the
  // base on_create() sets up the play.
  maker_.board_level = std::move(level);
  LevelController::on_create(self);   // a new board and its play
  start_visit(game_, 0);               // moves count from here, against the proven par
  // The visit was started for level 0, so the par comes from the code's level.
  game_.state().visit.par = shared.level.par;
  game_.state().paus = 0;
  // A negative value means not solved yet, and seconds() then follows the running play.
  solved_seconds_ = -1;
  for (const PlacedColour& b : level_blocks(level_.file))
    rt.create(std::string(colour_kind(b.colour)), double(b.x), double(b.y));
  const ScreenPoint m = level_marker(level_.file);
  rt.create(kMarkerKind, double(m.x), double(m.y));
}

// The frame is tested for equality, one second into the play, so that the line is not said again
// on each later frame.
void SharedBoard::on_step(Object& self) {
  LevelController::on_step(self);
  // After the screen's title, a screen reader hears the level's name and par.
  if (play().frame() != kFramesPerSecond) return;
  const SharedLevel& shared = maker_.playing();
  const std::string& name = shared.level.name;
  // A named level is said as "bow tie, par 5", one without a name as "par 5".
  self.runtime().say((name.empty() ? "" : name + ", ") + "par " + std::to_string(shared.level.par));
}

std::int64_t SharedBoard::seconds() const {
  // Whole seconds, rounded down from a frame count that starts at 1: at 60 frames a second, frames
  // 1 to 60 give 0 and frame 61 gives 1. Once solved, the fixed value is shown while the board
  // waits for its won screen.
  return solved_seconds_ >= 0 ? solved_seconds_ : (play().frame() - 1) / kFramesPerSecond;
}

void SharedBoard::on_level_end(LevelEnd how) {
  // An end without a solve leaves no result and stores nothing.
  if (how != LevelEnd::Solved) return;
  LevelVisit& visit = game_.state().visit;
  // Taken from the frame of the solve by the same rounding as seconds(), so the kept time agrees
  // with the timer on the board.
  solved_seconds_ = (solved_frame() - 1) / kFramesPerSecond;
  const SharedLevel& shared = maker_.playing();
  SharedResult result;
  result.code = shared.code;
  result.name = shared.level.name;
  result.moves = visit.moves;
  result.par = shared.level.par;
  // One hint is enough to lower the rating: 5 moves at par 5 earn 3 stars without a hint and 2
  // with one.
  result.hinted = visit.hints > 0;
  result.stars = visit.stars = stars_for(visit.moves, result.par, result.hinted);
  result.seconds = static_cast<double>(solved_seconds_);
  // Handed over at the solve rather than in complete(), so the result is kept even if the player
  // leaves before the won screen opens.
  maker_.solved(game_.runtime(), result);
}

void SharedBoard::complete(Object& self) {
  game_.state().paus = 0;
  self.runtime().goto_screen(kSharedWonScreen);
}

void SharedBoard::on_draw(Object& self, Canvas& canvas) {
  const Runtime& rt = self.runtime();
  canvas.draw_sprite("time_stg_s", 0, 190, 50);
  use_label_style(canvas, rt);
  canvas.draw_text(200, 50, std::to_string(seconds()));
}

void SharedBoard::describe(FieldSink& out) const {
  out.text("code", maker_.playing().code);
  out.number("par", maker_.playing().level.par);
  out.number("moves", static_cast<double>(play().log().size()));
  out.number("seconds", static_cast<double>(seconds()));
  out.number("done", solved_frame() != 0);
}

namespace {

// The play just made: the level's name, its stars, moves against par, the
// time and the level's bests; and what became of a Share.
class SharedResultText : public Behaviour {
 public:
  explicit SharedResultText(Maker& maker) : maker_(maker) {}
  // Clears what an earlier screen left, so the notice drawn here comes from a Share on this
  // screen.
  void on_create(Object&) override { maker_.forget_notice(); }
  void on_draw(Object& self, Canvas& canvas) override {
    const Runtime& rt = self.runtime();
    const SharedResult& r = maker_.last_result();
    // The last result may belong to another level, or be the default one with 0 moves. In both
    // cases the screen shows the par instead of a result.
    const bool played = r.code == maker_.playing().code && r.moves > 0;
    const std::string& name = maker_.playing().level.name;
    maker_text(canvas, rt, self.x, self.y, name.empty() ? "Shared level" : name, label_font(rt));
    if (!played) {
      maker_text(canvas, rt, self.x, self.y + 80, "Par " + std::to_string(maker_.playing().level.par), "font1");
    } else {
      draw_rating(canvas, r.stars, self.x, self.y + 100, 64, 1);
      maker_text(canvas, rt, self.x, self.y + 150,
                 "Moves " + std::to_string(r.moves) + ", par " + std::to_string(r.par), "font1");
      maker_text(canvas, rt, self.x, self.y + 195, "Time " + String_Timer(r.seconds), "font1");
      // best stays unsolved when the entry could not be read back after the solve, and its zeros
      // are then not drawn.
      if (r.best.solved)
        maker_text(canvas, rt, self.x, self.y + 240,
                   "Best " + std::to_string(r.best.fewest_moves) + " moves, " + String_Timer(r.best.best_time), "font1");
    }
    draw_notice(canvas, rt, self.x, self.y + 320, maker_.notice(), maker_.shown_code());
  }
  void describe(FieldSink& out) const override {
    const SharedResult& r = maker_.last_result();
    out.number("moves", r.moves);
    out.number("stars", r.stars);
    out.number("seconds", r.seconds);
    out.number("best_moves", r.best.fewest_moves);
    out.number("best_time", r.best.best_time);
    out.text("notice", maker_.notice());
  }

 private:
  Maker& maker_;
};

}  // namespace

std::unique_ptr<Behaviour> make_shared_result(Maker& maker) { return std::make_unique<SharedResultText>(maker); }

bool leave_shared(Maker& maker) {
  maker.game().state().paus = 0;   // never left frozen
  maker.game().runtime().goto_screen(maker.back_to());
  return true;
}

bool play_shared_again(Maker& maker) {
  // Going through play() compares the level with the draft again, so a replay counts for the draft
  // as it stands now. Back still leads to the same screen.
  maker.play(maker.game().runtime(), maker.playing(), maker.back_to());
  return true;
}

bool share_shared(Maker& maker) {
  maker.share(maker.game().runtime(), maker.playing());
  return true;
}

}  // namespace zv
