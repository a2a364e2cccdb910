// The puzzle of the day's untrusted texts: a run as the service receives it,
// replayed on a fixed day's board with any finish frame, and a ranking reply
// as the game receives it. Neither may crash, and a run that proves must
// solve the board in frames the game's timing allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "daily/ranking_reply.h"
#include "model/daily.h"
#include "model/run_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zv::daily::Puzzle puzzle = zv::daily::make_puzzle({2026, 12, 22});
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zv::read_daily_reply(text);
  const std::size_t cut = text.find('|');
  const auto slides = zv::daily::parse_run(text.substr(0, cut));
  if (!slides) return 0;
  std::int64_t finish = 0;
  for (char c : cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1))
    if (c >= '0' && c <= '9' && finish < zv::daily::kMaxRunFrames) finish = finish * 10 + (c - '0');
  const zv::daily::RunResult r = zv::daily::check_run(puzzle.board, puzzle.goal, *slides, finish);
  if (r.proven) {
    std::string moves;
    for (const auto& s : *slides) moves += zv::move_letter(s.move);
    const auto end = puzzle.board.apply_all(moves);
    // The goal test comes after the last slide, never before frame 21.
    if (!end || !zv::goal_met(*end, puzzle.goal) || finish <= slides->back().frame ||
        finish <= zv::kGoalCheckFrames)
      std::abort();
  }
  return 0;
}
