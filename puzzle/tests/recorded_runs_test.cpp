// A run the game records is a run its own replay accepts. A board is played
// to its last slide; that slide comes by key, by a tap or by a finger that
// stays on the block, and around it comes one more press: a tap beside the
// board, an arrow, a tap on the block, a pause and its resume (with or
// without an arrow in the resuming frame), a restart, an undo, Skip or Give
// Up, Back or Leaderboard (or P and then Back). On level 1 and the puzzle of
// the day every such press comes in every frame from a little before the
// last slide to the end of the completion; every other level ends plainly
// and with three of them. Whenever the goal test finds the board solved,
// check_run proves the move log in that frame, and the puzzle of the day
// keeps the result at once, whatever came after.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "daily/daily_record.h"
#include "daily/tests/daily_fixture.h"
#include "model/run_check.h"
#include "puzzle/completion.h"

namespace zv {
namespace {

using testing::DailyGame;

constexpr const char* kDate = "2026-12-21";   // a Monday: a short par

const char* key_of(Move m) {
  switch (m) {
    case Move::Left: return "Left";
    case Move::Right: return "Right";
    case Move::Up: return "Up";
    case Move::Down: return "Down";
  }
  return "Left";
}

std::string at(ScreenPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

enum class Last { Key, Tap, Held };

// The extra press, in frame d of the ending (frame 0: the last slide).
enum class Press { None, TapBeside, Arrow, TapBlock, PauseResume, ResumeWithArrow, Restart, Undo, Leave, LeaveOther };
constexpr Press kPresses[] = {Press::TapBeside,   Press::Arrow,   Press::TapBlock, Press::PauseResume,
                              Press::ResumeWithArrow, Press::Restart, Press::Undo, Press::Leave,
                              Press::LeaveOther};
constexpr Last kLasts[] = {Last::Key, Last::Tap, Last::Held};
constexpr int kFirstOffset = -6, kLastOffset = 40;

struct Ending {
  Last last;
  Press press;
  int offset;
};

// One board to play: a level screen or the puzzle of the day.
class Player {
 public:
  Player(DailyGame& g, std::string screen) : g_(g), screen_(std::move(screen)) {}

  // Opens the board afresh and plays all but its last slide, each as soon as
  // the rules let a finger make it; then plays the ending frame by frame.
  void play(const Ending& e) {
    std::filesystem::remove(g_.data.file(kDailyFile));
    // Level 45 leaves the board frozen for the start-up screen to thaw.
    g_.sim->game().state().paus = 0;
    // A level not solved yet, so that it shows Skip.
    if (const int n = g_.rt().screen_index_of(screen_); n >= 1 && n <= kLevelCount) g_.sim->game().state().save = n;
    g_.run("up\ngoto " + screen_ + "\nstep 2");   // no finger left on the screen before
    ASSERT_EQ(g_.rt().screen(), screen_);
    const LevelPlay& play = level_controller(g_.rt())->play();
    file_ = play.level().file;
    start_ = play.board();
    goal_ = play.goal();
    BoardRun run(start_);
    std::int64_t frame = play.frame();
    const std::string& way = file_.solution;
    // The earliest frame from `frame` on in which the rules take the slide.
    auto earliest = [&run](Move m, std::int64_t frame) {
      for (const std::int64_t end = frame + kSlideFrames; frame <= end; ++frame)
        if (!run.refusal(m, frame)) return frame;
      ADD_FAILURE() << "no frame takes " << move_letter(m);
      return frame;
    };
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
      const Move m = *move_from_letter(way[i]);
      frame = earliest(m, frame);
      run.slide(m, frame);
    }
    // The last slide a few frames on, so that the presses before it come after the others.
    const Move last = *move_from_letter(way.back());
    const std::int64_t last_frame = earliest(last, frame + 1 - kFirstOffset);
    for (const Slide& s : run.slides()) {
      while (current_frame() < s.frame) step("");
      step(std::string("key ") + key_of(s.move) + "\n");
    }
    while (current_frame() < last_frame + kFirstOffset) step("");
    ASSERT_EQ(daily::format_run(play.log()), daily::format_run(run.slides())) << screen_;
    const Board before = run.board();
    const ScreenPoint empty = file_pos(before.empty_col(), before.empty_row());
    const ScreenPoint block = sliding_block(empty, move_letter(last));
    // Until the screen is left, or the board has been left alone a while and is not completing.
    for (int d = kFirstOffset; g_.rt().screen() == screen_; ++d) {
      if (d > kLastOffset + 20 && g_.sim->game().state().paus == 0) break;
      ASSERT_LT(d, 1000) << "the board never let go";
      std::string lines;
      if (d == 0) lines += e.last == Last::Key ? std::string("key ") + key_of(last) + "\n" : "down " + at(block) + "\n";
      if ((e.last == Last::Tap && d == 1) || (e.last == Last::Held && d == 30)) lines += "up\n";
      lines += press_lines(e, d, empty, last);
      step(lines);
    }
  }

  // The run the goal test found solved (frame 0 when none did) holds up.
  void check(const Ending& e) {
    const std::string what = std::to_string(static_cast<int>(e.last)) + "/" + std::to_string(static_cast<int>(e.press)) +
                             " at " + std::to_string(e.offset) + " on " + screen_;
    ++played;
    if (solved_frame_ == 0) return;
    ++solved;
    const daily::RunResult r = daily::check_run(start_, goal_, log_, solved_frame_);
    EXPECT_TRUE(r.proven) << what << ": " << r.refusal << " (" << daily::format_run(log_) << " in " << solved_frame_ << ")";
    if (file_.number != 0) return;
    // The puzzle of the day's result is kept and queued the moment it is earned.
    const std::optional<DailyRecord> kept = read_daily_record(g_.rt(), kDate);
    ASSERT_TRUE(kept) << what;
    EXPECT_EQ(*kept, (DailyRecord{kDate, static_cast<int>(log_.size()), solved_frame_, daily::format_run(log_), true}))
        << what;
  }

  int played = 0, solved = 0;

 private:
  ScreenPoint file_pos(int c, int r) const { return cell_position(file_, c, r); }
  std::int64_t current_frame() const { return level_controller(g_.rt())->play().frame(); }

  std::string press_lines(const Ending& e, int d, ScreenPoint empty, Move last) const {
    const bool daily = file_.number == 0;
    const std::string back = opposite_key(last);
    auto when = [&](int k) { return d == e.offset + k; };
    switch (e.press) {
      case Press::None: return "";
      case Press::TapBeside: return when(0) ? "down 600 1100\nup\n" : "";
      case Press::Arrow: return when(0) ? "key " + back + "\n" : "";
      case Press::TapBlock: return when(0) ? "down " + at(empty) + "\n" : when(1) ? "up\n" : "";
      case Press::PauseResume: return when(0) ? "key P\n" : when(5) ? "key Space\n" : "";
      case Press::ResumeWithArrow: return when(0) ? "key P\n" : when(3) ? "key Space\nkey " + back + "\n" : "";
      case Press::Restart: return when(0) ? "key R\n" : "";
      case Press::Undo: return when(0) ? "key U\n" : "";
      case Press::Leave:   // Back on the daily board, Give Up on a level: both at the foot
        return when(0) ? "down 325 1150\nup\n" : "";
      case Press::LeaveOther:   // Leaderboard, or P and then Back, on the daily board; Skip on a level
        if (daily) return when(0) ? (e.offset % 2 ? "down 530 1040\nup\n" : "key P\n") : when(1) && e.offset % 2 == 0 ? "down 325 1150\nup\n" : "";
        return when(0) ? "down 450 60\nup\n" : "";
    }
    return "";
  }

  static std::string opposite_key(Move m) { return key_of(opposite(m)); }

  void step(const std::string& lines) {
    g_.run(lines + "step 1");
    if (LevelController* c = level_controller(g_.rt()); c && g_.rt().screen() == screen_) {
      log_ = c->play().log();
      solved_frame_ = c->solved_frame();
    }
  }

 public:
  void reset() {
    log_.clear();
    solved_frame_ = 0;
  }

 private:
  DailyGame& g_;
  std::string screen_;
  LevelFile file_;
  Board start_;
  GoalPattern goal_;
  std::vector<Slide> log_;
  std::int64_t solved_frame_ = 0;
};

void play_and_check(Player& p, const Ending& e) {
  p.reset();
  p.play(e);
  p.check(e);
}

// Every press in every frame of the ending, on one board.
void every_ending(const char* screen) {
  DailyGame g(kDate);
  g.step(70);
  Player p(g, screen);
  for (Last last : kLasts)
    for (Press press : kPresses)
      for (int d = kFirstOffset; d <= kLastOffset; ++d) play_and_check(p, {last, press, d});
  // Most endings solve the board; the others (a block slid back, a
  // restart, a give-up) leave nothing to prove.
  EXPECT_GT(p.solved, p.played / 2) << screen;
}

TEST(RecordedRuns, EveryPressAroundTheEndingOfLevelOneLeavesARunThatProves) { every_ending("room1"); }
TEST(RecordedRuns, EveryPressAroundTheEndingOfTheDailyBoardLeavesARunThatProves) { every_ending("daily_room"); }

TEST(RecordedRuns, EveryLevelPlayedToItsEndLeavesARunThatProves) {
  DailyGame g(kDate);
  g.step(70);
  for (int n = 1; n <= kLevelCount; ++n) {
    Player p(g, level_screen_name(n));
    // The plain ending solves it; then a few endings, a different mix on each level.
    play_and_check(p, {kLasts[n % 3], Press::None, 0});
    EXPECT_EQ(p.solved, 1) << "level " << n;
    for (int j = 0; j < 3; ++j) {
      const Press press = kPresses[(n + 4 * j) % std::size(kPresses)];
      const int offset = kFirstOffset + (n * 7 + j * 17) % (kLastOffset - kFirstOffset + 1);
      play_and_check(p, {kLasts[(n + j) % 3], press, offset});
    }
  }
}

}  // namespace
}  // namespace zv
