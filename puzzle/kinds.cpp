// Puzzle play: the five block kinds, the marker, the level controllers
// control_1 … control_45 and the level-screen furniture.
#include "game/game.h"
#include "puzzle/blocks.h"
#include "puzzle/completion.h"
#include "puzzle/goal_display.h"
#include "puzzle/level_screen.h"

namespace zv {

namespace {

class Marker : public Behaviour {
 public:
  void on_create(Object& self) override { self.alpha = 0.2; }
};

class Decoration : public Behaviour {
 public:
  void on_create(Object& self) override { self.depth = -100; }
};

}  // namespace

void register_puzzle_kinds(Runtime& rt, Game& game) {
  for (Colour c : kColours) {
    const bool blue = c == Colour::Blue;  // the blue kind also sets the frame rate
    rt.add_kind({std::string(colour_kind(c)), "block_" + std::string(colour_name(c)) + "_s", 0, true,
                 [&game, blue] { return std::make_unique<Block>(game, blue); }});
  }
  rt.add_kind({kMarkerKind, "empty_s", 0, true, [] { return std::make_unique<Marker>(); }});
  rt.add_kind({"yloo_mini", "yloo_mini_s", -100, true, [] { return std::make_unique<Decoration>(); }});

  for (const Level& level : game.levels().levels) {
    const Level* l = &level;
    rt.add_kind({controller_kind(level.number), "", 0, true,
                 [&game, l] { return std::make_unique<LevelController>(game, *l); }});
  }
  rt.add_kind({"time_stg_o", "time_stg_s", -1000, true, [&game] { return std::make_unique<LevelTimer>(game); }});
  rt.add_kind({"objectSkipLevel", "skip_s", 0, true, [&game] { return std::make_unique<SkipControl>(game); }});
  rt.add_kind({"giveup_o", "giveup_s", 0, true, [&game] { return std::make_unique<GiveUpControl>(game); }});
  rt.add_kind({"goal_marks_o", "", -10, true, [&game] { return std::make_unique<GoalMarks>(game); }});
  rt.add_kind({"goal_mini_o", "", -10, true, [&game] { return std::make_unique<GoalMiniature>(game); }});
  rt.add_kind({"goal_count_o", "", -10, true, [&game] { return std::make_unique<GoalCount>(game); }});
}

}  // namespace zv
