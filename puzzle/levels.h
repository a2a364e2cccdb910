#pragma once
// The 45 levels as the game uses them: read from assets/levels/levelNN.txt
// at start-up, they give each level screen its objects and each level
// controller its goal pattern.

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "model/level_file.h"

namespace zv {

struct GoalEntry {
  std::string kind;  // blo_o, ylo_o, red_o, prpl_o, grn_o
  double x = 0, y = 0;
  Colour colour = Colour::Blue;
};

struct Level {
  int number = 0;
  LevelFile file;
  std::vector<GoalEntry> goal;
  // The hint helps on the 45 levels and on shared ones; not on the puzzle
  // of the day, whose ranking is the players' own.
  bool gives_hints = false;
};

// A level of the file, with its goal entries; `number` 0 for one that is not one of the 45.
Level make_level(int number, LevelFile file);

struct LevelContent {
  std::vector<Level> levels;  // levels[N - 1] is level N
  const Level* level(int number) const;
};

// Reads all 45 level files; null with "levelNN.txt:LINE: what" on a bad one.
std::unique_ptr<LevelContent> load_levels(const AssetSource& assets, std::string* error);

// The level's own objects on its screen: controller, blocks, marker and the
// goal marks, in creation order (the screen layout places the rest).
std::vector<Placement> level_placements(const Level& level);

// The controller kind of level N: control_1 … control_45.
std::string controller_kind(int level);

}  // namespace zv
