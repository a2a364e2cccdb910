#include "puzzle/level_play.h"

#include <cmath>

#include "game/vibration.h"
#include "puzzle/blocks.h"
#include "puzzle/completion.h"

namespace zv {

namespace {

// The cell of a screen position on the level's lattice, or nothing.
std::optional<std::pair<int, int>> cell_at(const LevelFile& file, double x, double y) {
  const double c = (x - file.origin_x) / 100, r = (y - file.origin_y) / 100;
  if (!nearly_equal(c, std::round(c)) || !nearly_equal(r, std::round(r))) return std::nullopt;
  return std::pair{static_cast<int>(std::lround(c)), static_cast<int>(std::lround(r))};
}

// The block view resting on, or gliding to, a screen position.
Block* view_at(Runtime& rt, ScreenPoint p) {
  for (const auto& o : rt.objects()) {
    Block* b = o->alive() ? o->as<Block>() : nullptr;
    if (b && nearly_equal(b->TargetX, p.x) && nearly_equal(b->TargetY, p.y)) return b;
  }
  return nullptr;
}

}  // namespace

LevelPlay::LevelPlay(Game& game, const Level& level, Object& controller)
    : game_(game),
      level_(level),
      controller_(controller),
      goal_(GoalPattern::from_grid(level.file.goal)),
      run_(Board::from_grid(level.file.board)) {}

std::string LevelPlay::standing() const {
  std::string out;
  for (std::size_t i = 0; i < log().size(); ++i) {
    if (!undoes_[i])
      out += move_letter(log()[i].move);
    else if (!out.empty())
      out.pop_back();
  }
  return out;
}

bool LevelPlay::open() const {
  const GameState& s = game_.state();
  // Frozen while paus is set and for the rest of the frame in which the
  // level ended; and nothing a finger could press reaches the board while
  // the game is held.
  return s.paus == 0 && !s.level_ended && !game_.runtime().held();
}

bool LevelPlay::press(const Object& block) {
  const Block* view = block.as<Block>();
  if (!view || !board().has_empty()) return false;
  const auto cell = cell_at(level_.file, view->TargetX, view->TargetY);
  if (!cell) return false;
  // The slide whose block stands on this cell, seen from the empty cell.
  const int dc = cell->first - board().empty_col(), dr = cell->second - board().empty_row();
  for (const SlideInfo& s : kSlides)
    if (s.dc == dc && s.dr == dr) return make(*move_from_letter(s.letter), false);
  return false;
}

bool LevelPlay::slide_by_key(Move move) {
  if (!make(move, false)) return false;
  start_goal_check();
  return true;
}

bool LevelPlay::undo() {
  const std::string slides = standing();
  if (slides.empty() || !make(opposite(*move_from_letter(slides.back())), true)) return false;
  start_goal_check();
  return true;
}

bool LevelPlay::make(Move move, bool undoes) {
  if (!open()) return false;
  const ScreenPoint to = position(board().empty_col(), board().empty_row());
  if (!run_.slide(move, frame())) return false;
  // The block that slid left the cell that is empty now.
  const ScreenPoint from = position(board().empty_col(), board().empty_row());
  if (Block* view = view_at(game_.runtime(), from)) view->glide_to(to.x, to.y);
  show_marker();
  buzz(game_, kSlideBuzzMs);
  undoes_.push_back(undoes);
  LevelVisit& visit = game_.state().visit;
  visit.moves = static_cast<int>(log().size());
  ++visit.slides_made;
  return true;
}

void LevelPlay::restart() {
  run_.restart();
  undoes_.clear();
  for (const auto& o : game_.runtime().objects())
    if (Block* b = o->alive() ? o->as<Block>() : nullptr) b->return_to_start(*o);
  show_marker();
  game_.state().visit.moves = 0;
}

void LevelPlay::show_marker() {
  if (!board().has_empty()) return;
  const ScreenPoint empty = position(board().empty_col(), board().empty_row());
  game_.runtime().each(kMarkerKind, [&](Object& marker) {
    marker.x = empty.x;
    marker.y = empty.y;
  });
}

bool LevelPlay::covers(const GoalEntry& entry) const {
  const auto cell = cell_at(level_.file, entry.x, entry.y);
  return cell && run_.covers(goal_, cell->first, cell->second, frame());
}

void LevelPlay::start_goal_check() { controller_.set_timer(LevelController::kGoalCheck, kGoalCheckFrames); }

void LevelPlay::resumed() {
  if (release_waits_) start_goal_check();
  release_waits_ = false;
}

}  // namespace zv
