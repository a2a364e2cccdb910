#pragma once
// The day's ranking (daily_rank_room): daily_ranking_o first sends the plays
// that wait in daily.ini, then asks for the day's top ten and the player's
// own rank, and shows them with the player's own result and the day's
// puzzle; daily_day_o switches between today and yesterday's final ranking.
// PlaySender is also used by the menu's Daily control.

#include <map>
#include <optional>
#include <string>

#include "daily/daily_play.h"
#include "daily/daily_record.h"
#include "daily/ranking_reply.h"

namespace zv {

// Sends every queued play once and marks it sent when the service answers:
// any answer but a failure of the service itself (5xx), which leaves it queued.
class PlaySender {
 public:
  void send_all(DailyPlay& play, Runtime& runtime);
  // True when the reply answered one of the plays this sender sent.
  bool answer(Runtime& runtime, const HttpReply& reply);
  bool waiting() const { return !sent_.empty(); }

 private:
  std::map<int, std::string> sent_;   // request id -> date
};

class DailyRankingList : public Behaviour {
 public:
  explicit DailyRankingList(DailyPlay& play) : play_(play) {}

  void on_create(Object& self) override;
  void on_http_reply(Object& self, const HttpReply& reply) override;
  void on_draw(Object& self, Canvas& canvas) override;
  void describe(FieldSink& out) const override;

 private:
  std::string own_text() const;

  DailyPlay& play_;
  daily::Date date_;
  const DailyLevel* level_ = nullptr;
  std::optional<DailyRecord> own_;
  PlaySender sender_;
  int post_ = 0;
  bool loading_ = true;
  DailyRanking ranking_;
};

}  // namespace zv
