// zorvanta-levels: makes, checks and tabulates the game's level files.
//   make PLAN OUTDIR [--only N]   generate and solve the levels listed in PLAN
//   try SEED-RANGE PARAMS...      design aid: one summary line per seed
//   solve FILE [--budget M] [--seconds S] [--states M]
//                                 solve a level file's board again (M in millions)
//   check DIR                     parse every level file and replay its solution
//   table DIR                     the Markdown table of docs/levels.md
//   daily DATE                    the puzzle of the day of DATE (YYYY-MM-DD) with a par solution
//   code FILE                     the shared level code of a level file (docs/level-codes.md)
//   from-code CODE FILE [--level N]  the level file of a shared code (N: from FILE's name, else 1)
// scripts/make-levels runs `make` and `table` over the committed plan.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/daily.h"
#include "model/level_file.h"
#include "tools/levels/codes.h"
#include "tools/levels/maker.h"
#include "tools/levels/plan.h"
#include "tools/levels/report.h"

namespace {

using namespace zv;
using namespace zv::levels;

// Returns 2 so that a caller can end with "return usage()"; the commands themselves return 0 for
// success and 1 for failed work.
int usage() {
  std::fprintf(stderr,
               "usage: zorvanta-levels make PLAN OUTDIR [--only N]\n"
               "       zorvanta-levels try FIRST[-LAST] PARAMS...\n"
               "       zorvanta-levels solve FILE [--budget MILLIONS] [--seconds S] [--states MILLIONS]\n"
               "       zorvanta-levels check DIR\n"
               "       zorvanta-levels table DIR\n"
               "       zorvanta-levels daily YYYY-MM-DD\n"
               "       zorvanta-levels code FILE\n"
               "       zorvanta-levels from-code CODE FILE [--level N]\n");
  return 2;
}

// Pads to two digits: directory "out" and number 7 give "out/level07.txt". An empty directory
// leaves the leading slash in place, which run_make cuts off.
std::string level_path(const std::string& dir, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/level%02d.txt", number);
  return dir + name;
}

// The lower bound appears only when the solution isn't known to be optimal: 24 moves read "24
// optimal" or, with a bound of 20, "24 lower-bound 20".
std::string summary(const MadeLevel& made) {
  const SolveResult& r = made.result;
  return std::to_string(r.moves.size()) + (r.optimal ? " optimal" : " lower-bound " + std::to_string(r.lower_bound)) +
         ", detour " + std::to_string(detour(made.file)) + " (" + method_name(r.method) + ", " +
         std::to_string(r.expansions) + " expansions)";
}

// A plan that doesn't load stops the run before any level is made. After that, a failing level is
// reported and skipped, the others are still made, and the exit code is 1 if at least one failed.
int run_make(const std::string& plan_path, const std::string& out_dir, int only) {
  PlanParse plan = load_plan(plan_path);
  if (!plan.error.empty()) {
    std::fprintf(stderr, "%s\n", plan.error.c_str());
    return 1;
  }
  int failures = 0;
  for (const PlanEntry& entry : plan.entries) {
    // 0 stands for no --only option and lets each entry through.
    if (only && entry.number != only) continue;
    MadeLevel made = make_level(entry.number, entry.seed, entry.params, SolveLimits{});
    if (!made.error.empty()) {
      std::fprintf(stderr, "level %d: %s\n", entry.number, made.error.c_str());
      ++failures;
      continue;
    }
    const std::string text = format_level(made.file);
    // The parser gets the bare file name, such as "level07.txt", without the output directory.
    LevelParse back = parse_level(text, level_path("", entry.number).substr(1));
    if (!back.level || !(*back.level == made.file)) {   // what we write we must read back
      std::fprintf(stderr, "level %d: the written file does not read back: %s\n", entry.number, back.error.c_str());
      ++failures;
      continue;
    }
    // Binary mode keeps the line ends as format_level made them, so the file gets the same bytes
    // that were just read back.
    std::ofstream(level_path(out_dir, entry.number), std::ios::binary) << text;
    std::printf("level %2d: %s\n", entry.number, summary(made).c_str());
    // Shows each level as soon as it is done, even when the output goes to a pipe or a file.
    std::fflush(stdout);
  }
  return failures ? 1 : 0;
}

// The range includes both ends: "5-8" tries 5, 6, 7 and 8, and "5" tries only 5. A seed that fails
// is a result like the others, so the exit code stays 0. The level number passed on is a fixed 1,
// since nothing is written to a file.
int run_try(const std::string& range, const std::string& params) {
  const std::size_t dash = range.find('-');
  // strtoull stops at the dash, so the first number needs no cutting out.
  const std::uint64_t first = std::strtoull(range.c_str(), nullptr, 10);
  const std::uint64_t last = dash == std::string::npos ? first : std::strtoull(range.c_str() + dash + 1, nullptr, 10);
  for (std::uint64_t seed = first; seed <= last; ++seed) {
    MadeLevel made = make_level(1, seed, params, SolveLimits{});
    if (made.error.empty())
      std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), summary(made).c_str());
    else
      std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), made.error.c_str());
    std::fflush(stdout);
  }
  return 0;
}

