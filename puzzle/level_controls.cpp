#include "puzzle/level_controls.h"

#include <array>
#include <string>

#include "puzzle/completion.h"
#include "puzzle/level_actions.h"

namespace zv {

namespace {

bool pause_action(Game& game) {
  pause_level(game);
  return level_paused(game);
}

constexpr std::array<LevelControlRow, 4> kLevelControls{{
    {"undo_o", "undo_s", undo_slide},
    {"restart_o", "restart_s", restart_level},
    {"hint_o", "hint_s", show_hint},
    {"pause_o", "pause_s", pause_action},
}};

// Acts when the pointer is released over it, and clicks when it did something.
class LevelControl : public Behaviour {
 public:
  LevelControl(Game& game, const LevelControlRow& row) : game_(game), row_(row) {}
  void on_pointer_released(Object& self) override {
    if (row_.act(game_)) self.runtime().play_sound("botton");
  }

 private:
  Game& game_;
  const LevelControlRow& row_;
};

// Covers the board while the level is paused; a tap on it or a key
// (the keyboard's side) resumes. It is the one thing that acts while held.
class PausePanel : public Behaviour {
 public:
  explicit PausePanel(Game& game) : game_(game) {}
  bool acts_while_held() const override { return true; }
  // Only a press made on the panel resumes, not the release of one that
  // began before the pause; either release, which the level's controller
  // cannot hear while the game is held, starts its goal test on resuming.
  void on_pointer_pressed(Object&) override { armed_ = true; }
  void on_released_anywhere(Object& self) override {
    LevelPlay* play = level_play(self.runtime());
    if (play && self.runtime().held()) play->release_while_held();
    if (armed_) resume_level(game_);
  }
  void on_draw(Object& self, Canvas& canvas) override {
    canvas.draw_self(self);
    canvas.set_color(kWhite);
    canvas.set_font("font0");
    canvas.set_halign(HAlign::Center);
    canvas.draw_text(325, 520, "Paused");
  }

 private:
  Game& game_;
  bool armed_ = false;
};

// The hint: a ring with an arrow on the block to slide, for two seconds, or
// until a block moves.
class HintMark : public Behaviour {
 public:
  explicit HintMark(Game& game) : game_(game) {}
  void on_create(Object& self) override {
    self.set_timer(0, kHintFrames);
    moves_ = game_.state().visit.moves;
  }
  void on_timer(Object& self, int) override { self.runtime().destroy(self); }
  void on_step(Object& self) override {
    if (game_.state().visit.moves != moves_ || game_.state().paus != 0) self.runtime().destroy(self);
  }

 private:
  Game& game_;
  int moves_ = 0;
};

// "Moves N" and "Par P", one under the other, centred on the object.
class LevelInfo : public Behaviour {
 public:
  explicit LevelInfo(Game& game) : game_(game) {}
  void on_draw(Object& self, Canvas& canvas) override {
    const LevelVisit& v = game_.state().visit;
    canvas.set_color(kWhite);
    canvas.set_font("font1");
    canvas.set_halign(HAlign::Center);
    canvas.draw_text(self.x, self.y, "Moves " + std::to_string(v.moves));
    canvas.draw_text(self.x, self.y + kLineGap, "Par " + std::to_string(v.par));
    canvas.set_font("font0");  // what the level timer, drawn after, sets anyway
  }
  static constexpr double kLineGap = 44;

 private:
  Game& game_;
};

}  // namespace

std::span<const LevelControlRow> level_control_table() { return kLevelControls; }

std::unique_ptr<Behaviour> make_level_control(Game& game, const LevelControlRow& row) {
  return std::make_unique<LevelControl>(game, row);
}
std::unique_ptr<Behaviour> make_pause_panel(Game& game) { return std::make_unique<PausePanel>(game); }
std::unique_ptr<Behaviour> make_hint_mark(Game& game) { return std::make_unique<HintMark>(game); }
std::unique_ptr<Behaviour> make_level_info(Game& game) { return std::make_unique<LevelInfo>(game); }

}  // namespace zv
