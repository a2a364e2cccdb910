#include "screens/vibration.h"

#include "game/vibration.h"
#include "screens/look.h"

namespace zv {

namespace {

// Left of the sound switch, between it and Reset.
constexpr double kSwitchLeftOfSound = 215;
constexpr double kSwitchBelowSound = 6;

class VibrateControl : public Behaviour {
 public:
  explicit VibrateControl(Game& game) : game_(game) {}
  void on_create(Object& self) override { show(self); }
  void on_pointer_released(Object& self) override {
    game_.set_vibration_on(!game_.vibration_on());
    save_vibration(game_);
    self.runtime().play_sound(kClick);
    buzz(game_, kSlideBuzzMs);  // switched on: it says so
    show(self);
    self.runtime().say(self.spoken_name());  // and so does a screen reader
  }

 private:
  void show(Object& self) const {
    self.image_speed = 0;
    self.image_index = game_.vibration_on() ? 0 : 1;
  }
  Game& game_;
};

}  // namespace

void add_vibration_switch(Game& game, double x, double y) {
  if (game.runtime().device().can_vibrate())
    game.runtime().create(kVibrateKind, x - kSwitchLeftOfSound, y + kSwitchBelowSound);
}

std::unique_ptr<Behaviour> make_vibrate_control(Game& game) { return std::make_unique<VibrateControl>(game); }

}  // namespace zv
