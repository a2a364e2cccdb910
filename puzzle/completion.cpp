#include "puzzle/completion.h"

#include "game/progress.h"
#include "game/vibration.h"
#include "puzzle/blocks.h"
#include "puzzle/level_actions.h"

namespace zv {

bool end_level(GameState& state) {
  if (state.level_ended) return false;
  state.level_ended = true;
  return true;
}

void finish_stg(Game& game) {
  if (!end_level(game.state())) return;
  Runtime& rt = game.runtime();
  for (Colour c : kColours) rt.each(colour_kind(c), [](Object& b) { b.set_sprite(kSolvedLook); });
  if (!rt.sound_playing("win_m")) rt.play_sound("win_m");
  buzz(game, kSolveBuzzMs);
  GameState& s = game.state();
  s.paus = 1;
  s.fintimer += s.time1;
  for (const auto& o : rt.objects())
    if (o->alive() && o->as<LevelController>()) o->set_timer(LevelController::kCompletion, 15);
}

void start_goal_check(Game& game) {
  for (const auto& o : game.runtime().objects())
    if (o->alive() && o->as<LevelController>()) o->set_timer(LevelController::kGoalCheck, 20);
}

bool entry_met(const Runtime& rt, const GoalEntry& entry) {
  for (Object* b : rt.all(entry.kind))
    if (nearly_equal(b->x, entry.x) && nearly_equal(b->y, entry.y)) return true;
  return false;
}

bool LevelController::goal_met(const Runtime& rt) const {
  for (const GoalEntry& entry : level_.goal)
    if (!entry_met(rt, entry)) return false;
  return true;
}

void LevelController::on_timer(Object& self, int timer) {
  if (timer == kGoalCheck) {
    if (goal_met(self.runtime())) {
      if (!game_.state().level_ended) note_level_end(game_, true);
      finish_stg(game_);
    }
    return;
  }
  if (timer != kCompletion) return;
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
