#include "model/run_check.h"

#include <unordered_map>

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
  if (digits) return std::nullopt;
  return slides;
}

std::int64_t earliest_finish(std::int64_t last_slide_frame) { return last_slide_frame + kGoalCheckFrames; }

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
  Board board = start;
  // The frame from which the block resting on a cell may start again.
  std::unordered_map<int, std::int64_t> rests_from;
  std::int64_t previous = 0;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    const Slide& s = slides[i];
    const std::string at = "slide " + std::to_string(i + 1) + ": ";
    // Frame 0 only builds the screen. Keys may start several blocks in one frame.
    if (s.frame < 1) return refuse(at + "starts in frame 0");
    if (s.frame < previous) return refuse(at + "starts before the one before");
    std::optional<Board> next = board.apply(s.move);
    if (!next) return refuse(at + "no block can make it");
    // After the slide the empty cell is where the block came from.
    const int from_cell = next->empty_row() * board.cols() + next->empty_col();
    if (auto it = rests_from.find(from_cell); it != rests_from.end() && s.frame < it->second)
      return refuse(at + "the block is still gliding");
    rests_from.erase(from_cell);
    rests_from[board.empty_row() * board.cols() + board.empty_col()] = s.frame + kSlideFrames;
    board = std::move(*next);
    previous = s.frame;
  }
  if (!goal_met(board, goal)) return refuse("the run does not solve the board");
  if (finish_frame < earliest_finish(previous))
    return refuse("the goal test cannot come before frame " + std::to_string(earliest_finish(previous)));
  if (finish_frame > kMaxRunFrames) return refuse("the run is too long");
  out.proven = true;
  out.moves = static_cast<int>(slides.size());
  out.frames = finish_frame;
  out.seconds = seconds_at(finish_frame);
  return out;
}

}  // namespace zv::daily
