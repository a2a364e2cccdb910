// The start-up object goto_obj and the reset control reset_o.
#include "screens/startup.h"

#include "game/progress.h"
#include "game/records.h"
#include "game/vibration.h"

namespace zv {

namespace {

// Sets the defaults, loads the progress file 2 frames later, and opens the
// main menu 60 frames after that.
class StartUp : public Behaviour {
 public:
  explicit StartUp(Game& game) : game_(game) {}

  void on_create(Object& self) override {
    self.set_timer(0, 2);
    Runtime& rt = self.runtime();
    rt.seed(rt.device().changing_seed());
    GameState& s = game_.state();
    s.paus = 0;
    s.save = 1;
    s.time1 = 0;
    s.fintimer = 0;
    s.namelocal = "gggg";
    game_.set_files_read(false);
  }

  void on_timer(Object& self, int timer) override {
    if (timer == 0) {
      load_progress(self.runtime(), game_.state());
      load_records(self.runtime(), game_.records());
      load_vibration(game_);
      self.runtime().audio().set_muted(game_.records().muted);
      game_.set_files_read(true);
      self.set_timer(1, 60);
      self.runtime().device().keep_screen_awake();
    } else if (timer == 1) {
      self.runtime().goto_screen(kMenuScreen);
    }
  }

 private:
  Game& game_;
};

// Asks before wiping the progress; only the answer to its latest question counts.
class ResetControl : public Behaviour {
 public:
  explicit ResetControl(Game& game) : game_(game) {}
  void on_pointer_released(Object& self) override {
    self.runtime().play_sound("botton");
    question_ = self.runtime().ask_yes_no("Are you sure you want to Reset?");
  }

  void on_dialog_answer(Object& self, const DialogAnswer& answer) override {
    if (question_ == 0 || answer.id != question_ || !answer.accepted) return;
    Runtime& rt = self.runtime();
    delete_progress(rt);
    clear_records(rt, game_.records());
    rt.goto_screen(kStartScreen);
    rt.audio().stop_all();
  }

  void describe(FieldSink& out) const override { out.number("question", question_); }

 private:
  Game& game_;
  int question_ = 0;
};

}  // namespace

std::unique_ptr<Behaviour> make_start_up(Game& game) { return std::make_unique<StartUp>(game); }
std::unique_ptr<Behaviour> make_reset_control(Game& game) { return std::make_unique<ResetControl>(game); }

}  // namespace zv