int run_solve(const std::string& path, const SolveLimits& limits) {
  LevelParse parsed = load_level_file(path);
  if (!parsed.level) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 1;
  }
  const SolveResult r = solve(Board::from_grid(parsed.level->board), GoalPattern::from_grid(parsed.level->goal), limits,
                              parsed.level->solution);
  std::printf("%s: %zu slides %s, lower bound %d (%s, %llu expansions)\n%s\n", path.c_str(), r.moves.size(),
              r.optimal ? "optimal" : "not proven", r.lower_bound, method_name(r.method),
              static_cast<unsigned long long>(r.expansions), r.moves.c_str());
  // The exit code follows solved, not optimal: a solution printed as "not proven" can still end
  // with 0.
  return r.solved ? 0 : 1;
}

// Goes on after a bad level, so that one run lists the problems of the whole set.
int run_check(const std::string& dir) {
  int failures = 0;
  // The set is levels 1 to 45. run_table has the same bounds and run_from_code refuses numbers
  // outside them, so the three change together.
  for (int n = 1; n <= 45; ++n) {
    LevelParse parsed = load_level_file(level_path(dir, n));
    std::string problem = parsed.error;
    if (parsed.level) {
      const LevelFile& level = *parsed.level;
      std::optional<Board> end = Board::from_grid(level.board).apply_all(level.solution);
      // An empty end, when the moves can't be applied, counts as missing the goal; it is tested
      // first because the second half dereferences it.
      if (!end || !goal_met(*end, GoalPattern::from_grid(level.goal)))
        problem = "level " + std::to_string(n) + ": the recorded solution does not reach the goal";
    }
    if (!problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}

// Stops at the first level that doesn't load, unlike run_check. Printing waits until all are
// loaded, so redirected output never holds a table with levels left out.
int run_table(const std::string& dir) {
  std::vector<LevelFile> levels;
  for (int n = 1; n <= 45; ++n) {
    LevelParse parsed = load_level_file(level_path(dir, n));
    if (!parsed.level) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return 1;
    }
    levels.push_back(std::move(*parsed.level));
  }
  std::fputs(levels_table(levels).c_str(), stdout);
  return 0;
}

int run_code(const std::string& path) {
  LevelParse parsed = load_level_file(path);
  if (!parsed.level) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 1;
  }
  const CodeOfFile made = code_of_file(*parsed.level);
  // An empty code is the sign of failure. The message goes to stderr, so stdout carries nothing
  // but a code.
  if (made.code.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), made.error.c_str());
    return 1;
  }
  std::printf("%s\n", made.code.c_str());
  return 0;
}

