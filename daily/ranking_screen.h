#pragma once
// The day's ranking (daily_rank_room): daily_ranking_o first sends the plays
// that wait in daily.ini (the queue, play_queue.h), then, once none is on
// its way, asks for the day's top ten and the player's own rank, and shows
// them with the player's own result and the day's puzzle; daily_day_o
// switches between today and yesterday's final ranking.

#include <optional>
#include <string>

#include "daily/daily_play.h"
#include "daily/daily_record.h"
#include "daily/ranking_reply.h"

namespace zv {

class DailyRankingList : public Behaviour {
 public:
  explicit DailyRankingList(DailyPlay& play) : play_(play) {}

  void on_create(Object& self) override;
  // Plays due again after a failure go while the ranking shows.
  void on_step(Object& self) override { play_.queue().send_due(play_, self.runtime()); }
  void on_http_reply(Object& self, const HttpReply& reply) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;

 private:
  std::string own_text() const;

  DailyPlay& play_;
  daily::Date date_;
  const DailyLevel* level_ = nullptr;
  std::optional<DailyRecord> own_;
  int post_ = 0;
  bool loading_ = true;
  DailyRanking ranking_;
};

}  // namespace zv
