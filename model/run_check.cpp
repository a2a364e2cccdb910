/*
 * Turns a run into text and back, and replays one to decide whether it proves its finish frame.
 * Parsing holds a run only to its form and size limits; order, gliding blocks and the goal are
 * judged in the replay, which stops at the first slide BoardRun refuses. A refused run carries its
 * reason and leaves its figures at zero.
 */
#include "model/run_check.h"

namespace zv::daily {

std::string format_run(const std::vector<Slide>& slides) {
  std::string out;
  std::int64_t previous = 0;
  for (const Slide& s : slides) {
    out += std::to_string(s.frame - previous);
    out += move_letter(s.move);
    previous = s.frame;
  }
  return out;
}

std::optional<std::vector<Slide>> parse_run(std::string_view text) {
  std::vector<Slide> slides;
  std::int64_t frame = 0, delta = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      delta = delta * 10 + (c - '0');
      // Tested after each digit, so a long row of digits is turned away before delta can overflow.
      if (delta > kMaxRunFrames) return std::nullopt;
      digits = true;
      continue;
    }
    std::optional<Move> m = move_from_letter(c);
    if (!m || !digits || slides.size() >= kMaxRunSlides) return std::nullopt;
    frame += delta;
    if (frame > kMaxRunFrames) return std::nullopt;
    slides.push_back({frame, *m});
    delta = 0;
    digits = false;
  }
  // Digits with no letter after them are an unfinished slide. Empty text passes and gives an empty
  // list, which check_run refuses.
  if (digits) return std::nullopt;
  return slides;
}

std::int64_t goal_test_after(std::int64_t frame) { return frame + kGoalCheckFrames; }

// Frame 60 still gives 59 / 60 = 0 seconds; frame 61 is the first to give 1.
std::int64_t seconds_at(std::int64_t frame) { return frame < 1 ? 0 : (frame - 1) / kFramesPerSecond; }

RunResult check_run(const Board& start, const GoalPattern& goal, const std::vector<Slide>& slides,
                    std::int64_t finish_frame) {
  RunResult out;
  auto refuse = [&out](std::string why) {
    out.refusal = std::move(why);
    return out;
  };
  if (slides.empty()) return refuse("the run has no slides");
  if (slides.size() > kMaxRunSlides) return refuse("the run is too long");
  BoardRun run(start);
  for (std::size_t i = 0; i < slides.size(); ++i) {
    if (std::optional<std::string> why = run.refusal(slides[i].move, slides[i].frame))
      return refuse("slide " + std::to_string(i + 1) + ": " + *why);
    run.slide(slides[i].move, slides[i].frame);
  }
  // Settled first, since earliest_goal_test means something only for a board that meets the goal.
  if (!goal_met(run.board(), goal)) return refuse("the run does not solve the board");
  // The game's own goal test, in the frame the run claims.
  const std::int64_t earliest = run.earliest_goal_test(goal);
  if (finish_frame < earliest || !run.solved(goal, finish_frame))
    return refuse("the goal test cannot come before frame " + std::to_string(earliest));
  if (finish_frame > kMaxRunFrames) return refuse("the run is too long");
  out.proven = true;
  out.moves = static_cast<int>(slides.size());
  out.frames = finish_frame;
  out.seconds = seconds_at(finish_frame);
  return out;
}

}  // namespace zv::daily