// The number comes from --level, else from the file name, else it is 1. The output file is opened
// only after the code has been proven and its text read back, so a bad code leaves an existing
// file as it was.
int run_from_code(const std::string& code, const std::string& path, int number) {
  const std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  int named = 0;
  // 11 characters are "level", two digits and ".txt": "level07.txt" gives 7. "level7.txt" has 10
  // and leaves named at 0, so the number becomes 1.
  if (name.size() == 11 && name.rfind("level", 0) == 0 && name.substr(7) == ".txt") named = std::atoi(name.substr(5, 2).c_str());
  if (!number) number = named ? named : 1;
  // Applies to a number from the file name too: "level99.txt" without --level ends here.
  if (number < 1 || number > 45) return usage();
  const FileOfCode made = file_of_code(code, number);
  if (!made.file) {
    std::fprintf(stderr, "%s\n", made.error.c_str());
    return 1;
  }
  const std::string text = format_level(*made.file);
  LevelParse back = parse_level(text, name);
  if (!back.level || !(*back.level == *made.file)) {   // what we write we must read back
    std::fprintf(stderr, "%s: the written file does not read back: %s\n", path.c_str(), back.error.c_str());
    return 1;
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Flushing first brings out a write error still hidden by the buffer; a file that couldn't be
  // opened fails the same test.
  if (!out.flush()) {
    std::fprintf(stderr, "%s: cannot write the file\n", path.c_str());
    return 1;
  }
  std::printf("%s: level %d, par %zu\n", path.c_str(), number, made.file->solution.size());
  return 0;
}

}  // namespace

// The argument counts include the command itself, so "make PLAN OUTDIR" is 3 and "--only N" makes
// it 5. A known command with the wrong count matches no branch and falls through to usage at the
// end.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string& command = args[0];
  if (command == "make" && (args.size() == 3 || (args.size() == 5 && args[3] == "--only")))
    return run_make(args[1], args[2], args.size() == 5 ? std::atoi(args[4].c_str()) : 0);
  if (command == "try" && args.size() >= 3) {
    std::string params;
    // Joins the parameters again with single spaces, because make_level takes them as one string.
    for (std::size_t i = 2; i < args.size(); ++i) params += (i > 2 ? " " : "") + args[i];
    return run_try(args[1], params);
  }
  // Command and file make 2 and each option adds a name and a value, so an even count guarantees
  // that args[i + 1] exists below.
  if (command == "solve" && args.size() >= 2 && args.size() % 2 == 0) {
    SolveLimits limits;   // the time limit makes results depend on the machine; off unless asked for
    for (std::size_t i = 2; i < args.size(); i += 2) {
      // Read as a fraction, so "--budget 0.5" allows 500,000 expansions.
      const double value = std::strtod(args[i + 1].c_str(), nullptr);
      if (args[i] == "--budget")
        limits.max_expansions = static_cast<std::uint64_t>(value * 1e6);
      else if (args[i] == "--seconds")
        limits.max_seconds = value;
      else if (args[i] == "--states")
        limits.max_states = static_cast<std::uint64_t>(value * 1e6);
      else
        return usage();
    }
    return run_solve(args[1], limits);
  }
  if (command == "check" && args.size() == 2) return run_check(args[1]);
  if (command == "table" && args.size() == 2) return run_table(args[1]);
  if (command == "daily" && args.size() == 2) {
    const std::optional<daily::Date> date = daily::parse_date(args[1]);
    if (!date) return usage();
    const daily::Puzzle p = daily::make_puzzle(*date);
    std::printf("%ssolution %s\n", daily::format_puzzle(p).c_str(), p.solution.c_str());
    return 0;
  }
  if (command == "code" && args.size() == 2) return run_code(args[1]);
  if (command == "from-code" && (args.size() == 3 || (args.size() == 5 && args[3] == "--level")))
    return run_from_code(args[1], args[2], args.size() == 5 ? std::atoi(args[4].c_str()) : 0);
  return usage();
}
