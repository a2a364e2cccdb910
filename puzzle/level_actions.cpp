#include "puzzle/level_actions.h"

#include <cmath>

#include "puzzle/blocks.h"
#include "puzzle/completion.h"
#include "puzzle/hint.h"
#include "puzzle/levels.h"

namespace zv {

namespace {

struct Step {
  double dx, dy;
};

Step step_of(Move m) {
  switch (m) {
    case Move::Left: return {-100, 0};
    case Move::Right: return {100, 0};
    case Move::Up: return {0, -100};
    case Move::Down: return {0, 100};
  }
  return {0, 0};
}

char letter_of(double dx, double dy) {
  if (dx < 0) return 'L';
  if (dx > 0) return 'R';
  return dy < 0 ? 'U' : 'D';
}

// The resting block whose target is (x, y), or null.
Object* block_at(Runtime& rt, double x, double y, Block** behaviour) {
  for (const auto& o : rt.objects()) {
    if (!o->alive() || !is_block_kind(o->kind())) continue;
    Block* b = o->as<Block>();
    if (b && nearly_equal(b->TargetX, x) && nearly_equal(b->TargetY, y)) {
      *behaviour = b;
      return o.get();
    }
  }
  return nullptr;
}

const Level* current_level(const Game& game) {
  if (const Level* level = game.levels().level(game.runtime().screen_index())) return level;
  return game.screen_level(game.runtime().screen());
}

bool can_act(const Game& game) { return level_in_play(game) && !level_paused(game); }

void forget_hint(Runtime& rt) {
  rt.each(kHintMarkKind, [&](Object& o) { rt.destroy(o); });
}

}  // namespace

bool level_in_play(const Game& game) {
  const GameState& s = game.state();
  return current_level(game) != nullptr && s.paus == 0 && !s.level_ended;
}

bool level_paused(const Game& game) { return game.runtime().hold_requested(); }

bool slide_toward(Game& game, Move move) {
  if (!can_act(game)) return false;
  Runtime& rt = game.runtime();
  Object* marker = rt.first(kMarkerKind);
  if (!marker) return false;
  const Step s = step_of(move);
  Block* block = nullptr;
  Object* o = block_at(rt, marker->x - s.dx, marker->y - s.dy, &block);
  if (!o || !block->at_rest(*o)) return false;
  block->slide(*o, s.dx, s.dy, true);
  start_goal_check(game);
  return true;
}

bool undo_slide(Game& game) {
  if (!can_act(game)) return false;
  Runtime& rt = game.runtime();
  LevelVisit& visit = game.state().visit;
  if (visit.slides.empty()) return false;
  const SlideRecord last = visit.slides.back();
  Object* marker = rt.first(kMarkerKind);
  for (const auto& o : rt.objects()) {
    if (!o->alive() || o->id() != last.block) continue;
    Block* b = o->as<Block>();
    if (!b || !marker || !b->at_rest(*o)) return false;
    // The cell it came from must still be the empty one.
    if (!nearly_equal(marker->x, b->TargetX - last.dx) || !nearly_equal(marker->y, b->TargetY - last.dy))
      return false;
    visit.slides.pop_back();
    b->slide(*o, -last.dx, -last.dy, false);
    start_goal_check(game);
    return true;
  }
  return false;
}

bool restart_level(Game& game) {
  if (!can_act(game)) return false;
  Runtime& rt = game.runtime();
  for (const auto& o : rt.objects()) {
    if (!o->alive()) continue;
    if (Block* b = o->as<Block>()) b->restart(*o);
    if (const Marker* m = o->as<Marker>()) m->restart(*o);
  }
  LevelVisit& visit = game.state().visit;
  visit.moves = 0;
  visit.slides.clear();
  forget_hint(rt);
  start_goal_check(game);
  return true;
}

bool show_hint(Game& game) {
  if (!can_act(game)) return false;
  const Level* level = current_level(game);
  // The puzzle of the day (no level number) gives no hints: its ranking is the players' own.
  if (level && level->number == 0) return false;
  Runtime& rt = game.runtime();
  Object* marker = rt.first(kMarkerKind);
  if (!level || !marker) return false;

  // The board as it will stand once every slide under way has ended.
  LetterGrid grid = level->file.board;
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.cols; ++c) {
      char& cell = grid.letters[static_cast<std::size_t>(r * grid.cols + c)];
      if (cell == kNoCellLetter) continue;
      const ScreenPoint p = cell_position(level->file, c, r);
      Block* b = nullptr;
      Object* o = block_at(rt, p.x, p.y, &b);
      cell = kMarkerLetter;
      if (o) {
        for (Colour colour : kColours)
          if (o->kind() == colour_kind(colour)) cell = colour_letter(colour);
      } else if (!nearly_equal(marker->x, p.x) || !nearly_equal(marker->y, p.y)) {
        return false;  // not a board the level can reach
      }
    }
  }
  // A way that surely works: every slide of this visit undone, then the recorded solution.
  const LevelVisit& visit = game.state().visit;
  std::string known;
  for (auto it = visit.slides.rbegin(); it != visit.slides.rend(); ++it) known += letter_of(-it->dx, -it->dy);
  known += level->file.solution;

  auto answer = hint_move(Board::from_grid(grid), GoalPattern::from_grid(level->file.goal), known);
  if (!answer) return false;
  const ScreenPoint empty{static_cast<int>(std::lround(marker->x)), static_cast<int>(std::lround(marker->y))};
  const ScreenPoint from = sliding_block(empty, move_letter(answer->first));
  Block* b = nullptr;
  Object* target = block_at(rt, from.x, from.y, &b);
  if (!target) return false;

  forget_hint(rt);
  Object& mark = rt.create(kHintMarkKind, from.x, from.y);
  const Step s = step_of(answer->first);
  mark.angle = s.dx > 0 ? 0 : s.dx < 0 ? 180 : s.dy < 0 ? 90 : 270;  // the arrow shows the slide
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
}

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
  records.total_moves += visit.slides_made;
  records.total_hints += visit.hints;
  record->hints += visit.hints;
  if (solved) {
    visit.stars = stars_for(visit.moves, visit.par, visit.hints > 0);
    if (!record->solved || s.time1 < record->best_time) record->best_time = s.time1;
    if (!record->solved || visit.moves < record->fewest_moves) record->fewest_moves = visit.moves;
    if (visit.stars > record->best_stars) record->best_stars = visit.stars;
    record->solved = true;
  }
  write_records(game.runtime(), records);
}

}  // namespace zv
