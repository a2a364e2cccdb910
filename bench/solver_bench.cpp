// zv_solver_bench: proves every level file's optimum again and prints, per
// level, the boards expanded, the time and the peak memory of its search.
// Each level is solved in a child process of its own, so its peak memory is
// its own. Usage: zv_solver_bench [LEVEL_DIR] [FIRST-LAST]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/generator.h"
#include "model/level_file.h"
#include "model/solver.h"

namespace {

using namespace zv;
using namespace zv::levels;

// Crosses the pipe as raw bytes, so it must stay trivially copyable: a string or vector member
// would carry a pointer into the child's memory.
struct Figures {
  int length = 0;
  int optimal = 0;
  unsigned long long expansions = 0;
  double seconds = 0;
};

// Runs in the child: solve the level and pass the figures up through a pipe.
Figures solve_level(const LevelFile& level, Bound bound) {
  SolveLimits limits;
  limits.bound = bound;
  ParamsParse params = parse_params(level.params);
  // A level may set its own budget: 50 becomes 50,000,000 expansions. Params that don't parse, or
  // a budget of zero, leave the default of SolveLimits.
  if (params.params && params.params->budget_millions) limits.max_expansions = params.params->budget_millions * 1'000'000;
  const auto started = std::chrono::steady_clock::now();
  const SolveResult r = solve(Board::from_grid(level.board), GoalPattern::from_grid(level.goal), limits, level.solution);
  Figures f;
  // The time covers building the board and goal as well as the search, but not parsing the params
  // or the fork.
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  f.length = static_cast<int>(r.moves.size());
  f.optimal = r.optimal;
  f.expansions = r.expansions;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  Bound bound = Bound::Exits;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The bound options may stand anywhere among the arguments; they are kept out of args so that
    // the directory and range keep their positions 0 and 1.
    if (arg == "--bound=assignment")
      bound = Bound::Assignment;

    else if (arg != "--bound=exits")
      args.push_back(arg);
  }
  const std::string dir = args.size() > 0 ? args[0] : ZV_ASSET_DIR "/levels";
  int first = 1, last = 45;
  // "7-12" fills both ends; "7" fills only one, so the fallback makes first and last both 7.
  if (args.size() > 1 && std::sscanf(args[1].c_str(), "%d-%d", &first, &last) != 2) last = first = std::atoi(args[1].c_str());
  std::printf("| Level | Slides | Proven | Expanded boards | Time (s) | Peak memory (MB) |\n|---:|---:|---|---:|---:|---:|\n");
  unsigned long long total_expanded = 0;
  double total_seconds = 0, peak_mb = 0;
  bool all_optimal = true;
  for (int n = first; n <= last; ++n) {
    char path[1024];
    std::snprintf(path, sizeof path, "%s/level%02d.txt", dir.c_str(), n);
    LevelParse parsed = load_level_file(path);
    if (!parsed.level) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return 1;
    }
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      const Figures f = solve_level(*parsed.level, bound);
      const ssize_t written = write(fds[1], &f, sizeof f);
      // _exit skips the stdio flush, so table text inherited in the child's buffer is not printed
      // a second time.
      _exit(written == sizeof f ? 0 : 1);
    }
    // The parent must drop its own write end before reading; otherwise a child that died without
    // writing would leave read waiting forever.
    close(fds[1]);
    Figures f;
    // Blocks until the child has solved the level. Figures is small enough for a pipe to deliver
    // in one piece, so a single read suffices.
    const ssize_t got = read(fds[0], &f, sizeof f);
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    // Gives the usage of this one child; RUSAGE_CHILDREN would report the largest of all children
    // so far.
    wait4(child, &status, 0, &usage);
    // A failed fork ends here too: with no writer left, read returns 0 bytes.
    if (got != sizeof f || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "level %d: the solver failed\n", n);
      return 1;
    }
    // Linux reports ru_maxrss in kilobytes.
    const double mb = usage.ru_maxrss / 1024.0;
    std::printf("| %d | %d | %s | %llu | %.2f | %.0f |\n", n, f.length, f.optimal ? "optimal" : "no", f.expansions,
                f.seconds, mb);
    std::fflush(stdout);
    total_expanded += f.expansions;
    total_seconds += f.seconds;
    // Each search has its own process, so the peak is the largest of them, not their sum.
    peak_mb = mb > peak_mb ? mb : peak_mb;
    all_optimal = all_optimal && f.optimal;
  }
  std::printf("\nTotal: %llu expanded boards, %.1f s, peak memory %.0f MB, %s\n", total_expanded, total_seconds, peak_mb,
              all_optimal ? "every level proven optimal" : "NOT every level proven optimal");
  return 0;
}
