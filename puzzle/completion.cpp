#include "puzzle/completion.h"

#include "game/progress.h"
#include "game/vibration.h"
#include "puzzle/blocks.h"
#include "puzzle/level_actions.h"

namespace zv {

namespace {

// A won level: every block looks solved, the win sound plays, the board
// freezes and the controller's completion wait starts.
void finish_stg(Game& game, LevelController* controller) {
  Runtime& rt = game.runtime();
  for (Colour c : kColours) rt.each(colour_kind(c), [](Object& b) { b.set_sprite(kSolvedLook); });
  if (!rt.sound_playing("win_m")) rt.play_sound("win_m");
  buzz(game, kSolveBuzzMs);
  game.state().paus = 1;
  if (controller) controller->start_completion();
}

}  // namespace

bool end_level(Game& game, LevelEnd how) {
  GameState& s = game.state();
  if (s.level_ended) return false;
  s.level_ended = true;
  Runtime& rt = game.runtime();
  LevelController* controller = level_controller(rt);
  if (controller) controller->on_level_end(how);
  if (how == LevelEnd::GivenUp) {
    rt.play_sound("botton");
    rt.goto_screen(kLostScreen);
  } else {
    finish_stg(game, controller);
  }
  return true;
}

LevelController* level_controller(const Runtime& runtime) {
  for (const auto& o : runtime.objects())
    if (LevelController* c = o->alive() ? o->as<LevelController>() : nullptr) return c;
  return nullptr;
}

LevelPlay* level_play(const Runtime& runtime) {
  LevelController* c = level_controller(runtime);
  return c ? &c->play() : nullptr;
}

void LevelController::on_create(Object& self) {
  game_.state().level_ended = false;
  self_ = &self;
  level_play_.emplace(game_, level_, self);
}

void LevelController::on_timer(Object& self, int timer) {
  if (timer == kGoalCheck) {
    if (game_.state().level_ended || !level_play_->solved()) return;
    solved_frame_ = level_play_->frame();
    end_level(game_, LevelEnd::Solved);
    return;
  }
  if (timer == kCompletion) complete(self);
}

void LevelController::on_level_end(LevelEnd how) {
  // A skip or a give-up is no solve: no stars, but its time counts as played.
  note_level_end(game_, how == LevelEnd::Solved);
  GameState& s = game_.state();
  if (how != LevelEnd::GivenUp) s.fintimer += s.time1;   // a lost play's seconds come with the lost screen
}

void LevelController::complete(Object& self) {
  GameState& s = game_.state();
  const int n = level_.number;
  if (s.save < n + 1) {
    s.save = n + 1;
    write_progress(self.runtime(), s);
  }
  if (n < kLevelCount) {
    self.runtime().goto_screen(kWonScreen);
    s.paus = 0;
  } else {
    self.runtime().goto_screen(kClosingScreen);
  }
}

}  // namespace zv
