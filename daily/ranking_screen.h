#pragma once
// The day's ranking (daily_rank_room): daily_ranking_o first sends the plays
// that wait in daily.ini (the queue, play_queue.h), then, once none is on
// its way, asks for the day's top ten and the player's own rank, and shows
// them with the player's own result, the streak and the day's puzzle;
// daily_day_o switches between today and yesterday's final ranking. Each
// row, and the player's own result when its run is kept, is a control
// (daily_row_o) that opens the run to watch: on yesterday's ranking always,
// on today's once the player has solved the day (a row's run is a solution).
// daily_share_o, once the day is solved, hands the share line on.

#include <optional>
#include <string>

#include "daily/daily_play.h"
#include "daily/daily_record.h"
#include "daily/ranking_reply.h"

namespace zv {

inline constexpr const char* kWatchScreen = "daily_watch_room";

class DailyRankingList : public LookedUp<DailyRankingList> {
 public:
  explicit DailyRankingList(DailyPlay& play) : play_(play) {}

  void on_create(Object& self) override;
  // Plays due again after a failure go while the ranking shows.
  void on_step(Object& self) override { play_.queue().send_due(play_, self.runtime()); }
  void on_http_reply(Object& self, const HttpReply& reply) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;

  // The line to share: today's result, once the day is solved; "" before.
  const std::string& share() const { return share_; }

 private:
  std::string own_text() const;
  void make_rows(Runtime& rt);

  DailyPlay& play_;
  daily::Date date_;
  const DailyLevel* level_ = nullptr;
  std::optional<DailyRecord> own_;
  int post_ = 0;
  bool loading_ = true;
  bool watchable_ = false;
  DailyRanking ranking_;
  Streak streak_;
  std::int64_t today_ = 0;
  std::string share_;
};

// A row of a ranking that opens its run to watch (the list makes them).
class DailyRowControl : public LookedUp<DailyRowControl> {
 public:
  explicit DailyRowControl(DailyPlay& play) : play_(play) {}
  void on_pointer_released(Object& self) override;
  std::string focus_words() const override;
  void describe(FieldSink& out) const override { out.number("rank", choice.rank); }

  WatchChoice choice;

 private:
  DailyPlay& play_;
};

// Share: the day's line to the share sheet or the clipboard ("Copied").
class DailyShare : public Behaviour {
 public:
  void on_create(Object& self) override;
  void on_pointer_released(Object& self) override;
  void on_step(Object&) override {
    if (notice_frames_ > 0) --notice_frames_;
  }
  void on_draw(Object& self, Canvas& canvas) override;
  std::string focus_words() const override { return "Share"; }
  void describe(FieldSink& out) const override { out.text("notice", notice_frames_ > 0 ? notice_ : ""); }

 private:
  std::string notice_;
  int notice_frames_ = 0;
};

}  // namespace zv
