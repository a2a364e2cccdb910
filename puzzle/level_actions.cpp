/*
 * Gates each player action on the level's state, then hands it to the LevelPlay found through the
 * runtime. The visit in the game state ties the calls together: start_visit clears it, slides and
 * hints add to it, and note_level_end turns it into stars and saved records.
 */
#include "puzzle/level_actions.h"

#include "puzzle/completion.h"
#include "puzzle/hint.h"

namespace zv {

namespace {

// A true answer also proves that level_play is not null, so callers dereference it unchecked.
bool can_act(const Game& game) { return level_in_play(game) && !level_paused(game); }

// The hint's arrow points the way the block slides.
double arrow_angle(Move m) {
  switch (m) {
    case Move::Right: return 0;
    case Move::Up: return 90;
    case Move::Left: return 180;
    case Move::Down: return 270;
  }
  return 0;
}

void forget_hint(Runtime& rt) {
  rt.each(kHintMarkKind, [&](Object& o) { rt.destroy(o); });
}

}  // namespace

bool level_in_play(const Game& game) {
  const GameState& s = game.state();
  return level_play(game.runtime()) != nullptr && s.paus == 0 && !s.level_ended;
}

bool level_paused(const Game& game) { return game.runtime().hold_requested(); }

bool slide_toward(Game& game, Move move) { return can_act(game) && level_play(game.runtime())->slide_by_key(move); }

bool undo_slide(Game& game) { return can_act(game) && level_play(game.runtime())->undo(); }

bool restart_level(Game& game) {
  if (!can_act(game)) return false;
  LevelPlay& play = *level_play(game.runtime());
  play.restart();
  // A hint asked for before the first slide noted 0 moves, and a restart leaves the count at 0, so
  // its mark would not notice the restart by itself.
  forget_hint(game.runtime());
  play.start_goal_check();
  return true;
}

bool show_hint(Game& game) {
  if (!can_act(game)) return false;
  const LevelPlay& play = *level_play(game.runtime());
  const Level& level = play.level();
  // The puzzle of the day gives no hints: its ranking is the players' own.
  if (!level.gives_hints || !play.board().has_empty()) return false;
  // A way that surely works: every standing slide undone, then the recorded solution.
  const std::string standing = play.standing();
  // Undoing runs backwards with each slide reversed: standing Left, Up gives Down, Right, and then
  // the solution from the start position.
  std::string known;
  for (auto it = standing.rbegin(); it != standing.rend(); ++it) known += move_letter(opposite(*move_from_letter(*it)));
  known += level.file.solution;

  // The board as it will stand once every slide under way has ended.
  auto answer = hint_move(play.board(), play.goal(), known);
  if (!answer) return false;
  const ScreenPoint from =
      sliding_block(play.position(play.board().empty_col(), play.board().empty_row()), move_letter(answer->first));
  Runtime& rt = game.runtime();
  forget_hint(rt);
  Object& mark = rt.create(kHintMarkKind, from.x, from.y);
  mark.angle = arrow_angle(answer->first);
  // Counted only once an answer is shown, so a failed request does not cost the third star.
  ++game.state().visit.hints;
  return true;
}

void pause_level(Game& game) {
  if (!level_in_play(game) || level_paused(game)) return;
  Runtime& rt = game.runtime();
  rt.hold(true);
  rt.create(kPausePanelKind, 0, 0);
}

void resume_level(Game& game) {
  Runtime& rt = game.runtime();
  if (!rt.hold_requested()) return;
  rt.hold(false);
  rt.each(kPausePanelKind, [&](Object& o) { rt.destroy(o); });
  // Comes after the hold is lifted; it starts the goal test only if a release was noted during the
  // pause.
  if (LevelPlay* play = level_play(rt)) play->resumed();
}

// With par 7 the two-star limit is 7 + 4 = 11 moves; a hinted solve in 7 gets 2.
int stars_for(int moves, int par, bool hinted) {
  if (moves <= par && !hinted) return 3;
  if (moves <= par + (par + 1) / 2) return 2;
  return 1;
}

void start_visit(Game& game, int level) {
  LevelVisit& visit = game.state().visit;
  visit = LevelVisit{};
  visit.level = level;
  if (const Level* l = game.levels().level(level)) visit.par = static_cast<int>(l->file.solution.size());
}

void note_level_end(Game& game, bool solved) {
  GameState& s = game.state();
  LevelVisit& visit = s.visit;
  Records& records = game.records();
  LevelRecord* record = records.level(visit.level);
  if (!record) return;
  records.time_played += s.time1;
  // Restarting zeroes moves but not slides_made: 8 slides, a restart and 10 more add 18 here,
  // while the stars and fewest moves see 10.
  records.total_moves += visit.slides_made;
  records.total_hints += visit.hints;
  record->hints += visit.hints;
  if (solved) {
    visit.stars = stars_for(visit.moves, visit.par, visit.hints > 0);
    // On a first solve the stored bests mean nothing yet, so they are overwritten; solved must
    // therefore be set after these comparisons.
    if (!record->solved || s.time1 < record->best_time) record->best_time = s.time1;
    if (!record->solved || visit.moves < record->fewest_moves) record->fewest_moves = visit.moves;
    if (visit.stars > record->best_stars) record->best_stars = visit.stars;
    record->solved = true;
  }
  write_records(game.runtime(), records);
}

}  // namespace zv
