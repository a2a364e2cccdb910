// Won, lost and closing screens. The won and lost backdrops turn slowly for
// 200 frames and then route by the progress value; their texts use the
// drawing settings the level screen left in force.
#include "screens/results.h"

#include "game/progress.h"
#include "game/text.h"
#include "screens/look.h"
#include "screens/routing.h"

namespace zv {

namespace {

class ResultBackdrop : public Behaviour {
 public:
  ResultBackdrop(Game& game, Outcome outcome) : game_(game), outcome_(outcome) {}

  void on_create(Object& self) override {
    self.alpha = kResultOpacity;
    self.set_timer(0, kResultFrames);
  }

  void on_step(Object& self) override { self.angle += kTurnPerFrame; }

  void on_timer(Object& self, int) override {
    // A progress value without a row leaves the screen showing.
    if (auto next = route_after(outcome_, game_.state().save)) self.runtime().goto_screen(*next);
  }

 protected:
  Game& game_;

 private:
  Outcome outcome_;
};

class WonBackdrop : public ResultBackdrop {
 public:
  explicit WonBackdrop(Game& game) : ResultBackdrop(game, Outcome::Won) {}

  void on_create(Object& self) override {
    ResultBackdrop::on_create(self);
    value_ = String_Timer(game_.state().fintimer);
  }

  void on_draw(Object& self, Canvas& canvas) override {
    canvas.draw_self(self);
    canvas.draw_text(325, 150, "You Win");
    canvas.draw_text(325, 190, "Your Time Is  " + value_);
  }

  void describe(FieldSink& out) const override { out.text("value", value_); }

 private:
  std::string value_;
};

class LostBackdrop : public ResultBackdrop {
 public:
  explicit LostBackdrop(Game& game) : ResultBackdrop(game, Outcome::Lost) {}

  void on_create(Object& self) override {
    ResultBackdrop::on_create(self);
    self.runtime().play_sound("lose_m");
  }

  void on_draw(Object& self, Canvas& canvas) override {
    canvas.draw_self(self);
    canvas.draw_text(325, 150, "You Lose...Try Again");
  }
};

// Counts the seconds of a lost play into the total at once and stores the
// total one frame later; progress and name in the file stay as they were.
class LostPlayBookkeeping : public Behaviour {
 public:
  explicit LostPlayBookkeeping(Game& game) : game_(game) {}

  void on_create(Object& self) override {
    game_.state().fintimer += game_.state().time1;
    self.set_timer(0, 1);
  }

  void on_timer(Object& self, int) override { write_total_time(self.runtime(), game_.state()); }

 private:
  Game& game_;
};

class ClosingTitle : public Behaviour {
 public:
  explicit ClosingTitle(Game& game) : game_(game) {}

  void on_create(Object&) override { value_ = String_Timer(game_.state().fintimer); }

  void on_step(Object& self) override { self.angle -= kTurnPerFrame; }

  // Font and alignment are chosen here; the colour is the one in force.
  void on_draw(Object& self, Canvas& canvas) override {
    canvas.draw_self(self);
    canvas.set_font(label_font(self.runtime()));
    canvas.set_halign(HAlign::Center);
    canvas.draw_text(310, 150, "Zorvanta");
    canvas.draw_text(310, 250, "Congratulations");
    canvas.draw_text(310, 290, "You Finish The Game");
    canvas.draw_text(327, 65, "Your Final Time Is:" + value_);
  }

  void describe(FieldSink& out) const override { out.text("value", value_); }

 private:
  Game& game_;
  std::string value_;
};

}  // namespace

std::unique_ptr<Behaviour> make_won_backdrop(Game& game) { return std::make_unique<WonBackdrop>(game); }
std::unique_ptr<Behaviour> make_lost_backdrop(Game& game) { return std::make_unique<LostBackdrop>(game); }
std::unique_ptr<Behaviour> make_lost_play_bookkeeping(Game& game) {
  return std::make_unique<LostPlayBookkeeping>(game);
}
std::unique_ptr<Behaviour> make_closing_title(Game& game) { return std::make_unique<ClosingTitle>(game); }

}  // namespace zv
