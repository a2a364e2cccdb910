// The cost of one frame of game logic on the busiest level screen: with a
// block sliding, and at rest. One frame has 16.7 ms at 60 frames a second.
#include <benchmark/benchmark.h>

#include "game/game.h"
#include "backends/headless/test_support.h"
#include "puzzle/blocks.h"
#include "puzzle/levels.h"

namespace zv {
namespace {

// The level with the most blocks.
int busiest_level(const Game& game) {
  int best = 1;
  std::size_t most = 0;
  for (const Level& l : game.levels().levels) {
    std::size_t blocks = level_blocks(l.file).size();
    if (blocks > most) {
      most = blocks;
      best = l.number;
    }
  }
  return best;
}

struct LevelScreen {
  testing::SimHarness h;
  int level = 0;
  LevelScreen() {
    h.step(62);
    level = busiest_level(h.sim->game());
    h.rt().goto_screen(level_screen_name(level));
    h.step(1);
  }
  // A block next to the empty cell, to slide back and forth.
  Object* neighbour() {
    Object* marker = h.rt().first(kMarkerKind);
    for (const auto& o : h.rt().objects())
      if (is_block_kind(o->kind()) &&
          std::abs(o->x - marker->x) + std::abs(o->y - marker->y) == 100)
        return o.get();
    return nullptr;
  }
};

void BM_FrameWhileABlockSlides(benchmark::State& state) {
  LevelScreen screen;
  Object* block = screen.neighbour();
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 16 == 0 && block) {
      // Press where the block rests: it slides into the gap, then next time back.
      screen.h.rt().post_pointer({PointerPhase::Down, block->x, block->y});
      screen.h.rt().post_pointer({PointerPhase::Up, block->x, block->y});
      screen.h.rt().post_pointer({PointerPhase::Down, block->x, block->y});
    }
    screen.h.rt().run_frame();
  }
  state.counters["level"] = screen.level;
  state.counters["objects"] = static_cast<double>(screen.h.rt().objects().size());
}
BENCHMARK(BM_FrameWhileABlockSlides);

void BM_FrameAtRest(benchmark::State& state) {
  LevelScreen screen;
  for (auto _ : state) screen.h.rt().run_frame();
  state.counters["level"] = screen.level;
}
BENCHMARK(BM_FrameAtRest);

void BM_MenuFrame(benchmark::State& state) {
  testing::SimHarness h;
  h.step(62);
  for (auto _ : state) h.rt().run_frame();
}
BENCHMARK(BM_MenuFrame);

}  // namespace
}  // namespace zv

BENCHMARK_MAIN();
