// The leaderboard screens' objects: the submission object that sends the
// player's total time, and the two lists of the best entries, one of them
// with the player's own time placed among them.
#include "leaderboard/kinds.h"

#include "game/text.h"
#include "leaderboard/hiscore_reply.h"
#include "leaderboard/placement.h"
#include "leaderboard/requests.h"

namespace zv {

namespace {

// Sends the name and total time 2 frames after its screen starts, then
// opens DRAW_HISCORE 200 frames later whatever became of the request.
class SendHiscore : public Behaviour {
 public:
  explicit SendHiscore(Game& game) : game_(game) {}

  void on_create(Object& self) override { self.set_timer(0, 2); }

  void on_timer(Object& self, int timer) override {
    Runtime& rt = self.runtime();
    if (timer == 0) {
      request_ = add_hiscore(rt, game_.settings(), game_.state().namelocal, game_.state().fintimer);
      self.set_timer(1, 200);
    } else if (timer == 1) {
      rt.goto_screen(kHiscoreScreen);
    }
  }

  void describe(FieldSink& out) const override { out.number("request", request_); }

 private:
  Game& game_;
  int request_ = 0;
};

// Fetches the best entries at creation and shows ten rows once any reply
// has come; until then "Loading...".
class HiscoreList : public Behaviour {
 public:
  HiscoreList(Game& game, bool with_player) : game_(game), with_player_(with_player) {}

  void on_create(Object& self) override {
    Runtime& rt = self.runtime();
    if (with_player_) localval_ = String_Timer(game_.state().fintimer);
    post_ = show_hiscore(rt, game_.settings());
    if (!rt.sound_playing("bg_m")) rt.play_sound("bg_m", true);
  }

  void on_http_reply(Object&, const HttpReply& reply) override {
    read_hiscore_reply(reply, post_, rows_, with_player_ ? Value2::Write : Value2::Keep);
    loading_ = 0;
  }

  void on_draw(Object& self, Canvas& canvas) override {
    canvas.draw_self(self);
    canvas.set_color(kWhite);
    canvas.set_font("font1");
    canvas.set_halign(HAlign::Left);
    canvas.draw_text(70, 220, "  Name");
    canvas.draw_text(400, 220, "Time");
    movestep_ = 0;
    if (loading_ == 1) {
      canvas.set_halign(HAlign::Center);
      canvas.draw_text(190, 340, "Loading...");
      return;
    }
    const ShownRows shown =
        with_player_ ? shown_rows_with_player(rows_, game_.state().fintimer, game_.state().namelocal,
                                              localval_, &movestep_)
                     : shown_rows(rows_);
    for (int k = 1; k <= kHiscoreRows; ++k) {
      const double y = 300 + 60 * (k - 1);
      canvas.draw_text(70, y, shown[k - 1].left);
      canvas.draw_text(400, y, shown[k - 1].right);
    }
  }

  void describe(FieldSink& out) const override {
    out.number("loading", loading_);
    out.number("post", post_);
    for (int i = 0; i < kHiscoreRows; ++i) {
      const std::string n = std::to_string(i);
      out.number("ID_" + n, rows_[i].ID);
      out.text("name_" + n, rows_[i].name);
      out.text("value_" + n, rows_[i].value);
      if (with_player_) out.number("value2_" + n, rows_[i].value2);
    }
    if (with_player_) {
      out.text("localval", localval_);
      out.number("movestep", movestep_);
    }
  }

 private:
  Game& game_;
  bool with_player_;
  HiscoreRows rows_;
  int loading_ = 1;
  int post_ = 0;
  std::string localval_;
  int movestep_ = 0;
};

}  // namespace

std::unique_ptr<Behaviour> make_send_hiscore(Game& game) { return std::make_unique<SendHiscore>(game); }
std::unique_ptr<Behaviour> make_hiscore_list(Game& game, bool with_player) {
  return std::make_unique<HiscoreList>(game, with_player);
}

}  // namespace zv
