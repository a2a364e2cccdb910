#pragma once
// Watching a proven run (daily_watch_room): daily_watch_o plays the run the
// ranking chose (DailyPlay::watch) on the date's board at its real pace,
// one frame of the run a frame of the game, or faster: it asks the service
// for a row's run (the player's own is kept), replays it on the board model
// as the service proved it (model/run.h, model/run_check.h) and draws the
// blocks gliding as the level's blocks do, until the goal test's frame
// shows the solved board. The controls under it pause, step one slide on and
// change the speed; Back returns to the ranking it came from.

#include <optional>
#include <string>
#include <vector>

#include "daily/daily_play.h"
#include "model/run.h"

namespace zv {

class RunWatch : public LookedUp<RunWatch> {
 public:
  explicit RunWatch(DailyPlay& play) : play_(play) {}

  void on_create(Object& self) override;
  void on_http_reply(Object& self, const HttpReply& reply) override;
  void on_step(Object& self) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;

  static constexpr int kSpeeds[] = {1, 2, 4, 8};

  // The controls: false (and nothing changes) when there is nothing to do.
  bool toggle_pause(Runtime& rt);
  bool step_slide(Runtime& rt);
  bool faster(Runtime& rt);
  bool paused() const { return paused_; }
  int speed_index() const { return speed_; }

 private:
  struct View {
    Colour colour;
    double x, y, tx, ty;
  };
  void start(Runtime& rt, const std::vector<Slide>& slides, std::int64_t finish);
  void fail(Runtime& rt, std::string why);
  // One frame of the run: the slides that start in it, then a glide.
  void advance(Runtime& rt);
  bool playing() const { return started_ && !done_; }

  DailyPlay& play_;
  std::optional<WatchChoice> choice_;
  const DailyLevel* level_ = nullptr;
  int post_ = 0;
  bool started_ = false, done_ = false, paused_ = false;
  std::string message_;
  int speed_ = 0;   // into kSpeeds
  BoardRun run_;
  GoalPattern goal_;
  std::vector<Slide> slides_;
  std::size_t next_ = 0;   // the next slide to make
  std::int64_t frame_ = 0, finish_ = 0;
  std::vector<View> views_;
};

// Pause, Step and Speed under the board: one behaviour, a table.
enum class WatchAction { Pause, Step, Speed };
std::unique_ptr<Behaviour> make_watch_control(WatchAction action);

}  // namespace zv
