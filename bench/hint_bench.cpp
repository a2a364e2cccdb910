// The hint's search on every level: from the start board and from the board
// after half of the recorded solution, with the game's expansion budget.
// Prints per level the time, the expansions and whether the slide is proven
// optimal, then the slowest; the budget is meant to stay under 20 ms here.
//   zv_hint_bench [ASSET_DIR] [BUDGET]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/board.h"
#include "model/level_file.h"
#include "model/solver.h"
#include "puzzle/hint.h"

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ZV_ASSET_DIR;
  const std::uint64_t budget = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : zv::kHintExpansions;
  double slowest = 0;
  int proven = 0, asked = 0;
  std::printf("budget %llu expansions\nlevel  from   ms      optimal  length\n",
              static_cast<unsigned long long>(budget));
  for (int n = 1; n <= 45; ++n) {
    const zv::LevelParse parsed = zv::load_level_file(dir + "/levels/" + zv::level_file_name(n));
    if (!parsed.level) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return 1;
    }
    const zv::LevelFile& level = *parsed.level;
    const zv::Board start = zv::Board::from_grid(level.board);
    const zv::GoalPattern goal = zv::GoalPattern::from_grid(level.goal);
    const std::size_t half = level.solution.size() / 2;
    const zv::Board middle = *start.apply_all(level.solution.substr(0, half));
    struct From {
      const char* name;
      const zv::Board& board;
      std::string known;
    } froms[] = {{"start", start, level.solution}, {"middle", middle, level.solution.substr(half)}};
    for (const From& f : froms) {
      const auto t0 = std::chrono::steady_clock::now();
      auto answer = zv::hint_move(f.board, goal, f.known, budget);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      slowest = std::max(slowest, ms);
      ++asked;
      if (answer && answer->optimal) ++proven;
      std::printf("%5d  %-6s %7.2f  %-8s %d\n", n, f.name, ms, answer && answer->optimal ? "yes" : "no",
                  answer ? answer->length : -1);
    }
  }
  std::printf("slowest %.2f ms; %d of %d hints proven optimal\n", slowest, proven, asked);
  return 0;
}
