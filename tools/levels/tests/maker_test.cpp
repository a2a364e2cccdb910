// The level maker: with several starts it keeps the longest proven optimum
// within the cap (or, given a shortest length, the longest detour in the
// range), records the picture's name, and makes the same file every time.
#include <gtest/gtest.h>

#include <string>

#include "model/generator.h"
#include "model/level_file.h"
#include "model/solver.h"
#include "tools/levels/maker.h"

namespace zv::levels {
namespace {

const std::string kPicture = "shape=mask cols=4 rows=4 mask=.xx./xxxx/xxxx/.xx. goal=.B../.YRB/BPG./..B. picture=pin_wheel";

struct Start {
  int length = 0;
  int detour = 0;
};

// Every start the maker tries, each proven by A* on its own.
std::vector<Start> starts_of(const std::string& params, std::uint64_t seed, int count) {
  std::vector<Start> out;
  const LevelParams p = *parse_params(params).params;
  for (int k = 0; k < count; ++k) {
    const Generated g = *generate(p, seed + static_cast<std::uint64_t>(k)).level;
    const SearchResult r = search(g.board, g.goal, 1, 1, SolveLimits{});
    EXPECT_TRUE(r.solved);
    LevelFile f;
    f.board = g.board.to_grid();
    f.goal = LetterGrid{g.goal.cols, g.goal.rows, {}};
    for (const auto& e : g.goal.entries) f.goal.letters += e ? colour_letter(*e) : kNoCellLetter;
    f.solution = r.moves;
    out.push_back({static_cast<int>(r.moves.size()), detour(f)});
  }
  return out;
}

TEST(Maker, KeepsTheLongestProvenStartWithinTheCap) {
  const std::vector<Start> starts = starts_of(kPicture + " scramble=14", 40, 12);
  int longest = 0, cap = 0;
  for (const Start& s : starts) longest = std::max(longest, s.length);
  cap = longest - 1;
  int best_within = 0;
  for (const Start& s : starts)
    if (s.length <= cap) best_within = std::max(best_within, s.length);
  ASSERT_GT(best_within, 0);

  const MadeLevel made = make_level(6, 40, kPicture + " scramble=14 starts=12 longest=" + std::to_string(cap), SolveLimits{});
  ASSERT_TRUE(made.error.empty()) << made.error;
  EXPECT_EQ(static_cast<int>(made.file.solution.size()), best_within);
  EXPECT_TRUE(made.file.optimal);
  EXPECT_EQ(made.file.picture, "pin wheel");
  EXPECT_EQ(made.file.seed, 40u);
  // The same plan line makes the same file.
  const MadeLevel again = make_level(6, 40, kPicture + " scramble=14 starts=12 longest=" + std::to_string(cap), SolveLimits{});
  EXPECT_EQ(format_level(again.file), format_level(made.file));

  // With a range, the longest detour inside it wins.
  int most = -1;
  for (const Start& s : starts)
    if (s.length >= cap - 2 && s.length <= cap) most = std::max(most, s.detour);
  ASSERT_GE(most, 0);
  const MadeLevel ranged = make_level(
      6, 40, kPicture + " scramble=14 starts=12 shortest=" + std::to_string(cap - 2) + " longest=" + std::to_string(cap),
      SolveLimits{});
  ASSERT_TRUE(ranged.error.empty()) << ranged.error;
  EXPECT_EQ(detour(ranged.file), most);
}

}  // namespace
}  // namespace zv::levels
