#pragma once
// Makes a level from a seed and a few parameters: the board's shape, the
// goal pattern (random cells with the level's colour counts, or given), the
// extra blocks, and a start layout made by a random walk of the empty cell
// away from a solved layout. Called by the level maker and the tests.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/board.h"
#include "model/shape.h"

namespace zv::levels {

// The screen area that board cells may use (reference points of blocks).
inline constexpr int kMinX = 50, kMaxX = 550, kMinY = 150, kMaxY = 750;

// The generator's parameters, written as "key=value" words (the `params`
// line of a level file): shape cols rows cut=WxH holes=N mask=ROWS
// counts=B,Y,R,P,G goal=ROWS origin=X,Y scramble=N extra=LETTERS budget=N
// picture=NAME starts=N longest=N shortest=N.
struct LevelParams {
  BoardShape shape;
  std::array<int, kColourCount> counts{};   // goal entries per colour
  std::string goal;                         // given goal, rows of letters joined by '/'
  std::optional<std::pair<int, int>> origin;   // default: centred on the screen area
  int scramble = 10;                        // random slides away from the solved layout
  std::string extra = "BYRPG";              // colours the other blocks are drawn from
  std::uint64_t budget_millions = 0;        // solver expansions; 0 keeps the default
  std::string picture;                      // what the goal draws; '_' in the text stands for a space
  int starts = 1;                           // starts tried (seeds seed, seed + 1, ...); the longest proven wins
  int longest = 0;                          // cap on the optimum taken while some start fits; 0: none
  int shortest = 0;                         // with it, the longest detour in shortest..longest wins
};

struct ParamsParse {
  std::optional<LevelParams> params;
  std::string error;
};
ParamsParse parse_params(std::string_view text);

struct Generated {
  int origin_x = 0;
  int origin_y = 0;
  Board board;
  GoalPattern goal;
  std::string unscramble;   // the random walk played backwards: a known solution
};

struct GenerateResult {
  std::optional<Generated> level;
  std::string error;
};
GenerateResult generate(const LevelParams& params, std::uint64_t seed);

}  // namespace zv::levels
