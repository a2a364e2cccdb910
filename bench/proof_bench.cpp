// zv_proof_bench: the editor's check (model/proof.h) run as the game runs it,
// kProofSlice boards a frame, on the board of every level file: per level
// the verdict, the boards expanded, the frames the check takes, its slowest
// slice and its whole time; then the slowest slice of all (it must stay far
// inside a 16.7 ms frame) and the peak memory. Built natively with the
// project and for the browser by bench/proof-bench.sh (Emscripten, run in
// Node.js). Usage: zv_proof_bench [LEVEL_DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#else
#include <sys/resource.h>
#endif

#include "model/level_file.h"
#include "model/proof.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double peak_mb() {
#ifdef __EMSCRIPTEN__
  return static_cast<double>(emscripten_get_heap_size()) / (1024 * 1024);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ZV_ASSET_DIR "/levels";
  std::printf("| Level | Verdict | Expanded boards | Frames | Slowest slice (ms) | Whole check (ms) |\n");
  std::printf("|---:|---|---:|---:|---:|---:|\n");
  double slowest = 0, total = 0;
  std::vector<double> slices;
  for (int n = 1; n <= 45; ++n) {
    const zv::LevelParse p = zv::load_level_file(dir + "/" + zv::level_file_name(n));
    if (!p.level) {
      std::fprintf(stderr, "%s\n", p.error.c_str());
      return 1;
    }
    const auto started = Clock::now();
    zv::LevelProof proof(zv::Board::from_grid(p.level->board), zv::GoalPattern::from_grid(p.level->goal));
    double level_slowest = ms(Clock::now() - started);   // the slice that sets it up counts as one
    int frames = 1;
    for (bool done = proof.done(); !done; ++frames) {
      const auto t = Clock::now();
      done = proof.advance(zv::kProofSlice);
      const double took = ms(Clock::now() - t);
      slices.push_back(took);
      level_slowest = std::max(level_slowest, took);
    }
    const double whole = ms(Clock::now() - started);
    slowest = std::max(slowest, level_slowest);
    total += whole;
    std::printf("| %d | %s | %llu | %d | %.2f | %.0f |\n", n, zv::verdict_text(proof.result()).c_str(),
                static_cast<unsigned long long>(proof.result().expansions), frames, level_slowest, whole);
    std::fflush(stdout);
  }
  std::sort(slices.begin(), slices.end());
  const double p99 = slices.empty() ? 0 : slices[slices.size() * 99 / 100];
  std::printf("\nslices of %llu boards: %zu, the slowest %.2f ms, 99 %% within %.2f ms; all 45 checks %.1f s; "
              "peak memory %.0f MB\n",
              static_cast<unsigned long long>(zv::kProofSlice), slices.size(), slowest, p99, total / 1000, peak_mb());
  return 0;
}
